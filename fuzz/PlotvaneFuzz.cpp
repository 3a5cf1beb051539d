// Feeds untrusted bytes to the chart control as a container or the program would: the first byte
// picks the entry, the rest are the bytes:
//   0: Initialize with a graph archive, as the program's Copy does;
//   1: the control's saved state, as a container loads it.
// Whatever was accepted is drawn, saved and loaded again twice (every saved state must
// load, at the same size), rendered in each clipboard format, and read and extended through the
// automation objects: a host adds points taken from the input's last bytes (infinite, NaN, huge,
// 0 and below on a logarithmic axis among them) and draws again. Every drawing is offscreen into
// a picture large enough for the titles, the axes' values and a plot, so the axes are laid out and
// the values placed. Any crash, sanitizer report or exception leaving the control is a finding.

#include "chartctl/Automation.h"
#include "chartctl/BitmapLabel.h"
#include "chartctl/ChartData.h"
#include "chartctl/Dispatch.h"
#include "chartctl/TeskChartCtl.h"
#include "graph/Register.h"
#include "graph/ui/Register.h"
#include "platform/ui/Register.h"

#include <QApplication>
#include <QImage>
#include <QMetaProperty>
#include <QPainter>

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "plotvane_fuzz";
    static char* argv[] = {name, nullptr};
    static const std::unique_ptr<QApplication> app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto made = std::make_unique<QApplication>(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        RegisterPlatformUi();
        RegisterGraph();
        RegisterGraphUi();
        RegisterChartControlLabels();
        return made;
    }();
}

// Reads every property of the object (and of the objects its properties give) once.
void ReadAll(QObject* object, int depth)
{
    if (!object || depth > 3)
        return;
    const QMetaObject* meta = object->metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QVariant value = meta->property(i).read(object);
        if (QObject* child = value.value<QObject*>())
            ReadAll(child, depth + 1); // every object read is the control's, axis and fonts too
    }
}

// The largest picture drawn, in pixels, and the largest extent kept (HIMETRIC, that size at
// 96 dpi): room for titles, the axes' values and a plot. Each drawing that lays out axes costs
// milliseconds under the sanitizers, and more the longer the axes are.
constexpr QSize kLargestPicture(240, 180);
constexpr QSize kLargestExtent(6350, 4763);

void Draw(CTeskChartCtl& control, QSize size)
{
    QImage image(size.boundedTo(kLargestPicture).expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    control.Draw(painter, image.rect());
}

// The values a host hands the control: pairs of doubles from the input's last bytes.
std::vector<std::pair<double, double>> HostPoints(const std::uint8_t* data, std::size_t size)
{
    constexpr std::size_t kPair = 2 * sizeof(double);
    std::vector<std::pair<double, double>> points;
    for (std::size_t end = size; end >= 1 + kPair && points.size() < 2; end -= kPair) {
        double xy[2];
        std::memcpy(xy, data + end - kPair, kPair);
        points.emplace_back(xy[0], xy[1]);
    }
    return points;
}

} // namespace

// The font configuration library keeps caches for the life of the process that it never frees;
// they are not ours to report.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    EnsureApplication();
    // Longer inputs are passed over unread (LONGEST in fuzz/CMakeLists.txt, which scripts/fuzz
    // reads too: it fuzzes none longer and says so of a longer file it replays).
    if (size < 1 || size > VAROSK_FUZZ_LONGEST)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    CTeskChartCtl control;
    bool accepted = false;
    if (data[0] == 0)
        accepted =
            plat::com::Succeeded(control.Initialize(bytes.constData(), static_cast<int>(bytes.size())));
    else if (data[0] == 1)
        accepted = control.LoadState(bytes);
    else
        return 0;
    // The clipboard's pictures are drawn at the extent: a large one only costs time.
    control.SetExtent(control.GetExtent().boundedTo(kLargestExtent));
    Draw(control, control.ExtentInPixels());
    if (accepted) {
        // What the control saved must load again, and so on. (A manager places labels by parent
        // and layer as it reads them, so a child whose layer differs from the labels after it may
        // move; the bytes are then not the same, the labels are.)
        QByteArray state = control.SaveState();
        for (int round = 0; round < 2; ++round) {
            CTeskChartCtl again;
            if (!again.LoadState(state))
                std::abort();
            const QByteArray next = again.SaveState();
            if (next.size() != state.size())
                std::abort();
            state = next;
        }
    }
    {
        std::unique_ptr<QMimeData> clip(control.GetDataObject());
        for (const QString& format : clip->formats())
            (void)clip->data(format);
    }
    QObject* set = control.ChartSet();
    ReadAll(set, 0);
    if (auto* chartSet = qobject_cast<CChartSet*>(set)) {
        auto* subsets = static_cast<CChartSubSets*>(chartSet->SubSets());
        QObject* subset = subsets->Create(-1);
        chartSet->SetTopLeftSubSet(subset);
        if (auto* charts = qobject_cast<CCharts*>(static_cast<CChartSubSet*>(subset)->Charts())) {
            auto* chart = static_cast<CChart*>(charts->Create(1 + static_cast<int>(size % 3)));
            chart->AddPoint(0.0, 1.0, -1);
            chart->AddPoint(1.0, 2.0, -1);
            for (const auto& [x, y] : HostPoints(data, size))
                chart->AddPoint(x, y, -1);
            ReadAll(chart, 0);
        }
        // Linear, decimal or natural logarithm, as a host sets it.
        static_cast<CChartSubSet*>(subset)->Axis()->setProperty("ScalingType",
                                                                static_cast<int>(size / 3 % 3));
        ReadAll(subset, 0);
        Draw(control, kLargestPicture);
        chartctl::Invoke(subsets, 3, chartctl::InvokeKind::Method, {});
    }
    return 0;
}
