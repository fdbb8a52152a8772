#pragma once
// A schedule: one screen with one frame and its time blocks, the
// input-source blocks and a link to the schedule window's on/off timer.
#include <memory>
#include <vector>
#include <QString>
#include "KivScheduleModel.h"
#include "KivScheduleXml.h"
#include "OnOffTimerInfo.h"

class CKivScheduleProgram {
public:
    // createGuid makes the GUID text of each new id of a write.
    explicit CKivScheduleProgram(KivGuidMaker createGuid = CreateGuidString);
    virtual ~CKivScheduleProgram();
    CKivScheduleProgram(const CKivScheduleProgram&) = delete;
    CKivScheduleProgram& operator=(const CKivScheduleProgram&) = delete;

    QString GetProgramId() const;
    void SetProgramId(const QString& id);
    QString GetProgramName() const;
    void SetProgramName(const QString& name);

private:
    QString m_strProgramId;
    QString m_strProgramName;

public:
    int m_nVersion = 1;
    int m_bMusicWithContent = 0; // while 0 no background music is written
    CKivScheduleScreen m_screen;
    CKivFileItem m_backgroundMusic;
    int m_nNodeId = -1;
    CKivScheduleXml m_xml; // reads and writes the program; holds the tree of the last exchange
    std::vector<CKivHWControl*> m_hwControls; // not owned; order added
    OnOffTimerInfo* m_pOnOffTimer = nullptr;   // not owned

    // A new object that the program owns, for a read to put into its lists.
    CKivFrameSchedule* MakeFrameSchedule();
    CKivScheduleContent* MakeContent();
    CKivHWControl* MakeHWControl();
    // Hands an object that a read made over to a new owner; null when the
    // program does not own it. The lists still refer to it.
    std::unique_ptr<CKivFrameSchedule> ReleaseFrameSchedule(CKivFrameSchedule* made);
    std::unique_ptr<CKivScheduleContent> ReleaseContent(CKivScheduleContent* made);
    std::unique_ptr<CKivHWControl> ReleaseHWControl(CKivHWControl* made);

private:
    template <class T>
    static T* MakeInto(std::vector<std::unique_ptr<T>>& store);
    template <class T>
    static std::unique_ptr<T> ReleaseFrom(std::vector<std::unique_ptr<T>>& store, T* made);

    std::vector<std::unique_ptr<CKivFrameSchedule>> m_madeFrameSchedules;
    std::vector<std::unique_ptr<CKivScheduleContent>> m_madeContents;
    std::vector<std::unique_ptr<CKivHWControl>> m_madeHWControls;
};
