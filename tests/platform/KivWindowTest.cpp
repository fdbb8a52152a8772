/*
 * Checks the dialog helpers on plain QObjects: control ids, window styles and the walk through a
 * group. The walk depends on the order of the children, which is their order of creation.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>
#include "platform/KivWindow.h"

namespace {

// Children of one parent with the given styles, ids 1, 2, ...
struct Dialog {
    explicit Dialog(const std::vector<DWORD>& styles)
    {
        int id = 0;
        for (DWORD style : styles) {
            // The parent owns the child and deletes it with the Dialog.
            auto* child = new QObject(&parent);
            KivSetControlId(child, ++id);
            KivSetWindowStyle(child, style);
        }
    }
    QObject* At(int id) const { return KivFindControl(&parent, id); }
    QObject parent;
};

} // namespace

TEST(KivWindow, DialogGroupWalkWrapsInsideTheGroup)
{
    // Groups: {1, 2, 3} {4} {5, 6}.
    Dialog d({WS_GROUP, 0, 0, WS_GROUP, WS_GROUP, 0});
    struct Case {
        int from, next;
    };
    // From 3 the next sibling starts a new group, so the walk returns to 1; 4 is alone in its
    // group and yields itself.
    for (const Case c : {Case{1, 2}, Case{2, 3}, Case{3, 1}, Case{4, 4}, Case{5, 6}, Case{6, 5}})
        EXPECT_EQ(KivNextDlgGroupItem(d.At(c.from)), d.At(c.next)) << c.from;
    // Without WS_GROUP on the first child the first group starts there anyway.
    Dialog loose({0, 0, WS_GROUP});
    EXPECT_EQ(KivNextDlgGroupItem(loose.At(2)), loose.At(1));
    // Without a parent there are no siblings to walk, hence null.
    QObject orphan;
    EXPECT_EQ(KivNextDlgGroupItem(&orphan), nullptr);
}

TEST(KivWindow, ControlsAreFoundByIdAmongDirectChildren)
{
    Dialog d({0, 0});
    auto* grandchild = new QObject(d.At(1));
    KivSetControlId(grandchild, 9);
    EXPECT_EQ(KivControlId(d.At(2)), 2);
    EXPECT_EQ(KivFindControl(&d.parent, 9), nullptr);
    EXPECT_EQ(KivControlId(nullptr), 0);
}
