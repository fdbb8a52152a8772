/*
 * Walks the files of a schedule program, either to add up their number and size or to send them.
 * WalkScheduleFiles handles the .sch first, then takes the list from ScheduleEntries and hands a
 * content document to its own publish and any other file to CountOrSendFile. Both passes run the
 * same walk with a different send flag, so the totals and the transfer follow one order. The
 * sender carries the error code out of a failed walk.
 */
#include "KivScheduleFiles.h"

#include "KivScheduleProgram.h"
#include "core/KivFolders.h"
#include "core/KivLanguage.h"
#include "documents/content/KivContent.h"
#include "documents/content/KivContentLog.h"
#include "documents/content/KivContentSender.h"

namespace {

constexpr int kScheduleType = 4;
constexpr int kResendMs = 1000;
constexpr int kUnreadable = 101;

// The .sch goes first; the display refusing it fails the publish.
bool CountOrSendSchedule(const CKivScheduleProgram& program, const QString& path, CKivContentSender& sender,
                         int& count, std::int64_t& size, bool send)
{
    if (path.isEmpty()) {
        sender.SetErrorCode(kUnreadable);
        return false;
    }
    // A negative size means the file could not be measured, which ends the walk before anything is
    // sent.
    const std::int64_t bytes = MeasureSentFile(sender, path, path);
    if (bytes < 0)
        return false;
    // The counting pass stops here with count and size grown; the sending pass below leaves both
    // alone.
    if (!send)
        return CountOrSendFile(sender, false, {path, kScheduleType, QString(), bytes, path}, QString(), QString(),
                               count, size) == 1;
    LogContentPath("SEND: %s", path);
    bool declined = false;
    return sender.SendFile(QStringLiteral("Schedules"), program.GetProgramId(), path, kScheduleType, bytes, kResendMs,
                           &declined, QString()) == 1;
}

int CountOrSendContent(const QString& path, const QString& fileId, CKivContentSender& sender, int& count,
                       std::int64_t& size, bool send)
{
    CKivContent content;
    if (content.Load(path, true) < 0) {
        // The code is set here just for a file that is not there; one that exists but does not
        // load still returns 0.
        if (!FileExists(path))
            sender.SetErrorCode(kUnreadable);
        return 0;
    }
    // Returning 1 lets the walk go on to the next entry, with nothing counted or sent for this
    // one.
    if (content.GetPlayerType() != GetLangString(4238))
        return 1;
    content.RenderThumbnail(false);
    return content.PublishToDisplay(sender, send, count, size, fileId, GetAppDataFolder(FileNameOf(path)),
                                    QStringLiteral("Contents"));
}

} // namespace

int BlockCount(const CKivScheduleProgram& program)
{
    return static_cast<int>(program.m_screen.m_frame.m_frameSchedules.size() + program.m_hwControls.size());
}

std::vector<KivScheduleEntry> ScheduleEntries(const CKivScheduleProgram& program)
{
    std::vector<KivScheduleEntry> entries;
    // Input-source blocks use up the limit though they bring no files: 20 time blocks and 5 of
    // them make 25, so the list is empty, while 24 in all still pass.
    if (BlockCount(program) > kMaxBlocksWithFiles)
        return entries;
    const CKivFrame& frame = program.m_screen.m_frame;
    for (const CKivFrameSchedule* block : frame.m_frameSchedules) {
        // A block set to use a playlist that is empty adds nothing; it does not fall back to the
        // frame's content. Three blocks without a playlist add that content three times, as
        // duplicates are kept. The entries point into the program, so it has to outlive the list.
        if (block->m_bUsePlaylist != 1) {
            entries.push_back({&frame.m_defaultContent, true});
            continue;
        }
        for (const CKivScheduleContent* entry : block->m_playlist.m_contents)
            entries.push_back({entry, false});
    }
    return entries;
}

QString FileNameOf(const QString& path)
{
    // Without a slash lastIndexOf gives -1, the start becomes 0 and the whole text is returned.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

bool IsContentFile(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('.')) + 1).compare(QLatin1String("lfd"), Qt::CaseInsensitive) == 0;
}

int WalkScheduleFiles(const CKivScheduleProgram& program, const QString& schedulePath, CKivContentSender& sender,
                      int& count, std::int64_t& size, bool send)
{
    if (!CountOrSendSchedule(program, schedulePath, sender, count, size, send))
        return 0;
    for (const KivScheduleEntry& entry : ScheduleEntries(program)) {
        const QString path = entry.content->m_file.GetFilePath();
        const QString fileId = entry.content->m_file.m_strFileID;
        LogContentPath(entry.own ? "File Read (1): %s" : "File Read: %s", path);
        if (IsContentFile(path)) {
            if (CountOrSendContent(path, fileId, sender, count, size, send) != 1)
                return 0;
            continue;
        }
        const std::int64_t bytes = MeasureSentFile(sender, path, path);
        const int type = send ? sender.GetAgentFileType(path) : 0;
        // The first failure ends the walk; what was counted or sent before it stands.
        if (bytes < 0
            || CountOrSendFile(sender, send, {path, type, QString(), bytes, path}, QStringLiteral("Contents"), fileId,
                               count, size) != 1)
            return 0;
    }
    return 1;
}
