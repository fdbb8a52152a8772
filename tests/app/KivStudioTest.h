/*
 * Runs the application inside a gtest fixture, against an emptied home folder and a fixed install
 * folder. The hooks go in before InitInstance, so boxes and dialogs raised during start-up are
 * recorded as well. The helpers send clicks and keys to the live widgets and then run the posted
 * messages, so a test can check the outcome straight after a step. OpenFromGallery starts from the
 * home screen and leaves the step in edit mode with content on the canvas.
 */
#pragma once
// The whole program started as a user starts it, driven through its windows.
// Every message box and file dialog is recorded; a box is answered from
// answers, else with defaultAnswer.
#include <gtest/gtest.h>

#include <mutex>
#include <QStringList>
#include <QTest>
#include "ControlsTestSupport.h"
#include "KivTestEnv.h"
#include "app/KivMainWnd.h"
#include "app/KivStudioApp.h"
#include "controls/KivDropDownListBox.h"
#include "controls/KivMessageBox.h"
#include "controls/KivSaveButtonControl.h"
#include "platform/KivShellFolders.h"
#include "platform/KivWindow.h"
#include "platform/widgets/KivFileDialog.h"
#include "screens/template/KivEditTemplate.h"
#include "screens/template/KivSelectTemplate.h"
#include "screens/template/KivTemplate.h"
#include "screens/template/KivThumbnailList.h"

class KivStudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KivTestEnv::ResetHome();
        KivShellFolders::SetInstallFolder(QStringLiteral(KIV_INSTALL_DIR));
        // Answers are used up from the front: with answers holding 6 and 7, the first box returns
        // 6, the second 7 and the third defaultAnswer.
        CKivMessageBox::SetTestHook([this](const CKivMessageBox& box) {
            asked << box.m_strMessage;
            return answers.isEmpty() ? defaultAnswer : answers.takeFirst();
        });
        // Unlike answers, dialogAnswer is not used up, so later dialogs get the same paths until a
        // test changes it.
        KivSetFileDialogHook([this](const KivFileDialogRequest& request) {
            dialogs.push_back(request);
            return dialogAnswer;
        });
        // A failure here skips the test body, but gtest still calls TearDown.
        ASSERT_TRUE(app.InitInstance());
    }
    void TearDown() override
    {
        // The application ends while the hooks are still set, so a box raised on exit is answered
        // too. The hooks capture this and must be gone before the fixture is destroyed.
        app.ExitInstance();
        KivSetFileDialogHook({});
        CKivMessageBox::SetTestHook({});
        KivShellFolders::SetInstallFolder(QString());
    }

    CKivMainWnd& Frame() { return *app.GetMainWnd(); }
    CKivTemplate& Step() { return *static_cast<CKivTemplate*>(app.m_state.m_pTemplateWnd); }
    CKivEditTemplate& Canvas() { return *Step().GetCanvasPane(); }
    static QWidget* Control(QWidget* parent, int id) { return qobject_cast<QWidget*>(KivFindControl(parent, id)); }
    // A negative x stands for the centre of the widget, while {5, 5} is used as given. A failed
    // check returns from Click only; the calling test goes on.
    static void Click(QWidget* w, QPoint p = {-1, -1})
    {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, p.x() < 0 ? w->rect().center() : p);
        RunPosted();
    }

    // Home: Create Content; the Common category; a double click on the named template.
    void OpenFromGallery(const QString& caption)
    {
        Click(Control(&Frame(), CKivMainWnd::IDC_CREATE_CONTENT));
        ASSERT_TRUE(Step().isVisible());
        CKivSelectTemplate& gallery = *Step().GetGalleryPane();
        MousePress(&gallery, {100, 95 + 41}); // Common
        int index = -1;
        // The wait keeps events running while the items arrive, and the lock is held only during
        // one check. The list must have caught up as well: an item at index 3 needs at least 4
        // rows before its rectangle can be asked for. If captions repeat, the last match wins.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                std::lock_guard lock(app.m_state.m_galleryLock);
                const auto& items = app.m_state.m_galleryItems;
                for (std::size_t i = 0; i < items.size(); ++i) {
                    if (items[i]->m_strCaption == caption)
                        index = static_cast<int>(i);
                }
                return index >= 0 && gallery.GetList().GetItemCount() > index;
            },
            30000));
        QRect item;
        ASSERT_TRUE(gallery.GetList().GetItemRect(index, item));
        MouseDoubleClick(&gallery.GetList(), item.center());
        RunPosted();
        ASSERT_FALSE(Step().IsGalleryMode());
        ASSERT_NE(Canvas().GetContent(), nullptr);
    }
    // The Save button's list: its second row, Save As.
    void SaveAs(const QString& path)
    {
        // Set before the keys are sent, because the hook hands it out at the moment the dialog is
        // asked for.
        dialogAnswer = {path};
        auto* save = static_cast<CKivSaveButtonControl*>(Control(&Step(), CKivTemplate::IDC_SAVE_BUTTON));
        ASSERT_NE(save, nullptr);
        Click(&save->GetArrowButton());
        ASSERT_TRUE(save->GetMenuList().isVisible());
        QTest::keyClick(save->GetMenuList().GetList(), Qt::Key_Down);
        QTest::keyClick(save->GetMenuList().GetList(), Qt::Key_Return);
        RunPosted();
    }

    CKivStudioApp app;
    QStringList asked;
    QList<int> answers;
    int defaultAnswer = IDCANCEL;
    QStringList dialogAnswer;
    std::vector<KivFileDialogRequest> dialogs;
};
