#pragma once
// The child dialogs of the graphs page for what only one kind of graph has: line charts (point
// connection and marks, 1655), polygon and column charts (outline colour and fill, 1656) and
// functions (x range, 1657). Each edits every selected graph of its subset at once and tells its
// parent after each change (command 2000 of the parent dialog).

#include "graph/ui/StyleCombos.h"
#include "platform/ui/DialogBase.h"

#include <vector>

class C2DGraph;
class C2DGraphSubSet;

constexpr unsigned IDD_LINE_CHART = 1655;
constexpr unsigned IDD_POLYGON_CHART = 1656;
constexpr unsigned IDD_FUNCTION = 1657;
// The command a chart dialog sends its parent when it changed a graph.
constexpr unsigned ID_CHART_CHANGED = 2000;

constexpr unsigned IDC_CONNECT_POINTS = 1752;
constexpr unsigned IDC_MARK_COLOR = 1753;
constexpr unsigned IDC_MARK_TYPE = 1754;
constexpr unsigned IDC_MARK_SIZE = 1755;
constexpr unsigned IDC_OUTLINE_COLOR = 1756;
constexpr unsigned IDC_BRUSH_TYPE = 1757;
constexpr unsigned IDC_FUNCTION_MIN = 1758;
constexpr unsigned IDC_FUNCTION_MAX = 1759;
constexpr unsigned IDC_POLYGON_GROUP = 1760;

class C2DChartDlg : public plat::DialogBase {
public:
    C2DChartDlg(unsigned templateId, QWidget* parent);
    void SetSubSet(C2DGraphSubSet* subset) { m_subset = subset; }
    virtual void UpdateFromSelection() = 0;

protected:
    std::vector<C2DGraph*> Selected() const;
    void Notify();
    C2DGraphSubSet* m_subset = nullptr;
};

class C2DLineChartDlg : public C2DChartDlg {
public:
    explicit C2DLineChartDlg(QWidget* parent = nullptr);
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
    void UpdateFromSelection() override;

private:
    void OnConnect();
    void OnColor();
    void OnType();
    void OnMarkSize();
    void UpdateEnabling();

    CColorComboBox* m_color;
    bool m_customColor = false;
    CMarkTypeComboBox* m_type;
    CMarkSizeComboBox* m_size;
    bool m_customSize = false;
    bool m_connect = false;
};

class C2DPolygonChartDlg : public C2DChartDlg {
public:
    explicit C2DPolygonChartDlg(QWidget* parent = nullptr);
    bool OnInitDialog() override;
    void UpdateFromSelection() override;

private:
    void OnColor();
    void OnBrush();

    CColorComboBox* m_color;
    bool m_customColor = false;
    CBrushTypeComboBox* m_brush;
};

class C2DFunctionDlg : public C2DChartDlg {
public:
    explicit C2DFunctionDlg(QWidget* parent = nullptr);
    void DoDataExchange(plat::DataExchange& dx) override;
    void UpdateFromSelection() override;
    // Focus leaving the minimum or the maximum edit.
    void OnMinKillFocus();
    void OnMaxKillFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnRangeKillFocus(bool minimum);

    double m_min = 0.0;
    double m_max = 0.0;
};
