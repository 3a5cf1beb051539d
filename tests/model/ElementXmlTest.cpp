#include "TestDevices.h"

#include "model/base/XmlHelpers.h"

#include <gtest/gtest.h>

using namespace modeltest;

namespace {

// The layout values every test element needs.
std::string Variables(const std::string& type, double scale = 1.0)
{
    return "<" + type + "LayoutVariables><Symbol>2</Symbol><SymbolSize>" + std::to_string(scale) +
           "</SymbolSize></" + type + "LayoutVariables>";
}

std::string Element(const std::string& type, const std::string& name, const std::string& body,
                    const std::string& attributes = " ObjectSchema='4'")
{
    return "<" + type + " Name='" + name + "'" + attributes + ">" + body + "</" + type + ">";
}

std::string Children(const std::string& type, const std::string& children)
{
    return "<" + type + "Children>" + children + "</" + type + "Children>";
}

std::string Leaf(const std::string& type, const std::string& name)
{
    return Element(type, name, Variables(type));
}

// The element read from the text into a fresh element of class T; the result of the read.
template <class T> bool Read(T& element, const std::string& xml)
{
    plat::xml::Document document;
    EXPECT_TRUE(document.LoadFromMemory(xml)) << document.LastError();
    plat::xml::Node node = document.DocumentElement();
    // What Write gives: the element inside "Object".
    if (node.Name() == "Object")
        node = node.FirstChild();
    return element.ReadXml(node);
}

// The element written into an "Object" document, as text.
std::string Write(const CLayoutElement& element, bool expected = true)
{
    plat::xml::Document document;
    plat::xml::Node object = document.CreateElement("Object");
    document.AppendChild(object);
    EXPECT_EQ(expected, element.WriteXml(object));
    return document.SaveToString();
}

std::vector<std::string> ChildNames(const CLayoutElement& element)
{
    std::vector<std::string> names;
    for (int i = 0; i < element.GetChildCount(); ++i)
        names.push_back(element.GetChild(i)->GetName());
    return names;
}

// A small process: a root with two technologies and two sets, a stand with roller and roll gap,
// a measuring point on the roller, and a table.
struct Process {
    CTestLayout root;
    CLayoutElement* roller = nullptr;

    Process()
    {
        root.EnsureTechnologyCount(2);
        root.EnsureHtcGroupCount(2);
        root.GetTechnology(0)->SetDescription("first\r\nline");
        static_cast<CLayoutHtcGroup*>(root.GetHtcGroup(1))->Description = "wet";
        CLayoutElement* stand = Add<CTestStand>(root);
        stand->SetName("F1");
        stand->SetObjectSchema(3);
        roller = Add<CTestRoller>(*stand);
        CLayoutElement* gap = Add<CTestRollGap>(*stand);
        SetValue(gap, "Reduction", 0.25);
        SetValue(roller, "RollerSpeed", 1.5);
        auto point = std::make_unique<CTestPoint>();
        point->SetName("MP");
        point->SetOwnerDevice(roller);
        roller->GetCurrentTechnology()->AddElement(std::move(point));
        Add<CTestRoller>(root)->SetName("table");
        root.SetSymbolSize(1.5);
    }
};

TEST(ElementXmlTest, WritesTheElementWithItsFourContainers)
{
    CTestRoller roller;
    roller.SetName("R 1");
    roller.SetObjectSchema(3);
    EXPECT_EQ("<?xml version='1.0'?>\r\n<Object><TestRoller Name=\"R 1\" ObjectSchema=\"3\">"
              "<TestRollerLayoutVariables><Symbol>0</Symbol><SymbolSize>1.000000000000000e+000</SymbolSize>"
              "</TestRollerLayoutVariables><TestRollerChildren/><TestRollerTechnologies/>"
              "<TestRollerHtcConditions/></TestRoller></Object>",
              Write(roller));

    roller.CreateDefaultTechnology();
    roller.CreateDefaultTechnology();
    roller.CreateDefaultHtcGroup();
    plat::xml::Document document;
    plat::xml::Node object = document.CreateElement("Object");
    document.AppendChild(object);
    ASSERT_TRUE(roller.WriteXml(object));
    const plat::xml::Node technologies =
        object.FirstChildElement("TestRoller").FirstChildElement("TestRollerTechnologies");
    std::vector<std::string> numbers;
    for (const plat::xml::Node node : technologies.Children()) {
        EXPECT_EQ("TestRollerTechnology", node.Name());
        EXPECT_EQ("5", node.Attribute("ObjectSchema").value_or(""));
        numbers.push_back(node.Attribute("Number").value_or(""));
    }
    EXPECT_EQ((std::vector<std::string>{"0", "1"}), numbers);
    const plat::xml::Node group = object.FirstChildElement("TestRoller")
                                      .FirstChildElement("TestRollerHtcConditions")
                                      .FirstChildElement("GroupOfHtc");
    EXPECT_EQ("0", group.Attribute("Number").value_or(""));

    EXPECT_FALSE(roller.WriteXml(plat::xml::Node())) << "no parent node";
}

TEST(ElementXmlTest, AProcessReadsBackAndWritesTheSameFile)
{
    ScopedTestTypes types;
    Process process;
    const std::string written = Write(process.root);

    CTestLayout read;
    plat::xml::Document document;
    ASSERT_TRUE(document.LoadFromMemory(written));
    ASSERT_TRUE(read.ReadXml(document.DocumentElement().FirstChildElement("TestLayout")));
    // Rewritten alike, but for the stand's schema: an element reads the schema found in the file
    // and writes the one of its class.
    std::string expected = written;
    const std::string standTag = "<TestStand Name=\"F1\" ObjectSchema=\"";
    expected.replace(expected.find(standTag) + standTag.size(), 1, "0");
    EXPECT_EQ(expected, Write(read));
    EXPECT_EQ("", CheckVariantInvariants(read));

    const CLayoutElement* stand = read.GetChild(0);
    EXPECT_EQ("F1", stand->GetName());
    EXPECT_EQ(3, stand->GetReadSchema()) << "the read schema is the schema the element wrote";
    EXPECT_EQ(1.5, stand->GetSymbolScale());
    EXPECT_EQ(1, read.GetCurrentTechnologyIndex()) << "the last technology read is current";
    EXPECT_EQ("first\r\nline", read.GetTechnology(0)->GetDescription());
    EXPECT_EQ("wet", static_cast<const CLayoutHtcGroup*>(read.GetHtcGroup(1))->Description);
    const CLayoutElement* roller = stand->GetChild(0);
    EXPECT_EQ(1.5, Value(roller, "RollerSpeed"));
    const CLayoutElement* point = roller->GetCurrentTechnology()->GetElement(0);
    ASSERT_NE(nullptr, point);
    EXPECT_EQ("MP", point->GetName());
    EXPECT_EQ(roller, point->GetOwnerDevice());
    EXPECT_EQ(0.25, Value(stand->GetChild(1), "Reduction"));
}

TEST(ElementXmlTest, ChildrenAreCreatedByTheirExactTypeName)
{
    ScopedTestTypes types;
    struct Case {
        const char* tag;
        bool created;
    } const cases[] = {
        {"TestRoller", true},      {"Test Roller", false}, {"testroller", false}, {"TestRollerX", false},
        {"MeasuringPoint", false}, {"TestPoint", false},   {"TestLayout", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        const std::string child = std::string(c.tag).find(' ') == std::string::npos
                                      ? Leaf(c.tag, "odd")
                                      : "<Test_Roller Name='odd' ObjectSchema='0'/>";
        CTestLayout root;
        const std::string xml =
            Element("TestLayout", "L",
                    Variables("TestLayout") + Children("TestLayout", Leaf("TestRoller", "before") + child +
                                                                         Leaf("TestRoller", "after")));
        ASSERT_TRUE(Read(root, xml));
        EXPECT_EQ(c.created ? (std::vector<std::string>{"before", "odd", "after"})
                            : (std::vector<std::string>{"before", "after"}),
                  ChildNames(root));
    }
}

TEST(ElementXmlTest, ReadFailures)
{
    ScopedTestTypes types;
    const std::string vars = Variables("TestLayout");
    struct Case {
        const char* what;
        std::string xml;
    } const cases[] = {
        {"no Name", "<TestLayout ObjectSchema='4'>" + vars + "</TestLayout>"},
        {"no ObjectSchema", Element("TestLayout", "L", vars, "")},
        {"a child without ObjectSchema",
         Element("TestLayout", "L",
                 vars + Children("TestLayout", Element("TestRoller", "c", Variables("TestRoller"), "")))},
        {"no SymbolSize",
         Element("TestLayout", "L",
                 "<TestLayoutLayoutVariables><Symbol>0</Symbol></TestLayoutLayoutVariables>")},
        {"a technology without ObjectSchema",
         Element("TestLayout", "L",
                 vars + "<TestLayoutTechnologies><T><Name/><Description/><ContiSwitch>1</ContiSwitch></T>"
                        "</TestLayoutTechnologies>")},
        {"a technology without ContiSwitch",
         Element("TestLayout", "L",
                 vars + "<TestLayoutTechnologies><T ObjectSchema='0'><Name/><Description/></T>"
                        "</TestLayoutTechnologies>")},
        {"a set without Description",
         Element("TestLayout", "L",
                 vars + "<TestLayoutHtcConditions><GroupOfHtc Number='0'><Name>n</Name>"
                        "</GroupOfHtc></TestLayoutHtcConditions>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTestLayout root;
        EXPECT_FALSE(Read(root, c.xml));
        EXPECT_EQ(0, root.GetChildCount()) << "a child that fails is not kept";
    }
    CTestLayout root;
    EXPECT_FALSE(root.ReadXml(plat::xml::Node()));
}

TEST(ElementXmlTest, AReadCutOffByADomErrorFails)
{
    // A child whose reader meets a DOM error: the read does not pass for a whole layout.
    ScopedTestTypes types;
    types.AddElement("TestBroken", [](CLayoutElement* parent) -> std::unique_ptr<CLayoutElement> {
        auto roller = std::make_unique<CTestRoller>(parent);
        roller->m_throwOnRead = true;
        return roller;
    });
    CTestLayout root;
    const std::string xml =
        Element("TestLayout", "L",
                Variables("TestLayout") +
                    Children("TestLayout",
                             Leaf("TestRoller", "a") + Element("TestBroken", "b", Variables("TestRoller"))));
    EXPECT_FALSE(Read(root, xml));
}

TEST(ElementXmlTest, NestingBeyondAnyLayoutIsRefused)
{
    ScopedTestTypes types;
    struct Case {
        int levels;
        bool reads;
    } const cases[] = {{20, true}, {100, true}, {600, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levels);
        std::string xml = Element("TestPlain", "leaf", "");
        for (int i = 0; i < c.levels; ++i)
            xml = Element("TestPlain", "p", Children("TestPlain", xml));
        CTestPlain root;
        EXPECT_EQ(c.reads, Read(root, xml));
    }
}

TEST(ElementXmlTest, ReadingIsDrivenByTheNamesFound)
{
    ScopedTestTypes types;
    const std::string technologies =
        "<TestRollerTechnologies>"
        "<X Number='7' ObjectSchema='1'><Name>a</Name><Description/><ContiSwitch>1</ContiSwitch></X>"
        "<Y Number='7' ObjectSchema='1'><Name>b</Name><Description/><ContiSwitch>1</ContiSwitch></Y>"
        "<Z ObjectSchema='1'><Name>c</Name><Description/><ContiSwitch>0</ContiSwitch></Z>"
        "</TestRollerTechnologies>";
    const std::string children = Children("TestRoller", Leaf("TestPlain", "p"));
    const std::string groups = "<TestRollerHtcConditions><A/><B/><C/></TestRollerHtcConditions>";
    const std::string variables = Variables("TestRoller", 2.0);
    struct Case {
        const char* what;
        std::string body;
        int children;
    } const cases[] = {
        {"written order", variables + children + technologies + groups, 1},
        {"technologies, children, variables, groups", technologies + children + variables + groups, 1},
        {"a container twice is read twice", variables + children + children + technologies + groups, 2},
        {"other names are ignored", "<Other/>" + variables + children + technologies + groups, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTestRoller roller;
        ASSERT_TRUE(Read(roller, Element("TestRoller", "r", c.body)));
        EXPECT_EQ(c.children, roller.GetChildCount());
        EXPECT_EQ(2, roller.GetSymbol());
        EXPECT_EQ(2.0, roller.GetSymbolScale());
        ASSERT_EQ(3, roller.GetTechnologyCount()) << "the Number attributes are not consulted";
        EXPECT_EQ("c", roller.GetTechnology(2)->GetName());
        EXPECT_EQ(1, roller.GetTechnology(2)->GetReadSchema());
        EXPECT_EQ(3, roller.GetHtcGroupCount()) << "one group per node, whatever its name";
        EXPECT_EQ(2, roller.GetCurrentTechnologyIndex()) << "the last one read is current";
        EXPECT_EQ(2, roller.GetChild(0)->GetCurrentTechnologyIndex()) << "for the subtree too";
        EXPECT_EQ("", CheckVariantInvariants(roller));
    }

    // Containers are optional.
    CTestRoller bare;
    ASSERT_TRUE(Read(bare, Element("TestRoller", "bare", "")));
    EXPECT_EQ("bare", bare.GetName());
    EXPECT_EQ(4, bare.GetReadSchema());
}

TEST(ElementXmlTest, AReadTreeIsBroughtInStep)
{
    // The parent has one technology, its child two: after the load every element holds two, and
    // the same one is current everywhere.
    ScopedTestTypes types;
    const std::string technology =
        "<T ObjectSchema='1'><Name>t</Name><Description/><ContiSwitch>1</ContiSwitch></T>";
    const std::string child = Element("TestRoller", "c",
                                      Variables("TestRoller") + "<TestRollerTechnologies>" + technology +
                                          technology + "</TestRollerTechnologies>");
    CTestPlain parent;
    ASSERT_TRUE(
        Read(parent, Element("TestPlain", "p",
                             Variables("TestPlain") + Children("TestPlain", child) +
                                 "<TestPlainTechnologies>" + technology + "</TestPlainTechnologies>")));
    EXPECT_EQ("", CheckVariantInvariants(parent));
    EXPECT_EQ(2, parent.GetTechnologyCount());
    EXPECT_EQ(0, parent.GetCurrentTechnologyIndex());
}

TEST(ElementXmlTest, TheRollerConveyorKeepsItsRollersOutOfTheFile)
{
    ScopedTestTypes types;
    CTestStelmor conveyor;
    Add<CTestRoller>(conveyor)->SetName("roller");
    Add<CTestStelmorSection>(conveyor)->SetName("section");
    Add<CTestWaterBoxRoller>(conveyor)->SetName("water-box roller");
    CTestStelmor read;
    ASSERT_TRUE(Read(read, Write(conveyor)));
    EXPECT_EQ((std::vector<std::string>{"section"}), ChildNames(read));
}

TEST(ElementXmlTest, AWriteThatFailsAnywhereFailsAndLeavesNothing)
{
    struct Case {
        const char* what;
        std::function<void(Process&)> breakIt;
    } const cases[] = {
        {"a child", [](Process& p) { static_cast<CTestDevice*>(p.roller)->m_failWrite = true; }},
        {"a technology",
         [](Process& p) { static_cast<CTestTechnology*>(p.roller->GetTechnology(0))->m_failSave = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Process process;
        c.breakIt(process);
        EXPECT_EQ("<?xml version='1.0'?>\r\n<Object/>", Write(process.root, false));
    }
}

} // namespace
