// Mills and loops inserted in the Layout Manager: their layout dialog runs first and the user
// builds the device in its tree; OK places it, Cancel drops it. A double click opens it again.

#include "AppTestSupport.h"

#include "app/LayoutDoc.h"
#include "app/LayoutView.h"
#include "tests/devices_mill_ui/TreeTestSupport.h"

#include "devices/mill/ui/MillEditors.h"
#include "devices/mill/ui/MillTreeMenus.h"
#include "devices/mill/ui/MillTrees.h"
#include "model/ElementFactory.h"
#include "model/Layout.h"
#include "model/base/Helpers.h"

using namespace apptest;
using testsupport::ModalScript;
using treetest::Choose;
using treetest::MenuSeam;

namespace {

struct CompoundInsertionTest : LayoutManagerFixture {
    void SetUp() override
    {
        LayoutManagerFixture::SetUp();
        if (!doc)
            return;
        doc->NewLayout(LayoutWireRod);
        CLayout& layout = doc->GetLayout();
        CLayoutElement* descaler = layout.AddChild(CreateElementOfType("Descaler", &layout));
        layout.InitSymbolSize();
        descaler->SetSelected(1);
    }
};

TEST_F(CompoundInsertionTest, NewMillIsBuiltInItsLayoutDialogAndPlacedOnOk)
{
    CLayout& layout = doc->GetLayout();
    MenuSeam seam;
    ModalScript script;
    script.Then([&](plat::DialogBase& dialog) {
        auto* tree = dialog.ControlAs<CMillTree>(CMillLayoutParameters::IDC_TREE);
        ASSERT_NE(tree, nullptr);
        CLayoutElement* mill = tree->GetRootElement();
        EXPECT_TRUE(Choose(*tree, seam, mill, ID_NEW_STAND_GROUP));
        ModalScript standDialog;
        standDialog.Then([](plat::DialogBase& stand) { stand.DispatchCommand(IDOK); });
        EXPECT_TRUE(Choose(*tree, seam, mill->GetChild(0), ID_NEW_STAND));
        EXPECT_EQ(standDialog.Shown(), std::vector<unsigned>{145});
        dialog.DispatchCommand(IDOK);
    });
    ASSERT_TRUE(frame()->RunCommand(32850));
    ASSERT_EQ(layout.GetChildCount(), 3);
    CLayoutElement* mill = layout.GetChild(2);
    EXPECT_TRUE(mill->IsOfKind(ElementKind::Mill));
    ASSERT_EQ(mill->GetChildCount(), 1);
    EXPECT_EQ(mill->GetChild(0)->CountChildrenOfClass(ElementKind::Stand), 1);
    EXPECT_EQ(layout.FindSelected(), mill);

    // Cancelled, a new mill or loop is dropped.
    script.ThenCancel();
    ASSERT_TRUE(frame()->RunCommand(32850));
    script.ThenCancel();
    ASSERT_TRUE(frame()->RunCommand(32792));
    EXPECT_EQ(layout.GetChildCount(), 3);

    // A double click on the mill's frame opens its layout dialog again.
    auto* view = dynamic_cast<CLayoutView*>(doc->GetFirstView());
    ASSERT_NE(view, nullptr);
    view->OnUpdate(nullptr, 0, nullptr);
    ASSERT_LT(mill->GetX() + 5, mill->GetChild(0)->GetX());
    script.ThenCancel();
    view->OnLButtonDblClk(MK_LBUTTON, QPoint(mill->GetX() + 5, mill->GetY()));
    EXPECT_EQ(script.Shown(), (std::vector<unsigned>{333, 333, 399, 333}));
    EXPECT_EQ(script.Unexpected(), 0);
}

} // namespace
