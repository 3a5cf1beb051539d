#include "process/ZorDoc.h"

#include "process/GraphViewFactory.h"
#include "process/ProcessReport.h"
#include "process/ProgressDialog.h"
#include "process/ZorDocWindows.h"

#include "model/Layout.h"
#include "model/LayoutConversions.h"
#include "model/LayoutElementRow.h"
#include "model/LayoutFileCheck.h"
#include "model/LayoutHtcGroup.h"
#include "model/LayoutTechnology.h"
#include "model/MessageText.h"
#include "model/Technology.h"
#include "model/base/Helpers.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"
#include "platform/core/TextCase.h"
#include "platform/ui/Application.h"
#include "platform/ui/ResourceText.h"
#include "settings/ZorSettings.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// String ids.
constexpr unsigned IDS_OLD_LAYOUT_FORMAT = 787;
constexpr unsigned IDS_DELETE_TECHNOLOGY = 574;
constexpr unsigned IDS_DELETE_HEAT_TRANSFER = 390;
constexpr unsigned IDS_LAST_TECHNOLOGY_STAYS = 62965;
constexpr unsigned IDS_LAST_HEAT_TRANSFER_STAYS = 62966;
constexpr unsigned IDS_PROPERTIES_OF_CARBON_STEELS = 62968;
constexpr unsigned IDS_PROCESS_EXISTS = 711;
constexpr unsigned IDS_DELETE_PROCESS = 646;
constexpr unsigned IDS_FILE_NAME_NOT_VALID = 61746;
constexpr unsigned IDS_SAVE_CHANGES = 61748;
// A file read only in part reads completely now: nothing was saved, it is to be opened again.
constexpr unsigned IDS_OPEN_AGAIN = 62608;
// What Delete Process keeps when the system keeps the process's file.
constexpr unsigned IDS_PROCESS_STAYS_OPEN = 62883;

// Commands of the document.
constexpr unsigned ID_SAVE_PROCESS = 32823;
constexpr unsigned ID_DELETE_PROCESS = 32773;
constexpr unsigned ID_NEW_TECHNOLOGY = 32810;
constexpr unsigned ID_DUPLICATE_TECHNOLOGY = 32807;
constexpr unsigned ID_DELETE_TECHNOLOGY = 32808;
constexpr unsigned ID_NEW_HEAT_TRANSFER = 32914;
constexpr unsigned ID_DUPLICATE_HEAT_TRANSFER = 32916;
constexpr unsigned ID_DELETE_HEAT_TRANSFER = 32917;
constexpr unsigned ID_COMPUTE_PROPERTIES = 32901;
constexpr unsigned ID_COMPUTE_TEMPERATURES = 32968;
constexpr unsigned ID_COMPUTE_CROSS_SECTION = 32885;
constexpr unsigned ID_CROSS_SECTION_PROPERTIES = 32921;
constexpr unsigned ID_REPORT = 32774;
constexpr unsigned ID_ADD_GRAPH_INTO_REPORT = 32784;

// Docking bars without a process and with one.
constexpr int kBarsWithoutProcess = 129;
constexpr int kBarsOfProcess = 711;

// The index of a mode's settings: temperatures only, properties, distribution.
int SettingsIndex(int mode)
{
    switch (mode) {
    case kModeTemperaturesOnly:
        return 0;
    case kModeDistribution:
        return 2;
    default:
        return 1;
    }
}

int StockIndex(int mode)
{
    return mode == kModeDistribution ? 1 : 0;
}

// The mode when no application settings exist (tests of the document alone).
int g_calculationMode = kModeProperties;

std::string FolderOf(const std::string& (CRegistrySettings::*folder)() const)
{
    const CZorSettings* settings = GetZorSettings();
    return settings ? (settings->GetRegistrySettings().*folder)() : std::string();
}

IZorDocWindows* Windows()
{
    return GetZorDocWindows();
}

} // namespace

// ------------------------------------------------------------------------------------------------
// Construction

const plat::RuntimeClass* CZorDoc::Class()
{
    static const auto cls = plat::RuntimeClass::Make<CZorDoc>("CZorDoc", 0xFFFF, plat::Document::Class());
    return &cls;
}

CZorDoc::CZorDoc()
    : m_layout(std::make_unique<CLayout>()), m_savedLayout(std::make_unique<CLayout>()),
      m_backupLayout(std::make_unique<CLayout>()), m_mainRow(std::make_unique<CMainLayoutRow>())
{
    m_mainRow->AddElement(m_layout.get());
    for (auto& settings : m_settings)
        settings = std::make_unique<CStockSettings>();
    for (std::size_t i = 0; i < m_stocks.size(); ++i) {
        m_stocks[i] = std::make_unique<CStock>();
        m_devices[i] = std::make_unique<CMeasuringDevice>();
        m_stocks[i]->SetMeasuringDevice(m_devices[i].get());
        m_metals[i] = std::make_unique<CMetal>();
    }
    if (const GraphViewFactoryHolderMaker& maker = GetGraphViewFactoryHolderMaker())
        m_factoryHolder = maker(*this);
    m_tableArgs = std::make_unique<COutputTabViewArgs>();
    for (int mode : {kModeProperties, kModeDistribution}) {
        CStockSettings& settings = GetStockSettings(mode);
        settings.SurfaceOn = 1;
        settings.CoreOn = 1;
        settings.AverageOn = 1;
    }
    RegisterCommands();
}

void CZorDoc::RegisterCommands()
{
    OnCommand(ID_SAVE_PROCESS, [this] { OnSaveProcess(); });
    // The document may be gone after this command: nothing follows it.
    OnCommand(ID_DELETE_PROCESS, [this] { OnDeleteProcess(); });
    OnCommand(ID_NEW_TECHNOLOGY, [this] { OnNewTechnology(); });
    OnCommand(ID_DUPLICATE_TECHNOLOGY, [this] { OnDuplicateTechnology(); });
    OnCommand(ID_DELETE_TECHNOLOGY, [this] { OnDeleteTechnology(); });
    OnCommand(ID_NEW_HEAT_TRANSFER, [this] { OnNewHeatTransfer(); });
    OnCommand(ID_DUPLICATE_HEAT_TRANSFER, [this] { OnDuplicateHeatTransfer(); });
    OnCommand(ID_DELETE_HEAT_TRANSFER, [this] { OnDeleteHeatTransfer(); });
    OnCommand(ID_COMPUTE_PROPERTIES, [this] { OnComputeProperties(); });
    OnUpdateCommandUI(ID_COMPUTE_PROPERTIES, [this](plat::CmdUI& ui) { UpdateComputeProperties(ui); });
    OnCommand(ID_COMPUTE_TEMPERATURES, [this] { OnComputeTemperaturesOnly(); });
    OnCommand(ID_COMPUTE_CROSS_SECTION, [this] { OnComputeCrossSectionProperties(); });
    OnCommand(ID_CROSS_SECTION_PROPERTIES, [this] { OnDisplayCrossSectionProperties(); });
    OnUpdateCommandUI(ID_COMPUTE_CROSS_SECTION, [this](plat::CmdUI& ui) { UpdateComputeProperties(ui); });
    OnUpdateCommandUI(ID_CROSS_SECTION_PROPERTIES,
                      [this](plat::CmdUI& ui) { UpdateDisplayCrossSection(ui); });
    // The report commands need the program's report.
    OnCommand(ID_REPORT, [this] { OnReport(); });
    OnUpdateCommandUI(ID_REPORT, [this](plat::CmdUI& ui) { UpdateReportCommand(ui); });
    OnCommand(ID_ADD_GRAPH_INTO_REPORT, [this] { OnAddGraphIntoReport(); });
    OnUpdateCommandUI(ID_ADD_GRAPH_INTO_REPORT, [](plat::CmdUI& ui) { ui.Enable(HasReport()); });
}

CZorDoc::~CZorDoc()
{
    // The drawing row refers to the root; it goes first.
    m_mainRow.reset();
    m_layout.reset();
    m_savedLayout.reset();
    m_backupLayout.reset();
    for (std::size_t i = 0; i < m_stocks.size(); ++i) {
        m_stocks[i]->SetMeasuringDevice(nullptr);
        m_devices[i].reset();
        m_stocks[i].reset();
    }
    m_factoryHolder.reset();
    m_tableArgs.reset();
    m_storedGraphData.clear();
}

void CZorDoc::SetLayout(std::unique_ptr<CLayout> layout)
{
    if (!layout)
        return;
    m_mainRow->RemoveElement(m_layout.get());
    m_layout = std::move(layout);
    m_mainRow->AddElement(m_layout.get());
}

// ------------------------------------------------------------------------------------------------
// Members by mode

int CZorDoc::GetCalculationMode()
{
    const CZorSettings* settings = GetZorSettings();
    return settings ? settings->GetOptions().CalculationMode : g_calculationMode;
}

void CZorDoc::SetCalculationMode(int mode)
{
    if (CZorSettings* settings = GetZorSettings())
        settings->GetOptions().CalculationMode = mode;
    g_calculationMode = mode;
}

namespace {
std::atomic<int> g_workerThreadCount{0};
}

void CZorDoc::SetWorkerThreadCount(int count)
{
    g_workerThreadCount = std::max(0, count);
}

int CZorDoc::GetWorkerThreadCount()
{
    const int count = g_workerThreadCount;
    return count > 0 ? count : std::max(1, QThread::idealThreadCount());
}

int CZorDoc::GetModeOfRun() const
{
    const int mode = m_runMode.load();
    return m_running.load() && mode >= 0 ? mode : GetCalculationMode();
}

CStock* CZorDoc::GetStock(int mode) const
{
    return m_stocks[static_cast<std::size_t>(StockIndex(mode))].get();
}

CMeasuringDevice* CZorDoc::GetDevice() const
{
    const CStock* stock = GetStock();
    return stock ? stock->GetMeasuringDevice() : nullptr;
}

CStockSettings& CZorDoc::GetStockSettings(int mode)
{
    return *m_settings[static_cast<std::size_t>(SettingsIndex(mode))];
}

KAVRIN_STRUCT& CZorDoc::GetKavrinInput()
{
    return m_kavrin[static_cast<std::size_t>(StockIndex(GetModeOfRun()))];
}

CMetal& CZorDoc::GetMetal()
{
    return *m_metals[static_cast<std::size_t>(StockIndex(GetModeOfRun()))];
}

void CZorDoc::AdoptModelState(KAVRIN_STRUCT& record, std::unique_ptr<CMetal>& metal)
{
    const std::size_t i = static_cast<std::size_t>(StockIndex(GetModeOfRun()));
    m_kavrin[i] = std::move(record);
    if (metal)
        std::swap(m_metals[i], metal);
}

NodeResults& CZorDoc::GetNodeResults()
{
    return m_nodeResults[static_cast<std::size_t>(StockIndex(GetModeOfRun()))];
}

const NodeResults& CZorDoc::GetNodeResults(int mode) const
{
    return m_nodeResults[static_cast<std::size_t>(StockIndex(mode))];
}

// ------------------------------------------------------------------------------------------------
// Framework

void CZorDoc::SetTitle(const std::string& title)
{
    if (plat::EndsWithNoCase(title, ".prj")) {
        plat::Document::SetTitle(fs::path(GetFileNameFromPath(title)).stem().string());
        return;
    }
    plat::Document::SetTitle(title);
}

bool CZorDoc::OnNewDocument()
{
    if (!plat::Document::OnNewDocument())
        return false;
    OpenReportTemplate();
    FillTechnologyCombo();
    FillHeatTransferCombo();
    m_valid = 1;
    return true;
}

bool CZorDoc::OnOpenDocument(const std::string& path)
{
    if (!plat::Document::OnOpenDocument(path))
        return false;
    m_valid = 1;
    // The process is read and repaired aside, so a file that fails leaves the document as it was.
    std::unique_ptr<CLayout> layout = LoadLayoutFile(path, false);
    // A layout without the process's technology (one of the Layout Manager, renamed) is no process.
    if (!layout || !layout->GetLayoutTechnology()) {
        plat::MessageBox(FileReadErrorMessage(path, true), MB_OK | MB_ICONEXCLAMATION);
        m_valid = 0;
        return false;
    }
    std::swap(m_layout, layout);
    const bool repaired = RepairLayout(true);
    std::swap(m_layout, layout);
    if (!repaired) {
        m_valid = 0;
        return false;
    }
    const bool partlyRead = layout->IsPartlyRead();
    SetLayout(std::move(layout));
    m_fileStamps.Renew(path);
    if (partlyRead)
        m_loadFailures.Remember(path);
    else
        m_loadFailures.Forget(path);
    m_droppedLayout.reset();

    if (m_layout->GetLayoutID() == "0")
        plat::MessageBox(IDS_OLD_LAYOUT_FORMAT, MB_OK | MB_ICONEXCLAMATION);
    m_layout->RecalculateSpeeds();
    *m_backupLayout = *m_layout;
    *m_savedLayout = *m_layout;
    CloseAllResultWindows();

    OpenReportTemplate();
    SetTitle(GetFileNameFromPath(path));

    FillTechnologyCombo();
    FillHeatTransferCombo();
    if (IZorDocWindows* windows = Windows())
        windows->RedrawLayoutView(*this, true);
    m_resultsDiscarded = 0;
    RefreshProcessState();
    return true;
}

bool CZorDoc::OnSaveDocument(const std::string& path)
{
    // A process that failed to open or to be set up holds nothing that may replace a file.
    if (!m_valid)
        return false;
    if (!plat::Document::OnSaveDocument(path))
        return false;
    // Devices passed over when the file was read would be lost from it.
    if (!m_loadFailures.AllowsSaveTo(path))
        return false;
    if (!m_layout->SaveToFile(path))
        return false;
    m_fileStamps.Renew(path);
    *m_savedLayout = *m_layout;
    *m_backupLayout = *m_layout;
    m_droppedLayout.reset();
    CloseAllResultWindows();
    m_resultsDiscarded = 1;
    m_repaired = 0;
    return true;
}

bool CZorDoc::SaveFile(const std::string& path)
{
    SaveTexts texts;
    // A file the process was never read from nor saved to is another process.
    texts.existsQuestion = plat::LoadString(IDS_PROCESS_EXISTS);
    texts.failed = SaveFailedMessage(path);
    texts.renamedFrom = m_renamedFrom;
    return m_fileStamps.Save(path, texts, [&] { return OnSaveDocument(path); }) == FileAct::Done;
}

void CZorDoc::AgreeToReplace(const std::string& path, const std::optional<FileStamp>& asked)
{
    m_fileStamps.Agree(path, asked);
}

void CZorDoc::OnCloseDocument()
{
    // The worker computes on the document: it is never closed under a running calculation.
    if (IsCalculationRunning() || !SaveModified())
        return;
    DeleteReportFiles();
    // The document goes with the framework's close, so its result windows are closed before.
    CloseAllResultWindows();
    plat::Document::OnCloseDocument();
}

void CZorDoc::CloseDocumentWithoutQuestions()
{
    if (IsCalculationRunning())
        return;
    CloseAllResultWindows();
    plat::Document::OnCloseDocument();
}

bool CZorDoc::IsModified()
{
    if (plat::Document::IsModified())
        return true;
    if (m_droppedLayout && !(*m_layout != *m_droppedLayout))
        return false;
    return *m_layout != *m_savedLayout;
}

bool CZorDoc::SaveModified()
{
    // Whoever asks in order to close the process is refused while a calculation runs on it.
    if (IsCalculationRunning())
        return false;
    // A process that could not be opened or set up has nothing to save.
    if (!m_valid || !IsModified())
        return true;
    const std::string name = GetPathName().empty() ? GetTitle() : GetPathName();
    switch (
        plat::MessageBox(plat::FormatString(IDS_SAVE_CHANGES, {name}), MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDCANCEL:
        return false;
    case IDYES:
        return OnSaveProcess();
    default:
        // The user drops the changes: they are not asked about again unless the process changes.
        m_droppedLayout = std::make_unique<CLayout>(*m_layout);
        plat::Document::SetModifiedFlag(false);
        return true;
    }
}

// ------------------------------------------------------------------------------------------------
// Processes

bool CZorDoc::RepairLayout(bool keepRepairedFlag)
{
    m_repaired = 0;
    const int type = m_layout->GetLayoutType();
    const std::string folder = FolderOf(&CRegistrySettings::GetHtcDefaultsFolder);
    bool changed = false;
    bool ok = AddMissingWaterBoxRoller(m_layout.get(), folder, GetHtcFileSuffix(type), changed) &&
              ConvertHtcConditions(m_layout.get(), folder, type, changed);
    if (changed)
        m_repaired = 1;
    if (!keepRepairedFlag)
        m_repaired = 0;
    return ok;
}

bool CZorDoc::LoadStandardHtcFiles()
{
    const std::string folder = FolderOf(&CRegistrySettings::GetHtcDefaultsFolder);
    return m_layout->LoadHtcGroupFile(folder, GetHtcFileSuffix(m_layout->GetLayoutType()));
}

bool CZorDoc::InitNewProcess(const std::string& layoutPath)
{
    std::unique_ptr<CLayout> layout = LoadLayoutFile(layoutPath, true);
    if (!layout) {
        m_valid = 0;
        return false;
    }
    SetLayout(std::move(layout));
    m_loadFailures.Forget(layoutPath);
    m_droppedLayout.reset();
    if (m_layout->GetLayoutID() == "0")
        plat::MessageBox(IDS_OLD_LAYOUT_FORMAT, MB_OK | MB_ICONEXCLAMATION);

    // Every element gets the technologies and sets of the busiest one; a layout without
    // technologies gets its first one and a set of its own for the process.
    const int storedTechnology = m_layout->GetCurrentTechnologyIndex();
    const int storedSet = m_layout->GetCurrentHtcGroupIndex();
    int technologies = 0;
    int sets = 0;
    m_layout->GetMaxTechnologyCount(technologies);
    m_layout->GetMaxHtcGroupCount(sets);
    if (technologies > 0) {
        m_layout->EnsureTechnologyCount(technologies);
        m_layout->EnsureHtcGroupCount(sets);
    } else {
        technologies = 1;
        sets += 1;
        m_layout->EnsureTechnologyCount(technologies);
        m_layout->EnsureHtcGroupCount(sets);
    }
    auto inRange = [](int index, int count) { return index >= 0 && index < count ? index : count - 1; };
    m_layout->SetCurrentTechnology(inRange(storedTechnology, technologies));
    m_layout->SetCurrentHtcGroup(inRange(storedSet, sets));

    if (!LoadStandardHtcFiles() || !RepairLayout(false)) {
        m_valid = 0;
        return false;
    }

    CLayoutTechnology* technology = m_layout->GetLayoutTechnology();
    if (!technology) {
        m_valid = 0;
        return false;
    }
    const CZorSettings* settings = GetZorSettings();
    const SDefaultSlabProperties defaults =
        settings ? settings->GetDefaultSlabProperties() : SDefaultSlabProperties();
    CSlabDbRecord slab;
    slab.CrossSectionType = defaults.CrossSectionType;
    slab.Length = defaults.Length;
    slab.Diameter = defaults.Diameter;
    slab.EdgeLength = defaults.EdgeLength;
    slab.SideLengthA = defaults.SideLengthA;
    slab.SideLengthB = defaults.SideLengthB;
    slab.Name = FormatSectionAndLength(defaults.CrossSectionType, defaults.Length, defaults.Diameter * 1000.0,
                                       defaults.EdgeLength * 1000.0, defaults.SideLengthA * 1000.0,
                                       defaults.SideLengthB * 1000.0);
    technology->GetSlabRecord() = slab;

    const SMetCorrectionValues& corrections = technology->GetIraRecord().GetMetCorrections().GetValues();
    KAVRIN_STRUCT& record = m_kavrin[0];
    record.HvFeCorr = corrections.HvFeCorr;
    record.HvPeCorr = corrections.HvPeCorr;
    record.HvBaCorr = corrections.HvBaCorr;
    record.HvMaCorr = corrections.HvMaCorr;
    record.RELowC_Corr = corrections.RELowC_Corr;
    record.REHighC_Corr = corrections.REHighC_Corr;
    record.userXF = corrections.Ferrite;
    record.userXP = corrections.Pearlite;
    record.userXB = corrections.Bainite;
    record.userXM = corrections.Martensite;

    CSteelDbRecord steel;
    steel.Density = defaults.Density;
    steel.FinalDensity = defaults.FinalDensity;
    technology->GetSteelRecord() = steel;

    m_layout->UpdateShearsStockLengths();
    m_layout->RecalculateSpeeds();
    BackupLayout();
    m_valid = 1;
    RefreshProcessState();
    return true;
}

std::string CZorDoc::GetSaveAsName() const
{
    std::string name = GetFileNameFromPath(GetPathName());
    const std::string suffix = GetProjectFileSuffix(m_layout->GetLayoutType());
    if (!suffix.empty() && name.size() >= suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        return name.substr(0, name.size() - suffix.size());
    return fs::path(name).stem().string();
}

bool CZorDoc::OnSaveProcess()
{
    if (!MaySaveOverFile(GetPathName()))
        return false;
    return DoFileSave();
}

bool CZorDoc::MaySaveOverFile(const std::string& path)
{
    if (m_loadFailures.AllowsSaveTo(path))
        return true;
    // The process was read only in part: its file is looked at again before a save over it.
    // Removed since, it is saved. Read completely now, it holds more than this process, which
    // cannot take it in place: nothing is saved, and it stays protected until it is opened again.
    // Otherwise the devices passed over, or a folder that cannot be read, are named.
    const LoadFailures::Recheck found = m_loadFailures.RecheckLoadFailure(
        path,
        [](const std::string& file) {
            const std::unique_ptr<CLayout> layout = LoadLayoutFile(file, false);
            return layout && layout->GetLayoutTechnology() && !layout->IsPartlyRead();
        },
        LoadFailures::OnMended::KeepProtection);
    if (SaveMayGoAhead(found))
        return true;
    return MaySaveOver(found, path, {PartlyReadMessage(path), LoadMessage(IDS_OPEN_AGAIN, path)});
}

std::string CZorDoc::SaveAsPath(const std::string& name) const
{
    const std::string suffix = GetProjectFileSuffix(m_layout->GetLayoutType());
    // The name comes from a dialog: it names a file in the processes folder and nothing else.
    if (suffix.empty() || !IsPlainFileName(name))
        return std::string();
    return CombinePath(FolderOf(&CRegistrySettings::GetProcessesFolder), name + suffix);
}

bool CZorDoc::OnSaveProcessAs(const std::string& name, bool renaming)
{
    if (GetProjectFileSuffix(m_layout->GetLayoutType()).empty())
        return false;
    const std::string path = SaveAsPath(name);
    if (path.empty()) {
        plat::MessageBox(plat::FormatString(IDS_FILE_NAME_NOT_VALID, {name}), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    std::error_code error;
    if (fs::exists(path, error)) {
        // What Yes gives up is the file as it is while asked: the save asks again about a change made
        // meanwhile, during the question included.
        const std::optional<FileStamp> asked = FileStamp::Of(path);
        if (plat::MessageBox(IDS_PROCESS_EXISTS, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return false;
        AgreeToReplace(path, asked);
    }
    if (!MaySaveOverFile(path))
        return false;
    m_renamedFrom = renaming ? GetPathName() : std::string();
    const bool saved = DoSave(path, true);
    m_renamedFrom.clear();
    return saved;
}

bool CZorDoc::OnDeleteProcess()
{
    if (IsCalculationRunning())
        return false;
    if (plat::MessageBox(IDS_DELETE_PROCESS, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    // The file goes before the process closes, so a file that stays (the user keeps another's change
    // to it, or the system refuses) leaves the process open with it. Another's file under the
    // process's name (one it never read nor wrote) is not its own: it stays and the process goes.
    const FileAct removed = m_fileStamps.Remove(GetPathName(), plat::LoadString(IDS_PROCESS_STAYS_OPEN));
    if (removed == FileAct::Declined || removed == FileAct::Refused)
        return false;
    // A file that is gone leaves the recent files with it.
    if (removed == FileAct::Done) {
        if (plat::Application* app = plat::GetApp())
            app->RemoveFromRecentFileList(GetPathName());
    }
    m_repaired = 0;
    IZorDocWindows* windows = Windows();
    // The report files go with the process (asking before a working copy the user changed).
    DeleteReportFiles();
    // The document may be gone after its close: nothing of it is used afterwards.
    CloseDocumentWithoutQuestions();
    if (windows)
        windows->ShowControlBars(kBarsWithoutProcess);
    return true;
}

RemovalConsent CZorDoc::MayRemoveFile(const std::string& path) const
{
    return m_fileStamps.MayRemove(path);
}

FileAct CZorDoc::RemoveFile(const RemovalConsent& consent, const std::string& kept)
{
    return m_fileStamps.Remove(consent, kept);
}

FileAct CZorDoc::RemoveFile(const std::string& path, const std::string& kept)
{
    return m_fileStamps.Remove(path, kept);
}

// ------------------------------------------------------------------------------------------------
// Technologies and heat-transfer sets

void CZorDoc::RefreshAfterTechnologyCommand(bool heatTransfer)
{
    if (heatTransfer)
        FillHeatTransferCombo();
    else
        FillTechnologyCombo();
    if (IZorDocWindows* windows = Windows())
        windows->RedrawLayoutView(*this, false);
    BackupLayout();
}

void CZorDoc::DiscardFinishedResults()
{
    m_finished = 0;
    m_distributionFinished = 0;
    CloseAllResultWindows();
    RefreshProcessState();
}

void CZorDoc::OnNewTechnology()
{
    int count = 0;
    m_layout->GetMaxTechnologyCount(count);
    m_layout->EnsureTechnologyCount(count + 1);
    RefreshAfterTechnologyCommand(false);
}

void CZorDoc::OnRenameTechnology(const std::string& name)
{
    CTechnology* technology = m_layout->GetCurrentTechnology();
    if (!technology || name.empty())
        return;
    technology->SetName(name);
    RefreshAfterTechnologyCommand(false);
}

void CZorDoc::OnDuplicateTechnology()
{
    m_layout->DuplicateCurrentTechnology();
    RefreshAfterTechnologyCommand(false);
}

void CZorDoc::OnDeleteTechnology()
{
    // Without a technology a process has no slab, material nor report, and its file would no
    // longer open as a process.
    if (m_layout->GetTechnologyCount() <= 1) {
        plat::MessageBox(IDS_LAST_TECHNOLOGY_STAYS, MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (plat::MessageBox(IDS_DELETE_TECHNOLOGY, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    m_layout->RemoveCurrentTechnology();
    // The results were computed with the technology that is gone.
    DiscardFinishedResults();
    RefreshAfterTechnologyCommand(false);
}

void CZorDoc::OnNewHeatTransfer()
{
    int count = 0;
    m_layout->GetMaxHtcGroupCount(count);
    m_layout->EnsureHtcGroupCount(count + 1);
    LoadStandardHtcFiles();
    RefreshAfterTechnologyCommand(true);
}

void CZorDoc::OnRenameHeatTransfer(const std::string& name)
{
    auto* set = plat::DynamicDowncast<CLayoutHtcGroup>(m_layout->GetCurrentHtcGroup());
    if (!set || name.empty())
        return;
    set->Name = name;
    RefreshAfterTechnologyCommand(true);
}

void CZorDoc::OnDuplicateHeatTransfer()
{
    m_layout->DuplicateCurrentHtcGroup();
    RefreshAfterTechnologyCommand(true);
}

void CZorDoc::OnDeleteHeatTransfer()
{
    // Without a set no device has its cooling, and every calculation fails.
    if (m_layout->GetHtcGroupCount() <= 1) {
        plat::MessageBox(IDS_LAST_HEAT_TRANSFER_STAYS, MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (plat::MessageBox(IDS_DELETE_HEAT_TRANSFER, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    m_layout->RemoveCurrentHtcGroup();
    DiscardFinishedResults();
    RefreshAfterTechnologyCommand(true);
}

std::string CZorDoc::GetCurrentTechnologyName() const
{
    const CTechnology* technology = m_layout->GetCurrentTechnology();
    return technology ? technology->GetName() : std::string();
}

std::string CZorDoc::GetCurrentHeatTransferName() const
{
    const auto* set = plat::DynamicDowncast<CLayoutHtcGroup>(m_layout->GetCurrentHtcGroup());
    return set ? set->Name : std::string();
}

// ------------------------------------------------------------------------------------------------
// Main frame

void CZorDoc::FillTechnologyCombo()
{
    IZorDocWindows* windows = Windows();
    plat::ComboBoxRef combo = windows ? windows->GetTechnologyCombo() : plat::ComboBoxRef();
    if (!combo.HasWindow())
        return;
    combo.ResetContent();
    for (int i = 0; i < m_layout->GetTechnologyCount(); ++i)
        combo.AddString(m_layout->GetTechnology(i)->GetName());
    if (m_layout->GetTechnologyCount() > 0)
        combo.SetCurSel(m_layout->GetCurrentTechnologyIndex());
}

void CZorDoc::FillHeatTransferCombo()
{
    IZorDocWindows* windows = Windows();
    plat::ComboBoxRef combo = windows ? windows->GetHeatTransferCombo() : plat::ComboBoxRef();
    if (!combo.HasWindow())
        return;
    combo.ResetContent();
    for (int i = 0; i < m_layout->GetHtcGroupCount(); ++i) {
        const auto* set = plat::DynamicDowncast<CLayoutHtcGroup>(m_layout->GetHtcGroup(i));
        combo.AddString(set ? set->Name : std::string());
    }
    if (m_layout->GetHtcGroupCount() > 0)
        combo.SetCurSel(m_layout->GetCurrentHtcGroupIndex());
}

void CZorDoc::RefreshProcessState()
{
    if (IZorDocWindows* windows = Windows())
        windows->RefreshProcessState(*this);
}

void CZorDoc::UpdateProcessBars()
{
    IZorDocWindows* windows = Windows();
    const int type = m_layout->GetLayoutType();
    if (type == -1) {
        if (windows)
            windows->ShowControlBars(kBarsWithoutProcess);
    } else if (type == LayoutWireRod || type == LayoutBar) {
        if (windows)
            windows->ShowControlBars(kBarsOfProcess);
    } else {
        return;
    }
    RefreshProcessState();
}

void CZorDoc::UpdateComputeProperties(plat::CmdUI& ui) const
{
    ui.Enable(CanComputeProperties(), IDS_PROPERTIES_OF_CARBON_STEELS);
}

bool CZorDoc::CanComputeProperties() const
{
    const CLayoutTechnology* technology = m_layout->GetLayoutTechnology();
    if (!technology)
        return false;
    const int materialClass = technology->GetSteelRecord().GetMaterialClass();
    return materialClass == 100 || materialClass == -1;
}

void CZorDoc::BackupLayout()
{
    *m_backupLayout = *m_layout;
}

void CZorDoc::RestoreLayout()
{
    *m_layout = *m_backupLayout;
}

// ------------------------------------------------------------------------------------------------

double GetProductEquivalentRadius(const CLayout& layout)
{
    constexpr double kPi = 3.1415926535897;
    double area = 0.0;
    if (const CLayoutElement* stand = layout.FindLastActiveStand())
        area = layout.GetStockArea(*stand, false, true);
    else if (const CSlabDbRecord* slab = layout.GetSlabRecord())
        area = slab->GetCrossSectionArea();
    return area > 0.0 ? std::sqrt(area / kPi) : 0.0;
}
