/*
 * Builds the font, size, colour, style and alignment controls of the panel and turns user actions
 * into change codes for the parent widget. Input arrives through OnMessage, mousePressEvent and
 * eventFilter; the handlers write the new value into m_state first and call Report last, because
 * the message carries only a code and the values are read through GetState. SetState goes the
 * other way, loading a format into the controls with m_bUpdating set so that font and size changes
 * raised meanwhile are not reported back. The size box has two stages of checking: OnSizeChange
 * caps the number while it is typed, and OnEditCommit settles it when the entry ends.
 */
#include "KivEditText.h"

#include <algorithm>
#include <QColorDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMouseEvent>
#include <QPainter>
#include "controls/KivComboBox.h"
#include "controls/KivEditCtrl.h"
#include "controls/KivSpinCtrl.h"
#include "core/KivAppState.h"
#include "core/KivLanguage.h"
#include "guilib/KivLabelPainter.h"
#include "platform/KivWindow.h"
#include "KivCanvasGeometry.h"

namespace {

// COLORREF keeps red in the lowest byte, so 0x0000FF is red, 0x0099FF is orange and 0xFF6600 is
// blue. The first five form the upper row, the last five the lower one.
constexpr COLORREF kSwatchColors[CKivEditText::kSwatchCount] = {0xFFFFFF, 0xC0C0C0, 0x777777, 0x4D4D4D, 0x000000,
                                                               0x0000FF, 0x0099FF, 0x00FFFF, 0x008000, 0xFF6600};
// Left edges are 44 apart for swatches 40 wide, and the rows are 36 apart for a height of 32,
// which leaves gaps of 4 pixels both ways.
constexpr int kSwatchX[5] = {90, 134, 178, 222, 266};
constexpr int kSwatchY[2] = {134, 170};
// The swatches span 90 to 306 by 134 to 202; this adds 3 pixels on each side so that a repaint
// also covers their outlines. It must grow with any change of the swatch positions.
constexpr RECT kSwatchFrame = {87, 131, 309, 205};

// The weight is reset because the callers pass a bold base; the letter on the button then shows
// just the one style it stands for.
QFont StyleFont(const QFont& base, bool italic, bool underline)
{
    QFont font = base;
    font.setWeight(QFont::Normal);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

} // namespace

CKivEditText::CKivEditText(QWidget* parent)
    : CKivSidePanel(parent),
      m_pLabelPainter(std::make_unique<CKivLabelPainter>(132, QPoint(0, 0), QPoint(7, 0), 100, 20)),
      m_colorDialog([](QWidget* owner, QColor& color) {
          const QColor chosen = QColorDialog::getColor(color, owner);
          // An invalid colour means the dialog was cancelled; the caller's colour is then left
          // untouched.
          if (!chosen.isValid())
              return false;
          color = chosen;
          return true;
      })
{
    setWindowTitle(GetLangString(4071));
    // The same number as CKivEditTemplate::IdTextPanel, repeated here as a literal.
    KivSetControlId(this, 7002);
    m_selectionFrame.LoadResImage(313);
    CKivAppState& app = KivApp();

    m_pFontCombo = new CKivComboBox();
    m_pFontCombo->Create(0x56200113, {0, 0, 211, 28}, this, IdFont);
    m_pFontCombo->InitDropList(166, true, true, false, false);
    m_pFontCombo->ResetContent();
    FillFontNames();
    m_pFontCombo->setGeometry(89, 52, 211, 30);

    m_pSizeBox = new CKivEditCtrl();
    m_pSizeBox->m_rcBorder = {0, 0, 50, 30};
    m_pSizeBox->m_bCommitMode = 0;
    m_pSizeBox->m_bLiveLayout = 0;
    m_pSizeBox->m_font = app.m_font12;
    m_pSizeBox->Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | ES_NUMBER | ES_CENTER,
                       {60, 84, 110, 114}, this, IdSize);
    // Three digits are enough for 200 but still let 999 be typed, which is why OnSizeChange has to
    // cap the value.
    m_pSizeBox->SetLimitText(3);
    m_pSizeBox->m_bNumberOnly = 1;
    m_pSizeBox->InitSkin();
    m_pSizeBox->SetReadOnly(false);
    m_pSizeBox->m_bCaretInReadOnly = 1;
    m_pSizeBox->m_bCaretActive = 1;
    m_pSizeBox->m_bAcceptFocus = 1;
    m_pSizeBox->setToolTip(GetLangString(4256));
    m_pSizeBox->installEventFilter(this);

    m_pSpin = new CKivSpinCtrl(false);
    m_pSpin->Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | UDS_WRAP | UDS_SETBUDDYINT |
                        UDS_ALIGNRIGHT | UDS_ARROWKEYS,
                    {105, 84, 126, 112}, this, IdSpin);
    m_pSpin->LoadSkinImages();
    m_pSpin->SetRange(kMinSize, kMaxSize);
    m_pSpin->SetBuddy(m_pSizeBox);
    m_pSizeBox->setText(QStringLiteral("50"));
    m_pSizeBox->setGeometry(89, 92, 43, 28);
    m_pSpin->setGeometry(132, 92, 21, 30);

    m_pColorButton = MakeButton(IdColor, GetLangString(4075), app.m_font12);
    m_pColorButton->setGeometry(84, 205, 230, 39);
    // Members rather than locals, since MakeButton passes the address of the font to SetBtnFont.
    m_italicFont = StyleFont(app.m_font18Bold, true, false);
    m_underlineFont = StyleFont(app.m_font18Bold, false, true);
    m_pBold = MakeButton(IdBold, QStringLiteral("B"), app.m_font18Bold);
    m_pItalic = MakeButton(IdItalic, QStringLiteral("B"), m_italicFont);
    m_pUnderline = MakeButton(IdUnderline, QStringLiteral("B"), m_underlineFont);
    m_pBold->SetToolTipText(GetLangString(4077));
    m_pItalic->SetToolTipText(GetLangString(4078));
    m_pUnderline->SetToolTipText(GetLangString(4079));
    constexpr UINT kAlignIcons[3] = {195, 197, 196};
    constexpr int kAlignTips[3] = {4081, 4082, 4083};
    // The index is also the alignment value: ids run on from IdAlignLeft and OnAlign gets the
    // value back by subtracting it. The x positions 84, 139 and 194 line up with the style buttons
    // one row above.
    for (int i = 0; i < 3; ++i) {
        m_pAlign[i] = MakeButton(IdAlignLeft + i, QString(), app.m_font12);
        m_pAlign[i]->SetIcon(kAlignIcons[i], kAlignIcons[i], QPoint(0, 10), CKivSkinButton::Layout0);
        m_pAlign[i]->SetToolTipText(GetLangString(kAlignTips[i]));
        m_pAlign[i]->setGeometry(84 + 55 * i, 286, 50, 39);
    }
    m_pBold->setGeometry(84, 246, 50, 39);
    m_pItalic->setGeometry(139, 246, 50, 39);
    m_pUnderline->setGeometry(194, 246, 50, 39);

    // Swatch 3 is selected by default, so the state starts with its colour, 0x4D4D4D, and the two
    // agree before the first SetState.
    m_state.color = SwatchColor(m_nSelectedSwatch);
}

CKivEditText::~CKivEditText() = default;

CKivSkinButton* CKivEditText::MakeButton(int id, const QString& caption, const QFont& font)
{
    auto* button = new CKivSkinButton(this);
    button->Create(caption, WS_CHILD | WS_VISIBLE, {0, 0, 50, 39}, this, id);
    button->SetBkgrndColor(RGB(240, 240, 240));
    button->SetNormalSkin(152, 153, 154);
    button->SetOverSkin(155, 156, 157);
    button->SetSelectedSkin(221, 222, 223);
    button->SetTextColor(0x454545, 0x454545, 0, 0);
    button->SetBtnFont(&font);
    return button;
}

void CKivEditText::FillFontNames()
{
    const QStringList families = QFontDatabase::families();
    m_fontNames.assign(families.begin(), families.end());
    // Sorting must come before the names are added: FindFace returns an index into m_fontNames
    // that SetState uses as the combo row.
    std::sort(m_fontNames.begin(), m_fontNames.end());
    for (const QString& name : m_fontNames)
        m_pFontCombo->AddString(name);
    // A position, not a name, so the family it selects depends on the fonts installed.
    m_pFontCombo->SetCurSel(21);
}

// The index must be 0 to 9; the -1 that m_nSelectedSwatch uses for no swatch must not be passed.
COLORREF CKivEditText::SwatchColor(int index) { return kSwatchColors[index]; }

// Five swatches to a row: index 7 is column 2 of row 1, giving {178, 170, 218, 202}.
RECT CKivEditText::SwatchRect(int index)
{
    const int x = kSwatchX[index % 5];
    const int y = kSwatchY[index / 5];
    return {x, y, x + 40, y + 32};
}

int CKivEditText::FindFace(const std::vector<QString>& names, const QString& face)
{
    // Every name begins with an empty string, so without this test the prefix search would return
    // row 0.
    if (face.isEmpty())
        return -1;
    // The whole list is searched for a full match before any prefix counts. With "Arial Black"
    // sorted ahead of "arial", the face "arial" still selects the second.
    const auto whole = std::find_if(names.begin(), names.end(),
                                    [&](const QString& n) { return n.compare(face, Qt::CaseInsensitive) == 0; });
    if (whole != names.end())
        return static_cast<int>(whole - names.begin());
    const auto prefix = std::find_if(names.begin(), names.end(),
                                     [&](const QString& n) { return n.startsWith(face, Qt::CaseInsensitive); });
    return prefix != names.end() ? static_cast<int>(prefix - names.begin()) : -1;
}

void CKivEditText::SetState(const QString& face, int size, COLORREF color, int bold, int italic, int underline,
                            int alignment, int extra, float zoom)
{
    m_bUpdating = true;
    m_state = {face, bold, italic, underline, size, color, alignment, extra};
    int row = FindFace(m_fontNames, face);
    if (row < 0) // a face that only exists as a substitute shows the family standing in for it
        row = FindFace(m_fontNames, QFontInfo(QFont(face)).family());
    // When neither lookup finds a row, the combo keeps its selection while m_state.face holds the
    // face passed in.
    if (row >= 0)
        m_pFontCombo->SetCurSel(row);
    m_pFontCombo->update();
    m_pBold->KeepPressed(bold != 0);
    m_pItalic->KeepPressed(italic != 0);
    m_pUnderline->KeepPressed(underline != 0);
    // The box shows the size converted for DPI and zoom, not the size passed in.
    SetSizeText(TextSizeBoxValue(size, KivApp().m_fDpiScale, zoom));
    PressAlignment(alignment);
    // Only an exact colour match selects a swatch; any other colour gives -1 and no frame is
    // drawn.
    const auto* swatch = std::find(std::begin(kSwatchColors), std::end(kSwatchColors), color);
    m_nSelectedSwatch = swatch != std::end(kSwatchColors) ? static_cast<int>(swatch - std::begin(kSwatchColors)) : -1;
    m_bUpdating = false;
    update(kSwatchFrame.ToQRect());
}

void CKivEditText::PressAlignment(int alignment)
{
    // An alignment outside 0 to 2 leaves the buttons as they were.
    if (alignment < 0 || alignment > 2)
        return;
    for (int i = 0; i < 3; ++i)
        m_pAlign[i]->KeepPressed(i == alignment);
}

// Like a Win32 edit box, every rewrite counts as a change, even to the same text.
void CKivEditText::SetSizeText(int value)
{
    const QString text = QString::number(value);
    // The direct call matters after SetState, which has just put the unconverted size into
    // m_state.size; OnSizeChange replaces it with the number in the box.
    if (m_pSizeBox->text() == text)
        OnSizeChange();
    else
        m_pSizeBox->setText(text);
}

void CKivEditText::Report(int code)
{
    QObject* owner = parent();
    if (!owner)
        return;
    // The message is posted and read after this function has returned, so the code has to live in
    // a member and not in a local.
    m_nFormatCode = code;
    PostMessage(owner, WM_KIV_TEXT_FORMAT_CHANGED, reinterpret_cast<WPARAM>(&m_nFormatCode), 0);
}

void CKivEditText::OnFontChange()
{
    const QString face = m_pFontCombo->GetText(m_pFontCombo->GetCurSel());
    if (face.isEmpty())
        return;
    // The state follows the combo even during SetState; only the report is held back.
    m_state.face = face;
    if (!m_bUpdating)
        Report(CodeFace);
}

void CKivEditText::OnSizeChange()
{
    // Capping rewrites the text, which counts as another change. The guard stops that nested call,
    // so typing 250 ends as 200 with a single report.
    if (m_bSizeChanging)
        return;
    m_bSizeChanging = true;
    if (!m_pSizeBox->text().isEmpty() && m_pSizeBox->text().toInt() > kMaxSize)
        SetSizeText(kMaxSize);
    // A number that is too small is raised in the state only. Typing 5 on the way to 50 gives a
    // size of 20 while the box keeps the 5; an empty box also reads as 20.
    m_state.size = std::max(m_pSizeBox->text().toInt(), static_cast<int>(kMinSize));
    if (!m_bUpdating)
        Report(CodeSize);
    m_bSizeChanging = false;
}

// Runs on the commit message and on loss of focus. A box left empty or at 5 is rewritten to 20,
// which goes through OnSizeChange and is reported; a number in range needs nothing more here.
void CKivEditText::OnEditCommit()
{
    const QString text = m_pSizeBox->text();
    const int value = text.toInt();
    if (text.isEmpty() || value < kMinSize)
        SetSizeText(kMinSize);
    else if (value > kMaxSize)
        SetSizeText(kMaxSize);
}

void CKivEditText::OnColorDialog()
{
    QColor color = ColorFromColorref(m_state.color);
    if (!m_colorDialog(this, color))
        return;
    m_state.color = ColorrefFromColor(color);
    // The swatch is deselected even if the chosen colour equals one of them; SetState looks for a
    // match again.
    m_nSelectedSwatch = -1;
    update(kSwatchFrame.ToQRect());
    Report(CodeColor);
}

void CKivEditText::OnStyle(CKivSkinButton& button, int& flag, int code)
{
    // The toggle starts from the button's pressed state, which SetState keeps in step with the
    // format. The flag is a reference into m_state, so the new value is in place before the
    // report.
    flag = button.IsKeepPressed() ? 0 : 1;
    button.KeepPressed(flag != 0);
    Report(code);
}

void CKivEditText::OnAlign(int alignment)
{
    m_state.alignment = alignment;
    PressAlignment(alignment);
    Report(CodeAlignment);
}

LRESULT CKivEditText::OnMessage(UINT msg, WPARAM wParam, LPARAM)
{
    if (msg == WM_KIV_EDIT_COMMIT) {
        OnEditCommit();
        return 1;
    }
    if (msg != WM_COMMAND)
        return 0;
    // The size box and the combo are filtered by the notification code in the high word. The spin
    // has no case of its own, as the size box is its buddy.
    switch (LOWORD(wParam)) {
    case IdSize:
        if (HIWORD(wParam) == EN_CHANGE)
            OnSizeChange();
        break;
    case IdFont:
        if (HIWORD(wParam) == CBN_SELCHANGE)
            OnFontChange();
        break;
    case IdColor:
        OnColorDialog();
        break;
    case IdBold:
        OnStyle(*m_pBold, m_state.bold, CodeBold);
        break;
    case IdItalic:
        OnStyle(*m_pItalic, m_state.italic, CodeItalic);
        break;
    case IdUnderline:
        OnStyle(*m_pUnderline, m_state.underline, CodeUnderline);
        break;
    case IdAlignLeft:
    case IdAlignCenter:
    case IdAlignRight:
        OnAlign(LOWORD(wParam) - IdAlignLeft);
        break;
    default:
        return 0;
    }
    return 1;
}

// EN_KILLFOCUS of the size box.
bool CKivEditText::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed here and still passed on to the base class.
    if (watched == m_pSizeBox && event->type() == QEvent::FocusOut)
        OnEditCommit();
    return CKivSidePanel::eventFilter(watched, event);
}

void CKivEditText::mousePressEvent(QMouseEvent* event)
{
    // If the size box had the focus, losing it runs OnEditCommit, so a half-typed size is settled
    // before the click changes the colour.
    m_pColorButton->setFocus();
    QWidget::mousePressEvent(event);
    const QPoint p = event->position().toPoint();
    for (int i = 0; i < kSwatchCount; ++i) {
        const RECT r = SwatchRect(i);
        // Right and bottom edges are exclusive, and a click in a gap selects nothing: x = 130 is
        // past swatch 0, which ends at 129, and before swatch 1, which starts at 134.
        if (p.x() >= r.left && p.x() < r.right && p.y() >= r.top && p.y() < r.bottom) {
            m_nSelectedSwatch = i;
            m_state.color = kSwatchColors[i];
            // Repaints all the swatches, since the frame around the previous one has to disappear
            // too.
            update(kSwatchFrame.ToQRect());
            Report(CodeColor);
            return;
        }
    }
}

void CKivEditText::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    PaintFace(dc);

    CKivAppState& app = KivApp();
    m_pLabelPainter->SetTextColor(0x454545, 0x99A8AC);
    m_pLabelPainter->SetLabelFont(&app.m_font20Bold);
    m_pLabelPainter->Draw(&dc, GetLangString(4071), 2, 10, false, false, 0);
    m_pLabelPainter->SetLabelFont(&app.m_font12Bold);
    // Pairs of string id and y position, each level with the controls placed in the constructor;
    // moving a control means changing its y here.
    const std::pair<int, int> labels[] = {{4072, 59}, {4073, 99}, {4074, 139}, {4076, 259}, {4080, 299}};
    for (const auto& [id, y] : labels)
        m_pLabelPainter->Draw(&dc, GetLangString(id), 2, y, false, false, 0);

    dc.setPen(QPen(QColor(221, 221, 221), 2));
    for (int i = 0; i < kSwatchCount; ++i) {
        dc.setBrush(ColorFromColorref(kSwatchColors[i]));
        dc.drawRect(SwatchRect(i).ToQRect());
    }
    // Drawn after all the swatches so that no neighbour's outline covers the frame.
    if (m_nSelectedSwatch >= 0) {
        const RECT r = SwatchRect(m_nSelectedSwatch);
        m_selectionFrame.DrawImage(&dc, r.left, r.top);
    }
}
