#pragma once
// Schedule programs for publish tests: blocks of playlist entries that
// name files, each entry with its own file id, and the schedule step that
// hands a new one out for each build.
#include <functional>
#include <memory>
#include <vector>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include "core/KivSchedulePublish.h"
#include "documents/schedule/KivScheduleProgram.h"

// A program that owns its timer record, as the schedule window would.
struct KivTestProgram : CKivScheduleProgram {
    KivTestProgram() { m_pOnOffTimer = &timer; }
    OnOffTimerInfo timer;
};

// One block per list, its entries the files in order; file ids "f1", "f2", ...
inline std::unique_ptr<CKivScheduleProgram> MakeTestProgram(const std::vector<QStringList>& blocks,
                                                            const QString& id = QStringLiteral("prog-1"))
{
    auto program = std::make_unique<KivTestProgram>();
    program->SetProgramId(id);
    program->SetProgramName(QStringLiteral("Lobby"));
    int n = 0;
    for (size_t b = 0; b < blocks.size(); ++b) {
        CKivFrameSchedule* block = program->MakeFrameSchedule();
        block->m_bUsePlaylist = 1;
        block->m_nTab = 0;
        block->m_strWeekdays = QStringLiteral("Mon");
        block->m_nStartTime = static_cast<std::int64_t>(b) * 600;
        block->m_nDuration = 600;
        for (const QString& path : blocks[b]) {
            CKivScheduleContent* entry = program->MakeContent();
            entry->m_nDuration = 10;
            entry->m_file.SetFilePath(path);
            entry->m_file.SetFileName(QFileInfo(path).fileName());
            entry->m_file.m_strFileID = QStringLiteral("f%1").arg(++n);
            block->m_playlist.m_contents.push_back(entry);
        }
        program->m_screen.m_frame.m_frameSchedules.push_back(block);
    }
    return program;
}

// The schedule step as the publish step sees it; each build is counted.
struct KivTestSchedulePublish : CKivSchedulePublish {
    std::unique_ptr<CKivScheduleProgram> MakeProgram() override
    {
        ++builds;
        return make ? make() : nullptr;
    }
    bool ExportToUSB(const QString& root, int row) override { return exportToUsb ? exportToUsb(root, row) : false; }
    void ResetAll() override { ++resets; }

    std::function<std::unique_ptr<CKivScheduleProgram>()> make;
    std::function<bool(const QString&, int)> exportToUsb;
    int builds = 0;
    int resets = 0;
};
