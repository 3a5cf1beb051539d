#include "settings/HtcRollerConveyorSettings.h"

#include "model/base/Helpers.h"
#include "model/base/XmlHelpers.h"
#include "platform/core/LocaleGuard.h"
#include "platform/store/Xml.h"

#include <array>
#include <cstddef>
#include <utility>

namespace {

constexpr std::string_view kMainNode = "MainNode";

template <class Pointer, std::size_t N> using ValueList = std::array<std::pair<const char*, Pointer>, N>;

// Reads every value; stores them only when all were read, so a record with a missing value keeps
// its previous values.
template <std::size_t N> bool ReadValues(const ValueList<double*, N>& values, const plat::xml::Node& element)
{
    std::array<double, N> read{};
    for (std::size_t i = 0; i < N; ++i) {
        if (!ReadXmlDouble(values[i].first, read[i], element))
            return false;
    }
    for (std::size_t i = 0; i < N; ++i)
        *values[i].second = read[i];
    return true;
}

template <std::size_t N>
bool WriteValues(const ValueList<const double*, N>& values, const plat::xml::Node& element)
{
    for (const auto& [name, value] : values) {
        if (!WriteXmlDouble(name, *value, element))
            return false;
    }
    return true;
}

template <std::size_t N>
bool ValuesDiffer(const ValueList<const double*, N>& a, const ValueList<const double*, N>& b)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (DoublesDiffer(*a[i].second, *b[i].second))
            return true;
    }
    return false;
}

template <std::size_t N>
void CopyValues(const ValueList<double*, N>& target, const ValueList<const double*, N>& source)
{
    for (std::size_t i = 0; i < N; ++i)
        *target[i].second = *source[i].second;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CHtcRollerConveyorCorrectionsBase

const plat::RuntimeClass* CHtcRollerConveyorCorrectionsBase::Class()
{
    static const auto cls = plat::RuntimeClass::Make<CHtcRollerConveyorCorrectionsBase>(
        "CHtcRollerConveyorCorrectionsBase", 0xFFFF, CBasicObject::Class());
    return &cls;
}

// ---------------------------------------------------------------------------------------------
// CHtcRollerConveyorOpenedCoversCorrection

template <class Self> auto CHtcRollerConveyorOpenedCoversCorrection::Values(Self& self)
{
    using Pointer = decltype(&self.m_dKb);
    return ValueList<Pointer, 7>{{{"NaturalConvection", &self.m_dNaturalConvection},
                                  {"ForceConvection", &self.m_dForceConvection},
                                  {"Radiation", &self.m_dRadiation},
                                  {"Kb", &self.m_dKb},
                                  {"Kc", &self.m_dKc},
                                  {"KpAC", &self.m_dKpAC},
                                  {"KpFC", &self.m_dKpFC}}};
}

CHtcRollerConveyorOpenedCoversCorrection::CHtcRollerConveyorOpenedCoversCorrection()
{
    SetDefaults();
}

const plat::RuntimeClass* CHtcRollerConveyorOpenedCoversCorrection::Class()
{
    static const auto cls = plat::RuntimeClass::Make<CHtcRollerConveyorOpenedCoversCorrection>(
        "CHtcRollerConveyorOpenedCoversCorrection", 0xFFFF, CHtcRollerConveyorCorrectionsBase::Class());
    return &cls;
}

void CHtcRollerConveyorOpenedCoversCorrection::SetDefaults()
{
    m_dNaturalConvection = 1.0;
    m_dForceConvection = 1.0;
    m_dRadiation = 1.0;
    m_dKb = 3.0;
    m_dKc = 1.0;
    m_dKpAC = 1.0;
    m_dKpFC = 1.0;
}

std::string CHtcRollerConveyorOpenedCoversCorrection::GetXmlName() const
{
    return "OpenedCoversCorrections";
}

bool CHtcRollerConveyorOpenedCoversCorrection::LoadXml(const plat::xml::Node& element)
{
    return CBasicObject::LoadXml(element) && ReadValues(Values(*this), element);
}

bool CHtcRollerConveyorOpenedCoversCorrection::SaveXml(const plat::xml::Node& element) const
{
    return CBasicObject::SaveXml(element) && WriteValues(Values(*this), element);
}

bool CHtcRollerConveyorOpenedCoversCorrection::IsEqual(const CBasicObject& other) const
{
    const auto* correction = plat::DynamicDowncast<CHtcRollerConveyorOpenedCoversCorrection>(&other);
    if (!correction || ValuesDiffer(Values(*this), Values(*correction)))
        return false;
    return CBasicObject::IsEqual(other);
}

void CHtcRollerConveyorOpenedCoversCorrection::Copy(const CBasicObject& other)
{
    if (const auto* correction = plat::DynamicDowncast<CHtcRollerConveyorOpenedCoversCorrection>(&other))
        CopyValues(Values(*this), Values(*correction));
    CBasicObject::Copy(other);
}

// ---------------------------------------------------------------------------------------------
// CHtcRollerConveyorClosedCoversCorrection

template <class Self> auto CHtcRollerConveyorClosedCoversCorrection::Values(Self& self)
{
    using Pointer = decltype(&self.m_dKb);
    return ValueList<Pointer, 5>{{{"NaturalConvection", &self.m_dNaturalConvection},
                                  {"Radiation", &self.m_dRadiation},
                                  {"Kb", &self.m_dKb},
                                  {"Kc", &self.m_dKc},
                                  {"KpSC", &self.m_dKpSC}}};
}

CHtcRollerConveyorClosedCoversCorrection::CHtcRollerConveyorClosedCoversCorrection()
{
    SetDefaults();
}

const plat::RuntimeClass* CHtcRollerConveyorClosedCoversCorrection::Class()
{
    static const auto cls = plat::RuntimeClass::Make<CHtcRollerConveyorClosedCoversCorrection>(
        "CHtcRollerConveyorClosedCoversCorrection", 0xFFFF, CHtcRollerConveyorCorrectionsBase::Class());
    return &cls;
}

void CHtcRollerConveyorClosedCoversCorrection::SetDefaults()
{
    m_dNaturalConvection = 1.0;
    m_dRadiation = 1.0;
    m_dKb = 3.0;
    m_dKc = 1.0;
    m_dKpSC = 1.0;
}

std::string CHtcRollerConveyorClosedCoversCorrection::GetXmlName() const
{
    return "ClosedCoversCorrections";
}

bool CHtcRollerConveyorClosedCoversCorrection::LoadXml(const plat::xml::Node& element)
{
    return CBasicObject::LoadXml(element) && ReadValues(Values(*this), element);
}

bool CHtcRollerConveyorClosedCoversCorrection::SaveXml(const plat::xml::Node& element) const
{
    return CBasicObject::SaveXml(element) && WriteValues(Values(*this), element);
}

bool CHtcRollerConveyorClosedCoversCorrection::IsEqual(const CBasicObject& other) const
{
    const auto* correction = plat::DynamicDowncast<CHtcRollerConveyorClosedCoversCorrection>(&other);
    if (!correction || ValuesDiffer(Values(*this), Values(*correction)))
        return false;
    return CBasicObject::IsEqual(other);
}

void CHtcRollerConveyorClosedCoversCorrection::Copy(const CBasicObject& other)
{
    if (const auto* correction = plat::DynamicDowncast<CHtcRollerConveyorClosedCoversCorrection>(&other))
        CopyValues(Values(*this), Values(*correction));
    CBasicObject::Copy(other);
}

// ---------------------------------------------------------------------------------------------
// CHtcRollerConveyorSettings

CHtcRollerConveyorSettings::CHtcRollerConveyorSettings()
{
    SetDefaults();
}

const plat::RuntimeClass* CHtcRollerConveyorSettings::Class()
{
    static const auto cls = plat::RuntimeClass::Make<CHtcRollerConveyorSettings>(
        "CHtcRollerConveyorSettings", 0xFFFF, CBasicObject::Class());
    return &cls;
}

void CHtcRollerConveyorSettings::SetDefaults()
{
    m_opened.SetDefaults();
    m_closed.SetDefaults();
}

void CHtcRollerConveyorSettings::Clear()
{
    m_opened.Clear();
    m_closed.Clear();
}

std::string CHtcRollerConveyorSettings::GetXmlName() const
{
    return "HtcRollerConveyorSettings";
}

bool CHtcRollerConveyorSettings::LoadXml(const plat::xml::Node& element)
{
    return CBasicObject::LoadXml(element);
}

bool CHtcRollerConveyorSettings::SaveXml(const plat::xml::Node& element) const
{
    return CBasicObject::SaveXml(element);
}

bool CHtcRollerConveyorSettings::IsEqual(const CBasicObject& other) const
{
    const auto* settings = plat::DynamicDowncast<CHtcRollerConveyorSettings>(&other);
    return settings && m_opened.IsEqual(settings->m_opened) && m_closed.IsEqual(settings->m_closed) &&
           CBasicObject::IsEqual(other);
}

void CHtcRollerConveyorSettings::Copy(const CBasicObject& other)
{
    if (const auto* settings = plat::DynamicDowncast<CHtcRollerConveyorSettings>(&other)) {
        m_opened.Copy(settings->m_opened);
        m_closed.Copy(settings->m_closed);
        m_fileStamps = settings->m_fileStamps;
    }
    CBasicObject::Copy(other);
}

bool CHtcRollerConveyorSettings::LoadFromFile(const std::string& path)
{
    const bool read = ReadFile(path);
    if (read)
        m_loadFailures.Forget(path);
    else
        m_loadFailures.Remember(path);
    m_fileStamps.RenewAfterLoad(path, read);
    return read;
}

LoadFailures::Recheck CHtcRollerConveyorSettings::RecheckLoadFailure(const std::string& path)
{
    const LoadFailures::Recheck found =
        m_loadFailures.RecheckInto(*this, path, &CHtcRollerConveyorSettings::ReadFile);
    if (found == LoadFailures::Recheck::Mended)
        m_fileStamps.Renew(path);
    return found;
}

bool CHtcRollerConveyorSettings::ReadFile(const std::string& path)
{
    if (path.empty() || !FileExists(path))
        return false;
    CLocaleGuard guard("English", "English", 0);
    try {
        plat::xml::Document document;
        if (!document.Load(path))
            return false;
        const plat::xml::Node root = document.DocumentElement();
        if (!root)
            return false;
        const plat::xml::Node main = root.FirstChildElement(kMainNode);
        return main && LoadXml(main) && LoadChildRecord(m_opened, main) && LoadChildRecord(m_closed, main);
    } catch (const plat::ComError&) {
        return false;
    }
}

bool CHtcRollerConveyorSettings::SaveToFile(const std::string& path) const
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
        if (!SaveXml(main) || !SaveChildRecord(m_opened, main) || !SaveChildRecord(m_closed, main) ||
            !document.Save(path))
            return false;
        m_fileStamps.Renew(path);
        return true;
    } catch (const plat::ComError&) {
        return false;
    }
}
