#pragma once

// The application every benchmark draws in: one offscreen widget application for the whole run, so
// benchmarks of widgets and of plain drawing run in any order, with the C numeric locale the
// program keeps.

#include "devices/cooling/Register.h"
#include "graph/Register.h"
#include "graph/ui/Register.h"
#include "devices/line/Register.h"
#include "devices/mill/Register.h"
#include "materials/Register.h"
#include "metallurgy/Register.h"
#include "model/Register.h"
#include "model/base/Register.h"
#include "settings/Register.h"
#include "thermal/Register.h"

#include <QApplication>

#include <clocale>

inline void EnsureBenchApplication()
{
    static int argc = 1;
    static char name[] = "varosk_bench";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv); // lives for the whole run
        std::setlocale(LC_NUMERIC, "C");
    }
}

// The libraries of the line model (its elements, materials, metallurgy and devices), registered
// once for the whole run.
inline void EnsureLineLibraries()
{
    static const bool registered = [] {
        RegisterModelBase();
        RegisterSettings();
        RegisterMaterials();
        RegisterThermal();
        RegisterModel();
        RegisterMetallurgy();
        RegisterDevicesLine();
        RegisterDevicesCooling();
        RegisterDevicesMill();
        return true;
    }();
    (void)registered;
}

// The application with the graph libraries registered, for the benchmarks of graphs and their
// windows, once for the whole run.
inline void EnsureGraphApplication()
{
    static const bool ready = [] {
        EnsureBenchApplication();
        RegisterGraph();
        RegisterGraphUi();
        return true;
    }();
    (void)ready;
}
