/*
 * Joins four single-octet line edits into one address control. Each CIPEditCtrl limits its own
 * digits and decides when the focus should move, then asks the control to move it through
 * FocusField. The control lays out the fields, paints the dots between them and converts between
 * their texts and a packed address. OnMessage maps the IPM_ messages to the same methods that
 * callers use directly. The texts are the only store of the address, so a blank field stays
 * distinct from 0.
 */
#include "KivIPAddressCtrl.h"

#include <algorithm>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include "KivChildWindow.h"
#include "KivFont.h"

namespace {

const QColor kFieldFill(222, 238, 251);
constexpr int kMaxOctet = 255;
constexpr int kDotWidth = 6;
constexpr int kMargin = 3;

} // namespace

// One octet field; it shows no context menu.
class CIPEditCtrl : public QLineEdit {
public:
    CIPEditCtrl(CKivIPAddressCtrl* control, int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void Clamp();

    CKivIPAddressCtrl* m_pControl;
    int m_nIndex;
};

CIPEditCtrl::CIPEditCtrl(CKivIPAddressCtrl* control, int index)
    : QLineEdit(control), m_pControl(control), m_nIndex(index)
{
    setFrame(false);
    setAlignment(Qt::AlignCenter);
    setMaxLength(3);
    // Allows the empty text as well, so a field can be cleared.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), this));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, kFieldFill);
    colours.setColor(QPalette::Window, kFieldFill);
    colours.setColor(QPalette::Text, Qt::black);
    setPalette(colours);
    // textEdited comes only from the user's edits, so the setText in Clamp does not call Clamp
    // again.
    connect(this, &QLineEdit::textEdited, this, &CIPEditCtrl::Clamp);
}

void CIPEditCtrl::Clamp()
{
    // The validator limits the length, not the value: a typed 300 becomes 255. Empty text converts
    // to 0 and stays empty.
    if (text().toInt() > kMaxOctet)
        setText(QString::number(kMaxOctet));
}

void CIPEditCtrl::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool last = m_nIndex == 3;
    // The key is swallowed even when the focus stays, as in an empty field or the last one.
    if (key == Qt::Key_Period || key == Qt::Key_Space) {
        if (!text().isEmpty() && !last)
            m_pControl->FocusField(m_nIndex + 1, CKivIPAddressCtrl::SelectAll);
        return;
    }
    if (key == Qt::Key_Backspace && text().isEmpty() && m_nIndex > 0) {
        m_pControl->FocusField(m_nIndex - 1, CKivIPAddressCtrl::AtEnd);
        return;
    }
    // With text selected, Left goes to QLineEdit, which drops the selection instead of leaving the
    // field.
    if (key == Qt::Key_Left && cursorPosition() == 0 && !hasSelectedText() && m_nIndex > 0) {
        m_pControl->FocusField(m_nIndex - 1, CKivIPAddressCtrl::AtEnd);
        return;
    }
    if (key == Qt::Key_Right && cursorPosition() == text().size() && !last) {
        m_pControl->FocusField(m_nIndex + 1, CKivIPAddressCtrl::AtStart);
        return;
    }
    const QString typed = event->text();
    // Stops other printable characters. Control characters pass, so Backspace and the editing
    // shortcuts still work.
    if (!typed.isEmpty() && typed[0].isPrint() && !typed[0].isDigit())
        return;
    QLineEdit::keyPressEvent(event);
    // Checked after the base class has inserted the digit and Clamp has run. Typing 1, 9, 2 moves
    // on after the 2, and so does 300 once it is 255, since setText leaves the cursor at the end.
    // A third digit inserted in the middle keeps the focus here.
    if (typed.size() == 1 && typed[0].isDigit() && text().size() == 3 && cursorPosition() == 3 && !last)
        m_pControl->FocusField(m_nIndex + 1, CKivIPAddressCtrl::SelectAll);
}

void CIPEditCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    // Accepting the event keeps the menu from opening here and from being asked of the parent.
    event->accept();
}

CKivIPAddressCtrl::CKivIPAddressCtrl(QWidget* parent) : QWidget(parent)
{
    QFont font;
    CKivFont::GetKivFont(font, 12, CKivFont::LabelFace(CKivFont::LanguageId()), 400, CKivFont::AntialiasedQuality);
    for (int i = 0; i < 4; ++i) {
        // The control is the fields' Qt parent and deletes them, so m_fields holds plain pointers.
        m_fields[i] = new CIPEditCtrl(this, i);
        m_fields[i]->setFont(font);
    }
    setFont(font);
}

CKivIPAddressCtrl::~CKivIPAddressCtrl() = default;

void CKivIPAddressCtrl::Create(DWORD style, const RECT& rect, QWidget* parent, UINT id)
{
    KivCreateChild(this, parent, rect, style, id);
}

void CKivIPAddressCtrl::SetBackGroundImage(int png)
{
    m_background.LoadResImage(png);
    update();
}

QLineEdit* CKivIPAddressCtrl::GetField(int index) const
{
    return index >= 0 && index < 4 ? m_fields[index] : nullptr;
}

void CKivIPAddressCtrl::FocusField(int index, FieldEntry entry)
{
    QLineEdit* field = GetField(index);
    if (!field)
        return;
    field->setFocus(Qt::OtherFocusReason);
    if (entry == SelectAll)
        field->selectAll();
    else
        field->setCursorPosition(entry == AtStart ? 0 : field->text().size());
}

void CKivIPAddressCtrl::ClearAddress()
{
    for (CIPEditCtrl* field : m_fields)
        field->clear();
}

void CKivIPAddressCtrl::SetAddress(DWORD address)
{
    // The first field takes the highest byte of the packed value, the fourth the lowest.
    SetAddress(FIRST_IPADDRESS(address), SECOND_IPADDRESS(address), THIRD_IPADDRESS(address),
               FOURTH_IPADDRESS(address));
}

void CKivIPAddressCtrl::SetAddress(int b1, int b2, int b3, int b4)
{
    const int octets[] = {b1, b2, b3, b4};
    // Keeps the low eight bits: 300 shows as 44, not 255, because setText from code does not reach
    // Clamp.
    for (int i = 0; i < 4; ++i)
        m_fields[i]->setText(QString::number(octets[i] & 0xFF));
}

int CKivIPAddressCtrl::GetAddress(DWORD& address) const
{
    int filled = 0;
    int octets[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        // A blank field leaves its octet at 0 and is not counted. Fields 10, blank, blank, 1
        // return 2, so only a result of 4 means a complete address.
        if (m_fields[i]->text().isEmpty())
            continue;
        octets[i] = m_fields[i]->text().toInt();
        ++filled;
    }
    address = MAKEIPADDRESS(octets[0], octets[1], octets[2], octets[3]);
    return filled;
}

bool CKivIPAddressCtrl::IsBlank() const
{
    return std::all_of(m_fields.begin(), m_fields.end(), [](const CIPEditCtrl* f) { return f->text().isEmpty(); });
}

LRESULT CKivIPAddressCtrl::OnMessage(UINT msg, WPARAM /*wParam*/, LPARAM lParam)
{
    switch (msg) {
    case IPM_CLEARADDRESS:
        ClearAddress();
        return 0;
    case IPM_SETADDRESS:
        SetAddress(static_cast<DWORD>(lParam));
        return 1;
    case IPM_GETADDRESS: {
        DWORD address = 0;
        const int filled = GetAddress(address);
        // The caller passes the address of a DWORD in lParam; with null it still gets the count.
        if (auto* out = reinterpret_cast<DWORD*>(lParam))
            *out = address;
        return filled;
    }
    case IPM_ISBLANK:
        return IsBlank();
    default:
        return 0;
    }
}

void CKivIPAddressCtrl::resizeEvent(QResizeEvent*)
{
    // Shares out what two margins and three dots leave. A width of 180 gives (180 - 6 - 18) / 4 =
    // 39, with fields at 3, 48, 93 and 138. Up to three pixels of remainder stay at the right.
    const int fieldWidth = (width() - 2 * kMargin - 3 * kDotWidth) / 4;
    const int fieldHeight = std::max(height() - 2 * kMargin, 0);
    for (int i = 0; i < 4; ++i)
        m_fields[i]->setGeometry(kMargin + i * (fieldWidth + kDotWidth), kMargin, fieldWidth, fieldHeight);
}

void CKivIPAddressCtrl::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    m_background.DrawImage(&dc, 0, 0, width() + 4, height() + 4);
    dc.setPen(Qt::black);
    for (int i = 0; i < 3; ++i) {
        const QRect field = m_fields[i]->geometry();
        // The dot fills the gap after the field. Reading the field's geometry keeps the dots in
        // step with resizeEvent.
        dc.drawText(QRect(field.x() + field.width(), field.y(), kDotWidth, field.height()), Qt::AlignCenter,
                    QStringLiteral("."));
    }
}

void CKivIPAddressCtrl::keyPressEvent(QKeyEvent* event)
{
    // The fields pass Enter on to their parent. Accepting it here keeps it from going further, for
    // example to a dialog's default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
    update();
}
