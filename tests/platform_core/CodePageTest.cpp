#include "platform/core/CodePage.h"

#include <gtest/gtest.h>

namespace {

struct CodePageCase {
    unsigned char byte;
    const char* utf8;
};

// Samples across the high half: punctuation, Czech, Polish and Hungarian letters, the degree sign
// of axis units, and the five bytes the code page leaves undefined.
const CodePageCase kCases[] = {
    {0x80, "\u20AC"}, {0x81, "\u0081"}, {0x83, "\u0083"}, {0x84, "\u201E"}, {0x88, "\u0088"},
    {0x8A, "\u0160"}, {0x90, "\u0090"}, {0x96, "\u2013"}, {0x98, "\u0098"}, {0x99, "\u2122"},
    {0x9E, "\u017E"}, {0xA0, "\u00A0"}, {0xA3, "\u0141"}, {0xB0, "\u00B0"}, {0xB5, "\u00B5"},
    {0xC8, "\u010C"}, {0xD5, "\u0150"}, {0xD7, "\u00D7"}, {0xDF, "\u00DF"}, {0xE8, "\u010D"},
    {0xF8, "\u0159"}, {0xF9, "\u016F"}, {0xFB, "\u0171"}, {0xFF, "\u02D9"},
};

} // namespace

TEST(CodePage, MapsHighHalfBothWays)
{
    for (const CodePageCase& c : kCases) {
        const std::string byte(1, static_cast<char>(c.byte));
        EXPECT_EQ(plat::Windows1250ToUtf8(byte), c.utf8) << std::hex << int(c.byte);
        EXPECT_EQ(plat::Utf8ToWindows1250(c.utf8), byte) << std::hex << int(c.byte);
    }
    // Every byte survives the round trip.
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    EXPECT_EQ(plat::Utf8ToWindows1250(plat::Windows1250ToUtf8(all)), all);
}

TEST(CodePage, RefusesTextOutsideTheCodePage)
{
    EXPECT_EQ(plat::Utf8ToWindows1250("Teplota [\u00B0C] \u017Elut\u00E1"), "Teplota [\xB0"
                                                                            "C] \x9Elut\xE1");
    EXPECT_FALSE(plat::Utf8ToWindows1250("\u03A9"));       // Greek
    EXPECT_FALSE(plat::Utf8ToWindows1250("\u65E5\u672C")); // CJK
    EXPECT_FALSE(plat::Utf8ToWindows1250("\xC3"));         // cut sequence
    EXPECT_FALSE(plat::Utf8ToWindows1250("\xC0\xAF"));     // overlong '/'
    EXPECT_FALSE(plat::Utf8ToWindows1250("\xED\xA0\x80")); // encoded surrogate
}

TEST(CodePage, ConvertsUtf16)
{
    EXPECT_EQ(plat::Utf8ToUtf16("a\u00B0\u65E5\U0001F600"), u"a\u00B0\u65E5\U0001F600");
    EXPECT_EQ(plat::Utf16ToUtf8(u"a\u00B0\u65E5\U0001F600"), "a\u00B0\u65E5\U0001F600");
    // Unpaired surrogates and invalid UTF-8 become U+FFFD, one per bad unit or byte.
    const char16_t unpaired[] = {u'x', 0xD800, u'y', 0xDC00, 0};
    EXPECT_EQ(plat::Utf16ToUtf8(unpaired), "x\uFFFDy\uFFFD");
    EXPECT_EQ(plat::Utf8ToUtf16("a\xFF\xC3"), u"a\uFFFD\uFFFD");
}
