#pragma once
// The material record (CSteelDbRecord): name, description, material type code, chemistry, austenite
// grain size and densities. Records of the material database and the material of every process.
// Also the "ChemCompos" element, which older slab records carry as well.

#include "materials/ChemCompos.h"
#include "materials/DbRecord.h"

class CSteelDbRecord : public CDbRecordBase {
public:
    static constexpr int kSchema = 7;

    // Base defaults, then SetRecordDefaults.
    CSteelDbRecord();
    // Base defaults, then Copy from the other record.
    CSteelDbRecord(const CSteelDbRecord& other);
    CSteelDbRecord& operator=(const CSteelDbRecord& other)
    {
        CBasicObject::operator=(other);
        return *this;
    }
    ~CSteelDbRecord() override = default;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // Densities 7650, grain size 400, type 101 with its chemistry at its defaults (C 0.06, Mn 0.4,
    // Si 0.2, the other elements 0), schema 7. Name and Description are not touched.
    void SetRecordDefaults();

    // "SteelTechnology" (string 623 without blanks).
    std::string GetXmlName() const override;
    // Reads what the element's schema implies and fails at the first missing value, keeping what
    // was stored before it. Old schemas: no grain size below 2, no description below 4, type -1
    // below 6, final density 7650 below 7. The chemistry is rebuilt for the type code with the
    // values read; a type without an element set keeps every non-zero value read as an element
    // of range 0..100, so old records do not lose their chemistry.
    bool LoadXml(const plat::xml::Node& element) override;
    // Raises the schema to 7 and writes every value and "ChemCompos".
    bool SaveXml(const plat::xml::Node& element) const override;
    bool IsEqual(const CBasicObject& other) const override;
    void Copy(const CBasicObject& other) override;

    // The class code of the type code: 100, 200, 300, 400, 500, or -1.
    int GetMaterialClass() const;
    // The variant of the transformation model for the type code; -1 when there is none.
    int GetMetallurgicalModelType() const;

    double GrainSize = 400;     // austenite grain size [microns]
    double Density = 7650;      // hot density [kg/m3]
    double FinalDensity = 7650; // final product density [kg/m3]
    int SkupinaOceli = 101;     // material type code; -1 untyped
    CChemComposEx Chemistry;
};

// The class code of a material type code (100 carbon steels ... 500 Ti alloys), -1 for none.
int GetMaterialClassOfType(int typeCode);
// The transformation-model variant of a type code and carbon content [mass %]; -1 for none.
int GetMetallurgicalModelTypeOf(int typeCode, double carbon);

// The element names of "ChemCompos" in file order; the first 13 are those of every schema,
// "NbTa" carries "Cb+Ta".
inline constexpr std::array<std::string_view, 18> kChemComposElements = {
    "Al", "B", "C", "Cr", "Mn", "Mo", "N", "Nb", "Ni", "Si", "Ti", "V", "W", "Fe", "H", "O", "Co", "NbTa"};
inline constexpr int kChemComposOldCount = 13;

// Appends a "ChemCompos" element with the 18 contents to the node.
bool WriteChemCompos(const plat::xml::Node& node, const SChemContents& contents);
// Reads the first `count` values (13 or 18) of the node's "ChemCompos" child into the contents;
// every one is required. False when the child or a value is missing; the contents are then
// unchanged.
bool ReadChemCompos(const plat::xml::Node& node, int count, SChemContents& contents);
