// "Database of &Conditions" in the running program on scratch settings and a copy of data/: a New
// of each kind the program can make, OK writing the four files that list again when reopened, and
// a damaged file reported and left as it was.

#include "app/ConditionsDatabase.h"
#include "conditions/ui/ConditionKindLists.h"
#include "conditions/ui/ConditionsBrowser.h"
#include "conditions/ui/DlgMtnFirst.h"
#include "tests/app/AppTestSupport.h"

#include <QFile>

#include <map>

using namespace apptest;

namespace {

struct ConditionsDatabaseProgramTest : AppFixture {
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(Start());
    }
    std::string Database(const char* name) const { return data + "/Database/" + name; }
};

CDialogPlace* BrowserOf(plat::DialogBase& sheet)
{
    return sheet.findChild<CDialogPlace*>();
}

// Runs New on the list of the view-manager index; the editor that opens is answered by step, in
// the editor's own loop (the script's timer does not fire again inside a step). The rows before.
int NewOnList(CDialogPlace& browser, int kind, unsigned editor, std::function<void(plat::DialogBase&)> step)
{
    browser.ShowList(kind);
    CConditionsList* list = browser.CurrentList();
    const int rows = list->RowCount();
    QTimer::singleShot(0, [editor, step] {
        auto* dialog = dynamic_cast<plat::DialogBase*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetTemplateId(), editor);
        step(*dialog);
        dialog->DispatchCommand(IDOK);
    });
    list->OnCommand(CConditionsList::ID_NEW);
    EXPECT_EQ(list->RowCount(), rows + 1) << kind;
    return rows;
}

} // namespace

TEST_F(ConditionsDatabaseProgramTest, TheCommandEditsTheShippedDatabasesAndOkWritesThemAll)
{
    ASSERT_TRUE(frame()->IsCommandEnabled(ID_CONDITIONS_DATABASE));
    ModalScript script;
    // The rows of the motion, contact and surface-stress lists before their New.
    std::map<int, int> before;
    script.Then([&](plat::DialogBase& sheet) {
        EXPECT_EQ(sheet.windowTitle().toStdString(), "Conditions Database");
        CDialogPlace* browser = BrowserOf(sheet);
        ASSERT_NE(browser, nullptr);
        browser->ShowList(3);
        CConditionsList* heats = browser->CurrentList();
        // The shipped heat database: two templates and their sequence.
        EXPECT_EQ(heats->RowCount(), 3);
        EXPECT_EQ(heats->RowText(2, 1), "time dependent");
        // The script's own timer does not fire again inside this step: the editor is answered by
        // a timer of its own, in the editor's loop.
        QTimer::singleShot(0, [] {
            auto* dialog = dynamic_cast<plat::DialogBase*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->GetTemplateId(), 2210u);
            dialog->DispatchCommand(IDOK);
        });
        heats->OnCommand(CConditionsList::ID_NEW);
        EXPECT_EQ(heats->RowCount(), 4);
        const auto none = [](plat::DialogBase&) {};
        before[1] = NewOnList(*browser, 1, CDlgMtnFirst::IDD, [](plat::DialogBase& dialog) {
            auto& sheet = static_cast<CDlgMtnFirst&>(dialog);
            sheet.Page(CDlgMtnFirst::PAGE_TRANSLATION)->SetDlgItemText(2433, "1.5");
        });
        before[2] = NewOnList(*browser, 2, 2209, none);
        before[4] = NewOnList(*browser, 4, 2214, none);
        sheet.DispatchCommand(IDOK);
    });
    EXPECT_TRUE(frame()->RunCommand(ID_CONDITIONS_DATABASE));
    EXPECT_EQ(script.Unexpected(), 0);
    for (const char* name : {"HeatConditions_DB.XML", "ContactConditions_DB.XML", "StressConditions_DB.XML",
                             "MotionConditions_DB.XML"})
        EXPECT_TRUE(QFile::exists(QString::fromStdString(Database(name)))) << name;

    script.Then([&](plat::DialogBase& sheet) {
        CDialogPlace* browser = BrowserOf(sheet);
        ASSERT_NE(browser, nullptr);
        browser->ShowList(3);
        EXPECT_EQ(browser->CurrentList()->RowCount(), 4);
        EXPECT_EQ(browser->CurrentList()->RowText(3), "HT3");
        const std::map<int, std::string> names = {{1, "MT"}, {2, "CT"}, {4, "PT"}};
        for (const auto& [kind, rows] : before) {
            browser->ShowList(kind);
            ASSERT_EQ(browser->CurrentList()->RowCount(), rows + 1) << kind;
            EXPECT_EQ(browser->CurrentList()->RowText(rows), names.at(kind) + std::to_string(rows));
        }
        sheet.DispatchCommand(IDCANCEL);
    });
    EXPECT_TRUE(frame()->RunCommand(ID_CONDITIONS_DATABASE));
    EXPECT_EQ(script.Unexpected(), 0);
}

TEST_F(ConditionsDatabaseProgramTest, ADamagedFileIsReportedAndStaysAsItWas)
{
    const std::string path = Database("MotionConditions_DB.XML");
    WriteFile(path, "<Assembly><Motion");
    ModalScript script;
    script.Then([](plat::DialogBase& sheet) { sheet.DispatchCommand(IDOK); });
    EXPECT_TRUE(frame()->RunCommand(ID_CONDITIONS_DATABASE));
    ASSERT_FALSE(boxes.Texts().empty());
    EXPECT_EQ(boxes.Texts().front(), "Invalid format of the file \"" + path + "\" !");
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("<Assembly><Motion"));
}
