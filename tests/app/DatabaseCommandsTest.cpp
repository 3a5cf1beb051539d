// The database commands and the material page in the program: with a process open, 32978 runs the
// process's own command (the chosen material goes into the process); the layout's request for the
// slab material (message 1025) opens the material page with the classes of the calculation mode,
// answered 1; the page's Cancel leaves the material.

#include "AppTestSupport.h"

#include "materials/SteelRecord.h"
#include "materials/ui/DbDialogs.h"
#include "materials/ui/MaterialPage.h"
#include "model/InfoLayout.h"
#include "model/LayoutTechnology.h"
#include "process/ZorDoc.h"
#include "tests/common/ModalScript.h"

#include <QComboBox>

using namespace apptest;
using testsupport::ModalScript;

namespace {

// Every test here works on the same open process: SetUp starts the program and opens the wire rod
// mill project, and the tests compare the process's material before and after a command.
struct DatabaseCommandsTest : AppFixture {
    CZorDoc* doc = nullptr;

    void SetUp() override
    {
        AppFixture::SetUp();
        makeApp = [] { return std::make_unique<CZorApp>(); };
        ASSERT_TRUE(Start());
        ASSERT_NE(app->OpenDocumentFile(data + "/Projects/WireRodMill_WIRE.prj"), nullptr);
        // The cast gives null both when no document is found and when it is of another type, so
        // the one check below covers both.
        doc = dynamic_cast<CZorDoc*>(frame()->FindDocument("CZorDoc"));
        ASSERT_NE(doc, nullptr);
        ProcessEvents();
    }
    // A reference into the open process, so a test that needs the earlier value has to copy it
    // first.
    CSteelDbRecord& Material() const { return doc->GetLayout()->GetLayoutTechnology()->GetSteelRecord(); }
};

TEST_F(DatabaseCommandsTest, MaterialDatabaseExportsIntoTheOpenProcess)
{
    std::string chosen;
    ModalScript script;
    // The script is set up before the command because the dialog is modal: the lambda runs while
    // OnCmdMsg is still waiting for the dialog to close.
    script.Then([&](plat::DialogBase& dialog) {
        auto& database = dynamic_cast<CDlgZorMaterialDatabase&>(dialog);
        database.SelectItem(1);
        chosen = database.GetCurrentRecord()->Name;
        database.DispatchCommand(ID_DB_EXPORT);
        database.DispatchCommand(IDOK);
    });
    frame()->OnCmdMsg(ID_MATERIAL_DATABASE, plat::CmdCode::Command, nullptr);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(Material().Name, chosen);
}

TEST_F(DatabaseCommandsTest, SlabDatabaseModifiesARecordInTheSlabDimensionsDialog)
{
    std::vector<std::string> names;
    ModalScript script;
    script.Then([&](plat::DialogBase& dialog) {
        auto& database = dynamic_cast<CDlgZorSlabDatabase&>(dialog);
        database.SelectItem(0);
        database.UpdatePopupMenu();
        EXPECT_TRUE(database.IsMenuItemEnabled(ID_DB_MODIFY));
        const std::string name = database.GetCurrentRecord()->Name;
        // Cancel goes first: both passes type "edited", so after an OK a Cancel that wrongly kept
        // the text could not be told apart. The names collected are the original one, then
        // "edited".
        for (unsigned ending : {unsigned(IDCANCEL), unsigned(IDOK)}) {
            // A second script answers the slab dialog, which opens on top of the database dialog
            // while the outer script is still running.
            ModalScript page;
            page.Then([ending](plat::DialogBase& slab) {
                EXPECT_EQ(slab.GetTemplateId(), 16u);
                slab.SetDlgItemText(1492, "edited");
                slab.DispatchCommand(ending);
            });
            database.DispatchCommand(ID_DB_MODIFY);
            EXPECT_TRUE(page.Done());
            names.push_back(database.GetCurrentRecord()->Name);
        }
        EXPECT_EQ(names.front(), name);
        database.DispatchCommand(IDCANCEL);
    });
    frame()->OnCmdMsg(ID_SLAB_DATABASE, plat::CmdCode::Command, nullptr);
    EXPECT_TRUE(script.Done());
    // Had the script not run, names would be empty and back() undefined, so the test stops here.
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names.back(), "edited");
}

TEST_F(DatabaseCommandsTest, LayoutRequestOpensTheRestrictedMaterialPage)
{
    const std::string name = Material().Name;
    // No count is negative, so the check at the end fails if the page never opened.
    int classes = -1;
    ModalScript script;
    script.Then([&](plat::DialogBase& dialog) {
        ASSERT_EQ(dialog.GetTemplateId(), CDlgMaterialPageEx::IDD);
        classes = dialog.ControlAs<QComboBox>(CDlgMaterialPageEx::IDC_CLASS)->count();
        // Without a changed grade, the comparison of names would pass even if Cancel stored the
        // page's fields.
        dialog.SetDlgItemText(CDlgMaterialPageEx::IDC_GRADE, "changed");
        dialog.DispatchCommand(IDCANCEL);
    });
    CInfoTechnologyLayout item(doc->GetLayout(), 0, 0u, CInfoTechnologyLayout::kActionMaterial);
    EXPECT_EQ(item.OpenPlace(), 1);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(classes, 1);  // properties mode: carbon steels only
    EXPECT_EQ(Material().Name, name);
}

} // namespace
