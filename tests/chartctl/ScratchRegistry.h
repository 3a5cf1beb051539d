#pragma once
// The built chart control library and a scratch registry that plotvane-register registers it in,
// so that the program's Copy creates the real control by its class id.

#include "platform/store/Registry.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <string>

namespace chartctl_test {

inline QString LibraryPath()
{
    return QCoreApplication::applicationDirPath() + "/../chartctl/libplotvane.so";
}

// A scratch registry shared by the test (in process) and the tool (through XDG_CONFIG_HOME).
struct ScratchRegistry {
    ScratchRegistry() { previous = plat::Registry::SetLocationForTests(folder.path().toStdString()); }
    ~ScratchRegistry() { plat::Registry::SetLocationForTests(previous); }

    // Runs plotvane-register (with "/u" to unregister); its exit code.
    int Tool(bool unregister = false) const
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", folder.path());
        process.setProcessEnvironment(env);
        QStringList args;
        if (unregister)
            args << "/u";
        args << LibraryPath();
        process.start(QCoreApplication::applicationDirPath() + "/../chartctl/plotvane-register", args);
        process.waitForFinished(30000);
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    QByteArray ClassesFile() const
    {
        QFile file(folder.path() + "/Tesk Ltd./Classes.ini");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder;
    std::string previous;
};

} // namespace chartctl_test
