// The chart control's command-line tools as a user calls them: --help answers with the usage, and
// plotvane-register takes a relative library path from the current folder.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString ChartctlFolder()
{
    return QCoreApplication::applicationDirPath() + "/../chartctl";
}

struct ToolRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

ToolRun RunTool(const QString& tool, const QStringList& args, const QString& folder = QString(),
                const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(env);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(ChartctlFolder() + "/" + tool, args);
    ToolRun run;
    if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    else
        process.kill();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

} // namespace

TEST(ChartTools, HelpPrintsTheUsageAndSucceeds)
{
    for (const char* tool : {"plotvane-host", "plotvane-register"}) {
        for (const char* option : {"--help", "-h"}) {
            const ToolRun run = RunTool(tool, {option});
            EXPECT_EQ(run.exitCode, 0) << tool << " " << option << ": " << run.err.toStdString();
            EXPECT_TRUE(run.out.startsWith(QByteArray("usage: ") + tool))
                << tool << " " << option << ": " << run.out.toStdString();
        }
    }
}

TEST(ChartTools, RegisterTakesARelativeLibraryFromTheCurrentFolder)
{
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", config.path());

    // A bare file name, which the dynamic loader alone would look for only in its search path.
    const ToolRun run = RunTool("plotvane-register", {"libplotvane.so"}, ChartctlFolder(), env);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    // The registration names the library by its full path, so it works from any folder.
    QFile classes(config.path() + "/Tesk Ltd./Classes.ini");
    ASSERT_TRUE(classes.open(QIODevice::ReadOnly));
    const QString library = QFileInfo(ChartctlFolder() + "/libplotvane.so").canonicalFilePath();
    EXPECT_TRUE(QString::fromUtf8(classes.readAll()).contains(library)) << library.toStdString();
}
