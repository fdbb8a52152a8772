/*
 * Paints the check box and turns clicks into state changes and notices. SetCheckboxProperties
 * loads the images and builds the label painter; until then only the background is drawn. Mouse
 * and keyboard both end in Clicked, which changes the state, repaints and posts the command.
 */
#include "KivCheckBox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include "KivAccessible.h"
#include "KivChildWindow.h"
#include "KivLabelPainter.h"

namespace {

constexpr COLORREF kNoColour = 0xFFFFFFFF;
constexpr COLORREF kGrey = RGB(172, 168, 153);
constexpr int kDisabledMarkOpacity = 75;

} // namespace

CKivCheckBox::CKivCheckBox(QWidget* parent) : QWidget(parent), m_backgroundColor(RGB(192, 205, 215))
{
    KivInstallAccessibility();
    setFocusPolicy(Qt::ClickFocus);
}

// Defined here because the unique_ptr needs the complete CKivLabelPainter, which the header only
// declares.
CKivCheckBox::~CKivCheckBox() = default;

void CKivCheckBox::Create(DWORD style, const RECT& rect, QWidget* parent, UINT id)
{
    KivCreateChild(this, parent, rect, style, id);
}

void CKivCheckBox::SetCheckboxProperties(int boxPng, int markPng, const QString& text, int x, int y, int textGap)
{
    m_boxPosition = QPoint(x, y);
    CKivSkinImage box;
    box.LoadResImage(boxPng);
    m_nTextX = textGap + box.GetWidth();
    // The painter takes the window's present size. A second call replaces it, so the font and
    // disabled image have to be set again afterwards.
    m_pLabel = std::make_unique<CKivLabelPainter>(boxPng, QPoint(x, y), QPoint(m_nTextX, y + 2), width(), height());
    m_mark.LoadResImage(markPng);
    m_strText = text;
    // Centres the mark in the box: a 16-pixel box and a 10-pixel mark give an offset of 3.
    m_markOffset = QPoint((box.GetWidth() - m_mark.GetWidth()) / 2, (box.GetHeight() - m_mark.GetHeight()) / 2);
    update();
}

void CKivCheckBox::LoadDisableImage(int png)
{
    // Without a painter the call is dropped, not remembered, so SetCheckboxProperties comes first.
    // SetFont follows the same rule.
    if (m_pLabel)
        m_pLabel->SetDisabledImage(png);
}

void CKivCheckBox::SetCheck(bool check)
{
    m_bChecked = check;
    update();
}

void CKivCheckBox::SetBkgrndColor(COLORREF colour)
{
    m_backgroundColor = colour;
    update();
}

void CKivCheckBox::SetFont(const QFont* font)
{
    if (m_pLabel)
        m_pLabel->SetLabelFont(font);
}

void CKivCheckBox::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    const bool enabled = isEnabled();
    if (m_backgroundColor != kNoColour)
        dc.fillRect(rect(), ColorFromColorref(m_backgroundColor));
    if (!m_pLabel)
        return;
    m_pLabel->SetTextColor(enabled ? 0 : kGrey, kGrey);
    m_pLabel->Draw(&dc, m_strText, 0, 0, true, false, enabled ? 0 : 1);
    if (!m_bChecked)
        return;
    const QPoint at = m_boxPosition + m_markOffset;
    if (enabled)
        m_mark.DrawImage(&dc, at.x(), at.y());
    else
        m_mark.DrawWithOpacity(&dc, at.x(), at.y(), m_mark.GetWidth(), m_mark.GetHeight(), kDisabledMarkOpacity);
}

void CKivCheckBox::Clicked()
{
    // A radio box keeps its state on a click but still posts, so the owner can choose which one to
    // set.
    if (!m_bRadio)
        m_bChecked = !m_bChecked;
    update();
    // Posted after the change, so a handler that calls GetCheck sees the new state.
    KivPostCommand(this, 0);
}

void CKivCheckBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    Clicked();
}

void CKivCheckBox::keyReleaseEvent(QKeyEvent* event)
{
    // Qt also sends releases while a key is held down; skipping these makes one press toggle once.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat())
        Clicked();
    else
        event->ignore();
}

void CKivCheckBox::focusInEvent(QFocusEvent*)
{
    update();
}

void CKivCheckBox::focusOutEvent(QFocusEvent*)
{
    update();
}

void CKivCheckBox::changeEvent(QEvent* event)
{
    // The text colour, the box and the mark's opacity all depend on the enabled state.
    if (event->type() == QEvent::EnabledChange)
        update();
    QWidget::changeEvent(event);
}
