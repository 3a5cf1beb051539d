// Inserting the line devices in the Layout Manager runs their layout dialog first: OK places the
// device after the selection, Cancel drops it and leaves the layout as it was. The intermediate
// switch is laid out in its Begin node's dialog, the cooling bed and coiler in its switch dialog.

#include "AppTestSupport.h"

#include "app/LayoutDoc.h"
#include "model/ElementFactory.h"
#include "model/Layout.h"
#include "model/base/Helpers.h"

using namespace apptest;

namespace {

struct LineInsertionTest : LayoutManagerFixture {
    // Furnace and descaler, the descaler selected.
    void Line()
    {
        doc->NewLayout(LayoutWireRod);
        CLayoutElement* descaler = doc->GetLayout().AddChild(CreateElementOfType("Descaler", &doc->GetLayout()));
        doc->GetLayout().InitSymbolSize();
        descaler->SetSelected(1);
        doc->GetUndoLayout() = doc->GetLayout();
    }
};

TEST_F(LineInsertionTest, OkPlacesTheDeviceAndCancelDropsIt)
{
    struct Case {
        unsigned command;
        unsigned dialog;
        const char* type;
    };
    const Case cases[] = {{32780, 331, "Descaler"},       {32791, 392, "Shears"},
                          {32793, 394, "ThermoRoller"},   {32794, 452, "Coiler"},
                          {32788, 453, "CoolingBed"},     {33000, 67, "InductionHeater"},
                          {33072, 139, "CoolingBedAndCoiler"}, {33004, 917, "IntermediateSwitch"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Line();
        const CLayout before(doc->GetLayout());
        ModalScript script;
        script.ThenCancel();
        ASSERT_TRUE(frame()->RunCommand(c.command));
        EXPECT_EQ(script.Shown(), std::vector<unsigned>{c.dialog});
        EXPECT_TRUE(doc->GetLayout().IsEqual(before)) << "a cancelled device is dropped";
        script.Then(ConfirmLayoutDialog);
        ASSERT_TRUE(frame()->RunCommand(c.command));
        ASSERT_EQ(doc->GetLayout().GetChildCount(), 3);
        CLayoutElement* device = doc->GetLayout().GetChild(2);
        EXPECT_EQ(device->GetTypeName().find(' '), std::string::npos);
        EXPECT_EQ(device->GetRuntimeClass(), CreateElementOfType(c.type, &doc->GetLayout())->GetRuntimeClass());
        EXPECT_EQ(script.Unexpected(), 0);
        EXPECT_EQ(script.Shown(), (std::vector<unsigned>{c.dialog, c.dialog}));
        // A new intermediate switch has its Begin node selected.
        const bool intermediateSwitch = device->IsOfKind(ElementKind::IntermediateSwitch);
        EXPECT_EQ(doc->GetLayout().FindSelected(), intermediateSwitch ? device->GetChild(0) : device);
    }
}

} // namespace
