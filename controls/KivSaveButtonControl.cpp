/*
 * Two skinned buttons and a pop-up list report to this control through OnMessage, which turns a
 * press or a chosen row into a WM_COMMAND posted to the parent. The row's text is the link:
 * AddMenuItem files each command under its text, and both the main button's caption and the chosen
 * row are looked up there. Create must run first, since it makes the buttons and the list the
 * other methods work on.
 */
#include "KivSaveButtonControl.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include "controls/KivDropDownListBox.h"
#include "core/KivAppState.h"
#include "core/KivLanguage.h"
#include "guilib/KivChildWindow.h"

namespace {

constexpr COLORREF kBack = RGB(3, 78, 162);

} // namespace

CKivSaveButtonControl::CKivSaveButtonControl() = default;

CKivSaveButtonControl::~CKivSaveButtonControl() = default;

void CKivSaveButtonControl::Create(const RECT& rect, QWidget* parent, UINT id)
{
    // The control itself comes first, because the buttons and the list are created with it as
    // their parent.
    KivCreateChild(this, parent, rect, WS_CHILD | WS_VISIBLE, id);
    m_btnMain.Create(QString(), WS_CHILD | WS_VISIBLE, RECT{0, 0, 99, 41}, this, kMainButtonId);
    m_btnArrow.Create(QString(), WS_CHILD | WS_VISIBLE, RECT{99, 0, 130, 41}, this, kArrowButtonId);
    m_btnMain.SetBkgrndColor(kBack);
    m_btnArrow.SetBkgrndColor(kBack);
    m_btnMain.SetNormalSkin(1585, 1645, 1645);
    m_btnMain.SetSelectedSkin(1649, 1647, 1647);
    m_btnMain.SetOverSkin(1587, 1648, 1648);
    m_btnMain.SetTextColor(0xFFFFFF, 0xFFFFFF, 0xFED42C, 0x99A8AC);
    m_btnMain.SetBtnFont(&KivApp().m_font12);
    m_btnMain.SetTextOffset(QPoint(2, -1), CKivSkinButton::Layout0);
    m_btnArrow.SetSkin(1582, 1584, 1583, 1584, 0);

    // Without a parent, rect is taken as screen coordinates already.
    const QPoint corner = parent ? parent->mapToGlobal(QPoint(rect.left, rect.bottom)) : QPoint(rect.left, rect.bottom);
    m_menuList.Create(QRect(corner.x() + 5, corner.y() - 5, 156, 76), this);
    m_menuList.SetOwner(this);
    m_menuList.hide();
    // The text ids are virtual. Asking for them here and not in the constructor lets a derived
    // class's override take effect.
    m_btnMain.SetWindowText(GetLangString(CaptionTextId()));
    UpdateTooltips();
}

void CKivSaveButtonControl::AddMenuItem(const QString& text, quint16 command)
{
    m_menuList.AddStringFitWidth(text);
    m_menuList.GetList()->AddString(text);
    // The main button finds its command only if one row's text equals its caption exactly.
    m_commands[text] = command;
}

void CKivSaveButtonControl::SetTemplateTips(bool templateTips)
{
    m_bTemplateTips = templateTips;
    UpdateTooltips();
}

void CKivSaveButtonControl::UpdateTooltips()
{
    const QString tip = GetLangString(TooltipTextId());
    m_btnMain.SetToolTipText(tip);
    m_btnArrow.SetToolTipText(tip);
}

QRect CKivSaveButtonControl::WorkArea() const
{
    if (m_workArea)
        return m_workArea();
    const QScreen* screen = QGuiApplication::screenAt(mapToGlobal(rect().center()));
    // No screen contains the centre when the control lies partly off the desktop; the widget's own
    // screen then stands in.
    if (!screen)
        screen = this->screen();
    return screen ? screen->availableGeometry() : QRect();
}

void CKivSaveButtonControl::ShowMenu(bool show)
{
    if (!show) {
        m_menuList.hide();
        return;
    }
    const QRect area = WorkArea();
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    const int bottom = topLeft.y() + height();
    const QSize list = m_menuList.size();
    // With a 76-pixel list and a work area ending at 1080, a control whose bottom is at 900 gets
    // the list below it, at y = 895. With the bottom at 1020 the list would reach 1096, so it goes
    // above: 1020 - 41 - 76 = 903.
    if (bottom + list.height() < area.y() + area.height())
        m_menuList.move(topLeft.x() + 5, bottom - 5);
    else
        m_menuList.move(topLeft.x(), bottom - height() - list.height());
    m_menuList.show();
    m_menuList.GetList()->setFocus();
    m_menuList.GetList()->SetCurSel(0);
}

LRESULT CKivSaveButtonControl::OnMessage(UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_COMMAND:
        // With no rows added there is nothing to issue, and pressing the main button does nothing.
        if (LOWORD(wParam) == kMainButtonId && !m_commands.empty())
            PostCommand(m_btnMain.GetWindowText());
        else if (LOWORD(wParam) == kArrowButtonId)
            ShowMenu(true);
        return 0;
    case WM_KIV_LIST_ITEM_CHOSEN:
        OnChosen();
        return 1;
    case WM_KIV_LIST_CLOSE:
        m_menuList.hide();
        return 0;
    default:
        return 0;
    }
}

void CKivSaveButtonControl::OnChosen()
{
    const CKivDropDownListBox* list = m_menuList.GetList();
    const QString text = list->GetText(list->GetCurSel());
    m_menuList.hide();
    if (!m_commands.empty())
        PostCommand(text);
}

// A text without a row posts command 0.
void CKivSaveButtonControl::PostCommand(const QString& text)
{
    const auto it = m_commands.find(text);
    // Posted, not sent: the parent handles the command after this control's own handler has
    // returned.
    PostMessage(parentWidget(), WM_COMMAND, it == m_commands.end() ? 0 : it->second, 0);
}

void CKivSaveButtonControl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ColorFromColorref(kBack));
}

void CKivSaveButtonControl::resizeEvent(QResizeEvent*)
{
    // The buttons keep their fixed sizes whatever the control's size; paintEvent fills the rest
    // with the background colour.
    m_btnMain.setGeometry(0, 0, 99, 41);
    m_btnArrow.setGeometry(99, 0, 31, 41);
}
