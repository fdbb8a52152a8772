/*
 * Keeps two selections in step: the row selected in the pop-up list, which the face shows, and
 * m_nCurSel, the row to go back to when the list closes without a choice. The list reports through
 * OnMessage, where OnChosen takes its row over and OnClosed puts the remembered one back. Wheel
 * steps and the Alt key send the same messages, so they end on the same two paths.
 */
#include "KivComboBox.h"

#include <QKeyEvent>
#include <QPainter>
#include "controls/KivControlFont.h"
#include "controls/KivDropDownListBox.h"
#include "controls/KivInputSource.h"
#include "core/KivAppState.h"
#include "core/KivLanguage.h"
#include "guilib/KivChildWindow.h"
#include "guilib/KivFont.h"
#include "guilib/KivWndPainter.h"

namespace {

// Set when a list opens, cleared when it hides or its combo box is destroyed. Both clearings
// compare with this first, so a combo box closing late does not wipe out another that has opened
// since.
CKivComboBox* g_pOpenCombo = nullptr;

// The rows of the input-source chooser at a location.
std::vector<int> InputSourcesAt(int location)
{
    // The order here is the row order, so a row number has a meaning only together with the
    // location: row 3 is input 17 at location 0 but input 3 at location 1.
    switch (location) {
    case 0: return {KIV_SOURCE_TV, 7, 11, 17, 2};
    case 1: return {KIV_SOURCE_TV, 7, 11, 3, 2};
    default: return {KIV_SOURCE_TV, 7, 11, 17, 3, 2, 4, 14, 1};
    }
}

// The field where the selected row's text goes.
RECT ItemRect(int width, int arrowWidth)
{
    // As high as the face but set 3 pixels lower (3 to 33); DrawText takes the shift back with its
    // own offsets.
    return RECT{3, 3, width - arrowWidth - 3, CKivComboBox::kHeight + 3};
}

} // namespace

CKivComboBox::CKivComboBox(bool smallSkin) : m_bSmallSkin(smallSkin)
{
    m_imgArrow.LoadResImage(smallSkin ? 8043 : 234);
    m_imgArrowOpen.LoadResImage(smallSkin ? 8044 : 233);
    m_imgArrowHover.LoadResImage(smallSkin ? 8045 : 232);
    m_pFramePainter = smallSkin ? std::make_unique<CKivWndPainter>(251, 252, 252, CKivWndPainter::CaptionBar)
                                : std::make_unique<CKivWndPainter>(159, 161, 161, CKivWndPainter::CaptionBar);
    CKivFont::GetKivFont(m_font, 12, KivListFace(GetLanguageFileName()), 400, CKivFont::ClearTypeNaturalQuality,
                         smallSkin);
    // Lets mouseMoveEvent see the pointer with no button down, which the arrow's hover look needs.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

CKivComboBox::~CKivComboBox()
{
    if (g_pOpenCombo == this)
        g_pOpenCombo = nullptr;
}

CKivComboBox* CKivComboBox::GetOpenCombo()
{
    return g_pOpenCombo;
}

void CKivComboBox::Create(DWORD style, const RECT& rect, QWidget* parent, UINT id)
{
    KivCreateChild(this, parent, rect, style, id);
}

void CKivComboBox::InitDropList(int listHeight, bool, bool fontList, bool smallSkin, bool inputSource)
{
    // The position is a placeholder, since ShowDropList moves the list on opening; the width is
    // taken now and does not follow a later resize.
    m_dropList.Create(QRect(41, 400, width(), listHeight), this);
    m_dropList.SetOwner(this);
    resize(width(), kHeight);
    update();
    m_dropList.hide();
    m_bFontList = fontList;
    // Moves the text alone: the pictures and the frame were already picked by the constructor's
    // argument.
    m_bSmallSkin = smallSkin;
    m_bInputSource = inputSource;
}

void CKivComboBox::AddString(const QString& text)
{
    m_dropList.AddStringFitWidth(text);
    if (m_bFontList)
        m_dropList.GetList()->AddItemFont(text);
    m_dropList.GetList()->AddString(text);
}

void CKivComboBox::ResetContent()
{
    m_dropList.GetList()->ResetContent();
}

int CKivComboBox::SetCurSel(int row)
{
    const int result = m_dropList.GetList()->SetCurSel(row);
    update();
    // A row set while disabled stays in the list, and changeEvent remembers it at the next enabled
    // change. The parent gets no message from here.
    if (isEnabled())
        m_nCurSel = result;
    return result;
}

int CKivComboBox::GetCurSel() const
{
    const CKivDropDownListBox* list = m_dropList.GetList();
    return list ? list->GetCurSel() : -1;
}

QString CKivComboBox::GetText(int row) const
{
    return m_dropList.GetList()->GetText(row);
}

int CKivComboBox::GetCount() const
{
    return m_dropList.GetList()->GetCount();
}

void CKivComboBox::SetBackPainter(CKivWndPainter* painter, const RECT& inset)
{
    m_pBackPainter = painter;
    m_rcBackInset = inset;
    update();
}

void CKivComboBox::FillInputSources()
{
    ResetContent();
    // An id listed in InputSourcesAt must be known to KivFindInputSource, as its result is
    // dereferenced. m_nCurSel is left alone, so ShowDropList can select the same row number again
    // in the new rows.
    for (const int id : InputSourcesAt(KivApp().m_nLocation))
        AddString(KivInputSourceName(*KivFindInputSource(id)));
}

void CKivComboBox::ShowDropList(bool show)
{
    if (!show || m_dropList.isVisible()) {
        HideList();
        return;
    }
    // The list is placed in screen coordinates, its top at the combo box's lower edge.
    m_dropList.move(mapToGlobal(QPoint(0, height())));
    m_dropList.show();
    g_pOpenCombo = this;
    if (m_nCurSel != -1)
        m_dropList.GetList()->SetCurSel(m_nCurSel);
    m_dropList.GetList()->setFocus();
    SetArrowState(ArrowOpen);
}

void CKivComboBox::HideList()
{
    m_dropList.hide();
    if (g_pOpenCombo == this)
        g_pOpenCombo = nullptr;
}

void CKivComboBox::SetArrowState(int state)
{
    if (state != m_nArrowState) {
        m_nArrowState = state;
        update();
    }
}

LRESULT CKivComboBox::OnMessage(UINT msg, WPARAM, LPARAM)
{
    if (msg == WM_KIV_LIST_ITEM_CHOSEN)
        OnChosen();
    else if (msg == WM_KIV_LIST_CLOSE)
        OnClosed();
    return 0;
}

void CKivComboBox::OnChosen()
{
    HideList();
    // Posted, not sent, so the parent handles it after the lines below have updated m_nCurSel.
    PostMessage(parentWidget(), WM_COMMAND, MAKEWPARAM(KivControlId(this), CBN_SELCHANGE), KivHandle(this));
    SetArrowState(ArrowNormal);
    m_nCurSel = GetCurSel();
    update();
    setFocus();
}

void CKivComboBox::OnClosed()
{
    SetArrowState(ArrowNormal);
    HideList();
    setFocus();
    // Browsing the open list may have moved its selection, and the face draws that row; this
    // undoes it.
    if (m_nCurSel != -1)
        m_dropList.GetList()->SetCurSel(m_nCurSel);
    update();
}

void CKivComboBox::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    if (m_dropList.isVisible()) {
        ShowDropList(false);
        return;
    }
    if (m_bInputSource)
        FillInputSources();
    ShowDropList(true);
}

void CKivComboBox::mouseMoveEvent(QMouseEvent* e)
{
    // The open look stays until the list reports its end, wherever the pointer goes.
    if (m_nArrowState == ArrowOpen)
        return;
    const QPoint p = e->position().toPoint();
    const QRect arrow(width() - ArrowWidth(), 0, ArrowWidth(), height());
    SetArrowState(rect().contains(p) && arrow.contains(p) ? ArrowHover : ArrowNormal);
}

void CKivComboBox::leaveEvent(QEvent*)
{
    if (m_nArrowState != ArrowOpen)
        SetArrowState(ArrowNormal);
}

void CKivComboBox::wheelEvent(QWheelEvent* e)
{
    const int delta = e->angleDelta().y();
    if (delta == 0)
        return;
    const int row = GetCurSel();
    // One row per event, whatever the delta's size. At an end the row stays (row 4 of 5: 4 + 1 < 5
    // fails), yet the message below still goes out.
    if (delta < 0 && row + 1 < GetCount())
        SetCurSel(row + 1);
    else if (delta > 0 && row >= 1)
        SetCurSel(row - 1);
    SendMessage(this, WM_KIV_LIST_ITEM_CHOSEN);
    e->accept();
}

void CKivComboBox::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Alt) {
        SendMessage(this, WM_KIV_LIST_CLOSE);
        // Comes after the close message, because OnClosed gives the focus to the combo box.
        if (parentWidget())
            parentWidget()->setFocus();
    }
    QWidget::keyPressEvent(e);
}

void CKivComboBox::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::EnabledChange) {
        // On disabling, the list is closed and its row restored first; on enabling, the next line
        // takes over a row that was set meanwhile.
        if (!isEnabled())
            OnClosed();
        m_nCurSel = GetCurSel();
        update();
    }
    QWidget::changeEvent(e);
}

void CKivComboBox::focusInEvent(QFocusEvent*)
{
    update();
}

void CKivComboBox::focusOutEvent(QFocusEvent*)
{
    update();
}

void CKivComboBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    DrawFace(&p, true, m_bSmallSkin);
}

void CKivComboBox::Print(QPainter* dc)
{
    DrawFace(dc, false, false);
}

void CKivComboBox::DrawFace(QPainter* dc, bool withBack, bool smallOffsets)
{
    const int w = width();
    const int h = height();
    const int a = ArrowWidth();
    dc->fillRect(QRect(0, 0, w, h), QColor(240, 240, 240));
    if (withBack && m_pBackPainter) {
        const RECT& in = m_rcBackInset;
        // The inset is added to all four edges, so left and top must be negative to grow: {-2, -2,
        // 2, 2} on a 100 x 30 face gives {-2, -2, 102, 32}.
        m_pBackPainter->Draw(dc, RECT{in.left, in.top, w + in.right, h + in.bottom}, 0);
    }
    // Reaches one pixel under the arrow, which is drawn afterwards: with width 120 and arrow 20
    // the frame ends at 101 and the arrow starts at 100.
    m_pFramePainter->Draw(dc, RECT{0, 0, w + 1 - a, h}, 0);
    const int state = isEnabled() ? m_nArrowState : ArrowNormal;
    CKivSkinImage& arrow = state == ArrowOpen ? m_imgArrowOpen : state == ArrowHover ? m_imgArrowHover : m_imgArrow;
    if (isEnabled())
        arrow.DrawImage(dc, w - a, 0, a, arrow.GetHeight());
    else
        arrow.DrawWithOpacity(dc, w - a, 0, a, arrow.GetHeight(), 100);
    DrawText(dc, smallOffsets);
}

void CKivComboBox::DrawText(QPainter* dc, bool smallOffsets)
{
    const int row = GetCurSel();
    if (row < 0)
        return;
    const QString text = GetText(row);
    QFont font = m_font;
    // In a font list the row's text is itself the family name, so the face shows it in that font.
    if (m_bFontList) {
        font = QFont(text);
        font.setPixelSize(16);
        font.setStyleStrategy(QFont::PreferAntialias);
    }
    dc->setFont(font);
    const QFontMetrics metrics = dc->fontMetrics();
    const RECT item = ItemRect(width(), ArrowWidth());
    // With a text height of 16, dy is (30 - 16) / 2 = 7, and the normal text starts at 3 + 7 - 3 =
    // 7, centred in 30 pixels.
    const int dy = (item.Height() - metrics.height()) / 2;
    const QPoint at = smallOffsets ? QPoint(item.left + 3, item.top + dy - 5) : QPoint(item.left + 7, item.top + dy - 3);
    // Ends one pixel before the arrow; a combo box narrower than that gives width 0, not a
    // negative one.
    const QRect box(at.x(), at.y(), std::max(width() - ArrowWidth() - 1 - at.x(), 0), metrics.height());
    dc->setPen(isEnabled() ? QColor(Qt::black) : ColorFromColorref(0x99A8AC));
    dc->drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                 metrics.elidedText(text, Qt::ElideRight, box.width()));
}
