/*
 * Checks what assistive tools are told about the skinned controls: role, name, state and, for the
 * tab strip, its children. Each test creates a real control under a plain owner widget, asks Qt
 * for its accessible interface and compares the answers with the control's settings.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QWidget>
#include "guilib/KivCheckBox.h"
#include "guilib/KivSkinButton.h"
#include "guilib/KivTabWnd.h"
#include "platform/KivWindow.h"

namespace {

// EXPECT is used because ASSERT cannot return from a function with a result. Callers therefore
// assert the pointer again before they use it.
QAccessibleInterface* Accessible(QObject* object)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    EXPECT_NE(face, nullptr);
    return face;
}

} // namespace

// The caption supplies the name; the second row has an empty caption, so its tooltip "Close" does.
TEST(Accessible, SkinnedButtonsByKindNamedByCaptionOrTooltip)
{
    QWidget owner;
    struct Case {
        DWORD style;
        const char* caption;
        const char* tip;
        QAccessible::Role role;
        const char* name;
    } cases[] = {
        {BS_PUSHBUTTON, "Create Content", "", QAccessible::Button, "Create Content"},
        {BS_PUSHBUTTON, "", "Close", QAccessible::Button, "Close"},
        {BS_AUTOCHECKBOX, "Repeat", "", QAccessible::CheckBox, "Repeat"},
        {BS_AUTORADIOBUTTON, "Daily", "", QAccessible::RadioButton, "Daily"},
    };
    for (const Case& c : cases) {
        CKivSkinButton button;
        button.Create(QString::fromUtf8(c.caption), WS_CHILD | WS_VISIBLE | c.style, RECT{0, 0, 80, 24}, &owner, 100);
        button.setToolTip(QString::fromUtf8(c.tip));
        QAccessibleInterface* face = Accessible(&button);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->role(), c.role) << c.name;
        EXPECT_EQ(face->text(QAccessible::Name), c.name);
        // Check boxes and radio buttons must report that they can be checked, plain push buttons
        // that they cannot.
        EXPECT_EQ(face->state().checkable, c.role != QAccessible::Button) << c.name;
    }
}

TEST(Accessible, CheckBoxNamedByItsLabelWithItsState)
{
    QWidget owner;
    CKivCheckBox box;
    box.Create(WS_CHILD | WS_VISIBLE, RECT{10, 10, 200, 31}, &owner, 55);
    box.SetCheckboxProperties(7004, 7005, "Monday", 0, 0, 6);
    QAccessibleInterface* face = Accessible(&box);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::CheckBox);
    EXPECT_EQ(face->text(QAccessible::Name), "Monday");
    EXPECT_FALSE(face->state().checked);
    // The interface was fetched before this change, so it must read the state from the box each
    // time and not keep a copy.
    box.SetCheck(true);
    EXPECT_TRUE(face->state().checked);
}

// Parent, index and hit test must agree with each other, or a tool walking the tree would lose its
// place.
TEST(Accessible, TabStripListsItsTabs)
{
    QWidget owner;
    CKivTabWnd strip;
    strip.InitTabControl(QPoint(0, 0), 140, 6, 1880, 1880, 1880, 1882, 1882, 1882, 1881, 1881, 1881);
    strip.Create(WS_CHILD | WS_VISIBLE, RECT{4, 91, 4, 91}, &owner, 7022);
    strip.AddTabElement("Monday");
    strip.AddTabElement("Tuesday");
    strip.SetSelectedIndex(1);
    owner.show();
    QAccessibleInterface* face = Accessible(&strip);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::PageTabList);
    ASSERT_EQ(face->childCount(), 2);
    for (int i = 0; i < 2; ++i) {
        QAccessibleInterface* tab = face->child(i);
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->role(), QAccessible::PageTab);
        EXPECT_EQ(tab->text(QAccessible::Name), i == 0 ? "Monday" : "Tuesday");
        EXPECT_EQ(tab->state().selected, i == 1);
        EXPECT_EQ(tab->parent(), face);
        EXPECT_EQ(face->indexOfChild(tab), i);
        // Both rect() and childAt() use screen coordinates, so a tab's own centre must lead back
        // to that tab.
        EXPECT_EQ(face->childAt(tab->rect().center().x(), tab->rect().center().y()), tab);
    }
    // The removed tab is the selected one. The strip's interface stays in use and must count the
    // tabs anew.
    strip.DelTabElement(1);
    EXPECT_EQ(face->childCount(), 1);
}
