#pragma once
// The correction sheet that a properties run shows once, before the final cooling metallurgy:
// "Continue >>" goes on with the corrections, "Cancel calculations" cancels the run. Two lines name
// the active corrections (the diagram's, 900, and the properties', 902). Its property page edits
// the structure shares and property factors, with a button to the database of such corrections.

#include "dialogs/NotifiableEdit.h"
#include "dialogs/ZorTabSheet.h"
#include "materials/ui/MechPropertiesCorrector.h"

#include <array>
#include <string>

class CMetCorrections;
class QLabel;

class CAdaptationAndCorrectionSheet : public CZorTabSheet {
public:
    static constexpr unsigned IDD = 391;
    static constexpr unsigned IDC_DIAGRAM_TEXT = 900;
    static constexpr unsigned IDC_PROPERTIES_TEXT = 902;

    explicit CAdaptationAndCorrectionSheet(QWidget* parent = nullptr, int initialPage = 0);

    void SetDiagramCorrectionsText(const std::string& text);
    void SetPropertyCorrectionsText(const std::string& text);
    const std::string& GetDiagramCorrectionsText() const { return m_diagramText; }
    const std::string& GetPropertyCorrectionsText() const { return m_propertiesText; }

protected:
    bool OnInitDialog() override;
    // A diagram page whose diagram cannot be used (745) keeps the sheet open; then the pages' OK.
    void OnOK() override;

private:
    std::string m_diagramText;
    std::string m_propertiesText;
};

class CMechanicalPropertiesCorrector : public CZorTabPage, public INotifiableEditListener {
public:
    static constexpr unsigned IDD = 454;
    static constexpr unsigned IDS_CAPTION = 537;
    static constexpr unsigned IDC_USE_SHARES = 592;
    static constexpr unsigned IDC_USE_CORRECTIONS = 1490;
    static constexpr unsigned IDC_DATABASE = 607;
    using Values = std::array<double, CDlgMechanicalPropertiesCorrector::kValueCount>;
    // Edits and up-downs in the order of CDlgMechanicalPropertiesCorrector's values.
    static constexpr std::array<unsigned, CDlgMechanicalPropertiesCorrector::kValueCount> kEditIds = {
        1095, 1023, 1021, 1025, 912, 914, 916, 918, 1010, 1012};
    static constexpr std::array<unsigned, CDlgMechanicalPropertiesCorrector::kValueCount> kSpinIds = {
        1096, 1063, 1065, 1067, 920, 922, 924, 927, 1142, 1143};

    explicit CMechanicalPropertiesCorrector(unsigned templateId = IDD, QWidget* parent = nullptr);

    // Record to page (the loaded flag set) and page to record.
    void LoadCorrections(const CMetCorrections& record);
    void SaveCorrections(CMetCorrections& record) const;
    // Set by the host: the shares switch is then cleared and cannot be set.
    void SetSharesLock(bool lock) { m_sharesLock = lock; }
    bool IsLoadedFromDatabase() const { return m_loaded; }
    const Values& GetValues() const { return m_values; }

    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnKillActive() override;
    void OnOK() override;
    void OnEditChanged(CNotifiableEdit* edit, const std::string& previousText, const std::string& newText) override;

    // The database button: the stored corrections, the page's own as the import source; a record
    // exported there is loaded into the page and names the property corrections.
    void OnCorrectionsDatabase();

private:
    void SetSheetText(unsigned stringId);
    void UpdateEnabling();
    void SetPositions();

    Values m_values{};
    bool m_useShares = false;
    bool m_useCorrections = false;
    bool m_sharesLock = false;
    std::string m_name;
    bool m_loaded = false;
};

class CIraDbRecord;
struct KAVRIN_STRUCT;
// Shows the sheet on a process's corrections record: the two lines name its diagram and property
// corrections; the diagram page (page 0) shows the diagram of the model record (filled with the
// chemistry and the last pass's average grain size and residual strain) for the model type and
// edits the diagram corrections, the property page (page 1) the property corrections. Both are
// written back on "Continue >>" (IDOK); Cancel (IDCANCEL) leaves the record untouched. Runs under
// the "English" number format.
int RunCorrectionSheet(CIraDbRecord& corrections, const KAVRIN_STRUCT& model, int modelType, QWidget* parent);

// Makes the process's calculations show the sheet on the process's corrections record (the layout
// is backed up after "Continue >>"). The program calls it once at start-up.
void InstallCorrectionSheet();
