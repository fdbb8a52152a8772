/*
 * Paints the pictures of an application's skin with QPainter, building them from vector shapes and
 * one shared palette. The functions in SkinArt share one signature: a painter, the target
 * rectangle and a state number that picks a look, which some of them ignore. They lean on small
 * helpers in unnamed namespaces for rounded boxes, gradients, tiles and badge plates, and these
 * helpers often leave the pen and brush set for the code that follows. The pictures don't depend
 * on each other or on a call order, but pen, brush and render hints stay changed on the painter
 * after most of them. Offsets are largely fixed pixel distances from an edge or the centre, so a
 * picture fits a rectangle of its intended size and rarely scales.
 */
#include "SkinArt.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <QImage>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

// The drawings share these colours, but some also write a palette value out as numbers:
// RoundArrow's pressed fill repeats kAccent and the border in CheckMarkDisabled repeats kLine. A
// change made here does not reach such copies.
const QColor kSlateTop(41, 59, 84);
const QColor kSlateBottom(26, 39, 57);
const QColor kAccent(40, 132, 212);
const QColor kAccentLight(96, 174, 238);
const QColor kAccentPale(214, 233, 250);
const QColor kWarm(243, 156, 54);
const QColor kInk(52, 66, 86);
const QColor kLine(206, 212, 220);
const QColor kMist(234, 240, 247);
const QColor kPaper(250, 251, 252);
// The fill behind the home screen's big buttons, which sit in the panels' footer.
const QColor kFooter(240, 238, 237);

// BandColour spreads its gradient over this height, whatever the height of the rectangle being
// painted. HomeBand must also be given a rectangle taller than 120 rows, since its fade has a stop
// at that row.
constexpr int kHomeBandHeight = 224;
// The title buttons sit in the band's top rows, which therefore stay plain.
constexpr int kPlainBandRows = 44;

QColor Alpha(QColor c, int alpha)
{
    // The colour came in by value, so this changes a copy and a shared constant passed in keeps
    // its own alpha. The range is 0 for invisible to 255 for opaque.
    c.setAlpha(alpha);
    return c;
}

QColor Mix(const QColor& a, const QColor& b, double t)
{
    // Blends each channel in a straight line: t = 0 gives a and t = 1 gives b. Alpha is not
    // carried over, so the result is opaque even when an input is translucent; HomeBand relies on
    // that to hide the rings behind its displays.
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

// The band colour at a row of the home band.
QColor BandColour(double row)
{
    // Row 0 gives kSlateTop and row 223 gives kSlateBottom; rows outside that range are clamped to
    // the nearer end. A band of 44 rows ends at t = 43 / 223, about 0.19, so it shows just the
    // upper part of the gradient and matches the same rows of the taller home band.
    return Mix(kSlateTop, kSlateBottom, std::clamp(row / (kHomeBandHeight - 1), 0.0, 1.0));
}

QPen RoundPen(const QColor& colour, double width)
{
    // Round caps and joins keep the ends and corners of the thin glyph strokes soft. They also add
    // half the pen's width beyond both end points, which matters when a line must stay inside a
    // tight box.
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void FillRounded(QPainter& p, const QRectF& box, double radius, const QBrush& fill, const QColor& border = QColor())
{
    // Fills first and strokes second, so the border lies on top of the fill's edge. Both calls
    // take their own brush or pen, so the painter's current pen and brush are neither used nor
    // changed. The default border is an invalid QColor, which means no outline. Callers that want
    // a crisp one-pixel border inset the box by 0.5, because the stroke is centred on the path and
    // would otherwise straddle two pixel rows.
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    p.fillPath(shape, fill);
    if (border.isValid())
        p.strokePath(shape, QPen(border, 1.0));
}

QLinearGradient Vertical(const QRectF& box, const QColor& top, const QColor& bottom)
{
    // The gradient is tied to the coordinates of box and not to the shape it later fills, so the
    // box passed here should be the one being painted. Beyond its ends the gradient goes on with
    // the end colours.
    QLinearGradient g(box.topLeft(), box.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

// --- Pictures of the four steps, on a soft round backdrop -------------------

void Backdrop(QPainter& p, const QRect& r)
{
    // The circle is centred 88 rows below the top with a radius of 74, so it covers rows 14 to 162
    // of the picture. QRect::center() rounds to whole pixels; the added 0.5 gives the true middle
    // when the width is odd. The step pictures call this first because it paints over whatever is
    // there.
    p.setPen(Qt::NoPen);
    p.setBrush(kMist);
    p.drawEllipse(QPointF(r.center().x() + 0.5, r.top() + 88), 74, 74);
}

void Mountains(QPainter& p, const QRectF& zone)
{
    // The clip cuts off the near mountain, whose left foot starts a tenth of the width outside the
    // zone. Setting it replaces a clip the caller may have had, and save and restore bring that
    // one back along with the pen and brush. The clip follows the current transform, so it also
    // fits inside TemplateCard's rotated cards.
    p.save();
    p.setClipRect(zone);
    p.fillRect(zone, kAccentPale);
    p.setPen(Qt::NoPen);
    p.setBrush(kWarm);
    // Sun, far peak and near peak are placed as fractions of the zone, which lets the same scene
    // serve a 58 by 42 card and a wide strip tile. The sun's radius uses the height for both axes,
    // so it stays round in a wide zone. The order of drawing sets the depth: the near mountain
    // comes last and covers the foot of the far one.
    p.drawEllipse(QPointF(zone.right() - zone.width() * 0.25, zone.top() + zone.height() * 0.3),
                  zone.height() * 0.12, zone.height() * 0.12);
    QPainterPath far;
    far.moveTo(zone.left(), zone.bottom());
    far.lineTo(zone.left() + zone.width() * 0.55, zone.top() + zone.height() * 0.38);
    far.lineTo(zone.right(), zone.bottom());
    p.fillPath(far, kAccentLight);
    QPainterPath near;
    near.moveTo(zone.left() - zone.width() * 0.1, zone.bottom());
    near.lineTo(zone.left() + zone.width() * 0.3, zone.top() + zone.height() * 0.52);
    near.lineTo(zone.left() + zone.width() * 0.72, zone.bottom());
    p.fillPath(near, kAccent);
    p.restore();
}

void TextLines(QPainter& p, const QRectF& zone, int lines, bool heading)
{
    // Spreads the bars evenly over the zone's height; lines must be at least 1. For 5 lines in a
    // zone 38 wide and 40 high the step is 8, each bar is 4 thick, and the widths are 38, 32.3,
    // 38, 32.3 and 22.8.
    const double step = zone.height() / lines;
    for (int i = 0; i < lines; ++i) {
        // The test for the last line comes first, so the closing bar is 60 percent wide whether
        // its index is odd or even, like the short last line of a paragraph.
        const double width = zone.width() * (i == lines - 1 ? 0.6 : (i % 2 ? 0.85 : 1.0));
        const QColor colour = heading && i == 0 ? kAccent : kLine;
        FillRounded(p, QRectF(zone.left(), zone.top() + i * step, width, std::min(4.0, step * 0.6)), 2, colour);
    }
}

void TemplateCard(QPainter& p, QPointF centre, double angle, bool front)
{
    // Moves the origin to the card's centre before rotating, so the card turns about its own
    // middle and the coordinates below are relative to it. The shadow is offset inside the rotated
    // system and therefore tilts with the card. Restoring at the end keeps the transform from
    // reaching the next card.
    p.save();
    p.translate(centre);
    p.rotate(angle);
    const QRectF card(-58, -35, 116, 70);
    FillRounded(p, card.translated(0, 3), 5, Alpha(Qt::black, 28));
    FillRounded(p, card, 5, front ? QColor(Qt::white) : kPaper, kLine);
    // The front card gets the full scene with a coloured heading and footer bar, while a back card
    // gets a plain block in the same place, since the front card hides much of it.
    if (front) {
        Mountains(p, QRectF(-51, -28, 58, 42));
        TextLines(p, QRectF(13, -27, 38, 40), 5, true);
        FillRounded(p, QRectF(-51, 20, 102, 8), 3, kAccent);
    } else {
        FillRounded(p, QRectF(-51, -28, 58, 42), 3, kMist);
        TextLines(p, QRectF(13, -27, 38, 40), 5, false);
    }
    p.restore();
}

void CheckBadge(QPainter& p, QPointF centre, double radius)
{
    // The tick's points are fractions of the radius, so it grows with the badge, while the pen
    // width of 3 stays fixed. With radius 15 the tick's corner lies 1.5 left of and 5.1 below the
    // centre. The white pen and accent brush stay set afterwards.
    p.setPen(QPen(Qt::white, 3));
    p.setBrush(kAccent);
    p.drawEllipse(centre, radius, radius);
    QPainterPath tick;
    tick.moveTo(centre + QPointF(-radius * 0.42, 0));
    tick.lineTo(centre + QPointF(-radius * 0.1, radius * 0.34));
    tick.lineTo(centre + QPointF(radius * 0.45, -radius * 0.3));
    p.strokePath(tick, RoundPen(Qt::white, 3));
}

void SelectTemplatePicture(QPainter& p, const QRect& r)
{
    Backdrop(p, r);
    const QPointF o = r.topLeft();
    // Paints from back to front: two tilted cards, then the upright one over them, then the badge.
    // The front card spans 53 to 169 across and 63 to 133 down, so the badge at (164, 128) sits on
    // its lower right corner. Moving the card means moving the badge with it.
    TemplateCard(p, o + QPointF(88, 64), -11, false);
    TemplateCard(p, o + QPointF(134, 70), 9, false);
    TemplateCard(p, o + QPointF(111, 98), 0, true);
    CheckBadge(p, o + QPointF(164, 128), 15);
}

void Pencil(QPainter& p, QPointF tip, double angle)
{
    // Draws the pencil along the x axis with its tip at the origin, so the caller's point is
    // exactly where the pencil touches. Positive angles turn clockwise in Qt; the -40 used by
    // CustomiseTemplatePicture therefore raises the blunt end up to the right. From tip to end the
    // pencil is 67 long.
    p.save();
    p.translate(tip);
    p.rotate(angle);
    QPainterPath point;
    point.moveTo(0, 0);
    point.lineTo(14, -6);
    point.lineTo(14, 6);
    point.closeSubpath();
    p.fillPath(point, QColor(240, 212, 170));
    QPainterPath lead;
    lead.moveTo(0, 0);
    lead.lineTo(5, -2.2);
    lead.lineTo(5, 2.2);
    lead.closeSubpath();
    p.fillPath(lead, kInk);
    // The barrel is painted whole and then its upper third again in a lighter tone, which gives it
    // a lit edge. The last piece starts at 58, one unit inside the grey ring that ends at 59, so
    // no gap shows between them.
    p.fillRect(QRectF(14, -6, 40, 12), kWarm);
    p.fillRect(QRectF(14, -6, 40, 4), QColor(250, 182, 98));
    p.fillRect(QRectF(54, -6, 5, 12), QColor(190, 198, 208));
    FillRounded(p, QRectF(58, -6, 9, 12), 2.5, QColor(236, 120, 120));
    p.restore();
}

void Monitor(QPainter& p, const QRectF& body)
{
    // Body is the outer casing, and the caller paints the glass inside it. The stand and foot hang
    // below body and reach 16 rows past its bottom, so the caller must leave that room. The foot
    // starts one row above the end of the stand so that the two join.
    FillRounded(p, body.translated(0, 3), 6, Alpha(Qt::black, 30));
    FillRounded(p, body, 6, kInk);
    const double neck = body.center().x();
    QPainterPath stand;
    stand.moveTo(neck - 9, body.bottom());
    stand.lineTo(neck + 9, body.bottom());
    stand.lineTo(neck + 13, body.bottom() + 12);
    stand.lineTo(neck - 13, body.bottom() + 12);
    stand.closeSubpath();
    p.fillPath(stand, QColor(146, 158, 172));
    FillRounded(p, QRectF(neck - 30, body.bottom() + 11, 60, 5), 2.5, QColor(124, 137, 153));
}

void CustomiseTemplatePicture(QPainter& p, const QRect& r)
{
    Backdrop(p, r);
    const QPointF o = r.topLeft();
    const QRectF body(o + QPointF(33, 30), QSizeF(156, 98));
    Monitor(p, body);
    // The casing is 156 by 98, which leaves a screen of 144 by 86 after the 6-pixel bezel. The
    // scene takes columns 5 to 91 of it and the text columns 98 to 138.
    const QRectF screen = body.adjusted(6, 6, -6, -6);
    p.fillRect(screen, Qt::white);
    Mountains(p, QRectF(screen.left() + 5, screen.top() + 5, 86, screen.height() - 10));
    const QRectF text(screen.left() + 98, screen.top() + 8, screen.width() - 104, screen.height() - 16);
    TextLines(p, text, 6, true);
    // The zone being edited, with its dashed outline.
    p.setPen(QPen(kWarm, 1.6, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    // The dashed box runs from 95.5 to 140.5 within the screen, so it surrounds the text block
    // with 2.5 pixels to spare on both sides. It is tied to the text rectangle above by these
    // numbers alone. The pencil comes last so that it lies over the dashes, with its tip inside
    // the box near the bottom edge.
    p.drawRect(QRectF(screen.left() + 95.5, screen.top() + 4.5, screen.width() - 99, screen.height() - 9));
    Pencil(p, o + QPointF(150, 116), -40);
}

void ScheduleContentPicture(QPainter& p, const QRect& r)
{
    Backdrop(p, r);
    const QPointF o = r.topLeft();
    const QRectF page(o + QPointF(42, 30), QSizeF(124, 108));
    FillRounded(p, page.translated(0, 3), 7, Alpha(Qt::black, 28));
    FillRounded(p, page, 7, Qt::white, kLine);
    // The header is the page's own rounded shape filled again, with the clip letting just the top
    // 26 rows through. That gives rounded upper corners that match the page exactly and a straight
    // lower edge.
    QPainterPath header;
    header.addRoundedRect(page, 7, 7);
    p.save();
    p.setClipRect(QRectF(page.topLeft(), QSizeF(page.width(), 26)));
    p.fillPath(header, kAccent);
    p.restore();
    for (double x : {page.left() + 30, page.right() - 30}) {
        FillRounded(p, QRectF(x - 3, page.top() - 6, 6, 14), 3, kInk);
    }
    // Days: a few filled with content, today in the warm colour.
    const double cell = 17;
    const double left = page.left() + 13;
    const double top = page.top() + 36;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 6; ++col) {
            // Days are numbered along the rows from 0. Day 15, the warm one, is row 2, column 3.
            const int day = row * 6 + col;
            QColor colour = kMist;
            if (day == 3 || day == 8 || day == 9 || day == 14 || day == 20)
                colour = kAccentPale;
            if (day == 15)
                colour = kWarm;
            FillRounded(p, QRectF(left + col * cell, top + row * cell, cell - 4, cell - 5), 2, colour);
        }
    }
    // Clock.
    const QPointF clock = o + QPointF(166, 124);
    p.setPen(QPen(kInk, 3.5));
    p.setBrush(Qt::white);
    p.drawEllipse(clock, 25, 25);
    for (int i = 0; i < 12; ++i) {
        // The angle runs clockwise from twelve o'clock: x takes the sine and y the negated cosine,
        // because y grows downwards. For i = 3 the direction is (1, 0), the three o'clock mark.
        // Marks whose index divides by three are darker and thicker.
        const double a = i * std::numbers::pi / 6;
        const QPointF dir(std::sin(a), -std::cos(a));
        p.setPen(RoundPen(i % 3 ? kLine : kInk, i % 3 ? 1.5 : 2.2));
        p.drawLine(clock + dir * 17, clock + dir * 20);
    }
    // The upright hand is 13 long. The accent hand ends at (10, 6), about 121 degrees clockwise
    // from the top, so the clock reads four. The hub is drawn last to cover the place where the
    // hands meet.
    p.setPen(RoundPen(kInk, 3));
    p.drawLine(clock, clock + QPointF(0, -13));
    p.setPen(RoundPen(kAccent, 3));
    p.drawLine(clock, clock + QPointF(10, 6));
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawEllipse(clock, 3, 3);
}

void PublishPicture(QPainter& p, const QRect& r)
{
    Backdrop(p, r);
    const QPointF o = r.topLeft();
    const QRectF body(o + QPointF(34, 40), QSizeF(132, 82));
    Monitor(p, body);
    const QRectF screen = body.adjusted(5, 5, -5, -5);
    p.fillRect(screen, Vertical(screen, kAccentLight, kAccent));
    QPainterPath play;
    // The triangle reaches 9 to the left of the centre and 14 to the right.
    const QPointF c = screen.center();
    play.moveTo(c + QPointF(-9, -12));
    play.lineTo(c + QPointF(14, 0));
    play.lineTo(c + QPointF(-9, 12));
    play.closeSubpath();
    p.fillPath(play, Qt::white);
    // Signal waves from the screen's corner.
    const QPointF source = o + QPointF(176, 40);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i) {
        const double radius = 9 + i * 10;
        p.setPen(RoundPen(i == 0 ? kWarm : kAccent, 4));
        // Qt measures arc angles in sixteenths of a degree, counter-clockwise from three o'clock,
        // so 0 to 90 degrees is the upper right quarter. The radii are 9, 19 and 29 around a point
        // 10 pixels to the right of the casing's top right corner.
        p.drawArc(QRectF(source.x() - radius, source.y() - radius, 2 * radius, 2 * radius), 0 * 16, 90 * 16);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(kWarm);
    p.drawEllipse(source, 4, 4);
    // A USB stick for the offline route.
    p.save();
    // The stick is drawn level around its own origin and turned as a whole by 28 degrees
    // counter-clockwise. Its shadow is painted first and the metal plug overlaps the case by one
    // pixel, so no seam shows after the rotation.
    p.translate(o + QPointF(160, 130));
    p.rotate(-28);
    FillRounded(p, QRectF(-2, 2, 46, 22).translated(0, 2), 5, Alpha(Qt::black, 30));
    FillRounded(p, QRectF(-2, 0, 46, 22), 5, kInk);
    FillRounded(p, QRectF(43, 4, 15, 14), 1.5, QColor(196, 204, 214));
    p.fillRect(QRectF(48, 7, 4, 3), kInk);
    p.fillRect(QRectF(48, 12, 4, 3), kInk);
    FillRounded(p, QRectF(6, 8, 18, 6), 3, kAccentLight);
    p.restore();
}

// --- Title buttons ----------------------------------------------------------

// The look behind a title glyph; returns the glyph colour.
QColor TitleButtonBack(QPainter& p, const QRect& r, int state, const QColor& hover, const QColor& pressed)
{
    // State 0 is at rest, 1 is hovered and 2 is pressed. At rest there is no plate, so the band
    // behind shows through and the glyph is slightly translucent; in other states the glyph is
    // solid white. The plate comes before the glyph, so callers must fetch the colour from here
    // before they draw.
    const QRectF box = QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5);
    if (state == 1)
        FillRounded(p, box, 5, hover);
    else if (state == 2)
        FillRounded(p, box, 5, pressed);
    return state == 0 ? Alpha(Qt::white, 215) : QColor(Qt::white);
}

QPointF GlyphCentre(const QRect& r, int state)
{
    // Converting to QRectF first gives the exact middle, where QRect::center() would round to a
    // whole pixel. A pressed glyph moves down by one pixel, which makes the button seem to give
    // way.
    return QRectF(r).center() + QPointF(0, state == 2 ? 1 : 0);
}

// A title glyph's colour and centre.
struct Glyph {
    // HelpButton and LocationButton unpack this struct by position, so the order of colour and
    // centre is part of how it is used.
    QColor colour;
    QPointF centre;
};

// A title button that only lightens or darkens, with a ring round its glyph's centre; the ring's pen stays set.
Glyph RingedTitleButton(QPainter& p, const QRect& r, int state)
{
    // Braced initialisation runs from left to right, so the plate is painted while the struct is
    // being built and the ring lands on top of it. The brush is left empty as well as the pen set,
    // which LocationButton relies on to draw its ellipse without filling it.
    const Glyph glyph{TitleButtonBack(p, r, state, Alpha(Qt::white, 40), Alpha(Qt::black, 60)), GlyphCentre(r, state)};
    p.setPen(QPen(glyph.colour, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(glyph.centre, 8.5, 8.5);
    return glyph;
}


// --- Input sources ----------------------------------------------------------

// The light tile of an input-source icon; answers the area for the connector.
QRectF InputTile(QPainter& p, const QRect& r)
{
    p.setRenderHint(QPainter::Antialiasing);
    // The bottom inset of 5 leaves room for the shadow, which is the tile moved down by 3, so the
    // shadow still ends 2 rows above the rectangle's edge.
    const QRectF tile = QRectF(r).adjusted(3, 2, -3, -5);
    FillRounded(p, tile.translated(0, 3), 12, Alpha(Qt::black, 46));
    FillRounded(p, tile, 12, Vertical(tile, Qt::white, kMist), kLine);
    p.fillRect(QRectF(tile.left() + 12, tile.bottom() - 7, tile.width() - 24, 3), kAccent);
    // The lower margin is larger than the others because the accent strip occupies the rows from 7
    // to 4 above the tile's bottom. A connector drawn within the returned area stays clear of it.
    return tile.adjusted(14, 14, -14, -18);
}

// Round jacks side by side, one colour each.
void Jacks(QPainter& p, const QRectF& area, std::initializer_list<QColor> colours)
{
    // The radius is limited by the height and by the share of width for one jack, whichever is
    // smaller. With three colours in a width of 120 the step is 40, the centres lie at 20, 60 and
    // 100 and the radius is at most 17, which leaves 6 pixels between neighbours.
    const double radius = std::min(area.height() / 2 - 2, area.width() / (2.0 * colours.size()) - 3);
    const double step = area.width() / colours.size();
    double x = area.left() + step / 2;
    for (const QColor& c : colours) {
        const QPointF centre(x, area.center().y());
        // Three circles of falling size are stacked on one centre: the coloured body with a darker
        // rim, a pale ring at half the radius and a dark hole. The pen is switched off just for
        // the hole, so it must be set again for the next jack.
        p.setPen(QPen(c.darker(140), 1.5));
        p.setBrush(c);
        p.drawEllipse(centre, radius, radius);
        p.setBrush(QColor(230, 232, 236));
        p.drawEllipse(centre, radius * 0.5, radius * 0.5);
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawEllipse(centre, radius * 0.18, radius * 0.18);
        x += step;
    }
}

// Rows of pin dots centred in area.
void Pins(QPainter& p, const QRectF& area, int columns, int rows, double radius)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(214, 176, 84));
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < columns; ++col) {
            // Splits the area into equal cells and puts a dot in the middle of each, so the outer
            // dots keep half a cell from the edge. In PcIcon the area is 48 wide with 5 columns,
            // which puts the centres at 4.8, 14.4, 24, 33.6 and 43.2.
            const double x = area.left() + area.width() * (col + 0.5) / columns;
            const double y = area.top() + area.height() * (row + 0.5) / rows;
            p.drawEllipse(QPointF(x, y), radius, radius);
        }
    }
}

// A connector face: the outline polygon filled, its inner socket dark.
void Socket(QPainter& p, const QPolygonF& outline, const QColor& body, const QPolygonF& inner)
{
    QPainterPath shape;
    shape.addPolygon(outline);
    // A polygon added to a path stays open unless its last point repeats the first. Closing it
    // makes the stroke draw the final edge too and gives the last corner a proper join.
    shape.closeSubpath();
    p.fillPath(shape, body);
    p.strokePath(shape, QPen(body.darker(150), 1.5));
    QPainterPath hole;
    hole.addPolygon(inner);
    hole.closeSubpath();
    p.fillPath(hole, kInk);
}

QPolygonF Trapezoid(const QRectF& box, double inset)
{
    // The corners go round clockwise from the top left, and the inset applies on both sides of the
    // bottom edge. PcIcon's box is 80 wide with an inset of 9, so its lower edge is 62 wide.
    return QPolygonF({box.topLeft(), box.topRight(), QPointF(box.right() - inset, box.bottom()),
                      QPointF(box.left() + inset, box.bottom())});
}

} // namespace

namespace SkinArt {

void HomeBand(QPainter& p, const QRect& r, int)
{
    // The base gradient goes straight onto the target, and the decoration is built apart on a
    // transparent image. The fade has to thin out the decoration alone; applied on the target it
    // would erase the band as well.
    p.fillRect(r, Vertical(r, BandColour(0), BandColour(r.height() - 1)));
    // The decoration fades in below the title buttons.
    QImage deco(r.size(), QImage::Format_ARGB32_Premultiplied);
    deco.fill(Qt::transparent);
    {
        // This painter lives in its own block so that it has finished with the image before the
        // image is drawn below. Its coordinates start at (0, 0) of the image and not at r's
        // corner, so a row here is also the row that BandColour expects.
        QPainter d(&deco);
        d.setRenderHint(QPainter::Antialiasing);
        QRadialGradient glow(QPointF(r.width() * 0.84, r.height() * 1.05), r.height() * 1.5);
        glow.setColorAt(0, Alpha(kAccent, 120));
        glow.setColorAt(1, Alpha(kAccent, 0));
        d.fillRect(deco.rect(), glow);
        d.setBrush(Qt::NoBrush);
        const QPointF hub(r.width() * 0.86, r.height() * 1.1);
        for (int i = 0; i < 5; ++i) {
            // The ring radii are 70, 118, 166, 214 and 262, and the alpha falls with them from 26
            // to 10 in steps of 4. The hub lies a tenth of the height below the band, so just the
            // upper parts of the rings can be seen.
            d.setPen(QPen(Alpha(Qt::white, 26 - 4 * i), 1.5));
            d.drawEllipse(hub, 70.0 + 48 * i, 70.0 + 48 * i);
        }
        // A row of displays, the product's subject.
        const double sizes[] = {96, 128, 76};
        double x = r.width() * 0.64;
        for (int i = 0; i < 3; ++i) {
            // Height follows width at 0.6, and the 0.62 in the top position puts the lower edge a
            // little above 36 rows from the bottom, so displays of different sizes stand almost on
            // one line. In a band of 224 rows the 96-wide display covers rows 128.5 to 186.1.
            const QRectF screen(x, r.height() - 36 - sizes[i] * 0.62, sizes[i], sizes[i] * 0.6);
            // Opaque, so the rings pass behind the displays.
            const QColor band = BandColour(screen.center().y());
            FillRounded(d, screen, 4, Vertical(screen, Mix(band, kAccent, 0.42), Mix(band, kAccent, 0.2)),
                        Alpha(Qt::white, 60));
            d.fillRect(QRectF(screen.center().x() - 1, screen.bottom(), 2, 36 - 8), Alpha(Qt::white, 30));
            x += sizes[i] + 22;
        }
        QLinearGradient fade(0, 0, 0, r.height());
        fade.setColorAt(0, Qt::transparent);
        // Stops are fractions of the height. At 224 rows the decoration is invisible down to 44 /
        // 224, about 0.196, half visible near row 82 and complete from 120 / 224, about 0.536.
        fade.setColorAt(double(kPlainBandRows) / r.height(), Qt::transparent);
        fade.setColorAt(120.0 / r.height(), Qt::black);
        fade.setColorAt(1, Qt::black);
        // DestinationIn keeps what is already painted and multiplies it by the alpha of the new
        // paint. The black in the gradient therefore never shows; only its opacity counts. This
        // has to be the last step on the image, as anything drawn later would escape the fade.
        d.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        d.fillRect(deco.rect(), fade);
    }
    p.drawImage(r.topLeft(), deco);
}

void StepBand(QPainter& p, const QRect& r, int)
{
    // Uses the same row colours as HomeBand, so the two bands agree row for row and a change of
    // screen does not shift the shade.
    p.fillRect(r, Vertical(r, BandColour(0), BandColour(r.height() - 1)));
    // QRect::bottom() is the last row inside the rectangle, not the edge below it, so a height of
    // 1 starting there paints exactly the final row.
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), QColor(20, 30, 44));
}

void HomePanel(QPainter& p, const QRect& r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 8, 8);
    p.fillPath(shape, Qt::white);
    p.save();
    // The square-cornered footer and the accent strip are cut to the rounded outline by this clip.
    // The border is stroked after the restore, because it is centred on that same outline and the
    // clip would remove its outer half.
    p.setClipPath(shape);
    // The footer holds the panel's big button, whose fill is the same colour.
    const int footer = r.top() + 318;
    p.fillRect(QRect(r.left(), footer, r.width(), r.bottom() + 1 - footer), kFooter);
    p.fillRect(QRect(r.left(), footer, r.width(), 1), QColor(226, 222, 218));
    p.fillRect(QRect(r.left(), r.top(), r.width(), 4), kAccent);
    p.restore();
    p.strokePath(shape, QPen(QColor(219, 223, 229), 1));
}

void StepPicture(QPainter& p, const QRect& r, int state)
{
    // The step pictures and their helpers don't switch antialiasing on themselves and depend on
    // this line. State counts the steps from 0, and whatever is not 0, 1 or 2 gets the last
    // picture.
    p.setRenderHint(QPainter::Antialiasing);
    switch (state) {
    case 0: SelectTemplatePicture(p, r); break;
    case 1: CustomiseTemplatePicture(p, r); break;
    case 2: ScheduleContentPicture(p, r); break;
    default: PublishPicture(p, r); break;
    }
}

void StepArrow(QPainter& p, const QRect& r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(r).center();
    QPainterPath chevron;
    chevron.moveTo(c + QPointF(-4, -6));
    chevron.lineTo(c + QPointF(3, 0));
    chevron.lineTo(c + QPointF(-4, 6));
    p.strokePath(chevron, RoundPen(QColor(172, 181, 192), 2.6));
}

void Logo(QPainter& p, const QRect& r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
    FillRounded(p, box, 5, Vertical(box, kAccentLight, kAccent));
    const QPointF c = box.center();
    p.setPen(RoundPen(Qt::white, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(c.x() - 5.5, c.y() - 5, 11, 7.5), 1, 1);
    p.drawLine(QPointF(c.x(), c.y() + 2.5), QPointF(c.x(), c.y() + 4.5));
    p.drawLine(QPointF(c.x() - 3, c.y() + 5), QPointF(c.x() + 3, c.y() + 5));
}

void Bullet(QPainter& p, const QRect& r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawEllipse(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
}

void NoticeBubble(QPainter& p, const QRect& r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    // The pointer sits 11 pixels in from the right and points up at the help button.
    const QRectF body(r.left() + 0.5, r.top() + 8.5, r.width() - 1, 45);
    // Since right() is the last column, 1 is added to get the true edge before going 11 back. For
    // a bubble 200 wide starting at 0 the tip is at 189.
    const double tip = r.right() + 1 - 11;
    QPainterPath shape;
    shape.addRoundedRect(body, 6, 6);
    QPainterPath pointer;
    // The base of the pointer lies one row inside the body, so the two shapes overlap and united()
    // merges them into one outline. Stroking them separately would leave a line across the
    // pointer's foot. The body ends at row 53.5 and its shadow two rows lower, so the rectangle
    // needs about 56 rows.
    pointer.moveTo(tip - 7, body.top() + 1);
    pointer.lineTo(tip, r.top() + 1);
    pointer.lineTo(tip + 7, body.top() + 1);
    pointer.closeSubpath();
    shape = shape.united(pointer);
    p.fillPath(shape.translated(0, 2), Alpha(Qt::black, 22));
    p.fillPath(shape, QColor(255, 248, 226));
    p.strokePath(shape, QPen(QColor(232, 194, 124), 1));
}

void HelpButton(QPainter& p, const QRect& r, int state)
{
    p.setRenderHint(QPainter::Antialiasing);
    const auto [glyph, c] = RingedTitleButton(p, r, state);
    QPainterPath mark;
    const QRectF hook(c.x() - 3, c.y() - 5.5, 6, 6);
    // Moves to the start of the arc first; without it arcTo would draw a line from the path's
    // origin. The negative sweep goes clockwise from 160 degrees to -90, the lowest point of the
    // hook, from where the short stem runs straight down to the dot.
    mark.arcMoveTo(hook, 160);
    mark.arcTo(hook, 160, -250);
    mark.lineTo(c.x(), c.y() + 2);
    p.strokePath(mark, RoundPen(glyph, 1.8));
    p.setPen(Qt::NoPen);
    p.setBrush(glyph);
    p.drawEllipse(QPointF(c.x(), c.y() + 5), 1.2, 1.2);
}

void LocationButton(QPainter& p, const QRect& r, int state)
{
    p.setRenderHint(QPainter::Antialiasing);
    const auto [glyph, c] = RingedTitleButton(p, r, state);
    // Draws a globe with the pen and empty brush that RingedTitleButton left behind: this ellipse
    // touches the ring at top and bottom, and the next line is the equator. The two parallels get
    // a thinner pen. At 4.3 from the centre the ring is about 7.3 wide on each side, so their half
    // length of 7.2 just reaches it.
    p.drawEllipse(c, 3.6, 8.5);
    p.drawLine(QPointF(c.x() - 8.5, c.y()), QPointF(c.x() + 8.5, c.y()));
    p.setPen(QPen(glyph, 1.1));
    p.drawLine(QPointF(c.x() - 7.2, c.y() - 4.3), QPointF(c.x() + 7.2, c.y() - 4.3));
    p.drawLine(QPointF(c.x() - 7.2, c.y() + 4.3), QPointF(c.x() + 7.2, c.y() + 4.3));
}

void MinimiseButton(QPainter& p, const QRect& r, int state)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QColor glyph = TitleButtonBack(p, r, state, Alpha(Qt::white, 40), Alpha(Qt::black, 60));
    const QPointF c = GlyphCentre(r, state);
    p.setPen(RoundPen(glyph, 2));
    p.drawLine(c + QPointF(-6, 4), c + QPointF(6, 4));
}

void CloseButton(QPainter& p, const QRect& r, int state)
{
    p.setRenderHint(QPainter::Antialiasing);
    // Close differs from the other title buttons in its plate, which turns red on hover and a
    // darker red when pressed. White and black overlays would not mark it out.
    const QColor glyph = TitleButtonBack(p, r, state, QColor(214, 66, 54), QColor(172, 44, 36));
    const QPointF c = GlyphCentre(r, state);
    p.setPen(RoundPen(glyph, 2));
    p.drawLine(c + QPointF(-5, -5), c + QPointF(5, 5));
    p.drawLine(c + QPointF(-5, 5), c + QPointF(5, -5));
}

void HomeIcon(QPainter& p, const QRect& r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(r).center();
    QPainterPath house;
    house.moveTo(c + QPointF(-8, -1));
    house.lineTo(c + QPointF(0, -8));
    house.lineTo(c + QPointF(8, -1));
    // A second moveTo begins a separate line for the walls, so roof and walls are stroked in one
    // go without a connecting line. The walls start below the roof's ends, and the door is filled
    // on top.
    house.moveTo(c + QPointF(-6, -2.5));
    house.lineTo(c + QPointF(-6, 7));
    house.lineTo(c + QPointF(6, 7));
    house.lineTo(c + QPointF(6, -2.5));
    p.strokePath(house, RoundPen(kInk, 1.8));
    p.fillRect(QRectF(c + QPointF(-1.8, 2), QSizeF(3.6, 5)), kAccent);
}

void ContentBadge(QPainter& p, const QRect& r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    // The sheet is 8 by 12 with its upper right corner cut by 3. Its position counts from the
    // rectangle's corner, so it stays in place while the plate behind it follows the rectangle's
    // size.
    const QRectF page(r.left() + 7, r.top() + 3, 8, 12);
    QPainterPath sheet;
    sheet.moveTo(page.topLeft());
    sheet.lineTo(page.right() - 3, page.top());
    sheet.lineTo(page.right(), page.top() + 3);
    sheet.lineTo(page.bottomRight());
    sheet.lineTo(page.bottomLeft());
    sheet.closeSubpath();
    p.fillPath(sheet, Qt::white);
    p.strokePath(sheet, RoundPen(kInk, 1));
}

namespace {

void BadgePlate(QPainter& p, const QRect& r, const QColor& colour)
{
    // Leaves the pen switched off, and PictureBadge depends on that: its white frame is drawn with
    // drawRect and would otherwise get an outline.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
}

} // namespace

void PictureBadge(QPainter& p, const QRect& r, int)
{
    BadgePlate(p, r, QColor(58, 160, 96));
    const QRectF frame(r.left() + 5, r.top() + 4, 12, 10);
    p.setBrush(Qt::white);
    p.drawRect(frame);
    QPainterPath hill;
    hill.moveTo(frame.left() + 1, frame.bottom() - 1);
    hill.lineTo(frame.left() + 5, frame.top() + 4);
    hill.lineTo(frame.left() + 8, frame.top() + 7);
    hill.lineTo(frame.left() + 9, frame.top() + 6);
    hill.lineTo(frame.right() - 1, frame.bottom() - 1);
    hill.closeSubpath();
    // The hills have the plate's own colour, so they look cut out of the white frame. The value is
    // written twice in this function and both places must agree.
    p.fillPath(hill, QColor(58, 160, 96));
}

void VideoBadge(QPainter& p, const QRect& r, int)
{
    BadgePlate(p, r, kWarm);
    QPainterPath play;
    play.moveTo(r.left() + 8, r.top() + 4);
    play.lineTo(r.left() + 16, r.top() + 9);
    play.lineTo(r.left() + 8, r.top() + 14);
    play.closeSubpath();
    p.fillPath(play, Qt::white);
}

void BrowserBackground(QPainter& p, const QRect& r, int)
{
    p.fillRect(r, QColor(240, 240, 240));
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), kLine);
}

void BrowserCloseBar(QPainter& p, const QRect& r, int state)
{
    const QColor fills[] = {QColor(240, 240, 240), kMist, kAccentPale};
    // The clamp keeps an unexpected state within the three fills. The chevron below tests just for
    // non-zero, so it takes the accent colour for hover and pressed alike.
    p.fillRect(r, fills[std::clamp(state, 0, 2)]);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(r).center();
    QPainterPath chevron;
    chevron.moveTo(centre.x() - 7, centre.y() - 3);
    chevron.lineTo(centre.x(), centre.y() + 3);
    chevron.lineTo(centre.x() + 7, centre.y() - 3);
    p.strokePath(chevron, RoundPen(state ? kAccent : kInk, 2));
}

void CommandButton(QPainter& p, const QRect& r, int state)
{
    p.setRenderHint(QPainter::Antialiasing);
    struct Look {
        QColor top, bottom, border;
    };
    static const Look looks[] = {
        {QColor(255, 255, 255), QColor(238, 240, 243), QColor(192, 200, 210)},
        {QColor(245, 250, 255), QColor(223, 237, 252), QColor(112, 162, 218)},
        {QColor(208, 224, 242), QColor(222, 233, 247), QColor(86, 138, 198)},
    };
    const Look& look = looks[std::clamp(state, 0, 2)];
    // Large buttons of 60 rows or more get a rounder corner, since a radius of 5 would look almost
    // square on them.
    const double radius = r.height() >= 60 ? 7 : 5;
    // The extra pixel taken off at the bottom makes room for the shadow, which is the same box
    // moved down by one. Without it the shadow would be cut off at the rectangle's edge.
    const QRectF box = QRectF(r).adjusted(0.5, 0.5, -0.5, -1.5);
    FillRounded(p, box.translated(0, 1), radius, Alpha(Qt::black, 22));
    FillRounded(p, box, radius, Vertical(box, look.top, look.bottom), look.border);
    // A light line just inside the top border makes the button look raised, so the pressed look
    // goes without it. It starts and ends one radius in from the sides to stay off the curved
    // corners.
    if (state != 2) {
        p.setPen(QPen(Alpha(Qt::white, 200), 1));
        p.drawLine(QPointF(box.left() + radius, box.top() + 1), QPointF(box.right() - radius, box.top() + 1));
    }
}

void MessageFrame(QPainter& p, const QRect& r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
    // Follows the same steps as AccentPanel: fill, strip cut to the outline, then the border
    // outside the clip. A change to the common look of the frames has to be made in both places.
    QPainterPath shape;
    shape.addRoundedRect(box, 8, 8);
    p.fillPath(shape, Vertical(box, Qt::white, kPaper));
    p.save();
    p.setClipPath(shape);
    p.fillRect(QRect(r.left(), r.top(), r.width(), 4), kAccent);
    p.restore();
    p.strokePath(shape, QPen(QColor(164, 176, 190), 1));
}

namespace {

// A rounded panel with an accent strip along its top.
void AccentPanel(QPainter& p, const QRect& r, const QBrush& fill, double radius)
{
    // The border must wait until the clip is gone, because half of its width lies outside the
    // path. The fill arrives as a brush, so callers can pass a plain colour or a gradient that is
    // already fitted to the rectangle.
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    p.fillPath(shape, fill);
    p.save();
    p.setClipPath(shape);
    p.fillRect(QRect(r.left(), r.top(), r.width(), 4), kAccent);
    p.restore();
    p.strokePath(shape, QPen(QColor(164, 176, 190), 1));
}

} // namespace

void DialogFrame(QPainter& p, const QRect& r, int)
{
    AccentPanel(p, r, QColor(245, 247, 248), 10);
}

void BusyPanel(QPainter& p, const QRect& r, int)
{
    AccentPanel(p, r, Vertical(r, Qt::white, kPaper), 12);
}

void BusyWheel(QPainter& p, const QRect& r, int state)
{
    p.setRenderHint(QPainter::Antialiasing);
    constexpr int kDots = 18;
    const QPointF c = QRectF(r).center();
    // The largest dot has a radius of 1.4 + 2.2 = 3.6, so the margin of 4.5 keeps the whole ring
    // of dots inside the rectangle.
    const double radius = std::min(r.width(), r.height()) / 2.0 - 4.5;
    p.setPen(Qt::NoPen);
    for (int i = 0; i < kDots; ++i) {
        // The head is dot `state`; the dots behind it fade out.
        const int behind = (state - i + kDots) % kDots;
        // The head has t = 1 and the farthest dot t = 1 / 18. Squaring t makes the tail drop off
        // quickly: halfway round, t is 0.5, the colour is a quarter of the way to the accent and
        // the radius is 1.95.
        const double t = 1.0 - behind / double(kDots);
        // Subtracting a quarter turn puts dot 0 at the top. As y grows downwards, rising indices
        // run clockwise, so a state that counts up turns the wheel clockwise.
        const double angle = 2 * std::numbers::pi * i / kDots - std::numbers::pi / 2;
        const QPointF dot = c + QPointF(std::cos(angle), std::sin(angle)) * radius;
        p.setBrush(Mix(kLine, kAccent, t * t));
        p.drawEllipse(dot, 1.4 + 2.2 * t * t, 1.4 + 2.2 * t * t);
    }
}

void ProgressBar(QPainter& p, const QRect& r, int state)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bar = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
    // State 0 paints the empty track and other values the filled bar; the amount of progress is
    // not known here. Half the height as radius gives both fully round ends.
    if (state == 0)
        FillRounded(p, bar, bar.height() / 2, QColor(228, 233, 239), QColor(190, 199, 210));
    else
        FillRounded(p, bar, bar.height() / 2, Vertical(bar, kAccentLight, kAccent), kAccent.darker(115));
}

void RoundArrow(QPainter& p, const QRect& r, int state)
{
    p.setRenderHint(QPainter::Antialiasing);
    // State packs two choices: the remainder by 3 is the look (rest, hover, pressed), and 3 or
    // more means the arrow points left. State 4, for example, is the hovered left arrow. It must
    // not be negative, as the remainder indexes the table directly.
    const int look = state % 3;
    const bool left = state >= 3;
    static const QColor fills[] = {QColor(255, 255, 255, 230), QColor(223, 237, 252), QColor(40, 132, 212)};
    const QPointF c = QRectF(r).center() + QPointF(0, look == 2 ? 1 : 0);
    const double radius = std::min(r.width(), r.height()) / 2.0 - 2;
    p.setPen(Qt::NoPen);
    p.setBrush(Alpha(Qt::black, 40));
    p.drawEllipse(c + QPointF(0, 1), radius, radius);
    p.setPen(QPen(look == 0 ? QColor(164, 176, 190) : kAccent, 1));
    p.setBrush(fills[look]);
    p.drawEllipse(c, radius, radius);
    // Multiplying the x offsets by -1 mirrors the head, so a single set of points serves both
    // directions.
    const double d = left ? -1 : 1;
    QPainterPath head;
    head.moveTo(c + QPointF(-3 * d, -6));
    head.lineTo(c + QPointF(3 * d, 0));
    head.lineTo(c + QPointF(-3 * d, 6));
    p.strokePath(head, RoundPen(look == 2 ? QColor(Qt::white) : kInk, 2.4));
}

void RadioMark(QPainter& p, const QRect& r, int state)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(r).center();
    p.setPen(QPen(state ? kAccent : QColor(150, 160, 174), 1.3));
    p.setBrush(Qt::white);
    // Sizes here are fixed: the radius of 8.3 plus half the pen comes to 8.95, so the mark needs a
    // square of about 18 pixels and does not grow with a larger one.
    p.drawEllipse(c, 8.3, 8.3);
    if (state) {
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawEllipse(c, 4.6, 4.6);
    }
}

void CheckMark(QPainter& p, const QRect& r, int state)
{
    p.setRenderHint(QPainter::Antialiasing);
    // CheckMarkDisabled uses the same inset and corner radius. They must stay equal, or the box
    // would jump when a check box is switched between enabled and disabled.
    const QRectF box = QRectF(r).adjusted(2.5, 2.5, -2.5, -2.5);
    if (!state) {
        FillRounded(p, box, 3, Qt::white, QColor(150, 160, 174));
        return;
    }
    FillRounded(p, box, 3, kAccent, kAccent.darker(115));
    const QPointF c = box.center();
    QPainterPath tick;
    tick.moveTo(c + QPointF(-4.5, 0.2));
    tick.lineTo(c + QPointF(-1.3, 3.4));
    tick.lineTo(c + QPointF(4.6, -3.4));
    p.strokePath(tick, RoundPen(Qt::white, 2.2));
}

void ScrollTrack(QPainter& p, const QRect& r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    // The groove is inset by 2.5 on its sides and the thumb in ScrollThumb by 1.5, so in
    // rectangles of equal width the thumb stands out one pixel on both sides. Half the width as
    // radius rounds the ends completely.
    const QRectF groove = QRectF(r).adjusted(2.5, 0.5, -2.5, -0.5);
    FillRounded(p, groove, groove.width() / 2, kMist, QColor(220, 226, 234));
}

void ScrollThumb(QPainter& p, const QRect& r, int state)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF thumb = QRectF(r).adjusted(1.5, 0.5, -1.5, -0.5);
    const QColor fill = state ? kAccent : QColor(176, 186, 199);
    FillRounded(p, thumb, thumb.width() / 2, fill, fill.darker(112));
}

void ListFrame(QPainter& p, const QRect& r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
    FillRounded(p, box, 4, QColor(Qt::white), QColor(164, 176, 190));
}

void ListSelection(QPainter& p, const QRect& r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bar = QRectF(r).adjusted(0.5, 1.5, -0.5, -1.5);
    FillRounded(p, bar, 4, kAccentPale, kAccentLight);
}

namespace {

// The field's outline: open at the right, where the arrow closes it.
QRectF FieldBox(const QRect& r)
{
    // Pushing the right edge 8 pixels out puts the right border and both right corners, whose
    // radius is 4, beyond the rectangle, where ComboField's clip removes them.
    return QRectF(r).adjusted(0.5, 0.5, 8, -0.5);
}

} // namespace

void ComboField(QPainter& p, const QRect& r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.save();
    // The clip does the opening: it cuts the outline flat at the right edge, where ComboArrow
    // continues it. At rest both parts use the same border colour, so side by side they read as
    // one box.
    p.setClipRect(r);
    FillRounded(p, FieldBox(r), 4, QColor(Qt::white), QColor(170, 180, 193));
    p.restore();
}

void ComboArrow(QPainter& p, const QRect& r, int state)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QColor back = state == 2 ? kAccentPale : (state == 1 ? QColor(240, 246, 253) : QColor(Qt::white));
    const QColor border = state ? kAccentLight : QColor(170, 180, 193);
    p.save();
    p.setClipRect(r);
    // The mirror image of the field: the left edge goes 8 pixels out and is clipped away, which
    // leaves rounded corners on the right alone. The thin line drawn afterwards separates the
    // arrow from the field.
    FillRounded(p, QRectF(r).adjusted(-8, 0.5, -0.5, -0.5), 4, back, border);
    p.restore();
    p.setPen(QPen(QColor(214, 220, 228), 1));
    p.drawLine(QPointF(r.left() + 0.5, r.top() + 5), QPointF(r.left() + 0.5, r.bottom() - 4));
    const QPointF c = QRectF(r).center() + QPointF(0.5, 0);
    // State 2 turns the chevron upside down by negating its y offsets, so it points up; in other
    // states it points down.
    const double flip = state == 2 ? -1 : 1;
    QPainterPath chevron;
    chevron.moveTo(c + QPointF(-4, -2 * flip));
    chevron.lineTo(c + QPointF(0, 2 * flip));
    chevron.lineTo(c + QPointF(4, -2 * flip));
    p.strokePath(chevron, RoundPen(state ? kAccent : kInk, 1.6));
}

void SpinButton(QPainter& p, const QRect& r, int state)
{
    p.setRenderHint(QPainter::Antialiasing);
    // One state covers the whole button, so a non-zero value highlights both halves together.
    const QColor back = state ? QColor(240, 246, 253) : QColor(Qt::white);
    const QColor border = state ? kAccentLight : QColor(170, 180, 193);
    const int half = r.height() / 2;
    p.save();
    p.setClipRect(r);
    FillRounded(p, QRectF(r).adjusted(-8, 0.5, -0.5, -0.5), 4, back, border);
    p.restore();
    p.setPen(QPen(QColor(214, 220, 228), 1));
    p.drawLine(QPointF(r.left() + 0.5, r.top() + 4), QPointF(r.left() + 0.5, r.bottom() - 3));
    p.drawLine(QPointF(r.left() + 4, r.top() + half + 0.5), QPointF(r.right() - 3, r.top() + half + 0.5));
    const QPen pen = RoundPen(state ? kAccent : kInk, 1.6);
    const double cx = r.left() + r.width() / 2.0 + 0.5;
    // Draws the upper chevron with flip 1, pointing up, and the lower one with -1, pointing down.
    // At a height of 24, half is 12 and the centres are at rows 7 and 18, on either side of the
    // dividing line at 12.5.
    for (const double flip : {1.0, -1.0}) {
        const double cy = r.top() + (flip > 0 ? half / 2.0 + 1 : half + half / 2.0);
        QPainterPath chevron;
        chevron.moveTo(cx - 3.5, cy + 1.8 * flip);
        chevron.lineTo(cx, cy - 1.8 * flip);
        chevron.lineTo(cx + 3.5, cy + 1.8 * flip);
        p.strokePath(chevron, pen);
    }
}

void GridHeader(QPainter& p, const QRect& r, int state)
{
    p.fillRect(r, Vertical(r, Qt::white, kMist));
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), kLine);
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), QColor(226, 231, 238));
    // State 1 draws a short divider that stops 14 rows from the top and bottom, so the header must
    // be taller than 28 rows to show it. State 2 draws it over the full height, and other states
    // have none.
    if (state == 1)
        p.fillRect(QRect(r.left(), r.top() + 14, 1, r.height() - 28), kLine);
    else if (state == 2)
        p.fillRect(QRect(r.left(), r.top(), 1, r.height()), kLine);
}

namespace {

QColor SplitFill(int state)
{
    // SplitButton, SplitArrow and AccentButton share these fills, which keeps the two halves of a
    // split button in one colour when they are given the same state.
    static const QColor fills[] = {QColor(24, 104, 192), QColor(44, 126, 214), QColor(12, 70, 140)};
    return fills[std::clamp(state, 0, 2)];
}

} // namespace

void SplitButton(QPainter& p, const QRect& r, int state)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.save();
    p.setClipRect(r);
    // The right side runs 8 pixels past the rectangle and is clipped, which leaves a straight open
    // edge for SplitArrow to join.
    FillRounded(p, QRectF(r).adjusted(0.5, 0.5, 8, -0.5), 5, SplitFill(state), Alpha(Qt::white, 90));
    p.restore();
}

void SplitArrow(QPainter& p, const QRect& r, int state)
{
    // The button shows 31 of the picture's columns; the rest stays empty.
    const QRect shown(r.left(), r.top(), std::min(r.width(), 31), r.height());
    p.setRenderHint(QPainter::Antialiasing);
    p.save();
    p.setClipRect(shown);
    // Positions from here on come from shown and not from r, so the chevron is centred in the
    // visible 31 columns even if the picture is wider.
    FillRounded(p, QRectF(shown).adjusted(-8, 0.5, -0.5, -0.5), 5, SplitFill(state), Alpha(Qt::white, 90));
    p.restore();
    p.setPen(QPen(Alpha(Qt::white, 110), 1));
    p.drawLine(QPointF(shown.left() + 0.5, shown.top() + 8), QPointF(shown.left() + 0.5, shown.bottom() - 7));
    const QPointF c = QRectF(shown).center() + QPointF(0.5, 0.5);
    QPainterPath chevron;
    chevron.moveTo(c + QPointF(-4.5, -2.2));
    chevron.lineTo(c + QPointF(0, 2.3));
    chevron.lineTo(c + QPointF(4.5, -2.2));
    p.strokePath(chevron, RoundPen(Qt::white, 1.8));
}

void FrameShadow(QPainter& p, const QRect& r, int)
{
    constexpr int kReach = 23;
    constexpr double kDrop = 2.0;
    constexpr double kDarkest = 84.0;
    // This format stores plain, not premultiplied, alpha, which is what qRgba values written
    // straight into the pixels mean. The rows are addressed through scanLine as 32-bit values.
    QImage shadow(r.size(), QImage::Format_ARGB32);
    shadow.fill(Qt::transparent);
    // The frame is the rectangle less 23 pixels on each side, so r must be larger than 46 both
    // ways. The shadow is cast by the same frame moved 2 pixels down, which makes it heavier below
    // than above.
    const QRectF frame(kReach, kReach, r.width() - 2 * kReach, r.height() - 2 * kReach);
    const QRectF cast = frame.translated(0, kDrop);
    for (int y = 0; y < shadow.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        // Distances are measured from the middle of a pixel, hence the 0.5.
        const double py = y + 0.5;
        for (int x = 0; x < shadow.width(); ++x) {
            const double px = x + 0.5;
            if (frame.contains(px, py))
                continue; // the frame covers its own area
            // The distance to the rectangle on one axis is zero while the pixel lies within its
            // span, and otherwise the gap to the nearer side. Together dx and dy give the straight
            // distance to an edge or, outside both spans, to a corner, which rounds the shadow's
            // corners.
            const double dx = std::max({cast.left() - px, 0.0, px - cast.right()});
            const double dy = std::max({cast.top() - py, 0.0, py - cast.bottom()});
            // Strength falls from 84 at the cast frame to nothing at a distance of 22. Halfway, at
            // 11, it is 84 * 0.5 ^ 2.4, which is cut to 15. The outermost pixels come out as 0 on
            // all four sides, even below, where the drop brings the shadow 2 pixels closer, so no
            // hard edge shows.
            const double t = std::min(std::hypot(dx, dy) / (kReach - 1), 1.0);
            line[x] = qRgba(0, 0, 0, static_cast<int>(kDarkest * std::pow(1.0 - t, 2.4)));
        }
    }
    p.drawImage(r.topLeft(), shadow);
}

void VideoPlaceholder(QPainter& p, const QRect& r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(r, Vertical(r, kSlateTop, kSlateBottom));
    // Film perforations along the top and the bottom.
    const double band = std::round(r.height() * 0.11);
    const QColor strip(16, 24, 36);
    p.fillRect(QRectF(r.left(), r.top(), r.width(), band), strip);
    p.fillRect(QRectF(r.left(), r.top() + r.height() - band, r.width(), band), strip);
    const double hole = band * 0.46;
    // The test uses the hole's right side against the true edge, right() + 1, so a hole that would
    // not fit completely is left out and not cut.
    for (double x = r.left() + hole * 0.6; x + hole <= r.right() + 1; x += hole * 2) {
        FillRounded(p, QRectF(x, r.top() + (band - hole) / 2, hole, hole), 2, Alpha(kPaper, 120));
        FillRounded(p, QRectF(x, r.top() + r.height() - band + (band - hole) / 2, hole, hole), 2, Alpha(kPaper, 120));
    }
    p.fillRect(QRectF(r.left(), r.top() + band, r.width(), 1), Alpha(kAccentLight, 90));
    p.fillRect(QRectF(r.left(), r.top() + r.height() - band - 1, r.width(), 1), Alpha(kAccentLight, 90));
}

void ComponentIcon(QPainter& p, const QRect& r, int)
{
    // The tile is painted while the arguments are being evaluated, before Jacks starts, so the
    // jacks always land on top. AvIcon works the same way with other colours.
    Jacks(p, InputTile(p, r), {QColor(58, 170, 88), QColor(52, 112, 214), QColor(214, 60, 60)});
}

void AvIcon(QPainter& p, const QRect& r, int)
{
    Jacks(p, InputTile(p, r), {QColor(240, 200, 40), QColor(245, 245, 245), QColor(214, 60, 60)});
}

void PcIcon(QPainter& p, const QRect& r, int)
{
    const QRectF a = InputTile(p, r);
    // The connector has a fixed size and is centred in the area that InputTile returns, so a
    // larger tile adds space around it. The pin area is inset further than the dark socket, which
    // keeps the dots on the dark part.
    const QRectF box(a.center().x() - 40, a.center().y() - 19, 80, 38);
    Socket(p, Trapezoid(box, 9), QColor(52, 112, 214), Trapezoid(box.adjusted(7, 6, -7, -6), 6));
    Pins(p, box.adjusted(16, 8, -16, -8), 5, 3, 2.4);
}

void DviIcon(QPainter& p, const QRect& r, int)
{
    const QRectF a = InputTile(p, r);
    const QRectF box(a.center().x() - 44, a.center().y() - 18, 88, 36);
    Socket(p, Trapezoid(box, 6), QColor(244, 245, 247), Trapezoid(box.adjusted(5, 5, -5, -5), 4));
    // The pin grid ends 65 pixels from the box's left side, and the flat contact starts at 70,
    // which leaves it free on the right. Eight columns in 56 pixels put the dots 7 apart.
    Pins(p, QRectF(box.left() + 9, box.top() + 7, 56, 22), 8, 3, 2.2);
    p.fillRect(QRectF(box.right() - 18, box.center().y() - 1.5, 11, 3), QColor(214, 176, 84));
}

void HdmiIcon(QPainter& p, const QRect& r, int)
{
    const QRectF a = InputTile(p, r);
    const QRectF box(a.center().x() - 42, a.center().y() - 15, 84, 30);
    // Sides go straight down to half the height and then slant inwards by cut. The socket uses the
    // same outline on a box that is 5 smaller all round, with a smaller cut so that the rim looks
    // even.
    const auto hdmi = [](const QRectF& b, double cut) {
        return QPolygonF({b.topLeft(), b.topRight(), QPointF(b.right(), b.center().y()),
                          QPointF(b.right() - cut, b.bottom()), QPointF(b.left() + cut, b.bottom()),
                          QPointF(b.left(), b.center().y())});
    };
    Socket(p, hdmi(box, 12), QColor(150, 160, 174), hdmi(box.adjusted(5, 5, -5, -5), 8));
    p.fillRect(QRectF(box.left() + 16, box.top() + 10, box.width() - 32, 5), QColor(214, 176, 84));
}

void DisplayPortIcon(QPainter& p, const QRect& r, int)
{
    const QRectF a = InputTile(p, r);
    const QRectF box(a.center().x() - 38, a.center().y() - 17, 76, 34);
    // Unlike the symmetrical shape in HdmiIcon, this outline has a single corner cut off, at the
    // lower right. The contact bar below stops 18 short of the right side to stay clear of that
    // cut.
    const auto dp = [](const QRectF& b, double cut) {
        return QPolygonF({b.topLeft(), b.topRight(), QPointF(b.right(), b.bottom() - cut),
                          QPointF(b.right() - cut, b.bottom()), b.bottomLeft()});
    };
    Socket(p, dp(box, 12), QColor(150, 160, 174), dp(box.adjusted(5, 5, -5, -5), 8));
    p.fillRect(QRectF(box.left() + 12, box.top() + 12, box.width() - 30, 5), QColor(214, 176, 84));
}

void TvIcon(QPainter& p, const QRect& r, int)
{
    const QRectF a = InputTile(p, r);
    const QRectF body(a.center().x() - 34, a.top() + 16, 68, a.height() - 20);
    // The aerials are drawn before the body, so the casing covers their rounded lower ends. They
    // rise from the body's top, 16 rows into the area, to 2 rows above it.
    p.setPen(RoundPen(kInk, 2.5));
    p.drawLine(QPointF(body.center().x(), body.top()), QPointF(body.center().x() - 14, a.top() - 2));
    p.drawLine(QPointF(body.center().x(), body.top()), QPointF(body.center().x() + 14, a.top() - 2));
    FillRounded(p, body, 6, kInk);
    const QRectF screen = body.adjusted(6, 6, -6, -6);
    FillRounded(p, screen, 3, Vertical(screen, kAccentLight, kAccent));
    p.setPen(Qt::NoPen);
    p.setBrush(Alpha(Qt::white, 70));
    QPainterPath sheen;
    sheen.moveTo(screen.topLeft());
    sheen.lineTo(screen.left() + screen.width() * 0.55, screen.top());
    sheen.lineTo(screen.left(), screen.bottom());
    sheen.closeSubpath();
    p.drawPath(sheen);
}

void Tab(QPainter& p, const QRect& r, int state)
{
    p.setRenderHint(QPainter::Antialiasing);
    struct Look {
        QColor top, bottom, border;
    };
    static const Look looks[] = {
        {QColor(224, 229, 235), QColor(213, 219, 226), QColor(196, 203, 212)},
        {QColor(244, 248, 252), QColor(230, 238, 247), QColor(150, 182, 222)},
        {QColor(255, 255, 255), QColor(255, 255, 255), QColor(196, 203, 212)},
        {QColor(236, 238, 241), QColor(232, 234, 237), QColor(214, 218, 224)},
    };
    const Look& look = looks[std::clamp(state, 0, 3)];
    // The bottom is not inset, so the tab's sides run right down to the edge and meet what lies
    // below.
    const QRectF box = QRectF(r).adjusted(0.5, 0.5, -0.5, 0);
    const double radius = 6;
    QPainterPath shape;
    shape.moveTo(box.bottomLeft());
    shape.lineTo(box.left(), box.top() + radius);
    shape.quadTo(box.topLeft(), QPointF(box.left() + radius, box.top()));
    shape.lineTo(box.right() - radius, box.top());
    shape.quadTo(box.topRight(), QPointF(box.right(), box.top() + radius));
    // The path is left open on purpose: filling closes it implicitly, but the stroke then has no
    // line along the bottom. An extra closeSubpath would draw a border between the tab and its
    // page.
    shape.lineTo(box.bottomRight());
    p.fillPath(shape, Vertical(box, look.top, look.bottom));
    p.strokePath(shape, QPen(look.border, 1.0));
    // State 2 alone gets the accent strip. Its ends are 3 in from the sides, which keeps it off
    // the rounded corners.
    if (state == 2) {
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawRoundedRect(QRectF(box.left() + 3, box.top() + 1, box.width() - 6, 3), 1.5, 1.5);
    }
}

void DeleteButton(QPainter& p, const QRect& r, int state)
{
    p.setRenderHint(QPainter::Antialiasing);
    static const QColor backs[] = {QColor(160, 170, 182), QColor(214, 66, 54), QColor(172, 44, 36)};
    const QPointF c = QRectF(r).center();
    p.setPen(Qt::NoPen);
    p.setBrush(backs[std::clamp(state, 0, 2)]);
    p.drawEllipse(c, r.width() / 2.0 - 0.5, r.height() / 2.0 - 0.5);
    p.setPen(RoundPen(Qt::white, 1.6));
    const double arm = r.width() * 0.18;
    p.drawLine(c + QPointF(-arm, -arm), c + QPointF(arm, arm));
    p.drawLine(c + QPointF(-arm, arm), c + QPointF(arm, -arm));
}

void AddTab(QPainter& p, const QRect& r, int state)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = state ? kAccentLight : kAccent;
    const QPointF c = QRectF(r).center() + QPointF(0, 1);
    const double radius = std::min(r.width(), r.height()) * 0.3;
    p.setPen(QPen(colour, 1.5));
    p.setBrush(Qt::white);
    p.drawEllipse(c, radius, radius);
    p.setPen(RoundPen(colour, 2));
    p.drawLine(c + QPointF(-radius * 0.5, 0), c + QPointF(radius * 0.5, 0));
    p.drawLine(c + QPointF(0, -radius * 0.5), c + QPointF(0, radius * 0.5));
}

void TabStripOverlay(QPainter& p, const QRect& r, int)
{
    // Covers the two rows above the last one: with 30 rows from 0, bottom() is 29, so rows 27 and
    // 28 are painted and row 29 is untouched. The gradient grows stronger downwards, and its
    // one-pixel width does not matter, since it varies only vertically.
    p.fillRect(QRect(r.left(), r.bottom() - 2, r.width(), 2), Vertical(QRectF(r.left(), r.bottom() - 2, 1, 2),
                                                                       Alpha(kLine, 90), Alpha(kLine, 255)));
}

// --- Customisation canvas ------------------------------------------------------

void SelectionRing(QPainter& p, const QRect& r, int)
{
    p.fillRect(r, Qt::transparent);
    const QRect inner = r.adjusted(4, 4, -4, -4);
    // A QPainterPath fills by the odd-even rule by default, so the area inside both rectangles
    // counts as outside and stays empty. The result is a frame 4 pixels wide from a single fill.
    // HoverRing does the same with 2 pixels.
    QPainterPath ring;
    ring.addRect(r);
    ring.addRect(inner);
    p.fillPath(ring, kAccent);
    p.fillRect(QRect(r.topLeft(), QSize(r.width(), 1)), kAccentLight);
}

void HoverRing(QPainter& p, const QRect& r, int)
{
    QPainterPath ring;
    ring.addRect(r);
    ring.addRect(r.adjusted(2, 2, -2, -2));
    p.fillPath(ring, kAccentLight);
}

void SizeBar(QPainter& p, const QRect& r, int)
{
    p.fillRect(r, Alpha(kPaper, 210));
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), Alpha(kAccent, 160));
}

void PanelCaption(QPainter& p, const QRect& r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The box reaches 8 rows below the rectangle, so that its lower rounded corners are out of the
    // picture and the caption ends straight. No clip is set here; what lies below r is cut by the
    // edge of the painter's target or by a clip the caller has set.
    shape.addRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, 8), 5, 5);
    p.fillPath(shape, Vertical(r, QColor(248, 250, 252), kMist));
    p.fillRect(QRect(r.left() + 1, r.bottom(), r.width() - 2, 1), kLine);
}

void SwatchFrame(QPainter& p, const QRect& r, int)
{
    p.setPen(QPen(kAccent, 3));
    p.setBrush(Qt::NoBrush);
    // A pen of width 3 at an inset of 1.5 fills the outer three pixels, and the white line at 3.5
    // fills the fourth. The two rings touch without overlapping, and the middle stays free for the
    // colour underneath.
    p.drawRect(QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5));
    p.setPen(QPen(Qt::white, 1));
    p.drawRect(QRectF(r).adjusted(3.5, 3.5, -3.5, -3.5));
}

void AlignIcon(QPainter& p, const QRect& r, int state)
{
    const int lines[] = {14, 9, 14, 9};
    const int full = 14;
    // Centres the block of 14 columns: in a rectangle 18 wide from 0, center() is 8, so left is 2
    // and two columns stay free on both sides.
    const int left = r.center().x() - full / 2 + 1;
    for (int i = 0; i < 4; ++i) {
        const int w = lines[i];
        // Long lines fill the block and keep their place in every alignment. A short line of 9
        // starts at left, moves by 2 when centred for state 1, as (14 - 9) / 2 is cut to 2, and by
        // 5 when right-aligned for state 2.
        int x = left;
        if (state == 1)
            x = left + (full - w) / 2;
        else if (state == 2)
            x = left + full - w;
        p.fillRect(QRect(x, r.top() + 2 + i * 4, w, 2), kInk);
    }
}

void PreviewIcon(QPainter& p, const QRect& r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF screen = QRectF(r).adjusted(1.5, 3.5, -1.5, -4.5);
    p.setPen(QPen(kInk, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(screen, 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    const QPointF c = screen.center();
    p.drawPolygon(QPolygonF({c + QPointF(-3, -4), c + QPointF(-3, 4), c + QPointF(4, 0)}));
    p.fillRect(QRectF(c.x() - 4, screen.bottom() + 2, 8, 1.5), kInk);
}

void BackgroundIcon(QPainter& p, const QRect& r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(r).adjusted(1.5, 2.5, -1.5, -2.5);
    p.setPen(QPen(kInk, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawRect(frame);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawPolygon(QPolygonF({QPointF(frame.left() + 1, frame.bottom() - 1), QPointF(frame.left() + 6, frame.top() + 6),
                             QPointF(frame.left() + 10, frame.bottom() - 1)}));
    p.setBrush(kWarm);
    p.drawEllipse(QPointF(frame.right() - 4, frame.top() + 4), 2, 2);
}

void HintIcon(QPainter& p, const QRect& r, int state)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(r).center();
    // State 0 draws an upright card and other states a lying one. The exclamation mark is placed
    // from the centre, so it stays the same in both.
    const QSizeF s = state == 0 ? QSizeF(8, 13) : QSizeF(14, 9);
    p.setPen(QPen(kAccent, 1.4));
    p.setBrush(kAccentPale);
    p.drawRoundedRect(QRectF(c.x() - s.width() / 2, c.y() - s.height() / 2, s.width(), s.height()), 1.5, 1.5);
    p.setPen(RoundPen(kWarm, 1.6));
    p.drawLine(c + QPointF(0, -1.5), c + QPointF(0, 1));
    // A point drawn with a round-capped pen becomes a dot as wide as the pen, which saves a
    // separate ellipse for the mark's foot.
    p.drawPoint(c + QPointF(0, 3));
}

void PictureIcon(QPainter& p, const QRect& r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(r).adjusted(6.5, 12.5, -6.5, -12.5);
    // The colours are translucent so that the background shows through the frame. The hills are
    // placed by fixed distances, the left one from the left side, so the icon needs a rectangle of
    // about its intended width for the two to overlap as meant.
    FillRounded(p, frame, 4, Alpha(kPaper, 60), Alpha(kPaper, 200));
    p.setPen(Qt::NoPen);
    p.setBrush(Alpha(kAccentLight, 220));
    p.drawPolygon(QPolygonF({QPointF(frame.left() + 4, frame.bottom() - 4), QPointF(frame.left() + 20, frame.top() + 12),
                             QPointF(frame.left() + 34, frame.bottom() - 4)}));
    p.setBrush(Alpha(kAccentPale, 220));
    p.drawPolygon(QPolygonF({QPointF(frame.left() + 24, frame.bottom() - 4), QPointF(frame.left() + 38, frame.top() + 18),
                             QPointF(frame.right() - 4, frame.bottom() - 4)}));
    p.setBrush(kWarm);
    p.drawEllipse(QPointF(frame.right() - 11, frame.top() + 10), 4, 4);
}

} // namespace SkinArt

namespace SkinArt {

void MediaToolButton(QPainter& p, const QRect& r, int state)
{
    p.setRenderHint(QPainter::Antialiasing);
    // State packs two values: the look in the remainder by 3 and the glyph in the quotient, so a
    // caller passes glyph * 3 + look. State 5, for example, is glyph 1 in look 2. It must not be
    // negative, since look indexes the table directly.
    const int look = state % 3;
    const int glyph = state / 3;
    static const QColor backs[] = {QColor(255, 255, 255, 215), kAccentPale, kAccentLight};
    const QRectF box = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
    FillRounded(p, box, 3, backs[look], look ? kAccent : kLine);
    const QColor ink = look == 2 ? Qt::white : kInk;
    const QPointF c = box.center();
    p.setPen(RoundPen(ink, 1.5));
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
    case GlyphCrop:
        p.drawPolyline(QPolygonF({c + QPointF(-3, -6), c + QPointF(-3, 3), c + QPointF(6, 3)}));
        p.drawPolyline(QPolygonF({c + QPointF(-6, -3), c + QPointF(3, -3), c + QPointF(3, 6)}));
        break;
    case GlyphRotate: {
        const QRectF ring(c.x() - 5, c.y() - 5, 10, 10);
        // The negative span runs clockwise from the top through three quarters of a turn and ends
        // at nine o'clock, leaving the upper left quarter open. The arrow head's tip is at (0,
        // -5), the point where the arc starts.
        p.drawArc(ring, 90 * 16, -270 * 16);
        p.drawPolyline(QPolygonF({c + QPointF(-3, -7), c + QPointF(0, -5), c + QPointF(-3, -2.5)}));
        break;
    }
    case GlyphChange:
        p.drawRect(QRectF(c.x() - 6, c.y() - 4, 12, 9));
        p.drawPolyline(QPolygonF({c + QPointF(-5, 4), c + QPointF(-1, 0), c + QPointF(2, 3), c + QPointF(6, -1)}));
        break;
    case GlyphCancel:
        p.drawLine(c + QPointF(-4, -4), c + QPointF(4, 4));
        p.drawLine(c + QPointF(-4, 4), c + QPointF(4, -4));
        break;
    // Glyph numbers without a case of their own get the tick.
    default:
        p.drawPolyline(QPolygonF({c + QPointF(-5, 0), c + QPointF(-1.5, 3.5), c + QPointF(5, -4)}));
        break;
    }
}

void MediaDeleteButton(QPainter& p, const QRect& r, int state)
{
    p.setRenderHint(QPainter::Antialiasing);
    static const QColor backs[] = {QColor(70, 82, 98, 200), QColor(214, 66, 54), QColor(172, 44, 36)};
    const QRectF box = QRectF(r).adjusted(1, 1, -1, -1);
    p.setPen(QPen(QColor(255, 255, 255, 200), 1.2));
    p.setBrush(backs[std::clamp(state, 0, 2)]);
    p.drawEllipse(box);
    const QPointF c = box.center();
    // A small bin.
    p.setPen(RoundPen(Qt::white, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawLine(c + QPointF(-5, -4), c + QPointF(5, -4));
    p.drawLine(c + QPointF(-1.5, -6), c + QPointF(1.5, -6));
    p.drawPolyline(QPolygonF({c + QPointF(-3.5, -3), c + QPointF(-2.8, 5.5), c + QPointF(2.8, 5.5), c + QPointF(3.5, -3)}));
}

void StripSlot(QPainter& p, const QRect& r, int)
{
    p.fillRect(r, Qt::white);
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), kLine);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), kLine);
}

void StripBackground(QPainter& p, const QRect& r, int)
{
    const QRect title(r.left(), r.top(), r.width(), 30);
    p.fillRect(title, Vertical(title, QColor(250, 251, 252), QColor(232, 236, 241)));
    // Row 29 is the last of the 30 title rows, so the line closes the title, and the body starts
    // directly below it.
    p.fillRect(QRect(r.left(), r.top() + 29, r.width(), 1), kLine);
    const QRect body(r.left(), r.top() + 30, r.width(), r.height() - 30);
    p.fillRect(body, QColor(244, 246, 249));
}

void StripEmptySlot(QPainter& p, const QRect& r, int)
{
    p.fillRect(r, QColor(233, 238, 242));
    p.setRenderHint(QPainter::Antialiasing);
    // Mountains clips to its own zone and restores the painter, so the inset margin keeps the
    // plain fill from above.
    Mountains(p, QRectF(r).adjusted(12, 8, -12, -8));
}

void StripAddTile(QPainter& p, const QRect& r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
    QPen dash(kAccentLight, 1.0, Qt::DashLine);
    p.setPen(dash);
    p.setBrush(QColor(250, 252, 255));
    p.drawRoundedRect(box, 3, 3);
    const QPointF c = box.center();
    p.setPen(RoundPen(kAccent, 2.2));
    p.drawLine(c + QPointF(-7, 0), c + QPointF(7, 0));
    p.drawLine(c + QPointF(0, -7), c + QPointF(0, 7));
}

void StripCurrentFrame(QPainter& p, const QRect& r, int state)
{
    p.setRenderHint(QPainter::Antialiasing);
    // The inset of 1.5 is half the pen's width, so the frame's outer side falls exactly on the
    // rectangle and nothing is cut off.
    p.setPen(QPen(state ? kWarm : kAccent, 3));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5), 3, 3);
}

void CropHandle(QPainter& p, const QRect& r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kAccent, 1.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5));
}

void TilePlaceholder(QPainter& p, const QRect& r, int)
{
    p.fillRect(r, Vertical(r, QColor(246, 248, 250), QColor(232, 236, 241)));
}


void FilmIcon(QPainter& p, const QRect& r, int state)
{
    p.setRenderHint(QPainter::Antialiasing);
    // The icon is designed on a grid of 64 units, and u is the size of one unit, so corners,
    // insets and pen width scale together. At 32 pixels u is 0.5. The scale comes from the width
    // alone, so the rectangle should be square.
    const double u = r.width() / 64.0;
    const QRectF frame = QRectF(r).adjusted(6 * u, 14 * u, -6 * u, -14 * u);
    FillRounded(p, frame, 4 * u, state ? QColor(90, 104, 122) : QColor(208, 216, 226));
    const QPointF c = frame.center();
    p.setPen(Qt::NoPen);
    p.setBrush(state ? QColor(200, 210, 222) : QColor(255, 255, 255));
    p.drawPolygon(QPolygonF({c + QPointF(-6 * u, -8 * u), c + QPointF(9 * u, 0), c + QPointF(-6 * u, 8 * u)}));
    // A non-zero state shows a darker film with a stroke across it, drawn last so that it runs
    // over the play triangle.
    if (state) {
        p.setPen(RoundPen(QColor(230, 96, 80), 3 * u));
        p.drawLine(QPointF(frame.left() + 4 * u, frame.bottom() - 2 * u),
                   QPointF(frame.right() - 4 * u, frame.top() + 2 * u));
    }
}

void InfoBar(QPainter& p, const QRect& r, int)
{
    p.fillRect(r, QColor(255, 255, 255, 190));
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), QColor(255, 255, 255, 230));
}

void TemplateHeader(QPainter& p, const QRect& r, int)
{
    p.fillRect(r, kPaper);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), kLine);
}

void TemplateFooter(QPainter& p, const QRect& r, int)
{
    p.fillRect(r, kFooter);
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), kLine);
}

void TemplateStepIcon(QPainter& p, const QRect& r, int state)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF tile = QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5);
    FillRounded(p, tile, 10, Vertical(tile, kAccentLight, kAccent));
    if (state == 0) {
        // Four thumbnails.
        const double w = (tile.width() - 30) / 2;
        const double h = (tile.height() - 30) / 2;
        for (int i = 0; i < 4; ++i) {
            // The remainder by 2 gives the column and the whole division the row, so the four run
            // left to right and then down. The first is solid white and looks selected.
            const QRectF cell(tile.left() + 12 + (i % 2) * (w + 6), tile.top() + 12 + (i / 2) * (h + 6), w, h);
            FillRounded(p, cell, 3, i == 0 ? QColor(Qt::white) : Alpha(Qt::white, 150));
        }
        // Returning here keeps the two pictures apart; state 0 must not go on to the frame and
        // pencil below.
        return;
    }
    // A frame with a pencil across it.
    const QRectF frame = tile.adjusted(13, 14, -13, -14);
    p.setPen(RoundPen(Qt::white, 2.4));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(frame, 3, 3);
    p.setPen(RoundPen(kWarm, 5));
    p.drawLine(QPointF(frame.center().x() - 6, frame.bottom() - 4), QPointF(frame.right() + 2, frame.top() - 6));
}

void AccentButton(QPainter& p, const QRect& r, int state)
{
    p.setRenderHint(QPainter::Antialiasing);
    // The same fill and border as the split button, but closed on all sides, since nothing is
    // joined to it.
    FillRounded(p, QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 5, SplitFill(state), Alpha(Qt::white, 90));
}

void ThumbFrame(QPainter& p, const QRect& r, int state)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = state == 0 ? kAccent : kAccentLight;
    const QRectF box = QRectF(r).adjusted(1, 1, -1, -1);
    FillRounded(p, box, 5, state == 0 ? kAccentPale : kMist);
    p.setPen(QPen(colour, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box, 5, 5);
}

void InputSourceBadge(QPainter& p, const QRect& r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
    FillRounded(p, box, 4, kWarm);
    const QRectF screen(box.left() + 6, box.top() + 5, box.width() - 12, box.height() - 12);
    FillRounded(p, screen, 2, Qt::white);
    p.setPen(RoundPen(Qt::white, 2));
    p.drawLine(QPointF(box.center().x() - 5, box.bottom() - 3), QPointF(box.center().x() + 5, box.bottom() - 3));
}

void CheckMarkDisabled(QPainter& p, const QRect& r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    FillRounded(p, QRectF(r).adjusted(2.5, 2.5, -2.5, -2.5), 3, kMist, QColor(206, 212, 220));
}

void UpdateArrow(QPainter& p, const QRect& r, int state)
{
    p.setRenderHint(QPainter::Antialiasing);
    static const QColor colours[] = {QColor(190, 199, 210), kAccent, QColor(58, 166, 96)};
    const QColor colour = colours[std::clamp(state, 0, 2)];
    const double y = QRectF(r).center().y();
    const double left = r.left() + 5;
    const double right = r.right() - 5;
    QPen dash = RoundPen(colour, 3);
    if (state == 0)
        dash.setDashPattern({1, 2.5});
    p.setPen(dash);
    p.drawLine(QPointF(left, y), QPointF(right - 6, y));
    QPainterPath head;
    head.moveTo(right - 8, y - 6);
    head.lineTo(right, y);
    head.lineTo(right - 8, y + 6);
    // The head gets a fresh solid pen. With the shaft's pen it would be broken into dashes in
    // state 0.
    p.strokePath(head, RoundPen(colour, 3));
}

void ServerStation(QPainter& p, const QRect& r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(r.center().x() - 14, r.top() + 2, 28, r.height() - 4);
    for (int i = 0; i < 3; ++i) {
        // The three units share the height equally, and each gives up one row above and below. A
        // rectangle of 52 rows leaves a box of 48, so the units repeat every 16 rows and are 14
        // high.
        const QRectF unit(box.left(), box.top() + i * box.height() / 3 + 1, box.width(), box.height() / 3 - 2);
        FillRounded(p, unit, 3, Vertical(unit, QColor(96, 110, 130), kInk), kInk.darker(120));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(110, 220, 140));
        p.drawEllipse(QPointF(unit.right() - 5, unit.center().y()), 1.8, 1.8);
        p.fillRect(QRectF(unit.left() + 4, unit.center().y() - 1, 12, 2), Alpha(Qt::white, 120));
    }
}

namespace {

// A dark bezel around a blue glass.
void DrawScreen(QPainter& p, const QRectF& bezel)
{
    // The argument is the outer bezel, and the glass is 3 smaller all round. DrawDisplay further
    // down works the other way and takes the inner screen.
    FillRounded(p, bezel, 3, kInk);
    const QRectF glass = bezel.adjusted(3, 3, -3, -3);
    FillRounded(p, glass, 2, Vertical(glass, kAccentLight, kAccent));
}

} // namespace

void ComputerStation(QPainter& p, const QRect& r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    // Screen, neck and foot have fixed heights and end 38 rows below the top, so the rectangle
    // must have at least that many.
    const QRectF screen(r.center().x() - 20, r.top() + 3, 40, 26);
    DrawScreen(p, screen);
    p.fillRect(QRectF(r.center().x() - 3, screen.bottom(), 6, 5), kInk);
    FillRounded(p, QRectF(r.center().x() - 13, screen.bottom() + 5, 26, 4), 2, kInk);
}

void DisplayStation(QPainter& p, const QRect& r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body(r.center().x() - 34, r.top() + 2, 68, 30);
    DrawScreen(p, body);
    p.setPen(RoundPen(kInk, 3));
    // The legs run to the bottom of the rectangle and so adapt to its height, while the screen
    // above keeps its size. They spread outwards by 4 on their way down.
    p.drawLine(QPointF(body.left() + 12, body.bottom()), QPointF(body.left() + 8, r.bottom() - 1));
    p.drawLine(QPointF(body.right() - 12, body.bottom()), QPointF(body.right() - 8, r.bottom() - 1));
}

void CloseMark(QPainter& p, const QRect& r, int state)
{
    p.setRenderHint(QPainter::Antialiasing);
    static const QColor colours[] = {QColor(128, 138, 150), QColor(214, 66, 54), QColor(172, 44, 36)};
    const QPointF c = QRectF(r).center();
    const double arm = r.width() * 0.28;
    p.setPen(RoundPen(colours[std::clamp(state, 0, 2)], 2));
    p.drawLine(c + QPointF(-arm, -arm), c + QPointF(arm, arm));
    p.drawLine(c + QPointF(-arm, arm), c + QPointF(arm, -arm));
}

} // namespace SkinArt

// --- Schedule step ----------------------------------------------------------

namespace {

// Colour c (0 to 23) of the time blocks' pool: hues spread round the wheel.
QColor PoolColour(int c)
{
    // The hue moves on by 97 degrees for each colour, so neighbours in the pool differ clearly:
    // colours 0 to 4 have the hues 0, 97, 194, 291 and 28. As 97 and 360 have no common factor, no
    // hue repeats within the pool.
    return QColor::fromHsv((c * 97) % 360, 150, 205);
}

// The cell colour of state: 0 the empty bar, c + 1 colour c.
QColor BlockFill(int state)
{
    // State 0 is reserved for the empty bar, so the pool colours are shifted by one: state 5 is
    // colour 4 with hue 28. BlockHeader counts its states the same way.
    return state == 0 ? QColor(226, 231, 238) : PoolColour(state - 1);
}

// Seven-segment digits, 5 x 9, for the hour labels.
void Digit(QPainter& p, QPointF at, int d)
{
    static const int kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    // The order of these lines is tied to the table above: bit s of an entry switches on line s.
    // They span 4 by 8 units, and the pen's width adds the rest of the stated size. The digit d
    // must be 0 to 9, as it indexes the table directly.
    const QLineF lines[7] = {{0, 0, 4, 0}, {4, 0, 4, 4}, {4, 4, 4, 8}, {0, 8, 4, 8},
                             {0, 4, 0, 8}, {0, 0, 0, 4}, {0, 4, 4, 4}};
    for (int s = 0; s < 7; ++s)
        if (kSegments[d] & (1 << s))
            p.drawLine(lines[s].translated(at));
}

void Number(QPainter& p, double centreX, double top, int n)
{
    const QString text = QString::number(n);
    // A digit takes 5 columns and a gap of 2, and the last gap is not counted, so the width is 7
    // per digit less 2. For two digits that is 12, which starts them 6 left and 1 right of the
    // centre. The number must not be negative, because a minus sign has no digit value. The
    // painter's current pen gives the colour.
    double x = centreX - (text.size() * 7 - 2) / 2.0;
    for (const QChar c : text) {
        Digit(p, QPointF(x, top), c.digitValue());
        x += 7;
    }
}

} // namespace

namespace SkinArt {

void TimeBar(QPainter& p, const QRect& r, int state)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fill = BlockFill(state);
    FillRounded(p, QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 4, fill, state == 0 ? QColor(196, 204, 214) : fill.darker(120));
}

void TimeBarHeader(QPainter& p, const QRect& r, int state)
{
    p.fillRect(r, kPaper);
    if (state == 1)
        p.fillRect(QRect(31 + 40 * 12, r.top() + 2, 480, 20), Alpha(kAccentPale, 160));
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), kLine);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(RoundPen(kInk, 1.2));
    for (int h = 0; h <= 24; ++h) {
        // An hour is 40 columns wide and midnight is at column 31, so hour 24 falls at 991. The
        // 0.5 centres the one-pixel tick on its column. These positions count from the painter's
        // origin, and the bars below must use the same scale to line up.
        const double x = 31 + 40 * h + 0.5;
        p.setPen(QPen(kLine, 1));
        // Ticks at 0, 6, 12, 18 and 24 are two rows longer than the others. The labels come just
        // for even hours, since every hour would be crowded at 40 columns.
        p.drawLine(QPointF(x, r.top() + 17), QPointF(x, r.top() + (h % 6 ? 21 : 23)));
        if (h % 2)
            continue;
        // The tick has just set a pale pen, so the label needs its dark one again before Number
        // draws with it.
        p.setPen(RoundPen(kInk, 1.2));
        // State 1 labels in the 12-hour form, where 0, 12 and 24 must read 12 and not 0; hour 14
        // becomes 2. Other states print the hour itself, from 0 to 24.
        Number(p, x, r.top() + 5, state == 1 && h % 12 == 0 ? 12 : (state == 1 ? h % 12 : h));
    }
}

void BlockHeader(QPainter& p, const QRect& r, int state)
{
    p.setRenderHint(QPainter::Antialiasing);
    // Moves the block's colour 55 percent of the way to white, so the header clearly belongs to
    // its bar but stays light enough for text on it.
    const QColor fill = state == 0 ? QColor(232, 236, 242) : Mix(PoolColour(state - 1), Qt::white, 0.55);
    FillRounded(p, QRectF(r), 6, fill);
}

void BlockCard(QPainter& p, const QRect& r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    // The right and bottom insets are larger because the shadow is moved by 1 and 2 pixels. The
    // shadow then ends 1.5 inside the rectangle on both of those sides.
    const QRectF box = QRectF(r).adjusted(1.5, 1.5, -2.5, -3.5);
    FillRounded(p, box.translated(1, 2), 7, Alpha(Qt::black, 30));
    FillRounded(p, box, 7, QColor(Qt::white), QColor(200, 207, 216));
}

void BlockBack(QPainter& p, const QRect& r, int)
{
    p.fillRect(r, QColor(Qt::white));
}

void RowBack(QPainter& p, const QRect& r, int)
{
    p.fillRect(r, Vertical(r, kMist, QColor(244, 247, 250)));
}

void TimeColon(QPainter& p, const QRect& r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    const double x = r.center().x() + 0.5;
    // The dots lie at 36 and 64 percent of the height, equally far from the middle.
    p.drawEllipse(QPointF(x, r.top() + r.height() * 0.36), 1.4, 1.4);
    p.drawEllipse(QPointF(x, r.top() + r.height() * 0.64), 1.4, 1.4);
}

void TimeRangeDash(QPainter& p, const QRect& r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(RoundPen(kInk, 1.8));
    const double y = r.center().y() + 0.5;
    p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
}

void SelectionHandle(QPainter& p, const QRect& r, int state)
{
    // A grip on the selection's edge: the start's sits on its left half, the end's on its right half.
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF tab = state == 0 ? QRectF(r).adjusted(6.5, 0.5, -3.5, -0.5) : QRectF(r).adjusted(3.5, 0.5, -6.5, -0.5);
    FillRounded(p, tab, 2.5, QColor(Qt::white), QColor(0, 153, 255));
    p.setPen(QPen(QColor(0, 153, 255), 1));
    for (const double dx : {-1.5, 1.5})
        p.drawLine(QPointF(tab.center().x() + dx, tab.top() + 4), QPointF(tab.center().x() + dx, tab.bottom() - 4));
}

void ScheduleStepIcon(QPainter& p, const QRect& r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF tile = QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5);
    FillRounded(p, tile, 10, Vertical(tile, kAccentLight, kAccent));
    const QRectF sheet = tile.adjusted(14, 16, -14, -12);
    FillRounded(p, sheet, 3, QColor(Qt::white));
    p.fillRect(QRectF(sheet.left(), sheet.top(), sheet.width(), 7), kWarm);
    // Steps of three through the pool give the hues 0, 291 and 222, so the sheet shows colours
    // that also occur on the schedule's bars.
    for (int i = 0; i < 3; ++i)
        FillRounded(p, QRectF(sheet.left() + 6 + i * 14, sheet.top() + 14, 9, 9), 2, PoolColour(i * 3));
}

void ClockIcon(QPainter& p, const QRect& r, int state)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = state ? QColor(44, 212, 254) : QColor(Qt::white);
    const QPointF c = QRectF(r).center();
    p.setPen(QPen(ink, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r.width() / 2.0 - 2, r.height() / 2.0 - 2);
    p.setPen(RoundPen(ink, 1.6));
    p.drawLine(c, c + QPointF(0, -5));
    p.drawLine(c, c + QPointF(4, 0));
}

void ExpanderTab(QPainter& p, const QRect& r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    // Reaching 8 rows past the bottom hides the lower corners and the lower border, so the tab
    // seems to grow out of what lies below. As in PanelCaption, the cut comes from the target's
    // edge or the caller's clip.
    const QRectF box = QRectF(r).adjusted(0.5, 0.5, -0.5, 8);
    FillRounded(p, box, 8, Vertical(box, QColor(Qt::white), kMist), QColor(190, 199, 210));
}

void ExpanderIcon(QPainter& p, const QRect& r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(r).center();
    QPainterPath chevron;
    chevron.moveTo(c + QPointF(-5, 2.5));
    chevron.lineTo(c + QPointF(0, -2.5));
    chevron.lineTo(c + QPointF(5, 2.5));
    p.strokePath(chevron, RoundPen(kAccent, 2));
}

void BrowserBackdrop(QPainter& p, const QRect& r, int)
{
    p.fillRect(r, Vertical(r, Alpha(Qt::black, 0), Alpha(Qt::black, 36)));
}

void CopyButton(QPainter& p, const QRect& r, int state)
{
    p.setRenderHint(QPainter::Antialiasing);
    static const QColor backs[] = {QColor(160, 170, 182), kAccentLight, kAccent};
    FillRounded(p, QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, backs[std::clamp(state, 0, 2)]);
    p.setPen(QPen(Qt::white, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(r.left() + 3.5, r.top() + 5.5, 5, 6));
    p.drawRect(QRectF(r.left() + 6.5, r.top() + 2.5, 5, 6));
}

void SwapButton(QPainter& p, const QRect& r, int state)
{
    p.setRenderHint(QPainter::Antialiasing);
    static const QColor backs[] = {QColor(Qt::white), kAccentPale, kAccent};
    const QPointF c = QRectF(r).center();
    p.setPen(QPen(state ? kAccent : QColor(164, 176, 190), 1));
    p.setBrush(backs[std::clamp(state, 0, 2)]);
    p.drawEllipse(c, r.width() / 2.0 - 1, r.height() / 2.0 - 1);
    const QColor ink = state == 2 ? QColor(Qt::white) : kInk;
    p.setPen(RoundPen(ink, 1.3));
    // Two opposite arrows, each with half a head: the upper one points right with its barb above,
    // the lower one points left with its barb below. The pair is symmetrical about the centre.
    p.drawLine(c + QPointF(-4, -2), c + QPointF(4, -2));
    p.drawLine(c + QPointF(2, -4), c + QPointF(4, -2));
    p.drawLine(c + QPointF(-4, 2), c + QPointF(4, 2));
    p.drawLine(c + QPointF(-2, 4), c + QPointF(-4, 2));
}

} // namespace SkinArt

namespace {

// A flat display: a dark screen in a rounded bezel on a short stand.
void DrawDisplay(QPainter& p, const QRectF& screen)
{
    // Screen is the inner picture area here, and the casing goes 5 pixels beyond it on all sides,
    // whereas Monitor takes the casing itself. The stand reaches 22 rows below the screen, so
    // callers must leave that margin.
    FillRounded(p, screen.adjusted(-5, -5, 5, 5), 6, kInk);
    p.fillRect(screen, Vertical(screen, kSlateTop, kSlateBottom));
    p.fillRect(QRectF(screen.center().x() - 6, screen.bottom() + 5, 12, 12), kInk);
    FillRounded(p, QRectF(screen.center().x() - 34, screen.bottom() + 16, 68, 6), 3, kInk);
    // A content on the screen.
    p.fillRect(QRectF(screen.left() + 10, screen.top() + 10, screen.width() * 0.45, screen.height() - 20),
               Alpha(kAccentLight, 200));
    for (int i = 0; i < 3; ++i)
        p.fillRect(QRectF(screen.center().x() + 8, screen.top() + 14 + i * 14, screen.width() * 0.35, 6),
                   Alpha(Qt::white, 160));
}

} // namespace

namespace SkinArt {

void PublishStepIcon(QPainter& p, const QRect& r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF tile = QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5);
    FillRounded(p, tile, 10, Vertical(tile, kAccentLight, kAccent));
    const QRectF screen = tile.adjusted(14, 12, -14, -22);
    p.setPen(RoundPen(Qt::white, 2.4));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(screen, 3, 3);
    // The tile was inset by 22 at the bottom, against 12 at the top, to make room for this foot
    // line below the screen.
    p.drawLine(QPointF(screen.center().x() - 8, screen.bottom() + 7), QPointF(screen.center().x() + 8, screen.bottom() + 7));
    // An arrow into the screen.
    p.setPen(RoundPen(kWarm, 3));
    const QPointF c = screen.center();
    p.drawLine(c + QPointF(-9, 0), c + QPointF(7, 0));
    p.drawLine(c + QPointF(2, -5), c + QPointF(7, 0));
    p.drawLine(c + QPointF(2, 5), c + QPointF(7, 0));
}

void PublishTabPicture(QPainter& p, const QRect& r, int state)
{
    p.setRenderHint(QPainter::Antialiasing);
    // The display hangs on the right side and the sender on the left, so a wider rectangle
    // stretches the gap between them. In state 0 the waves and their pen reach about 174 columns
    // in, while the display's casing starts 196 before the right edge, so the picture needs about
    // 370 columns to keep them apart.
    const QRectF screen(r.right() - 190, r.top() + 30, 170, 100);
    DrawDisplay(p, screen);
    const QPointF source(r.left() + 50, screen.center().y() + 5);
    if (state == 0) {
        // A laptop sending waves to the display.
        const QRectF lid(source.x() - 38, source.y() - 30, 76, 48);
        FillRounded(p, lid, 4, kInk);
        p.fillRect(lid.adjusted(5, 5, -5, -5), kMist);
        FillRounded(p, QRectF(lid.left() - 10, lid.bottom(), lid.width() + 20, 7), 3, kLine, kInk);
        p.setBrush(Qt::NoBrush);
        for (int i = 0; i < 3; ++i) {
            p.setPen(RoundPen(i == 0 ? kAccent : Alpha(kAccent, 200 - i * 50), 4));
            const double radius = 18 + i * 16;
            const QPointF c(source.x() + 72, source.y() - 6);
            // The span from -45 to 45 degrees opens to the right, towards the display. The radii
            // are 18, 34 and 50, and the outer two waves fade to alpha 150 and 100.
            p.drawArc(QRectF(c - QPointF(radius, radius), c + QPointF(radius, radius)), -45 * 16, 90 * 16);
        }
        return;
    }
    // A USB stick plugged into the display's side.
    const QRectF stick(source.x() - 30, source.y() - 16, 70, 32);
    FillRounded(p, stick, 6, kAccent);
    p.fillRect(QRectF(stick.right(), stick.top() + 7, 20, 18), kLine);
    p.fillRect(QRectF(stick.right() + 5, stick.top() + 11, 4, 4), kInk);
    p.fillRect(QRectF(stick.right() + 12, stick.top() + 11, 4, 4), kInk);
    p.setPen(QPen(kWarm, 3, Qt::DashLine, Qt::RoundCap));
    // The dashed line takes up the space that is left, from 8 pixels after the plug to 12 before
    // the screen, so its length follows the rectangle's width.
    p.drawLine(QPointF(stick.right() + 28, source.y()), QPointF(screen.left() - 12, source.y()));
}

void RefreshButton(QPainter& p, const QRect& r, int state)
{
    p.setRenderHint(QPainter::Antialiasing);
    static const QColor backs[] = {QColor(255, 255, 255), kAccentPale, kAccentLight};
    const QRectF box = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
    // State indexes the table without a clamp here, unlike in most of the other buttons, so it has
    // to be 0, 1 or 2.
    FillRounded(p, box, 4, backs[state], state ? kAccent : kLine);
    const QColor ink = state == 2 ? QColor(Qt::white) : kInk;
    const QPointF c = box.center();
    constexpr double radius = 7;
    p.setPen(RoundPen(ink, 2));
    p.setBrush(Qt::NoBrush);
    // Starts at 60 degrees and goes 280 counter-clockwise to 340, which leaves a gap of 80 degrees
    // on the right.
    p.drawArc(QRectF(c - QPointF(radius, radius), c + QPointF(radius, radius)), 60 * 16, 280 * 16);
    // The cosine and sine of 60 degrees are 0.5 and about 0.87, so this is the arc's starting
    // point, with y negated because it grows downwards. A change to the start angle has to be
    // carried over to these factors.
    const QPointF tip = c + QPointF(radius * 0.5, -radius * 0.87);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPolygon(QPolygonF({tip + QPointF(-1, -4), tip + QPointF(4, 1), tip + QPointF(-3, 3)}));
}

void DeleteIcon(QPainter& p, const QRect& r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(r).adjusted(3.5, 4.5, -3.5, -1.5);
    p.setPen(RoundPen(kInk, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(r.left() + 2, box.top()), QPointF(r.right() - 1, box.top()));
    p.drawLine(QPointF(box.center().x() - 2, box.top() - 2), QPointF(box.center().x() + 2, box.top() - 2));
    // The bin's body starts 2 rows below the lid line, so a gap remains between them. The ribs
    // stop short of the body's top and bottom for the same reason.
    p.drawRoundedRect(box.adjusted(0, 2, 0, 0), 1.5, 1.5);
    for (const double x : {-2.5, 0.0, 2.5})
        p.drawLine(QPointF(box.center().x() + x, box.top() + 5), QPointF(box.center().x() + x, box.bottom() - 2));
}

void UpdateIcon(QPainter& p, const QRect& r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(r).center();
    p.setPen(RoundPen(kAccent, 2));
    p.drawLine(c + QPointF(0, -6), c + QPointF(0, 3));
    p.drawLine(c + QPointF(-4, -1), c + QPointF(0, 3));
    p.drawLine(c + QPointF(4, -1), c + QPointF(0, 3));
    p.setPen(RoundPen(kInk, 1.5));
    p.drawLine(c + QPointF(-6, 7), c + QPointF(6, 7));
}

} // namespace SkinArt

namespace SkinArt {

void AddAreaFrame(QPainter& p, const QRect& r, int state)
{
    p.setRenderHint(QPainter::Antialiasing);
    static const QColor fills[] = {kPaper, kAccentPale, kMist};
    static const QColor borders[] = {kLine, kAccentLight, kAccent};
    // One clamped index serves both tables, so the fill and its border cannot get out of step.
    const int s = std::clamp(state, 0, 2);
    p.setPen(QPen(borders[s], 1.2, Qt::DashLine));
    p.setBrush(fills[s]);
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

void AddSign(QPainter& p, const QRect& r, int state)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(r).center();
    const double radius = std::min(r.width(), r.height()) / 2.0 - 1;
    p.setPen(Qt::NoPen);
    p.setBrush(state ? kAccentLight : kAccent);
    p.drawEllipse(c, radius, radius);
    p.setPen(RoundPen(Qt::white, 2));
    // The sign's arms are half the disc's radius, so the plus keeps its proportions at other
    // sizes, though its pen stays 2 wide.
    const double arm = radius * 0.5;
    p.drawLine(c + QPointF(-arm, 0), c + QPointF(arm, 0));
    p.drawLine(c + QPointF(0, -arm), c + QPointF(0, arm));
}

void ChangeButton(QPainter& p, const QRect& r, int state)
{
    p.setRenderHint(QPainter::Antialiasing);
    static const QColor backs[] = {QColor(160, 170, 182), kAccent, kAccentLight};
    const QPointF c = QRectF(r).center();
    p.setPen(Qt::NoPen);
    p.setBrush(backs[std::clamp(state, 0, 2)]);
    p.drawEllipse(c, r.width() / 2.0 - 0.5, r.height() / 2.0 - 0.5);
    // Two arrows turning round: the content is exchanged.
    p.setPen(RoundPen(Qt::white, 1.3));
    p.setBrush(Qt::NoBrush);
    const double radius = r.width() * 0.24;
    const QRectF arc(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);
    // The two arcs cover 30 to 150 degrees above and 210 to 330 below. The gaps of 60 degrees at
    // the sides hold the short strokes that serve as arrow heads, one on the right and one on the
    // left.
    p.drawArc(arc, 30 * 16, 120 * 16);
    p.drawArc(arc, 210 * 16, 120 * 16);
    p.drawLine(c + QPointF(radius, -radius * 0.2), c + QPointF(radius + 1.5, -radius * 0.9));
    p.drawLine(c + QPointF(-radius, radius * 0.2), c + QPointF(-radius - 1.5, radius * 0.9));
}

void SourceBackdrop(QPainter& p, const QRect& r, int)
{
    p.fillRect(r, Vertical(r, kSlateTop, kSlateBottom));
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), Alpha(kAccentLight, 120));
}

void InputSign(QPainter& p, const QRect& r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    // The lower inset of 9.5 keeps rows free for the stand and foot. Those are measured from the
    // rectangle's bottom, so a taller rectangle enlarges the screen and leaves the foot in place.
    const QRectF screen = QRectF(r).adjusted(2.5, 2.5, -2.5, -9.5);
    FillRounded(p, screen, 3, kAccentPale, kAccent);
    p.fillRect(QRectF(screen.left() + 4, screen.top() + 4, screen.width() - 8, screen.height() - 8), kAccentLight);
    p.setPen(RoundPen(kAccent, 2));
    const double x = screen.center().x();
    p.drawLine(QPointF(x, screen.bottom()), QPointF(x, r.bottom() - 3));
    p.drawLine(QPointF(x - 7, r.bottom() - 2.5), QPointF(x + 7, r.bottom() - 2.5));
}

} // namespace SkinArt
