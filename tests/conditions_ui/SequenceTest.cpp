// Time sequences of heat transfer: the interval operations with the worked figures, putting the five
// records in step, and the dialog 2204 by control ids.

#include "conditions/ui/CondBase.h"
#include "conditions/ui/ConditionKindLists.h"
#include "conditions/ui/ConditionsBrowser.h"
#include "conditions/ui/DlgHtcSequence.h"
#include "conditions/ui/DlgHtcSingle.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"
#include "tests/common/ModalScript.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace ConditionSpace;
using testsupport::ModalScript;

namespace {

// Exercises heat transfer that changes over time, kept as five parallel records that share one
// timetable of intervals. The first tests call the interval operations directly and compare times,
// points and names after each step. The dialog tests then reach the same records through the
// facade's edit, through the list's command for a new time-dependent heat, and through a dialog
// created on its own. Modal windows are answered by queued script steps, and the condition browser
// by a replaceable runner that has to be put back afterwards.
CHeat ConstantHeat(const char* name, double alpha = 50.0)
{
    CHeat heat;
    heat.SetName(name);
    heat.ALPHA.SetConstant(alpha);
    heat.EMISS.SetConstant(0.8);
    heat.MTEMP.SetConstant(20.0);
    heat.VELOCITY.SetConstant(10.0);
    heat.ROZMER.SetConstant(1.0);
    return heat;
}

// Gathers the begin and end of each interval, so a record's whole timetable can be compared in one
// check.
std::vector<std::pair<double, double>> Times(const SConditionValue& value)
{
    std::vector<std::pair<double, double>> times;
    for (const tag_INTERVAL& interval : value.Intervals)
        times.emplace_back(interval.BeginTime, interval.EndTime);
    return times;
}

using TimeList = std::vector<std::pair<double, double>>;

} // namespace

TEST(HeatSequence, AddingMovingResizingDeleting)
{
    HeatSequence sequence;
    AddSequenceFromCondition(sequence, ConstantHeat("first"));
    // Refers to the record inside the sequence, so the checks below see the result of each
    // operation without fetching it again.
    const SConditionValue& alpha = sequence[SEQ_ALPHA];
    ASSERT_EQ(alpha.Intervals.size(), 1u);
    EXPECT_EQ(alpha.DependencyCode, 51);
    // The first interval starts at 0 and gets a length of 10; each further one starts where the
    // last ends.
    EXPECT_EQ(Times(alpha), (TimeList{{0.0, 10.0}}));
    // The points of this record span 0 to 1500 whatever the interval's times, whereas those of
    // MTEMP follow the interval, 0 to 10. A constant becomes two points with the same value.
    EXPECT_EQ(alpha.Intervals[0].T, (std::vector<double>{0.0, 1500.0}));
    EXPECT_EQ(alpha.Intervals[0].Y, (std::vector<double>{50.0, 50.0}));
    EXPECT_EQ(sequence[SEQ_MTEMP].Intervals[0].T, (std::vector<double>{0.0, 10.0}));
    for (const SConditionValue& record : sequence)
        EXPECT_EQ(record.Intervals[0].Name, "first");

    AddSequenceFromCondition(sequence, ConstantHeat("second"));
    EXPECT_EQ(Times(alpha), (TimeList{{0.0, 10.0}, {10.0, 20.0}}));
    EXPECT_EQ(sequence[SEQ_MTEMP].Intervals[1].T, (std::vector<double>{10.0, 20.0}));
    AddSequenceFromCondition(sequence, ConstantHeat("third"));

    // Shortening the first interval from 10 to 5 pulls the later ones forward by 5, and they keep
    // their own lengths.
    ApplySequenceRow(sequence, 0, 5.0, "first");
    EXPECT_EQ(Times(alpha), (TimeList{{0.0, 5.0}, {5.0, 15.0}, {15.0, 25.0}}));
    // The third interval moves to the second place. Both swapped intervals are 10 long, so the
    // timetable looks the same and only the names show the move.
    MoveSequence(sequence, 2, 1);
    EXPECT_EQ(alpha.Intervals[1].Name, "third");
    EXPECT_EQ(Times(sequence[SEQ_ROZMER]), (TimeList{{0.0, 5.0}, {5.0, 15.0}, {15.0, 25.0}}));
    // With the first interval gone, the rest are shifted to start at 0 again, leaving no gap.
    DeleteSequence(sequence, 0);
    EXPECT_EQ(Times(alpha), (TimeList{{0.0, 10.0}, {10.0, 20.0}}));
    EXPECT_EQ(alpha.Intervals[0].Name, "third");
}

// Records of unequal length or kind must come out with the same intervals, since the sequence is
// worked on by one index across all five.
TEST(HeatSequence, RecordsArePutInStep)
{
    HeatSequence built;
    AddSequenceFromCondition(built, ConstantHeat("a"));
    AddSequenceFromCondition(built, ConstantHeat("b"));
    CHeat heat;
    heat.ALPHA = built[SEQ_ALPHA];
    heat.EMISS = built[SEQ_EMISS];
    heat.MTEMP = built[SEQ_MTEMP];
    // ALPHA and EMISS still hold two intervals, so the result must have two, not the one left
    // here.
    heat.MTEMP.Intervals.pop_back(); // shorter
    heat.VELOCITY.SetConstant(7.0);  // not intervals
    // ROZMER undefined

    const HeatSequence sequence = SequenceOf(heat);
    for (const SConditionValue& record : sequence) {
        EXPECT_EQ(record.DependencyCode, 51);
        EXPECT_EQ(Times(record), (TimeList{{0.0, 10.0}, {10.0, 20.0}}));
        EXPECT_EQ(record.Intervals[1].Name, "b");
    }
    // A constant is spread over the intervals as a pair of equal points, 7 and 7 in each.
    EXPECT_EQ(sequence[SEQ_VELOCITY].Intervals[1].Y, (std::vector<double>{7.0, 7.0}));
    EXPECT_TRUE(sequence[SEQ_ROZMER].Intervals[0].T.empty());
    // An interval without points yields the given default instead of reading the empty list.
    EXPECT_EQ(FirstIntervalValue(sequence[SEQ_ROZMER].Intervals[0], 1.0), 1.0);
    EXPECT_TRUE(sequence[SEQ_MTEMP].Intervals[1].T.empty()) << "nothing read out of range";
}

TEST(HeatSequenceDialog, EditHeatOpensTheSequence)
{
    plat::MessageBoxRecorder boxes;
    HeatSequence built;
    AddSequenceFromCondition(built, ConstantHeat("a"));
    AddSequenceFromCondition(built, ConstantHeat("b", 70.0));
    CHeat heat;
    heat.SetName("timed");
    heat.Model = 2;
    heat.ALPHA = built[SEQ_ALPHA];
    heat.EMISS = built[SEQ_EMISS];
    heat.MTEMP = built[SEQ_MTEMP];
    heat.VELOCITY = built[SEQ_VELOCITY];
    heat.ROZMER = built[SEQ_ROZMER];
    // Kept to prove that a cancelled edit leaves the heat untouched, whatever was changed in the
    // dialog meanwhile.
    const CHeat before = heat;

    CCondBase facade;
    facade.Options.Decimals = 3;
    ModalScript script;
    // This step leaves the sequence dialog open, so the next queued step meets the same dialog
    // with these changes in it.
    script.Then([](plat::DialogBase& dialog) {
        auto& sequence = dynamic_cast<CDlgHtcSequence&>(dialog);
        // Two intervals make three rows because row 0 is the heading; interval index 1 is
        // therefore in row 2, with its length in column 1 and its name in column 2.
        EXPECT_EQ(sequence.Table().GetRowCount(), 3);
        EXPECT_EQ(sequence.Table().GetItemText(2, 2), "b");
        // The interval dialog of row 2 runs inside this step: a timer of its own answers it.
        QTimer::singleShot(0, [] {
            auto* interval = dynamic_cast<plat::DialogBase*>(QApplication::activeModalWidget());
            ASSERT_NE(interval, nullptr);
            EXPECT_EQ(interval->GetTemplateId(), CDlgHtcInterval::IDD);
            // The caption counts from one, while ModifySequence below is given the index 1 counted
            // from zero.
            EXPECT_EQ(interval->windowTitle().toStdString(), "Time sequence: 2");
            EXPECT_EQ(interval->GetDlgItemText(CDlgHtcInterval::IDC_AMBIENT), "20");
            interval->SetDlgItemText(CDlgHtcInterval::IDC_AMBIENT_END, "40");
            interval->SetDlgItemText(CDlgHtcInterval::IDC_LENGTH, "5");
            interval->DispatchCommand(IDOK);
        });
        sequence.ModifySequence(1);
        EXPECT_EQ(sequence.Table().GetItemText(2, 1), "5");
        EXPECT_EQ(sequence.Values[SEQ_MTEMP].Intervals[1].Y, (std::vector<double>{20.0, 40.0}));
        // The two temperatures are taken over, but the points' times are still zero here, although
        // the interval begins at 10.
        EXPECT_EQ(sequence.Values[SEQ_MTEMP].Intervals[1].T, (std::vector<double>{0.0, 0.0}));
    });
    script.Then([](plat::DialogBase& dialog) {
        auto& sequence = dynamic_cast<CDlgHtcSequence&>(dialog);
        sequence.DeleteSequence(0);
        // Index 0 again, because the remaining interval has moved up after the first deletion.
        sequence.DeleteSequence(0);
        dialog.DispatchCommand(IDOK);
        // A sequence without intervals is refused: OK shows one message and keeps the dialog open,
        // so Cancel is needed to leave it.
        EXPECT_TRUE(dialog.isVisible()) << "no interval left";
        dialog.DispatchCommand(IDCANCEL);
    });
    EXPECT_EQ(facade.EditHeat(&heat, nullptr, nullptr), 0);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{plat::LoadString(2723)});
    EXPECT_EQ(heat, before);

    // The second edit starts from the unchanged heat, so both intervals are 10 long again and not
    // 5 as in the cancelled edit.
    script.Then([](plat::DialogBase& dialog) {
        auto& sequence = dynamic_cast<CDlgHtcSequence&>(dialog);
        sequence.MoveSequenceDown(0);
        CConditionManager copies;
        copies.Heats.push_back(std::make_unique<CHeat>(ConstantHeat("c")));
        sequence.TakeConditions(copies);
        // The dialog takes the conditions out of the set it is given, leaving it empty.
        EXPECT_TRUE(copies.Heats.empty());
        dialog.DispatchCommand(IDOK);
    });
    EXPECT_EQ(facade.EditHeat(&heat, nullptr, nullptr), 1);
    EXPECT_EQ(script.Unexpected(), 0);
    // Moving a down gives b, a, and the taken heat is appended as c. The new interval runs from 20
    // to 30, and its MTEMP points carry those times.
    ASSERT_EQ(heat.ALPHA.Intervals.size(), 3u);
    EXPECT_EQ(heat.ALPHA.Intervals[0].Name, "b");
    EXPECT_EQ(heat.ALPHA.Intervals[0].Y, (std::vector<double>{70.0, 70.0}));
    EXPECT_EQ(heat.MTEMP.Intervals[2].T, (std::vector<double>{20.0, 30.0}));
    EXPECT_EQ(Times(heat.ROZMER), (TimeList{{0.0, 10.0}, {10.0, 20.0}, {20.0, 30.0}}));
}

// Follows a new time-dependent heat from the list's command through the sequence dialog and the
// database browser back into the list.
TEST(HeatSequenceDialog, ANewSequenceCopiesADatabaseHeat)
{
    plat::MessageBoxRecorder boxes;
    QTemporaryDir folder;
    CCondBase facade;
    CGlobalOptions options;
    options.ModelOfGeometry = 0;
    facade.SetGlobalOptions(options);
    // Sets bits 0 to 3, so the facade accepts geometry model 0 used here.
    facade.HeatModels = 0xF;
    facade.HeatDatabasePath = folder.filePath("HeatConditions_DB.XML").toStdString();
    {
        CConditionManager databases;
        databases.Heats.push_back(std::make_unique<CHeat>(ConstantHeat("Air", 30.0)));
        HeatSequence built;
        AddSequenceFromCondition(built, ConstantHeat("a"));
        // A heat that is itself a time sequence, put in the file so that the browser has something
        // to leave out.
        auto timed = std::make_unique<CHeat>(ConstantHeat("timed"));
        timed->ALPHA = built[SEQ_ALPHA];
        timed->EMISS = built[SEQ_EMISS];
        timed->MTEMP = built[SEQ_MTEMP];
        timed->VELOCITY = built[SEQ_VELOCITY];
        databases.Heats.push_back(std::move(timed));
        ASSERT_TRUE(databases.SaveHeats(facade.HeatDatabasePath));
    }
    CConditionManager shown;
    shown.Heats.push_back(std::make_unique<CHeat>(ConstantHeat("Water")));
    shown.Heats.back()->Model = 0;
    CHtcList list;
    list.SetFacade(&facade);
    list.SetAssemblyConditions(&shown);
    list.ViewMode = 1;
    list.show();

    std::vector<std::string> offered;
    // Stands in for running the browser modally: it creates the sheet, picks a row, sends the copy
    // command and returns as if OK had been pressed.
    GetBrowserSheetRunner() = [&](plat::DialogBase& sheet, CDialogPlace& browser) {
        sheet.Create();
        EXPECT_EQ(sheet.windowTitle().toStdString(), "Conditions Database");
        browser.ShowList(3);
        CConditionsList* heats = browser.CurrentList();
        // Time sequences are not offered to a sequence.
        for (int row = 0; row < heats->RowCount(); ++row)
            offered.push_back(heats->RowText(row));
        heats->SelectRow(0);
        sheet.DispatchCommand(2377); // "Copy to Time Sequence"
        return IDOK;
    };
    ModalScript script;
    script.Then([](plat::DialogBase& dialog) {
        auto& sequence = dynamic_cast<CDlgHtcSequence&>(dialog);
        EXPECT_EQ(sequence.GetDlgItemText(CDlgHtcSequence::IDC_NAME), "HT1");
        EXPECT_EQ(sequence.Table().GetRowCount(), 1);
        std::map<unsigned, bool> enabled;
        // The map's index operator adds false for a missing key, so a command the menu does not
        // list fails these checks as well.
        sequence.BuildPopupMenu(-1, enabled);
        EXPECT_TRUE(enabled[CDlgHtcSequence::ID_FROM_DATABASE]);
        EXPECT_TRUE(enabled[CDlgHtcSequence::ID_FROM_ACTIVE]) << "the list holds a time-independent heat";
        sequence.Table().SendNotify(CDlgHtcSequence::ID_FROM_DATABASE, -1, -1);
        EXPECT_EQ(sequence.BrowseFilter(), 99);
        // Row 1 is the first interval, below the heading row, and it takes the name of the copied
        // heat.
        EXPECT_EQ(sequence.Table().GetItemText(1, 2), "Air");
        dialog.DispatchCommand(IDOK);
    });
    // Returns only after the dialog has closed, so the script and the browser runner must both be
    // in place before it.
    list.OnCommand(CConditionsList::ID_NEW_TIME_DEPENDENT);
    // The runner is shared between tests and refers to this test's local variables, so it must be
    // cleared before they go out of scope.
    GetBrowserSheetRunner() = nullptr;
    EXPECT_EQ(script.Unexpected(), 0);
    EXPECT_EQ(offered, std::vector<std::string>{"Air"});
    ASSERT_EQ(shown.Heats.size(), 2u);
    const CHeat& made = *shown.Heats[1];
    EXPECT_EQ(made.Name, "HT1");
    // The new heat is placed directly after the last one in the list, and its model is the
    // facade's geometry model 0.
    EXPECT_EQ(made.Order, shown.Heats[0]->Order + 1);
    EXPECT_EQ(made.Model, 0);
    ASSERT_EQ(made.ALPHA.DependencyCode, DEPENDENCY_INTERVALS);
    ASSERT_EQ(made.ALPHA.Intervals.size(), 1u);
    EXPECT_EQ(made.ALPHA.Intervals[0].Name, "Air");
    EXPECT_EQ(made.ALPHA.Intervals[0].Y, (std::vector<double>{30.0, 30.0}));
    EXPECT_EQ(list.RowText(1, 1), "time dependent");
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST(HeatSequenceDialog, TheActiveAssemblyOffersItsHeatsAndTheFacadeForgetsTheDialog)
{
    plat::MessageBoxRecorder boxes;
    CCondBase facade;
    facade.HeatModels = 0xF;
    CGlobalOptions options;
    options.ModelOfGeometry = 0;
    facade.SetGlobalOptions(options);
    facade.Manager->Heats.push_back(std::make_unique<CHeat>(ConstantHeat("Water", 400.0)));
    facade.Manager->Heats.back()->Model = 0;

    // The dialog is created directly rather than through EditHeat, so the test must give it the
    // facade and the active assembly itself.
    CDlgHtcSequence dialog;
    dialog.Facade = &facade;
    dialog.m_activeAssembly = 1;
    dialog.Create();
    std::string caption;
    GetBrowserSheetRunner() = [&](plat::DialogBase& sheet, CDialogPlace& browser) {
        sheet.Create();
        // The caption is saved here, while the sheet exists, and compared after the command has
        // returned.
        caption = sheet.windowTitle().toStdString();
        browser.ShowList(3);
        browser.CurrentList()->SelectRow(0);
        sheet.DispatchCommand(2377);
        return IDOK;
    };
    dialog.Table().SendNotify(CDlgHtcSequence::ID_FROM_ACTIVE, -1, -1);
    GetBrowserSheetRunner() = nullptr;
    EXPECT_EQ(caption, "Assembly Conditions");
    ASSERT_EQ(dialog.Values[SEQ_ALPHA].Intervals.size(), 1u);
    EXPECT_EQ(dialog.Values[SEQ_ALPHA].Intervals[0].Name, "Water");
    EXPECT_EQ(dialog.Table().GetRowCount(), 2);
    // The assembly keeps its condition; the facade no longer points at the dialog.
    EXPECT_EQ(facade.Manager->Heats.size(), 1u);
    // The dialog is a local object, so a pointer left in the facade would dangle once this test
    // ends.
    EXPECT_EQ(facade.CopyTargetDialog, nullptr);
    EXPECT_TRUE(boxes.Texts().empty());
}
