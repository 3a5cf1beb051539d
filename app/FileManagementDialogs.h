#pragma once
// The dialogs that manage the program's files: CDlgZorDeleteFiles lists the process files
// ("Delete Processes", template 1260) or layout files ("Delete Layouts", 1261) of one mill type in
// their folder with the description of the selected one, and deletes the selected files after
// asking, each as it was listed (a file changed since is asked about again); CDlgLayoutOpen ("Open Mill
// Layout", 143) picks a layout of one mill type from the layouts folder. Folders are searched by their
// absolute paths.

#include "model/base/FileStamp.h"
#include "platform/ui/DialogBase.h"

#include <map>
#include <string>

class CDlgZorDeleteFiles : public plat::DialogBase {
public:
    static constexpr unsigned IDD_DELETE_PROCESSES = 1260;
    static constexpr unsigned IDD_DELETE_LAYOUTS = 1261;
    static constexpr unsigned IDC_WIRE_ROD = 437;
    static constexpr unsigned IDC_BAR = 1129;
    static constexpr unsigned IDC_FILES = 1477;
    static constexpr unsigned IDC_DESCRIPTION = 1478;
    static constexpr unsigned IDC_DELETE = 888;

    explicit CDlgZorDeleteFiles(unsigned templateId, QWidget* parent = nullptr);

    // Set by the caller: 0 process files, 1 layout files; the folder; a file that is not offered.
    int m_fileKind = 0;
    std::string m_folder;
    std::string m_excludedPath;
    // 0 wire rod, 1 bar, -1 none (no file of either type).
    int m_millType = -1;
    std::string m_description;

    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
    void OnTypeChanged();
    void OnSelectionChanged();
    void OnDelete();
    // The suffix of the files listed: of the file kind and mill type; empty without a type.
    std::string GetFileSuffix() const;
    std::string GetFileSuffix(int millType) const;

private:
    // A file's description, read once while the dialog is open. Entries are keyed by the file's
    // full path, so a wire-rod file and a bar file of the same name never share one.
    struct SZorFileCache {
        bool read = false;
        std::string description;
    };
    void ChooseInitialType();
    void FillFileList();
    std::string GetFileDescription(const std::string& path);

    std::map<std::string, SZorFileCache> m_cache;
    // The files as they were when they were listed: those the user chose to delete.
    FileStamps m_listed;
};

class CDlgLayoutOpen : public plat::DialogBase {
public:
    static constexpr unsigned IDD = 143;
    static constexpr unsigned IDC_LAYOUTS = 1039;
    static constexpr unsigned IDC_DESCRIPTION = 1040;
    static constexpr unsigned IDC_WIRE_ROD = 437;
    static constexpr unsigned IDC_BAR = 1129;

    explicit CDlgLayoutOpen(QWidget* parent = nullptr);

    // The mill type of the dialog, one for the whole run: -1 at start, 0 from the first opening,
    // then the type chosen last.
    static int& MillType();

    std::string m_layoutName;
    std::string m_layoutFilePath; // the result
    std::string m_description;
    std::string m_suffix;

    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
    void OnOK() override;
    void OnLayoutSelected();
    void OnTypeChanged();

private:
    bool CheckLayoutsAvailable();
    void FillLayoutList();
};

// The part of each file name in the folder that ends with the suffix before it, sorted.
std::vector<std::string> ListFileNames(const std::string& folder, const std::string& suffix);
// The search pattern of the files with the suffix: "*" and the suffix.
std::string SuffixPattern(const std::string& suffix);
// The description stored in a layout or process file; empty when it cannot be read.
std::string ReadFileDescription(const std::string& path);
