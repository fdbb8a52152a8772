/*
 * Turns formatted runs into one string of markup. KivWriteMarkup feeds each character with its
 * run's formats to a single MarkupWriter, which remembers the font, effects, alignment and bullets
 * already written and adds tags only for differences. That memory outlives a run, so neighbouring
 * runs of equal format get no tags between them. Finish comes last and closes what is still open.
 */
#include <optional>
#include "KivMarkup.h"
#include "KivMarkupTags.h"

namespace {

// The order in which the walk compares the effects of each character.
constexpr unsigned kWalkOrder[] = {KivBold, KivItalic, KivStrike, KivUnderline, KivSuperscript, KivSubscript};
// Effects still open are closed in this order at a paragraph end ...
constexpr unsigned kParagraphEndOrder[] = {KivItalic, KivBold, KivUnderline, KivStrike, KivSuperscript, KivSubscript};
// ... and in this order at the end of the text.
constexpr unsigned kFinalOrder[] = {KivBold, KivItalic, KivStrike, KivUnderline, KivSuperscript, KivSubscript};

QLatin1StringView AlignTag(KivRichAlign align)
{
    switch (align) {
    case KivRichAlign::Center:
        return QLatin1StringView("<p align=\"center\">");
    case KivRichAlign::Right:
        return QLatin1StringView("<p align=\"right\">");
    default:
        return QLatin1StringView("<p align=\"left\">");
    }
}

// Keeps text from being read as tags: "<b>" typed by a user becomes "&lt;b&gt;". CR and LF pass
// unchanged as paragraph ends.
void AppendEscaped(QString& out, QChar c)
{
    switch (c.unicode()) {
    case '&':
        out += QLatin1StringView("&amp;");
        break;
    case '<':
        out += QLatin1StringView("&lt;");
        break;
    case '>':
        out += QLatin1StringView("&gt;");
        break;
    case '"':
        out += QLatin1StringView("&quot;");
        break;
    case '\'':
        out += QLatin1StringView("&apos;");
        break;
    default:
        out += c;
    }
}

// Walks the text character by character; the tags that a character opens
// or closes are written just before it.
class MarkupWriter {
public:
    MarkupWriter(float dpiScale, float zoom) : m_fDpiScale(dpiScale), m_fZoom(zoom) {}

    void Add(QChar c, const KivRichCharFormat& chars, const KivRichParaFormat& para)
    {
        WriteFont(chars);
        // A paragraph end restarts the paragraph before its own character is written, so the new
        // tags stand in front of the CR. Bold, left-aligned "A", CR, "B" gives, after the font
        // tag, <p align="left"><b>A</b><p align="left"><b>, then the CR, then B</b>.
        if (c == QChar('\r') || c == QChar('\n')) {
            m_alignRun.reset();
            m_bulletRun = false;
            CloseOpen(kParagraphEndOrder);
        }
        WriteAlignment(para.align);
        if (para.bullets && !m_bulletRun)
            m_out += QLatin1StringView("<li>");
        m_bulletRun = para.bullets;
        for (unsigned bit : kWalkOrder) {
            const bool on = (chars.effects & bit) != 0;
            // Each effect is compared by itself, so tags can overlap: bold italic "x" followed by
            // italic "y" gives <b><i>x</b>y</i>. The reader copes because it keeps one independent
            // bit per effect.
            if (on == ((m_open & bit) != 0))
                continue;
            m_out += on ? KivEffectTagOf(bit).open : KivEffectTagOf(bit).close;
            m_open ^= bit;
        }
        AppendEscaped(m_out, c);
    }

    QString Finish()
    {
        CloseOpen(kFinalOrder);
        if (m_fontOpen)
            m_out += QLatin1StringView("</font>");
        return m_out;
    }

private:
    void WriteFont(const KivRichCharFormat& chars)
    {
        const QString face = chars.face.trimmed();
        // A first character with an empty face, colour 0 and height 0 equals the starting values
        // and gets no font tag, which is why m_fontOpen is tracked separately.
        if (face == m_face && chars.color == m_color && chars.height == m_height)
            return;
        if (m_fontOpen)
            m_out += QLatin1StringView("</font>");
        m_face = face;
        m_color = chars.color;
        m_height = chars.height;
        m_fontOpen = true;
        // Each later piece starts with the quote that closes the value before it, so face must
        // stay first and size last. Charset 0 and black are left out, as the reader takes 0 for
        // either when missing.
        m_out += QLatin1StringView("<font face=\"") + face;
        if (chars.charset != 0)
            m_out += QLatin1StringView("\" charset=\"") + QString::number(chars.charset);
        const QString color = KivColorToHtml(chars.color);
        if (color != QLatin1StringView("#000000"))
            m_out += QLatin1StringView("\" color=\"") + color;
        m_out += QLatin1StringView("\" size=\"") +
                 QString::number(KivTwipsToMarkupSize(chars.height, m_fDpiScale, m_fZoom)) +
                 QLatin1StringView("\">");
    }

    void WriteAlignment(KivRichAlign align)
    {
        // Justified text has no tag. Clearing the run makes the next character with another
        // alignment write its tag again.
        if (align == KivRichAlign::Justify) {
            m_alignRun.reset();
            return;
        }
        if (m_alignRun != align)
            m_out += AlignTag(align);
        m_alignRun = align;
    }

    template <std::size_t N>
    void CloseOpen(const unsigned (&order)[N])
    {
        // The order must list every effect bit, since clearing m_open afterwards would lose an
        // effect left out without its closing tag.
        for (unsigned bit : order) {
            if (m_open & bit)
                m_out += KivEffectTagOf(bit).close;
        }
        m_open = 0;
    }

    float m_fDpiScale;
    float m_fZoom;
    QString m_out;
    QString m_face;
    COLORREF m_color = 0;
    int m_height = 0;
    bool m_fontOpen = false;
    unsigned m_open = 0;
    // Empty means that the next character not justified writes its alignment tag, whichever it is.
    std::optional<KivRichAlign> m_alignRun;
    bool m_bulletRun = false;
};

} // namespace

QString KivWriteMarkup(const KivRichRuns& runs, float dpiScale, float zoom)
{
    MarkupWriter writer(dpiScale, zoom);
    for (const KivRichRun& run : runs) {
        for (QChar c : run.text)
            writer.Add(c, run.chars, run.para);
    }
    return writer.Finish();
}

QString KivColorToHtml(COLORREF color)
{
    // A COLORREF keeps red in its lowest byte, so 0x0000FF gives "#ff0000". WriteFont relies on
    // black being exactly "#000000".
    return QString::asprintf("#%02x%02x%02x", GetRValue(color), GetGValue(color), GetBValue(color));
}
