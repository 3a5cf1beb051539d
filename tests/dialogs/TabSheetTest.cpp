// Tabbed dialogs: page switching by keys and tabs through the leaving page's check, OK stopping at
// the first page with an error, Cancel reaching every page, page ownership.

#include "dialogs/ZorTabSheet.h"

#include "platform/core/MessageBox.h"
#include "platform/ui/Application.h"

#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

constexpr unsigned IDC_VALUE = 1100;

// A page with a number between 0 and 10 that logs its OK and Cancel.
class LogPage : public CZorTabPage {
public:
    LogPage(unsigned templateId, const std::string& title, std::vector<std::string>& log,
            bool* deleted = nullptr)
        : CZorTabPage(templateId), m_log(log), m_deleted(deleted)
    {
        SetPageTitle(title);
        (new QVBoxLayout(this))->addWidget(AddControl(IDC_VALUE, new QLineEdit(this)));
    }
    ~LogPage() override
    {
        if (m_deleted)
            *m_deleted = true;
    }
    void DoDataExchange(plat::DataExchange& dx) override
    {
        plat::DDX_Text(dx, IDC_VALUE, value);
        plat::DDV_MinMaxInt(dx, value, 0, 10);
    }
    void OnOK() override
    {
        m_log.push_back(GetPageTitle() + " ok");
        SetError(failsOk);
    }
    void OnCancel() override { m_log.push_back(GetPageTitle() + " cancel"); }

    int value = 0;
    bool failsOk = false;

private:
    std::vector<std::string>& m_log;
    bool* m_deleted;
};

struct TabSheetTest : ::testing::Test {
    std::vector<std::string> log;
    LogPage a{201, "A", log}, b{202, "B", log}, c{203, "C", log};
    plat::MessageBoxRecorder boxes;

    std::unique_ptr<CZorTabSheet> Open(int initial = 0)
    {
        auto sheet = std::make_unique<CZorTabSheet>(300, "Sheet", nullptr, initial);
        sheet->AddPage(&a);
        sheet->AddPage(&b);
        sheet->AddPage(&c);
        sheet->Create();
        return sheet;
    }
    static QTabBar* Tabs(CZorTabSheet& sheet) { return sheet.ControlAs<QTabBar>(CZorTabSheet::IDC_TABS); }
};

TEST_F(TabSheetTest, KeysWrapAroundThePages)
{
    auto sheet = Open(2);
    QWidget* edit = c.Control(IDC_VALUE);
    struct Step {
        QWidget* target;
        int key;
        Qt::KeyboardModifiers modifiers;
        int page;
    };
    const Step steps[] = {
        {edit, Qt::Key_Tab, Qt::ControlModifier, 0},
        {a.Control(IDC_VALUE), Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, 2},
        {edit, Qt::Key_PageDown, Qt::ControlModifier, 0},
        {a.Control(IDC_VALUE), Qt::Key_PageUp, Qt::ControlModifier, 2},
        {edit, Qt::Key_PageUp, Qt::ControlModifier, 1},
        {b.Control(IDC_VALUE), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 0},
    };
    EXPECT_EQ(sheet->GetActiveIndex(), 2);
    for (const Step& step : steps) {
        QTest::keyClick(step.target, static_cast<Qt::Key>(step.key), step.modifiers);
        EXPECT_EQ(sheet->GetActiveIndex(), step.page);
        EXPECT_EQ(Tabs(*sheet)->currentIndex(), step.page);
        EXPECT_TRUE(sheet->GetPage(step.page)->isVisible());
    }
}

TEST_F(TabSheetTest, APageWithInvalidDataStaysShown)
{
    auto sheet = Open();
    a.SetDlgItemText(IDC_VALUE, "11");
    QTest::keyClick(a.Control(IDC_VALUE), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(sheet->GetActiveIndex(), 0);
    Tabs(*sheet)->setCurrentIndex(2);
    EXPECT_EQ(sheet->GetActiveIndex(), 0);
    EXPECT_EQ(Tabs(*sheet)->currentIndex(), 0);
    EXPECT_EQ(boxes.Shown().size(), 2u);
    a.SetDlgItemText(IDC_VALUE, "4");
    Tabs(*sheet)->setCurrentIndex(2);
    EXPECT_EQ(sheet->GetActiveIndex(), 2);
}

TEST_F(TabSheetTest, OkStopsAtThePageWithAnError)
{
    auto sheet = Open();
    b.failsOk = true;
    sheet->DispatchCommand(IDOK);
    EXPECT_EQ(log, (std::vector<std::string>{"A ok", "B ok"}));
    EXPECT_EQ(sheet->GetActiveIndex(), 1);
    EXPECT_TRUE(b.isVisible());
    EXPECT_EQ(sheet->GetResult(), 0);

    log.clear();
    b.failsOk = false;
    sheet->DispatchCommand(IDOK);
    EXPECT_EQ(log, (std::vector<std::string>{"A ok", "B ok", "C ok"}));
    EXPECT_EQ(sheet->GetResult(), IDOK);
}

TEST_F(TabSheetTest, CancelReachesEveryPageEvenWithInvalidData)
{
    auto sheet = Open();
    a.SetDlgItemText(IDC_VALUE, "x");
    EXPECT_FALSE(sheet->IsCancelling());
    QTest::mousePress(sheet->Control(IDCANCEL), Qt::LeftButton);
    EXPECT_TRUE(sheet->IsCancelling());
    EXPECT_TRUE(a.IsSheetCancelling());
    EXPECT_FALSE(a.QuerySheetState());
    QTest::mouseRelease(sheet->Control(IDCANCEL), Qt::LeftButton);
    EXPECT_EQ(log, (std::vector<std::string>{"A cancel", "B cancel", "C cancel"}));
    EXPECT_EQ(sheet->GetResult(), IDCANCEL);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(TabSheetTest, AnInitialIndexOutsideShowsTheFirstPage)
{
    for (int initial : {3, -1, 1}) {
        auto sheet = Open(initial);
        EXPECT_EQ(sheet->GetActiveIndex(), initial == 1 ? 1 : 0) << initial;
        EXPECT_EQ(Tabs(*sheet)->count(), 3);
        EXPECT_EQ(Tabs(*sheet)->tabText(1).toStdString(), "B");
    }
}

TEST_F(TabSheetTest, PagesAreAllCreatedAndHelpIdsDefault)
{
    auto sheet = Open();
    EXPECT_TRUE(c.IsPageInitialized());
    EXPECT_EQ(a.GetHelpId(), 201u);
    EXPECT_EQ(CZorTabPage(210, 77).GetHelpId(), 77u);
    EXPECT_EQ(sheet->FindPage<LogPage>(), &a);
    EXPECT_EQ(sheet->GetTemplateId(), 300u);
}

// An application that records the help contexts asked for.
class HelpApp : public plat::Application {
public:
    void WinHelp(unsigned long context) override { contexts.push_back(context); }
    std::vector<unsigned long> contexts;
};

TEST_F(TabSheetTest, F1AndContextHelpAskForTheShownPagesHelp)
{
    HelpApp app;
    auto sheet = Open(1);
    sheet->show();
    sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
    b.Control(IDC_VALUE)->setFocus();
    QTest::keyClick(b.Control(IDC_VALUE), Qt::Key_F1);
    sheet->SetActivePage(2);
    sheet->DispatchCommand(plat::ID_CONTEXT_HELP);
    EXPECT_EQ(app.contexts, (std::vector<unsigned long>{0x10000 + 202, 0x10000 + 203}));
}

TEST_F(TabSheetTest, RemovePageDeletesOnlyPagesTheSheetOwns)
{
    bool ownedDeleted = false;
    CZorTabSheet sheet(300, "Sheet");
    sheet.AddPage(&a);
    sheet.AddPage(std::make_unique<LogPage>(204, "D", log, &ownedDeleted));
    sheet.RemovePage(&a); // the creator's page survives
    EXPECT_EQ(sheet.GetPageCount(), 1);
    EXPECT_EQ(a.GetSheet(), nullptr);
    sheet.RemovePage(0);
    EXPECT_TRUE(ownedDeleted);
    sheet.RemovePage(5); // nothing there
    EXPECT_EQ(sheet.GetPageCount(), 0);
}

} // namespace
