#pragma once
// CRegistrySettings: the data folders and the options (SAppOptions) that the program keeps as text
// values in its registry branch "SOFTWARE\Tesk Ltd.\Dove Varosk\Settings". It is read once at
// start-up and written back only when the user confirms a settings sheet.
//
// Every folder is held as an absolute path. The working folder is the base of all defaults and
// ends with a separator; a relative value found in the registry is taken relative to the program
// folder (the working folder) or to the working folder (every other folder). The process's current
// directory is never read to resolve a folder and never changed.

#include "settings/AppOptions.h"

#include <string>
#include <vector>

class CRegistrySettings {
public:
    // The key of the branch below HKEY_CURRENT_USER.
    static constexpr const char* KeyPath = "SOFTWARE\\Tesk Ltd.\\Dove Varosk\\Settings";

    // Folders empty, options at their defaults.
    CRegistrySettings() = default;

    // Reads or writes one value of the branch. Read: the stored text, or `value` (the default)
    // when the key or value is missing. Write: stores `value` and returns it, whether or not the
    // store succeeded (failures are silent).
    static std::string RegistryValue(bool read, const std::string& valueName, const std::string& value);

    // The start-up reads: the program folder (made absolute, with a trailing separator), the working
    // folder "WORKING_DIRECTORY" (default: the program folder), the registry folders with their
    // defaults below the working folder, the fixed folders below it, then LoadOptions.
    void Load(const std::string& programFolder);
    // The folder part of Load, without the options.
    void LoadFolders(const std::string& programFolder);

    // Colours from their "%d" texts (atoi; defaults of SAppOptions) and the four report switches
    // (on exactly when the text is "1", default "1"). FillColor and CalculationMode are kept.
    void LoadOptions();
    // Writes "SEL_COLOR", "FRAME_COLOR", "BYPASS_COLOR", "COUPLED_COLOR" as "%d" and "MECH_PROP",
    // "MICRO_STRUCTURE", "SIG_TEMP", "GRAPH_IN_REPORT" as "1" or "0", in this order.
    void SaveOptions() const;

    // The reports, processes, technologies and heat-transfer folders with their labels (strings
    // 116, 372, 779, 780), appended in this order.
    void GetWorkingFolders(std::vector<std::string>& labels, std::vector<std::string>& paths) const;
    // Takes paths 0-3 as those four folders and writes "REPORTS", "PROJECTS", "TECHNOLOGIES", "HTC".
    // Relative paths are taken below the working folder. False, and nothing changes, when fewer
    // than four paths are given. The labels are not used.
    bool SetWorkingFolders(const std::vector<std::string>& labels, const std::vector<std::string>& paths);
    // The slabs, mechanical-property corrections, transformation-diagram corrections, materials and
    // layouts folders with their labels (strings 778, 781, 950, 377, 373), appended in this order.
    void GetGlobalFolders(std::vector<std::string>& labels, std::vector<std::string>& paths) const;
    // Takes paths 0-4 as those five folders, writes "SLABS", "IRA", "HCTCorrections", "LAYOUTS",
    // "MATERIALS", then SaveOptions. False, and nothing changes, when fewer than five paths are given.
    bool SetGlobalFolders(const std::vector<std::string>& labels, const std::vector<std::string>& paths);

    const SAppOptions& GetOptions() const { return m_options; }
    SAppOptions& GetOptions() { return m_options; }
    void SetOptions(const SAppOptions& options) { m_options = options; }

    // Folders from the registry (absolute; used as read, without a trailing separator added).
    const std::string& GetReportsFolder() const { return m_reportsFolder; }
    const std::string& GetProcessesFolder() const { return m_processesFolder; }
    const std::string& GetLayoutsFolder() const { return m_layoutsFolder; }
    const std::string& GetMaterialsFolder() const { return m_materialsFolder; }
    const std::string& GetSlabsFolder() const { return m_slabsFolder; }
    const std::string& GetTechnologiesFolder() const { return m_technologiesFolder; }
    const std::string& GetHtcFolder() const { return m_htcFolder; }
    const std::string& GetIraFolder() const { return m_iraFolder; }
    const std::string& GetHctCorrectionsFolder() const { return m_hctCorrectionsFolder; }
    // The working folder, always with a trailing separator, and the program folder (the folder of
    // the executable, with a trailing separator).
    const std::string& GetWorkingFolder() const { return m_workingFolder; }
    const std::string& GetProgramFolder() const { return m_programFolder; }
    // Fixed folders below the working folder, each working folder + "Database" or "HTT_Defaults":
    // the report template's folder, the second database folder, the heat-transfer defaults and the
    // settings files' folder.
    const std::string& GetReportTemplateFolder() const { return m_reportTemplateFolder; }
    const std::string& GetDatabaseFolder() const { return m_databaseFolder; }
    const std::string& GetHtcDefaultsFolder() const { return m_htcDefaultsFolder; }
    const std::string& GetSettingsFolder() const { return m_settingsFolder; }

private:
    // A value read as it is when absolute, else below the base folder.
    static std::string ResolveFolder(const std::string& folder, const std::string& base);
    std::string ReadFolder(const char* valueName, const char* defaultSubFolder) const;

    std::string m_reportTemplateFolder;
    std::string m_reportsFolder;
    std::string m_processesFolder;
    std::string m_layoutsFolder;
    std::string m_databaseFolder;
    std::string m_htcDefaultsFolder;
    std::string m_settingsFolder;
    std::string m_workingFolder;
    std::string m_materialsFolder;
    std::string m_slabsFolder;
    std::string m_technologiesFolder;
    std::string m_htcFolder;
    std::string m_iraFolder;
    std::string m_hctCorrectionsFolder;
    std::string m_programFolder;
    SAppOptions m_options;
};

// The folder joined with a file or folder name by one separator ("a/b" + "c" and "a/b/" + "c" give
// "a/b/c"); the name alone when the folder is empty.
std::string CombinePath(const std::string& folder, const std::string& name);
