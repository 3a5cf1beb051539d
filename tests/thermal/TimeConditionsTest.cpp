#include "thermal/TimeConditions.h"

#include "conditions/Heat.h"
#include "model/base/XmlHelpers.h"
#include "thermal/HtcItem.h"
#include "thermal/SpecialGroups.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::unique_ptr<CHtcGroupHeatItem> MakeHeatItem(const std::string& name, double alpha)
{
    auto heat = std::make_unique<CHeat>();
    heat->Name = name;
    heat->ALPHA.SetConstant(alpha);
    heat->MTEMP.SetConstant(20);
    heat->EMISS.SetConstant(0.7);
    auto item = std::make_unique<CHtcGroupHeatItem>();
    item->SetHeat(std::move(heat));
    return item;
}

CHtcGroupEx MakeGroup(std::vector<double> alphas, int countInCollection, int active)
{
    CHtcGroupEx group;
    for (double alpha : alphas)
        group.AddItem(MakeHeatItem("air " + std::to_string(alpha), alpha));
    group.SetCountInCollection(countInCollection);
    group.SetActiveCollection(active);
    return group;
}

// Hands a group to a condition as the time-interval table does.
bool AssignGroup(CTimeConditionOfHTTBase& condition, const CHtcGroup& group)
{
    return condition.SetGroup(&group);
}
bool AssignGroup(CTimeConditionOfHTTBase* condition, const CHtcGroup& group)
{
    return condition->SetGroup(&group);
}

std::vector<std::string> ChildTags(const plat::xml::Node& element)
{
    std::vector<std::string> tags;
    for (const plat::xml::Node& child : element.Children()) {
        if (child.IsElement())
            tags.push_back(child.Name());
    }
    return tags;
}

// An owner element (a technology's) in a new document.
plat::xml::Node MakeOwner(plat::xml::Document& document)
{
    return document.AppendChild(document.CreateElement("CoilerTechnology"));
}

TEST(TimeConditionTest, NewListAndConditionDefaults)
{
    CTimeConditionManagerEx list;
    list.SetDefaults();
    EXPECT_EQ(0, list.GetCount());
    EXPECT_EQ("HttTimeConditions", list.GetXmlName());

    CTimeConditionOfHTTEx condition;
    EXPECT_EQ(3600.0, condition.GetTime());
    EXPECT_TRUE(condition.IsEnabled());
    EXPECT_EQ("TimeConditionOfHTT", condition.GetXmlName());
    const CHtcGroup* group = condition.GetGroup();
    ASSERT_NE(nullptr, group);
    EXPECT_EQ(CHtcGroupEx::Class(), group->GetRuntimeClass());
    EXPECT_EQ(0, group->GetItemCount());
    EXPECT_EQ(-1, group->GetActiveCollection());

    // SetDefaults resets the sequence but keeps its group.
    condition.SetTime(12);
    condition.SetEnabled(false);
    ASSERT_TRUE(AssignGroup(condition, MakeGroup({50}, 1, 0)));
    condition.SetDefaults();
    EXPECT_EQ(3600.0, condition.GetTime());
    EXPECT_TRUE(condition.IsEnabled());
    EXPECT_EQ(1, condition.GetGroup()->GetItemCount());

    // The list's factory makes conditions, also when created by name.
    EXPECT_NE(nullptr, plat::DynamicDowncast<CTimeConditionOfHTTEx>(list.AddNew()));
    const plat::RuntimeClass* cls = plat::RuntimeClass::FromName("CTimeConditionManagerEx");
    ASSERT_NE(nullptr, cls);
    EXPECT_NE(nullptr, cls->CreateObject());
    ASSERT_NE(nullptr, plat::RuntimeClass::FromName("CTimeConditionOfHTTEx"));
    EXPECT_NE(nullptr, plat::RuntimeClass::FromName("CTimeConditionOfHTTEx")->CreateObject());
}

TEST(TimeConditionTest, ListRoundTripsWithGroupsAndSwitches)
{
    CTimeConditionManagerEx list;
    auto* first = static_cast<CTimeConditionOfHTTEx*>(list.AddNew());
    first->SetTime(150);
    ASSERT_TRUE(AssignGroup(first, MakeGroup({30, 40, 50, 60}, 2, 1)));
    auto* second = static_cast<CTimeConditionOfHTTEx*>(list.AddNew());
    second->SetTime(42.5);
    second->SetEnabled(false);
    ASSERT_TRUE(AssignGroup(second, MakeGroup({8}, 1, 0)));

    plat::xml::Document document;
    plat::xml::Node owner = MakeOwner(document);
    ASSERT_TRUE(list.SaveXml(owner));

    const plat::xml::Node stored = owner.FirstChildElement("HttTimeConditions");
    ASSERT_FALSE(stored.IsNull());
    EXPECT_TRUE(stored.HasAttribute("ObjectSchema"));
    EXPECT_EQ((std::vector<std::string>{"TimeConditionOfHTT", "TimeConditionOfHTT"}), ChildTags(stored));
    const plat::xml::Node firstElement = stored.FirstChildElement("TimeConditionOfHTT");
    EXPECT_TRUE(firstElement.HasAttribute("ObjectSchema"));
    EXPECT_EQ((std::vector<std::string>{"Enabled", "Time", "Heat", "Heat", "Heat", "Heat", "ObjectSchema",
                                        "CountInCollection", "ActiveCollection"}),
              ChildTags(firstElement));
    EXPECT_EQ("1.500000000000000e+002", firstElement.FirstChildElement("Time").Text());
    EXPECT_EQ("1", firstElement.FirstChildElement("Enabled").Text());

    // Through the text of a file, as a process is stored.
    plat::xml::Document reread;
    ASSERT_TRUE(reread.LoadFromMemory(document.SaveToString()));
    CTimeConditionManagerEx loaded;
    ASSERT_TRUE(loaded.LoadXml(reread.DocumentElement()));
    ASSERT_EQ(2, loaded.GetCount());
    // Written again, the list gives the same text. (It does not compare equal to the list built in
    // memory: a group read from a file remembers the schema it was stored with.)
    plat::xml::Document again;
    ASSERT_TRUE(loaded.SaveXml(MakeOwner(again)));
    EXPECT_EQ(document.SaveToString(), again.SaveToString());
    const CTimeConditionOfHTTBase* off = loaded.GetCondition(1);
    ASSERT_NE(nullptr, off);
    EXPECT_FALSE(off->IsEnabled());
    EXPECT_EQ(42.5, off->GetTime());
    const CHtcGroup* group = loaded.GetCondition(0)->GetGroup();
    EXPECT_EQ(4, group->GetItemCount());
    EXPECT_EQ(2, group->GetCountInCollection());
    EXPECT_EQ(1, group->GetActiveCollection());
    EXPECT_EQ("air 50.000000", group->GetActiveItem(0)->GetName());
}

// The group's children inside a condition have been stored in two orders: the group's own (items,
// "ObjectSchema", "CountInCollection", "ActiveCollection") and "ObjectSchema", "ActiveCollection",
// "CountInCollection" before the items. Both read the same.
TEST(TimeConditionTest, ReadsTheGroupInEitherChildOrder)
{
    CTimeConditionOfHTTEx original;
    original.SetTime(75);
    ASSERT_TRUE(AssignGroup(original, MakeGroup({11, 12, 13, 14}, 2, 1)));

    plat::xml::Document document;
    plat::xml::Node root = document.AppendChild(document.CreateElement("Root"));
    plat::xml::Node ownOrder = root.AppendChild(document.CreateElement("TimeConditionOfHTT"));
    ASSERT_TRUE(original.SaveXml(ownOrder));
    CTimeConditionOfHTTEx fromOwnOrder;
    ASSERT_TRUE(fromOwnOrder.LoadXml(ownOrder));

    // The same children moved into the other order.
    plat::xml::Node otherOrder = root.AppendChild(document.CreateElement("TimeConditionOfHTT"));
    otherOrder.SetAttribute("ObjectSchema", "0");
    std::vector<plat::xml::Node> heats;
    for (const plat::xml::Node& child : ownOrder.Children())
        if (child.Name() == "Heat")
            heats.push_back(child);
    ASSERT_TRUE(WriteXmlInt("Enabled", 1, otherOrder));
    ASSERT_TRUE(WriteXmlDouble("Time", 75, otherOrder));
    for (const char* tag : {"ObjectSchema", "ActiveCollection", "CountInCollection"})
        otherOrder.AppendChild(ownOrder.FirstChildElement(tag));
    for (const plat::xml::Node& heat : heats)
        otherOrder.AppendChild(heat);
    ASSERT_EQ((std::vector<std::string>{"Enabled", "Time", "ObjectSchema", "ActiveCollection",
                                        "CountInCollection", "Heat", "Heat", "Heat", "Heat"}),
              ChildTags(otherOrder));

    CTimeConditionOfHTTEx read;
    ASSERT_TRUE(read.LoadXml(otherOrder));
    EXPECT_TRUE(read.IsEqual(fromOwnOrder));
    EXPECT_EQ(2, read.GetGroup()->GetCountInCollection());
    EXPECT_EQ(1, read.GetGroup()->GetActiveCollection());
    EXPECT_EQ(4, read.GetGroup()->GetItemCount());

    // Writing again gives the group's own order.
    plat::xml::Node rewritten = root.AppendChild(document.CreateElement("TimeConditionOfHTT"));
    ASSERT_TRUE(read.SaveXml(rewritten));
    EXPECT_EQ((std::vector<std::string>{"Enabled", "Time", "Heat", "Heat", "Heat", "Heat", "ObjectSchema",
                                        "CountInCollection", "ActiveCollection"}),
              ChildTags(rewritten));
}

TEST(TimeConditionTest, LoadFailures)
{
    const char* const group = "<ObjectSchema>1</ObjectSchema><CountInCollection>0</CountInCollection>"
                              "<ActiveCollection>0</ActiveCollection>";
    struct Case {
        const char* what;
        std::string condition; // children of a "TimeConditionOfHTT" element
        bool ok;
        double time;
        bool enabled;
    } const cases[] = {
        {"complete", std::string("<Enabled>0</Enabled><Time>10</Time>") + group, true, 10, false},
        {"without Time", std::string("<Enabled>0</Enabled>") + group, false, 99, true},
        {"without Enabled", std::string("<Time>10</Time>") + group, false, 99, true},
        // The group's values are required from its schema 1 on; the sequence's values are read.
        {"group without counts", "<Enabled>0</Enabled><Time>10</Time><ObjectSchema>1</ObjectSchema>", false,
         10, false},
    };
    for (const auto& c : cases) {
        plat::xml::Document document;
        ASSERT_TRUE(document.LoadFromMemory("<CoilerTechnology><HttTimeConditions ObjectSchema=\"0\">"
                                            "<TimeConditionOfHTT ObjectSchema=\"0\">" +
                                            c.condition +
                                            "</TimeConditionOfHTT></HttTimeConditions></CoilerTechnology>"))
            << c.what;
        const plat::xml::Node element = document.DocumentElement()
                                            .FirstChildElement("HttTimeConditions")
                                            .FirstChildElement("TimeConditionOfHTT");

        CTimeConditionOfHTTEx condition;
        condition.SetTime(99);
        EXPECT_EQ(c.ok, condition.LoadXml(element)) << c.what;
        EXPECT_EQ(c.time, condition.GetTime()) << c.what;
        EXPECT_EQ(c.enabled, condition.IsEnabled()) << c.what;

        CTimeConditionManagerEx list;
        EXPECT_EQ(c.ok, list.LoadXml(document.DocumentElement())) << c.what;
        EXPECT_EQ(c.ok ? 1 : 0, list.GetCount()) << c.what;
    }

    // A technology without the list.
    plat::xml::Document document;
    ASSERT_TRUE(document.LoadFromMemory("<CoilerTechnology><Other/></CoilerTechnology>"));
    CTimeConditionManagerEx list;
    EXPECT_FALSE(list.LoadXml(document.DocumentElement()));
}

TEST(TimeConditionTest, EqualityCopiesAndGroups)
{
    CTimeConditionOfHTTEx a;
    ASSERT_TRUE(AssignGroup(a, MakeGroup({10}, 1, 0)));
    CTimeConditionOfHTTEx b(a);
    EXPECT_TRUE(b.IsEqual(a));

    // Same time and switch, different groups.
    ASSERT_TRUE(AssignGroup(b, MakeGroup({11}, 1, 0)));
    EXPECT_FALSE(b.IsEqual(a));
    b = a;
    EXPECT_TRUE(b.IsEqual(a));
    b.SetTime(3600.0000001);
    EXPECT_FALSE(b.IsEqual(a));
    b = a;
    b.SetEnabled(false);
    EXPECT_FALSE(b.IsEqual(a));

    // A clone is an independent copy: its group is its own.
    const std::unique_ptr<CTimeConditionOfHTTBase> clone = a.Clone();
    ASSERT_TRUE(clone->IsEqual(a));
    clone->GetGroup()->RemoveAll();
    EXPECT_EQ(1, a.GetGroup()->GetItemCount());

    // Only groups of the kind the condition holds are taken; a derived kind is assigned as one.
    const CHtcGroup plain;
    EXPECT_FALSE(a.SetGroup(&plain));
    EXPECT_FALSE(a.SetGroup(nullptr));
    EXPECT_EQ(1, a.GetGroup()->GetItemCount());
    CHtcGroupRollGap rollGap;
    rollGap.AddItem(MakeHeatItem("gap", 5000));
    rollGap.AddItem(MakeHeatItem("roll", 6000));
    rollGap.SetCountInCollection(2);
    rollGap.SetActiveCollection(0);
    ASSERT_TRUE(a.SetGroup(&rollGap));
    EXPECT_EQ(2, a.GetGroup()->GetItemCount());
    EXPECT_EQ(CHtcGroupEx::Class(), a.GetGroup()->GetRuntimeClass());

    // Lists: assignment replaces, copy construction copies.
    CTimeConditionManagerEx list;
    list.Add(a.Clone());
    list.Add(std::make_unique<CTimeConditionOfHTTEx>());
    CTimeConditionManagerEx copy(list);
    EXPECT_TRUE(copy.IsEqual(list));
    CTimeConditionManagerEx target;
    target.AddNew();
    target.AddNew();
    target.AddNew();
    target = list;
    EXPECT_EQ(2, target.GetCount());
    EXPECT_TRUE(target.IsEqual(list));
    static_cast<CTimeConditionOfHTTEx*>(target.GetAt(1))->SetTime(1);
    EXPECT_FALSE(target.IsEqual(list));
}

} // namespace
