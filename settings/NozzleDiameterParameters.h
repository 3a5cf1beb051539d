#pragma once
// The water-box nozzle tables of one mill type: for the smooth (first table) and the ribbed
// (second table) bars, per range of bar diameters the inner diameter of the cooling nozzle and the
// active fraction of a section's length.
//
// XML: <NozzleDiametersParameters ObjectSchema> holds <NozzleDiameterTable> items; each holds
// <NozzleItem> items then "SurfaceType" (read only from schema 1 on); an item holds "DMax", "DMin",
// "NozzleDiameter", "ActiveLength". Every other value is required when reading. Lengths in metres.

#include "model/base/BasicObject.h"

// The nozzle of bar diameters d in [DMin, DMax) (upper bound excluded).
class CNozzleItem : public CBasicObject {
public:
    CNozzleItem() = default;
    CNozzleItem(const CNozzleItem&) = default;
    CNozzleItem& operator=(const CNozzleItem& other)
    {
        CBasicObject::operator=(other);
        return *this;
    }

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // DMin 0, DMax 0.5, ActiveLength 1, NozzleDiameter 0.
    void SetDefaults() override;
    std::string GetXmlName() const override; // "NozzleItem"
    bool LoadXml(const plat::xml::Node& element) override;
    bool SaveXml(const plat::xml::Node& element) const override;
    // Exact comparison of the four values, then the schema.
    bool IsEqual(const CBasicObject& other) const override;
    void Copy(const CBasicObject& other) override;

    double GetDMin() const { return m_dDMin; }
    void SetDMin(double value) { m_dDMin = value; }
    double GetDMax() const { return m_dDMax; }
    void SetDMax(double value) { m_dDMax = value; }
    // Fraction of the section length that cools.
    double GetActiveLength() const { return m_dActiveLength; }
    void SetActiveLength(double value) { m_dActiveLength = value; }
    // Inner diameter of the nozzle (tube), m.
    double GetNozzleDiameter() const { return m_dNozzleDiameter; }
    void SetNozzleDiameter(double value) { m_dNozzleDiameter = value; }

private:
    double m_dDMin = 0.0;
    double m_dDMax = 0.5;
    double m_dActiveLength = 1.0;
    double m_dNozzleDiameter = 0.0;
};

// The nozzle items of one surface type. New tables carry schema 1, the first schema that stores
// the surface type, so that what they write reads back; a file table of schema 0 reads as smooth.
class CNozzleDiameterTable : public CBasicObjectArray {
public:
    CNozzleDiameterTable();
    CNozzleDiameterTable& operator=(const CNozzleDiameterTable& other)
    {
        CBasicObject::operator=(other);
        return *this;
    }

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // Replaces the items by two default items, [0, 0.2) and [0.2, 0.5); surface type 0.
    void SetDefaults() override;
    std::string GetXmlName() const override; // "NozzleDiameterTable"
    bool LoadXml(const plat::xml::Node& element) override;
    bool SaveXml(const plat::xml::Node& element) const override;
    // Surface type, then the items and the schema.
    bool IsEqual(const CBasicObject& other) const override;
    void Copy(const CBasicObject& other) override;
    std::unique_ptr<CBasicObject> CreateItem() const override; // CNozzleItem

    // The first item, in order, with DMin <= d < DMax; null when none.
    CNozzleItem* FindNozzleItem(double d) const;

    int GetSurfaceType() const { return m_nSurfaceType; }
    void SetSurfaceType(int value) { m_nSurfaceType = value; }

private:
    int m_nSurfaceType = 0; // 0 smooth, 1 ribbed
};

// The nozzle tables of one mill type: the first for smooth, the second for ribbed bars.
class CNozzleDiameterParameters : public CBasicObjectArray {
public:
    CNozzleDiameterParameters() = default;
    CNozzleDiameterParameters& operator=(const CNozzleDiameterParameters& other)
    {
        CBasicObject::operator=(other);
        return *this;
    }

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // Replaces the items by two default tables with surface type 0 and 1.
    void SetDefaults() override;
    std::string GetXmlName() const override;                   // "NozzleDiametersParameters"
    std::unique_ptr<CBasicObject> CreateItem() const override; // CNozzleDiameterTable

    // The table at position 0 or 1 (whatever its surface type); null for other indices or when
    // that item is missing or not a nozzle table.
    CNozzleDiameterTable* GetTable(int index) const;
};
