#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>
#include "KivHtmlEntities.h"
#include "KivMarkup.h"
#include "KivMarkupTags.h"

namespace {

constexpr qsizetype kMaxFaceLength = 31;
// The longest reference name of the table ("thetasym", "alefsym" ...).
constexpr qsizetype kMaxEntityName = 8;

bool IsBlank(QChar c)
{
    return c == QChar(' ') || (c >= QChar('\t') && c <= QChar('\r'));
}

// Steps over the blanks and the sign that start a number; true for "-".
bool SkipBlanksAndSign(QStringView text, qsizetype& i)
{
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    if (i < text.size() && (text[i] == QChar('-') || text[i] == QChar('+')))
        return text[i++] == QChar('-');
    return false;
}

// The integer at the start of text as a C reader takes it: blanks, a sign
// and decimal digits, held to the int range; 0 when there are no digits.
int LeadingInteger(QStringView text)
{
    qsizetype i = 0;
    const bool negative = SkipBlanksAndSign(text, i);
    long long value = 0;
    for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 0x80; ++i)
        value = std::min<long long>(value * 10 + (text[i].unicode() - '0'), 1LL << 32);
    value = negative ? -value : value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// The number at the start of text, fractions cut off, held to a byte.
int LeadingCharset(QStringView text)
{
    const QByteArray bytes = text.left(64).toLatin1();
    const double value = std::strtod(bytes.constData(), nullptr);
    return !(value >= 0) ? 0 : value >= 255 ? 255 : static_cast<int>(value);
}

// The value of an attribute of a lower-cased tag: from one character after
// the "=" up to the next double quote; none when either is missing.
std::optional<QStringView> Attribute(QStringView tag, QLatin1StringView name)
{
    const qsizetype at = tag.indexOf(name);
    if (at < 0)
        return std::nullopt;
    const qsizetype start = at + name.size() + 1;
    const qsizetype end = start <= tag.size() ? tag.indexOf(QChar('"'), start) : -1;
    if (end < 0)
        return std::nullopt;
    return tag.mid(start, end - start);
}

COLORREF ColorValue(QStringView value)
{
    if (value.startsWith(QChar('#'))) {
        const quint32 argb = ParseHtmlColor(value.mid(1).toString());
        return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
    }
    const quint32 rgb = static_cast<quint32>(LeadingInteger(value));
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

void ApplyFontTag(QStringView tag, KivMarkupFormat& format)
{
    if (const auto face = Attribute(tag, QLatin1StringView("face=")))
        format.face = face->left(kMaxFaceLength).toString();
    const auto charset = Attribute(tag, QLatin1StringView("charset="));
    format.charset = charset ? LeadingCharset(*charset) : 0;
    if (const auto size = Attribute(tag, QLatin1StringView("size=")))
        format.size = std::clamp(LeadingInteger(*size), kKivMinMarkupSize, kKivMaxMarkupSize);
    const auto color = Attribute(tag, QLatin1StringView("color="));
    format.color = color ? ColorValue(*color) : 0;
}

void ApplyParagraphTag(QStringView tag, KivMarkupFormat& format)
{
    if (tag.contains(QLatin1StringView("align=\"left\"")))
        format.para.align = KivRichAlign::Left;
    else if (tag.contains(QLatin1StringView("align=\"right\"")))
        format.para.align = KivRichAlign::Right;
    else if (tag.contains(QLatin1StringView("align=\"center\"")))
        format.para.align = KivRichAlign::Center;
}

// Applies a lower-cased tag; tags the markup does not know change nothing.
void ApplyTag(QStringView tag, KivMarkupFormat& format)
{
    for (const KivEffectTag& e : kKivEffectTags) {
        if (tag == e.open) {
            format.effects |= e.bit;
            return;
        }
    }
    if (tag.size() > 2 && tag.startsWith(QLatin1StringView("<p"))) {
        ApplyParagraphTag(tag, format);
        return;
    }
    if (tag.size() > 5 && tag.startsWith(QLatin1StringView("<font"))) {
        ApplyFontTag(tag, format);
        return;
    }
    if (tag == QLatin1StringView("<li>")) {
        format.para.bullets = true;
        return;
    }
    for (const KivEffectTag& e : kKivEffectTags) {
        if (tag == e.close) {
            format.effects &= ~e.bit;
            return;
        }
    }
}

} // namespace

void KivReadMarkup(const QString& markup, const KivMarkupFormat& start, IKivMarkupSink& sink)
{
    KivMarkupFormat format = start;
    const auto insert = [&](qsizetype from, qsizetype to) {
        if (to > from)
            sink.InsertText(DecodeHtmlEntities(markup.mid(from, to - from)), format);
    };
    qsizetype pos = 0;
    while (pos < markup.size()) {
        const qsizetype lt = markup.indexOf(QChar('<'), pos);
        if (lt < 0) {
            insert(pos, markup.size());
            return;
        }
        insert(pos, lt);
        const qsizetype gt = markup.indexOf(QChar('>'), lt + 1);
        if (gt < 0) {
            insert(lt, markup.size());
            return;
        }
        ApplyTag(markup.mid(lt, gt - lt + 1).toLower(), format);
        pos = gt + 1;
    }
}

QString DecodeHtmlEntities(const QString& text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (text[i] != QChar('&')) {
            out += text[i++];
            continue;
        }
        // Only a name of the table's length can be known, so the ";" is
        // looked for that far only.
        const qsizetype limit = std::min(n, i + kMaxEntityName + 2);
        qsizetype semicolon = i + 1;
        while (semicolon < limit && text[semicolon] != QChar(';'))
            ++semicolon;
        if (semicolon < limit) {
            const QStringView name = QStringView(text).mid(i + 1, semicolon - i - 1);
            const std::optional<char16_t> code = name.isEmpty() ? char16_t(0) : KivLookupHtmlEntity(name);
            if (code) {
                if (*code)
                    out += QChar(*code);
                i = semicolon + 1;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

namespace {

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// A pair of characters read as "%X" reads it: blanks, a sign, then the hex
// digits there are; none leaves the component as it was.
int HexComponent(QStringView pair, int component)
{
    qsizetype i = 0;
    const bool negative = SkipBlanksAndSign(pair, i);
    if (i == pair.size() || HexDigit(pair[i]) < 0)
        return component;
    unsigned value = 0;
    for (; i < pair.size() && HexDigit(pair[i]) >= 0; ++i)
        value = value * 16 + static_cast<unsigned>(HexDigit(pair[i]));
    return static_cast<int>((negative ? 0u - value : value) & 0xFF);
}

} // namespace

quint32 ParseHtmlColor(const QString& digits)
{
    const QString text = QChar('#') + digits;
    int rgb[3] = {255, 255, 255};
    if (text.size() == 7) {
        for (int c = 0; c < 3; ++c)
            rgb[c] = HexComponent(QStringView(text).mid(1 + 2 * c, 2), rgb[c]);
    } else if (text.size() == 4) {
        for (int c = 0; c < 3; ++c)
            rgb[c] = HexComponent(QString(2, text[1 + c]), rgb[c]);
    }
    return 0xFF000000u | static_cast<quint32>(rgb[0]) << 16 | static_cast<quint32>(rgb[1]) << 8 |
           static_cast<quint32>(rgb[2]);
}
