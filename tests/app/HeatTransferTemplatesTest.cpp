// The heat-transfer templates of a device edited the way a user does it in the program: the shipped
// wire-rod process opened, "Modify Heat Transfer Templates" chosen, the descaler double-clicked in
// the process view, its template opened from the templates dialog, a constant coefficient entered,
// OK and OK, the process saved, and the process opened again with the new coefficient in the
// descaler's group. (The rollers inside the furnace, the descaler and the stands are drawn without a
// box of their own: a click there reaches the device around them.)

#include "AppTestSupport.h"

#include "conditions/Heat.h"
#include "conditions/ui/DlgHtcSingle.h"
#include "dialogs/ZorTableEx.h"
#include "model/InfoLayout.h"
#include "model/LayoutElement.h"
#include "process/ProcessCommands.h"
#include "process/ProcessHooks.h"
#include "process/ZorDoc.h"
#include "process/ui/InstallDialogs.h"
#include "process/ui/ProcessView.h"
#include "thermal/HtcGroup.h"
#include "thermal/HtcItem.h"
#include "thermal/ui/DialogHTT.h"
#include "thermal/ui/Register.h"

#include <QCheckBox>

using namespace apptest;

namespace {

struct HeatTransferTemplatesTest : ProgramFixture {
    HtcItemEditors previousItemEditors;

    void SetUp() override
    {
        previousItemEditors = GetHtcItemEditors();
        // The dialogs the program's start-up installs and the test main does not.
        InstallThermalDialogs();
        InstallProcessDialogs();
        ProgramFixture::SetUp();
    }
    void TearDown() override
    {
        ProgramFixture::TearDown();
        CHtcGroup::SetEditor(nullptr);
        GetHtcItemEditors() = previousItemEditors;
        CInfoHtcStelmorItems::GetTableEditors() = CInfoHtcStelmorItems::TableEditors();
        UninstallProcessDialogs();
    }

    CZorDoc* OpenProcess(const std::string& path)
    {
        if (!app->OpenDocumentFile(path))
            return nullptr;
        ProcessEvents();
        return dynamic_cast<CZorDoc*>(frame()->FindDocument("CZorDoc"));
    }
    // The device of the line of that name, with a heat template first in its current group.
    static int DeviceIndex(const CLayout& layout, const std::string& name)
    {
        for (int i = 0; i < layout.GetChildCount(); ++i) {
            const CLayoutElement* device = layout.GetChild(i);
            const CHtcGroup* group = device->GetCurrentHtcGroup();
            if (device->GetName() == name && group && group->GetActiveItem(0) &&
                dynamic_cast<const CHtcGroupHeatItem*>(group->GetActiveItem(0)))
                return i;
        }
        return -1;
    }
    static const CHeat* TemplateHeat(const CLayout& layout, int index)
    {
        const auto* item =
            dynamic_cast<const CHtcGroupHeatItem*>(layout.GetChild(index)->GetCurrentHtcGroup()->GetActiveItem(0));
        return item ? item->GetHeat() : nullptr;
    }
};

TEST_F(HeatTransferTemplatesTest, NewCoefficientOfADeviceTemplateSurvivesSavingAndReopening)
{
    const std::string path = data + "/Projects/WireRodMill_WIRE.prj";
    frame()->GetMainWindow()->resize(1000, 800);
    CZorDoc* doc = OpenProcess(path);
    ASSERT_NE(doc, nullptr) << ::testing::PrintToString(boxes.Texts());
    auto* view = plat::DynamicDowncast<CZorView>(doc->GetFirstView());
    ASSERT_NE(view, nullptr);
    const int descaler = DeviceIndex(*doc->GetLayout(), "Descaler");
    ASSERT_GE(descaler, 0);
    const std::string templateName = doc->GetLayout()->GetChild(descaler)->GetCurrentHtcGroup()->GetActiveItem(0)->GetName();

    ModalScript script;
    script.Then([&](plat::DialogBase& dialog) {
        ASSERT_EQ(dialog.GetTemplateId(), CDialogHTTEx::IDD);
        auto* table = dialog.ControlAs<CZorTableEx>(CDialogHTTEx::IDC_TABLE);
        ASSERT_NE(table, nullptr);
        int row = -1;
        for (int r = 1; r < table->GetRowCount() && row < 0; ++r) {
            if (table->GetItemText(r, 2) == templateName)
                row = r;
        }
        ASSERT_GT(row, 0) << "the template is listed";
        // The item's editor runs inside this step: a script of its own answers it.
        ModalScript editor;
        editor.Then([](plat::DialogBase& dialog) {
            using Dialog = CDlgHtcSingle;
            ASSERT_EQ(dialog.GetTemplateId(), Dialog::IDD);
            auto* depends = dialog.ControlAs<QCheckBox>(Dialog::IDC_COEFFICIENT_DEPENDS);
            if (depends->isChecked())
                depends->click(); // a constant coefficient instead of the table
            dialog.SetDlgItemText(Dialog::IDC_COEFFICIENT, "42.5");
            dialog.DispatchCommand(IDOK);
        });
        table->SendNotify(plat::NM_DBLCLK, row, 2);
        EXPECT_TRUE(editor.Done());
        EXPECT_EQ(editor.Shown(), std::vector<unsigned>{CDlgHtcSingle::IDD});
        dialog.DispatchCommand(IDOK);
    });

    ASSERT_TRUE(frame()->RunCommand(processcmd::kModifyHtcTemplates));
    view->OnUpdate(nullptr, 0, nullptr);
    const CLayoutElement* device = doc->GetLayout()->GetChild(descaler);
    const QPoint inside((device->GetX() + device->GetRight()) / 2, (device->GetTop() + device->GetBottom()) / 2);
    view->OnLButtonDblClk(MK_LBUTTON, inside - view->GetScrollPosition());
    ProcessEvents();

    EXPECT_TRUE(script.Done());
    EXPECT_EQ(script.Unexpected(), 0);
    EXPECT_EQ(script.Shown(), std::vector<unsigned>{CDialogHTTEx::IDD});
    const CHeat* edited = TemplateHeat(*doc->GetLayout(), descaler);
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(edited->ALPHA.DependencyCode, 0);
    EXPECT_EQ(edited->ALPHA.Value, 42.5);
    EXPECT_TRUE(doc->IsModified());

    ASSERT_TRUE(frame()->RunCommand(processcmd::kSaveProcess));
    EXPECT_FALSE(doc->IsModified());
    ASSERT_TRUE(frame()->RunCommand(processcmd::kCloseProcess));
    ProcessEvents();
    ASSERT_EQ(frame()->FindDocument("CZorDoc"), nullptr);

    CZorDoc* reopened = OpenProcess(path);
    ASSERT_NE(reopened, nullptr) << ::testing::PrintToString(boxes.Texts());
    const CHeat* stored = TemplateHeat(*reopened->GetLayout(), descaler);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(reopened->GetLayout()->GetChild(descaler)->GetName(), "Descaler");
    EXPECT_EQ(stored->ALPHA.DependencyCode, 0);
    EXPECT_EQ(stored->ALPHA.Value, 42.5);
    EXPECT_TRUE(boxes.Shown().empty()) << ::testing::PrintToString(boxes.Texts());
}

} // namespace
