/*
 * Builds small contents, runs Export, PublishToDisplay and SaveAsTemplate on them, and judges the
 * outcome by the files on disk, the result codes, the log and the state the content is left in.
 * Two recording classes take the place of the progress bar and the display; their hooks let a test
 * cancel, or refuse a file, in the middle of a walk. Sources lie in the folders "one" and "two",
 * so that files of the same name can meet in one output folder. RenderThumbnail runs on a content
 * before each Export here.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include "KivContentFixture.h"
#include "KivContentFolderTest.h"
#include "KivTestEnv.h"
#include "core/KivFolders.h"
#include "core/KivLog.h"
#include "documents/content/KivContentExportState.h"
#include "documents/content/KivContentSender.h"
#include "documents/content/KivImage.h"
#include "documents/content/KivText.h"
#include "documents/xml/KivXmlStore.h"
#include "platform/KivImageFile.h"
#include "platform/KivResources.h"

using namespace KivContentFixture;

namespace {

// The export state of a test: a cancel flag, the bar's values, and a hook
// that may cancel from inside the progress report.
class RecordingExportState : public CKivContentExportState {
public:
    bool IsCancelled() const override { return m_cancelled; }
    void SetProgress(double percent) override
    {
        // The value is stored before the hook runs, so the report that triggers a cancel is
        // recorded too. The hook gets the state itself and cancels by setting m_cancelled, which
        // the walk sees at its next IsCancelled call.
        m_progress.push_back(percent);
        if (m_onProgress)
            m_onProgress(*this);
    }

    bool m_cancelled = false;
    std::vector<double> m_progress;
    std::function<void(RecordingExportState&)> m_onProgress;
};

// A display that keeps what it is sent; a hook sees each file as it is
// measured and may cancel the publish or make the file unreadable, and a
// name part marks the files it refuses.
class RecordingSender : public CKivContentSender {
public:
    bool IsCancelled() const override { return m_cancelled; }
    std::int64_t GetFileSize64(const QString& path) override
    {
        // The hook is asked first: false makes the file count as unreadable even if it exists. A
        // path that is missing or names a folder also gives -1.
        if (m_onMeasure && !m_onMeasure(*this, path))
            return -1;
        return QFileInfo(path).isFile() ? QFileInfo(path).size() : -1;
    }
    void LogFileNotFound(const QString&) override {}
    void SetErrorCode(int code) override { m_nErrorCode = code; }
    int GetAgentFileType(const QString&) override { return 5; }
    int SendFile(const QString&, const QString&, const QString& path, int, std::int64_t, int, bool*,
                 const QString& name) override
    {
        // An empty name means that the file is stored under its own file name. A refused file
        // returns 0 and is not recorded: with m_refused set to "textImage", 0_textImage.png is
        // turned away.
        const QString stored = name.isEmpty() ? QFileInfo(path).fileName() : name;
        if (!m_refused.isEmpty() && stored.contains(m_refused))
            return 0;
        // The bytes are read during the call, because text pictures are gone from the working
        // folder once the walk is over. A second file of the same stored name replaces the first.
        m_received[stored] = ReadAll(path);
        return 1;
    }

    bool m_cancelled = false;
    int m_nErrorCode = 0;
    QMap<QString, QByteArray> m_received;
    std::function<bool(RecordingSender&, const QString&)> m_onMeasure;
    // While this is empty, no file is refused.
    QString m_refused;
};

// Everything under the working folder, as paths relative to it, sorted and
// joined by spaces.
std::string WorkingFolderEntries()
{
    const QDir root(GetAppDataFolder(QString()));
    QStringList entries;
    // Hidden entries and folders are listed as well, so a scratch folder left behind shows up even
    // when it holds nothing. The iterator promises no order, hence the sort before the entries are
    // joined.
    for (QDirIterator it(root.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        entries << root.relativeFilePath(it.next());
    entries.sort();
    return entries.join(QLatin1Char(' ')).toStdString();
}

// Files of a folder other than the content's own and the hidden list.
QStringList MediaFiles(const QString& folder)
{
    // The names come back sorted, which lets tests compare them directly with a sorted list. A
    // folder that does not exist gives an empty list.
    QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    files.removeAll(QStringLiteral("c.lfd"));
    files.removeAll(QStringLiteral("c.lfd.png"));
    files.removeAll(QStringLiteral(".hidden"));
    return files;
}

// Hashes a file through CKivFileItem itself, so the expected value comes from the class that also
// holds the exported one and the test need not know the algorithm.
QString HashOf(const QString& path)
{
    CKivFileItem item;
    item.SetFilePath(path);
    item.ComputeHash();
    return item.m_strFileHashValue;
}

// Returns the whole log, not just what the latest walk added: in a test that loops over cases,
// lines of earlier cases are still in it.
QByteArray LogText()
{
    return ReadAll(GetDocumentsTempFolder() + QStringLiteral("/Brenwick.log"));
}

} // namespace

class ContentExportTest : public KivContentFolderTest {
protected:
    void SetUp() override
    {
        KivContentFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(Path("one")));
        ASSERT_TRUE(QDir().mkpath(Path("two")));
    }

    // A portrait content with a picture, two texts and a background, loaded
    // from its file in "one".
    std::unique_ptr<CKivContent> PortraitContent()
    {
        // Both text zones use the same markup. On this portrait display each of them leads to an
        // upright and a turned picture, which is why tests using this content count four text
        // pictures.
        const QString text = QStringLiteral("<font face=\"Arial\" size=\"20\">News</font>");
        auto built = Builder(360, 640)
                         .Backgrounds(MakePicture(Path("one/bg.png"), 36, 64, Qt::gray), {})
                         .Pictures({0, 0, 180, 120}, {MakePicture(Path("one/a.jpg"), 90, 60, Qt::red)})
                         .Text({0, 300, 360, 400}, text)
                         .Text({0, 400, 360, 500}, text)
                         .Build();
        // EXPECT is used because the ASSERT macros return without a value and so do not compile in
        // a function that returns one.
        EXPECT_EQ(Write(*built, Path("one/c.lfd")), S_OK);
        auto content = std::make_unique<CKivContent>();
        EXPECT_EQ(content->Load(Path("one/c.lfd"), true), S_OK);
        content->RenderThumbnail(false);
        return content;
    }

    // Runs one pass over the content: with send false it only counts, with send true it hands the
    // files to the sender. The totals start at zero and are dropped afterwards. The tests expect 1
    // for success and 0 for a pass that failed or was cancelled.
    static int Publish(CKivContent& content, RecordingSender& sender, bool send)
    {
        int count = 0;
        std::int64_t total = 0;
        return content.PublishToDisplay(sender, send, count, total, QStringLiteral("f1"),
                                        GetAppDataFolder(QStringLiteral("c.lfd")), QStringLiteral("Contents"));
    }

    // Exports content into a new folder of that name; the export's result.
    HRESULT ExportInto(CKivContent& content, const QString& folder, RecordingExportState& state)
    {
        // The target folder is made here, and one that already exists is fine. A test that needs
        // the folder to be missing has to call Export itself, after rendering.
        EXPECT_TRUE(QDir().mkpath(Path(folder)));
        content.RenderThumbnail(false);
        return content.Export(Path(folder) + QStringLiteral("/c.lfd"), state);
    }
};

// Compares three views of each export: the names on disk, the file items the content holds
// afterwards, and the items read back from the written c.lfd.
TEST_F(ContentExportTest, ExportedFolderHoldsExactlyTheListedFiles)
{
    const QString a = MakePicture(Path("one/a.jpg"), 120, 80, Qt::red);
    // These two names differ only in case. The export must treat them as a collision, since its
    // folder may end up on a file system that ignores case.
    const QString upper = MakePicture(Path("one/Photo.jpg"), 60, 60, Qt::blue);
    const QString lower = MakePicture(Path("two/photo.jpg"), 60, 60, Qt::green);
    const QString promoOne = MakeClip(Path("one/promo.mp4"), Qt::red);
    const QString promoTwo = MakeClip(Path("two/promo.mp4"), Qt::blue);
    const QString bgOne = MakePicture(Path("one/bg.png"), 64, 36, Qt::gray);
    const QString bgTwo = MakePicture(Path("two/bg.png"), 64, 36, Qt::darkGray);
    const QString text = QStringLiteral("<font face=\"Arial\" size=\"20\">Hello</font>");
    const RECT left{0, 0, 200, 100};
    const RECT right{200, 0, 400, 100};

    struct Case {
        const char* name;
        std::function<std::unique_ptr<CKivContent>()> make;
        QStringList patterns; // one file each; N stands for a collision number
    };
    // A landscape content gives one file for each use of a picture, a portrait content an upright
    // and a turned one. So one picture in two portrait zones makes four files: a.jpg and
    // 90_0_a.jpg, and the same pair with collision numbers in their names.
    const Case cases[] = {
        {"landscape picture", [&] { return Builder(400, 200).Pictures(left, {a}).Build(); }, {R"(a\.jpg)"}},
        {"portrait picture", [&] { return Builder(200, 400).Pictures(left, {a}).Build(); },
         {R"(90_0_a\.jpg)", R"(a\.jpg)"}},
        {"one picture in two zones", [&] { return Builder(400, 200).Pictures(left, {a}).Pictures(right, {a}).Build(); },
         {R"(N_a\.jpg)", R"(a\.jpg)"}},
        {"one picture in two portrait zones",
         [&] { return Builder(200, 400).Pictures(left, {a}).Pictures(right, {a}).Build(); },
         {R"(90_0_a\.jpg)", R"(90_N_N_a\.jpg)", R"(N_a\.jpg)", R"(a\.jpg)"}},
        {"two clips of one name", [&] { return Builder(400, 200).Clips(left, {promoOne, promoTwo}).Build(); },
         {R"(N_promo\.mp4)", R"(promo\.mp4)"}},
        {"names that differ in case", [&] { return Builder(400, 200).Pictures(left, {upper, lower}).Build(); },
         {R"(N_photo\.jpg)", R"(Photo\.jpg)"}},
        {"two text zones", [&] { return Builder(400, 200).Text(left, text).Text(right, text).Build(); },
         {R"(0_textImage\.png)", R"(N_textImage\.png)"}},
        {"two backgrounds of one name", [&] { return Builder(400, 200).Backgrounds(bgOne, bgTwo).Build(); },
         {R"(N_bg\.png)", R"(bg\.png)"}},
        {"portrait backgrounds of one name", [&] { return Builder(200, 400).Backgrounds(bgOne, bgTwo).Build(); },
         {R"(N_bg\.png)", R"(90_N_bg\.png)", R"(90_bg\.png)", R"(bg\.png)"}},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case (export0, export1 and so on) keeps the files of earlier cases
        // from causing collisions.
        const QString folder = QStringLiteral("export%1").arg(index++);
        auto content = c.make();
        RecordingExportState state;
        ASSERT_EQ(ExportInto(*content, folder, state), S_OK);

        const QStringList files = MediaFiles(Path(folder));
        // Equal counts, together with exactly one match for each pattern below, leave no room for
        // a file that the case does not name.
        ASSERT_EQ(files.size(), c.patterns.size()) << files.join(' ').toStdString();
        for (const QString& pattern : c.patterns) {
            // N becomes a number without a leading zero, so a pattern must not use a capital N for
            // anything else. The lookahead keeps the turned prefix from passing as a collision
            // number: without it N_bg.png would match both 5_bg.png and 90_bg.png, and the count
            // would be 2. The anchors stop a.jpg from matching inside 90_0_a.jpg.
            const QRegularExpression exact(QStringLiteral("^") + QString(pattern).replace("N", R"((?!90_)[1-9]\d*)")
                                           + QStringLiteral("$"));
            EXPECT_EQ(files.filter(exact).size(), 1) << pattern.toStdString() << " in " << files.join(' ').toStdString();
        }
        QStringList listed;
        // After the export the items carry names relative to the target folder. Hash and size must
        // describe the exported file, which can differ from its source because pictures are
        // scaled.
        for (const auto& item : content->GetFileItems()) {
            listed << item->GetFilePath();
            const QString exported = Path(folder) + QLatin1Char('/') + item->GetFilePath();
            EXPECT_EQ(item->m_strFileHashValue, HashOf(exported)) << item->GetFilePath().toStdString();
            EXPECT_EQ(item->m_nFileSize, QFileInfo(exported).size());
        }
        // Several items may name one file, while the folder lists it once.
        listed.removeDuplicates();
        listed.sort();
        EXPECT_EQ(listed, files);
        EXPECT_TRUE(QFile::exists(Path(folder) + QStringLiteral("/c.lfd.png")));

        CKivContent back;
        ASSERT_EQ(back.Load(Path(folder) + QStringLiteral("/c.lfd"), true), S_OK);
        // This has to stop the test on a mismatch, because the loop below indexes both lists with
        // the same i.
        ASSERT_EQ(back.GetFileItems().size(), content->GetFileItems().size());
        for (std::size_t i = 0; i < back.GetFileItems().size(); ++i)
            EXPECT_EQ(back.GetFileItems()[i]->GetFilePath(), content->GetFileItems()[i]->GetFilePath());
    }
}

TEST_F(ContentExportTest, ScaledPictureIsAPngOfTheZoneAndTurnedForPortrait)
{
    auto content = Builder(200, 400).Pictures({10, 10, 110, 60}, {MakePicture(Path("one/a.jpg"), 120, 80, Qt::red)}).Build();
    RecordingExportState state;
    ASSERT_EQ(ExportInto(*content, "out", state), S_OK);
    // The exported picture keeps its .jpg name although its bytes are PNG, so a reader must go by
    // the content and not by the suffix.
    EXPECT_TRUE(ReadAll(Path("out/a.jpg")).startsWith("\x89PNG"));
    // The zone runs from 10 to 110 and from 10 to 60, which makes 100 x 50. The 120 x 80 source is
    // fitted to that size, and the turned copy swaps the sides to 50 x 100.
    EXPECT_EQ(KivLoadImage(Path("out/a.jpg")).size(), QSize(100, 50));
    EXPECT_EQ(KivLoadImage(Path("out/90_0_a.jpg")).size(), QSize(50, 100));
    // The export changes the content it is given: the item now names the exported file, its clip
    // rectangle is reset, and its title holds the name of the turned copy.
    auto& zone = static_cast<CKivImage&>(*content->GetLocalPage().GetZone(0));
    EXPECT_EQ(zone.GetItem(0)->GetFilePath(), "a.jpg");
    EXPECT_EQ(zone.GetItem(0)->GetClipRect(), RECT{});
    EXPECT_EQ(zone.GetItem(0)->GetFileTitle(), "90_0_a.jpg");
}

TEST_F(ContentExportTest, StaleWorkingFileDoesNotStandInForAPictureThatIsGone)
{
    // The content gets only a path here; one/a.jpg is never made. The yellow picture has the same
    // file name but lies in the working folder, and the export must not pick it up in place of the
    // source.
    auto content = Builder(400, 200).Pictures({0, 0, 100, 100}, {Path("one/a.jpg")}).Build();
    MakePicture(GetAppDataFolder(QStringLiteral("a.jpg")), 40, 40, Qt::yellow);
    RecordingExportState state;
    EXPECT_EQ(ExportInto(*content, "out", state), CKivContent::kExportMediaUnreadable);
    // The target folder exists, so it is the failed export that keeps both the media and c.lfd out
    // of it.
    EXPECT_TRUE(MediaFiles(Path("out")).isEmpty());
    EXPECT_FALSE(QFile::exists(Path("out/c.lfd")));
    EXPECT_TRUE(LogText().contains("Copy File failed. Error Code: 2"));
    EXPECT_TRUE(LogText().contains("Not a media file: " + Path("one/a.jpg").toUtf8()));
}

TEST_F(ContentExportTest, ProgressReachesTheWholeAndACancelStopsBeforeTheNextClip)
{
    const QStringList clips{MakeClip(Path("one/promo.mp4"), Qt::red), MakeClip(Path("two/other.mp4"), Qt::blue)};
    const QString text = QStringLiteral("<font face=\"Arial\" size=\"20\">Hello</font>");
    // Each run needs a content of its own, because an export rewrites the paths of the items it
    // walks.
    const auto make = [&] { return Builder(400, 200).Clips({0, 0, 64, 36}, clips).Text({100, 100, 300, 200}, text).Build(); };

    auto first = make();
    // The first export only measures how many bytes a run copies. With that number as the total,
    // the last report of the second run has to be exactly 100.
    RecordingExportState measure;
    measure.m_nTotalBytes = 1;
    ASSERT_EQ(ExportInto(*first, "measure", measure), S_OK);

    auto second = make();
    RecordingExportState state;
    state.m_nTotalBytes = measure.m_nCopiedBytes;
    ASSERT_EQ(ExportInto(*second, "whole", state), S_OK);
    ASSERT_FALSE(state.m_progress.empty());
    EXPECT_TRUE(std::is_sorted(state.m_progress.begin(), state.m_progress.end()));
    EXPECT_DOUBLE_EQ(state.m_progress.back(), 100.0);

    auto cancelled = make();
    RecordingExportState stop;
    stop.m_nTotalBytes = measure.m_nCopiedBytes;
    const std::int64_t firstClip = QFileInfo(clips[0]).size();
    // Cancels at the first report that finds at least the first clip's bytes copied. That clip is
    // then complete, and the walk must stop before it starts on other.mp4.
    stop.m_onProgress = [&](RecordingExportState& s) { s.m_cancelled = s.m_nCopiedBytes >= firstClip; };
    EXPECT_EQ(ExportInto(*cancelled, "cancelled", stop), 1);
    // The finished clip stays in the folder and in the item list, but no c.lfd is written that
    // would name an incomplete set of files.
    EXPECT_EQ(QDir(Path("cancelled")).entryList(QDir::Files | QDir::Hidden), QStringList{"promo.mp4"});
    ASSERT_EQ(cancelled->GetFileItems().size(), 1u);
    const QByteArray log = LogText();
    // The closing line of the copy log is written for a cancelled walk too.
    EXPECT_TRUE(log.endsWith("] Copying completed.\n")) << log.right(200).toStdString();
}

TEST_F(ContentExportTest, CancelledBeforeItStartsWritesNothing)
{
    auto content = Builder(400, 200).Pictures({0, 0, 100, 100}, {MakePicture(Path("one/a.jpg"), 40, 40, Qt::red)}).Build();
    RecordingExportState state;
    // ExportInto still makes the folder and renders the thumbnail. The cancel has to be noticed
    // before the export writes its first file or logs a "Calling" line.
    state.m_cancelled = true;
    EXPECT_EQ(ExportInto(*content, "out", state), 1);
    EXPECT_TRUE(QDir(Path("out")).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_FALSE(LogText().contains("Calling"));
}

TEST_F(ContentExportTest, CraftedMediaNeverReachTheFolder)
{
    // Opening a pipe for reading waits until something opens it for writing, and nothing does
    // here. The export therefore has to reject it by its file type; opening it to probe the
    // contents would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("one/fifo.mp4")).constData(), 0600), 0);
    QFile note(Path("one/note.mp4"));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("not a clip");
    note.close();
    ASSERT_TRUE(QDir().mkpath(Path("one/folder.mp4")));
    // This picture exists and can be read, one level above the content's folder. When
    // "../secret.png" is rejected below, the reason is thus the path and not a missing file.
    MakePicture(Path("secret.png"), 8, 8, Qt::red);
    // The characters > and : become underscores in the exported name, giving a_b_c.png. The last
    // case uses this picture both in a zone and as the background, so one of its two files also
    // gets a collision number.
    const QString odd = MakePicture(Path("one/a>b:c.png"), 20, 20, Qt::green);
    const QString real = MakeClip(Path("one/real.mp4"), Qt::green);
    const RECT zone{0, 0, 64, 36};
    constexpr HRESULT kUnreadable = CKivContent::kExportMediaUnreadable;

    struct Case {
        const char* name;
        std::function<std::unique_ptr<CKivContent>()> make;
        HRESULT result;
        QStringList files;
    };
    const Case cases[] = {
        {"clip naming a text file", [&] { return Builder(400, 200).Clips(zone, {Path("one/note.mp4")}).Build(); },
         kUnreadable, {}},
        {"clip naming a folder", [&] { return Builder(400, 200).Clips(zone, {Path("one/folder.mp4")}).Build(); },
         kUnreadable, {}},
        {"clip naming a pipe", [&] { return Builder(400, 200).Clips(zone, {Path("one/fifo.mp4")}).Build(); },
         kUnreadable, {}},
        {"picture stepping up", [&] { return Builder(400, 200).Pictures(zone, {"../secret.png"}).Build(); },
         kUnreadable, {}},
        {"background on another drive", [&] { return Builder(400, 200).Backgrounds("C:\\x\\secret.png", {}).Build(); },
         kUnreadable, {}},
        {"absolute clip that exists", [&] { return Builder(400, 200).Clips(zone, {real}).Build(); }, S_OK, {"real.mp4"}},
        {"names with > and :", [&] { return Builder(400, 200).Pictures(zone, {odd}).Backgrounds(odd, {}).Build(); },
         S_OK, {"1_a_b_c.png", "a_b_c.png"}},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto content = c.make();
        const QString folder = QStringLiteral("crafted%1").arg(index++);
        ASSERT_TRUE(QDir().mkpath(Path(folder)));
        // Load it as written, so the paths resolve against its own folder.
        ASSERT_EQ(Write(*content, Path("one/c.lfd")), S_OK);
        CKivContent loaded;
        ASSERT_EQ(loaded.Load(Path("one/c.lfd"), true), S_OK);
        RecordingExportState state;
        loaded.RenderThumbnail(false);
        EXPECT_EQ(loaded.Export(Path(folder) + "/c.lfd", state), c.result);
        QStringList files = MediaFiles(Path(folder));
        // The collision number is not fixed, so any leading number is turned into 1: 7_a_b_c.png
        // becomes 1_a_b_c.png. The sorted order still holds, since digits come before letters
        // whatever the number is.
        for (QString& f : files)
            f.replace(QRegularExpression(R"(^\d+_)"), "1_");
        EXPECT_EQ(files, c.files);
    }
}

// Exports two contents into one folder, as c.lfd and d.lfd, each with a different picture named
// photo.jpg. The later export must choose a new name and write that name into its own file.
TEST_F(ContentExportTest, ASecondContentNeverReplacesTheFilesOfTheFirst)
{
    auto first = Builder(400, 200).Pictures({0, 0, 100, 100}, {MakePicture(Path("one/photo.jpg"), 60, 60, Qt::red)}).Build();
    auto second = Builder(400, 200).Pictures({0, 0, 100, 100}, {MakePicture(Path("two/photo.jpg"), 60, 60, Qt::blue)}).Build();
    RecordingExportState state;
    ASSERT_EQ(ExportInto(*first, "out", state), S_OK);
    const QByteArray firstPhoto = ReadAll(Path("out/photo.jpg"));
    // Without this check, two failed reads would compare as equal further down.
    ASSERT_FALSE(firstPhoto.isEmpty());
    second->RenderThumbnail(false);
    ASSERT_EQ(second->Export(Path("out/d.lfd"), state), S_OK);
    EXPECT_EQ(ReadAll(Path("out/photo.jpg")), firstPhoto);
    const QStringList files = QDir(Path("out")).entryList({QStringLiteral("*photo.jpg")}, QDir::Files);
    ASSERT_EQ(files.size(), 2);
    const QString renamed = files[0] == QLatin1String("photo.jpg") ? files[1] : files[0];
    EXPECT_TRUE(QRegularExpression(R"(^\d+_photo\.jpg$)").match(renamed).hasMatch()) << renamed.toStdString();
    // The fixture paints the top left quarter of the width and height white, which is 25 x 25
    // pixels once the picture is 100 x 100. The point (90, 90) is well clear of it, and the limits
    // rule out the red of the first content as well as white.
    const QColor shown = KivLoadImage(Path("out/" + renamed)).pixelColor(90, 90);
    EXPECT_TRUE(shown.blue() > 200 && shown.red() < 50) << shown.name().toStdString();
    EXPECT_TRUE(ReadAll(Path("out/d.lfd")).contains(renamed.toUtf8()));
}

TEST_F(ContentExportTest, ResultsTellACancelFromAFailedCopyFromUnreadableMedia)
{
    const QString picture = MakePicture(Path("one/a.jpg"), 40, 40, Qt::red);
    QFile note(Path("one/note.mp4"));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("not a clip");
    note.close();
    struct Case {
        const char* name;
        QStringList clips;
        QString folder; // made when it does not start with "missing"
        bool cancelOnProgress;
        HRESULT result;
        QByteArray logged;
    };
    // Each case breaks the export at a different place: at the first progress report, at the
    // target folder, or at a source that is no clip. An empty clip list adds no element, so the
    // first two cases hold just the picture.
    const Case cases[] = {
        {"cancelled while copying", {}, "cancelled", true, CKivContent::kExportCancelled, {}},
        {"copy into a folder that is gone", {}, "missing/deeper", false, CKivContent::kExportCopyFailed,
         "File not copied: "},
        {"clip that does not probe", {Path("one/note.mp4")}, "unprobed", false, CKivContent::kExportMediaUnreadable,
         "Not a media file: " + Path("one/note.mp4").toUtf8()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto content = Builder(400, 200).Pictures({0, 0, 100, 100}, {picture}).Clips({100, 0, 164, 36}, c.clips).Build();
        if (!QString(c.folder).startsWith("missing")) {
            ASSERT_TRUE(QDir().mkpath(Path(c.folder)));
        }
        RecordingExportState state;
        state.m_nTotalBytes = 1;
        if (c.cancelOnProgress)
            state.m_onProgress = [](RecordingExportState& s) { s.m_cancelled = true; };
        content->RenderThumbnail(false);
        EXPECT_EQ(content->Export(Path(c.folder) + "/c.lfd", state), c.result);
        // No kind of failure may leave a c.lfd behind, whatever else was copied before it.
        EXPECT_FALSE(QFile::exists(Path(c.folder) + "/c.lfd"));
        EXPECT_TRUE(LogText().contains(c.logged));
    }
}

TEST_F(ContentExportTest, EachWalkWorksInAScratchFolderOfItsOwnAndKeepsNoPictureBuilt)
{
    QStringList pictures;
    for (int i = 0; i < 3; ++i)
        pictures << MakePicture(Path(QStringLiteral("one/p%1.jpg").arg(i)), 80, 60, Qt::green);
    // Scratch folders are recognised by the "walk-" prefix of their names. If that prefix changes,
    // this search finds nothing and its checks pass without testing anything.
    const auto scratchFolders = [] {
        return QDir(GetAppDataFolder(QString())).entryList({QStringLiteral("walk-*")}, QDir::Dirs | QDir::Hidden);
    };
    // The first folder is made below and the second is not, so one round covers a walk that
    // succeeds and the other a walk that fails. The result of Export is left unchecked because the
    // clean-up must be the same for both.
    for (const QString& folder : {QStringLiteral("ok"), QStringLiteral("gone/deeper")}) {
        SCOPED_TRACE(folder.toStdString());
        auto content = Builder(400, 200).Pictures({0, 0, 100, 100}, pictures).Build();
        if (folder == QLatin1String("ok")) {
            ASSERT_TRUE(QDir().mkpath(Path(folder)));
        }
        RecordingExportState state;
        content->RenderThumbnail(false);
        content->Export(Path(folder) + "/c.lfd", state);
        EXPECT_TRUE(scratchFolders().isEmpty());
        // The render built the first picture; the walk keeps none of those it built.
        auto& zone = static_cast<CKivImage&>(*content->GetLocalPage().GetZone(0));
        EXPECT_FALSE(zone.GetItem(0)->GetZoneBitmap().isNull());
        for (int i = 1; i < 3; ++i)
            EXPECT_TRUE(zone.GetItem(i)->GetZoneBitmap().isNull()) << i;
    }
    auto saved = Builder(400, 200).Pictures({0, 0, 100, 100}, pictures).Build();
    ASSERT_EQ(saved->SaveAsTemplate(Path("one/s.lfd")), S_OK);
    EXPECT_TRUE(scratchFolders().isEmpty());
    // The scratch folder is not the only place to look: nothing may lie loose in the working
    // folder either.
    EXPECT_TRUE(QDir(GetAppDataFolder(QString())).entryList(QDir::Files).isEmpty());
}

TEST_F(ContentExportTest, TextZonesHoldNoRenderedTextOnceDrawnOrWritten)
{
    const QString text = QStringLiteral("<font face=\"Arial\" size=\"40\" color=\"#0000FF\">MMMM</font>");
    Builder builder(800, 400);
    // The zones stand side by side, each 200 wide; the last one runs from 600 to 800. The display
    // is landscape, so the export writes one picture for each zone and four in all.
    for (int i = 0; i < 4; ++i)
        builder.Text({200 * i, 0, 200 * i + 200, 400}, text);
    auto content = builder.Build();
    // Counts the zones that still hold a rendered text; each comparison adds 0 or 1. The cast is
    // valid because this content has text zones only.
    const auto held = [&] {
        int count = 0;
        for (std::size_t i = 0; i < content->GetLocalPage().GetZoneCount(); ++i)
            count += !static_cast<CKivText&>(*content->GetLocalPage().GetZone(i)).GetRenderedText().isNull();
        return count;
    };
    content->RenderThumbnail(false);
    EXPECT_EQ(held(), 0);
    content->GeneratePNG();
    EXPECT_EQ(held(), 0);
    RecordingExportState state;
    ASSERT_EQ(ExportInto(*content, "out", state), S_OK);
    EXPECT_EQ(held(), 0);
    // Each zone's picture was rendered for its own file.
    const QStringList files = MediaFiles(Path("out"));
    ASSERT_EQ(files.size(), 4);
    for (const QString& file : files) {
        const QImage picture = KivLoadImage(Path("out/") + file);
        ASSERT_EQ(picture.size(), QSize(200, 400)) << file.toStdString();
        // Text in #0000FF has a blue value of 255, well above the limit of 200. More than 100 of
        // the 80,000 pixels must pass, which leaves room for thin strokes and smoothed edges.
        int blue = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x)
                blue += picture.pixelColor(x, y).blue() > 200;
        }
        EXPECT_GT(blue, 100) << file.toStdString();
    }
}

TEST_F(ContentExportTest, LocalSaveReportsAFailedWalkAndWritesNoPictureWithoutItsFile)
{
    auto content = Builder(400, 200).Pictures({0, 0, 100, 100}, {MakePicture(Path("one/a.jpg"), 40, 40, Qt::red)}).Build();
    EXPECT_TRUE(FAILED(content->SaveAsTemplate(Path("gone/c.lfd"))));
    EXPECT_FALSE(QFile::exists(Path("gone/c.lfd.png")));

    // No folder for the walk's scratch files: the save fails and writes nothing.
    const QString appData = GetAppDataFolder(QString());
    ASSERT_TRUE(QDir(appData).removeRecursively());
    QFile blocker(appData);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(content->SaveAsTemplate(Path("one/c.lfd")), E_FAIL);
    EXPECT_FALSE(QFile::exists(Path("one/c.lfd")));
    EXPECT_FALSE(QFile::exists(Path("one/c.lfd.png")));
    // Takes the plain file away, so that the path is free for a folder again.
    QFile::remove(appData);
}

TEST_F(ContentExportTest, RepeatedSavesExportsAndPublishesLeaveNothingNewInTheWorkingFolder)
{
    struct Case {
        const char* name;
        std::function<void(int run)> walk;
        std::string left; // what the working folder holds after each run
    };
    const Case cases[] = {
        {"local save",
         [&](int run) {
             EXPECT_EQ(PortraitContent()->SaveAsTemplate(Path(QStringLiteral("one/s%1.lfd").arg(run))), S_OK);
         },
         {}},
        {"export",
         [&](int run) {
             RecordingExportState state;
             const QString folder = QStringLiteral("out%1").arg(run);
             EXPECT_EQ(ExportInto(*PortraitContent(), folder, state), S_OK);
             // The exported .lfd names its text pictures, so they stay beside it.
             EXPECT_EQ(QDir(Path(folder)).entryList({QStringLiteral("*textImage.png")}, QDir::Files).size(), 4);
         },
         {}},
        {"publish",
         [&](int) {
             // The same sender takes both passes, first counting and then sending, each on a newly
             // loaded content. Its map is keyed by stored name, so the count of 4 stands for four
             // different text pictures.
             RecordingSender sender;
             EXPECT_EQ(Publish(*PortraitContent(), sender, false), 1);
             EXPECT_EQ(Publish(*PortraitContent(), sender, true), 1);
             int texts = 0;
             for (auto it = sender.m_received.begin(); it != sender.m_received.end(); ++it) {
                 if (it.key().endsWith(QLatin1String("textImage.png")))
                     texts += it.value().startsWith("\x89PNG");
             }
             EXPECT_EQ(texts, 4);
         },
         // The generated content picture, under the content's own name.
         "c.lfd.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The working folder is emptied before each case but not between its two runs. A walk that
        // leaves a file under a new name each time would therefore be caught in the second run.
        ASSERT_TRUE(QDir(GetAppDataFolder(QString())).removeRecursively());
        for (int run = 0; run < 2; ++run) {
            c.walk(run);
            EXPECT_EQ(WorkingFolderEntries(), c.left) << "run " << run;
        }
    }
}

TEST_F(ContentExportTest, FailedOrCancelledWalksLeaveNoTextPictureBehind)
{
    const auto textPicture = [](const QString& path) { return path.endsWith(QLatin1String("textImage.png")); };
    struct Case {
        const char* name;
        // Publish and Export return different types; both are brought to int so that one table can
        // hold their expected results.
        std::function<int(CKivContent&)> walk;
        int result;
    };
    const Case cases[] = {
        {"publish cancelled while counting a text picture",
         [&](CKivContent& content) {
             RecordingSender sender;
             sender.m_onMeasure = [&](RecordingSender& s, const QString& path) {
                 // The cancel is latched: once a text picture has set it, measuring some other
                 // file later cannot clear it again. Returning true lets the measured file itself
                 // count as readable.
                 s.m_cancelled = s.m_cancelled || textPicture(path);
                 return true;
             };
             return Publish(content, sender, false);
         },
         0},
        {"text picture that cannot be measured",
         [&](CKivContent& content) {
             RecordingSender sender;
             // Only text pictures fail to measure, so the files before them go through and the
             // walk breaks off with a text picture already written.
             sender.m_onMeasure = [&](RecordingSender&, const QString& path) { return !textPicture(path); };
             const int result = Publish(content, sender, true);
             EXPECT_EQ(sender.m_nErrorCode, 101);
             return result;
         },
         0},
        {"text picture refused by the display",
         [&](CKivContent& content) {
             RecordingSender sender;
             sender.m_refused = QStringLiteral("textImage");
             return Publish(content, sender, true);
         },
         0},
        {"export cancelled after the first text picture",
         [&](CKivContent& content) {
             RecordingExportState state;
             state.m_nTotalBytes = 1;
             state.m_onProgress = [&](RecordingExportState& s) {
                 // Looks in the target folder at each report and cancels once the first text
                 // picture has arrived there. The flag is latched here too.
                 s.m_cancelled = s.m_cancelled || QFile::exists(Path("cancelled/0_textImage.png"));
             };
             return static_cast<int>(content.Export(Path("cancelled/c.lfd"), state));
         },
         static_cast<int>(CKivContent::kExportCancelled)},
    };
    ASSERT_TRUE(QDir().mkpath(Path("cancelled")));
    // A picture beside the content: the publish generates none of its own.
    MakePicture(Path("one/c.lfd.png"), 36, 64, Qt::yellow);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is emptied before the content is made, so anything that loading or rendering
        // leaves there would be noticed as well.
        ASSERT_TRUE(QDir(GetAppDataFolder(QString())).removeRecursively());
        auto content = PortraitContent();
        EXPECT_EQ(c.walk(*content), c.result);
        EXPECT_EQ(WorkingFolderEntries(), "");
    }
}
