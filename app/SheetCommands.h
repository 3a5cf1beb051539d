#pragma once
// The main frame's commands that run the settings sheets and the file dialogs: Global settings,
// Delete Processes and Delete Layouts, Open Mill Layout, and the New and Open rolling-process
// sheets. Each applies the dialog's result to the application's settings and documents.

#include "model/base/FileStamp.h"

#include <optional>
#include <string>
#include <vector>

class CMainFrame;

// The Delete Processes (layouts false) or Delete Layouts dialog; the file of the open document of
// that kind is not offered.
void RunDeleteFiles(CMainFrame& frame, bool layouts);
// The Open Mill Layout dialog; on OK, once the open layout agreed to go, the open process's result
// windows close and the chosen layout replaces it. Cancel to its question closes nothing.
void RunOpenMillLayout(CMainFrame& frame);
// The Global settings sheet; on OK the folders, the default slab and the options are stored and
// the open process's result windows close.
void RunGlobalSettings(CMainFrame& frame);
// The New Rolling process sheet. True with the chosen layout and the new process file when the user
// pressed OK with a layout chosen; the edited working folders are then in `folders`, to be stored
// once the layout proves usable. On Cancel the folders in force before are restored.
struct SNewProcessChoice {
    std::string layoutName;
    std::string layoutFilePath;
    std::string processFilePath;
    // The process file there as it was when the user agreed to replace it (none when it was free).
    std::optional<FileStamp> processFileAsAsked;
    std::vector<std::string> folderNames;
    std::vector<std::string> folders;
};
bool RunNewProcessSheet(CMainFrame& frame, SNewProcessChoice& choice);
void StoreWorkingFolders(const SNewProcessChoice& choice);
// The Open Rolling process sheet: OK stores the working folders and opens the chosen process, whose
// result windows close once the process and its report agreed to be replaced; Cancel restores the
// folders in force before.
void RunOpenProcessSheet(CMainFrame& frame);
// Closes the result windows of the open process and redraws the active view.
void CloseProcessResultWindows(CMainFrame& frame);
