// The main of every test executable: an offscreen Qt application, the C numeric locale that the
// program keeps, and every library's registration, as the program's start-up does it.

#include "app/Register.h"
#include "conditions/Register.h"
#include "conditions/ui/Register.h"
#include "devices/cooling/Register.h"
#include "devices/line/Register.h"
#include "devices/cooling/ui/Register.h"
#include "devices/line/ui/Register.h"
#include "devices/mill/ui/Register.h"
#include "devices/mill/Register.h"
#include "dialogs/Register.h"
#include "graph/Register.h"
#include "graph/ui/Register.h"
#include "materials/Register.h"
#include "materials/ui/Register.h"
#include "metallurgy/Register.h"
#include "metallurgy/ui/Register.h"
#include "model/Register.h"
#include "model/base/Register.h"
#include "process/Register.h"
#include "process/ui/Register.h"
#include "results/Register.h"
#include "settings/Register.h"
#include "thermal/Register.h"

#include "tests/common/TestData.h"

#include "platform/files/FileWriter.h"
#include "platform/store/Registry.h"
#include "platform/ui/Register.h"

#include <QApplication>
#include <QTemporaryDir>
#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>

const char* VaroskTestDataDir()
{
    return VAROSK_TEST_DATA_DIR;
}

namespace {

QtMessageHandler g_previousHandler = nullptr;

// A layout that Qt refuses leaves a dialog without it: blank or with its controls piled up.
void FailOnLayoutWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && (message.startsWith(QLatin1String("QLayout")) ||
                                 message.startsWith(QLatin1String("QWidget::setLayout")) ||
                                 message.startsWith(QLatin1String("QGridLayout")) ||
                                 message.startsWith(QLatin1String("QBoxLayout"))))
        ADD_FAILURE() << "Qt: " << message.toStdString();
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform, with whatever options (a screen configuration) the test run gives it.
    if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("offscreen")))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    g_previousHandler = qInstallMessageHandler(FailOnLayoutWarnings);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    // As the program sets it: a write past the size limit fails with "File too large", in the tests
    // and in the children they fork.
    plat::IgnoreFileSizeSignal();
    // No test may touch the user's real settings: the settings store lives in a scratch folder.
    QTemporaryDir settingsDir;
    plat::Registry::SetLocationForTests(settingsDir.path().toStdString());
    // Nor the user's own folder for what saves keep: the copies of saves written in place.
    ::setenv("XDG_STATE_HOME", (settingsDir.path() + QStringLiteral("/state")).toLocal8Bit().constData(), 1);
    RegisterPlatformUi();
    RegisterModelBase();
    RegisterGraph();
    RegisterSettings();
    RegisterMaterials();
    RegisterConditions();
    RegisterThermal();
    RegisterModel();
    RegisterMetallurgy();
    RegisterDevicesLine();
    RegisterDevicesCooling();
    RegisterDevicesMill();
    RegisterProcess();
    RegisterGraphUi();
    RegisterDialogs();
    RegisterConditionEditors();
    RegisterProcessUi();
    RegisterMaterialsUi();
    RegisterMetallurgyUi();
    RegisterDevicesLineUi();
    RegisterDevicesCoolingUi();
    RegisterDevicesMillUi();
    RegisterResults();
    RegisterApp();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
