#include "model/base/BasicObject.h"
#include "model/base/XmlHelpers.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using plat::xml::Document;
using plat::xml::Node;

namespace {

// A record with a few values, as the database and template records have them.
class CTestRecord : public CBasicObject {
public:
    static const plat::RuntimeClass* Class()
    {
        static const auto cls =
            plat::RuntimeClass::Make<CTestRecord>("CTestRecord", 0xFFFF, CBasicObject::Class());
        return &cls;
    }
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    std::string GetXmlName() const override { return m_xmlName; }
    void SetDefaults() override
    {
        m_nSchema = 2;
        name.clear();
        value = 0;
        count = 0;
    }
    bool LoadXml(const Node& element) override
    {
        if (!CBasicObject::LoadXml(element))
            return false;
        return ReadXmlString("Name", name, element) && ReadXmlDouble("Value", value, element) &&
               ReadXmlInt("Count", count, element);
    }
    bool SaveXml(const Node& element) const override
    {
        if (!CBasicObject::SaveXml(element))
            return false;
        return WriteXmlString("Name", name, element) && WriteXmlDouble("Value", value, element) &&
               WriteXmlInt("Count", count, element);
    }
    bool IsEqual(const CBasicObject& other) const override
    {
        const auto* record = plat::DynamicDowncast<CTestRecord>(&other);
        return record && record->name == name && record->value == value && record->count == count &&
               CBasicObject::IsEqual(other);
    }
    void Copy(const CBasicObject& other) override
    {
        CBasicObject::Copy(other);
        if (const auto* record = plat::DynamicDowncast<CTestRecord>(&other)) {
            name = record->name;
            value = record->value;
            count = record->count;
        }
    }

    std::string name;
    double value = 0;
    int count = 0;
    std::string m_xmlName = "TestRecord";
};

class CTestRecordArray : public CBasicObjectArray {
public:
    std::unique_ptr<CBasicObject> CreateItem() const override { return std::make_unique<CTestRecord>(); }
    CTestRecord* At(int index) const { return static_cast<CTestRecord*>(GetAt(index)); }
};

std::unique_ptr<CTestRecord> MakeRecord(const std::string& name, double value, int count)
{
    auto record = std::make_unique<CTestRecord>();
    record->SetDefaults();
    record->name = name;
    record->value = value;
    record->count = count;
    return record;
}

// Saves the list as the document element of a new document.
Document SaveList(const CBasicObjectArray& list, bool* ok = nullptr)
{
    Document doc;
    Node root = doc.CreateElement("List");
    const bool saved = list.SaveXml(root);
    if (ok)
        *ok = saved;
    doc.AppendChild(root);
    return doc;
}

Node ParseRoot(const std::string& text)
{
    Document doc;
    EXPECT_TRUE(doc.LoadFromMemory(text)) << text;
    return doc.DocumentElement();
}

} // namespace

TEST(BasicObject, SchemaIsTheOnlyAttribute)
{
    CBasicObject object;
    Document doc;
    Node element = doc.AppendChild(doc.CreateElement("BasicObject"));
    ASSERT_TRUE(object.SaveXml(element));
    EXPECT_EQ(doc.SaveToString(), "<?xml version='1.0'?>\r\n<BasicObject ObjectSchema=\"0\"/>");

    object.SetSchema(7);
    ASSERT_TRUE(object.LoadXml(element));
    EXPECT_EQ(object.GetSchema(), 0);
}

TEST(BasicObject, LoadReadsTheSchemaWithAtoiRules)
{
    const struct {
        const char* xml;
        bool loaded;
        int schema;
    } cases[] = {
        {"<R ObjectSchema=\"12\"/>", true, 12}, {"<R ObjectSchema=\" 3x\"/>", true, 3},
        {"<R ObjectSchema=\"abc\"/>", true, 0}, {"<R ObjectSchema=\"\"/>", true, 0},
        {"<R objectschema=\"5\"/>", false, 99}, {"<R/>", false, 99},
    };
    for (const auto& c : cases) {
        CBasicObject object;
        object.SetSchema(99);
        EXPECT_EQ(object.LoadXml(ParseRoot(c.xml)), c.loaded) << c.xml;
        EXPECT_EQ(object.GetSchema(), c.schema) << c.xml;
    }
    CBasicObject object;
    EXPECT_FALSE(object.LoadXml(Node()));
    EXPECT_FALSE(object.SaveXml(Node()));
    // A text node has no attributes.
    EXPECT_FALSE(object.LoadXml(ParseRoot("<R>text</R>").FirstChild()));
}

TEST(BasicObjectArray, FileRoundTrip)
{
    CTestRecordArray list;
    list.SetSchema(4);
    list.Add(MakeRecord("Furnace \"1\" <A&B>", 150.0, 3));
    list.Add(MakeRecord("", 0.1, -1));
    bool saved = false;
    Document doc = SaveList(list, &saved);
    ASSERT_TRUE(saved);
    EXPECT_EQ(doc.SaveToString(),
              "<?xml version='1.0'?>\r\n<List ObjectSchema=\"4\">"
              "<TestRecord ObjectSchema=\"2\"><Name>Furnace \"1\" &lt;A&amp;B&gt;</Name>"
              "<Value>1.500000000000000e+002</Value><Count>3</Count></TestRecord>"
              "<TestRecord ObjectSchema=\"2\"><Name/>"
              "<Value>1.000000000000000e-001</Value><Count>-1</Count></TestRecord></List>");

    QTemporaryDir dir;
    const std::string path = dir.filePath("list.xml").toStdString();
    ASSERT_TRUE(doc.Save(path));
    Document loadedDoc;
    ASSERT_TRUE(loadedDoc.Load(path));
    CTestRecordArray loaded;
    ASSERT_TRUE(loaded.LoadXml(loadedDoc.DocumentElement()));
    EXPECT_TRUE(loaded.IsEqual(list));
    EXPECT_FALSE(loaded != list);
    EXPECT_EQ(loaded.GetSchema(), 4);
}

TEST(BasicObjectArray, LoadTakesOnlyChildrenWithTheItemName)
{
    const std::string item = "<TestRecord ObjectSchema=\"2\"><Name>x</Name><Value>1</Value><Count>1</Count>"
                             "</TestRecord>";
    const struct {
        std::string xml;
        bool loaded;
        int count;
    } cases[] = {
        {"<L ObjectSchema=\"1\"><!-- note -->text<Other ObjectSchema=\"1\"/>" + item +
             "<p:TestRecord ObjectSchema=\"2\">"
             "<Name>y</Name><Value>2</Value><Count>2</Count></p:TestRecord></L>",
         true, 2},
        {"<L ObjectSchema=\"1\"><testrecord ObjectSchema=\"2\"/><TESTRECORD ObjectSchema=\"2\"/></L>", true,
         0},
        {"<L>" + item + "</L>", false, 0},
        // The second item lacks a value: the first stays loaded.
        {"<L ObjectSchema=\"1\">" + item + "<TestRecord ObjectSchema=\"2\"><Name>z</Name></TestRecord>" +
             item + "</L>",
         false, 1},
    };
    for (const auto& c : cases) {
        CTestRecordArray list;
        EXPECT_EQ(list.LoadXml(ParseRoot(c.xml)), c.loaded) << c.xml;
        EXPECT_EQ(list.GetCount(), c.count) << c.xml;
    }

    // Loading appends to what the list holds.
    CTestRecordArray list;
    Node root = ParseRoot("<L ObjectSchema=\"1\">" + item + "</L>");
    ASSERT_TRUE(list.LoadXml(root));
    ASSERT_TRUE(list.LoadXml(root));
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_TRUE(list.At(0)->IsEqual(*list.At(1)));
}

TEST(BasicObjectArray, EmptySlots)
{
    CTestRecordArray list;
    list.Add(MakeRecord("a", 1, 1));
    list.InsertAt(MakeRecord("c", 3, 3), 3);
    ASSERT_EQ(list.GetCount(), 4);
    EXPECT_EQ(list.GetAt(1), nullptr);
    EXPECT_EQ(list.GetAt(2), nullptr);
    EXPECT_EQ(list.At(3)->name, "c");

    // Saved without the empty slots.
    bool saved = false;
    Document doc = SaveList(list, &saved);
    ASSERT_TRUE(saved);
    CTestRecordArray loaded;
    ASSERT_TRUE(loaded.LoadXml(doc.DocumentElement()));
    EXPECT_EQ(loaded.GetCount(), 2);

    // Unequal to any list, itself included.
    EXPECT_FALSE(list.IsEqual(list));
    EXPECT_FALSE(list.IsEqual(loaded));

    // A copy keeps the empty slots.
    CTestRecordArray copy;
    copy = list;
    ASSERT_EQ(copy.GetCount(), 4);
    EXPECT_EQ(copy.GetAt(1), nullptr);
    EXPECT_EQ(copy.At(3)->name, "c");
    EXPECT_NE(copy.At(3), list.At(3));

    // Removing an empty slot does nothing; Remove of a held item removes its slot.
    copy.RemoveAt(1);
    EXPECT_EQ(copy.GetCount(), 4);
    copy.Remove(copy.GetAt(0));
    EXPECT_EQ(copy.GetCount(), 3);
    EXPECT_EQ(copy.GetAt(0), nullptr);
    copy.Remove(list.GetAt(0));
    EXPECT_EQ(copy.GetCount(), 3);
}

TEST(BasicObjectArray, IndexesOutsideTheListAreHarmless)
{
    CTestRecordArray list;
    list.AddNew();
    list.InsertNew(0);
    ASSERT_EQ(list.GetCount(), 2);
    for (int index : {-1, 2, 100}) {
        EXPECT_EQ(list.GetAt(index), nullptr) << index;
        list.RemoveAt(index);
        EXPECT_EQ(list.GetCount(), 2) << index;
    }
    EXPECT_EQ(list.Find(nullptr), -1);
    EXPECT_EQ(list.Find(list.GetAt(1)), 1);
    EXPECT_THROW(list.InsertAt(MakeRecord("x", 0, 0), -1), std::invalid_argument);
    EXPECT_THROW(list.InsertNew(-1), std::invalid_argument);
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(BasicObjectArray, SaveStopsAtAFailingItem)
{
    CTestRecordArray list;
    list.Add(MakeRecord("a", 1, 1));
    auto bad = MakeRecord("b", 2, 2);
    bad->m_xmlName = "Bad Name";
    list.Add(std::move(bad));
    list.Add(MakeRecord("c", 3, 3));
    bool saved = true;
    Document doc = SaveList(list, &saved);
    EXPECT_FALSE(saved);
    CTestRecordArray loaded;
    ASSERT_TRUE(loaded.LoadXml(doc.DocumentElement()));
    ASSERT_EQ(loaded.GetCount(), 1);
    EXPECT_EQ(loaded.At(0)->name, "a");

    EXPECT_FALSE(list.SaveXml(Node()));
}

TEST(BasicObjectArray, CloneItemAssignsOnlyRecordsOfTheFactoryClass)
{
    CTestRecordArray records;
    auto source = MakeRecord("source", 5, 5);
    source->SetSchema(9);
    std::unique_ptr<CBasicObject> clone = records.CloneItem(source.get());
    ASSERT_TRUE(clone);
    EXPECT_TRUE(clone->IsEqual(*source));
    EXPECT_EQ(records.CloneItem(nullptr), nullptr);

    // A new item of another class than the source's is returned with its defaults...
    CBasicObjectArray plain;
    std::unique_ptr<CBasicObject> plainClone = plain.CloneItem(source.get());
    ASSERT_TRUE(plainClone);
    EXPECT_EQ(plainClone->GetRuntimeClass(), CBasicObject::Class());
    EXPECT_EQ(plainClone->GetSchema(), 0);

    // ...while one of a class derived from the source's is assigned from it.
    CBasicObject base;
    base.SetSchema(9);
    std::unique_ptr<CBasicObject> derived = records.CloneItem(&base);
    ASSERT_TRUE(derived);
    EXPECT_EQ(derived->GetRuntimeClass(), CTestRecord::Class());
    EXPECT_EQ(derived->GetSchema(), 9);
}

TEST(BasicObjectArray, AssignmentClearsFirstAndCopyAppends)
{
    CTestRecordArray a;
    a.Add(MakeRecord("a", 1, 1));
    CTestRecordArray b;
    b.Add(MakeRecord("b", 2, 2));
    b.Add(MakeRecord("c", 3, 3));

    a.Copy(b);
    EXPECT_EQ(a.GetCount(), 3);
    a = b;
    EXPECT_EQ(a.GetCount(), 2);
    EXPECT_TRUE(a.IsEqual(b));
    a = a;
    EXPECT_EQ(a.GetCount(), 2);
    a.Copy(a);
    EXPECT_EQ(a.GetCount(), 4);
    EXPECT_EQ(a.At(3)->name, "c");
}

TEST(BasicObject, RunTimeClassesAreRegistered)
{
    const plat::RuntimeClass* list = plat::RuntimeClass::FromName("CBasicObjectArray");
    ASSERT_EQ(list, CBasicObjectArray::Class());
    std::unique_ptr<plat::Object> object = list->CreateObject();
    ASSERT_TRUE(object);
    EXPECT_TRUE(object->IsKindOf(plat::RuntimeClass::FromName("CBasicObject")));
    EXPECT_FALSE(CBasicObject().IsKindOf(CBasicObjectArray::Class()));
    EXPECT_EQ(CBasicObject().GetXmlName(), "BasicObject");
}
