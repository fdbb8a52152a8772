/*
 * Tests the four-field address control from two sides: keys typed into the focused field, and the
 * IPM messages that set, read and clear the address. The fixture shows and activates the owner
 * first, because typing depends on keyboard focus. Fields() joins the four texts with '|', so an
 * empty field stays visible in the expected strings.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QTest>
#include "GuiTestWindows.h"
#include "guilib/KivIPAddressCtrl.h"
#include "platform/KivWindow.h"

using namespace GuiTest;

namespace {

class IPAddress : public ::testing::Test {
protected:
    void SetUp() override
    {
        ip.Create(WS_CHILD | WS_VISIBLE, RECT{20, 20, 180, 44}, &owner, 9);
        owner.show();
        QApplication::setActiveWindow(&owner);
        // Without an active window focusWidget() could be null and Type would have no target.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
        ip.FocusField(0, CKivIPAddressCtrl::AtStart);
    }
    // Types into whichever field has the focus.
    void Type(const QString& keys)
    {
        // The focus is looked up again for each character, since the one before may have moved it
        // to the next field.
        for (QChar c : keys) {
            QWidget* field = QApplication::focusWidget();
            ASSERT_NE(field, nullptr);
            // Qt's codes for digits and Latin letters equal the upper-case character, so 'a'
            // becomes Key_A; Backspace needs its own mapping.
            int key = c.toUpper().unicode();
            if (c == '.')
                key = Qt::Key_Period;
            else if (c == '\b')
                key = Qt::Key_Backspace;
            Key(field, key, QEvent::KeyPress, c == '\b' ? QString() : QString(c));
        }
    }
    QString Fields() const
    {
        QStringList texts;
        for (int i = 0; i < 4; ++i)
            texts << ip.GetField(i)->text();
        return texts.join('|');
    }

    SpyOwner owner;
    CKivIPAddressCtrl ip;
};

} // namespace

TEST_F(IPAddress, TypingMovesAlongTheFields)
{
    struct Case {
        const char* keys;
        const char* fields;
    };
    // In "999.300.25" the third 9 makes 255 and moves on, so the '.' meets an empty field and
    // stays; 300 goes the same way, and 25 lands in the third field. The last field has no next
    // one, so the fourth digit of 1234 is dropped.
    const Case cases[] = {
        {"192.168.1.20", "192|168|1|20"},
        {"1921681", "192|168|1|"},      // a third digit moves on
        {"1a9x.", "19|||"},             // digits only
        {"999.300.25", "255|255|25|"},  // above 255 becomes 255
        {"12..3", "12|3||"},            // '.' in an empty field stays
        {"1.\b\b7", "7|||"},            // Backspace in an empty field goes back
        {"1.2.3.1234", "1|2|3|123"},    // three digits at most
    };
    for (const Case& c : cases) {
        ip.ClearAddress();
        ip.FocusField(0, CKivIPAddressCtrl::AtStart);
        Type(c.keys);
        EXPECT_EQ(Fields(), c.fields) << c.keys;
    }
}

TEST_F(IPAddress, AddressMessages)
{
    EXPECT_EQ(SendMessage(&ip, IPM_ISBLANK), 1);
    SendMessage(&ip, IPM_SETADDRESS, 0, MAKEIPADDRESS(10, 0, 0, 254));
    EXPECT_EQ(Fields(), "10|0|0|254");
    DWORD address = 0;
    // The result is the number of filled fields, while the address itself goes through the
    // pointer.
    EXPECT_EQ(SendMessage(&ip, IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&address)), 4);
    EXPECT_EQ(address, MAKEIPADDRESS(10, 0, 0, 254));
    ip.GetField(2)->clear();
    // The cleared field counts as 0, the value it held before, so the address is unchanged and
    // only the count drops to 3.
    EXPECT_EQ(SendMessage(&ip, IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&address)), 3);
    EXPECT_EQ(address, MAKEIPADDRESS(10, 0, 0, 254));
    EXPECT_EQ(SendMessage(&ip, IPM_ISBLANK), 0);
    SendMessage(&ip, IPM_CLEARADDRESS);
    EXPECT_EQ(SendMessage(&ip, IPM_ISBLANK), 1);
}

TEST_F(IPAddress, BlankStaysBlankThroughPaint)
{
    ip.SetBackGroundImage(7004);
    // repaint() paints at once, so the checks below see what a paint leaves behind.
    ip.repaint();
    EXPECT_TRUE(ip.IsBlank());
    EXPECT_EQ(Fields(), "|||");
    EXPECT_EQ(ip.GetField(0)->palette().color(QPalette::Base), QColor(222, 238, 251));
}

TEST_F(IPAddress, EnterAndContextMenuGoNoFurther)
{
    // An ignored key event would travel up to the owner and raise keysSeen; 0 shows that both keys
    // were consumed.
    Key(ip.GetField(1), Qt::Key_Return);
    Key(&ip, Qt::Key_Enter);
    EXPECT_EQ(owner.keysSeen, 0);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(3, 3), ip.GetField(0)->mapToGlobal(QPoint(3, 3)));
    QApplication::sendEvent(ip.GetField(0), &menu);
    // The event must be accepted and yet open no popup, not even the line edit's usual menu.
    EXPECT_TRUE(menu.isAccepted());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}
