#pragma once
// The plain parts of a schedule's export onto a stick: where each file goes,
// the record refresh before the .sch is written, the free-space rule, the
// failure texts and what the schedule window does with each result code.
#include <cstdint>
#include <optional>
#include <QString>

class CKivScheduleProgram;

// The folders and files of an export on the drive mounted at root.
class KivUsbLayout {
public:
    explicit KivUsbLayout(const QString& root);

    QString Root() const { return m_root; }
    QString TestFile() const { return m_root + QStringLiteral("test.dat"); }
    QString ContentsFolder() const { return m_root + QStringLiteral("Contents"); }
    QString SchedulesFolder() const { return m_root + QStringLiteral("Schedules"); }
    QString ProgramFolder(const QString& programId) const { return SchedulesFolder() + QLatin1Char('/') + programId; }
    QString ScheduleFile(const QString& programId, const QString& fileName) const
    {
        return ProgramFolder(programId) + QLatin1Char('/') + fileName;
    }
    QString Marker() const { return SchedulesFolder() + QStringLiteral("/schsanity.inf"); }
    QString EntryFolder(const QString& fileId) const { return ContentsFolder() + QLatin1Char('/') + fileId; }
    QString EntryFile(const QString& fileId, const QString& fileName) const
    {
        return EntryFolder(fileId) + QLatin1Char('/') + fileName;
    }

private:
    QString m_root; // ends with '/'
};

// Gives every entry's file record its size, a new FileID and its hash, so
// the .sch names the folders the export writes. Nothing for a program
// without blocks or beyond 24.
void CalculateStep(CKivScheduleProgram& program);

// The export fits when the drive's free bytes and what the old export there
// frees hold the package; an unknown free space counts as enough.
bool ExportFits(std::optional<std::uint64_t> freeBytes, std::int64_t oldExportBytes, std::int64_t packageSize);
// Bytes of the regular files under folder; 0 when it is missing.
std::int64_t FolderBytes(const QString& folder);
// Removes the folder with everything in it; true when it is gone.
bool DeleteFolder(const QString& folder);

// The path a failure box names: the destination up to 52 characters, else
// its file name, cut to 49 characters and "..." beyond 52.
QString ShownFailurePath(const QString& destination, const QString& fileName);
// The text of a failed media copy or content export: text 4213 then the path.
QString ExportFailureText(const QString& shownPath);

// What the schedule window does with a result code of the export.
struct KivExportOutcome {
    int textId = 0; // the box; 0 none, -1 the failure text the export left
    bool forward = false; // told to the publish window's USB row
    bool cleanDrive = false; // Contents and Schedules removed again
};
// secondPhase: the code came after the old export was removed.
KivExportOutcome ExportOutcome(int code, bool secondPhase);
