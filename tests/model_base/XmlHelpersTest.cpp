#include "model/base/XmlHelpers.h"

#include "platform/core/MessageBox.h"

#include <gtest/gtest.h>

using plat::xml::Document;
using plat::xml::Node;

namespace {

struct Fixture {
    Document doc;
    Node root;
    Fixture() : root(doc.AppendChild(doc.CreateElement("R"))) {}
    std::string Saved() const
    {
        return doc.SaveToString().substr(std::string("<?xml version='1.0'?>\r\n").size());
    }
};

Node Parse(const std::string& text)
{
    Document doc;
    EXPECT_TRUE(doc.LoadFromMemory(text)) << text;
    return doc.DocumentElement();
}

} // namespace

TEST(XmlHelpers, ValuesAreChildElementsWithText)
{
    Fixture f;
    EXPECT_TRUE(WriteXmlDouble("Length", 150.0, f.root));
    EXPECT_TRUE(WriteXmlDouble("Zero", 0.0, f.root));
    EXPECT_TRUE(WriteXmlDouble("Sum", 0.1 + 0.2, f.root));
    EXPECT_TRUE(WriteXmlInt("ContiSwitch", 1, f.root));
    EXPECT_TRUE(WriteXmlString("Name", "Mill <1>", f.root));
    EXPECT_TRUE(WriteXmlString("Description", "", f.root));
    EXPECT_EQ(f.Saved(), "<R><Length>1.500000000000000e+002</Length><Zero>0.000000000000000e+000</Zero>"
                         "<Sum>3.000000000000000e-001</Sum><ContiSwitch>1</ContiSwitch>"
                         "<Name>Mill &lt;1&gt;</Name><Description/></R>");

    Node root = Parse(f.doc.SaveToString());
    double length = -1, sum = -1;
    int conti = -1;
    std::string name, description = "unchanged";
    Node child;
    EXPECT_TRUE(ReadXmlDouble("Length", length, child, root));
    EXPECT_EQ(child.Name(), "Length");
    EXPECT_TRUE(ReadXmlDouble("Sum", sum, root));
    EXPECT_TRUE(ReadXmlInt("ContiSwitch", conti, root));
    EXPECT_TRUE(ReadXmlString("Name", name, root));
    EXPECT_TRUE(ReadXmlString("Description", description, root));
    EXPECT_EQ(length, 150.0);
    // Lossy by design: the sum 0.30000000000000004 comes back as 0.3.
    EXPECT_EQ(sum, 0.3);
    EXPECT_EQ(conti, 1);
    EXPECT_EQ(name, "Mill <1>");
    EXPECT_EQ(description, "");
}

TEST(XmlHelpers, TextIsConvertedWithAtofAndAtoiRules)
{
    Node root = Parse("<R><A>12abc</A><B>abc</B><C/><D> -1.5e+2x</D><E>1.5E2</E></R>");
    const struct {
        const char* name;
        int integer;
        double real;
    } cases[] = {
        {"A", 12, 12.0}, {"B", 0, 0.0}, {"C", 0, 0.0}, {"D", -1, -150.0}, {"E", 1, 150.0},
    };
    for (const auto& c : cases) {
        int integer = 99;
        double real = 99;
        EXPECT_TRUE(ReadXmlInt(c.name, integer, root)) << c.name;
        EXPECT_TRUE(ReadXmlDouble(c.name, real, root)) << c.name;
        EXPECT_EQ(integer, c.integer) << c.name;
        EXPECT_EQ(real, c.real) << c.name;
    }
}

TEST(XmlHelpers, MissingChildOrParentGivesFalseAndKeepsTheValue)
{
    plat::MessageBoxRecorder boxes;
    Node root = Parse("<R><name>lower</name><Outer><Name>nested</Name></Outer></R>");
    std::string text = "default";
    Node child = root;
    EXPECT_FALSE(ReadXmlString("Name", text, child, root));
    EXPECT_EQ(text, "default");
    EXPECT_FALSE(child);

    int value = 5;
    EXPECT_FALSE(ReadXmlInt("Name", value, Node()));
    EXPECT_FALSE(WriteXmlInt("Name", 1, Node()));
    EXPECT_EQ(value, 5);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST(XmlHelpers, WritingANameTwiceGivesTwoElementsAndTheFirstIsRead)
{
    Fixture f;
    WriteXmlInt("Count", 1, f.root);
    WriteXmlInt("Count", 2, f.root);
    EXPECT_EQ(f.Saved(), "<R><Count>1</Count><Count>2</Count></R>");
    int count = 0;
    EXPECT_TRUE(ReadXmlInt("Count", count, f.root));
    EXPECT_EQ(count, 1);
}

TEST(XmlHelpers, ComErrorsAreReportedWithTheElementName)
{
    plat::MessageBoxRecorder boxes;
    Fixture f;
    std::string text;
    EXPECT_FALSE(WriteXmlString("Unknown Technology", "x", f.root));
    EXPECT_FALSE(ReadXmlString("Unknown Technology", text, f.root));
    // A text node cannot take a child element.
    f.root.SetText("t");
    EXPECT_FALSE(WriteXmlInt("Count", 1, f.root.FirstChild()));

    ASSERT_EQ(boxes.Shown().size(), 3u);
    for (const auto& box : boxes.Shown())
        EXPECT_EQ(box.flags, MB_OK);
    EXPECT_EQ(boxes.Shown()[0].text.rfind("Unknown Technology ", 0), 0u);
    EXPECT_GT(boxes.Shown()[0].text.size(), std::string("Unknown Technology ").size());
    EXPECT_EQ(boxes.Shown()[2].text.rfind("Count ", 0), 0u);
    EXPECT_EQ(f.Saved(), "<R>t</R>");
}

TEST(XmlHelpers, LineBreaks)
{
    const struct {
        const char* text;
        const char* encoded;
        const char* decoded;
    } cases[] = {
        {"first\r\nsecond", "first0x0D0x0Asecond", "first\r\nsecond"},
        {"lone\nfeed", "lone0x0D0x0Afeed", "lone\r\nfeed"},
        {"two\n\nfeeds", "two0x0D0x0A0x0D0x0Afeeds", "two\r\n\r\nfeeds"},
        {"return\r\r\nthen pair", "return0x0D0x0A0x0D0x0Athen pair", "return\r\n\r\nthen pair"},
        {"lone\rreturn", "lone0x0D0x0Areturn", "lone\r\nreturn"},
        {"\r\n\r\n", "0x0D0x0A0x0D0x0A", "\r\n\r\n"},
        {"literal 0x0D0x0A", "literal 0x0D0x0A", "literal \r\n"},
        {"0x0d0x0a", "0x0d0x0a", "0x0d0x0a"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeLineBreaks(c.text), c.encoded) << c.text;
        EXPECT_EQ(DecodeLineBreaks(EncodeLineBreaks(c.text)), c.decoded) << c.text;
    }
    // A text stored unencoded, as the XML reader hands it back, reads with the same lines.
    const struct {
        const char* stored;
        const char* decoded;
    } unencoded[] = {
        {"a\nb", "a\r\nb"},       {"a\r\nb", "a\r\nb"},           {"a\rb", "a\r\nb"},
        {"a\n\nb", "a\r\n\r\nb"}, {"a\n0x0D0x0Ab", "a\r\n\r\nb"}, {"\n", "\r\n"},
    };
    for (const auto& c : unencoded)
        EXPECT_EQ(DecodeLineBreaks(c.stored), c.decoded) << c.stored;

    // A two-line description through a stored file.
    Fixture f;
    WriteXmlString("Description", EncodeLineBreaks("Line one\r\nLine two"), f.root);
    EXPECT_EQ(f.Saved(), "<R><Description>Line one0x0D0x0ALine two</Description></R>");
    std::string stored;
    ASSERT_TRUE(ReadXmlString("Description", stored, Parse(f.doc.SaveToString())));
    EXPECT_EQ(DecodeLineBreaks(stored), "Line one\r\nLine two");
}

TEST(XmlHelpers, TagsFromTheStringTableLoseTheirBlanks)
{
    EXPECT_EQ(GetStringNoSpaces(596), "MeasuringPoint");
    std::string tag = "old";
    LoadStringNoSpaces(tag, 879); // "Ni-718 "
    EXPECT_EQ(tag, "Ni-718");
    EXPECT_EQ(GetStringNoSpaces(741), "\\/:*?\"<>|$#,");
    EXPECT_EQ(GetStringNoSpaces(4000000000u), "");
}
