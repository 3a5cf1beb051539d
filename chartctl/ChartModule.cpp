#include "chartctl/ChartModule.h"

#include "chartctl/BitmapLabel.h"
#include "chartctl/ChartStrings.h"
#include "chartctl/HostServices.h"
#include "chartctl/PropertyPage.h"
#include "chartctl/TeskChartCtl.h"
#include "graph/Register.h"
#include "graph/ui/Register.h"
#include "platform/ui/Register.h"
#include "plotvane/TeskChartCtl.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QtPlugin>

#include <dlfcn.h>

#include <mutex>

// The plugin root, defined by moc for the module class.
extern "C" Q_DECL_EXPORT QObject* qt_plugin_instance();

using plat::com::Guid;
using plat::com::HRESULT;

namespace {

void RegisterClassesOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterPlatformUi();
        RegisterGraph();
        RegisterGraphUi();
        RegisterChartControlLabels();
    });
}

std::string LibraryPath()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&DllRegisterServer), &info) == 0 || !info.dli_fname)
        return std::string();
    char resolved[4096];
    return realpath(info.dli_fname, resolved) ? std::string(resolved) : std::string(info.dli_fname);
}

} // namespace

QString TeskChartCtlWidget::toolTip() const
{
    return QString::fromStdString(chartctl::LoadString(chartctl::IDS_TESKCHARTCTL));
}

QIcon TeskChartCtlWidget::icon() const
{
    // The toolbox bitmap: 16 x 15 pixels.
    QPixmap pixmap(16, 15);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, 15, 14);
    painter.setPen(Qt::blue);
    painter.drawPolyline(QPolygon({QPoint(2, 12), QPoint(6, 6), QPoint(9, 9), QPoint(13, 3)}));
    return QIcon(pixmap);
}

QWidget* TeskChartCtlWidget::createWidget(QWidget* parent)
{
    StartChartControlInHost();
    // The class the plug-in names: Designer writes the class of the widget it gets into the form.
    return new TeskChartCtl(new CTeskChartCtl(), parent);
}

QString TeskChartCtlWidget::domXml() const
{
    return QStringLiteral("<ui language=\"c++\"><widget class=\"TeskChartCtl\" name=\"teskChartCtl\">"
                          "<property name=\"geometry\"><rect><x>0</x><y>0</y><width>491</width>"
                          "<height>302</height></rect></property></widget></ui>");
}

CChartControlModule::CChartControlModule() : m_widget(new TeskChartCtlWidget(this))
{
    RegisterClassesOnce();
    StartChartControlInHost();
}

QObject* CChartControlModule::CreateInstance(const Guid& clsid)
{
    RegisterClassesOnce();
    StartChartControlInHost();
    if (clsid == *Guid::Parse(kChartControlClassId))
        return new CTeskChartCtl();
    if (clsid == *Guid::Parse(kChartPageClassId))
        return new CTeskChartCtlPropPage();
    return nullptr;
}

QObject* CChartControlModule::CreateInstance(const QString& progId)
{
    if (progId == QLatin1String(kChartControlProgId))
        return CreateInstance(*Guid::Parse(kChartControlClassId));
    if (progId == QLatin1String(kChartPageProgId))
        return CreateInstance(*Guid::Parse(kChartPageClassId));
    return nullptr;
}

extern "C" HRESULT DllCanUnloadNow()
{
    return CTeskChartCtl::LiveObjects() == 0 && CTeskChartCtl::LivePropertyPages() == 0 ? plat::com::S_OK
                                                                                          : plat::com::S_FALSE;
}

extern "C" HRESULT DllGetClassObject(const char* clsid, QObject** factory)
{
    if (!factory)
        return plat::com::E_POINTER;
    *factory = nullptr;
    const std::optional<Guid> id = clsid ? Guid::Parse(clsid) : std::nullopt;
    if (!id || (*id != *Guid::Parse(kChartControlClassId) && *id != *Guid::Parse(kChartPageClassId)))
        return CLASS_E_CLASSNOTAVAILABLE;
    *factory = qt_plugin_instance();
    return *factory ? plat::com::S_OK : plat::com::E_FAIL;
}

extern "C" HRESULT DllRegisterServer()
{
    return RegisterChartLibrary(LibraryPath());
}

extern "C" HRESULT DllUnregisterServer()
{
    return UnregisterChartLibrary();
}
