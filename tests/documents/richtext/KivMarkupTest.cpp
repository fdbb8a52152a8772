/*
 * Tests the rich text markup in both directions. The reader turns markup into pieces of text with
 * a format, which a recording sink writes down as short strings to compare, and the writer turns
 * runs back into markup that is compared literally. Colours, entities and the conversions between
 * twips and markup sizes are tested on their own. The last test sends written markup through an
 * XML file and the reader, and expects the first text back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <QTemporaryDir>
#include "documents/richtext/KivMarkup.h"
#include "documents/xml/KivXmlDoc.h"

namespace {

// Describes each piece the reader gives as "[format]text", listing only
// what differs from the starting format.
class RecordingSink : public IKivMarkupSink {
public:
    // Called once for each piece of text. Effects are listed in the order of the table, not of the
    // tags, so <i><b> and <b><i> both give [b i]. A zero or empty value counts as the starting
    // format and is left out.
    void InsertText(const QString& text, const KivMarkupFormat& f) override
    {
        QStringList parts;
        const std::pair<unsigned, const char*> effects[] = {{KivBold, "b"},         {KivItalic, "i"},
                                                             {KivUnderline, "u"},    {KivStrike, "s"},
                                                             {KivSuperscript, "sup"}, {KivSubscript, "sub"}};
        for (const auto& [bit, name] : effects) {
            if (f.effects & bit)
                parts << QString::fromLatin1(name);
        }
        if (!f.face.isEmpty())
            parts << QStringLiteral("f=") + f.face;
        if (f.size)
            parts << QStringLiteral("z=%1").arg(f.size);
        if (f.charset)
            parts << QStringLiteral("cs=%1").arg(f.charset);
        if (f.color)
            parts << QStringLiteral("c=") + KivColorToHtml(f.color);
        if (f.para.align != KivRichAlign::Left)
            parts << (f.para.align == KivRichAlign::Center ? QStringLiteral("a=C") : QStringLiteral("a=R"));
        if (f.para.bullets)
            parts << QStringLiteral("li");
        pieces += QLatin1Char('[') + parts.join(QLatin1Char(' ')) + QLatin1Char(']') + text;
        // The text alone, joined over all pieces, for tests that do not care where the reader
        // splits it.
        plain += text;
    }
    QString pieces;
    QString plain;
};

// Starts from a default format, so what appears in the brackets comes from the markup itself.
QString Read(const QString& markup)
{
    RecordingSink sink;
    KivReadMarkup(markup, KivMarkupFormat(), sink);
    return sink.pieces;
}

// 651 is the height in twips, which at zoom 1 is written as size 35. Charset and colour are 0, so
// the writer adds no attributes for them.
KivRichRun ArialRun(const QString& text, unsigned effects = 0, KivRichAlign align = KivRichAlign::Left)
{
    KivRichRun run{text, {QStringLiteral("arial"), 0, 0, 651, effects}, {align, false}};
    return run;
}

} // namespace

TEST(KivMarkup, ParseHtmlColor)
{
    // Three digits are doubled, so f80 reads as ff8800, and lengths other than 3 and 6 give white.
    // Each pair is read up to its first bad character: "az" gives 0A, and a pair with no digit at
    // all, such as "gg", gives FF. A leading space is skipped, so " f" is 0F. In x0y the doubled
    // pairs are xx, 00 and yy, hence FF00FF. Alpha is FF throughout.
    const std::pair<const char*, quint32> cases[] = {
        {"ff8800", 0xFFFF8800}, {"f80", 0xFFFF8800},    {"abc", 0xFFAABBCC},    {"ABCDEF", 0xFFABCDEF},
        {"ab", 0xFFFFFFFF},     {"", 0xFFFFFFFF},       {"1234567", 0xFFFFFFFF}, {"zz0000", 0xFFFF0000},
        {"azgg00", 0xFF0AFF00}, {" f0000", 0xFF0F0000}, {"x0y", 0xFFFF00FF},
    };
    for (const auto& [digits, argb] : cases)
        EXPECT_EQ(ParseHtmlColor(QString::fromLatin1(digits)), argb) << digits;
}

TEST(KivMarkup, DecodeHtmlEntities)
{
    // Decoding makes a single pass: &amp;lt; becomes &lt; and is not decoded again to a bare
    // bracket. Names are case-sensitive, so &AMP; stays while &Alpha; and &alpha; differ. Numeric
    // and unknown references are kept as written, as is a name without its semicolon, but an empty
    // &; disappears.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"&amp;lt;", u"&lt;"},
        {u"a&nbsp;b", u"a b"},
        {u"&shy;&zwnj;&zwj;&lrm;&rlm;x", u"x"},
        {u"&lang;&rang;", u"\u3008\u3009"},
        {u"a&;b", u"ab"},
        {u"&AMP; &Alpha; &alpha;", u"&AMP; \u0391 \u03b1"},
        {u"&#65; &#x41;", u"&#65; &#x41;"},
        {u"&apos;&quot;&lt;&gt;", u"'\"<>"},
        {u"&euro;&thetasym;&yuml;", u"\u20ac\u03d1\u00ff"},
        {u"& amp; &amp &&amp; &unknown;", u"& amp; &amp && &unknown;"},
        {u"&amp&lt;", u"&amp<"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(DecodeHtmlEntities(QString::fromUtf16(in)), QString::fromUtf16(out)) << QString::fromUtf16(in).toStdString();
}

TEST(KivMarkup, ReaderTags)
{
    // Closing tags work one by one, so </b> ends bold even inside an open <i>. A new font tag
    // keeps the face and size it does not name, but drops colour and charset: after face x,
    // charset 129, size 3, a tag with only face y gives size 3 and no charset. Sizes are held
    // between 1 and 1761, and a colour without # is a decimal number, 16711680 being ff0000. A
    // lone < stays as text but starts a new piece.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"plain", "[]plain"},
        {"<B>Bold</B><I>it</i>x", "[b]Bold[i]it[]x"},
        {"<b><i>x</b>y</i>z", "[b i]x[i]y[]z"},
        {"<u>u<s>s<sup>p</sup><sub>d</sub></s></u>", "[u]u[u s]s[u s sup]p[u s sub]d"},
        {"a < b", "[]a []< b"},
        {"x<br>y<span>z</span>", "[]x[]y[]z"},
        {"<p>x<p align=\"center\">y<P ALIGN=\"RIGHT\">z<p align=\"left\">w", "[]x[a=C]y[a=R]z[]w"},
        {"<pre>x", "[]x"},
        {"<li>x</li>y", "[li]x[li]y"},
        {"<FONT FACE=\"Arial\" SIZE=\"20\" COLOR=\"#FF0000\">r<font face=\"b\">k",
         "[f=arial z=20 c=#ff0000]r[f=b z=20]k"},
        {"<font face=\"x\" charset=\"129\" size=\"3\">t<font face=\"y\">u", "[f=x z=3 cs=129]t[f=y z=3]u"},
        {"<font face=\"x\" charset=\"128.9\">t", "[f=x cs=128]t"},
        {"<font size=\"9\">t<font color=\"#00f\">u", "[z=9]t[z=9 c=#0000ff]u"},
        {"<font face=\"x\" size=\"1000000000000\">t", "[f=x z=1761]t"},
        {"<font face=\"x\" size=\"-5\">t<font size=\"0\">u", "[f=x z=1]t[f=x z=1]u"},
        {"<font color=\"16711680\">r<font color=\"#ab\">w", "[c=#ff0000]r[c=#ffffff]w"},
        {"<font face=\"unterminated>t", "[]t"},
        {"a&amp;lt;b&lt;", "[]a&lt;b<"},
        {"x\r\ny", "[]x\r\ny"},
    };
    for (const auto& [markup, pieces] : cases)
        EXPECT_EQ(Read(QString::fromLatin1(markup)), QString::fromLatin1(pieces)) << markup;
}

TEST(KivMarkup, FaceIsCutTo31Characters)
{
    const QString face(40, QLatin1Char('q'));
    // The 40 characters given are more than a face name may hold, and the rest is dropped without
    // rejecting the tag.
    EXPECT_EQ(Read(QStringLiteral("<font face=\"%1\">t").arg(face)), QStringLiteral("[f=%1]t").arg(face.left(31)));
}

TEST(KivMarkup, SizeRules)
{
    // One unit of markup size is 18.6 twips at zoom 1: 35 x 18.6 = 651. With 20 twips to a point
    // that is 32.55 points, the value the renderer must use.
    EXPECT_EQ(KivTwipsToMarkupSize(651, 1.0f, 1.0f), 35);
    EXPECT_EQ(KivEditorTwips(35, 1.0f, 1.0f), 651);
    EXPECT_EQ(KivTranslationTwips(35, 1.0f, 1.0), 651);
    EXPECT_FLOAT_EQ(KivRendererPoints(35, 1.0f), 32.55f);
    // Written sizes stay in range whatever the zoom.
    EXPECT_EQ(KivTwipsToMarkupSize(651, 1.0f, 0.0f), kKivMaxMarkupSize);
    // A height of 0 is raised to the smallest size, so a size of 0 is never written.
    EXPECT_EQ(KivTwipsToMarkupSize(0, 1.0f, 1.0f), kKivMinMarkupSize);

    // A size read into the editor and written back returns unchanged.
    const float zooms[] = {1.0f, 334.0f / 1080.0f, 431.0f / 1920.0f};
    const float scales[] = {1.0f, 0.75f, 1.25f};
    for (float zoom : zooms) {
        for (float dpi : scales) {
            // Twips are whole numbers, so each conversion rounds. Trying every size at each zoom
            // and scale shows that the rounding on the way back always undoes the one on the way
            // in; otherwise text would change size a little with each edit.
            for (int size = kKivMinMarkupSize; size <= kKivMaxMarkupSize; ++size) {
                const int twips = KivEditorTwips(size, zoom, dpi);
                // ASSERT ends the test at the first mismatch, which keeps one wrong rounding from
                // printing thousands of lines.
                ASSERT_EQ(KivTwipsToMarkupSize(twips, dpi, zoom), size) << zoom << " " << dpi << " " << size;
            }
        }
    }
}

TEST(KivMarkup, WriterGolden)
{
    // The paragraph mark \r comes first in its paragraph, so the second <p> is written before it.
    // The last two runs share font and effects and come out as one stretch of text within a single
    // font element.
    const KivRichRuns runs = {ArialRun(QStringLiteral("Sale"), KivBold, KivRichAlign::Center),
                              ArialRun(QStringLiteral("\r"), 0, KivRichAlign::Center),
                              ArialRun(QStringLiteral("50% off"), 0, KivRichAlign::Center)};
    EXPECT_EQ(KivWriteMarkup(runs, 1.0f, 1.0f),
              QStringLiteral("<font face=\"arial\" size=\"35\"><p align=\"center\"><b>Sale</b>"
                             "<p align=\"center\">\r50% off</font>"));
}

TEST(KivMarkup, WriterFontsEffectsAndParagraphs)
{
    // Each run changes several things at once, to pin down the order in which the writer emits
    // them. The face has spaces around it that must be trimmed.
    KivRichRun red = ArialRun(QStringLiteral("R"), KivItalic | KivUnderline);
    red.chars.color = RGB(255, 0, 0);
    red.chars.charset = 129;
    red.chars.face = QStringLiteral("  Gulim ");
    KivRichRun bullet = ArialRun(QStringLiteral("\rB"), KivItalic | KivStrike | KivSuperscript, KivRichAlign::Right);
    bullet.para.bullets = true;
    // Justify has no alignment tag in this markup: the expected text goes straight to <sub> with
    // no <p> in front of this paragraph.
    KivRichRun justified = ArialRun(QStringLiteral("\rJ"), KivSubscript, KivRichAlign::Justify);
    const KivRichRuns runs = {ArialRun(QStringLiteral("a"), KivBold), red, bullet, justified};
    // On a change of font the old element is closed and the new one opened before the effect tags
    // are ended, so </b> lands inside the Gulim element. Effects are closed in the order they were
    // opened, not in reverse. The reader can take this because it ends each effect separately.
    EXPECT_EQ(KivWriteMarkup(runs, 1.0f, 1.0f),
              QStringLiteral("<font face=\"arial\" size=\"35\"><p align=\"left\"><b>a"
                             "</font><font face=\"Gulim\" charset=\"129\" color=\"#ff0000\" size=\"35\"></b><i><u>R"
                             "</font><font face=\"arial\" size=\"35\"></i></u><p align=\"right\"><li><i><s><sup>\rB"
                             "</i></s></sup><sub>\rJ</sub></font>"));
}

TEST(KivMarkup, EscapedTextSurvivesAContentFileCData)
{
    // The text holds the characters that mean something to the markup, and also ]]>, which would
    // end a CDATA section early and cut the rest off in the file.
    const QString text = QStringLiteral("a<b & \"c\" 'd' ]]> e>");
    const QString markup = KivWriteMarkup({ArialRun(text)}, 1.0f, 1.0f);
    EXPECT_FALSE(markup.contains(QLatin1StringView("]]>")));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("text.lfd"));
    {
        // The writer lives only in this block, so what is read below can come from the file alone.
        CKivXmlDoc writer;
        // The document takes ownership of the node. The pointer returned stays usable only as long
        // as the writer does, and the id needed for AppendChild is read from it after
        // registration.
        auto node = [&](const char* name, int kind) {
            auto made = std::make_unique<CKivXmlNode>(QString::fromLatin1(name), false);
            made->m_nKind = kind;
            return writer.RegisterNode(std::move(made));
        };
        CKivXmlNode* root = node("Content", CKivXmlNode::KindElement);
        CKivXmlNode* html = node("TextHTML", CKivXmlNode::KindElement);
        CKivXmlNode* value = node("#cdata-section", CKivXmlNode::KindCData);
        value->m_strText = markup;
        // AppendChild takes the parent's id first. The links make Content hold TextHTML, which
        // holds the CDATA node with the markup.
        writer.AppendChild(html->m_nId, value->m_nId);
        writer.AppendChild(root->m_nId, html->m_nId);
        ASSERT_EQ(writer.WriteXML(path, root->m_nId, false), S_OK);
    }
    CKivXmlDoc reader;
    ASSERT_EQ(reader.LoadFile(path), S_OK);
    std::vector<int> ids;
    reader.FindNodes(ids, QStringLiteral("TextHTML"), reader.m_nFileRootId);
    ASSERT_EQ(ids.size(), 1u);
    const QString* back = GetNodeValue(reader.GetNode(ids[0]));
    ASSERT_NE(back, nullptr);
    // Checked in two steps: the markup must come back from the file unchanged, and only then must
    // the reader turn it into the first text. A failure thus shows whether the file or the markup
    // is at fault.
    EXPECT_EQ(*back, markup);
    RecordingSink sink;
    KivReadMarkup(*back, KivMarkupFormat(), sink);
    EXPECT_EQ(sink.plain, text);
}
