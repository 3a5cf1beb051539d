// The condition browser in its host sheet: the tree of kinds, the layouts, double clicks, renaming,
// colours, the modified flag, and copying between the databases and an assembly.

#include "conditions/ui/ConditionsBrowser.h"
#include "conditions/ui/CondBase.h"
#include "conditions/ui/ConditionKindLists.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/OneLineEdit.h"
#include "tests/common/ModalScript.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace ConditionSpace;

namespace {

// The description is derived from the name, "Air" giving "Air description", which the description
// box check relies on. The set that receives the pointer owns the condition.
std::unique_ptr<CHeat> Heat(const std::string& name, int order, COLORREF colour = 0x00FF00)
{
    auto heat = std::make_unique<CHeat>();
    heat->Name = name;
    heat->Description = name + " description";
    heat->Order = order;
    heat->Model = 0;
    heat->MarkColor = colour;
    heat->ALPHA.SetConstant(50.0);
    heat->EMISS.SetConstant(0.8);
    heat->MTEMP.SetConstant(20.0);
    return heat;
}

// Gives each test its own facade and records message boxes for the whole test. Browse replaces the
// sheet's normal run with a step, so a test drives the real sheet and browser synchronously and
// picks the result the sheet ends with.
class ConditionsBrowserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_facade.HeatModels = m_facade.ContactModels = m_facade.PressureTensionModels = 0xF;
        m_facade.MotionModels = 0xFF;
        CGlobalOptions options;
        options.ModelOfGeometry = 0;
        m_facade.SetGlobalOptions(options);
    }
    // The runner is global and may hold a lambda that refers to a finished test's locals, so it
    // must not survive into the next test.
    void TearDown() override { GetBrowserSheetRunner() = nullptr; }

    // Opens the browser on the set and runs step inside it; the sheet's result is what step gives.
    int Browse(CConditionManager* set, bool database, CConditionsList* target, int menuId,
               std::function<int(plat::DialogBase&, CDialogPlace&)> step)
    {
        // The step is copied into the runner, but what it captured by reference still belongs to
        // the test. That holds because BrowseConditions runs it before Browse returns.
        GetBrowserSheetRunner() = [step](plat::DialogBase& sheet, CDialogPlace& browser) {
            sheet.resize(400, 600);
            sheet.Create();
            return step(sheet, browser);
        };
        return BrowseConditions(m_facade, "Browse", database, set, target, nullptr, menuId);
    }

    CCondBase m_facade;
    plat::MessageBoxRecorder m_boxes;
};

} // namespace

TEST_F(ConditionsBrowserTest, TheInitialTreeIndexChoosesTheFirstKind)
{
    // Indices 1 to 4 name the kinds in tree order; -1 and 0 name none and fall back to the first,
    // Motion.
    const struct {
        int Index;
        const char* Kind;
    } cases[] = {{-1, "Motion"}, {0, "Motion"}, {1, "Motion"}, {2, "Contact"}, {3, "Heat Transfer"}, {4, "Surface stress"}};
    CConditionManager set;
    for (const auto& c : cases) {
        m_facade.BrowserTreeIndex = c.Index;
        // Starts empty, so a step that never ran fails the comparison after the call.
        std::string shown;
        Browse(&set, true, nullptr, 2104, [&](plat::DialogBase&, CDialogPlace& browser) {
            shown = browser.CurrentList()->Name;
            EXPECT_EQ(browser.Tree()->Root()->text(0), "Conditions");
            EXPECT_EQ(browser.Tree()->Root()->childCount(), 4);
            return IDOK;
        });
        EXPECT_EQ(shown, c.Kind) << c.Index;
    }
}

TEST_F(ConditionsBrowserTest, TheRootCanBeNeitherChosenNorCollapsed)
{
    CConditionManager set;
    m_facade.BrowserTreeIndex = 3;
    Browse(&set, true, nullptr, 2104, [&](plat::DialogBase&, CDialogPlace& browser) {
        CConditionsTree* tree = browser.Tree();
        // Selecting the root from code must leave the current list alone, just as the mouse clicks
        // below must.
        tree->SelectKindItem(tree->Root());
        EXPECT_EQ(browser.CurrentList()->Name, "Heat Transfer");
        const QPoint root = tree->visualItemRect(tree->Root()).center();
        // By default a Qt tree folds an expanded item on a double click, so this would hide all
        // the kinds if the tree did not prevent it.
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, root);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, root);
        EXPECT_TRUE(tree->Root()->isExpanded());
        EXPECT_EQ(browser.CurrentList()->Name, "Heat Transfer");
        // Children count from 0 but the tree index from 1, so child 1 is Contact and
        // InitialTreeIndex becomes 2.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->Root()->child(1)).center());
        EXPECT_EQ(browser.CurrentList()->Name, "Contact");
        EXPECT_EQ(browser.InitialTreeIndex, 2);
        return IDOK;
    });
}

TEST_F(ConditionsBrowserTest, TheLayoutGivesTheTreeAThirdOrHidesItWhenCopying)
{
    CConditionManager set;
    Browse(&set, true, nullptr, 2104, [&](plat::DialogBase&, CDialogPlace& browser) {
        browser.resize(300, 600);
        // With a height of 600 the tree gets 600 / 3 - 25 = 175, and the list starts 12 below it
        // at 187.
        EXPECT_EQ(browser.Tree()->geometry(), QRect(0, 0, 300, 600 / 3 - 25));
        EXPECT_EQ(browser.CurrentList()->geometry(), QRect(0, 600 / 3 - 25 + 12, 300, 300));
        return IDOK;
    });
    Browse(&set, true, nullptr, 2108, [&](plat::DialogBase&, CDialogPlace& browser) {
        browser.resize(300, 600);
        // Menu id 2108 opens the copying layout: the tree has no height, so the list moves up to
        // 12 and grows from 300 to 400.
        EXPECT_EQ(browser.Tree()->height(), 0);
        EXPECT_EQ(browser.CurrentList()->geometry(), QRect(0, 12, 300, 400));
        return IDOK;
    });
}

TEST_F(ConditionsBrowserTest, DoubleClicksOpenTheEditorOrTheColourDialog)
{
    CConditionManager set;
    set.Heats.push_back(Heat("Air", 0, 0x00FF00));
    set.Heats.push_back(Heat("Water", 1, 0x0000FF));
    m_facade.BrowserTreeIndex = 3;
    testsupport::ModalScript script;
    plat::CommonDialogRecorder colours;
    Browse(&set, false, nullptr, 2105, [&](plat::DialogBase&, CDialogPlace& browser) {
        browser.SetColorGenerator(m_facade.ColorGenerator.get());
        // Both colours are registered as taken, as the two conditions already use them; the
        // refusal and the release checked below depend on this.
        m_facade.ColorGenerator->UseColor(0x00FF00);
        m_facade.ColorGenerator->UseColor(0x0000FF);
        CConditionsList* list = browser.CurrentList();
        EXPECT_EQ(list->columnCount(), 3);
        // The "Type" column opens the editor like the name.
        script.Then([](plat::DialogBase& dialog) {
            EXPECT_EQ(dialog.GetTemplateId(), 2210u);
            dialog.SetDlgItemText(2325, "Air 2");
            dialog.DispatchCommand(IDOK);
        });
        browser.OnListDoubleClick(0, 1);
        EXPECT_EQ(list->RowText(0), "Air 2");

        // This is Water's colour, so the choice must be refused with a message and Air must keep
        // its own.
        colours.AnswerColor(0x0000FF);
        browser.OnListDoubleClick(0, 2);
        EXPECT_EQ(m_boxes.Texts().back(), "This color is already coupled with some existing Condition ! Choose another one !");
        EXPECT_EQ(set.Heats[0]->MarkColor, 0x00FF00u);

        // A free colour has to reach four places together: the condition, the painted cell, and
        // the generator, which marks the new colour as used and gives the old one back.
        colours.AnswerColor(0x808080);
        browser.OnListDoubleClick(0, 2);
        EXPECT_EQ(set.Heats[0]->MarkColor, 0x808080u);
        COLORREF cell = 0;
        EXPECT_TRUE(list->GetCellColor(0, 2, cell));
        EXPECT_EQ(cell, 0x808080u);
        EXPECT_TRUE(m_facade.ColorGenerator->IsColorUsed(0x808080));
        EXPECT_FALSE(m_facade.ColorGenerator->IsColorUsed(0x00FF00));
        return IDOK;
    });
    EXPECT_EQ(set.Heats[0]->Name, "Air 2");
    // The edits were confirmed with IDOK, so the facade must report the set as modified.
    EXPECT_EQ(m_facade.ConditionsModified, 1);
    EXPECT_EQ(script.Unexpected(), 0);
}

TEST_F(ConditionsBrowserTest, TheDatabaseViewHasNoColourColumnAndAnUnchangedSetIsNotModified)
{
    CConditionManager set;
    set.Heats.push_back(Heat("Air", 0));
    m_facade.BrowserTreeIndex = 3;
    // Set beforehand so that the 0 expected at the end proves the browser resets the flag and did
    // not merely leave it untouched.
    m_facade.ConditionsModified = 1;
    Browse(&set, true, nullptr, 2104, [&](plat::DialogBase&, CDialogPlace& browser) {
        EXPECT_EQ(browser.CurrentList()->columnCount(), 2);
        // Lists are numbered from 1 to 4. The index just past them gives null, while a negative
        // one throws, so callers have to handle the two differently.
        for (int i = 1; i <= 4; ++i)
            EXPECT_TRUE(browser.Views().GetList(i)->IsDatabaseView());
        EXPECT_EQ(browser.Views().GetList(5), nullptr);
        EXPECT_THROW(browser.Views().GetList(-1), std::invalid_argument);
        // The description follows the selected row.
        EXPECT_EQ(browser.Control(CDialogPlace::IDC_DESCRIPTION)->property("plainText").toString(), "Air description");
        return IDCANCEL;
    });
    EXPECT_EQ(m_facade.ConditionsModified, 0);
}

TEST_F(ConditionsBrowserTest, RenamingInTheBrowserEndsWithEnterOrANewSelection)
{
    CConditionManager set;
    set.Heats.push_back(Heat("Air", 0));
    set.Heats.push_back(Heat("Water", 1));
    m_facade.BrowserTreeIndex = 3;
    Browse(&set, true, nullptr, 2104, [&](plat::DialogBase&, CDialogPlace& browser) {
        CConditionsList* list = browser.CurrentList();
        list->SelectRow(1);
        list->OnCommand(CConditionsList::ID_RENAME);
        auto* name = browser.ControlAs<QLineEdit>(CDialogPlace::IDC_NAME);
        EXPECT_TRUE(name->isVisible());
        EXPECT_EQ(plat::CharacterLimit(name), 32);
        name->setText("Sea");
        // While the name box is open, IDOK is taken by the rename; the sheet stays open and the
        // steps below go on using it.
        browser.DispatchCommand(IDOK); // Enter ends the rename, not the sheet
        EXPECT_FALSE(name->isVisible());
        EXPECT_EQ(set.Heats[1]->Name, "Sea");

        list->OnCommand(CConditionsList::ID_RENAME);
        name->setText("");
        // Moving to row 0 ends the rename, yet the text must go to row 1, where it began. An empty
        // name is accepted as it is.
        list->SelectRow(0);
        EXPECT_EQ(set.Heats[1]->Name, "");
        return IDOK;
    });
}

TEST_F(ConditionsBrowserTest, TheCopyButtonFollowsTheSelectionAndCopiesIntoTheTarget)
{
    CConditionManager databases;
    databases.Heats.push_back(Heat("Stored", 0));
    CConditionManager assembly;
    // This list stands for the assembly's own view outside the sheet: conditions copied to it land
    // in the assembly set it was given.
    auto target = std::make_unique<CHtcList>();
    target->SetFacade(&m_facade);
    target->SetAssemblyConditions(&assembly);
    target->ViewMode = 1;
    // The browser opens on heat transfer, the kind the target list holds.
    m_facade.BrowserTreeIndex = 3;
    Browse(&databases, true, target.get(), 2106, [&](plat::DialogBase& sheet, CDialogPlace& browser) {
        // The copy button belongs to the sheet and not to the browser, so it is looked up there.
        // It is enabled at once because a row is already selected.
        auto* copy = sheet.ControlAs<QPushButton>(2377);
        EXPECT_EQ(copy->text(), "Copy to Assembly");
        EXPECT_TRUE(copy->isEnabled());
        browser.CurrentList()->DeselectAll();
        EXPECT_FALSE(copy->isEnabled());
        browser.CurrentList()->SelectRow(0);
        EXPECT_TRUE(copy->isEnabled());
        QTest::mouseClick(copy, Qt::LeftButton);
        return IDOK;
    });
    // Copying adds to the assembly and leaves the database set with its one condition.
    ASSERT_EQ(assembly.Heats.size(), 1u);
    EXPECT_EQ(assembly.Heats[0]->Name, "Stored");
    EXPECT_EQ(databases.Heats.size(), 1u);
}

TEST_F(ConditionsBrowserTest, SaveIntoDatabaseWritesOnlyAfterOk)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    // The trailing slash is needed because the file names are appended directly. All four paths
    // point into the temporary folder, which is removed with its contents at the end of the test.
    const std::string folder = scratch.path().toStdString() + "/";
    m_facade.HeatDatabasePath = folder + "HeatConditions_DB.XML";
    m_facade.ContactDatabasePath = folder + "ContactConditions_DB.XML";
    m_facade.PressureTensionDatabasePath = folder + "StressConditions_DB.XML";
    m_facade.MotionDatabasePath = folder + "MotionConditions_DB.XML";

    CConditionManager offered;
    offered.Heats.push_back(Heat("Offered", 0));
    // SaveIntoDatabase opens the sheet itself, so the runner is installed here directly and not
    // through Browse.
    GetBrowserSheetRunner() = [](plat::DialogBase& sheet, CDialogPlace& browser) {
        sheet.Create();
        EXPECT_EQ(browser.Tree()->height(), 0);
        sheet.DispatchCommand(2377); // "Copy from Assembly"
        return IDCANCEL;
    };
    // The copy was made before cancelling, so the missing file shows that copying alone writes
    // nothing to disk.
    EXPECT_EQ(SaveIntoDatabase(m_facade, &offered), IDCANCEL);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(m_facade.HeatDatabasePath)));

    GetBrowserSheetRunner() = [](plat::DialogBase& sheet, CDialogPlace& browser) {
        sheet.Create();
        // The heat list must be current before the copy command, so that the offered heat
        // condition goes into it.
        browser.ShowList(3);
        sheet.DispatchCommand(2377);
        // One row only: the cancelled copy left nothing behind, and the database began empty
        // because its file did not exist.
        EXPECT_EQ(browser.CurrentList()->RowCount(), 1);
        return IDOK;
    };
    EXPECT_EQ(SaveIntoDatabase(m_facade, &offered), IDOK);
    // Loaded back from the files into a new set, so the check covers what was written and not what
    // the browser still held.
    CConditionManager written;
    m_facade.LoadDatabases(&written);
    ASSERT_EQ(written.Heats.size(), 1u);
    EXPECT_EQ(written.Heats[0]->Name, "Offered");
    // After OK the offered set no longer holds the condition, so a caller must not expect to use
    // it from there afterwards.
    EXPECT_TRUE(offered.Heats.empty());
}
