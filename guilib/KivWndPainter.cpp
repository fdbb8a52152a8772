/*
 * Draws bars and side strips from up to four optional images, any of which may be absent. The
 * constructors and SetPainterImages turn ids or file names into owned parts, and Draw picks a bar
 * or the edges by the mode bits. Sizes come from the parts themselves, an absent one counting as
 * 0. A request left by DrawMoreSep waits in the object until a caption bar with a graphic is
 * drawn, which uses it up.
 */
#include "KivWndPainter.h"

#include "KivSkinPainter.h"

namespace {

// Id 0 gives a null pointer, so code that uses a part has to test it first.
std::unique_ptr<CKivSkinPainter> PartFromId(UINT id)
{
    return id ? std::make_unique<CKivSkinPainter>(id, 1) : nullptr;
}

// Has no empty case like id 0: an empty name still makes a part.
std::unique_ptr<CKivSkinPainter> PartFromFile(const QString& file)
{
    return std::make_unique<CKivSkinPainter>(file, 1);
}

int WidthOf(const std::unique_ptr<CKivSkinPainter>& part) { return part ? part->GetWidth() : 0; }
int HeightOf(const std::unique_ptr<CKivSkinPainter>& part) { return part ? part->GetHeight() : 0; }

} // namespace

CKivWndPainter::CKivWndPainter(UINT left, UINT right, UINT middle, UINT graphic, int mode)
    : m_nMode(mode), m_pLeft(PartFromId(left)), m_pRight(PartFromId(right)), m_pMiddle(PartFromId(middle)),
      m_pGraphic(PartFromId(graphic))
{
}

CKivWndPainter::CKivWndPainter(UINT left, UINT right, UINT middle, int mode)
    : CKivWndPainter(left, right, middle, 0, mode)
{
}

CKivWndPainter::CKivWndPainter(UINT left, UINT right, int mode)
    : CKivWndPainter(left, right, 0, 0, mode)
{
}

CKivWndPainter::CKivWndPainter(const QString& left, const QString& right, const QString& middle,
                               const QString& graphic, int mode)
    : m_nMode(mode), m_pLeft(PartFromFile(left)), m_pRight(PartFromFile(right)), m_pMiddle(PartFromFile(middle)),
      m_pGraphic(PartFromFile(graphic))
{
}

// Does not delegate to the constructor with a graphic, as the id versions do, because an empty
// name would make a part there. Left out of the list, m_pGraphic stays null.
CKivWndPainter::CKivWndPainter(const QString& left, const QString& right, const QString& middle, int mode)
    : m_nMode(mode), m_pLeft(PartFromFile(left)), m_pRight(PartFromFile(right)), m_pMiddle(PartFromFile(middle))
{
}

CKivWndPainter::CKivWndPainter(const QString& left, const QString& right, int mode)
    : m_nMode(mode), m_pLeft(PartFromFile(left)), m_pRight(PartFromFile(right))
{
}

// Defined here because unique_ptr needs the complete CKivSkinPainter to delete it, and the header
// just declares that class.
CKivWndPainter::~CKivWndPainter() = default;

void CKivWndPainter::Draw(QPainter* dc, const RECT& r, int frame)
{
    // With both bits set the bar is a caption, since DrawBar tests CaptionBar alone.
    if (m_nMode & (CaptionBar | StatusBar))
        DrawBar(dc, r, frame);
    else
        DrawLeftRightEdge(dc, r, frame);
}

void CKivWndPainter::DrawBar(QPainter* dc, const RECT& r, int frame)
{
    if (r.left == r.right)
        return;
    const bool caption = m_nMode & CaptionBar;
    const int leftWidth = WidthOf(m_pLeft);
    const int rightWidth = WidthOf(m_pRight);
    const int middleHeight = HeightOf(m_pMiddle);
    // A status bar stands on the bottom edge: with r.bottom 600 and a middle 24 high, y is 576.
    // The caps share this y.
    const int y = caption ? r.top : r.bottom - middleHeight;
    const int runLeft = r.left + leftWidth;
    // With r from 0 to 200 and caps 10 and 20 wide, the run starts at 10 and is 170 wide. When the
    // caps fill the width it is zero or negative and the middle is skipped.
    const int runWidth = r.right - rightWidth - runLeft;
    // The source is as wide as the run, so the middle repeats at its own size.
    if (dc && m_pMiddle && runWidth > 0)
        m_pMiddle->Draw(dc, runLeft, y, 0, 0, runWidth, middleHeight, frame);
    if (caption && m_pGraphic) {
        const int gx = r.left + (r.Width() - m_pGraphic->GetWidth()) / 2;
        // Centred in the height of the middle image, not of r: a middle 30 high and a graphic 10
        // high give r.top + 10.
        const int gy = r.top + (middleHeight - m_pGraphic->GetHeight()) / 2;
        m_pGraphic->Draw(dc, gx + m_graOffset.x(), gy + m_graOffset.y(), frame);
        // The second copy starts from the centred place without m_graOffset. Clearing the flag
        // makes the request good for one draw.
        if (m_bMoreSep) {
            m_pGraphic->Draw(dc, gx + m_moreSepOffset.x(), gy + m_moreSepOffset.y(), frame);
            m_bMoreSep = false;
        }
    }
    // The caps come last, so they cover the graphic where they overlap it.
    if (m_pLeft)
        m_pLeft->Draw(dc, r.left, y, frame);
    if (m_pRight)
        m_pRight->Draw(dc, r.right - rightWidth, y, frame);
}

void CKivWndPainter::DrawLeftRightEdge(QPainter* dc, const RECT& r, int frame)
{
    if (r.top == r.bottom)
        return;
    // With r from 0 to 100, box top 20 and box bottom 5, the strips start at 20 and are 75 high.
    const int y = r.top + m_nBoxTop;
    const int h = r.bottom - m_nBoxBottom - y;
    if (h <= 0)
        return;
    if (m_pLeft)
        m_pLeft->Draw(dc, r.left, y, 0, 0, m_pLeft->GetWidth(), h, frame);
    if (m_pRight)
        m_pRight->Draw(dc, r.right - m_pRight->GetWidth(), y, 0, 0, m_pRight->GetWidth(), h, frame);
}

const CKivSkinPainter* CKivWndPainter::FirstPart() const
{
    // The list holds pointers to the members because an initializer list would have to copy the
    // unique_ptrs, which cannot be copied.
    for (const auto* part : {&m_pLeft, &m_pRight, &m_pMiddle, &m_pGraphic}) {
        if (*part)
            return part->get();
    }
    return nullptr;
}

int CKivWndPainter::GetWidth() const
{
    const CKivSkinPainter* part = FirstPart();
    return part ? part->GetWidth() : 0;
}

int CKivWndPainter::GetHeight() const
{
    const CKivSkinPainter* part = FirstPart();
    return part ? part->GetHeight() : 0;
}

void CKivWndPainter::DrawMoreSep(bool pending, QPoint offset)
{
    m_bMoreSep = pending;
    m_moreSepOffset = offset;
}

void CKivWndPainter::SetPainterImages(UINT left, UINT right, UINT middle)
{
    m_pLeft = PartFromId(left);
    m_pRight = PartFromId(right);
    m_pMiddle = PartFromId(middle);
}

// Reaches the parts present now. After SetPainterImages it has to be called again for the new
// ones.
void CKivWndPainter::ResetFrameCount(int frames)
{
    for (auto* part : {&m_pLeft, &m_pRight, &m_pMiddle, &m_pGraphic}) {
        if (*part)
            (*part)->ResetFrameCount(frames);
    }
}
