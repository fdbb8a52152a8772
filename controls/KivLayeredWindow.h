#pragma once
// Per-pixel-alpha windows: a frameless translucent widget that shows one
// ARGB picture. Without a compositing manager the picture's transparent
// pixels are cut away with a mask instead.
#include <QImage>

class QWidget;

// True when the desktop blends translucent windows (always off X11).
bool KivHasCompositor();

// Makes widget a frameless translucent window.
void KivMakeLayered(QWidget* widget);
// Cuts the widget to the pixels of picture that are not fully transparent;
// for desktops without a compositor. Call from the widget's paint with the
// picture it draws.
void KivSetAlphaMask(QWidget* widget, const QImage& picture);
