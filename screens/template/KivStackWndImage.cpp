/*
 * Edits the picture list of an image zone in a table of parallel arrays (path, crop, quarter
 * turns), where one index means the same slot in the table, the strip and the element.
 * LoadFromElement fills the table, the messages handled in OnMessage change it, and SaveToElement
 * writes it back. A change goes into the table first, then to the strip or tile, and the owner is
 * told so that it can follow. m_nCurrent is the slot the tile handlers act on. Two flags,
 * m_bWritingSeconds and m_bLoading, keep the panel's own writes to the seconds box from being
 * reported as user edits.
 */
#include "KivStackWndImage.h"

#include <QDir>
#include <QEvent>
#include <QPainter>
#include "KivFileFilters.h"
#include "core/KivAppState.h"
#include "core/KivFolders.h"
#include "core/KivSettings.h"
#include "core/KivTextUtil.h"
#include "documents/content/KivImage.h"
#include "guilib/KivChildWindow.h"
#include "guilib/KivLabelPainter.h"
#include "platform/widgets/KivFileDialog.h"

namespace {

constexpr int kMinSeconds = 5;
constexpr int kMaxSeconds = 60;
constexpr DWORD kChildStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

// Applies the commit rule first, so the result lies in 5 to 60 even while the box holds unfinished
// text: an empty box gives 5, "75" gives 60.
int SecondsValue(const QString& text)
{
    return KivSecondsOnCommit(text, kMinSeconds, kMaxSeconds).toInt();
}

} // namespace

// Only the upper bound is applied during typing. With a limit of 60, "75" becomes "60" at once,
// but "3" must stay because it may be the start of "30", and an empty text must stay so that the
// user can clear the box.
QString KivSecondsAfterChange(const QString& text, int upper)
{
    if (!text.isEmpty() && text.toInt() > upper)
        return QString::number(upper);
    return text;
}

// Text that is not a number converts to 0 and so ends at lower, provided lower is above 0. With 5
// and 60, "3" gives "5", "75" gives "60" and "42" comes back unchanged.
QString KivSecondsOnCommit(const QString& text, int lower, int upper)
{
    if (text.isEmpty() || text.toInt() < lower)
        return QString::number(lower);
    if (text.toInt() > upper)
        return QString::number(upper);
    return text;
}

CKivStackWndImage::CKivStackWndImage()
    : m_pLabel(std::make_unique<CKivLabelPainter>(132, QPoint(0, 0), QPoint(7, 0), 100, 20))
{
    // The default photo path is the mark of an empty slot. IsFilled and FirstFreeSlot compare
    // against it, so a slot must never be emptied by storing an empty string.
    m_strPaths.fill(KIV_DEFAULT_PHOTO);
}

CKivStackWndImage::~CKivStackWndImage() = default;

void CKivStackWndImage::Create(QWidget* parent, const RECT& rect, DWORD style, int id)
{
    KivCreateChild(this, parent, rect, style, static_cast<UINT>(id));
    setAcceptDrops(true);
    // The strip is created before Clear runs, because Clear resets the strip's items only when
    // m_pStrip is set. As a child widget it is destroyed by Qt together with the panel.
    m_pStrip = new CKivContentListContainer(this, KIV_STRIP_PHOTO);
    m_pStrip->Create(this, kChildStyle, ID_STRIP);
    m_tile.Create(this, {1, 38, 328, 280}, kChildStyle, ID_TILE);
    Clear();
    CreateSecondsBox();
    SetSecondsText(QStringLiteral("5"));
    // Applies the real layout; the event argument is unused, so null is fine here.
    resizeEvent(nullptr);
}

void CKivStackWndImage::CreateSecondsBox()
{
    m_secondsBox.m_rcBorder = {0, 0, 33, 28};
    m_secondsBox.m_bCommitMode = 1;
    m_secondsBox.m_bLiveLayout = 0;
    // This position is provisional: resizeEvent moves the box to 165, 340 at the end of Create.
    m_secondsBox.Create(kChildStyle | ES_NUMBER | ES_CENTER, {89, 383, 122, 411}, this, ID_SECONDS);
    // Two digits are enough for the upper limit of 60.
    m_secondsBox.SetLimitText(2);
    m_secondsBox.m_bNumberOnly = 1;
    m_secondsBox.InitSkin();
    m_secondsBox.SetReadOnly(false);
    m_secondsBox.m_bCaretInReadOnly = 1;
    m_secondsBox.m_bCaretActive = 1;
    m_secondsBox.setToolTip(GetLangString(4068));
    // Routes the box's events through eventFilter, which commits the seconds when the box loses
    // focus.
    m_secondsBox.installEventFilter(this);
    m_secondsSpin.Create(kChildStyle | UDS_WRAP | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS,
                         {198, 340, 219, 370}, this, ID_SPIN);
    m_secondsSpin.LoadSkinImages();
    m_secondsSpin.SetRange(kMinSeconds, kMaxSeconds);
    m_secondsSpin.SetBuddy(&m_secondsBox);
}

// The event is only observed: the base class result is returned, so the box still handles its own
// focus change after the commit.
bool CKivStackWndImage::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == &m_secondsBox && e->type() == QEvent::FocusOut)
        OnEditCommit();
    return QWidget::eventFilter(watched, e);
}

void CKivStackWndImage::resizeEvent(QResizeEvent*)
{
    m_tile.setGeometry(1, 0, width() - 3, 242);
    // A resize can arrive before Create has built the strip.
    if (m_pStrip)
        m_pStrip->setGeometry(0, 239, 328, 94);
    m_secondsBox.setGeometry(165, 340, 33, 28);
    m_secondsSpin.setGeometry(198, 340, 21, 30);
    update();
}

void CKivStackWndImage::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    dc.fillRect(rect(), ColorFromColorref(RGB(240, 240, 240)));
    m_pLabel->SetTextColor(RGB(69, 69, 69), RGB(172, 168, 153));
    KivPaintAddHint(dc, 375);
    m_pLabel->SetLabelFont(&KivApp().m_font12Bold);
    m_pLabel->Draw(&dc, GetLangString(4067), 12, 347, false, false, 0);
    m_pLabel->SetLabelFont(&KivApp().m_font12);
    m_pLabel->Draw(&dc, GetLangString(4313), 215, 347, false, false, 0);
}

void CKivStackWndImage::mousePressEvent(QMouseEvent*)
{
    // Clicking the panel's background takes the focus from the seconds box, and that focus loss
    // commits a half-typed value.
    setFocus();
}

// Handles what the tile, the strip and the seconds box report. For WM_KIV_STRIP_DROPFILES, wParam
// carries the address of a QStringList, so the list must stay alive until this call returns.
LRESULT CKivStackWndImage::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_KIV_TILE_DELETE: OnTileDelete(); return 1;
    case WM_KIV_TILE_ROTATED: OnTileRotated(); return 1;
    case WM_KIV_TILE_CROPPED: OnTileCropped(); return 1;
    case WM_KIV_STRIP_SELECT: OnStripSelect(static_cast<int>(wParam)); return 1;
    case WM_KIV_STRIP_ADD: OpenAddDialog(); return 1;
    case WM_KIV_STRIP_MOVED: SwapSlots(static_cast<int>(wParam), static_cast<int>(lParam), false); return 1;
    case WM_KIV_STRIP_DROPFILES: OnDropFiles(*reinterpret_cast<const QStringList*>(wParam)); return 1;
    case WM_KIV_EDIT_COMMIT: OnEditCommit(); return 1;
    case WM_COMMAND:
        if (LOWORD(wParam) == ID_SECONDS && HIWORD(wParam) == EN_CHANGE)
            OnSecondsChange();
        return 0;
    case WM_KIV_OPERATION_RESULT: KivCloseSpinner(m_spinner); return 0;
    default: return 0;
    }
}

// Resets the table entry only. The strip item and the tile keep their content until the caller
// updates them.
void CKivStackWndImage::EmptySlot(int slot)
{
    m_strPaths[slot] = KIV_DEFAULT_PHOTO;
    m_rcClip[slot] = {};
    m_nTurns[slot] = 0;
}

// Shows a slot in the tile, or clears the tile when the slot is out of range or empty. The zone
// and its aspect are set first, then the image is loaded, turned, and given its crop, since the
// stored crop belongs to the turned picture.
void CKivStackWndImage::ShowImage(int slot)
{
    if (slot < 0 || slot >= kSlots || !IsFilled(slot)) {
        m_tile.ClearImage();
        return;
    }
    m_tile.m_rcZone = m_rcZone;
    // A zone of 400 by 200 gives 2.0. A zone without height falls back to a square, which avoids a
    // division by zero.
    m_tile.m_dAspect = m_rcZone.Height() > 0 ? static_cast<double>(m_rcZone.Width()) / m_rcZone.Height() : 1.0;
    m_tile.SetImage(m_strPaths[slot]);
    m_tile.m_nRotation = m_nTurns[slot];
    // The turns 0 to 3 have the same values as the GDI+ rotations by 0, 90, 180 and 270 degrees
    // without a flip, so the cast is direct.
    m_tile.m_image.RotateImage(static_cast<RotateFlipType>(m_nTurns[slot]));
    m_tile.SetRotationClip(m_rcClip[slot]);
    m_tile.update();
}

void CKivStackWndImage::Clear()
{
    for (int i = 0; i < kSlots; ++i)
        EmptySlot(i);
    m_tile.ClearImage();
    // With the flag set, OnSecondsChange returns at once, so resetting the box to 5 does not reach
    // the owner as a change.
    m_bWritingSeconds = true;
    SetSecondsText(QStringLiteral("5"));
    m_bWritingSeconds = false;
    if (m_pStrip)
        List()->ResetItems();
}

void CKivStackWndImage::SetStripItem(int slot)
{
    List()->SetImageItem(slot, m_strPaths[slot], m_nTurns[slot], m_rcClip[slot]);
}

// Replaces the whole table with the element's pictures. The element's current index is moved
// through all slots, because GetFilePath takes no index and depends on it, and is set to the shown
// slot afterwards. The seconds are written while m_bLoading is set, so loading posts no change to
// the owner.
void CKivStackWndImage::LoadFromElement(CKivImage* element)
{
    if (!element)
        return;
    Clear();
    m_bLoading = true;
    const int c = element->GetCurrentIndex();
    // A current index beyond the loaded pictures falls back to the first loaded one: with 3
    // loaded, index 4 is replaced while index 2 is kept.
    m_nCurrent = c < element->CountLoaded() ? c : element->FirstLoadedIndex();
    for (int i = 0; i < kSlots; ++i) {
        element->SetCurrentIndex(i);
        const CKivXImage* picture = element->GetItem(i);
        m_rcClip[i] = picture->GetClipRect();
        // Keeps the quarter turns and drops the flip bit of the GDI+ value: 6, a half turn with a
        // flip, becomes 2.
        m_nTurns[i] = picture->GetRotateFlipType() & 3;
        const QString path = element->GetFilePath();
        if (path.isEmpty()) {
            // Also undoes the crop and turns just copied, so an empty slot carries no leftovers.
            EmptySlot(i);
        } else {
            m_strPaths[i] = path;
            SetStripItem(i);
        }
    }
    m_rcZone = element->GetRect();
    element->SetCurrentIndex(m_nCurrent);
    ShowImage(m_nCurrent);
    SetSecondsText(QString::number(element->GetPictureDuration()));
    m_bLoading = false;
    List()->m_nCurrent = m_nCurrent;
    List()->ScrollToSlot(List()->m_nCount - 1);
    List()->update();
    SendToOwner(WM_KIV_STRIP_SELECT, m_nCurrent, 0);
}

// Selects the slot in the element first, since the setters below act on its current index. Turns
// are handed over in degrees, so 3 becomes 270. An empty slot is written as an empty path, which
// LoadFromElement reads back as empty.
void CKivStackWndImage::WriteSlot(int slot, CKivImage* element)
{
    element->SetCurrentIndex(slot);
    if (IsFilled(slot)) {
        element->SetCurrentRotation(static_cast<float>(m_nTurns[slot] * 90));
        element->SetCurrentClipRect(m_rcClip[slot]);
        element->SetFile(m_strPaths[slot], 0, false);
    } else {
        element->SetFile(QString(), 0, false);
    }
}

// Slot -1 writes the whole table and 0 to 19 writes one slot; any other value writes only the
// seconds. The seconds go through SecondsValue, so an uncommitted box still stores a value in
// range.
void CKivStackWndImage::SaveToElement(int slot, CKivImage* element)
{
    if (!element || element->GetType() != KIV_ELEMENT_IMAGE)
        return;
    if (slot == -1) {
        for (int i = 0; i < kSlots; ++i)
            WriteSlot(i, element);
    } else if (slot >= 0 && slot < kSlots) {
        WriteSlot(slot, element);
    }
    element->SetDuration(SecondsValue(SecondsText()));
}

// Copies crops from the element back into the table for filled slots. A valid slot limits the loop
// to that one, so 7 visits only 7; any other value, such as -1, visits all 20.
void CKivStackWndImage::ReadBackCropRects(CKivImage* element, int slot)
{
    if (!element || element->GetType() != KIV_ELEMENT_IMAGE)
        return;
    const bool one = slot >= 0 && slot < kSlots;
    for (int i = one ? slot : 0; i < (one ? slot + 1 : kSlots); ++i) {
        element->SetCurrentIndex(i);
        if (IsFilled(i))
            m_rcClip[i] = element->GetItem(i)->GetClipRect();
    }
}

// Returns false only when the box already matches the element's duration and nothing was written.
// A null element or one of another type gives true without a write.
bool CKivStackWndImage::SaveTransitionSeconds(CKivImage* element)
{
    if (!element || element->GetType() != KIV_ELEMENT_IMAGE)
        return true;
    if (SecondsText().toInt() == element->GetPictureDuration())
        return false;
    element->SetDuration(SecondsValue(SecondsText()));
    return true;
}

void CKivStackWndImage::OnSecondsChange()
{
    if (m_bWritingSeconds)
        return;
    // Correcting the text below changes the box again; the flag stops that change from entering
    // this method a second time.
    m_bWritingSeconds = true;
    const QString corrected = KivSecondsAfterChange(SecondsText(), kMaxSeconds);
    if (corrected != SecondsText())
        SetSecondsText(corrected);
    // A wParam of 1 marks a change of the seconds; the picture changes in this class send 0 there.
    if (m_pOwner && !m_bLoading)
        PostMessage(m_pOwner, WM_KIV_IMAGE_LIST_CHANGED, 1, 0);
    m_bWritingSeconds = false;
}

void CKivStackWndImage::OnEditCommit()
{
    const QString committed = KivSecondsOnCommit(SecondsText(), kMinSeconds, kMaxSeconds);
    // The box is written only when the text really changes, so committing a valid value reports
    // nothing.
    if (committed != SecondsText())
        SetSecondsText(committed);
}

void CKivStackWndImage::OpenAddDialog()
{
    KivFileDialogRequest request;
    request.mode = KivFileDialogRequest::OpenMany;
    request.parent = this;
    request.filter = kImageFileFilter;
    request.initialFolder = GetDocumentsProductFolder() + QStringLiteral("/Sample Images");
    m_strLastAddFolder.clear();
    QString remembered;
    if (ReadSettingString(QStringLiteral("LastOpenAddImage"), remembered) && !remembered.isEmpty()) {
        m_strLastAddFolder = remembered;
        // A remembered folder that is missing or has no entries is not opened, and the sample
        // folder stays the starting point. It is still passed on as lastFolder.
        if (!QDir(remembered).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot))
            request.initialFolder = remembered;
    }
    KivAddRoad road;
    road.files = KivRunFileDialog(request);
    if (road.files.isEmpty())
        return;
    road.folderSetting = QStringLiteral("LastOpenAddImage");
    road.lastFolder = m_strLastAddFolder;
    road.startPause = 100;
    RunAddRoad(road);
}

// No folder setting is named for a drop, unlike in OpenAddDialog, where the road carries
// LastOpenAddImage.
void CKivStackWndImage::OnDropFiles(const QStringList& files)
{
    KivAddRoad road;
    road.files = files;
    RunAddRoad(road);
}

int CKivStackWndImage::FirstFreeSlot() const
{
    return KivFirstEmptySlot(m_strPaths, KIV_DEFAULT_PHOTO);
}

// Runs on the add worker, so it must work from its arguments alone and touch neither widgets nor
// the slot table. AddFile does the storing.
bool CKivStackWndImage::CheckFile(const QString& path, KivCheckedFile& file, QString& message)
{
    if (!KivCheckImage(path, message))
        return false;
    file.path = path;
    return true;
}

void CKivStackWndImage::AddFile(int slot, const KivCheckedFile& file)
{
    m_strPaths[slot] = file.path;
    // A reused slot must not pass its former crop or rotation on to the new picture.
    m_rcClip[slot] = {};
    m_nTurns[slot] = 0;
    m_nCurrent = slot;
    SetStripItem(slot);
}

void CKivStackWndImage::FinishAdding(int slot)
{
    m_nCurrent = slot;
    // The lParam of -1 names no single slot, where the tile handlers pass the index of the one
    // they changed.
    SendToOwner(WM_KIV_IMAGE_LIST_CHANGED, 0, -1);
    ShowImage(slot);
    m_pStrip->SetCurrentItem(slot);
    SendToOwner(WM_KIV_STRIP_SELECT, slot, 0);
}

QString CKivStackWndImage::LimitMessage() const
{
    return ReplaceCountPlaceholder(GetLangString(4069), kSlots);
}

// Exchanges all three table entries together, so a picture keeps its crop and turns. withStrip is
// false when the strip itself reported the move, since swapping its items again would undo it. The
// owner gets both indexes to repeat the swap.
void CKivStackWndImage::SwapSlots(int a, int b, bool withStrip)
{
    if (a < 0 || b < 0 || a >= kSlots || b >= kSlots)
        return;
    std::swap(m_strPaths[a], m_strPaths[b]);
    std::swap(m_rcClip[a], m_rcClip[b]);
    std::swap(m_nTurns[a], m_nTurns[b]);
    if (withStrip) {
        List()->SwapImageItems(a, b);
        List()->update();
    }
    SendToOwner(WM_KIV_IMAGE_SWAPPED, a, b);
}

// Empties the current slot, then swaps it step by step to the end and drops the last strip item.
// With 4 items and slot 1 deleted, the swaps are 2 with 1 and 3 with 2, leaving the gap at 3. The
// remaining pictures keep their order, and the owner can repeat each step from the removed and
// swapped messages.
void CKivStackWndImage::OnTileDelete()
{
    const int i = m_nCurrent;
    EmptySlot(i);
    SendToOwner(WM_KIV_IMAGE_REMOVED, i, 0);
    const int n = List()->m_nCount;
    for (int j = i; j < n - 1; ++j)
        SwapSlots(j + 1, j, true);
    List()->RemoveLastSlot();
    // Selection returns to the first picture; when none is left, only the tile is cleared.
    if (List()->m_nCount > 0) {
        m_nCurrent = 0;
        List()->m_nCurrent = 0;
        if (List()->m_nCount > 4)
            List()->ScrollTo(0);
        List()->update();
        SendToOwner(WM_KIV_STRIP_SELECT, 0, 0);
        ShowImage(0);
    } else {
        m_tile.ClearImage();
    }
}

void CKivStackWndImage::OnTileRotated()
{
    const int i = m_nCurrent;
    if (!IsFilled(i))
        return;
    m_nTurns[i] = m_tile.m_nRotation;
    // A crop was drawn for the previous orientation and does not fit the turned picture, so it is
    // dropped here and in the strip.
    m_rcClip[i] = {};
    SendToOwner(WM_KIV_IMAGE_LIST_CHANGED, 0, i);
    List()->m_rcCrop[i] = {};
    List()->m_nRotation[i] = m_nTurns[i];
    // The strip's crop and rotation are set before this call so that the new thumbnail can be made
    // from them.
    List()->LoadItemThumbnail(i);
    ShowImage(i);
    SendToOwner(WM_KIV_STRIP_SELECT, i, 0);
}

void CKivStackWndImage::OnTileCropped()
{
    const int i = m_nCurrent;
    if (!IsFilled(i))
        return;
    m_nTurns[i] = m_tile.m_nRotation;
    // The tile holds the newest crop and rotation, so both are copied from it and the picture is
    // not loaded into the tile again.
    m_rcClip[i] = m_tile.m_rcClip;
    SendToOwner(WM_KIV_IMAGE_LIST_CHANGED, 0, i);
    List()->m_rcCrop[i] = m_rcClip[i];
    List()->m_nRotation[i] = m_nTurns[i];
    List()->LoadItemThumbnail(i);
    SendToOwner(WM_KIV_STRIP_SELECT, i, 0);
}

void CKivStackWndImage::OnStripSelect(int slot)
{
    m_nCurrent = slot;
    ShowImage(slot);
    SendToOwner(WM_KIV_STRIP_SELECT, slot, 0);
}
