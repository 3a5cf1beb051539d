// The device-parameters tree: item texts, the heat-transfer paste by structure, the measuring-point
// commands, the context menus by mask and the routing of mouse and keys.

#include "tests/devices_line_ui/LineUiTestSupport.h"

#include "devices/line/InterstandCooling.h"
#include "devices/line/Roller.h"
#include "devices/line/ui/DeviceParametersTree.h"
#include "devices/mill/Mill.h"
#include "devices/mill/RollGap.h"
#include "devices/mill/Stand.h"
#include "devices/mill/StandGroup.h"
#include "model/MeasuringPoint.h"
#include "model/Technology.h"
#include "platform/core/Strings.h"
#include "platform/ui/CommandTables.h"
#include "thermal/HtcGroup.h"

#include <QTest>

#include <functional>
#include <set>

#include <gtest/gtest.h>

namespace {

// Shows every element of the subtree and counts the hooks.
class CTestTree : public CDeviceParametersTreeCtrl {
public:
    QTreeWidgetItem* FillTree(QTreeWidgetItem* parent, CLayoutElement* element) override
    {
        if (!element)
            return nullptr;
        QTreeWidgetItem* item = InsertElementItem(parent, element, -1, -1);
        for (int i = 0; i < element->GetItemCount(); ++i)
            FillTree(item, element->GetItem(i));
        item->setExpanded(true);
        return item;
    }
    void OnTreeRightClick(QPoint) override { ++rightClicks; }
    void OnTreeDoubleClick(QPoint) override { ++doubleClicks; }
    void OnDeleteKey() override { ++deleteKeys; }

    int rightClicks = 0;
    int doubleClicks = 0;
    int deleteKeys = 0;
};

std::unique_ptr<CLayoutElement> NewStand(int extraChildren = 0)
{
    auto stand = std::make_unique<CStand>();
    stand->AddChild(std::make_unique<CRollGap>());
    stand->AddChild(std::make_unique<CRoller>());
    for (int i = 0; i < extraChildren; ++i)
        stand->AddChild(std::make_unique<CRoller>());
    return stand;
}

// An interstand cooling shaped like a stand: the same child count, another class.
std::unique_ptr<CLayoutElement> NewStandShapedCooling()
{
    auto cooling = std::make_unique<CInterstandCooling>();
    cooling->AddChild(std::make_unique<CRollGap>());
    cooling->AddChild(std::make_unique<CRoller>());
    return cooling;
}

// Every group of the subtree tells where it came from by its collection size: start, start + 1, ...
// in pre-order.
void MarkAll(CLayoutElement& element, int start)
{
    std::function<void(CLayoutElement&)> walk = [&](CLayoutElement& e) {
        e.GetCurrentHtcGroup()->SetCountInCollection(start++);
        for (int i = 0; i < e.GetChildCount(); ++i)
            walk(*e.GetChild(i));
    };
    walk(element);
}

std::unique_ptr<CLayoutElement> NewGroup(std::vector<std::unique_ptr<CLayoutElement>> children, int mark)
{
    auto group = std::make_unique<CStandGroup>();
    for (auto& child : children)
        group->AddChild(std::move(child));
    group->EnsureHtcGroupCount(1);
    group->SetCurrentHtcGroup(0);
    MarkAll(*group, mark);
    return group;
}

template <class... T> std::vector<std::unique_ptr<CLayoutElement>> List(T... elements)
{
    std::vector<std::unique_ptr<CLayoutElement>> list;
    (list.push_back(std::move(elements)), ...);
    return list;
}

int Mark(const CLayoutElement& element)
{
    return element.GetCurrentHtcGroup()->GetCountInCollection();
}

// The marks of the element and its subtree in pre-order.
std::vector<int> Marks(const CLayoutElement& element)
{
    std::vector<int> marks{Mark(element)};
    for (int i = 0; i < element.GetChildCount(); ++i) {
        const std::vector<int> child = Marks(*element.GetChild(i));
        marks.insert(marks.end(), child.begin(), child.end());
    }
    return marks;
}

TEST(DeviceParametersTree, ItemTextsNumberStandsThroughTheLayout)
{
    auto layout = lineui::LoadShippedProcess("WireRodMill_WIRE.prj");
    ASSERT_NE(layout, nullptr);
    CMill* mill = lineui::Find<CMill>(*layout);
    ASSERT_NE(mill, nullptr);
    CTestTree tree;
    tree.SetRootElement(mill);
    tree.SetStandOffset(5);
    tree.Refill();
    // The third item in pre-order is selected: mill, stand group 1, its first stand.
    ASSERT_NE(tree.GetSelectedElement(), nullptr);
    EXPECT_TRUE(tree.GetSelectedElement()->IsOfKind(ElementKind::StandBase));
    const QTreeWidgetItem* root = tree.topLevelItem(0);
    EXPECT_EQ(tree.ItemText(root), plat::LoadString(337));
    const QTreeWidgetItem* group = root->child(0);
    EXPECT_EQ(tree.ItemText(group), "Stand Group 1");
    // The second stand of the mill, preceded by five stands elsewhere.
    const CLayoutElement* secondStand = nullptr;
    for (QTreeWidgetItem* item = tree.topLevelItem(0); item; item = tree.GetNextItemPreorder(item)) {
        const CLayoutElement* element = CDeviceParametersTreeCtrl::ElementOf(item);
        if (element->IsOfKind(ElementKind::StandBase) && mill->GetStandNumber(element) == 2) {
            secondStand = element;
            EXPECT_EQ(item->text(0).toStdString(), "Stand 2/7");
        }
    }
    ASSERT_NE(secondStand, nullptr);
    EXPECT_TRUE(tree.SelectElement(secondStand));
    EXPECT_EQ(tree.GetSelectedElement(), secondStand);
    EXPECT_EQ(tree.ItemText(tree.FindItem(tree.topLevelItem(0), secondStand->GetChild(0))), plat::LoadString(360));
}

TEST(DeviceParametersTree, SameStructureNeedsCountsAndClasses)
{
    const auto stand = NewStand();
    const auto group = NewGroup(List(NewStand(), NewStand()), 0);
    struct Case {
        const char* what;
        std::unique_ptr<CLayoutElement> other;
        bool same;
    };
    Case cases[] = {
        {"same shape", NewGroup(List(NewStand(), NewStand()), 0), true},
        {"a stand with another child count", NewGroup(List(NewStand(), NewStand(1)), 0), false},
        {"a cooling shaped like a stand", NewGroup(List(NewStand(), NewStandShapedCooling()), 0), false},
        {"one stand fewer", NewGroup(List(NewStand()), 0), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDeviceParametersTreeCtrl::IsSameStructure(*group, *c.other), c.same) << c.what;
    // A derived class takes the place of its base, not the other way round.
    CRoller roller;
    CWaterBoxRoller waterBoxRoller;
    EXPECT_TRUE(CDeviceParametersTreeCtrl::IsSameStructure(waterBoxRoller, roller));
    EXPECT_FALSE(CDeviceParametersTreeCtrl::IsSameStructure(roller, waterBoxRoller));
    EXPECT_FALSE(CDeviceParametersTreeCtrl::IsSameStructure(*stand, *group));
}

// Pastes of a marked group (marks 100 ...) onto targets (marks 0 ...): leaves first, the element
// last; the first pair that differs stops the paste and keeps what was already pasted.
TEST(DeviceParametersTree, PasteRecursiveStopsAtTheFirstDifference)
{
    const auto source = NewGroup(List(NewStand(), NewStand()), 100);
    // Source marks in pre-order: group 100, stand 101, roll gap 102, roller 103, stand 104, 105, 106.
    struct Case {
        const char* what;
        std::unique_ptr<CLayoutElement> target;
        bool pasted;
        std::vector<int> marks;
    };
    Case cases[] = {
        {"same shape: everything", NewGroup(List(NewStand(), NewStand()), 0), true,
         {100, 101, 102, 103, 104, 105, 106}},
        {"second stand with another child count: the first stand only",
         NewGroup(List(NewStand(), NewStand(1)), 0), false, {0, 101, 102, 103, 4, 5, 6, 7}},
        {"second child a cooling of the same count: the first stand only",
         NewGroup(List(NewStand(), NewStandShapedCooling()), 0), false, {0, 101, 102, 103, 4, 5, 6}},
        {"another count at the top: nothing", NewGroup(List(NewStand()), 0), false, {0, 1, 2, 3}},
    };
    for (Case& c : cases) {
        EXPECT_EQ(CDeviceParametersTreeCtrl::PasteRecursive(*source, *c.target), c.pasted) << c.what;
        EXPECT_EQ(Marks(*c.target), c.marks) << c.what;
    }
    // A stand's groups never go into a cooling of the stand's shape.
    auto cooling = NewStandShapedCooling();
    cooling->EnsureHtcGroupCount(1);
    cooling->SetCurrentHtcGroup(0);
    MarkAll(*cooling, 0);
    EXPECT_FALSE(CDeviceParametersTreeCtrl::PasteRecursive(*source->GetChild(0), *cooling));
    EXPECT_EQ(Marks(*cooling), (std::vector<int>{0, 1, 2}));
}

TEST(DeviceParametersTree, PasteAndPasteToAllThroughTheTree)
{
    auto root = NewGroup(List(NewStand(), NewStandShapedCooling(), NewStand(1), NewStand()), 0);
    // Marks: group 0; stand 1 (2, 3); cooling 4 (5, 6); stand 7 (8, 9, 10); stand 11 (12, 13).
    CTestTree tree;
    tree.SetRootElement(root.get());
    tree.Refill();
    // Nothing to paste yet.
    tree.SelectElement(root->GetChild(3));
    tree.OnPaste();
    EXPECT_EQ(Mark(*root->GetChild(3)), 11);
    // Copy the first stand, mark the clipboard, paste it onto every stand of the group.
    ASSERT_TRUE(tree.SelectElement(root->GetChild(0)));
    tree.OnCopy();
    CLayoutElement* clip = tree.GetClipboardElement();
    ASSERT_NE(clip, nullptr);
    EXPECT_NE(clip, root->GetChild(0));
    MarkAll(*clip, 200);
    tree.SelectElement(root.get());
    tree.OnPasteToAll();
    // The cooling is of another class and skipped; the stand of another shape fails; the last
    // stand is pasted all the same.
    EXPECT_EQ(Marks(*root), (std::vector<int>{0, 200, 201, 202, 4, 5, 6, 7, 8, 9, 10, 200, 201, 202}));
    EXPECT_EQ(tree.GetSelectedElement(), root.get());
    // Paste onto the cooling: nothing; onto the stand of the same shape: its subtree.
    auto target = NewGroup(List(NewStand()), 0);
    tree.SetRootElement(target.get());
    tree.Refill();
    tree.SelectElement(target->GetChild(0));
    tree.OnPaste();
    EXPECT_EQ(Marks(*target), (std::vector<int>{0, 200, 201, 202}));
    EXPECT_EQ(tree.GetSelectedElement(), target->GetChild(0));
    // A second copy replaces the clipboard.
    tree.SelectElement(target.get());
    tree.OnCopy();
    EXPECT_TRUE(tree.GetClipboardElement()->IsOfKind(ElementKind::StandGroupBase));
}

TEST(DeviceParametersTree, MeasuringPointModeAndDeleteMeasuringPoints)
{
    // The points of a stand show as items after it, in its stand group.
    auto group = NewGroup(List(NewStand()), 0);
    group->EnsureTechnologyCount(1);
    group->SetCurrentTechnology(0);
    CLayoutElement* stand = group->GetChild(0);
    for (int i = 0; i < 2; ++i) {
        auto point = std::make_unique<CMeasuringPoint>(stand);
        point->SetOwnerDevice(stand);
        stand->GetCurrentTechnology()->AddElement(std::move(point));
    }
    CTestTree tree;
    tree.SetRootElement(group.get());
    tree.SetMeasuringPointMode(1);
    tree.resize(300, 300);
    tree.show();
    tree.Refill();
    auto doubleClick = [&](const CLayoutElement* element) {
        ASSERT_TRUE(tree.SelectElement(element));
        const QRect rect = tree.visualItemRect(tree.currentItem());
        QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, rect.center());
    };
    // A device item does nothing in measuring-point mode; a point opens.
    doubleClick(stand);
    EXPECT_EQ(tree.doubleClicks, 0);
    doubleClick(stand->GetCurrentTechnology()->GetElement(1));
    EXPECT_EQ(tree.doubleClicks, 1);
    tree.SetMeasuringPointMode(0);
    doubleClick(group.get());
    EXPECT_EQ(tree.doubleClicks, 2);
    // Modify on a point runs its device's point editor, which may remove the point itself.
    const CLayoutElement::MeasuringPointsEditor previous = CLayoutElement::GetMeasuringPointsEditor();
    CLayoutElement::SetMeasuringPointsEditor([](CLayoutElement::MeasuringPointsEdit& edit, QWidget*) {
        edit.elements.Remove(edit.elements.GetAt(0));
        return IDOK;
    });
    ASSERT_TRUE(tree.SelectElement(stand->GetCurrentTechnology()->GetElement(0)));
    EXPECT_TRUE(tree.OnCommand(CDeviceParametersTreeCtrl::ID_MODIFY_MEASURING_POINTS));
    CLayoutElement::SetMeasuringPointsEditor(previous);
    ASSERT_EQ(stand->GetCurrentTechnology()->GetElementCount(), 1);
    EXPECT_EQ(tree.GetSelectedElement(), stand);
    // Delete Measuring Points on one point removes every point of the device's technology.
    ASSERT_TRUE(tree.SelectElement(stand->GetCurrentTechnology()->GetElement(0)));
    EXPECT_TRUE(tree.OnCommand(CDeviceParametersTreeCtrl::ID_DELETE_MEASURING_POINTS));
    EXPECT_EQ(stand->GetCurrentTechnology()->GetElementCount(), 0);
    EXPECT_EQ(tree.GetSelectedElement(), stand);
}

TEST(DeviceParametersTree, MenusByMaskAndTheMouseAndKeys)
{
    using plat::MenuItem;
    const plat::MenuTable menu{1, {MenuItem::Popup("", {MenuItem::Command(11, "A"), MenuItem::Separator(),
                                                        MenuItem::Command(13, "C"), MenuItem::Command(14, "D")})}};
    auto group = NewGroup(List(NewStand(), NewStand()), 0);
    CTestTree tree;
    tree.SetRootElement(group.get());
    tree.resize(300, 300);
    tree.show();
    tree.Refill();
    std::vector<std::set<unsigned>> greyed;
    unsigned answer = 0;
    const plat::PopupMenuSeam previous = plat::SetPopupMenuSeam([&](const plat::PopupMenuRequest& request) {
        greyed.push_back(request.grayed);
        return answer;
    });
    struct Case {
        int mask;
        bool shown;
        std::set<unsigned> greyed;
    };
    // Item n ⇔ bit 2ⁿ, the separator counted as item 1.
    const Case cases[] = {
        {0, false, {}}, {2, false, {}}, {1, true, {13, 14}}, {4, true, {11, 14}}, {13, true, {}},
    };
    for (const Case& c : cases) {
        greyed.clear();
        EXPECT_EQ(tree.ShowContextMenu(menu, c.mask, {}), 0u);
        ASSERT_EQ(greyed.size(), c.shown ? 1u : 0u) << c.mask;
        if (c.shown) {
            EXPECT_EQ(greyed.front(), c.greyed) << c.mask;
        }
    }
    // A greyed command is not run even when answered.
    answer = 11;
    EXPECT_EQ(tree.ShowContextMenu(menu, 4, {}), 0u);
    answer = 13;
    EXPECT_EQ(tree.ShowContextMenu(menu, 4, {}), 13u);
    plat::SetPopupMenuSeam(previous);

    // A right click selects the item under it first; the Menu key acts as a right click; Delete
    // reaches its hook.
    const QRect second = tree.visualItemRect(tree.FindItem(tree.topLevelItem(0), group->GetChild(1)));
    QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, second.center());
    EXPECT_EQ(tree.rightClicks, 1);
    EXPECT_EQ(tree.GetSelectedElement(), group->GetChild(1));
    QTest::keyClick(&tree, Qt::Key_Menu);
    EXPECT_EQ(tree.rightClicks, 2);
    QTest::keyClick(&tree, Qt::Key_Delete);
    EXPECT_EQ(tree.deleteKeys, 1);
}

} // namespace
