#pragma once
// The library's module: the Qt plugin root, which is the class factory of the control and of its
// property page (by class id or ProgID), and the four exported entry points: the unload check,
// the factory look-up and the registration in the user's "Software\Classes". Loaded into a host,
// the module also starts what the program otherwise provides to the library's copy of the graph
// panels: the component services of Copy, and message boxes shown as windows.

#include "chartctl/Registration.h"
#include "platform/com/Com.h"

#include <QObject>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

inline constexpr plat::com::HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<plat::com::HRESULT>(0x80040111u);

// The control as Designer and QUiLoader hosts see it: the public widget TeskChartCtl
// (plotvane/TeskChartCtl.h) showing a control of this library, so that a form Designer saves names
// that class and its header, and compiled with uic makes the same widget over the registered control.
class TeskChartCtlWidget : public QObject, public QDesignerCustomWidgetInterface {
    Q_OBJECT
    Q_INTERFACES(QDesignerCustomWidgetInterface)
public:
    using QObject::QObject;
    QString name() const override { return QStringLiteral("TeskChartCtl"); }
    QString group() const override { return QStringLiteral("Tesk Charts"); }
    QString toolTip() const override;
    QString whatsThis() const override { return toolTip(); }
    QString includeFile() const override { return QStringLiteral("plotvane/TeskChartCtl.h"); }
    QIcon icon() const override;
    bool isContainer() const override { return false; }
    QWidget* createWidget(QWidget* parent) override;
    QString domXml() const override;
};

class CChartControlModule : public QObject,
                            public plat::com::IComModule,
                            public QDesignerCustomWidgetCollectionInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VAROSK_COM_MODULE_IID)
    Q_INTERFACES(plat::com::IComModule QDesignerCustomWidgetCollectionInterface)

public:
    CChartControlModule();

    QList<QDesignerCustomWidgetInterface*> customWidgets() const override { return {m_widget}; }

    // A new control or property page (the caller owns it); null for any other class.
    QObject* CreateInstance(const plat::com::Guid& clsid) override;
    // The same by ProgID ("Plotvane.TeskChartCtl.1", "Plotvane.TeskChartCtlPropPage.1").
    Q_INVOKABLE QObject* CreateInstance(const QString& progId);

private:
    TeskChartCtlWidget* m_widget;
};

extern "C" {
// S_OK while no object of the library lives, else S_FALSE.
__attribute__((visibility("default"))) plat::com::HRESULT DllCanUnloadNow();
// The factory (the module root) of the control's or the page's class id, in *factory.
__attribute__((visibility("default"))) plat::com::HRESULT DllGetClassObject(const char* clsid, QObject** factory);
__attribute__((visibility("default"))) plat::com::HRESULT DllRegisterServer();
__attribute__((visibility("default"))) plat::com::HRESULT DllUnregisterServer();
}
