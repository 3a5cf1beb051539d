// The loop's layout, heat-transfer and measuring-point dialogs with their trees, on the bar line's
// loop (a stand group, a water box of three sections, a stand group).

#include "tests/devices_mill_ui/TreeTestSupport.h"

#include "devices/cooling/WaterBox.h"
#include "devices/mill/Loop.h"
#include "devices/mill/ui/LoopTrees.h"
#include "devices/mill/ui/MillEditors.h"
#include "devices/mill/ui/MillTreeMenus.h"
#include "platform/core/Strings.h"
#include "platform/ui/OneLineEdit.h"
#include "platform/ui/UpDown.h"
#include "thermal/SpecialGroups.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using lineui::Find;
using testsupport::ModalScript;
using treetest::Choose;
using treetest::MenuOf;
using treetest::MenuSeam;

namespace {

struct LoopFixture {
    std::unique_ptr<CLayout> layout = lineui::LoadShippedProcess("BarMill_BAR.prj");
    CLoop* loop = layout ? Find<CLoop>(*layout) : nullptr;
    std::unique_ptr<CLayoutElement> before = layout ? lineui::Copy(*layout) : nullptr;
};

TEST(LoopEditors, LayoutDialogBuildsTheLoopAndRefusesWhatIsIncomplete)
{
    LoopFixture f;
    ASSERT_NE(f.loop, nullptr);
    CLoop* loop = f.loop;
    ASSERT_EQ(loop->GetChildCount(), 3);
    plat::MessageBoxRecorder boxes;
    MenuSeam seam;
    ModalScript script;
    std::vector<std::string> refused;
    auto ok = [&](plat::DialogBase& dialog) {
        boxes.Clear();
        dialog.DispatchCommand(IDOK);
        EXPECT_TRUE(dialog.isVisible());
        refused.push_back(boxes.Texts().empty() ? std::string() : boxes.Texts().back());
    };
    script.Then([&](plat::DialogBase& dialog) {
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Mill Layout - LOOP");
        EXPECT_EQ(plat::CharacterLimit(dialog.ControlAs<QLineEdit>(CLoopLayoutParameters::IDC_NAME)), 15);
        auto& tree = *dialog.ControlAs<CLoopTree>(CLoopLayoutParameters::IDC_TREE);
        CLayoutElement* box = loop->GetChild(1);
        // Copying a water box offers Paste Water Box on the loop, a stand group Paste Stand Group.
        EXPECT_FALSE(MenuOf(tree, seam, loop).Enabled(ID_PASTE_WATER_BOX));
        EXPECT_TRUE(Choose(tree, seam, box, ID_COPY_WATER_BOX));
        EXPECT_TRUE(MenuOf(tree, seam, loop).Enabled(ID_PASTE_WATER_BOX));
        EXPECT_FALSE(MenuOf(tree, seam, loop).Enabled(ID_PASTE_STAND_GROUP));
        EXPECT_TRUE(Choose(tree, seam, loop->GetChild(0), ID_COPY_STAND_GROUP));
        EXPECT_FALSE(MenuOf(tree, seam, loop).Enabled(ID_PASTE_WATER_BOX));
        EXPECT_TRUE(MenuOf(tree, seam, loop).Enabled(ID_PASTE_STAND_GROUP));
        // The first stand group offers a new interstand cooling; once one follows it, no more.
        EXPECT_TRUE(MenuOf(tree, seam, loop->GetChild(0)).Enabled(ID_NEW_COOLING));
        {
            ModalScript coolingDialog;
            coolingDialog.Then([](plat::DialogBase& d) { d.DispatchCommand(IDOK); });
            EXPECT_TRUE(Choose(tree, seam, loop->GetChild(0), ID_NEW_COOLING));
        }
        ASSERT_TRUE(loop->GetChild(1)->IsOfKind(ElementKind::InterstandCooling));
        EXPECT_FALSE(MenuOf(tree, seam, loop->GetChild(0)).Enabled(ID_NEW_COOLING));
        boxes.Answer(IDYES);
        EXPECT_TRUE(Choose(tree, seam, loop->GetChild(1), ID_DELETE_COOLING));
        // A new stand group without a stand: 434.
        EXPECT_TRUE(Choose(tree, seam, loop, ID_NEW_STAND_GROUP));
        ok(dialog);
        boxes.Answer(IDYES);
        tree.SelectElement(loop->GetChild(3));
        QTest::keyClick(&tree, Qt::Key_Delete);
        ASSERT_EQ(loop->GetChildCount(), 3);
        // A new water box without a section: 436. A section pasted into it goes before its roller.
        EXPECT_TRUE(Choose(tree, seam, loop, ID_NEW_WATER_BOX));
        CLayoutElement* added = loop->GetChild(3);
        ASSERT_TRUE(added->IsOfKind(ElementKind::WaterBox));
        EXPECT_EQ(added->GetChildCount(), 1);
        ok(dialog);
        EXPECT_TRUE(Choose(tree, seam, box->GetChild(0), ID_COPY_SECTION));
        EXPECT_TRUE(Choose(tree, seam, added, ID_PASTE_SECTION));
        ASSERT_EQ(added->GetChildCount(), 2);
        EXPECT_TRUE(added->GetChild(0)->IsOfKind(ElementKind::WaterBoxSection));
        // A new section whose dialog is cancelled goes again.
        {
            ModalScript sectionDialog;
            sectionDialog.ThenCancel();
            EXPECT_TRUE(Choose(tree, seam, added, ID_NEW_SECTION));
            EXPECT_EQ(sectionDialog.Shown(), std::vector<unsigned>{401});
        }
        EXPECT_EQ(added->GetChildCount(), 2);
        // Deleting the only section selects the water box.
        boxes.Answer(IDYES);
        EXPECT_TRUE(Choose(tree, seam, added->GetChild(0), ID_DELETE_SECTION));
        EXPECT_EQ(tree.GetSelectedElement(), added);
        // Only one stand group left: 439.
        for (int i : {3, 1}) {
            boxes.Answer(IDYES);
            tree.SelectElement(loop->GetChild(i));
            QTest::keyClick(&tree, Qt::Key_Delete);
        }
        boxes.Answer(IDYES);
        EXPECT_TRUE(Choose(tree, seam, loop->GetChild(1), ID_DELETE_STAND_GROUP));
        ASSERT_EQ(loop->GetChildCount(), 1);
        EXPECT_EQ(tree.GetSelectedElement(), loop->GetChild(0));
        ok(dialog);
        dialog.DispatchCommand(IDCANCEL);
    });
    EXPECT_EQ(loop->EditLayoutParameters(), IDCANCEL);
    EXPECT_EQ(refused, (std::vector<std::string>{plat::LoadString(434), plat::LoadString(436), plat::LoadString(439)}));
    EXPECT_TRUE(f.layout->IsEqual(*f.before));
    EXPECT_EQ(script.Unexpected(), 0);

    // The spin at 15 shows 1.5; OK scales the loop and everything in it.
    script.Then([&](plat::DialogBase& dialog) {
        auto* spin = dialog.ControlAs<plat::UpDown>(CLoopLayoutParameters::IDC_SPIN);
        spin->SetPos(16);
        spin->Step(-1);
        EXPECT_EQ(dialog.GetDlgItemText(CLoopLayoutParameters::IDC_SYMBOL_SIZE), "1.5");
        dialog.SetDlgItemText(CLoopLayoutParameters::IDC_NAME, "Loop 1");
        dialog.DispatchCommand(IDOK);
    });
    ASSERT_EQ(loop->EditLayoutParameters(), IDOK);
    EXPECT_EQ(loop->GetName(), "Loop 1");
    EXPECT_DOUBLE_EQ(loop->GetSymbolScale(), 1.5);
    EXPECT_DOUBLE_EQ(loop->GetChild(1)->GetChild(0)->GetSymbolScale(), 1.5);
    const auto reloaded = lineui::SaveAndReload(*f.layout, "loop_layout");
    ASSERT_NE(reloaded, nullptr);
    EXPECT_TRUE(reloaded->IsEqual(*f.layout));
}

TEST(LoopEditors, LockedLayoutAndMeasuringPointMode)
{
    LoopFixture f;
    ASSERT_NE(f.loop, nullptr);
    f.layout->SetModifyLayoutFlag(1);
    plat::MessageBoxRecorder boxes;
    MenuSeam seam;
    ModalScript script;
    script.Then([&](plat::DialogBase& dialog) {
        auto& tree = *dialog.ControlAs<CLoopTree>(CLoopLayoutParameters::IDC_TREE);
        EXPECT_TRUE(MenuOf(tree, seam, f.loop).ids.empty());
        tree.SelectElement(f.loop->GetChild(1));
        QTest::keyClick(&tree, Qt::Key_Delete);
        EXPECT_EQ(f.loop->GetChildCount(), 3);
        dialog.DispatchCommand(IDOK);
    });
    EXPECT_EQ(f.loop->EditLayoutParameters(), IDOK);
    EXPECT_TRUE(boxes.Texts().empty());
    f.layout->SetModifyLayoutFlag(0);
    script.Then([&](plat::DialogBase& dialog) {
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Measuring Points - " + f.loop->GetName());
        auto& tree = *dialog.ControlAs<CLoopTree>(CCompoundMpParameters::IDC_TREE);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(MenuOf(tree, seam, f.loop->GetChild(i)).ids, std::vector<unsigned>{32958});
        EXPECT_TRUE(MenuOf(tree, seam, f.loop).ids.empty());
        dialog.DispatchCommand(IDOK);
    });
    EXPECT_EQ(f.loop->EditMeasuringPoints(), IDOK);
}

TEST(LoopEditors, HeatTransferDialogModelsAndPastes)
{
    LoopFixture f;
    ASSERT_NE(f.loop, nullptr);
    CLoop* loop = f.loop;
    std::vector<std::string> titles;
    CHtcGroup::SetEditor([&](CHtcGroup& group, const std::string& title, QWidget*) {
        titles.push_back(title);
        group.SetActiveCollection(group.GetActiveCollection() + 7);
        return 1;
    });
    auto active = [](const CLayoutElement* e) { return e->GetCurrentHtcGroup()->GetActiveCollection(); };
    MenuSeam seam;
    ModalScript script;
    script.Then([&](plat::DialogBase& dialog) {
        EXPECT_EQ(dialog.GetTemplateId(), CLoopHtcParameters::IDD);
        auto& tree = *dialog.ControlAs<CLoopHtcTree>(CLoopHtcParameters::IDC_TREE);
        auto* models = dialog.ControlAs<QComboBox>(CLoopHtcParameters::IDC_MODEL);
        ASSERT_NE(models, nullptr);
        EXPECT_FALSE(models->isHidden());
        CLayoutElement* first = loop->GetChild(0);
        CLayoutElement* box = loop->GetChild(1);
        CLayoutElement* last = loop->GetChild(2);
        // Paste cases: a roll gap edited, its stand copied onto the like stand of the other group.
        CLayoutElement* gap = first->GetChild(0)->GetChild(0);
        EXPECT_TRUE(Choose(tree, seam, gap, ID_HTC_MODIFY_ROLL_GAP));
        const int edited = active(gap);
        EXPECT_TRUE(Choose(tree, seam, first->GetChild(0), ID_HTC_COPY_STAND));
        EXPECT_TRUE(Choose(tree, seam, last->GetChild(1), ID_HTC_PASTE_STAND));
        EXPECT_EQ(active(last->GetChild(1)->GetChild(0)), edited);
        // A stand group onto the water box: not offered; onto the other group: pasted.
        EXPECT_TRUE(Choose(tree, seam, first, ID_HTC_COPY_STAND_GROUP));
        EXPECT_FALSE(MenuOf(tree, seam, box).Enabled(ID_HTC_PASTE_WATER_BOX));
        EXPECT_TRUE(Choose(tree, seam, last, ID_HTC_PASTE_STAND_GROUP));
        EXPECT_EQ(active(last->GetChild(0)->GetChild(0)), edited);
        // A section copied: Paste to All on the water box reaches every section.
        CLayoutElement* section = box->GetChild(0);
        EXPECT_TRUE(Choose(tree, seam, section, ID_HTC_MODIFY_SECTION));
        EXPECT_TRUE(Choose(tree, seam, section, ID_HTC_COPY_SECTION));
        EXPECT_TRUE(Choose(tree, seam, box, ID_HTC_PASTE_ALL_WATER_BOX));
        EXPECT_EQ(active(box->GetChild(2)), active(section));
        // Parametric: every water box changes, its sections show as one item without a menu.
        models->setCurrentIndex(models->findData(1));
        emit models->activated(models->currentIndex());
        EXPECT_TRUE(IsParametricWaterBox(*box));
        QTreeWidgetItem* boxItem = tree.FindItem(tree.topLevelItem(0), box);
        ASSERT_NE(boxItem, nullptr);
        ASSERT_EQ(boxItem->childCount(), 2);
        EXPECT_EQ(boxItem->child(0)->text(0).toStdString(), plat::LoadString(975));
        EXPECT_TRUE(MenuOf(tree, seam, box).ids.empty());
        tree.setCurrentItem(boxItem->child(0));
        tree.OnTreeDoubleClick(QPoint());
        EXPECT_EQ(titles.back(), plat::LoadString(975));
        dialog.DispatchCommand(IDCANCEL);
    });
    loop->EditHtcGroup();
    EXPECT_TRUE(f.layout->IsEqual(*f.before));
    EXPECT_EQ(titles.size(), 3u);

    // Confirmed, the model stays; a loop without water boxes has no model to choose.
    script.Then([&](plat::DialogBase& dialog) {
        auto* models = dialog.ControlAs<QComboBox>(CLoopHtcParameters::IDC_MODEL);
        models->setCurrentIndex(models->findData(1));
        emit models->activated(models->currentIndex());
        dialog.DispatchCommand(IDOK);
    });
    EXPECT_EQ(loop->EditHtcGroup(), IDOK);
    EXPECT_TRUE(IsParametricWaterBox(*loop->GetChild(1)));
    const auto reloaded = lineui::SaveAndReload(*f.layout, "loop_htc");
    ASSERT_NE(reloaded, nullptr);
    EXPECT_TRUE(reloaded->IsEqual(*f.layout));
    loop->RemoveChildAt(1);
    script.Then([&](plat::DialogBase& dialog) {
        EXPECT_TRUE(dialog.ControlAs<QComboBox>(CLoopHtcParameters::IDC_MODEL)->isHidden());
        dialog.DispatchCommand(IDOK);
    });
    EXPECT_EQ(loop->EditHtcGroup(), IDOK);
    CHtcGroup::SetEditor(nullptr);
}

} // namespace
