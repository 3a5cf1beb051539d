#include "TestDevices.h"

#include "model/Technology.h"

#include "model/base/XmlHelpers.h"

#include <gtest/gtest.h>

using namespace modeltest;

namespace {

// A technology element in a fresh document, written by the technology.
plat::xml::Node Save(const CTechnology& technology, plat::xml::Document& document)
{
    plat::xml::Node element = document.CreateElement(technology.GetTypeName());
    document.AppendChild(element);
    EXPECT_TRUE(technology.SaveXml(element));
    return element;
}

plat::xml::Node Parse(plat::xml::Document& document, const std::string& xml)
{
    EXPECT_TRUE(document.LoadFromMemory(xml)) << document.LastError();
    return document.DocumentElement();
}

// A point in its wrapper, as a technology writes it.
std::string Point(const std::string& name)
{
    return "<TestPoint Name='" + name +
           "' ObjectSchema='0'><TestPointLayoutVariables><Symbol>0</Symbol><SymbolSize>1</SymbolSize>"
           "</TestPointLayoutVariables></TestPoint>";
}

std::string Technology(const std::string& body)
{
    return "<UnknownTechnology><Name>T</Name><Description>D</Description><ContiSwitch>0</ContiSwitch>" +
           body + "</UnknownTechnology>";
}

std::vector<std::string> PointNames(const CTechnology& technology)
{
    std::vector<std::string> names;
    for (int i = 0; i < technology.GetElementCount(); ++i)
        names.push_back(technology.GetElement(i)->GetName());
    return names;
}

TEST(TechnologyTest, WritesItsValuesAndAnEmptyElementList)
{
    CTechnology technology;
    technology.SetName("Summer");
    technology.SetDescription("two\r\nlines");
    technology.SetContiSwitch(0);
    plat::xml::Document document;
    Save(technology, document);
    EXPECT_EQ("<?xml version='1.0'?>\r\n<UnknownTechnology><Name>Summer</Name>"
              "<Description>two0x0D0x0Alines</Description><ContiSwitch>0</ContiSwitch>"
              "<TechnologyElements/></UnknownTechnology>",
              document.SaveToString());

    CTechnology read;
    ASSERT_TRUE(read.LoadXml(document.DocumentElement()));
    EXPECT_EQ("Summer", read.GetName());
    EXPECT_EQ("two\r\nlines", read.GetDescription());
    EXPECT_EQ(0, read.GetContiSwitch());
}

TEST(TechnologyTest, DefaultsAndTypeName)
{
    CTechnology technology;
    EXPECT_EQ("", technology.GetName());
    EXPECT_EQ(1, technology.GetContiSwitch());
    EXPECT_EQ(5, technology.GetObjectSchema());
    EXPECT_EQ(0, technology.GetReadSchema());
    EXPECT_EQ("UnknownTechnology", technology.GetTypeName());
    EXPECT_EQ(0, technology.GetItemState(3));
}

TEST(TechnologyTest, AMissingValueFailsTheLoadAndChangesNothing)
{
    struct Case {
        const char* xml;
        bool loads;
    } const cases[] = {
        {"<T><Name>N</Name><Description>D</Description><ContiSwitch>0</ContiSwitch></T>", true},
        {"<T><Description>D</Description><ContiSwitch>0</ContiSwitch></T>", false},
        {"<T><Name>N</Name><ContiSwitch>0</ContiSwitch></T>", false},
        {"<T><Name>N</Name><Description>D</Description></T>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        CTechnology technology;
        technology.SetName("before");
        plat::xml::Document document;
        EXPECT_EQ(c.loads, technology.LoadXml(Parse(document, c.xml)));
        EXPECT_EQ(c.loads ? "N" : "before", technology.GetName());
        EXPECT_EQ(c.loads ? 0 : 1, technology.GetContiSwitch());
    }
}

TEST(TechnologyTest, ReadsTechnologyElementsByLayoutAndSchema)
{
    ScopedTestTypes types;
    const std::string current = "<TechnologyElements><TechnologyElement>" + Point("a") +
                                "</TechnologyElement><TechnologyElement>" + Point("b") +
                                "</TechnologyElement></TechnologyElements>";
    const std::string older = "<TechnologyElement>" + Point("c") + "</TechnologyElement>";
    struct Case {
        const char* what;
        std::string body;
        int schema;
        std::vector<std::string> names;
    } const cases[] = {
        {"current layout, read once", current, 1, {"a", "b"}},
        {"schema 0 reads no elements", current, 0, {}},
        {"older layout", older, 1, {"c"}},
        {"another name is skipped",
         "<TechnologyElements><TechnologyElement><Other Name='x' ObjectSchema='0'/></TechnologyElement>"
         "<TechnologyElement>" +
             Point("d") + "</TechnologyElement></TechnologyElements>",
         1,
         {"d"}},
        {"an empty wrapper is skipped, the list goes on",
         "<TechnologyElements><TechnologyElement>" + Point("e") +
             "</TechnologyElement><TechnologyElement/><TechnologyElement>" + Point("f") +
             "</TechnologyElement></TechnologyElements>",
         1,
         {"e", "f"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTechnology technology;
        technology.SetReadSchema(c.schema);
        plat::xml::Document document;
        ASSERT_TRUE(technology.LoadXml(Parse(document, Technology(c.body))));
        EXPECT_EQ(c.names, PointNames(technology));
    }
}

TEST(TechnologyTest, AnElementThatFailsToReadFailsTheLoad)
{
    ScopedTestTypes types;
    // The second point lacks its "ObjectSchema": reading on would drop it and the points after it.
    const std::string body =
        "<TechnologyElements><TechnologyElement>" + Point("a") +
        "</TechnologyElement><TechnologyElement><TestPoint Name='b'/></TechnologyElement>"
        "<TechnologyElement>" +
        Point("c") + "</TechnologyElement></TechnologyElements>";
    CTechnology technology;
    technology.SetReadSchema(1);
    plat::xml::Document document;
    EXPECT_FALSE(technology.LoadXml(Parse(document, Technology(body))));
}

TEST(TechnologyTest, ElementsSurviveSaveLoadAndCopy)
{
    ScopedTestTypes types;
    CTechnology technology;
    technology.SetName("T");
    for (const char* name : {"p1", "p2"}) {
        auto point = std::make_unique<CTestPoint>();
        point->SetName(name);
        technology.AddElement(std::move(point));
    }
    technology.AddElement(nullptr);
    EXPECT_EQ(2, technology.GetElementCount());

    plat::xml::Document document;
    Save(technology, document);
    CTechnology read;
    read.SetReadSchema(5);
    ASSERT_TRUE(read.LoadXml(document.DocumentElement()));
    EXPECT_EQ((std::vector<std::string>{"p1", "p2"}), PointNames(read));
    read.SetReadSchema(technology.GetReadSchema());
    EXPECT_TRUE(read.IsEqual(technology));

    CTechnology copy;
    copy = technology;
    EXPECT_EQ((std::vector<std::string>{"p1", "p2"}), PointNames(copy));
    EXPECT_NE(technology.GetElement(0), copy.GetElement(0));
    EXPECT_TRUE(copy.IsEqual(technology));
}

TEST(TechnologyTest, ComparisonTakesEveryValueAndTheSchemas)
{
    const CTechnology base;
    struct Case {
        const char* what;
        std::function<void(CTechnology&)> change;
    } const cases[] = {
        {"name", [](CTechnology& t) { t.SetName("x"); }},
        {"description", [](CTechnology& t) { t.SetDescription("x"); }},
        {"continuity switch", [](CTechnology& t) { t.SetContiSwitch(0); }},
        {"read from another schema", [](CTechnology& t) { t.SetReadSchema(3); }},
        {"written schema", [](CTechnology& t) { t.SetObjectSchema(2); }},
        {"an owned element", [](CTechnology& t) { t.SetOwnedElement(std::make_unique<CTestPlain>()); }},
        {"a technology element", [](CTechnology& t) { t.AddElement(std::make_unique<CTestPoint>()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTechnology changed;
        c.change(changed);
        EXPECT_FALSE(changed.IsEqual(base));
        EXPECT_TRUE(changed != base);
        CTechnology copy;
        copy = changed;
        EXPECT_TRUE(copy.IsEqual(changed));
    }
}

TEST(TechnologyElementArrayTest, OwnsFindsSortsAndCompares)
{
    CTechnologyElementArray points;
    for (const char* name : {"c", "a", "b"}) {
        auto point = std::make_unique<CTestPoint>();
        point->SetName(name);
        points.Add(std::move(point));
    }
    EXPECT_EQ(nullptr, points.GetAt(3));
    EXPECT_EQ(nullptr, points.GetAt(-1));
    EXPECT_EQ(1, points.Find(points.GetAt(1)));
    EXPECT_EQ(-1, points.Find(nullptr));

    points.Sort(
        [](const CLayoutElement* a, const CLayoutElement* b) { return a->GetName().compare(b->GetName()); });
    EXPECT_EQ("a", points.GetAt(0)->GetName());
    EXPECT_EQ("c", points.GetAt(2)->GetName());

    CTechnologyElementArray copy(points);
    EXPECT_TRUE(copy.IsEqual(points));
    copy.GetAt(1)->SetName("x");
    EXPECT_FALSE(copy.IsEqual(points));
    copy.Remove(copy.GetAt(1));
    copy.RemoveAt(7);
    EXPECT_EQ(2, copy.GetCount());
    copy = copy;
    EXPECT_EQ(2, copy.GetCount());
}

// A pass list whose passes are test roller technologies.
class CTestPassList : public CReversingTechnology {
public:
    static const plat::RuntimeClass* Class()
    {
        static const plat::RuntimeClass cls =
            plat::RuntimeClass::Make<CTestPassList>("CTestPassList", 0xFFFF, CReversingTechnology::Class());
        return &cls;
    }
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
    std::unique_ptr<CTechnology> CreatePassTechnology() const override { return MakeRollerTechnology(); }
};

TEST(ReversingTechnologyTest, PassesRoundTripAndCopy)
{
    CTestPassList list;
    list.SetName("R");
    for (double speed : {1.0, 2.0})
        list.AddPass()->SetDoubleValue("RollerSpeed", speed);
    plat::xml::Document document;
    Save(list, document);
    const plat::xml::Node passes = document.DocumentElement().FirstChildElement("PassTechnologies");
    ASSERT_TRUE(passes);
    const plat::xml::Node first = passes.FirstChildElement("TestRollerTechnology");
    EXPECT_EQ("5", first.Attribute("ObjectSchema").value_or(""));
    EXPECT_FALSE(first.HasAttribute("Number"));

    CTestPassList read;
    ASSERT_TRUE(read.LoadXml(document.DocumentElement()));
    ASSERT_EQ(2, read.GetPasses().GetCount());
    double speed = 0.0;
    read.GetPasses().GetAt(1)->GetDoubleValue("RollerSpeed", speed);
    EXPECT_EQ(2.0, speed);
    EXPECT_EQ(5, read.GetPasses().GetAt(0)->GetReadSchema());

    std::unique_ptr<CTechnology> clone = CloneTechnology(list);
    ASSERT_TRUE(plat::DynamicDowncast<CTestPassList>(clone.get()));
    EXPECT_TRUE(clone->IsEqual(list));
    static_cast<CTestPassList*>(clone.get())->GetPasses().GetAt(0)->SetDoubleValue("RollerSpeed", 9.0);
    EXPECT_FALSE(clone->IsEqual(list));
}

TEST(ReversingTechnologyTest, ReadRules)
{
    const std::string head = "<T><Name>N</Name><Description/><ContiSwitch>1</ContiSwitch>";
    struct Case {
        const char* what;
        std::string xml;
        bool loads;
        int passes;
    } const cases[] = {
        {"no passes", head + "<PassTechnologies/></T>", true, 0},
        {"missing pass list", head + "</T>", false, 0},
        {"a pass of another class is skipped",
         head + "<PassTechnologies><Other ObjectSchema='1'/><UnknownTechnology ObjectSchema='1'><Name/>"
                "<Description/><ContiSwitch>1</ContiSwitch></UnknownTechnology></PassTechnologies></T>",
         true, 1},
        {"a pass without schema",
         head + "<PassTechnologies><UnknownTechnology><Name/><Description/><ContiSwitch>1</ContiSwitch>"
                "</UnknownTechnology></PassTechnologies></T>",
         false, 0},
        {"a pass that fails to read",
         head + "<PassTechnologies><UnknownTechnology ObjectSchema='1'/></PassTechnologies></T>", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CReversingTechnology list;
        list.AddPass();
        plat::xml::Document document;
        EXPECT_EQ(c.loads, list.LoadXml(Parse(document, c.xml)));
        if (c.loads) {
            EXPECT_EQ(c.passes, list.GetPasses().GetCount());
        }
    }
}

TEST(ReversingTechnologyTest, InsertsOnlyInsideTheList)
{
    CReversingTechnology list;
    EXPECT_EQ(nullptr, list.InsertPass(0));
    list.AddPass()->SetName("first");
    list.AddPass()->SetName("second");
    EXPECT_EQ(nullptr, list.InsertPass(2));
    EXPECT_EQ(nullptr, list.InsertPass(-1));
    CTechnology* inserted = list.InsertPass(1);
    ASSERT_NE(nullptr, inserted);
    EXPECT_EQ(3, list.GetPasses().GetCount());
    EXPECT_EQ(inserted, list.GetPasses().GetAt(1));
    EXPECT_EQ("second", list.GetPasses().GetAt(2)->GetName());
    EXPECT_EQ(0, list.GetPassProperty(0));

    plat::xml::Document document;
    CReversingTechnology empty;
    Save(empty, document);
    EXPECT_TRUE(document.DocumentElement().FirstChildElement("PassTechnologies"));
}

} // namespace
