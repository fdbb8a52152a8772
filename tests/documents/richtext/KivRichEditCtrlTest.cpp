/*
 * Drives the rich text editor as a child of a small parent window and checks what it tells that
 * parent and how markup, fonts and alignment pass through it. The fixture builds the pair anew for
 * each test and gives the parent a pointer back to the editor, so that a notice can be matched
 * with the text at that moment. Markup goes in through SetMarkupText and comes out through
 * GetMarkupText, whose zoom argument matches the one given to SetZoom.
 */
#include <gtest/gtest.h>

#include <QInputMethodEvent>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include "documents/richtext/KivRichEditCtrl.h"
#include "platform/KivWindow.h"
#include "platform/KivMessageTarget.h"

namespace {

// The canvas: records the editor's text at each notice.
class RecordingParent : public QWidget, public CKivMessageTarget {
public:
    // Reads the editor while the notice is being delivered, so each recorded text shows the state
    // before the character takes effect.
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        EXPECT_EQ(msg, WM_KIV_RICHEDIT_CHAR);
        EXPECT_EQ(wParam, 0u);
        EXPECT_EQ(lParam, 0);
        seen << editor->toPlainText();
        return 0;
    }
    CKivRichEditCtrl* editor = nullptr;
    QStringList seen;
};

class KivRichEditCtrlTest : public ::testing::Test {
protected:
    KivRichEditCtrlTest()
    {
        m_parent.resize(400, 300);
        // The parent widget owns the editor and deletes it, so the fixture has no destructor for
        // it.
        m_editor = new CKivRichEditCtrl(&m_parent, 1.0f);
        m_editor->setGeometry(0, 0, 300, 200);
        m_editor->SetZoom(1.0f);
        m_parent.editor = m_editor;
    }

    QList<Qt::Alignment> Alignments() const
    {
        QList<Qt::Alignment> list;
        for (QTextBlock b = m_editor->document()->begin(); b.isValid(); b = b.next())
            list << (b.blockFormat().alignment() & Qt::AlignHorizontal_Mask);
        return list;
    }

    RecordingParent m_parent;
    CKivRichEditCtrl* m_editor;
};

// The exact form the writer produces: the second paragraph's tag comes before the "\r" that starts
// it.
const QString kGolden = QStringLiteral("<font face=\"arial\" size=\"35\"><p align=\"center\"><b>Sale</b>"
                                       "<p align=\"center\">\r50% off</font>");

} // namespace

TEST_F(KivRichEditCtrlTest, ParentHearsOfEachCharacterBeforeItIsHandled)
{
    EXPECT_EQ(KivFindControl(&m_parent, CKivRichEditCtrl::kControlId), m_editor);
    m_parent.show();
    m_editor->setFocus();
    QTest::keyClicks(m_editor, QStringLiteral("ab"));
    QTest::keyClick(m_editor, Qt::Key_Return);
    QTest::keyClick(m_editor, Qt::Key_Tab);
    QTest::keyClick(m_editor, Qt::Key_Backspace);
    QTest::keyClick(m_editor, Qt::Key_Shift); // carries no text
    // Text committed by an input method arrives without a key press and must still be announced,
    // once for the whole commit.
    QInputMethodEvent compose;
    compose.setCommitString(QStringLiteral("\uD55C"));
    QCoreApplication::sendEvent(m_editor, &compose);
    // Six notices for seven key presses and commits: Shift gives none. The first entry is empty
    // because "a" was not yet in the text, and the last still lacks the committed syllable.
    EXPECT_EQ(m_parent.seen,
              (QStringList{QString(), QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("ab\n"),
                           QStringLiteral("ab\n\t"), QStringLiteral("ab\n")}));
    EXPECT_EQ(m_editor->toPlainText(), QStringLiteral("ab\n\uD55C"));
}

TEST_F(KivRichEditCtrlTest, ReadsAndWritesTheMarkupBack)
{
    m_editor->SetMarkupText(kGolden);
    EXPECT_EQ(m_editor->toPlainText(), QStringLiteral("Sale\n50% off"));
    EXPECT_EQ(m_editor->GetMarkupText(1.0f), kGolden);
    TextFontSettings font;
    m_editor->GetFontSettings(font);
    // The size comes back in a different measure from the markup's: 35 is reported as 651. The
    // third last paragraph setting, 1, stands for the centring.
    EXPECT_EQ(font, (TextFontSettings{QStringLiteral("arial"), 0, 0, 0, 651, 0, 1}));

    // At the canvas zoom a size survives the read and the write.
    const float zoom = 334.0f / 1080.0f;
    // At this zoom 48 becomes 48 * 334 / 1080, about 14.8. Cut down to 14 it would be written back
    // as about 45, so the size must not lose its fraction on the way.
    m_editor->SetZoom(zoom);
    const QString sized = QStringLiteral("<font face=\"gulim\" charset=\"129\" color=\"#00ff00\" size=\"48\">"
                                         "<p align=\"right\"><i>x</i>y</font>");
    m_editor->SetMarkupText(sized);
    EXPECT_EQ(m_editor->GetMarkupText(zoom), sized);
}

TEST_F(KivRichEditCtrlTest, LastParagraphAlignmentHoldsAndEmptyMarkupEmpties)
{
    m_editor->SetMarkupText(QStringLiteral("<p align=\"center\">a\r<p align=\"right\">b"));
    // The right alignment of the last paragraph also replaces the centring of the first.
    EXPECT_EQ(Alignments(), (QList<Qt::Alignment>{Qt::AlignRight, Qt::AlignRight}));
    m_editor->SetMarkupText(QString());
    EXPECT_TRUE(m_editor->document()->isEmpty());
    // An empty document gives an empty string, not a pair of font tags around nothing.
    EXPECT_EQ(m_editor->GetMarkupText(1.0f), QString());
}

TEST_F(KivRichEditCtrlTest, DefaultFontAndAlignment)
{
    m_editor->setPlainText(QStringLiteral("one\ntwo"));
    const TextFontSettings settings{QStringLiteral("Arial"), 1, 0, 1, 35, RGB(255, 0, 0), 1};
    // Applied after the text is set, so it has to reformat both existing paragraphs and not just
    // what is typed next.
    m_editor->ApplyDefaultFont(settings);
    TextFontSettings back;
    m_editor->GetFontSettings(back);
    EXPECT_EQ(back, (TextFontSettings{QStringLiteral("Arial"), 1, 0, 1, 651, RGB(255, 0, 0), 1}));
    EXPECT_EQ(Alignments(), (QList<Qt::Alignment>{Qt::AlignHCenter, Qt::AlignHCenter}));
    // The closing tags come in the same order as the opening ones, and the "\r" falls inside the
    // second paragraph's bold and underlined run.
    EXPECT_EQ(m_editor->GetMarkupText(1.0f),
              QStringLiteral("<font face=\"Arial\" color=\"#ff0000\" size=\"35\"><p align=\"center\"><b><u>one"
                             "</b></u><p align=\"center\"><b><u>\rtwo</b></u></font>"));

    // A value with no alignment of its own falls back to left; 2 means right and, as above, 1
    // means centre.
    m_editor->SetParagraphAlignment(7);
    EXPECT_EQ(Alignments(), (QList<Qt::Alignment>{Qt::AlignLeft, Qt::AlignLeft}));
    m_editor->SetParagraphAlignment(2);
    EXPECT_EQ(Alignments(), (QList<Qt::Alignment>{Qt::AlignRight, Qt::AlignRight}));
}

TEST_F(KivRichEditCtrlTest, SelectedTextAndColours)
{
    m_editor->setPlainText(QStringLiteral("ab\ncd"));
    m_editor->selectAll();
    // Qt marks a paragraph break in a selection with U+2029, whereas callers here get "\r".
    EXPECT_EQ(m_editor->GetSelectedText(), QStringLiteral("ab\rcd"));
    // The value is a COLORREF with red in the lowest byte, so the bytes are swapped for HTML:
    // 0x0000FF is red, not blue.
    EXPECT_EQ(CKivRichEditCtrl::ColorToHtml(0x0000FF), QStringLiteral("#ff0000"));
    EXPECT_EQ(CKivRichEditCtrl::ColorToHtml(RGB(1, 2, 254)), QStringLiteral("#0102fe"));
    EXPECT_TRUE(m_editor->GetRtfText().startsWith(QLatin1StringView("{\\rtf1")));
}
