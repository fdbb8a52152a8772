/*
 * Decodes a picture held in memory in two passes over one libpng reader: first the header, then,
 * if the format is one of the two handled here, the rows straight into the QImage's own memory.
 * Other formats and errors end in a null image. The entry point owns the libpng structures and
 * frees them on every path, while Decode owns the buffers the rows are read into.
 */
#include "KivPngDecoder.h"

#include <cstring>
#include <vector>
#include <png.h>

namespace {

struct Source {
    const QByteArray* bytes;
    qsizetype offset = 0;
};

void ReadBytes(png_structp png, png_bytep out, png_size_t length)
{
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    // libpng expects exactly length bytes or an error; png_error does not return, so the copy
    // below is not reached for a picture cut short.
    if (source->offset + qsizetype(length) > source->bytes->size())
        png_error(png, "the picture ends early");
    std::memcpy(out, source->bytes->constData() + source->offset, length);
    source->offset += qsizetype(length);
}

struct Header {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int type = 0;
    int interlace = 0;
    bool colourSpace = false;
    bool transparentColour = false;
};

// libpng reports errors by a long jump back here: these two keep no object
// with a destructor alive across it.
bool ReadHeader(png_structp png, png_infop info, Header& header)
{
    // setjmp returns 0 when first called; a libpng error in the calls below lands here again with
    // a nonzero value.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    png_get_IHDR(png, info, &header.width, &header.height, &header.depth, &header.type, &header.interlace, nullptr,
                 nullptr);
    // One such chunk is enough to leave the picture to the caller, since the pixels are not
    // colour-corrected here.
    header.colourSpace = png_get_valid(png, info, PNG_INFO_gAMA | PNG_INFO_sRGB | PNG_INFO_iCCP | PNG_INFO_cHRM);
    header.transparentColour = png_get_valid(png, info, PNG_INFO_tRNS);
    return true;
}

bool ReadRows(png_structp png, png_infop info, png_bytep* rows, bool opaque)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    // QRgb is 0xAARRGGBB, which a little-endian machine stores as blue, green, red, alpha, whereas
    // PNG stores red first.
    png_set_bgr(png);
    // Adds a fourth byte of 0xff after the three colours, so that an RGB pixel fills the four
    // bytes of Format_RGB32.
    if (opaque)
        png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    // Puts the transformations set above into effect, so it has to come after them and before the
    // rows are read.
    png_read_update_info(png, info);
    png_read_image(png, rows);
    return true;
}

bool Supported(const Header& header)
{
    return header.depth == 8 && (header.type == PNG_COLOR_TYPE_RGB || header.type == PNG_COLOR_TYPE_RGB_ALPHA)
        && header.interlace == PNG_INTERLACE_NONE && !header.colourSpace && !header.transparentColour
        && header.width > 0 && header.height > 0;
}

// Scales the colours by alpha in place: alpha 128 with red 255 becomes red 128. The image is
// already labelled premultiplied, though libpng wrote plain colours into it.
void Premultiply(QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        auto* pixel = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            pixel[x] = qPremultiply(pixel[x]);
    }
}

QImage Decode(png_structp png, png_infop info, const QByteArray& bytes)
{
    // libpng keeps a pointer to this local, so reading has to end before Decode returns.
    Source source{&bytes};
    png_set_read_fn(png, &source, ReadBytes);
    Header header;
    if (!ReadHeader(png, info, header) || !Supported(header))
        return {};
    const bool opaque = header.type == PNG_COLOR_TYPE_RGB;
    QImage image(int(header.width), int(header.height),
                 opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    // The row table lives here rather than in ReadRows, where a long jump would skip its
    // destructor.
    std::vector<png_bytep> rows(header.height);
    for (png_uint_32 y = 0; y < header.height; ++y)
        rows[y] = image.scanLine(int(y));
    if (!ReadRows(png, info, rows.data(), opaque))
        return {};
    if (!opaque)
        Premultiply(image);
    png_uint_32 x = 0;
    png_uint_32 y = 0;
    int unit = 0;
    // Without the metre unit the two numbers give just the pixel's aspect ratio, not a resolution.
    if (png_get_pHYs(png, info, &x, &y, &unit) && unit == PNG_RESOLUTION_METER) {
        image.setDotsPerMeterX(int(x));
        image.setDotsPerMeterY(int(y));
    }
    return image;
}

} // namespace

QImage KivDecodePng(const QByteArray& bytes)
{
    // The size check comes first because png_sig_cmp reads eight bytes.
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.constData()), 0, 8) != 0)
        return {};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    QImage image = info ? Decode(png, info, bytes) : QImage();
    png_destroy_read_struct(&png, &info, nullptr);
    return image;
}
