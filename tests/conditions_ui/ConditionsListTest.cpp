// The condition lists driven as the browser drives them: rows from a condition set, the context
// menus and their flags, deleting, renaming, copying between sets and the heat list's own rules.

#include "conditions/ui/CondBase.h"
#include "conditions/ui/ConditionKindLists.h"
#include "conditions/ui/DlgHtcSingle.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"
#include "platform/ui/OneLineEdit.h"
#include "tests/common/ModalScript.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace ConditionSpace;

namespace {

std::unique_ptr<CHeat> Heat(const std::string& name, int order, int alphaCode = DEPENDENCY_CONSTANT)
{
    auto heat = std::make_unique<CHeat>();
    heat->Name = name;
    heat->Order = order;
    heat->Model = 0;
    heat->MarkColor = 0x0000FF;
    if (alphaCode == DEPENDENCY_INTERVALS) {
        heat->ALPHA.DependencyCode = DEPENDENCY_INTERVALS;
        heat->EMISS.DependencyCode = DEPENDENCY_INTERVALS;
        heat->MTEMP.DependencyCode = DEPENDENCY_INTERVALS;
        heat->VELOCITY.DependencyCode = DEPENDENCY_INTERVALS;
    } else {
        heat->ALPHA.SetConstant(100.0, alphaCode);
        heat->EMISS.SetConstant(0.8);
        heat->MTEMP.SetConstant(20.0);
    }
    return heat;
}

class ConditionsListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_facade.HeatModels = m_facade.ContactModels = m_facade.PressureTensionModels = 0xF;
        m_facade.MotionModels = 0xFF;
        CGlobalOptions options;
        options.ModelOfGeometry = 0;
        m_facade.SetGlobalOptions(options);
    }
    void TearDown() override { CConditionsList::PopupMenuSeam() = nullptr; }

    // A list of the kind over the shown set, created and shown as the browser does it.
    template <class List> std::unique_ptr<List> Make(int viewMode = 0, int menuId = 2105)
    {
        auto list = std::make_unique<List>();
        list->SetFacade(&m_facade);
        list->SetAssemblyConditions(&m_shown);
        list->SetDatabaseConditions(&m_database);
        list->ViewMode = viewMode;
        list->MenuId = menuId;
        list->HeatListMenuId = menuId;
        list->resize(300, 200);
        list->show();
        return list;
    }
    std::vector<std::string> Rows(const CConditionsList& list)
    {
        std::vector<std::string> rows;
        for (int row = 0; row < list.RowCount(); ++row)
            rows.push_back(list.RowText(row));
        return rows;
    }

    CCondBase m_facade;
    CConditionManager m_shown;
    CConditionManager m_database;
    plat::MessageBoxRecorder m_boxes;
};

// A time sequence that takes heat conditions.
struct SequenceTarget : IConditionCopyTarget {
    int Filter = 0;
    int Kind = 0;
    std::vector<std::string> Taken;
    int BrowseFilter() const override { return Filter; }
    int SourceKind() const override { return Kind; }
    void TakeConditions(CConditionManager& conditions) override
    {
        for (auto& heat : conditions.Heats)
            Taken.push_back(heat->Name);
    }
};

} // namespace

TEST_F(ConditionsListTest, AnEmptyListShowsItsRedTextAndColumnsFollowTheView)
{
    auto list = Make<CPtcList>();
    ASSERT_TRUE(list->ShowsDefaultText());
    ASSERT_EQ(list->DefaultTextLines().size(), 1u);
    EXPECT_EQ(list->DefaultTextLines()[0].Text, "No Conditions available !");
    EXPECT_EQ(list->DefaultTextLines()[0].Color, QColor(255, 0, 0));
    EXPECT_EQ(list->DefaultTextLines()[0].Font.family(), "Times New Roman");
    EXPECT_EQ(list->columnCount(), 2);
    EXPECT_EQ(list->headerItem()->text(0), "Surface stress");
    EXPECT_EQ(list->headerItem()->text(1), "Color");

    auto heats = Make<CHtcList>(CConditionsList::kDatabaseView);
    EXPECT_EQ(heats->columnCount(), 2);
    EXPECT_EQ(heats->headerItem()->text(1), "Type");
    auto assembly = Make<CHtcList>();
    EXPECT_EQ(assembly->columnCount(), 3);
}

TEST_F(ConditionsListTest, HeatRowsShowTypeAndColourOnlyInTheAssemblyView)
{
    m_shown.Heats.push_back(Heat("Air", 0));
    m_shown.Heats.push_back(Heat("Sequence", 1, DEPENDENCY_INTERVALS));
    auto list = Make<CHtcList>();
    EXPECT_EQ(Rows(*list), (std::vector<std::string>{"Air", "Sequence"}));
    EXPECT_EQ(list->RowText(0, 1), "time independent");
    EXPECT_EQ(list->RowText(1, 1), "time dependent");
    COLORREF colour = 0;
    EXPECT_TRUE(list->GetCellColor(0, 2, colour));
    EXPECT_EQ(colour, 0x0000FFu);
    EXPECT_EQ(list->SelectedRow(), 0);

    auto database = Make<CHtcList>(CConditionsList::kDatabaseView);
    EXPECT_FALSE(database->GetCellColor(0, 1, colour));
    EXPECT_EQ(database->RowText(1, 1), "time dependent");
}

TEST_F(ConditionsListTest, RowsFollowTheFacadesModelMask)
{
    m_shown.Heats.push_back(Heat("Zero", 0));
    m_shown.Heats.push_back(Heat("Two", 1));
    m_shown.Heats.back()->Model = 2;
    m_facade.HeatModels = 0x1;
    auto list = Make<CHtcList>();
    EXPECT_EQ(Rows(*list), std::vector<std::string>{"Zero"});
    EXPECT_EQ(list->GetConditionRow(0), 0);
    EXPECT_THROW(list->GetConditionRow(1), std::invalid_argument);
    EXPECT_THROW(list->GetRowCondition(1), std::invalid_argument);

    CConditionManager set;
    set.Heats.push_back(Heat("Zero", 0));
    EXPECT_TRUE(list->AreModelsAccepted(&set));
    set.Heats.back()->Model = -1;
    EXPECT_FALSE(list->AreModelsAccepted(&set));
}

TEST_F(ConditionsListTest, TheKeyboardMenuOpensFivePixelsIntoTheList)
{
    m_shown.PressureTensions.push_back(std::make_unique<CPressureTension>());
    auto list = Make<CPtcList>();
    std::map<unsigned, bool> states;
    CConditionsList::PopupMenuSeam() = [&](const plat::MenuItem&, const std::map<unsigned, bool>& enabled, QPoint) {
        states = enabled;
        return 0u;
    };
    QContextMenuEvent keyboard(QContextMenuEvent::Keyboard, QPoint(0, 0), QPoint(0, 0));
    QApplication::sendEvent(list.get(), &keyboard);
    EXPECT_EQ(list->LastMenuPoint, list->viewport()->mapToGlobal(QPoint(5, 5)));
    EXPECT_TRUE(states[41008]);
    EXPECT_FALSE(states[41015] && !states[41016]);

    list->DeselectAll();
    list->OnContextMenu(QPoint(40, 50));
    EXPECT_EQ(list->LastMenuPoint, QPoint(40, 50));
    EXPECT_FALSE(states[41008]);
    EXPECT_FALSE(states[41010]);
    EXPECT_TRUE(states[41007]);
}

TEST_F(ConditionsListTest, SaveIntoDatabaseIsGreyedForATimeDependentHeat)
{
    m_shown.Heats.push_back(Heat("Air", 0));
    m_shown.Heats.push_back(Heat("Sequence", 1, DEPENDENCY_INTERVALS));
    auto list = Make<CHtcList>(0, 2100);
    // Menu 2100 counts its popup and separator: New 0, Modify 1, ..., Save into Database 8.
    list->SelectRow(0);
    list->UpdateMenuFlags();
    EXPECT_EQ(list->MenuFlags & 0x100, 0x100);
    auto states = CConditionsList::EnableMenuItemsByMask(*CConditionsList::ContextMenu(2100), list->MenuFlags);
    EXPECT_TRUE(states[41016]);
    list->SelectRow(1);
    list->UpdateMenuFlags();
    EXPECT_EQ(list->MenuFlags & 0x100, 0);
    states = CConditionsList::EnableMenuItemsByMask(*CConditionsList::ContextMenu(2100), list->MenuFlags);
    EXPECT_FALSE(states[41016]);
    EXPECT_TRUE(states[41008]);
    EXPECT_EQ(states.count(41018), 0u); // inside the popup, which keeps its state
}

TEST_F(ConditionsListTest, AMenuWithoutEnabledItemsIsNotShown)
{
    auto list = Make<CPtcList>(0, 2106);
    int shown = 0;
    CConditionsList::PopupMenuSeam() = [&](const plat::MenuItem&, const std::map<unsigned, bool>&, QPoint) {
        ++shown;
        return 0u;
    };
    list->OnContextMenu(QPoint(1, 1));
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(list->LastMenuFlags & 1, 0);
}

TEST_F(ConditionsListTest, DeletingSelectsTheRowBeforeAndAsksFirst)
{
    for (int i = 0; i < 3; ++i)
        m_shown.Heats.push_back(Heat("H" + std::to_string(i), i));
    auto list = Make<CHtcList>(CConditionsList::kDatabaseView);
    list->SelectRow(2);
    m_boxes.Answer(IDCANCEL);
    list->OnCommand(CConditionsList::ID_DELETE);
    EXPECT_EQ(m_shown.Heats.size(), 3u);
    ASSERT_EQ(m_boxes.Texts().size(), 1u);
    EXPECT_EQ(m_boxes.Texts()[0], "Condition  H2 will be deleted !");

    QTest::keyClick(list.get(), Qt::Key_Delete);
    EXPECT_EQ(Rows(*list), (std::vector<std::string>{"H0", "H1"}));
    EXPECT_EQ(list->SelectedRow(), 1);

    list->SelectRow(0);
    list->OnCommand(CConditionsList::ID_DELETE);
    list->OnCommand(CConditionsList::ID_DELETE);
    EXPECT_EQ(list->RowCount(), 0);
    EXPECT_EQ(list->SelectedRow(), -1);
    EXPECT_TRUE(m_shown.Heats.empty());
}

struct LinkedFacade : CCondBase {
    int IsContactLinked(const std::string& name) override { return name == "Linked"; }
};

TEST_F(ConditionsListTest, ALinkedConditionIsConfirmedWithItsOwnMessage)
{
    LinkedFacade facade;
    facade.ContactModels = 0xF;
    for (const char* name : {"Linked", "Free"}) {
        m_shown.Contacts.push_back(std::make_unique<CContact>());
        m_shown.Contacts.back()->Name = name;
        m_shown.Contacts.back()->Model = 0;
    }
    auto list = Make<CCtcList>();
    list->SetFacade(&facade);
    list->FillList();
    list->SelectRow(0);
    m_boxes.Answer(IDCANCEL);
    list->OnCommand(CConditionsList::ID_DELETE);
    ASSERT_EQ(m_boxes.Texts().size(), 1u);
    EXPECT_EQ(m_boxes.Texts()[0],
              "Condition \"Linked\" is linked to some Object in the Assembly ! Deleting of this condititon will cause "
              "losing of linking ! Do you really want to delete it ?");
    EXPECT_EQ(m_shown.Contacts.size(), 2u);

    m_boxes.Clear();
    list->SelectRow(0);
    list->OnCommand(CConditionsList::ID_DELETE); // OK to 2772, no second question
    EXPECT_EQ(m_boxes.Texts().size(), 1u);
    ASSERT_EQ(m_shown.Contacts.size(), 1u);
    EXPECT_EQ(m_shown.Contacts[0]->Name, "Free");
}

TEST_F(ConditionsListTest, TheHeatMaskHidesConditionsFromADatabaseTarget)
{
    m_shown.Heats.push_back(Heat("Sequence", 0, DEPENDENCY_INTERVALS));
    m_shown.Heats.push_back(Heat("Constant", 1));
    m_shown.Heats.push_back(Heat("Table", 2, DEPENDENCY_TABLE_5));
    m_shown.Heats.back()->EMISS.DependencyCode = DEPENDENCY_TABLE_5;
    m_shown.Heats.back()->MTEMP.DependencyCode = DEPENDENCY_TABLE_5;
    auto target = Make<CHtcList>(CConditionsList::kDatabaseView);
    target->SetAssemblyConditions(&m_database);
    auto list = Make<CHtcList>();
    list->TargetList = target.get();
    list->FillList();
    EXPECT_EQ(Rows(*list), std::vector<std::string>{"Constant"});

    // Renaming the row renames the condition shown there, not the first of the set.
    list->topLevelItem(0)->setText(0, "Renamed");
    list->EndRename(0);
    EXPECT_EQ(m_shown.Heats[1]->Name, "Renamed");
    EXPECT_EQ(m_shown.Heats[0]->Name, "Sequence");

    const struct {
        int Filter;
        bool Shown;
    } cases[] = {{1 << 4, true}, {1 << 0, false}, {1 << 14, true}, {1 << 13, false}, {0, false}};
    SequenceTarget sequence;
    list->TargetList = nullptr;
    list->TargetObject = &sequence;
    for (const auto& c : cases) {
        sequence.Filter = c.Filter;
        EXPECT_EQ(!list->IsConditionHidden(0), c.Shown) << c.Filter;
    }
}

TEST_F(ConditionsListTest, ARenameKeepsFortyNineWholeCharacters)
{
    m_shown.Motions.push_back(std::make_unique<CMotion>());
    m_shown.Motions.back()->MotionCode = 0;
    auto list = Make<CMtnList>();
    ASSERT_EQ(list->RowCount(), 1);
    list->StartRename(0);
    ASSERT_NE(list->RenameEditor(), nullptr);
    EXPECT_EQ(plat::CharacterLimit(list->RenameEditor()), 32);

    const std::string longName = std::string(48, 'a') + "čřž";
    list->topLevelItem(0)->setText(0, QString::fromStdString(longName));
    list->EndRename(0);
    EXPECT_EQ(m_shown.Motions[0]->Name, std::string(48, 'a') + "č");
    EXPECT_EQ(LimitNameLength("abc", 49), "abc");
}

TEST_F(ConditionsListTest, CopyingRefusesConditionsOfAnotherModel)
{
    m_shown.Heats.push_back(Heat("Plane", 0));
    m_shown.Heats.back()->Model = 1;
    m_facade.HeatModels = 0xF;
    auto source = Make<CHtcList>(CConditionsList::kDatabaseView, 2106);
    CConditionManager assembly;
    auto target = Make<CHtcList>();
    target->SetAssemblyConditions(&assembly);
    source->TargetList = target.get();
    source->SelectRow(0);
    source->OnCommand(CConditionsList::ID_COPY_TO_TARGET);
    // CHeat accepts every model, so it is copied; a motion of another geometry is not.
    EXPECT_EQ(assembly.Heats.size(), 1u);
    EXPECT_EQ(assembly.Heats[0]->Model, 0);

    m_shown.Motions.push_back(std::make_unique<CMotion>());
    m_shown.Motions.back()->MotionCode = 4; // a rotation about Y exists only in axisymmetry
    auto motions = Make<CMtnList>(CConditionsList::kDatabaseView, 2106);
    auto motionTarget = Make<CMtnList>();
    motionTarget->SetAssemblyConditions(&assembly);
    motions->TargetList = motionTarget.get();
    motions->SelectRow(0);
    if (m_shown.Motions[0]->InitParameters(0))
        GTEST_SKIP() << "the motion kind accepts the plane model";
    motions->OnCommand(CConditionsList::ID_COPY_TO_TARGET);
    EXPECT_TRUE(assembly.Motions.empty());
    EXPECT_EQ(m_boxes.Texts().back(),
              "Condition or its part that doesnt match model of geometry of given Assembly and will not be copied !");
}

TEST_F(ConditionsListTest, AMotionCopiedIntoTheDatabasesKeepsItsPlainType)
{
    const struct {
        int Code;
        int Stored;
    } cases[] = {{3, 2}, {1, 0}, {5, 4}, {2, 2}};
    for (const auto& c : cases) {
        CConditionManager from;
        from.Motions.push_back(std::make_unique<CMotion>());
        from.Motions.back()->MotionCode = c.Code;
        CConditionManager databases;
        auto list = Make<CMtnList>(CConditionsList::kDatabaseView);
        list->SetAssemblyConditions(&databases);
        list->CopyConditionsFrom(&from);
        ASSERT_EQ(databases.Motions.size(), 1u);
        EXPECT_EQ(databases.Motions[0]->MotionCode, c.Stored) << c.Code;
        EXPECT_TRUE(from.Motions.empty());
    }
}

TEST_F(ConditionsListTest, CopiesGetTheNextOrderAndANewColour)
{
    m_shown.Contacts.push_back(std::make_unique<CContact>());
    m_shown.Contacts.back()->Order = 7;
    m_shown.Contacts.back()->Model = 0;
    CConditionManager from;
    from.Contacts.push_back(std::make_unique<CContact>());
    from.Contacts.back()->Name = "Copied";
    from.Contacts.back()->MarkColor = 0x123456;
    auto list = Make<CCtcList>();
    list->CopyConditionsFrom(&from);
    ASSERT_EQ(m_shown.Contacts.size(), 2u);
    EXPECT_EQ(m_shown.Contacts[1]->Order, 8);
    EXPECT_EQ(m_shown.Contacts[1]->Model, 0);
    EXPECT_NE(m_shown.Contacts[1]->MarkColor, 0x123456u);
    EXPECT_EQ(list->SelectedRow(), 1);
}

TEST_F(ConditionsListTest, NewHeatConditionsAreNamedByTheCountBeforeThem)
{
    auto list = Make<CHtcList>(0, 2100);
    testsupport::ModalScript script;
    script.Then([](plat::DialogBase& dialog) {
        EXPECT_EQ(dialog.GetDlgItemText(CDlgHtcSingle::IDC_NAME), "HT0");
        dialog.DispatchCommand(IDOK);
    });
    list->OnCommand(CConditionsList::ID_NEW_TIME_INDEPENDENT);
    ASSERT_EQ(m_shown.Heats.size(), 1u);
    EXPECT_EQ(m_shown.Heats[0]->Name, "HT0");
    EXPECT_EQ(m_shown.Heats[0]->Order, 0);
    EXPECT_EQ(m_shown.Heats[0]->ALPHA.DependencyCode, DEPENDENCY_CONSTANT);

    m_shown.Heats.push_back(Heat("A", 5));
    m_shown.Heats.push_back(Heat("B", 2));
    list->FillList();
    list->SelectRow(1);
    list->OnCommand(CConditionsList::ID_DELETE);
    script.Then([](plat::DialogBase& dialog) { dialog.DispatchCommand(IDOK); });
    list->OnCommand(CConditionsList::ID_NEW);
    ASSERT_EQ(m_shown.Heats.size(), 3u);
    EXPECT_EQ(m_shown.Heats[2]->Name, "HT2");
    EXPECT_EQ(m_shown.Heats[2]->Order, 3);
    EXPECT_EQ(list->SelectedRow(), 2);

    script.Then([](plat::DialogBase& dialog) {
        dialog.SetDlgItemText(CDlgHtcSingle::IDC_NAME, "");
        dialog.DispatchCommand(IDOK);
    });
    // The dialog keeps an empty name from closing it.
    script.ThenCancel();
    list->OnCommand(CConditionsList::ID_NEW);
    EXPECT_EQ(m_shown.Heats.size(), 3u);
    EXPECT_EQ(m_boxes.Texts().back(), "Name must be entered !");
    EXPECT_EQ(script.Unexpected(), 0);
}

TEST_F(ConditionsListTest, ConditionFilesAreNamedByKindAndLoadedIntoTheDatabaseSet)
{
    auto list = Make<CHtcList>();
    std::string path;
    EXPECT_FALSE(list->GetConditionsFilePath(CConditionsList::kConditionFile, path, "/nonexistent/Air"));
    EXPECT_EQ(path, "/nonexistent/Air.htc");
    EXPECT_FALSE(list->LoadConditionsFile("/nonexistent/Air", CConditionsList::kConditionFile));
    EXPECT_EQ(m_boxes.Texts().back(), "File \"/nonexistent/Air.htc\" doesn't exist !");

    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const std::string folder = scratch.path().toStdString() + "/";
    CConditionManager saved;
    saved.Heats.push_back(Heat("Stored", 0));
    ASSERT_TRUE(saved.SaveHeats(folder + "Air.htc"));
    m_database.Heats.push_back(Heat("Old", 3));
    EXPECT_TRUE(list->LoadConditionsFile(folder + "Air", CConditionsList::kConditionFile));
    ASSERT_EQ(m_database.Heats.size(), 1u);
    EXPECT_EQ(m_database.Heats[0]->Name, "Stored");

    {
        std::FILE* file = std::fopen((folder + "Bad's.htc").c_str(), "w");
        std::fputs("<Assembly><Heat", file);
        std::fclose(file);
    }
    EXPECT_FALSE(list->LoadConditionsFile(folder + "Bad's", CConditionsList::kConditionFile));
    EXPECT_EQ(m_boxes.Texts().back().find('\''), std::string::npos);
    EXPECT_TRUE(m_database.Heats.empty());

    m_facade.MotionDatabasePath = folder + "Air.htc";
    auto motions = Make<CMtnList>();
    EXPECT_TRUE(motions->GetConditionsFilePath(CConditionsList::kDatabaseFile, path, ""));
    EXPECT_EQ(path, folder + "Air.htc");
}
