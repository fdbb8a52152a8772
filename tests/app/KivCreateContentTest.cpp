/*
 * Drives the content step of the program the way a user does, with clicks, keys and chosen files,
 * then checks the result in the widgets and in the saved .lfd. A zone is found by its type and
 * followed by its index through the canvas, the preview and a second CKivContent loaded from disk.
 * File dialogs take their reply from dialogAnswer, which therefore has to be set before the click
 * that opens one. Questions put to the user collect in asked, so a test can show at its end that
 * none came up.
 */
#include <gtest/gtest.h>

#include <functional>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include "ControlsTestSupport.h"
#include "KivTestClips.h"
#include "KivStudioTest.h"
#include "KivTestEnv.h"
#include "app/KivMainWnd.h"
#include "app/KivStudioApp.h"
#include "controls/KivDropDownListBox.h"
#include "controls/KivMessageBox.h"
#include "core/KivLanguage.h"
#include "documents/content/KivContent.h"
#include "documents/content/KivContentExportState.h"
#include "documents/content/KivFileItem.h"
#include "documents/content/KivImage.h"
#include "documents/content/KivText.h"
#include "documents/content/KivVideo.h"
#include "documents/richtext/KivRichEditCtrl.h"
#include "platform/KivShellFolders.h"
#include "platform/KivWindow.h"
#include "platform/widgets/KivFileDialog.h"
#include "screens/preview/KivPreviewDlg.h"
#include "screens/schedule/KivSchedule.h"
#include "screens/template/KivContentListWnd.h"
#include "screens/template/KivEditFile.h"
#include "screens/template/KivEditTemplate.h"
#include "screens/template/KivEditText.h"
#include "screens/template/KivStackWndImage.h"
#include "screens/template/KivStackWndVideo.h"
#include "screens/template/KivSelectTemplate.h"
#include "screens/template/KivTemplate.h"
#include "screens/template/KivThumbnailList.h"

namespace {

// The ASSERT macros inside these helpers leave only the helper, not the test that called it, so a
// test runs on after a failed helper.
class CreateContentTest : public KivStudioTest {
protected:
    // The first zone whose element matches.
    int FindZone(const std::function<bool(const CKivElement&)>& match)
    {
        const CKivPage& page = Canvas().GetContent()->GetLocalPage();
        for (std::size_t i = 0; i < page.GetZoneCount(); ++i) {
            // A zone slot may be empty, so the pointer is tested before match gets a reference to
            // it.
            if (page.GetZone(i) && match(*page.GetZone(i)))
                return static_cast<int>(i);
        }
        // No match gives -1, which the tests rule out before they use the index for a rectangle or
        // an editor.
        return -1;
    }
    int ZoneOfType(int type)
    {
        return FindZone([type](const CKivElement& zone) { return zone.GetType() == type; });
    }
    // The first picture zone with or without the 16:9 shape.
    int PictureZone(bool wide)
    {
        // Is16x9() is reduced to a bool before the comparison, so a nonzero value other than 1
        // still counts as wide.
        return FindZone([wide](const CKivElement& zone) {
            return zone.GetType() == KIV_ELEMENT_IMAGE && (zone.Is16x9() != 0) == wide;
        });
    }
    // The rectangles are fetched anew for each click and are in canvas coordinates, which is what
    // Click needs for the canvas widget.
    void ClickZone(int zone) { Click(&Canvas(), Canvas().GetZoneRects().at(zone).ToQRect().center()); }
    // Clicks into the open editor of a text zone, replaces its text by line and makes it bold.
    void TypeBoldLine(int zone, const QString& line)
    {
        ClickZone(zone);
        CKivRichEditCtrl* editor = Canvas().GetZoneEditor(zone);
        ASSERT_TRUE(editor && editor->isVisible());
        Click(editor);
        // Select all first, so that the first typed character replaces the old text instead of
        // joining it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, line);
        // Typing leaves a caret and no selection, yet the tests expect the whole line to be bold,
        // so the button has to act on the full text of the zone.
        Click(Control(Canvas().GetTextPanel(), CKivEditText::IdBold));
    }
    // The step's Back button, then My Templates with the file chosen in its dialog.
    void ReopenThroughMyTemplates(const QString& path)
    {
        Click(Control(&Step(), CKivTemplate::IDC_BACK));
        ASSERT_TRUE(Step().IsGalleryMode());
        // The dialog opens and is answered within the click below, so the path must be in place by
        // then.
        dialogAnswer = {path};
        Click(Control(Step().GetGalleryPane(), CKivSelectTemplate::IDC_MY_TEMPLATES));
        ASSERT_FALSE(Step().IsGalleryMode());
    }
    // The add tile at the end of a list panel's strip, with files chosen in its dialog.
    void AddThroughStrip(CKivContentListContainer* strip, const QStringList& files)
    {
        ASSERT_NE(strip, nullptr);
        dialogAnswer = files;
        CKivContentListWnd* list = strip->List();
        // Pictures are numbered from 0, so index m_nCount is the tile right after the last one.
        // PictureRect ignores scrolling, hence the subtraction: with ScrollX at 100, a tile
        // centred at x 450 is pressed at x 350.
        MousePress(list, CKivContentListWnd::PictureRect(list->m_nCount).ToQRect().center() - QPoint(list->ScrollX(), 0));
        // The press leaves work in the message queue. Running it here lets the caller read the new
        // slots at once.
        RunPosted();
    }
    // Preview until shown() holds for the open preview (or 20 s pass), then Esc.
    bool PreviewUntil(const std::function<bool(CPreviewDlg&)>& shown)
    {
        // The click on Preview does not return while the modal preview is open. The checking and
        // the closing are therefore done by a timer that is started beforehand and ticks inside
        // the preview's own event loop.
        bool seen = false;
        bool opened = false;
        QElapsedTimer elapsed;
        elapsed.start();
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* preview = dynamic_cast<CPreviewDlg*>(QApplication::activeModalWidget());
            // Ticks that come before the preview is the active modal window do nothing.
            if (!preview)
                return;
            opened = true;
            seen = shown(*preview);
            // Running out of time closes the preview as well. Without that the modal loop would go
            // on and the test would hang instead of failing.
            if (seen || elapsed.elapsed() > 20000) {
                // Stopped before the key goes out, so no further tick can send a second Esc while
                // the preview closes.
                poll.stop();
                QTest::keyClick(preview, Qt::Key_Escape);
            }
        });
        poll.start();
        Click(Control(&Canvas(), CKivEditTemplate::IdPreview));
        EXPECT_TRUE(opened);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "Esc closes the preview";
        return seen;
    }
    static bool AllBold(const QTextDocument& document)
    {
        // Qt splits a block into fragments where the format changes, so one plain word is enough
        // to return false. A document without text returns true, which is why the caller compares
        // the text first.
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                if (it.fragment().charFormat().fontWeight() != QFont::Bold)
                    return false;
            }
        }
        return true;
    }

    // Holds the source clips and pictures and the export folder. Each test has its own fixture, so
    // the directory and its files go when that test ends.
    QTemporaryDir media;
};

} // namespace

TEST_F(CreateContentTest, ClosingWithUnsavedEditsAsksTheSaveQuestionFirst)
{
    OpenFromGallery(QStringLiteral("general_01.lfd"));
    // Set by hand: the flag alone decides whether the save question comes, so no real edit is
    // needed here.
    Canvas().m_bModified = true;
    const QString save = GetLangString(4101);
    const QString exit = GetLangString(4225);
    // The cases run in order on the same window. Cancel at the first question stops there, No
    // leads on to the exit question, and OK saves before it. The case that closes the window has
    // to stay last, because the others need it open and still modified.
    struct Case {
        QList<int> answers;
        QStringList asked;
        bool closed;
    } cases[] = {
        {{IDCANCEL}, {save}, false},
        {{IDNO, IDCANCEL}, {save, exit}, false},
        {{IDOK, IDOK}, {save, exit}, true},
    };
    const QString target = media.filePath(QStringLiteral("closing.lfd"));
    // Used by the last case alone, where OK to the save question brings up the save dialog.
    dialogAnswer = {target};
    for (const Case& c : cases) {
        asked.clear();
        answers = c.answers;
        Click(Control(&Frame(), CKivMainWnd::IDC_CLOSE));
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(Frame().isVisible(), !c.closed);
    }
    EXPECT_TRUE(QFileInfo::exists(target)) << "Yes saved before the program closed";
    EXPECT_FALSE(Canvas().m_bModified);
}

TEST_F(CreateContentTest, ScheduleAndBackReturnToTheContentAsItWas)
{
    OpenFromGallery(QStringLiteral("general_01.lfd"));
    // Kept as a pointer so that the check below proves the same object is still in the canvas, not
    // an equal one loaded again.
    const CKivContent* content = Canvas().GetContent();
    // SendMessage returns after the command has been handled, so the windows can be checked
    // without waiting.
    SendMessage(&Step(), WM_COMMAND, CKivTemplate::IDC_SCHEDULE, 0);
    auto* schedule = static_cast<CKivSchedule*>(app.m_state.m_pScheduleWnd);
    ASSERT_TRUE(schedule->isVisible());
    EXPECT_FALSE(Step().isVisible());
    EXPECT_TRUE(schedule->IsBackVisible());

    Frame().BackToContentStep();
    EXPECT_FALSE(schedule->isVisible());
    EXPECT_TRUE(Step().isVisible());
    EXPECT_TRUE(Canvas().isVisible());
    EXPECT_EQ(Canvas().GetContent(), content);
    EXPECT_FALSE(Frame().IsHome());
}

TEST_F(CreateContentTest, TextTypedAndMadeBoldIsThereAfterSaveAsAndReopening)
{
    const QString line = QStringLiteral("Grand opening today");
    const QString path = KivTestEnv::Home() + QStringLiteral("/Opening.lfd");
    OpenFromGallery(QStringLiteral("general_01.lfd"));
    // The index stays good for the saved file and for the reopened template, since editing the
    // text does not reorder the zones.
    const int zone = ZoneOfType(KIV_ELEMENT_TEXT);
    ASSERT_GE(zone, 0);
    TypeBoldLine(zone, line);
    EXPECT_TRUE(Canvas().m_bModified);
    SaveAs(path);
    // An ASSERT, because dialogs[0] is read next. The count also shows that opening the template
    // and typing brought up no file dialog.
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].mode, KivFileDialogRequest::Save);
    EXPECT_FALSE(Canvas().m_bModified);
    EXPECT_EQ(Canvas().GetShownFileName(), QStringLiteral("Opening.lfd"));

    // Read by a separate object, so the checks see what is on disk and not what the canvas still
    // holds.
    CKivContent saved;
    ASSERT_GE(saved.Load(path, true), 0);
    const auto* text = dynamic_cast<const CKivText*>(saved.GetLocalPage().GetZone(static_cast<std::size_t>(zone)));
    ASSERT_NE(text, nullptr);
    // The [^/]* admits other opening tags after <b> but no closing tag, as that would contain a
    // slash. "<b>x</b>Grand opening today" does not match.
    EXPECT_TRUE(text->GetMarkup().contains(QRegularExpression(QStringLiteral("<b>[^/]*Grand opening today"))))
        << text->GetMarkup().toStdString();
    // After C++ escaping the pattern wants a literal \b followed by a space or another backslash.
    // The switch that turns bold off, \b0, does not match on its own.
    EXPECT_TRUE(text->GetRtf().contains(QRegularExpression(QStringLiteral("\\\\b[ \\\\].*Grand opening today"))))
        << text->GetRtf().toStdString();
    EXPECT_FALSE(text->GetMarkup().contains(QStringLiteral("Welcome")));

    ReopenThroughMyTemplates(path);
    EXPECT_EQ(Canvas().GetContent()->GetFilePath(), path);
    ClickZone(zone);
    const CKivRichEditCtrl* editor = Canvas().GetZoneEditor(zone);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->document()->toPlainText(), line);
    EXPECT_TRUE(AllBold(*editor->document()));
    EXPECT_FALSE(Canvas().m_bModified) << "opening and selecting change nothing";

    // Leaving a saved content must not bring up the save question, so asked is still empty here,
    // with the whole test behind it.
    Click(Control(&Step(), CKivTemplate::IDC_HOME));
    EXPECT_TRUE(Frame().IsHome());
    EXPECT_TRUE(asked.isEmpty()) << asked.join(QStringLiteral(" | ")).toStdString();
}

namespace {

// QImage picks the file format from the suffix of name. The check is an EXPECT because ASSERT
// cannot be used in a function that returns a value.
QString MakePicture(const QTemporaryDir& dir, const QString& name, QColor colour)
{
    QImage picture(320, 240, QImage::Format_RGB32);
    picture.fill(colour);
    const QString path = dir.filePath(name);
    EXPECT_TRUE(picture.save(path));
    return path;
}

// Adds up the differences of the three channels, since video coding and scaling shift a colour a
// little. Against (200, 30, 160), a pixel of (205, 25, 170) differs by 5 + 5 + 10 = 20 and passes,
// while the orange picture differs by 40 + 90 + 160 = 290.
bool Near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 40;
}

// Lets Export run through to its end in the test and drops its progress reports.
struct NoCancel : CKivContentExportState {
    bool IsCancelled() const override { return false; }
    void SetProgress(double) override {}
};

// Cuts after the last slash and then after the last backslash, so both kinds of path work:
// "media\first.png" gives "first.png". A bare name comes back unchanged.
QString FileNameOf(const QString& path) { return path.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1); }

} // namespace

TEST_F(CreateContentTest, AVideoZonePicturesAndBoldTextArePreviewedAndSaved)
{
    // The same colour as 0xC81EA0 below: C8 is 200, 1E is 30 and A0 is 160. Change both together
    // or the preview check cannot succeed.
    const QColor clipColour(200, 30, 160);
    const QString clip = media.filePath(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(KivTestClips::Ffmpeg(KivTestClips::Colour(QStringLiteral("0xC81EA0"), QStringLiteral("320x180"), 3.0, 25) +
                                     QStringList{"-c:v", "libx264", "-pix_fmt", "yuv420p", clip}));
    const QStringList pictures = {MakePicture(media, QStringLiteral("first.png"), QColor(240, 120, 0)),
                                  MakePicture(media, QStringLiteral("second.png"), QColor(0, 160, 90))};
    const QString path = KivTestEnv::Home() + QStringLiteral("/Media.lfd");
    OpenFromGallery(QStringLiteral("general_01.lfd"));
    // Looked up before any edit: once the wide zone has become a video zone, PictureZone would no
    // longer find it.
    const int wide = PictureZone(true);
    const int narrow = PictureZone(false);
    const int text = ZoneOfType(KIV_ELEMENT_TEXT);
    ASSERT_TRUE(wide >= 0 && narrow >= 0 && text >= 0);
    // The template's own picture and background are noted now, because the save must list them
    // beside the added media.
    const QString sample = Canvas().GetContent()->GetLocalPage().GetZone(static_cast<std::size_t>(narrow))->GetFilePath();
    const QString background = Canvas().GetContent()->GetLocalPage().GetBackgroundImage();
    CKivEditFile& files = *Canvas().GetFilePanel();

    // The 16:9 zone becomes a video zone with the clip.
    ClickZone(wide);
    ASSERT_TRUE(files.isVisible());
    Click(Control(&files, CKivEditFile::ID_VIDEOS));
    ASSERT_EQ(Canvas().GetContent()->GetLocalPage().GetZone(static_cast<std::size_t>(wide))->GetType(), KIV_ELEMENT_VIDEO);
    auto* videos = dynamic_cast<CKivStackWndVideo*>(KivFindControl(&files, CKivEditFile::ID_VIDEO_PANEL));
    ASSERT_NE(videos, nullptr);
    // The new video zone has no clip yet, so the chosen one lands in slot 0.
    AddThroughStrip(videos->Strip(), {clip});
    EXPECT_EQ(videos->SlotPath(0), clip);

    // Two pictures after the sample of the other picture zone.
    ClickZone(narrow);
    auto* images = dynamic_cast<CKivStackWndImage*>(KivFindControl(&files, CKivEditFile::ID_IMAGE_PANEL));
    ASSERT_NE(images, nullptr);
    // Slot 0 keeps the sample, so the two new pictures take slots 1 and 2 in the order they were
    // chosen.
    AddThroughStrip(images->Strip(), pictures);
    EXPECT_EQ(images->SlotPath(1), pictures[0]);
    EXPECT_EQ(images->SlotPath(2), pictures[1]);

    const QString line = QStringLiteral("Now showing");
    TypeBoldLine(text, line);

    // A frame of the clip reaches the video rectangle of the preview.
    const bool frameShown = PreviewUntil([&](CPreviewDlg& preview) {
        // Until the clip plays in the wanted zone there is nothing to compare, and the poll simply
        // tries again.
        if (preview.GetVideoZone() != wide || !preview.IsVideoStarted())
            return false;
        // The centre is used to stay clear of the edges, where scaling may mix in the
        // surroundings.
        const QPoint centre = preview.GetFittedVideoRect(wide).ToQRect().center();
        return Near(preview.grab().toImage().pixelColor(centre), clipColour);
    });
    EXPECT_TRUE(frameShown);
    EXPECT_TRUE(Canvas().IsTextEditing()) << "the editor stays open";

    // The text editor is still open at this point, so the save has to collect the typed line from
    // it without the zone being left first.
    SaveAs(path);
    EXPECT_FALSE(Canvas().m_bModified);

    CKivContent saved;
    ASSERT_GE(saved.Load(path, false), 0);
    const CKivPage& page = saved.GetLocalPage();
    auto* video = dynamic_cast<CKivVideo*>(page.GetZone(static_cast<std::size_t>(wide)));
    ASSERT_NE(video, nullptr);
    ASSERT_EQ(video->CountLoaded(), 1);
    // Only file names are compared, as the folder may differ between the chosen file and the saved
    // entry.
    EXPECT_EQ(FileNameOf(video->GetClip(0)->GetFilePath()), QStringLiteral("clip.mp4"));
    auto* image = dynamic_cast<CKivImage*>(page.GetZone(static_cast<std::size_t>(narrow)));
    ASSERT_NE(image, nullptr);
    QStringList names;
    // Slots may be null or have no path, so both are skipped. The names keep slot order, which the
    // comparison below depends on.
    for (int i = 0; i < CKivImage::kSlots; ++i) {
        if (image->GetItem(i) && !image->GetItem(i)->GetFilePath().isEmpty())
            names << FileNameOf(image->GetItem(i)->GetFilePath());
    }
    EXPECT_EQ(names, (QStringList{FileNameOf(sample), QStringLiteral("first.png"), QStringLiteral("second.png")}));
    const auto* saidText = dynamic_cast<const CKivText*>(page.GetZone(static_cast<std::size_t>(text)));
    ASSERT_NE(saidText, nullptr);
    EXPECT_TRUE(saidText->GetMarkup().contains(QStringLiteral("<b>") + line)) << saidText->GetMarkup().toStdString();

    // Every file item names a file that is there, with its size and hash.
    // The local save lists the media by file name in walk order (no size or hash); an export
    // copies them beside its .lfd and lists each with the size and hash of its copy.
    QStringList itemNames;
    for (const auto& item : saved.GetFileItems())
        itemNames << item->GetFilePath();
    // The zones come first, each with its files in slot order, and the page background comes last.
    EXPECT_EQ(itemNames, (QStringList{QStringLiteral("clip.mp4"), FileNameOf(sample), QStringLiteral("first.png"),
                                      QStringLiteral("second.png"), FileNameOf(background)}));
    const QString exported = media.filePath(QStringLiteral("export/Media.lfd"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(exported).path()));
    NoCancel export_;
    // Export returns 0 on success and writes the size and hash into the items of saved itself,
    // which the loop then reads.
    ASSERT_EQ(saved.Export(exported, export_), 0);
    // Five is the clip, the sample, two new pictures and the background.
    ASSERT_GE(saved.GetFileItems().size(), 5u);
    for (const auto& item : saved.GetFileItems()) {
        const QString copy = QFileInfo(exported).path() + QLatin1Char('/') + item->GetFilePath();
        SCOPED_TRACE(copy.toStdString());
        ASSERT_TRUE(QFileInfo::exists(copy));
        EXPECT_EQ(item->m_nFileSize, QFileInfo(copy).size());
        // Hashes the copy independently of the export. The emptiness check matters because two
        // empty hashes would compare equal.
        CKivFileItem fresh;
        fresh.SetFilePath(copy);
        fresh.ComputeHash();
        EXPECT_FALSE(item->m_strFileHashValue.isEmpty());
        EXPECT_EQ(item->m_strFileHashValue, fresh.m_strFileHashValue);
    }
    // The suffix is added to the full name, giving Media.lfd.png.
    EXPECT_FALSE(QImage(path + QStringLiteral(".png")).isNull()) << "the preview picture beside the file";

    Click(Control(&Step(), CKivTemplate::IDC_HOME));
    EXPECT_TRUE(Frame().IsHome());
    EXPECT_TRUE(asked.isEmpty()) << asked.join(QStringLiteral(" | ")).toStdString();
}
