// The mills' layout, heat-transfer and measuring-point dialogs with their structure trees, on the
// shipped wire-rod and bar lines: menus through the popup seam, messages by string id.

#include "tests/devices_mill_ui/TreeTestSupport.h"

#include "devices/line/InterstandCooling.h"
#include "devices/mill/Mill.h"
#include "devices/mill/ReversingMill.h"
#include "devices/mill/StandGroup.h"
#include "devices/mill/ui/MillEditors.h"
#include "devices/mill/ui/MillTreeMenus.h"
#include "devices/mill/ui/MillTrees.h"
#include "platform/core/Strings.h"
#include "platform/ui/OneLineEdit.h"
#include "platform/ui/UpDown.h"
#include "thermal/HtcGroup.h"

#include <QLineEdit>
#include <QTest>

using lineui::Find;
using testsupport::ModalScript;
using treetest::Choose;
using treetest::MenuOf;
using treetest::MenuSeam;

namespace {

std::string Text(unsigned id)
{
    return plat::LoadString(id);
}

// Runs the step on the dialog's tree.
template <class Tree> Tree& TreeOf(plat::DialogBase& dialog, unsigned id)
{
    auto* tree = dialog.ControlAs<Tree>(id);
    EXPECT_NE(tree, nullptr);
    return *tree;
}

TEST(MillEditors, LayoutDialogRefusesAnIncompleteMillAndCancelRestoresIt)
{
    auto layout = lineui::LoadShippedProcess("WireRodMill_WIRE.prj");
    ASSERT_NE(layout, nullptr);
    CMill* mill = Find<CMill>(*layout); // one stand group of six stands
    ASSERT_NE(mill, nullptr);
    const auto before = lineui::Copy(*layout);
    plat::MessageBoxRecorder boxes;
    MenuSeam seam;
    ModalScript script;
    script.Then([&](plat::DialogBase& dialog) {
        EXPECT_EQ(dialog.GetTemplateId(), CMillLayoutParameters::IDD);
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Mill Layout - CONTINUOUS MILL");
        auto& tree = TreeOf<CMillTree>(dialog, CMillLayoutParameters::IDC_TREE);
        // A name takes at most 30 characters.
        auto* name = dialog.ControlAs<QLineEdit>(CMillLayoutParameters::IDC_NAME);
        EXPECT_EQ(plat::CharacterLimit(name), 30);
        name->setText(QString(31, 'x'));
        EXPECT_EQ(name->text().size(), 30);
        // A new stand whose dialog is cancelled goes again.
        CLayoutElement* group = mill->GetChild(0);
        {
            ModalScript standDialog;
            standDialog.ThenCancel();
            EXPECT_TRUE(Choose(tree, seam, group, ID_NEW_STAND));
            EXPECT_EQ(standDialog.Shown(), std::vector<unsigned>{145});
        }
        EXPECT_EQ(group->GetChildCount(), 6);
        // An empty new stand group: 434 comes before the count of groups is looked at.
        EXPECT_TRUE(Choose(tree, seam, mill, ID_NEW_STAND_GROUP));
        ASSERT_EQ(mill->GetChildCount(), 2);
        EXPECT_EQ(tree.GetSelectedElement(), mill->GetChild(1));
        dialog.DispatchCommand(IDOK);
        EXPECT_TRUE(dialog.isVisible());
        // Both groups deleted with the Delete key: the mill is left selected, and refused with 440.
        boxes.Answer(IDYES);
        boxes.Answer(IDYES);
        for (int i : {1, 0}) {
            tree.SelectElement(mill->GetChild(i));
            QTest::keyClick(&tree, Qt::Key_Delete);
        }
        EXPECT_EQ(mill->GetChildCount(), 0);
        EXPECT_EQ(tree.GetSelectedElement(), mill);
        dialog.DispatchCommand(IDOK);
        EXPECT_TRUE(dialog.isVisible());
        dialog.DispatchCommand(IDCANCEL);
    });
    EXPECT_EQ(mill->EditLayoutParameters(), IDCANCEL);
    const std::vector<std::string> texts = boxes.Texts();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts.front(), Text(434));
    EXPECT_EQ(texts.back(), Text(440));
    EXPECT_TRUE(layout->IsEqual(*before));
    EXPECT_EQ(script.Unexpected(), 0);
}

TEST(MillEditors, LayoutDialogSpinNameAndColourAreSavedAndReloaded)
{
    auto layout = lineui::LoadShippedProcess("WireRodMill_WIRE.prj");
    ASSERT_NE(layout, nullptr);
    CMill* mill = Find<CMill>(*layout, 1);
    ASSERT_NE(mill, nullptr);
    ModalScript script;
    script.Then([&](plat::DialogBase& dialog) {
        auto* spin = dialog.ControlAs<plat::UpDown>(CMillLayoutParameters::IDC_SPIN);
        ASSERT_NE(spin, nullptr);
        EXPECT_EQ(spin->GetPos(), static_cast<int>(mill->GetSymbolScale() * 10.0));
        spin->SetPos(14);
        spin->Step(+1);
        // The edit shows the value after the step.
        EXPECT_EQ(dialog.GetDlgItemText(CMillLayoutParameters::IDC_SYMBOL_SIZE), "1.5");
        dialog.SetDlgItemText(CMillLayoutParameters::IDC_NAME, "Intermediate");
        dialog.DispatchCommand(IDOK);
    });
    ASSERT_EQ(mill->EditLayoutParameters(), IDOK);
    EXPECT_EQ(mill->GetName(), "Intermediate");
    EXPECT_DOUBLE_EQ(mill->GetSymbolScale(), 1.5);
    EXPECT_DOUBLE_EQ(mill->GetChild(0)->GetChild(0)->GetSymbolScale(), 1.5);
    const auto reloaded = lineui::SaveAndReload(*layout, "mill_layout");
    ASSERT_NE(reloaded, nullptr);
    EXPECT_TRUE(reloaded->IsEqual(*layout));
    // Outside a layout the dialog does not apply.
    CMill loose;
    EXPECT_EQ(loose.EditLayoutParameters(), 2);
    EXPECT_EQ(loose.EditHtcGroup(), 0);
}

// Where a new interstand cooling and a pasted one may go; the deletions and their selections.
TEST(MillEditors, NewCoolingsOnlyWhereAllowedAndDeletions)
{
    auto layout = lineui::LoadShippedProcess("WireRodMill_WIRE.prj");
    ASSERT_NE(layout, nullptr);
    CMill* mill = Find<CMill>(*layout, 1); // two groups of four stands
    ASSERT_NE(mill, nullptr);
    const auto before = lineui::Copy(*layout);
    plat::MessageBoxRecorder boxes;
    MenuSeam seam;
    ModalScript script;
    script.Then([&](plat::DialogBase& dialog) {
        auto& tree = TreeOf<CMillTree>(dialog, CMillLayoutParameters::IDC_TREE);
        CLayoutElement* first = mill->GetChild(0);
        CLayoutElement* last = mill->GetChild(1);
        // Stand numbers count the stands upstream of the mill; the stand's dialog shows them.
        EXPECT_EQ(tree.ItemText(tree.FindItem(tree.topLevelItem(0), first->GetChild(1))), "Stand 2/8");
        {
            ModalScript standDialog;
            std::string title;
            standDialog.Then([&](plat::DialogBase& d) {
                title = d.windowTitle().toStdString();
                d.DispatchCommand(IDCANCEL);
            });
            EXPECT_TRUE(Choose(tree, seam, first->GetChild(1), ID_MODIFY_STAND));
            EXPECT_EQ(title, "Mill Layout - STAND 2/8");
        }
        struct Case {
            const CLayoutElement* element;
            bool offered;
        };
        const Case cases[] = {
            {first, true}, {last, false}, {first->GetChild(0), true}, {first->GetChild(3), false},
        };
        for (const Case& c : cases)
            EXPECT_EQ(MenuOf(tree, seam, c.element).Enabled(ID_NEW_COOLING), c.offered);
        // A cooling after the first stand: no other one after it then.
        {
            ModalScript coolingDialog;
            coolingDialog.Then([](plat::DialogBase& d) { d.DispatchCommand(IDOK); });
            EXPECT_TRUE(Choose(tree, seam, first->GetChild(0), ID_NEW_COOLING));
            EXPECT_EQ(coolingDialog.Shown(), std::vector<unsigned>{1258});
        }
        ASSERT_TRUE(first->GetChild(1)->IsOfKind(ElementKind::InterstandCooling));
        EXPECT_EQ(tree.GetSelectedElement(), first->GetChild(1));
        EXPECT_FALSE(MenuOf(tree, seam, first->GetChild(0)).Enabled(ID_NEW_COOLING));
        // Paste is grey until a cooling is copied; then offered where a new one would be.
        EXPECT_FALSE(MenuOf(tree, seam, first->GetChild(2)).Enabled(ID_PASTE_COOLING_AFTER));
        EXPECT_TRUE(Choose(tree, seam, first->GetChild(1), ID_COPY_COOLING));
        EXPECT_TRUE(MenuOf(tree, seam, first).Enabled(ID_PASTE_INTO_STAND_GROUP));
        EXPECT_FALSE(MenuOf(tree, seam, last).Enabled(ID_PASTE_INTO_STAND_GROUP));
        EXPECT_FALSE(MenuOf(tree, seam, first->GetChild(4)).Enabled(ID_PASTE_COOLING_AFTER));
        EXPECT_TRUE(Choose(tree, seam, first->GetChild(2), ID_PASTE_COOLING_AFTER));
        ASSERT_EQ(first->GetChildCount(), 6);
        EXPECT_TRUE(first->GetChild(3)->IsOfKind(ElementKind::InterstandCooling));
        // Copying a stand group offers Paste on the mill and takes it from the stands.
        EXPECT_FALSE(MenuOf(tree, seam, mill).Enabled(ID_PASTE_STAND_GROUP));
        EXPECT_TRUE(Choose(tree, seam, last, ID_COPY_STAND_GROUP));
        EXPECT_TRUE(MenuOf(tree, seam, mill).Enabled(ID_PASTE_STAND_GROUP));
        EXPECT_FALSE(MenuOf(tree, seam, first->GetChild(0)).Enabled(ID_PASTE_COOLING_AFTER));
        // Deleting a stand takes the cooling after it; the element before it is selected.
        boxes.Answer(IDYES);
        CLayoutElement* standBefore = first->GetChild(1);
        EXPECT_TRUE(Choose(tree, seam, first->GetChild(2), ID_DELETE_STAND));
        EXPECT_EQ(first->GetChildCount(), 4);
        EXPECT_EQ(tree.GetSelectedElement(), standBefore);
        // No: nothing deleted.
        boxes.Answer(IDNO);
        EXPECT_TRUE(Choose(tree, seam, first, ID_DELETE_STAND_GROUP));
        EXPECT_EQ(mill->GetChildCount(), 2);
        // Deleting the first group selects the one now in its place.
        boxes.Answer(IDYES);
        EXPECT_TRUE(Choose(tree, seam, first, ID_DELETE_STAND_GROUP));
        EXPECT_EQ(mill->GetChildCount(), 1);
        EXPECT_EQ(tree.GetSelectedElement(), last);
        dialog.DispatchCommand(IDCANCEL);
    });
    EXPECT_EQ(mill->EditLayoutParameters(), IDCANCEL);
    EXPECT_TRUE(layout->IsEqual(*before));
    EXPECT_EQ(script.Unexpected(), 0);
}

// A deleted stand group takes the interstand cooling after it, the last one the cooling before it.
TEST(MillEditors, DeletedStandGroupTakesItsCooling)
{
    CMill mill;
    for (int i = 0; i < 5; ++i) {
        std::unique_ptr<CLayoutElement> child;
        if (i % 2 == 0)
            child = std::make_unique<CStandGroup>();
        else
            child = std::make_unique<CInterstandCooling>();
        mill.AddChild(std::move(child));
    }
    CLayoutElement* first = mill.GetChild(0);
    CLayoutElement* last = mill.GetChild(4);
    CMillTree tree;
    tree.SetRootElement(&mill);
    tree.InitTree();
    plat::MessageBoxRecorder boxes;
    boxes.Answer(IDYES);
    boxes.Answer(IDYES);
    tree.SelectElement(mill.GetChild(2));
    QTest::keyClick(&tree, Qt::Key_Delete);
    ASSERT_EQ(mill.GetChildCount(), 3);
    EXPECT_EQ(mill.GetChild(2), last);
    EXPECT_EQ(tree.GetSelectedElement(), last);
    tree.SelectElement(last);
    QTest::keyClick(&tree, Qt::Key_Delete);
    ASSERT_EQ(mill.GetChildCount(), 1);
    EXPECT_EQ(tree.GetSelectedElement(), first);
}

TEST(MillEditors, LockedLayoutOffersNoMenuAndIgnoresDelete)
{
    auto layout = lineui::LoadShippedProcess("WireRodMill_WIRE.prj");
    ASSERT_NE(layout, nullptr);
    layout->SetModifyLayoutFlag(1);
    CMill* mill = Find<CMill>(*layout);
    plat::MessageBoxRecorder boxes;
    MenuSeam seam;
    ModalScript script;
    script.Then([&](plat::DialogBase& dialog) {
        auto& tree = TreeOf<CMillTree>(dialog, CMillLayoutParameters::IDC_TREE);
        EXPECT_TRUE(MenuOf(tree, seam, mill).ids.empty());
        EXPECT_TRUE(MenuOf(tree, seam, mill->GetChild(0)).ids.empty());
        tree.SelectElement(mill->GetChild(0));
        QTest::keyClick(&tree, Qt::Key_Delete);
        EXPECT_EQ(mill->GetChildCount(), 1);
        dialog.DispatchCommand(IDOK);
    });
    EXPECT_EQ(mill->EditLayoutParameters(), IDOK);
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST(MillEditors, ReversingMillKeepsOneStandGroup)
{
    auto layout = lineui::LoadShippedProcess("BarMill_BAR.prj");
    ASSERT_NE(layout, nullptr);
    auto* mill = Find<CReversingMill>(*layout);
    ASSERT_NE(mill, nullptr);
    const auto before = lineui::Copy(*layout);
    plat::MessageBoxRecorder boxes;
    MenuSeam seam;
    ModalScript script;
    script.Then([&](plat::DialogBase& dialog) {
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Mill Layout - REVERSING MILL");
        auto& tree = TreeOf<CReversingMillTree>(dialog, CMillLayoutParameters::IDC_TREE);
        CLayoutElement* group = mill->GetChild(0);
        CLayoutElement* stand = group->GetFirstChild();
        // With its stand group the mill has no menu; the group no Paste.
        EXPECT_TRUE(MenuOf(tree, seam, mill).ids.empty());
        EXPECT_FALSE(MenuOf(tree, seam, group).Enabled(ID_PASTE_INTO_STAND_GROUP));
        EXPECT_FALSE(MenuOf(tree, seam, group).Enabled(ID_NEW_COOLING));
        // A cooling goes after every stand, the last one too.
        EXPECT_TRUE(MenuOf(tree, seam, stand).Enabled(ID_NEW_COOLING));
        {
            ModalScript coolingDialog;
            coolingDialog.Then([](plat::DialogBase& d) { d.DispatchCommand(IDOK); });
            EXPECT_TRUE(Choose(tree, seam, stand, ID_NEW_COOLING));
        }
        const int count = group->GetChildCount();
        CLayoutElement* cooling = group->GetChild(group->IndexOfChild(stand) + 1);
        ASSERT_NE(cooling, nullptr);
        EXPECT_TRUE(cooling->IsOfKind(ElementKind::ReversingInterstandCooling));
        // Copied, it is pasted after the stand as in the continuous tree.
        EXPECT_TRUE(Choose(tree, seam, cooling, ID_COPY_COOLING));
        EXPECT_TRUE(Choose(tree, seam, stand, ID_PASTE_COOLING_AFTER));
        EXPECT_EQ(group->GetChildCount(), count + 1);
        EXPECT_TRUE(group->GetChild(group->IndexOfChild(stand) + 1)->IsOfKind(ElementKind::ReversingInterstandCooling));
        // The Delete key leaves reversing stands alone.
        tree.SelectElement(stand);
        QTest::keyClick(&tree, Qt::Key_Delete);
        EXPECT_EQ(group->GetChildCount(), count + 1);
        // Without its stand group: 833; the mill's menu then offers a new one.
        boxes.Answer(IDYES);
        tree.SelectElement(group);
        QTest::keyClick(&tree, Qt::Key_Delete);
        ASSERT_EQ(mill->GetChildCount(), 0);
        dialog.DispatchCommand(IDOK);
        EXPECT_TRUE(MenuOf(tree, seam, mill).Enabled(ID_NEW_STAND_GROUP));
        EXPECT_TRUE(Choose(tree, seam, mill, ID_NEW_STAND_GROUP));
        EXPECT_TRUE(mill->GetChild(0)->IsOfKind(ElementKind::ReversingStandGroup));
        dialog.DispatchCommand(IDOK);
        dialog.DispatchCommand(IDCANCEL);
    });
    EXPECT_EQ(mill->EditLayoutParameters(), IDCANCEL);
    const std::vector<std::string> texts = boxes.Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1], Text(833));
    EXPECT_EQ(texts[2], Text(434));
    EXPECT_TRUE(layout->IsEqual(*before));
}

// Heat-transfer groups copied between like elements of the mill, edited by a scripted editor.
TEST(MillEditors, HeatTransferTreePastesByStructure)
{
    auto layout = lineui::LoadShippedProcess("WireRodMill_WIRE.prj");
    ASSERT_NE(layout, nullptr);
    CMill* mill = Find<CMill>(*layout, 2); // group 1: four stands; group 2: stands and coolings
    ASSERT_NE(mill, nullptr);
    const auto before = lineui::Copy(*layout);
    int edits = 0;
    CHtcGroup::SetEditor([&](CHtcGroup& group, const std::string&, QWidget*) {
        group.SetActiveCollection(group.GetActiveCollection() + 40);
        ++edits;
        return 1;
    });
    auto active = [](const CLayoutElement* e) { return e->GetCurrentHtcGroup()->GetActiveCollection(); };
    MenuSeam seam;
    ModalScript script;
    script.Then([&](plat::DialogBase& dialog) {
        EXPECT_EQ(dialog.GetTemplateId(), CMillHtcParameters::IDD);
        auto& tree = TreeOf<CMillHtcTree>(dialog, CMillHtcParameters::IDC_TREE);
        CLayoutElement* first = mill->GetChild(0);
        CLayoutElement* second = mill->GetChild(1);
        CLayoutElement* stand = first->GetChild(0);
        CLayoutElement* gap = stand->GetChild(0);
        // Modify on the roll gap runs the group's editor.
        EXPECT_TRUE(Choose(tree, seam, gap, ID_HTC_MODIFY_ROLL_GAP));
        EXPECT_EQ(edits, 1);
        const int edited = active(gap);
        // Paste is grey until a copy, and for an element of another structure.
        EXPECT_FALSE(MenuOf(tree, seam, first->GetChild(1)).Enabled(ID_HTC_PASTE_STAND));
        EXPECT_TRUE(Choose(tree, seam, stand, ID_HTC_COPY_STAND));
        EXPECT_FALSE(MenuOf(tree, seam, first).Enabled(ID_HTC_PASTE_STAND_GROUP));
        EXPECT_FALSE(MenuOf(tree, seam, second->GetChild(2)).Enabled(ID_HTC_PASTE_COOLING));
        EXPECT_TRUE(Choose(tree, seam, first->GetChild(1), ID_HTC_PASTE_STAND));
        EXPECT_EQ(active(first->GetChild(1)->GetChild(0)), edited);
        // Paste to All on a group of stands and coolings reaches its stands only.
        const int coolingBefore = active(second->GetChild(2));
        EXPECT_TRUE(Choose(tree, seam, second, ID_HTC_PASTE_ALL_STAND_GROUP));
        EXPECT_EQ(active(second->GetChild(0)->GetChild(0)), edited);
        EXPECT_EQ(active(second->GetChild(3)->GetChild(0)), edited);
        EXPECT_EQ(active(second->GetChild(2)), coolingBefore);
        // A group of four stands onto a group of stands and coolings: not offered.
        EXPECT_TRUE(Choose(tree, seam, first, ID_HTC_COPY_STAND_GROUP));
        EXPECT_FALSE(MenuOf(tree, seam, second).Enabled(ID_HTC_PASTE_STAND_GROUP));
        EXPECT_TRUE(MenuOf(tree, seam, mill).Enabled(ID_HTC_PASTE_ALL_MILL));
        dialog.DispatchCommand(IDCANCEL);
    });
    EXPECT_EQ(mill->EditHtcGroup(), 0);
    EXPECT_TRUE(layout->IsEqual(*before));
    // Confirmed, the pasted groups stay and survive a save.
    script.Then([&](plat::DialogBase& dialog) {
        auto& tree = TreeOf<CMillHtcTree>(dialog, CMillHtcParameters::IDC_TREE);
        CLayoutElement* gap = mill->GetChild(0)->GetChild(0)->GetChild(0);
        EXPECT_TRUE(Choose(tree, seam, gap, ID_HTC_MODIFY_ROLL_GAP));
        EXPECT_TRUE(Choose(tree, seam, gap, ID_HTC_COPY_ROLL_GAP));
        EXPECT_TRUE(Choose(tree, seam, mill->GetChild(0)->GetChild(1)->GetChild(0), ID_HTC_PASTE_ROLL_GAP));
        dialog.DispatchCommand(IDOK);
    });
    EXPECT_EQ(mill->EditHtcGroup(), 1);
    CHtcGroup::SetEditor(nullptr);
    EXPECT_EQ(active(mill->GetChild(0)->GetChild(1)->GetChild(0)), active(mill->GetChild(0)->GetChild(0)->GetChild(0)));
    const auto reloaded = lineui::SaveAndReload(*layout, "mill_htc");
    ASSERT_NE(reloaded, nullptr);
    EXPECT_TRUE(reloaded->IsEqual(*layout));
}

TEST(MillEditors, ReversingMillHeatTransferTreeStartsAtItsStands)
{
    auto layout = lineui::LoadShippedProcess("BarMill_BAR.prj");
    ASSERT_NE(layout, nullptr);
    auto* mill = Find<CReversingMill>(*layout);
    ASSERT_NE(mill, nullptr);
    MenuSeam seam;
    ModalScript script;
    script.Then([&](plat::DialogBase& dialog) {
        EXPECT_EQ(dialog.GetTemplateId(), CMillHtcParameters::IDD);
        auto& tree = TreeOf<CMillHtcTree>(dialog, CMillHtcParameters::IDC_TREE);
        CLayoutElement* group = mill->GetChild(0);
        // Mill and stand group have nothing enabled: no menu; the stand offers Copy.
        EXPECT_TRUE(MenuOf(tree, seam, mill).ids.empty());
        EXPECT_TRUE(MenuOf(tree, seam, group).ids.empty());
        EXPECT_TRUE(MenuOf(tree, seam, group->GetFirstChild()).Enabled(ID_HTC_COPY_STAND));
        dialog.DispatchCommand(IDOK);
    });
    EXPECT_EQ(mill->EditHtcGroup(), 1);
    EXPECT_EQ(script.Unexpected(), 0);
}

TEST(MillEditors, MeasuringPointDialogOffersOnlyPointCommands)
{
    auto layout = lineui::LoadShippedProcess("WireRodMill_WIRE.prj");
    ASSERT_NE(layout, nullptr);
    CMill* mill = Find<CMill>(*layout);
    ASSERT_NE(mill, nullptr);
    MenuSeam seam;
    ModalScript script;
    script.Then([&](plat::DialogBase& dialog) {
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Measuring Points - " + mill->GetName());
        auto& tree = TreeOf<CMillTree>(dialog, CCompoundMpParameters::IDC_TREE);
        EXPECT_EQ(MenuOf(tree, seam, mill->GetChild(0)).ids, std::vector<unsigned>{32958});
        EXPECT_TRUE(MenuOf(tree, seam, mill).ids.empty());
        EXPECT_TRUE(MenuOf(tree, seam, mill->GetChild(0)->GetChild(0)).ids.empty());
        dialog.DispatchCommand(IDOK);
    });
    EXPECT_EQ(mill->EditMeasuringPoints(), IDOK);
}

} // namespace
