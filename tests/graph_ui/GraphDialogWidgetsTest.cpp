// The small graph dialogs, the chart dialogs of the graphs page and the style lists, driven by
// control id on the offscreen platform.

#include "GraphUiTestSupport.h"

#include "graph/Function.h"
#include "graph/Graph.h"
#include "graph/GraphSubSet.h"
#include "graph/LineChart.h"
#include "graph/ui/ChartDialogs.h"
#include "graph/ui/SmallDialogs.h"
#include "graph/ui/StyleCombos.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/CommonDialogs.h"

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace gui_test;

namespace {

void Choose(QComboBox* box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(index);
}

} // namespace

TEST(StyleLists, ParsingStopsAtTheFirstBrokenItem)
{
    const auto colors = ParseColorList("255|0|0|red|0|0|255|blue|7|8");
    ASSERT_EQ(colors.size(), 2u);
    EXPECT_EQ(colors[0].name, "red");
    EXPECT_EQ(colors[0].value, RGB(255, 0, 0));
    EXPECT_EQ(colors[1].value, RGB(0, 0, 255));
    const auto values = ParseValueList("25|0.25 mm|50|0.50 mm|x");
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[1].value, 50);
    EXPECT_EQ(values[1].name, "0.50 mm");
    EXPECT_EQ(ParseNameList("a|b c|d"), (std::vector<std::string>{"a", "b c", "d"}));

    struct Case {
        const char* name;
        int type;
    };
    for (const Case& c : {Case{"no mark", 0}, Case{"asterisk", 9}, Case{"Square", 0}, Case{"bitmap 12", 12},
                          Case{"bitmap -3", 0}, Case{"17", 17}, Case{"0", 0}, Case{"x", 0}})
        EXPECT_EQ(MarkTypeFromName(c.name), c.type) << c.name;
}

TEST(StyleLists, BoxesFillFromTheStringTable)
{
    CColorComboBox colors;
    colors.InitColors();
    ASSERT_EQ(colors.count(), 9);
    EXPECT_EQ(colors.GetLBText(5), "light blue");
    EXPECT_EQ(colors.GetItemData(5), RGB(0, 255, 255));
    EXPECT_EQ(colors.GetLBText(8), "more colors...");
    EXPECT_EQ(colors.GetItemData(8), 0);
    CLineThicknessComboBox thickness;
    thickness.InitThicknesses();
    EXPECT_EQ(thickness.count(), 6);
    EXPECT_EQ(thickness.GetItemData(5), 150);
    CMarkSizeComboBox sizes;
    sizes.InitMarkSizes();
    EXPECT_EQ(sizes.count(), 7);
    EXPECT_EQ(sizes.GetItemData(6), 350);
    CMarkTypeComboBox types;
    types.InitMarkTypes();
    EXPECT_EQ(types.count(), 10);
    EXPECT_EQ(types.GetItemData(8), 8);

    // The "more colors..." item has no swatch: its text starts at the left margin.
    QImage image(120, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        plat::DC dc(painter);
        colors.DrawItem(dc, QRect(0, 0, 120, 20), 8, false, true);
    }
    EXPECT_EQ(image.pixelColor(5, 10), QColor(Qt::white));
    {
        QPainter painter(&image);
        plat::DC dc(painter);
        colors.DrawItem(dc, QRect(0, 0, 120, 20), 1, false, true); // red swatch
    }
    EXPECT_EQ(image.pixelColor(8, 10), QColor(Qt::red));
}

TEST(SmallDialogs, LabelsListsNamedChildrenAndShowsOnOk)
{
    Window w;
    auto* panel = w.Add(std::make_unique<C2DLabel>(&w.manager));
    auto* named = w.Add(std::make_unique<SolidLabel>(&w.manager));
    named->SetName("Legend text");
    named->SetParentLabel(panel);
    auto* unnamed = w.Add(std::make_unique<SolidLabel>(&w.manager));
    unnamed->SetParentLabel(panel);
    auto* other = w.Add(std::make_unique<SolidLabel>(&w.manager));
    other->SetName("Elsewhere");
    panel->SetName("Panel");

    LabelsDialogData data;
    data.parent = panel;
    CLabelsDlg dialog(data);
    dialog.Create();
    auto* list = dialog.ControlAs<QTreeWidget>(1525);
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(0).toStdString(), "Legend text");
    EXPECT_EQ(list->headerItem()->text(0).toStdString(), "Name");
    list->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    dialog.DispatchCommand(IDOK);
    EXPECT_EQ(dialog.GetResult(), IDOK);
    EXPECT_FALSE(named->IsVisible());
}

TEST(SmallDialogs, SubsetChooserAndLegendTexts)
{
    auto set = LineSet({10});
    C2DGraphSubSet* a = set->GetSubSet(0);
    C2DGraphSubSet* b = sets_test::AddSubSet(*set, 3);
    b->SetAxisText("Pressure|[MPa]");
    {
        SubSetDialogData data;
        data.candidates = {a, b};
        C2DGraphSubSetDlg dialog(data);
        dialog.Create();
        auto* list = dialog.ControlAs<QListWidget>(1762);
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->item(0)->text().toStdString(), "Pressure"); // sorted
        dialog.DispatchCommand(IDOK);
        EXPECT_EQ(data.chosen, nullptr); // nothing selected
    }
    {
        SubSetDialogData data;
        data.candidates = {a, b};
        C2DGraphSubSetDlg dialog(data);
        dialog.Create();
        dialog.ControlAs<QListWidget>(1762)->setCurrentRow(1);
        dialog.DispatchCommand(IDOK);
        EXPECT_EQ(data.chosen, a);
    }
    {
        ReplaceDialogData data;
        data.noSelection = true;
        data.scope = 1;
        data.find = "old";
        C2DReplaceDlg dialog(data);
        dialog.Create();
        EXPECT_FALSE(dialog.Control(1787)->isEnabled());
        EXPECT_EQ(dialog.IsDlgButtonChecked(1788), 1);
        EXPECT_EQ(dialog.GetDlgItemText(1784), "old");
        dialog.SetDlgItemText(1785, "new");
        dialog.CheckDlgButton(1786, 1);
        dialog.DispatchCommand(IDOK);
        EXPECT_EQ(data.replace, "new");
        EXPECT_TRUE(data.matchCase);
    }
    {
        AffixDialogData data;
        C2DAffixDlg dialog(IDD_ADD_SUFFIX, data);
        dialog.Create();
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Add Suffix");
        dialog.SetDlgItemText(1790, " [1]");
        dialog.DispatchCommand(IDOK);
        EXPECT_EQ(data.text, " [1]");
    }
    {
        FixedBorderDialogData data;
        data.horizontal = false;
        CFixedBorderDlg dialog(data);
        dialog.Create();
        EXPECT_EQ(dialog.GetDlgItemText(1526), "Top");
        EXPECT_EQ(dialog.IsDlgButtonChecked(1527), 1);
        dialog.DispatchCommand(IDOK);
        EXPECT_EQ(data.chosen, 1);
    }
}

TEST(ChartDialogs, LineDialogMixedMarksNoMarkAndCustom)
{
    auto set = LineSet({10, 20});
    C2DGraphSubSet* subset = set->GetSubSet(0);
    auto* g0 = static_cast<C2DLineChartSkeleton*>(subset->GetGraph(0));
    auto* g1 = static_cast<C2DLineChartSkeleton*>(subset->GetGraph(1));
    g0->SetMarkColor(RGB(0, 0, 255));
    g1->SetMarkColor(RGB(9, 9, 9));
    g0->SetMarkType(1);
    g0->SetSelected(true);
    g1->SetSelected(true);

    plat::DialogBase page;
    C2DLineChartDlg dialog(&page);
    dialog.SetSubSet(subset);
    dialog.Create();
    int notified = 0;
    page.OnCommand(ID_CHART_CHANGED, [&] { ++notified; });
    dialog.UpdateFromSelection();
    auto* color = dialog.ControlAs<CColorComboBox>(IDC_MARK_COLOR);
    EXPECT_EQ(color->GetCurSel(), -1);
    EXPECT_EQ(dialog.ControlAs<CStyleComboBox>(IDC_MARK_TYPE)->GetCurSel(), -1);
    EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_CONNECT_POINTS), 1);
    Choose(color, 1); // red
    EXPECT_EQ(g0->GetMarkColor(nullptr, true), RGB(255, 0, 0));
    EXPECT_EQ(g1->GetMarkColor(nullptr, true), RGB(255, 0, 0));
    EXPECT_EQ(notified, 1);

    // One graph with an unlisted colour: "custom" on top; another selection drops it.
    g0->SetSelected(false);
    g1->SetMarkColor(RGB(9, 9, 9));
    dialog.UpdateFromSelection();
    EXPECT_EQ(color->GetLBText(0), "custom");
    EXPECT_EQ(color->GetCurSel(), 0);
    g1->SetSelected(false);
    g0->SetSelected(true);
    dialog.UpdateFromSelection();
    EXPECT_EQ(color->GetLBText(0), "black");

    // "no mark" disables colour and size.
    Choose(dialog.ControlAs<CStyleComboBox>(IDC_MARK_TYPE), 0);
    EXPECT_EQ(g0->GetMarkType(), 0);
    EXPECT_FALSE(dialog.Control(IDC_MARK_COLOR)->isEnabled());
    EXPECT_FALSE(dialog.Control(IDC_MARK_SIZE)->isEnabled());

    // The colour dialog cancelled: nothing changes.
    plat::CommonDialogRecorder dialogs;
    g0->SetMarkType(1);
    dialog.UpdateFromSelection();
    const COLORREF before = g0->GetMarkColor(nullptr, true);
    Choose(color, color->count() - 1);
    EXPECT_EQ(g0->GetMarkColor(nullptr, true), before);
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(color->GetItemData(color->GetCurSel()), before);
}

TEST(ChartDialogs, FunctionRangeKeepsMinimumBelowMaximum)
{
    C2DGraphSubSet subset;
    auto function = std::make_unique<TestFunction>();
    ASSERT_TRUE(function->SetXMax(10.0));
    ASSERT_TRUE(function->SetXMin(2.0));
    EXPECT_FALSE(function->SetXMin(11.0));
    EXPECT_FALSE(function->SetXMax(1.0));
    TestFunction* f = function.get();
    f->SetSelected(true);
    subset.AppendGraph(std::move(function));
    EXPECT_TRUE(f->IsKindOf(C2DFunction::Class()));

    C2DFunctionDlg dialog;
    dialog.SetSubSet(&subset);
    dialog.Create();
    dialog.UpdateFromSelection();
    EXPECT_EQ(dialog.GetDlgItemText(IDC_FUNCTION_MIN), "2");
    plat::MessageBoxRecorder boxes;
    dialog.SetDlgItemText(IDC_FUNCTION_MIN, "12");
    dialog.OnMinKillFocus();
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Minimum must be smaller than maximum."});
    EXPECT_DOUBLE_EQ(f->GetXMin(), 2.0);
    dialog.SetDlgItemText(IDC_FUNCTION_MIN, "10");
    dialog.OnMinKillFocus();
    EXPECT_DOUBLE_EQ(f->GetXMin(), 10.0); // equal to the maximum is accepted
    EXPECT_EQ(boxes.Shown().size(), 1u);
}
