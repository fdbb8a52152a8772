/*
 * Drives the whole template screen: opening a template, drawing it on the canvas, saving it, and
 * leaving for home, the gallery or the schedule step. The fixture stands in for everything around
 * the window: hooks answer message boxes and file dialogs from its members, FakeFrame counts calls
 * to go home, and FakeSchedule records what it is handed. A test sets the answers, sends a
 * command, and then compares the logged messages and dialogs, the files on disk and the window's
 * state. Default file names and the folder guard are checked at the end without a window.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include "KivTestEnv.h"
#include "controls/KivMessageBox.h"
#include "core/KivAppState.h"
#include "core/KivLanguage.h"
#include "core/KivMainFrame.h"
#include "core/KivResourceBitmap.h"
#include "core/KivScheduleStep.h"
#include "core/KivSettings.h"
#include "documents/content/KivContent.h"
#include "documents/content/KivImage.h"
#include "documents/content/KivTemplateThumbScanner.h"
#include "documents/xml/KivXmlStore.h"
#include "platform/KivResources.h"
#include "platform/KivWindow.h"
#include "platform/widgets/KivFileDialog.h"
#include "screens/template/KivEditTemplate.h"
#include "screens/template/KivSelectTemplate.h"
#include "screens/template/KivTemplate.h"

namespace {

const QString kTemplates = QStringLiteral(KIV_TEMPLATE_DIR);
const QString kGeneral = kTemplates + QStringLiteral("/E_Common/general_01.lfd");

struct FakeFrame : CKivMainFrame {
    void GoHome() override { ++homes; }
    void BackToContentStep() override {}
    void EnableTitleButtons(bool) override {}
    void ShowHelp() override {}
    void OnClose() override {}
    int homes = 0;
};

// Both a widget and a schedule step, so it can be shown and hidden like a screen while its
// overrides just record their arguments.
struct FakeSchedule : QWidget, CKivScheduleStep {
    void AddContentToFirstBlock(const QString& path) override { added << path; }
    void SaveScrollArrowState(int) override {}
    void SetMediaFolder(const QString& folder) override { mediaFolder = folder; }
    void ResetMediaFolder(int mode) override { reset = mode; }
    int GetEntryMode() const override { return entryMode; }
    void SetEntryMode(int mode) override { entryMode = mode; }
    void SetBackVisible(bool visible) override { back = visible; }
    QStringList added;
    QString mediaFolder;
    // -1 means ResetMediaFolder was not called, which keeps that apart from a mode that was
    // passed.
    int reset = -1;
    int entryMode = 0;
    bool back = false;
};

} // namespace

class KivTemplateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first because the tests create their files below KivTestEnv::Home().
        KivTestEnv::ResetHome();
        ASSERT_EQ(m_store.LoadTemplates(LoadKivResource(FindKivResource(QStringLiteral("XML"), 1511)), "<ROOT/>"), S_OK);
        state.m_strTemplateFolder = kTemplates;
        // The state gets plain pointers here and below; the fixture keeps ownership of both the
        // schedule and the window.
        state.m_pScheduleWnd = &schedule;
        window = std::make_unique<CKivTemplate>(nullptr, frame, state, scanner);
        state.m_pTemplateWnd = window.get();
        window->resize(1024, 701);
        window->show();
        // Logs the text of a box and answers by its type: 3, the question about saving changes,
        // gets answer; 4, the overwrite question, gets overwrite; other types get IDOK.
        CKivMessageBox::SetTestHook([this](const CKivMessageBox& box) {
            messages << box.m_strMessage;
            return box.m_nType == 3 ? answer : box.m_nType == 4 ? overwrite : IDOK;
        });
        // Keeps the request so a test can check the proposed folder and name. An empty
        // dialogAnswer stands for a cancelled dialog.
        KivSetFileDialogHook([this](const KivFileDialogRequest& r) {
            dialogs.push_back(r);
            return dialogAnswer;
        });
    }
    void TearDown() override
    {
        // Both hooks capture this, so they have to be removed before the fixture is gone or a
        // later box would call into a dead object.
        CKivMessageBox::SetTestHook({});
        KivSetFileDialogHook({});
        window.reset();
        scanner.Stop();
    }

    // Clears the log first, so messages then holds the boxes from this opening and from what
    // follows it.
    void Open(const QString& path)
    {
        messages.clear();
        window->OpenTemplate(path);
    }
    QStringList Texts(std::initializer_list<int> ids) const
    {
        QStringList texts;
        for (int id : ids)
            texts << GetLangString(id);
        return texts;
    }
    CKivEditTemplate& Canvas() { return *window->GetCanvasPane(); }
    QString Home(const QString& name) const { return KivTestEnv::Home() + QLatin1Char('/') + name; }

    CKivXmlStore m_store;
    CKivXmlTemplatesInstall m_install{m_store.m_templates};
    CKivAppState state;
    CKivAppStateInstall m_stateInstall{state};
    CKivTemplateThumbScanner scanner{state};
    FakeFrame frame;
    FakeSchedule schedule;
    std::unique_ptr<CKivTemplate> window;
    QStringList messages;
    // By default a question about saving changes is cancelled, while an overwrite is accepted.
    int answer = IDCANCEL;
    int overwrite = IDOK;
    QStringList dialogAnswer;
    std::vector<KivFileDialogRequest> dialogs;
};

TEST_F(KivTemplateTest, OpeningAShippedTemplateShowsTheCanvas)
{
    Open(kGeneral);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(window->IsGalleryMode());
    ASSERT_NE(Canvas().GetContent(), nullptr);
    EXPECT_EQ(Canvas().GetContent()->GetPlayerType(), CKivTemplate::kPlayerType);
    EXPECT_FALSE(Canvas().GetContent()->m_preview.isNull());
    EXPECT_EQ(Canvas().GetShownFileName(), QStringLiteral("general_01.lfd"));
    EXPECT_TRUE(KivFindControl(window.get(), CKivTemplate::IDC_SCHEDULE)->property("visible").toBool());
}

// The general template: a background picture, a 16:9 picture zone with the TV badge and a narrower one without.
TEST_F(KivTemplateTest, AShippedTemplateShowsItsBackgroundAndPictures)
{
    Open(kGeneral);
    ASSERT_NE(Canvas().GetContent(), nullptr);
    const CKivPage& page = Canvas().GetContent()->GetLocalPage();
    // After OpenTemplate the page gives a path that can be opened as it stands, whereas a plain
    // Load leaves the bare file name.
    const QImage background(page.GetBackgroundImage());
    ASSERT_EQ(background.size(), QSize(1920, 1080));
    // -1 marks a zone not yet found, and the asserts below stop the test before such an index is
    // used.
    int wide = -1, narrow = -1;
    for (std::size_t i = 0; i < page.GetZoneCount(); ++i) {
        if (page.GetZone(i)->GetType() == KIV_ELEMENT_IMAGE)
            (page.GetZone(i)->Is16x9() ? wide : narrow) = static_cast<int>(i);
    }
    ASSERT_GE(wide, 0);
    ASSERT_GE(narrow, 0);
    for (int zone : {wide, narrow}) {
        const CKivSkinImage* picture = Canvas().GetZonePicture(zone);
        ASSERT_TRUE(picture && picture->GetImage());
        auto* image = dynamic_cast<CKivImage*>(page.GetZone(static_cast<std::size_t>(zone)));
        ASSERT_NE(image, nullptr);
        // Both sides are brought to RGB32, since QImage comparison can treat the same picture in
        // two pixel formats as different.
        EXPECT_EQ(picture->GetImage()->convertToFormat(QImage::Format_RGB32),
                  image->GetCurrentBitmap().convertToFormat(QImage::Format_RGB32))
            << "the zone's own picture, not the placeholder";
    }

    const QImage shot = Canvas().grab().toImage();
    const QRect canvas = Canvas().GetCanvasRect().ToQRect();
    // The colour at content point p, from the picture drawn over content rectangle r.
    auto expectPainted = [&](const QImage& source, const QRect& r, QPointF p) {
        // Maps content coordinates to the grabbed picture. With a canvas 960 wide, content x 1150
        // lands 1150 * 960 / 1920 = 575 pixels from its left edge.
        const QPoint at(canvas.x() + static_cast<int>(p.x() * canvas.width() / 1920),
                        canvas.y() + static_cast<int>(p.y() * canvas.height() / 1080));
        // The same point seen from the source: its share of r is applied to the picture's own
        // size, so the middle of r reads the middle of the picture.
        const QColor want = source.pixelColor(static_cast<int>((p.x() - r.x()) * source.width() / r.width()),
                                              static_cast<int>((p.y() - r.y()) * source.height() / r.height()));
        const QColor got = shot.pixelColor(at);
        // The three channel differences are added up and may reach 12, because scaling blends
        // neighbouring pixels and an exact match cannot be expected.
        EXPECT_LE(std::abs(got.red() - want.red()) + std::abs(got.green() - want.green()) + std::abs(got.blue() - want.blue()), 12)
            << "at " << p.x() << "," << p.y() << ": " << got.name().toStdString() << " for " << want.name().toStdString();
    };
    const QRect display(0, 0, 1920, 1080);
    // These points must lie where no zone covers the background, or a zone's picture would be
    // compared with it.
    for (QPointF p : {QPointF(50, 500), QPointF(1150, 222), QPointF(1880, 1050)})
        expectPainted(background, display, p);
    for (int zone : {wide, narrow}) {
        const QRect r = page.GetZone(static_cast<std::size_t>(zone))->GetRect().ToQRect();
        const QImage picture = *Canvas().GetZonePicture(zone)->GetImage();
        // Fractions of the zone, so both zones are sampled at the same relative places whatever
        // their size. The points must also miss the badge in the wide zone's corner.
        for (QPointF f : {QPointF(0.1, 0.1), QPointF(0.77, 0.25), QPointF(0.5, 0.9)})
            expectPainted(picture, r, QPointF(r.x() + f.x() * r.width(), r.y() + f.y() * r.height()));
    }

    // The badge sits at its natural size on the top-left corner of the 16:9 zone only.
    const QImage badge = LoadPngResource(7025).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(badge.size(), QSize(30, 26));
    // Counts the badge's opaque pixels and how many of them appear unchanged at the zone's corner.
    // Nine tenths must match, so 600 opaque pixels need at least 540; a badge with no opaque pixel
    // does not count as shown.
    auto badgeShown = [&](int zone) {
        // GetZoneRects is already in canvas pane pixels, so its corner indexes the grabbed picture
        // directly, unlike GetRect, which is in content units.
        const QPoint corner = Canvas().GetZoneRects().at(zone).ToQRect().topLeft();
        int opaque = 0, same = 0;
        for (int y = 0; y < badge.height(); ++y) {
            for (int x = 0; x < badge.width(); ++x) {
                // Translucent pixels mix with the picture below and have no fixed colour to
                // compare.
                if (qAlpha(badge.pixel(x, y)) < 255)
                    continue;
                ++opaque;
                same += (shot.pixel(corner + QPoint(x, y)) & 0xffffff) == (badge.pixel(x, y) & 0xffffff);
            }
        }
        return opaque > 0 && same * 10 >= opaque * 9;
    };
    EXPECT_TRUE(badgeShown(wide));
    EXPECT_FALSE(badgeShown(narrow));
}

TEST_F(KivTemplateTest, FilesThatCannotBeOpenedKeepTheGallery)
{
    QFile golden(KivTestEnv::DataPath(QStringLiteral("content/golden.lfd")));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    QByteArray zero = golden.readAll();
    // Only the width changes from 1920 to 0, as the pattern includes the closing DisplayWidth tag.
    // The rest of the file stays valid, so a refusal must come from the zero width.
    zero.replace("<KeyFrame time=\"0\">1920</KeyFrame></DisplayWidth>", "<KeyFrame time=\"0\">0</KeyFrame></DisplayWidth>");
    QFile zeroFile(Home(QStringLiteral("zero.lfd")));
    ASSERT_TRUE(zeroFile.open(QIODevice::WriteOnly));
    zeroFile.write(zero);
    // Closing writes out the buffered bytes before the window reads the file.
    zeroFile.close();
    // Four different reasons to refuse: another player type, malformed XML, a zero width and an
    // absent file. All must give the same single message and leave the canvas without content.
    for (const QString& path : {KivTestEnv::DataPath(QStringLiteral("xml/content-other-player.lfd")),
                                KivTestEnv::DataPath(QStringLiteral("xml/content-not-wellformed.lfd")),
                                zeroFile.fileName(), Home(QStringLiteral("missing.lfd"))}) {
        SCOPED_TRACE(qPrintable(path));
        Open(path);
        EXPECT_EQ(messages, Texts({4108}));
        EXPECT_TRUE(window->IsGalleryMode());
        EXPECT_EQ(Canvas().GetContent(), nullptr);
    }
}

TEST_F(KivTemplateTest, NextWithoutAnArrivedEntryLoadsNothing)
{
    // The index alone must not be enough for OnNext: with no item behind it, the gallery stays and
    // Schedule remains disabled.
    state.m_nSelectedTemplate = 0; // no entry yet
    window->OnNext();
    EXPECT_TRUE(window->IsGalleryMode());
    EXPECT_FALSE(KivFindControl(window.get(), CKivTemplate::IDC_SCHEDULE)->property("enabled").toBool());
}

// Home, Back and Schedule on a changed template, by answer and save outcome.
TEST_F(KivTemplateTest, LeavingAChangedTemplate)
{
    // This becomes a plain file, so saving to a path below it cannot succeed. That is how the
    // Failed cases are produced.
    const QString blocker = Home(QStringLiteral("blocker"));
    // How the save ends: written, failed on disk, dialog cancelled, overwrite declined, or no save
    // attempted because of the answer.
    enum Save { Ok, Failed, Cancelled, Declined, NoSave };
    enum Page { OnCanvas, Gallery, HomeScreen, ScheduleStep };
    // One row is a command with the user's answers, followed by the expected result. kept says
    // whether the canvas still has content, and texts lists the message ids in order. Schedule
    // with IDNO moves on with the content and its modified mark kept, but hands over no file.
    struct Case {
        int command;
        int answer;
        Save save;
        Page page;
        bool kept;
        bool modified;
        std::vector<int> texts;
    } cases[] = {
        {CKivTemplate::IDC_HOME, IDCANCEL, NoSave, OnCanvas, true, true, {4101}},
        {CKivTemplate::IDC_HOME, IDNO, NoSave, HomeScreen, false, false, {4101}},
        {CKivTemplate::IDC_HOME, IDOK, Ok, HomeScreen, false, false, {4101}},
        {CKivTemplate::IDC_HOME, IDOK, Failed, OnCanvas, true, true, {4101, 4157}},
        {CKivTemplate::IDC_HOME, IDOK, Cancelled, OnCanvas, true, true, {4101}},
        {CKivTemplate::IDC_HOME, IDOK, Declined, OnCanvas, true, true, {4101, 4156}},
        {CKivTemplate::IDC_BACK, IDNO, NoSave, Gallery, false, false, {4101}},
        {CKivTemplate::IDC_BACK, IDOK, Ok, Gallery, false, false, {4101}},
        {CKivTemplate::IDC_BACK, IDOK, Failed, OnCanvas, true, true, {4101, 4157}},
        {CKivTemplate::IDC_SCHEDULE, IDCANCEL, NoSave, OnCanvas, true, true, {4101}},
        {CKivTemplate::IDC_SCHEDULE, IDNO, NoSave, ScheduleStep, true, true, {4101}},
        {CKivTemplate::IDC_SCHEDULE, IDOK, Ok, ScheduleStep, true, false, {4101}},
        {CKivTemplate::IDC_SCHEDULE, IDOK, Failed, OnCanvas, true, true, {4101, 4157}},
        {CKivTemplate::IDC_SCHEDULE, IDOK, Cancelled, OnCanvas, true, true, {4101}},
    };
    // The temporary QFile creates an empty file and closes it at the end of the statement.
    QFile(blocker).open(QIODevice::WriteOnly);
    QFile(Home(QStringLiteral("exists.lfd"))).open(QIODevice::WriteOnly);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.command << " answer " << c.answer << " save " << c.save);
        // A previous case may have left for another screen, so visibility, records and counters go
        // back to a known start.
        window->show();
        schedule.hide();
        schedule.added.clear();
        schedule.entryMode = 0;
        frame.homes = 0;
        Open(kGeneral);
        ASSERT_NE(Canvas().GetContent(), nullptr);
        // Set after Open, in place of a real edit, so that leaving raises the question about
        // saving.
        Canvas().m_bModified = true;
        answer = c.answer;
        overwrite = c.save == Declined ? IDCANCEL : IDOK;
        const QString target = Home(QStringLiteral("saved.lfd"));
        // Without this a file saved by an earlier case would raise the overwrite question and make
        // the existence check below pass or fail wrongly.
        QFile::remove(target);
        dialogAnswer = c.save == Ok        ? QStringList{target}
                       : c.save == Failed   ? QStringList{blocker + QStringLiteral("/a.lfd")}
                       : c.save == Declined ? QStringList{Home(QStringLiteral("exists.lfd"))}
                                            : QStringList{};
        SendMessage(window.get(), WM_COMMAND, static_cast<WPARAM>(c.command), 0);

        QStringList texts;
        for (int id : c.texts)
            texts << GetLangString(id);
        EXPECT_EQ(messages, texts);
        EXPECT_EQ(Canvas().GetContent() != nullptr, c.kept);
        EXPECT_EQ(Canvas().m_bModified, c.modified);
        EXPECT_EQ(QFile::exists(target), c.save == Ok);
        EXPECT_EQ(frame.homes, c.page == HomeScreen ? 1 : 0);
        EXPECT_EQ(window->IsGalleryMode(), c.page == Gallery); // Home leaves the mode as it was
        EXPECT_EQ(schedule.entryMode == 1, c.page == ScheduleStep);
        // A file reaches the schedule only if it was really saved; moving on without saving must
        // add nothing.
        const QStringList added = c.page == ScheduleStep && c.save == Ok ? QStringList{target} : QStringList{};
        EXPECT_EQ(schedule.added, added);
        if (c.page == ScheduleStep) {
            EXPECT_TRUE(schedule.back);
            EXPECT_EQ(schedule.reset, 1);
        }
        // Cases that stay on the canvas leave a changed template behind, so the next one starts
        // from the gallery page again.
        window->ShowSelectTemplatePage();
    }
}

TEST_F(KivTemplateTest, ScheduleOnAnUnchangedTemplateHandsOverItsOwnFile)
{
    // With nothing changed there is no question and no save: the template's own path goes to the
    // schedule and the window hides.
    Open(kGeneral);
    SendMessage(window.get(), WM_COMMAND, CKivTemplate::IDC_SCHEDULE, 0);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(schedule.added, QStringList{kGeneral});
    EXPECT_FALSE(window->isVisible());
}

TEST_F(KivTemplateTest, SaveAsAppendsTheEndingBeforeTheOverwriteQuestion)
{
    Open(kGeneral);
    // An installed template always goes through Save As, named by the first free default name.
    QDir().mkpath(Home(QStringLiteral("pick")));
    QFile(Home(QStringLiteral("pick/a.lfd"))).open(QIODevice::WriteOnly);
    // The setting holds a folder here, and the dialog must start in it.
    WriteSettingString(QStringLiteral("LastOpenTemplateFile"), Home(QStringLiteral("pick")));
    dialogAnswer = {Home(QStringLiteral("pick/a"))};
    overwrite = IDCANCEL;
    SendMessage(window.get(), WM_COMMAND, CKivTemplate::IDC_SAVE, 0);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].initialFolder, Home(QStringLiteral("pick")));
    EXPECT_EQ(dialogs[0].initialName, QStringLiteral("New Content.lfd"));
    EXPECT_EQ(messages, Texts({4156})); // "a" is "a.lfd", which exists
    // Still empty, so declining the overwrite left the existing file alone.
    EXPECT_EQ(QFileInfo(Home(QStringLiteral("pick/a.lfd"))).size(), 0);

    // A name no file can have is refused; quotes and brackets are kept.
    messages.clear();
    // The escape puts a tab into the name, which is refused with message 4390 before any file is
    // made.
    dialogAnswer = {Home(QStringLiteral("pick/tab\there"))};
    SendMessage(window.get(), WM_COMMAND, CKivTemplate::IDC_SAVE_AS, 0);
    EXPECT_EQ(messages, Texts({4390}));
    EXPECT_FALSE(QFile::exists(Home(QStringLiteral("pick/tab\there.lfd"))));
    messages.clear();
    dialogAnswer = {Home(QStringLiteral("pick/Caf\u00e9 > Lobby \"\u03b2\" 2"))};
    SendMessage(window.get(), WM_COMMAND, CKivTemplate::IDC_SAVE_AS, 0);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(QFileInfo(Home(QStringLiteral("pick/Caf\u00e9 > Lobby \"\u03b2\" 2.lfd"))).size() > 0);

    messages.clear();
    // The ending is recognised in capitals too, so no second .lfd is added.
    dialogAnswer = {Home(QStringLiteral("pick/X.LFD"))};
    SendMessage(window.get(), WM_COMMAND, CKivTemplate::IDC_SAVE_AS, 0);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(QFileInfo(Home(QStringLiteral("pick/X.LFD"))).size() > 0);
    EXPECT_FALSE(QFile::exists(Home(QStringLiteral("pick/X.LFD.lfd"))));
    EXPECT_EQ(window->GetLastSavedPath(), Home(QStringLiteral("pick/X.LFD")));
    // After a save the content takes over the new path and the schedule gets its folder for media.
    // The plain Save below depends on this, as it writes to the content's current path.
    EXPECT_EQ(Canvas().GetContent()->GetFilePath(), Home(QStringLiteral("pick/X.LFD")));
    EXPECT_EQ(schedule.mediaFolder, Home(QStringLiteral("pick")));

    // The saved copy is outside the templates folder: Save writes it in place, no dialog.
    dialogs.clear();
    SendMessage(window.get(), WM_COMMAND, CKivTemplate::IDC_SAVE, 0);
    EXPECT_TRUE(dialogs.empty());
}

TEST(KivTemplateNames, DefaultNamesCountUp)
{
    QTemporaryDir dir;
    EXPECT_EQ(MakeUniqueFileName(dir.path()), QStringLiteral("New Content.lfd"));
    QFile(dir.filePath(QStringLiteral("New Content.lfd"))).open(QIODevice::WriteOnly);
    QFile(dir.filePath(QStringLiteral("New Content 1.lfd"))).open(QIODevice::WriteOnly);
    // The plain name and number 1 are taken, so 2 is the first free one. A folder that does not
    // exist counts as empty and gives the plain name.
    EXPECT_EQ(MakeUniqueFileName(dir.path()), QStringLiteral("New Content 2.lfd"));
    EXPECT_EQ(MakeUniqueFileName(dir.filePath(QStringLiteral("missing"))), QStringLiteral("New Content.lfd"));
}

TEST(KivTemplateNames, InstalledTemplateGuardComparesResolvedFolders)
{
    QTemporaryDir dir;
    const QString templates = dir.filePath(QStringLiteral("Templates"));
    ASSERT_TRUE(QDir().mkpath(templates + QStringLiteral("/E_Common")));
    // Shares its first letters with Templates, so comparing the paths as plain text prefixes would
    // wrongly put it inside.
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("Templates2"))));
    ASSERT_TRUE(QFile::link(templates, dir.filePath(QStringLiteral("link"))));
    // The folder itself counts as inside, and links and ".." are resolved before comparing. The
    // parent folder is outside.
    EXPECT_TRUE(IsInsideFolder(templates, templates));
    EXPECT_TRUE(IsInsideFolder(dir.filePath(QStringLiteral("link/E_Common")), templates));
    EXPECT_TRUE(IsInsideFolder(templates + QStringLiteral("/E_Common/../E_Common"), templates));
    EXPECT_FALSE(IsInsideFolder(dir.filePath(QStringLiteral("Templates2")), templates));
    EXPECT_FALSE(IsInsideFolder(dir.path(), templates));
}
