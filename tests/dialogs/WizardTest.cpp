// Wizard bases: the buttons follow the page's place and answers; a wizard without its header picture
// does not run. The folder dialog passes its flags to the platform's folder browser.

#include "dialogs/FolderDialog.h"
#include "dialogs/Wizards.h"

#include "platform/core/Strings.h"
#include "platform/ui/Resources.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

constexpr unsigned IDC_READY = 1100;

// A page that may go on only once its check box is set.
class ReadyPage : public CZorWizardPage {
public:
    explicit ReadyPage(unsigned templateId) : CZorWizardPage(templateId)
    {
        (new QVBoxLayout(this))->addWidget(AddControl(IDC_READY, new QCheckBox("Ready", this)));
        OnCommand(IDC_READY, [this] { OnDataChanged(); });
    }
    void DoDataExchange(plat::DataExchange& dx) override { plat::DDX_Check(dx, IDC_READY, ready); }
    bool CanGoNext() override { return ready; }
    bool CanFinish() override { return finishes; }
    bool ready = false;
    bool finishes = true;
};

class TestWizard : public CWizardBase {
public:
    using CWizardBase::OnInitDialog;
};

unsigned Buttons(CWizardBase& wizard)
{
    QApplication::processEvents(); // the pages post their buttons
    return wizard.GetWizardButtons();
}

TEST(Wizard, OnePageShowsOnlyFinish)
{
    for (bool finishes : {true, false}) {
        TestWizard wizard;
        ReadyPage page(1);
        page.finishes = finishes;
        wizard.AddPage(&page);
        wizard.SetWizardMode();
        wizard.Create();
        EXPECT_EQ(Buttons(wizard), finishes ? PSWIZB_FINISH : PSWIZB_DISABLEDFINISH);
        EXPECT_FALSE(wizard.Control(ID_WIZBACK)->isEnabled());
        EXPECT_EQ(wizard.Control(ID_WIZFINISH)->isEnabled(), finishes);
    }
}

TEST(Wizard, MiddlePageEnablesNextWhenItsDataAllows)
{
    TestWizard wizard;
    ReadyPage first(1), middle(2), last(3);
    first.ready = true;
    for (ReadyPage* page : {&first, &middle, &last})
        wizard.AddPage(page);
    wizard.SetWizardMode();
    wizard.Create();
    EXPECT_EQ(Buttons(wizard), PSWIZB_NEXT);
    wizard.DispatchCommand(ID_WIZNEXT);
    EXPECT_EQ(wizard.GetActiveIndex(), 1);
    EXPECT_EQ(Buttons(wizard), PSWIZB_BACK);
    EXPECT_FALSE(wizard.Control(ID_WIZNEXT)->isEnabled());

    static_cast<QCheckBox*>(middle.Control(IDC_READY))->click();
    EXPECT_EQ(Buttons(wizard), PSWIZB_BACK | PSWIZB_NEXT);
    wizard.DispatchCommand(ID_WIZNEXT);
    EXPECT_EQ(Buttons(wizard), PSWIZB_BACK | PSWIZB_FINISH);
    // Enter presses the button in view.
    EXPECT_TRUE(static_cast<QPushButton*>(wizard.Control(ID_WIZFINISH))->isDefault());
    EXPECT_FALSE(static_cast<QPushButton*>(wizard.Control(ID_WIZNEXT))->isDefault());
    wizard.DispatchCommand(ID_WIZBACK);
    EXPECT_EQ(Buttons(wizard), PSWIZB_BACK | PSWIZB_NEXT);
    EXPECT_TRUE(static_cast<QPushButton*>(wizard.Control(ID_WIZNEXT))->isDefault());
}

// A page whose header title and subtitle come from the string table.
class TitledPage : public CZorWizardPage {
public:
    TitledPage(unsigned templateId, unsigned title, unsigned subTitle)
        : CZorWizardPage(templateId, 0, title, subTitle)
    {
        (new QVBoxLayout(this))->addWidget(new QCheckBox("Ready", this));
    }
    bool CanGoNext() override { return true; }
};

TEST(Wizard, TheHeaderShowsTheActivePagesTitleAndSubtitle)
{
    // Any two pairs of texts of the string table do.
    constexpr unsigned kTitles[2][2] = {{1066, 1071}, {1009, 1011}};
    CZorWizard wizard;
    ASSERT_TRUE(wizard.PrepareModal());
    wizard.SetWizardMode();
    TitledPage first(1, kTitles[0][0], kTitles[0][1]), second(2, kTitles[1][0], kTitles[1][1]);
    first.SetPageTitle("First");
    second.SetPageTitle("Second");
    wizard.AddPage(&first);
    wizard.AddPage(&second);
    wizard.Create();
    auto shows = [&wizard](unsigned id) {
        const QString text = QString::fromStdString(plat::LoadString(id));
        for (QLabel* label : wizard.findChildren<QLabel*>())
            if (label->text() == text && label->isVisibleTo(&wizard))
                return true;
        return false;
    };
    EXPECT_TRUE(shows(kTitles[0][0]) && shows(kTitles[0][1]));
    EXPECT_FALSE(shows(kTitles[1][0]));
    EXPECT_EQ(wizard.windowTitle().toStdString(), "First");
    wizard.DispatchCommand(ID_WIZNEXT);
    EXPECT_EQ(wizard.GetActiveIndex(), 1);
    EXPECT_TRUE(shows(kTitles[1][0]) && shows(kTitles[1][1]));
    EXPECT_FALSE(shows(kTitles[0][0]));
    // A wizard without a caption is titled by its page.
    EXPECT_EQ(wizard.windowTitle().toStdString(), "Second");
}

TEST(Wizard, WithoutItsHeaderPictureTheWizardDoesNotRun)
{
    const std::string folder = plat::ResourceFolder();
    QTemporaryDir empty;
    plat::SetResourceFolder(empty.path().toStdString());
    {
        CZorWizard wizard;
        ReadyPage page(1);
        wizard.AddPage(&page);
        EXPECT_EQ(wizard.DoModal(), -1);
        EXPECT_FALSE(wizard.isVisible());
    }
    plat::SetResourceFolder(folder);
    CZorWizard wizard;
    EXPECT_FALSE(wizard.GetHeaderImage().isNull());
    EXPECT_TRUE(wizard.PrepareModal());
    EXPECT_TRUE(wizard.GetHeaderFlags() & PSH_WIZARD97);
    wizard.SetHeaderFlags(wizard.GetHeaderFlags() | PSH_HASHELP);
    ReadyPage page(1);
    page.SetPageFlags(PSP_HASHELP);
    wizard.AddPage(&page);
    wizard.RemoveHelpButtons();
    EXPECT_FALSE(wizard.GetHeaderFlags() & PSH_HASHELP);
    EXPECT_EQ(page.GetPageFlags(), 0u);
}

TEST(FolderDialog, PassesItsFlagsAndAnswers)
{
    plat::CommonDialogRecorder recorder;
    recorder.AnswerFolder("/data/Projects");
    CFolderDialog dialog("/data", "Pick", plat::BIF_NEWDIALOGSTYLE | plat::BIF_NONEWFOLDERBUTTON);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetFolderPath(), "/data/Projects");
    ASSERT_EQ(recorder.Shown().size(), 1u);
    EXPECT_EQ(recorder.Shown()[0].flags, plat::BIF_NEWDIALOGSTYLE | plat::BIF_NONEWFOLDERBUTTON);
    EXPECT_EQ(recorder.Shown()[0].folder, "/data");
    EXPECT_EQ(recorder.Shown()[0].title, "Pick");
    EXPECT_EQ(dialog.DoModal(), IDCANCEL); // the empty script cancels

    EXPECT_EQ(CFolderDialog::ShortenPath(std::string(40, 'p')), std::string(35, 'p').append("..."));
    EXPECT_EQ(CFolderDialog::ShortenPath(std::string(35, 'p')), std::string(35, 'p'));
}

} // namespace
