#pragma once
// The table and graph page of a tabulated condition value: a two-column table of points on the left
// and a live graph of the same points on the right, with adding, inserting, deleting and sorting
// rows from the keyboard or the table's context menu. CFceCurve draws the page's point list in
// place, so the graph follows every change without being rebuilt. A page that offers a table over
// temperature and one over time keeps both and switches between them (UseTemperatureTable,
// UseTimeTable).

#include "conditions/ui/ConditionTableEx.h"
#include "conditions/ui/ConditionsDialog.h"
#include "graph/LineChart.h"

#include <memory>
#include <optional>
#include <string>

class C2DGraphWnd;
class QGridLayout;

class CFceCurve : public C2DLineChartSkeleton {
public:
    CFceCurve(const ConditionSpace::PointList* points, const graph::_2D_GRAPH_DATA& data);
    void SetPoints(const ConditionSpace::PointList* points) { m_points = points; }

    int GetPointCount() const override { return m_points ? static_cast<int>(m_points->size()) : 0; }
    C2DPoint GetPoint(int index) const override;
    std::unique_ptr<C2DGraph> Clone() const override;

private:
    const ConditionSpace::PointList* m_points;
    graph::_2D_GRAPH_DATA m_data;
};

class CDlgTabGraf : public CConditionsDialog {
public:
    static constexpr unsigned IDC_TABLE = 2319;
    static constexpr unsigned IDC_GRAPH = 2320;
    static constexpr unsigned ID_APPEND_ROW = 41021;
    static constexpr unsigned ID_INSERT_ROW = 41022;
    static constexpr unsigned ID_DELETE_ROW = 41023;
    static constexpr unsigned ID_SORT_TABLE = 2836;

    explicit CDlgTabGraf(unsigned templateId, QWidget* parent = nullptr);
    ~CDlgTabGraf() override;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    void AppendRow();
    void InsertRow(int row);
    void DeleteRow(int row);
    void SortRows();
    // Column 0 is headed with the graph's X-axis quantity, column 1 with the value axis's.
    void FillTable(const ConditionSpace::PointList& points);
    // Shows the table over temperature or over time: the list of that mode becomes the current
    // one (the list shown so far when no mode was chosen before; two points (0, 0) for a mode met
    // for the first time), the list left is kept for a switch back; column 0 takes the lowest
    // temperature or time as its lower bound, the X axis the temperature or time title, and
    // DependencyCode becomes 1 or 5.
    void UseTemperatureTable();
    void UseTimeTable();
    // The menu of a right click on row (-1: none).
    plat::MenuItem BuildPopupMenu(int clickedRow, std::map<unsigned, bool>& enabled) const;
    // The colour of hidden graphs: the grey of disabled text, or a shade darker than the window
    // where that grey is the window's own colour.
    static COLORREF HiddenGraphColor(COLORREF window, COLORREF grayText);

    CConditionTableEx& Table() { return *m_table; }
    ConditionSpace::PointList& Points() { return m_points; }
    const ConditionSpace::PointList& Points() const { return m_points; }

    int DependencyCode = -1;
    std::string ValueName;
    std::string GraphTitle;
    std::string ValueTitle;
    std::string TemperatureTitle;
    std::string TimeTitle;
    std::string CurveName;
    std::string WindowTitle;
    double LowestTemperature = 0.0;
    double LowestTime = 0.0;
    double Column0Min = 0.0; // in force
    double Column0Max = 0.0;
    double ValueMin = 0.0;
    double ValueMax = 0.0;
    int BoundCheck0 = 0;
    int BoundCheck1 = 0;
    int ColumnFlag0 = 0; // lower bound only
    int ColumnFlag1 = 0;
    int ColumnWidth = 70;

protected:
    // Called after every row operation (the OK state of a derived page).
    virtual void OnPointsChanged() {}
    QGridLayout* m_layout = nullptr;

private:
    void CreateGraph();
    bool OnTableNotify(const plat::GridNotify& notify);
    void AfterRowOperation(int focusRow);
    void Redraw();
    enum class TableMode { None, Temperature, Time };
    void UseTable(TableMode mode);

    ConditionSpace::PointList m_points; // the current list, the one the table and the curve show
    TableMode m_mode = TableMode::None;
    // The list of the mode not shown, once that mode was left.
    std::optional<ConditionSpace::PointList> m_temperaturePoints;
    std::optional<ConditionSpace::PointList> m_timePoints;
    CConditionTableEx* m_table = nullptr;
    C2DGraphWnd* m_graph = nullptr;
    CFceCurve* m_curve = nullptr;
};
