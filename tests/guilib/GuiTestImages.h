#pragma once
// Small pictures for the painter tests: solid frames whose colours show which
// frame, part or place was drawn.
#include <vector>
#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

namespace GuiTest {

// The canvas colour, which no fixture uses.
inline const QColor kBack(10, 20, 30);

// A w x h canvas filled with kBack.
QImage Canvas(int w, int h);
// Frames of frameHeight stacked vertically, frame i filled with colours[i].
QImage Strip(int w, int frameHeight, const std::vector<QColor>& colours);
// Writes image as a PNG file in the test home folder and returns its path.
QString WriteImage(const QString& name, const QImage& image);
// The same for Strip(...).
QString WriteStrip(const QString& name, int w, int frameHeight, const std::vector<QColor>& colours);

QColor At(const QImage& image, int x, int y);
// Every pixel of r has colour c.
bool AllOf(const QImage& image, const QRect& r, const QColor& c);
// The number of pixels of r with colour c.
int CountOf(const QImage& image, const QRect& r, const QColor& c);

} // namespace GuiTest
