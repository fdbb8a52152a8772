/*
 * Runs one playlist entry's window: it loads the entry's file into a KivSlotMedia, shows its
 * picture, name and duration, and lets the user change, replace, delete or retime it. A new file,
 * from the change dialog or a replace message, goes through KivLoadSlotMedia and then TakeMedia,
 * which updates the window and its model before it notifies the panel. Create must follow the
 * constructor, since it makes the window and loads the first picture. Fields and buttons come
 * later through MakeControls, so duration code works on either the real fields or the texts held
 * in m_fieldTexts. The kind in m_nKind decides loading, layout and painting.
 */
#include "KivSchedulerContentWnd.h"

#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include "KivDropTarget.h"
#include "KivEditTimeControl.h"
#include "KivFolderWatcher.h"
#include "KivScheduleTemplateWnd.h"
#include "KivSchedulerContentObject.h"
#include "controls/KivComboBox.h"
#include "controls/KivInputSource.h"
#include "controls/KivMessageBox.h"
#include "core/KivAppState.h"
#include "core/KivLanguage.h"
#include "core/KivResourceBitmap.h"
#include "documents/media/KivMediaCheck.h"
#include "documents/schedule/KivScheduleModel.h"
#include "documents/video/KivVideoProbe.h"
#include "documents/xml/KivPlayerTypeCheck.h"
#include "guilib/KivChildWindow.h"
#include "platform/KivImageFile.h"
#include "platform/widgets/KivFileDialog.h"

namespace {

constexpr QSize kPictureSize(124, 70);
// These rectangles are built from two corner points, and QRect counts both corners as inside: this
// one covers x 140 to 199 and y 9 to 23, so it is 60 x 15. They serve hit tests and repaints and
// are in slot coordinates.
const QRect kNameArea(QPoint(140, 9), QPoint(199, 23));
const QRect kDurationArea(QPoint(140, 29), QPoint(199, 43));
const QRect kHoverArea(QPoint(120, 0), QPoint(279, 49));
constexpr int kSourceBack = 8054;

struct FieldSpec {
    const char* mode;
    UINT id;
};
// The rows stand in the order of the Field enum, because m_fields, m_fieldTexts and this table
// share one index. Reordering one without the others would give a field the wrong mode and start
// text.
constexpr FieldSpec kFields[] = {{"hh", CKivSchedulerContentWnd::IDC_HOURS},
                                 {"mm", CKivSchedulerContentWnd::IDC_MINUTES},
                                 {"ss", CKivSchedulerContentWnd::IDC_SECONDS}};

// Each filter entry is a description, a bar and its patterns, and the doubled bar ends the list.
// KivSlotKindOf judges the chosen file again afterwards, so a pattern added here also needs a kind
// there.
const QString kChangeFilter = QStringLiteral(
    "Schedule Content Files (*.LFD;*.3gpp;*.avi;*.asf;*.mkv;*.mp4;*.ps;*.ts;*.vob;*.vro;*.3gp;*.flv;*.mov;*.wmv;"
    "*.jpg;*.bmp;*.jpeg;*.png)\t\t|*.3gpp;*.avi;*.asf;*.mkv;*.mp4;*.ps;*.ts;*.vob;*.vro;*.3gp;*.flv;*.mov;*.wmv;*.LFD;"
    "*.jpg;*.bmp;*.jpeg;*.png||");

QString FileNameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}

QImage Scaled(const QImage& image)
{
    return image.scaled(kPictureSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// A picture file decoded straight at the slot's picture size.
QImage ScaledFromFile(const QString& path)
{
    // A file that does not open gives a null image rather than an error, and the callers decide
    // what that means: ContentPicture turns it into black, while GetPicture keeps it as it is.
    CKivImageFileReader reader;
    if (!reader.Open(path))
        return QImage();
    reader.SetScaledSize(kPictureSize);
    return reader.Read();
}

QImage BlackPicture()
{
    QImage image(kPictureSize, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

QImage VideoPlaceholder()
{
    QImage back = LoadPngResource(8053);
    const QImage icon = LoadPngResource(1855);
    QPainter p(&back);
    p.drawImage((back.width() - icon.width()) / 2, (back.height() - icon.height()) / 2, icon);
    // The painter is ended before back is scaled, so that the image is no longer being painted on
    // when it is read.
    p.end();
    return Scaled(back);
}

// A content's preview picture beside it; black without one.
QImage ContentPicture(const QString& path)
{
    // The suffix is added to the whole file name, not put in place of the extension: menu.LFD
    // looks for menu.LFD.png. A preview path of more than 260 characters is not tried and gives
    // the black picture.
    const QString preview = path + QStringLiteral(".png");
    const QImage image = preview.size() <= 260 ? ScaledFromFile(preview) : QImage();
    return image.isNull() ? BlackPicture() : image;
}

// The video's frame and length; the placeholder and 600 s when it does not probe.
void LoadVideo(const QString& path, KivSlotMedia& media)
{
    QSize size;
    quint32 ms = 0;
    const QImage frame = GetVideoFileInfo(path, &size, &ms);
    // Leaving here keeps the videoLength that media came with, which is 600 s for a fresh
    // KivSlotMedia. The same holds when a frame was found but the length came back as 0.
    if (frame.isNull()) {
        media.picture = VideoPlaceholder();
        return;
    }
    media.picture = Scaled(frame);
    // The length keeps its fraction here, so 12500 ms becomes 12.5 s; KivDefaultDuration cuts it
    // to whole seconds later.
    if (ms > 0)
        media.videoLength = ms / 1000.0;
}

// The icon of an input by its display text, TV when none matches.
int SourceIconId(const QString& text)
{
    // Several ids share one icon, and every id without a case of its own takes the default, so an
    // unknown text still gets a picture.
    switch (KivInputSourceIdFromName(text)) {
    case 7:
    case 11:
    case 17: return 8017;
    case 3: return 8018;
    case 2: return 8013;
    case 4: return 8016;
    case 14: return 8015;
    case 1: return 8014;
    default: return 8019;
    }
}

} // namespace

// Other kinds pass through with their numbers unchanged, so the media kinds must keep the same
// values as the slot's Kind enum for the switches on kind to work.
int KivSlotKindOf(const QString& path)
{
    const int kind = KivMediaKindOf(path);
    return kind == MediaFolderItem::None ? 0 : kind;
}

// Checks the file by its kind before it fills in the picture. message is written only on failure,
// and media is reset first, so a refused file leaves just its name in it. The caller must
// therefore not hand media to the slot after false. Kinds outside the three cases, such as 0,
// FromList and InputSource, are refused with text 4055.
bool KivLoadSlotMedia(const QString& path, int kind, bool keepVideoExtension, KivSlotMedia& media, QString& message)
{
    media = KivSlotMedia{};
    media.name = FileNameOf(path);
    int width = 0;
    int height = 0;
    switch (kind) {
    case CKivSchedulerContentWnd::Content:
        if (!CheckPlayerType(path)) {
            message = GetLangString(4108);
            return false;
        }
        media.picture = ContentPicture(path);
        return true;
    case CKivSchedulerContentWnd::Video:
        // Only -1 refuses the video. width and height are filled by the check and go into the
        // error text.
        if (CheckVideoFile(path, width, height) == -1) {
            message = FormatVideoResolutionError(width, height);
            return false;
        }
        LoadVideo(path, media);
        // With the extension dropped, lobby.day.mp4 is shown as lobby.day, because
        // completeBaseName cuts at the last dot only. OnChange asks for this form, OnReplace keeps
        // the full name.
        if (!keepVideoExtension)
            media.name = QFileInfo(path).completeBaseName();
        return true;
    case CKivSchedulerContentWnd::Picture: {
        QImage decoded;
        // The check hands back the image it decoded, so the picture below is scaled from that and
        // the file is not read a second time. A result of 1 accepts, -1 means the size is refused,
        // and other values get the general text.
        const int checked = CheckImageFile(path, width, height, &decoded);
        if (checked != 1) {
            message = checked == -1 ? FormatImageSizeError() : GetLangString(4055);
            return false;
        }
        media.picture = Scaled(decoded);
        return true;
    }
    default: message = GetLangString(4055); return false;
    }
}

QString KivShortenSlotName(const QString& name, int nameWidth, const QFontMetrics& metrics)
{
    QString shown = name;
    // Each round takes four characters off and adds three, so the text gets one shorter and the
    // loop must end at three characters. Holiday.png becomes Holiday... and then Holida..., since
    // from the second round on the old dots are among the four removed. The integer division by 2
    // means a name with just 1 pixel to spare still counts as too wide.
    while (shown.size() > 3 && (nameWidth - metrics.horizontalAdvance(shown)) / 2 <= 0)
        shown = shown.left(shown.size() - 4) + QStringLiteral("...");
    return shown;
}

// Videos play for their own length with the fraction cut, so 12.5 gives 12. Pictures get 5 s and
// the other kinds 600 s; a list item gets 600 s too, because FromList says nothing of what the
// item is.
std::int64_t KivDefaultDuration(int kind, double videoLength)
{
    if (kind == CKivSchedulerContentWnd::Video)
        return static_cast<std::int64_t>(videoLength);
    return kind == CKivSchedulerContentWnd::Picture ? 5 : 600;
}

// ---------------------------------------------------------------------------

CKivSchedulerContentWnd::CKivSchedulerContentWnd(CKivAppState& state, QObject* panel, int index)
    : CKivSchedulerContentWnd(state, panel, QString(), FromList, index)
{
}

// Only sets up state; no child window exists until Create or MakeControls. The field texts start
// as 00 in each field's own format, so FieldText and CommitDuration already give usable values.
CKivSchedulerContentWnd::CKivSchedulerContentWnd(CKivAppState& state, QObject* panel, const QString& path, int kind,
                                                 int index)
    : m_state(state), m_pPanel(panel), m_strPath(path), m_nIndex(index), m_nKind(kind)
{
    setObjectName(QStringLiteral("ScheduleContent"));
    setMouseTracking(true);
    for (std::size_t i = 0; i < m_fieldTexts.size(); ++i)
        m_fieldTexts[i] =
            CKivEditTimeControl::FieldText(QString::fromLatin1(kFields[i].mode), QStringLiteral("00"), false);
}

// Defined here and not in the header, because the unique_ptr members can only delete their objects
// where those types are complete.
CKivSchedulerContentWnd::~CKivSchedulerContentWnd() = default;

void CKivSchedulerContentWnd::Create(QWidget* parent, const RECT& rect, UINT id)
{
    KivCreateChild(this, parent, rect, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, id);
    LoadPicture();
    // An input source has no file to replace, so it takes no drops. This is decided once, from the
    // kind the slot was created with.
    setAcceptDrops(m_nKind != InputSource);
}

// The child windows cost most of a slot: the slots of a daily schedule
// whose tab is not shown go without them until it is.
void CKivSchedulerContentWnd::MakeControls()
{
    if (m_bControlsMade)
        return;
    // The flag is set before the work, since resizeEvent and ApplyFieldState return at once while
    // it is false and the call at the end would then place nothing. It also stops a nested call
    // from making the controls twice.
    m_bControlsMade = true;
    CreateFields();
    CreateButtons();
    resizeEvent(nullptr);
}

void CKivSchedulerContentWnd::CreateFields()
{
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        auto* field = new CKivEditTimeControl(m_pPanel);
        field->setObjectName(QStringLiteral("EditControl"));
        field->m_strMode = QString::fromLatin1(kFields[i].mode);
        field->Create(WS_CHILD | WS_VISIBLE, {}, this, kFields[i].id);
        // The text set or typed so far moves into the real field here. From now on FieldText and
        // SetFieldText use the field, and m_fieldTexts is no longer read.
        field->SetTime(m_fieldTexts[i], false);
        field->setToolTip(ToolTipText(IDC_HOURS));
        m_fields[i] = field;
    }
}

void CKivSchedulerContentWnd::CreateButtons()
{
    m_pBtnChange = std::make_unique<CKivSkinButton>();
    m_pBtnDelete = std::make_unique<CKivSkinButton>();
    m_pBtnChange->Create(QString(), WS_CHILD | WS_VISIBLE, {}, this, IDC_CHANGE);
    m_pBtnChange->SetSkin(207, 7018, 7019, 0, 0);
    m_pBtnDelete->Create(QString(), WS_CHILD | WS_VISIBLE, {}, this, IDC_DELETE);
    m_pBtnDelete->SetSkin(322, 341, 340, 0, 0);
    for (CKivSkinButton* button : {m_pBtnChange.get(), m_pBtnDelete.get()}) {
        button->SetBkgrndColor(RGB(252, 252, 252));
        button->hide();
    }
    m_pBtnChange->SetToolTipText(ToolTipText(IDC_CHANGE));
    m_pBtnDelete->SetToolTipText(ToolTipText(IDC_DELETE));
}

// Fills the slot from what the constructor stored. A list item takes its path and thumbnail from
// the shared media list, and an index out of range or an empty entry leaves the picture null. A
// video is probed at once because its length is needed, while contents and pictures are only
// marked for later decoding.
void CKivSchedulerContentWnd::LoadPicture()
{
    KivSlotMedia media;
    media.name = FileNameOf(m_strPath);
    switch (m_nKind) {
    case FromList: {
        const auto& items = m_state.m_mediaFolderItems;
        if (m_nIndex >= 0 && m_nIndex < static_cast<int>(items.size()) && items[m_nIndex]) {
            m_strPath = items[m_nIndex]->m_strPath;
            media.picture = Scaled(items[m_nIndex]->m_thumbnail);
            media.name = FileNameOf(m_strPath);
        }
        break;
    }
    case Video:
        LoadVideo(m_strPath, media);
        media.name = QFileInfo(m_strPath).completeBaseName();
        break;
    case InputSource: CreateInputCombo(); break;
    default: break;
    }
    // SetPicture clears m_bPictureDue, so the flag has to be set after this call. The other way
    // round, a content or picture would never be decoded.
    SetPicture(media.picture);
    // A content's or picture's file is decoded when the slot is first painted:
    // the slots of a daily schedule whose tab is not shown wait until it is.
    m_bPictureDue = m_nKind == Content || m_nKind == Picture;
    m_strName = media.name;
    m_dVideoLength = media.videoLength;
}

void CKivSchedulerContentWnd::SetPicture(const QImage& picture)
{
    m_picture = picture;
    m_bPictureDue = false;
}

// Const to its callers, but it fills the mutable m_picture on the first call, which is usually the
// first paint. The flag is cleared even if the file gave no image, so a broken file is tried once
// and not at every repaint.
const QImage& CKivSchedulerContentWnd::GetPicture() const
{
    if (m_bPictureDue) {
        m_picture = m_nKind == Content ? ContentPicture(m_strPath) : ScaledFromFile(m_strPath);
        m_bPictureDue = false;
    }
    return m_picture;
}

// Called from LoadPicture, so the combo exists as soon as the slot is created, unlike the fields
// and buttons. The first input is selected until SelectInputSource or the user picks another.
void CKivSchedulerContentWnd::CreateInputCombo()
{
    m_pCombo = new CKivComboBox();
    m_pCombo->Create(WS_CHILD | WS_VISIBLE, {140, 30, 260, 60}, this, IDC_INPUT_SOURCE);
    m_pCombo->InitDropList(160, false, false, false, true);
    m_pCombo->FillInputSources();
    m_pCombo->SetCurSel(0);
    m_pCombo->setToolTip(ToolTipText(IDC_INPUT_SOURCE));
    ApplyFieldState();
    SetSourceIcon(QString());
}

void CKivSchedulerContentWnd::SetSourceIcon(const QString& text)
{
    m_sourcePicture = Scaled(LoadPngResource(kSourceBack));
    // The icon is scaled to 48 high and centred on the 124 x 70 back, so its top lies at (70 - 48)
    // / 2 = 11.
    const QImage icon = LoadPngResource(SourceIconId(text)).scaledToHeight(48, Qt::SmoothTransformation);
    QPainter p(&m_sourcePicture);
    p.drawImage((kPictureSize.width() - icon.width()) / 2, (kPictureSize.height() - icon.height()) / 2, icon);
}

void CKivSchedulerContentWnd::SelectInputSource(const QString& text)
{
    if (!m_pCombo)
        return;
    // Row 0 stays selected when no text matches. The search runs to the end, so with equal texts
    // the last row wins.
    int row = 0;
    for (int i = 0; i < m_pCombo->GetCount(); ++i)
        if (m_pCombo->GetText(i) == text)
            row = i;
    m_pCombo->SetCurSel(row);
    // The icon follows the text only if the row really carries it; after the fallback to row 0 an
    // empty text is passed instead of the name of that row.
    SetSourceIcon(m_pCombo->GetText(row) == text ? text : QString());
    update();
}

void CKivSchedulerContentWnd::OnInputSourceChosen()
{
    const int row = m_pCombo->GetCurSel();
    // Without a selection or a hardware control there is nothing to store, and the icon stays
    // unchanged as well, so the picture and the stored input do not drift apart.
    if (row < 0 || !m_pHWControl)
        return;
    const QString text = m_pCombo->GetText(row);
    m_pHWControl->m_controlItem.SetInputSource(text);
    SetSourceIcon(text);
    update();
}

void CKivSchedulerContentWnd::InvalidateControls()
{
    for (CKivEditTimeControl* field : m_fields)
        if (field)
            field->update();
}

// Sets the default lock for the kind: a video's duration is fixed by the file, the others can be
// edited. It overrides an earlier EnableDurationFields, so a caller that wants a lock of its own
// must set it afterwards.
void CKivSchedulerContentWnd::PlaceDurationFields()
{
    if (m_nKind == InputSource)
        return;
    m_bFieldsEnabled = m_nKind != Video;
    ApplyFieldState();
}

// Places, shows and enables the fields that are made for the kind; an input source shows none.
void CKivSchedulerContentWnd::ApplyFieldState()
{
    // Nothing is lost by returning here: m_bFieldsEnabled and m_nKind are kept, and MakeControls
    // comes back through resizeEvent to apply them.
    if (!m_bControlsMade)
        return;
    if (m_nKind == InputSource) {
        for (CKivEditTimeControl* field : m_fields)
            field->hide();
        return;
    }
    const bool video = m_nKind == Video;
    if (video)
        m_fields[Hours]->setGeometry(140, 40, 29, 28);
    // A video uses three columns at x 140, 182 and 227. Other kinds have no hours, so minutes and
    // seconds each move one column to the left. paintEvent draws the unit letters for the same
    // columns and must be changed together with these numbers.
    m_fields[Minutes]->setGeometry(video ? 182 : 140, 40, 29, 28);
    m_fields[Seconds]->setGeometry(video ? 227 : 182, 40, 29, 28);
    m_fields[Hours]->setVisible(video);
    m_fields[Hours]->setEnabled(false);
    for (const Field field : {Minutes, Seconds}) {
        m_fields[field]->show();
        m_fields[field]->setEnabled(m_bFieldsEnabled);
    }
}

void CKivSchedulerContentWnd::SetDuration(std::int64_t seconds)
{
    const auto two = [](std::int64_t v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    // For a video, 3725 s gives 1 hour, 62 - 60 = 2 minutes and 5 seconds, set as 01, 02 and 05.
    const std::int64_t hours = seconds / 3600;
    if (m_nKind == Video)
        SetFieldText(Hours, two(hours));
    SetFieldText(Minutes, two(seconds / 60 - 60 * hours));
    SetFieldText(Seconds, two(seconds % 60));
}

void CKivSchedulerContentWnd::EnableDurationFields(bool enable)
{
    m_bFieldsEnabled = enable;
    ApplyFieldState();
}

CKivEditTimeControl* CKivSchedulerContentWnd::GetField(Field field)
{
    MakeControls();
    return m_fields[field];
}

// Reads the live field once it is made and the held text before that, so callers need not create
// controls for a slot that is not shown.
QString CKivSchedulerContentWnd::FieldText(Field field) const
{
    return m_fields[field] ? m_fields[field]->GetFieldText() : m_fieldTexts[field];
}

void CKivSchedulerContentWnd::SetFieldText(Field field, const QString& text)
{
    if (m_fields[field])
        m_fields[field]->SetTime(text, false);
    else
        m_fieldTexts[field] = CKivEditTimeControl::FieldText(QString::fromLatin1(kFields[field].mode), text, false);
}

CKivSkinButton& CKivSchedulerContentWnd::DeleteButton()
{
    MakeControls();
    return *m_pBtnDelete;
}

CKivSkinButton& CKivSchedulerContentWnd::ChangeButton()
{
    MakeControls();
    return *m_pBtnChange;
}

// Turns the fields into seconds and stores them in the model, if there is one. Under 5 s in total
// the seconds are raised to 05, both on screen and in the result. A text that is not a number
// counts as 0.
std::int64_t CKivSchedulerContentWnd::CommitDuration()
{
    const QString hours = m_nKind == Video ? FieldText(Hours) : QStringLiteral("00");
    const QString minutes = FieldText(Minutes);
    if (hours.toInt() == 0 && minutes.toInt() == 0 && FieldText(Seconds).toInt() < 5)
        SetFieldText(Seconds, QStringLiteral("05"));
    // The seconds are read again here because the lines above may have rewritten them: 00:03 is
    // stored as 5. A video at 01:02:05 gives (1 * 60 + 2) * 60 + 5 = 3725.
    const std::int64_t seconds =
        (hours.toLongLong() * 60 + minutes.toLongLong()) * 60 + FieldText(Seconds).toLongLong();
    if (m_pContent)
        m_pContent->m_nDuration = seconds;
    InvalidateControls();
    update();
    return seconds;
}

QString CKivSchedulerContentWnd::ShortName() const
{
    // Measured with the font that paintEvent draws with; another font here would cut names too
    // early or too late.
    return KivShortenSlotName(m_strName, m_nNameWidth, QFontMetrics(m_state.m_font12));
}

QString CKivSchedulerContentWnd::ToolTipText(int id) const
{
    switch (id) {
    case IDC_HOURS: return GetLangString(4246);
    case IDC_DELETE: return GetLangString(4266);
    case IDC_CHANGE: return GetLangString(4265);
    case IDC_INPUT_SOURCE: return GetLangString(4257);
    default: return QString();
    }
}

// ---------------------------------------------------------------------------
// Messages and input

LRESULT CKivSchedulerContentWnd::OnMessage(UINT msg, WPARAM wParam, LPARAM)
{
    if (msg == WM_KIV_REPLACE_CONTENT) {
        OnReplace(reinterpret_cast<const CKivScheduleTemplateObject*>(wParam));
        return 0;
    }
    if (msg != WM_COMMAND)
        return 0;
    switch (LOWORD(wParam)) {
    // The panel receives this slot as WPARAM and does the removal itself. No member is touched
    // after the call, and that must stay so, since the panel may be done with the slot by then.
    case IDC_DELETE: SendMessage(m_pPanel, WM_KIV_DELETE_CONTENT, reinterpret_cast<WPARAM>(this), 0); break;
    case IDC_CHANGE: OnChange(); break;
    case IDC_INPUT_SOURCE:
        if (HIWORD(wParam) == CBN_SELCHANGE)
            OnInputSourceChosen();
        break;
    default: break;
    }
    return 0;
}

void CKivSchedulerContentWnd::ShowMessage(const QString& text)
{
    CKivMessageBox box(this);
    box.SetMessage(text, QString(), 0);
    box.DoModal();
}

void CKivSchedulerContentWnd::OnChange()
{
    bool ok = false;
    KivFileDialogRequest request;
    request.parent = this;
    request.filter = kChangeFilter;
    // GetContentsPath wants a file name, so a dummy x is passed and path() cuts it off again,
    // which leaves the folder.
    request.initialFolder = QFileInfo(GetContentsPath(QStringLiteral("x"), &ok)).path();
    const QStringList files = KivRunFileDialog(request);
    if (files.isEmpty())
        return;
    const QString path = files.first();
    const int kind = KivSlotKindOf(path);
    KivSlotMedia media;
    QString message;
    if (!KivLoadSlotMedia(path, kind, false, media, message)) {
        ShowMessage(message);
        return;
    }
    // The model gets the file name with its extension, while media.name, which the slot shows, has
    // lost it for a video.
    TakeMedia(path, kind, media, FileNameOf(path));
}

// Asks the user first, then loads what the dragged tile carries. A tile with a list index uses the
// thumbnail already in the media list, and one without an index has its file checked and loaded.
// Until TakeMedia runs, a refusal leaves the slot's content as it was.
void CKivSchedulerContentWnd::OnReplace(const CKivScheduleTemplateObject* carrier)
{
    CKivMessageBox box(this);
    box.SetMessage(GetLangString(4352), QString(), 4);
    if (box.DoModal() != IDOK || !carrier)
        return;
    KivSlotMedia media;
    int kind = carrier->Kind();
    const auto& items = m_state.m_mediaFolderItems;
    if (carrier->ListIndex() >= 0) {
        const int index = carrier->ListIndex();
        if (index >= static_cast<int>(items.size()) || !items[index])
            return;
        kind = FromList;
        // Set here because TakeMedia resets the index for other kinds only and keeps it for
        // FromList.
        m_nIndex = index;
        media.picture = Scaled(items[index]->m_thumbnail);
        media.name = FileNameOf(items[index]->m_strPath);
    } else {
        QString message;
        if (!KivLoadSlotMedia(carrier->GetPath(), kind, true, media, message)) {
            ShowMessage(message);
            return;
        }
    }
    TakeMedia(carrier->GetPath(), kind, media, media.name);
}

// The single point where a slot changes its content. The kind is stored before
// PlaceDurationFields, which lays out by it, and the model is updated before the panel is told, so
// the panel finds slot and model in agreement. The index is dropped for files that are not from
// the list.
void CKivSchedulerContentWnd::TakeMedia(const QString& path, int kind, const KivSlotMedia& media,
                                        const QString& fileName)
{
    m_strPath = path;
    m_nKind = kind;
    SetPicture(media.picture);
    m_strName = media.name;
    m_dVideoLength = media.videoLength;
    if (kind != FromList)
        m_nIndex = -1;
    PlaceDurationFields();
    if (m_pContent) {
        m_pContent->m_nDuration = KivDefaultDuration(kind, m_dVideoLength);
        m_pContent->m_file.SetFilePath(path);
        m_pContent->m_file.SetFileName(fileName);
        m_pContent->m_file.Refresh();
    }
    // Here the slot travels in LPARAM and WPARAM is 0, whereas the delete message carries it in
    // WPARAM.
    SendMessage(m_pPanel, WM_KIV_ADD_CONTENT, 0, reinterpret_cast<LPARAM>(this));
    update();
}

void CKivSchedulerContentWnd::ShowHover(bool over)
{
    // ShortName reads this width at the next paint, so the name is cut shorter while the buttons
    // stand beside it. The repaint area covers both the name and the buttons.
    m_nNameWidth = over ? kHoverNameWidth : kNameWidth;
    MakeControls();
    m_pBtnDelete->setVisible(over);
    m_pBtnChange->setVisible(over && m_nKind != InputSource);
    update(kHoverArea);
}

void CKivSchedulerContentWnd::showEvent(QShowEvent* e)
{
    MakeControls();
    QWidget::showEvent(e);
}

void CKivSchedulerContentWnd::enterEvent(QEnterEvent*)
{
    ShowHover(true);
}

void CKivSchedulerContentWnd::leaveEvent(QEvent*)
{
    // The real cursor position is checked because a leave can arrive while the pointer is over one
    // of the buttons; hiding them then would take the button away from under the click.
    const QPoint p = mapFromGlobal(QCursor::pos());
    if (!DeleteButton().geometry().contains(p) && !ChangeButton().geometry().contains(p))
        ShowHover(false);
}

void CKivSchedulerContentWnd::mousePressEvent(QMouseEvent* e)
{
    // m_pPanel is held as a QObject, so the cast gives null for a panel that is not a widget, and
    // the focus is then left alone.
    if (auto* panel = qobject_cast<QWidget*>(m_pPanel))
        panel->setFocus();
    const QPoint p = e->position().toPoint();
    if (kNameArea.contains(p))
        QToolTip::showText(e->globalPosition().toPoint() + QPoint(10, 10),
                           m_nKind == InputSource ? GetLangString(4043) : m_strName, this);
    else if (kDurationArea.contains(p) && m_nKind != InputSource)
        QToolTip::showText(e->globalPosition().toPoint() + QPoint(10, 10), GetLangString(4246), this);
}

void CKivSchedulerContentWnd::dragEnterEvent(QDragEnterEvent* e)
{
    CKivDropTarget::OnDragEnter(e);
}

void CKivSchedulerContentWnd::dragMoveEvent(QDragMoveEvent* e)
{
    CKivDropTarget::OnDragOver(e);
}

void CKivSchedulerContentWnd::dropEvent(QDropEvent* e)
{
    CKivDropTarget::OnDrop(this, e);
}

// ---------------------------------------------------------------------------
// Layout and painting

void CKivSchedulerContentWnd::resizeEvent(QResizeEvent*)
{
    // The event argument is not used, which is why MakeControls can call this with a null pointer.
    // All positions are fixed and do not depend on the new size.
    if (!m_bControlsMade)
        return;
    ApplyFieldState();
    m_pBtnChange->setGeometry(223, 4, 15, 15);
    m_pBtnDelete->setGeometry(241, 4, 15, 15);
    if (m_pCombo)
        m_pCombo->setGeometry(140, 30, 120, 30);
}

void CKivSchedulerContentWnd::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    dc.fillRect(rect(), QColor(252, 252, 252));
    dc.setFont(m_state.m_font12);
    dc.setPen(isEnabled() ? QColor(39, 39, 39) : QColor(172, 168, 153));
    // drawText places text by its baseline, so the ascent is added to turn the intended top edge
    // into one. The font has to be set before it is measured.
    const int ascent = dc.fontMetrics().ascent();
    if (m_nKind == InputSource) {
        dc.drawImage(8, 0, m_sourcePicture);
        dc.drawText(140, 10 + ascent, GetLangString(4043));
        return;
    }
    dc.drawText(140, 4 + ascent, ShortName());
    dc.drawText(140, 20 + ascent, GetLangString(4129));
    const bool video = m_nKind == Video;
    // Each unit starts one pixel after its field: 140 + 29 = 169, so the first letter stands at
    // 170, and likewise 212 and 257. Without hours the letters shift a column and the third is
    // empty.
    const std::pair<int, const char*> units[] = {{170, video ? "h:" : "m:"}, {212, video ? "m:" : "s"},
                                                 {257, video ? "s" : ""}};
    for (const auto& [x, unit] : units)
        dc.drawText(x, 45 + ascent, QString::fromLatin1(unit));
    dc.drawImage(8, 0, GetPicture());
}
