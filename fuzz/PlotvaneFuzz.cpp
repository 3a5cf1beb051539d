// Feeds untrusted bytes to the chart control as a container or the program would: the first byte
// picks the entry, the rest are the bytes:
//   0: Initialize with a graph archive, as the program's Copy does;
//   1: the control's saved state, as a container loads it.
// Whatever was accepted is drawn, saved and loaded again twice (every saved state must
// load, at the same size), rendered in each clipboard format, and read and extended through the
// automation objects. Any crash, sanitizer report or exception leaving the control is a finding.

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
#include <memory>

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

void Draw(CTeskChartCtl& control)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    control.Draw(painter, image.rect());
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
    if (size < 1 || size > (1u << 20))
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    CTeskChartCtl control;
    bool accepted = false;
    if (data[0] == 0)
        accepted = plat::com::Succeeded(control.Initialize(bytes.constData(), static_cast<int>(bytes.size())));
    else if (data[0] == 1)
        accepted = control.LoadState(bytes);
    else
        return 0;
    // Keep pictures small: a large extent only costs time.
    if (control.GetExtent().width() > 2000 || control.GetExtent().height() > 2000)
        control.SetExtent(QSize(1000, 800));
    Draw(control);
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
            ReadAll(chart, 0);
        }
        ReadAll(subset, 0);
        Draw(control);
        chartctl::Invoke(subsets, 3, chartctl::InvokeKind::Method, {});
    }
    return 0;
}
