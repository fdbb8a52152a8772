/*
 * Runs the template gallery inside a real CKivTemplate window, with the thumbnail scanner reading
 * the templates folder, and checks which files, controls and tooltips result. Choosing a category
 * or filter starts a scan, the scan fills state.m_galleryItems under m_galleryLock, and notices
 * then bring the list control up to the same count. Shown() waits for both halves in that order,
 * so the expected captions are compared with a settled gallery. The category hit test and folder
 * lookup are checked on their own, without a window.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <QTest>
#include "ControlsTestSupport.h"
#include "KivTestEnv.h"
#include "core/KivAppState.h"
#include "core/KivMainFrame.h"
#include "documents/content/KivTemplateThumbScanner.h"
#include "documents/xml/KivXmlStore.h"
#include "platform/KivResources.h"
#include "platform/KivWindow.h"
#include "screens/template/KivSelectTemplate.h"
#include "screens/template/KivTemplate.h"

namespace {

struct NoFrame : CKivMainFrame {
    void GoHome() override {}
    void BackToContentStep() override {}
    void EnableTitleButtons(bool) override {}
    void ShowHelp() override {}
    void OnClose() override {}
};

} // namespace

TEST(KivSelectTemplateRows, HitTestCategoryEdges)
{
    // x runs from 34 to 235 inclusive. Row r ends at y = 126 + 41r, so row 8 ends at 454 and row 9
    // at 495; row 0 starts at 85 and is one line taller than the others.
    const struct {
        QPoint point;
        int row;
    } cases[] = {
        {{34, 85}, 0},  {{235, 85}, 0}, {{33, 90}, -1}, {{236, 90}, -1}, {{100, 84}, -1},
        {{100, 126}, 0}, // the line shared by rows 0 and 1 is row 0's
        {{100, 127}, 1}, {{100, 454}, 8}, {{100, 455}, 9}, {{100, 495}, 9}, {{100, 496}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HitTestCategory(c.point), c.row) << c.point.x() << "," << c.point.y();
    // Category 0 covers all templates and has no folder of its own, and 10 is one past the last
    // row; both give an empty name.
    EXPECT_EQ(CategoryFolder(0), QString());
    EXPECT_EQ(CategoryFolder(5), QStringLiteral("E_Corporate_Lobby"));
    EXPECT_EQ(CategoryFolder(10), QString());
}

class KivSelectTemplateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(m_store.LoadTemplates(LoadKivResource(FindKivResource(QStringLiteral("XML"), 1511)), "<ROOT/>"), S_OK);
        state.m_strTemplateFolder = QStringLiteral(KIV_TEMPLATE_DIR);
        window = std::make_unique<CKivTemplate>(nullptr, frame, state, scanner);
        window->resize(1024, 701);
        window->show();
        Gallery().resize(1022, 557);
    }
    void TearDown() override
    {
        // Stopped while the window still exists, so no scan is left running when the gallery pane
        // goes.
        scanner.Stop();
        window.reset();
    }
    CKivSelectTemplate& Gallery() { return *window->GetGalleryPane(); }
    void Click(int id)
    {
        MousePress(qobject_cast<QWidget*>(KivFindControl(&Gallery(), id)), {5, 5});
        RunPosted();
    }
    // Waits for the scan and then for its notices, and gives the captions shown.
    QStringList Shown()
    {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !scanner.IsRunning(); }, 30000));
        QStringList captions;
        // The lock is held for one poll at a time. qWaitFor handles events between polls, and
        // holding the lock across them would shut out whoever has to fill the list.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                std::lock_guard lock(state.m_galleryLock);
                return Gallery().GetList().GetItemCount() == static_cast<int>(state.m_galleryItems.size());
            },
            10000));
        std::lock_guard lock(state.m_galleryLock);
        for (const auto& item : state.m_galleryItems)
            captions << item->m_strCaption;
        // Only this copy is sorted; m_galleryItems keeps its own order. Expected lists must
        // therefore be written alphabetically.
        captions.sort();
        return captions;
    }

    // Member order matters: later members are built from earlier ones, and destruction in reverse
    // ends the users before what they use.
    CKivXmlStore m_store;
    CKivXmlTemplatesInstall m_install{m_store.m_templates};
    CKivAppState state;
    CKivAppStateInstall m_stateInstall{state};
    CKivTemplateThumbScanner scanner{state};
    NoFrame frame;
    std::unique_ptr<CKivTemplate> window;
};

TEST_F(KivSelectTemplateTest, CategoriesAndFiltersChooseTheShippedTemplates)
{
    Gallery().SetCategory(0);
    Gallery().SetCategory(1); // a restarted scan lists exactly the new folder's files
    EXPECT_EQ(Shown(), (QStringList{"general_01.lfd", "general_tv_01.lfd", "general_video_01.lfd"}));
    EXPECT_EQ(state.m_nSelectedTemplate, 0);
    EXPECT_EQ(Gallery().GetList().GetSelectedItem(), 0);

    // y is 95 + 205 = 300, inside row 5, which spans 291 to 331.
    MousePress(&Gallery(), {100, 95 + 41 * 5}); // Lobby
    EXPECT_EQ(Gallery().GetCategory(), 5);
    EXPECT_EQ(Shown(), (QStringList{"lobby_01.lfd", "lobby_tv_01.lfd"}));

    Click(CKivSelectTemplate::IDC_INPUT_SOURCE);
    EXPECT_TRUE(Gallery().IsInputSourceOnly());
    EXPECT_EQ(Shown(), QStringList{"lobby_tv_01.lfd"});

    Click(CKivSelectTemplate::IDC_PORTRAIT);
    EXPECT_TRUE(Gallery().IsPortrait());
    // Portrait clears and disables the input source filter. Going back to landscape below enables
    // the box again but does not restore its tick.
    EXPECT_FALSE(Gallery().IsInputSourceOnly());
    auto* source = qobject_cast<QWidget*>(KivFindControl(&Gallery(), CKivSelectTemplate::IDC_INPUT_SOURCE));
    EXPECT_FALSE(source->isEnabled());
    EXPECT_EQ(Shown(), QStringList{"lobby_01_portrait.lfd"});
    QRect r;
    ASSERT_TRUE(Gallery().GetList().GetItemRect(0, r));
    EXPECT_EQ(r.size(), QSize(173, 200));

    Click(CKivSelectTemplate::IDC_PORTRAIT); // the checked box stays checked
    EXPECT_TRUE(Gallery().IsPortrait());
    Click(CKivSelectTemplate::IDC_LANDSCAPE);
    EXPECT_FALSE(Gallery().IsPortrait());
    EXPECT_TRUE(source->isEnabled());
    EXPECT_FALSE(Gallery().IsInputSourceOnly());

    MousePress(&Gallery(), {100, 90}); // All
    // Landscape files only: nine plain, nine _tv_ and one _video_ make 19.
    EXPECT_EQ(Shown().size(), 19);
}

TEST_F(KivSelectTemplateTest, AllTemplatesGrowTheListPastSixteenAndDoubleClickOpens)
{
    Gallery().SetCategory(0);
    EXPECT_EQ(Shown().size(), 19);
    EXPECT_EQ(Gallery().GetScrollContainer()->width(), 737);
    EXPECT_TRUE(QTest::qWaitFor([this] { return Gallery().GetList().width() < 737; }, 2000)); // beside the bar

    // Starting from 3 makes it visible that a double click in the gap clears the selection to -1.
    state.m_nSelectedTemplate = 3;
    MouseDoubleClick(&Gallery().GetList(), {177, 10}); // the gap: nothing opens
    EXPECT_EQ(state.m_nSelectedTemplate, -1);
    EXPECT_TRUE(window->IsGalleryMode());
    MouseDoubleClick(&Gallery().GetList(), {10, 10});
    EXPECT_FALSE(window->IsGalleryMode());
}

TEST_F(KivSelectTemplateTest, ThumbnailsCarryTheBadgeAndACutCaption)
{
    QImage thumb(322, 181, QImage::Format_RGB32);
    thumb.fill(Qt::gray);
    const QImage plain = Gallery().DrawThumbnail(thumb, QStringLiteral("a_01.lfd"));
    const QImage tv = Gallery().DrawThumbnail(thumb, QStringLiteral("a_tv_01.lfd"));
    EXPECT_EQ(plain.size(), QSize(170, 122));
    // Both calls draw the same grey picture, so a difference here comes from the _tv_ in the name.
    EXPECT_NE(plain.pixel(15, 18), tv.pixel(15, 18));
    // The names differ only after 60 letters, so equal pictures prove the caption was cut before
    // the digit.
    const QString longName(60, QLatin1Char('w'));
    EXPECT_EQ(Gallery().DrawThumbnail(thumb, longName + QStringLiteral("1.lfd")),
              Gallery().DrawThumbnail(thumb, longName + QStringLiteral("2.lfd")));
}

TEST_F(KivSelectTemplateTest, HoverShowsTheCaptionOfTheThumbnail)
{
    Gallery().SetCategory(1);
    Shown();
    CKivThumbnailList& list = Gallery().GetList();
    MouseMove(&list, {10, 10});
    EXPECT_TRUE(Gallery().IsTipShown());
    {
        std::lock_guard lock(state.m_galleryLock);
        EXPECT_EQ(Gallery().GetTipText(), state.m_galleryItems[0]->m_strCaption);
    }
    MouseMove(&list, {177, 10}); // the gap
    EXPECT_FALSE(Gallery().IsTipShown());
}
