// An example host of the chart control, using only what any host has: the class id, the
// control's interfaces and its members by name.
//
//   plotvane-host [--library libplotvane.so] build STATE [PNG]   builds a chart from nothing,
//                                                                 saves its state (and a picture)
//   plotvane-host [--library ...] show STATE PNG                  loads a state file and draws it
//   plotvane-host [--library ...] paste STATE                     saves the chart on the clipboard
//   plotvane-host [--library ...] properties                      opens the control's property page
//
// Without --library the control is created by its class id from the user's registrations. A
// relative --library path is taken from the current folder.

#include "graph/ui/ChartControl.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPluginLoader>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariant>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

const char* const kPageClassId = "{F75DFA16-C5E8-40A6-B1D5-106E3093D3DD}";

const char* const kUsage =
    "usage: plotvane-host [--library FILE] build STATE [PNG]\n"
    "       plotvane-host [--library FILE] show STATE PNG\n"
    "       plotvane-host [--library FILE] paste STATE\n"
    "       plotvane-host [--library FILE] properties\n"
    "\n"
    "  build       builds a chart from nothing, saves its state (and a picture)\n"
    "  show        loads a state file and draws it\n"
    "  paste       saves the chart that Copy put on the clipboard\n"
    "  properties  opens the control's property page\n"
    "  --library   the chart control library to load (relative to the current folder);\n"
    "              without it the control is created from the user's registration\n";

QObject* Create(const QString& library, const char* classId)
{
    const plat::com::Guid clsid = *plat::com::Guid::Parse(classId);
    if (library.isEmpty()) {
        QObject* object = nullptr;
        return plat::com::Succeeded(plat::com::CoCreateInstance(clsid, &object)) ? object : nullptr;
    }
    // A plugin loader looks for a relative name in Qt's library paths, not in the current folder.
    QPluginLoader loader(QFileInfo(library).absoluteFilePath());
    auto* module = qobject_cast<plat::com::IComModule*>(loader.instance());
    if (!module)
        std::fprintf(stderr, "%s\n", qPrintable(loader.errorString()));
    return module ? module->CreateInstance(clsid) : nullptr;
}

QObject* Get(QObject* object, const char* name)
{
    return object ? object->property(name).value<QObject*>() : nullptr;
}

QObject* Call(QObject* object, const char* method, QVariant argument)
{
    QObject* result = nullptr;
    if (object)
        QMetaObject::invokeMethod(object, method, Q_RETURN_ARG(QObject*, result), Q_ARG(QVariant, argument));
    return result;
}

bool Build(QObject* control)
{
    QObject* set = Get(control, "ChartSet");
    QObject* subset = Call(Get(set, "SubSets"), "Create", -1);
    if (!subset)
        return false;
    set->setProperty("Title", "Rolling temperatures");
    set->setProperty("XAxisText", "Stand|-");
    set->setProperty("TopLeftSubSet", QVariant::fromValue(subset));
    subset->setProperty("AxisText", "Temperature|°C");
    QObject* chart = nullptr;
    QMetaObject::invokeMethod(Get(subset, "Charts"), "Create", Q_RETURN_ARG(QObject*, chart), Q_ARG(int, 1));
    if (!chart)
        return false;
    chart->setProperty("Title", "Surface");
    const double temperatures[] = {1080, 1050, 1010, 990, 960};
    for (int stand = 0; stand < 5; ++stand)
        QMetaObject::invokeMethod(chart, "AddPoint", Q_ARG(double, stand + 1),
                                  Q_ARG(double, temperatures[stand]), Q_ARG(QVariant, -1));
    QMetaObject::invokeMethod(control, "Invalidate");
    return true;
}

// Says on stderr what went wrong; the exit code of a failed command.
int Fail(const QString& what)
{
    std::fprintf(stderr, "plotvane-host: %s\n", qPrintable(what));
    return 1;
}

bool SaveState(QObject* control, const QString& path)
{
    QByteArray state;
    QMetaObject::invokeMethod(control, "SaveState", Q_RETURN_ARG(QByteArray, state));
    if (state.isEmpty()) {
        Fail("the control gave no state to save");
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(state) != state.size()) {
        Fail(QString("cannot write the state file %1: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

bool Picture(QObject* control, const QString& path)
{
    auto* widget = qobject_cast<QWidget*>(control);
    if (!widget) {
        Fail("the control is no widget to draw");
        return false;
    }
    widget->resize(491, 302);
    QImage image(widget->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    widget->render(&image);
    if (!image.save(path, "PNG")) {
        Fail(QString("cannot write the picture %1").arg(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Before the application: the usage needs no display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString library;
    if (args.size() >= 2 && args[0] == "--library") {
        library = args[1];
        args = args.mid(2);
    }
    if (args.isEmpty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const QString command = args.takeFirst();
    std::unique_ptr<QObject> control(Create(library, kChartControlClassId));
    if (!control || !qobject_cast<ITeskChartCtlInit*>(control.get())) {
        std::fprintf(stderr, "The Tesk Charts Control is not installed or not registered.\n");
        return 1;
    }
    if (command == "build" && !args.isEmpty()) {
        if (!Build(control.get()))
            return Fail("the control's automation objects did not make the chart");
        if (!SaveState(control.get(), args[0]))
            return 1;
        return args.size() < 2 || Picture(control.get(), args[1]) ? 0 : 1;
    }
    if (command == "show" && args.size() == 2) {
        QFile file(args[0]);
        if (!file.open(QIODevice::ReadOnly))
            return Fail(QString("cannot read the state file %1: %2").arg(args[0], file.errorString()));
        bool loaded = false;
        QMetaObject::invokeMethod(control.get(), "LoadState", Q_RETURN_ARG(bool, loaded),
                                  Q_ARG(QByteArray, file.readAll()));
        if (!loaded)
            return Fail(QString("%1 holds no chart state the control can read (damaged, or not made by "
                                "\"plotvane-host build\")")
                            .arg(args[0]));
        return Picture(control.get(), args[1]) ? 0 : 1;
    }
    if (command == "paste" && args.size() == 1) {
        // The chart on the clipboard is the class id (16 bytes) and the control's state.
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        const QByteArray embedded = data ? data->data("Embedded Object") : QByteArray();
        bool loaded = false;
        if (embedded.size() > 16)
            QMetaObject::invokeMethod(control.get(), "LoadState", Q_RETURN_ARG(bool, loaded),
                                      Q_ARG(QByteArray, embedded.mid(16)));
        if (!loaded)
            return Fail("the clipboard holds no chart of the control (use Copy on a graph panel first)");
        return SaveState(control.get(), args[0]) ? 0 : 1;
    }
    if (command == "properties") {
        std::unique_ptr<QObject> factory(Create(library, kPageClassId));
        QWidget* page = nullptr;
        if (factory)
            QMetaObject::invokeMethod(factory.get(), "CreatePageWidget", Q_RETURN_ARG(QWidget*, page));
        if (!page)
            return Fail("the control's property page could not be made");
        QDialog sheet;
        sheet.setWindowTitle("Tesk Charts Control Properties");
        auto* layout = new QVBoxLayout(&sheet);
        layout->addWidget(page);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &sheet);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &sheet, &QDialog::accept);
        layout->addWidget(buttons);
        // Nobody can answer a sheet on the offscreen platform: it is shown and closed at once.
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            QTimer::singleShot(0, &sheet, &QDialog::accept);
        sheet.exec();
        return 0;
    }
    std::fprintf(stderr, "unknown command\n");
    return 2;
}
