#pragma once

// The shipped data the benchmarks run on: the source tree's data folder, the settings a run of the
// process reads (the water boxes' and the roller conveyor's), put in place for the whole run, and
// the shipped wire-rod process as a document.

#include "model/Layout.h"
#include "process/ZorDoc.h"
#include "settings/ZorSettings.h"

#include <filesystem>
#include <memory>

inline std::filesystem::path ShippedDataFolder()
{
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "data";
}

// Reads the shipped water-box and roller-conveyor settings into `settings` and makes them the
// run's; whether both were read.
inline bool UseShippedSettings(CZorSettings& settings)
{
    const std::filesystem::path folder = ShippedDataFolder() / "Database";
    const bool loaded =
        settings.GetWaterboxSettings().LoadFromFile((folder / "WaterboxCoolingParameters.xml").string()) &&
        settings.GetRollerConveyorSettings().LoadFromFile((folder / "RollerConveyorSettings.xml").string());
    SetZorSettings(&settings);
    return loaded;
}

// A document of the shipped wire-rod process (data/Projects/WireRodGrades_WIRE.prj) at its first
// technology, not yet calculated; null when the process cannot be read.
inline std::unique_ptr<CZorDoc> ShippedProcess()
{
    std::unique_ptr<CLayout> process =
        LoadLayoutFile((ShippedDataFolder() / "Projects" / "WireRodGrades_WIRE.prj").string(), false);
    if (!process)
        return nullptr;
    auto doc = std::make_unique<CZorDoc>();
    doc->SetAutoDelete(false);
    *doc->GetLayout() = *process;
    doc->GetLayout()->SetCurrentTechnology(0);
    doc->GetLayout()->RecalculateSpeeds();
    return doc;
}
