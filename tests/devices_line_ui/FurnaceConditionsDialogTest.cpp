// The furnace conditions: the profile table and its menu (insert, delete, copy, paste, parabolic
// profile), the graph of the three positions, and the checks of OK.

#include "tests/common/ModalScript.h"

#include "devices/line/ui/FurnaceConditionsDialog.h"
#include "dialogs/ZorTableEx.h"
#include "graph/Graph.h"
#include "graph/GraphSet.h"
#include "graph/GraphSubSet.h"
#include "graph/ui/LabelWnd.h"
#include "platform/core/MessageBox.h"

#include <QComboBox>

#include <cmath>
#include <limits>
#include <map>

using testsupport::ModalScript;

namespace {

using Dialog = CDlgFurnaceConditions;

constexpr double kBilletArea = 3.1415926535897 * 0.075 * 0.075; // a round billet of 150 mm

void SetProfile(C2DPointArray& profile, std::initializer_list<std::pair<double, double>> points)
{
    profile.clear();
    for (auto [depth, temperature] : points)
        profile.push_back(std::make_unique<C2DPoint>(depth, temperature));
}

std::vector<std::pair<double, double>> Points(const C2DPointArray& profile)
{
    std::vector<std::pair<double, double>> points;
    for (const auto& p : profile)
        points.emplace_back(p->X(), p->Y());
    return points;
}

// Valid values and a three-point profile at each position.
void FillValid(Dialog& dialog)
{
    dialog.grainSize = 400.0;
    dialog.interBilletTime = 10.0;
    dialog.scaleLoss = 2.0;
    dialog.area = kBilletArea;
    SetProfile(dialog.Profile(Dialog::kHead), {{0, 1050}, {50, 1100}, {100, 1150}});
    SetProfile(dialog.Profile(Dialog::kCentre), {{0, 1060}, {50, 1110}, {100, 1160}});
    SetProfile(dialog.Profile(Dialog::kTail), {{0, 1070}, {50, 1120}, {100, 1170}});
}

struct FurnaceConditionsTest : ::testing::Test {
    FurnaceConditionsTest() { FillValid(dialog); }
    ~FurnaceConditionsTest() override { CZorTableEx::SetPopupMenuSeam(nullptr); }

    // Opens the menu on a row and chooses the command; the enable states the menu had.
    static std::map<unsigned, bool> Choose(Dialog& d, int row, unsigned command)
    {
        std::map<unsigned, bool> states;
        CZorTableEx::SetPopupMenuSeam([&](const plat::MenuItem&, const std::map<unsigned, bool>& enabled, QPoint) {
            states = enabled;
            return command;
        });
        d.OnTableContextMenu(row, QPoint());
        CZorTableEx::SetPopupMenuSeam(nullptr);
        return states;
    }

    Dialog dialog;
    plat::MessageBoxRecorder boxes;
};

TEST(FurnaceConditionsProfile, ParabolicFromSurfaceToCore)
{
    C2DPointArray profile;
    SetProfile(profile, {{0, 1050}, {100, 1150}});
    ASSERT_TRUE(MakeParabolicProfile(profile, kBilletArea));
    ASSERT_EQ(profile.size(), 11u);
    EXPECT_EQ(profile.front()->X(), 0.0);
    EXPECT_DOUBLE_EQ(profile.front()->Y(), 1050.0);
    EXPECT_EQ(profile.back()->X(), 100.0);
    EXPECT_DOUBLE_EQ(profile.back()->Y(), 1150.0);
    // The first step is the smallest element, a tenth of the largest: 100 % × 20 / 110 / 10.
    EXPECT_NEAR(profile[1]->X(), 2000.0 / 1100.0, 1e-9);
    const double r = 1.0 - profile[1]->X() / 100.0;
    EXPECT_NEAR(profile[1]->Y(), 1150.0 - 100.0 * r * r, 1e-9);
    for (std::size_t i = 1; i < profile.size(); ++i) {
        EXPECT_GT(profile[i]->X(), profile[i - 1]->X());
        EXPECT_GT(profile[i]->Y(), profile[i - 1]->Y());
    }
    // Crowded at the surface: the first gap is the smallest, the last the largest.
    EXPECT_LT(profile[1]->X() - profile[0]->X(), profile[10]->X() - profile[9]->X());
}

TEST(FurnaceConditionsProfile, ParabolicNeedsTwoPointsAndAPositiveArea)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double area : {0.0, -1.0, nan}) {
        C2DPointArray profile;
        SetProfile(profile, {{0, 1050}, {100, 1150}});
        EXPECT_FALSE(MakeParabolicProfile(profile, area)) << area;
        EXPECT_EQ(Points(profile), (std::vector<std::pair<double, double>>{{0, 1050}, {100, 1150}}));
    }
    C2DPointArray single;
    SetProfile(single, {{0, 1050}});
    EXPECT_FALSE(MakeParabolicProfile(single, kBilletArea));
    EXPECT_EQ(single.size(), 1u);
}

TEST_F(FurnaceConditionsTest, TableGraphAndPosition)
{
    ModalScript script;
    script.Then([](plat::DialogBase& base) {
        auto& d = static_cast<Dialog&>(base);
        CZorTableEx& table = *d.GetTable();
        ASSERT_EQ(table.GetRowCount(), 4);
        EXPECT_EQ(table.GetItemText(1, 0), "0 (surface)");
        EXPECT_EQ(table.GetItemText(3, 0), "100 (core)");
        EXPECT_EQ(table.GetItemText(2, 0), "50");
        EXPECT_EQ(table.GetItemText(2, 1), "1100");
        auto* combo = d.ControlAs<QComboBox>(Dialog::IDC_POSITION);
        ASSERT_EQ(combo->count(), 3);
        EXPECT_EQ(combo->itemText(1).toStdString(), "Centre");
        combo->setCurrentIndex(Dialog::kTail);
        emit combo->activated(Dialog::kTail);
        EXPECT_EQ(d.GetPosition(), Dialog::kTail);
        EXPECT_EQ(table.GetItemText(2, 1), "1120");
        // The current position is drawn last, in red; the others grey.
        C2DGraphSubSet* subset = d.ControlAs<C2DGraphWnd>(Dialog::IDC_GRAPH)->GetGraphSet()->GetTopLeftSubSet();
        ASSERT_NE(subset, nullptr);
        ASSERT_EQ(subset->GetGraphCount(), 3);
        EXPECT_EQ(subset->GetGraph(0)->GetName(), "Head");
        EXPECT_EQ(subset->GetGraph(1)->GetName(), "Centre");
        EXPECT_EQ(subset->GetGraph(2)->GetName(), "Tail");
        auto* tail = dynamic_cast<C2DPointSkeleton*>(subset->GetGraph(2));
        ASSERT_NE(tail, nullptr);
        EXPECT_EQ(tail->GetPoint(1).Y(), 1120.0);
        d.DispatchCommand(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(FurnaceConditionsTest, MenuCommandsOnTheCurrentProfile)
{
    ModalScript script;
    script.Then([](plat::DialogBase& base) {
        auto& d = static_cast<Dialog&>(base);
        C2DPointArray& head = d.Profile(Dialog::kHead);
        // On the surface row nothing may be inserted or deleted; paste waits for a copy.
        auto states = Choose(d, 1, 0);
        EXPECT_EQ(states, (std::map<unsigned, bool>{{Dialog::ID_INSERT_ROW, false},
                                                    {Dialog::ID_DELETE_ROW, false},
                                                    {Dialog::ID_COPY_PROFILE, true},
                                                    {Dialog::ID_PASTE_PROFILE, false},
                                                    {Dialog::ID_PARABOLIC, true}}));
        // Inserting at row 2 puts the mean of the surface point and the second point between them.
        Choose(d, 2, Dialog::ID_INSERT_ROW);
        EXPECT_EQ(Points(head), (std::vector<std::pair<double, double>>{{0, 1050}, {25, 1075}, {50, 1100}, {100, 1150}}));
        EXPECT_EQ(d.GetTable()->GetRowCount(), 5);
        // The core row can take an insertion above it but is never deleted.
        states = Choose(d, 4, 0);
        EXPECT_TRUE(states[Dialog::ID_INSERT_ROW]);
        EXPECT_FALSE(states[Dialog::ID_DELETE_ROW]);
        Choose(d, 2, Dialog::ID_DELETE_ROW);
        Choose(d, 2, Dialog::ID_DELETE_ROW);
        EXPECT_EQ(Points(head), (std::vector<std::pair<double, double>>{{0, 1050}, {100, 1150}}));
        Choose(d, 2, Dialog::ID_DELETE_ROW); // two points stay
        EXPECT_EQ(head.size(), 2u);
        // Copy the head, paste it over the centre.
        Choose(d, 1, Dialog::ID_COPY_PROFILE);
        auto* combo = d.ControlAs<QComboBox>(Dialog::IDC_POSITION);
        combo->setCurrentIndex(Dialog::kCentre);
        emit combo->activated(Dialog::kCentre);
        states = Choose(d, 1, Dialog::ID_PASTE_PROFILE);
        EXPECT_TRUE(states[Dialog::ID_PASTE_PROFILE]);
        EXPECT_EQ(Points(d.Profile(Dialog::kCentre)), Points(head));
        // The parabolic profile replaces the table's rows.
        Choose(d, 1, Dialog::ID_PARABOLIC);
        EXPECT_EQ(d.Profile(Dialog::kCentre).size(), 11u);
        EXPECT_EQ(d.GetTable()->GetRowCount(), 12);
        EXPECT_EQ(d.GetTable()->GetItemText(11, 0), "100 (core)");
        d.DispatchCommand(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(FurnaceConditionsTest, OneInvalidPointDisablesParabolicAndPasteNeedsACopy)
{
    SetProfile(dialog.Profile(Dialog::kHead), {{0, 1050}});
    ModalScript script;
    script.Then([](plat::DialogBase& base) {
        auto& d = static_cast<Dialog&>(base);
        auto states = Choose(d, 1, Dialog::ID_PASTE_PROFILE);
        EXPECT_FALSE(states[Dialog::ID_PARABOLIC]);
        EXPECT_FALSE(states[Dialog::ID_PASTE_PROFILE]);
        d.DispatchCommand(Dialog::ID_PARABOLIC);
        EXPECT_EQ(Points(d.Profile(Dialog::kHead)), (std::vector<std::pair<double, double>>{{0, 1050}}));
        d.DispatchCommand(IDCANCEL);
    });
    dialog.DoModal();
}

TEST(FurnaceConditionsOk, ChecksEveryProfileAndTheValues)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::function<void(Dialog&)> change;
        std::string message; // empty: OK closes
    };
    const std::string temperature = "Temperature is out of range<700.000-1400.000> !";
    const Case cases[] = {
        {"valid", [](Dialog&) {}, ""},
        {"bounds kept", [](Dialog& d) { d.grainSize = 800; d.scaleLoss = 0; d.interBilletTime = 0; }, ""},
        {"hidden tail point", [](Dialog& d) { d.Profile(Dialog::kTail)[1]->SetY(699.9); }, temperature},
        {"too hot", [](Dialog& d) { d.Profile(Dialog::kCentre)[0]->SetY(1400.5); }, temperature},
        {"no number", [nan](Dialog& d) { d.Profile(Dialog::kHead)[2]->SetY(nan); }, temperature},
        {"grain size", [](Dialog& d) { d.grainSize = 9.99; },
         "Grain size is out of the valid range <10.00 - 800.00> microns!"},
        {"scale loss", [](Dialog& d) { d.scaleLoss = 50.01; },
         "Scale loss is out of the valid range <0.00 - 50.00> percent!"},
        {"inter-billet time", [](Dialog& d) { d.interBilletTime = -1; }, "Inter-billet time must not be negative!"},
        {"first failure only", [](Dialog& d) { d.grainSize = 5; d.interBilletTime = -1; },
         "Grain size is out of the valid range <10.00 - 800.00> microns!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dialog dialog;
        plat::MessageBoxRecorder boxes;
        FillValid(dialog);
        c.change(dialog);
        ModalScript script;
        script.Then([](plat::DialogBase& d) {
            d.DispatchCommand(IDOK);
            if (d.isVisible())
                d.DispatchCommand(IDCANCEL);
        });
        const int result = dialog.DoModal();
        if (c.message.empty()) {
            EXPECT_EQ(result, IDOK);
            EXPECT_TRUE(boxes.Texts().empty());
        } else {
            EXPECT_EQ(result, IDCANCEL);
            EXPECT_EQ(boxes.Texts(), std::vector<std::string>{c.message});
        }
    }
}

} // namespace
