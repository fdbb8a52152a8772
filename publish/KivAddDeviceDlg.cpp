/*
 * Checks typed IPv4 addresses and runs the dialog that collects them. Each edit of a field leads
 * to OnAddressChanged, which drops the accepted address and decides whether Add can be pressed.
 * The full check waits for OnAdd, reached from the button, from Enter or from OnOK; it stores the
 * address, posts the request to the owner and then stays in the busy spinner. Cancelling sends the
 * owner a request of 0 instead. The dialog is hidden rather than destroyed, so ShowDialog has to
 * reset what the last use left.
 */
#include "KivAddDeviceDlg.h"

#include <algorithm>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include "controls/KivLayeredWindow.h"
#include "controls/KivMessageBox.h"
#include "core/KivAppState.h"
#include "core/KivLanguage.h"
#include "guilib/KivWndPainter.h"
#include "platform/KivWindow.h"

namespace {

constexpr int kMaxAddressBytes = 19;
// A COLORREF keeps blue in its high byte: this is red 0xF5, green 0xF7, blue 0xF8.
constexpr COLORREF kButtonBackground = 0xF8F7F5;

// The dot-separated parts of text (at most 19 bytes); a run of dots is one separator.
QList<QByteArray> AddressParts(const QString& text)
{
    QList<QByteArray> parts;
    // A longer text is cut, not refused. "10..0.0.5" gives the four parts 10, 0, 0 and 5.
    for (const QByteArray& part : text.toUtf8().left(kMaxAddressBytes).split('.')) {
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts;
}

// The part's value, -1 when it holds anything but digits.
int PartValue(const QByteArray& part)
{
    for (const char c : part) {
        if (c < '0' || c > '9')
            return -1;
    }
    // Four parts within 19 bytes leave at most 13 digits for one of them, which a 64-bit number
    // holds. Larger values all become 256, so 4294967297 cannot wrap to 1 in the cast.
    const qlonglong value = part.toLongLong();
    return value > 255 ? 256 : static_cast<int>(value);
}

} // namespace

bool IsValidHostAddress(const QString& text)
{
    const QList<QByteArray> parts = AddressParts(text);
    if (parts.size() != 4)
        return false;
    for (const QByteArray& part : parts) {
        const int value = PartValue(part);
        if (value < 0 || value > 255)
            return false;
    }
    const int first = PartValue(parts[0]);
    // This computer itself is no display; other loopback addresses may hold test displays.
    const bool self = first == 127 && PartValue(parts[1]) == 0 && PartValue(parts[2]) == 0 && PartValue(parts[3]) == 1;
    return first != 0 && !self && first < 224 && PartValue(parts[3]) != 0;
}

bool IsZeroAddress(const QString& text)
{
    const QList<QByteArray> parts = AddressParts(text);
    if (parts.isEmpty())
        return true;
    // "0.0.0" has three parts and so does not count as zero. A part with a letter gives -1 and
    // does not match either.
    return parts.size() == 4 && std::all_of(parts.begin(), parts.end(), [](const QByteArray& p) { return PartValue(p) == 0; });
}

CKivAddDeviceDlg::CKivAddDeviceDlg(QWidget* owner)
    : CKivLayeredDialog(kAddDeviceTemplate, kWidth, kHeight, nullptr), m_pOwner(owner)
{
    setModal(false);
    SetCentreOn(owner);
    m_busy.SetCentreOn(owner);
    m_pBackground = std::make_unique<CKivWndPainter>(0x779, 0x77A, 0x77B, CKivWndPainter::CaptionBar);
    CreateButton(m_btnAdd, 4178, IDC_ADD, RECT{50, 99, 188, 138});
    CreateButton(m_btnCancel, 4206, IDC_CANCEL, RECT{196, 99, 334, 138});
    m_btnAdd.setEnabled(false);
    m_addressCtrl.Create(WS_CHILD | WS_VISIBLE, RECT{61, 65, 321, 93}, this, IDC_ADDRESS);
    for (int i = 0; i < 4; ++i) {
        QLineEdit* field = m_addressCtrl.GetField(i);
        // Key presses go to the focused field, not to the dialog; without the filter the dialog
        // would not get first say over Enter, Escape and F4.
        field->installEventFilter(this);
        connect(field, &QLineEdit::textChanged, this, [this] { OnAddressChanged(); });
    }
    // Done after the fields and buttons are made, because Qt stacks a new child above its older
    // siblings.
    GetOverlay()->raise();
}

CKivAddDeviceDlg::~CKivAddDeviceDlg() = default;

void CKivAddDeviceDlg::CreateButton(CKivSkinButton& button, int textId, int id, const RECT& rect)
{
    button.Create(GetLangString(textId), WS_CHILD | WS_VISIBLE, rect, this, id);
    button.SetBkgrndColor(kButtonBackground);
    button.SetNormalSkin(0x98, 0x99, 0x9A);
    button.SetOverSkin(0x9B, 0x9C, 0x9D);
    button.SetSelectedSkin(0xDD, 0xDE, 0xDF);
    button.SetTextColor(0x454545, 0x454545, 0x454545, 0x99A8AC);
    button.SetBtnFont(&KivApp().m_font12);
}

void CKivAddDeviceDlg::ShowDialog()
{
    m_address.clear();
    m_addressCtrl.ClearAddress();
    OnInitDialog();
    show();
    raise();
    activateWindow();
    m_addressCtrl.FocusField(0, CKivIPAddressCtrl::AtStart);
}

QString CKivAddDeviceDlg::AddressText() const
{
    // Tells blank fields apart from typed ones; joining four empty texts would give "..." instead
    // of an empty address.
    if (m_addressCtrl.IsBlank())
        return {};
    QStringList fields;
    for (int i = 0; i < 4; ++i)
        fields << m_addressCtrl.GetField(i)->text();
    return fields.join(QLatin1Char('.'));
}

void CKivAddDeviceDlg::OnAdd()
{
    // Cleared before the check, so after a refused address GetAddress is empty rather than the one
    // from before.
    m_address.clear();
    const QString text = AddressText();
    if (!IsValidHostAddress(text)) {
        CKivMessageBox box(this);
        box.SetMessage(GetLangString(4173), QString(), 0);
        box.DoModal();
        return;
    }
    m_address = text;
    // The request carries no address, so m_address must be set first. Posting lets this method go
    // on to show the spinner before the owner handles the request; a sent message would be handled
    // first.
    PostMessage(m_pOwner, WM_KIV_ADD_DEVICE_REQUEST, 1, 0);
    hide();
    m_busy.SetMessage(GetLangString(4261), 0, 0);
    m_busy.DoModal();
}

void CKivAddDeviceDlg::OnCancel()
{
    m_addressCtrl.ClearAddress();
    // Sent rather than posted: the owner has dealt with the cancel by the time the dialog hides.
    SendMessage(m_pOwner, WM_KIV_ADD_DEVICE_REQUEST, 0, 0);
    hide();
}

void CKivAddDeviceDlg::OnAddressChanged()
{
    m_address.clear();
    const QString text = AddressText();
    m_btnAdd.setEnabled(!text.isEmpty() && !IsZeroAddress(text));
}

LRESULT CKivAddDeviceDlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_COMMAND) {
        switch (LOWORD(wParam)) {
        case IDC_ADD: OnAdd(); return 0;
        case IDC_CANCEL: OnCancel(); return 0;
        // Hides without telling the owner, unlike Cancel.
        case IDC_HIDE: hide(); return 0;
        default: break;
        }
    }
    return CKivLayeredDialog::OnMessage(msg, wParam, lParam);
}

// The address fields keep Enter to themselves; F4 (with Alt or not) closes like Cancel.
bool CKivAddDeviceDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Return:
        // Returning true ends the key press here, so neither the field nor the base dialog acts on
        // it a second time.
        case Qt::Key_Enter: OnAdd(); return true;
        case Qt::Key_Escape:
        case Qt::Key_F4: OnCancel(); return true;
        default: break;
        }
    }
    return CKivLayeredDialog::eventFilter(watched, event);
}

void CKivAddDeviceDlg::DrawBackground(QPainter* graphics)
{
    m_pBackground->Draw(graphics, RECT::FromQRect(rect()), 0);
    graphics->setFont(KivPanelFont());
    graphics->setPen(QColor(0, 0, 0, 0xFE));
    graphics->drawText(QRect(22, 26, 340, 40), Qt::AlignCenter | Qt::TextWordWrap, GetLangString(4174));
}
