#include "app/SheetCommands.h"

#include "app/DocKinds.h"
#include "app/FileManagementDialogs.h"
#include "app/FolderPages.h"
#include "app/GlobalSettings.h"
#include "app/LayoutSpecifications.h"
#include "app/MainFrm.h"
#include "app/ProcessSheets.h"
#include "app/ZorApp.h"

#include "model/base/FileStamp.h"
#include "model/base/Helpers.h"
#include "platform/files/FileError.h"
#include "platform/core/LocaleGuard.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"
#include "platform/ui/Document.h"
#include "platform/ui/Frame.h"
#include "platform/ui/ResourceText.h"
#include "platform/ui/View.h"
#include "process/ZorDoc.h"
#include "settings/ZorSettings.h"

#include <QMainWindow>

#include <optional>

namespace {

// "The document could not be saved to %1."
constexpr unsigned kSaveFailed = 61747;
// The global settings file could not be read completely: it is not saved over.
constexpr unsigned kUnreadFile = 62606;
// It can be read now: its values are shown, nothing was saved.
constexpr unsigned kFileReadAgain = 62603;
// What the sheet keeps when its file is not saved over: all but the default slab values.
constexpr unsigned kOthersKept = 62874;

CZorApp* App()
{
    return dynamic_cast<CZorApp*>(plat::GetApp());
}

} // namespace

void CloseProcessResultWindows(CMainFrame& frame)
{
    auto* process = plat::DynamicDowncast<CZorDoc>(frame.FindDocument(kProcessDocClass));
    if (!process)
        return;
    process->CloseAllResultWindows();
    if (plat::ChildFrame* child = frame.MDIGetActive()) {
        if (plat::View* view = child->GetActiveView()) {
            view->Invalidate();
            view->UpdateWindow();
        }
    }
}

void RunDeleteFiles(CMainFrame& frame, bool layouts)
{
    CZorApp* app = App();
    if (!app)
        return;
    const CRegistrySettings& folders = app->GetSettings().GetRegistrySettings();
    CDlgZorDeleteFiles dialog(layouts ? CDlgZorDeleteFiles::IDD_DELETE_LAYOUTS
                                      : CDlgZorDeleteFiles::IDD_DELETE_PROCESSES,
                              frame.GetMainWindow());
    dialog.m_fileKind = layouts ? 1 : 0;
    dialog.m_folder = layouts ? folders.GetLayoutsFolder() : folders.GetProcessesFolder();
    if (plat::Document* open = frame.FindDocument(layouts ? kLayoutDocClass : kProcessDocClass))
        dialog.m_excludedPath = open->GetPathName();
    dialog.DoModal();
}

void RunOpenMillLayout(CMainFrame& frame)
{
    CDlgLayoutOpen dialog(frame.GetMainWindow());
    if (dialog.DoModal() != IDOK)
        return;
    if (dialog.m_layoutName.empty() || !frame.FindDocument(kLayoutDocClass)) {
        CloseProcessResultWindows(frame);
        return;
    }
    // The process's result windows close only once the open layout agreed to go, after the user's
    // last answer: Cancel, or a layout that cannot be read, leaves the boxes the user moved where
    // they are, and the computed results.
    frame.OpenLayoutFile(dialog.m_layoutFilePath, [&frame] { CloseProcessResultWindows(frame); });
}

void RunGlobalSettings(CMainFrame& frame)
{
    CZorApp* app = App();
    if (!app)
        return;
    CZorSettings& settings = app->GetSettings();
    CProjectSettingsSheet sheet(CProjectSettingsSheet::IDD, plat::LoadString(96), nullptr, 0);
    CGlobalSettingPage folders(CGlobalSettingPage::IDD);
    folders.m_title = plat::LoadString(782);
    settings.GetRegistrySettings().GetGlobalFolders(folders.m_names, folders.m_locations);
    COthersGlobalPage others(COthersGlobalPage::IDD);
    others.m_title = plat::LoadString(747);
    SDefaultSlabProperties& slab = settings.GetDefaultSlabProperties();
    others.ShowSlab(slab);
    SAppOptions& options = settings.GetOptions();
    others.m_selColor = static_cast<COLORREF>(options.SelColor);
    others.m_frameColor = static_cast<COLORREF>(options.FrameColor);
    others.m_bypassColor = static_cast<COLORREF>(options.BypassColor);
    others.m_coupledColor = static_cast<COLORREF>(options.CoupledColor);
    others.m_microStructure = options.MicroStructure != 0;
    others.m_sigTemp = options.SigTemp != 0;
    others.m_mechProp = options.MechProp != 0;
    others.m_graphInReport = options.GraphInReport != 0;
    sheet.AddPage(&folders);
    sheet.AddPage(&others);

    // A settings file that could not be read at start-up is looked at again before the sheet
    // closes. Mended since, it holds the values the user wants: they are shown in place of the
    // edited ones, for a second OK to keep. Otherwise the sheet closes and the save is refused with
    // the reason while the file is still unreadable.
    const std::string path = settings.GetGlobalSettingsPath();
    const LoadFailureMessages messages = LoadFailureMessages::Of(kUnreadFile, kFileReadAgain, path);
    // Why the file is not saved over, told once the sheet has closed.
    std::string refusal;
    // The slab values as saved by OK, which the settings take once the sheet has closed.
    std::optional<SDefaultSlabProperties> saved;
    others.SetOkStep([&] {
        refusal.clear();
        saved.reset();
        const LoadFailures::Recheck found = settings.RecheckGlobalSettings();
        if (found == LoadFailures::Recheck::Mended)
            return MaySaveOver(found, path, messages, [&] { others.ShowSlab(slab); });
        if (!SaveMayGoAhead(found)) {
            refusal = SaveRefusalReason(found, path, messages.refused);
            return true;
        }
        // Read at start but not to be looked at now (a loop of links in its place): refused as a
        // file that could not be read at start is.
        refusal = UnreadableFileReason(path);
        if (!refusal.empty())
            return true;
        // Saved while the sheet is open, the last step of its OK: written by someone else since it
        // was read or saved here, the file is asked about, and No keeps the sheet open with nothing
        // applied. A save the system refuses says why and what the sheet keeps, and the sheet
        // closes with its values in force.
        SDefaultSlabProperties edited(slab);
        others.StoreSlab(edited);
        SaveTexts texts;
        texts.failed = plat::FormatString(kSaveFailed, {path});
        texts.kept = plat::LoadString(kOthersKept);
        texts.valuesStay = true;
        const FileAct act = edited.Save(path, texts);
        if (act == FileAct::Declined)
            return false;
        if (act == FileAct::Done)
            saved = std::move(edited);
        return true;
    });

    // The sheet shows and reads numbers as the user writes them.
    CLocaleGuard locale("", "English");
    if (sheet.DoModal() != IDOK)
        return;
    others.StoreSlab(slab);
    // The settings know the file as it was written.
    if (saved)
        slab.Copy(*saved);
    // Only the slab values go into that file; the rest of the sheet is kept all the same, whether the
    // file was refused or the system would not let it be written.
    if (!refusal.empty())
        plat::MessageBox(refusal + "\n" + plat::LoadString(kOthersKept), MB_OK | MB_ICONEXCLAMATION);
    options.SelColor = static_cast<int>(others.m_selColor);
    options.FrameColor = static_cast<int>(others.m_frameColor);
    options.BypassColor = static_cast<int>(others.m_bypassColor);
    options.CoupledColor = static_cast<int>(others.m_coupledColor);
    options.MicroStructure = others.m_microStructure ? 1 : 0;
    options.SigTemp = others.m_sigTemp ? 1 : 0;
    options.MechProp = others.m_mechProp ? 1 : 0;
    options.GraphInReport = others.m_graphInReport ? 1 : 0;
    settings.GetRegistrySettings().SetGlobalFolders(folders.m_names, folders.m_locations);
    CloseProcessResultWindows(frame);
}

bool RunNewProcessSheet(CMainFrame& frame, SNewProcessChoice& choice)
{
    CZorApp* app = App();
    if (!app)
        return false;
    CRegistrySettings& registry = app->GetSettings().GetRegistrySettings();
    CNewOpenSheet sheet(CNewOpenSheet::IDD, std::string(), frame.GetMainWindow(), 0);
    CLayoutSpecifications layout;
    layout.m_pageTitle = plat::LoadString(795);
    CDlgProjectSetting folders(false, CDlgProjectSetting::IDD_NEW);
    folders.m_title = plat::LoadString(167);
    registry.GetWorkingFolders(folders.m_names, folders.m_locations);
    const std::vector<std::string> before = folders.m_locations;
    sheet.AddPage(&layout);
    sheet.AddPage(&folders);
    if (sheet.DoModal() != IDOK || layout.m_layoutName.empty()) {
        // Leaving the folders page already set the processes folder; nothing was chosen.
        registry.SetWorkingFolders(folders.m_names, before);
        return false;
    }
    choice.layoutName = layout.m_layoutName;
    choice.layoutFilePath = layout.m_layoutFilePath;
    choice.processFilePath = layout.m_processFilePath;
    choice.processFileAsAsked = layout.m_processFileAsAsked;
    choice.folderNames = folders.m_names;
    choice.folders = folders.m_locations;
    return true;
}

void StoreWorkingFolders(const SNewProcessChoice& choice)
{
    if (CZorApp* app = App())
        app->GetSettings().GetRegistrySettings().SetWorkingFolders(choice.folderNames, choice.folders);
}

void RunOpenProcessSheet(CMainFrame& frame)
{
    CZorApp* app = App();
    if (!app || !app->GetProcessTemplate())
        return;
    CRegistrySettings& registry = app->GetSettings().GetRegistrySettings();
    const std::string processes = registry.GetProcessesFolder();
    const bool anyProcess = FolderExists(processes, SuffixPattern(GetProjectFileSuffix(LayoutWireRod))) ||
                            FolderExists(processes, SuffixPattern(GetProjectFileSuffix(LayoutBar)));
    COpenProcessSheet sheet(COpenProcessSheet::IDD, std::string(), frame.GetMainWindow(), anyProcess ? 0 : 1);
    CProjectSpecification selection;
    selection.m_title = plat::LoadString(775);
    CDlgProjectSetting folders(true, CDlgProjectSetting::IDD_OPEN);
    folders.m_title = plat::LoadString(167);
    folders.m_allowNewFolder = false;
    registry.GetWorkingFolders(folders.m_names, folders.m_locations);
    const std::vector<std::string> names = folders.m_names;
    const std::vector<std::string> before = folders.m_locations;
    sheet.AddPage(&selection);
    sheet.AddPage(&folders);
    if (sheet.DoModal() != IDOK) {
        registry.SetWorkingFolders(names, before);
        return;
    }
    registry.SetWorkingFolders(folders.m_names, folders.m_locations);
    if (!selection.HasSelection()) {
        CloseProcessResultWindows(frame);
        return;
    }
    // The result windows close only once the process and its report agreed to be replaced, after the
    // user's last answer: a file that cannot be read, or Cancel to a question about saving, leaves the
    // windows where the user may have moved the boxes, and the computed results.
    frame.OpenProcessFile(selection.m_processFilePath, [&frame] { CloseProcessResultWindows(frame); });
}
