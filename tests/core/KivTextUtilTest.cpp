/*
 * Checks the text helpers: filling placeholders and copying text into byte buffers of a fixed
 * size.
 */
#include <gtest/gtest.h>

#include <cstring>
#include "core/KivTextUtil.h"

TEST(TextUtil, Placeholders)
{
    EXPECT_EQ(ReplaceCountPlaceholder("You can add videos up to <<A>>.", 10), "You can add videos up to 10.");
    EXPECT_EQ(FillPlaceholder("<<A>> files", "Two"), "Two files");
    // One call fills just the first placeholder, whatever its letter, so two nested calls put in 3
    // and then 7.
    EXPECT_EQ(ReplaceCountPlaceholder(ReplaceCountPlaceholder("Total (<<A>>/<<B>>)", 3), 7), "Total (3/7)");
    EXPECT_EQ(FillPlaceholder("no placeholder", "x"), "no placeholder");
    // A marker that is never closed is still replaced.
    EXPECT_EQ(ReplaceCountPlaceholder("end <<", -1), "end -1");
}

TEST(TextUtil, Utf8FitsTheBufferAtCharacterBoundaries)
{
    struct Case {
        QString text;
        int size;
        const char* expected;
    };
    // The size counts the terminating zero: abc needs 4 bytes, so a size of 3 keeps ab.
    const Case cases[] = {
        {"abc", 10, "abc"},
        {"abc", 3, "ab"},
        {QString::fromUtf8("a\xc3\xbc"), 4, "a\xc3\xbc"},
        {QString::fromUtf8("a\xc3\xbc"), 3, "a"},                 // never half of ü
        {QString::fromUtf8("\xe2\x82\xac\xe2\x82\xac"), 6, "\xe2\x82\xac"}, // two euro signs
        {QString::fromUtf8("\xf0\x9f\x98\x80"), 4, ""},           // an emoji needs 5 bytes
        {"", 1, ""},
    };
    for (const Case& c : cases) {
        char buffer[16];
        std::memset(buffer, 'Z', sizeof buffer);
        ConvertToUtf8(c.text, c.size, buffer);
        EXPECT_STREQ(buffer, c.expected) << c.size;
    }
}
