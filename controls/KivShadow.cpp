/*
 * Paints a frame's shadow into a separate click-through window that follows the frame. Sixteen
 * skin pieces are composed into one transparent picture by Update, and Place keeps that window
 * around the frame. The status bits decide whether it shows, and the event filter refreshes them
 * as the frame moves, shows, hides or changes state. Create must come before Update, Place and
 * Show, which use the frame and window it sets.
 */
#include "KivShadow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include "KivLayeredWindow.h"
#include "guilib/KivSkinPainter.h"

namespace {

bool g_bInitialized = false;
bool g_bAvailable = false;

// The window that shows the shadow's picture; every click falls through it.
class CKivShadowWindow : public QWidget {
public:
    // As a tool window with the frame as parent, it stays with the frame and gets no input focus
    // of its own.
    explicit CKivShadowWindow(QWidget* frame)
        : QWidget(frame, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                             Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Showing the shadow must not take activation away from the frame.
        setAttribute(Qt::WA_ShowWithoutActivating);
    }

    QImage m_picture;

protected:
    void paintEvent(QPaintEvent*) override { KivPaintLayered(this, m_picture, false); }
};

} // namespace

const std::array<KivShadowPiece, 16>& KivShadowPieces()
{
    // The pieces join into a ring of 1070 x 784 around an empty middle: the top row is 23 + 37 +
    // 950 + 37 + 23 wide. Update draws them at these positions without stretching.
    static const std::array<KivShadowPiece, 16> pieces = {{
        {8057, 0, 0, 23, 23},     {8058, 23, 0, 37, 23},     {8059, 60, 0, 950, 23},    {8060, 1010, 0, 37, 23},
        {8061, 1047, 0, 23, 23},  {8067, 0, 23, 23, 37},     {8069, 0, 60, 23, 664},    {8071, 0, 724, 23, 37},
        {8068, 1047, 23, 23, 37}, {8070, 1047, 60, 23, 664}, {8072, 1047, 724, 23, 37}, {8062, 0, 761, 23, 23},
        {8063, 23, 761, 37, 23},  {8064, 60, 761, 950, 23},  {8065, 1010, 761, 37, 23}, {8066, 1047, 761, 23, 23},
    }};
    return pieces;
}

CKivShadow::CKivShadow() = default;

CKivShadow::~CKivShadow()
{
    if (m_pFrame)
        m_pFrame->removeEventFilter(this);
}

bool CKivShadow::Initialize()
{
    // Only the first call tests the platform; later calls return false even where shadows are
    // available, so IsAvailable is the one to ask.
    if (g_bInitialized)
        return false;
    g_bInitialized = true;
    // Wayland does not let a client place its windows on the screen, which Place depends on, and
    // translucency needs a compositor.
    g_bAvailable = QGuiApplication::platformName() != QLatin1String("wayland") && KivHasCompositor();
    return g_bAvailable;
}

bool CKivShadow::IsAvailable()
{
    return g_bAvailable;
}

QWidget* CKivShadow::GetWindow() const
{
    return m_pWindow.get();
}

void CKivShadow::Create(QWidget* frame)
{
    m_pFrame = frame;
    m_pWindow = std::make_unique<CKivShadowWindow>(frame);
    for (size_t i = 0; i < m_pieces.size(); ++i)
        m_pieces[i] = std::make_unique<CKivSkinPainter>(KivShadowPieces()[i].id, 1);
    m_nStatus = Enabled;
    // A frame that is already visible sends no further Show event, so the shadow is brought up
    // directly.
    if (frame->isVisible())
        Show();
    frame->installEventFilter(this);
}

void CKivShadow::Update()
{
    const QRect frame = m_pFrame->frameGeometry();
    // The picture reaches m_nSize beyond the frame on each side; Place moves the window back by
    // the same amount.
    QImage picture(frame.width() + 2 * m_nSize, frame.height() + 2 * m_nSize, QImage::Format_ARGB32_Premultiplied);
    // Qt gives a null image for an empty or unallocatable size; the previous picture then stays.
    if (picture.isNull())
        return;
    // A new QImage holds undefined pixels, which would show wherever no piece is drawn.
    picture.fill(Qt::transparent);
    {
        QPainter dc(&picture);
        for (size_t i = 0; i < m_pieces.size(); ++i)
            m_pieces[i]->Draw(&dc, KivShadowPieces()[i].x, KivShadowPieces()[i].y, 0);
    }
    auto* window = static_cast<CKivShadowWindow*>(m_pWindow.get());
    window->m_picture = picture;
    window->setFixedSize(picture.size());
    Place();
    window->update();
}

void CKivShadow::Place()
{
    const QPoint corner = m_pFrame->frameGeometry().topLeft();
    m_pWindow->move(corner.x() + m_nXOffset - m_nSize, corner.y() + m_nYOffset - m_nSize);
}

void CKivShadow::Show()
{
    // Keeps only Enabled and works the other bits out afresh, so a frame that was just maximised
    // loses Shown.
    m_nStatus &= Enabled;
    if (m_nStatus & Enabled) {
        m_nStatus |= ParentShown;
        if (m_pFrame->isVisible() && !(m_pFrame->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)))
            m_nStatus |= Shown;
    }
    if (m_nStatus & Shown) {
        Update();
        m_pWindow->show();
    } else {
        m_pWindow->hide();
    }
}

bool CKivShadow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_pFrame || !m_pWindow)
        return false;
    switch (event->type()) {
    case QEvent::Move:
        if (m_nStatus & Shown)
            Place();
        break;
    case QEvent::Paint:
        // Rebuilds the picture once, at the first paint after a show, when the frame's geometry
        // may differ from what Show saw. Later paints skip it.
        if (m_bUpdatePending) {
            m_bUpdatePending = false;
            if (m_nStatus & Shown)
                Update();
        }
        break;
    case QEvent::Show:
        m_bUpdatePending = true;
        Show();
        break;
    case QEvent::Hide:
        m_pWindow->hide();
        // Enabled survives, so the next Show event can bring the shadow back.
        m_nStatus &= ~(Shown | ParentShown);
        break;
    case QEvent::WindowStateChange:
        Show();
        break;
    default:
        break;
    }
    // The filter only watches; returning false lets the frame handle each event itself.
    return false;
}
