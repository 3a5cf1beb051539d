#include "conditions/BstrEx.h"

#include "platform/core/ComError.h"
#include "platform/store/Xml.h"

#include <gtest/gtest.h>

using ConditionSpace::_bstr_t_ex;

TEST(BstrEx, NumbersAndColoursAreWrittenInTheFileFormat)
{
    EXPECT_EQ(_bstr_t_ex(-2).Text(), "-2");
    EXPECT_EQ(_bstr_t_ex(51).Text(), "51");
    EXPECT_EQ(_bstr_t_ex(10.0).Text(), "1.000000000000000e+001");
    EXPECT_EQ(_bstr_t_ex(0.1).Text(), "1.000000000000000e-001");
    EXPECT_EQ(_bstr_t_ex(-1500.25).Text(), "-1.500250000000000e+003");
    EXPECT_EQ(_bstr_t_ex(COLORREF(0x00FF8080)).Text(), "0xff8080");
    EXPECT_EQ(_bstr_t_ex(RGB(255, 0, 0)).Text(), "0xff");
    EXPECT_EQ(_bstr_t_ex(COLORREF(0)).Text(), "0x0");
}

TEST(BstrEx, TextsConvertBackByTheCLibraryRules)
{
    struct Case {
        const char* text;
        int integer;
        double real;
        COLORREF hex;
    };
    const Case cases[] = {
        {"-2", -2, -2.0, 0xFFFFFFFE}, // "%x" takes a sign, as sscanf does
        {"12abc", 12, 12.0, 0x12abc},          {"", 0, 0.0, 0},        {"  7.5e+002", 7, 750.0, 7},
        {"1.000000000000000e-001", 1, 0.1, 1}, {"2.5e1", 2, 25.0, 2},  {"0xff8080", 0, 0.0, 0x00FF8080},
        {"ff8080", 0, 0.0, 0x00FF8080},        {"abc", 0, 0.0, 0xabc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const _bstr_t_ex text(c.text);
        EXPECT_EQ(text.ToInt(), c.integer);
        EXPECT_EQ(text.ToDouble(), c.real);
        EXPECT_EQ(text.ToHex(), c.hex);
    }
    EXPECT_EQ(_bstr_t_ex().ToInt(), 0);
}

TEST(BstrEx, FloatsKeepSixteenSignificantDigits)
{
    for (double value : {0.1, 10.0, 1e-300, -123456.789, 6.02214076e23}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(_bstr_t_ex(_bstr_t_ex(value).Text()).ToDouble(), value);
    }
    // 0.1 + 0.2 needs seventeen digits; it comes back rounded to sixteen.
    EXPECT_EQ(_bstr_t_ex(_bstr_t_ex(0.1 + 0.2).Text()).ToDouble(), 0.3);
}

TEST(BstrEx, AnAbsentAttributeCannotBecomeText)
{
    EXPECT_THROW(_bstr_t_ex(std::optional<std::string>()), plat::ComError);
    EXPECT_EQ(_bstr_t_ex(std::optional<std::string>("")).Text(), "");
}

TEST(BstrEx, DescriptionsKeepCarriageReturnLineBreaks)
{
    struct Case {
        const char* text;
        const char* stored;
        const char* readBack;
    };
    const Case cases[] = {
        {"a\r\nb", "a0x0D0x0Ab", "a\r\nb"},
        {"a\nb", "a0x0D0x0Ab", "a\r\nb"},       // a lone LF, as an edit gives, is a line break too
        {"a\rb", "a0x0D0x0Ab", "a\r\nb"},       // a lone CR comes back as CR LF
        {"x0x0D0x0Ay", "x0x0D0x0Ay", "x\r\ny"}, // typed by the user, read as a line break
        {"", "", ""},
    };
    plat::xml::Document doc;
    plat::xml::Node element = doc.AppendChild(doc.CreateElement("Heat"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ConditionSpace::SetAttributeWithLineBreaks(element, "Description", c.text);
        EXPECT_EQ(element.Attribute("Description").value_or("?"), c.stored);
        EXPECT_EQ(ConditionSpace::GetTextWithLineBreaks(_bstr_t_ex(element.Attribute("Description"))),
                  c.readBack);
    }
    EXPECT_THROW(ConditionSpace::SetAttributeWithLineBreaks(plat::xml::Node(), "Description", "a"),
                 plat::ComError);
}
