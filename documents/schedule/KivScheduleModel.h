#pragma once
// The parts of a schedule program. Embedded members belong to their
// container; the lists only refer to objects that the schedule windows own,
// or that the program owns when a read made them, and destroying a list
// never destroys them. Node ids name the XML element
// that last held the object, -1 when none.
#include <cstdint>
#include <vector>
#include <QString>
#include "documents/content/KivFileItem.h"

// One playlist entry, or a frame's default content.
class CKivScheduleContent {
public:
    virtual ~CKivScheduleContent() = default;

    QString GetContentId() const { return m_strContentId; }
    void SetContentId(const QString& id) { m_strContentId = id; }

    CKivFileItem m_file;

private:
    QString m_strContentId;

public:
    std::int64_t m_nDuration = 0; // seconds
    int m_nNodeId = -1;
};

class CKivSchedulePlaylist {
public:
    virtual ~CKivSchedulePlaylist() = default;

    QString m_strName;
    int m_bShuffle = 0;
    std::vector<CKivScheduleContent*> m_contents; // not owned; play order
    int m_nNodeId = -1;
};

// One time block of one daily schedule.
class CKivFrameSchedule {
public:
    virtual ~CKivFrameSchedule() = default;

    QString m_strStartDate = QStringLiteral("1000-01-01");
    QString m_strStopDate = QStringLiteral("2999-12-31");
    std::int64_t m_nStartTime = 0; // seconds after midnight
    std::int64_t m_nDuration = 0;  // seconds
    int m_nPriority = 0;
    CKivSchedulePlaylist m_playlist;
    int m_bUsePlaylist = 0;
    int m_nRepeatType = 0; // 0 none, 1 daily, 2 day of week
    int m_nNodeId = -1;
    QString m_strWeekdays; // e.g. "Sun,Mon,Tue"
    int m_nRepeatNodeId = -1;
    int m_nTab = 0; // daily schedule, 0 = the first
};

// Settings of the TV source; carried, never read or written.
class CKivDTV {
public:
    virtual ~CKivDTV() = default;

    int m_nSettings[6] = {0, 0, 0, 0, 0, -1};
};

class CKivControlItem {
public:
    virtual ~CKivControlItem() = default;

    QString GetInputSource() const { return m_strInputSource; }
    void SetInputSource(const QString& source) { m_strInputSource = source; }

private:
    QString m_strInputSource = QStringLiteral("TV");

public:
    int m_nVolume = -1;
    CKivDTV m_dtv;
    int m_nNodeId = -1;
};

// A block that shows one input source instead of files.
class CKivHWControl {
public:
    virtual ~CKivHWControl() = default;

    int m_nTab = 0;
    QString m_strWeekdays = QStringLiteral("mon,tue,wed,thu,fri,sat,sun");
    std::int64_t m_nStartTime = 0; // seconds after midnight
    std::int64_t m_nDuration = 0;  // seconds
    int m_nNodeId = -1;
    CKivControlItem m_controlItem;
};

class CKivFrame {
public:
    virtual ~CKivFrame() = default;

    QString m_strName;
    int m_nX = 0;
    int m_nY = 0;
    int m_nWidth = 100;
    int m_nHeight = 100;
    int m_nFrameIndex = 0;
    std::vector<CKivFrameSchedule*> m_frameSchedules; // not owned; order added
    int m_bMainFrame = 0;
    CKivScheduleContent m_defaultContent;
    int m_nNodeId = -1;
};

class CKivScheduleScreen {
public:
    virtual ~CKivScheduleScreen() = default;

    int m_nScreenIndex = 0;
    CKivFrame m_frame;
    int m_nNodeId = -1;
};
