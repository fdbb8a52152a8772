#pragma once
// A three-part painter: a left cap, a middle repeated at its own size and a
// right cap fill any width without scaling (caption bar at the top of the
// rectangle, status bar at its bottom), with an optional graphic centred on a
// caption bar. Neither mode bit: a left and a right strip down the sides.
// UI thread only.
#include <memory>
#include <QPoint>
#include <QString>
#include "guilib/KivGuiExport.h"
#include "platform/KivTypes.h"

class QPainter;
class CKivSkinPainter;

class KIVGUI_EXPORT CKivWndPainter {
public:
    enum Mode { CaptionBar = 4, StatusBar = 8, LeftRightEdge = 16 };

    // PNG ids; 0 leaves that part out.
    CKivWndPainter(UINT left, UINT right, UINT middle, UINT graphic, int mode);
    CKivWndPainter(UINT left, UINT right, UINT middle, int mode);
    CKivWndPainter(UINT left, UINT right, int mode);
    // Image files; every named part is made.
    CKivWndPainter(const QString& left, const QString& right, const QString& middle, const QString& graphic, int mode);
    CKivWndPainter(const QString& left, const QString& right, const QString& middle, int mode);
    CKivWndPainter(const QString& left, const QString& right, int mode);
    ~CKivWndPainter();
    CKivWndPainter(const CKivWndPainter&) = delete;
    CKivWndPainter& operator=(const CKivWndPainter&) = delete;

    void SetMode(int mode) { m_nMode = mode; }
    void SetBoxTop(int inset) { m_nBoxTop = inset; }
    void SetBoxBottom(int inset) { m_nBoxBottom = inset; }

    // Caption bar when the mode has 4, else status bar when it has 8, else the edges.
    void Draw(QPainter* dc, const RECT& r, int frame);
    // The edge drawing whatever the mode: the strips run from box top below
    // r's top to box bottom above its bottom.
    void DrawLeftRightEdge(QPainter* dc, const RECT& r, int frame);

    // Of the first part present in the order left, right, middle, graphic; 0 when none.
    int GetWidth() const;
    int GetHeight() const;

    void SetGraOffset(QPoint offset) { m_graOffset = offset; }
    // Asks the next caption draw to draw the graphic once more at its centred place plus offset.
    void DrawMoreSep(bool pending, QPoint offset);
    // Replaces the three parts (0 = none; the graphic stays); new parts have one frame.
    void SetPainterImages(UINT left, UINT right, UINT middle);
    void ResetFrameCount(int frames);

private:
    void DrawBar(QPainter* dc, const RECT& r, int frame);
    const CKivSkinPainter* FirstPart() const;

    int m_nMode;
    int m_nBoxTop = 0;
    int m_nBoxBottom = 0;
    std::unique_ptr<CKivSkinPainter> m_pLeft;
    std::unique_ptr<CKivSkinPainter> m_pRight;
    std::unique_ptr<CKivSkinPainter> m_pMiddle;
    std::unique_ptr<CKivSkinPainter> m_pGraphic;
    QPoint m_graOffset;
    bool m_bMoreSep = false;
    QPoint m_moreSepOffset;
};
