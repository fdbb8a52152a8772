/*
 * Lets a widget show one ARGB picture as its whole window, and helps place, drag and letter such
 * windows. KivMakeLayered sets the window up once; KivPaintLayered then puts the picture on it
 * during each paint. The mask flag passed there is for desktops where KivHasCompositor gives
 * false, since transparent pixels are not blended there. Nothing is stored between calls except
 * the drag state in CKivSurfaceDrag.
 */
#include "KivLayeredWindow.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>
#include "core/KivLanguage.h"
#include "guilib/KivFont.h"

bool KivHasCompositor()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return true;
    xcb_connection_t* connection = x11->connection();
    // A compositing manager owns the selection _NET_WM_CM_S<screen>.
    const QByteArray name = "_NET_WM_CM_S0";
    // The argument 1 asks for an existing atom only. A name that was never registered comes back
    // as XCB_ATOM_NONE, which already means no compositor. The replies are allocated by xcb and
    // freed here.
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, name.size(), name.constData()), nullptr);
    if (!atom)
        return false;
    const xcb_atom_t selection = atom->atom;
    free(atom);
    if (selection == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    const bool owned = owner && owner->owner != XCB_WINDOW_NONE;
    free(owner);
    return owned;
}

void KivMakeLayered(QWidget* widget)
{
    widget->setWindowFlag(Qt::FramelessWindowHint);
    widget->setAttribute(Qt::WA_TranslucentBackground);
    widget->setAttribute(Qt::WA_NoSystemBackground);
}

void KivSetAlphaMask(QWidget* widget, const QImage& picture)
{
    const QImage alpha = picture.convertToFormat(QImage::Format_ARGB32).createAlphaMask();
    widget->setMask(QBitmap::fromImage(alpha));
}

void KivPaintLayered(QWidget* widget, const QImage& picture, bool mask)
{
    QPainter painter(widget);
    // Source mode overwrites colour and alpha together; blending would let earlier pixels show
    // through the transparent parts.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, picture);
    if (mask)
        KivSetAlphaMask(widget, picture);
}

QFont KivPanelFont()
{
    const QString file = GetLanguageFileName();
    QFont font;
    CKivFont::GetKivFont(font, IsThaiLanguageFile(file) ? 14 : 12, LanguageFileFace(file), 400,
                         CKivFont::AntialiasedQuality, true);
    return font;
}

void KivCentreOn(QWidget* window, const QWidget* on)
{
    const QWidget* owner = on ? on->window() : nullptr;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = owner ? owner->frameGeometry() : screen ? screen->availableGeometry() : QRect();
    // The window needs its final size first. An owner of 800x600 at (0,0) has centre (399,299); a
    // 360x121 window has centre (179,60), so it moves to (220,239).
    window->move(area.center() - window->rect().center());
}

bool CKivSurfaceDrag::Press(QWidget* window, const QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    // Once the window system takes the drag, m_bDragging stays false and Move does nothing.
    if (window->windowHandle() && window->windowHandle()->startSystemMove())
        return true;
    m_bDragging = true;
    m_offset = event->globalPosition().toPoint() - window->pos();
    return true;
}

void CKivSurfaceDrag::Move(QWidget* window, const QMouseEvent* event)
{
    if (m_bDragging)
        window->move(event->globalPosition().toPoint() - m_offset);
}
