// The calculation wizard's errors page on a new process of the shipped wire-rod mill after the
// shipped pass schedule (TECH_WIRE.XLS) is imported, as the user meets it: every finding has a row
// of its own, and a finding leaves the list only when what it is about has been mended.

#include "AppTestSupport.h"

#include "app/LayoutSpecifications.h"
#include "devices/line/Descaler.h"
#include "devices/line/ui/CoilerDialogs.h"
#include "devices/line/ui/LineDeviceDialogs.h"
#include "devices/line/ui/RollerSpeedDialog.h"
#include "model/InfoLayout.h"
#include "model/Layout.h"
#include "model/base/Helpers.h"
#include "platform/ui/PropertySheet.h"
#include "process/ProcessCommands.h"
#include "process/ZorDoc.h"
#include "process/ui/CalculationWizard.h"
#include "process/ui/ImportKalibraceDlg.h"

#include <QListWidget>
#include <QTreeWidget>

#include <algorithm>
#include <set>

using namespace apptest;

namespace {

using Errors = CDlgErrorsAndWarningsWizardPage;

const std::string kDescalerOutside = "Descaler, outside: Transport speed must be greater than zero!";
const std::string kDescalerInside = "Descaler, inside: Transport speed must be greater than zero!";
const std::string kFirstStand = "Roughing mill, Stand 1: Reduction is less or equal zero!";
const std::string kCoiler = "Coiler: Invalid height of the coil!";

struct WizardAfterImportTest : ProgramFixture {
    ScopedProcessDialogs dialogs;
    CZorDoc* doc = nullptr;

    // New Process on the wire-rod mill the program offers first, then the shipped workbook's
    // technology, each through its dialog.
    void SetUp() override
    {
        ProgramFixture::SetUp();
        CLayoutSpecifications::MillType() = LayoutWireRod;
        {
            ModalScript script;
            script.Then([](plat::DialogBase& page) { page.DispatchCommand(IDOK); });
            ASSERT_TRUE(frame()->RunCommand(ID_NEW_PROCESS));
            ASSERT_TRUE(script.Done());
        }
        doc = dynamic_cast<CZorDoc*>(frame()->FindDocument("CZorDoc"));
        ASSERT_NE(doc, nullptr);
        ASSERT_EQ(doc->GetLayout()->GetName(), "WireRodMill");
        ModalScript script;
        script.Then([](plat::DialogBase& dialog) {
            dialog.ControlAs<QTreeWidget>(CImportKalibraceDlg::IDC_LIST)->topLevelItem(0)->setSelected(true);
            dialog.DispatchCommand(IDOK);
        });
        ASSERT_TRUE(frame()->RunCommand(processcmd::kImportRollingParameters));
        ASSERT_TRUE(script.Done());
        ASSERT_TRUE(boxes.Shown().empty()) << ::testing::PrintToString(boxes.Texts());
    }

    static std::vector<std::string> Rows(Errors& page)
    {
        std::vector<std::string> rows;
        auto* list = page.ControlAs<QListWidget>(Errors::IDC_LIST);
        for (int i = 0; i < list->count(); ++i)
            rows.push_back(list->item(i)->text().toStdString());
        return rows;
    }

    static long Count(Errors& page, const std::string& text)
    {
        const std::vector<std::string> rows = Rows(page);
        return std::count(rows.begin(), rows.end(), text);
    }

    // Double-clicks the first row that begins with the text; the place it opens is answered by
    // the step.
    static void Repair(Errors& page, const std::string& begin, ModalScript::Step step)
    {
        auto* list = page.ControlAs<QListWidget>(Errors::IDC_LIST);
        int row = 0;
        while (row < list->count() && !list->item(row)->text().startsWith(QString::fromStdString(begin)))
            ++row;
        ASSERT_LT(row, list->count()) << begin;
        list->setCurrentRow(row);
        ModalScript place;
        place.Then(std::move(step));
        page.RepairSelected();
        EXPECT_TRUE(place.Done()) << begin;
    }

    // Runs "Compute temperatures only" up to its errors page and hands the page to the check;
    // the wizard is cancelled after it unless it ended by itself.
    void OnErrorsPage(const std::function<void(plat::PropertySheet&, Errors&)>& check)
    {
        ModalScript script;
        script.Then([&](plat::DialogBase& dialog) {
            auto& sheet = dynamic_cast<plat::PropertySheet&>(dialog);
            sheet.DispatchCommand(ID_WIZNEXT);
            auto* errors = dynamic_cast<Errors*>(sheet.GetActivePage());
            ASSERT_NE(errors, nullptr);
            check(sheet, *errors);
            if (sheet.isVisible())
                sheet.DispatchCommand(IDCANCEL);
        });
        frame()->RunCommand(processcmd::kComputeTemperaturesOnly);
        ProcessEvents();
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(script.Unexpected(), 0);
    }
};

// What the pass schedule leaves to the user: the descaler's speeds, the billet (the new process's
// default one is thinner than the first pass) and the coil. Each is one row, and no row repeats;
// the descaler's two speeds say which is which.
TEST_F(WizardAfterImportTest, EachFindingHasARowOfItsOwn)
{
    OnErrorsPage([](plat::PropertySheet&, Errors& errors) {
        const std::vector<std::string> rows = Rows(errors);
        EXPECT_EQ(rows, (std::vector<std::string>{kDescalerOutside, kDescalerInside, kFirstStand, kCoiler}));
        EXPECT_EQ(std::set<std::string>(rows.begin(), rows.end()).size(), rows.size());
        EXPECT_EQ(errors.GetDlgItemText(Errors::IDC_COUNTS), "Errors(4), Warnings(0)");
    });

    // Each speed is named by the part it is about, also when only one of them is missing.
    auto* descaler =
        plat::DynamicDowncast<CDescaler>(doc->GetLayout()->FindDescendantOfClass(CDescaler::Class()));
    ASSERT_NE(descaler, nullptr);
    auto* technology = static_cast<CDescalerTechnology*>(descaler->GetCurrentTechnology());
    auto* roller = descaler->FindRoller()->GetCurrentTechnology();
    struct Case {
        double outside;
        double inside;
        std::vector<std::string> parts;
    };
    for (const Case& c : {Case{1.0, 0.0, {"inside"}}, Case{0.0, 1.0, {"outside"}}, Case{1.0, 1.0, {}}}) {
        SCOPED_TRACE(c.outside);
        technology->SpeedsEqual = 0;
        technology->DescalerSpeed = c.inside;
        roller->SetDoubleValue("RollerSpeed", c.outside);
        CInfoLayoutArray items;
        descaler->Validate(items);
        std::vector<std::string> parts;
        for (int i = 0; i < items.GetCount(); ++i)
            parts.push_back(items.GetItem(i)->GetPart());
        EXPECT_EQ(parts, c.parts);
    }
}

// The coil's finding stays through page changes and through the repair of another finding, which
// validates the process again; it goes once the coil has a height.
TEST_F(WizardAfterImportTest, CoilFindingGoesOnlyWhenTheCoilIsMended)
{
    OnErrorsPage([](plat::PropertySheet& sheet, Errors& errors) {
        ASSERT_EQ(Count(errors, kCoiler), 1);
        sheet.DispatchCommand(ID_WIZBACK);
        sheet.DispatchCommand(ID_WIZNEXT);
        ASSERT_EQ(sheet.GetActivePage(), &errors);
        EXPECT_EQ(Count(errors, kCoiler), 1);

        // The descaler's speed (both speeds are one while they are kept equal).
        Repair(errors, "Descaler", [](plat::DialogBase& dialog) {
            ASSERT_EQ(dialog.GetTemplateId(), CDescalerTechnologyParametersEx::IDD);
            dialog.SetDlgItemText(CZorDeviceRollerSpeedDialog::IDC_SPEED, "1");
            dialog.DispatchCommand(IDOK);
        });
        EXPECT_EQ(Rows(errors), (std::vector<std::string>{kFirstStand, kCoiler}));

        // The coil's height.
        Repair(errors, "Coiler", [](plat::DialogBase& dialog) {
            ASSERT_EQ(dialog.GetTemplateId(), CCoilerTechnologyParametersEx::IDD);
            dialog.SetDlgItemText(CCoilerTechnologyParametersEx::IDC_HEIGHT, "1600");
            dialog.DispatchCommand(IDOK);
        });
        EXPECT_EQ(Rows(errors), std::vector<std::string>{kFirstStand});
        EXPECT_EQ(errors.GetDlgItemText(Errors::IDC_COUNTS), "Errors(1), Warnings(0)");
    });
    // Mended in the process, not only in the list.
    CInfoLayoutArray items;
    doc->GetLayout()->Validate(items);
    EXPECT_EQ(items.CountOfKind(kInfoError), 1);
}

} // namespace
