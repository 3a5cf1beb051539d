#include "TestDevices.h"

#include "model/LayoutQueries.h"

#include "thermal/SpecialGroups.h"

#include <gtest/gtest.h>

using namespace modeltest;

namespace {

template <class T> T* Named(CLayoutElement& parent, const std::string& name)
{
    T* child = Add<T>(parent);
    child->SetName(name);
    return child;
}

// A stand with a roller and a roll gap that rolls or not.
CLayoutElement* AddStand(CLayoutElement& parent, const std::string& name, bool rolling)
{
    CLayoutElement* stand = Named<CTestStand>(parent, name);
    Named<CTestRoller>(*stand, name + " roller");
    CLayoutElement* gap = Named<CTestRollGap>(*stand, name + " gap");
    SetIntValue(gap, "RollGapSwitch", rolling ? 1 : 0);
    return stand;
}

std::vector<std::string> Names(const ElementList& elements)
{
    std::vector<std::string> names;
    for (const CLayoutElement* element : elements)
        names.push_back(element->GetName());
    return names;
}

std::string NameOf(const CLayoutElement* element)
{
    return element ? element->GetName() : "none";
}

// furnace, mill (group 1: S1, S2 idle; group 2: S3), loop (roller), mill 2 (group 3: S4, S5), coiler
struct Line {
    CTestLayout root;
    CLayoutElement* furnace;
    CLayoutElement* mill;
    CLayoutElement* group1;
    CLayoutElement* group2;
    CLayoutElement* loop;
    CLayoutElement* mill2;
    CLayoutElement* coiler;
    CLayoutElement* s[6] = {};

    Line()
    {
        root.CreateDefaultTechnology();
        furnace = Named<CTestPlain>(root, "furnace");
        mill = Named<CTestMill>(root, "mill");
        group1 = Named<CTestStandGroup>(*mill, "group1");
        s[1] = AddStand(*group1, "S1", true);
        s[2] = AddStand(*group1, "S2", false);
        group2 = Named<CTestStandGroup>(*mill, "group2");
        s[3] = AddStand(*group2, "S3", true);
        loop = Named<CTestLoop>(root, "loop");
        Named<CTestRoller>(*loop, "loop roller");
        mill2 = Named<CTestMill>(root, "mill2");
        CLayoutElement* group3 = Named<CTestStandGroup>(*mill2, "group3");
        s[4] = AddStand(*group3, "S4", true);
        s[5] = AddStand(*group3, "S5", true);
        coiler = Named<CTestCoiler>(root, "coiler");
    }
};

TEST(LayoutQueriesTest, CollectingUpToAnElement)
{
    Line line;
    ElementList list;
    CollectElementsOfClassUpTo(list, line.group1, line.group1, true, ElementKind::StandBase);
    EXPECT_EQ((std::vector<std::string>{"S1", "S2"}), Names(list)) << "start equal to end: its whole subtree";
    list.clear();
    CollectElementsOfClassUpTo(list, line.group1, line.group1, false, ElementKind::StandBase);
    EXPECT_TRUE(list.empty());

    list.clear();
    CollectElementsUpTo(list, line.furnace, line.s[2], false);
    EXPECT_EQ((std::vector<std::string>{"furnace", "mill", "group1", "S1", "S1 roller", "S1 gap"}),
              Names(list));
    list.clear();
    CollectElementsUpTo(list, line.furnace, line.s[2], true);
    EXPECT_EQ(9u, list.size()) << "the end element and its subtree too";
    list.clear();
    CollectElementsOfClassUpTo(list, line.mill, line.coiler, false, ElementKind::RollGap);
    EXPECT_EQ((std::vector<std::string>{"S1 gap", "S2 gap", "S3 gap", "S4 gap", "S5 gap"}), Names(list));

    list.clear();
    CollectDescendantsOfClass(list, line.mill, ElementKind::StandGroupBase, false);
    EXPECT_EQ((std::vector<std::string>{"group1", "group2"}), Names(list));
    list.clear();
    CollectDescendantsOfClass(list, line.group1, ElementKind::StandGroupBase, true);
    EXPECT_EQ((std::vector<std::string>{"group1"}), Names(list));
}

TEST(LayoutQueriesTest, CollectingDownstreamClimbsToTheParents)
{
    Line line;
    ElementList list;
    // From S2 onwards to the loop roller, leaves and one-child elements, children before parents.
    CollectDownstreamElements(list, line.s[2], line.loop->GetChild(0), true, 1);
    EXPECT_EQ(
        (std::vector<std::string>{"S2 roller", "S2 gap", "S3 roller", "S3 gap", "group2", "loop roller"}),
        Names(list));
    list.clear();
    CollectDownstreamElements(list, line.s[3], line.coiler, false, 0, ElementKind::RollGap);
    EXPECT_EQ((std::vector<std::string>{"S3 gap", "S4 gap", "S5 gap"}), Names(list));
    list.clear();
    CollectDownstreamElements(list, &line.root, nullptr, true, 5);
    EXPECT_TRUE(list.empty()) << "a start without parent gives nothing";
}

TEST(LayoutQueriesTest, FindElementIfSearchesTheLastChildFirst)
{
    Line line;
    auto isStand = [](const CLayoutElement* e) { return e->IsOfKind(ElementKind::Stand); };
    EXPECT_EQ("S5", NameOf(FindElementIf(&line.root, isStand)));
    EXPECT_EQ("S2", NameOf(FindElementIf(line.group1, isStand)));
    EXPECT_EQ(nullptr, FindElementIf(nullptr, isStand));
    EXPECT_EQ(nullptr, FindElementIf(&line.root, {}));
}

TEST(LayoutQueriesTest, ActiveStandsUpAndDownTheLine)
{
    Line line;
    EXPECT_EQ("S1", NameOf(FindFirstActiveStand(line.mill, ElementKind::StandBase)));
    EXPECT_EQ("S3", NameOf(FindActiveStand(line.mill, ElementKind::StandBase)));
    EXPECT_EQ("S1", NameOf(FindActiveStand(line.group1, ElementKind::StandBase))) << "S2 does not roll";
    EXPECT_EQ("S5", NameOf(FindActiveContinuousStand(&line.root)));
    EXPECT_EQ("none", NameOf(FindActiveStand(line.loop, ElementKind::StandBase)));

    struct Case {
        const CLayoutElement* from;
        const char* next;
        const char* previous;
    } const cases[] = {
        {line.furnace, "S1", "none"},         {line.s[1], "S3", "none"}, {line.s[2], "S3", "S1"},
        {line.loop->GetChild(0), "S4", "S3"}, {line.loop, "S4", "S3"},   {line.s[4], "S5", "S3"},
        {line.coiler, "none", "S5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from->GetName());
        EXPECT_EQ(c.next, NameOf(FindNextStandElement(c.from)));
        EXPECT_EQ(c.previous, NameOf(FindPreviousStandElement(c.from)));
    }
    EXPECT_EQ(nullptr, FindNextStandElement(nullptr));
}

TEST(LayoutQueriesTest, AtMostOneSlittingPassIsKept)
{
    struct Gap {
        int rolling;
        int slitting;
        int streams;
    };
    struct Case {
        const char* what;
        std::vector<Gap> gaps;
        std::vector<Gap> expected;
    } const cases[] = {
        {"two flagged passes of two strands: the first keeps it",
         {{1, 1, 2}, {1, 1, 2}},
         {{1, 1, 2}, {1, 0, 1}}},
        {"one strand loses the flag even alone", {{1, 1, 1}}, {{1, 0, 1}}},
        {"an idle pass loses it, the next rolling one keeps it",
         {{0, 1, 2}, {1, 1, 3}},
         {{0, 0, 1}, {1, 1, 3}}},
        {"unflagged passes are left alone", {{1, 0, 4}}, {{1, 0, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTestLayout root;
        root.CreateDefaultTechnology();
        CLayoutElement* mill = Named<CTestMill>(root, "mill");
        std::vector<CLayoutElement*> gaps;
        for (const Gap& gap : c.gaps) {
            CLayoutElement* stand = AddStand(*mill, "S", gap.rolling != 0);
            gaps.push_back(stand->GetChild(1));
            SetIntValue(gaps.back(), "Slitting", gap.slitting);
            SetIntValue(gaps.back(), "Stream", gap.streams);
        }
        // The last device of a line is never looked at: a second mill with a flagged pass of one strand.
        CLayoutElement* last = Named<CTestMill>(root, "last mill");
        CLayoutElement* lastGap = AddStand(*last, "L", true)->GetChild(1);
        SetIntValue(lastGap, "Slitting", 1);

        if (c.gaps.front().rolling && c.gaps.front().slitting) {
            EXPECT_EQ(gaps.front()->GetCurrentTechnology(), FindFlaggedRollGapTechnology(mill));
        }
        NormalizeRollGapFlags(&root);
        for (std::size_t i = 0; i < gaps.size(); ++i) {
            EXPECT_EQ(c.expected[i].slitting, IntValue(gaps[i], "Slitting")) << i;
            EXPECT_EQ(c.expected[i].streams, IntValue(gaps[i], "Stream")) << i;
        }
        EXPECT_EQ(1, IntValue(lastGap, "Slitting"));
        EXPECT_EQ(1, IntValue(lastGap, "Stream"));
    }
}

TEST(LayoutQueriesTest, FlaggedPassBetweenTwoElements)
{
    Line line;
    SetIntValue(line.s[3]->GetChild(1), "Slitting", 1);
    SetIntValue(line.s[2]->GetChild(1), "Slitting", 1);
    EXPECT_EQ("S3 gap", NameOf(FindFlaggedRollGapBetween(line.furnace, line.coiler))) << "S2 does not roll";
    EXPECT_EQ("none", NameOf(FindFlaggedRollGapBetween(line.furnace, line.s[3])));
    EXPECT_EQ(nullptr, FindFlaggedRollGapTechnology(line.group1));
}

// A switch: main stream a, nested switch n (main x, end, bypass y-coiler), end node, bypass b, coiler c.
struct Switches {
    CTestLayout root;
    CTestSwitch* outer;
    CLayoutElement* a;
    CTestSwitch* nested;
    CLayoutElement* end;
    CLayoutElement* b;
    CLayoutElement* coiler;

    Switches()
    {
        outer = Named<CTestSwitch>(root, "outer");
        Named<CTestSwitchBegin>(*outer, "begin");
        a = Named<CTestPlain>(*outer, "a");
        nested = Named<CTestSwitch>(*outer, "nested");
        Named<CTestPlain>(*nested, "x");
        Named<CTestLayTable>(*nested, "x bed");
        Named<CTestSwitchEnd>(*nested, "nested end");
        Named<CTestCoiler>(*nested, "y coiler");
        end = Named<CTestSwitchEnd>(*outer, "end");
        b = Named<CTestPlain>(*outer, "b");
        coiler = Named<CTestCoiler>(*outer, "c");
    }
};

TEST(LayoutQueriesTest, SwitchBranchesAndTheirEnds)
{
    Switches s;
    EXPECT_EQ(s.nested, GetLastMainStreamElement(s.outer));
    EXPECT_TRUE(IsInMainStream(s.outer, s.a));
    EXPECT_FALSE(IsInBypass(s.outer, s.a));
    EXPECT_TRUE(IsInBypass(s.outer, s.end));
    EXPECT_TRUE(IsInBypass(s.outer, s.coiler));
    EXPECT_FALSE(IsInMainStream(s.outer, s.nested->GetChild(0))) << "not a child";

    EXPECT_EQ("c", NameOf(GetSwitchStreamEnd(s.outer, true)));
    EXPECT_EQ("x bed", NameOf(GetSwitchStreamEnd(s.outer, false)))
        << "through the nested switch's main stream";
    EXPECT_EQ("y coiler", NameOf(GetSwitchStreamEnd(s.nested, true)));
    EXPECT_EQ("c", NameOf(GetSwitchBranchEnd(s.outer)));
    EXPECT_EQ(s.a, GetSwitchBranchEnd(s.a)) << "not a switch";
    s.outer->RemoveChild(s.coiler);
    EXPECT_EQ(s.outer, GetSwitchStreamEnd(s.outer, true)) << "a bypass ending with another device";
    EXPECT_EQ(s.outer, GetSwitchBranchEnd(s.outer));

    CTestSwitch empty;
    EXPECT_EQ(nullptr, GetLastMainStreamElement(&empty));
    EXPECT_FALSE(IsInMainStream(&empty, nullptr));
}

TEST(LayoutQueriesTest, SwitchLineColours)
{
    const COLORREF red = RGB(255, 0, 0);
    const COLORREF grey = RGB(192, 192, 192);
    const COLORREF green = RGB(0, 255, 0);
    const COLORREF blue = RGB(0, 0, 255);
    Switches s;
    EXPECT_EQ(red, GetSwitchBranchColour(s.outer)) << "a top-level element";

    s.outer->m_mainColour = green;
    s.outer->m_bypassColour = blue;
    EXPECT_EQ(green, GetSwitchBranchColour(s.a)) << "in a layout without technologies: the branch colours";
    EXPECT_EQ(blue, GetSwitchBranchColour(s.b));
    EXPECT_EQ(blue, GetSwitchBranchColour(s.end));

    s.root.CreateDefaultTechnology();
    s.root.EnsureTechnologyCount(1);
    s.outer->EnsureTechnologyCount(1);
    s.outer->SetCurrentTechnology(0);
    EXPECT_EQ(red, GetSwitchBranchColour(s.a)) << "in a process: red in the active branch";
    EXPECT_EQ(grey, GetSwitchBranchColour(s.b));
    s.outer->m_activeBranch = 1;
    EXPECT_EQ(grey, GetSwitchBranchColour(s.a));
    EXPECT_EQ(red, GetSwitchBranchColour(s.b));

    // The bypass colour goes to the switches of the bypass; the main colour to those of the main
    // stream, and on into their main streams.
    auto* inBypass = Named<CTestSwitch>(*s.outer, "bypass switch");
    SetSwitchBranchState(s.outer, blue);
    EXPECT_EQ(blue, s.outer->m_bypassColour);
    EXPECT_EQ(blue, inBypass->m_mainColour);
    EXPECT_EQ(red, s.nested->m_mainColour);
    SetSwitchMainLineColour(s.outer, green);
    EXPECT_EQ(green, s.nested->m_mainColour);
    EXPECT_EQ(blue, inBypass->m_mainColour);

    InitIntermediateSwitches(&s.root);
    EXPECT_EQ(red, s.outer->m_mainColour) << "directly under the root";
    EXPECT_EQ(red, s.nested->m_mainColour) << "in the main stream: the parent's main colour";
    EXPECT_EQ(blue, inBypass->m_mainColour) << "in the bypass: the parent's bypass colour";
}

TEST(LayoutQueriesTest, CountingUpstreamStopsAtBreakNodes)
{
    Line line;
    EXPECT_EQ(2, CountOfClassBefore(line.s[3], ElementKind::StandBase));
    EXPECT_EQ(3, CountOfClassBefore(line.loop, ElementKind::StandBase));
    EXPECT_EQ(3, CountOfClassBefore(line.s[4], ElementKind::StandBase)) << "ancestors are not counted";
    EXPECT_EQ(0, CountOfClassBefore(line.furnace, ElementKind::StandBase));

    Switches s;
    Named<CTestStand>(*s.outer, "bypass stand");
    Named<CTestStand>(*s.root.GetChild(0)->GetChild(1), "main stand");
    CLayoutElement* after = Named<CTestPlain>(*s.outer, "after");
    EXPECT_EQ(1, CountOfClassBefore(after, ElementKind::StandBase))
        << "the main stream lies beyond the end node";
}

TEST(LayoutQueriesTest, HeatTransferModel)
{
    CTestWaterBox box;
    EXPECT_FALSE(HasHtcModelOne(&box)) << "no group";
    box.CreateDefaultHtcGroup();
    EXPECT_TRUE(HasHtcModel(&box, 0));
    static_cast<CHtcGroupModel*>(box.GetCurrentHtcGroup())->SetModel(1);
    EXPECT_TRUE(HasHtcModelOne(&box));
    CTestRoller roller;
    roller.CreateDefaultHtcGroup();
    EXPECT_FALSE(HasHtcModel(&roller, 0)) << "not a model group";
}

} // namespace
