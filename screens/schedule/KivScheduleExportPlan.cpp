/*
 * Makes the decisions behind the USB export and does its folder work: what counts as enough room,
 * which path a failure shows, what follows each result code. The first phase calls CalculateStep,
 * FolderBytes and ExportFits, the second DeleteFolder and the failure texts, and the result
 * handler ExportOutcome. The free functions keep nothing between calls.
 */
#include "KivScheduleExportPlan.h"

#include <filesystem>
#include <QFile>
#include "core/KivLanguage.h"
#include "documents/schedule/KivScheduleFiles.h"
#include "documents/schedule/KivScheduleProgram.h"

namespace {

constexpr int kLongestShownPath = 52;
// With the three dots this makes 52, the length kLongestShownPath allows.
constexpr int kCutNameLength = 49;

} // namespace

KivUsbLayout::KivUsbLayout(const QString& root) : m_root(root)
{
    if (!m_root.endsWith(QLatin1Char('/')))
        m_root += QLatin1Char('/');
}

void CalculateStep(CKivScheduleProgram& program)
{
    const int blocks = BlockCount(program);
    // With more than kMaxBlocksWithFiles blocks no file entry is refreshed at all.
    if (blocks == 0 || blocks > kMaxBlocksWithFiles)
        return;
    CKivFrame& frame = program.m_screen.m_frame;
    for (CKivFrameSchedule* block : frame.m_frameSchedules) {
        if (block->m_bUsePlaylist != 1) {
            frame.m_defaultContent.m_file.Refresh();
            continue;
        }
        for (CKivScheduleContent* entry : block->m_playlist.m_contents)
            entry->m_file.Refresh();
    }
}

bool ExportFits(std::optional<std::uint64_t> freeBytes, std::int64_t oldExportBytes, std::int64_t packageSize)
{
    // Unknown free space lets the export start; a full stick then shows up as ENOSPC while
    // copying. With 300 bytes free and 500 in the old export, a package of 800 still fits.
    if (!freeBytes)
        return true;
    const auto room = static_cast<long double>(*freeBytes) + static_cast<long double>(oldExportBytes);
    return room >= static_cast<long double>(packageSize);
}

std::int64_t FolderBytes(const QString& folder)
{
    namespace fs = std::filesystem;
    // A missing folder sets error here, which skips the loop and gives 0 bytes.
    std::error_code error;
    std::int64_t bytes = 0;
    fs::recursive_directory_iterator it(QFile::encodeName(folder).toStdString(), error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        std::error_code sizeError;
        if (it->is_regular_file(sizeError)) {
            const auto size = it->file_size(sizeError);
            if (!sizeError)
                bytes += static_cast<std::int64_t>(size);
        }
    }
    return bytes;
}

bool DeleteFolder(const QString& folder)
{
    const std::string path = QFile::encodeName(folder).toStdString();
    std::error_code error;
    std::filesystem::remove_all(path, error);
    // Judged by what is left, so a folder that never existed counts as deleted.
    return !std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

QString ShownFailurePath(const QString& destination, const QString& fileName)
{
    if (destination.size() <= kLongestShownPath)
        return destination;
    if (fileName.size() <= kLongestShownPath)
        return fileName;
    return fileName.left(kCutNameLength) + QStringLiteral("...");
}

QString ExportFailureText(const QString& shownPath)
{
    return GetLangString(4213) + shownPath;
}

KivExportOutcome ExportOutcome(int code, bool secondPhase)
{
    switch (code) {
    // In phase one the folders still hold the old export, so only a phase-two failure has them
    // cleaned.
    case 0: return {4224, true, secondPhase};
    case 1: return {4213, true, true};
    case 2:
    case 3: return {-1, true, true};
    case 4: return {4207, true, false};
    case 8: return {4208, true, secondPhase};
    case 9: return {0, false, true};
    default: return {};
    }
}
