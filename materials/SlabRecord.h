#pragma once
// The slab record (CSlabDbRecord): the initial piece entering the line, with its cross-section and
// length, furnace-exit temperatures, radial temperature profiles at head, centre and tail, and
// furnace data. Records of the slab database and the slab of every process.

#include "graph/Points.h"
#include "materials/ChemCompos.h"
#include "materials/DbRecord.h"

class CSlabDbRecord : public CDbRecordBase {
public:
    static constexpr int kSchema = 10;

    // Base defaults, three empty profiles, then SetRecordDefaults.
    CSlabDbRecord();
    // Base defaults, three empty profiles, then Copy from the other record.
    CSlabDbRecord(const CSlabDbRecord& other);
    // Clear, then Copy.
    CSlabDbRecord& operator=(const CSlabDbRecord& other)
    {
        CBasicObject::operator=(other);
        return *this;
    }
    ~CSlabDbRecord() override;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // Deletes the profile points.
    void Clear() override;
    // "SlabTechnology" (string 22 without blanks).
    std::string GetXmlName() const override;
    // Reads what the element's schema implies, failing at the first missing value; values stored
    // before the failing step stay. Old files (schema below 4) give a rectangle with the square root
    // of the current area as both sides, their grain size, type code and chemistry, and a name made
    // from the section.
    bool LoadXml(const plat::xml::Node& element) override;
    // Raises the schema to 10 and writes every stored value.
    bool SaveXml(const plat::xml::Node& element) const override;
    // Every stored value: name, description, section, length, temperatures, time of austenitizing,
    // inter-billet time, scale loss and the three profiles (exact comparison), the type code, and
    // the schema number.
    bool IsEqual(const CBasicObject& other) const override;
    void Copy(const CBasicObject& other) override;

    // The defaults: type code 0, length 20 m, temperatures 1180 °C, time of austenitizing 120,
    // grain size 400, inter-billet time 10 s, scale loss 2 %, flat 1180 °C profiles, a 120 x 120 mm
    // rectangle (every dimension 0.12 m), the name from the section ("120x120 mm / 20 m"),
    // schema 10. Description and LegacyChemistry are not touched.
    virtual void SetRecordDefaults();

    // Deletes the target's points, then appends a copy of every source point in order.
    static void CopyPointArray(C2DPointArray& target, const C2DPointArray& source);
    // Empties the array and puts in the points (0, 1180) and (100, 1180).
    static void SetDefaultProfile(C2DPointArray& points);
    static void DeleteProfilePoints(C2DPointArray& points) { points.clear(); }

    // The name a slab is given from its section and length ("150x150 mm / 12 m").
    std::string NameFromSection() const;

    // Area [m²] of the section by its type; 0 for an unknown type.
    double GetCrossSectionArea() const;
    void SetCrossSectionType(int type) { CrossSectionType = type; }
    // 0 when the factor is not positive, else area × factor × length.
    double GetVolumeShare(double factor) const;
    // The profile by lengthwise position: 0 head, 1 centre, 2 tail; null for any other.
    C2DPointArray* GetProfile(int position);
    const C2DPointArray* GetProfile(int position) const;

    int SkupinaOceli = 0;      // material type code; only old files set it
    double Length = 20;        // [m]
    double TempCentre = 1180;  // furnace exit [°C]
    double TempSurface = 1180; // furnace exit [°C]
    double GrainSize = 400;    // initial austenite grain size [µm]; only old files set it
    double TimeOfAustenitizing = 120;
    double InterBilletTime = 10; // [s]
    double ScaleLoss = 2;        // in the furnace [%]
    // Chemistry of old files; only the first 13 slots (C to W) are ever set. Never written.
    SChemContents LegacyChemistry;
    double Diameter = 0.12;    // round section [m]
    double EdgeLength = 0.12;  // square section [m]
    double SideLengthA = 0.12; // rectangular section [m]
    double SideLengthB = 0.12;
    int CrossSectionType = 2; // 0 round, 1 square, 2 rectangle
    // Radial profiles: x = depth below the surface in % of the equivalent radius (0 surface,
    // 100 axis), y = temperature [°C].
    C2DPointArray TemperaturesHead;
    C2DPointArray TemperaturesCentre;
    C2DPointArray TemperaturesTail;

private:
    void MakeNameFromSection();
    static bool WriteProfile(const plat::xml::Node& node, std::string_view name, const C2DPointArray& points);
    static bool ReadProfile(const plat::xml::Node& node, std::string_view name, C2DPointArray& points);
    bool ReadLegacyChemistry(const plat::xml::Node& node);
};
