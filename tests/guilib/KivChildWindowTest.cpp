#include <gtest/gtest.h>
#include <QWidget>
#include "guilib/KivChildWindow.h"

// A scope that holds back painting ends it only where it began it: a window
// held back by an outer scope or by its parent stays so.
TEST(KivRedrawOff, EndsOnlyWhatItBegan)
{
    QWidget window;
    QWidget child(&window);
    {
        const CKivRedrawOff outer(&window);
        EXPECT_FALSE(window.updatesEnabled());
        {
            const CKivRedrawOff inner(&window);
            const CKivRedrawOff ofChild(&child);
        }
        EXPECT_FALSE(window.updatesEnabled()) << "the inner scope leaves the outer one's hold";
        EXPECT_FALSE(child.updatesEnabled());
    }
    EXPECT_TRUE(window.updatesEnabled());
    EXPECT_TRUE(child.updatesEnabled());
}
