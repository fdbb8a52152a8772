#pragma once
// An image with a text beside it (check boxes, labelled icons): a normal and
// a bold font by the language rule, normal and disabled text colours, and
// single-line, boxed and word-wrapped text. UI thread only.
#include <memory>
#include <QFont>
#include <QPoint>
#include <QString>
#include "guilib/KivGuiExport.h"
#include "platform/KivTypes.h"

class QPainter;
class CKivSkinImage;

class KIVGUI_EXPORT CKivLabelPainter {
public:
    // The fonts are 12 pixels (14 for Thai), "Arial" for Ukrainian and Kazakh
    // and "Malgun Gothic" otherwise, weights 400 and 700.
    CKivLabelPainter(UINT pngId, QPoint imageOffset, QPoint textOffset, int width, int height);
    CKivLabelPainter(const QString& file, QPoint imageOffset, QPoint textOffset, int width, int height);
    ~CKivLabelPainter();
    CKivLabelPainter(const CKivLabelPainter&) = delete;
    CKivLabelPainter& operator=(const CKivLabelPainter&) = delete;

    // Shown instead of the image in any non-zero state.
    void SetDisabledImage(UINT pngId);
    // The disabled colour is used in state 1.
    void SetTextColor(COLORREF normal, COLORREF disabled);
    // The normal font becomes a copy of font and the bold one the same in
    // weight 700; nullptr does nothing.
    void SetLabelFont(const QFont* font);
    const QFont& GetNormalFont() const { return m_normalFont; }
    const QFont& GetBoldFont() const { return m_boldFont; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }

    // The image at (x, y) + image offset and one line of text at (x, y) + text offset.
    void Draw(QPainter* dc, const QString& text, int x, int y, bool drawImage, bool bold, int state);
    // One line of text only. With right and bottom both 0 the text takes its
    // own size; otherwise it is cut with an ellipsis at the absolute right
    // edge, and centred between its start and that edge when centre is set.
    void DrawTextW(QPainter* dc, const QString& text, int x, int y, int right, int bottom, bool centre, bool bold,
                   int state);
    // The image at r's corner + image offset and the text word-wrapped in r
    // moved by the text offset, the last line that fits cut with an ellipsis.
    void DrawMultiline(QPainter* dc, const QString& text, const RECT& r, bool drawImage, bool centre, bool bold,
                       int state);

private:
    void DrawImageAt(QPainter* dc, int x, int y, int state);
    void BeginText(QPainter* dc, bool bold, int state) const;

    std::unique_ptr<CKivSkinImage> m_pImage;
    std::unique_ptr<CKivSkinImage> m_pDisabledImage;
    int m_nWidth;
    int m_nHeight;
    COLORREF m_textColor = 0;
    COLORREF m_disabledTextColor = RGB(172, 168, 153);
    QFont m_normalFont;
    QFont m_boldFont;
    QPoint m_imageOffset;
    QPoint m_textOffset;
};
