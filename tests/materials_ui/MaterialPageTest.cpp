// The material page: the chemistry table of the chosen type with its ranges, the base element that
// takes the remainder, class and type choices (restricted by calculation mode), the record's own
// values when its type is chosen again, OK's checks, and the modified diagram reset by a type change.

#include "dialogs/ZorTableEx.h"
#include "materials/IraRecord.h"
#include "materials/SteelRecord.h"
#include "materials/ui/MaterialPage.h"
#include "platform/core/MessageBox.h"
#include "settings/ZorSettings.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace {

using Page = CDlgMaterialPageEx;

// Type and chemistry are set from the same number, so the table matches the record's type. The
// name "Grade" is what the OK test later looks for to see that a refused edit left the record
// alone.
CSteelDbRecord MakeMaterial(int type)
{
    CSteelDbRecord record;
    record.Name = "Grade";
    record.SkupinaOceli = type;
    record.Chemistry.SetDefaultsForType(type);
    record.Chemistry.ResetValuesBelowLower();
    return record;
}

// Reads the value column by element symbol, so tests do not depend on row order. std::stod throws
// on text that does not start with a number, so an empty cell fails the test instead of reading as
// 0.
double Cell(const Page& page, const std::string& symbol)
{
    return std::stod(page.Grid()->GetItemText(page.RowOfElement(symbol), 2));
}

// Picks the entry by its item data, the type number, not by position. If the combo does not offer
// the type, findData gives -1 and the selection is cleared. The page's handler is called directly
// after the selection.
void ChooseType(Page& page, int type)
{
    auto* combo = page.ControlAs<QComboBox>(Page::IDC_TYPE);
    combo->setCurrentIndex(combo->findData(type));
    page.OnSelChangeType();
}

class MaterialPageTest : public ::testing::Test {
protected:
    plat::MessageBoxRecorder m_boxes;
};

TEST_F(MaterialPageTest, BaseElementTakesTheRemainderAndIsReadOnly)
{
    CSteelDbRecord record = MakeMaterial(401);
    Page page;
    page.SetRecord(&record);
    page.OnInitDialog();
    const int fe = page.RowOfElement("Fe");
    // Row 0 is the header, so an element's row has to be above it; the row is used as an index
    // below, hence the assert.
    ASSERT_GT(fe, 0);
    EXPECT_FALSE(page.Grid()->IsCellEditable(fe, 2));
    double others = 0;
    for (int row = 1; row < page.Grid()->GetRowCount(); ++row)
        if (row != fe)
            others += std::stod(page.Grid()->GetItemText(row, 2));
    EXPECT_NEAR(Cell(page, "Fe"), 100 - others, 1e-9);

    const double before = Cell(page, "Fe");
    const int ni = page.RowOfElement("Ni");
    // The edit goes in through the grid's end-of-edit handler, which must also refresh the
    // remainder: Ni up by 0.1 brings Fe down by 0.1. std::to_string keeps six decimals, enough for
    // the 1e-9 tolerance only while the cell values are that short.
    page.Grid()->OnEndEditCell(ni, 2, std::to_string(Cell(page, "Ni") + 0.1));
    EXPECT_NEAR(Cell(page, "Fe"), before - 0.1, 1e-9);

    // A carbon steel has no base element: every value cell is editable.
    CSteelDbRecord carbon = MakeMaterial(101);
    Page carbonPage;
    carbonPage.SetRecord(&carbon);
    carbonPage.OnInitDialog();
    for (int row = 1; row < carbonPage.Grid()->GetRowCount(); ++row)
        EXPECT_TRUE(carbonPage.Grid()->IsCellEditable(row, 2)) << row;
    EXPECT_EQ(carbonPage.Grid()->GetItemText(carbonPage.RowOfElement("C"), 1), "[0.001-0.060]");
}

TEST_F(MaterialPageTest, ClassesByCalculationModeAndTheToolSteelTypeCombo)
{
    CZorSettings settings;
    // Registered by pointer to a local, so it has to be cleared again before this test returns.
    SetZorSettings(&settings);
    CSteelDbRecord record = MakeMaterial(101);
    // Pairs of calculation mode and expected class count: modes 0 and 2 leave one class, 3 leaves
    // five and 1 leaves none.
    for (auto [mode, count] : {std::pair{0, 1}, std::pair{2, 1}, std::pair{3, 5}, std::pair{1, 0}}) {
        settings.GetOptions().CalculationMode = mode;
        Page page;
        page.SetRecord(&record);
        page.SetClassRestriction(true);
        page.OnInitDialog();
        auto* classes = page.ControlAs<QComboBox>(Page::IDC_CLASS);
        EXPECT_EQ(classes->count(), count) << mode;
        if (count == 1) {
            EXPECT_EQ(classes->itemText(0).toStdString(), "carbon steels");
        }
    }
    SetZorSettings(nullptr);

    // Without the restriction all five classes are offered, even with no settings registered.
    Page page;
    page.SetRecord(&record);
    page.OnInitDialog();
    auto* classes = page.ControlAs<QComboBox>(Page::IDC_CLASS);
    EXPECT_EQ(classes->count(), 5);
    classes->setCurrentIndex(classes->findData(200));
    page.OnSelChangeClass();
    EXPECT_FALSE(page.Control(Page::IDC_TYPE)->isEnabled());
    classes->setCurrentIndex(classes->findData(100));
    page.OnSelChangeClass();
    EXPECT_TRUE(page.Control(Page::IDC_TYPE)->isEnabled());
}

TEST_F(MaterialPageTest, OwnValuesComeBackAndOkStoresTheNewTypesDefaults)
{
    CSteelDbRecord record = MakeMaterial(101);
    // 0.05 lies inside the type's 0.001 to 0.060 range and differs from the 0.1 that type 102
    // shows, so the cell tells which source filled it.
    record.Chemistry.SetValue("C", 0.05);
    Page page;
    page.SetRecord(&record);
    page.OnInitDialog();
    EXPECT_DOUBLE_EQ(Cell(page, "C"), 0.05);
    ChooseType(page, 102);
    EXPECT_DOUBLE_EQ(Cell(page, "C"), 0.1);
    // Back on the record's own type the cell shows the record's 0.05, not a default and not the
    // 0.1 left from type 102.
    ChooseType(page, 101);
    EXPECT_DOUBLE_EQ(Cell(page, "C"), 0.05);
    ChooseType(page, 102);
    page.DispatchCommand(IDOK);
    EXPECT_EQ(record.SkupinaOceli, 102);
    EXPECT_DOUBLE_EQ(record.Chemistry.GetValue("C"), 0.1);
}

TEST_F(MaterialPageTest, OkChecksNameDensitiesAndRangesWithBoundsAccepted)
{
    CSteelDbRecord record = MakeMaterial(101);
    record.Density = 7800;
    record.FinalDensity = 7850;
    struct Case {
        const char* grade;
        const char* density;
        double carbon;
        const char* message;
    };
    // Each refused row breaks a single check, so exactly one message is expected: 0.07 is above
    // the upper bound 0.060, while 0.060 and 0.001 themselves pass.
    const Case cases[] = {
        {"", "7800", 0.05, "Enter Material name !"},
        {"G", "0", 0.05, "Invalid value of density ! "},
        {"G", "7800", 0.07, "C is out of valid range <0.001 - 0.060> !"},
        {"G", "7800", 0.06, nullptr},  // on the upper bound
        {"G", "7800", 0.001, nullptr}, // on the lower bound
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, as an accepted OK writes the new name into the record.
        CSteelDbRecord edited = record;
        edited.Chemistry.SetValue("C", c.carbon);
        Page page;
        page.SetRecord(&edited);
        page.OnInitDialog();
        page.SetDlgItemText(Page::IDC_GRADE, c.grade);
        page.SetDlgItemText(Page::IDC_DENSITY, c.density);
        m_boxes.Clear();
        page.DispatchCommand(IDOK);
        if (c.message) {
            EXPECT_EQ(m_boxes.Texts(), (std::vector<std::string>{c.message})) << c.grade << c.carbon;
            EXPECT_EQ(edited.Name, "Grade");
        } else {
            EXPECT_TRUE(m_boxes.Texts().empty()) << c.carbon;
            EXPECT_EQ(edited.Name, "G");
        }
    }
}

TEST_F(MaterialPageTest, TypeChangeResetsAValidModifiedDiagram)
{
    for (bool changeType : {false, true}) {
        CSteelDbRecord record = MakeMaterial(101);
        record.Density = record.FinalDensity = 7800;
        CIraDbRecord corrections;
        // A reference into the corrections handed to the page, so the flags read after OK show
        // what the page did to them.
        SModifiedDiagram& diagram = corrections.GetKavrinCorrections().Diagram;
        diagram.DataAreValid = 1;
        diagram.UseMyTemp = 1;
        Page page;
        page.SetRecord(&record);
        page.SetCorrections(&corrections);
        page.OnInitDialog();
        if (changeType)
            ChooseType(page, 102);
        else
            page.SetDlgItemText(Page::IDC_GRADE, "Other");
        page.DispatchCommand(IDOK);
        EXPECT_EQ(diagram.DataAreValid, changeType ? 0 : 1);
        EXPECT_EQ(diagram.UseMyTemp, changeType ? 0 : 1);
        // Never set in this test: it is 1 after both passes, so the reset clears the other two
        // flags but not this one.
        EXPECT_EQ(diagram.MSExist, 1);
    }
}

} // namespace
