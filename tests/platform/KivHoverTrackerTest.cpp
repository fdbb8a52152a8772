#include <gtest/gtest.h>

#include <vector>
#include <QTest>
#include "platform/KivHoverTracker.h"

TEST(HoverTrackerTest, OneNoticePerTrackingWithTheLastPoint)
{
    std::vector<QPoint> notices;
    CKivHoverTracker hover(20, [&] { notices.push_back(hover.Point()); });

    hover.Moved({1, 1});
    hover.Moved({5, 6}); // moves while tracking keep the first start
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notices.empty(); }, 2000));
    QTest::qWait(60);
    EXPECT_EQ(notices, std::vector<QPoint>{QPoint(5, 6)});

    hover.Moved({9, 9}); // the next move tracks again
    ASSERT_TRUE(QTest::qWaitFor([&] { return notices.size() == 2; }, 2000));
    EXPECT_EQ(notices.back(), QPoint(9, 9));

    hover.Moved({3, 3});
    hover.Stop();
    QTest::qWait(60);
    EXPECT_EQ(notices.size(), 2u) << "a stopped tracking gives no notice";
    hover.Moved({4, 4}); // and the next move starts a new one
    EXPECT_TRUE(QTest::qWaitFor([&] { return notices.size() == 3; }, 2000));
}
