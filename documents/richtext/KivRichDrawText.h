#pragma once
// Draws formatted text without a window: load markup, measure it for a
// width, draw it into a rectangle of a painter. One renderer per rendering;
// it may be made and used on any thread while a QGuiApplication lives.
#include <QImage>
#include <QRectF>
#include <QTextDocument>
#include "KivLongWordBreaks.h"
#include "platform/KivTypes.h"

class QPainter;

class KivRichDrawText {
public:
    // dpiScale is 96 / the screen's pixels per inch: an s-unit font is then
    // s * 1.24 pixels high whatever the scale.
    explicit KivRichDrawText(float dpiScale);

    void SetMarkupText(QString markup);
    // Measures the text wrapped to the rectangle's width: right becomes
    // left + the widest line, bottom top + the height (top when the width
    // leaves no room to lay out).
    void GetNaturalSize(RECT& rect);
    // Draws the text into the rectangle (cut to whole pixels).
    void Draw(QPainter* painter, const QRectF& rect);

    // The colour and alpha of text drawn once on white and once on black.
    static quint32 ComposeAlphaPixel(quint32 onWhite, quint32 onBlack);
    // The resolution of images the text is drawn into (96 / dpiScale).
    static void SetImageDpi(QImage& image, float dpiScale);

private:
    void LayOut(int width);
    void DrawBullets(QPainter* painter, const QRectF& clip);

    float m_fDpiScale;
    QImage m_layoutDevice;
    QTextDocument m_doc;
    bool m_longWords = false;
    KivLongWordBreaks m_breaks;
    int m_breaksWidth = -1;
};
