/*
 * Creates chart control objects for a host, either through the class registration or straight from
 * a library file. Both functions accept a class id or a ProgID and return null on failure, with a
 * readable reason in the optional error string. On success the error string is left untouched.
 */
#include "plotvane/Plotvane.h"

#include "platform/com/Com.h"

#include <QFileInfo>
#include <QPluginLoader>

namespace plotvane {

namespace {

// Lets callers pass a null error when they do not want the reason.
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
    // Text that does not parse as a class id is looked up as a registered ProgID.
    if (!clsid)
        clsid = plat::com::ClassFromProgId(name);
    // Checked only after the lookup has failed, so a registration of this ProgID would still be
    // used. The caller gets a hint to use the class id instead of the general advice to register
    // the control.
    if (!clsid && classIdOrProgId == QLatin1String(kChartPageProgId)) {
        Tell(error, QStringLiteral("the property page's ProgID %1 is not registered: make the page by its "
                                   "class id %2")
                        .arg(classIdOrProgId, QLatin1String(kChartPageClassId)));
        return nullptr;
    }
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
    // Any other result means that the library was found but did not deliver the object.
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
    const QString path = QFileInfo(library).absoluteFilePath();
    // Destroying a QPluginLoader does not unload its library, so the returned object's code stays
    // loaded after this local is gone.
    QPluginLoader loader(path);
    QObject* root = loader.instance();
    auto* module = qobject_cast<plat::com::IComModule*>(root);
    // There are three cases: a plugin loaded but lacks the module interface, the loader resolved
    // no file, or loading failed for a reason that Qt describes itself.
    if (!module) {
        if (root)
            Tell(error, QStringLiteral("%1 is no chart control library").arg(library));
        else if (loader.fileName().isEmpty()) // the loader's own text names no file then
            Tell(error, QStringLiteral("The shared library %1 was not found.").arg(path));
        else
            Tell(error, loader.errorString());
        return nullptr;
    }
    QObject* object = nullptr;
    // A class id goes through the module interface. Other text is passed as a string to the root
    // object's invokable CreateInstance, found by name. If that call fails, object stays null and
    // is reported below.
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
