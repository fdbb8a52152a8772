#include <gtest/gtest.h>

#include <QApplication>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include "ControlsTestSupport.h"
#include "KivTestEnv.h"
#include "app/KivMainWnd.h"
#include "app/KivStudioApp.h"
#include "controls/KivDropDownListBox.h"
#include "controls/KivMessageBox.h"
#include "documents/content/KivContent.h"
#include "documents/content/KivText.h"
#include "documents/richtext/KivRichEditCtrl.h"
#include "platform/KivShellFolders.h"
#include "platform/KivWindow.h"
#include "platform/widgets/KivFileDialog.h"
#include "screens/template/KivEditTemplate.h"
#include "screens/template/KivEditText.h"
#include "screens/template/KivSelectTemplate.h"
#include "screens/template/KivTemplate.h"
#include "screens/template/KivThumbnailList.h"

namespace {

// The whole program started as a user starts it, driven through its windows.
// Every message box and file dialog is recorded; a box is answered Cancel.
class CreateContentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KivTestEnv::ResetHome();
        KivShellFolders::SetInstallFolder(QStringLiteral(KIV_INSTALL_DIR));
        CKivMessageBox::SetTestHook([this](const CKivMessageBox& box) {
            asked << box.m_strMessage;
            return IDCANCEL;
        });
        KivSetFileDialogHook([this](const KivFileDialogRequest& request) {
            dialogs.push_back(request);
            return dialogAnswer;
        });
        ASSERT_TRUE(app.InitInstance());
    }
    void TearDown() override
    {
        app.ExitInstance();
        KivSetFileDialogHook({});
        CKivMessageBox::SetTestHook({});
        KivShellFolders::SetInstallFolder(QString());
    }

    CKivMainWnd& Frame() { return *app.GetMainWnd(); }
    CKivTemplate& Step() { return *static_cast<CKivTemplate*>(app.m_state.m_pTemplateWnd); }
    CKivEditTemplate& Canvas() { return *Step().GetCanvasPane(); }
    static QWidget* Control(QWidget* parent, int id) { return qobject_cast<QWidget*>(KivFindControl(parent, id)); }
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
    // The first zone of this type.
    int ZoneOfType(int type)
    {
        const CKivPage& page = Canvas().GetContent()->GetLocalPage();
        for (std::size_t i = 0; i < page.GetZoneCount(); ++i) {
            if (page.GetZone(i) && page.GetZone(i)->GetType() == type)
                return static_cast<int>(i);
        }
        return -1;
    }
    void ClickZone(int zone) { Click(&Canvas(), Canvas().GetZoneRects().at(zone).ToQRect().center()); }
    // Clicks into the open editor of a text zone, replaces its text by line and makes it bold.
    void TypeBoldLine(int zone, const QString& line)
    {
        ClickZone(zone);
        CKivRichEditCtrl* editor = Canvas().GetZoneEditor(zone);
        ASSERT_TRUE(editor && editor->isVisible());
        Click(editor);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, line);
        Click(Control(Canvas().GetTextPanel(), CKivEditText::IdBold));
    }
    // The Save button's list: its second row, Save As.
    void SaveAs(const QString& path)
    {
        dialogAnswer = {path};
        auto* save = static_cast<CKivSaveButtonControl*>(Control(&Step(), CKivTemplate::IDC_SAVE_BUTTON));
        ASSERT_NE(save, nullptr);
        Click(&save->GetArrowButton());
        ASSERT_TRUE(save->GetMenuList().isVisible());
        QTest::keyClick(save->GetMenuList().GetList(), Qt::Key_Down);
        QTest::keyClick(save->GetMenuList().GetList(), Qt::Key_Return);
        RunPosted();
    }
    // The step's Back button, then My Templates with the file chosen in its dialog.
    void ReopenThroughMyTemplates(const QString& path)
    {
        Click(Control(&Step(), CKivTemplate::IDC_BACK));
        ASSERT_TRUE(Step().IsGalleryMode());
        dialogAnswer = {path};
        Click(Control(Step().GetGalleryPane(), CKivSelectTemplate::IDC_MY_TEMPLATES));
        ASSERT_FALSE(Step().IsGalleryMode());
    }
    static bool AllBold(const QTextDocument& document)
    {
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                if (it.fragment().charFormat().fontWeight() != QFont::Bold)
                    return false;
            }
        }
        return true;
    }

    CKivStudioApp app;
    QStringList asked;
    QStringList dialogAnswer;
    std::vector<KivFileDialogRequest> dialogs;
};

} // namespace

TEST_F(CreateContentTest, TextTypedAndMadeBoldIsThereAfterSaveAsAndReopening)
{
    const QString line = QStringLiteral("Grand opening today");
    const QString path = KivTestEnv::Home() + QStringLiteral("/Opening.lfd");
    OpenFromGallery(QStringLiteral("general_01.lfd"));
    const int zone = ZoneOfType(KIV_ELEMENT_TEXT);
    ASSERT_GE(zone, 0);
    TypeBoldLine(zone, line);
    EXPECT_TRUE(Canvas().m_bModified);
    SaveAs(path);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].mode, KivFileDialogRequest::Save);
    EXPECT_FALSE(Canvas().m_bModified);
    EXPECT_EQ(Canvas().GetShownFileName(), QStringLiteral("Opening.lfd"));

    CKivContent saved;
    ASSERT_GE(saved.Load(path, true), 0);
    const auto* text = dynamic_cast<const CKivText*>(saved.GetLocalPage().GetZone(static_cast<std::size_t>(zone)));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->GetMarkup().contains(QRegularExpression(QStringLiteral("<b>[^/]*Grand opening today"))))
        << text->GetMarkup().toStdString();
    EXPECT_TRUE(text->GetRtf().contains(QRegularExpression(QStringLiteral("\\\\b[ \\\\].*Grand opening today"))))
        << text->GetRtf().toStdString();
    EXPECT_FALSE(text->GetMarkup().contains(QStringLiteral("Welcome")));

    ReopenThroughMyTemplates(path);
    EXPECT_EQ(Canvas().GetContent()->GetFilePath(), path);
    ClickZone(zone);
    const CKivRichEditCtrl* editor = Canvas().GetZoneEditor(zone);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->document()->toPlainText(), line);
    EXPECT_TRUE(AllBold(*editor->document()));
    EXPECT_FALSE(Canvas().m_bModified) << "opening and selecting change nothing";

    Click(Control(&Step(), CKivTemplate::IDC_HOME));
    EXPECT_TRUE(Frame().IsHome());
    EXPECT_TRUE(asked.isEmpty()) << asked.join(QStringLiteral(" | ")).toStdString();
}
