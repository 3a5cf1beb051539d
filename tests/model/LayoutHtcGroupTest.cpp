#include "TestDevices.h"

#include "model/LayoutHtcGroup.h"

#include "conditions/Heat.h"
#include "platform/core/MessageBox.h"
#include "thermal/HtcItem.h"
#include "thermal/SpecialGroups.h"

#include <QTemporaryDir>

#include <filesystem>
#include <gtest/gtest.h>

using namespace modeltest;

namespace {

plat::xml::Node Parse(plat::xml::Document& document, const std::string& xml)
{
    EXPECT_TRUE(document.LoadFromMemory(xml)) << document.LastError();
    return document.DocumentElement();
}

TEST(LayoutHtcGroupTest, ANewSetAndItsNodeForm)
{
    CLayoutHtcGroup set;
    EXPECT_EQ("standard", set.GetName());
    EXPECT_EQ("Description", set.GetDescription());
    EXPECT_EQ(-1, set.GetActiveCollection());
    EXPECT_EQ(0, set.GetCountInCollection());

    set.Name = "summer";
    set.Description = "dry";
    plat::xml::Document document;
    plat::xml::Node node = document.CreateElement("GroupOfHtc");
    document.AppendChild(node);
    ASSERT_TRUE(set.WriteXml(node));
    EXPECT_EQ(
        "<?xml version='1.0'?>\r\n<GroupOfHtc><Name>summer</Name><Description>dry</Description></GroupOfHtc>",
        document.SaveToString());

    struct Case {
        const char* xml;
        bool reads;
        const char* name;
        const char* description;
    } const cases[] = {
        {"<G><Name>a</Name><Description>b</Description></G>", true, "a", "b"},
        {"<G><Name/><Description/></G>", true, "", ""},
        {"<G><Name>a</Name></G>", false, "standard", "Description"},
        {"<G><Description>b</Description></G>", false, "standard", "Description"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        CLayoutHtcGroup read;
        plat::xml::Document parsed;
        EXPECT_EQ(c.reads, read.ReadXml(Parse(parsed, c.xml)));
        EXPECT_EQ(c.name, read.Name);
        EXPECT_EQ(c.description, read.Description);
    }
}

TEST(LayoutHtcGroupTest, ComparisonAndCopy)
{
    CLayoutHtcGroup a;
    a.Name = "Set";
    CLayoutHtcGroup sameName = a;
    sameName.Description = "other";
    CLayoutHtcGroup otherCase = a;
    otherCase.Name = "set";
    EXPECT_TRUE(CLayoutHtcGroup(a).IsEqual(a));
    EXPECT_FALSE(sameName.IsEqual(a));
    EXPECT_FALSE(otherCase.IsEqual(a));
    EXPECT_FALSE(a.IsEqual(CHtcGroup())) << "another class";

    std::unique_ptr<CHtcGroup> clone = a.Clone();
    ASSERT_TRUE(plat::DynamicDowncast<CLayoutHtcGroup>(clone.get()));
    EXPECT_EQ("Set", static_cast<CLayoutHtcGroup*>(clone.get())->Name);
    EXPECT_TRUE(clone->IsEqual(a));
}

TEST(LayoutHtcGroupTest, ASetHasNoEditorAndNoFile)
{
    QTemporaryDir folder;
    const std::string path = folder.filePath("set.htc").toStdString();
    CLayoutHtcGroup set;
    EXPECT_TRUE(set.LoadFromFile(path));
    EXPECT_EQ(0, set.Edit("title", nullptr));
    EXPECT_EQ(0, set.EditGroupAndSave(nullptr));
    EXPECT_TRUE(set.SaveToFile(path));
    bool changed = false;
    EXPECT_TRUE(set.ConvertFromFile(path, changed));
    EXPECT_FALSE(changed);
    EXPECT_FALSE(std::filesystem::exists(path)) << "no file is written";
}

// A root with three sets and one device of each of two kinds.
struct ThreeSets {
    CTestLayout root;
    CLayoutElement* section = nullptr;
    CLayoutElement* box = nullptr;

    ThreeSets()
    {
        root.EnsureHtcGroupCount(3);
        for (int i = 0; i < 3; ++i)
            static_cast<CLayoutHtcGroup*>(root.GetHtcGroup(i))->Description = "set " + std::to_string(i);
        section = Add<CTestStelmorSection>(root);
        box = Add<CTestWaterBox>(root);
    }
};

TEST(LayoutHtcGroupTest, SetsAreWrittenAndReadInIndexOrder)
{
    ScopedTestTypes types;
    ThreeSets sets;
    plat::xml::Document document;
    plat::xml::Node object = document.CreateElement("Object");
    document.AppendChild(object);
    ASSERT_TRUE(sets.root.WriteXml(object));

    // Every element's container holds "GroupOfHtc" 0, 1, 2.
    for (const char* type : {"TestLayout", "TestStelmorSection", "TestWaterBox"}) {
        SCOPED_TRACE(type);
        const plat::xml::Node element = std::string(type) == "TestLayout"
                                            ? object.FirstChildElement(type)
                                            : object.FirstChildElement("TestLayout")
                                                  .FirstChildElement("TestLayoutChildren")
                                                  .FirstChildElement(type);
        const plat::xml::Node container = element.FirstChildElement(std::string(type) + "HtcConditions");
        std::vector<std::string> numbers;
        for (const plat::xml::Node node : container.Children()) {
            EXPECT_EQ("GroupOfHtc", node.Name());
            numbers.push_back(node.Attribute("Number").value_or(""));
        }
        EXPECT_EQ((std::vector<std::string>{"0", "1", "2"}), numbers);
    }

    // Swapped numbers do not change the order read.
    plat::xml::Node container =
        object.FirstChildElement("TestLayout").FirstChildElement("TestLayoutHtcConditions");
    container.FirstChild().SetAttribute("Number", "2");
    container.FirstChild().NextSibling().NextSibling().SetAttribute("Number", "0");
    CTestLayout read;
    ASSERT_TRUE(read.ReadXml(object.FirstChildElement("TestLayout")));
    ASSERT_EQ(3, read.GetHtcGroupCount());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ("set " + std::to_string(i),
                  static_cast<CLayoutHtcGroup*>(read.GetHtcGroup(i))->Description);
    EXPECT_TRUE(plat::DynamicDowncast<CHtcGroupWaterBox>(read.GetChild(1)->GetHtcGroup(2)))
        << "devices read groups of their own class";
    EXPECT_EQ(2, read.GetCurrentHtcGroupIndex());
    EXPECT_EQ("", CheckVariantInvariants(read));
}

TEST(LayoutHtcGroupTest, DevicesFindTheirGroupOfTheCurrentSet)
{
    ThreeSets sets;
    sets.root.SetCurrentHtcGroup(1);
    EXPECT_EQ(sets.box->GetHtcGroup(1), sets.box->GetCurrentHtcGroup());
    EXPECT_EQ("set 1", static_cast<CLayoutHtcGroup*>(sets.root.GetCurrentHtcGroup())->Description);
    sets.root.SetCurrentHtcGroup(-1);
    EXPECT_EQ(nullptr, sets.box->GetCurrentHtcGroup());
    EXPECT_EQ(nullptr, sets.section->GetCurrentHtcGroup());
}

TEST(LayoutHtcGroupTest, StandardFilesFillEmptyGroupsOnly)
{
    QTemporaryDir folder;
    const std::string dir = folder.path().toStdString();
    // The box's standard file: one heat item in one collection.
    {
        CHtcGroupWaterBox standard;
        auto item = std::make_unique<CHtcGroupHeatItem>();
        item->GetHeat()->Name = "water";
        item->GetHeat()->ALPHA.SetConstant(5000);
        standard.AddItem(std::move(item));
        standard.SetCountInCollection(1);
        standard.SetActiveCollection(0);
        ASSERT_TRUE(standard.SaveToFile(dir + "/TestWaterBox_WIRE.htc"));
    }
    ThreeSets sets;
    sets.root.SetCurrentHtcGroup(1);
    plat::MessageBoxRecorder boxes;
    const bool loaded = sets.root.LoadHtcGroupFile(dir, "_WIRE.htc");
    EXPECT_EQ(1, sets.box->GetCurrentHtcGroup()->GetCollectionCount());
    EXPECT_EQ(0, sets.box->GetHtcGroup(0)->GetCollectionCount()) << "only the current set is loaded";
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(boxes.Shown().empty());

    // A device whose file is missing is named in the message, and the walk stops there.
    CLayoutElement* second = Add<CTestWaterBox>(sets.root);
    second->SetName("Box 2");
    std::filesystem::remove(dir + "/TestWaterBox_WIRE.htc");
    EXPECT_FALSE(sets.root.LoadHtcGroupFile(dir, "_WIRE.htc"));
    EXPECT_EQ((std::vector<std::string>{"Missing Heat Transfer file of the Device Box 2 !"}), boxes.Texts());
}

} // namespace
