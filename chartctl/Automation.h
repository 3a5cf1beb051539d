#pragma once
// The automation tree of the chart control: the chart set (the control's graph set), its subset
// collection and subsets, each subset's chart collection and charts, and axis and font objects.
// Members are Qt properties and invokable methods under their type-library names, so C++ hosts
// (through the meta-object) and scripts (QJSEngine) call them by name.
//
// Truth values read -1 or 0; a write counts as true only for -1 or a boolean true. The objects a
// collection creates are its children and stay alive, detached, after Remove; detached objects
// answer their defaults and change nothing. The chart set and each subset keep one axis object
// (and the set one object per font) as children and hand that out to every read, since a script
// host owns nothing a property read gives it; enumerators belong to the caller.
// Every object reaches the graph data through its owner on every call, so nothing outlives it.
// UI thread only.

#include "plotvane/ChartControl.h"

#include <QObject>
#include <QPointer>
#include <QVariant>

#include <vector>

class C2DGraph;
class C2DGraphSet;
class C2DGraphSubSet;
class CAxis;
class CTeskChartCtl;
struct LOGFONT;

namespace chartctl {

// The thread's error record: members clear it; a read of a put-only member sets it.
struct ErrorInfo {
    std::int32_t hresult = 0;
    QString description;
};
ErrorInfo& ThreadErrorInfo();
void ClearErrorInfo();
constexpr std::int32_t DISP_E_PARAMNOTOPTIONAL_READ = static_cast<std::int32_t>(0x800A0182u); // "cannot be read"
constexpr std::int32_t CTL_E_PROPERTY_READ_ONLY = static_cast<std::int32_t>(0x800A017Fu);

// -1 or 0; true for -1 or a boolean true only.
int FromBool(bool value);
bool ToBool(const QVariant& value);

} // namespace chartctl

class CChartSubSets;
class CChartSubSet;
class CCharts;

class CEnumVariant : public QObject {
    Q_OBJECT
public:
    explicit CEnumVariant(std::vector<QPointer<QObject>> items, int position = 0)
        : m_items(std::move(items)), m_position(position)
    {
    }
    // Up to count items from the position (fewer at the end).
    Q_INVOKABLE QList<QObject*> Next(int count);
    // False when the position passed the end (then it stays at the end).
    Q_INVOKABLE bool Skip(int count);
    Q_INVOKABLE void Reset() { m_position = 0; }
    Q_INVOKABLE QObject* Clone() const { return new CEnumVariant(m_items, m_position); }

private:
    std::vector<QPointer<QObject>> m_items;
    int m_position = 0;
};

class CFontWrapper : public QObject, public IFont2 {
    Q_OBJECT
    Q_INTERFACES(IFont2)
    Q_PROPERTY(QString FaceName READ FaceName WRITE SetFaceName)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
public:
    CFontWrapper(CTeskChartCtl* control, int index, QObject* parent = nullptr)
        : QObject(parent), m_control(control), m_index(index) {}
    QString FaceName() const;
    void SetFaceName(const QString& name);
    int Height() const;
    void SetHeight(int height);

private:
    LOGFONT* Font() const;
    QPointer<CTeskChartCtl> m_control;
    int m_index;
};

class CAxisWrapper : public QObject, public IAxis {
    Q_OBJECT
    Q_INTERFACES(IAxis)
    Q_PROPERTY(double Min READ Min WRITE SetMin)
    Q_PROPERTY(double Max READ Max WRITE SetMax)
    Q_PROPERTY(QVariant DescribeMin READ DescribeMin WRITE SetDescribeMin)
    Q_PROPERTY(QVariant DescribeMax READ DescribeMax WRITE SetDescribeMax)
    Q_PROPERTY(int ScalingType READ ScalingType WRITE SetScalingType)
    Q_PROPERTY(int NumberingType READ NumberingType WRITE SetNumberingType)
    Q_PROPERTY(double Step READ Step WRITE SetStep)
    Q_PROPERTY(QVariant StepMultipliers READ StepMultipliers WRITE SetStepMultipliers)
    Q_PROPERTY(QVariant DecPlaceCount READ PutOnly WRITE SetDecPlaceCount)
    Q_PROPERTY(QVariant IsTextAxis READ IsTextAxis WRITE SetIsTextAxis)
    Q_PROPERTY(QVariant TextNumbers READ PutOnly WRITE SetTextNumbers)
    Q_PROPERTY(int MainMarkType READ MainMarkType WRITE SetMainMarkType)
    Q_PROPERTY(int AuxMarkType READ AuxMarkType WRITE SetAuxMarkType)
    Q_PROPERTY(QVariant Grid READ Grid WRITE SetGrid)
    Q_PROPERTY(QVariant MainGrid READ MainGrid WRITE SetMainGrid)
    Q_PROPERTY(QVariant AuxGrid READ AuxGrid WRITE SetAuxGrid)
    Q_PROPERTY(int MainGridPenStyle READ MainGridPenStyle WRITE SetMainGridPenStyle)
    Q_PROPERTY(int AuxGridPenStyle READ AuxGridPenStyle WRITE SetAuxGridPenStyle)
    Q_PROPERTY(int CheckPtPenStyle READ CheckPtPenStyle WRITE SetCheckPtPenStyle)
public:
    // The X axis of the control's graph set, or the Y axis of a subset object's subset.
    // The object that hands the wrapper out is its parent, so it goes with that object at the latest.
    CAxisWrapper(CTeskChartCtl* control, QObject* parent) : QObject(parent), m_control(control) {}
    explicit CAxisWrapper(CChartSubSet* subset);

    double Min() const;
    void SetMin(double v);
    double Max() const;
    void SetMax(double v);
    QVariant DescribeMin() const;
    void SetDescribeMin(const QVariant& v);
    QVariant DescribeMax() const;
    void SetDescribeMax(const QVariant& v);
    int ScalingType() const;
    void SetScalingType(int v);
    int NumberingType() const;
    void SetNumberingType(int v);
    double Step() const;
    void SetStep(double v);
    Q_INVOKABLE void SetAutomaticDivision();
    QVariant StepMultipliers() const;
    void SetStepMultipliers(const QVariant& v);
    QVariant PutOnly() const;
    void SetDecPlaceCount(const QVariant& v);
    Q_INVOKABLE void SetDefNumberFormat();
    QVariant IsTextAxis() const;
    void SetIsTextAxis(const QVariant& v);
    void SetTextNumbers(const QVariant& v);
    int MainMarkType() const;
    void SetMainMarkType(int v);
    int AuxMarkType() const;
    void SetAuxMarkType(int v);
    Q_INVOKABLE void AddCheckPoint(double coord);
    Q_INVOKABLE void CancelCheckPoints();
    QVariant Grid() const;
    void SetGrid(const QVariant& v);
    QVariant MainGrid() const;
    void SetMainGrid(const QVariant& v);
    QVariant AuxGrid() const;
    void SetAuxGrid(const QVariant& v);
    int MainGridPenStyle() const;
    void SetMainGridPenStyle(int v);
    int AuxGridPenStyle() const;
    void SetAuxGridPenStyle(int v);
    int CheckPtPenStyle() const;
    void SetCheckPtPenStyle(int v);

private:
    CAxis* Axis() const;
    QPointer<CTeskChartCtl> m_control;
    QPointer<CChartSubSet> m_subset;
};

class CChart : public QObject, public IChart {
    Q_OBJECT
    Q_INTERFACES(IChart)
    Q_PROPERTY(int chartType READ ChartType)
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)
    Q_PROPERTY(QString TooltipText READ TooltipText WRITE SetTooltipText)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(int PenWidth READ PenWidth WRITE SetPenWidth)
    Q_PROPERTY(int PenStyle READ PenStyle WRITE SetPenStyle)
    // The line, polygon and column members, on the kinds that have them.
    Q_PROPERTY(QVariant Connect READ Connect WRITE SetConnect)
    Q_PROPERTY(int MarkType READ MarkType WRITE SetMarkType)
    Q_PROPERTY(int MarkColor READ MarkColor WRITE SetMarkColor)
    Q_PROPERTY(int MarkSize READ MarkSize WRITE SetMarkSize)
    Q_PROPERTY(int Pattern READ Pattern WRITE SetPattern)
    Q_PROPERTY(int OutlineColor READ OutlineColor WRITE SetOutlineColor)
    Q_PROPERTY(QVariant VertCols READ VertCols WRITE SetVertCols)
public:
    enum ChartTypes { pvNoChart = 0, pvLineChart = 1, pvColumnChart = 2, pvPolygonChart = 3 };
    Q_ENUM(ChartTypes)
    enum PenStyles { pvPsSolid = 0, pvPsDash = 1, pvPsDot = 2, pvPsDashDot = 3 };
    Q_ENUM(PenStyles)

    CChart(QObject* charts, int id, int kind) : QObject(charts), m_id(id), m_kind(kind) {}

    int Kind() const { return m_kind; }
    int ChartType() const;
    Q_INVOKABLE void AddPoint(double x, double y, const QVariant& accordingToXCoord);
    QString Title() const;
    void SetTitle(const QString& t);
    QString TooltipText() const;
    void SetTooltipText(const QString& t);
    int Color() const;
    void SetColor(int c);
    int PenWidth() const;
    void SetPenWidth(int w);
    int PenStyle() const;
    void SetPenStyle(int s);
    QVariant Connect() const;
    void SetConnect(const QVariant& v);
    int MarkType() const;
    void SetMarkType(int v);
    int MarkColor() const;
    void SetMarkColor(int v);
    int MarkSize() const;
    void SetMarkSize(int v);
    int Pattern() const;
    void SetPattern(int v);
    int OutlineColor() const;
    void SetOutlineColor(int v);
    QVariant VertCols() const;
    void SetVertCols(const QVariant& v);

    C2DGraph* Graph() const;
    void Detach() { m_id = 0; }

private:
    C2DGraphSubSet* SubSet() const;
    int m_id;
    int m_kind;
};

// The custom interfaces of the chart kinds, reached with qobject_cast (not by dispid).
class ILineChart {
public:
    virtual ~ILineChart() = default;
    virtual QVariant Connect() const = 0;
    virtual void SetConnect(const QVariant& v) = 0;
    virtual int MarkType() const = 0;
    virtual void SetMarkType(int v) = 0;
    virtual int MarkColor() const = 0;
    virtual void SetMarkColor(int v) = 0;
    virtual int MarkSize() const = 0;
    virtual void SetMarkSize(int v) = 0;
};

class IPolygonChart {
public:
    virtual ~IPolygonChart() = default;
    virtual int Pattern() const = 0;
    virtual void SetPattern(int v) = 0;
    virtual int OutlineColor() const = 0;
    virtual void SetOutlineColor(int v) = 0;
};

class IColumnChart {
public:
    virtual ~IColumnChart() = default;
    virtual QVariant VertCols() const = 0;
    virtual void SetVertCols(const QVariant& v) = 0;
};

#define VAROSK_ILINECHART_IID "{721713F7-860F-4F73-AB45-43945697E711}"
Q_DECLARE_INTERFACE(ILineChart, VAROSK_ILINECHART_IID)
#define VAROSK_IPOLYGONCHART_IID "{69831C99-4BCB-446C-BF3A-823CA9D67CB8}"
Q_DECLARE_INTERFACE(IPolygonChart, VAROSK_IPOLYGONCHART_IID)
#define VAROSK_ICOLUMNCHART_IID "{F3837F1C-732B-4B04-A647-268DB377D1A1}"
Q_DECLARE_INTERFACE(IColumnChart, VAROSK_ICOLUMNCHART_IID)

class CLineChart : public CChart, public ILineChart {
    Q_OBJECT
    Q_INTERFACES(ILineChart)
public:
    CLineChart(QObject* charts, int id) : CChart(charts, id, pvLineChart) {}
    QVariant Connect() const override { return CChart::Connect(); }
    void SetConnect(const QVariant& v) override { CChart::SetConnect(v); }
    int MarkType() const override { return CChart::MarkType(); }
    void SetMarkType(int v) override { CChart::SetMarkType(v); }
    int MarkColor() const override { return CChart::MarkColor(); }
    void SetMarkColor(int v) override { CChart::SetMarkColor(v); }
    int MarkSize() const override { return CChart::MarkSize(); }
    void SetMarkSize(int v) override { CChart::SetMarkSize(v); }
};

class CPolygonChart : public CChart, public IPolygonChart {
    Q_OBJECT
    Q_INTERFACES(IPolygonChart)
public:
    CPolygonChart(QObject* charts, int id, int kind = pvPolygonChart) : CChart(charts, id, kind) {}
    int Pattern() const override { return CChart::Pattern(); }
    void SetPattern(int v) override { CChart::SetPattern(v); }
    int OutlineColor() const override { return CChart::OutlineColor(); }
    void SetOutlineColor(int v) override { CChart::SetOutlineColor(v); }
};

class CColumnChart : public CPolygonChart, public IColumnChart {
    Q_OBJECT
    Q_INTERFACES(IPolygonChart IColumnChart)
public:
    CColumnChart(QObject* charts, int id) : CPolygonChart(charts, id, pvColumnChart) {}
    QVariant VertCols() const override { return CChart::VertCols(); }
    void SetVertCols(const QVariant& v) override { CChart::SetVertCols(v); }
};

class CCharts : public QObject, public ICharts {
    Q_OBJECT
    Q_INTERFACES(ICharts)
public:
    explicit CCharts(CChartSubSet* owner);
    Q_INVOKABLE QObject* _NewEnum() const;
    Q_INVOKABLE QObject* Create(int chartType);
    Q_INVOKABLE void Remove(QObject* chart);
    Q_INVOKABLE void RemoveAll();
    C2DGraphSubSet* SubSet() const;

private:
    QPointer<CChartSubSet> m_owner;
    std::vector<CChart*> m_charts;
};

class CChartSubSet : public QObject, public IChartSubSet {
    Q_OBJECT
    Q_INTERFACES(IChartSubSet)
    Q_PROPERTY(QObject* Charts READ Charts)
    Q_PROPERTY(QObject* Axis READ Axis)
    Q_PROPERTY(double AxisRangeShift1 READ AxisRangeShift1 WRITE SetAxisRangeShift1)
    Q_PROPERTY(double AxisRangeShift2 READ AxisRangeShift2 WRITE SetAxisRangeShift2)
    Q_PROPERTY(QString AxisText READ AxisText WRITE SetAxisText)
public:
    CChartSubSet(QObject* parent, C2DGraphSubSet* subset) : QObject(parent), m_subset(subset) {}
    QObject* Charts();
    QObject* Axis();
    double AxisRangeShift1() const { return AxisRangeShift(0); }
    void SetAxisRangeShift1(double v) { SetAxisRangeShift(0, v); }
    double AxisRangeShift2() const { return AxisRangeShift(1); }
    void SetAxisRangeShift2(double v) { SetAxisRangeShift(1, v); }
    QString AxisText() const;
    void SetAxisText(const QString& t);

    C2DGraphSubSet* SubSet() const { return m_subset; }
    void Detach() { m_subset = nullptr; }

private:
    double AxisRangeShift(int which) const;
    void SetAxisRangeShift(int which, double v);
    C2DGraphSubSet* m_subset;
    CCharts* m_charts = nullptr;
    QPointer<CAxisWrapper> m_axis;
};

class CChartSubSets : public QObject, public IChartSubSets {
    Q_OBJECT
    Q_INTERFACES(IChartSubSets)
public:
    explicit CChartSubSets(QObject* parent, CTeskChartCtl* control) : QObject(parent), m_control(control) {}
    Q_INVOKABLE QObject* _NewEnum() const;
    Q_INVOKABLE QObject* Create(const QVariant& top);
    Q_INVOKABLE void Remove(QObject* subset);
    Q_INVOKABLE void RemoveAll();
    // The member bound to the subset, or the subset of a member; null for strangers.
    CChartSubSet* Find(const C2DGraphSubSet* subset) const;
    C2DGraphSubSet* SubSetOf(QObject* object) const;

private:
    C2DGraphSet* GraphSet() const;
    QPointer<CTeskChartCtl> m_control;
    std::vector<CChartSubSet*> m_subsets;
};

class CChartSet : public QObject, public IChartSet {
    Q_OBJECT
    Q_INTERFACES(IChartSet)
    Q_PROPERTY(QObject* SubSets READ SubSets)
    Q_PROPERTY(QObject* TopLeftSubSet READ TopLeftSubSet WRITE SetTopLeftSubSet)
    Q_PROPERTY(QObject* TopRightSubSet READ TopRightSubSet WRITE SetTopRightSubSet)
    Q_PROPERTY(QObject* BottomLeftSubSet READ BottomLeftSubSet WRITE SetBottomLeftSubSet)
    Q_PROPERTY(QObject* BottomRightSubSet READ BottomRightSubSet WRITE SetBottomRightSubSet)
    Q_PROPERTY(QObject* XAxis READ XAxis)
    Q_PROPERTY(QString XAxisText READ XAxisText WRITE SetXAxisText)
    Q_PROPERTY(QVariant BottomShift READ BottomShift WRITE SetBottomShift)
    Q_PROPERTY(QVariant TopBottomRatio READ PutOnly WRITE SetTopBottomRatio)
    Q_PROPERTY(QVariant TopAxisOrientation READ TopAxisOrientation WRITE SetTopAxisOrientation)
    Q_PROPERTY(QVariant BottomAxisOrientation READ BottomAxisOrientation WRITE SetBottomAxisOrientation)
    Q_PROPERTY(QVariant DrawAxesFirst READ DrawAxesFirst WRITE SetDrawAxesFirst)
    Q_PROPERTY(QObject* AxisFont READ AxisFont)
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)
    Q_PROPERTY(QObject* TitleFont READ TitleFont)
    Q_PROPERTY(QString SubTitle READ SubTitle WRITE SetSubTitle)
    Q_PROPERTY(QObject* SubTitleFont READ SubTitleFont)
public:
    explicit CChartSet(CTeskChartCtl* control);

    QObject* SubSets();
    QObject* TopLeftSubSet() const { return Corner(0); }
    void SetTopLeftSubSet(QObject* s) { SetCorner(0, s); }
    QObject* TopRightSubSet() const { return Corner(1); }
    void SetTopRightSubSet(QObject* s) { SetCorner(1, s); }
    QObject* BottomLeftSubSet() const { return Corner(2); }
    void SetBottomLeftSubSet(QObject* s) { SetCorner(2, s); }
    QObject* BottomRightSubSet() const { return Corner(3); }
    void SetBottomRightSubSet(QObject* s) { SetCorner(3, s); }
    QObject* XAxis();
    QString XAxisText() const;
    void SetXAxisText(const QString& t);
    QVariant BottomShift() const;
    void SetBottomShift(const QVariant& v);
    QVariant PutOnly() const;
    void SetTopBottomRatio(const QVariant& v);
    QVariant TopAxisOrientation() const;
    void SetTopAxisOrientation(const QVariant& v);
    QVariant BottomAxisOrientation() const;
    void SetBottomAxisOrientation(const QVariant& v);
    QVariant DrawAxesFirst() const;
    void SetDrawAxesFirst(const QVariant& v);
    QObject* AxisFont();
    QString Title() const;
    void SetTitle(const QString& t);
    QObject* TitleFont();
    QString SubTitle() const;
    void SetSubTitle(const QString& t);
    QObject* SubTitleFont();

private:
    C2DGraphSet* GraphSet() const;
    QVariant Flag(bool (C2DGraphSet::*get)() const) const;
    void SetFlag(void (C2DGraphSet::*put)(bool), const QVariant& v);
    QObject* Corner(int corner) const;
    void SetCorner(int corner, QObject* subset);
    QObject* Font(int index);

    QPointer<CTeskChartCtl> m_control;
    CChartSubSets* m_subsets = nullptr;
    QPointer<CAxisWrapper> m_xAxis;
    QPointer<CFontWrapper> m_fonts[3]; // axis, title, subtitle
};
