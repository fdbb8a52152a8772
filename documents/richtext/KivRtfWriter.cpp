/*
 * Turns formatted runs into one RTF document in a single pass over their characters. Write feeds
 * each run to RtfBody::Add, which appends control words and text to a body while fonts and colours
 * are numbered on first use. Document then puts the finished tables in front of that body, so it
 * has to come after the last Add. The character state last written is kept across runs, so a run
 * writes just the words that differ from it.
 */
#include "KivRtfWriter.h"

#include <QHash>

namespace {

void AppendNumber(QByteArray& out, const char* word, int value)
{
    out += word;
    out += QByteArray::number(value);
}

// One character of text or of a font name, 7-bit.
void AppendChar(QByteArray& out, char16_t c)
{
    if (c == '\\' || c == '{' || c == '}') {
        // These three are RTF syntax; a bare brace would open or close a group in the middle of
        // the text.
        out += '\\';
        out += static_cast<char>(c);
    } else if (c == '\t') {
        // The space ends the control word and is swallowed by the reader; without it a following
        // "x" would make the word \tabx. Other characters below 0x20 match no branch and vanish.
        out += "\\tab ";
    } else if (c >= 0x20 && c < 0x80) {
        out += static_cast<char>(c);
    } else if (c >= 0x80) {
        // Signed 16 bits, one \u per UTF-16 unit, "?" as the 7-bit stand-in.
        AppendNumber(out, "\\u", static_cast<int16_t>(c));
        out += '?';
    }
}

// The character state in effect; -1 for nothing written yet.
struct CharState {
    int font = -1;
    int halfPoints = -1;
    int color = -1;
    unsigned effects = 0;
};

class RtfBody {
public:
    void Add(const KivRichRun& run)
    {
        bool charsWritten = false;
        for (QChar c : run.text) {
            // The paragraph words wait for the first character after a \par, so they come from the
            // run that holds that character. A run without text writes nothing at all.
            if (m_paragraphStart)
                WriteParagraph(run.para);
            m_paragraphStart = false;
            if (!charsWritten)
                WriteChars(run.chars);
            charsWritten = true;
            // \par leaves the character formatting in force, so m_state stays true into the next
            // paragraph.
            if (c == QChar('\r')) {
                m_body += "\\par\r\n";
                m_paragraphStart = true;
            } else {
                AppendChar(m_body, c.unicode());
            }
        }
    }

    QByteArray Document() const
    {
        QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
        for (qsizetype i = 0; i < m_fonts.size(); ++i) {
            AppendNumber(out, "{\\f", static_cast<int>(i));
            AppendNumber(out, "\\fnil\\fcharset", m_fonts[i].second);
            out += ' ';
            for (QChar c : m_fonts[i].first)
                AppendChar(out, c.unicode());
            out += ";}";
        }
        // The bare ";" is entry 0, the reader's automatic colour; the colours gathered here
        // therefore start at 1.
        out += "}\r\n{\\colortbl ;";
        for (COLORREF color : m_colors) {
            AppendNumber(out, "\\red", GetRValue(color));
            AppendNumber(out, "\\green", GetGValue(color));
            AppendNumber(out, "\\blue", GetBValue(color));
            out += ';';
        }
        out += "}\r\n\\viewkind4\\uc1";
        out += m_body;
        out += "}\r\n";
        return out;
    }

private:
    void WriteParagraph(const KivRichParaFormat& para)
    {
        m_body += "\\pard";
        if (para.align == KivRichAlign::Center)
            m_body += "\\qc";
        else if (para.align == KivRichAlign::Right)
            m_body += "\\qr";
        else if (para.align == KivRichAlign::Justify)
            m_body += "\\qj";
        if (para.bullets)
            m_body += "{\\pntext\\u8226?\\tab}{\\*\\pn\\pnlvlblt\\pnindent360{\\pntxtb\\u8226?}}\\fi-360\\li360";
        m_body += ' ';
    }

    void WriteChars(const KivRichCharFormat& chars)
    {
        QByteArray words;
        const int font = FontIndex(chars.face, chars.charset);
        if (font != m_state.font)
            AppendNumber(words, "\\f", font);
        // Twentieths of a point become half points, rounded: 240 gives 24 (12 pt), 195 gives 20,
        // 194 gives 19. A result of 0 or less writes no size and the earlier one stays in force.
        const int halfPoints = (chars.height + 5) / 10;
        if (halfPoints > 0 && halfPoints != m_state.halfPoints)
            AppendNumber(words, "\\fs", halfPoints);
        const int color = ColorIndex(chars.color);
        if (color != m_state.color)
            AppendNumber(words, "\\cf", color);
        WriteEffect(words, chars.effects, KivBold, "\\b", "\\b0");
        WriteEffect(words, chars.effects, KivItalic, "\\i", "\\i0");
        WriteEffect(words, chars.effects, KivUnderline, "\\ul", "\\ulnone");
        WriteEffect(words, chars.effects, KivStrike, "\\strike", "\\strike0");
        // The two bits are compared as one setting, because \nosupersub ends both. With both bits
        // set, subscript wins.
        const unsigned vertical = KivSuperscript | KivSubscript;
        if ((chars.effects & vertical) != (m_state.effects & vertical))
            words += (chars.effects & KivSubscript) ? "\\sub" : (chars.effects & KivSuperscript) ? "\\super" : "\\nosupersub";
        m_state = {font, halfPoints > 0 ? halfPoints : m_state.halfPoints, color, chars.effects};
        if (!words.isEmpty())
            m_body += words + ' ';
    }

    void WriteEffect(QByteArray& words, unsigned effects, unsigned bit, const char* on, const char* off) const
    {
        if ((effects & bit) != (m_state.effects & bit))
            words += (effects & bit) ? on : off;
    }

    int FontIndex(const QString& face, int charset)
    {
        // The zero character keeps face and charset apart: "A1" with 2 and "A" with 12 would
        // otherwise share a key.
        const QString key = face + QChar(0) + QString::number(charset);
        const auto found = m_fontIndex.constFind(key);
        if (found != m_fontIndex.constEnd())
            return *found;
        m_fonts.push_back({face, charset});
        return m_fontIndex[key] = static_cast<int>(m_fonts.size() - 1);
    }

    int ColorIndex(COLORREF color)
    {
        const auto found = m_colorIndex.constFind(color);
        if (found != m_colorIndex.constEnd())
            return *found;
        m_colors.push_back(color);
        // The size after the push is the 1-based number: the first colour gets 1 and stands behind
        // entry 0.
        return m_colorIndex[color] = static_cast<int>(m_colors.size());
    }

    QByteArray m_body;
    bool m_paragraphStart = true;
    CharState m_state;
    QList<std::pair<QString, int>> m_fonts;
    QHash<QString, int> m_fontIndex;
    QList<COLORREF> m_colors;
    QHash<COLORREF, int> m_colorIndex;
};

} // namespace

QByteArray KivRtfWriter::Write(const KivRichRuns& runs)
{
    RtfBody body;
    for (const KivRichRun& run : runs)
        body.Add(run);
    return body.Document();
}
