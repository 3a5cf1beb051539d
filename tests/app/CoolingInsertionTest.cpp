// Inserting a water box, a roller conveyor and a hook conveyor in the Layout Manager runs their
// layout dialogs; the compound devices come with a section to start from.

#include "AppTestSupport.h"

#include "app/LayoutDoc.h"
#include "devices/cooling/HookCooling.h"
#include "devices/cooling/Stelmor.h"
#include "devices/cooling/WaterBox.h"
#include "devices/line/Roller.h"
#include "model/ElementFactory.h"
#include "model/Layout.h"
#include "model/base/Helpers.h"

using namespace apptest;

namespace {

// Runs three insertion commands on a wire rod layout that already holds a selected descaler, each
// command twice in one pass. The first run cancels the layout dialog and must leave the child
// count alone; the second confirms it and must add one device at the end. The layout is shared by
// the passes, so devices pile up and the checks after the loop rely on the order of the cases.
struct CoolingInsertionTest : LayoutManagerFixture {
    void SetUp() override
    {
        LayoutManagerFixture::SetUp();
        if (!doc)
            return;
        doc->NewLayout(LayoutWireRod);
        CLayoutElement* descaler =
            doc->GetLayout().AddChild(CreateElementOfType("Descaler", &doc->GetLayout()));
        doc->GetLayout().InitSymbolSize();
        descaler->SetSelected(1);
    }
    // Needs at least one child, since an empty layout would give index -1.
    CLayoutElement* Last() { return doc->GetLayout().GetChild(doc->GetLayout().GetChildCount() - 1); }
};

TEST_F(CoolingInsertionTest, DevicesArePlacedOnlyAfterTheirLayoutDialog)
{
    struct Case {
        unsigned command;
        unsigned dialog;
        const plat::RuntimeClass* cls;
        const plat::RuntimeClass* section;
    };
    // A null section skips the child check for that device.
    const Case cases[] = {{32789, 403, CWaterBox::Class(), CWaterBoxSection::Class()},
                          {32790, 405, CStelmor::Class(), CStelmorSection::Class()},
                          {32776, 138, CHookCooling::Class(), nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Taken afresh in each pass because earlier devices stay: 2 for the water box, then 3 and
        // 4.
        const int before = doc->GetLayout().GetChildCount();
        // A new script per pass keeps dialogs of earlier cases out of Shown().
        ModalScript script;
        script.ThenCancel();
        ASSERT_TRUE(frame()->RunCommand(c.command));
        EXPECT_EQ(script.Shown(), std::vector<unsigned>{c.dialog});
        EXPECT_EQ(doc->GetLayout().GetChildCount(), before) << "a cancelled device is dropped";

        script.Then(ConfirmLayoutDialog);
        ASSERT_TRUE(frame()->RunCommand(c.command));
        ASSERT_EQ(doc->GetLayout().GetChildCount(), before + 1);
        CLayoutElement* device = Last();
        EXPECT_EQ(device->GetRuntimeClass(), c.cls);
        if (c.section) {
            ASSERT_GE(device->GetChildCount(), 1);
            EXPECT_EQ(device->GetChild(0)->GetRuntimeClass(), c.section);
        }
        EXPECT_EQ(script.Unexpected(), 0);
    }
    // Index 2 is the water box, as the first case ran with two children present.
    auto* box = plat::DynamicDowncast<CWaterBox>(doc->GetLayout().GetChild(2));
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->GetChildCount(), 2);
    EXPECT_NE(plat::DynamicDowncast<CWaterBoxRoller>(box->GetChild(1)), nullptr) << "the closing roller";
}

} // namespace
