/*
 * Draws the zones of a content page scaled onto a canvas, lets the user pick one and carries the
 * edits of three side panels back into the content. SetTemplate takes ownership of the content and
 * fills m_zoneRects, m_zonePictures and m_zoneEditors, maps keyed by zone index. A click on a zone
 * commits the text of the old one, sets m_nSelectedZone and opens the fitting panel. The panels
 * report through OnMessage, whose handlers update the element or page, set m_bModified and
 * repaint. Edited text stays in a rich edit control until CommitSelectedText stores it. An index
 * of -1 means no zone.
 */
#include "KivEditTemplate.h"

#include <algorithm>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include "core/KivAppState.h"
#include "core/KivLanguage.h"
#include "core/KivResourceBitmap.h"
#include "documents/content/KivContent.h"
#include "documents/content/KivImage.h"
#include "documents/content/KivText.h"
#include "documents/content/KivVideo.h"
#include "documents/media/KivMediaCheck.h"
#include "documents/richtext/KivRichEditCtrl.h"
#include "guilib/KivLabelPainter.h"
#include "guilib/KivSkinPainter.h"
#include "guilib/KivWndPainter.h"
#include "platform/KivMemory.h"
#include "platform/KivWindow.h"
#include "screens/preview/KivPreviewDlg.h"
#include "KivCanvasGeometry.h"
#include "KivEditBgImage.h"
#include "KivEditFile.h"
#include "KivEditText.h"

namespace {

constexpr QPoint kTipOffset(10, 10);
// The panels cover x 660 to 990 and y 17 to 534, level with the rounded frame that paintEvent
// draws around the canvas.
constexpr int kPanelX = 660;
constexpr int kPanelY = 17;
constexpr int kPanelWidth = 330;
constexpr int kPanelHeight = 517;
constexpr UINT kPlaceholder = 8053;
constexpr UINT kPictureCentre = 1856;
constexpr UINT kVideoCentre = 1855;
constexpr UINT kBadge = 7025;

// The right and bottom edges count as outside, so two touching rectangles share no point.
bool Contains(const RECT& r, QPoint p) { return p.x() >= r.left && p.x() < r.right && p.y() >= r.top && p.y() < r.bottom; }

// The part after the last separator, '/' or a stored Windows path's '\\'.
QString ShownFileName(const QString& path) { return QFileInfo(path).fileName().section(QLatin1Char('\\'), -1); }

RECT Inflate(const RECT& r, int d) { return {r.left - d, r.top - d, r.right + d, r.bottom + d}; }

} // namespace

CKivEditTemplate::CKivEditTemplate(QWidget* parent)
    : QWidget(parent),
      m_pLabelPainter(std::make_unique<CKivLabelPainter>(132, QPoint(0, 0), QPoint(7, 0), 100, 20)),
      m_pSelTop(std::make_unique<CKivWndPainter>(210, 212, 211, CKivWndPainter::CaptionBar)),
      m_pSelBottom(std::make_unique<CKivWndPainter>(213, 215, 214, CKivWndPainter::StatusBar)),
      m_pSelSide(std::make_unique<CKivWndPainter>(216, 217, 0, CKivWndPainter::LeftRightEdge)),
      m_pHoverTop(std::make_unique<CKivWndPainter>(314, 315, 316, CKivWndPainter::CaptionBar)),
      m_pHoverBottom(std::make_unique<CKivWndPainter>(319, 320, 321, CKivWndPainter::StatusBar)),
      m_pHoverSide(std::make_unique<CKivWndPainter>(317, 318, 0, CKivWndPainter::LeftRightEdge)),
      m_pSizeBar(std::make_unique<CKivWndPainter>(1916, 1916, 1916, CKivWndPainter::StatusBar)),
      m_pPortraitIcon(std::make_unique<CKivSkinPainter>(7007, 1)),
      m_pLandscapeIcon(std::make_unique<CKivSkinPainter>(8040, 1))
{
    setObjectName(QStringLiteral("Edit Template Wnd"));
    KivSetControlId(this, 5006);
    setMouseTracking(true);
    m_pLabelPainter->SetTextColor(RGB(68, 80, 88), RGB(172, 168, 153));

    m_pTextPanel = new CKivEditText(this);
    m_pFilePanel = new CKivEditFile(this);
    m_pBgPanel = new CKivEditBgImage(this);
    for (QWidget* panel : {static_cast<QWidget*>(m_pTextPanel), static_cast<QWidget*>(m_pFilePanel),
                           static_cast<QWidget*>(m_pBgPanel)})
        panel->setGeometry(kPanelX, kPanelY, kPanelWidth, kPanelHeight);
    m_pTextPanel->hide();
    m_pFilePanel->hide();
    m_pBgPanel->show();

    m_rcCanvas = CanvasLayoutFor(0).canvas;
    MakeButton(m_previewButton, IdPreview, 4034, 209, 7);
    MakeButton(m_editBackgroundButton, IdEditBackground, 4032, 7006, 10);
    m_previewButton.SetToolTipText(GetLangString(4035));
    m_editBackgroundButton.SetToolTipText(GetLangString(4033));
    // Has to follow MakeButton, which creates both buttons at 0, 0; this gives them their real
    // places.
    SetCanvasLayout(0);

    m_fileNameTipTimer.setSingleShot(true);
    m_fileNameTipTimer.setInterval(kFileNameTipDelay);
    // The name and the pointer's position are read when the timer fires, not when the wait begins.
    connect(&m_fileNameTipTimer, &QTimer::timeout, this, [this] { ShowTip(m_strFileName, QCursor::pos()); });
}

CKivEditTemplate::~CKivEditTemplate()
{
    // The editors tell this pane of focus changes while Qt takes them down.
    for (auto& [zone, editor] : m_zoneEditors)
        editor->removeEventFilter(this);
}

void CKivEditTemplate::MakeButton(CKivSkinButton& button, int id, int textId, UINT icon, int textOffset)
{
    button.Create(GetLangString(textId), WS_CHILD | WS_VISIBLE, {0, 0, 165, 39}, this, id);
    button.SetBkgrndColor(RGB(240, 240, 240));
    button.SetNormalSkin(152, 153, 154);
    button.SetOverSkin(155, 156, 157);
    button.SetSelectedSkin(221, 222, 223);
    button.SetTextColor(RGB(69, 69, 69), RGB(69, 69, 69), 0, 0);
    button.SetBtnFont(&KivApp().m_font12);
    button.SetIconState(1);
    button.DrawIconLeftToText(true);
    button.SetIcon(icon, icon, QPoint(10, 10), CKivSkinButton::Layout1);
    button.SetTextOffset(QPoint(textOffset, 0), CKivSkinButton::Layout0);
}

// Does not recompute the zone rectangles, which depend on m_rcCanvas; SetTemplate therefore calls
// it before BuildZoneControls.
void CKivEditTemplate::SetCanvasLayout(int portrait)
{
    const CanvasLayout layout = CanvasLayoutFor(portrait);
    m_rcCanvas = layout.canvas;
    m_editBackgroundButton.setGeometry(layout.editBackgroundButton.ToQRect());
    m_previewButton.setGeometry(layout.previewButton.ToQRect());
    m_nPortrait = layout.portrait;
    update();
}

void CKivEditTemplate::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (QWidget* panel : {static_cast<QWidget*>(m_pTextPanel), static_cast<QWidget*>(m_pFilePanel),
                           static_cast<QWidget*>(m_pBgPanel)})
        panel->setGeometry(kPanelX, kPanelY, kPanelWidth, kPanelHeight);
}

CKivElement* CKivEditTemplate::Zone(int index) const
{
    // A negative index, such as m_nSelectedZone's -1, is caught before the cast would turn it into
    // a huge number, so callers can pass it and test for null.
    return m_pZonePage && index >= 0 ? m_pZonePage->GetZone(static_cast<std::size_t>(index)) : nullptr;
}

CKivRichEditCtrl* CKivEditTemplate::GetZoneEditor(int zone) const
{
    const auto it = m_zoneEditors.find(zone);
    return it != m_zoneEditors.end() ? it->second : nullptr;
}

const CKivSkinImage* CKivEditTemplate::GetZonePicture(int zone) const
{
    const auto it = m_zonePictures.find(zone);
    return it != m_zonePictures.end() ? it->second.get() : nullptr;
}

// ---- Content ----

void CKivEditTemplate::SetTemplate(std::unique_ptr<CKivContent> content)
{
    if (!content)
        return;
    // The old content and all that refers to it must be gone before the new one moves in.
    // ClearZones also resets m_bModified, so a new template starts as unmodified.
    ClearZones();
    m_pContent = std::move(content);
    m_strFileName = ShownFileName(m_pContent->GetFilePath());
    CKivPage& local = m_pContent->GetLocalPage();
    CKivPage& global = m_pContent->GetGlobalPage();
    // Points into m_pContent and is valid just as long; ClearZones drops both together. The zones
    // come from the local page, while the global page supplies the colour and the lower background
    // picture.
    m_pZonePage = &local;
    m_nDisplayWidth = m_pContent->m_nDisplayWidth;
    m_nDisplayHeight = m_pContent->m_nDisplayHeight;
    // A square page, say 1080 x 1080, gets the portrait layout here, while the side panels are
    // told portrait only when the height exceeds the width.
    SetCanvasLayout(m_nDisplayWidth <= m_nDisplayHeight ? 1 : 0);

    m_globalBackground.DeleteImage();
    m_globalBackground.LoadImageW(global.GetBackgroundImage());
    m_strBackgroundPath = local.GetBackgroundImage();
    m_pBgPanel->SetBackground(m_strBackgroundPath, m_nDisplayHeight > m_nDisplayWidth);
    m_localBackground.DeleteImage();
    m_localBackground.LoadImageW(m_strBackgroundPath);
    m_bgColor = RGB(global.m_bgColor.red, global.m_bgColor.green, global.m_bgColor.blue);

    // Needs the canvas rectangle and the display size set above to scale the zones.
    BuildZoneControls();
    HideSidePanels();
    m_nSelectedZone = local.GetZoneCount() > 0 ? 0 : -1;
    ShowZonePanel();
}

void CKivEditTemplate::ClearZones()
{
    m_zonePictures.clear();
    // Set before any widget is hidden: with -1 the eventFilter matches no editor, so a focus
    // change during the clearing commits no text.
    m_nSelectedZone = -1;
    m_nDisplayWidth = 0;
    m_nDisplayHeight = 0;
    m_zoneRects.clear();
    m_pBgPanel->hide();
    HideSidePanels();
    m_pFilePanel->ResetPanels();
    m_rcSelection = RECT();
    m_globalBackground.DeleteImage();
    m_localBackground.DeleteImage();
    m_strBackgroundPath.clear();
    m_pBgPanel->SetBackground(QString(), false);
    for (auto& [zone, editor] : m_zoneEditors) {
        // A deleted editor stays in the map until the clear below, so none of its last events may
        // lead back to this pane.
        editor->removeEventFilter(this);
        delete editor;
    }
    m_zoneEditors.clear();
    m_bTextEditing = false;
    update(m_rcCanvas.ToQRect());
    m_pContent.reset();
    m_pZonePage = nullptr;
    m_bModified = false;
    m_nHoveredZone = -1;
    KivReleaseFreeMemory();
}

void CKivEditTemplate::SetTemplateFileName()
{
    // Reads the path again for a content that is already loaded, so the caption follows a changed
    // file path.
    if (m_pContent)
        m_strFileName = ShownFileName(m_pContent->GetFilePath());
    update();
}

void CKivEditTemplate::BuildZoneControls()
{
    if (!m_pZonePage)
        return;
    m_zoneRects.clear();
    m_zonePictures.clear();
    m_zoneEditors.clear();
    const int count = static_cast<int>(m_pZonePage->GetZoneCount());
    for (int i = 0; i < count; ++i) {
        CKivElement* element = Zone(i);
        if (!element)
            continue;
        // The keys are the page's own zone indexes. A null element is skipped without shifting the
        // later ones: if zone 1 is missing, zones 0 and 2 keep their numbers.
        m_zoneRects[i] = ContentToCanvasRect(element->GetRect(), m_rcCanvas, m_nDisplayWidth, m_nDisplayHeight);
        if (element->GetType() == KIV_ELEMENT_TEXT) {
            CreateZoneEditor(i, element);
        } else {
            auto picture = std::make_unique<CKivSkinImage>();
            LoadZonePicture(element, *picture);
            m_zonePictures[i] = std::move(picture);
        }
    }
    update(m_rcCanvas.ToQRect());
}

// Loads what the canvas shows for a picture, video or input-source zone; with a negative index it
// takes the first loaded item. The choice is also stored in the element as its current item, where
// DrawZones later looks up the clip. A zone without a file gets the placeholder.
void CKivEditTemplate::LoadZonePicture(CKivElement* element, CKivSkinImage& picture, int index)
{
    if (auto* image = dynamic_cast<CKivImage*>(element)) {
        image->SetCurrentIndex(index >= 0 ? index : image->FirstLoadedIndex());
        if (image->GetFilePath().isEmpty()) {
            picture.LoadResImage(kPlaceholder, LoadPngResource(kPictureCentre));
        } else {
            const QImage bitmap = image->GetCurrentBitmap();
            picture.LoadImageW(&bitmap);
        }
    } else if (auto* video = dynamic_cast<CKivVideo*>(element)) {
        video->SetCurrentClip(index >= 0 ? index : video->FirstLoadedIndex());
        CKivXVideo* clip = video->GetClip(video->GetCurrentClip());
        if (video->GetFilePath().isEmpty()) {
            picture.LoadResImage(kPlaceholder, LoadPngResource(kVideoCentre));
            // Makes DrawZones stretch the placeholder over the whole zone instead of fitting it
            // like a thumbnail.
            if (clip)
                clip->SetInfoMissing(1);
        } else if (clip) {
            const QImage thumbnail = clip->GetThumbnail();
            picture.LoadImageW(&thumbnail);
        }
    } else if (auto* source = dynamic_cast<CKivInSrc*>(element)) {
        // An icon number of 0 means there is none, and picture stays as it was.
        if (const int icon = KivInputSourceIcon(source->m_nSourceType))
            picture.LoadResImage(kPlaceholder, LoadPngResource(icon));
    }
}

// Gives an empty rectangle for an unknown zone and the whole zone while it has no picture.
// Otherwise the size after rotation counts, so a clip turned by 90 degrees is fitted with its
// sides swapped.
RECT CKivEditTemplate::FitPictureRect(int zone) const
{
    const auto rect = m_zoneRects.find(zone);
    if (rect == m_zoneRects.end())
        return RECT();
    const auto picture = m_zonePictures.find(zone);
    if (picture == m_zonePictures.end() || !picture->second->GetImage())
        return rect->second;
    // The leading :: reaches the free function; without it the member of the same name would hide
    // it.
    return ::FitPictureRect(rect->second, picture->second->GetAfterRotWidth(), picture->second->GetAfterRotHeight());
}

int CKivEditTemplate::HitTestZone(QPoint point) const { return ::HitTestZone(m_zoneRects, point.x(), point.y()); }

QString CKivEditTemplate::GetZoneTipText(int zone) const
{
    const int id = ZoneTipTextId(Zone(zone));
    return id ? GetLangString(id) : QString();
}

// ---- Text zones ----

float CKivEditTemplate::EditorZoom() const
{
    // Canvas pixels per page pixel: a canvas 270 high for a page 1080 high gives 0.25. Call it
    // while a template is loaded, as ClearZones leaves the height at 0.
    return static_cast<float>(m_rcCanvas.Height()) / static_cast<float>(m_nDisplayHeight);
}

void CKivEditTemplate::CreateZoneEditor(int zone, CKivElement* element)
{
    auto* editor = new CKivRichEditCtrl(this, KivApp().m_fDpiScale);
    editor->SetZoom(EditorZoom());
    if (auto* text = dynamic_cast<CKivText*>(element))
        editor->SetMarkupText(text->GetMarkup());
    // The caller must have entered the zone's rectangle already; operator[] would otherwise add an
    // empty one.
    editor->setGeometry(m_zoneRects[zone].ToQRect());
    // Stays hidden until SetTextEditing shows it; meanwhile DrawZones renders the text from the
    // element.
    editor->hide();
    editor->installEventFilter(this);
    m_zoneEditors[zone] = editor;
}

// Works on m_nSelectedZone, so it must be called with false before another zone is selected.
// Turning on shows the editor of a text zone; for other zones just the flag is set. Turning off
// stores the text first and then hides the editor.
void CKivEditTemplate::SetTextEditing(bool on)
{
    // Set before the editor is hidden below: when that takes its focus away, eventFilter finds the
    // flag off and does not commit a second time.
    m_bTextEditing = on;
    CKivRichEditCtrl* editor = GetZoneEditor(m_nSelectedZone);
    const bool textZone = dynamic_cast<CKivText*>(Zone(m_nSelectedZone)) != nullptr;
    if (on) {
        if (textZone && editor) {
            update(m_rcCanvas.ToQRect());
            editor->show();
        }
        return;
    }
    if (!m_pContent)
        return;
    if (textZone)
        CommitSelectedText();
    if (editor)
        editor->hide();
    update(m_rcCanvas.ToQRect());
}

void CKivEditTemplate::CommitSelectedText()
{
    auto* text = dynamic_cast<CKivText*>(Zone(m_nSelectedZone));
    CKivRichEditCtrl* editor = GetZoneEditor(m_nSelectedZone);
    if (!text || !editor)
        return;
    // The element holds the text twice, as RTF and as markup, and both must be replaced together
    // to stay equal. The markup is taken with the zoom that the editor was created with.
    text->SetRtf(editor->GetRtfText());
    text->SetMarkup(editor->GetMarkupText(EditorZoom()));
}

void CKivEditTemplate::FillTextPanel(int zone)
{
    CKivRichEditCtrl* editor = GetZoneEditor(zone);
    if (!editor)
        return;
    TextFontSettings settings;
    editor->GetFontSettings(settings);
    // The direction comes from the element, where OnTextFormatChanged stores it; the other
    // settings are read from the editor.
    const auto* text = dynamic_cast<const CKivText*>(Zone(zone));
    m_pTextPanel->SetState(settings.face, settings.size, settings.color, settings.bold, settings.italic,
                           settings.underline, settings.alignment, text ? text->m_nTextDirection : 0,
                           editor->GetZoom());
}

// The element keeps its old text while the user types; the new text reaches it when the editor
// loses the focus or editing is turned off.
void CKivEditTemplate::OnZoneTextChanged()
{
    if (m_nSelectedZone < 0)
        return;
    m_bModified = true;
    UpdateZone(m_nSelectedZone);
}

void CKivEditTemplate::OnTextFormatChanged(const int* code)
{
    CKivElement* element = Zone(m_nSelectedZone);
    // A null pointer or a code of 0 reports no change and leaves everything as it is.
    if (!m_pContent || !code || *code == 0 || !element || element->GetType() != KIV_ELEMENT_TEXT)
        return;
    m_bModified = true;
    if (auto* text = dynamic_cast<CKivText*>(element)) {
        // The panel's whole state is taken over, whichever setting changed. Style, colour and
        // direction go into the element at once. Face, size and alignment go just to the editor.
        const TextFormatState state = m_pTextPanel->GetState();
        text->m_bItalic = state.italic;
        text->m_bBold = state.bold;
        text->m_bUnderLine = state.underline;
        text->m_textColor = {static_cast<std::uint8_t>(GetRValue(state.color)),
                             static_cast<std::uint8_t>(GetGValue(state.color)),
                             static_cast<std::uint8_t>(GetBValue(state.color))};
        text->m_nTextDirection = state.extra;
        CKivRichEditCtrl* editor = GetZoneEditor(m_nSelectedZone);
        if (editor && editor->isEnabled()) {
            editor->ApplyDefaultFont({state.face, state.bold, state.italic, state.underline, state.size, state.color,
                                      state.alignment});
        }
    }
    update(m_rcCanvas.ToQRect());
}

// Commits the text when the selected zone's editor loses the focus, for instance to a control of
// the text panel. The editor stays open, and the event is passed on.
bool CKivEditTemplate::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && m_bTextEditing && m_pContent &&
        watched == GetZoneEditor(m_nSelectedZone) && dynamic_cast<CKivText*>(Zone(m_nSelectedZone)))
        CommitSelectedText();
    return QWidget::eventFilter(watched, event);
}

LRESULT CKivEditTemplate::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_KIV_RICHEDIT_CHAR:
        OnZoneTextChanged();
        return 1;
    case WM_KIV_TEXT_FORMAT_CHANGED:
        OnTextFormatChanged(reinterpret_cast<const int*>(wParam));
        return 1;
    case WM_KIV_ZONE_CONTENT_CHANGED:
        OnZoneContentChanged(wParam, lParam);
        return 1;
    case WM_KIV_ZONE_TYPE_CHANGED:
        OnZoneTypeChanged(reinterpret_cast<const int*>(wParam));
        return 1;
    case WM_KIV_BACKGROUND_CHANGED:
        OnBackgroundChanged();
        return 1;
    case WM_COMMAND:
        if (LOWORD(wParam) == IdPreview)
            OnPreview();
        else if (LOWORD(wParam) == IdEditBackground)
            ChooseBackgroundImage();
        return 0;
    default:
        return 0;
    }
}

void CKivEditTemplate::OnPreview()
{
    if (m_bTextEditing) {
        // Turning editing off stores the typed text, so that the preview has it; turning it on
        // brings the editor back.
        SetTextEditing(false);
        SetTextEditing(true);
    }
    if (!m_pContent)
        return;
    m_pPreview.reset();
    // While m_pPreview is set, paintEvent draws nothing, so it must be reset once DoModal returns.
    // The dialog borrows the content, which stays owned here.
    m_pPreview = std::make_unique<CPreviewDlg>(this);
    m_pPreview->m_pContent = m_pContent.get();
    m_pPreview->DoModal();
    m_pPreview.reset();
}

// ---- Zone changes and background ----

void CKivEditTemplate::OnZoneContentChanged(WPARAM index, LPARAM showOnly)
{
    CKivElement* element = Zone(m_nSelectedZone);
    if (!m_pContent || !element)
        return;
    // Examples of index and showOnly: 3 and 1 show item 3 without setting m_bModified; 1 and 0
    // report a change that leaves the picture alone, such as the transition time, and end here; 0
    // and 0 mark a change and load the first loaded item.
    if (showOnly != 1) {
        m_bModified = true;
        if (index == 1)
            return;
    }
    // operator[] adds an empty entry for a zone that has no picture yet, and the next lines fill
    // it.
    auto& picture = m_zonePictures[m_nSelectedZone];
    if (!picture)
        picture = std::make_unique<CKivSkinImage>();
    LoadZonePicture(element, *picture, showOnly == 1 ? static_cast<int>(index) : -1);
    update(m_rcCanvas.ToQRect());
}

void CKivEditTemplate::OnZoneTypeChanged(const int* type)
{
    if (!m_pContent || !type)
        return;
    // The element is looked up after this call, since the page may have put another object in the
    // zone's place.
    m_pZonePage->ChangeZoneType(m_nSelectedZone, *type);
    CKivElement* element = Zone(m_nSelectedZone);
    if (!element)
        return;
    m_bModified = true;
    if (*type == KIV_ELEMENT_IMAGE) {
        if (dynamic_cast<CKivImage*>(element))
            m_pZonePage->UpdateZoneActiveFlags();
    } else if (*type == KIV_ELEMENT_VIDEO || *type == KIV_ELEMENT_INPUTSOURCE) {
        // Comes before this zone's own flag is set, so that it holds 1 afterwards whatever the
        // page does to the flags.
        m_pZonePage->ClearZoneActiveFlags();
        element->m_bVideoAllowed = 1;
    }
    OnZoneContentChanged(0, 0);
    // Stays last, because SetElement reads the flag set above to enable the type buttons. It also
    // replaces the element pointer that the panel held before the change of type.
    m_pFilePanel->SetElement(element, m_nDisplayHeight > m_nDisplayWidth);
}

// Keeps the stored path, the loaded picture and the page in step. With an empty path paintEvent
// skips the local picture, and what lies below it shows. Setting m_bModified is left to the
// callers.
void CKivEditTemplate::SetPageBackground(const QString& path)
{
    m_strBackgroundPath = path;
    m_localBackground.LoadImageW(path);
    if (m_pContent)
        m_pContent->GetLocalPage().SetBackgroundImage(path, true);
    update(m_rcCanvas.ToQRect());
}

void CKivEditTemplate::OnBackgroundChanged()
{
    m_bModified = true;
    SetPageBackground(m_pBgPanel->GetImagePath());
}

void CKivEditTemplate::ChooseBackgroundImage()
{
    const QString path = KivRunBackgroundDialog(this, m_nDisplayHeight > m_nDisplayWidth);
    if (!path.isEmpty() && KivAcceptBackgroundFile(this, path)) {
        m_bModified = true;
        // SetImagePath sends no report, so the page is updated by the call below and not through
        // OnBackgroundChanged. A cancelled dialog or a refused file changes nothing.
        m_pBgPanel->SetImagePath(path);
        SetPageBackground(path);
    }
    update();
}

// ---- Selection and panels ----

void CKivEditTemplate::HideSidePanels()
{
    m_pBgPanel->hide();
    m_pTextPanel->hide();
    m_pFilePanel->hide();
}

// The zone must be the selected one and must have an element: SetTextEditing works on
// m_nSelectedZone, and the pointer is used without a test. Both callers see to that.
void CKivEditTemplate::ShowPanelFor(int zone)
{
    CKivElement* element = Zone(zone);
    m_rcSelection = m_zoneRects[zone];
    HideSidePanels();
    const bool portraitRules = m_nDisplayHeight > m_nDisplayWidth;
    switch (element->GetType()) {
    case KIV_ELEMENT_INPUTSOURCE:
    case KIV_ELEMENT_VIDEO:
    case KIV_ELEMENT_IMAGE:
        // SetElement fills one list panel, so all are emptied first.
        m_pFilePanel->ResetPanels();
        m_pFilePanel->SetElement(element, portraitRules);
        m_pFilePanel->show();
        break;
    case KIV_ELEMENT_TEXT:
        HideZoneTip();
        m_pTextPanel->show();
        SetTextEditing(true);
        FillTextPanel(zone);
        // The editor is a child widget and covers its zone, so the frame has to lie 4 pixels
        // outside it: 100, 100 to 200, 150 becomes 96, 96 to 204, 154.
        m_rcSelection = Inflate(m_rcSelection, 4);
        break;
    default:
        // There is no panel for any other type, so the zone is deselected again.
        m_rcSelection = RECT();
        m_nSelectedZone = -1;
        break;
    }
    update();
}

void CKivEditTemplate::ShowZonePanel()
{
    m_nHoveredZone = -1;
    if (m_nSelectedZone < 0 || !Zone(m_nSelectedZone)) {
        m_rcSelection = RECT();
        HideSidePanels();
        update();
        return;
    }
    ShowPanelFor(m_nSelectedZone);
}

void CKivEditTemplate::mousePressEvent(QMouseEvent* event)
{
    // Takes the focus from an open editor, and eventFilter then commits its text while the old
    // zone is still selected. That also happens on a click outside the canvas, which leaves the
    // selection alone.
    m_previewButton.setFocus();
    event->accept(); // the step window behind would take the focus
    const QPoint point = event->position().toPoint();
    if (event->button() != Qt::LeftButton || !Contains(m_rcCanvas, point))
        return;
    const int zone = HitTestZone(point);
    if (zone < 0) {
        update();
        return;
    }
    // Must run before m_nSelectedZone changes, or the old zone's text would not be stored and its
    // editor would stay visible.
    if (m_bTextEditing)
        SetTextEditing(false);
    m_nHoveredZone = -1;
    m_nSelectedZone = zone;
    if (!Zone(zone)) {
        update();
        return;
    }
    ShowPanelFor(zone);
    // One click selects a text zone and types into it.
    if (CKivRichEditCtrl* editor = GetZoneEditor(zone); editor && editor->isVisible())
        editor->setFocus();
}

// ---- Pointing ----

void CKivEditTemplate::mouseMoveEvent(QMouseEvent* event)
{
    m_hover.Moved(event->position().toPoint());
    QWidget::mouseMoveEvent(event);
}

void CKivEditTemplate::leaveEvent(QEvent* event)
{
    HideZoneTip();
    QWidget::leaveEvent(event);
}

void CKivEditTemplate::UpdateZone(int zone)
{
    // The map holds no -1, so callers can pass m_nHoveredZone without a test.
    const auto it = m_zoneRects.find(zone);
    if (it != m_zoneRects.end())
        update(it->second.ToQRect());
}

void CKivEditTemplate::ShowTip(const QString& text, QPoint global)
{
    m_strTipText = text;
    m_bTipActive = true;
    // An empty text makes QToolTip hide the tip.
    QToolTip::showText(global + kTipOffset, text, this);
}

void CKivEditTemplate::OnMouseHover()
{
    const QPoint point = m_hover.Point();
    // A new hover ends the wait for the file name tip; the caption branch below starts it afresh.
    m_fileNameTipTimer.stop();
    if (Contains(m_rcCanvas, point)) {
        const int zone = HitTestZone(point);
        if (zone != m_nHoveredZone || zone == -1) {
            m_strTipText = GetZoneTipText(zone);
            // The old zone is repainted while m_nHoveredZone still names it, then the new one, so
            // that the hover frame moves along.
            UpdateZone(m_nHoveredZone);
            m_nHoveredZone = zone;
            UpdateZone(zone);
        }
        ShowTip(m_strTipText, mapToGlobal(point));
    } else if (Contains(m_rcCaption, point)) {
        m_fileNameTipTimer.start();
    } else {
        m_bTipActive = false;
        QToolTip::hideText();
        m_nHoveredZone = -1;
        update(m_rcCanvas.ToQRect());
    }
}

void CKivEditTemplate::HideZoneTip()
{
    // Must precede the reset of m_nHoveredZone, or the hover frame would stay until some other
    // repaint.
    UpdateZone(m_nHoveredZone);
    m_fileNameTipTimer.stop();
    m_hover.Stop();
    if (m_bTipActive)
        QToolTip::hideText();
    m_bTipActive = false;
    m_nHoveredZone = -1;
}

// ---- Painting ----

void CKivEditTemplate::paintEvent(QPaintEvent*)
{
    // The preview moves the content's current pictures while it runs.
    if (m_pPreview)
        return;
    QPainter dc(this);
    dc.fillRect(rect(), QColor(252, 252, 252));
    dc.setPen(QColor(207, 213, 219));
    dc.setBrush(QColor(240, 240, 240));
    dc.drawRoundedRect(QRectF(34.5, 17.5, 619, 516), 5, 5);
    const QRect canvas = m_rcCanvas.ToQRect();
    dc.fillRect(canvas, ColorFromColorref(m_bgColor));
    dc.setBrush(Qt::NoBrush);
    // drawRect puts its right and bottom lines one pixel beyond the rectangle, so 1 is taken off
    // to keep the border inside the canvas.
    dc.drawRect(canvas.adjusted(0, 0, -1, -1));
    DrawCaptionAndHint(dc);

    if (m_pContent && !m_bSaving) {
        dc.save();
        // The layers go from the bottom up: page colour, global picture, local picture, zones. The
        // clip holds the two pictures to the canvas and is lifted before the zones are drawn.
        dc.setClipRect(canvas);
        if (!m_pContent->GetGlobalPage().GetBackgroundImage().isEmpty())
            m_globalBackground.DrawImage(&dc, canvas.x(), canvas.y(), canvas.width(), canvas.height());
        if (!m_strBackgroundPath.isEmpty())
            m_localBackground.DrawImage(&dc, canvas.x(), canvas.y(), canvas.width(), canvas.height());
        dc.restore();
        DrawZones(dc);
    }
    if (!m_rcSelection.IsEmpty())
        DrawSelectionFrame(dc, m_rcSelection);
    const auto hovered = m_zoneRects.find(m_nHoveredZone);
    if (hovered != m_zoneRects.end()) {
        // The selected zone already has its own frame, so under the pointer it gets just the size
        // caption.
        if (m_nHoveredZone != m_nSelectedZone)
            DrawHoverFrame(dc, hovered->second);
        DrawZoneSizeCaption(dc, m_nHoveredZone);
    }
    (m_nPortrait ? m_pPortraitIcon : m_pLandscapeIcon)->Draw(&dc, 46, 498, 0);
    // Ended before the message goes out, so that no painter is open on this pane while the parent
    // handles it.
    dc.end();
    SendMessage(parentWidget(), WM_KIV_CANVAS_PAINTED, 0, 0);
}

void CKivEditTemplate::DrawCaptionAndHint(QPainter& dc)
{
    CKivAppState& app = KivApp();
    // The label painter is shared with DrawZoneSizeCaption, so font and colour have to be set
    // again before each text.
    m_pLabelPainter->SetTextColor(RGB(54, 65, 81), RGB(172, 168, 153));
    m_pLabelPainter->SetLabelFont(&app.m_font20Bold);
    const QFontMetrics metrics(app.m_font20Bold);
    QString caption = m_strFileName;
    // A name that is too wide is cut for drawing alone; the caption's tip shows m_strFileName in
    // full.
    if (metrics.horizontalAdvance(caption) > kCaptionWidth)
        caption = TruncateWithEllipsis(caption, kCaptionWidth, metrics);
    m_pLabelPainter->Draw(&dc, caption, 40, 20, false, false, 0);
    m_pLabelPainter->SetLabelFont(&app.m_font12);
    m_pLabelPainter->SetTextColor(RGB(99, 99, 99), RGB(172, 168, 153));
    m_pLabelPainter->Draw(&dc, GetLangString(m_nPortrait ? 4324 : 4036), 66, 501, false, false, 0);
}

void CKivEditTemplate::DrawBadge(QPainter& dc, const RECT& r) { m_badge.DrawImage(&dc, r.left, r.top); }

void CKivEditTemplate::DrawZones(QPainter& dc)
{
    if (!m_pZonePage)
        return;
    // Loaded for this pass and deleted after the loop; DrawBadge relies on it in between.
    m_badge.LoadResImage(kBadge);
    const bool landscape = m_nDisplayWidth > m_nDisplayHeight;
    for (const auto& [zone, r] : m_zoneRects) {
        CKivElement* element = Zone(zone);
        if (!element)
            continue;
        const bool badge = landscape && element->Is16x9();
        // count is asked first, because operator[] alone would add an empty entry for a text zone.
        CKivSkinImage* picture = m_zonePictures.count(zone) ? m_zonePictures[zone].get() : nullptr;
        switch (element->GetType()) {
        case KIV_ELEMENT_IMAGE:
            // A zone with m_bIsMutable 0 is left out, and the page background stays visible in its
            // place.
            if (!element->m_bIsMutable || !picture)
                break;
            picture->DrawImage(&dc, r.left, r.top, r.Width(), r.Height(), false);
            if (badge)
                DrawBadge(dc, r);
            break;
        case KIV_ELEMENT_VIDEO: {
            // The fitted thumbnail may not fill the zone, and the rest stays black. A zone that
            // draws no picture is a plain black box.
            dc.fillRect(r.ToQRect(), Qt::black);
            auto* video = dynamic_cast<CKivVideo*>(element);
            if (!element->m_bIsMutable || !picture || !video)
                break;
            const CKivXVideo* clip = video->GetClip(video->GetCurrentClip());
            if (clip && clip->IsInfoMissing()) {
                picture->LoadResImage(kPlaceholder, LoadPngResource(kVideoCentre));
                picture->DrawImage(&dc, r.left, r.top, r.Width(), r.Height(), false);
            } else {
                const RECT fit = FitPictureRect(zone);
                picture->DrawImage(&dc, fit.left, fit.top, fit.Width(), fit.Height());
            }
            if (badge)
                DrawBadge(dc, r);
            break;
        }
        case KIV_ELEMENT_INPUTSOURCE:
            if (picture)
                picture->DrawImage(&dc, r.left, r.top, r.Width(), r.Height(), false);
            // Drawn without the badge test: an input source gets it whatever its shape, the page's
            // orientation or its icon.
            DrawBadge(dc, r);
            break;
        case KIV_ELEMENT_TEXT: {
            // A visible editor paints itself.
            const CKivRichEditCtrl* editor = GetZoneEditor(zone);
            if (editor && editor->isVisible())
                break;
            if (auto* text = dynamic_cast<CKivText*>(element)) {
                text->RenderForPage(&dc, static_cast<float>(r.left), static_cast<float>(r.top),
                                    static_cast<float>(r.Width()), static_cast<float>(r.Height()));
            }
            break;
        }
        default:
            break;
        }
    }
    m_badge.DeleteImage();
}

void CKivEditTemplate::DrawSelectionFrame(QPainter& dc, const RECT& r)
{
    const int bar = m_pSelTop->GetHeight();
    // The sides run between the bars: with a bar 8 high, a frame from y 100 to 200 gets sides from
    // 108 to 192. The top bar's height is used at both ends.
    m_pSelSide->DrawLeftRightEdge(&dc, {r.left, r.top + bar, r.right, r.bottom - bar}, 0);
    m_pSelTop->Draw(&dc, r, 0);
    m_pSelBottom->Draw(&dc, r, 0);
}

void CKivEditTemplate::DrawHoverFrame(QPainter& dc, const RECT& r)
{
    // An alpha of 200 out of 255 lets the zone's picture show faintly through the tint.
    dc.fillRect(r.ToQRect(), QColor(134, 210, 243, 200));
    // The sides reach 4 pixels under each bar: with a bar 10 high they start 6 below the top. They
    // are drawn first so that the bars cover the overlap.
    const int inset = m_pHoverTop->GetHeight() - 4;
    m_pHoverSide->DrawLeftRightEdge(&dc, {r.left, r.top + inset, r.right, r.bottom - inset}, 0);
    m_pHoverTop->Draw(&dc, r, 0);
    m_pHoverBottom->Draw(&dc, r, 0);
}

void CKivEditTemplate::DrawZoneSizeCaption(QPainter& dc, int zone)
{
    const CKivElement* element = Zone(zone);
    if (!element || element->GetType() == KIV_ELEMENT_TEXT)
        return;
    const RECT& r = m_zoneRects[zone];
    m_pSizeBar->Draw(&dc, r, 0);
    // Shows the zone's size on the page, not its scaled size on the canvas.
    const QString text =
        QStringLiteral("%1 x %2").arg(element->GetRect().Width()).arg(element->GetRect().Height());
    const QFont& font = KivApp().m_font12;
    const int width = QFontMetrics(font).horizontalAdvance(text);
    m_pLabelPainter->SetLabelFont(&font);
    m_pLabelPainter->SetTextColor(RGB(0, 0, 0), RGB(172, 168, 153));
    // Centres the text, then moves it 5 to the left. With left 100 and width 80, a text 50 wide
    // starts at 100 + 15 - 5 = 110. One 120 wide would start left of the zone, so max holds it at
    // 100, and it starts at 95.
    const int x = std::max(r.left, r.left + (r.Width() - width) / 2) - 5;
    m_pLabelPainter->Draw(&dc, text, x, r.bottom - 20, false, false, 0);
}
