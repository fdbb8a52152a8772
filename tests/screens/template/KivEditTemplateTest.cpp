/*
 * Runs the template editing canvas in a real Qt window with simulated clicks, hovering and typing.
 * A content made of zones is handed to SetTemplate, which lays the zones out, selects the first
 * and shows the side panel for it; clicks then move the selection between the file panel and the
 * text panel. Typed text stays in a zone's editor until a commit point such as closing the editor,
 * losing the focus or selecting another zone, and many tests compare editor and zone around that
 * moment. The owner window records the messages the canvas sends upwards.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include "CanvasTestSupport.h"
#include "ControlsTestSupport.h"
#include "KivTestMemory.h"
#include "documents/content/KivContent.h"
#include "documents/content/KivImage.h"
#include "documents/content/KivText.h"
#include "documents/content/KivVideo.h"
#include "documents/richtext/KivRichEditCtrl.h"
#include "platform/KivWindow.h"
#include "screens/template/KivEditBgImage.h"
#include "screens/template/KivEditFile.h"
#include "screens/preview/KivPreviewDlg.h"
#include "screens/template/KivEditTemplate.h"
#include "screens/template/KivEditText.h"

namespace {

class EditTemplateTest : public ::testing::Test {
protected:
    // The canvas starts at the owner's corner and has its size, so a point on one is the same
    // point on the other. The owner deletes the canvas as its child.
    void SetUp() override
    {
        owner.resize(1024, 560);
        canvas = new CKivEditTemplate(&owner);
        canvas->setGeometry(0, 0, 1024, 560);
        owner.show();
    }
    // Picture (0), video (1), text (2) over both, input source (3), on a 1920 x 1080 content.
    void SetLandscape()
    {
        // The order of the vector gives both the zone index and the stacking. The input source
        // comes last and shares 800..960 by 540..700 with the text zone, so the helpers below aim
        // at points clear of that patch.
        std::vector<std::unique_ptr<CKivElement>> zones;
        zones.push_back(Element<CKivXImage>(KIV_ELEMENT_IMAGE, {0, 0, 960, 540}));
        zones.push_back(Element<CKivXVideo>(KIV_ELEMENT_VIDEO, {960, 0, 1920, 540}));
        zones.push_back(Element<CKivText>(KIV_ELEMENT_TEXT, {800, 300, 1200, 700}));
        zones.push_back(Element<CKivInSrc>(KIV_ELEMENT_INPUTSOURCE, {0, 540, 960, 1080}));
        canvas->SetTemplate(MakeContent(1920, 1080, std::move(zones)));
    }
    // Needs a content: after ClearZones, GetContent() is null and this must not be called.
    CKivElement* Zone(int i) { return canvas->GetContent()->GetLocalPage().GetZone(static_cast<std::size_t>(i)); }
    // The cast is unchecked and holds for the landscape layout, where zone 2 is built as a
    // CKivText.
    CKivText* TextZone() { return static_cast<CKivText*>(Zone(2)); }
    // In the landscape layout the centres of zones 0, 1 and 3 lie clear of the text zone, so a
    // click there reaches the zone meant.
    QPoint CentreOf(int zone)
    {
        return canvas->GetZoneRects().at(zone).ToQRect().center();
    }
    void ClickAt(QPoint p) { QTest::mouseClick(canvas, Qt::LeftButton, {}, p); }
    // Clicks the text zone where it lies over the picture, which opens its editor.
    CKivRichEditCtrl* OpenTextEditor()
    {
        // Two pixels in from the text zone's corner is still over the picture zone, so opening the
        // editor also relies on the upper zone winning.
        const RECT text = canvas->GetZoneRects().at(2);
        ClickAt(QPoint(text.left + 2, text.top + 2));
        return canvas->GetZoneEditor(2);
    }
    // Waits twice the hover time by default, so that the hover timer has run out before the caller
    // looks at the tip.
    void Hover(QPoint p, int wait = 2 * CKivEditTemplate::kHoverTime)
    {
        MouseMove(canvas, p);
        QTest::qWait(wait);
    }

    SpyOwner owner;
    CKivEditTemplate* canvas = nullptr;
};

TEST_F(EditTemplateTest, LayoutAndEditorScaleFollowTheDisplay)
{
    struct Case {
        int width, height, portrait;
        bool portraitRules;
        float zoom;
    } cases[] = {
        {1920, 1080, 0, false, 334.0f / 1080.0f},
        {1080, 1920, 1, true, 431.0f / 1920.0f},
        {1080, 1080, 1, false, 431.0f / 1080.0f}, // square: portrait layout, landscape rules
    };
    // The editor's zoom is the canvas height divided by the content height: 334 / 1080 for
    // landscape and 431 / 1920 for portrait. The square content takes the tall canvas, 431 / 1080,
    // while its panels keep the landscape rules.
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<CKivElement>> zones;
        zones.push_back(Element<CKivXImage>(KIV_ELEMENT_IMAGE, {0, 0, c.width / 2, c.height / 2}));
        zones.push_back(Element<CKivText>(KIV_ELEMENT_TEXT, {0, c.height / 2, c.width, c.height}));
        canvas->SetTemplate(MakeContent(c.width, c.height, std::move(zones)));
        // Width and height share one number in the failure text: 1920 x 1080 reads 19201080.
        SCOPED_TRACE(c.width * 10000 + c.height);
        EXPECT_EQ(canvas->IsPortrait(), c.portrait);
        EXPECT_EQ(canvas->GetCanvasRect().Height(), c.portrait ? 431 : 334);
        EXPECT_FLOAT_EQ(canvas->GetZoneEditor(1)->GetZoom(), c.zoom);
        // Zone 0 is selected at once with its panel.
        EXPECT_EQ(canvas->GetSelectedZone(), 0);
        EXPECT_TRUE(canvas->GetFilePanel()->isVisible());
        EXPECT_FALSE(canvas->GetBgPanel()->isVisible());
        // The panel holds the content's own zone, not a copy, so its edits land directly in the
        // content.
        EXPECT_EQ(canvas->GetFilePanel()->GetElement(), Zone(0));
        EXPECT_EQ(canvas->GetFilePanel()->IsPortrait(), c.portraitRules);
        EXPECT_EQ(canvas->GetBgPanel()->IsPortrait(), c.portraitRules);
    }
    EXPECT_EQ(KivFindControl(canvas, CKivEditTemplate::IdPreview) != nullptr, true);
    const QWidget* preview = static_cast<QWidget*>(KivFindControl(canvas, CKivEditTemplate::IdPreview));
    EXPECT_EQ(preview->geometry(), QRect(484, 454, 165, 39));
    // Clearing drops the content along with the selection, the zone rectangles and the panel. The
    // null template that follows must leave this empty state as it is.
    canvas->ClearZones();
    EXPECT_EQ(canvas->GetContent(), nullptr);
    EXPECT_EQ(canvas->GetSelectedZone(), -1);
    EXPECT_TRUE(canvas->GetZoneRects().empty());
    EXPECT_FALSE(canvas->GetFilePanel()->isVisible());
    canvas->SetTemplate(nullptr); // does nothing
    EXPECT_EQ(canvas->GetContent(), nullptr);
}

TEST_F(EditTemplateTest, ClicksRouteToPanels)
{
    SetLandscape();
    // At 334 / 1080 the zone of 960 x 540 becomes about 297 x 167, placed from the canvas corner
    // at (45, 61).
    EXPECT_EQ(canvas->GetZoneRects().at(0), (RECT{45, 61, 342, 228}));

    ClickAt(CentreOf(1));
    EXPECT_EQ(canvas->GetSelectedZone(), 1);
    EXPECT_TRUE(canvas->GetFilePanel()->isVisible());
    EXPECT_EQ(canvas->GetFilePanel()->GetElement(), Zone(1));
    EXPECT_EQ(canvas->GetSelectionRect(), canvas->GetZoneRects().at(1));

    // Zone 2 lies over zones 0 and 1 and wins where they overlap.
    const RECT text = canvas->GetZoneRects().at(2);
    ClickAt(QPoint(text.left + 2, text.top + 2));
    EXPECT_EQ(canvas->GetSelectedZone(), 2);
    EXPECT_TRUE(canvas->GetTextPanel()->isVisible());
    EXPECT_FALSE(canvas->GetFilePanel()->isVisible());
    EXPECT_TRUE(canvas->IsTextEditing());
    EXPECT_TRUE(canvas->GetZoneEditor(2)->isVisible());
    // A text zone's selection frame stands 4 pixels outside its rectangle on each side, unlike the
    // video zone's above, which matches it.
    EXPECT_EQ(canvas->GetSelectionRect(), (RECT{text.left - 4, text.top - 4, text.right + 4, text.bottom + 4}));

    // Empty canvas (right of zone 3, under zone 1) keeps the selection; outside the canvas too.
    ClickAt(QPoint(600, 300));
    ClickAt(QPoint(20, 20));
    EXPECT_EQ(canvas->GetSelectedZone(), 2);
    EXPECT_TRUE(canvas->GetTextPanel()->isVisible());

    // Selecting another zone has to close the text editor as well as change the panel.
    ClickAt(CentreOf(3));
    EXPECT_EQ(canvas->GetSelectedZone(), 3);
    EXPECT_FALSE(canvas->IsTextEditing());
    EXPECT_FALSE(canvas->GetZoneEditor(2)->isVisible());
    EXPECT_EQ(canvas->GetFilePanel()->GetElement(), Zone(3));
}

// Counts the paints a widget gets.
class PaintCounter : public QObject {
public:
    // An event filter sees paints without subclassing the widget. Qt drops the filter by itself
    // when the counter is destroyed.
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The comparison adds 1 for a paint and 0 for other events; returning false lets the event
        // go on to the widget.
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

TEST_F(EditTemplateTest, ASelectedTextZoneLeftAloneIsNotRepainted)
{
    // The flash time belongs to the whole application, so it is kept here and put back at the end
    // for the tests that follow.
    const int flash = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0); // the editor's caret would blink
    SetLandscape();
    OpenTextEditor();
    // Lets the paints caused by opening the editor finish before counting starts; the full second
    // afterwards must then bring none.
    QTest::qWait(100);
    PaintCounter counter(canvas);
    QTest::qWait(1000);
    EXPECT_EQ(counter.paints, 0);
    QApplication::setCursorFlashTime(flash);
}

// The step window: a click that reaches it gives the focus to its Save button.
class FocusOnPress : public QObject {
public:
    explicit FocusOnPress(QWidget& owner) : m_save(&owner) { owner.installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Qt passes a mouse press that a child ignores on to its parent, so this runs if the
        // canvas lets the press through, and the focus then leaves the editor.
        if (event->type() == QEvent::MouseButtonPress)
            m_save.setFocus();
        return false;
    }

private:
    // A child of the owner but also a member here. It is destroyed first and takes itself off the
    // owner's list of children, so it is not deleted twice.
    QPushButton m_save;
};

TEST_F(EditTemplateTest, OneClickOnATextZoneTakesTheTyping)
{
    FocusOnPress stepWindow(owner);
    SetLandscape();
    // Without an active window Qt reports no focus widget, and the check below could not succeed.
    QApplication::setActiveWindow(&owner);
    CKivRichEditCtrl* editor = OpenTextEditor();
    QTest::qWait(100);
    EXPECT_EQ(QApplication::focusWidget(), editor);
    // The keys go to whatever has the focus and not straight to the editor, so the text arrives
    // there just if the click really moved the focus.
    QTest::keyClicks(QApplication::focusWidget(), "Hi");
    EXPECT_TRUE(editor->toPlainText().contains("Hi"));
    EXPECT_TRUE(canvas->m_bModified);
}

TEST_F(EditTemplateTest, AClosedContentKeepsNoneOfItsPictures)
{
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("big.png"));
    QImage picture(2400, 1800, QImage::Format_RGB32);
    picture.fill(QColor(200, 60, 40));
    ASSERT_TRUE(picture.save(big));
    // Frees the test's own copy, which would otherwise count in the baseline.
    picture = QImage();
    std::vector<std::unique_ptr<CKivElement>> zones;
    zones.push_back(Element<CKivXImage>(KIV_ELEMENT_IMAGE, {0, 0, 960, 540}));
    auto content = MakeContent(1920, 1080, std::move(zones));
    content->GetGlobalPage().SetBackgroundImage(big, false);
    content->GetLocalPage().SetBackgroundImage(big, false);
    // Measured after the backgrounds are set but before the canvas takes the content, since the
    // growth is expected from SetTemplate.
    const std::size_t before = KivAllocatedBytes();
    canvas->SetTemplate(std::move(content));
    // One picture takes 2400 * 1800 * 4 bytes, about 16.5 MiB. The limit of 20 MiB lies above one
    // and below two, so it is passed when both are in memory.
    ASSERT_GT(KivAllocatedBytes(), before + (std::size_t(20) << 20)) << "both backgrounds are held while open";
    canvas->ClearZones();
    // The 2 MiB leave room for small allocations that stay, far less than a single picture.
    EXPECT_LT(KivAllocatedBytes(), before + (std::size_t(2) << 20));
}

TEST_F(EditTemplateTest, HoverShowsZoneTipsAndFileNameTip)
{
    SetLandscape();
    // The tip depends on this flag: zone 0, now fixed, is described by its content, while zone 3
    // keeps its flag and invites the choice of a type.
    canvas->GetContent()->GetLocalPage().GetZone(0)->m_bIsMutable = 0;
    Hover(CentreOf(0));
    EXPECT_EQ(canvas->GetHoveredZone(), 0);
    EXPECT_EQ(canvas->GetActiveTip(), "Select to edit content.");
    Hover(CentreOf(3));
    EXPECT_EQ(canvas->GetActiveTip(), "Select a multimedia type");
    const RECT text = canvas->GetZoneRects().at(2);
    Hover(QPoint(text.left + 2, text.top + 2));
    EXPECT_EQ(canvas->GetHoveredZone(), 2);
    EXPECT_EQ(canvas->GetActiveTip(), "Select to edit text.");
    Hover(QPoint(600, 300));
    EXPECT_EQ(canvas->GetHoveredZone(), -1);

    // y 40 is above the canvas, which starts at 61, so no zone tip can appear. The file name's tip
    // has a longer delay of its own, and the usual hover wait must not bring it up.
    Hover(QPoint(100, 40), CKivEditTemplate::kHoverTime * 2);
    EXPECT_EQ(canvas->GetActiveTip(), "") << "the file-name tip waits";
    QTest::qWait(CKivEditTemplate::kFileNameTipDelay + 100);
    EXPECT_EQ(canvas->GetActiveTip(), canvas->GetShownFileName());
    // The leave event is sent by hand because no real pointer moves away.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(canvas, &leave);
    EXPECT_EQ(canvas->GetActiveTip(), "");
}

TEST_F(EditTemplateTest, PaintingFollowsTheZoneRules)
{
    QTemporaryDir dir;
    QImage red(160, 90, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString redFile = dir.filePath("red.png");
    ASSERT_TRUE(red.save(redFile));

    std::vector<std::unique_ptr<CKivElement>> zones;
    zones.push_back(Element<CKivXImage>(KIV_ELEMENT_IMAGE, {0, 0, 960, 540}));
    zones.push_back(Element<CKivXImage>(KIV_ELEMENT_IMAGE, {960, 0, 1920, 540}));
    zones.push_back(Element<CKivXVideo>(KIV_ELEMENT_VIDEO, {0, 540, 960, 1080}));
    auto content = MakeContent(1920, 1080, std::move(zones));
    content->GetLocalPage().GetZone(0)->SetFile(redFile, 0, false);
    content->GetLocalPage().GetZone(1)->SetFile(redFile, 0, false);
    // The same file is in zones 0 and 1, so the flag is what makes their painting differ. The
    // video zone is fixed too and must still be painted black.
    content->GetLocalPage().GetZone(1)->m_bIsMutable = 0;
    content->GetLocalPage().GetZone(2)->m_bIsMutable = 0;
    canvas->SetTemplate(std::move(content));
    ClickAt(QPoint(600, 380)); // empty canvas: the selection frame stays on zone 0
    // Clears earlier paint notices, so that the count below comes from the grab. At least one is
    // asked for because a grab may paint more than once.
    owner.messages.clear();

    const QImage shot = canvas->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(CentreOf(0))), QColor(Qt::red));
    EXPECT_EQ(QColor(shot.pixel(CentreOf(1))), QColor(10, 200, 30)) << "a fixed picture zone is not drawn";
    EXPECT_EQ(QColor(shot.pixel(CentreOf(2))), QColor(Qt::black)) << "a video zone is black";
    EXPECT_GE(owner.Count(WM_KIV_CANVAS_PAINTED), 1);

    // While a save reads the content nothing of it is painted.
    canvas->m_bSaving = true;
    // (10, 200, 30) is what shows where the canvas draws no zone, the same colour as at the fixed
    // picture above.
    EXPECT_EQ(QColor(canvas->grab().toImage().pixel(CentreOf(0))), QColor(10, 200, 30));
    canvas->m_bSaving = false;
}

TEST_F(EditTemplateTest, TypingSetsModifiedAndCommitsAtTheCommitPoints)
{
    SetLandscape();
    CKivRichEditCtrl* editor = OpenTextEditor();
    const QString markup = TextZone()->GetMarkup();
    const QString rtf = TextZone()->GetRtf();
    EXPECT_FALSE(canvas->m_bModified);

    QTest::keyClick(editor, 'H');
    EXPECT_TRUE(canvas->m_bModified);
    QTest::keyClicks(editor, "ello");
    // Typing marks the content modified at once, while both stored forms of the text keep their
    // old value until a commit.
    EXPECT_EQ(TextZone()->GetMarkup(), markup);
    EXPECT_EQ(TextZone()->GetRtf(), rtf);

    // Saving closes and reopens the editor: the text reaches the zone and the editor stays.
    canvas->SetTextEditing(false);
    canvas->SetTextEditing(true);
    EXPECT_TRUE(TextZone()->GetMarkup().contains("Hello"));
    EXPECT_TRUE(TextZone()->GetRtf().contains("Hello"));
    EXPECT_TRUE(editor->isVisible());

    // A click on empty canvas moves the focus off the editor, which commits.
    QApplication::setActiveWindow(&owner);
    editor->setFocus();
    // The text must join up as "Hello there", so closing and reopening has to leave the caret
    // behind the earlier letters.
    QTest::keyClicks(editor, " there");
    ClickAt(QPoint(600, 300));
    EXPECT_EQ(canvas->GetSelectedZone(), 2);
    EXPECT_TRUE(TextZone()->GetMarkup().contains("Hello there"));
    EXPECT_TRUE(editor->isVisible());

    // Keys are sent straight to the editor here, so this works whether or not it still has the
    // focus.
    QTest::keyClicks(editor, " world");
    ClickAt(CentreOf(3)); // another selection commits
    EXPECT_TRUE(TextZone()->GetMarkup().contains("Hello there world"));
    EXPECT_FALSE(editor->isVisible());
}

TEST_F(EditTemplateTest, FormatChangesReachTheWholeText)
{
    SetLandscape();
    CKivRichEditCtrl* editor = OpenTextEditor();
    QTest::keyClicks(editor, "Two words");

    int zero = 0;
    // wParam carries the address of the code. SendMessage returns after the handler has run, so a
    // local variable lives long enough.
    SendMessage(canvas, WM_KIV_TEXT_FORMAT_CHANGED, reinterpret_cast<WPARAM>(&zero), 0);
    EXPECT_FALSE(TextZone()->m_bBold) << "code 0 does nothing";

    // The button command goes to the text panel, which informs the canvas with a notice. RunPosted
    // delivers anything still queued before the zone is checked.
    SendMessage(canvas->GetTextPanel(), WM_COMMAND, MAKEWPARAM(CKivEditText::IdBold, BN_CLICKED), 0);
    RunPosted();
    EXPECT_EQ(TextZone()->m_bBold, 1);
    // Nothing was selected in the editor, so each fragment of each block is checked to see that
    // the style reached the whole text and not just the caret.
    for (QTextBlock block = editor->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            EXPECT_EQ(it.fragment().charFormat().fontWeight(), QFont::Bold) << it.fragment().text().toStdString();
    }
}

TEST_F(EditTemplateTest, TextZoneWithoutTextElementIsNeverCommitted)
{
    std::vector<std::unique_ptr<CKivElement>> zones;
    // The type says text but the object is a CKivInSrc, so treating it as a CKivText would be
    // wrong. The canvas has to look at the object itself before it reads or writes text.
    zones.push_back(Element<CKivInSrc>(KIV_ELEMENT_TEXT, {0, 0, 960, 540}));
    canvas->SetTemplate(MakeContent(1920, 1080, std::move(zones)));
    ASSERT_NE(canvas->GetZoneEditor(0), nullptr);
    ClickAt(CentreOf(0));
    EXPECT_TRUE(canvas->GetZoneEditor(0)->document()->isEmpty());
    EXPECT_FALSE(canvas->GetZoneEditor(0)->isVisible()) << "no editor opens for it";
    SendMessage(canvas->GetTextPanel(), WM_COMMAND, MAKEWPARAM(CKivEditText::IdItalic, BN_CLICKED), 0);
    RunPosted();
    // A format command still marks the content modified, although there is no text element to take
    // it. Ending the edit afterwards must get by without a commit.
    EXPECT_TRUE(canvas->m_bModified);
    canvas->SetTextEditing(false);
}

TEST_F(EditTemplateTest, PreviewShowsTheTextBeingTypedAndTheEditorStaysOpen)
{
    SetLandscape();
    CKivRichEditCtrl* editor = OpenTextEditor();
    QTest::keyClicks(editor, "Shown");

    bool modal = false;
    QString shownMarkup;
    QTimer poll;
    poll.setInterval(10);
    // The preview is modal, so the click further down does not return until it closes. This timer
    // runs inside the dialog's event loop, notes what is needed and closes the dialog with Escape.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        CPreviewDlg* preview = canvas->GetPreview();
        if (!preview || !preview->isVisible())
            return;
        // Stopped before the checks, so that the timer cannot act a second time while the dialog
        // is closing.
        poll.stop();
        modal = QApplication::activeModalWidget() == preview && preview->m_pContent == canvas->GetContent();
        // Read while the preview is open, which shows that the typed text was committed before the
        // dialog came up and not on closing.
        shownMarkup = TextZone()->GetMarkup();
        QTest::keyClick(preview, Qt::Key_Escape);
    });
    poll.start();
    QTest::mouseClick(static_cast<QWidget*>(KivFindControl(canvas, CKivEditTemplate::IdPreview)), Qt::LeftButton);
    EXPECT_TRUE(modal);
    EXPECT_TRUE(shownMarkup.contains("Shown"));
    EXPECT_EQ(canvas->GetPreview(), nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(canvas->GetSelectedZone(), 2);
}

} // namespace
