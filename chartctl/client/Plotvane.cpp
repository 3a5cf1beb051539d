#include "plotvane/Plotvane.h"

#include "platform/com/Com.h"

#include <QFileInfo>
#include <QPluginLoader>

namespace plotvane {

namespace {

void Tell(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace

QObject* CreateObject(const QString& classIdOrProgId, QString* error)
{
    const std::string name = classIdOrProgId.toStdString();
    std::optional<plat::com::Guid> clsid = plat::com::Guid::Parse(name);
    if (!clsid)
        clsid = plat::com::ClassFromProgId(name);
    if (!clsid) {
        Tell(error, QStringLiteral("%1 is no class id and no registered ProgID (register the chart control "
                                   "with plotvane-register)")
                        .arg(classIdOrProgId));
        return nullptr;
    }
    QObject* object = nullptr;
    switch (plat::com::CoCreateInstance(*clsid, &object)) {
    case plat::com::S_OK:
        return object;
    case plat::com::REGDB_E_CLASSNOTREG:
        Tell(error, QStringLiteral("the class %1 is not registered (register the chart control with "
                                   "plotvane-register)")
                        .arg(QString::fromStdString(clsid->ToString())));
        return nullptr;
    case plat::com::CO_E_DLLNOTFOUND:
        Tell(error,
             QStringLiteral("the library registered for %1 cannot be loaded (moved or removed? register "
                            "it again with plotvane-register)")
                 .arg(classIdOrProgId));
        return nullptr;
    default:
        Tell(
            error,
            QStringLiteral("the library registered for %1 is no chart control library").arg(classIdOrProgId));
        return nullptr;
    }
}

QObject* CreateObjectFromLibrary(const QString& library, const QString& classIdOrProgId, QString* error)
{
    // A plugin loader looks for a relative name in Qt's library paths, not in the current folder.
    QPluginLoader loader(QFileInfo(library).absoluteFilePath());
    QObject* root = loader.instance();
    auto* module = qobject_cast<plat::com::IComModule*>(root);
    if (!module) {
        Tell(error,
             root ? QStringLiteral("%1 is no chart control library").arg(library) : loader.errorString());
        return nullptr;
    }
    QObject* object = nullptr;
    if (const std::optional<plat::com::Guid> clsid = plat::com::Guid::Parse(classIdOrProgId.toStdString()))
        object = module->CreateInstance(*clsid);
    else
        QMetaObject::invokeMethod(root, "CreateInstance", Q_RETURN_ARG(QObject*, object),
                                  Q_ARG(QString, classIdOrProgId));
    if (!object)
        Tell(error, QStringLiteral("%1 makes no object of the class %2").arg(library, classIdOrProgId));
    return object;
}

} // namespace plotvane
