#pragma once
// The dialogs a calculation of a process passes through that are built elsewhere: the calculation
// wizard before a run, and, while the worker runs, the correction sheet of the metallurgy and the
// warning that the austenite transformed during rolling. Each is one replaceable function; the
// defaults keep a run going without those dialogs:
// - the wizard checks the process (an error found by the validation refuses the run with its text)
//   and hands the mode's settings to the stock;
// - the correction sheet continues with the corrections unchanged;
// - the austenite warning asks OK/Cancel in a message box with the warning's line (the program's
//   process windows install the dialog with the graph).
// The correction sheet and the warning are called on the user-interface thread while the worker
// waits for their answer.

#include "graph/Points.h"

#include <functional>
#include <string>
#include <vector>

class CStock;
class CZorDoc;
struct KAVRIN_STRUCT;

// Runs the wizard of the calculation mode (0 properties, 2 distribution, 3 temperatures only); true
// when the run may start with the settings now in the mode's stock.
using CalculationWizard = std::function<bool(CZorDoc& doc, int mode)>;
// Shows the correction sheet on the model record filled for the last pass; IDOK to go on with the
// corrections written into the process's corrections record, IDCANCEL to cancel the run.
using CorrectionSheet = std::function<int(CZorDoc& doc, KAVRIN_STRUCT& record)>;
// Shows the warning with the rolling curve between two passes and its line ("Mill: …, Pass: …,
// Depth: … mm"); IDOK continues, anything else cancels the run.
using AusteniteWarning =
    std::function<int(CZorDoc& doc, const C2DPointArray& curve, const std::string& message)>;

// An empty function puts the default back.
void SetCalculationWizard(CalculationWizard wizard);
void SetCorrectionSheet(CorrectionSheet sheet);
void SetAusteniteWarning(AusteniteWarning warning);
const CalculationWizard& GetCalculationWizard();
const CorrectionSheet& GetCorrectionSheet();
const AusteniteWarning& GetAusteniteWarning();

// The export of the calculated history of the stock as a coil record into an XML file (command
// 33061), run with the stock of the current calculation mode. None by default: the command is then
// disabled.
using CoilRecordExport = std::function<void(CZorDoc& doc, CStock& stock)>;
inline CoilRecordExport& CoilRecordExportSlot()
{
    static CoilRecordExport exporter;
    return exporter;
}
inline void SetCoilRecordExport(CoilRecordExport exporter)
{
    CoilRecordExportSlot() = std::move(exporter);
}
inline const CoilRecordExport& GetCoilRecordExport()
{
    return CoilRecordExportSlot();
}

// The database dialogs the process's database commands open (32940 slabs, 32978 materials, 32953
// technologies, 32952 heat-transfer templates): run on the export target (a fresh record of the kind) with the process's own
// record; IDOK or IDCANCEL, and on IDOK whether a record was exported into the target. The owner
// loads and saves the database. None by default: the commands are then disabled.
enum class ProcessDatabaseKind { Slabs, Materials, Technologies, HtcTemplates };
class CDbRecordBase;
using ProcessDatabaseDialog = std::function<int(ProcessDatabaseKind kind, CDbRecordBase& exportTarget,
                                                CDbRecordBase& processRecord, bool& exported)>;
inline ProcessDatabaseDialog& ProcessDatabaseDialogSlot()
{
    static ProcessDatabaseDialog dialog;
    return dialog;
}
inline void SetProcessDatabaseDialog(ProcessDatabaseDialog dialog)
{
    ProcessDatabaseDialogSlot() = std::move(dialog);
}

// The material page on the process's material and corrections record (32986, and the layout's
// request with the classes restricted to the calculation mode); IDOK keeps the edit. None by
// default: 32986 is then disabled.
class CSteelDbRecord;
class CIraDbRecord;
using ProcessMaterialPage =
    std::function<int(CSteelDbRecord& material, CIraDbRecord* corrections, bool restrictClasses)>;
inline ProcessMaterialPage& ProcessMaterialPageSlot()
{
    static ProcessMaterialPage page;
    return page;
}
inline void SetProcessMaterialPage(ProcessMaterialPage page)
{
    ProcessMaterialPageSlot() = std::move(page);
}

// The review of the heat-transfer templates of a layout (command 32970): edits the layout's
// groups in place and returns the dialog result (IDOK to keep them). None by default: the command
// is then disabled.
class CLayout;
using HtcTemplatesReview = std::function<int(CLayout& layout)>;
inline HtcTemplatesReview& HtcTemplatesReviewSlot()
{
    static HtcTemplatesReview review;
    return review;
}
inline void SetHtcTemplatesReview(HtcTemplatesReview review)
{
    HtcTemplatesReviewSlot() = std::move(review);
}
inline const HtcTemplatesReview& GetHtcTemplatesReview()
{
    return HtcTemplatesReviewSlot();
}

// The technology exchange between the variants of the process (command 32973), set by the line
// devices' dialogs; it returns the dialog result. None by default: the command is then disabled.
using TechnologyExchange = std::function<int(CZorDoc& doc)>;
inline TechnologyExchange& TechnologyExchangeSlot()
{
    static TechnologyExchange exchange;
    return exchange;
}
inline void SetTechnologyExchange(TechnologyExchange exchange)
{
    TechnologyExchangeSlot() = std::move(exchange);
}

// The table of the layout's placing lengths (command 32961), set by the line devices' dialogs; it
// keeps or restores the layout itself and returns the dialog result. None by default: the command
// is then disabled.
using LayoutParametersTable = std::function<int(CZorDoc& doc)>;
inline LayoutParametersTable& LayoutParametersTableSlot()
{
    static LayoutParametersTable table;
    return table;
}
inline void SetLayoutParametersTable(LayoutParametersTable table)
{
    LayoutParametersTableSlot() = std::move(table);
}

// The slab dimensions of the process (command 32859 "Modify Slab"), set by the line devices'
// dialogs; it returns the dialog result. None by default: the command is then disabled.
using ProcessSlabEditor = std::function<int(CZorDoc& doc)>;
inline ProcessSlabEditor& ProcessSlabEditorSlot()
{
    static ProcessSlabEditor editor;
    return editor;
}
inline void SetProcessSlabEditor(ProcessSlabEditor editor)
{
    ProcessSlabEditorSlot() = std::move(editor);
}

// The furnace conditions of the process (command 33040), set by the program; it writes the values
// back and stores the backup on OK, and returns the dialog result. None by default: the command is
// then disabled.
using FurnaceConditionsEditor = std::function<int(CZorDoc& doc)>;
inline FurnaceConditionsEditor& FurnaceConditionsEditorSlot()
{
    static FurnaceConditionsEditor editor;
    return editor;
}
inline void SetFurnaceConditionsEditor(FurnaceConditionsEditor editor)
{
    FurnaceConditionsEditorSlot() = std::move(editor);
}

// The choice of one technology of a rolling-parameter workbook (command 32918): the technology names
// in the workbook's order; IDOK with the chosen index. None by default: the command is then disabled.
using RollingTechnologyChoice = std::function<int(const std::vector<std::string>& names, int& selected)>;
inline RollingTechnologyChoice& RollingTechnologyChoiceSlot()
{
    static RollingTechnologyChoice choice;
    return choice;
}
inline void SetRollingTechnologyChoice(RollingTechnologyChoice choice)
{
    RollingTechnologyChoiceSlot() = std::move(choice);
}

// The program's roller-conveyor heat-transfer corrections (command 33052): edits the settings and,
// on OK, saves them to the file at the path; returns the dialog result (the settings are unchanged
// unless it is IDOK). None by default: the command is then disabled.
class CHtcRollerConveyorSettings;
using RollerConveyorSettingsEditor =
    std::function<int(CHtcRollerConveyorSettings& settings, const std::string& path)>;
inline RollerConveyorSettingsEditor& RollerConveyorSettingsEditorSlot()
{
    static RollerConveyorSettingsEditor editor;
    return editor;
}
inline void SetRollerConveyorSettingsEditor(RollerConveyorSettingsEditor editor)
{
    RollerConveyorSettingsEditorSlot() = std::move(editor);
}

// The program's water-box cooling and nozzle tables (command 33042 of the main frame): edits the
// settings and, on OK, saves them to the file at the path; returns the dialog result (the settings
// are unchanged unless it is IDOK). None by default: the command is then disabled.
class CWaterboxCoolingSettings;
using WaterboxSettingsEditor = std::function<int(CWaterboxCoolingSettings& settings, const std::string& path)>;
inline WaterboxSettingsEditor& WaterboxSettingsEditorSlot()
{
    static WaterboxSettingsEditor editor;
    return editor;
}
inline void SetWaterboxSettingsEditor(WaterboxSettingsEditor editor)
{
    WaterboxSettingsEditorSlot() = std::move(editor);
}
