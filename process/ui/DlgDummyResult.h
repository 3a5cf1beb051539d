#pragma once
// CDlgDummyResult: the warning a calculation shows when the austenite started to transform between
// two rolling passes (dialog 657 "Warning"). Its graph window 1013 shows the steel's transformation
// diagram as the metallurgy bridge drew it with the rolling temperature curve of that interval,
// titled with the warning and the line naming the mill, the pass and the depth. Continue (IDOK)
// goes on with the calculation, Cancel (IDCANCEL), Escape and the close box cancel it.

#include "dialogs/ZorDialogBase.h"
#include "graph/Points.h"

#include <string>

class C2DGraphWnd;
class CMetal;
class CZorDoc;
struct KAVRIN_STRUCT;

class CDlgDummyResult : public CZorDialogBase {
public:
    static constexpr unsigned IDD = 657;
    static constexpr unsigned IDC_GRAPH = 1013;

    explicit CDlgDummyResult(QWidget* parent = nullptr);

    // What the graph shows; none is owned, and each must outlive the dialog. The model record gives
    // the critical temperatures, the bridge the diagram's curves, the curve the rolling temperatures.
    void SetModelRecord(const KAVRIN_STRUCT* record) { m_record = record; }
    void SetMetal(const CMetal* metal) { m_metal = metal; }
    void SetCurve(const C2DPointArray* curve) { m_curve = curve; }
    void SetMessage(std::string message) { m_message = std::move(message); }
    const std::string& GetMessage() const { return m_message; }

    // Bold titles (the subtitle, the message, in blue), then the graph.
    bool OnInitDialog() override;
    // Fills the graph window's set from the record, the bridge and the curve; nothing without them.
    void BuildGraph();

    C2DGraphWnd* GetGraphWnd() const { return m_graph; }
    // The colour of a diagram curve of the bridge by its id (GetAusteniteWarningCurveColor).
    static COLORREF GetCurveColor(unsigned curveId);

private:
    std::string m_message;
    const KAVRIN_STRUCT* m_record = nullptr;
    const CMetal* m_metal = nullptr;
    const C2DPointArray* m_curve = nullptr;
    C2DGraphWnd* m_graph = nullptr;
};

// Shows the warning for the document's run, without a parent window, on the model record and the
// bridge of the current calculation mode; the dialog result.
int RunAusteniteWarning(CZorDoc& doc, const C2DPointArray& curve, const std::string& message);
