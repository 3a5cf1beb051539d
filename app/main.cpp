// The program: the application object's start-up, the event loop, its end.

#include "app/Register.h"
#include "app/ZorApp.h"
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
#include "platform/files/FileWriter.h"
#include "platform/ui/MessageBoxPresenter.h"
#include "platform/ui/Register.h"
#include "platform/ui/TextPaste.h"
#include "process/Register.h"
#include "process/ui/Register.h"
#include "results/Register.h"
#include "settings/Register.h"
#include "thermal/Register.h"

#include <QApplication>

#include <clocale>
#include <cstdlib>

int main(int argc, char** argv)
{
    // A relative XDG_CONFIG_HOME names no folder by the XDG base directory rules: the settings go to
    // ~/.config then, not below whatever folder the program was started in.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config != '/')
        ::unsetenv("XDG_CONFIG_HOME");
    QApplication application(argc, argv);
    application.setApplicationName("varosk");
    // Files always use a point; Qt took the C locale from the environment.
    std::setlocale(LC_NUMERIC, "C");
    // A save past the user's file size limit fails and is told; the program and its unsaved work
    // stay.
    plat::IgnoreFileSizeSignal();
    plat::InstallMessageBoxPresenter();
    plat::KeepPastesOfNothingOut();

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
    InstallProgramDialogs();

    SStartOptions options;
    const QStringList arguments = QCoreApplication::arguments();
    for (int i = 1; i < arguments.size(); ++i)
        options.arguments.push_back(arguments[i].toStdString());

    int result = 0;
    {
        const GraphOleScope graphOle; // the graph panel's Copy: InitGraphOle now, TermGraphOle at exit
        CZorApp app;
        if (app.InitInstance(options))
            result = application.exec();
        app.ExitInstance();
    }
    return result;
}
