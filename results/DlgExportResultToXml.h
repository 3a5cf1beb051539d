#pragma once
// CDlgExportResultToXml: exports the calculated history of the stock as one coil record into an XML
// file, new or appended to an existing one: the chemistry of the stock, per pass the temperature,
// strain and strain rate at the outer node and the temperature curve from the end of the pass to
// the start of the next one, and the fixed values the coil files carry. Every Export writes one
// whole record and saves the file in one step, or leaves it as it was.

#include "platform/ui/DialogBase.h"

#include <string>

class CStock;
namespace plat::xml {
class Node;
}

class CDlgExportResultToXml : public plat::DialogBase {
public:
    static constexpr unsigned IDD = 1279;
    static constexpr unsigned IDC_DIRECTORY = 1630;
    static constexpr unsigned IDC_FILE_NAME = 1631;
    static constexpr unsigned IDC_EXPORT = 1632;
    static constexpr unsigned IDC_CURVE = 1634;
    static constexpr unsigned IDC_WIDTH_COORD = 1635;
    static constexpr unsigned IDC_LENGTH_COORD = 1636;
    static constexpr unsigned IDC_THICKNESS = 1637;
    static constexpr unsigned IDC_PROGRESS = 1638;
    static constexpr unsigned IDC_BROWSE = 887;
    static constexpr unsigned IDC_APPEND = 931;

    // Results of ExportToFile.
    static constexpr int kExported = 0;
    static constexpr int kCannotLoad = 100;
    static constexpr int kNotWritten = 101;
    static constexpr int kNoRecord = 102;

    explicit CDlgExportResultToXml(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;

    // The curves of the stock's measuring device that were recorded for display: core, average,
    // surface.
    void FillCurveList();
    void OnBrowseDirectory();
    // Validates and exports; the outcome is shown in a message box.
    void OnExport();
    bool ValidateInput();
    // Writes the record (kExported) or leaves the file as it was (kCannotLoad: the file to append
    // to cannot be read; kNoRecord: it holds no coil record to continue, so it is no coil-record
    // file; kNotWritten: its last record's number has no int after it, or a value cannot be
    // written).
    int ExportToFile();
    // The record number written by the last successful export.
    int GetLastRecordId() const { return m_lastRecordId; }
    std::string GetPath() const;
    // The curve chosen in the combo box (its id), 0 without a choice.
    unsigned GetSelectedCurve() const;

    bool WriteCoilRecord(const plat::xml::Node& parent, int last);
    bool WriteStrip(const plat::xml::Node& record);
    bool WriteChemCompos(const plat::xml::Node& strip);
    bool WriteLayers(const plat::xml::Node& strip);
    bool WriteRolling(const plat::xml::Node& record);
    bool WritePassCurve(const plat::xml::Node& pass, int index);

    CStock* m_stock = nullptr;
    std::string m_directory;
    std::string m_fileName;
    double m_lengthCoord = 0.0;
    double m_widthCoord = 0.0;
    double m_thickness = 0.0;
    int m_append = 0;

private:
    int m_lastRecordId = 0;
};

// Installs the dialog as the program's coil-record export.
void InstallCoilRecordExport();
