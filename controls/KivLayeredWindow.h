#pragma once
// Per-pixel-alpha windows: a frameless translucent widget that shows one
// ARGB picture. Without a compositing manager the picture's transparent
// pixels are cut away with a mask instead.
#include <QFont>
#include <QImage>
#include <QPoint>

class QMouseEvent;
class QWidget;

// True when the desktop blends translucent windows (always off X11).
bool KivHasCompositor();

// Makes widget a frameless translucent window.
void KivMakeLayered(QWidget* widget);
// Cuts the widget to the pixels of picture that are not fully transparent;
// for desktops without a compositor. Call from the widget's paint with the
// picture it draws.
void KivSetAlphaMask(QWidget* widget, const QImage& picture);
// Paints picture as the widget's whole window (alpha kept); with mask the
// transparent pixels are cut away as well.
void KivPaintLayered(QWidget* widget, const QImage& picture, bool mask);
// The texts of the panels: 12 pixels in the face of the language file, 14
// with the Thai file.
QFont KivPanelFont();
// Centres the window over on's top-level window, else over the primary screen.
void KivCentreOn(QWidget* window, const QWidget* on);

// Moves a window while the left button drags on its surface: the window
// system moves it where it can, else the window follows the pointer.
class CKivSurfaceDrag {
public:
    // True when a drag started.
    bool Press(QWidget* window, const QMouseEvent* event);
    void Move(QWidget* window, const QMouseEvent* event);
    void Release() { m_bDragging = false; }

private:
    bool m_bDragging = false;
    QPoint m_offset;
};
