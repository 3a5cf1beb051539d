#include "settings/WaterboxCoolingSettings.h"

#include "model/base/Helpers.h"
#include "platform/core/LocaleGuard.h"
#include "platform/store/Xml.h"

namespace {

constexpr std::string_view kMainNode = "MainNode";
constexpr std::string_view kWire = "WIRE";
constexpr std::string_view kBar = "BAR";

} // namespace

CWaterboxCoolingSettings::CWaterboxCoolingSettings()
    : m_pBarCoolingParameters(std::make_unique<CWaterboxCoolingParameters>()),
      m_pWireCoolingParameters(std::make_unique<CWaterboxCoolingParameters>()),
      m_pBarNozzleParameters(std::make_unique<CNozzleDiameterParameters>()),
      m_pWireNozzleParameters(std::make_unique<CNozzleDiameterParameters>())
{
}

CWaterboxCoolingSettings::~CWaterboxCoolingSettings() = default;

void CWaterboxCoolingSettings::Clear()
{
    m_pBarNozzleParameters->Clear();
    m_pWireNozzleParameters->Clear();
    m_pBarCoolingParameters->Clear();
    m_pWireCoolingParameters->Clear();
}

void CWaterboxCoolingSettings::SetDefaults()
{
    // The table defaults replace the items, so a partly read table never mixes with them.
    Clear();
    m_pBarNozzleParameters->SetDefaults();
    m_pWireNozzleParameters->SetDefaults();
    m_pBarCoolingParameters->SetDefaults();
    m_pWireCoolingParameters->SetDefaults();
}

bool CWaterboxCoolingSettings::LoadFromFile(const std::string& path)
{
    if (path.empty())
        return false;
    // A file that is not there fails too; the failure record keeps only files that may be there.
    const bool loaded = FileExists(path) && ReadFile(path);
    if (loaded)
        m_loadFailures.Forget(path);
    else
        m_loadFailures.Remember(path);
    m_fileStamps.RenewAfterLoad(path, loaded);
    return loaded;
}

LoadFailures::Recheck CWaterboxCoolingSettings::RecheckLoadFailure(const std::string& path)
{
    const LoadFailures::Recheck found =
        m_loadFailures.RecheckInto(*this, path, &CWaterboxCoolingSettings::ReadFile);
    if (found == LoadFailures::Recheck::Mended)
        m_fileStamps.Renew(path);
    return found;
}

bool CWaterboxCoolingSettings::ReadFile(const std::string& path)
{
    CLocaleGuard guard("English", "English", 0);
    try {
        plat::xml::Document document;
        if (!document.Load(path))
            return false;
        const plat::xml::Node main = document.DocumentElement().FirstChildElement(kMainNode);
        if (!main)
            return false;
        Clear();
        const plat::xml::Node wire = main.FirstChildElement(kWire);
        if (!wire || !LoadChildRecord(*m_pWireCoolingParameters, wire) ||
            !LoadChildRecord(*m_pWireNozzleParameters, wire))
            return false;
        const plat::xml::Node bar = main.FirstChildElement(kBar);
        return bar && LoadChildRecord(*m_pBarCoolingParameters, bar) &&
               LoadChildRecord(*m_pBarNozzleParameters, bar);
    } catch (const plat::ComError&) {
        return false;
    }
}

bool CWaterboxCoolingSettings::SaveToFile(const std::string& path) const
{
    if (!CanSaveTo(path))
        return false;
    CLocaleGuard guard("English", "English", 0);
    try {
        plat::xml::Document document;
        plat::xml::Node root = document.CreateElement("Object");
        document.AppendChild(root);
        plat::xml::Node main = document.CreateElement(kMainNode);
        root.AppendChild(main);
        plat::xml::Node wire = document.CreateElement(kWire);
        main.AppendChild(wire);
        plat::xml::Node bar = document.CreateElement(kBar);
        main.AppendChild(bar);
        if (!SaveChildRecord(*m_pWireCoolingParameters, wire) ||
            !SaveChildRecord(*m_pWireNozzleParameters, wire) ||
            !SaveChildRecord(*m_pBarCoolingParameters, bar) ||
            !SaveChildRecord(*m_pBarNozzleParameters, bar) || !document.Save(path))
            return false;
        m_fileStamps.Renew(path);
        return true;
    } catch (const plat::ComError&) {
        return false;
    }
}

void CWaterboxCoolingSettings::Copy(const CWaterboxCoolingSettings& other)
{
    if (&other == this)
        return;
    // The tables' own copies append: each is emptied first.
    Clear();
    m_pBarCoolingParameters->Copy(*other.m_pBarCoolingParameters);
    m_pWireCoolingParameters->Copy(*other.m_pWireCoolingParameters);
    m_pBarNozzleParameters->Copy(*other.m_pBarNozzleParameters);
    m_pWireNozzleParameters->Copy(*other.m_pWireNozzleParameters);
    m_fileStamps = other.m_fileStamps;
}

CWaterboxCoolingParameters* CWaterboxCoolingSettings::GetCoolingParameters(int millType) const
{
    switch (millType) {
    case LayoutWireRod:
        return m_pWireCoolingParameters.get();
    case LayoutBar:
        return m_pBarCoolingParameters.get();
    default:
        return nullptr;
    }
}

CNozzleDiameterParameters* CWaterboxCoolingSettings::GetNozzleParameters(int millType) const
{
    switch (millType) {
    case LayoutWireRod:
        return m_pWireNozzleParameters.get();
    case LayoutBar:
        return m_pBarNozzleParameters.get();
    default:
        return nullptr;
    }
}

CNozzleDiameterTable* CWaterboxCoolingSettings::GetNozzleTable(int millType, int index) const
{
    const CNozzleDiameterParameters* parameters = GetNozzleParameters(millType);
    return parameters ? parameters->GetTable(index) : nullptr;
}

bool CWaterboxCoolingSettings::IsEqual(const CWaterboxCoolingSettings& other) const
{
    return m_pBarCoolingParameters->IsEqual(*other.m_pBarCoolingParameters) &&
           m_pWireCoolingParameters->IsEqual(*other.m_pWireCoolingParameters) &&
           m_pBarNozzleParameters->IsEqual(*other.m_pBarNozzleParameters) &&
           m_pWireNozzleParameters->IsEqual(*other.m_pWireNozzleParameters);
}
