// The condition editors' tabbed sheet by control ids: its own tab bar and page area, no Apply,
// Ctrl+(Shift+)Tab wrapping, the validation of all pages on OK and Cancel without validation.

#include "conditions/ui/DlgAuxSheet.h"
#include "conditions/ui/TabSheet.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"
#include "platform/ui/Application.h"
#include "tests/dialogs/DialogTestSupport.h"

#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr unsigned IDC_VALUE = 3001;

// A page with one number field; its validity is set by the test.
class NumberPage : public CTabPage {
public:
    explicit NumberPage(const char* title) : CTabPage(4000)
    {
        SetPageTitle(title);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(AddControl(IDC_VALUE, new QLineEdit(this)));
    }
    void DoDataExchange(plat::DataExchange& dx) override { plat::DDX_Text(dx, IDC_VALUE, value); }
    bool IsValid() override { return valid; }
    void OnOK() override { ++oks; }
    void OnCancel() override { ++cancels; }

    double value = 1.0;
    bool valid = true;
    int oks = 0;
    int cancels = 0;
};

class TabSheetTest : public ::testing::Test {
protected:
    void Open(int pageCount)
    {
        sheet = std::make_unique<CTabSheet>(2203, "Sheet");
        for (int i = 0; i < pageCount; ++i) {
            pages.push_back(std::make_unique<NumberPage>(i == 0 ? "First" : i == 1 ? "Second" : "Third"));
            sheet->AddPage(pages.back().get());
        }
        ASSERT_TRUE(sheet->Create());
        sheet->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
    }
    void CtrlTab(bool shift = false)
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : sheet.get();
        QTest::keyClick(target, Qt::Key_Tab, shift ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
    }

    std::vector<std::unique_ptr<NumberPage>> pages; // outlive the sheet
    std::unique_ptr<CTabSheet> sheet;
    plat::MessageBoxRecorder boxes;
};

} // namespace

TEST_F(TabSheetTest, OwnControlsAndKeyboard)
{
    Open(3);
    EXPECT_NE(sheet->ControlAs<QTabBar>(CTabSheet::IDC_TABS), nullptr);
    EXPECT_EQ(sheet->ControlAs<QTabBar>(CTabSheet::IDC_TABS)->count(), 3);
    EXPECT_NE(sheet->Control(CTabSheet::IDC_PAGE_AREA), nullptr);
    EXPECT_EQ(sheet->Control(ID_APPLY_NOW), nullptr);

    CtrlTab(true);
    EXPECT_EQ(sheet->GetActiveIndex(), 2) << "before the first: the last";
    CtrlTab();
    EXPECT_EQ(sheet->GetActiveIndex(), 0) << "after the last: the first";
    QTest::keyClick(sheet.get(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(sheet->GetActiveIndex(), 1);

    // A page whose field does not read keeps the sheet on it.
    pages[1]->SetDlgItemText(IDC_VALUE, "abc");
    CtrlTab();
    EXPECT_EQ(sheet->GetActiveIndex(), 1);
    EXPECT_EQ(boxes.Shown().size(), 1u);
}

TEST_F(TabSheetTest, SinglePageStays)
{
    Open(1);
    CtrlTab();
    EXPECT_EQ(sheet->GetActiveIndex(), 0);
    CtrlTab(true);
    EXPECT_EQ(sheet->GetActiveIndex(), 0);
}

TEST_F(TabSheetTest, OkValidatesEveryPage)
{
    Open(3);
    pages[1]->valid = false;
    sheet->DispatchCommand(IDOK);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{plat::LoadString(2825)});
    EXPECT_EQ(sheet->GetActiveIndex(), 1);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(pages[0]->oks, 0);

    pages[1]->valid = true;
    pages[1]->SetDlgItemText(IDC_VALUE, "2.5");
    sheet->DispatchCommand(IDOK);
    EXPECT_EQ(sheet->GetResult(), IDOK);
    EXPECT_EQ(pages[1]->value, 2.5);
    for (const auto& page : pages)
        EXPECT_EQ(page->oks, 1);
}

TEST_F(TabSheetTest, CancelSkipsTheChecks)
{
    Open(2);
    pages[0]->SetDlgItemText(IDC_VALUE, "abc");
    pages[0]->Control(IDC_VALUE)->setFocus();
    EXPECT_EQ(sheet->Cancelling(), 0);
    QTest::mouseClick(sheet->Control(IDCANCEL), Qt::LeftButton);
    EXPECT_EQ(sheet->GetResult(), IDCANCEL);
    EXPECT_EQ(sheet->Cancelling(), 1);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(pages[0]->cancels, 1);
    EXPECT_EQ(pages[1]->cancels, 1);
}

namespace {

// A page that counts the commands it receives.
class CommandPage : public plat::DialogBase {
public:
    CommandPage() : plat::DialogBase(2200)
    {
        OnCommand(41030, [this] { ++copies; });
    }
    int copies = 0;
};

// An application that records the help contexts asked for.
class HelpApp : public plat::Application {
public:
    void WinHelp(unsigned long context) override { contexts.push_back(context); }
    std::vector<unsigned long> contexts;
};

} // namespace

TEST(AuxSheet, HostsItsPageAndItsButtons)
{
    CommandPage page;
    ConditionSpace::CDlgAuxSheet sheet;
    sheet.Page = &page;
    sheet.PageTemplateId = 2200;
    sheet.CopyCommand = 41030;
    sheet.SetCaption("Conditions");
    sheet.SetCopyButtonText("&Copy to Assembly");
    ASSERT_TRUE(sheet.Create());
    EXPECT_EQ(sheet.windowTitle().toStdString(), "Conditions");
    EXPECT_EQ(sheet.GetDlgItemText(ConditionSpace::CDlgAuxSheet::IDC_COPY), "Copy to Assembly");
    EXPECT_TRUE(sheet.Control(ConditionSpace::CDlgAuxSheet::IDC_PAGE_AREA)->isAncestorOf(&page));
    EXPECT_FALSE(sheet.Control(ConditionSpace::CDlgAuxSheet::IDC_COPY)->isEnabled());

    sheet.DispatchCommand(ConditionSpace::CDlgAuxSheet::ID_COPY_ENABLE);
    EXPECT_TRUE(sheet.Control(ConditionSpace::CDlgAuxSheet::IDC_COPY)->isEnabled());
    sheet.DispatchCommand(ConditionSpace::CDlgAuxSheet::IDC_COPY);
    EXPECT_EQ(page.copies, 1);
    sheet.DispatchCommand(ConditionSpace::CDlgAuxSheet::ID_COPY_DISABLE);
    EXPECT_FALSE(sheet.Control(ConditionSpace::CDlgAuxSheet::IDC_COPY)->isEnabled());
    // Help is the hosted page's.
    {
        HelpApp app;
        sheet.DispatchCommand(plat::ID_CONTEXT_HELP);
        EXPECT_EQ(app.contexts, std::vector<unsigned long>{0x10000 + 2200});
    }
    sheet.DispatchCommand(IDOK);
    EXPECT_EQ(sheet.GetResult(), IDOK);
}

TEST(AuxSheet, HideFlags)
{
    ConditionSpace::CDlgAuxSheet sheet;
    sheet.HideFlags = 3;
    ASSERT_TRUE(sheet.Create());
    EXPECT_TRUE(sheet.Control(ConditionSpace::CDlgAuxSheet::IDC_COPY)->isHidden());
    EXPECT_TRUE(sheet.Control(IDOK)->isHidden());
}
