#pragma once
// CZorSettings: everything the program keeps for a whole run outside documents, in one object that
// the application owns: the registry folders and options, the default initial slab of the global
// settings file, the water-box cooling tables and the roller-conveyor corrections. Devices and
// dialogs reach it through GetZorSettings(), which the application sets at start-up.

#include "settings/DefaultSlabProperties.h"
#include "settings/HtcRollerConveyorSettings.h"
#include "settings/RegistrySettings.h"
#include "settings/WaterboxCoolingSettings.h"

#include <string>

class CZorSettings {
public:
    // Options and slab at their defaults, empty water-box tables, default corrections.
    CZorSettings() = default;
    CZorSettings(const CZorSettings&) = delete;
    CZorSettings& operator=(const CZorSettings&) = delete;

    // The start-up reads, in order: the registry folders and options (below the program folder
    // given), the global settings file (result ignored: a missing file keeps the defaults), the
    // water-box file and the roller-conveyor file, each replaced by its defaults when it fails.
    void Load(const std::string& programFolder);

    // Settings folder + "ZorIniFile.xml" (string 621), + "WaterboxCoolingParameters.xml",
    // + "RollerConveyorSettings.xml".
    std::string GetGlobalSettingsPath() const;
    std::string GetWaterboxSettingsPath() const;
    std::string GetRollerConveyorSettingsPath() const;

    // The default initial slab from the global settings file.
    bool LoadGlobalSettings();
    // Looks once more at the global settings file before a save over it, when its load failed
    // (SDefaultSlabProperties::RecheckLoadFailure); a mended file's values are then in force.
    LoadFailures::Recheck RecheckGlobalSettings();
    // Loads the water-box file; when that fails and defaultsOnFailure is set, the four tables are
    // emptied and get the built-in defaults. Returns the load result.
    bool LoadWaterboxSettings(bool defaultsOnFailure);
    // Loads the roller-conveyor file; when that fails and defaultsOnFailure is set, both
    // corrections get their defaults. Returns the load result.
    bool LoadRollerConveyorSettings(bool defaultsOnFailure);

    CRegistrySettings& GetRegistrySettings() { return m_registry; }
    const CRegistrySettings& GetRegistrySettings() const { return m_registry; }
    // Shortcut to the options of the registry settings.
    SAppOptions& GetOptions() { return m_registry.GetOptions(); }
    const SAppOptions& GetOptions() const { return m_registry.GetOptions(); }
    SDefaultSlabProperties& GetDefaultSlabProperties() { return m_defaultSlab; }
    const SDefaultSlabProperties& GetDefaultSlabProperties() const { return m_defaultSlab; }
    CWaterboxCoolingSettings& GetWaterboxSettings() { return m_waterbox; }
    const CWaterboxCoolingSettings& GetWaterboxSettings() const { return m_waterbox; }
    CHtcRollerConveyorSettings& GetRollerConveyorSettings() { return m_rollerConveyor; }
    const CHtcRollerConveyorSettings& GetRollerConveyorSettings() const { return m_rollerConveyor; }

private:
    CRegistrySettings m_registry;
    SDefaultSlabProperties m_defaultSlab;
    CWaterboxCoolingSettings m_waterbox;
    CHtcRollerConveyorSettings m_rollerConveyor;
};

// The program's settings object, null until the application (or a test) sets it. The pointer is
// set before any document opens and is only read afterwards, so the calculation thread may read it.
CZorSettings* GetZorSettings();
// Sets the settings object (not owned); null clears it.
void SetZorSettings(CZorSettings* settings);
// The folder of layouts of the program's settings; empty without settings.
std::string LayoutsFolder();
