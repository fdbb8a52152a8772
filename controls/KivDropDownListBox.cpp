/*
 * A list that paints its own rows and reports to m_pListWnd with two messages: one posted when an
 * item is chosen, one sent when the list should close. The selection doubles as the hover mark:
 * mouse moves and keys change it, and a left press or Enter chooses whatever is selected. Qt keeps
 * the texts and the scroll position, while painting and GetItemRect work from the top row and
 * kRowHeight. The messages are sent without a row, which GetCurSel supplies.
 */
#include "KivDropDownListBox.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include "controls/KivControlFont.h"
#include "core/KivLanguage.h"
#include "guilib/KivFont.h"
#include "guilib/KivWndPainter.h"
#include "platform/KivMessageTarget.h"

namespace {

// Keys that close the list from the list window rather than from the list.
bool IsSystemKey(int key)
{
    return key == Qt::Key_Alt || key == Qt::Key_Meta || key == Qt::Key_Super_L || key == Qt::Key_Super_R;
}

} // namespace

CKivDropDownListBox::CKivDropDownListBox(QWidget* parent)
    : QListWidget(parent),
      m_pSelPainter(std::make_unique<CKivWndPainter>(333, 335, 334, CKivWndPainter::CaptionBar))
{
    CKivFont::GetKivFont(m_font, 12, KivListFace(GetLanguageFileName()), 400, CKivFont::AntialiasedQuality);
    setFont(m_font);
    setFrameShape(QFrame::NoFrame);
    // Makes the scroll bar count in rows, so that GetTopIndex can return its value as a row index.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setMouseTracking(true);
    // Mouse events of an item view arrive at its viewport, so hovering depends on tracking there.
    viewport()->setMouseTracking(true);
}

CKivDropDownListBox::~CKivDropDownListBox() = default;

int CKivDropDownListBox::AddString(const QString& text)
{
    auto* item = new QListWidgetItem(text);
    // The height must equal the one GetItemRect uses, or Qt's scroll range would not fit the
    // painted rows.
    item->setSizeHint(QSize(1, kRowHeight));
    addItem(item);
    return count() - 1;
}

void CKivDropDownListBox::ResetContent()
{
    clear();
    // Fonts are matched to rows by index, so old ones left here would apply to the next content.
    m_itemFonts.clear();
}

// A row out of range clears the selection and returns -1; with 5 rows, 5 does so as well as -1.
int CKivDropDownListBox::SetCurSel(int row)
{
    const bool valid = row >= 0 && row < count();
    setCurrentRow(valid ? row : -1);
    if (!valid)
        clearSelection();
    viewport()->update();
    return valid ? row : -1;
}

int CKivDropDownListBox::GetCurSel() const
{
    const int row = currentRow();
    // Qt can have a current row that is not selected, which counts as no selection here.
    return row >= 0 && item(row)->isSelected() ? row : -1;
}

QString CKivDropDownListBox::GetText(int row) const
{
    const QListWidgetItem* it = item(row);
    return it ? it->text() : QString();
}

int CKivDropDownListBox::GetTopIndex() const
{
    return verticalScrollBar()->value();
}

// In viewport coordinates; a row scrolled off the top gets a negative top, two rows above the top
// index giving -2 * kRowHeight.
RECT CKivDropDownListBox::GetItemRect(int row) const
{
    const int top = (row - GetTopIndex()) * kRowHeight;
    return RECT{0, top, viewport()->width(), top + kRowHeight};
}

// The result is at least -1 but may lie past the last row, so the caller has to compare it with
// count().
int CKivDropDownListBox::HoverRow(QPoint p) const
{
    return std::max(GetTopIndex() + (p.y() + 22) / kRowHeight - 1, -1);
}

// The first call sets the font of row 0, the next that of row 1, and so on. With three fonts and
// five rows, rows 3 and 4 fall back to m_font.
void CKivDropDownListBox::AddItemFont(const QString& face)
{
    QFont font(face);
    font.setPixelSize(16);
    font.setWeight(QFont::Normal);
    font.setStyleStrategy(QFont::PreferAntialias);
    m_itemFonts.push_back(font);
}

const QFont& CKivDropDownListBox::RowFont(int row) const
{
    return row >= 0 && row < static_cast<int>(m_itemFonts.size()) ? m_itemFonts[row] : m_font;
}

void CKivDropDownListBox::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    const QRect client = viewport()->rect();
    p.fillRect(client, QColor(252, 252, 252));
    const int selected = GetCurSel();
    p.setPen(Qt::black);
    for (int row = GetTopIndex(); row < count(); ++row) {
        const RECT r = GetItemRect(row);
        if (r.top >= client.height())
            break;
        if (row == selected)
            m_pSelPainter->Draw(&p, r, 0);
        // Set before the metrics are read, since rows can differ in font. The text is centred: a
        // row 8 pixels taller than its text starts it 4 pixels down.
        p.setFont(RowFont(row));
        const int textHeight = p.fontMetrics().height();
        const QRect text(r.left + 2, r.top + (r.Height() - textHeight) / 2, r.Width() - 2, textHeight);
        p.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, GetText(row));
    }
}

void CKivDropDownListBox::mousePressEvent(QMouseEvent* e)
{
    // The base handler is not called, so Qt does not change the selection on a press. A left press
    // with nothing selected closes the list, as a right press does.
    if (e->button() == Qt::LeftButton && GetCurSel() >= 0)
        PostMessage(m_pListWnd, WM_KIV_LIST_ITEM_CHOSEN);
    else if (e->button() == Qt::LeftButton || e->button() == Qt::RightButton)
        Close();
}

void CKivDropDownListBox::mouseReleaseEvent(QMouseEvent* e)
{
    e->accept();
}

void CKivDropDownListBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    e->accept();
}

void CKivDropDownListBox::mouseMoveEvent(QMouseEvent* e)
{
    const int row = HoverRow(e->position().toPoint());
    // Below the last row the selection stays as it was. An unchanged row is skipped to save a
    // repaint.
    if (row != GetCurSel() && row < count())
        SetCurSel(row);
}

void CKivDropDownListBox::wheelEvent(QWheelEvent* e)
{
    QListWidget::wheelEvent(e);
    viewport()->update();
}

void CKivDropDownListBox::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Escape: // acts on release
        // Enter is taken here too and acts in keyReleaseEvent; Left and Right do nothing.
        e->accept();
        return;
    default:
        break;
    }
    if (IsSystemKey(e->key())) {
        // An ignored key goes on to the parent widget.
        e->ignore();
        return;
    }
    QListWidget::keyPressEvent(e);
    viewport()->update();
}

void CKivDropDownListBox::keyReleaseEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        PostMessage(m_pListWnd, WM_KIV_LIST_ITEM_CHOSEN);
    else if (e->key() == Qt::Key_Escape)
        Close();
    else
        return QListWidget::keyReleaseEvent(e);
    e->accept();
}

void CKivDropDownListBox::focusOutEvent(QFocusEvent* e)
{
    Close();
    QListWidget::focusOutEvent(e);
}

// Callers still use the list after this returns, so the receiver must not delete it while handling
// the message. It must also bear a second message, as closing on Escape can take the focus away
// and lead to focusOutEvent.
void CKivDropDownListBox::Close()
{
    SendMessage(m_pListWnd, WM_KIV_LIST_CLOSE);
}
