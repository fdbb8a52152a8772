/*
 * Verifies the message box from its button layout up to its modal answer. The layout function is
 * compared with a table, then real boxes are run with a key or click queued beforehand, because
 * DoModal blocks until the box is answered. The last case calls from a worker thread and uses the
 * static test hook to see that the question is handled on the UI thread and its answer returned to
 * the worker.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <QApplication>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include "controls/KivMessageBox.h"
#include "platform/KivMessageTarget.h"

namespace {

// One layout expectation. width goes in and wantWidth is what must come back, since the layout may
// widen the box; rectangles are left, top, right, bottom.
struct LayoutCase {
    int type;
    int width;
    bool standard;
    int wantWidth;
    std::vector<KivMessageBoxButton> want;
};

// Runs box.DoModal with the key pressed once the box shows.
int AnswerWithKey(CKivMessageBox& box, int key)
{
    // Queued before DoModal starts, so it fires inside the modal loop, when the box is the active
    // modal widget. Queuing it afterwards would be too late, as DoModal does not return until
    // answered.
    QTimer::singleShot(0, [key] {
        QWidget* shown = QApplication::activeModalWidget();
        ASSERT_NE(shown, nullptr);
        QTest::keyClick(shown, static_cast<Qt::Key>(key));
    });
    return box.DoModal();
}

// Runs box.DoModal with a click at the point once the box shows.
int AnswerWithClick(CKivMessageBox& box, QPoint point)
{
    QTimer::singleShot(0, [point] {
        QWidget* shown = QApplication::activeModalWidget();
        ASSERT_NE(shown, nullptr);
        QTest::mouseMove(shown, point);
        QTest::mouseClick(shown, Qt::LeftButton, {}, point);
    });
    return box.DoModal();
}

class HelpSpy : public QWidget, public CKivMessageTarget {
public:
    // Counts help requests alone; other messages are answered with 1 and leave no trace.
    LRESULT OnMessage(UINT msg, WPARAM, LPARAM) override
    {
        if (msg == WM_HELP)
            ++helps;
        return 1;
    }
    int helps = 0;
};

} // namespace

TEST(MessageBox, ButtonsByTypeWidthAndFrame)
{
    using B = CKivMessageBox;
    // Buttons are 138 wide and centred: one in 550 starts at (550 - 138) / 2 = 206, and a pair
    // with a gap of 10 in 360 starts at 37. Three need 414, so type 3 widens the box from 360 to
    // 440 and starts at 13. The 980x types use 143 wide buttons without a gap, starting at 42. The
    // standard frame puts the row at y 66, the other at 105. Type 2 has no layout of its own here
    // and matches type 1.
    const std::vector<LayoutCase> cases = {
        {0, 550, false, 550, {{B::CMD_BUTTON1, 4125, {206, 105, 344, 144}}}},
        {0, 360, true, 360, {{B::CMD_BUTTON1, 4125, {111, 66, 249, 105}}}},
        {1, 360, true, 360, {{B::CMD_BUTTON1, 4125, {37, 66, 175, 105}}, {B::CMD_BUTTON2, 4206, {185, 66, 323, 105}}}},
        {3, 360, true, 440,
         {{B::CMD_BUTTON1, 4219, {13, 66, 151, 105}},
          {B::CMD_BUTTON3, 4220, {151, 66, 289, 105}},
          {B::CMD_BUTTON2, 4206, {289, 66, 427, 105}}}},
        {4, 360, true, 360, {{B::CMD_BUTTON1, 4219, {37, 66, 175, 105}}, {B::CMD_BUTTON2, 4220, {185, 66, 323, 105}}}},
        {9804, 360, false, 360,
         {{B::CMD_BUTTON1, 4106, {42, 105, 185, 144}}, {B::CMD_BUTTON2, 4107, {185, 105, 328, 144}}}},
        {9805, 360, false, 360,
         {{B::CMD_BUTTON2, 4306, {42, 105, 185, 144}}, {B::CMD_BUTTON1, 4125, {185, 105, 328, 144}}}},
        {9806, 360, true, 360, {{B::CMD_BUTTON2, 4206, {42, 66, 185, 105}}, {B::CMD_BUTTON1, 4321, {185, 66, 328, 105}}}},
        {2, 360, true, 360, {{B::CMD_BUTTON1, 4125, {37, 66, 175, 105}}, {B::CMD_BUTTON2, 4206, {185, 66, 323, 105}}}},
    };
    for (const LayoutCase& c : cases) {
        // A copy, because the call takes the width by reference and may raise it.
        int width = c.width;
        const auto buttons = KivMessageBoxButtons(c.type, width, c.standard);
        EXPECT_EQ(width, c.wantWidth) << "type " << c.type;
        ASSERT_EQ(buttons.size(), c.want.size()) << "type " << c.type;
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_EQ(buttons[i].id, c.want[i].id) << "type " << c.type << " button " << i;
            EXPECT_EQ(buttons[i].textId, c.want[i].textId) << "type " << c.type << " button " << i;
            EXPECT_EQ(buttons[i].rect, c.want[i].rect) << "type " << c.type << " button " << i;
        }
    }
    // The answer depends on the button's id, not its place: CMD_BUTTON3 stands in the middle of
    // type 3 but means No.
    EXPECT_EQ(KivMessageBoxResult(CKivMessageBox::CMD_BUTTON1), IDOK);
    EXPECT_EQ(KivMessageBoxResult(CKivMessageBox::CMD_BUTTON2), IDCANCEL);
    EXPECT_EQ(KivMessageBoxResult(CKivMessageBox::CMD_BUTTON3), IDNO);
}

TEST(MessageBox, EnterAndEscByType)
{
    // Enter and Esc give the same answer for each type. Types 0 and 9805 answer OK, the rest
    // Cancel, including 42, which is not in the layout table.
    const std::vector<std::pair<int, int>> cases = {{0, IDOK},        {1, IDCANCEL},    {3, IDCANCEL},
                                                    {4, IDCANCEL},    {9804, IDCANCEL}, {9805, IDOK},
                                                    {9806, IDCANCEL}, {42, IDCANCEL}};
    QWidget parent;
    for (const auto& [type, want] : cases) {
        for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
            CKivMessageBox box(&parent);
            box.SetMessage(QStringLiteral("Message"), QString(), type);
            EXPECT_EQ(AnswerWithKey(box, key), want) << "type " << type << " key " << key;
        }
    }
}

TEST(MessageBox, ButtonsAnswerByPlace)
{
    struct Case {
        int type;
        QPoint point;
        int want;
    };
    QWidget parent;
    // y 85 is inside the button row from 66 to 105, and x picks the button. In type 3 the borders
    // are 151 and 289, so 80, 220 and 350 hit OK, No and Cancel. Type 9805 has its Cancel button
    // on the left, and the second button of type 4 answers Cancel, not No.
    for (const Case& c : {Case{3, {80, 85}, IDOK}, Case{3, {220, 85}, IDNO}, Case{3, {350, 85}, IDCANCEL},
                          Case{4, {250, 85}, IDCANCEL}, Case{0, {180, 85}, IDOK}, Case{9805, {100, 85}, IDCANCEL},
                          Case{9805, {250, 85}, IDOK}, Case{77, {100, 85}, IDOK}}) {
        CKivMessageBox box(&parent);
        box.SetMessage(QStringLiteral("Message"), QString(), c.type);
        EXPECT_EQ(AnswerWithClick(box, c.point), c.want) << "type " << c.type << " at " << c.point.x();
    }
}

TEST(MessageBox, F1AsksTheMainWindowForHelp)
{
    HelpSpy mainWindow;
    // The box's parent is a child of the main window, so the request has to travel up from it to
    // be counted. The parent widget owns and deletes it.
    QWidget* step = new QWidget(&mainWindow);
    CKivMessageBox box(step);
    box.m_nType = 0;
    QTimer::singleShot(0, [] {
        QWidget* shown = QApplication::activeModalWidget();
        // F1 must leave the box open; the Esc that follows ends it, and type 0 turns that into OK.
        QTest::keyClick(shown, Qt::Key_F1);
        QTest::keyClick(shown, Qt::Key_Escape);
    });
    EXPECT_EQ(box.DoModal(), IDOK);
    EXPECT_EQ(mainWindow.helps, 1);
}

TEST(MessageBox, WorkersBoxIsAnsweredOnTheUiThread)
{
    struct Seen {
        bool onUiThread = false;
        int type = -1;
        QString message, line2, line3, subMessage;
    } seen;
    // The hook answers in place of a visible box, and records the thread and texts it was given.
    // It is static and captures a local, so it has to be removed before the test ends.
    CKivMessageBox::SetTestHook([&seen](const CKivMessageBox& box) {
        seen = {QThread::currentThread() == qApp->thread(), box.m_nType, box.m_strMessage, box.m_strLine2,
                box.m_strLine3, box.m_strSubMessage};
        return IDNO;
    });
    std::atomic<int> result = 0;
    std::thread worker([&result] {
        CKivMessageBox box(nullptr);
        const QString line2 = QStringLiteral("two");
        box.SetMessage(QStringLiteral("one"), QStringLiteral("sub"), 3, &line2, nullptr);
        result = box.DoModal();
    });
    // The UI thread keeps processing events here, since it must answer the worker's box. Calling
    // join() first would block both threads for good. Zero can mark "no answer yet" because IDNO
    // is not zero.
    EXPECT_TRUE(QTest::qWaitFor([&result] { return result != 0; }, 10000));
    worker.join();
    CKivMessageBox::SetTestHook({});
    EXPECT_EQ(result, IDNO);
    EXPECT_TRUE(seen.onUiThread);
    EXPECT_EQ(seen.type, 3);
    EXPECT_EQ(seen.message, "one");
    EXPECT_EQ(seen.line2, "two");
    EXPECT_TRUE(seen.line3.isEmpty());
    EXPECT_EQ(seen.subMessage, "sub");
}
