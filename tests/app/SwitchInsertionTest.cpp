// The two switches of the bar toolbar inserted into the shipped bar line in the Layout Manager:
// the intermediate switch takes the rest of the line into its main stream and closes its bypass
// with the ending device its dialog chose; the cooling bed and coiler comes with its two switch
// nodes, its cooling bed and its coiler. Both are drawn, their parts are picked by a click and
// their dialogs open with a double click.

#include "AppTestSupport.h"

#include "app/LayoutDoc.h"
#include "app/LayoutView.h"
#include "devices/line/ui/CoilerDialogs.h"
#include "devices/line/ui/CoolingBedDialogs.h"
#include "devices/line/ui/SwitchDialogs.h"

#include "model/EndingDevices.h"
#include "model/Layout.h"
#include "model/LayoutQueries.h"

#include <QComboBox>

#include <set>

using namespace apptest;

namespace {

constexpr unsigned kInsertIntermediateSwitch = 33004;
constexpr unsigned kInsertCoolingBedAndCoiler = 33072;

struct SwitchInsertionTest : LayoutManagerFixture {
    void SetUp() override
    {
        LayoutManagerFixture::SetUp();
        frame()->GetMainWindow()->resize(1400, 900);
        frame()->OpenLayoutFile(data + "/Layouts/BarMill_BAR.lay");
        doc = dynamic_cast<CLayoutDoc*>(frame()->FindDocument(kLayoutDoc));
        ASSERT_NE(doc, nullptr);
        ASSERT_EQ(layout().GetChildCount(), 7);
    }
    CLayout& layout() { return doc->GetLayout(); }
    CLayoutView* view() { return dynamic_cast<CLayoutView*>(doc->GetFirstView()); }
    void Select(CLayoutElement* element)
    {
        if (CLayoutElement* selected = layout().FindSelected())
            selected->SetSelected(0);
        element->SetSelected(1);
    }
    static std::vector<std::string> Types(const CLayoutElement& element)
    {
        std::vector<std::string> types;
        for (int i = 0; i < element.GetChildCount(); ++i)
            types.push_back(element.GetChild(i)->GetTypeName());
        return types;
    }
    // A point inside the element's symbol, below its name.
    static QPoint Inside(const CLayoutElement& element)
    {
        return QPoint((element.GetX() + element.GetRight()) / 2,
                      (element.GetTop() + 20 + element.GetBottom()) / 2);
    }
    // Every ending device of the layout has an Id of its own.
    void ExpectUniqueEndingDeviceIds()
    {
        ElementList devices;
        CollectDescendantsOfClass(devices, &layout(), ElementKind::EndingDevice, false);
        std::set<int> ids;
        for (const CLayoutElement* device : devices) {
            EXPECT_GE(device->GetId(), 0) << device->GetTypeName();
            ids.insert(device->GetId());
        }
        EXPECT_EQ(ids.size(), devices.size());
    }
};

TEST_F(SwitchInsertionTest, IntermediateSwitchTakesTheRestOfTheLineAndClosesItsBypass)
{
    struct Case {
        const char* where;
        int selected;        // the line's device after which the switch goes
        int kind;            // the bypass device chosen in the dialog
        const char* closing; // its type name
    };
    const Case cases[] = {
        {"start", 0, kEndingDeviceLayTable, "CoolingBed"},
        {"middle", 4, kEndingDeviceCoiler, "Coiler"},
        {"end", 6, kEndingDeviceCoolingBedAndCoiler, "CoolingBedAndCoiler"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        frame()->OpenLayoutFile(data + "/Layouts/BarMill_BAR.lay");
        doc = dynamic_cast<CLayoutDoc*>(frame()->FindDocument(kLayoutDoc));
        ASSERT_NE(doc, nullptr);
        const CLayout before(layout());
        const std::vector<std::string> line = Types(layout());
        Select(layout().GetChild(c.selected));

        ModalScript script;
        script.Then([&](plat::DialogBase& dialog) {
            dialog.SetDlgItemText(CIntermediateSwitchLayoutParamaters::IDC_MAIN_DISTANCE, "2500");
            dialog.SetDlgItemText(CIntermediateSwitchLayoutParamaters::IDC_BYPASS_DISTANCE, "4000");
            dialog.ControlAs<QComboBox>(CIntermediateSwitchLayoutParamaters::IDC_KIND)
                ->setCurrentIndex(c.kind);
            dialog.DispatchCommand(IDOK);
        });
        ASSERT_TRUE(frame()->RunCommand(kInsertIntermediateSwitch));
        EXPECT_EQ(script.Shown(), std::vector<unsigned>{CIntermediateSwitchLayoutParamaters::IDD});

        // The line up to the selection, then the switch holding the rest of it.
        std::vector<std::string> expected(line.begin(), line.begin() + c.selected + 1);
        expected.push_back("IntermediateSwitch");
        ASSERT_EQ(Types(layout()), expected);
        CLayoutElement* intermediateSwitch = layout().GetChild(c.selected + 1);
        std::vector<std::string> streams{"SwitchBegin"};
        streams.insert(streams.end(), line.begin() + c.selected + 1, line.end());
        streams.insert(streams.end(), {"SwitchEnd", c.closing});
        ASSERT_EQ(Types(*intermediateSwitch), streams);
        CLayoutElement* begin = intermediateSwitch->GetChild(0);
        CLayoutElement* end = intermediateSwitch->GetChild(static_cast<int>(streams.size()) - 2);
        CLayoutElement* closing = intermediateSwitch->GetChild(static_cast<int>(streams.size()) - 1);
        EXPECT_DOUBLE_EQ(begin->GetRollerLength(), 2.5);
        EXPECT_DOUBLE_EQ(end->GetRollerLength(), 4.0);
        if (c.kind == kEndingDeviceCoolingBedAndCoiler) {
            EXPECT_EQ(Types(*closing),
                      (std::vector<std::string>{"SwitchUpNode", "CoolingBed", "SwitchDownNode", "Coiler"}));
        }
        ExpectUniqueEndingDeviceIds();
        EXPECT_EQ(layout().FindSelected(), begin);

        // Drawn with both streams; its nodes are picked by a click, the Begin node's dialog opens
        // with a double click.
        view()->OnUpdate(nullptr, 0, nullptr);
        EXPECT_GT(intermediateSwitch->GetWidth(), begin->GetWidth());
        EXPECT_GT(end->GetY(), begin->GetY());
        EXPECT_LE(intermediateSwitch->GetRight(), view()->GetTotalSize().width());
        const QPoint scroll = view()->GetScrollPosition();
        Select(layout().GetChild(0));
        view()->OnLButtonDown(MK_LBUTTON, Inside(*end) - scroll);
        EXPECT_EQ(layout().FindSelected(), end);
        view()->OnLButtonDown(MK_LBUTTON, Inside(*begin) - scroll);
        EXPECT_EQ(layout().FindSelected(), begin);
        script.ThenCancel();
        view()->OnLButtonDblClk(MK_LBUTTON, Inside(*begin) - scroll);
        EXPECT_EQ(script.Shown(), std::vector<unsigned>(2, CIntermediateSwitchLayoutParamaters::IDD));
        EXPECT_EQ(script.Unexpected(), 0);

        // One Undo takes the whole insertion back.
        ASSERT_TRUE(frame()->RunCommand(ID_UNDO_LAYOUT));
        EXPECT_TRUE(layout().IsEqual(before));
    }
}

TEST_F(SwitchInsertionTest, CancelledSwitchesAreNotPlaced)
{
    const CLayout before(layout());
    Select(layout().GetChild(4));
    ModalScript script;
    script.ThenCancel();
    script.ThenCancel();
    ASSERT_TRUE(frame()->RunCommand(kInsertIntermediateSwitch));
    ASSERT_TRUE(frame()->RunCommand(kInsertCoolingBedAndCoiler));
    EXPECT_EQ(script.Shown(), (std::vector<unsigned>{CIntermediateSwitchLayoutParamaters::IDD,
                                                     CCoilerBedLayoutParameters::IDD}));
    EXPECT_TRUE(layout().IsEqual(before));
}

TEST_F(SwitchInsertionTest, CoolingBedAndCoilerComesWithItsParts)
{
    Select(layout().GetChild(5)); // the finishing loop
    ModalScript script;
    script.Then([](plat::DialogBase& dialog) {
        dialog.SetDlgItemText(CCoilerBedLayoutParameters::IDC_TO_COILER, "6000");
        dialog.SetDlgItemText(CCoilerBedLayoutParameters::IDC_TO_BED, "4000");
        dialog.DispatchCommand(IDOK);
    });
    ASSERT_TRUE(frame()->RunCommand(kInsertCoolingBedAndCoiler));
    CLayoutElement* composite = layout().GetChild(6);
    ASSERT_EQ(composite->GetTypeName(), "CoolingBedAndCoiler");
    ASSERT_EQ(Types(*composite),
              (std::vector<std::string>{"SwitchUpNode", "CoolingBed", "SwitchDownNode", "Coiler"}));
    EXPECT_DOUBLE_EQ(composite->GetChild(0)->GetRollerLength(), 4.0);
    EXPECT_DOUBLE_EQ(composite->GetChild(2)->GetRollerLength(), 6.0);
    ExpectUniqueEndingDeviceIds();
    EXPECT_EQ(layout().FindSelected(), composite);

    // Drawn on two rows; a double click on a switch node opens the composite's distances, on the
    // coiler the coiler's own dialog.
    view()->OnUpdate(nullptr, 0, nullptr);
    CLayoutElement* up = composite->GetChild(0);
    CLayoutElement* coiler = composite->GetChild(3);
    EXPECT_GT(coiler->GetY(), up->GetY());
    const QPoint scroll = view()->GetScrollPosition();
    script.ThenCancel();
    script.ThenCancel();
    view()->OnLButtonDblClk(MK_LBUTTON, Inside(*up) - scroll);
    view()->OnLButtonDblClk(MK_LBUTTON, Inside(*coiler) - scroll);
    EXPECT_EQ(script.Shown(),
              (std::vector<unsigned>{CCoilerBedLayoutParameters::IDD, CCoilerBedLayoutParameters::IDD,
                                     CCoilerLayoutParameters::IDD}));
    EXPECT_EQ(script.Unexpected(), 0);
}

} // namespace
