/*
 * Checks RTF output as text, by looking for expected control words and by testing that the groups
 * nest properly. Markup is turned into RTF through KivRichEditTranslation, and the writer is also
 * called directly with no content. No RTF reader is involved, so the checks cover the form of the
 * output and not its look.
 */
#include <gtest/gtest.h>

#include "documents/richtext/KivRichEditTranslation.h"
#include "documents/richtext/KivRtfWriter.h"

namespace {

QString Translate(const QString& markup)
{
    KivRichEditTranslation translation(1.0f);
    translation.SetScale(1.0);
    translation.SetDefaultFontSize();
    translation.SetMarkupText(markup);
    return translation.GetRtfText();
}

// True when every "{" has its "}" (escaped braces aside) and none closes early.
bool BracesBalance(const QString& rtf)
{
    // A backslash takes the next character with it, so "\{" and "\\" do not count. The depth may
    // return to zero only at the end, apart from trailing white space: "{a}{b}" fails at its first
    // "}", as does any text outside the outer group.
    int depth = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == QLatin1Char('\\')) {
            ++i;
            continue;
        }
        depth += rtf[i] == QLatin1Char('{') ? 1 : rtf[i] == QLatin1Char('}') ? -1 : 0;
        if (depth < 0 || (depth == 0 && i + 1 < rtf.size() && rtf.mid(i + 1).trimmed().size()))
            return false;
    }
    return depth == 0;
}

} // namespace

TEST(KivRtfWriter, SmallMarkupGivesItsControlWords)
{
    const QString rtf = Translate(QStringLiteral(
        "<font face=\"Gulim\" charset=\"129\" color=\"#ff0000\" size=\"35\"><p align=\"center\"><b>Hi</b> "
        "\uD55C\U0001F600 {x}\\<i><u><s>e</s></u></i><sup>2</sup><sub>3</sub></font>"
        "<font face=\"arial\" size=\"20\">\r<li>dot</font>"));
    for (const char* word : {"{\\rtf1\\ansi\\ansicpg1252", "{\\f0\\fnil\\fcharset129 gulim;}", "\\fcharset0 arial;",
                             "\\red255\\green0\\blue0;", "\\qc", "\\b ", "\\b0", "\\fs65", "\\i\\ul\\strike ",
                             "\\i0\\ulnone\\strike0", "\\super", "\\sub", "\\nosupersub", "\\par", "\\pnlvlblt",
                             "\\fs37", "\\u-10916?", "\\u-10179?\\u-8704?", "\\{x\\}\\\\"})
        EXPECT_TRUE(rtf.contains(QLatin1StringView(word))) << word << "\n" << rtf.toStdString();
    EXPECT_TRUE(BracesBalance(rtf)) << rtf.toStdString();
    for (QChar c : rtf)
        ASSERT_LT(c.unicode(), 0x80) << rtf.toStdString();
    // The first paragraph's alignment holds for the whole text.
    EXPECT_EQ(rtf.count(QLatin1StringView("\\qc")), 2);
}

TEST(KivRtfWriter, EmptyTextIsAWholeDocument)
{
    const QByteArray rtf = KivRtfWriter::Write({});
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
    EXPECT_TRUE(BracesBalance(QString::fromLatin1(rtf)));
}
