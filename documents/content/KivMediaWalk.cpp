/*
 * Gives the media of a content's zones and backgrounds unique file names, lists them as file items
 * and, depending on the mode, copies, counts or sends them. Run goes through the local page's
 * zones, then the global background, then the local one, which may reuse what the global one left
 * in the m_strGlobal fields. A helper that returns false has already stored the outcome through
 * Stop, so callers just pass the false up. AddItem both lists a file and makes its name taken for
 * later CollisionNumber calls, so it follows the naming of each file.
 */
#include "KivMediaWalk.h"

#include <cerrno>
#include <random>
#include <QDir>
#include <QFile>
#include "KivContent.h"
#include "KivContentExportState.h"
#include "KivContentLog.h"
#include "KivContentSender.h"
#include "KivImage.h"
#include "KivStoredPath.h"
#include "KivText.h"
#include "KivVideo.h"
#include "core/KivFolders.h"
#include "core/KivLog.h"
#include "platform/KivDelay.h"
#include "platform/KivFileCopy.h"

namespace {

// The error code a publish gives its sender when a media file or the scratch folder cannot be
// used.
constexpr int kUnreadable = 101;
// The kinds passed to HandOver: kPictureType covers scaled pictures and backgrounds with their
// turned copies, kGeneratedType the text pictures.
constexpr int kPictureType = 1;
constexpr int kClipType = 2;
constexpr int kGeneratedType = 3;

// Each thread draws its own sequence, the same one from its start.
int DrawNumber()
{
    // The default seed makes the first draw 48271, and 48271 % 32767 + 1 gives 15505. Results lie
    // in 1 to 32767, so 0 stays reserved for "no number needed".
    thread_local std::minstd_rand generator;
    return static_cast<int>(generator() % 32767) + 1;
}

// The number 0 leaves the name as it is: 0 gives "a.mp4", 7 gives "7_a.mp4".
QString Numbered(int n, const QString& name)
{
    return n > 0 ? QString::number(n) + QLatin1Char('_') + name : name;
}

QString TurnedName(const QString& name)
{
    return QStringLiteral("90_") + name;
}

// Unlike Numbered, this writes the 0 too, so the first text picture is "0_textImage.png".
QString TextImageName(int n)
{
    return QString::number(n) + QStringLiteral("_textImage.png");
}

// The name a media path is copied or sent under, before its collision number.
QString TargetName(const QString& path)
{
    return SafeFileName(StoredFileName(path));
}

// Waits up to 5 s for a file to show.
void WaitForFile(const QString& path)
{
    // Running out of time is not reported here; the Measure call that follows decides whether the
    // file can be used.
    for (int i = 0; i < 50 && !FileExists(path); ++i)
        KivDelay::Sleep(100);
}

} // namespace

CKivMediaWalk::CKivMediaWalk(CKivContent& content, Mode mode)
    : m_content(content), m_mode(mode), m_bPortrait(content.IsPortrait())
{
}

void CKivMediaWalk::SetExport(const QString& folder, CKivContentExportState* state)
{
    m_strExportFolder = folder;
    m_pState = state;
}

void CKivMediaWalk::SetPublish(CKivContentSender* sender, const QString& remoteName, const QString& remoteFolder,
                               int* count, std::int64_t* total)
{
    m_pSender = sender;
    m_strRemoteName = remoteName;
    m_strRemoteFolder = remoteFolder;
    m_pCount = count;
    m_pTotal = total;
}

// Returns false so that a bool step can end with "return Stop(...)". The result becomes Run's
// return value, and the failure tells apart stops that share a result.
bool CKivMediaWalk::Stop(int result, KivMediaFailure failure)
{
    m_nResult = result;
    m_failure = failure;
    return false;
}

// A cancelled export ends with result 1, the same value as a finished walk, so only Failure()
// tells them apart; a cancelled publish ends with 0. Stop returns false, hence the negation. A
// local save has no cancel point.
bool CKivMediaWalk::StopWhenCancelled()
{
    if (Exporting() && m_pState && m_pState->IsCancelled())
        return !Stop(1, KivMediaFailure::Cancelled);
    if (Publishing() && m_pSender->IsCancelled())
        return !Stop(0, KivMediaFailure::Cancelled);
    return false;
}

bool CKivMediaWalk::Taken(const QString& name) const
{
    // The file items cover names given during this walk. The folder names are a snapshot filled
    // only in an export, compared case-folded so that "A.png" collides with "a.png".
    return m_content.FindFileItem(name) || m_folderNames.count(name.toCaseFolded()) > 0;
}

// All names built from one n must be free together, so a picture and its turned copy share the
// number. If "a.png" is free but "90_0_a.png" is taken, 0 is refused and a number is drawn until
// both names are free.
int CKivMediaWalk::CollisionNumber(const std::function<QStringList(int)>& names) const
{
    const auto taken = [&](int n) {
        const QStringList candidates = names(n);
        return std::any_of(candidates.begin(), candidates.end(), [&](const QString& name) { return Taken(name); });
    };
    int n = 0;
    while (taken(n))
        n = DrawNumber();
    return n;
}

int CKivMediaWalk::Run()
{
    // Items from an earlier walk would make their own names count as taken and give the same files
    // new numbers.
    m_content.m_fileItems.clear();
    const QString appData = GetAppDataFolder(QString());
    if (!appData.isEmpty())
        m_scratch = std::make_unique<QTemporaryDir>(appData + QStringLiteral("/walk-XXXXXX"));
    // m_scratch stays null when there is no application data folder, so both cases are tested.
    // This ends a local save too, although that mode writes nothing into the folder.
    if (!m_scratch || !m_scratch->isValid()) {
        WriteLog("The scratch folder cannot be made.");
        if (Publishing())
            m_pSender->SetErrorCode(kUnreadable);
        Stop(0, KivMediaFailure::NoScratchFolder);
        return 0;
    }
    m_strWorkFolder = m_scratch->path();
    // Hidden and system entries are read as well, because a file that a plain listing leaves out
    // still occupies its name.
    if (Exporting()) {
        for (const QString& name : QDir(m_strExportFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System))
            m_folderNames.insert(name.toCaseFolded());
    }
    CKivPage& page = m_content.m_localPage;
    for (std::size_t i = 0; i < page.GetZoneCount(); ++i) {
        CKivElement* zone = page.GetZone(i);
        if (!zone)
            continue;
        if (Publishing() && StopWhenCancelled())
            return m_nResult;
        bool goOn = true;
        if (auto* video = dynamic_cast<CKivVideo*>(zone))
            goOn = VideoZone(*video);
        else if (auto* image = dynamic_cast<CKivImage*>(zone))
            goOn = ImageZone(*image);
        else if (auto* text = dynamic_cast<CKivText*>(zone))
            goOn = TextZone(*text);
        if (!goOn)
            return m_nResult;
    }
    // The global page goes first because it fills the m_strGlobal fields that the local page's
    // call compares against.
    if (!Background(m_content.m_globalPage, false) || !Background(page, true))
        return m_nResult;
    // Only now do the turned backgrounds shrink to plain names. Background and
    // TakeGlobalBackground still read the global page's path, and a shared turned file must be
    // reachable when its item is made. The full path would point into the scratch folder, which
    // goes away with the walk.
    if (Copying()) {
        for (CKivPage* each : {&page, &m_content.m_globalPage})
            each->SetRotatedBackgroundImage(StoredFileName(each->GetRotatedBackgroundImage()), false);
    }
    return 1;
}

// ---- Clips ----

bool CKivMediaWalk::VideoZone(CKivVideo& zone)
{
    const int current = zone.GetCurrentClip();
    for (int i = 0; i < CKivVideo::kSlots; ++i) {
        if (Publishing() && StopWhenCancelled())
            return false;
        // The zone's own file calls work on the current clip, so the slot has to be selected
        // before its path is read or changed.
        zone.SetCurrentClip(i);
        if (!zone.GetFilePath().isEmpty() && !Clip(zone, i))
            return false;
    }
    if (!Publishing())
        zone.SetCurrentClip(current);
    return true;
}

bool CKivMediaWalk::Clip(CKivVideo& zone, int index)
{
    CKivXVideo& clip = *zone.GetClip(index);
    const QString source = zone.GetFilePath();
    const QString name = TargetName(source);
    const int n = CollisionNumber([&](int k) { return QStringList{Numbered(k, name)}; });
    const QString target = Numbered(n, name);
    zone.SetFile(source, n, !Publishing());
    // A local save accepts a clip whose file cannot be read. The other modes need a probed file:
    // LoadInfo gets one chance, and a clip still unprobed after it ends the walk.
    if (m_mode != Mode::LocalSave) {
        if (!clip.IsProbedFile())
            clip.LoadInfo();
        if (!clip.IsProbedFile())
            return Missing(source, source);
    }
    if (Exporting()) {
        if (StopWhenCancelled())
            return false;
        LogContentPath("Copying video file: %s", source);
        if (!CopyInto(source, target))
            return false;
        WriteLog("Copying completed.");
    }
    if (Publishing()) {
        std::int64_t size = 0;
        if (!Measure(source, source, size) || !HandOver(source, kClipType, source, target, size))
            return false;
    }
    // The content now names the copy instead of the source. A count skips this, so the content
    // still leads to the real file afterwards.
    if (Copying())
        zone.SetFile(target, n, true);
    AddItem(source, target);
    return true;
}

// ---- Pictures ----

bool CKivMediaWalk::ImageZone(CKivImage& zone)
{
    const int current = zone.GetCurrentIndex();
    for (int i = 0; i < CKivImage::kSlots; ++i) {
        if (Publishing() && StopWhenCancelled())
            return false;
        zone.SetCurrentIndex(i);
        if (!zone.GetFilePath().isEmpty() && !Picture(zone, i))
            return false;
    }
    // The loop moved the current index. A publish ends on the first loaded picture, or slot 0 when
    // none is loaded; the other modes return to the picture that was current before.
    zone.SetCurrentIndex(Publishing() ? zone.FirstLoadedIndex() : current);
    return true;
}

bool CKivMediaWalk::Picture(CKivImage& zone, int index)
{
    CKivXImage& picture = *zone.GetItem(index);
    const QString source = zone.GetFilePath();
    const QString name = TargetName(source);
    // The turned name carries the number twice when it is not 0: 7 gives "7_a.png" and
    // "90_7_7_a.png", while 0 gives "a.png" and "90_0_a.png". The name is filled in last, so a
    // percent sign in it is not taken for a placeholder.
    const int n = CollisionNumber([&](int k) {
        QStringList names{Numbered(k, name)};
        if (m_bPortrait)
            names << QStringLiteral("90_%1_%2").arg(k).arg(Numbered(k, name));
        return names;
    });
    QString scaled = m_strWorkFolder + QLatin1Char('/') + name;
    // Only a bitmap built here is freed again, after the files are written from it. A zone with
    // 100 pictures thus adds one bitmap at a time, and bitmaps that were already there stay.
    const bool built = picture.GetZoneBitmap().isNull();
    if (built)
        picture.RebuildBitmap();
    // A local save keeps only what the build learnt of the picture.
    const bool written = m_mode == Mode::LocalSave
                         || m_content.SaveImageVariants(picture.GetZoneBitmap(), scaled, n, zone.GetRect());
    if (built)
        picture.FreeZoneBitmap();
    if (!written)
        return Missing(source, source);
    // Taken from the path as it stands after SaveImageVariants, so the names below follow the file
    // that was written.
    const QString scaledName = StoredFileName(scaled);
    const QString turned = m_strWorkFolder + QStringLiteral("/90_%1_%2").arg(n).arg(scaledName);
    if (m_bPortrait)
        zone.SetCurrentExportName(StoredFileName(turned));
    // Deferred, so the path and number are set without building the bitmap that was just freed.
    zone.SetFile(source, n, true);
    if (Exporting()) {
        if (StopWhenCancelled())
            return false;
        LogContentPath("Copying image file: %s", scaled);
        if (!CopyInto(scaled, scaledName) || (m_bPortrait && !CopyInto(turned, StoredFileName(turned))))
            return false;
        WriteLog("Copying completed.");
    }
    if (Publishing()) {
        std::int64_t size = 0;
        std::int64_t turnedSize = 0;
        // Both files are measured before either is handed over. The scaled file is logged under
        // its source path, since the scratch path would mean nothing to a reader of the log.
        if (!Measure(scaled, source, size) || (m_bPortrait && !Measure(turned, turned, turnedSize)))
            return false;
        if (!HandOver(scaled, kPictureType, source, scaledName, size))
            return false;
        if (m_mode == Mode::Send)
            zone.SetFile(scaledName, n, true);
        if (m_bPortrait && !HandOver(turned, kPictureType, {}, StoredFileName(turned), turnedSize))
            return false;
    } else if (Exporting()) {
        zone.SetFile(scaledName, n, true);
    }
    // The written file was made from the zone bitmap, which already shows just the clipped part;
    // keeping the clip would cut the picture a second time. No rebuild, because the stored path is
    // now a plain name.
    if (Copying())
        picture.SetClipRect(RECT{}, false);
    AddItem(scaled, scaledName);
    if (m_bPortrait)
        AddItem(turned, StoredFileName(turned));
    return true;
}

// ---- Text pictures ----

bool CKivMediaWalk::TextZone(CKivText& text)
{
    if (m_mode == Mode::LocalSave || !text.NeedsTextImage())
        return true;
    const int n = CollisionNumber([&](int k) {
        QStringList names{TextImageName(k)};
        if (m_bPortrait)
            names << TurnedName(TextImageName(k));
        return names;
    });
    const QString name = TextImageName(n);
    // The text has no source file; the empty path only carries the number.
    text.SetFile(QString(), n, false);
    // An export's text pictures stay beside its .lfd; a publish's are only sent.
    const QString folder = Exporting() ? m_strExportFolder : m_strWorkFolder;
    const QString picture = folder + QLatin1Char('/') + name;
    const QString turned = folder + QLatin1Char('/') + TurnedName(name);
    if (StopWhenCancelled())
        return false;
    if (Exporting())
        LogContentPath("Exporting text image: %s", picture);
    // Rendered here, one zone at a time: the page's render keeps no text picture.
    text.RenderForCanvas(nullptr, 0, 0, 0, 0);
    // A text picture that cannot be written is logged and left out of the items, and the walk goes
    // on, whereas an unreadable clip or picture ends it.
    if (text.ExportTextImage(m_content.m_canvas.Bitmap(), picture, m_bPortrait) != KIV_TEXT_IMAGE_OK) {
        LogContentPath("Text image not written: %s", picture);
        return true;
    }
    if (Exporting())
        WriteLog("Exporting completed.");
    QStringList files{picture};
    if (m_bPortrait)
        files << turned;
    if (Publishing()) {
        // Sizes are collected for all files first, so a missing turned copy stops the walk before
        // the upright one is sent.
        std::vector<std::int64_t> sizes;
        for (const QString& file : files) {
            WaitForFile(file);
            std::int64_t size = 0;
            if (!Measure(file, file, size))
                return false;
            sizes.push_back(size);
        }
        for (int i = 0; i < files.size(); ++i) {
            if (!HandOver(files[i], kGeneratedType, i == 0 ? files[i] : QString(), StoredFileName(files[i]), sizes[i]))
                return false;
        }
    }
    // An export writes these files straight into its folder without CopyInto, so no copy callback
    // reports their bytes. They are added here from the size that AddItem's Refresh found.
    for (const QString& file : files) {
        AddItem(file, StoredFileName(file));
        const std::int64_t size = m_content.m_fileItems.back()->m_nFileSize;
        if (Exporting() && size > 0 && m_pState)
            m_pState->AddCopiedBytes(size);
    }
    return true;
}

// ---- Backgrounds ----

bool CKivMediaWalk::TakeGlobalBackground(CKivPage& page)
{
    // Loads the bitmap from the real source path first. When copying, the path is then replaced by
    // the target name without loading, which leaves this bitmap in place. No item is added,
    // because the global page's call listed the file.
    page.SetBackgroundImage(m_strGlobalSource, true);
    if (!Copying())
        return true;
    if (Exporting() && StopWhenCancelled())
        return false;
    if (m_bPortrait)
        page.SetRotatedBackgroundImage(StoredFileName(m_content.m_globalPage.GetRotatedBackgroundImage()), false);
    page.SetBackgroundImage(m_strGlobalTarget, false);
    return true;
}

bool CKivMediaWalk::Background(CKivPage& page, bool local)
{
    const QString source = page.GetBackgroundImage();
    // An empty global background is nothing to do. An empty local one takes over the global
    // background if there is one.
    if (source.isEmpty())
        return !local || m_strGlobalSource.isEmpty() || TakeGlobalBackground(page);
    if (Publishing() && StopWhenCancelled())
        return false;
    page.SetBackgroundImage(source, true);
    // Compared with the saved source and not with the global page's path, which a copying walk has
    // already changed to the target name. A shared background keeps the global target name and is
    // not copied, counted or sent again.
    const bool shared = local && source == m_strGlobalSource;
    QString target = m_strGlobalTarget;
    QString turned;
    bool turnedNow = false;
    if (shared && m_bGlobalTurned) {
        turned = m_content.m_globalPage.GetRotatedBackgroundImage();
        page.SetRotatedBackgroundImage(turned, false);
        turnedNow = true;
    }
    if (!shared) {
        const QString name = TargetName(source);
        const int n = CollisionNumber([&](int k) {
            QStringList names{Numbered(k, name)};
            if (m_bPortrait)
                names << TurnedName(Numbered(k, name));
            return names;
        });
        target = Numbered(n, name);
    }
    if (!shared && m_mode != Mode::LocalSave) {
        // The load above leaves a null bitmap when the file is no usable picture.
        if (page.GetBackgroundBitmap().isNull())
            return Missing(source, source);
        std::int64_t size = 0;
        std::int64_t turnedSize = 0;
        if (Exporting()) {
            if (StopWhenCancelled())
                return false;
            LogContentPath(local ? "Copying BgImg file (2): %s" : "Copying BgImg file: %s", source);
            if (!CopyInto(source, target))
                return false;
            WriteLog("Copying completed.");
        }
        if (Publishing() && !Measure(source, source, size))
            return false;
        if (m_bPortrait) {
            turned = m_strWorkFolder + QLatin1Char('/') + TurnedName(target);
            // An older file at this path must not pass for the result. A turn that fails is no
            // error: turnedNow stays false and the walk goes on without the turned copy.
            QFile::remove(turned);
            turnedNow = page.SetRotatedBackgroundImage(turned, true) == 0;
            if (turnedNow && Exporting() && !CopyInto(turned, StoredFileName(turned)))
                return false;
            if (turnedNow && Publishing() && !Measure(turned, turned, turnedSize))
                return false;
        }
        if (Publishing()) {
            if (!HandOver(source, kPictureType, source, target, size))
                return false;
            if (turnedNow && !HandOver(turned, kPictureType, {}, StoredFileName(turned), turnedSize))
                return false;
        }
    }
    // Must come after the turn, which decodes the picture from the page's background path; a plain
    // target name would not lead to the file.
    if (Copying())
        page.SetBackgroundImage(target, false);
    AddItem(source, target);
    if (turnedNow)
        AddItem(turned, StoredFileName(turned));
    if (!local) {
        m_strGlobalSource = source;
        m_strGlobalTarget = target;
        m_bGlobalTurned = turnedNow;
    }
    return true;
}

// ---- Files ----

bool CKivMediaWalk::Missing(const QString& path, const QString& logPath)
{
    if (Publishing()) {
        m_pSender->LogFileNotFound(logPath);
        m_pSender->SetErrorCode(kUnreadable);
        return Stop(0, KivMediaFailure::Unreadable);
    }
    WriteLog(QByteArray("Copy File failed. Error Code: ") + QByteArray::number(ENOENT));
    LogContentPath("Not a media file: %s", path);
    return Stop(0, KivMediaFailure::Unreadable);
}

bool CKivMediaWalk::CopyInto(const QString& source, const QString& targetName)
{
    const QString target = m_strExportFolder + QLatin1Char('/') + targetName;
    CKivContentExportState* state = m_pState;
    // Without a state the callback lets the copy run on; with one, the state's answer decides.
    const int error = KivCopyFile(source, target, [state](std::int64_t total, std::int64_t copied) {
        return !state || state->CopyProgressRoutine(total, copied);
    });
    if (error == 0)
        return true;
    if (state)
        state->m_nLastCopyError = error;
    WriteLog(QByteArray("Copy File failed. Error Code: ") + QByteArray::number(error));
    LogContentPath("File not copied: %s", source);
    // A copy broken off by cancelling gets result 1, like the other export cancel points; a real
    // copy error gets 0.
    if (error == ECANCELED)
        return Stop(1, KivMediaFailure::Cancelled);
    return Stop(0, KivMediaFailure::CopyFailed);
}

bool CKivMediaWalk::Measure(const QString& path, const QString& logPath, std::int64_t& size)
{
    size = MeasureSentFile(*m_pSender, path, logPath);
    // A negative size means the file could not be measured; an empty file with size 0 is accepted.
    return size >= 0 || Stop(0, KivMediaFailure::Unreadable);
}

bool CKivMediaWalk::HandOver(const QString& path, int type, const QString& logLine, const QString& name,
                             std::int64_t size)
{
    const int result = CountOrSendFile(*m_pSender, m_mode == Mode::Send, {path, type, name, size, logLine},
                                       m_strRemoteFolder, m_strRemoteName, *m_pCount, *m_pTotal);
    // Just 1 counts as success. Another value becomes the walk's own result, with SendFailed as
    // the reason.
    return result == 1 || Stop(result, KivMediaFailure::SendFailed);
}

void CKivMediaWalk::AddItem(const QString& path, const QString& name)
{
    auto item = std::make_unique<CKivFileItem>();
    // Refresh has to run while the item still holds the real path; afterwards the item keeps only
    // the target name. A local save and a count skip it.
    if (Copying()) {
        item->SetFilePath(path);
        item->Refresh();
    }
    item->SetFilePath(name);
    m_content.AddFileItem(std::move(item));
}
