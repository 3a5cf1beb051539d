#include "settings/RegistrySettings.h"

#include "platform/core/NumberText.h"
#include "platform/store/Registry.h"
#include "platform/core/Strings.h"

#include <filesystem>
#include <utility>

namespace {

constexpr char kSeparator = '/';

const char* const kSwitchOn = "1";
const char* const kSwitchOff = "0";

std::string WithTrailingSeparator(std::string folder)
{
    if (folder.empty() || folder.back() != kSeparator)
        folder += kSeparator;
    return folder;
}

std::string ColourText(int colour)
{
    return plat::IntToText(colour);
}

int ReadColour(const char* valueName, int defaultColour)
{
    return plat::TextToInt(CRegistrySettings::RegistryValue(true, valueName, ColourText(defaultColour)));
}

int ReadSwitch(const char* valueName)
{
    return CRegistrySettings::RegistryValue(true, valueName, kSwitchOn) == kSwitchOn ? 1 : 0;
}

void WriteValue(const char* valueName, const std::string& text)
{
    CRegistrySettings::RegistryValue(false, valueName, text);
}

} // namespace

std::string CombinePath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    if (folder.back() == kSeparator)
        return folder + name;
    return folder + kSeparator + name;
}

std::string CRegistrySettings::RegistryValue(bool read, const std::string& valueName,
                                             const std::string& value)
{
    plat::Registry key(KeyPath);
    if (read)
        return key.GetString(valueName, value);
    key.SetString(valueName, value);
    return value;
}

std::string CRegistrySettings::ResolveFolder(const std::string& folder, const std::string& base)
{
    if (folder.empty() || std::filesystem::path(folder).is_absolute())
        return folder;
    return CombinePath(base, folder);
}

std::string CRegistrySettings::ReadFolder(const char* valueName, const char* defaultSubFolder) const
{
    const std::string value = RegistryValue(true, valueName, m_workingFolder + defaultSubFolder);
    return ResolveFolder(value, m_workingFolder);
}

void CRegistrySettings::Load(const std::string& programFolder)
{
    LoadFolders(programFolder);
    LoadOptions();
}

void CRegistrySettings::LoadFolders(const std::string& programFolder)
{
    // The program folder is the anchor of every relative value; it is made absolute once here.
    std::filesystem::path program(programFolder);
    if (!program.is_absolute())
        program = std::filesystem::absolute(program);
    m_programFolder = WithTrailingSeparator(program.string());

    m_workingFolder = WithTrailingSeparator(
        ResolveFolder(RegistryValue(true, "WORKING_DIRECTORY", m_programFolder), m_programFolder));

    m_reportsFolder = ReadFolder("REPORTS", "Reports");
    m_processesFolder = ReadFolder("PROJECTS", "Projects");
    m_layoutsFolder = ReadFolder("LAYOUTS", "Layouts");
    m_slabsFolder = ReadFolder("SLABS", "Database");
    m_technologiesFolder = ReadFolder("TECHNOLOGIES", "Database");
    m_htcFolder = ReadFolder("HTC", "Database");
    m_iraFolder = ReadFolder("IRA", "Database");
    m_hctCorrectionsFolder = ReadFolder("HCTCorrections", "Database");
    m_materialsFolder = ReadFolder("MATERIALS", "Database");

    m_databaseFolder = m_workingFolder + "Database";
    m_htcDefaultsFolder = m_workingFolder + "HTT_Defaults";
    m_reportTemplateFolder = m_workingFolder + "Database";
    m_settingsFolder = m_workingFolder + "Database";
}

void CRegistrySettings::LoadOptions()
{
    const SAppOptions defaults;
    m_options.SelColor = ReadColour("SEL_COLOR", defaults.SelColor);
    m_options.FrameColor = ReadColour("FRAME_COLOR", defaults.FrameColor);
    m_options.BypassColor = ReadColour("BYPASS_COLOR", defaults.BypassColor);
    m_options.CoupledColor = ReadColour("COUPLED_COLOR", defaults.CoupledColor);
    m_options.MechProp = ReadSwitch("MECH_PROP");
    m_options.MicroStructure = ReadSwitch("MICRO_STRUCTURE");
    m_options.SigTemp = ReadSwitch("SIG_TEMP");
    m_options.GraphInReport = ReadSwitch("GRAPH_IN_REPORT");
}

void CRegistrySettings::SaveOptions() const
{
    auto switchText = [](int on) { return std::string(on ? kSwitchOn : kSwitchOff); };
    WriteValue("SEL_COLOR", ColourText(m_options.SelColor));
    WriteValue("FRAME_COLOR", ColourText(m_options.FrameColor));
    WriteValue("BYPASS_COLOR", ColourText(m_options.BypassColor));
    WriteValue("COUPLED_COLOR", ColourText(m_options.CoupledColor));
    WriteValue("MECH_PROP", switchText(m_options.MechProp));
    WriteValue("MICRO_STRUCTURE", switchText(m_options.MicroStructure));
    WriteValue("SIG_TEMP", switchText(m_options.SigTemp));
    WriteValue("GRAPH_IN_REPORT", switchText(m_options.GraphInReport));
}

void CRegistrySettings::GetWorkingFolders(std::vector<std::string>& labels,
                                          std::vector<std::string>& paths) const
{
    const std::pair<unsigned, const std::string*> entries[] = {{116, &m_reportsFolder},
                                                               {372, &m_processesFolder},
                                                               {779, &m_technologiesFolder},
                                                               {780, &m_htcFolder}};
    for (const auto& [label, path] : entries) {
        labels.push_back(plat::LoadString(label));
        paths.push_back(*path);
    }
}

bool CRegistrySettings::SetWorkingFolders(const std::vector<std::string>& /*labels*/,
                                          const std::vector<std::string>& paths)
{
    if (paths.size() < 4)
        return false;
    m_reportsFolder = ResolveFolder(paths[0], m_workingFolder);
    m_processesFolder = ResolveFolder(paths[1], m_workingFolder);
    m_technologiesFolder = ResolveFolder(paths[2], m_workingFolder);
    m_htcFolder = ResolveFolder(paths[3], m_workingFolder);
    WriteValue("REPORTS", m_reportsFolder);
    WriteValue("PROJECTS", m_processesFolder);
    WriteValue("TECHNOLOGIES", m_technologiesFolder);
    WriteValue("HTC", m_htcFolder);
    return true;
}

void CRegistrySettings::GetGlobalFolders(std::vector<std::string>& labels,
                                         std::vector<std::string>& paths) const
{
    const std::pair<unsigned, const std::string*> entries[] = {{778, &m_slabsFolder},
                                                               {781, &m_iraFolder},
                                                               {950, &m_hctCorrectionsFolder},
                                                               {377, &m_materialsFolder},
                                                               {373, &m_layoutsFolder}};
    for (const auto& [label, path] : entries) {
        labels.push_back(plat::LoadString(label));
        paths.push_back(*path);
    }
}

bool CRegistrySettings::SetGlobalFolders(const std::vector<std::string>& /*labels*/,
                                         const std::vector<std::string>& paths)
{
    if (paths.size() < 5)
        return false;
    m_slabsFolder = ResolveFolder(paths[0], m_workingFolder);
    m_iraFolder = ResolveFolder(paths[1], m_workingFolder);
    m_hctCorrectionsFolder = ResolveFolder(paths[2], m_workingFolder);
    m_materialsFolder = ResolveFolder(paths[3], m_workingFolder);
    m_layoutsFolder = ResolveFolder(paths[4], m_workingFolder);
    WriteValue("SLABS", m_slabsFolder);
    WriteValue("IRA", m_iraFolder);
    WriteValue("HCTCorrections", m_hctCorrectionsFolder);
    WriteValue("LAYOUTS", m_layoutsFolder);
    WriteValue("MATERIALS", m_materialsFolder);
    SaveOptions();
    return true;
}
