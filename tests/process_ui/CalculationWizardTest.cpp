// The calculation wizard driven by its control ids: the temperature page's checks (relative and
// absolute depths, nothing ticked), the metallurgy page's curves, and the errors page (warnings
// only let Finish through, repairing the one error finishes the wizard by itself).

#include "tests/common/ModalScript.h"
#include "tests/process/ProcessTestSupport.h"

#include "model/InfoLayout.h"
#include "model/Layout.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/PropertySheet.h"
#include "process/ZorDoc.h"
#include "process/ui/CalculationWizard.h"
#include "thermal/StockSettings.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QListWidget>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>

#include <gtest/gtest.h>


namespace {

using testsupport::ModalScript;
using Bar = CDlgTemparatureOptionBarWizardPage;
using Metallurgy = CDlgMetallurgicalCalculationOptions;
using Errors = CDlgErrorsAndWarningsWizardPage;

// A device that reports the findings it is given; editing its technology mends its errors.
class CReportingDevice : public CLayoutElement {
public:
    void Validate(CInfoLayoutArray& list) override
    {
        for (int kind : kinds)
            list.Add(std::make_unique<CTechnologyInfo>(this, kind, kind == kInfoError ? "broken" : warning));
    }
    int EditTechnologyParameters(QWidget*) override
    {
        ++repairs;
        std::erase(kinds, kInfoError);
        return 1;
    }
    std::vector<int> kinds;
    std::string warning = "odd";
    int repairs = 0;
};

class CalculationWizardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        layout.SetLayoutType(1);
        auto child = std::make_unique<CReportingDevice>();
        child->SetName("Stand 1");
        device = static_cast<CReportingDevice*>(layout.AddChild(std::move(child)));
        settings.SurfaceOn = settings.CoreOn = settings.AverageOn = 1;
    }
    static plat::PropertySheet& Sheet(plat::DialogBase& dialog)
    {
        return dynamic_cast<plat::PropertySheet&>(dialog);
    }
    static unsigned Buttons(plat::PropertySheet& sheet)
    {
        QApplication::processEvents();
        return sheet.GetWizardButtons();
    }

    CLayout layout;
    CReportingDevice* device = nullptr;
    CStockSettings settings;
    plat::MessageBoxRecorder boxes;
};

TEST_F(CalculationWizardTest, WarningsOnlyAllowFinishOnTheErrorsPage)
{
    device->kinds = {kInfoWarning, kInfoInformation};
    ModalScript script;
    script.Then([&](plat::DialogBase& dialog) {
        plat::PropertySheet& sheet = Sheet(dialog);
        ASSERT_EQ(sheet.GetPageCount(), 2);
        EXPECT_EQ(Buttons(sheet), PSWIZB_NEXT);
        sheet.DispatchCommand(ID_WIZNEXT);
        auto* errors = dynamic_cast<Errors*>(sheet.GetActivePage());
        ASSERT_NE(errors, nullptr);
        auto* list = errors->ControlAs<QListWidget>(Errors::IDC_LIST);
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->item(0)->text().toStdString(), "Stand 1: odd");
        EXPECT_FALSE(list->item(0)->icon().isNull());
        EXPECT_EQ(errors->GetDlgItemText(Errors::IDC_COUNTS), "Errors(0), Warnings(1)");
        EXPECT_EQ(Buttons(sheet), PSWIZB_BACK | PSWIZB_FINISH);
        sheet.DispatchCommand(ID_WIZFINISH);
    });
    EXPECT_EQ(RunCalculationSheet(layout, settings, kModeTemperaturesOnly, 5.0), ID_WIZFINISH);
    EXPECT_TRUE(script.Done());
}

TEST_F(CalculationWizardTest, RepairingTheOnlyErrorFinishesTheWizard)
{
    device->kinds = {kInfoError, kInfoWarning};
    ModalScript script;
    script.Then([&](plat::DialogBase& dialog) {
        plat::PropertySheet& sheet = Sheet(dialog);
        sheet.DispatchCommand(ID_WIZNEXT);
        auto* errors = dynamic_cast<Errors*>(sheet.GetActivePage());
        ASSERT_NE(errors, nullptr);
        EXPECT_EQ(errors->GetDlgItemText(Errors::IDC_COUNTS), "Errors(1), Warnings(1)");
        EXPECT_EQ(Buttons(sheet), PSWIZB_BACK | PSWIZB_DISABLEDFINISH);
        errors->RepairSelected(); // the first row, the error, is selected
    });
    EXPECT_EQ(RunCalculationSheet(layout, settings, kModeTemperaturesOnly, 5.0), ID_WIZFINISH);
    EXPECT_EQ(device->repairs, 1);
}

struct DepthCase {
    int mode;
    const char* text;
    bool accepted;
    double stored;
    const char* message;
};

TEST_F(CalculationWizardTest, DepthChecksInBothModes)
{
    const DepthCase cases[] = {
        {kDepthAbsolute, "5.5", true, 0.0055, ""},
        {kDepthAbsolute, "5.504", false, 0.0, "Invalid depth value!"},
        {kDepthAbsolute, "5.496", true, 0.0055, ""},
        {kDepthAbsolute, "-0.1", false, 0.0, "Invalid depth value!"},
        {kDepthRelative, "0", true, 0.0, ""},
        {kDepthRelative, "100", true, 1.0, ""},
        {kDepthRelative, "-0.1", false, 0.0, "Invalid percentage value!"},
        {kDepthRelative, "100.1", false, 0.0, "Invalid percentage value!"},
    };
    for (const DepthCase& c : cases) {
        CStockSettings edited = settings;
        edited.DepthMode = c.mode;
        edited.SetDepthEnabled(1, 1);
        edited.SetDepth(1, 0.0001);
        boxes.Clear();
        ModalScript script;
        script.Then([&](plat::DialogBase& dialog) {
            plat::PropertySheet& sheet = Sheet(dialog);
            plat::PropertyPage* page = sheet.GetPage(0);
            if (c.mode == kDepthAbsolute) {
                EXPECT_EQ(page->GetDlgItemText(Bar::kDepthOn[1]), "below surface [max. 5.50]");
            }
            page->SetDlgItemText(Bar::kDepth[1], c.text);
            sheet.DispatchCommand(ID_WIZFINISH);
            if (dialog.isVisible())
                sheet.DispatchCommand(IDCANCEL);
        });
        const int result = RunCalculationSheet(layout, edited, kModeTemperaturesOnly, 5.5);
        EXPECT_EQ(result == ID_WIZFINISH, c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_NEAR(edited.GetDepth(1), c.stored, 1e-12) << c.text;
            EXPECT_TRUE(boxes.Shown().empty());
        } else {
            EXPECT_EQ(edited.GetDepth(1), 0.0001) << "nothing of the page is written";
            EXPECT_EQ(boxes.Texts(), std::vector<std::string>{c.message}) << c.text;
        }
    }
}

// The depth mode by its buttons: both keep their captions, and a click rewrites the depth boxes and
// their unit labels (each unit label its own control).
TEST_F(CalculationWizardTest, DepthModeButtonsRewriteTheDepthLabels)
{
    ModalScript script;
    script.Then([&](plat::DialogBase& dialog) {
        plat::PropertySheet& sheet = Sheet(dialog);
        plat::PropertyPage* page = sheet.GetPage(0);
        const QList<QRadioButton*> modes =
            page->ControlAs<QRadioButton>(Bar::IDC_DEPTH_MODE)->parentWidget()->findChildren<QRadioButton*>();
        ASSERT_EQ(modes.size(), 2);
        const auto labels = [page] {
            std::vector<std::string> texts;
            for (std::size_t i = 0; i < 3; ++i)
                texts.push_back(page->GetDlgItemText(Bar::kDepthOn[i]) + "|" +
                                page->GetDlgItemText(Bar::kUnit[i]));
            return texts;
        };
        const std::vector<std::string> relative(3, "% of radius below surface|");
        const std::vector<std::string> absolute(3, "below surface [max. 5.50]|[mm]");
        EXPECT_EQ(labels(), relative);
        modes[1]->click();
        EXPECT_EQ(labels(), absolute);
        modes[0]->click();
        EXPECT_EQ(labels(), relative);
        for (const QRadioButton* mode : modes)
            EXPECT_TRUE(mode->text() == "relative" || mode->text() == "absolute")
                << mode->text().toStdString();
        sheet.DispatchCommand(IDCANCEL);
    });
    RunCalculationSheet(layout, settings, kModeTemperaturesOnly, 5.5);
    EXPECT_TRUE(script.Done());
}

TEST_F(CalculationWizardTest, NothingTickedIsAnInvalidConfiguration)
{
    ModalScript script;
    script.Then([&](plat::DialogBase& dialog) {
        plat::PropertySheet& sheet = Sheet(dialog);
        plat::PropertyPage* page = sheet.GetPage(0);
        for (unsigned id : {Bar::IDC_SURFACE, Bar::IDC_CORE, Bar::IDC_AVERAGE})
            page->CheckDlgButton(id, 0);
        sheet.DispatchCommand(ID_WIZNEXT);
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        sheet.DispatchCommand(IDCANCEL);
    });
    EXPECT_EQ(RunCalculationSheet(layout, settings, kModeProperties, 5.0), IDCANCEL);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Invalid configuration!"});
    EXPECT_EQ(settings.SurfaceOn, 1);
}

TEST_F(CalculationWizardTest, MetallurgyComboOffersTickedCurvesOnly)
{
    settings.MetallurgyCurve = 200;
    ModalScript script;
    script.Then([&](plat::DialogBase& dialog) {
        plat::PropertySheet& sheet = Sheet(dialog);
        plat::PropertyPage* page = sheet.GetPage(0);
        page->CheckDlgButton(Bar::IDC_AVERAGE, 0);
        page->CheckDlgButton(Bar::IDC_CORE, 0);
        page->CheckDlgButton(Bar::kDepthOn[0], 1);
        page->SetDlgItemText(Bar::kDepth[0], "50");
        sheet.DispatchCommand(ID_WIZNEXT);
        ASSERT_EQ(sheet.GetActiveIndex(), 1);
        auto* combo = sheet.GetPage(1)->ControlAs<QComboBox>(Metallurgy::IDC_CURVE);
        ASSERT_EQ(combo->count(), 2);
        EXPECT_EQ(combo->itemText(0).toStdString(), "surface");
        EXPECT_EQ(combo->itemText(1).toStdString(), "50.00% of radius below surface");
        EXPECT_EQ(combo->currentIndex(), 0) << "the stored average curve is no longer offered";
        sheet.GetPage(1)->CheckDlgButton(Metallurgy::IDC_HB, 0);
        sheet.DispatchCommand(ID_WIZFINISH);
    });
    EXPECT_EQ(RunCalculationSheet(layout, settings, kModeProperties, 5.0), ID_WIZFINISH);
    EXPECT_EQ(settings.MetallurgyCurve, 300);
    EXPECT_EQ(settings.HbOn, 0);
    EXPECT_EQ(settings.AverageOn, 0);
    EXPECT_DOUBLE_EQ(settings.GetDepth(0), 0.5);
}

// Whether the row shows its whole text: on one line beside its icon, or wrapped inside its row.
void ExpectWhole(const QListWidget& list, const QListWidgetItem& item)
{
    const QRect row = list.visualItemRect(&item);
    const QFontMetrics metrics(list.font());
    const int textWidth = std::min(row.width(), list.viewport()->width()) - list.iconSize().width() -
                          4 * list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin);
    const QRect needed = metrics.boundingRect(QRect(0, 0, textWidth, 100000), Qt::TextWordWrap, item.text());
    EXPECT_LE(needed.width(), textWidth) << item.text().toStdString();
    EXPECT_LE(needed.height(), row.height()) << item.text().toStdString();
}

// The errors of a new process on the shipped wire-rod layout: each names its device, a mill's stand
// by its number along the line, and reads whole on one line; a message longer than the screen is
// wide wraps inside its row.
TEST_F(CalculationWizardTest, ErrorsNameTheirStandAndReadWhole)
{
    std::unique_ptr<CLayout> wire =
        LoadLayoutFile((proctest::RepositoryData() / "Layouts" / "WireRodMill_WIRE.lay").string(), false);
    ASSERT_NE(wire, nullptr);
    wire->EnsureTechnologyCount(1);
    wire->SetCurrentTechnology(0);
    {
        ModalScript script;
        script.Then([&](plat::DialogBase& dialog) {
            plat::PropertySheet& sheet = Sheet(dialog);
            sheet.DispatchCommand(ID_WIZNEXT);
            auto* errors = dynamic_cast<Errors*>(sheet.GetActivePage());
            ASSERT_NE(errors, nullptr);
            QApplication::processEvents();
            auto* list = errors->ControlAs<QListWidget>(Errors::IDC_LIST);
            std::vector<std::string> texts;
            for (int i = 0; i < list->count(); ++i) {
                texts.push_back(list->item(i)->text().toStdString());
                EXPECT_EQ(list->item(i)->toolTip(), list->item(i)->text());
                ExpectWhole(*list, *list->item(i));
                EXPECT_LE(list->visualItemRect(list->item(i)).height(),
                          2 * QFontMetrics(list->font()).height())
                    << texts.back() << " is on one line";
            }
            for (const char* text : {"Roughing mill, Stand 1: Invalid roll dimension!",
                                     "Intermediate mill, Stand 7: Reduction is less or equal zero!",
                                     "Finishing mill, Stand 28: Transport speed must be greater than zero!"})
                EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
            sheet.DispatchCommand(IDCANCEL);
        });
        EXPECT_EQ(RunCalculationSheet(*wire, settings, kModeTemperaturesOnly, 5.0), IDCANCEL);
        EXPECT_TRUE(script.Done());
    }

    std::string longer;
    while (longer.size() < 600)
        longer += "The warning goes on and on. ";
    device->warning = longer;
    device->kinds = {kInfoWarning};
    ModalScript wrapping;
    wrapping.Then([&](plat::DialogBase& dialog) {
        plat::PropertySheet& sheet = Sheet(dialog);
        sheet.DispatchCommand(ID_WIZNEXT);
        QApplication::processEvents();
        auto* list = sheet.GetActivePage()->ControlAs<QListWidget>(Errors::IDC_LIST);
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->item(0)->text().toStdString(), "Stand 1: " + longer);
        ExpectWhole(*list, *list->item(0));
        EXPECT_LE(sheet.width(), sheet.screen()->availableGeometry().width());
        sheet.DispatchCommand(IDCANCEL);
    });
    RunCalculationSheet(layout, settings, kModeTemperaturesOnly, 5.0);
    EXPECT_TRUE(wrapping.Done());
}

TEST_F(CalculationWizardTest, OtherMillTypesShowNothing)
{
    layout.SetLayoutType(2);
    EXPECT_EQ(RunCalculationSheet(layout, settings, kModeProperties, 5.0), 0);
}

} // namespace
