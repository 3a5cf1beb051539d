#pragma once
// The first page of the correction sheet: the transformation diagram of the steel on a logarithmic
// time axis, a grid of its curve points that edits a modified diagram (with undo, redo and a reset
// to the computed diagram), a time-shift factor for that diagram, and a predefined austenite grain
// size and residual strain. The sheet asks the page on "Continue >>" whether its diagram can be
// used (IsDiagramInvalid).
//
// The page works on unshifted times: the corrections keep the times the model uses (shifted by the
// factor), LoadCorrections takes the shift off and SaveCorrections puts it on once, so pressing
// "Continue >>" any number of times never shifts a diagram twice.

#include "dialogs/NotifiableEdit.h"
#include "dialogs/ZorTabSheet.h"
#include "materials/KavrinRecord.h"
#include "materials/TtdCorrections.h"
#include "metallurgy/Metal.h"
#include "model/base/UndoRedo.h"

#include <memory>
#include <string>
#include <vector>

class C2DGraphWnd;
class CZorTableEx;

class CDlgEdit : public CZorTabPage, public INotifiableEditListener {
public:
    static constexpr unsigned IDD = 636;
    static constexpr unsigned IDS_CAPTION = 536;
    static constexpr unsigned IDC_GRID = 425;
    static constexpr unsigned IDC_GRAPH = 431;
    static constexpr unsigned IDC_REDRAW = 428;
    static constexpr unsigned IDC_RESET = 642;
    static constexpr unsigned IDC_UNDO = 1328;
    static constexpr unsigned IDC_REDO = 1474;
    static constexpr unsigned IDC_TIME_SHIFT = 1668;
    static constexpr unsigned IDC_USE_MODIFIED = 614;
    static constexpr unsigned IDC_USE_GRAIN_SIZE = 864;
    static constexpr unsigned IDC_GRAIN_SIZE = 1201;
    static constexpr unsigned IDC_USE_STRAIN = 1491;
    static constexpr unsigned IDC_STRAIN = 904;
    static constexpr unsigned IDC_DATABASE = 606;
    // Pictures of the undo, redo and reset buttons.
    static constexpr unsigned IDB_UNDO = 142;
    static constexpr unsigned IDB_REDO = 721;
    static constexpr unsigned IDB_RESET = 187;
    // Grid columns.
    static constexpr int kTreeColumn = 0;
    static constexpr int kLabelColumn = 1;
    static constexpr int kTimeColumn = 2;
    static constexpr int kTemperatureColumn = 3;

    // Answers of IsDiagramInvalid.
    enum DiagramCheck { kDiagramValid = 0, kDiagramInvalid = 1, kControlsUnreadable = 2 };

    CDlgEdit();
    ~CDlgEdit() override;

    // The host's set-up before the sheet opens: the model record filled for the last pass, the
    // steel's metallurgical model type (17, 31, 61 or -1), and the process's diagram corrections
    // with the grain size and residual strain the rolling model computed.
    void SetModelRecord(const KAVRIN_STRUCT& record) { m_model = record; }
    void SetModelType(int type) { m_modelType = type; }
    void LoadCorrections(const CKavrinCorrections& corrections, double computedGrainSize,
                         double computedResidualStrain);
    // What the host takes back on OK: the block (times shifted by the factor again), both
    // "predefined" switches, the grain size and residual strain shown and the factor. The name
    // stays: the host names the corrections after the sheet's line when IsLoadedFromDatabase.
    void SaveCorrections(CKavrinCorrections& corrections) const;
    bool IsLoadedFromDatabase() const { return m_loaded; }
    // The sheet's check on "Continue >>": kDiagramValid, kDiagramInvalid (the sheet shows 745), or
    // kControlsUnreadable (a field could not be read; its message was shown).
    int IsDiagramInvalid();

    // Number of significant digits of a time and of a temperature in the grid.
    static int TimeDigits(double time);
    static int TemperatureDigits(double temperature);
    // The curve checks on the model record; each shows its message for every rule broken.
    bool CheckCurveTimes(int curve);
    bool CheckCurveTemperatures(int curve);
    // Grain size 1 to 200 µm (686) and residual strain 0 to 1 (878).
    bool CheckRanges();
    // The caption string of a drawn curve of the bridge (500 ... 507).
    static std::string GetCurveName(unsigned curveId);

    // What the page shows and keeps; for the sheet's host and tests.
    const KAVRIN_STRUCT& GetModelRecord() const { return m_model; }
    const SModifiedDiagram& GetUserDiagram() const { return m_diagram; }
    const CUndoRedoManager* GetHistory() const { return m_history.get(); }
    const CMetal& GetMetal() const { return m_metal; }
    double GetGrainSize() const { return m_grainSize; }
    double GetResidualStrain() const { return m_residualStrain; }
    double GetTimeShift() const { return m_timeShift; }
    bool IsEdited() const { return m_edited; }
    CZorTableEx* Grid() const;
    C2DGraphWnd* Graph() const;

    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
    void OnOK() override;
    void OnEditChanged(CNotifiableEdit* edit, const std::string& previousText,
                       const std::string& newText) override;

    // Command handlers (public so that a benchmark can drive them without the event loop).
    void OnRedraw();
    void OnResetDiagram();
    void OnUndo();
    void OnRedo();
    void OnUseModified();
    void OnUsePredefined(bool grainSize);
    void OnCellEdited(int row, int col);
    // The database of diagram corrections: a set exported there replaces the page's corrections.
    void OnDatabase();

private:
    // What a grid row shows: the curve (-1 on a caption row) and the point.
    enum class Point { Caption, Upper, Nose, Lower, Start };
    struct RowInfo {
        int curve = -1;
        Point point = Point::Caption;
    };

    // Brings the page into line with the corrections loaded: switches into the model record, the
    // diagram loaded or computed, a new undo history, the grid and the drawing.
    void StartFromCorrections();
    void StoreUserDiagram();
    void LoadUserDiagram();
    // The predefined grain size and residual strain that are switched on into the model record;
    // whether either is.
    bool ApplyPredefinedValues();
    void ApplyCorrections();
    int ComputeDiagram(int givenDiagram);
    void CheckAndDraw();
    // After undo or redo: the current step into the model record and the block, shown and drawn.
    void ShowCurrentStep();
    void DrawDiagram();
    void BuildGrid();
    void FillGrid();
    void SetSheetText(const std::string& text);
    void SetSheetText(unsigned stringId);
    void UpdateControls();
    // The natural log of the factor applied to the shown and computed times; 0 while none applies.
    double LnTimeShift() const;
    bool HasBainiteFinish(const CUndoRedoCurves& step) const;
    CUndoRedoCurves& CurrentStep() const;
    void StepToModel(const CUndoRedoCurves& step);
    void ModelToStep(CUndoRedoCurves& step) const;
    double CellValue(int row, int col) const;

    SModifiedDiagram m_diagram;
    bool m_loaded = false;
    bool m_useModified = false;
    bool m_useGrainSize = false;
    bool m_useStrain = false;
    double m_grainSize = 0;
    double m_residualStrain = 0;
    double m_savedGrainSize = 0;
    double m_savedResidualStrain = 0;
    double m_computedGrainSize = 0;
    double m_computedResidualStrain = 0;
    double m_timeShift = 0;
    std::string m_name;
    KAVRIN_STRUCT m_model;
    CMetal m_metal;
    int m_modelType = 0;
    bool m_edited = false;
    std::unique_ptr<CUndoRedoManager> m_history;
    std::vector<RowInfo> m_rows;
    bool m_gridHasBainiteFinish = false;
    // The ln factor the grid's times were shown with.
    double m_gridLnShift = 0;
};
