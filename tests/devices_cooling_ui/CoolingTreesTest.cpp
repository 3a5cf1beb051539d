// The trees of the roller conveyor and the water box in the dialogs that host them, on the shipped
// wire-rod line: menus through the popup seam, the masks the editors hand in, the structure lock,
// the deletion selections and the heat-transfer paste with a scripted group editor.

#include "CoolingUiTestSupport.h"

#include "devices/cooling/Stelmor.h"
#include "devices/cooling/WaterBox.h"
#include "devices/cooling/ui/StelmorDialogs.h"
#include "devices/cooling/ui/StelmorTrees.h"
#include "devices/cooling/ui/WaterBoxDialogs.h"
#include "devices/cooling/ui/WaterBoxTrees.h"
#include "model/MeasuringPoint.h"
#include "model/Technology.h"
#include "platform/core/Strings.h"
#include "platform/ui/PopupMenu.h"
#include "thermal/HtcGroup.h"
#include "thermal/SpecialGroups.h"

#include <QComboBox>
#include <QTest>

#include <deque>
#include <set>

using lineui::Find;
using testsupport::ModalScript;

namespace {

// Answers the context menus from a queue and records each one shown: its first command (which
// names the menu) and its greyed commands.
class MenuSpy {
public:
    struct Shown {
        unsigned first = 0;
        std::set<unsigned> greyed;
    };
    MenuSpy()
    {
        m_previous = plat::SetPopupMenuSeam([this](const plat::PopupMenuRequest& request) {
            shown.push_back({request.popup->items.front().id, request.grayed});
            if (answers.empty())
                return 0u;
            const unsigned answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }
    ~MenuSpy() { plat::SetPopupMenuSeam(m_previous); }

    std::vector<Shown> shown;
    std::deque<unsigned> answers;

private:
    plat::PopupMenuSeam m_previous;
};

// The element's menu as the Menu key opens it, answered with the command (0: none). The menu
// shown, or first = 0 when none opened.
MenuSpy::Shown OpenMenu(MenuSpy& menus, CDeviceParametersTreeCtrl& tree, const CLayoutElement* element,
                        unsigned answer = 0)
{
    EXPECT_TRUE(tree.SelectElement(element));
    const std::size_t before = menus.shown.size();
    menus.answers.assign(answer ? 1 : 0, answer);
    QTest::keyClick(&tree, Qt::Key_Menu);
    menus.answers.clear();
    return menus.shown.size() > before ? menus.shown.back() : MenuSpy::Shown{};
}

std::vector<CLayoutElement*> Children(const CLayoutElement& element)
{
    std::vector<CLayoutElement*> children;
    for (int i = 0; i < element.GetChildCount(); ++i)
        children.push_back(element.GetChild(i));
    return children;
}

// The device's children as the layout file keeps them: class and length.
std::vector<std::pair<std::string, double>> Shape(const CLayoutElement& device)
{
    std::vector<std::pair<std::string, double>> shape;
    for (const CLayoutElement* child : Children(device))
        shape.emplace_back(child->GetTypeName(), child->GetLength());
    return shape;
}

// The texts of the item and its subtree, in pre-order.
std::vector<std::string> Texts(const CDeviceParametersTreeCtrl& tree)
{
    std::vector<std::string> texts;
    for (QTreeWidgetItem* item = tree.topLevelItem(0); item; item = tree.GetNextItemPreorder(item))
        texts.push_back(tree.ItemText(item));
    return texts;
}

class CoolingTrees : public ::testing::Test {
protected:
    void SetUp() override
    {
        layout = coolingui::ShippedWireLine();
        ASSERT_NE(layout, nullptr);
        conveyor = Find<CStelmor>(*layout);
        box = Find<CWaterBox>(*layout);
        ASSERT_NE(conveyor, nullptr);
        ASSERT_NE(box, nullptr);
        ASSERT_GE(conveyor->GetSections().size(), 3u);
        ASSERT_GE(box->GetChildCount(), 3);
        ASSERT_TRUE(box->GetChild(box->GetChildCount() - 1)->IsOfKind(ElementKind::Roller));
    }
    void TearDown() override { CHtcGroup::SetEditor(nullptr); }

    std::unique_ptr<CLayout> layout;
    CStelmor* conveyor = nullptr;
    CWaterBox* box = nullptr;
    plat::MessageBoxRecorder boxes;
    MenuSpy menus;
};

// Roller conveyor ----------------------------------------------------------------------------------

TEST_F(CoolingTrees, ConveyorLayoutTreePastesCopiesAndAddsSections)
{
    const int count = conveyor->GetChildCount();
    ModalScript script;
    script.Then([&](plat::DialogBase& base) {
        CStelmorTree& tree = *dynamic_cast<CStelmorLayoutParameters&>(base).GetTree();
        std::vector<std::string> texts{plat::LoadString(354)};
        for (int i = 1; i <= count; ++i)
            texts.push_back(plat::LoadString(365) + " " + std::to_string(i));
        EXPECT_EQ(Texts(tree), texts);
        // Conveyor mask 1: Paste is grey until a section was copied; section mask 31: all items.
        EXPECT_EQ(OpenMenu(menus, tree, conveyor).greyed, std::set<unsigned>{32843});
        EXPECT_EQ(OpenMenu(menus, tree, conveyor->GetChild(0)).first, 32845u);
        EXPECT_TRUE(menus.shown.back().greyed.empty());
        // A greyed Paste does nothing even when chosen.
        OpenMenu(menus, tree, conveyor, 32843);
        EXPECT_EQ(conveyor->GetChildCount(), count);

        OpenMenu(menus, tree, conveyor->GetChild(1), 32846); // Copy
        EXPECT_TRUE(OpenMenu(menus, tree, conveyor, 32843).greyed.empty());
        ASSERT_EQ(conveyor->GetChildCount(), count + 1);
        CLayoutElement* pasted = conveyor->GetChild(count);
        EXPECT_TRUE(pasted->IsEqual(*conveyor->GetChild(1)));
        EXPECT_EQ(tree.GetSelectedElement(), pasted);

        // A new section whose dialog is cancelled does not stay; a confirmed one is selected.
        {
            ModalScript inner;
            inner.ThenCancel();
            OpenMenu(menus, tree, conveyor, 32844);
            EXPECT_EQ(inner.Shown(), std::vector<unsigned>{CStelmorSectionLayoutParameters::IDD});
        }
        EXPECT_EQ(conveyor->GetChildCount(), count + 1);
        {
            ModalScript inner;
            inner.Then([](plat::DialogBase& section) { section.DispatchCommand(IDOK); });
            OpenMenu(menus, tree, conveyor, 32844);
        }
        ASSERT_EQ(conveyor->GetChildCount(), count + 2);
        EXPECT_EQ(tree.GetSelectedElement(), conveyor->GetChild(count + 1));
        EXPECT_EQ(Texts(tree).size(), static_cast<std::size_t>(count + 3));
        EXPECT_NE(conveyor->GetChild(count + 1)->GetCurrentTechnology(), nullptr)
            << "a new section takes the technologies its neighbours have";
        base.DispatchCommand(IDOK);
    });
    ASSERT_EQ(conveyor->EditLayoutParameters(), IDOK);
    EXPECT_EQ(script.Unexpected(), 0);
    auto reloaded = lineui::SaveAndReload(*layout, "stelmor_tree");
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(Shape(*Find<CStelmor>(*reloaded)), Shape(*conveyor));
}

TEST_F(CoolingTrees, DeletedSectionHandsTheSelectionOn)
{
    // Three sections a, b, c: deleting b selects c, then deleting c selects a, then deleting a
    // leaves the conveyor selected; OK is refused then (799) and Cancel brings all back.
    while (conveyor->GetChildCount() > 3)
        conveyor->RemoveChildAt(3);
    const auto before = lineui::Copy(*layout);
    const std::vector<CLayoutElement*> abc = Children(*conveyor);
    ModalScript script;
    script.Then([&](plat::DialogBase& base) {
        CStelmorTree& tree = *dynamic_cast<CStelmorLayoutParameters&>(base).GetTree();
        struct Case {
            CLayoutElement* deleted;
            const CLayoutElement* selected;
        };
        const Case cases[] = {{abc[1], abc[2]}, {abc[2], abc[0]}, {abc[0], conveyor}};
        // No keeps the section.
        boxes.Answer(IDNO);
        tree.SelectElement(abc[1]);
        QTest::keyClick(&tree, Qt::Key_Delete);
        EXPECT_EQ(conveyor->GetChildCount(), 3);
        for (const Case& c : cases) {
            boxes.Answer(IDYES);
            tree.SelectElement(c.deleted);
            QTest::keyClick(&tree, Qt::Key_Delete);
            EXPECT_EQ(tree.GetSelectedElement(), c.selected);
        }
        EXPECT_EQ(conveyor->GetChildCount(), 0);
        boxes.Clear();
        base.DispatchCommand(IDOK);
        EXPECT_TRUE(base.isVisible());
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{plat::LoadString(799)});
        base.DispatchCommand(IDCANCEL);
    });
    EXPECT_EQ(conveyor->EditLayoutParameters(), IDCANCEL);
    EXPECT_TRUE(layout->IsEqual(*before));
}

TEST_F(CoolingTrees, StructureLockLeavesNoMenuAndIgnoresDelete)
{
    // While a process edits the layout, neither the conveyor's nor the water box's tree offers a
    // menu or deletes; a double click still opens the layout dialog of a section.
    layout->SetModifyLayoutFlag(1);
    const auto before = lineui::Copy(*layout);
    struct Case {
        CLayoutElement* device;
        CLayoutElement* section;
        unsigned sectionDialog;
    };
    const Case cases[] = {{conveyor, conveyor->GetChild(0), CStelmorSectionLayoutParameters::IDD},
                          {box, box->GetChild(0), CWaterBoxSectionLayoutParameters::IDD}};
    for (const Case& c : cases) {
        ModalScript script;
        script.Then([&](plat::DialogBase& base) {
            auto& tree = *base.findChild<CDeviceParametersTreeCtrl*>();
            EXPECT_EQ(OpenMenu(menus, tree, c.device).first, 0u);
            EXPECT_EQ(OpenMenu(menus, tree, c.section).first, 0u);
            QTest::keyClick(&tree, Qt::Key_Delete);
            ModalScript inner;
            inner.ThenCancel();
            const QRect rect = tree.visualItemRect(tree.currentItem());
            QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, rect.center());
            EXPECT_EQ(inner.Shown(), std::vector<unsigned>{c.sectionDialog});
            base.DispatchCommand(IDOK);
        });
        EXPECT_EQ(c.device->EditLayoutParameters(), IDOK);
    }
    EXPECT_TRUE(menus.shown.empty());
    EXPECT_TRUE(boxes.Texts().empty()) << "no delete confirmation";
    EXPECT_TRUE(layout->IsEqual(*before));
}

TEST_F(CoolingTrees, MeasuringPointDialogAddsPointsToSectionsWithout)
{
    CLayoutElement* section = conveyor->GetChild(1);
    int edits = 0;
    CLayoutElement::SetMeasuringPointsEditor([&](CLayoutElement::MeasuringPointsEdit& edit, QWidget*) {
        ++edits;
        auto point = std::make_unique<CMeasuringPoint>(&edit.device);
        point->SetOwnerDevice(&edit.device);
        edit.elements.Add(std::move(point));
        return IDOK;
    });
    const auto before = lineui::Copy(*layout);
    ModalScript script;
    script.Then([&](plat::DialogBase& base) {
        EXPECT_EQ(base.GetTemplateId(), CStelmorMpParameters::IDD);
        CStelmorTree& tree = *dynamic_cast<CStelmorMpParameters&>(base).GetTree();
        EXPECT_EQ(OpenMenu(menus, tree, conveyor).first, 0u) << "the conveyor has no menu";
        EXPECT_EQ(OpenMenu(menus, tree, section, 32958).first, 32958u);
        ASSERT_EQ(edits, 1);
        const CLayoutElement* point = section->GetCurrentTechnology()->GetElement(0);
        ASSERT_NE(point, nullptr);
        EXPECT_NE(tree.FindItem(tree.topLevelItem(0), point), nullptr) << "points show in this mode";
        EXPECT_EQ(OpenMenu(menus, tree, section).first, 0u) << "a section with a point has no menu";
        EXPECT_EQ(OpenMenu(menus, tree, point).greyed, std::set<unsigned>{});
        QTest::keyClick(&tree, Qt::Key_Delete);
        EXPECT_EQ(section->GetCurrentTechnology()->GetElementCount(), 0);
        EXPECT_EQ(tree.GetSelectedElement(), section);
        OpenMenu(menus, tree, section, 32958);
        base.DispatchCommand(IDCANCEL);
    });
    EXPECT_EQ(conveyor->EditMeasuringPoints(), IDCANCEL);
    CLayoutElement::SetMeasuringPointsEditor(nullptr);
    EXPECT_EQ(edits, 2);
    EXPECT_TRUE(layout->IsEqual(*before)) << "Cancel takes the points away";
}

// The standard model's sections tree: Paste and Paste to All grey until a copy, then a section's
// group (changed by the scripted editor) goes to one section or to all.
TEST_F(CoolingTrees, ConveyorHeatTransferTreeCopiesSectionGroups)
{
    ASSERT_NE(conveyor->GetStelmorGroup(), nullptr);
    conveyor->GetStelmorGroup()->SetModel(0);
    const std::vector<CLayoutElement*> sections = Children(*conveyor);
    std::vector<std::string> titles;
    CHtcGroup::SetEditor([&](CHtcGroup& group, const std::string& title, QWidget*) {
        titles.push_back(title);
        group.SetActiveCollection(group.GetActiveCollection() + 7);
        return 1;
    });
    auto group = [](const CLayoutElement* element) { return element->GetCurrentHtcGroup(); };
    const auto before = lineui::Copy(*layout);
    ModalScript script;
    script.Then([&](plat::DialogBase& base) {
        EXPECT_EQ(base.GetTemplateId(), CStelmorHtcParameters::IDD);
        CStelmorHtcTree& tree = *dynamic_cast<CStelmorHtcParameters&>(base).GetTree();
        EXPECT_EQ(OpenMenu(menus, tree, conveyor).first, 0u) << "Paste to All grey: no menu";
        EXPECT_EQ(OpenMenu(menus, tree, sections[0]).greyed, std::set<unsigned>{32913});
        // Modify by double click, titled with the item's text.
        tree.SelectElement(sections[0]);
        QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {},
                           tree.visualItemRect(tree.currentItem()).center());
        EXPECT_EQ(titles, std::vector<std::string>{plat::LoadString(365) + " 1"});
        ASSERT_FALSE(group(sections[0])->IsEqual(*group(sections[1])));
        // The Delete key removes nothing here.
        QTest::keyClick(&tree, Qt::Key_Delete);
        EXPECT_EQ(conveyor->GetChildCount(), static_cast<int>(sections.size()));

        OpenMenu(menus, tree, sections[0], 32911); // Copy
        EXPECT_TRUE(OpenMenu(menus, tree, sections[1], 32913).greyed.empty());
        EXPECT_TRUE(group(sections[1])->IsEqual(*group(sections[0])));
        EXPECT_FALSE(group(sections[2])->IsEqual(*group(sections[0])));
        EXPECT_TRUE(OpenMenu(menus, tree, conveyor, 32934).greyed.empty());
        for (const CLayoutElement* section : sections)
            EXPECT_TRUE(group(section)->IsEqual(*group(sections[0])));
        base.DispatchCommand(IDCANCEL);
    });
    EXPECT_EQ(conveyor->EditHtcGroup(), 0);
    EXPECT_TRUE(layout->IsEqual(*before)) << "Cancel restores every group";

    // Cancel restored the conveyor from its copy: the sections are new objects.
    const std::vector<CLayoutElement*> restored = Children(*conveyor);
    script.Then([&](plat::DialogBase& base) {
        CStelmorHtcTree& tree = *dynamic_cast<CStelmorHtcParameters&>(base).GetTree();
        tree.SelectElement(restored[2]);
        tree.OnCommand(CStelmorHtcTree::ID_MODIFY_HTC);
        base.DispatchCommand(IDOK);
    });
    EXPECT_EQ(conveyor->EditHtcGroup(), 1);
    EXPECT_FALSE(group(restored[2])->IsEqual(*group(restored[1])));
}

// Water box ----------------------------------------------------------------------------------------

TEST_F(CoolingTrees, WaterBoxLayoutTreeKeepsSectionsBeforeTheRoller)
{
    // Down to one section and the roller.
    while (box->GetChildCount() > 2)
        box->RemoveChildAt(1);
    CLayoutElement* first = box->GetChild(0);
    CLayoutElement* roller = box->GetChild(1);
    ModalScript script;
    script.Then([&](plat::DialogBase& base) {
        CWaterBoxTree& tree = *dynamic_cast<CWaterBoxLayoutParameters&>(base).GetTree();
        EXPECT_EQ(Texts(tree), (std::vector<std::string>{plat::LoadString(348), plat::LoadString(547) + " 1",
                                                         plat::LoadString(359)}));
        // Water box mask 1, section mask 7; a roller has no menu.
        EXPECT_EQ(OpenMenu(menus, tree, box).greyed, std::set<unsigned>{32842});
        EXPECT_TRUE(OpenMenu(menus, tree, first).greyed.empty());
        EXPECT_EQ(OpenMenu(menus, tree, roller).first, 0u);

        // A new section goes before the roller; a cancelled one is removed again.
        {
            ModalScript inner;
            inner.ThenCancel();
            OpenMenu(menus, tree, box, 32836);
            EXPECT_EQ(inner.Shown(), std::vector<unsigned>{CWaterBoxSectionLayoutParameters::IDD});
        }
        EXPECT_EQ(Children(*box), (std::vector<CLayoutElement*>{first, roller}));
        {
            ModalScript inner;
            inner.ThenText(CWaterBoxSectionLayoutParameters::IDC_LENGTH, "750");
            OpenMenu(menus, tree, box, 32836);
        }
        ASSERT_EQ(box->GetChildCount(), 3);
        CLayoutElement* added = box->GetChild(1);
        EXPECT_DOUBLE_EQ(added->GetLength(), 0.75);
        EXPECT_EQ(tree.GetSelectedElement(), added);
        EXPECT_EQ(box->GetChild(2), roller);

        // Deleting: the next section, the one before when the roller follows, the water box last.
        OpenMenu(menus, tree, added, 32838); // Copy
        {
            ModalScript inner;
            inner.ThenText(CWaterBoxSectionLayoutParameters::IDC_LENGTH, "500");
            OpenMenu(menus, tree, box, 32836);
        }
        ASSERT_EQ(box->GetChildCount(), 4);
        CLayoutElement* third = box->GetChild(2);
        struct Case {
            CLayoutElement* deleted;
            const CLayoutElement* selected;
        };
        const Case cases[] = {{first, added}, {third, added}, {added, box}};
        for (const Case& c : cases) {
            boxes.Answer(IDYES);
            tree.SelectElement(c.deleted);
            QTest::keyClick(&tree, Qt::Key_Delete);
            EXPECT_EQ(tree.GetSelectedElement(), c.selected);
        }
        EXPECT_EQ(Children(*box), std::vector<CLayoutElement*>{roller});

        // A copied section pasted into a water box without sections goes before the roller.
        EXPECT_TRUE(OpenMenu(menus, tree, box, 32842).greyed.empty());
        ASSERT_EQ(box->GetChildCount(), 2);
        EXPECT_TRUE(box->GetChild(0)->IsOfKind(ElementKind::WaterBoxSection));
        EXPECT_DOUBLE_EQ(box->GetChild(0)->GetLength(), 0.75);
        EXPECT_EQ(box->GetChild(1), roller);
        EXPECT_EQ(tree.GetSelectedElement(), box->GetChild(0));
        base.DispatchCommand(IDOK);
    });
    ASSERT_EQ(box->EditLayoutParameters(), IDOK);
    auto reloaded = lineui::SaveAndReload(*layout, "waterbox_tree");
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(Shape(*Find<CWaterBox>(*reloaded)), Shape(*box));
}

TEST_F(CoolingTrees, WaterBoxHeatTransferTreeByModel)
{
    auto* group = plat::DynamicDowncast<CHtcGroupModel>(box->GetCurrentHtcGroup());
    ASSERT_NE(group, nullptr);
    group->SetModel(1);
    const std::vector<CLayoutElement*> children = Children(*box);
    CLayoutElement* roller = children.back();
    const int sectionCount = static_cast<int>(children.size()) - 1;
    std::vector<std::string> titles;
    CHtcGroup::SetEditor([&](CHtcGroup& edited, const std::string& title, QWidget*) {
        titles.push_back(title);
        edited.SetActiveCollection(edited.GetActiveCollection() + 7);
        return 1;
    });
    auto groupOf = [](const CLayoutElement* element) { return element->GetCurrentHtcGroup(); };
    const auto before = lineui::Copy(*layout);
    ModalScript script;
    script.Then([&](plat::DialogBase& base) {
        auto& dialog = dynamic_cast<CWaterBoxHtcParameters&>(base);
        CWaterBoxHtcTree& tree = *dialog.GetTree();
        // Parametric: one "Water box sections" item for all sections, then the roller.
        EXPECT_EQ(Texts(tree), (std::vector<std::string>{plat::LoadString(348), plat::LoadString(975),
                                                         plat::LoadString(359)}));
        EXPECT_EQ(OpenMenu(menus, tree, box).first, 0u) << "nothing on the water box's own item";
        tree.setCurrentItem(tree.topLevelItem(0)->child(0));
        QTest::keyClick(&tree, Qt::Key_Menu);
        ASSERT_FALSE(menus.shown.empty());
        EXPECT_EQ(menus.shown.back().first, 33043u);
        EXPECT_TRUE(menus.shown.back().greyed.empty());

        // Standard: the sections are listed.
        auto* models = dialog.ControlAs<QComboBox>(CWaterBoxHtcParameters::IDC_MODEL);
        models->setCurrentIndex(models->findData(0));
        emit models->activated(models->currentIndex());
        EXPECT_EQ(Texts(tree).size(), static_cast<std::size_t>(sectionCount + 2));
        // Water box mask 0, section mask 3: Paste and Paste to All wait for a copy.
        EXPECT_EQ(OpenMenu(menus, tree, box).first, 0u);
        EXPECT_EQ(OpenMenu(menus, tree, children[0]).greyed, std::set<unsigned>{32900});
        tree.SelectElement(children[0]);
        tree.OnCommand(CWaterBoxHtcTree::ID_MODIFY_HTC);
        OpenMenu(menus, tree, children[0], 32898); // Copy
        EXPECT_TRUE(OpenMenu(menus, tree, children[1], 32900).greyed.empty());
        EXPECT_TRUE(groupOf(children[1])->IsEqual(*groupOf(children[0])));
        const auto rollerGroup = groupOf(roller)->Clone();
        EXPECT_TRUE(OpenMenu(menus, tree, box, 32933).greyed.empty());
        for (int i = 0; i < sectionCount; ++i)
            EXPECT_TRUE(groupOf(children[i])->IsEqual(*groupOf(children[0]))) << i;
        EXPECT_TRUE(groupOf(roller)->IsEqual(*rollerGroup)) << "Paste to All skips the roller";
        // The roller opens its group by double click; Delete does nothing.
        tree.SelectElement(roller);
        QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {},
                           tree.visualItemRect(tree.currentItem()).center());
        QTest::keyClick(&tree, Qt::Key_Delete);
        EXPECT_EQ(box->GetChildCount(), sectionCount + 1);
        base.DispatchCommand(IDCANCEL);
    });
    EXPECT_EQ(box->EditHtcGroup(), 0);
    EXPECT_EQ(titles, (std::vector<std::string>{plat::LoadString(547) + " 1", plat::LoadString(359)}));
    EXPECT_TRUE(layout->IsEqual(*before)) << "Cancel restores the model and every group";
    EXPECT_TRUE(boxes.Texts().empty());
}

} // namespace
