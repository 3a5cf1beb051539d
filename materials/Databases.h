#pragma once
// The databases of initial slabs, materials and mechanical-property corrections: each a
// CZorDatabaseBase that names its root element and creates its records, kept in one file in the
// folder the settings give for it.

#include "materials/DbRecord.h"

#include <string>
#include <string_view>

// File names of the databases inside their folders.
inline constexpr std::string_view kSlabDatabaseFile = "IniSlabs_DB.XML";
inline constexpr std::string_view kSteelDatabaseFile = "Material_DB.xml";
inline constexpr std::string_view kMetCorrectionsDatabaseFile = "MPCorrections_DB.XML";

// The path of a database file in its folder (the folder taken as it is, absolute as the settings
// keep it; a trailing separator is optional).
std::string MakeDatabasePath(const std::string& folder, std::string_view fileName);

// Slab records ("SlabTechnology") under "SlabPropertiesDatabase".
class CZorSlabDatabase : public CZorDatabaseBase {
public:
    CZorSlabDatabase() = default;
    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
    std::string GetXmlName() const override;
    std::unique_ptr<CBasicObject> CreateItem() const override;
};

// Material records ("SteelTechnology") under "MaterialDatabase".
class CZorSteelDatabase : public CZorDatabaseBase {
public:
    CZorSteelDatabase() = default;
    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
    std::string GetXmlName() const override;
    std::unique_ptr<CBasicObject> CreateItem() const override;
};

// Mechanical-property corrections ("MetCorrections") under "ZorMechanicalPropertiesDatabase".
class CZorMetCorrectionsDatabase : public CZorDatabaseBase {
public:
    CZorMetCorrectionsDatabase() = default;
    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
    std::string GetXmlName() const override;
    std::unique_ptr<CBasicObject> CreateItem() const override;
};
