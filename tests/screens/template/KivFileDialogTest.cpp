#include <gtest/gtest.h>

#include "platform/widgets/KivFileDialog.h"

TEST(KivFileDialog, FilterPairsBecomeQtFilters)
{
    EXPECT_EQ(KivQtFileFilter(QStringLiteral("LFD Files (*.lfd)|*.lfd||")), QStringLiteral("LFD Files (*.lfd)"));
    EXPECT_EQ(KivQtFileFilter(QStringLiteral("A (*.a)|*.a|B (*.b)|*.b||")), QStringLiteral("A (*.a);;B (*.b)"));
    EXPECT_EQ(KivQtFileFilter(QString()), QString());
}

TEST(KivFileDialog, TheHookAnswersInPlaceOfTheDialog)
{
    KivFileDialogRequest seen;
    KivSetFileDialogHook([&](const KivFileDialogRequest& r) {
        seen = r;
        return QStringList{QStringLiteral("/tmp/a.lfd")};
    });
    KivFileDialogRequest request;
    request.mode = KivFileDialogRequest::Save;
    request.initialName = QStringLiteral("New Content.lfd");
    EXPECT_EQ(KivRunFileDialog(request), QStringList{QStringLiteral("/tmp/a.lfd")});
    EXPECT_EQ(seen.mode, KivFileDialogRequest::Save);
    EXPECT_EQ(seen.initialName, QStringLiteral("New Content.lfd"));
    KivSetFileDialogHook({});
}
