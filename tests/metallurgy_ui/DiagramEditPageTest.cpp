// The diagram page of the correction sheet: its grid of curve points (rows, colours, grey while the
// computed diagram is shown), cell edits with one undo step each, the time shift kept off the
// stored times while the page edits them, the range, curve and chemistry checks with their
// messages, and the drawn diagram.

#include "tests/metallurgy_ui/SteelRecord.h"

#include "dialogs/ZorTableEx.h"
#include "graph/Axis.h"
#include "graph/Graph.h"
#include "graph/GraphSet.h"
#include "graph/GraphSubSet.h"
#include "graph/ui/LabelWnd.h"
#include "metallurgy/ui/CorrectionSheet.h"
#include "metallurgy/ui/DiagramEditPage.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"
#include "platform/core/SystemColors.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using metuitest::SteelAfterRolling;
using Page = CDlgEdit;
using Sheet = CAdaptationAndCorrectionSheet;

namespace {

// A sheet with the diagram page open on the corrections.
struct OpenPage {
    explicit OpenPage(const CKavrinCorrections& corrections = CKavrinCorrections(),
                      int type = metuitest::kModelType, const KAVRIN_STRUCT& record = SteelAfterRolling())
    {
        page.SetModelType(type);
        page.SetModelRecord(record);
        page.LoadCorrections(corrections, record.grainSize, record.residualStrain);
        sheet.AddPage(&page);
        sheet.Create();
    }
    ~OpenPage() { sheet.hide(); }

    // Switches the modified diagram on as the user does.
    void UseModified()
    {
        page.CheckDlgButton(Page::IDC_USE_MODIFIED, 1);
        page.DispatchCommand(Page::IDC_USE_MODIFIED);
    }
    void Edit(int row, int col, const std::string& text) { page.Grid()->OnEndEditCell(row, col, text); }
    double Time(int row) const { return std::stod(page.Grid()->GetItemText(row, Page::kTimeColumn)); }

    Sheet sheet;
    Page page;
};

TEST(DiagramEditPageTest, GridRowsColoursAndGreyWhileTheComputedDiagramIsShown)
{
    struct Case {
        int type;
        int rows; // data rows
        int martensiteRow;
    };
    for (const Case& c : {Case{17, 18, 17}, Case{31, 22, 21}}) {
        OpenPage open(CKavrinCorrections(), c.type);
        CZorTableEx* grid = open.page.Grid();
        ASSERT_EQ(grid->GetRowCount(), c.rows + 1) << c.type;
        EXPECT_EQ(grid->GetItemText(0, Page::kTimeColumn), "Time\n[s]");
        EXPECT_EQ(grid->GetItemText(c.martensiteRow, Page::kLabelColumn), "Martensite");
        EXPECT_EQ(grid->GetItemText(c.martensiteRow + 1, Page::kLabelColumn), "start");
        EXPECT_EQ(grid->GetItemText(1, Page::kLabelColumn), "Ferrite");
        EXPECT_EQ(grid->GetItemText(3, Page::kLabelColumn), "nose");
        EXPECT_EQ(grid->GetItemBkColour(2, Page::kTimeColumn), RGB(255, 215, 215));
        EXPECT_EQ(grid->GetItemBkColour(6, Page::kTimeColumn), RGB(215, 255, 215));
        EXPECT_EQ(grid->GetItemBkColour(14, Page::kTimeColumn), RGB(215, 215, 255));
        EXPECT_EQ(grid->GetItemBkColour(c.martensiteRow + 1, Page::kTemperatureColumn), RGB(255, 215, 215));
        // Nothing can be edited while the diagram comes from the chemistry.
        for (int row = 1; row <= c.rows; ++row)
            for (int col : {Page::kTimeColumn, Page::kTemperatureColumn}) {
                EXPECT_FALSE(grid->IsCellEditable(row, col)) << row << "," << col;
                EXPECT_EQ(grid->GetItemFgColour(row, col), plat::GetSysColor(COLOR_GRAYTEXT)) << row;
            }
        for (unsigned id : {Page::IDC_UNDO, Page::IDC_REDO, Page::IDC_RESET, Page::IDC_REDRAW})
            EXPECT_FALSE(open.page.Control(id)->isEnabled()) << id;
        // The ferrite upper branch: exp(S0) and T0 of the computed diagram.
        const KAVRIN_CURVE& ferrite = open.page.GetModelRecord().curves[kavrin::F];
        EXPECT_NEAR(open.Time(2), std::exp(ferrite.S0), std::exp(ferrite.S0) * 1e-2);

        open.UseModified();
        EXPECT_TRUE(grid->IsCellEditable(2, Page::kTimeColumn));
        EXPECT_TRUE(grid->IsCellEditable(c.martensiteRow + 1, Page::kTemperatureColumn));
        EXPECT_FALSE(grid->IsCellEditable(c.martensiteRow + 1, Page::kTimeColumn));
        EXPECT_FALSE(grid->IsCellEditable(2, Page::kLabelColumn));
        EXPECT_TRUE(open.page.Control(Page::IDC_RESET)->isEnabled());
        EXPECT_FALSE(open.page.Control(Page::IDC_UNDO)->isEnabled());

        // The temperature of the martensite start row is the martensite start temperature.
        open.Edit(c.martensiteRow + 1, Page::kTemperatureColumn, "300");
        EXPECT_EQ(open.page.GetUserDiagram().TMS, 300.0);
        EXPECT_EQ(open.page.GetHistory()->GetCurrentIndex(), 1);
        EXPECT_TRUE(open.page.IsEdited());
        EXPECT_EQ(open.sheet.GetDiagramCorrectionsText(), "not loaded from DB");
    }
}

TEST(DiagramEditPageTest, EachEditIsOneUndoStep)
{
    OpenPage open;
    open.UseModified();
    open.Edit(3, Page::kTemperatureColumn, "610");
    open.Edit(3, Page::kTemperatureColumn, "600");
    ASSERT_EQ(open.page.GetHistory()->GetCurrentIndex(), 2);
    EXPECT_EQ(open.page.GetUserDiagram().TFS_n, 600.0);

    open.page.DispatchCommand(Page::IDC_UNDO);
    EXPECT_EQ(open.page.Grid()->GetItemText(3, Page::kTemperatureColumn), "610");
    EXPECT_EQ(open.page.GetUserDiagram().TFS_n, 610.0);
    EXPECT_EQ(open.page.GetModelRecord().curves[kavrin::F].Tn, 610.0);
    EXPECT_TRUE(open.page.Control(Page::IDC_REDO)->isEnabled());
    open.page.DispatchCommand(Page::IDC_REDO);
    EXPECT_EQ(open.page.GetUserDiagram().TFS_n, 600.0);
    // A new edit after an undo drops the step undone.
    open.page.DispatchCommand(Page::IDC_UNDO);
    open.Edit(2, Page::kTemperatureColumn, "790");
    EXPECT_EQ(open.page.GetHistory()->GetCurrentIndex(), 2);
    EXPECT_FALSE(open.page.GetHistory()->CanRedo());
    EXPECT_EQ(open.page.GetUserDiagram().TFS_n, 610.0);
    EXPECT_EQ(open.page.GetUserDiagram().TFS_ub, 790.0);

    // The reset brings the computed diagram back as a further step.
    open.page.DispatchCommand(Page::IDC_RESET);
    EXPECT_EQ(open.page.GetHistory()->GetCurrentIndex(), 3);
    EXPECT_NE(open.page.GetUserDiagram().TFS_ub, 790.0);
    EXPECT_EQ(open.page.IsDlgButtonChecked(Page::IDC_USE_MODIFIED), 1);
}

TEST(DiagramEditPageTest, TimesAreShownShiftedAndTypedTimesStoredWithoutTheShift)
{
    // A stored diagram carries its factor: the ferrite nose at 10 s under a factor of 2.
    CKavrinCorrections corrections;
    {
        OpenPage computed;
        computed.page.SaveCorrections(corrections);
    }
    corrections.Diagram.UseMyTemp = 1;
    corrections.Diagram.SFS_n = std::log(1.0);
    corrections.SetTimeShift(2);
    plat::MessageBoxRecorder boxes;
    OpenPage open(corrections);
    EXPECT_NEAR(open.page.GetUserDiagram().SFS_n, std::log(0.5), 1e-12);
    EXPECT_NEAR(open.Time(3), 1.0, 1e-9);

    // 1.5 s typed under the factor is 0.75 s of the page's diagram, 1.5 s for the model.
    open.Edit(3, Page::kTimeColumn, "1.5");
    EXPECT_NEAR(open.page.GetUserDiagram().SFS_n, std::log(0.75), 1e-12);
    CKavrinCorrections saved;
    open.page.SaveCorrections(saved);
    EXPECT_NEAR(saved.Diagram.SFS_n, std::log(1.5), 1e-12);
    EXPECT_NEAR(saved.Diagram.SFS_ub - corrections.Diagram.SFS_ub, 0.0, 1e-12);
    EXPECT_EQ(saved.GetTimeShift(), 2.0);
}

TEST(DiagramEditPageTest, RangeChecksAndPredefinedValues)
{
    plat::MessageBoxRecorder boxes;
    OpenPage open;
    // The shown values are the last pass's, rounded.
    EXPECT_EQ(open.page.GetDlgItemText(Page::IDC_GRAIN_SIZE), "20");
    EXPECT_EQ(open.page.GetDlgItemText(Page::IDC_STRAIN), "0.1");
    struct Case {
        const char* grain;
        const char* strain;
        const char* message; // empty: passes
    };
    const Case cases[] = {
        {"1", "0", ""},
        {"200", "1", ""},
        {"0.99", "0.5", "Grain size is out of the valid range <1.00 - 200.00> microns!"},
        {"200.01", "0.5", "Grain size is out of the valid range <1.00 - 200.00> microns!"},
        {"50", "-0.001", "Residual strain is out of valid range <0.000 - 1.000>!"},
        {"50", "1.001", "Residual strain is out of valid range <0.000 - 1.000>!"},
    };
    for (const Case& c : cases) {
        boxes.Clear();
        open.page.SetDlgItemText(Page::IDC_GRAIN_SIZE, c.grain);
        open.page.SetDlgItemText(Page::IDC_STRAIN, c.strain);
        ASSERT_TRUE(open.page.UpdateData(true));
        EXPECT_EQ(open.page.CheckRanges(), std::string(c.message).empty()) << c.grain << " " << c.strain;
        if (*c.message)
            EXPECT_EQ(boxes.Texts(), std::vector<std::string>{c.message});
        else
            EXPECT_TRUE(boxes.Texts().empty());
    }

    // A predefined grain size goes into the model; clearing the switch brings the computed one back.
    open.page.SetDlgItemText(Page::IDC_GRAIN_SIZE, "50");
    open.page.SetDlgItemText(Page::IDC_STRAIN, "0.1");
    open.page.CheckDlgButton(Page::IDC_USE_GRAIN_SIZE, 1);
    open.page.DispatchCommand(Page::IDC_USE_GRAIN_SIZE);
    EXPECT_EQ(open.page.GetModelRecord().grainSize, 50.0);
    EXPECT_EQ(open.sheet.GetDiagramCorrectionsText(), "not loaded from DB");
    EXPECT_TRUE(open.page.Control(Page::IDC_REDRAW)->isEnabled());
    open.page.CheckDlgButton(Page::IDC_USE_GRAIN_SIZE, 0);
    open.page.DispatchCommand(Page::IDC_USE_GRAIN_SIZE);
    EXPECT_EQ(open.page.GetDlgItemText(Page::IDC_GRAIN_SIZE), "20");
    EXPECT_EQ(open.page.GetModelRecord().grainSize, 20.0);
    EXPECT_EQ(open.sheet.GetDiagramCorrectionsText(), "no corrections");

    // Opened with a predefined grain size: clearing it shows the computed one, rounded.
    CKavrinCorrections predefined;
    predefined.SetUseGrainSize(true);
    predefined.SetGrainSize(50);
    OpenPage fine(predefined);
    EXPECT_EQ(fine.page.GetDlgItemText(Page::IDC_GRAIN_SIZE), "50");
    EXPECT_EQ(fine.page.GetModelRecord().grainSize, 50.0);
    fine.page.CheckDlgButton(Page::IDC_USE_GRAIN_SIZE, 0);
    fine.page.DispatchCommand(Page::IDC_USE_GRAIN_SIZE);
    EXPECT_EQ(fine.page.GetDlgItemText(Page::IDC_GRAIN_SIZE), "20");
}

TEST(DiagramEditPageTest, DigitsOfTimesAndTemperatures)
{
    const std::pair<double, int> times[] = {{0.5, 3}, {99, 3},  {100, 3}, {150, 3}, {12345, 5},
                                            {5e6, 7}, {1e7, 3}, {2e7, 3}, {1e38, 3}};
    for (const auto& [time, digits] : times)
        EXPECT_EQ(Page::TimeDigits(time), digits) << time;
    const std::pair<double, int> temperatures[] = {{55, 3}, {100, 3}, {850, 4}, {1000, 4}, {1200, 5}};
    for (const auto& [temperature, digits] : temperatures)
        EXPECT_EQ(Page::TemperatureDigits(temperature), digits) << temperature;
}

TEST(DiagramEditPageTest, EveryCurveCheckAndItsMessage)
{
    // A computed diagram with all five C-curves passes every check; each row breaks one rule.
    OpenPage open(CKavrinCorrections(), kavrin::Model31);
    const KAVRIN_STRUCT base = open.page.GetModelRecord();
    ASSERT_TRUE(base.curves[kavrin::B_F].isExist);
    using Change = std::function<void(std::array<KAVRIN_CURVE, kavrin::CurveCount>&)>;
    struct Case {
        bool times;
        int curve;
        Change change;
        unsigned message;
    };
    using namespace kavrin;
    const Case cases[] = {
        {true, F, [](auto& k) { k[F].S0 = k[F].Sn - 1; }, 507},
        {true, F, [](auto& k) { k[F].S0B = k[F].Sn - 1; }, 508},
        {true, P_S, [](auto& k) { k[P_S].S0 = k[P_S].Sn - 1; }, 509},
        {true, P_S, [](auto& k) { k[P_S].S0B = k[P_S].Sn - 1; }, 510},
        {true, P_S, [](auto& k) { k[P_F].Sn = k[P_S].Sn - 0.01; }, 523},
        {true, P_F, [](auto& k) { k[P_F].S0 = k[P_F].Sn - 1; }, 511},
        {true, P_F, [](auto& k) { k[P_F].S0B = k[P_F].Sn - 1; }, 512},
        {true, P_F, [](auto& k) { k[P_S].Sn = k[P_F].Sn + 0.01; }, 523},
        {true, B_S, [](auto& k) { k[B_S].S0 = k[B_S].Sn - 1; }, 513},
        {true, B_S, [](auto& k) { k[B_S].S0B = k[B_S].Sn - 1; }, 514},
        {true, B_S, [](auto& k) { k[B_F].Sn = k[B_S].Sn - 0.01; }, 524},
        {true, B_F, [](auto& k) { k[B_F].S0 = k[B_F].Sn - 1; }, 515},
        {true, B_F, [](auto& k) { k[B_F].S0B = k[B_F].Sn - 1; }, 516},
        {true, B_F, [](auto& k) { k[B_S].Sn = k[B_F].Sn + 0.01; }, 524},
        {false, F, [](auto& k) { k[F].Tn = k[F].T0 + 1; }, 517},
        {false, F, [](auto& k) { k[P_F].T0 = k[F].T0 + 1; }, 527},
        {false, P_S, [](auto& k) { k[P_S].Tn = k[P_S].T0 + 1; }, 518},
        {false, P_S, [](auto& k) { k[P_F].T0 = k[P_S].T0 + 1; }, 525},
        {false, P_S, [](auto& k) { k[F].T0 = k[P_S].T0 - 1; }, 527},
        {false, P_F, [](auto& k) { k[P_F].Tn = k[P_F].T0 + 1; }, 519},
        {false, P_F, [](auto& k) { k[P_S].T0 = k[P_F].T0 - 1; }, 525},
        {false, P_F, [](auto& k) { k[F].T0 = k[P_F].T0 - 1; }, 527},
        {false, B_S, [](auto& k) { k[B_S].Tn = k[B_S].T0 + 1; }, 520},
        {false, B_S, [](auto& k) { k[B_F].T0 = k[B_S].T0 + 1; }, 526},
        {false, B_F, [](auto& k) { k[B_F].Tn = k[B_F].T0 + 1; }, 521},
        {false, B_F, [](auto& k) { k[B_S].T0 = k[B_F].T0 - 1; }, 526},
    };
    plat::MessageBoxRecorder boxes;
    auto check = [&](bool times, int curve) {
        return times ? open.page.CheckCurveTimes(curve) : open.page.CheckCurveTemperatures(curve);
    };
    for (const Case& c : cases) {
        KAVRIN_STRUCT record = base;
        open.page.SetModelRecord(record);
        ASSERT_TRUE(check(c.times, c.curve)) << c.message;
        c.change(record.curves);
        open.page.SetModelRecord(record);
        boxes.Clear();
        EXPECT_FALSE(check(c.times, c.curve)) << c.message;
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{plat::LoadString(c.message)}) << c.curve;
        // An absent curve passes, as does the martensite start.
        record.curves[static_cast<std::size_t>(c.curve)].isExist = 0;
        open.page.SetModelRecord(record);
        EXPECT_TRUE(check(c.times, c.curve));
        EXPECT_TRUE(check(c.times, M_S));
    }
    // Every rule broken at once: a message for each.
    KAVRIN_STRUCT record = base;
    record.curves[F].S0 = record.curves[F].S0B = record.curves[F].Sn - 1;
    open.page.SetModelRecord(record);
    boxes.Clear();
    EXPECT_FALSE(open.page.CheckCurveTimes(F));
    EXPECT_EQ(boxes.Texts().size(), 2u);
}

TEST(DiagramEditPageTest, DrawnDiagramAxesCurvesAndChemistryChecks)
{
    plat::MessageBoxRecorder boxes;
    {
        OpenPage open;
        const C2DGraphSet* set = open.page.Graph()->GetGraphSet();
        ASSERT_EQ(set->GetSubSetCount(), 1);
        EXPECT_EQ(set->GetXScaling(), CAxis::kLog10);
        EXPECT_EQ(set->GetXMin(), 0.01);
        EXPECT_EQ(set->GetXMax(), 100000.0);
        const C2DGraphSubSet* subset = set->GetTopLeftSubSet();
        ASSERT_NE(subset, nullptr);
        EXPECT_EQ(subset->GetAxisMax(), 1000.0);
        EXPECT_EQ(subset->GetAxisStep(), 100.0);
        // Ferrite, martensite start, bainite start, pearlite start and finish, Ac1, Ac3: no bainite
        // finish in this diagram.
        const std::pair<const char*, COLORREF> expected[] = {{"Ferrite", RGB(255, 0, 0)},
                                                             {"Martensite Start", RGB(255, 0, 255)},
                                                             {"Bainite Start", RGB(0, 0, 255)},
                                                             {"Pearlite Start", RGB(0, 128, 0)},
                                                             {"Pearlite Finish", RGB(0, 128, 0)},
                                                             {"Ac1", RGB(158, 80, 80)},
                                                             {"Ac3", RGB(158, 80, 80)}};
        ASSERT_EQ(subset->GetGraphCount(), 7);
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(subset->GetGraph(i)->GetName(), expected[i].first) << i;
            EXPECT_EQ(subset->GetGraph(i)->GetColor(nullptr, true), expected[i].second) << i;
            EXPECT_EQ(subset->GetGraph(i)->GetPenWidth(), 25);
        }
    }
    EXPECT_TRUE(boxes.Texts().empty());

    // The temperature axis reaches down to the martensite finish.
    struct AxisCase {
        int type;
        double carbon;
        double manganese;
        double minimum;
    };
    for (const AxisCase& c :
         {AxisCase{31, 1.7, 1.5, -100}, AxisCase{31, 1.5, 1.0, 0}, AxisCase{31, 0.45, 0.7, 100}}) {
        KAVRIN_STRUCT record = SteelAfterRolling();
        record.C = c.carbon;
        record.Mn = c.manganese;
        OpenPage open(CKavrinCorrections(), c.type, record);
        const C2DGraphSubSet* subset = open.page.Graph()->GetGraphSet()->GetTopLeftSubSet();
        ASSERT_NE(subset, nullptr) << c.carbon;
        EXPECT_EQ(subset->GetAxisMin(), c.minimum)
            << c.carbon << " " << open.page.GetModelRecord().curves[6].T0;
    }

    // The chemistry checks of types 17 and 31 (on a modified diagram, which the checks of the curves
    // pass); other types draw any chemistry.
    CKavrinCorrections modified;
    {
        OpenPage computed(CKavrinCorrections(), kavrin::Model31);
        computed.page.SaveCorrections(modified);
    }
    modified.Diagram.UseMyTemp = 1;
    struct ChemistryCase {
        int type;
        double C, Mn, Mo, B;
        unsigned message; // 0: drawn
    };
    const ChemistryCase chemistry[] = {
        {17, 0.45, 4.0, 0, 0.002, 311}, {17, 0.45, 0.7, 0.8, 0, 397}, {17, 0.45, 9.5, 0.8, 0, 257},
        {31, 1.1, 5.0, 0, 0, 317},      {31, 1.5, 3.0, 0, 0, 315},    {31, 0.45, 5.0, 0, 0, 279},
        {61, 0.45, 9.5, 0.8, 0.002, 0},
    };
    for (const ChemistryCase& c : chemistry) {
        KAVRIN_STRUCT record = SteelAfterRolling();
        record.C = c.C;
        record.Mn = c.Mn;
        record.Mo = c.Mo;
        record.B = c.B;
        boxes.Clear();
        OpenPage open(modified, c.type, record);
        const std::vector<std::string> texts = boxes.Texts();
        const C2DGraphSet* set = open.page.Graph()->GetGraphSet();
        if (c.message) {
            EXPECT_NE(std::find(texts.begin(), texts.end(), plat::LoadString(c.message)), texts.end())
                << c.message << ": " << (texts.empty() ? "" : texts.front());
            EXPECT_EQ(set->GetSubSetCount(), 0) << c.message;
        } else {
            for (unsigned id : {311u, 397u, 257u, 317u, 315u, 279u})
                EXPECT_EQ(std::find(texts.begin(), texts.end(), plat::LoadString(id)), texts.end()) << id;
        }
    }
}

} // namespace
