/*
 * Builds a skinned pop-up around a list and turns the ways it can end into messages to the owner.
 * Create must run before the list is used or the window is painted, as it makes the painters and
 * the controls. Outcomes from the list and mouse presses are posted, while keys that close the
 * window go through CloseTo, which sends the message and then moves the focus. The window does not
 * hide itself in this code; that is left to the owner.
 */
#include "KivListBox.h"

#include <QKeyEvent>
#include <QPainter>
#include "controls/KivCustomScrollBarContainer.h"
#include "controls/KivDropDownListBox.h"
#include "core/KivResourceBitmap.h"
#include "guilib/KivWndPainter.h"
#include "platform/KivWindow.h"

namespace {

constexpr int kListInset = 7;
// Four window edges of 2 pixels around a row text.
constexpr int kEdges = 4 * 2;

int PictureHeight(int id)
{
    return LoadPngResource(id).height();
}

QWidget* AsWidget(QObject* object)
{
    return qobject_cast<QWidget*>(object);
}

} // namespace

// The frame heights come from the top and bottom pictures, so paintEvent can fit the side edges
// exactly between them.
CKivListBox::CKivListBox() : m_nTopHeight(PictureHeight(325)), m_nBottomHeight(PictureHeight(328)) {}

CKivListBox::~CKivListBox() = default;

void CKivListBox::Create(const QRect& rect, QWidget* parent)
{
    setParent(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setGeometry(rect);
    m_pTopPainter = std::make_unique<CKivWndPainter>(325, 327, 326, CKivWndPainter::CaptionBar);
    m_pBottomPainter = std::make_unique<CKivWndPainter>(328, 330, 329, CKivWndPainter::CaptionBar);
    m_pEdgePainter = std::make_unique<CKivWndPainter>(331, 332, CKivWndPainter::LeftRightEdge);

    m_pList = new CKivDropDownListBox(this);
    KivSetControlId(m_pList, kListId);
    m_pList->setGeometry(QRect(QPoint(), rect.size()).adjusted(5, 5, -5, -5));
    m_pList->SetListWnd(this);
    m_pScrollContainer = new CKivCustomScrollBarContainer;
    m_pScrollContainer->AttachWindow(m_pList);
    m_pScrollContainer->SetBarColor(0xFFFFFF);
    resize(width(), height() + 1);
    // Taken after the last resize, as AddStringFitWidth treats this width as its lower limit and
    // as the width to go back to.
    m_nBaseWidth = width();
}

void CKivListBox::AddStringFitWidth(const QString& text)
{
    if (text.isEmpty()) {
        if (width() != m_nBaseWidth)
            resize(m_nBaseWidth, height());
        return;
    }
    const QFontMetrics metrics(m_pList->GetListFont());
    // With a text 150 wide, an average character of 6 and a base width of 120, needed is 150 + 6 +
    // 8 = 164, and a narrower window becomes 169 wide. A later shorter text does not shrink it.
    const int needed = std::max(metrics.horizontalAdvance(text) + metrics.averageCharWidth() + kEdges, m_nBaseWidth);
    if (width() < needed)
        resize(needed + 5, height());
}

LRESULT CKivListBox::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Posting lets the list finish its own handling before the owner reacts.
    if (msg == WM_KIV_LIST_ITEM_CHOSEN || msg == WM_KIV_LIST_CLOSE)
        PostMessage(m_pOwner, msg, wParam, lParam);
    return 0;
}

void CKivListBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int w = width();
    const int h = height();
    m_pTopPainter->Draw(&p, RECT{0, 0, w, m_nTopHeight}, 0);
    m_pBottomPainter->Draw(&p, RECT{0, h - m_nBottomHeight, w, h}, 0);
    m_pEdgePainter->Draw(&p, RECT{0, m_nTopHeight, w, h - m_nBottomHeight}, 0);
}

void CKivListBox::resizeEvent(QResizeEvent*)
{
    // The inset is taken off both sides: a window 200 wide gives a container 186 wide, leaving the
    // painted frame visible.
    if (m_pScrollContainer)
        m_pScrollContainer->setGeometry(kListInset, kListInset, width() - 2 * kListInset, height() - 2 * kListInset);
}

// Presses that reach the window itself are outside it (the pop-up gets
// them all) or on its frame: the list closes.
void CKivListBox::mousePressEvent(QMouseEvent* e)
{
    e->accept();
    if (e->button() == Qt::LeftButton || e->button() == Qt::RightButton)
        PostMessage(m_pOwner, WM_KIV_LIST_CLOSE);
}

void CKivListBox::keyPressEvent(QKeyEvent* e)
{
    const int key = e->key();
    if (key == Qt::Key_Alt || key == Qt::Key_Meta || key == Qt::Key_Super_L || key == Qt::Key_Super_R) {
        if (m_pOwner) {
            QWidget* owner = AsWidget(m_pOwner);
            // These keys give the focus to the owner's parent, whereas Esc gives it back to the
            // owner itself. An owner that is not a widget leaves the focus alone.
            CloseTo(owner ? owner->parentWidget() : nullptr);
        }
        return;
    }
    // Esc acts on release; the pop-up must not close itself.
    e->setAccepted(key == Qt::Key_Escape);
}

void CKivListBox::keyReleaseEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape)
        CloseTo(AsWidget(m_pOwner));
    else
        e->ignore();
}

void CKivListBox::focusInEvent(QFocusEvent*)
{
    if (m_pList)
        m_pList->setFocus();
}

void CKivListBox::CloseTo(QWidget* focus)
{
    // Sent, not posted, so that the owner has dealt with the closing before the focus moves.
    SendMessage(m_pOwner, WM_KIV_LIST_CLOSE);
    if (focus)
        focus->setFocus();
}
