#pragma once
// The page on which a new rolling process picks its layout ("Identification", template 135): the
// mill type (wire rod or bar, kept for the whole run), one of the stored layouts of that type with
// its description, and the name of the new process. On OK it hands over the layout file, the layout
// name and the new process file; a name with a forbidden character or a declined replacement of an
// existing process keeps the sheet open on the page (its error flag). It is the first page of the
// New Rolling process sheet.

#include "dialogs/ZorTabSheet.h"
#include "model/base/FileStamp.h"

#include <optional>
#include <string>

class CLayoutSpecifications : public CZorTabPage {
public:
    static constexpr unsigned IDD = 135;
    static constexpr unsigned IDC_NAME = 1038;
    static constexpr unsigned IDC_WIRE_ROD = 437;
    static constexpr unsigned IDC_BAR = 1129;
    static constexpr unsigned IDC_LAYOUTS = 1039;
    static constexpr unsigned IDC_DESCRIPTION = 1040;

    CLayoutSpecifications();

    // The mill type chosen (0 wire rod, 1 bar), one for every page and the whole run; -1 at start.
    static int& MillType();

    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
    // Fills the page for the stored layouts; ends the sheet with Cancel when there are none.
    bool OnSetActive() override;
    void OnOK() override;
    void OnLayoutSelected();
    void OnMillTypeChanged();

    // The default name of a new process: "Rolling process" with the first free number.
    std::string DefaultProcessName() const;
    // The process file of the name in the processes folder; with check an existing file is
    // replaced only when the user agrees (else empty; `asked` gets the file as it was while asked),
    // without check the first free numbered name.
    std::string MakeProcessFileName(const std::string& name, bool check,
                                    std::optional<FileStamp>* asked = nullptr) const;

    std::string m_layoutName;
    std::string m_processFilePath;
    // The file at m_processFilePath as it was when the user agreed to replace it.
    std::optional<FileStamp> m_processFileAsAsked;
    std::string m_layoutDescription;
    std::string m_layoutFileSuffix;
    int m_suffixLength = -1;
    std::string m_processName;
    std::string m_layoutFilePath;
    std::string m_pageTitle;

private:
    bool CheckLayoutsAvailable();
    void FillLayoutList();
};
