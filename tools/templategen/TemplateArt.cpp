/*
 * Paints flat pictures from a table of colour schemes. Each drawing function fills an opaque image
 * and layers shapes without outlines over it, later ones covering earlier ones. The background
 * scales with the requested size, while the two sample pictures use fixed pixel coordinates.
 */
#include "TemplateArt.h"

#include <QPainter>
#include <QPainterPath>

const std::vector<TemplateScheme>& TemplateSchemes()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<TemplateScheme> schemes = {
        {"E_Common", "general", QColor(44, 62, 80), QColor(52, 152, 219)},
        {"E_Retail_Cosmetic_Apparel", "cosmetic", QColor(120, 40, 80), QColor(236, 112, 160)},
        {"E_Retail_Grocery_Mall", "grocery", QColor(30, 96, 60), QColor(130, 200, 90)},
        {"E_Retail_Restaurant", "restaurant", QColor(110, 44, 24), QColor(235, 140, 50)},
        {"E_Corporate_Lobby", "lobby", QColor(40, 48, 72), QColor(200, 170, 100)},
        {"E_Corporate_Communication", "communication", QColor(24, 80, 110), QColor(70, 200, 210)},
        {"E_Public_Health", "health", QColor(20, 100, 110), QColor(120, 220, 200)},
        {"E_Transportation", "transport", QColor(36, 36, 44), QColor(250, 190, 40)},
        {"E_Banking_Finance", "banking", QColor(16, 50, 90), QColor(90, 170, 120)},
    };
    return schemes;
}

namespace {

QColor Lighter(const QColor& c, int percent)
{
    // QColor::lighter() takes 100 as unchanged: 18 becomes 118, which raises an HSV value of 80 to
    // about 94.
    return c.lighter(100 + percent);
}

} // namespace

QImage DrawBackground(const TemplateScheme& scheme, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(scheme.base);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Sizing by the shorter side gives 1920 x 1080 and 1080 x 1920 the same circles (radii 648 and
    // 540) and 12-pixel bands. Below 90 pixels the integer division makes the bands vanish.
    const int unit = std::min(width, height);
    // Two large circles in the corners and a band under the title.
    p.setBrush(Lighter(scheme.base, 18));
    // Centred on the corner, so only a quarter shows. Multiplying first matters, as 6 / 10 alone
    // is 0.
    p.drawEllipse(QPoint(width, 0), unit * 6 / 10, unit * 6 / 10);
    p.setBrush(Lighter(scheme.base, 10));
    p.drawEllipse(QPoint(0, height), unit / 2, unit / 2);
    p.setBrush(scheme.accent);
    p.drawRect(0, height / 5, width, unit / 90);
    p.drawRect(0, height - height / 10, width / 3, unit / 90);
    return image;
}

QImage DrawScenePicture(const TemplateScheme& scheme)
{
    QImage image(1280, 720, QImage::Format_RGB32);
    image.fill(QColor(196, 226, 240));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 214, 90));
    p.drawEllipse(QPoint(980, 180), 90, 90);
    p.setBrush(Lighter(scheme.accent, 20));
    // Both ellipses reach down to y = 1020, past the 720-pixel image, so only their tops show, as
    // hills.
    p.drawEllipse(QRect(-200, 420, 1000, 600));
    p.setBrush(scheme.accent);
    p.drawEllipse(QRect(500, 460, 1000, 560));
    p.setBrush(scheme.base);
    QPainterPath roof;
    // The roof's base at y = 470 meets the top of the walls and overhangs them by 20 pixels on
    // each side.
    roof.moveTo(300, 470);
    roof.lineTo(400, 390);
    roof.lineTo(500, 470);
    roof.closeSubpath();
    p.drawPath(roof);
    p.drawRect(320, 470, 160, 110);
    return image;
}

QImage DrawShapesPicture(const TemplateScheme& scheme)
{
    QImage image(960, 800, QImage::Format_RGB32);
    image.fill(QColor(246, 244, 240));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(226, 222, 214));
    // The surface starts at y = 560 and all three shapes end at 580, so they appear to stand on
    // it.
    p.drawRect(0, 560, 960, 240);
    p.setBrush(scheme.base);
    p.drawRoundedRect(QRect(170, 250, 220, 330), 24, 24);
    p.setBrush(scheme.accent);
    p.drawEllipse(QRect(420, 300, 280, 280));
    p.setBrush(Lighter(scheme.accent, 30));
    // A radius of half the width rounds the ends into semicircles.
    p.drawRoundedRect(QRect(660, 180, 140, 400), 70, 70);
    return image;
}
