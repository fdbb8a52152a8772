#pragma once
// PNG bytes decoded by libpng alone, with nothing of Qt's behind it (no
// plugins, objects or thread pool), so that any thread may decode, even
// before the application object exists. 8-bit RGB and RGBA pictures, not
// interlaced and with no colour-space chunk, come out as Qt's reader gives
// them, RGBA premultiplied (Format_ARGB32_Premultiplied), RGB as
// Format_RGB32; any other picture, or broken bytes, gives a null image for
// the caller to read with Qt.
#include <QByteArray>
#include <QImage>

QImage KivDecodePng(const QByteArray& bytes);
