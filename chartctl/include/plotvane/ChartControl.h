#pragma once
// The chart control Plotvane as a host and the program's graph panels know it: its class ids and
// ProgIDs, the initialisation interface and data object that the graph panel's Copy uses, and the
// dual interfaces of the control and its automation objects as abstract classes, members in
// type-library order (put before get), each with its interface id: qobject_cast is how a host asks
// an object for one. The same members are the objects' properties and invokable methods, for late
// binding by name (QMetaObject::invokeMethod, QObject::property, a QJSEngine script).

#include <QObject>
#include <QString>
#include <QVariant>

#include <cstdint>

class QMimeData;

inline constexpr const char* kChartControlClassId = "{98098DBC-9755-43B1-BA8B-B55C8E82E8E4}";
inline constexpr const char* kChartControlProgId = "Plotvane.TeskChartCtl.1";
inline constexpr const char* kChartPageClassId = "{F75DFA16-C5E8-40A6-B1D5-106E3093D3DD}";
inline constexpr const char* kChartPageProgId = "Plotvane.TeskChartCtlPropPage.1";

class ITeskChartCtlInit {
public:
    virtual ~ITeskChartCtlInit() = default;
    // Reads the graph archive (rooted at a label manager) from the buffer during the call and keeps
    // no reference to it. 0 (S_OK), or E_FAIL (0x80004005) for a null buffer, a length below 1, a
    // damaged archive, or once the chart set was read.
    virtual std::int32_t Initialize(const void* buffer, int length) = 0;
};

// The control's data object: a new QMimeData offering the chart ("Embedded Object", "Object
// Descriptor" and a picture as "image/svg+xml" and "image/png"), for the clipboard to own.
class IDataObjectSource {
public:
    virtual ~IDataObjectSource() = default;
    virtual QMimeData* GetDataObject() = 0;
};

class ITeskChartCtl {
public:
    virtual ~ITeskChartCtl() = default;
    virtual void AboutBox() = 0;
    virtual QObject* ChartSet() = 0;
    virtual void Invalidate() = 0;
};

class IChartSet {
public:
    virtual ~IChartSet() = default;
    virtual QObject* SubSets() = 0;
    virtual void SetTopLeftSubSet(QObject* subset) = 0;
    virtual QObject* TopLeftSubSet() const = 0;
    virtual void SetTopRightSubSet(QObject* subset) = 0;
    virtual QObject* TopRightSubSet() const = 0;
    virtual void SetBottomLeftSubSet(QObject* subset) = 0;
    virtual QObject* BottomLeftSubSet() const = 0;
    virtual void SetBottomRightSubSet(QObject* subset) = 0;
    virtual QObject* BottomRightSubSet() const = 0;
    virtual QObject* XAxis() = 0;
    virtual void SetXAxisText(const QString& text) = 0;
    virtual QString XAxisText() const = 0;
    virtual void SetBottomShift(const QVariant& on) = 0;
    virtual QVariant BottomShift() const = 0;
    virtual void SetTopBottomRatio(const QVariant& ratio) = 0;
    virtual void SetTopAxisOrientation(const QVariant& upward) = 0;
    virtual QVariant TopAxisOrientation() const = 0;
    virtual void SetBottomAxisOrientation(const QVariant& upward) = 0;
    virtual QVariant BottomAxisOrientation() const = 0;
    virtual void SetDrawAxesFirst(const QVariant& on) = 0;
    virtual QVariant DrawAxesFirst() const = 0;
    virtual QObject* AxisFont() = 0;
    virtual void SetTitle(const QString& title) = 0;
    virtual QString Title() const = 0;
    virtual QObject* TitleFont() = 0;
    virtual void SetSubTitle(const QString& title) = 0;
    virtual QString SubTitle() const = 0;
    virtual QObject* SubTitleFont() = 0;
};

class IFont2 {
public:
    virtual ~IFont2() = default;
    virtual void SetFaceName(const QString& name) = 0;
    virtual QString FaceName() const = 0;
    virtual void SetHeight(int height) = 0;
    virtual int Height() const = 0;
};

class IChartSubSets {
public:
    virtual ~IChartSubSets() = default;
    virtual QObject* _NewEnum() const = 0;
    virtual QObject* Create(const QVariant& top) = 0;
    virtual void Remove(QObject* subset) = 0;
    virtual void RemoveAll() = 0;
};

class IChartSubSet {
public:
    virtual ~IChartSubSet() = default;
    virtual QObject* Charts() = 0;
    virtual QObject* Axis() = 0;
    virtual void SetAxisRangeShift1(double percent) = 0;
    virtual double AxisRangeShift1() const = 0;
    virtual void SetAxisRangeShift2(double percent) = 0;
    virtual double AxisRangeShift2() const = 0;
    virtual void SetAxisText(const QString& text) = 0;
    virtual QString AxisText() const = 0;
};

class ICharts {
public:
    virtual ~ICharts() = default;
    virtual QObject* _NewEnum() const = 0;
    virtual QObject* Create(int chartType) = 0;
    virtual void Remove(QObject* chart) = 0;
    virtual void RemoveAll() = 0;
};

class IChart {
public:
    virtual ~IChart() = default;
    virtual int ChartType() const = 0;
    virtual void AddPoint(double x, double y, const QVariant& accordingToXCoord) = 0;
    virtual void SetTitle(const QString& title) = 0;
    virtual QString Title() const = 0;
    virtual void SetTooltipText(const QString& text) = 0;
    virtual QString TooltipText() const = 0;
    virtual void SetColor(int color) = 0;
    virtual int Color() const = 0;
    virtual void SetPenWidth(int width) = 0;
    virtual int PenWidth() const = 0;
    virtual void SetPenStyle(int style) = 0;
    virtual int PenStyle() const = 0;
};

class IAxis {
public:
    virtual ~IAxis() = default;
    virtual void SetMin(double v) = 0;
    virtual double Min() const = 0;
    virtual void SetMax(double v) = 0;
    virtual double Max() const = 0;
    virtual void SetDescribeMin(const QVariant& v) = 0;
    virtual QVariant DescribeMin() const = 0;
    virtual void SetDescribeMax(const QVariant& v) = 0;
    virtual QVariant DescribeMax() const = 0;
    virtual void SetScalingType(int v) = 0;
    virtual int ScalingType() const = 0;
    virtual void SetNumberingType(int v) = 0;
    virtual int NumberingType() const = 0;
    virtual void SetStep(double v) = 0;
    virtual double Step() const = 0;
    virtual void SetAutomaticDivision() = 0;
    virtual void SetStepMultipliers(const QVariant& v) = 0;
    virtual QVariant StepMultipliers() const = 0;
    virtual void SetDecPlaceCount(const QVariant& v) = 0;
    virtual void SetDefNumberFormat() = 0;
    virtual void SetIsTextAxis(const QVariant& v) = 0;
    virtual QVariant IsTextAxis() const = 0;
    virtual void SetTextNumbers(const QVariant& v) = 0;
    virtual void SetMainMarkType(int v) = 0;
    virtual int MainMarkType() const = 0;
    virtual void SetAuxMarkType(int v) = 0;
    virtual int AuxMarkType() const = 0;
    virtual void AddCheckPoint(double coord) = 0;
    virtual void CancelCheckPoints() = 0;
    virtual void SetGrid(const QVariant& v) = 0;
    virtual QVariant Grid() const = 0;
    virtual void SetMainGrid(const QVariant& v) = 0;
    virtual QVariant MainGrid() const = 0;
    virtual void SetAuxGrid(const QVariant& v) = 0;
    virtual QVariant AuxGrid() const = 0;
    virtual void SetMainGridPenStyle(int v) = 0;
    virtual int MainGridPenStyle() const = 0;
    virtual void SetAuxGridPenStyle(int v) = 0;
    virtual int AuxGridPenStyle() const = 0;
    virtual void SetCheckPtPenStyle(int v) = 0;
    virtual int CheckPtPenStyle() const = 0;
};

#define VAROSK_TESK_CHART_CTL_INIT_IID "{1470DFAA-F876-4405-A960-AC437A7630BB}"
Q_DECLARE_INTERFACE(ITeskChartCtlInit, VAROSK_TESK_CHART_CTL_INIT_IID)
#define VAROSK_DATA_OBJECT_IID "{0000010E-0000-0000-C000-000000000046}"
Q_DECLARE_INTERFACE(IDataObjectSource, VAROSK_DATA_OBJECT_IID)
Q_DECLARE_INTERFACE(ITeskChartCtl, "{C1009AC4-9BA7-450D-BE0A-F10FE97567A4}")
Q_DECLARE_INTERFACE(IChartSet, "{0B1D9CC2-9524-44A7-818A-E9B719628562}")
Q_DECLARE_INTERFACE(IFont2, "{30F9F7CF-6452-4C85-B220-0FCB2B3C306A}")
Q_DECLARE_INTERFACE(IChartSubSets, "{6A092B03-5735-4A62-BA8D-3109341D268D}")
Q_DECLARE_INTERFACE(IChartSubSet, "{6B444EC7-DEB6-4A46-B208-4EB37C258B8D}")
Q_DECLARE_INTERFACE(ICharts, "{FC7AF188-DCA1-40B9-91D4-E8235BE53285}")
Q_DECLARE_INTERFACE(IChart, "{EDE03C48-39B4-452C-9483-C9B2FD0BC354}")
Q_DECLARE_INTERFACE(IAxis, "{58FE1124-E9E2-4CCB-A33B-BA222E89E76F}")
