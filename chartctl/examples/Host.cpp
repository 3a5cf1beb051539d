// An example host of the chart control, using only what any host has: the installed package
// (find_package(Plotvane)), the ProgID, the control's interfaces and its members by name.
//
//   plotvane-host [--library libplotvane.so] build STATE [PNG]   builds a chart from nothing,
//                                                                 saves its state (and a picture)
//   plotvane-host [--library ...] show STATE PNG                  loads a state file and draws it
//   plotvane-host [--library ...] copy STATE PNG                  the chart's own Copy, the
//                                                                 clipboard's picture saved
//   plotvane-host [--library ...] paste STATE                     saves the chart on the clipboard
//   plotvane-host [--library ...] properties                      opens the control's property page
//
// Without --library the control is created by its ProgID from the user's registrations. A
// relative --library path is taken from the current folder.

#include <plotvane/Plotvane.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariant>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

const char* const kUsage =
    "usage: plotvane-host [--library FILE] build STATE [PNG]\n"
    "       plotvane-host [--library FILE] show STATE PNG\n"
    "       plotvane-host [--library FILE] copy STATE PNG\n"
    "       plotvane-host [--library FILE] paste STATE\n"
    "       plotvane-host [--library FILE] properties\n"
    "\n"
    "  build       builds a chart from nothing, saves its state (and a picture)\n"
    "  show        loads a state file and draws it\n"
    "  copy        loads a state file, chooses Copy in the chart's menu and saves the\n"
    "              picture that reached the clipboard\n"
    "  paste       saves the chart that Copy put on the clipboard\n"
    "  properties  opens the control's property page\n"
    "  --library   the chart control library to load (relative to the current folder);\n"
    "              without it the control is created by its ProgID from the user's\n"
    "              registration (plotvane-register)\n";

QObject* Create(const QString& library, const char* classIdOrProgId)
{
    QString error;
    QObject* object = library.isEmpty() ? plotvane::CreateObject(classIdOrProgId, &error)
                                        : plotvane::CreateObjectFromLibrary(library, classIdOrProgId, &error);
    if (!object)
        std::fprintf(stderr, "plotvane-host: %s\n", qPrintable(error));
    return object;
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

// Loads the state file into the control; says on stderr why it cannot.
bool LoadStateFile(QObject* control, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Fail(QString("cannot read the state file %1: %2").arg(path, file.errorString()));
        return false;
    }
    bool loaded = false;
    QMetaObject::invokeMethod(control, "LoadState", Q_RETURN_ARG(bool, loaded),
                              Q_ARG(QByteArray, file.readAll()));
    if (loaded)
        return true;
    // The control says why it refused the state.
    QString reason;
    QMetaObject::invokeMethod(control, "RefusalReason", Q_RETURN_ARG(QString, reason));
    Fail(QString("%1 holds no chart state the control can show: %2").arg(path, reason));
    return false;
}

// As a user copies the chart: a right click on it and "Copy" in its menu. The picture the copy put
// on the clipboard is saved.
bool CopyThroughTheMenu(QObject* control, const QString& path)
{
    auto* widget = qobject_cast<QWidget*>(control);
    if (!widget) {
        Fail("the control is no widget to click");
        return false;
    }
    widget->resize(491, 302);
    widget->show();
    QCoreApplication::processEvents();
    // The menu runs its own loop: it is answered from there.
    QTimer chooser;
    QObject::connect(&chooser, &QTimer::timeout, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions()) {
            if (action->text() == QLatin1String("Copy") && action->isEnabled()) {
                menu->setActiveAction(action);
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QCoreApplication::sendEvent(menu, &enter);
                return;
            }
        }
        menu->close();
    });
    chooser.start(50);
    QGuiApplication::clipboard()->clear();
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, at, widget->mapToGlobal(at), Qt::RightButton,
                          type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &click);
    }
    chooser.stop();
    // The chosen command runs after the menu has gone.
    QCoreApplication::processEvents();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat("Embedded Object") || !data->hasFormat("image/png")) {
        Fail("Copy put no chart on the clipboard");
        return false;
    }
    QFile file(path);
    const QByteArray png = data->data("image/png");
    if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size()) {
        Fail(QString("cannot write the picture %1: %2").arg(path, file.errorString()));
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
    // By its ProgID from the registration, by its class id from a library file (either works).
    std::unique_ptr<QObject> control(
        Create(library, library.isEmpty() ? kChartControlProgId : kChartControlClassId));
    if (!control || !qobject_cast<ITeskChartCtlInit*>(control.get()))
        return 1;
    if (command == "build" && !args.isEmpty()) {
        if (!Build(control.get()))
            return Fail("the control's automation objects did not make the chart");
        if (!SaveState(control.get(), args[0]))
            return 1;
        return args.size() < 2 || Picture(control.get(), args[1]) ? 0 : 1;
    }
    if (command == "show" && args.size() == 2) {
        if (!LoadStateFile(control.get(), args[0]))
            return 1;
        return Picture(control.get(), args[1]) ? 0 : 1;
    }
    if (command == "copy" && args.size() == 2) {
        if (!LoadStateFile(control.get(), args[0]))
            return 1;
        return CopyThroughTheMenu(control.get(), args[1]) ? 0 : 1;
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
        std::unique_ptr<QObject> factory(Create(library, kChartPageClassId));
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
