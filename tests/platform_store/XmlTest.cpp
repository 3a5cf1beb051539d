#include "platform/store/Xml.h"

#include "tests/platform_core/PlatformTestSupport.h"
#include "tests/common/XmlCharacters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using plat::ComError;
using plat::xml::Document;
using plat::xml::Node;

namespace {

// A document as the system builds one: declaration, root, then children filled before appending.
Document MakeSampleDocument()
{
    Document doc;
    doc.AppendChild(doc.CreateProcessingInstruction("xml", "version='1.0'"));
    Node root = doc.CreateElement("Layout");
    root.SetAttribute("Name", "Mill \"A\" & <B>");
    root.SetAttribute("ObjectSchema", "3");
    Node value = doc.CreateElement("Length");
    value.SetText("1.500000000000000e+002");
    root.AppendChild(value);
    root.AppendChild(doc.CreateElement("Empty"));
    doc.AppendChild(root);
    return doc;
}

} // namespace

TEST(Xml, SavedBytesHaveTheFixedDeclarationAndNoFormatting)
{
    const std::string expected = "<?xml version='1.0'?>\r\n"
                                 "<Layout Name=\"Mill &quot;A&quot; &amp; &lt;B>\" ObjectSchema=\"3\">"
                                 "<Length>1.500000000000000e+002</Length><Empty/></Layout>";
    Document doc = MakeSampleDocument();
    EXPECT_EQ(doc.SaveToString(), expected);

    QTemporaryDir dir;
    const std::string path = dir.filePath("layout.lay").toStdString();
    ASSERT_TRUE(doc.Save(path)) << doc.LastError();
    const std::string bytes = ReadFileBytes(path);
    EXPECT_EQ(bytes.rfind("<?xml version='1.0'?>\r\n<", 0), 0u);
    EXPECT_EQ(bytes, expected);

    Document loaded;
    ASSERT_TRUE(loaded.Load(path)) << loaded.LastError();
    EXPECT_EQ(loaded.DocumentElement().Attribute("Name"), "Mill \"A\" & <B>");
    EXPECT_EQ(loaded.SaveToString(), expected);
}

// Whatever a text holds (a control character pasted into a name, a character no UTF-8 spells), the
// saved file is XML a strict reader takes, and reads back as typed wherever XML can hold it. A file
// written with a reference to a control character ("&#1;", as pugixml writes them) is saved as XML
// too, and the document keeps its own texts.
TEST(Xml, SavedTextsHoldOnlyWhatXmlAllows)
{
    struct Case {
        const char* what;
        std::string typed;
        std::string read; // what the saved file gives back
    };
    std::vector<Case> cases = {
        {"tab and line feed", "a\tb\nc", "a\tb\nc"},
        {"beyond ASCII", "\xC3\xA9 \xE9\x8B\xBC \xF0\x9F\x98\x80 \xEE\x80\x80 \xEF\xBF\xBD",
         "\xC3\xA9 \xE9\x8B\xBC \xF0\x9F\x98\x80 \xEE\x80\x80 \xEF\xBF\xBD"},
        {"U+FFFE and U+FFFF",
         "a\xEF\xBF\xBE"
         "b\xEF\xBF\xBF"
         "c",
         "abc"},
        {"a lone surrogate",
         "a\xED\xA0\x80"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
        {"bytes that are no UTF-8",
         "a\xFF"
         "b\xC3",
         "a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD"},
    };
    for (char c = 1; c < 0x20; ++c) {
        if (c != '\t' && c != '\n' && c != '\r')
            cases.push_back({"a control character", std::string("Ti") + c + "tle", "Title"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ": " + testing::PrintToString(c.typed));
        Document doc;
        Node root = doc.AppendChild(doc.CreateElement("Title"));
        root.SetAttribute("Name", c.typed);
        root.SetText(c.typed);
        const std::string bytes = doc.SaveToString();
        EXPECT_EQ(testsupport::FirstNonXmlText(bytes), "");
        Document read;
        ASSERT_TRUE(read.LoadFromMemory(bytes)) << read.LastError();
        EXPECT_EQ(read.DocumentElement().Attribute("Name"), c.read);
        EXPECT_EQ(read.DocumentElement().Text(), c.read);
        EXPECT_EQ(root.Text(), c.typed);
    }

    // What another writer left: references to control characters in a text and an attribute.
    Document old;
    ASSERT_TRUE(old.LoadFromMemory("<Title Name=\"Ti&#1;tle\">Ti&#27;tle</Title>"));
    EXPECT_EQ(old.DocumentElement().Attribute("Name"), "Ti\x01tle");
    const std::string bytes = old.SaveToString();
    EXPECT_EQ(testsupport::FirstNonXmlText(bytes), "");
    EXPECT_EQ(bytes, "<?xml version='1.0'?>\r\n<Title Name=\"Title\">Title</Title>");
    EXPECT_EQ(old.DocumentElement().Attribute("Name"), "Ti\x01tle");
}

TEST(Xml, SaveReplacesTheFileOnlyWhenItSucceeds)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("data.xml").toStdString();
    WriteFileBytes(path, "old contents");

    Document empty;
    EXPECT_FALSE(empty.Save(path));
    EXPECT_FALSE(empty.LastError().empty());
    EXPECT_EQ(ReadFileBytes(path), "old contents");

    Document doc = MakeSampleDocument();
    EXPECT_FALSE(doc.Save(dir.filePath("missing/folder/data.xml").toStdString()));
    EXPECT_FALSE(doc.LastError().empty());

    ASSERT_TRUE(doc.Save(path));
    EXPECT_EQ(ReadFileBytes(path), doc.SaveToString());
    // Nothing but the file itself is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(Xml, ParsingDropsWhitespaceTextAndKeepsOrder)
{
    Document doc;
    ASSERT_TRUE(doc.LoadFromMemory("<?xml version=\"1.0\"?>\n"
                                   "<List ObjectSchema=\"1\">\n"
                                   "  <Item>a</Item>\n"
                                   "  loose text\n"
                                   "  <!-- a comment -->\n"
                                   "  <p:Item>b</p:Item>\n"
                                   "  <item>c</item>\n"
                                   "</List>\n"));
    std::vector<std::string> names;
    std::vector<std::string> baseNames;
    for (const Node& child : doc.DocumentElement().Children()) {
        names.push_back(child.Name());
        baseNames.push_back(child.BaseName());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Item", "#text", "p:Item", "item"}));
    EXPECT_EQ(baseNames, (std::vector<std::string>{"Item", "", "Item", "item"}));
    EXPECT_EQ(doc.DocumentElement().FirstChild().NextSibling().Text(), "\n  loose text\n  ");
}

TEST(Xml, TextIsTheUntrimmedConcatenationOfAllText)
{
    Document doc;
    ASSERT_TRUE(doc.LoadFromMemory("<T> a <i>b<![CDATA[<c>]]></i> d &amp; e </T>"));
    Node root = doc.DocumentElement();
    EXPECT_EQ(root.Text(), " a b<c> d & e ");
    EXPECT_EQ(root.FirstChildElement("i").Text(), "b<c>");

    // Replacing the content keeps handles to the old content valid.
    Node old = root.FirstChildElement("i");
    root.SetText("new");
    EXPECT_EQ(root.Text(), "new");
    EXPECT_EQ(old.Text(), "b<c>");
    EXPECT_FALSE(old.Parent());
    root.SetText("");
    EXPECT_FALSE(root.FirstChild());
}

TEST(Xml, FindFirstSearchesTheWholeDocumentAndChildSelectionOnlyChildren)
{
    Document doc;
    ASSERT_TRUE(doc.LoadFromMemory("<Root><A><Root>inner</Root><B>1</B></A><B>2</B><b>3</b></Root>"));
    EXPECT_EQ(doc.FindFirst("Root"), doc.DocumentElement());
    EXPECT_EQ(doc.FindFirst("B").Text(), "1");
    EXPECT_FALSE(doc.FindFirst("C"));

    Node root = doc.DocumentElement();
    EXPECT_EQ(root.FirstChildElement("B").Text(), "2");
    EXPECT_EQ(root.FirstChildElement("b").Text(), "3");
    EXPECT_FALSE(root.FirstChildElement("Root"));
}

TEST(Xml, Attributes)
{
    Document doc;
    Node element = doc.CreateElement("E");
    EXPECT_FALSE(element.HasAttribute("Number"));
    EXPECT_EQ(element.Attribute("Number"), std::nullopt);
    element.SetAttribute("Number", "1");
    element.SetAttribute("Number", "2");
    element.SetAttribute("Empty", "");
    EXPECT_TRUE(element.HasAttribute("Empty"));
    EXPECT_EQ(element.Attribute("Number"), "2");
    doc.AppendChild(element);
    EXPECT_EQ(doc.SaveToString(), "<?xml version='1.0'?>\r\n<E Number=\"2\" Empty=\"\"/>");
}

TEST(Xml, DetachedElementsJoinTheTreeOnlyWhenAppended)
{
    Document doc;
    Node root = doc.AppendChild(doc.CreateElement("Root"));
    Node pending = doc.CreateElement("Pending");
    pending.AppendChild(doc.CreateElement("Inner"));
    EXPECT_FALSE(pending.Parent());
    EXPECT_FALSE(doc.FindFirst("Pending"));
    EXPECT_FALSE(root.FirstChild());
    EXPECT_EQ(doc.SaveToString(), "<?xml version='1.0'?>\r\n<Root/>");

    root.AppendChild(pending);
    EXPECT_EQ(pending.Parent(), root);
    EXPECT_EQ(doc.SaveToString(), "<?xml version='1.0'?>\r\n<Root><Pending><Inner/></Pending></Root>");
}

TEST(Xml, NodesKeepTheirDocumentAlive)
{
    Node root;
    {
        Document doc;
        ASSERT_TRUE(doc.LoadFromMemory("<R><V>7</V></R>"));
        root = doc.DocumentElement();
    }
    EXPECT_EQ(root.FirstChildElement("V").Text(), "7");
    EXPECT_EQ(root.OwnerDocument().DocumentElement(), root);

    // Reloading gives the handle a new tree; nodes of the old one still work.
    Document doc = root.OwnerDocument();
    ASSERT_TRUE(doc.LoadFromMemory("<Other/>"));
    EXPECT_EQ(root.Name(), "R");
    EXPECT_EQ(doc.DocumentElement().Name(), "Other");
}

TEST(Xml, BadInputFailsToLoad)
{
    const char* cases[] = {
        "", "   ", "<a>", "<a></b>", "<a/><b/>", "<a/>garbage<",
    };
    for (const char* input : cases) {
        Document doc;
        EXPECT_FALSE(doc.LoadFromMemory(input)) << input;
        EXPECT_FALSE(doc.LastError().empty()) << input;
        EXPECT_FALSE(doc.DocumentElement()) << input;
    }
    Document doc;
    EXPECT_FALSE(doc.Load("/nonexistent/folder/file.xml"));
    EXPECT_FALSE(doc.LastError().empty());
}

TEST(Xml, NoEntitiesAreReadFromTheDoctypeOrOutside)
{
    Document doc;
    ASSERT_TRUE(
        doc.LoadFromMemory("<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\"><!ENTITY i \"inner\">]>"
                           "<r>&e;&i;&#65;</r>"));
    EXPECT_EQ(doc.DocumentElement().Text(), "&e;&i;A");
}

TEST(Xml, DeepNestingNeedsNoRecursion)
{
    constexpr int depth = 200000;
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    text += "x<b/>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    Document doc;
    ASSERT_TRUE(doc.LoadFromMemory(text));
    EXPECT_EQ(doc.DocumentElement().Text(), "x");
    EXPECT_TRUE(doc.FindFirst("b"));
    EXPECT_EQ(doc.SaveToString().size(), std::string("<?xml version='1.0'?>\r\n").size() + text.size());
}

TEST(Xml, ImpossibleOperationsRaiseComErrors)
{
    Document doc;
    Node root = doc.AppendChild(doc.CreateElement("Root"));
    Node child = root.AppendChild(doc.CreateElement("Child"));
    Node text = doc.CreateElement("T");
    text.SetText("x");
    Node textNode = text.FirstChild();
    Document other;
    Node foreign = other.CreateElement("Foreign");
    Node null;

    const std::pair<const char*, std::function<void()>> cases[] = {
        {"null node name", [&] { (void)null.Name(); }},
        {"null node text", [&] { (void)null.Text(); }},
        {"null node child selection", [&] { (void)null.FirstChildElement("A"); }},
        {"null node attribute", [&] { (void)null.Attribute("A"); }},
        {"null node set attribute", [&] { null.SetAttribute("A", "1"); }},
        {"null node owner document", [&] { (void)null.OwnerDocument(); }},
        {"append a null node", [&] { root.AppendChild(null); }},
        {"append a null node to a document", [&] { doc.AppendChild(null); }},
        {"empty element name", [&] { doc.CreateElement(""); }},
        {"name with a blank", [&] { doc.CreateElement("Unknown Technology"); }},
        {"name starting with a digit", [&] { doc.CreateElement("1st"); }},
        {"select by an invalid name", [&] { (void)root.FirstChildElement("a b"); }},
        {"search by an invalid name", [&] { (void)doc.FindFirst("//a"); }},
        {"invalid attribute name", [&] { root.SetAttribute("a b", "1"); }},
        {"attribute on a text node", [&] { textNode.SetAttribute("A", "1"); }},
        {"append below a text node", [&] { textNode.AppendChild(doc.CreateElement("X")); }},
        {"append a node to itself", [&] { root.AppendChild(root); }},
        {"append an ancestor", [&] { child.AppendChild(root); }},
        {"append across documents", [&] { root.AppendChild(foreign); }},
        {"second document element", [&] { doc.AppendChild(doc.CreateElement("Second")); }},
    };
    for (const auto& [label, operation] : cases) {
        EXPECT_THROW(operation(), ComError) << label;
    }
    try {
        doc.CreateElement("Unknown Technology");
    } catch (const ComError& error) {
        EXPECT_NE(error.Description().find("Unknown Technology"), std::string::npos);
    }
    // The tree is as it was.
    EXPECT_EQ(doc.SaveToString(), "<?xml version='1.0'?>\r\n<Root><Child/></Root>");
}
