/*
 * Checks the file dialog functions: translating filter text, listing files per filter, building
 * the saved path, judging file names and replacing the dialog by a hook. The tests that open a
 * real QFileDialog go through RunDialog, which queues a script before the blocking call, so the
 * script runs inside the dialog's own event loop and has to close the dialog before the call can
 * return. Those tests work in a temporary folder, so listings and returned paths can be compared
 * exactly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include "platform/widgets/KivFileDialog.h"
#include "screens/template/KivFileFilters.h"

namespace {

// Runs the real dialog; script gets it once it shows and must end it.
QStringList RunDialog(const KivFileDialogRequest& request, const std::function<void(QFileDialog&)>& script)
{
    // Queued before the call below, which blocks until the dialog closes. The timer then fires in
    // the dialog's event loop, when the dialog is the active modal widget.
    QTimer::singleShot(0, [script] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        script(*dialog);
    });
    return KivRunFileDialog(request);
}

// The names the dialog lists in folder (folders left out).
QStringList Listed(QFileDialog& dialog, const QString& folder, int atLeast)
{
    auto* model = dialog.findChild<QFileSystemModel*>();
    const QModelIndex parent = model->index(folder);
    // QFileSystemModel reads a folder in the background, so rows arrive while events run. This
    // wait stops as soon as atLeast rows are there; the extra 100 ms gives rows that the filter
    // should have kept out time to appear too.
    static_cast<void>(QTest::qWaitFor([&] { return model->rowCount(parent) >= atLeast; }, 3000));
    QTest::qWait(100);
    QStringList names;
    for (int row = 0; row < model->rowCount(parent); ++row)
        if (!model->isDir(model->index(row, 0, parent)))
            names << model->index(row, 0, parent).data().toString();
    // Sorted so that the comparison does not depend on the order of the model.
    names.sort();
    return names;
}

} // namespace

TEST(KivFileDialog, FilterPairsBecomeQtFilters)
{
    // Each pattern gains an upper-case twin, so *.lfd becomes "*.lfd *.LFD", and the pattern list
    // in the label is replaced rather than repeated.
    EXPECT_EQ(KivQtFileFilter(QStringLiteral("LFD Files (*.lfd)|*.lfd||")), QStringLiteral("LFD Files (*.lfd *.LFD)"));
    EXPECT_EQ(KivQtFileFilter(QStringLiteral("A (*.a;*.b)|*.a;*.b|C|*.c||")),
              QStringLiteral("A (*.a *.A *.b *.B);;C (*.c *.C)"));
    EXPECT_EQ(KivQtFileFilter(QString()), QString());
}

TEST(KivFileDialog, EachDialogListsTheFilesOfItsFilter)
{
    QTemporaryDir dir;
    // Mixed-case endings, and "k" with no ending at all, show that case does not matter and that
    // unmatched names stay out.
    const QStringList all{"a.jpg", "b.JPG", "c.jpeg", "d.png", "e.bmp", "f.txt", "g.mp4", "h.MOV", "i.wmv", "j.lfd", "k"};
    for (const QString& name : all) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    struct Case {
        QString filter;
        QStringList want;
    };
    const Case cases[] = {
        {kImageFileFilter, {"a.jpg", "b.JPG", "c.jpeg", "d.png", "e.bmp"}},
        {kVideoFileFilter, {"g.mp4", "h.MOV", "i.wmv"}},
        {kContentFileFilter, {"j.lfd"}},
        {kTemplateFileFilter, {"j.lfd"}},
    };
    for (const Case& c : cases) {
        KivFileDialogRequest request;
        request.mode = KivFileDialogRequest::OpenMany;
        request.initialFolder = dir.path();
        request.filter = c.filter;
        QStringList listed;
        RunDialog(request, [&](QFileDialog& dialog) {
            // Read before reject(), while the dialog and its model still exist.
            listed = Listed(dialog, dir.path(), static_cast<int>(c.want.size()));
            dialog.reject();
        });
        EXPECT_EQ(listed, c.want) << c.filter.toStdString();
    }
}

TEST(KivFileDialog, SaveGivesTheNameAsTyped)
{
    QTemporaryDir dir;
    struct Case {
        QString typed, saved;
    };
    // Qt's dialog by itself reads quoted text as a list of names, so "a" "b" would be two files.
    // Here it has to stay one name. The suffix is added where it is missing and not doubled on
    // Lobby.lfd.
    const Case cases[] = {
        {QStringLiteral("Caf\u00e9 > Lobby \"\u03b2\" 2"), QStringLiteral("Caf\u00e9 > Lobby \"\u03b2\" 2.lfd")},
        {QStringLiteral("\"a\" \"b\""), QStringLiteral("\"a\" \"b\".lfd")},
        {QStringLiteral("Lobby.lfd"), QStringLiteral("Lobby.lfd")},
    };
    for (const Case& c : cases) {
        KivFileDialogRequest request;
        request.mode = KivFileDialogRequest::Save;
        request.initialFolder = dir.path();
        request.initialName = QStringLiteral("New Content.lfd");
        request.filter = kTemplateFileFilter;
        request.defaultSuffix = QStringLiteral("lfd");
        const QStringList chosen = RunDialog(request, [&](QFileDialog& dialog) {
            // This is the object name Qt gives the edit in its own widget dialog; a native dialog
            // would have no such child.
            auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            edit->setText(c.typed);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        EXPECT_EQ(chosen, QStringList{dir.filePath(c.saved)}) << c.typed.toStdString();
    }
}

TEST(KivFileDialog, NamesNoFileCanHave)
{
    // Refused are the empty name, the two folder entries, a path separator and control characters.
    // Characters such as : * ? and quotes are accepted below.
    for (const char* bad : {"", ".", "..", "a/b", "tab\there", "line\nbreak"})
        EXPECT_FALSE(KivIsFileName(QString::fromUtf8(bad))) << bad;
    for (const char* good : {"Caf\u00e9 > Lobby \"\u03b2\" 2.lfd", "a:b*c?.lfd", ".hidden"})
        EXPECT_TRUE(KivIsFileName(QString::fromUtf8(good))) << good;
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
    // The hook refers to the local variable seen, so it is cleared before that goes out of scope.
    KivSetFileDialogHook({});
}
