// Property sheets and wizards: page activation and validation, Apply, OK and Cancel across pages,
// wizard buttons from flags, Back, Next and Finish.

#include "platform/ui/PropertySheet.h"
#include "platform/core/MessageBox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

constexpr unsigned IDC_VALUE = 1100;

// A page with one number between 0 and 10; it records its notifications and can refuse to apply or
// to let the sheet be cancelled. Wizard pages set the buttons their flags give.
class NumberPage : public plat::PropertyPage {
public:
    NumberPage(unsigned templateId, const std::string& title, std::vector<std::string>& log)
        : plat::PropertyPage(templateId), m_log(log)
    {
        SetPageTitle(title);
        (new QVBoxLayout(this))->addWidget(AddControl(IDC_VALUE, new QLineEdit(this)));
    }
    void DoDataExchange(plat::DataExchange& dx) override
    {
        plat::DDX_Text(dx, IDC_VALUE, value);
        plat::DDV_MinMaxInt(dx, value, 0, 10);
    }
    bool OnSetActive() override
    {
        Log("set active");
        if (GetSheet()->IsWizard())
            GetSheet()->SetWizardButtons(wizardButtons);
        return plat::PropertyPage::OnSetActive();
    }
    bool OnKillActive() override
    {
        Log("kill active");
        return plat::PropertyPage::OnKillActive();
    }
    bool OnApply() override
    {
        Log("apply");
        return applies;
    }
    void OnReset() override { Log("reset"); }
    bool OnQueryCancel() override { return cancels; }
    int OnWizardNext() override { return next; }
    bool OnWizardFinish() override
    {
        Log("finish");
        return finishes;
    }

    int value = 1;
    bool applies = true;
    bool cancels = true;
    bool finishes = true;
    int next = 0;
    unsigned wizardButtons = PSWIZB_BACK | PSWIZB_NEXT;

private:
    void Log(const std::string& what) { m_log.push_back(GetPageTitle() + " " + what); }
    std::vector<std::string>& m_log;
};

struct SheetFixture : ::testing::Test {
    std::vector<std::string> log;
    NumberPage first{201, "First", log};
    NumberPage second{202, "Second", log};
    NumberPage third{203, "Third", log};
    plat::PropertySheet sheet{"Settings"};

    void SetUp() override
    {
        for (NumberPage* page : {&first, &second, &third})
            sheet.AddPage(page);
    }
    void Click(unsigned id) { QTest::mouseClick(sheet.Control(id), Qt::LeftButton); }
};

TEST_F(SheetFixture, LeavingAPageChecksItsValues)
{
    sheet.Create();
    EXPECT_EQ(sheet.GetActivePage(), &first);
    EXPECT_EQ(first.GetDlgItemText(IDC_VALUE), "1");
    EXPECT_EQ(log, std::vector<std::string>{"First set active"});
    auto* tabs = sheet.findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(1).toStdString(), "Second");

    // A bad value keeps the page, whether the tab is clicked or the page chosen by code.
    first.SetDlgItemText(IDC_VALUE, "11");
    plat::MessageBoxRecorder boxes;
    tabs->setCurrentIndex(1);
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_FALSE(sheet.SetActivePage(&third));
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>(2, "Please enter an integer between 0 and 10."));

    first.SetDlgItemText(IDC_VALUE, "7");
    tabs->setCurrentIndex(1);
    EXPECT_EQ(sheet.GetActivePage(), &second);
    EXPECT_EQ(first.value, 7);
    EXPECT_EQ(log.back(), "Second set active");
}

TEST_F(SheetFixture, ApplyEnabledByChangesAndRunOnShownPagesOnly)
{
    sheet.Create();
    EXPECT_FALSE(sheet.Control(ID_APPLY_NOW)->isEnabled());
    second.SetModified();
    EXPECT_TRUE(sheet.Control(ID_APPLY_NOW)->isEnabled());
    sheet.SetActivePage(1);
    log.clear();
    Click(ID_APPLY_NOW);
    // The third page was never shown: it is not applied.
    EXPECT_EQ(log, (std::vector<std::string>{"Second kill active", "First apply", "Second apply"}));
    EXPECT_FALSE(sheet.Control(ID_APPLY_NOW)->isEnabled());
    EXPECT_TRUE(sheet.isVisible());
}

TEST_F(SheetFixture, OkReturnsToThePageThatRefuses)
{
    sheet.Create();
    sheet.SetActivePage(2);
    sheet.SetActivePage(1);
    first.applies = false;
    log.clear();
    Click(IDOK);
    EXPECT_EQ(log, (std::vector<std::string>{"Second kill active", "First apply", "First set active"}));
    EXPECT_EQ(sheet.GetActivePage(), &first);
    EXPECT_EQ(sheet.GetResult(), 0);

    first.applies = true;
    log.clear();
    Click(IDOK);
    EXPECT_EQ(log,
              (std::vector<std::string>{"First kill active", "First apply", "Second apply", "Third apply"}));
    EXPECT_EQ(sheet.GetResult(), IDOK);
}

TEST_F(SheetFixture, CancelAsksTheActivePageAndResetsTheShownOnes)
{
    sheet.Create();
    sheet.SetActivePage(1);
    second.cancels = false;
    log.clear();
    Click(IDCANCEL);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(sheet.isVisible());
    second.cancels = true;
    second.SetDlgItemText(IDC_VALUE, "bad"); // invalid data does not stop a cancel
    Click(IDCANCEL);
    EXPECT_EQ(log, (std::vector<std::string>{"First reset", "Second reset"}));
    EXPECT_EQ(sheet.GetResult(), IDCANCEL);
}

TEST_F(SheetFixture, WizardButtonsFollowThePagesFlags)
{
    sheet.SetWizardMode();
    first.wizardButtons = PSWIZB_NEXT;
    second.wizardButtons = PSWIZB_BACK;
    third.wizardButtons = PSWIZB_BACK | PSWIZB_DISABLEDFINISH;
    sheet.Create();
    EXPECT_FALSE(sheet.findChild<QTabBar*>()->isVisibleTo(&sheet));
    struct Buttons {
        bool back, next, nextShown, finish, finishShown;
        bool operator==(const Buttons&) const = default;
    };
    auto state = [&] {
        return Buttons{sheet.Control(ID_WIZBACK)->isEnabled(), sheet.Control(ID_WIZNEXT)->isEnabled(),
                       sheet.Control(ID_WIZNEXT)->isVisibleTo(&sheet),
                       sheet.Control(ID_WIZFINISH)->isEnabled(),
                       sheet.Control(ID_WIZFINISH)->isVisibleTo(&sheet)};
    };
    EXPECT_EQ(state(), (Buttons{false, true, true, false, false}));
    Click(ID_WIZNEXT);
    EXPECT_EQ(sheet.GetActivePage(), &second);
    EXPECT_EQ(state(), (Buttons{true, false, true, false, false}));
    // A page's data changing enables Next.
    sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    Click(ID_WIZNEXT);
    EXPECT_EQ(state(), (Buttons{true, false, false, false, true}));
    sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    EXPECT_EQ(state(), (Buttons{true, false, false, true, true}));
    Click(ID_WIZBACK);
    EXPECT_EQ(sheet.GetActivePage(), &second);
}

TEST_F(SheetFixture, WizardNextMayStayOrJumpAndFinishEndsWithItsId)
{
    sheet.SetWizardMode();
    sheet.Create();
    first.next = -1;
    Click(ID_WIZNEXT);
    EXPECT_EQ(sheet.GetActivePage(), &first);
    first.next = 203; // the third page by its template
    Click(ID_WIZNEXT);
    EXPECT_EQ(sheet.GetActivePage(), &third);
    sheet.SetWizardButtons(PSWIZB_FINISH);
    third.finishes = false;
    Click(ID_WIZFINISH);
    EXPECT_EQ(sheet.GetResult(), 0);
    third.finishes = true;
    Click(ID_WIZFINISH);
    EXPECT_EQ(sheet.GetResult(), ID_WIZFINISH);
    EXPECT_EQ(ID_WIZFINISH, 12325u);
}

TEST(Wizard, OnePageWizardOffersFinishOnlyAndRunsModally)
{
    std::vector<std::string> log;
    NumberPage only(301, "Only", log);
    only.wizardButtons = PSWIZB_FINISH;
    plat::PropertySheet wizard;
    wizard.SetWizardMode();
    wizard.AddPage(&only);
    QTimer::singleShot(0, &wizard, [&] {
        EXPECT_FALSE(wizard.Control(ID_WIZBACK)->isEnabled());
        EXPECT_FALSE(wizard.Control(ID_WIZNEXT)->isVisibleTo(&wizard));
        QTest::mouseClick(wizard.Control(ID_WIZFINISH), Qt::LeftButton);
    });
    EXPECT_EQ(wizard.DoModal(), static_cast<int>(ID_WIZFINISH));
    EXPECT_EQ(log, (std::vector<std::string>{"Only set active", "Only finish"}));
}

} // namespace
