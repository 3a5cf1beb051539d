#pragma once
// CReportView: the rich-text view of a report document and the filling of the report template.
// The template is rich text in which plain tokens beginning with "ID_" stand where values go and
// pairs of marker tokens bound optional or repeated stretches. A fill collects (token, value) pairs
// in order, removes the sections that do not apply and copies repeated ones at once, and replaces
// the tokens at the end, each pair taking the first occurrence still there. A replaced value is
// never searched again, so a value that holds a token's text stays as it is.

#include "platform/ui/View.h"

#include <QMetaObject>

#include <string>
#include <utility>
#include <vector>

// The report is printed with half an inch (720 twips) round the text; a saved report states an A4
// page with those margins, the paper the graphs' 185 mm width is made for.
inline constexpr int kReportMarginTwips = 720;
inline constexpr int kReportPaperWidthTwips = 11906;
inline constexpr int kReportPaperHeightTwips = 16838;

class CMeasuringDevice;
class CReportDoc;
class CStock;
class CZorDoc;
class QTextDocument;
class QTextEdit;
class QPagedPaintDevice;
class LayoutHeldWhileHidden;

class CReportView : public plat::View {
public:
    struct SReplaceID {
        std::string placeholder;
        std::string replacement;
    };

    CReportView();
    ~CReportView() override;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    bool Create(QWidget* parent) override;
    CReportDoc* GetReportDoc() const;
    QTextEdit* GetEdit() const;

    // Filling --------------------------------------------------------------------------------------
    // Fills the whole report from the owner; 1 when filled, 0 when it could not be (no owner,
    // layout, technology or heat-transfer set, or an unknown calculation mode).
    int FillReport();
    void AddReplacement(const std::string& placeholder, const std::string& value);
    void ReplacePlaceholders();
    // Removes the section from the start marker to the end of the end marker; nothing when a marker
    // is missing, the start lies at the very beginning or after the end.
    void RemoveSection(const std::string& start, const std::string& end);
    // The section from the start marker to the end of the end marker as RTF; empty when a marker is
    // missing.
    void CaptureSection(const std::string& start, const std::string& end, std::string& buffer);
    // Puts copies of the captured section in, one after the other, each in place of the first
    // occurrence of the marker, or at the end of the text when there is none. The copies are one edit
    // of the text.
    void InsertSection(const std::string& marker, const std::string& buffer, int copies = 1);
    // A text of any number of lines: the first line at the placeholder, each further line in a copy
    // of the section from start to end at its line placeholder.
    void FillTextLines(const std::string& text, const std::string& placeholder, const std::string& start,
                       const std::string& end, const std::string& newline);

    void FillSlabAndMaterial();
    void SelectChemistryBlock(int materialClass);
    void FillMonitoredTemperatures();
    void FillDiagramCorrections();
    void FillPropertyCorrections();
    void FillFinalProperties();
    void FillRollingMicrostructure();
    void FillCriticalTemperatures();

    const std::vector<SReplaceID>& GetReplacements() const { return m_replacements; }

    // Graphs and editing ----------------------------------------------------------------------------
    // Appends a picture of the graph window's labels (185 x 96 mm) at the end of the report; false
    // when the view is no graph window or the picture could not be drawn. The clipboard is not used.
    bool PasteGraph(plat::View* graphView);
    void DeleteSelection();

    // Printing with half-inch margins on every side and nothing more; a picture wider than the
    // printable width is shrunk to it. Print preview and print; false when there is no text to print
    // or the device cannot be painted on.
    bool PrintReport(QPagedPaintDevice& device);
    void OnInitialUpdate() override;

private:
    QTextDocument* Text() const;
    CZorDoc* Owner() const;
    // The stock of the calculation mode and its measuring device; null when missing.
    CStock* ModeStock() const;
    CMeasuringDevice* ModeDevice() const;
    void OnPrintReport();
    void OnPreviewReport();

    QTextEdit* m_edit = nullptr;
    // Owned by the edit.
    LayoutHeldWhileHidden* m_layoutHeld = nullptr;
    QMetaObject::Connection m_editGone;
    std::vector<SReplaceID> m_replacements;
    SReplaceID m_current;
    std::string m_textLinesBuffer;
    std::string m_passBuffer;
    std::string m_monitoredPointBuffer;
};
