#pragma once

// The shipped data the benchmarks run on: the source tree's data folder, and the settings a run of
// the process reads (the water boxes' and the roller conveyor's), put in place for the whole run.

#include "settings/ZorSettings.h"

#include <filesystem>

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
