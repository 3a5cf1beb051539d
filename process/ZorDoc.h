#pragma once
// CZorDoc: the document of one rolling process (*.prj). It owns what a process is, the mill layout
// with the technologies and heat-transfer sets of the process, and everything a calculation uses and
// produces: two rolled pieces (CStock) with their measuring devices (the first serves the properties
// and temperatures-only modes, the second the property distribution over the cross-section), the
// calculation options of the three modes, the records and bridges of the metallurgy, the result
// blocks, the per-pass results table and the bookkeeping of the report files.
//
// A calculation runs in one worker thread while the user-interface thread shows the progress
// dialog. The worker runs the pipeline of the calculation mode over the layout root and, in the
// properties modes, the rolling-microstructure and transformation models pass by pass; the document
// then builds the result blocks and opens the result windows, or shows the message of the error
// code. Windows, the report and the result arguments are reached through the interfaces of
// ZorDocWindows.h, ProcessReport.h and GraphViewFactory.h; the dialogs of a run through
// ProcessHooks.h. No Qt Widgets here.

#include "process/GraphBlock.h"
#include "process/OutputTabViewArgs.h"

#include "materials/KavrinRecord.h"
#include "metallurgy/Metal.h"
#include "model/base/FileStamp.h"
#include "model/base/LoadFailures.h"
#include "platform/ui/Document.h"
#include "thermal/MeasuringDevice.h"
#include "thermal/Stock.h"
#include "thermal/StockSettings.h"

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

class CLayout;
class CLayoutElement;
class CLayoutTechnology;
class CMainLayoutRow;
class IGraphViewFactoryHolder;
class IProgressDialog;
class IProcessReport;
struct SChemContents;

namespace plat {
class View;
}

// Calculation modes (the application's calculation-mode setting).
inline constexpr int kModeProperties = 0;
inline constexpr int kModeDistribution = 2;
inline constexpr int kModeTemperaturesOnly = 3;

// Result codes of a run (CZorDoc::GetErrorCode); each has its message (CZorDoc::ShowCalculationError).
namespace calc {
inline constexpr int kNoRun = -1;
inline constexpr int kOk = 0;
inline constexpr int kLayoutStepFailed = 1; // the stock's own error code tells which
inline constexpr int kAusteniteTransformation = 2;
inline constexpr int kMetallurgyFailed = 3;
inline constexpr int kCancelled = 4;
inline constexpr int kNoActiveStand = 5;
// 6 to 17: the transformation model's codes through RemapTypeCode.
} // namespace calc

// The calculation state that Cancel writes.
inline constexpr int kCalculationCancelled = 4;

// Progress of a run: the range of the bar and the amounts of each stage.
inline constexpr int kProgressRange = 1000;
inline constexpr int kProgressRegistration = 330;
inline constexpr int kProgressTemperatures = 520;
inline constexpr int kProgressFinish = 150;
inline constexpr int kProgressPasses = 540;
inline constexpr int kProgressFinalMetallurgy = 340;

// Graph ids of the result windows (the string ids of their titles).
namespace graphid {
inline constexpr unsigned kRecrystallizedFraction = 118;
inline constexpr unsigned kGrainSize = 119;
inline constexpr unsigned kFinalProperties = 136;
inline constexpr unsigned kRollingTable = 231;
inline constexpr unsigned kResidualStrain = 245;
inline constexpr unsigned kTemperatureOverDistance = 749;
inline constexpr unsigned kTemperatureOverTime = 2000;
// The node results of a cross-section run over the depth below the surface: one window of two
// panes (the structure shares above the hardness and strength) and a table.
inline constexpr unsigned kCrossSectionProperties = 480;
inline constexpr unsigned kCrossSectionShares = 484;
inline constexpr unsigned kCrossSectionWindow = 653;
inline constexpr unsigned kCrossSectionTable = 62542;
} // namespace graphid

// Rows of the node-result tables.
enum NodeResultRow : int { kNodeHV, kNodeHB, kNodeRe, kNodeRm, kNodeXF, kNodeXP, kNodeXB, kNodeXM, kNodeXA };
inline constexpr int kNodeResultRows = 9;
inline constexpr int kNodeResultColumns = 16;
using NodeResults = std::array<std::array<double, kNodeResultColumns>, kNodeResultRows>;

class CZorDoc : public plat::Document {
public:
    // One report file written for this process: its name (the report name) and whether it was
    // written by a calculation and not opened since (then it goes with the process, unless a file
    // stood at its name before the process first wrote it there: that file is not the process's,
    // whatever it was written over with).
    struct SReportDoc {
        std::string name;
        int flag = 0;
        bool foundThere = false;
    };

    CZorDoc();
    ~CZorDoc() override;
    CZorDoc(const CZorDoc&) = delete;
    CZorDoc& operator=(const CZorDoc&) = delete;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // Framework ---------------------------------------------------------------------------------

    // A title ending in ".prj" (any case) becomes the file name without folder and extension.
    void SetTitle(const std::string& title) override;
    // The framework's new document; the report template as the process's report; the combos.
    bool OnNewDocument() override;
    // Reads the process file: message 374 when it cannot be read (the document is then invalid and
    // keeps what it held), the repairs of older layouts, message 787 for an old format; the saved
    // and backup copies; the report template; the combos and the main frame.
    bool OnOpenDocument(const std::string& path) override;
    // Writes the layout root through its atomic save. False (nothing written) for an invalid
    // document or for the file of a process that was read only in part; the framework then shows
    // 61747. On success the result windows close and the results count as discarded.
    bool OnSaveDocument(const std::string& path) override;
    // Every save, through the process's file stamps (FileStamps::Save): over the file the process was
    // read from or last saved to, when something else wrote it since, the user is asked (62850); over
    // another file there, whether it is to be replaced (711). No leaves the file and the process as
    // they are. A file that cannot be looked at is not saved over (62870 names its error); a failure
    // shows 61747 with the system's reason.
    bool SaveFile(const std::string& path) override;
    // The user agreed to replace the file there as it was when asked (`asked`, its stamp taken before
    // the question; New Process or Save As over an existing name): the next save there asks only when
    // it changed since. A save that does not happen takes the leave back.
    void AgreeToReplace(const std::string& path, const std::optional<FileStamp>& asked);
    // Deletes the report files of the process (asking before a working copy the user changed), then
    // the framework's close and the result windows. A modified process is asked about first. While
    // a calculation runs nothing closes (SaveModified answers false, as for Cancel).
    void OnCloseDocument() override;
    // Modified: the layout root differs from the saved copy (or the flag is set). Changes the user
    // chose to drop in SaveModified count as unmodified until the next change.
    bool IsModified() override;
    bool SaveModified() override;

    // Processes -----------------------------------------------------------------------------------

    // Sets up a new process from a layout file (see the technologies and sets it gets); false with
    // the loader's message (374, 557, a conversion message) when it cannot be set up, the document
    // is then invalid.
    bool InitNewProcess(const std::string& layoutPath);
    // Save (32823) under the current path; over a file the process was read from only in part,
    // only once that file is gone (otherwise the reason is shown).
    bool OnSaveProcess();
    // Save As (32820) under the name, without folder and suffix, in the processes folder with the
    // mill type's suffix. A name that is empty or holds a separator or ".." is refused with 61746;
    // an existing file is replaced only after Yes to 711. False when nothing was saved. `renaming`:
    // the new file takes the place of the process's file (Rename), so a file it makes lets nobody
    // read it whom that file did not.
    bool OnSaveProcessAs(const std::string& name, bool renaming = false);
    // The file Save As writes for the name: the processes folder, the name and the mill type's
    // suffix; empty for a name that is no plain file name or a process of no mill type.
    std::string SaveAsPath(const std::string& name) const;
    // The name that the Save As dialog shows: the file name without folder and without the suffix.
    std::string GetSaveAsName() const;
    // Delete Process (32773): asks 646; on Yes removes its file (FileStamps::Remove: changed since it
    // was read or saved here, it is asked about again), then its report files, and closes the
    // document without further questions. A file the process never read nor wrote (another's under
    // its name) is left as it is. No to the changed file, or a file the system keeps (told with its
    // reason), leaves the process open with its file and report files. True when it was deleted; the
    // document no longer exists then.
    bool OnDeleteProcess();
    // The question part and the removal of a file of the process (its file before a rename) through
    // its file stamps (FileStamps::MayRemove, FileStamps::Remove); the removal with the leave the
    // question gave earlier in the same command.
    [[nodiscard]] RemovalConsent MayRemoveFile(const std::string& path) const;
    FileAct RemoveFile(const std::string& path, const std::string& kept = {});
    FileAct RemoveFile(const RemovalConsent& consent, const std::string& kept = {});

    // Technologies and heat-transfer sets (32810, 32809, 32807, 32808; 32914 … 32917) -------------

    void OnNewTechnology();
    // Renames the current technology (nothing without one or for an empty name).
    void OnRenameTechnology(const std::string& name);
    void OnDuplicateTechnology();
    // Asks 574; on Yes deletes the current technology. The only technology stays, with a message.
    void OnDeleteTechnology();
    // A new set in every element with the mill type's standard heat-transfer files.
    void OnNewHeatTransfer();
    void OnRenameHeatTransfer(const std::string& name);
    void OnDuplicateHeatTransfer();
    // Asks 390; on Yes deletes the current set. The only set stays, with a message.
    void OnDeleteHeatTransfer();
    // The results no longer belong to the process (their technology or set is gone): the finished
    // state is cleared and the result windows close.
    void DiscardFinishedResults();
    // The name of the current technology / set, for the rename dialogs; empty without one.
    std::string GetCurrentTechnologyName() const;
    std::string GetCurrentHeatTransferName() const;

    // Main frame --------------------------------------------------------------------------------

    void FillTechnologyCombo();
    void FillHeatTransferCombo();
    // Docking bars by mill type (129 without a process, 711 for wire rod or bar), then the process
    // state of the main frame.
    void UpdateProcessBars();
    // Whether "Compute properties" is enabled: the material class is 100 or none. The state of it and
    // of "Compute cross-section properties": while disabled the status bar says why.
    bool CanComputeProperties() const;
    void UpdateComputeProperties(plat::CmdUI& ui) const;

    // Layout copies -------------------------------------------------------------------------------

    void BackupLayout();
    void RestoreLayout();
    CLayout* GetLayout() const { return m_layout.get(); }
    CLayout* GetSavedLayout() const { return m_savedLayout.get(); }
    CLayout* GetBackupLayout() const { return m_backupLayout.get(); }
    CMainLayoutRow* GetMainLayoutRow() const { return m_mainRow.get(); }

    // Calculation ---------------------------------------------------------------------------------

    // The calculation commands: the mode, the wizard of the mode, the run, the error message.
    // Properties (32901), temperatures only (32968), and the distribution over the cross-section
    // (32885), whose run ends with its windows.
    void OnComputeProperties();
    void OnComputeTemperaturesOnly();
    void OnComputeCrossSectionProperties();
    // "Display cross-section properties" (32921): the windows of the last cross-section run, without
    // calculating again. Nothing without such results (CanDisplayCrossSection).
    void OnDisplayCrossSectionProperties();
    // Whether the last cross-section run finished and its results still belong to the process.
    bool CanDisplayCrossSection() const;
    // The command's state; while disabled the status bar says why.
    void UpdateDisplayCrossSection(plat::CmdUI& ui) const;
    // The wizards (ProcessHooks.h); true when the run may start.
    bool RunPropertiesWizard();
    bool RunTemperatureWizard();
    // Reset, run and results of the current mode; false when the run failed (the caller shows the
    // error message).
    bool RunCalculation();
    // Template check, worker and modal progress; true when the worker finished without error.
    bool StartCalculationThread();
    // The worker's dispatch by mode; the result becomes the error code.
    void RunPipelineOfMode();
    void StepProgress(int amount);
    void CloseProgress();
    // The message of the error code (nothing for -1, 0 and unknown codes); for code 1 by the stock's
    // own code, and for a material without properties the stock's text.
    void ShowCalculationError();
    // The message text ShowCalculationError shows; empty when none.
    std::string GetCalculationErrorText() const;

    // The calculation mode (the application setting).
    static int GetCalculationMode();
    static void SetCalculationMode(int mode);
    // The mode of the run in progress, fixed when it starts (the worker computes on its stock, device,
    // metal and results whatever the setting says meanwhile); the application's mode when none runs.
    int GetModeOfRun() const;

    // Worker threads of the distribution's per-node metallurgy: 0 (the default) follows the machine
    // (QThread::idealThreadCount()); tests ask for a fixed count. Results do not depend on it.
    static void SetWorkerThreadCount(int count);
    static int GetWorkerThreadCount();

    // State written by Cancel and read by the pipeline between passes.
    int GetCalculationState() const { return m_calculationState.load(); }
    void SetCalculationState(int state) { m_calculationState.store(state); }
    bool IsCalculationRunning() const { return m_running.load(); }
    int GetErrorCode() const { return m_errorCode; }
    int IsFinished() const { return m_finished; }
    // Cleared when the results no longer belong to the process (another technology chosen).
    void SetFinished(int finished) { m_finished = finished; }
    int IsTemperaturesOnlyResult() const { return m_temperaturesOnlyResult; }
    int IsPropertiesResult() const { return m_propertiesResult; }
    int IsDistributionResult() const { return m_distributionResult; }
    // The last cross-section run finished (cleared when its results no longer belong to the process).
    int IsDistributionFinished() const { return m_distributionFinished; }
    int IsReportFilled() const { return m_reportFilled; }
    int AreResultsDiscarded() const { return m_resultsDiscarded; }
    int IsValid() const { return m_valid; }
    int IsRepaired() const { return m_repaired; }
    // Whether the process's file was read only in part: it is never saved over, nor renamed.
    bool IsPartlyRead() const { return !m_loadFailures.AllowsSaveTo(GetPathName()); }

    // Members of a mode (mode 2 the second, every other mode the first) and of the current mode.
    CStock* GetStock(int mode) const;
    CStock* GetStock() const { return GetStock(GetModeOfRun()); }
    CStockSettings& GetStockSettings(int mode);
    KAVRIN_STRUCT& GetKavrinInput();
    // The averages the graph-block view prints under its curves (hardness HV and HB, yield and
    // tensile strength); zero until a caller sets them.
    struct SAverageProperties {
        double hardnessHV = 0.0;
        double hardnessHB = 0.0;
        double yieldStrength = 0.0;
        double tensileStrength = 0.0;
    };
    const SAverageProperties& GetAverageProperties() const { return m_averages; }
    void SetAverageProperties(const SAverageProperties& averages) { m_averages = averages; }
    CMetal& GetMetal();
    NodeResults& GetNodeResults();
    const NodeResults& GetNodeResults(int mode) const;

    // Pipelines (worker thread) --------------------------------------------------------------------

    int CalculateTemperaturesOnly();
    int CalculateProperties();
    int CalculateDistribution();
    int CalculateFirstRun();
    int RecalculateWithCorrections();
    int CalculateDistributionFirstRun();
    int RecalculateDistributionWithCorrections();

    bool BuildInterpassCurve(C2DPointArray& curve, int passA, int passB) const;
    bool BuildInterpassCurveAtNode(C2DPointArray& curve, int node, int passA, int passB) const;
    bool BuildFinalCoolingCurve(C2DPointArray& curve) const;
    bool BuildFinalCoolingCurveAtNode(C2DPointArray& curve, int node) const;
    int RunCoolingStartCheck(const C2DPointArray& curve, double grainSize, double residualStrain,
                             double& startTime, double& startTemperature, bool useCorrections);
    int CheckInterpassCooling(const C2DPointArray& curve, double grainSize, double residualStrain,
                              double& startTime, double& startTemperature, bool useCorrections);
    int CheckFinalCooling(const C2DPointArray& curve, double grainSize, double residualStrain,
                          double& startTime, double& startTemperature, bool useCorrections);
    int CheckAusteniteDuringRolling(const C2DPointArray& curve, int pass, double grainSize,
                                    double residualStrain, bool useCorrections, bool showWarning);
    // The start checks of every node's cooling between pass and pass + 1 up to the first node where
    // the austenite transforms (foundNode, -1 when none): kOk, or the failing check's code.
    int FindAusteniteDuringRolling(int pass, double grainSize, double residualStrain, bool useCorrections,
                                   int& foundNode);
    // The warning's line for a finding at the node between pass and pass + 1.
    std::string AusteniteWarningText(int pass, int node) const;
    // The rolling-microstructure model over the first n passes at the node; g and e become the
    // grain size and residual strain after pass n. kOk, or kMetallurgyFailed when it cannot run or
    // the model refuses a pass (its results up to that pass are kept).
    int CalculateRollingMicrostructure(int passCount, double startTemperature, double& grainSize,
                                       double& residualStrain, int node);
    int IterateFinalCooling(const C2DPointArray& curve, double startTemperature, double& grainSize,
                            double& residualStrain, double& startTime, int node, int limit = 5);
    bool AverageFinalInterpass(double span, int node);
    void AverageAfterLastPass(int node, int endIndex);
    void StoreFirstRunResults();
    void AverageOverCrossSection(int nodeCount);
    int CalculateFinalMetallurgy(int passCount, int node);
    // The calls of the transformation model (start checks and final metallurgy) and of the
    // rolling-microstructure model in the last pipeline run, for measurements.
    int GetKavrinCallCount() const { return m_kavrinCalls; }
    int GetLodrixCallCount() const { return m_lodrixCalls; }
    // The correction step of the properties modes; 1 to go on, 0 to cancel.
    int RunCorrectionSheet();
    // The warning of a transformation found during rolling (ProcessHooks.h); its dialog result.
    int ShowAusteniteWarning(const C2DPointArray& curve, const std::string& message);

    // Results ----------------------------------------------------------------------------------------

    void ClearResults();
    void BuildResults();
    void OpenResultWindows();
    bool OpenResultWindow(unsigned graphId);
    void CloseAllResultWindows();
    void BuildRecrystallizedFractionBlock();
    void BuildGrainSizeBlock();
    void BuildResidualStrainBlock();
    void BuildFinalPropertiesBlock();
    void BuildAverageTemperatureOverTimeBlock();
    void BuildAverageTemperatureOverDistanceBlock();
    // The arguments of the cross-section windows (both panes and the table) from the node results.
    void BuildCrossSectionResults();
    void BuildRollingTable();
    int AddRollingTableRow(int rowCounter, int stand, int mill, bool reversing);
    std::string GetResultTitle(unsigned id) const;
    std::string GetResultLegend(unsigned id) const;
    plat::Object* GetGraphViewFactory(unsigned graphId) const;
    IGraphViewFactoryHolder* GetGraphViewFactoryHolder() const { return m_factoryHolder.get(); }
    COutputTabViewArgs* GetOutputTabViewArgs() const { return m_tableArgs.get(); }
    // The current block into the target (GraphDatatag::CopyVisibleTo); a stored block by index with
    // the current block's title and legend (nothing for an index outside the stored blocks).
    void GetGraphData(GraphDatatag& target) const;
    void GetStoredGraphData(GraphDatatag& target, int index) const;
    const GraphDatatag& GetCurrentGraphData() const { return m_graphData; }
    int GetStoredGraphDataCount() const { return static_cast<int>(m_storedGraphData.size()); }
    plat::View* FindResultViewById(unsigned graphId) const;

    // Report files -----------------------------------------------------------------------------------

    // The current technology's name, or the process file's name, made safe as a file name and cut to
    // what the reports folder takes (FileStemOfText).
    std::string GetReportName() const;
    // "<REPORTS>/<name>.doc" and its working copy "<REPORTS>/<name>.tmp"; empty when the name would
    // lead outside the reports folder.
    std::string GetReportPath() const;
    std::string GetReportTempPath() const;
    const SReportDoc* FindReportDoc(const std::string& name) const;
    // Adds the entry, or sets the flag of the entry of that name: entries stay unique by name. The
    // report file of the name has just been written for the process: what it holds now is the
    // process's, which DeleteReportFiles may remove unless a file stood there before the process
    // made one there (`foundThere`).
    void AddReportDoc(const std::string& name, int flag, bool foundThere = false);
    SReportDoc* SetReportDocFlag(const std::string& name, int flag);
    const std::vector<SReportDoc>& GetReportDocs() const { return m_reportDocs; }
    // The report file of every entry still flagged, and every working copy, that the process made
    // anew; a working copy that the user changed only after Yes. A file that stood at the name before
    // the process wrote there (another's, or one from before) stays, unasked. Each removal is checked
    // as it happens (FileStamps::Remove): a report changed since the process wrote it is asked
    // about, one the system keeps is told.
    void DeleteReportFiles();
    // Copies the report file over the working copy; a working copy the user changed is overwritten
    // only after Yes, and one this process never wrote only after Yes to the question that says so
    // and whose it is (NeverReadQuestion). False when there is no report file or the copy was
    // refused or failed (told with the system's reason).
    bool CopyReportToTemp(const std::string& target);
    // The report after a run: filled from the results and saved under the report name
    // (SaveRunReport), its window closed.
    void BuildReport();
    // Report (32774) and Add Graph into Report (32784); both need the program's report.
    // The report describes one point of the piece: after a cross-section run (mode 2) there is none,
    // and the Report command is disabled with that reason in the status bar (and the way back to the
    // report of an earlier run where there is one). Report with no report to open (or with none
    // because the last run's report could not be saved, which it says with the reason), and Add Graph
    // into Report without an open report or a graph in the active window, say so in a message; a
    // graph added says so in the status bar.
    bool CanReport() const;
    void UpdateReportCommand(plat::CmdUI& ui) const;
    void OnReport();
    void OnAddGraphIntoReport();
    void AddViewGraphToReport(plat::View* view);
    static bool HasReport();

private:
    friend class CZorDocTestAccess;

    // The document's commands by id with their update handlers (those that need a name from a
    // dialog, rename and Save As, are the shell's: it asks and calls the operation).
    void RegisterCommands();

    // Replaces the layout root (and the root in the main drawing row).
    void SetLayout(std::unique_ptr<CLayout> layout);
    // Saves the filled report of a run to the report path through the process's file stamps, which
    // know the reports it wrote: one it wrote and nobody changed since is replaced silently; one
    // changed since is asked about (62850, No the default), and a file of that name it never read
    // nor wrote as such, with whose it is (NeverReadQuestion).
    // Written, it gets its entry; otherwise it stays as it was, the results stay on screen and the
    // status bar says the report was not saved (a failure is told with its reason first), until the
    // next run's report is saved.
    void SaveRunReport(IProcessReport& report);
    // Whether a save over the path may go ahead: a file this process was read from only in part is
    // looked at again first, and a save it stops is told with the reason.
    bool MaySaveOverFile(const std::string& path);
    // The layout repairs of opening and of a new process.
    bool RepairLayout(bool keepRepairedFlag);
    // Loads the standard heat-transfer files of the mill type into the current set; false after
    // the loader's message.
    bool LoadStandardHtcFiles();
    void RefreshAfterTechnologyCommand(bool heatTransfer);
    void RefreshProcessState();
    // The template check before an open and a run: message 313 when the template is missing.
    bool CheckReportTemplate() const;
    bool OpenReportTemplate();
    void CloseDocumentWithoutQuestions();

    // Worker.
    static void CalculationThreadProc(CZorDoc* doc);
    bool IsCancelled() const { return GetCalculationState() == kCalculationCancelled; }
    CMeasuringDevice* GetDevice() const;
    // Rolling-pass bookkeeping of the pipelines.
    // The cooling between pass and pass + 1 at the node (the average curve outside the
    // distribution): its start check and, when the austenite transforms during rolling, the
    // warning, shown in the distribution only at the run's first finding. kOk or the failing code.
    // A walk of the node pool (finding set) shows no warning: it keeps its first finding for the
    // run to show in node order.
    struct SAusteniteFinding;
    struct SNodeWalk;
    int CheckInterpass(int pass, int node, bool distribution, bool useCorrections, double grainSize,
                       double residualStrain, bool& warningShown, SAusteniteFinding* finding = nullptr);
    // The passes from firstPass on (the checks of earlier passes are left to the caller).
    int WalkPassesFirstRun(int node, double startTemperature, double& grainSize, double& residualStrain,
                           bool& warningShown, bool distribution, int firstPass = 0,
                           SAusteniteFinding* finding = nullptr);
    int DistributionFirstRunOnPool(int nodes, int passes);
    int FinalMetallurgyOnPool(int nodes, int passes);
    // Takes a pool thread's model record and bridge over as the document's (what the warning and
    // the result windows show).
    void AdoptModelState(KAVRIN_STRUCT& record, std::unique_ptr<CMetal>& metal);
    int WalkPassesSecondRun(int node, double& grainSize, double& residualStrain, bool& warningShown,
                            bool distribution);
    int RunLayoutSteps(CStock& stock, bool progress);
    double NodeValue(int node, int historyIndex) const;
    bool BuildCurveOver(C2DPointArray& curve, int from, int to, int node, bool atNode) const;
    // Result blocks.
    void ResetBlock(unsigned graphId);
    void CallFactory(unsigned graphId);
    void BuildPassBlock(unsigned graphId);
    void BuildTemperatureBlock(unsigned graphId, bool overDistance);
    // Report files. The leave for the working copy to go (removed, or replaced by a fresh copy):
    // unchanged since the process wrote it, or Yes to the question (`questionId` for a copy changed
    // since, NeverReadQuestion for one the process never wrote; No: Declined). It holds the file
    // as it was when asked, what the user agreed to lose, for the act to hand to its removal
    // (FileStamps::Remove) or copy (FileStamps::Copy); the process's stamps change only when that
    // act happens.
    [[nodiscard]] RemovalConsent ConfirmDiscardWorkingCopy(const std::string& path, unsigned questionId) const;
    void RememberWorkingCopy(const std::string& path, bool foundThere);
    // Whether the working copy at the path is one the process made anew, not a file that stood there.
    bool IsOwnWorkingCopy(const std::string& path) const;

    std::vector<std::unique_ptr<GraphDatatag>> m_storedGraphData;
    std::unique_ptr<CLayout> m_layout;
    std::unique_ptr<CLayout> m_savedLayout;
    std::unique_ptr<CLayout> m_backupLayout;
    std::array<std::unique_ptr<CMeasuringDevice>, 2> m_devices;
    std::array<std::unique_ptr<CStock>, 2> m_stocks;
    std::array<std::unique_ptr<CStockSettings>, 3> m_settings;
    std::unique_ptr<IGraphViewFactoryHolder> m_factoryHolder;
    std::unique_ptr<COutputTabViewArgs> m_tableArgs;
    int m_valid = 1;
    SAverageProperties m_averages;
    int m_repaired = 0;
    std::unique_ptr<CMainLayoutRow> m_mainRow;
    std::unique_ptr<IProgressDialog> m_progress;
    std::atomic<int> m_calculationState{0};
    std::atomic<bool> m_running{false};
    int m_finished = 0;
    int m_temperaturesOnlyResult = 0;
    int m_propertiesResult = 0;
    int m_distributionResult = 0;
    int m_distributionFinished = 0;
    int m_reportFilled = 0;
    int m_resultsDiscarded = 0;
    std::array<KAVRIN_STRUCT, 2> m_kavrin{};
    std::array<std::unique_ptr<CMetal>, 2> m_metals;
    std::array<NodeResults, 2> m_nodeResults{};
    GraphDatatag m_graphData;
    std::vector<SReportDoc> m_reportDocs;
    int m_errorCode = calc::kNoRun;

    // Files the process was read from only in part: never saved over.
    LoadFailures m_loadFailures;
    // What the files the process was read from or saved to held then, and its report files and
    // working copies as it wrote them (or as the user agreed to lose them).
    FileStamps m_fileStamps;
    // The process's file while a rename saves it under its new name (SaveTexts::renamedFrom).
    std::string m_renamedFrom;
    // The layout as it was when the user chose to drop its changes (SaveModified, No).
    std::unique_ptr<CLayout> m_droppedLayout;
    // The run has no report (the template was missing when it started).
    bool m_reportOffForRun = false;
    // The report file the last run's report could not be saved to, and why, which Report then says;
    // empty once a run's report is saved.
    std::string m_unsavedReportPath;
    std::string m_unsavedReportReason;
    // The working copies this process wrote, with what it wrote: the question before one goes
    // compares with this, which a No to it leaves as it was.
    // A file that stood at its name before the process first wrote there (foundThere) is not the
    // process's to remove.
    struct SWorkingCopy {
        std::string path;
        FileStamp written;
        bool foundThere = false;
    };
    std::vector<SWorkingCopy> m_workingCopies;
    // The mode of the run in progress, fixed when it starts, and whether the distribution's first
    // austenite warning has been shown.
    std::atomic<int> m_runMode{-1};
    bool m_distributionWarningShown = false;
    // Counted by the threads of the node pool as well.
    std::atomic<int> m_kavrinCalls{0};
    std::atomic<int> m_lodrixCalls{0};
};

// The radius [m] of a circle of the exit section of the layout's last active stand, else of the
// initial slab's section; 0 without either.
double GetProductEquivalentRadius(const CLayout& layout);

// The mill (the element holding the stand group) of the rolling pass with the index, counted over
// the line in the order the piece takes the passes (a reversing mill pass by pass), and the number
// of that pass within its mill, from 1. Null and 0 when the line has fewer passes.
CLayoutElement* FindMillOfPass(CLayout& layout, int pass, int& passInMill);

// The message of a failed layout step (result code 1) by the stock's own code; a material without
// properties is named by the stock's text.
std::string GetLayoutStepMessage(int stockCode, const std::string& stockText);

// The thirteen element contents in the model's order, the grain size and the residual strain.
void FillModelChemistry(KAVRIN_STRUCT& record, const SChemContents& contents, double grainSize,
                        double residualStrain);
