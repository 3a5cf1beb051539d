#include "materials/Databases.h"

#include "materials/MechCorrections.h"
#include "materials/SlabRecord.h"
#include "materials/SteelRecord.h"

#include <filesystem>

std::string MakeDatabasePath(const std::string& folder, std::string_view fileName)
{
    // File names may come with the leading backslash of the settings' conventions.
    while (!fileName.empty() && (fileName.front() == '\\' || fileName.front() == '/'))
        fileName.remove_prefix(1);
    if (folder.empty())
        return std::string(fileName);
    return (std::filesystem::path(folder) / std::filesystem::path(fileName)).string();
}

// ---------------------------------------------------------------------------------------------

const plat::RuntimeClass* CZorSlabDatabase::Class()
{
    static const auto cls =
        plat::RuntimeClass::Make<CZorSlabDatabase>("CZorSlabDatabase", 0xFFFF, CZorDatabaseBase::Class());
    return &cls;
}

std::string CZorSlabDatabase::GetXmlName() const
{
    return "SlabPropertiesDatabase";
}

std::unique_ptr<CBasicObject> CZorSlabDatabase::CreateItem() const
{
    return std::make_unique<CSlabDbRecord>();
}

// ---------------------------------------------------------------------------------------------

const plat::RuntimeClass* CZorSteelDatabase::Class()
{
    static const auto cls =
        plat::RuntimeClass::Make<CZorSteelDatabase>("CZorSteelDatabase", 0xFFFF, CZorDatabaseBase::Class());
    return &cls;
}

std::string CZorSteelDatabase::GetXmlName() const
{
    return "MaterialDatabase";
}

std::unique_ptr<CBasicObject> CZorSteelDatabase::CreateItem() const
{
    return std::make_unique<CSteelDbRecord>();
}

// ---------------------------------------------------------------------------------------------

const plat::RuntimeClass* CZorMetCorrectionsDatabase::Class()
{
    static const auto cls = plat::RuntimeClass::Make<CZorMetCorrectionsDatabase>(
        "CZorMetCorrectionsDatabase", 0xFFFF, CZorDatabaseBase::Class());
    return &cls;
}

std::string CZorMetCorrectionsDatabase::GetXmlName() const
{
    return "ZorMechanicalPropertiesDatabase";
}

std::unique_ptr<CBasicObject> CZorMetCorrectionsDatabase::CreateItem() const
{
    return std::make_unique<CMetCorrections>();
}
