#pragma once
// The walk over a content's media files behind CKivContent::ReloadFileItem
// and CKivContent::SendFileItems: every clip, picture, text picture and
// background in one order, each given a file name that no other file of
// the content has, then listed, copied, counted or sent. Runs on the
// thread that owns the content.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class CKivContent;
class CKivContentExportState;
class CKivContentSender;
class CKivElement;
class CKivImage;
class CKivPage;
class CKivText;
class CKivVideo;

// Why a walk stopped early.
enum class KivMediaFailure { None, Cancelled, CopyFailed, Unreadable, NoScratchFolder, SendFailed };

class CKivMediaWalk {
public:
    enum class Mode { LocalSave, Export, Count, Send };

    CKivMediaWalk(CKivContent& content, Mode mode);
    // Export: the folder the media go into and the export's state.
    void SetExport(const QString& folder, CKivContentExportState* state);
    // Count and Send: the client, the display folder (remoteFolder "/"
    // remoteName) and the running totals.
    void SetPublish(CKivContentSender* sender, const QString& remoteName, const QString& remoteFolder, int* count,
                    std::int64_t* total);
    // The scaled pictures, turned backgrounds and, in a publish, the text
    // pictures go into a scratch folder of the walk's own, removed when the
    // walk ends however it ends.
    int Run();
    KivMediaFailure Failure() const { return m_failure; }

private:
    bool Copying() const { return m_mode == Mode::Export || m_mode == Mode::Send; }
    bool Publishing() const { return m_mode == Mode::Count || m_mode == Mode::Send; }
    bool Exporting() const { return m_mode == Mode::Export; }
    // Ends the walk with result; false, so callers can return it.
    bool Stop(int result, KivMediaFailure failure);
    // At a cancel point: true when the walk stops.
    bool StopWhenCancelled();
    // The first n (0, then drawn at random) for which none of names(n) is
    // taken by a file item or, in an export, by a file already in its folder.
    int CollisionNumber(const std::function<QStringList(int)>& names) const;
    bool Taken(const QString& name) const;

    bool VideoZone(CKivVideo& zone);
    bool Clip(CKivVideo& zone, int index);
    bool ImageZone(CKivImage& zone);
    bool Picture(CKivImage& zone, int index);
    bool TextZone(CKivText& text);
    bool Background(CKivPage& page, bool local);
    bool TakeGlobalBackground(CKivPage& page);

    // A file named in the content that is no readable media file.
    bool Missing(const QString& path, const QString& logPath);
    bool CopyInto(const QString& source, const QString& targetName);
    bool Measure(const QString& path, const QString& logPath, std::int64_t& size);
    // Counts or sends one file; logLine names it in the log (none: no line).
    bool HandOver(const QString& path, int type, const QString& logLine, const QString& name, std::int64_t size);
    void AddItem(const QString& path, const QString& name);

    CKivContent& m_content;
    const Mode m_mode;
    const bool m_bPortrait;
    std::unique_ptr<QTemporaryDir> m_scratch;
    QString m_strWorkFolder; // the walk's scratch folder
    std::set<QString> m_folderNames; // case-folded names the export folder held at the start
    QString m_strExportFolder;
    CKivContentExportState* m_pState = nullptr;
    CKivContentSender* m_pSender = nullptr;
    QString m_strRemoteName;
    QString m_strRemoteFolder;
    int* m_pCount = nullptr;
    std::int64_t* m_pTotal = nullptr;
    int m_nResult = 1;
    KivMediaFailure m_failure = KivMediaFailure::None;

    // The global page's background as the local page may share it.
    QString m_strGlobalSource;
    QString m_strGlobalTarget;
    bool m_bGlobalTurned = false;
};
