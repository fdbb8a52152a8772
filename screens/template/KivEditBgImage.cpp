/*
 * Lets the user choose, replace or delete one background picture, shown in a single tile. The
 * dialog, a file drop and the tile's change button all lead to TakeFile, which checks the file,
 * stores its path and posts WM_KIV_BACKGROUND_CHANGED to the parent. SetBackground and
 * SetImagePath work the other way: the owner pushes a path in, and neither a check nor a message
 * follows. The orientation given to SetBackground decides which folder the dialog opens in.
 */
#include "KivEditBgImage.h"

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>
#include "KivFileFilters.h"
#include "controls/KivMessageBox.h"
#include "core/KivAppState.h"
#include "core/KivFolders.h"
#include "core/KivLanguage.h"
#include "core/KivSettings.h"
#include "guilib/KivChildWindow.h"
#include "guilib/KivLabelPainter.h"
#include "platform/KivWindow.h"
#include "platform/widgets/KivFileDialog.h"
#include "KivMediaPanel.h"

namespace {

// These names are keys in the stored settings, one for each orientation; changing one loses the
// folder remembered under it.
QString FolderSetting(bool portrait)
{
    return portrait ? QStringLiteral("LastOpenBgImage_Portrait") : QStringLiteral("LastOpenBgImage_Landscape");
}

void ShowMessage(QWidget* parent, const QString& text)
{
    CKivMessageBox box(parent);
    box.SetMessage(text, QString(), 0);
    box.DoModal();
}

} // namespace

QString KivRunBackgroundDialog(QWidget* owner, bool portrait)
{
    KivFileDialogRequest request;
    request.mode = KivFileDialogRequest::Open;
    request.parent = owner;
    request.filter = kImageFileFilter;
    const QString product = GetDocumentsProductFolder();
    if (!product.isEmpty()) {
        const QString folder =
            product + QStringLiteral("/Background Images/") + (portrait ? QStringLiteral("portrait") : QStringLiteral("landscape"));
        // The default folder is used only if it exists or can be created; otherwise the request
        // keeps its own starting value.
        if (QDir().mkpath(folder))
            request.initialFolder = folder;
    }
    QString remembered;
    ReadSettingString(FolderSetting(portrait), remembered);
    // The remembered folder replaces the default one, but only while it still exists, so a deleted
    // folder falls back to the default.
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir())
        request.initialFolder = remembered;

    const QStringList chosen = KivRunFileDialog(request);
    if (chosen.isEmpty())
        return QString();
    // Drops the last part of the path: C:/Pictures/a.png gives C:/Pictures. The folder is stored
    // as soon as a file is chosen, even if that file is refused later.
    const QString folder = chosen.first().section(QLatin1Char('/'), 0, -2);
    if (folder != remembered)
        WriteSettingString(FolderSetting(portrait), folder);
    return chosen.first();
}

// KivCheckImage supplies the text for a refused file. The message box is modal, so the caller goes
// on only after the user has closed it.
bool KivAcceptBackgroundFile(QWidget* parent, const QString& path)
{
    QString message;
    if (KivCheckImage(path, message))
        return true;
    ShowMessage(parent, message);
    return false;
}

CKivEditBgImage::CKivEditBgImage(QWidget* parent)
    : CKivSidePanel(parent),
      m_pLabelPainter(std::make_unique<CKivLabelPainter>(132, QPoint(0, 0), QPoint(7, 0), 100, 20))
{
    setWindowTitle(QStringLiteral("Edit BgImage"));
    KivSetControlId(this, 7001);
    setAcceptDrops(true);
    m_tile.m_bBackgroundMode = true;
    m_tile.m_bButtonsWithPicture = true;
    // The edges 1, 76, 329, 318 describe the same place as the position and size in resizeEvent,
    // 328 x 242 at (1, 76); change both together.
    m_tile.Create(this, {1, 76, 329, 318}, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, ID_TILE);
    m_tile.setWindowTitle(QStringLiteral("IMAGE"));
}

CKivEditBgImage::~CKivEditBgImage() = default;

void CKivEditBgImage::resizeEvent(QResizeEvent* event)
{
    CKivSidePanel::resizeEvent(event);
    m_tile.setGeometry(1, 76, 328, 242);
}

void CKivEditBgImage::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    PaintFace(dc);
    m_pLabelPainter->SetTextColor(RGB(69, 69, 69), RGB(172, 168, 153));
    m_pLabelPainter->SetLabelFont(&KivApp().m_font20Bold);
    m_pLabelPainter->DrawTextW(&dc, GetLangString(4038), 20, 10, width(), 10 + m_pLabelPainter->GetHeight(), false,
                               false, 0);
    KivPaintAddHint(dc, 375);
}

// Clears the tile and hides its buttons first, so nothing of the former background remains before
// the new path is set.
void CKivEditBgImage::SetBackground(const QString& path, bool portrait)
{
    m_tile.ClearPicture();
    m_tile.m_buttons.SetVisible(false);
    m_strImagePath = path;
    m_tile.SetMediaFile(path);
    m_bPortrait = portrait;
}

// Unlike SetBackground, this leaves the orientation as it is.
void CKivEditBgImage::SetImagePath(const QString& path)
{
    m_strImagePath = path;
    m_tile.SetMediaFile(path);
    update();
}

void CKivEditBgImage::OpenImageDialog()
{
    const QString path = KivRunBackgroundDialog(this, m_bPortrait);
    // An empty path means the dialog was cancelled, and the present background stays.
    if (!path.isEmpty())
        TakeFile(path);
}

void CKivEditBgImage::TakeFile(const QString& path)
{
    // A refused file changes nothing: the old path and picture stay and the parent gets no
    // message.
    if (!KivAcceptBackgroundFile(this, path))
        return;
    m_strImagePath = path;
    // The message carries no path, so m_strImagePath must be set before it. It is posted, not
    // sent, so the tile below is updated before the parent handles it.
    PostMessage(parentWidget(), WM_KIV_BACKGROUND_CHANGED);
    m_tile.SetMediaFile(path);
}

void CKivEditBgImage::OnDropFiles(const QStringList& files)
{
    // One background is kept, so files after the first are ignored.
    if (!files.isEmpty())
        TakeFile(files.first());
}

void CKivEditBgImage::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CKivEditBgImage::dropEvent(QDropEvent* event)
{
    // The drop is accepted before the file is checked, so it counts as taken even if TakeFile then
    // refuses the file.
    event->acceptProposedAction();
    OnDropFiles(KivDroppedFiles(event->mimeData()));
}

// Handles the tile's messages, with 1 for those used here and 0 for others.
LRESULT CKivEditBgImage::OnMessage(UINT msg, WPARAM, LPARAM)
{
    switch (msg) {
    case WM_KIV_TILE_DELETE:
        // Only the path is cleared here, before the parent is told; an empty path stands for no
        // background.
        m_strImagePath.clear();
        PostMessage(parentWidget(), WM_KIV_BACKGROUND_CHANGED);
        return 1;
    case WM_KIV_TILE_CHANGE:
        // No message is posted at this point, because TakeFile does so once a file has been
        // accepted.
        OpenImageDialog();
        return 1;
    default:
        return 0;
    }
}
