#include "process/ProcessCommands.h"

#include "process/ProcessHooks.h"
#include "process/RollingParametersImport.h"
#include "process/ZorDoc.h"
#include "process/ZorDocWindows.h"

#include "model/HtcGroupDbRecord.h"
#include "model/Layout.h"
#include "model/LayoutFileCheck.h"
#include "model/LayoutHtcGroup.h"
#include "model/LayoutTechnology.h"
#include "model/MessageText.h"
#include "model/Technology.h"
#include "model/TechnologyDbRecord.h"
#include "model/base/FileStamp.h"
#include "model/base/Helpers.h"
#include "model/base/LoadFailures.h"
#include "platform/files/FileError.h"
#include "platform/core/LocaleGuard.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/Frame.h"
#include "platform/ui/FrameIndicators.h"
#include "platform/ui/ResourceText.h"
#include "platform/ui/View.h"
#include "settings/RegistrySettings.h"
#include "settings/ZorSettings.h"

#include <filesystem>
#include <span>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr unsigned IDD_RENAME = 324;
constexpr unsigned IDD_SAVE_AS = 144;
constexpr unsigned IDD_SAVE_LAYOUT_AS = 47;
constexpr unsigned IDD_LAYOUT_DESCRIPTION = 451;
constexpr unsigned IDS_FILE_EXISTS_REWRITE = 811;
constexpr unsigned IDS_SAVING_FAILED = 809;
// Rename Process, the old file kept by the system: the process is under its new name all the same.
constexpr unsigned IDS_RENAMED_OLD_KEPT = 62884;
constexpr unsigned IDS_NO_RESULTS_TO_DISPLAY = 62967;
constexpr unsigned IDS_NO_PROPERTIES_TO_EXPORT = 62971;
constexpr unsigned IDS_FULL_PRINT_NOT_AVAILABLE = 62972;
constexpr unsigned IDS_NO_RESULT_WINDOWS = 62974;
constexpr unsigned ID_REPORT_COMMAND = processcmd::kReport;

ProcessTextDialog& TextDialog()
{
    static ProcessTextDialog dialog;
    return dialog;
}

bool AskText(unsigned templateId, std::string& text)
{
    const ProcessTextDialog& dialog = TextDialog();
    return dialog && dialog(templateId, text);
}

bool IsKindOfName(const plat::Object* object, std::string_view name)
{
    if (!object)
        return false;
    for (const plat::RuntimeClass* cls = object->GetRuntimeClass(); cls; cls = cls->base) {
        if (cls->name == name)
            return true;
    }
    return false;
}

// The first view of any document of the program whose class is one of the names.
plat::View* FindViewOfClassNames(std::span<const std::string_view> names, bool shownOnly = false)
{
    plat::Application* app = plat::GetApp();
    if (!app)
        return nullptr;
    for (plat::Document* doc : app->GetDocuments()) {
        for (plat::View* view : doc->GetViews()) {
            if (shownOnly && view->GetParentFrame() && !view->GetParentFrame()->IsShown())
                continue;
            for (std::string_view name : names) {
                if (IsKindOfName(view, name))
                    return view;
            }
        }
    }
    return nullptr;
}

void RefreshViews(CZorDoc& doc)
{
    if (IZorDocWindows* windows = GetZorDocWindows())
        windows->RedrawLayoutView(doc, false);
    doc.UpdateAllViews(nullptr);
}

void FocusMainWindow(CZorDoc& doc)
{
    if (IZorDocWindows* windows = GetZorDocWindows())
        windows->ActivateLayoutView(doc);
}

bool HasLayout(const CZorDoc& doc)
{
    return doc.GetLayout() != nullptr && doc.GetLayout()->GetLayoutType() != -1;
}

void SaveActiveLayout(CZorDoc& doc)
{
    CLayout* layout = doc.GetLayout();
    if (!layout || !GetZorSettings())
        return;
    std::string name = layout->GetName();
    if (!AskText(IDD_SAVE_LAYOUT_AS, name))
        return;
    if (!IsPlainFileName(name)) {
        plat::MessageBox(IDS_SAVING_FAILED, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const std::string suffix = GetLayoutFileSuffix(layout->GetLayoutType());
    const std::string path = CombinePath(LayoutsFolder(), name + suffix);
    // The process never read that file: one there is asked about (the message's field is "%s", which
    // the numbered fields of FormatString leave alone), and one that cannot be looked at, such as a
    // loop of links in its place, is not written over. A change made meanwhile is asked about again.
    SaveTexts texts;
    texts.existsQuestion = LoadMessage(IDS_FILE_EXISTS_REWRITE, path);
    texts.failed = plat::LoadString(IDS_SAVING_FAILED);
    const std::string before = layout->GetName();
    FileStamps stamps;
    const FileAct saved = stamps.Save(path, texts, [&] {
        layout->SetName(name);
        UpdateStatusBar(doc);
        return SaveLayoutCopy(doc, path);
    });
    // No, or a write that failed (told with its reason), leaves everything as it was: the layout
    // keeps the name of the file it still belongs to.
    if (saved != FileAct::Done) {
        layout->SetName(before);
        UpdateStatusBar(doc);
    }
}

void WithTextOf(unsigned templateId, std::string text, const std::function<void(const std::string&)>& apply)
{
    if (AskText(templateId, text))
        apply(text);
}

void SetHtcModes(CZorDoc& doc, bool waterBoxes, int mode)
{
    CLayout* layout = doc.GetLayout();
    if (!layout)
        return;
    if (waterBoxes)
        layout->SetWaterBoxHtcMode(mode);
    else
        layout->SetStelmorHtcMode(mode);
    doc.BackupLayout();
    FocusMainWindow(doc);
    doc.UpdateAllViews(nullptr);
}

// After a change of the program's settings every open process's results were computed with the
// old ones. The processes lose only results they have, so that their windows stay as they are; the
// process given (the one of the command) comes last, so that it ends active.
void DiscardResultsOfOpenProcesses(CZorDoc* last)
{
    // The processes are taken first: dropping results closes result windows and the report of a
    // process, documents that would otherwise be met after they are gone.
    std::vector<CZorDoc*> processes;
    if (plat::Application* app = plat::GetApp()) {
        for (plat::Document* document : app->GetDocuments()) {
            auto* process = plat::DynamicDowncast<CZorDoc>(document);
            if (process && process != last && process->IsFinished() != 0)
                processes.push_back(process);
        }
    }
    for (CZorDoc* process : processes)
        process->DiscardFinishedResults();
    if (last)
        last->DiscardFinishedResults();
}

void EditRollerConveyorSettings(CZorDoc& doc)
{
    CZorSettings* settings = GetZorSettings();
    const RollerConveyorSettingsEditor& editor = RollerConveyorSettingsEditorSlot();
    if (!settings || !editor)
        return;
    CHtcRollerConveyorSettings& corrections = settings->GetRollerConveyorSettings();
    const CHtcRollerConveyorSettings before(corrections);
    // Cancel may follow a file read again in the dialog: what counts is whether the settings changed.
    editor(corrections, settings->GetRollerConveyorSettingsPath());
    if (corrections.IsEqual(before))
        return;
    DiscardResultsOfOpenProcesses(&doc);
}

} // namespace

void SetProcessTextDialog(ProcessTextDialog dialog)
{
    TextDialog() = std::move(dialog);
}

const ProcessTextDialog& GetProcessTextDialog()
{
    return TextDialog();
}

bool CanEditWaterboxSettings()
{
    return GetZorSettings() != nullptr && WaterboxSettingsEditorSlot() != nullptr;
}

bool EditWaterboxSettings()
{
    CZorSettings* settings = GetZorSettings();
    const WaterboxSettingsEditor& editor = WaterboxSettingsEditorSlot();
    if (!settings || !editor)
        return false;
    CWaterboxCoolingSettings& tables = settings->GetWaterboxSettings();
    CWaterboxCoolingSettings before;
    before.Copy(tables);
    // Cancel may follow a file read again in the dialog: what counts is whether the tables changed.
    editor(tables, settings->GetWaterboxSettingsPath());
    if (tables.IsEqual(before))
        return false;
    DiscardResultsOfOpenProcesses(nullptr);
    return true;
}

bool AnyResultWindowOpen()
{
    // A report opened without its window (the template a run fills) is no window of the user's.
    return FindViewOfClassNames(kResultViewClasses, true) != nullptr;
}

void SetPickMode(CZorDoc& doc, unsigned command)
{
    CLayout* layout = doc.GetLayout();
    if (!layout)
        return;
    FocusMainWindow(doc);
    layout->SetMeasuringPointFlag(command == processcmd::kMeasuringPoints ? 1 : 0);
    layout->SetModifyLayoutFlag(command == processcmd::kModifyLayout ? 1 : 0);
    layout->SetModifyHtcFlag(command == processcmd::kModifyHtcTemplates ? 1 : 0);
    doc.UpdateAllViews(nullptr);
}

void UpdateStatusBar(CZorDoc& doc)
{
    CLayout* layout = doc.GetLayout();
    const CLayoutTechnology* technology = layout ? layout->GetLayoutTechnology() : nullptr;
    plat::FrameIndicators* frame = plat::GetFrameIndicators();
    if (!technology || !frame)
        return;
    const CSteelDbRecord& steel = technology->GetSteelRecord();
    frame->ShowStatusPanes(15);
    const int materialClass = steel.GetMaterialClass();
    std::string group;
    if (!LoadSteelGroupName(materialClass, group))
        group.clear();
    std::string type;
    if (materialClass == 200 || !LoadSteelTypeName(steel.SkupinaOceli, type))
        type.clear();
    frame->SetStatusMaterialGroup(group);
    frame->SetStatusMaterialType(type);
    frame->SetStatusMaterialName(steel.Name);
    frame->SetStatusSlabId(technology->GetSlabRecord().Name);
    frame->SetLayoutStatus(layout->GetName(), layout->GetLayoutType());
}

namespace {

int SelectTechnologyAt(CZorDoc& doc, int found)
{
    CLayout* layout = doc.GetLayout();
    if (!layout || found < 0 || found >= layout->GetTechnologyCount())
        return 0;
    const int previous = layout->GetCurrentTechnologyIndex();
    layout->SetCurrentTechnology(found);
    layout->RecalculateSpeeds();
    doc.BackupLayout();
    UpdateStatusBar(doc);
    if (IZorDocWindows* windows = GetZorDocWindows())
        windows->GetTechnologyCombo().SetCurSel(found);
    if (found != previous)
        doc.DiscardFinishedResults();
    RefreshViews(doc);
    return 1;
}

int SelectHeatTransferAt(CZorDoc& doc, int found)
{
    CLayout* layout = doc.GetLayout();
    if (!layout || found < 0 || found >= layout->GetHtcGroupCount())
        return 0;
    const int previous = layout->GetCurrentHtcGroupIndex();
    layout->SetCurrentHtcGroup(found);
    doc.BackupLayout();
    if (IZorDocWindows* windows = GetZorDocWindows())
        windows->GetHeatTransferCombo().SetCurSel(found);
    // The results were computed with the other set.
    if (found != previous)
        doc.DiscardFinishedResults();
    RefreshViews(doc);
    return 1;
}

} // namespace

int SelectTechnologyByName(CZorDoc& doc, const std::string& name)
{
    const CLayout* layout = doc.GetLayout();
    for (int i = 0; layout && i < layout->GetTechnologyCount(); ++i) {
        if (layout->GetTechnology(i)->GetName() == name)
            return SelectTechnologyAt(doc, i);
    }
    return 0;
}

int SelectHeatTransferByName(CZorDoc& doc, const std::string& name)
{
    const CLayout* layout = doc.GetLayout();
    for (int i = 0; layout && i < layout->GetHtcGroupCount(); ++i) {
        const auto* set = plat::DynamicDowncast<CLayoutHtcGroup>(layout->GetHtcGroup(i));
        if (set && set->Name == name)
            return SelectHeatTransferAt(doc, i);
    }
    return 0;
}

bool CanDisplayProperties(const CZorDoc& doc)
{
    return !doc.AreResultsDiscarded() && doc.IsFinished() == 1 &&
           (doc.IsTemperaturesOnlyResult() || doc.IsPropertiesResult());
}

void DisplayProperties(CZorDoc& doc)
{
    CZorDoc::SetCalculationMode(doc.IsTemperaturesOnlyResult() ? kModeTemperaturesOnly : kModeProperties);
    constexpr std::string_view reportView[] = {"CReportView"};
    const bool reportOpen = FindViewOfClassNames(reportView) != nullptr;
    doc.ClearResults();
    doc.BuildResults();
    doc.OpenResultWindows();
    if (reportOpen)
        plat::RouteCommand(doc, ID_REPORT_COMMAND);
}

bool SaveLayoutCopy(const CZorDoc& doc, const std::string& path)
{
    const CLayout* layout = doc.GetLayout();
    if (!layout || path.empty())
        return false;
    CLayout copy(*layout);
    for (int i = copy.GetTechnologyCount() - 1; i >= 0; --i)
        copy.RemoveTechnologyAt(i);
    copy.SetCurrentTechnology(-1);
    for (int i = copy.GetHtcGroupCount() - 1; i >= 0; --i)
        copy.RemoveHtcGroupAt(i);
    copy.SetCurrentHtcGroup(-1);
    return copy.SaveToFile(path);
}

RenameResult RenameProcess(CZorDoc& doc, const std::string& name)
{
    const std::string old = doc.GetPathName();
    // The renamed file would be written from what was read and lose the devices passed over.
    if (doc.IsPartlyRead())
        return RenameResult::NotRenamed;
    // Renamed, the old file goes: what another copy of the program saved there since would go with
    // it, so it is asked about before anything is written. A file the process never read nor wrote
    // (another copy's under the name of a process never saved) is not its own: it is neither asked
    // about nor removed.
    // The leave counts for this rename only: when nothing is renamed, the process's file keeps the
    // stamp it had, and the next save asks about that change.
    const std::string target = doc.SaveAsPath(name);
    RemovalConsent removal;
    removal.path = old;
    if (!old.empty() && !target.empty() && !SamePath(old, target)) {
        removal = doc.MayRemoveFile(old);
        if (removal.act == FileAct::Declined || removal.act == FileAct::Refused)
            return RenameResult::Declined;
    }
    // Renamed, the file lets no more people read it than before, as a move would.
    if (!doc.OnSaveProcessAs(name, true))
        return RenameResult::NotRenamed;
    const std::string renamed = doc.GetPathName();
    std::error_code error;
    if (old.empty() || fs::equivalent(old, renamed, error))
        return RenameResult::Renamed;
    // Looked at again as it goes: a change saved there while the new name was asked about is asked
    // about once more, and a file the system keeps is told with what became of the process.
    switch (doc.RemoveFile(removal, LoadMessage(IDS_RENAMED_OLD_KEPT, renamed))) {
    case FileAct::Declined:
    case FileAct::Refused:
        return RenameResult::Declined;
    case FileAct::Done:
        // The recent files offer the process under its new name only.
        if (plat::Application* app = plat::GetApp())
            app->RemoveFromRecentFileList(old);
        break;
    case FileAct::Kept:
        break;
    }
    return RenameResult::Renamed;
}

namespace {

bool HasLayoutTechnology(const CZorDoc& doc)
{
    return doc.GetLayout() != nullptr && doc.GetLayout()->GetLayoutTechnology() != nullptr;
}

// The layout has shears and the slab became shorter: the values that depend on its length are due.
void RecalculateAfterShorterSlab(CLayout& layout, double previousLength)
{
    const CLayoutTechnology* technology = layout.GetLayoutTechnology();
    if (!technology || technology->GetSlabRecord().Length >= previousLength)
        return;
    std::vector<CLayoutElement*> shears;
    layout.CollectOfClass(ElementClass(ElementKind::Shears), shears);
    if (!shears.empty())
        layout.RecalculateTechnology();
}

// The database commands: the process's record shown, the dialog run on a fresh record, the chosen
// record applied to the process on OK, the layout restored from its backup on Cancel.
void RunProcessDatabase(CZorDoc& doc, ProcessDatabaseKind kind)
{
    CLayout* layout = doc.GetLayout();
    const ProcessDatabaseDialog& dialog = ProcessDatabaseDialogSlot();
    if (!layout || !dialog)
        return;
    CLayoutTechnology* technology = layout->GetLayoutTechnology();
    if (kind != ProcessDatabaseKind::Technologies && !technology)
        return;
    doc.BackupLayout();
    bool exported = false;
    int result = IDCANCEL;
    switch (kind) {
    case ProcessDatabaseKind::Technologies: {
        CTechnologyDbRecord process(*layout);
        CTechnologyDbRecord chosen;
        result = dialog(kind, chosen, process, exported);
        if (result != IDOK || !exported)
            break;
        // A record named as the current technology was exported after "Rewrite it?" was answered
        // Yes: it takes that technology's place and stays current. Any other is added and chosen.
        const CTechnology* current = layout->GetCurrentTechnology();
        const int rewritten =
            current && current->GetName() == chosen.Name ? layout->GetCurrentTechnologyIndex() : -1;
        if (rewritten >= 0 ? chosen.ReplaceIn(*layout, rewritten) : chosen.AppendTo(*layout)) {
            doc.FillTechnologyCombo();
            SelectTechnologyAt(doc, rewritten >= 0 ? rewritten : layout->GetTechnologyCount() - 1);
            // The results were computed with the technology replaced.
            if (rewritten >= 0)
                doc.DiscardFinishedResults();
            doc.BackupLayout();
        }
        break;
    }
    case ProcessDatabaseKind::HtcTemplates: {
        CHtcGroupDbRecord process(*layout);
        CHtcGroupDbRecord chosen;
        result = dialog(kind, chosen, process, exported);
        if (result != IDOK || !exported)
            break;
        // As for technologies: over the current set of its name after Yes, in its place.
        const auto* current = plat::DynamicDowncast<CLayoutHtcGroup>(layout->GetCurrentHtcGroup());
        const int rewritten =
            current && current->Name == chosen.Name ? layout->GetCurrentHtcGroupIndex() : -1;
        if (rewritten >= 0 ? chosen.ReplaceIn(*layout, rewritten) : chosen.AppendTo(*layout)) {
            doc.FillHeatTransferCombo();
            SelectHeatTransferAt(doc, rewritten >= 0 ? rewritten : layout->GetHtcGroupCount() - 1);
            if (rewritten >= 0)
                doc.DiscardFinishedResults();
            doc.BackupLayout();
        }
        break;
    }
    case ProcessDatabaseKind::Slabs: {
        CSlabDbRecord chosen;
        const double previousLength = technology->GetSlabRecord().Length;
        result = dialog(kind, chosen, technology->GetSlabRecord(), exported);
        if (result == IDOK && exported) {
            technology->GetSlabRecord() = chosen;
            RecalculateAfterShorterSlab(*layout, previousLength);
            doc.BackupLayout();
            UpdateStatusBar(doc);
        }
        break;
    }
    case ProcessDatabaseKind::Materials: {
        CSteelDbRecord chosen;
        result = dialog(kind, chosen, technology->GetSteelRecord(), exported);
        if (result == IDOK && exported) {
            technology->GetSteelRecord() = chosen;
            doc.BackupLayout();
            UpdateStatusBar(doc);
        }
        break;
    }
    }
    if (result != IDOK)
        doc.RestoreLayout();
}

} // namespace

bool ModifySlabMaterial(CZorDoc& doc, bool restrictClasses)
{
    CLayout* layout = doc.GetLayout();
    CLayoutTechnology* technology = layout ? layout->GetLayoutTechnology() : nullptr;
    const ProcessMaterialPage& page = ProcessMaterialPageSlot();
    if (!technology || !page)
        return false;
    const CSteelDbRecord material = technology->GetSteelRecord();
    const CIraDbRecord corrections = technology->GetIraRecord();
    if (page(technology->GetSteelRecord(), &technology->GetIraRecord(), restrictClasses) == IDOK) {
        doc.BackupLayout();
        UpdateStatusBar(doc);
        return true;
    }
    technology->GetSteelRecord() = material;
    technology->GetIraRecord() = corrections;
    return false;
}

void InstallProcessCommands(CZorDoc& doc)
{
    using namespace processcmd;
    CZorDoc* d = &doc;
    auto enable = [d](unsigned id, std::function<bool(const CZorDoc&)> rule) {
        d->OnUpdateCommandUI(id, [d, rule = std::move(rule)](plat::CmdUI& ui) { ui.Enable(rule(*d)); });
    };
    auto always = [d](unsigned id) { d->OnUpdateCommandUI(id, [](plat::CmdUI& ui) { ui.Enable(true); }); };

    // Process file.
    d->OnCommand(kDeleteProcess, [d] { d->OnDeleteProcess(); });
    d->OnCommand(kSaveProcess, [d] { d->OnSaveProcess(); });
    d->OnCommand(kSaveProcessAs, [d] {
        std::string name = d->GetSaveAsName();
        while (AskText(IDD_SAVE_AS, name)) {
            if (d->OnSaveProcessAs(name))
                break;
        }
    });
    d->OnCommand(kRenameProcess, [d] {
        if (d->IsPartlyRead()) {
            plat::MessageBox(PartlyReadMessage(d->GetPathName()), MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        std::string name = d->GetSaveAsName();
        while (AskText(IDD_RENAME, name)) {
            if (RenameProcess(*d, name) != RenameResult::NotRenamed)
                break;
        }
    });
    d->OnCommand(kCloseProcess, [d] { d->OnCloseDocument(); });
    for (unsigned id : {kDeleteProcess, kSaveProcess, kSaveProcessAs, kRenameProcess, kCloseProcess})
        always(id);

    // Print prints the active window, whichever it is; Full Print has no work of its own, and its
    // item says so.
    d->OnUpdateCommandUI(kFullPrint, [](plat::CmdUI& ui) { ui.Enable(false, IDS_FULL_PRINT_NOT_AVAILABLE); });

    // Report.
    d->OnCommand(kReport, [d] { d->OnReport(); });
    d->OnCommand(kGraphIntoReport, [d] { d->OnAddGraphIntoReport(); });
    // Without the program's report a process has none; a cross-section run has none either.
    d->OnUpdateCommandUI(kReport, [d](plat::CmdUI& ui) { d->UpdateReportCommand(ui); });
    enable(kGraphIntoReport, [](const CZorDoc&) { return CZorDoc::HasReport(); });

    // Technologies and heat-transfer sets.
    d->OnCommand(kNewTechnology, [d] { d->OnNewTechnology(); });
    d->OnCommand(kRenameTechnology, [d] {
        if (d->GetLayout() && d->GetLayout()->GetCurrentTechnology())
            WithTextOf(IDD_RENAME, d->GetCurrentTechnologyName(),
                       [d](const std::string& name) { d->OnRenameTechnology(name); });
    });
    d->OnCommand(kDuplicateTechnology, [d] { d->OnDuplicateTechnology(); });
    d->OnCommand(kDeleteTechnology, [d] { d->OnDeleteTechnology(); });
    d->OnCommand(kNewHeatTransfer, [d] { d->OnNewHeatTransfer(); });
    d->OnCommand(kRenameHeatTransfer, [d] {
        if (d->GetLayout() && d->GetLayout()->GetCurrentHtcGroup())
            WithTextOf(IDD_RENAME, d->GetCurrentHeatTransferName(),
                       [d](const std::string& name) { d->OnRenameHeatTransfer(name); });
    });
    d->OnCommand(kDuplicateHeatTransfer, [d] { d->OnDuplicateHeatTransfer(); });
    d->OnCommand(kDeleteHeatTransfer, [d] { d->OnDeleteHeatTransfer(); });
    for (unsigned id : {kNewTechnology, kRenameTechnology, kDuplicateTechnology, kDeleteTechnology,
                        kNewHeatTransfer, kRenameHeatTransfer, kDuplicateHeatTransfer, kDeleteHeatTransfer})
        always(id);

    // The layout of the process.
    d->OnCommand(kFocusMainWindow, [d] { FocusMainWindow(*d); });
    always(kFocusMainWindow);
    for (unsigned id : {kModifyLayout, kModifyHtcTemplates})
        d->OnCommand(id, [d, id] { SetPickMode(*d, id); });
    always(kModifyLayout);
    always(kModifyHtcTemplates);
    d->OnCommand(kMeasuringPoints, [d] { SetPickMode(*d, kMeasuringPoints); });
    enable(kMeasuringPoints, HasLayout);
    d->OnCommand(kLayoutDescription, [d] {
        if (CLayout* layout = d->GetLayout())
            WithTextOf(IDD_LAYOUT_DESCRIPTION, layout->GetDescription(),
                       [layout](const std::string& text) { layout->SetDescription(text); });
    });
    always(kLayoutDescription);
    d->OnCommand(kSaveActiveLayout, [d] { SaveActiveLayout(*d); });
    always(kSaveActiveLayout);
    d->OnCommand(kStandardHtcWaterBoxes, [d] { SetHtcModes(*d, true, 0); });
    d->OnCommand(kParametricHtcWaterBoxes, [d] { SetHtcModes(*d, true, 1); });
    d->OnCommand(kStandardHtcRollerConveyor, [d] { SetHtcModes(*d, false, 0); });
    d->OnCommand(kParametricHtcRollerConveyor, [d] { SetHtcModes(*d, false, 1); });
    for (unsigned id : {kStandardHtcWaterBoxes, kParametricHtcWaterBoxes, kStandardHtcRollerConveyor,
                        kParametricHtcRollerConveyor})
        always(id);

    // Calculation and results.
    d->OnCommand(kComputeProperties, [d] { d->OnComputeProperties(); });
    enable(kComputeProperties, [](const CZorDoc& doc) { return doc.CanComputeProperties(); });
    d->OnCommand(kComputeTemperaturesOnly, [d] { d->OnComputeTemperaturesOnly(); });
    enable(kComputeTemperaturesOnly, HasLayout);
    d->OnCommand(kComputeCrossSection, [d] { d->OnComputeCrossSectionProperties(); });
    enable(kComputeCrossSection, HasLayout);
    d->OnCommand(kDisplayProperties, [d] { DisplayProperties(*d); });
    d->OnUpdateCommandUI(kDisplayProperties, [d](plat::CmdUI& ui) {
        ui.Enable(CanDisplayProperties(*d), IDS_NO_RESULTS_TO_DISPLAY);
    });
    // The windows of the last cross-section run shown again, without calculating.
    d->OnCommand(kDisplayCrossSection, [d] { d->OnDisplayCrossSectionProperties(); });
    d->OnUpdateCommandUI(kDisplayCrossSection, [d](plat::CmdUI& ui) { d->UpdateDisplayCrossSection(ui); });
    // The coil record of a properties run, in the user's number format while the dialog is open.
    d->OnCommand(kExportCoilRecords, [d] {
        CStock* stock = d->GetStock();
        if (!stock || !GetCoilRecordExport())
            return;
        CLocaleGuard locale("", "English");
        GetCoilRecordExport()(*d, *stock);
    });
    d->OnUpdateCommandUI(kExportCoilRecords, [d](plat::CmdUI& ui) {
        const bool can = CZorDoc::GetCalculationMode() == kModeProperties && CanDisplayProperties(*d);
        ui.Enable(can && GetCoilRecordExport() != nullptr);
        if (!can)
            ui.SetStatusText(plat::LoadString(IDS_NO_PROPERTIES_TO_EXPORT));
    });
    d->OnCommand(kCloseAllResults, [d] { d->CloseAllResultWindows(); });
    d->OnUpdateCommandUI(kCloseAllResults,
                         [](plat::CmdUI& ui) { ui.Enable(AnyResultWindowOpen(), IDS_NO_RESULT_WINDOWS); });

    // The databases and the material page, enabled while the program provides their dialogs.
    d->OnCommand(kSlabDatabase, [d] { RunProcessDatabase(*d, ProcessDatabaseKind::Slabs); });
    d->OnCommand(kMaterialDatabase, [d] { RunProcessDatabase(*d, ProcessDatabaseKind::Materials); });
    d->OnCommand(kDatabaseOfTechnologies, [d] { RunProcessDatabase(*d, ProcessDatabaseKind::Technologies); });
    d->OnCommand(kDatabaseOfHeatTransfers, [d] { RunProcessDatabase(*d, ProcessDatabaseKind::HtcTemplates); });
    d->OnCommand(kModifySlabMaterial, [d] { ModifySlabMaterial(*d, false); });
    for (unsigned id : {kSlabDatabase, kMaterialDatabase})
        enable(id, [](const CZorDoc& doc) { return HasLayoutTechnology(doc) && ProcessDatabaseDialogSlot() != nullptr; });
    for (unsigned id : {kDatabaseOfTechnologies, kDatabaseOfHeatTransfers})
        enable(id, [](const CZorDoc& doc) { return doc.GetLayout() != nullptr && ProcessDatabaseDialogSlot() != nullptr; });
    enable(kModifySlabMaterial,
           [](const CZorDoc& doc) { return HasLayoutTechnology(doc) && ProcessMaterialPageSlot() != nullptr; });

    // The templates review edits the layout's groups; Cancel puts the layout back from the backup.
    d->OnCommand(kHtcTemplatesTable, [d] {
        CLayout* layout = d->GetLayout();
        const HtcTemplatesReview& review = GetHtcTemplatesReview();
        if (!layout || !review)
            return;
        d->BackupLayout();
        int result = IDCANCEL;
        {
            CLocaleGuard locale("English", "");
            result = review(*layout);
        }
        if (result == IDOK) {
            d->BackupLayout();
            RefreshViews(*d);
        } else if (const CLayout* backup = d->GetBackupLayout()) {
            *layout = *backup;
        }
    });
    enable(kHtcTemplatesTable,
           [](const CZorDoc& doc) { return doc.GetLayout() != nullptr && GetHtcTemplatesReview() != nullptr; });

    d->OnCommand(kExchangeTechnologyData, [d] {
        if (TechnologyExchangeSlot() && d->GetLayout())
            TechnologyExchangeSlot()(*d);
    });
    enable(kExchangeTechnologyData,
           [](const CZorDoc& doc) { return TechnologyExchangeSlot() != nullptr && doc.GetLayout() != nullptr; });

    d->OnCommand(kModifySlab, [d] {
        if (ProcessSlabEditorSlot() && d->GetLayout())
            ProcessSlabEditorSlot()(*d);
    });
    enable(kModifySlab,
           [](const CZorDoc& doc) { return ProcessSlabEditorSlot() != nullptr && doc.GetLayout() != nullptr; });

    d->OnCommand(kLayoutTable, [d] {
        if (LayoutParametersTableSlot() && d->GetLayout())
            LayoutParametersTableSlot()(*d);
    });
    enable(kLayoutTable, [](const CZorDoc&) { return LayoutParametersTableSlot() != nullptr; });

    d->OnCommand(kFurnaceConditions, [d] {
        if (FurnaceConditionsEditorSlot() && d->GetLayout())
            FurnaceConditionsEditorSlot()(*d);
    });
    enable(kFurnaceConditions,
           [](const CZorDoc& doc) { return FurnaceConditionsEditorSlot() != nullptr && doc.GetLayout() != nullptr; });

    d->OnCommand(kImportRollingParameters, [d] { rollingimport::ImportRollingParameters(*d); });
    enable(kImportRollingParameters,
           [](const CZorDoc& doc) { return HasLayoutTechnology(doc) && RollingTechnologyChoiceSlot() != nullptr; });

    d->OnCommand(kRollerConveyorSettings, [d] { EditRollerConveyorSettings(*d); });
    enable(kRollerConveyorSettings,
           [](const CZorDoc&) { return RollerConveyorSettingsEditorSlot() != nullptr; });
}
