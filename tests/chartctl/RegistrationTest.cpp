// The built library: its registration through plotvane-register in a scratch folder, creation by
// class id and ProgID, the codes of a failed registration, and the program's Copy into the real
// control with a host pasting what it put on the clipboard.

#include "tests/chartctl/ScratchRegistry.h"
#include "tests/graph_ui/GraphUiTestSupport.h"

#include "chartctl/ChartData.h"
#include "chartctl/ChartModule.h"
#include "chartctl/TeskChartCtl.h"
#include "graph/ui/ChartControl.h"
#include "platform/store/Registry.h"
#include "plotvane/TeskChartCtl.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QPluginLoader>
#include <QProcess>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <gtest/gtest.h>

using namespace chartctl_test;
using namespace gui_test;

namespace {

const char* const kClassKey = "Software\\Classes\\CLSID\\{98098DBC-9755-43B1-BA8B-B55C8E82E8E4}";

QObject* qt_plugin_instance_of(void* handle)
{
    using Instance = QObject* (*)();
    auto instance = reinterpret_cast<Instance>(dlsym(handle, "qt_plugin_instance"));
    return instance ? instance() : nullptr;
}

plat::com::Guid ControlClass()
{
    return *plat::com::Guid::Parse(kChartControlClassId);
}

} // namespace

TEST(ChartRegistration, RegistersOnceAndUnregistersCompletely)
{
    ScratchRegistry registry;
    ASSERT_EQ(registry.Tool(), 0);
    const QByteArray first = registry.ClassesFile();
    ASSERT_FALSE(first.isEmpty());
    ASSERT_EQ(registry.Tool(), 0);
    EXPECT_EQ(registry.ClassesFile(), first);

    plat::Registry control(kClassKey);
    EXPECT_EQ(control.GetString("MiscStatus", ""), "131217");
    EXPECT_EQ(control.GetString("ThreadingModel", ""), "Apartment");
    EXPECT_EQ(control.GetString("UserType", ""), "Tesk Charts Control");
    EXPECT_EQ(control.GetString("Version", ""), "1.0");
    EXPECT_EQ(plat::Registry("Software\\Classes\\CLSID\\{F75DFA16-C5E8-40A6-B1D5-106E3093D3DD}").GetString("UserType", ""),
              "Tesk Charts Control Property Page");
    EXPECT_EQ(plat::com::ClassFromProgId(kChartControlProgId), ControlClass());

    QObject* object = nullptr;
    ASSERT_EQ(plat::com::CoCreateInstance(ControlClass(), &object), plat::com::S_OK);
    std::unique_ptr<QObject> created(object);
    EXPECT_NE(qobject_cast<ITeskChartCtlInit*>(object), nullptr);
    EXPECT_NE(qobject_cast<IDataObjectSource*>(object), nullptr);
    created.reset();

    ASSERT_EQ(registry.Tool(true), 0);
    EXPECT_EQ(plat::com::CoCreateInstance(ControlClass(), &object), plat::com::REGDB_E_CLASSNOTREG);
    EXPECT_FALSE(plat::com::ClassFromProgId(kChartControlProgId));
    EXPECT_FALSE(plat::Registry("Software\\Classes\\TypeLib\\{F3E827B8-7BB9-4FA8-9ACD-8FEDBD9A7860}").Exists());
    // Nothing else was registered: no file of registrations stays, not even after a second /u.
    const QString classes = registry.folder.path() + "/Tesk Ltd./Classes.ini";
    EXPECT_FALSE(QFile::exists(classes));
    ASSERT_EQ(registry.Tool(true), 0);
    EXPECT_FALSE(QFile::exists(classes));
}

TEST(ChartRegistration, EntryPointsAndTheirCodes)
{
    void* handle = dlopen(LibraryPath().toUtf8().constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    using Entry = plat::com::HRESULT (*)();
    auto registerServer = reinterpret_cast<Entry>(dlsym(handle, "DllRegisterServer"));
    auto canUnload = reinterpret_cast<Entry>(dlsym(handle, "DllCanUnloadNow"));
    ASSERT_TRUE(registerServer && canUnload);
    // Only the entry points leave the library: none of its graph or platform code.
    EXPECT_EQ(dlsym(handle, "_Z13RegisterGraphv"), nullptr);
    EXPECT_EQ(dlsym(handle, "_ZN4plat10LoadStringEj"), nullptr);
    EXPECT_EQ(canUnload(), plat::com::S_OK);
    using GetClassObject = plat::com::HRESULT (*)(const char*, QObject**);
    auto getClassObject = reinterpret_cast<GetClassObject>(dlsym(handle, "DllGetClassObject"));
    ASSERT_TRUE(getClassObject);
    QObject* factory = nullptr;
    EXPECT_EQ(getClassObject(kChartControlClassId, &factory), plat::com::S_OK);
    EXPECT_NE(qobject_cast<plat::com::IComModule*>(factory), nullptr);
    EXPECT_EQ(getClassObject("{A19ECC9A-810A-44BB-9F08-C3499009DBE9}", &factory), static_cast<plat::com::HRESULT>(0x80040111u));
    EXPECT_EQ(factory, nullptr);
    {
        // While a control lives the library stays.
        std::unique_ptr<QObject> control(qobject_cast<plat::com::IComModule*>(qt_plugin_instance_of(handle))->CreateInstance(
            *plat::com::Guid::Parse(kChartControlClassId)));
        EXPECT_EQ(canUnload(), plat::com::S_FALSE);
    }
    EXPECT_EQ(canUnload(), plat::com::S_OK);

    // A registry that cannot be written (its folder lies below a file): the type library fails first.
    QTemporaryDir scratch;
    QFile blocker(scratch.path() + "/file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const std::string previous = plat::Registry::SetLocationForTests((scratch.path() + "/file/sub").toStdString());
    EXPECT_EQ(registerServer(), static_cast<plat::com::HRESULT>(0x80040200u));
    plat::Registry::SetLocationForTests(previous);
    // The class object is the library's plugin root: released, as a caller of DllGetClassObject
    // releases it, before the library goes.
    delete qt_plugin_instance_of(handle);
    dlclose(handle);
}

TEST(ChartCopy, TheProgramsCopyReachesAHostPixelForPixel)
{
    ScratchRegistry registry;
    ASSERT_EQ(registry.Tool(), 0);
    Window window;
    auto* panel = window.Add(std::make_unique<C2DLabel>(&window.manager, LineSet({10, 20}).release()));
    panel->SetUseProfileFont(false);
    InitGraphOle();
    ASSERT_TRUE(panel->OnCopy());
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->hasFormat("Embedded Object"));
    const QByteArray embedded = data->data("Embedded Object");
    EXPECT_EQ(data->data("Object Descriptor").size(), 106);

    // A host pastes the embedded object into a control of its own and draws it.
    CTeskChartCtl host;
    ASSERT_TRUE(host.LoadState(ChartData::StateOfEmbeddedObject(embedded)));
    const QSize size(400, 250);
    QImage pasted(size, QImage::Format_RGB32);
    pasted.fill(Qt::white);
    {
        QPainter painter(&pasted);
        host.Draw(painter, QRect(QPoint(0, 0), size));
    }
    QImage program(size, QImage::Format_RGB32);
    program.fill(Qt::white);
    {
        QPainter painter(&program);
        plat::DC dc(painter);
        window.manager.SetRedrawAll();
        window.manager.Draw(dc, plat::Rect{0, 0, size.width(), size.height()});
    }
    EXPECT_EQ(pasted, program);

    // Stopping the services leaves a plain copy of every format.
    TermGraphOle();
    const QMimeData* kept = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->data("Embedded Object"), embedded);
    EXPECT_TRUE(kept->hasFormat("image/png"));
    EXPECT_TRUE(kept->hasFormat("image/svg+xml"));
    registry.Tool(true);
}

TEST(ChartCopy, ThePastedChartHasTheSizeOfTheWindowItCameFrom)
{
    ScratchRegistry registry;
    ASSERT_EQ(registry.Tool(), 0);
    // A window of 500 by 200 pixels at 120 dpi: 10583 by 4233 hundredths of a millimetre.
    Window window(QSize(500, 200));
    window.owner.image.setDotsPerMeterX(4724);
    window.owner.image.setDotsPerMeterY(4724);
    auto* panel = window.Add(std::make_unique<C2DLabel>(&window.manager, LineSet({10, 20}).release()));
    panel->SetUseProfileFont(false);
    InitGraphOle();
    ASSERT_TRUE(panel->OnCopy());
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    const QByteArray state = ChartData::StateOfEmbeddedObject(data->data("Embedded Object"));
    // A plain 1.0 state: the copy of a window is drawn as any other chart.
    EXPECT_EQ(state.left(4), QByteArray::fromHex("00000100"));
    CTeskChartCtl host;
    ASSERT_TRUE(host.LoadState(state));
    EXPECT_EQ(host.GetExtent(), QSize(10583, 4233));
    // The descriptor keeps the control's initial size.
    EXPECT_EQ(data->data("Object Descriptor").mid(24, 8), QByteArray::fromHex("c8320000401f0000"));
    TermGraphOle();
    registry.Tool(true);
}

TEST(ChartDesigner, TheModuleMakesAControlForDesignerHosts)
{
    QPluginLoader loader(LibraryPath());
    QObject* root = loader.instance();
    ASSERT_NE(root, nullptr) << loader.errorString().toStdString();
    auto* collection = qobject_cast<QDesignerCustomWidgetCollectionInterface*>(root);
    ASSERT_NE(collection, nullptr);
    ASSERT_EQ(collection->customWidgets().size(), 1);
    QDesignerCustomWidgetInterface* widget = collection->customWidgets().front();
    // What a form compiled with uic makes: the public widget of the host library.
    EXPECT_EQ(widget->name(), "TeskChartCtl");
    EXPECT_EQ(widget->includeFile(), "plotvane/TeskChartCtl.h");
    EXPECT_FALSE(widget->icon().isNull());
    QWidget parent;
    QWidget* made = widget->createWidget(&parent);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->parent(), &parent);
    // The class it names, as Designer checks and writes into the form, around a control of the
    // library Designer loaded: no registration needed.
    EXPECT_STREQ(made->metaObject()->className(), "TeskChartCtl");
    auto* form = qobject_cast<TeskChartCtl*>(made);
    ASSERT_NE(form, nullptr);
    EXPECT_NE(qobject_cast<ITeskChartCtlInit*>(form->control()), nullptr)
        << form->errorString().toStdString();
    EXPECT_TRUE(form->errorString().isEmpty());
    // The page comes from the same module by its class id.
    auto* module = qobject_cast<plat::com::IComModule*>(root);
    std::unique_ptr<QObject> page(module->CreateInstance(*plat::com::Guid::Parse(kChartPageClassId)));
    EXPECT_NE(page, nullptr);
    // And both by ProgID; no other class of the library is creatable.
    for (const char* progId : {"Plotvane.TeskChartCtl.1", "Plotvane.TeskChartCtlPropPage.1"}) {
        QObject* made = nullptr;
        ASSERT_TRUE(QMetaObject::invokeMethod(root, "CreateInstance", Q_RETURN_ARG(QObject*, made), Q_ARG(QString, progId)));
        EXPECT_NE(made, nullptr) << progId;
        delete made;
    }
    EXPECT_EQ(module->CreateInstance(*plat::com::Guid::Parse("{A19ECC9A-810A-44BB-9F08-C3499009DBE9}")), nullptr);
}
