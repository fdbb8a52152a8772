/*
 * Runs layered dialogs modally and drives them with synthetic input, checking clicks through the
 * overlay, dragging, the fade and the location choice. RunWith takes a body that acts on the open
 * dialog and must end it by a key, a click or close(), after which the result code and stored
 * values are examined. The location tests follow one number from the state through the radio
 * buttons and, on OK, back to the state and the settings store.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include "ControlsTestSupport.h"
#include "KivTestEnv.h"
#include "controls/KivLocationDlg.h"
#include "core/KivAppState.h"
#include "core/KivSettings.h"

namespace {

// A layered dialog with one push button at (20, 20, 80 x 30).
class ButtonDialog : public CKivLayeredDialog {
public:
    ButtonDialog() : CKivLayeredDialog(1659, 360, 215, nullptr) {}
    QPushButton* button = nullptr;
    int clicks = 0;

protected:
    // The button pointer is null until this has run, so clicks may be sent only once the dialog is
    // initialised.
    void OnInitDialog() override
    {
        CKivLayeredDialog::OnInitDialog();
        button = new QPushButton(QStringLiteral("Push"), this);
        button->setGeometry(20, 20, 80, 30);
        connect(button, &QPushButton::clicked, this, [this] { ++clicks; });
    }
};

// Needs a dialog that already has a native window, because windowHandle() is null before that.
// Pending events are processed so the effect of the click can be checked on return.
void ClickAt(QWidget* dialog, QPoint p)
{
    // Through the window, so Qt picks the widget under the point.
    QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {}, p);
    QCoreApplication::processEvents();
}

class LocationDlgTest : public ::testing::Test {
protected:
    // Starts each test without a stored Location, which the cancel test relies on when it expects
    // the read to fail.
    void SetUp() override { KivTestEnv::ResetHome(); }

    std::vector<bool> Checks(CKivLocationDlg& dialog)
    {
        return {dialog.GetRadio(0).GetCheck(), dialog.GetRadio(1).GetCheck(), dialog.GetRadio(2).GetCheck()};
    }
    // Returns false when no value is stored, which lets a test tell "never written" from a stored
    // 0.
    static bool StoredLocation(DWORD* value) { return ReadRegistryDword(QStringLiteral("Location"), value); }

    CKivAppState state;
    CKivAppStateInstall install{state};
};

} // namespace

TEST(LayeredDialog, ClickReachesTheControlUnderTheOverlayAndDragMoves)
{
    ButtonDialog dialog;
    const int result = RunWith(dialog, [](ButtonDialog& d) {
        EXPECT_EQ(d.size(), QSize(360, 215));
        EXPECT_EQ(d.GetOverlay()->geometry(), d.rect());
        // (40, 35) lies within the button, which spans x 20 to 99 and y 20 to 49, although the
        // overlay covers the whole dialog.
        ClickAt(&d, QPoint(40, 35));
        EXPECT_EQ(d.clicks, 1);

        const QPoint start = d.pos();
        // The press lands on bare dialog area, right of and below the button, so it starts a drag;
        // the window moves by the pointer's offset, 30 across and 20 down.
        MousePress(&d, QPoint(200, 120));
        MouseMove(&d, QPoint(230, 140), Qt::LeftButton);
        MouseRelease(&d, QPoint(230, 140));
        EXPECT_EQ(d.pos(), start + QPoint(30, 20));
        QTest::keyClick(&d, Qt::Key_Return);
    });
    EXPECT_EQ(result, IDOK);
}

TEST(LayeredDialog, FadesInOnceInNineSteps)
{
    // Eight steps of 30 reach 240; the ninth would give 270 and is capped at 255, full opacity.
    EXPECT_EQ(KivFadeSteps(), (std::vector<int>{30, 60, 90, 120, 150, 180, 210, 240, 255}));
    ButtonDialog dialog;
    RunWith(dialog, [](ButtonDialog& d) {
        // The first step is already applied when the body starts, so the dialog never shows here
        // at alpha 0.
        EXPECT_EQ(d.GetAlpha(), 30);
        EXPECT_TRUE(d.IsFading());
        EXPECT_TRUE(QTest::qWaitFor([&d] { return !d.IsFading(); }, 2000));
        EXPECT_EQ(d.GetAlpha(), 255);
        EXPECT_DOUBLE_EQ(d.windowOpacity(), 1.0);
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    // A second run shows the alpha already reached.
    RunWith(dialog, [](ButtonDialog& d) {
        EXPECT_FALSE(d.IsFading());
        EXPECT_EQ(d.GetAlpha(), 255);
        QTest::keyClick(&d, Qt::Key_Escape);
    });
}

TEST(LayeredDialog, CloseMidFadeStopsTheFade)
{
    auto dialog = std::make_unique<ButtonDialog>();
    const int result = RunWith(*dialog, [](ButtonDialog& d) {
        // 30 ms is meant to fall well inside the fade, so the close arrives while steps are still
        // due.
        QTest::qWait(30);
        d.close();
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_FALSE(dialog->IsFading());
    EXPECT_LT(dialog->GetAlpha(), 255);
    // Destroys the dialog before waiting, so a fade timer that outlived it would fire during the
    // 60 ms and touch a dead object.
    dialog.reset();
    QTest::qWait(60);
}

TEST_F(LocationDlgTest, OutOfRangeValueChecksTheThirdAndOkStoresTwo)
{
    // No radio button belongs to 7; the dialog maps it to choice 2, and OK then writes that mapped
    // value back in place of the 7.
    state.m_nLocation = 7;
    CKivLocationDlg dialog(nullptr, state);
    const int result = RunWith(dialog, [this](CKivLocationDlg& d) {
        EXPECT_EQ(d.size(), QSize(360, 215));
        EXPECT_EQ(Checks(d), (std::vector<bool>{false, false, true}));
        ClickAt(&d, QPoint(47 + 67, 160 + 20)); // OK
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(state.m_nLocation, 2);
    DWORD stored = 0;
    ASSERT_TRUE(StoredLocation(&stored));
    EXPECT_EQ(stored, 2u);
}

TEST_F(LocationDlgTest, RadioClicksKeepOneOnAndEnterStoresTheChoice)
{
    state.m_nLocation = 1;
    CKivLocationDlg dialog(nullptr, state);
    RunWith(dialog, [this](CKivLocationDlg& d) {
        EXPECT_EQ(Checks(d), (std::vector<bool>{false, true, false}));
        // Clicking the one that is on keeps it on.
        for (const int choice : {0, 0, 2, 1, 1}) {
            ClickAt(&d, QPoint(60, 70 + 33 * choice));
            std::vector<bool> want(3, false);
            want[choice] = true;
            EXPECT_EQ(Checks(d), want) << choice;
            EXPECT_EQ(d.GetChoice(), choice);
        }
        ClickAt(&d, QPoint(60, 70));
        QTest::keyClick(&d, Qt::Key_Enter);
    });
    EXPECT_EQ(state.m_nLocation, 0);
    // Starts at a value no choice can produce, so reading 0 proves that it came from the store.
    DWORD stored = 9;
    ASSERT_TRUE(StoredLocation(&stored));
    EXPECT_EQ(stored, 0u);
}

TEST_F(LocationDlgTest, CancelAndEscStoreNothing)
{
    state.m_nLocation = 1;
    // Both ways out are tried on a fresh dialog after picking choice 2. The pick lives in the
    // dialog alone: the state keeps 1 and nothing is written.
    for (const bool useButton : {true, false}) {
        CKivLocationDlg dialog(nullptr, state);
        const int result = RunWith(dialog, [useButton](CKivLocationDlg& d) {
            ClickAt(&d, QPoint(60, 70 + 66));
            EXPECT_EQ(d.GetChoice(), 2);
            if (useButton)
                ClickAt(&d, QPoint(181 + 65, 160 + 20));
            else
                QTest::keyClick(&d, Qt::Key_Escape);
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(state.m_nLocation, 1);
        DWORD stored = 0;
        EXPECT_FALSE(StoredLocation(&stored));
    }
}

TEST_F(LocationDlgTest, LabelsJoinTheirTexts)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("Language_Test.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The middle label takes its parts in the order 4318, 4386, 4385, which is not numeric order,
    // so the distinct letters would reveal a swap.
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Language><ID_4317>North</ID_4317><ID_4318>A</ID_4318>"
               "<ID_4386>B</ID_4386><ID_4385>C</ID_4385><ID_4319>South</ID_4319></Language>\n");
    file.close();
    state.m_pLanguage->m_strFileName = path;
    state.m_pLanguage->Load();
    EXPECT_EQ(KivLocationLabel(0), "North");
    EXPECT_EQ(KivLocationLabel(1), "A/B/C");
    EXPECT_EQ(KivLocationLabel(2), "South");
    // Anything outside 0 to 2, including -1, selects the last choice.
    for (const auto& [location, choice] : {std::pair{0, 0}, {1, 1}, {2, 2}, {-1, 2}, {3, 2}})
        EXPECT_EQ(KivLocationChoice(location), choice) << location;
}
