#pragma once
// The Tesk Charts control: one label manager (by default one empty graph panel) shown in a widget
// or drawn into any painter a host hands it, persisted as a state block and offered on the
// clipboard as an embeddable chart. The program's graph panel Copy creates it by class id, runs it
// and fills it with Initialize.

#include "graph/ui/ChartControl.h"
#include "graph/ui/LabelHost.h"
#include "platform/ui/CommandTarget.h"
#include "plotvane/ChartControl.h"

#include <QByteArray>
#include <QWidget>

#include <memory>

class C2DLabel;
class CChartSet;
class CLabelManager;
class QPainter;
namespace plat {
class Archive;
class DC;
} // namespace plat

class CTeskChartCtl : public QWidget,
                      public ITeskChartCtlInit,
                      public IDataObjectSource,
                      public ITeskChartCtl,
                      public plat::com::IRunnableObject,
                      public plat::CommandTarget {
    Q_OBJECT
    Q_INTERFACES(ITeskChartCtlInit IDataObjectSource ITeskChartCtl plat::com::IRunnableObject)
    Q_PROPERTY(QObject* ChartSet READ ChartSet WRITE SetChartSet)

public:
    static constexpr std::uint32_t kStateVersion = 0x00010000;
    static constexpr int kDefaultExtentX = 13000; // HIMETRIC
    static constexpr int kDefaultExtentY = 8000;
    // The largest extent on either side (HIMETRIC, 1.5 m): more than the long side of an A0 page and
    // than a window across two 1440p screens at 100 %. Its picture at 96 dpi stays within what Qt's
    // image readers take (128 MB); a picture of ten metres would take gigabytes.
    static constexpr int kMaxExtent = 150000;
    // The smallest extent on either side (HIMETRIC): a pixel at 96 dpi (26.5). A smaller one would
    // make a picture of no pixels.
    static constexpr int kMinExtent = 27;

    explicit CTeskChartCtl(QWidget* parent = nullptr);
    ~CTeskChartCtl() override;

    // Objects of the library alive now (the module may be unloaded only at 0).
    static int LiveObjects();
    static int LivePropertyPages();

    // Shows the About box modally (reached on the object only, not by dispid).
    void AboutBox() override;

    plat::com::HRESULT Run() override { return plat::com::S_OK; }
    plat::com::HRESULT Initialize(const void* buffer, int length) override;
    QMimeData* GetDataObject() override;

    // Draws the labels onto the bounds (device units of the painter). A painter that is not the
    // control's own window (a picture, a printer, an image) gets every label, not only the invalid
    // ones, and no selection handles.
    void Draw(QPainter& painter, const QRect& bounds);
    // Marks the whole window for redrawing with background erase; nothing without a window.
    Q_INVOKABLE void Invalidate() override;

    // State: version (always saved as 1.0; any 1.x loads), extent cx and cy (32-bit
    // little-endian, HIMETRIC), the byte 1 and the archived label manager.
    Q_INVOKABLE QByteArray SaveState() const;
    // Replaces the content by the state's. Refused (false, content kept) while the chart set is
    // handed out and for a header that does not read (another version, an extent that is no size,
    // smaller than kMinExtent or larger than kMaxExtent); false after a damaged archive or one
    // whose labels are tied in chains longer, or stand over one another deeper, than the control
    // lays out (LabelAnchors.h), which leaves the default content. RefusalReason says why.
    Q_INVOKABLE bool LoadState(const QByteArray& state);

    QSize GetExtent() const { return m_extent; }
    // The size of the picture of the data object (GetDataObject). False, the extent kept, for a
    // size that is not positive, smaller than kMinExtent or larger than kMaxExtent on a side.
    Q_INVOKABLE bool SetExtent(QSize himetric);
    // Why the last LoadState or SetExtent was refused; empty after one that succeeded.
    Q_INVOKABLE QString RefusalReason() const { return m_refusal; }
    // The control's size in pixels of the screen, at least one on a side.
    QSize ExtentInPixels() const;

    CLabelManager* GetLabelManager() const { return m_manager.get(); }
    // The first label of the manager that is a graph label; null when there is none.
    C2DLabel* GetGraphLabel() const { return m_graphLabel; }
    // Once the chart set was handed out the content can no longer be replaced.
    bool IsChartSetHandedOut() const { return m_chartSetHandedOut; }
    void SetChartSetHandedOut() { m_chartSetHandedOut = true; }
    // The automation root over the panel's graph set, made on the first read and kept (a child of
    // the control); null while the control shows no graph panel.
    QObject* ChartSet() override;
    // Writing the chart set is refused as a read-only property.
    void SetChartSet(QObject*);

    bool OnCmdMsg(unsigned id, plat::CmdCode code, plat::CmdUI* ui) override;

signals:
    // One per change made through the labels' mouse or command handling (the data-changed advise).
    void dataChanged();

protected:
    bool event(QEvent* event) override;

private:
    void BuildDefaultContent();
    void AdoptManager(std::unique_ptr<CLabelManager> manager);
    void ReadManager(plat::Archive& ar);
    void CheckModified();
    bool Refuse(const std::string& reason);
    // The refusal text of an extent outside the bounds; empty for a size that is taken.
    static std::string ExtentRefusal(QSize himetric);

    // Set once the constructor is done, cleared when the destructor starts: the host sets widget
    // attributes while it is made, and Qt delivers the resulting events here at once.
    bool m_alive = false;
    LabelHost m_host;
    std::unique_ptr<CLabelManager> m_manager;
    C2DLabel* m_graphLabel = nullptr;
    QSize m_extent{kDefaultExtentX, kDefaultExtentY};
    bool m_firstDraw = true;
    bool m_chartSetHandedOut = false;
    CChartSet* m_chartSet = nullptr;
    QString m_refusal;
};
