/*
 * Lays out, draws and runs a modal message box. DoModal moves to the UI thread and either asks the
 * test hook or creates a CKivMessageBoxWnd, which reads its settings from the CKivMessageBox by
 * reference. The type number selects the buttons through KivMessageBoxButtons and the answer to
 * the keys through KivMessageBoxKeyResult. A button click comes back as WM_COMMAND, and its id is
 * turned into the result that ends the window's loop.
 */
#include "KivMessageBox.h"

#include <memory>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include "KivLayeredWindow.h"
#include "core/KivLanguage.h"
#include "guilib/KivVirtualWindow.h"
#include "guilib/KivWndPainter.h"
#include "platform/KivMessageTarget.h"

namespace {

CKivMessageBox::TestHook g_testHook;

constexpr int kButtonWidth = 138;
constexpr int kButtonHeight = 39;
constexpr int kWideType3 = 440;
constexpr COLORREF kButtonText = RGB(69, 69, 69);
// Centred (its centre bit is set).
constexpr int kButtonTextAlign = 37;

RECT ButtonAt(int left, int right, int top)
{
    return {left, top, right, top + kButtonHeight};
}

// The texts of the box, drawn centred in their rectangles.
struct TextRow {
    // Points into the box's own strings, so a row must not outlive the box.
    const QString* text;
    RECT rect;
};

std::vector<TextRow> TextRows(const CKivMessageBox& box)
{
    // A box 360 wide gives texts 300 wide, from x 30 to 330. For type 3 the width has already
    // grown to 440 by the time this runs for painting, so the texts get 380.
    const int width = box.m_nWidth - 60;
    if (box.m_bStandardFrame)
        return {{&box.m_strMessage, {30, 10, 30 + width, 70}}};
    if (!box.m_bThreeLines)
        return {{&box.m_strMessage, {30, 10, 30 + width, 110}}};
    // The rectangles overlap on purpose of centring: each is 60 high, so single lines of text are
    // centred at y 40, 70 and 90.
    return {{&box.m_strMessage, {30, 10, 30 + width, 70}},
            {&box.m_strLine2, {30, 40, 30 + width, 100}},
            {&box.m_strLine3, {30, 60, 30 + width, 120}}};
}

// The window of one DoModal, made and run on the UI thread.
class CKivMessageBoxWnd : public QDialog, public CKivMessageTarget {
public:
    CKivMessageBoxWnd(CKivMessageBox& box, QWidget* parent)
        : QDialog(parent), m_box(box)
    {
        KivMakeLayered(this);
        m_pFrame = m_box.m_bStandardFrame ? std::make_unique<CKivWndPainter>(272, 274, 273, CKivWndPainter::CaptionBar)
                                          : std::make_unique<CKivWndPainter>(1640, 1646, 1644, CKivWndPainter::CaptionBar);
        // Must come before setFixedSize, because the button layout can change m_box.m_nWidth (type
        // 3). Centring comes last, as it needs the final size.
        CreateButtons();
        setFixedSize(m_box.m_nWidth, m_box.m_nHeight);
        // Without tracking, Qt reports moves only while a button is held, and the drawn buttons
        // could not follow a hovering pointer.
        setMouseTracking(true);
        KivCentreOn(this, parentWidget());
    }

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM) override
    {
        if (msg == WM_COMMAND)
            done(KivMessageBoxResult(LOWORD(wParam)));
        return 0;
    }

    // Alt+F4 and the window manager's close end the box like Esc.
    void reject() override { done(KivMessageBoxKeyResult(m_box.m_nType)); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        KivPaintLayered(this, Picture(), m_bAlphaMask);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            // Enter does not press the first button here: on a type 4 box both Enter and Esc give
            // IDCANCEL.
            done(KivMessageBoxKeyResult(m_box.m_nType));
            break;
        case Qt::Key_F1:
            SendMessage(parentWidget() ? parentWidget()->window() : nullptr, WM_HELP);
            break;
        default:
            QDialog::keyPressEvent(event);
        }
    }

    // The buttons are drawn into the picture and are not child widgets, so the window has to hand
    // them its mouse events, including the pointer leaving.
    void mousePressEvent(QMouseEvent* event) override { m_buttons.OnLButtonDown(0, event->position().toPoint()); }
    void mouseReleaseEvent(QMouseEvent* event) override { m_buttons.OnLButtonUp(0, event->position().toPoint()); }
    void mouseMoveEvent(QMouseEvent* event) override { m_buttons.OnMouseMove(0, event->position().toPoint()); }
    void leaveEvent(QEvent*) override { m_buttons.OnMouseLeave(); }

private:
    // The three buttons with their default texts, then the type's texts
    // and places; the buttons the type does not list are hidden.
    void CreateButtons()
    {
        static const UINT kSkins[9] = {152, 153, 154, 155, 156, 157, 221, 222, 223};
        const std::pair<int, int> defaults[] = {
            {CKivMessageBox::CMD_BUTTON1, 4125}, {CKivMessageBox::CMD_BUTTON2, 4206}, {CKivMessageBox::CMD_BUTTON3, 4220}};
        for (const auto& [id, textId] : defaults) {
            auto* button = new CKivVirtualWindow(this, kSkins, {0, 0, 138, 39}, id, CKivVirtualWindow::TypePush, 0, -1);
            button->SetTextColor(kButtonText);
            button->SetHoverTextColor(kButtonText);
            button->SetText(GetLangString(textId), kButtonTextAlign, 0);
            // Hidden until the type's layout names it; a button without a place in the layout
            // stays out of the picture.
            button->SetVisible(false);
            m_buttons.Add(button);
        }
        // The width is passed by reference to the box's own field, so a widening stays in the box
        // object after this window is gone.
        for (const KivMessageBoxButton& place : KivMessageBoxButtons(m_box.m_nType, m_box.m_nWidth, m_box.m_bStandardFrame)) {
            CKivVirtualWindow* button = m_buttons.GetButton(0, place.id);
            button->SetText(GetLangString(place.textId), kButtonTextAlign, 0);
            button->SetRect(place.rect);
            button->SetVisible(true);
        }
    }

    // Composes the whole window anew on each paint: frame first, then texts, then buttons on top.
    // Starting from a transparent image keeps the pixels outside the frame see-through.
    QImage Picture()
    {
        QImage picture(size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter dc(&picture);
        m_pFrame->Draw(&dc, RECT::FromQRect(rect()), 0);
        DrawTexts(dc);
        m_buttons.DrawButtons(&dc);
        return picture;
    }

    void DrawTexts(QPainter& dc) const
    {
        dc.setFont(KivPanelFont());
        dc.setPen(QColor(0, 0, 0, 254));
        for (const TextRow& row : TextRows(m_box))
            if (!row.text->isEmpty())
                dc.drawText(row.rect.ToQRect(), Qt::AlignCenter | Qt::TextWordWrap, *row.text);
    }

    CKivMessageBox& m_box;
    std::unique_ptr<CKivWndPainter> m_pFrame;
    VWAgentEx m_buttons;
    // Asked once per window, so painting does not repeat the queries to the X server.
    const bool m_bAlphaMask = !KivHasCompositor();
};

} // namespace

std::vector<KivMessageBoxButton> KivMessageBoxButtons(int type, int& width, bool standardFrame)
{
    using B = CKivMessageBox;
    const int top = standardFrame ? 66 : 105;
    switch (type) {
    case 0: {
        // With a width of 360 the centre is 180 and the button spans 111 to 249, which is 138
        // wide.
        const int centre = width / 2;
        return {{B::CMD_BUTTON1, 4125, ButtonAt(centre - 69, centre + 69, top)}};
    }
    case 3: {
        // Set before the centre is computed. At 440 the centre is 220 and the buttons span 13 to
        // 151, 151 to 289 and 289 to 427, touching each other.
        width = kWideType3;
        const int centre = width / 2;
        return {{B::CMD_BUTTON1, 4219, ButtonAt(centre - 207, centre - 69, top)},
                {B::CMD_BUTTON3, 4220, ButtonAt(centre - 69, centre + 69, top)},
                {B::CMD_BUTTON2, 4206, ButtonAt(centre + 69, centre + 207, top)}};
    }
    case 4:
        // These places are fixed and do not follow width: two buttons of 138 with a gap of 10. The
        // 98xx types below use 143 each without a gap.
        return {{B::CMD_BUTTON1, 4219, ButtonAt(37, 175, top)}, {B::CMD_BUTTON2, 4220, ButtonAt(185, 323, top)}};
    case 9804:
        return {{B::CMD_BUTTON1, 4106, ButtonAt(42, 185, top)}, {B::CMD_BUTTON2, 4107, ButtonAt(185, 328, top)}};
    case 9805:
        // The second command stands on the left here, so the result follows the id and not the
        // position: left gives IDCANCEL, right gives IDOK.
        return {{B::CMD_BUTTON2, 4306, ButtonAt(42, 185, top)}, {B::CMD_BUTTON1, 4125, ButtonAt(185, 328, top)}};
    case 9806:
        return {{B::CMD_BUTTON2, 4206, ButtonAt(42, 185, top)}, {B::CMD_BUTTON1, 4321, ButtonAt(185, 328, top)}};
    default:
        return {{B::CMD_BUTTON1, 4125, ButtonAt(37, 175, top)}, {B::CMD_BUTTON2, 4206, ButtonAt(185, 323, top)}};
    }
}

int KivMessageBoxResult(int commandId)
{
    switch (commandId) {
    case CKivMessageBox::CMD_BUTTON1: return IDOK;
    case CKivMessageBox::CMD_BUTTON3: return IDNO;
    // An unknown command id counts as a cancel too.
    default: return IDCANCEL;
    }
}

int KivMessageBoxKeyResult(int type)
{
    return type == 0 || type == 9805 ? IDOK : IDCANCEL;
}

CKivMessageBox::CKivMessageBox(QWidget* parent) : m_pParent(parent) {}

void CKivMessageBox::SetMessage(const QString& message, const QString& subMessage, int type, const QString* line2,
                                const QString* line3)
{
    m_strMessage = message;
    m_strSubMessage = subMessage;
    m_nType = type;
    // A line that is not given keeps its text from an earlier call, so a reused box can still hold
    // old lines.
    if (line2)
        m_strLine2 = *line2;
    if (line3)
        m_strLine3 = *line3;
}

int CKivMessageBox::DoModal()
{
    int result = IDCANCEL;
    // The lambda writes to locals by reference, which relies on RunOnUiThread returning only after
    // it has run.
    RunOnUiThread([&] {
        if (g_testHook) {
            result = g_testHook(*this);
            return;
        }
        // The window lives on the stack for this one run, and exec blocks until done is called, so
        // the box it refers to outlives it.
        CKivMessageBoxWnd window(*this, m_pParent);
        result = window.exec();
    });
    return result;
}

void CKivMessageBox::SetTestHook(TestHook hook)
{
    g_testHook = std::move(hook);
}
