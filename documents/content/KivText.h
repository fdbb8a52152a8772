#pragma once
// The element of a text zone: its text as markup and as RTF, the formats
// the content file records, the text rendered at the zone's size, and the
// text pictures that go to the display with the content. Used by one
// thread at a time; renders may run on any thread while a QGuiApplication lives.
#include <QImage>
#include <QString>
#include "documents/content/KivElement.h"
#include "documents/xml/KivValueText.h"

class QPainter;

// Results of ExportTextImage.
enum KivTextImageStatus { KIV_TEXT_IMAGE_OK = 0, KIV_TEXT_IMAGE_NOT_RENDERED = 1, KIV_TEXT_IMAGE_NOT_WRITTEN = 7 };

class CKivText : public CKivElement {
public:
    CKivText() = default;

    QString GetMarkup() const { return m_strMarkup; }
    // Also takes the font size and the alignment from the markup.
    void SetMarkup(const QString& markup);
    QString GetRtf() const { return m_strRtf; }
    void SetRtf(const QString& rtf) { m_strRtf = rtf; }
    QString GetTextImage() const { return m_strTextImage; }
    QString GetRotatedTextImage() const { return m_strRotatedTextImage; }

    // False only for "TavGothic M" (or its vertical form) in charset 0,
    // which the display draws itself.
    bool NeedsTextImage() const;

    // Each render rebuilds the RTF from the markup, renders the text at the
    // zone's size onto a transparent picture and draws it scaled into the
    // destination, keeping no picture. The canvas without a painter only
    // renders, and keeps the picture for ExportTextImage.
    void RenderForCanvas(QPainter* painter, float x, float y, float width, float height);
    // Draws at the zone's own rectangle.
    void RenderForPreview(QPainter* painter);
    void RenderForPage(QPainter* painter, float x, float y, float width, float height);
    // Straight ARGB: 0 where the text is not, its colour at 255 where it fully
    // covers; null but after a render without a painter, and for a zone
    // outside 1-8192 a side.
    const QImage& GetRenderedText() const { return m_renderedText; }

    // Writes the rendered text, with the zone's part of source (the page at
    // display size) drawn over it, as a PNG at path and, for portrait, a copy
    // turned 270 degrees clockwise as "90_<name>" beside it. Each name is
    // recorded once its file is written; the first failing save is returned.
    // The rendered text is let go.
    int ExportTextImage(const QImage* source, const QString& path, bool portrait);

    int m_bItalic = 0;
    int m_bBold = 0;
    int m_bUnderLine = 0;
    float m_fRotation = 0.0f;
    KivRgb m_fillColor;
    KivRgb m_textColor;

private:
    void ParseMarkupAttributes();
    void Render(QPainter* painter, const QRectF& destination);

    QString m_strMarkup;
    QString m_strRtf;
    QString m_strTextImage;
    QString m_strRotatedTextImage;

public:
    int m_nFillOpacity = 100;
    int m_nTextSpeed = 10;
    int m_nFontSize = 0; // markup size units

private:
    QImage m_renderedText;

public:
    int m_nTextDirection = 0;
    int m_nHAlign = 0; // 0 left, 1 centre, 2 right
};
