/*
 * Shows three radio buttons for the location and stores the chosen one on OK. OnInitDialog builds
 * the controls on the first run and loads the current choice on each run. Clicks arrive as
 * WM_COMMAND and change only m_nChoice, so leaving by Cancel keeps the stored location. OnOK is
 * the one place that writes it to the application state and the settings.
 */
#include "KivLocationDlg.h"

#include <tuple>
#include <QPainter>
#include "core/KivAppState.h"
#include "core/KivLanguage.h"
#include "core/KivSettings.h"
#include "guilib/KivFont.h"
#include "guilib/KivWndPainter.h"
#include "platform/KivWindow.h"

namespace {

constexpr COLORREF kBody = RGB(245, 247, 248);

} // namespace

int KivLocationChoice(int location)
{
    // Values outside the known ones fall to the last choice: both -1 and 7 give 2.
    return location == 0 || location == 1 ? location : 2;
}

QString KivLocationLabel(int choice)
{
    switch (choice) {
    case 0: return GetLangString(4317);
    case 1: return GetLangString(4318) + QLatin1Char('/') + GetLangString(4386) + QLatin1Char('/') + GetLangString(4385);
    default: return GetLangString(4319);
    }
}

CKivLocationDlg::CKivLocationDlg(QWidget* parent, CKivAppState& state)
    : CKivLayeredDialog(kTemplate, kWidth, kHeight, parent), m_state(state)
{
}

CKivLocationDlg::~CKivLocationDlg() = default;

void CKivLocationDlg::OnInitDialog()
{
    CKivLayeredDialog::OnInitDialog();
    m_pTitle = std::make_unique<CKivWndPainter>(1910, 1911, 1912, CKivWndPainter::CaptionBar);
    // The controls are members that live through several runs, so they are made once; a second run
    // only refreshes the check marks below.
    if (!m_bCreated) {
        m_bCreated = true;
        // Our skins fill their whole rectangle, so the two buttons are 130 wide with a gap between them.
        for (auto [button, id, textId, x] : {std::tuple{&m_btnOK, IDC_OK, 4125, 47}, std::tuple{&m_btnCancel, IDC_CANCEL, 4206, 181}}) {
            button->Create(GetLangString(textId), WS_CHILD | WS_VISIBLE, {x, 160, x + 130, 199}, this, id);
            button->SetBkgrndColor(kBody);
            button->SetNormalSkin(152, 153, 154);
            button->SetOverSkin(155, 156, 157);
            button->SetSelectedSkin(221, 222, 223);
            button->SetBtnFont(&m_state.m_font12);
        }
        for (int i = 0; i < 3; ++i) {
            // The rows start at 60, 93 and 126, each 21 high.
            const int top = 60 + 33 * i;
            m_strRadios[i] = KivLocationLabel(i);
            m_radios[i].Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON, {52, top, 332, top + 21}, this,
                               IDC_RADIO_FIRST + i);
            m_radios[i].SetCheckboxProperties(194, 193, m_strRadios[i], 0, 0, 3);
            m_radios[i].SetBkgrndColor(kBody);
            m_radios[i].SetFont(&m_state.m_font12);
        }
    }
    // Read again on each run, which discards a choice left over from a cancelled one.
    m_nChoice = KivLocationChoice(m_state.m_nLocation);
    for (int i = 0; i < 3; ++i)
        m_radios[i].SetCheck(i == m_nChoice);
}

LRESULT CKivLocationDlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != WM_COMMAND)
        return CKivLayeredDialog::OnMessage(msg, wParam, lParam);
    const int id = LOWORD(wParam);
    if (id == IDC_OK)
        OnOK();
    else if (id == IDC_CANCEL)
        OnCancel();
    else if (id >= IDC_RADIO_FIRST && id <= IDC_RADIO_LAST)
        OnRadioClicked(id);
    return 0;
}

void CKivLocationDlg::OnRadioClicked(int id)
{
    // The accepted id range is wider than the three radios made here. An id without a control,
    // such as 11024, is dropped here, before the last case below could take it for choice 2.
    if (!KivFindControl(this, id))
        return;
    m_nChoice = id == IDC_RADIO_FIRST ? 0 : id == IDC_RADIO_FIRST + 1 ? 1 : 2;
    // Setting all three keeps exactly one marked, whatever the clicked button did to itself.
    for (int i = 0; i < 3; ++i)
        m_radios[i].SetCheck(i == m_nChoice);
    RenderLayered();
}

void CKivLocationDlg::OnOK()
{
    // The choice is stored before the base class handles OK, so it is already in place when the
    // dialog ends.
    m_state.m_nLocation = m_nChoice;
    WriteRegistryDword(QStringLiteral("Location"), static_cast<DWORD>(m_nChoice));
    CKivLayeredDialog::OnOK();
}

void CKivLocationDlg::DrawBackground(QPainter* graphics)
{
    // The title painter exists only once OnInitDialog has run; an earlier call draws nothing.
    if (!m_pTitle)
        return;
    m_pTitle->Draw(graphics, RECT::FromQRect(rect()), 0);
    graphics->setPen(QColor(204, 204, 204));
    graphics->drawLine(25, 41, 333, 41);
    const QString file = GetLanguageFileName();
    QFont font;
    CKivFont::GetKivFont(font, 16, LanguageFileFace(file), 700, CKivFont::AntialiasedQuality, true);
    graphics->setFont(font);
    graphics->setPen(QColor(0, 0, 0, 254));
    graphics->drawText(QRect(27, 15, 290, 23), Qt::AlignTop | Qt::AlignLeft, GetLangString(4316));
}
