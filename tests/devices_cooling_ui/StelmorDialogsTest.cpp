// The roller conveyor's technology, layout and section dialogs on the shipped wire-rod line,
// driven by their control ids.

#include "CoolingUiTestSupport.h"

#include "devices/cooling/Stelmor.h"
#include "devices/cooling/StelmorTechnology.h"
#include "devices/cooling/ui/DropDownTable.h"
#include "devices/cooling/ui/StelmorDialogs.h"
#include "devices/cooling/ui/StelmorTrees.h"
#include "devices/line/ui/SpeedPercentageDialog.h"
#include "platform/core/PrintfText.h"
#include "platform/core/Strings.h"
#include "thermal/SpecialGroups.h"

#include <QApplication>
#include <QCompleter>
#include <QLineEdit>
#include <QStyle>

using lineui::Find;
using testsupport::ModalScript;

namespace {

using Dialog = CStelmorTechnologyParametersEx;

// The rows of the grid by kind, in order.
std::vector<int> RowsOf(const Dialog& dialog, int kind)
{
    std::vector<int> rows;
    for (int row = 1; row < dialog.GetTable()->GetRowCount(); ++row) {
        if (const Dialog::SItemData* data = dialog.ItemData(row); data && data->kind == kind)
            rows.push_back(row);
    }
    return rows;
}

class StelmorDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        layout = coolingui::ShippedWireLine();
        ASSERT_NE(layout, nullptr);
        conveyor = Find<CStelmor>(*layout);
        ASSERT_NE(conveyor, nullptr);
        sections = conveyor->GetSections();
        ASSERT_GE(sections.size(), 3u);
        for (CStelmorSection* section : sections)
            ASSERT_NE(section->GetSectionTechnology(), nullptr);
    }
    // Three sections of 2 covers and 2 fans, at 1 m/s without speed changes.
    void ThreeEvenSections()
    {
        while (conveyor->GetSections().size() > 3)
            conveyor->RemoveChild(conveyor->GetSections().back());
        sections = conveyor->GetSections();
        for (CStelmorSection* section : sections) {
            section->SetCoverCount(2);
            section->SetFanCount(2);
            CStelmorSectionTechnology& technology = *section->GetSectionTechnology();
            technology.SetCoverCount(2);
            technology.SetFanIntensityCount(2);
            technology.SetFanVelocityCount(2);
            technology.SetSpeed(1.0);
            technology.SetSpeedChange(0.0);
        }
    }
    CStelmorSectionTechnology& Tech(int i) { return *sections[i]->GetSectionTechnology(); }

    std::unique_ptr<CLayout> layout;
    CStelmor* conveyor = nullptr;
    std::vector<CStelmorSection*> sections;
    plat::MessageBoxRecorder boxes;
};

TEST_F(StelmorDialogs, ASectionSpeedBecomesItsChangeAndCarriesTheLaterSections)
{
    ThreeEvenSections();
    ModalScript script;
    script.Then([&](plat::DialogBase& base) {
        auto& dialog = dynamic_cast<Dialog&>(base);
        const std::vector<int> speeds = RowsOf(dialog, Dialog::KIND_SPEED);
        ASSERT_EQ(speeds.size(), 3u);
        dialog.GetTable()->OnEndEditCell(speeds[1], Dialog::COL_VALUE, "1.2");
        auto* change = plat::DynamicDowncast<plat::GridBtnCell>(
            dialog.GetTable()->GetCell(speeds[1], Dialog::COL_BUTTON));
        ASSERT_NE(change, nullptr);
        EXPECT_EQ(change->controls[0].caption, "20.00 %");
        EXPECT_EQ(plat::DynamicDowncast<plat::GridBtnCell>(
                      dialog.GetTable()->GetCell(speeds[0], Dialog::COL_BUTTON)),
                  nullptr)
            << "the first section has no change";
        dialog.DispatchCommand(IDOK);
        if (dialog.isVisible())
            dialog.DispatchCommand(IDCANCEL);
    });
    ASSERT_EQ(conveyor->EditTechnologyParameters(), IDOK) << ::testing::PrintToString(boxes.Texts());
    EXPECT_DOUBLE_EQ(Tech(0).GetSpeed(), 1.0);
    EXPECT_NEAR(Tech(1).GetSpeedChange(), 20.0, 1e-9);
    EXPECT_DOUBLE_EQ(Tech(1).GetSpeed(), 1.2);
    EXPECT_DOUBLE_EQ(Tech(2).GetSpeed(), 1.2);
    EXPECT_DOUBLE_EQ(Tech(2).GetSpeedChange(), 0.0);
    // The last section's speed goes on through the line.
    EXPECT_DOUBLE_EQ(conveyor->GetDownstreamSpeed(), 1.2);

    // A section standing still takes no change from a new speed.
    Tech(1).SetSpeed(0.0);
    Tech(1).SetSpeedChange(-100.0);
    script.Then([&](plat::DialogBase& base) {
        auto& dialog = dynamic_cast<Dialog&>(base);
        dialog.GetTable()->OnEndEditCell(RowsOf(dialog, Dialog::KIND_SPEED)[1], Dialog::COL_VALUE, "0.8");
        EXPECT_DOUBLE_EQ(Tech(1).GetSpeedChange(), 0.0);
        EXPECT_DOUBLE_EQ(Tech(1).GetSpeed(), 0.8);
        dialog.DispatchCommand(IDCANCEL);
    });
    EXPECT_EQ(conveyor->EditTechnologyParameters(), IDCANCEL);
    EXPECT_DOUBLE_EQ(Tech(1).GetSpeed(), 0.0);
    EXPECT_EQ(script.Unexpected(), 0);
}

// The fan and speed-change buttons lie inside their cells and show their whole captions, also after
// a new speed changes a caption.
TEST_F(StelmorDialogs, CellButtonsShowTheirWholeCaptionsInTheirCells)
{
    ThreeEvenSections();
    ModalScript script;
    script.Then([&](plat::DialogBase& base) {
        auto& dialog = dynamic_cast<Dialog&>(base);
        CZorTableEx& table = *dialog.GetTable();
        const int frame = table.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &table);
        auto expectWhole = [&](const char* when) {
            SCOPED_TRACE(when);
            int buttons = 0;
            for (int row = 1; row < table.GetRowCount(); ++row) {
                auto* cell = plat::DynamicDowncast<plat::GridBtnCell>(table.GetCell(row, Dialog::COL_BUTTON));
                if (!cell)
                    continue;
                ++buttons;
                const QRect rect = table.GetCellControlRect(row, Dialog::COL_BUTTON, 0);
                const QString caption = QString::fromStdString(cell->controls[0].caption);
                EXPECT_TRUE(table.visualRect(table.IndexOf(row, Dialog::COL_BUTTON)).contains(rect))
                    << "row " << row;
                EXPECT_GE(rect.width(), table.fontMetrics().horizontalAdvance(caption) + 2 * frame)
                    << caption.toStdString();
            }
            EXPECT_GT(buttons, 0);
        };
        expectWhole("opened");
        dialog.GetTable()->OnEndEditCell(RowsOf(dialog, Dialog::KIND_SPEED)[1], Dialog::COL_VALUE, "0.123");
        expectWhole("after a new speed");
        dialog.DispatchCommand(IDCANCEL);
    });
    EXPECT_EQ(conveyor->EditTechnologyParameters(), IDCANCEL);
    EXPECT_EQ(script.Unexpected(), 0);
}

TEST_F(StelmorDialogs, SpeedChangeButtonSetsTheSectionFromTheOneBefore)
{
    ThreeEvenSections();
    Tech(1).SetSpeed(1.5);
    Tech(1).SetSpeedChange(50.0);
    ModalScript script;
    std::string shown;
    script.Then([&](plat::DialogBase& base) {
        auto& dialog = dynamic_cast<Dialog&>(base);
        // The percentage dialog opens inside this step: its own script answers it.
        ModalScript inner;
        inner.Then([&](plat::DialogBase& percentage) {
            EXPECT_EQ(percentage.GetTemplateId(), CDlgProcentaVelocityStelmor::IDD);
            shown = percentage.GetDlgItemText(CDlgProcentaVelocityStelmor::IDC_PERCENTAGE);
            percentage.SetDlgItemText(CDlgProcentaVelocityStelmor::IDC_PERCENTAGE, "-10");
            percentage.DispatchCommand(IDOK);
        });
        dialog.GetTable()->SendNotify(plat::NM_CLICK, RowsOf(dialog, Dialog::KIND_SPEED)[2],
                                      Dialog::COL_BUTTON);
        EXPECT_EQ(inner.Unexpected(), 0);
        dialog.DispatchCommand(IDOK);
        if (dialog.isVisible())
            dialog.DispatchCommand(IDCANCEL);
    });
    ASSERT_EQ(conveyor->EditTechnologyParameters(), IDOK) << ::testing::PrintToString(boxes.Texts());
    EXPECT_EQ(shown, "0");
    EXPECT_DOUBLE_EQ(Tech(2).GetSpeedChange(), -10.0);
    EXPECT_DOUBLE_EQ(Tech(2).GetSpeed(), 0.9 * Tech(1).GetSpeed());
    EXPECT_DOUBLE_EQ(Tech(1).GetSpeed(), 1.5);
    EXPECT_EQ(script.Unexpected(), 0);
}

TEST_F(StelmorDialogs, ClosedCoverStopsAndGreysTheSectionFans)
{
    ThreeEvenSections();
    Tech(0).SetFanIntensity(0, 60.0);
    Tech(0).SetFanIntensity(1, 60.0);
    Tech(1).SetFanIntensity(0, 0.0);
    const auto before = lineui::Copy(*layout);
    ModalScript script;
    std::vector<std::string> coverLabels;
    script.Then([&](plat::DialogBase& base) {
        auto& dialog = dynamic_cast<Dialog&>(base);
        CDropDownTable& table = *dialog.GetTable();
        for (int row : RowsOf(dialog, Dialog::KIND_COVER))
            coverLabels.push_back(table.GetItemText(row, Dialog::COL_LABEL));
        const std::vector<int> fans = RowsOf(dialog, Dialog::KIND_FAN);
        EXPECT_EQ(table.GetItemText(fans[0], Dialog::COL_VALUE), "60 %");
        EXPECT_EQ(table.GetCellChoices(fans[0], Dialog::COL_VALUE).size(), 11);

        // A fan at 0 % offers 100 %, and its button gives it.
        auto* button = plat::DynamicDowncast<plat::GridBtnCell>(table.GetCell(fans[2], Dialog::COL_BUTTON));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->controls[0].caption, "100 %");
        table.SendNotify(plat::NM_CLICK, fans[2], Dialog::COL_BUTTON);
        EXPECT_DOUBLE_EQ(Tech(1).GetFanIntensity(0), 100.0);
        EXPECT_EQ(button->controls[0].caption, "0 %");
        // 30 % chosen from the list.
        table.OnEndEditCell(fans[3], Dialog::COL_VALUE, "30 %");
        EXPECT_DOUBLE_EQ(Tech(1).GetFanIntensity(1), 30.0);

        // Closing the first section's second cover.
        const int cover = RowsOf(dialog, Dialog::KIND_COVER)[1];
        auto* check = plat::DynamicDowncast<plat::GridBtnCell>(table.GetCell(cover, Dialog::COL_VALUE));
        check->SetDrawCtlState(0, plat::DFCS_CHECKED);
        table.SendNotify(plat::NM_CLICK, cover, Dialog::COL_VALUE);
        EXPECT_EQ(Tech(0).GetCoverSwitch(1), 1);
        for (int i : {0, 1}) {
            EXPECT_DOUBLE_EQ(Tech(0).GetFanIntensity(i), 0.0);
            EXPECT_FALSE(table.IsCellEditable(fans[i], Dialog::COL_VALUE));
            auto* fanButton =
                plat::DynamicDowncast<plat::GridBtnCell>(table.GetCell(fans[i], Dialog::COL_BUTTON));
            EXPECT_TRUE(fanButton->GetDrawCtlState(0) & plat::DFCS_INACTIVE);
        }
        table.SendNotify(plat::NM_CLICK, fans[0], Dialog::COL_BUTTON);
        EXPECT_DOUBLE_EQ(Tech(0).GetFanIntensity(0), 0.0) << "no fan runs under a closed cover";
        // Opening it again leaves the fans at 0 % until changed.
        check->SetDrawCtlState(0, 0);
        table.SendNotify(plat::NM_CLICK, cover, Dialog::COL_VALUE);
        EXPECT_DOUBLE_EQ(Tech(0).GetFanIntensity(0), 0.0);
        EXPECT_TRUE(table.IsCellEditable(fans[0], Dialog::COL_VALUE));
        dialog.DispatchCommand(IDCANCEL);
    });
    EXPECT_EQ(conveyor->EditTechnologyParameters(), IDCANCEL);
    const std::vector<std::string> expected = {
        plat::Printf(plat::LoadString(539), 1), plat::Printf(plat::LoadString(539), 2),
        plat::Printf(plat::LoadString(539), 3), plat::Printf(plat::LoadString(539), 4),
        plat::Printf(plat::LoadString(539), 5), plat::Printf(plat::LoadString(539), 6)};
    EXPECT_EQ(coverLabels, expected);
    EXPECT_TRUE(layout->IsEqual(*before)) << "Cancel puts every section back";
}

// A fan's list of intensities opens below the editor over its cell, not at the table's corner.
TEST_F(StelmorDialogs, AFansListOpensBelowItsCell)
{
    ThreeEvenSections();
    ModalScript script;
    script.Then([&](plat::DialogBase& base) {
        auto& dialog = dynamic_cast<Dialog&>(base);
        CDropDownTable& table = *dialog.GetTable();
        const int fan = RowsOf(dialog, Dialog::KIND_FAN)[1];
        table.OnEditCell(fan, Dialog::COL_VALUE, QPoint(), 0);
        QApplication::processEvents();
        QLineEdit* editor = table.GetInPlaceEditor();
        ASSERT_NE(editor, nullptr);
        ASSERT_NE(editor->completer(), nullptr);
        QWidget* list = editor->completer()->popup();
        ASSERT_TRUE(list->isVisible());
        const QRect under = QRect(editor->mapToGlobal(QPoint(0, 0)), editor->size());
        EXPECT_GE(list->geometry().top(), under.bottom() - 1);
        EXPECT_LE(std::abs(list->geometry().left() - under.left()), 2);
        dialog.DispatchCommand(IDCANCEL);
    });
    EXPECT_EQ(conveyor->EditTechnologyParameters(), IDCANCEL);
}

TEST_F(StelmorDialogs, LoopDiameterInMillimetresUpTo5000)
{
    ModalScript script;
    script.Then([&](plat::DialogBase& base) {
        auto& dialog = dynamic_cast<Dialog&>(base);
        const int row = RowsOf(dialog, Dialog::KIND_LOOP).at(0);
        dialog.GetTable()->OnEndEditCell(row, Dialog::COL_VALUE, "6000");
        EXPECT_EQ(boxes.Texts().size(), 1u) << "refused by the range";
        dialog.GetTable()->OnEndEditCell(row, Dialog::COL_VALUE, "1075");
        dialog.DispatchCommand(IDOK);
        if (dialog.isVisible())
            dialog.DispatchCommand(IDCANCEL);
    });
    ASSERT_EQ(conveyor->EditTechnologyParameters(), IDOK) << ::testing::PrintToString(boxes.Texts());
    EXPECT_DOUBLE_EQ(conveyor->GetConveyorTechnology()->GetLoopDiameter(), 1.075);
    auto reloaded = lineui::SaveAndReload(*layout, "stelmor");
    ASSERT_NE(reloaded, nullptr);
    EXPECT_DOUBLE_EQ(Find<CStelmor>(*reloaded)->GetConveyorTechnology()->GetLoopDiameter(), 1.075);
}

TEST_F(StelmorDialogs, LayoutDialogNeedsASection)
{
    const auto before = lineui::Copy(*layout);
    ModalScript script;
    script.Then([&](plat::DialogBase& dialog) {
        EXPECT_EQ(dialog.GetTemplateId(), CStelmorLayoutParameters::IDD);
        // Every section deleted through the dialog's tree.
        CStelmorTree& tree = *dynamic_cast<CStelmorLayoutParameters&>(dialog).GetTree();
        for (CStelmorSection* section : conveyor->GetSections()) {
            boxes.Answer(IDYES);
            tree.SelectElement(section);
            tree.OnDeleteSection();
        }
        boxes.Clear();
        dialog.DispatchCommand(IDOK);
        EXPECT_TRUE(dialog.isVisible());
        dialog.DispatchCommand(IDCANCEL);
    });
    EXPECT_EQ(conveyor->EditLayoutParameters(), IDCANCEL);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{plat::LoadString(799)});
    EXPECT_TRUE(layout->IsEqual(*before)) << "Cancel brings the sections back";

    script.Then([](plat::DialogBase& dialog) {
        dialog.SetDlgItemText(CStelmorLayoutParameters::IDC_NAME, "Stelmor line 1");
        dialog.DispatchCommand(IDOK);
    });
    EXPECT_EQ(conveyor->EditLayoutParameters(), IDOK);
    EXPECT_EQ(conveyor->GetName(), "Stelmor line 1");
}

TEST_F(StelmorDialogs, SectionDialogWritesLengthCoversAndFansAtOnce)
{
    CStelmorSection& section = *sections[1];
    section.SetCoverCount(5); // only from a file
    ModalScript script;
    std::string caption;
    script.Then([&](plat::DialogBase& base) {
        auto& dialog = dynamic_cast<CStelmorSectionLayoutParameters&>(base);
        caption = dialog.windowTitle().toStdString();
        CDropDownTable& table = *dialog.GetTable();
        ASSERT_EQ(table.GetRowCount(), 3);
        // A count beyond the list is its extra last entry.
        EXPECT_EQ(table.GetItemText(CStelmorSectionLayoutParameters::ROW_COVERS, 1), "5");
        EXPECT_EQ(table.GetCellChoices(CStelmorSectionLayoutParameters::ROW_COVERS, 1).back(), "5");
        EXPECT_EQ(table.GetCellChoices(CStelmorSectionLayoutParameters::ROW_FANS, 1).size(), 7);
        table.OnEndEditCell(CStelmorSectionLayoutParameters::ROW_LENGTH, 1, "500");
        EXPECT_EQ(boxes.Texts().size(), 1u) << "below 1000 mm";
        table.OnEndEditCell(CStelmorSectionLayoutParameters::ROW_LENGTH, 1, "2500");
        table.OnEndEditCell(CStelmorSectionLayoutParameters::ROW_COVERS, 1, "3");
        table.OnEndEditCell(CStelmorSectionLayoutParameters::ROW_FANS, 1, "6");
        dialog.DispatchCommand(IDOK);
    });
    ASSERT_EQ(section.EditLayoutParameters(), IDOK);
    EXPECT_EQ(caption, "Mill Layout - ROLLER CONVEYOR SECTION " +
                           std::to_string(conveyor->IndexOfChild(&section) + 1));
    EXPECT_DOUBLE_EQ(section.GetSectionLength(), 2.5);
    EXPECT_EQ(section.GetCoverCount(), 3);
    EXPECT_EQ(section.GetFanCount(), 6);

    // While a process edits the layout only the length can change; Cancel puts it back.
    layout->SetModifyLayoutFlag(1);
    script.Then([&](plat::DialogBase& base) {
        auto& dialog = dynamic_cast<CStelmorSectionLayoutParameters&>(base);
        EXPECT_EQ(dialog.GetTable()->GetRowCount(), 1);
        dialog.GetTable()->OnEndEditCell(CStelmorSectionLayoutParameters::ROW_LENGTH, 1, "4000");
        dialog.DispatchCommand(IDCANCEL);
    });
    EXPECT_EQ(section.EditLayoutParameters(), IDCANCEL);
    EXPECT_DOUBLE_EQ(section.GetSectionLength(), 2.5);
    EXPECT_EQ(script.Unexpected(), 0);
}

} // namespace

namespace {

TEST_F(StelmorDialogs, ParametricConveyorRunsItsGroupEditorUnderTheSectionsTitle)
{
    auto* group = conveyor->GetStelmorGroup();
    ASSERT_NE(group, nullptr);
    group->SetModel(1);
    std::vector<std::string> titles;
    int answer = 0;
    CHtcGroup::SetEditor([&](CHtcGroup& edited, const std::string& title, QWidget*) {
        titles.push_back(title);
        // The conveyor's own group (a Cancel restores the conveyor from a copy, group included).
        EXPECT_EQ(&edited, conveyor->GetStelmorGroup());
        return answer;
    });
    EXPECT_EQ(conveyor->EditHtcGroup(), 0);
    answer = 1;
    EXPECT_EQ(conveyor->EditHtcGroup(), 1);
    CHtcGroup::SetEditor(nullptr);
    EXPECT_EQ(titles, (std::vector<std::string>{plat::LoadString(1005), plat::LoadString(1005)}));
}

} // namespace
