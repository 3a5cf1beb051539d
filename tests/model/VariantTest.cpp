#include "TestDevices.h"

#include <gtest/gtest.h>

using namespace modeltest;

namespace {

// A small line: root, a mill with one stand (roller, roll gap), a roller table and a coiler, with
// the given numbers of technologies and heat-transfer sets everywhere.
struct Line {
    CTestLayout root;
    CLayoutElement* mill = nullptr;
    CLayoutElement* stand = nullptr;
    CLayoutElement* roller = nullptr;
    CLayoutElement* gap = nullptr;
    CLayoutElement* table = nullptr;

    explicit Line(int technologies = 0, int groups = 0)
    {
        root.EnsureTechnologyCount(technologies);
        root.EnsureHtcGroupCount(groups);
        mill = Add<CTestMill>(root);
        stand = Add<CTestStand>(*mill);
        roller = Add<CTestRoller>(*stand);
        gap = Add<CTestRollGap>(*stand);
        table = Add<CTestRoller>(root);
        Add<CTestCoiler>(root);
    }
};

std::vector<std::string> TechnologyNames(const CLayoutElement& element)
{
    std::vector<std::string> names;
    for (int i = 0; i < element.GetTechnologyCount(); ++i)
        names.push_back(element.GetTechnology(i)->GetName());
    return names;
}

std::vector<std::string> SetNames(const CLayoutElement& root)
{
    std::vector<std::string> names;
    for (int i = 0; i < root.GetHtcGroupCount(); ++i)
        names.push_back(static_cast<const CLayoutHtcGroup*>(root.GetHtcGroup(i))->Name);
    return names;
}

TEST(VariantTest, EveryOperationKeepsTheTreeInStep)
{
    Line line(2, 2);
    ASSERT_EQ("", CheckVariantInvariants(line.root));
    struct Step {
        const char* what;
        std::function<void(Line&)> apply;
        int technologies;
        int current;
        int groups;
        int currentGroup;
    } const steps[] = {
        {"start", [](Line&) {}, 2, 1, 2, 1},
        {"current technology 0", [](Line& l) { l.root.SetCurrentTechnology(0); }, 2, 0, 2, 1},
        {"new technology", [](Line& l) { l.root.EnsureTechnologyCount(3); }, 3, 2, 2, 1},
        {"duplicate technology", [](Line& l) { l.root.DuplicateCurrentTechnology(); }, 4, 3, 2, 1},
        {"remove technology 1, the current one was the last", [](Line& l) { l.root.RemoveTechnologyAt(1); },
         3, 2, 2, 1},
        {"current technology 2", [](Line& l) { l.root.SetCurrentTechnology(2); }, 3, 2, 2, 1},
        {"remove the current technology", [](Line& l) { l.root.RemoveCurrentTechnology(); }, 2, 1, 2, 1},
        {"new set", [](Line& l) { l.root.EnsureHtcGroupCount(3); }, 2, 1, 3, 2},
        {"duplicate set", [](Line& l) { l.root.DuplicateCurrentHtcGroup(); }, 2, 1, 4, 3},
        {"current set 0", [](Line& l) { l.root.SetCurrentHtcGroup(0); }, 2, 1, 4, 0},
        {"remove the current set", [](Line& l) { l.root.RemoveCurrentHtcGroup(); }, 2, 1, 3, 0},
        {"remove set 2", [](Line& l) { l.root.RemoveHtcGroupAt(2); }, 2, 1, 2, 0},
        {"copy technology 0 of another line",
         [](Line& l) {
             Line other(1, 1);
             EXPECT_TRUE(l.root.CopyTechnologyFrom(other.root, 0));
         },
         3, 1, 2, 0},
        {"copy set 0 of another line",
         [](Line& l) {
             Line other(1, 1);
             EXPECT_TRUE(l.root.CopyHtcGroupFrom(other.root, 0));
         },
         3, 1, 3, 0},
        {"a line of another shape is refused",
         [](Line& l) {
             Line other(1, 1);
             other.stand->RemoveChildAt(0);
             EXPECT_FALSE(l.root.CopyTechnologyFrom(other.root, 0));
             EXPECT_FALSE(l.root.CopyHtcGroupFrom(other.root, 0));
             EXPECT_FALSE(l.root.CopyTechnologyFrom(l.root, 0));
         },
         3, 1, 3, 0},
        {"an index the other line lacks is refused",
         [](Line& l) {
             Line other(1, 1);
             EXPECT_FALSE(l.root.CopyTechnologyFrom(other.root, 1));
         },
         3, 1, 3, 0},
        {"a device added and given the counts",
         [](Line& l) {
             CLayoutElement* added = Add<CTestDescaler>(l.root);
             added->EnsureTechnologyCount(3);
             added->EnsureHtcGroupCount(3);
             added->SetCurrentTechnology(1);
             added->SetCurrentHtcGroup(0);
         },
         3, 1, 3, 0},
        {"removing outside the arrays changes nothing",
         [](Line& l) {
             l.root.RemoveTechnologyAt(7);
             l.root.RemoveHtcGroupAt(-1);
         },
         3, 1, 3, 0},
        {"remove every technology",
         [](Line& l) {
             for (int i = l.root.GetTechnologyCount() - 1; i >= 0; --i)
                 l.root.RemoveTechnologyAt(i);
             l.root.SetCurrentTechnology(-1);
         },
         0, -1, 3, 0},
        {"remove the current technology without one", [](Line& l) { l.root.RemoveCurrentTechnology(); }, 0,
         -1, 3, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.apply(line);
        EXPECT_EQ("", CheckVariantInvariants(line.root));
        EXPECT_EQ(step.technologies, line.root.GetTechnologyCount());
        EXPECT_EQ(step.current, line.root.GetCurrentTechnologyIndex());
        EXPECT_EQ(step.groups, line.root.GetHtcGroupCount());
        EXPECT_EQ(step.currentGroup, line.root.GetCurrentHtcGroupIndex());
        int max = 0;
        line.root.GetMaxTechnologyCount(max);
        EXPECT_EQ(step.technologies, max);
        max = 0;
        line.root.GetMaxHtcGroupCount(max);
        EXPECT_EQ(step.groups, max);
    }
}

TEST(VariantTest, RemovingTheCurrentTechnology)
{
    struct Case {
        int current;
        int expectedCurrent;
        std::vector<std::string> left;
    } const cases[] = {
        {2, 1, {"t0", "t1"}},
        {0, 0, {"t1", "t2"}},
        {1, 1, {"t0", "t2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        Line line;
        for (const char* name : {"t0", "t1", "t2"})
            line.table->CreateDefaultTechnology()->SetName(name);
        line.root.EnsureTechnologyCount(3);
        line.root.SetCurrentTechnology(c.current);
        line.root.RemoveCurrentTechnology();
        EXPECT_EQ(c.expectedCurrent, line.table->GetCurrentTechnologyIndex());
        EXPECT_EQ(c.left, TechnologyNames(*line.table));
        EXPECT_EQ("", CheckVariantInvariants(line.root));
    }
}

TEST(VariantTest, AccessOutsideTheArraysGivesNull)
{
    Line line(2, 2);
    EXPECT_EQ(nullptr, line.roller->GetTechnology(2));
    EXPECT_EQ(nullptr, line.roller->GetTechnology(-1));
    EXPECT_EQ(nullptr, line.roller->GetHtcGroup(2));
    line.root.SetCurrentTechnology(5);
    line.root.SetCurrentHtcGroup(-1);
    EXPECT_EQ(nullptr, line.roller->GetCurrentTechnology());
    EXPECT_EQ(nullptr, line.roller->GetCurrentHtcGroup())
        << "with the current set -1 no device finds a group";
}

TEST(VariantTest, DuplicatingNamesTheRootsCopies)
{
    Line line(1, 1);
    SetValue(line.roller, "RollerSpeed", 7.0);
    line.root.DuplicateCurrentTechnology();
    line.root.DuplicateCurrentTechnology();
    EXPECT_EQ((std::vector<std::string>{"Line_T1", "CopyofLine_T1", "CopyofCopyofLine_T1"}),
              TechnologyNames(line.root));
    EXPECT_EQ(2, line.roller->GetCurrentTechnologyIndex());
    EXPECT_EQ(7.0, Value(line.roller, "RollerSpeed")) << "devices copy their current technology";

    line.root.SetCurrentHtcGroup(0);
    line.root.DuplicateCurrentHtcGroup();
    line.root.SetCurrentHtcGroup(0);
    line.root.DuplicateCurrentHtcGroup();
    // The sets are chosen by name: two copies of one set get different names.
    EXPECT_EQ((std::vector<std::string>{"Line_H1", "CopyofLine_H1", "CopyofCopyofLine_H1"}),
              SetNames(line.root));
    EXPECT_EQ(2, line.gap->GetCurrentHtcGroupIndex());
    EXPECT_EQ("", CheckVariantInvariants(line.root));
}

TEST(VariantTest, NewTechnologiesTakeTheMeasuringPointsClass)
{
    Line line(1, 0);
    auto point = std::make_unique<CTestPoint>();
    point->SetName("kept");
    point->SetOwnerDevice(line.table);
    line.table->GetCurrentTechnology()->AddElement(std::move(point));

    line.root.EnsureTechnologyCount(3);
    for (int i = 1; i < 3; ++i) {
        SCOPED_TRACE(i);
        const CTechnology* added = line.table->GetTechnology(i);
        ASSERT_EQ(1, added->GetElementCount());
        EXPECT_TRUE(plat::DynamicDowncast<CTestPoint>(added->GetElement(0)));
        EXPECT_EQ(line.table, added->GetElement(0)->GetOwnerDevice());
        EXPECT_EQ("TestPoint", added->GetElement(0)->GetName()) << "a new point, not a copy";
    }
    EXPECT_EQ(0, line.roller->GetTechnology(1)->GetElementCount());
    EXPECT_EQ("", CheckVariantInvariants(line.root));
}

TEST(VariantTest, NormalizingBringsABrokenTreeInStep)
{
    struct Case {
        const char* what;
        std::function<void(Line&)> breakIt;
        int technologies;
        int current;
        int groups;
        int currentGroup;
    } const cases[] = {
        {"a device with a technology more", [](Line& l) { l.roller->CreateDefaultTechnology(); }, 3, 1, 1, 0},
        {"a device without sets", [](Line& l) { l.gap->RemoveHtcGroupAt(0); }, 2, 1, 1, 0},
        {"current indices outside",
         [](Line& l) {
             l.root.SetCurrentTechnology(9);
             l.root.SetCurrentHtcGroup(-4);
         },
         2, 1, 1, 0},
        {"current indices that differ", [](Line& l) { l.mill->SetCurrentTechnology(0); }, 2, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Line line(2, 1);
        c.breakIt(line);
        line.root.NormalizeVariants();
        EXPECT_EQ("", CheckVariantInvariants(line.root));
        EXPECT_EQ(c.technologies, line.root.GetTechnologyCount());
        EXPECT_EQ(c.current, line.root.GetCurrentTechnologyIndex());
        EXPECT_EQ(c.groups, line.root.GetHtcGroupCount());
        EXPECT_EQ(c.currentGroup, line.root.GetCurrentHtcGroupIndex());
    }
}

} // namespace
