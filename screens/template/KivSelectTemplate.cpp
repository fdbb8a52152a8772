/*
 * Lets the user pick a template from a gallery filtered by category, orientation and input source.
 * A change of filter ends in SetCategory, which stops the scanner, empties the gallery and starts
 * a new scan that notifies the step. AddGalleryItem then turns entry n of m_state.m_galleryItems,
 * read under m_galleryLock, into picture n and list item n, so the three must keep the same order.
 * The choice is kept in m_state.m_nSelectedTemplate, with -1 for none, and a double click moves
 * the step on with it.
 */
#include "KivSelectTemplate.h"

#include <mutex>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include "KivFileFilters.h"
#include "KivTemplate.h"
#include "controls/KivCustomScrollBarContainer.h"
#include "controls/KivLayeredWindow.h"
#include "core/KivAppState.h"
#include "core/KivFolders.h"
#include "core/KivLanguage.h"
#include "core/KivResourceBitmap.h"
#include "core/KivSettings.h"
#include "documents/content/KivTemplateThumbScanner.h"
#include "documents/media/KivMediaCheck.h"
#include "guilib/KivLabelPainter.h"
#include "platform/KivNotify.h"
#include "platform/KivWindow.h"
#include "platform/widgets/KivFileDialog.h"

namespace {

const QColor kPaneColour(252, 252, 252);
const QColor kGalleryColour(240, 240, 240);
const QColor kRowColour(166, 225, 248);
constexpr int kHoverTime = 10; // ms

// One category row. Its index in the table is the row number on screen and the value of
// m_nCategory; the empty folder of row 0 makes the scan start at the templates folder itself.
struct Category {
    int textId;
    const char* folder;
};
const Category kCategoryTable[CKivSelectTemplate::kCategories] = {
    {4014, ""},
    {4015, "E_Common"},
    {4020, "E_Retail_Cosmetic_Apparel"},
    {4021, "E_Retail_Grocery_Mall"},
    {4022, "E_Retail_Restaurant"},
    {4017, "E_Corporate_Lobby"},
    {4016, "E_Corporate_Communication"},
    {4019, "E_Public_Health"},
    {4025, "E_Transportation"},
    {4018, "E_Banking_Finance"},
};

int RowTop(int k)
{
    // Rows are 41 pixels apart, so row 3 starts at 208. Painting and hit testing both use this,
    // which keeps the coloured band under the pointer.
    return 85 + 41 * k;
}

QString MyTemplatesFolder()
{
    return GetDocumentsProductFolder() + QStringLiteral("/User_My Templates");
}

} // namespace

// A QRect made from two points includes both, so this is 696 by 420 pixels, in the pane's
// coordinates.
const QRect CKivSelectTemplate::kToolRect(QPoint(247, 97), QPoint(942, 516));

int HitTestCategory(QPoint point)
{
    if (point.x() < 34 || point.x() > 235)
        return -1;
    for (int k = 0; k < CKivSelectTemplate::kCategories; ++k) {
        // Both ends count and the loop runs from the top, so y = 126, the end of row 0 and the
        // start of row 1, gives 0.
        if (point.y() >= RowTop(k) && point.y() <= RowTop(k) + 41)
            return k;
    }
    return -1;
}

QString CategoryFolder(int k)
{
    return k >= 1 && k < CKivSelectTemplate::kCategories ? QString::fromLatin1(kCategoryTable[k].folder) : QString();
}

CKivSelectTemplate::CKivSelectTemplate(CKivTemplate& step, CKivAppState& state, CKivTemplateThumbScanner& scanner)
    : QWidget(&step), m_step(step), m_state(state), m_scanner(scanner),
      m_pList(new CKivThumbnailList(this, IDC_LIST)), m_pBlock(new QWidget(this))
{
    setObjectName(QStringLiteral("Select Template Wnd"));
    KivSetControlId(this, 5007);
    setMouseTracking(true);

    m_pList->setGeometry(247, 97, 688, 420);
    m_pList->SetImageList(&m_landscapeImages);
    m_pList->SetIconSpacing(QSize(180, 126));
    m_pList->SetOwner(this);
    m_pBlock->setObjectName(QStringLiteral("TempBlock"));
    KivSetControlId(m_pBlock, IDC_BLOCK);
    m_pBlock->setGeometry(928, 97, 15, 420);

    m_pCategoryPainter = std::make_unique<CKivLabelPainter>(133, QPoint(0, 0), QPoint(7, 0), 100, 40);
    m_pContainer = new CKivCustomScrollBarContainer();
    m_pContainer->AttachWindow(m_pList);

    const QString texts[3] = {GetLangString(4285), GetLangString(4284),
                              GetLangString(4024) + QLatin1Char(' ') + GetLangString(4327)};
    const int ids[3] = {IDC_LANDSCAPE, IDC_PORTRAIT, IDC_INPUT_SOURCE};
    for (int i = 0; i < 3; ++i) {
        CKivCheckBox& box = m_boxes[i];
        // Created with empty rectangles; resizeEvent gives the boxes their places.
        box.Create(WS_CHILD | WS_TABSTOP | 9, {0, 0, 0, 0}, this, static_cast<UINT>(ids[i]));
        box.SetCheckboxProperties(i < 2 ? 194 : 7004, i < 2 ? 193 : 7005, texts[i], 0, 0, 3);
        box.SetRadioBtn(false);
        box.SetBkgrndColor(RGB(240, 240, 240));
        box.SetFont(&m_state.m_font12);
    }
    // Must agree with the starting values of m_bPortrait and m_nOrientation. No scan starts here:
    // the gallery stays empty until SetCategory or SetOrientation is called.
    m_boxes[0].SetCheck(true);
    m_boxes[2].LoadDisableImage(1927);

    m_btnMyTemplates.Create(GetLangString(4028), WS_CHILD | WS_VISIBLE, {35, 23, 229, 62}, this, IDC_MY_TEMPLATES);
    m_btnMyTemplates.SetBkgrndColor(RGB(240, 240, 240));
    m_btnMyTemplates.SetNormalSkin(152, 153, 154);
    m_btnMyTemplates.SetOverSkin(155, 156, 157);
    m_btnMyTemplates.SetSelectedSkin(221, 222, 223);
    m_btnMyTemplates.SetTextColor(RGB(69, 69, 69), RGB(69, 69, 69), 0, 0);
    m_btnMyTemplates.SetBtnFont(&m_state.m_font14Bold);
    m_btnMyTemplates.SetToolTipText(GetLangString(4029));
    for (CKivCheckBox& box : m_boxes)
        box.show();
}

CKivSelectTemplate::~CKivSelectTemplate() = default;

QWidget* CKivSelectTemplate::GetScrollContainer() const
{
    return m_pContainer;
}

void CKivSelectTemplate::resizeEvent(QResizeEvent*)
{
    // The QPointer turns null once the container is destroyed, hence the test. The positions below
    // are fixed and do not depend on the new size.
    if (m_pContainer) {
        m_pContainer->setGeometry(247, 97, 737, 420);
        m_pBlock->setGeometry(962, 97, 15, 420);
    }
    m_btnMyTemplates.setGeometry(35, 23, 194, 39);
    m_boxes[0].setGeometry(428, 28, 101, 21);
    m_boxes[1].setGeometry(546, 28, 101, 21);
    m_boxes[2].setGeometry(428, 59, 371, 21);
}

void CKivSelectTemplate::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), kPaneColour);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(207, 213, 219), 1));
    p.setBrush(kGalleryColour);
    // The half-pixel origin centres the one-pixel pen on whole pixels, which keeps the straight
    // edges sharp under antialiasing.
    p.drawRoundedRect(QRectF(34.5, 17.5, 955, 518), 5, 5);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(235, 18, 1, 517, QColor(202, 196, 190));
    p.fillRect(236, 18, 1, 517, Qt::white);
    // The band is 36 pixels high, since both corner points count, and leaves 5 pixels free before
    // the next row.
    p.fillRect(QRect(QPoint(34, RowTop(m_nCategory)), QPoint(234, RowTop(m_nCategory) + 35)), kRowColour);
    if (m_nHoveredCategory >= 0) {
        QColor hover = kRowColour;
        // At 60 of 255 the hover tint stays a paler shade of the selected row's colour.
        hover.setAlpha(60);
        p.fillRect(34, RowTop(m_nHoveredCategory), 201, 36, hover);
    }
    m_pCategoryPainter->SetLabelFont(&m_state.m_font12);
    for (int k = 0; k < kCategories; ++k)
        m_pCategoryPainter->DrawTextW(&p, GetLangString(kCategoryTable[k].textId), 34, 95 + 41 * k, 201, 0, false,
                                      false, 0);
    QFont heading = KivPanelFont();
    heading.setBold(true);
    p.setFont(heading);
    p.setPen(QColor(0, 0, 0, 254));
    p.drawText(QRect(244, 28, 211, 21), Qt::AlignLeft | Qt::AlignTop, GetLangString(4283));
    p.drawText(QRect(244, 59, 181, 21), Qt::AlignLeft | Qt::AlignTop, GetLangString(4288));
}

void CKivSelectTemplate::mousePressEvent(QMouseEvent* e)
{
    // A press on the pane drops the chosen template even if it hits no row. Pressing the current
    // category again starts no new scan.
    m_state.m_nSelectedTemplate = -1;
    const int k = HitTestCategory(e->position().toPoint());
    if (k >= 0 && k != m_nCategory) {
        // SetCategory does not store k, so the new row has to be recorded here; the filter
        // handlers pass m_nCategory back to it later.
        m_nCategory = k;
        update();
        SetCategory(k);
    }
}

void CKivSelectTemplate::SetCategory(int k)
{
    // The running scan is stopped before the gallery is cleared and the scanner's fields change,
    // or entries of the old category could land in the new gallery. For k = 7 the folder becomes
    // the templates folder plus "/E_Public_Health".
    m_scanner.Stop();
    ClearGallery();
    m_scanner.m_hNotifyWnd = CKivTargetHandle(&m_step);
    m_scanner.m_strFolder = m_state.m_strTemplateFolder;
    if (!CategoryFolder(k).isEmpty())
        m_scanner.m_strFolder += QLatin1Char('/') + CategoryFolder(k);
    m_scanner.m_bPortrait = m_bPortrait;
    m_scanner.m_bInputSourceOnly = m_bInputSourceOnly;
    m_scanner.Start(QString());
}

void CKivSelectTemplate::ClearGallery()
{
    {
        // The lock covers only the entries shared with the scan; the picture lists and the list
        // widget belong to the UI thread.
        std::lock_guard lock(m_state.m_galleryLock);
        m_state.m_galleryItems.clear();
    }
    m_landscapeImages.m_images.clear();
    m_portraitImages.m_images.clear();
    m_pList->DeleteAllItems();
}

void CKivSelectTemplate::SetOrientation(bool portrait)
{
    // Set first, because CurrentImages, DrawThumbnail and the new scan all go by it. The list then
    // gets the image list and the spacing that match the new picture size.
    m_bPortrait = portrait;
    ClearGallery();
    m_pList->SetPainterImages(portrait);
    m_pList->SetImageList(&CurrentImages());
    m_pList->SetIconSpacing(portrait ? QSize(178, 200) : QSize(180, 126));
    m_state.m_nSelectedTemplate = -1;
    SetCategory(m_nCategory);
}

void CKivSelectTemplate::AddGalleryItem(int n)
{
    CKivImageList& images = CurrentImages();
    // A picture already at n is taken out, so that the new one replaces it instead of pushing it
    // to n + 1.
    if (n >= 0 && static_cast<std::size_t>(n) < images.m_images.size())
        images.m_images.erase(images.m_images.begin() + n);
    QImage picture;
    {
        // The entry is used by reference, so the lock is held until its picture is drawn. An index
        // past the end, as from a notice that arrives after ClearGallery, adds nothing.
        std::lock_guard lock(m_state.m_galleryLock);
        if (n < 0 || static_cast<std::size_t>(n) >= m_state.m_galleryItems.size())
            return;
        const CKivGalleryItem& entry = *m_state.m_galleryItems[static_cast<std::size_t>(n)];
        picture = DrawThumbnail(entry.m_thumbnail, entry.m_strCaption);
    }
    // The item takes the next picture, as the list shows item i with picture i.
    if (static_cast<std::size_t>(n) > images.m_images.size())
        return;
    // With three pictures, n = 3 appends, while n = 5 has already returned above.
    images.m_images.insert(images.m_images.begin() + n, picture);
    m_pList->InsertItem(n);
    // The first item to arrive becomes the choice unless there is one; later items only select it
    // again.
    if (m_state.m_nSelectedTemplate == -1)
        m_state.m_nSelectedTemplate = 0;
    m_pList->SelectItem(m_state.m_nSelectedTemplate);
    // The container sizes the list beside its scroll bar.
    if (m_pList->GetItemCount() > 16 && m_pContainer) {
        m_pContainer->resize(737, 420);
        m_pBlock->resize(15, 420);
    }
}

QImage CKivSelectTemplate::DrawThumbnail(const QImage& image, const QString& caption) const
{
    const QSize size = m_bPortrait ? m_portraitImages.m_size : m_landscapeImages.m_size;
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The image is stretched to the target rectangle, 96 by 170 or 170 by 96, whatever its own
    // proportions.
    p.drawImage(m_bPortrait ? QRect(41, 3, 96, 170) : QRect(4, 5, 170, 96), image);
    // The mark may stand anywhere in the caption, but its case must match. The badge is drawn
    // after the thumbnail and so lies over its corner.
    if (caption.contains(QLatin1String("_tv_")))
        p.drawImage(QRect(5, 6, 30, 26), LoadPngResource(7025));
    const QString shown = QFontMetrics(m_state.m_font12).horizontalAdvance(caption) > kCaptionWidth
                              ? TruncateWithEllipsis(caption, kCaptionWidth, QFontMetrics(m_state.m_font12))
                              : caption;
    p.setFont(KivPanelFont());
    p.setPen(Qt::black);
    // The caption line sits below the thumbnail, which ends at y = 101 in landscape and 173 in
    // portrait.
    p.drawText(QRect(4, m_bPortrait ? 180 : 105, 170, 15), Qt::AlignCenter, shown);
    return picture;
}

LRESULT CKivSelectTemplate::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_NOTIFY:
        // The cast holds only for notices that carry an NMLISTVIEW, so a child that notifies this
        // pane must send that structure.
        OnNotify(*reinterpret_cast<const NMLISTVIEW*>(lParam));
        return 0;
    case WM_COMMAND: {
        // Ids 11021 to 11025 go to OnFilterCommand, which acts on the three box ids and ignores
        // the other two.
        const int id = LOWORD(wParam);
        if (id == IDC_MY_TEMPLATES)
            OnOpenMyTemplates();
        else if (id >= IDC_LANDSCAPE && id <= IDC_LANDSCAPE + 4)
            OnFilterCommand(id);
        return 0;
    }
    case WM_KIV_THUMB_HOVER:
        UpdateThumbTip();
        return 1;
    default:
        return 0;
    }
}

void CKivSelectTemplate::OnNotify(const NMLISTVIEW& nm)
{
    switch (nm.hdr.code) {
    case LVN_ITEMCHANGED:
        // The notice also comes when an item loses its selection. Only a new selected state
        // counts, so going from item 2 to item 5 leaves 5 in either order of notices.
        if (nm.uNewState & LVIS_SELECTED)
            m_state.m_nSelectedTemplate = nm.iItem;
        break;
    case NM_DBLCLK: OnTemplateDblClk(nm.iItem); break;
    case NM_HOVER: UpdateThumbTip(); break;
    default: break;
    }
}

void CKivSelectTemplate::OnTemplateDblClk(int item)
{
    m_state.m_nSelectedTemplate = item;
    // A double click beside the items gives -1: the choice is cleared and the step does not move
    // on.
    if (item == -1)
        return;
    // The choice is already in m_state when the step moves on.
    m_step.OnNext();
    HideTip();
    m_nHoveredCategory = -1;
}

void CKivSelectTemplate::OnFilterCommand(int id)
{
    if (id == IDC_LANDSCAPE || id == IDC_PORTRAIT) {
        m_nOrientation = id == IDC_LANDSCAPE ? 2 : 1;
        const bool portrait = m_nOrientation == 1;
        CKivCheckBox& chosen = m_boxes[portrait ? 1 : 0];
        CKivCheckBox& other = m_boxes[portrait ? 0 : 1];
        // The clicked box is checked again in case the click switched it off. If the other box is
        // off, nothing changed and no scan is needed; with landscape on, a click on portrait finds
        // landscape still checked and goes on.
        chosen.SetCheck(true);
        if (!other.GetCheck())
            return; // the orientation was already the choice
        other.SetCheck(false);
        if (portrait) {
            // The input-source filter is cleared before SetOrientation starts the portrait scan,
            // which would otherwise still use it. Going back to landscape enables the box but
            // leaves it unchecked.
            m_bInputSourceOnly = false;
            m_boxes[2].SetCheck(false);
        }
        m_boxes[2].setEnabled(!portrait);
        SetOrientation(portrait);
    } else if (id == IDC_INPUT_SOURCE) {
        // The flag is flipped rather than read from the box, so it stays in step only with one
        // command per click.
        m_bInputSourceOnly = !m_bInputSourceOnly;
        SetCategory(m_nCategory);
    }
}

void CKivSelectTemplate::OnOpenMyTemplates()
{
    KivFileDialogRequest request;
    request.mode = KivFileDialogRequest::Open;
    request.parent = this;
    request.filter = kContentFileFilter;
    request.initialFolder = MyTemplatesFolder();
    QString last;
    ReadSettingString(QStringLiteral("LastOpenTemplateFile"), last);
    // The remembered folder is used only if it still exists and is not empty; otherwise the dialog
    // opens in the user's own templates folder.
    if (!last.isEmpty() && QFileInfo(last).isDir() && !QDir(last).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot))
        request.initialFolder = last;
    const QStringList chosen = KivRunFileDialog(request);
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    const QString folder = QFileInfo(chosen.first()).path();
    // Written only when the folder differs from the remembered one. A cancelled dialog has
    // returned by now and leaves the setting alone.
    if (folder != last)
        WriteSettingString(QStringLiteral("LastOpenTemplateFile"), folder);
    m_step.OpenTemplate(chosen.first());
}

void CKivSelectTemplate::mouseMoveEvent(QMouseEvent* e)
{
    m_mouse = e->position().toPoint();
    // Leaving the rows removes the highlight at once, while entering one waits for the timer.
    if (HitTestCategory(m_mouse) < 0 && m_nHoveredCategory != -1) {
        m_nHoveredCategory = -1;
        update();
    }
    // Each move restarts the timer, so OnCategoryHover runs only once the pointer has rested for
    // kHoverTime.
    m_hoverTimer.start(kHoverTime, this);
}

void CKivSelectTemplate::timerEvent(QTimerEvent* e)
{
    if (e->timerId() != m_hoverTimer.timerId())
        return;
    // A QBasicTimer repeats until stopped, so this makes it fire once for each rest.
    m_hoverTimer.stop();
    OnCategoryHover(m_mouse);
}

void CKivSelectTemplate::OnCategoryHover(QPoint point)
{
    const int k = HitTestCategory(point);
    if (k < 0) {
        HideTip();
        return;
    }
    // Resting again on the same row changes nothing, so its tip is not shown anew.
    if (k != m_nHoveredCategory) {
        m_nHoveredCategory = k;
        ShowTip(GetLangString(kCategoryTable[k].textId), point);
        update();
    }
}

void CKivSelectTemplate::leaveEvent(QEvent*)
{
    // A timer still pending would fire after the pointer has left and highlight the row at the old
    // m_mouse again.
    m_hoverTimer.stop();
    HideTip();
    m_nHoveredCategory = -1;
    update();
}

void CKivSelectTemplate::UpdateThumbTip()
{
    // The list reports the pointer in its own coordinates; kToolRect and ShowTip work in the
    // pane's.
    const QPoint point = m_pList->mapTo(this, m_pList->GetMousePoint());
    const int hovered = m_pList->GetHoveredItem();
    QString caption;
    {
        // The caption is copied under the lock and shown after it is released. With no hovered
        // item, or one beyond the entries, it stays empty and the tip is hidden.
        std::lock_guard lock(m_state.m_galleryLock);
        if (hovered >= 0 && static_cast<std::size_t>(hovered) < m_state.m_galleryItems.size())
            caption = m_state.m_galleryItems[static_cast<std::size_t>(hovered)]->m_strCaption;
    }
    if (kToolRect.contains(point) && !caption.isEmpty())
        ShowTip(caption, point);
    else
        HideTip();
}

void CKivSelectTemplate::ShowTip(const QString& text, QPoint point)
{
    m_strTip = text;
    m_bTipShown = true;
    // Placed 10 pixels right of and below the pointer, in screen coordinates as QToolTip expects.
    QToolTip::showText(mapToGlobal(point) + QPoint(10, 10), text, this);
}

void CKivSelectTemplate::HideTip()
{
    // m_strTip keeps the last text, so IsTipShown is what tells whether it is on screen.
    m_bTipShown = false;
    QToolTip::hideText();
}
