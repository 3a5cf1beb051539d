#pragma once
// The command table of a rolling process: the commands of the process menu, of its toolbars and of
// its result windows, with their enable rules, installed on the process document. The dialogs of
// the commands live in the libraries above (the databases, slab, material, furnace conditions,
// technology exchange, the tables, the import, the roller-conveyor and water-box settings); each is
// reached through its hook in ProcessHooks.h, which the program sets at start-up. A library that
// runs without the dialogs (a headless calculation, a test) leaves a hook unset, and its command is
// then disabled rather than doing nothing. The name dialogs (rename, Save As, Save Layout as, the
// layout description) are one replaceable function that the program sets; without it those
// commands do nothing. No Qt Widgets here.

#include <functional>
#include <string>

class CZorDoc;

// Process command ids.
namespace processcmd {
inline constexpr unsigned kDeleteProcess = 32773;
inline constexpr unsigned kReport = 32774;
inline constexpr unsigned kFullPrint = 32779;
inline constexpr unsigned kGraphIntoReport = 32784;
inline constexpr unsigned kCloseAllResults = 32786;
inline constexpr unsigned kDuplicateTechnology = 32807;
inline constexpr unsigned kDeleteTechnology = 32808;
inline constexpr unsigned kRenameTechnology = 32809;
inline constexpr unsigned kNewTechnology = 32810;
inline constexpr unsigned kSaveProcessAs = 32820;
inline constexpr unsigned kSaveProcess = 32823;
inline constexpr unsigned kModifySlab = 32859;
inline constexpr unsigned kFocusMainWindow = 32873;
inline constexpr unsigned kModifyHtcTemplates = 32875;
inline constexpr unsigned kModifyLayout = 32876;
inline constexpr unsigned kComputeCrossSection = 32885;
inline constexpr unsigned kComputeProperties = 32901;
inline constexpr unsigned kNewHeatTransfer = 32914;
inline constexpr unsigned kRenameHeatTransfer = 32915;
inline constexpr unsigned kDuplicateHeatTransfer = 32916;
inline constexpr unsigned kDeleteHeatTransfer = 32917;
inline constexpr unsigned kImportRollingParameters = 32918;
inline constexpr unsigned kDisplayProperties = 32920;
inline constexpr unsigned kDisplayCrossSection = 32921;
inline constexpr unsigned kCloseProcess = 32928;
inline constexpr unsigned kSlabDatabase = 32940;
inline constexpr unsigned kDatabaseOfHeatTransfers = 32952;
inline constexpr unsigned kDatabaseOfTechnologies = 32953;
inline constexpr unsigned kMeasuringPoints = 32958;
inline constexpr unsigned kLayoutTable = 32961;
inline constexpr unsigned kLayoutDescription = 32965;
inline constexpr unsigned kComputeTemperaturesOnly = 32968;
inline constexpr unsigned kHtcTemplatesTable = 32970;
inline constexpr unsigned kExchangeTechnologyData = 32973;
inline constexpr unsigned kModifySlabMaterial = 32986;
inline constexpr unsigned kMaterialDatabase = 32978;
inline constexpr unsigned kSaveActiveLayout = 32995;
inline constexpr unsigned kFurnaceConditions = 33040;
inline constexpr unsigned kRenameProcess = 33051;
inline constexpr unsigned kRollerConveyorSettings = 33052;
inline constexpr unsigned kStandardHtcWaterBoxes = 33053;
inline constexpr unsigned kParametricHtcWaterBoxes = 33054;
inline constexpr unsigned kStandardHtcRollerConveyor = 33055;
inline constexpr unsigned kParametricHtcRollerConveyor = 33056;
inline constexpr unsigned kExportCoilRecords = 33061;
} // namespace processcmd

// The name dialogs: 324 "Rename", 144 "Save As", 47 "Save Layout as ...", 451 the layout
// description. Shown with the text; true with the edited text on OK.
using ProcessTextDialog = std::function<bool(unsigned templateId, std::string& text)>;
void SetProcessTextDialog(ProcessTextDialog dialog);
const ProcessTextDialog& GetProcessTextDialog();

// The material page on the process's material and corrections (ProcessHooks.h), the material
// classes restricted to the calculation mode when asked; OK keeps the edit and stores the backup,
// Cancel puts both records back. False when cancelled or when there is no page or no technology.
bool ModifySlabMaterial(CZorDoc& doc, bool restrictClasses);

// Installs the handlers and enable rules on the document's own command map (once per document).
void InstallProcessCommands(CZorDoc& doc);

// The status panes of the main frame from the process technology: material name, group and type,
// slab, layout name and mill type. Nothing without a layout whose current technology holds the
// process records.
void UpdateStatusBar(CZorDoc& doc);

// The technology / heat-transfer set of that name (exact) becomes the current one; 0 when there is
// none. A change of the technology clears the results; either change closes the result windows.
int SelectTechnologyByName(CZorDoc& doc, const std::string& name);
int SelectHeatTransferByName(CZorDoc& doc, const std::string& name);

// The pick modes of the process view: 0 none, else one of the three commands' ids (32958
// measuring points, 32876 layout parameters, 32875 heat-transfer templates).
void SetPickMode(CZorDoc& doc, unsigned command);

// "Display properties": its enable rule and its action (rebuild and reopen the results of the
// last run, and the report when it was open).
bool CanDisplayProperties(const CZorDoc& doc);
void DisplayProperties(CZorDoc& doc);

// "Save active Layout": writes the layout without technologies and heat-transfer sets; false for
// an empty path, without a layout or when the file cannot be written.
bool SaveLayoutCopy(const CZorDoc& doc, const std::string& path);

// "Rename Process": the process saved under the new name (asking before it replaces a file; a new
// file lets nobody read it whom the old one did not, as a move would), then the old file removed
// (FileStamps::Remove) and its recent-file entry with it. Since the old file goes, it is first asked
// about before anything is written: changed by someone else since it was read or saved here, the
// user decides (No keeps both files as they are and ends the command); one that cannot be looked at
// stays. At the removal it is looked at again: changed meanwhile, it is asked about once more, and
// No, or a removal the system refuses (told with its reason), leaves it beside the process under its
// new name. A file the process never read nor wrote (another's under the name of a process never
// saved) is not its own and stays, unasked. A process whose file was read only in part is never
// renamed (the new file would lack what was passed over).
enum class RenameResult {
    Renamed,
    NotRenamed, // nothing was renamed: the name dialog comes again
    Declined,   // the old file stays as someone else left it, or as the system kept it: the command ends
};
RenameResult RenameProcess(CZorDoc& doc, const std::string& name);

// Whether a result window (graph, table, metallurgy or report view) of any document is open.
bool AnyResultWindowOpen();

// The program's water-box tables (the main frame's command 33042): its editor on the settings and
// their file. The tables are the program's, not a process's: when the dialog changed them (by OK,
// or by reading a mended file again), every open process loses the results it has, computed with
// the old tables. True when they changed.
bool EditWaterboxSettings();
// Whether the command can run: the program's settings and the editor are there.
bool CanEditWaterboxSettings();
