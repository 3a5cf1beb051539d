/*
 * Shows a label manager's charts in a widget, draws them into other painters, and saves and loads
 * them as a byte block. The constructor installs default content; Initialize and LoadState replace
 * it through ReadManager. m_manager is filled only in AdoptManager, which ties the new manager to
 * the host and finds its graph label. Events and commands go to the host or the manager first, and
 * CheckModified then turns the modified flag into dataChanged. Reading ChartSet while there is a
 * graph label sets a flag that makes both loaders refuse from then on.
 */
#include "chartctl/TeskChartCtl.h"

#include "chartctl/Automation.h"
#include "chartctl/ChartData.h"
#include "chartctl/ChartStrings.h"
#include "graph/ui/GraphLabel.h"
#include "graph/ui/LabelAnchors.h"
#include "graph/ui/LabelManager.h"
#include "platform/core/Archive.h"
#include "platform/core/DeviceContext.h"
#include "platform/core/PrintfText.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace {

// Returned by reference so that the constructor and destructor change the same static that
// LiveObjects reads.
int& LiveCount()
{
    static int count = 0;
    return count;
}

} // namespace

CTeskChartCtl::CTeskChartCtl(QWidget* parent) : QWidget(parent), m_host(this, this)
{
    ++LiveCount();
    BuildDefaultContent();
    m_alive = true;
}

CTeskChartCtl::~CTeskChartCtl()
{
    // From here on event() passes everything to QWidget, so nothing reaches the manager or the
    // host while they are taken down.
    m_alive = false;
    // The automation objects go first: they reach the graph set through the control.
    delete m_chartSet;
    m_chartSet = nullptr;
    m_graphLabel = nullptr;
    m_manager.reset();
    m_host.SetManager(nullptr);
    --LiveCount();
}

int CTeskChartCtl::LiveObjects()
{
    return LiveCount();
}

// The label is given its manager and a position covering the whole logical extent before AddLabel
// takes ownership of it.
void CTeskChartCtl::BuildDefaultContent()
{
    auto manager = std::make_unique<CLabelManager>(&m_host);
    // The panel keeps its own axis font: a control does not follow the program's profile.
    auto label = std::make_unique<C2DLabel>();
    label->SetUseProfileFont(false);
    label->SetManager(manager.get());
    const QSize logical = CLabelManager::GetLogicalExtent();
    label->SetPosition(0, 0, logical.width(), logical.height());
    manager->AddLabel(std::move(label), false);
    AdoptManager(std::move(manager));
}

// m_graphLabel is cleared first because the assignment below destroys the manager it may point
// into. If several labels are graph labels, the first one by index is kept; if none is, the
// pointer stays null and ChartSet returns null.
void CTeskChartCtl::AdoptManager(std::unique_ptr<CLabelManager> manager)
{
    m_graphLabel = nullptr;
    m_manager = std::move(manager);
    m_manager->SetOwner(&m_host);
    m_host.SetManager(m_manager.get());
    // A host shows the chart as it is until the user picks a label: a new or loaded control has
    // none selected, and so no handles. The window has shown none of these labels yet, so there
    // are no handles to redraw (that redraw would make the backing image of a window never shown).
    m_manager->ClearSelection(false);
    for (int i = 0; i < m_manager->GetLabelCount(); ++i) {
        if (auto* graph = dynamic_cast<C2DLabel*>(m_manager->GetLabel(i))) {
            m_graphLabel = graph;
            break;
        }
    }
}

// The old manager is destroyed before the archive is read, so when reading throws, m_manager stays
// null. Initialize and LoadState test for exactly that and then build the default content. The
// host's pointer is cleared before the reset so that it does not dangle meanwhile.
void CTeskChartCtl::ReadManager(plat::Archive& ar)
{
    m_graphLabel = nullptr;
    m_host.SetManager(nullptr);
    m_manager.reset();
    AdoptManager(ar.ReadObjectOf<CLabelManager>());
}

// The buffer holds the bare manager archive, without the version, extent and marker that LoadState
// expects, so m_extent is left alone. Exceptions are turned into E_FAIL here and do not reach the
// caller.
plat::com::HRESULT CTeskChartCtl::Initialize(const void* buffer, int length)
{
    if (!buffer || length < 1 || m_chartSetHandedOut)
        return plat::com::E_FAIL;
    try {
        plat::Archive ar(std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(buffer),
                                                       static_cast<std::size_t>(length)));
        ReadManager(ar);
    } catch (...) {
        if (!m_manager)
            BuildDefaultContent();
        return plat::com::E_FAIL;
    }
    return plat::com::S_OK;
}

QByteArray CTeskChartCtl::SaveState() const
{
    plat::Archive ar;
    // LoadState reads these fields in the same order and widths, so both must change together. The
    // casts fix the widths: a new control writes 0x00010000, 13000, 8000 and the byte 1 ahead of
    // the manager.
    ar << kStateVersion << static_cast<std::int32_t>(m_extent.width())
       << static_cast<std::int32_t>(m_extent.height()) << static_cast<std::uint8_t>(1);
    ar.WriteObject(m_manager.get());
    const std::vector<std::uint8_t> bytes = ar.TakeBuffer();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// Returns false so that callers can store the reason and leave in one statement.
bool CTeskChartCtl::Refuse(const std::string& reason)
{
    m_refusal = QString::fromStdString(reason);
    return false;
}

std::string CTeskChartCtl::ExtentRefusal(QSize himetric)
{
    // Tested before the lower bound, since zero and negative sizes would otherwise be reported as
    // merely too small. The upper bound comes next, so 200000 by 30 is refused as too large.
    if (himetric.width() <= 0 || himetric.height() <= 0)
        return plat::Printf(chartctl::LoadString(chartctl::IDS_EXTENT_NOT_A_SIZE), himetric.width(),
                            himetric.height());
    if (himetric.width() > kMaxExtent || himetric.height() > kMaxExtent)
        return plat::Printf(chartctl::LoadString(chartctl::IDS_EXTENT_TOO_LARGE), himetric.width(),
                            himetric.height(), kMaxExtent, kMaxExtent);
    if (himetric.width() < kMinExtent || himetric.height() < kMinExtent)
        return plat::Printf(chartctl::LoadString(chartctl::IDS_EXTENT_TOO_SMALL), himetric.width(),
                            himetric.height(), kMinExtent, kMinExtent);
    return std::string();
}

// Works in two stages. Until the extent is accepted, a refusal leaves the old manager in place,
// and so does an exception from reading the header, because the handlers find m_manager still set.
// After that the old content is released, and a failed read ends in the default content.
bool CTeskChartCtl::LoadState(const QByteArray& state)
{
    m_refusal.clear();
    if (m_chartSetHandedOut)
        return Refuse(chartctl::LoadString(chartctl::IDS_STATE_CHART_SET_READ));
    try {
        plat::Archive ar(state);
        std::uint32_t version = 0;
        std::int32_t cx = 0;
        std::int32_t cy = 0;
        ar >> version >> cx >> cy;
        // Versions 1.x only; the extent must be a size a screen or a page has. A header that does
        // not read keeps the content.
        if ((version >> 16) > 1 && (version >> 16) < 0x100)
            return Refuse(plat::Printf(chartctl::LoadString(chartctl::IDS_STATE_LATER_VERSION),
                                       static_cast<int>(version >> 16), static_cast<int>(version & 0xFFFF)));
        // The major version is the upper 16 bits. 0x00010005 passes as 1.5 and 0x00020003 was
        // refused above as later version 2.3, while a major of 0, or of 0x100 and more, is
        // reported here as damage.
        if ((version >> 16) != 1)
            return Refuse(chartctl::LoadString(chartctl::IDS_STATE_DAMAGED));
        if (const std::string refusal = ExtentRefusal(QSize(cx, cy)); !refusal.empty())
            return Refuse(refusal);
        m_extent = QSize(cx, cy);
        m_host.SetManager(nullptr);
        m_graphLabel = nullptr;
        m_manager.reset();
        std::uint8_t marker = 0;
        ar >> marker;
        // The throw lands in the handlers below, which find no manager and build the default
        // content.
        if (marker != 1)
            throw plat::ArchiveException(plat::ArchiveException::badSchema);
        ReadManager(ar);
    } catch (const AnchorChainsTooLong&) {
        if (!m_manager)
            BuildDefaultContent();
        update();
        return Refuse(plat::Printf(chartctl::LoadString(chartctl::IDS_STATE_ANCHORS_TOO_LONG),
                                   kMaxAnchorDepth, kMaxAnchorValuesPerLabel));
    } catch (const LabelsNestedTooDeep&) {
        if (!m_manager)
            BuildDefaultContent();
        update();
        return Refuse(
            plat::Printf(chartctl::LoadString(chartctl::IDS_STATE_LABELS_NESTED_TOO_DEEP), kMaxParentDepth));
    } catch (...) {
        if (!m_manager)
            BuildDefaultContent();
        update();
        return Refuse(chartctl::LoadString(chartctl::IDS_STATE_DAMAGED));
    }
    update();
    return true;
}

// Changes only the stored extent, which SaveState writes and ExtentInPixels converts; the widget
// itself is not resized.
bool CTeskChartCtl::SetExtent(QSize himetric)
{
    m_refusal.clear();
    if (const std::string refusal = ExtentRefusal(himetric); !refusal.empty())
        return Refuse(refusal);
    m_extent = himetric;
    return true;
}

// HIMETRIC is 2540 units to the inch, so at 96 dpi the default 13000 by 8000 gives 491.3 by 302.4,
// rounded to 491 by 302. Without a screen, 96 dpi is assumed.
QSize CTeskChartCtl::ExtentInPixels() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpiX = screen ? screen->logicalDotsPerInchX() : 96.0;
    const double dpiY = screen ? screen->logicalDotsPerInchY() : 96.0;
    // A screen of a very low resolution would round the smallest extent to nothing.
    return QSize(std::max(1, qRound(m_extent.width() * dpiX / 2540.0)),
                 std::max(1, qRound(m_extent.height() * dpiY / 2540.0)));
}

void CTeskChartCtl::Draw(QPainter& painter, const QRect& bounds)
{
    // Shares m_firstDraw with event(), so the initial update runs once, whichever comes first.
    // Drawing a picture of a hidden control leaves it for the first paint.
    if (m_firstDraw && isVisible()) {
        m_manager->OnInitialUpdate();
        m_firstDraw = false;
    }
    plat::DC dc(painter);
    // Any other device takes a picture of the control (the clipboard's image and SVG, a host's own
    // image), which carries no selection handles.
    if (painter.device() != this) {
        m_manager->SetRedrawAll();
        dc.SetPicture(true);
    }
    // QRect's right and bottom name the last pixel inside, hence the added 1: a width of 491 from
    // 0 has right 490 and gives 491 here.
    m_manager->Draw(dc, plat::Rect{bounds.left(), bounds.top(), bounds.right() + 1, bounds.bottom() + 1});
}

void CTeskChartCtl::Invalidate()
{
    if (m_manager && m_manager->HasWindow() && isVisible()) {
        m_manager->SetRedrawAll();
        m_manager->Invalidate(true);
    }
}

void CTeskChartCtl::CheckModified()
{
    if (m_manager && m_manager->IsModified()) {
        // Cleared before the signal, so that a change made by a connected slot stays marked for
        // the next check.
        m_manager->SetModified(false);
        emit dataChanged();
    }
}

// The manager gets the command first; what it does not handle falls through to the control's own
// DispatchCmdMsg.
bool CTeskChartCtl::OnCmdMsg(unsigned id, plat::CmdCode code, plat::CmdUI* ui)
{
    if (m_manager && m_manager->OnCmdMsg(id, code, ui)) {
        CheckModified();
        return true;
    }
    return DispatchCmdMsg(id, code, ui);
}

bool CTeskChartCtl::event(QEvent* event)
{
    // The members may not be built yet when an event arrives. m_alive must stay declared before
    // m_host, so that it already reads false while the host is constructed.
    if (!m_alive)
        return QWidget::event(event);
    // Must run before the host handles this same paint event.
    if (m_firstDraw && event->type() == QEvent::Paint && m_manager) {
        m_manager->OnInitialUpdate();
        m_firstDraw = false;
    }
    if (m_host.HandleEvent(event)) {
        CheckModified();
        return true;
    }
    return QWidget::event(event);
}

QMimeData* CTeskChartCtl::GetDataObject()
{
    return new ChartData(SaveState());
}

QObject* CTeskChartCtl::ChartSet()
{
    chartctl::ClearErrorInfo();
    if (!m_graphLabel)
        return nullptr;
    // Set only once a graph label is known to exist, so a read that returns null does not block
    // later loading.
    m_chartSetHandedOut = true;
    if (!m_chartSet)
        m_chartSet = new CChartSet(this);
    return m_chartSet;
}

void CTeskChartCtl::SetChartSet(QObject*)
{
    // The setter returns nothing, so the refusal is left in the thread's error info; the argument
    // is ignored.
    chartctl::ThreadErrorInfo() = {chartctl::CTL_E_PROPERTY_READ_ONLY,
                                   QStringLiteral("Property is read-only")};
}
