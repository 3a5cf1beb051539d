/*
 * Locates the settings files in the folder the registry settings name, loads each into its member
 * object, and publishes one settings object to the program through a global pointer. Paths are
 * built anew on each call from the registry settings, so those must be loaded first.
 */
#include "settings/ZorSettings.h"

#include "platform/core/Strings.h"

#include <atomic>

namespace {

constexpr unsigned kGlobalSettingsFileId = 621; // "ZorIniFile.xml"
constexpr const char* kWaterboxSettingsFile = "WaterboxCoolingParameters.xml";
constexpr const char* kRollerConveyorSettingsFile = "RollerConveyorSettings.xml";

// Atomic for the pointer alone; it does not synchronise changes to the object behind it.
std::atomic<CZorSettings*> g_settings{nullptr};

} // namespace

void CZorSettings::Load(const std::string& programFolder)
{
    m_registry.Load(programFolder);
    LoadGlobalSettings();
    LoadWaterboxSettings(true);
    LoadRollerConveyorSettings(true);
}

std::string CZorSettings::GetGlobalSettingsPath() const
{
    return CombinePath(m_registry.GetSettingsFolder(), plat::LoadString(kGlobalSettingsFileId));
}

std::string CZorSettings::GetWaterboxSettingsPath() const
{
    return CombinePath(m_registry.GetSettingsFolder(), kWaterboxSettingsFile);
}

std::string CZorSettings::GetRollerConveyorSettingsPath() const
{
    return CombinePath(m_registry.GetSettingsFolder(), kRollerConveyorSettingsFile);
}

bool CZorSettings::LoadGlobalSettings()
{
    return m_defaultSlab.LoadFromFile(GetGlobalSettingsPath());
}

LoadFailures::Recheck CZorSettings::RecheckGlobalSettings()
{
    return m_defaultSlab.RecheckLoadFailure(GetGlobalSettingsPath());
}

bool CZorSettings::LoadWaterboxSettings(bool defaultsOnFailure)
{
    const bool loaded = m_waterbox.LoadFromFile(GetWaterboxSettingsPath());
    // A load failing at the wire-rod nozzles has already replaced the wire-rod cooling table;
    // without the defaults that mix stays.
    if (!loaded && defaultsOnFailure)
        m_waterbox.SetDefaults();
    return loaded;
}

bool CZorSettings::LoadRollerConveyorSettings(bool defaultsOnFailure)
{
    const bool loaded = m_rollerConveyor.LoadFromFile(GetRollerConveyorSettingsPath());
    if (!loaded && defaultsOnFailure)
        m_rollerConveyor.SetDefaults();
    // Still false once the defaults are in, so a caller can tell them from values read.
    return loaded;
}

CZorSettings* GetZorSettings()
{
    return g_settings.load();
}

std::string LayoutsFolder()
{
    // Read once, so the null test and the use see the same pointer.
    const CZorSettings* settings = GetZorSettings();
    return settings ? settings->GetRegistrySettings().GetLayoutsFolder() : std::string();
}

void SetZorSettings(CZorSettings* settings)
{
    g_settings.store(settings);
}
