#pragma once
// The water-box cooling constants of one mill type: for each product surface (0 smooth, 1 ribbed)
// and cooling mode (0 low, 1 high pressure) a product table, holding for ranges of bar diameters
// the three constant/exponent pairs (K1..K3, E1..E3) of the water-box heat-transfer formula.
//
// XML: <WBCoolingParameters ObjectSchema> holds <WaterBoxProductTable> items; each holds
// <CoolingTable> items then "SurfaceType", "CoolingMode"; a cooling table holds <CoolingConstants>
// items then "DMin", "DMax"; a constants item holds "Constant", "Exponent". Every value is required
// when reading. Diameters are in metres.

#include "model/base/BasicObject.h"

// One constant/exponent pair.
class CCoolingConstants : public CBasicObject {
public:
    CCoolingConstants() = default;
    CCoolingConstants(const CCoolingConstants&) = default;
    CCoolingConstants& operator=(const CCoolingConstants& other)
    {
        CBasicObject::operator=(other);
        return *this;
    }

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // Constant 1, exponent 1.
    void SetDefaults() override;
    std::string GetXmlName() const override; // "CoolingConstants"
    bool LoadXml(const plat::xml::Node& element) override;
    bool SaveXml(const plat::xml::Node& element) const override;
    // Exact comparison of both values, then the schema.
    bool IsEqual(const CBasicObject& other) const override;
    void Copy(const CBasicObject& other) override;

    double GetConstant() const { return m_dConstant; }
    void SetConstant(double value) { m_dConstant = value; }
    double GetExponent() const { return m_dExponent; }
    void SetExponent(double value) { m_dExponent = value; }

private:
    double m_dConstant = 1.0;
    double m_dExponent = 1.0;
};

// The constants for bar diameters d in [DMin, DMax] (both bounds included).
class CCoolingTable : public CBasicObjectArray {
public:
    CCoolingTable() = default;
    CCoolingTable& operator=(const CCoolingTable& other)
    {
        CBasicObject::operator=(other);
        return *this;
    }

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // Replaces the items by three default constants; range [0, 0.2].
    void SetDefaults() override;
    std::string GetXmlName() const override; // "CoolingTable"
    bool LoadXml(const plat::xml::Node& element) override;
    bool SaveXml(const plat::xml::Node& element) const override;
    // The range with DoublesDiffer, then the items and the schema.
    bool IsEqual(const CBasicObject& other) const override;
    void Copy(const CBasicObject& other) override;
    std::unique_ptr<CBasicObject> CreateItem() const override; // CCoolingConstants

    // Constant or exponent of entry i (0 gives K1 or E1); -1 when there is no entry i.
    double GetConstant(int i) const;
    double GetExponent(int i) const;
    // Entry i, or null.
    CCoolingConstants* GetConstants(int i) const;

    double GetDMin() const { return m_dDMin; }
    void SetDMin(double value) { m_dDMin = value; }
    double GetDMax() const { return m_dDMax; }
    void SetDMax(double value) { m_dDMax = value; }

private:
    double m_dDMin = 0.0;
    double m_dDMax = 0.2;
};

// The cooling tables of one surface type and cooling mode.
class CWaterBoxProductTable : public CBasicObjectArray {
public:
    CWaterBoxProductTable() = default;
    CWaterBoxProductTable& operator=(const CWaterBoxProductTable& other)
    {
        CBasicObject::operator=(other);
        return *this;
    }

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // Replaces the items by two default cooling tables with the ranges [0, 0.2] and [0.2, 0.5];
    // surface type and cooling mode are kept.
    void SetDefaults() override;
    std::string GetXmlName() const override; // "WaterBoxProductTable"
    bool LoadXml(const plat::xml::Node& element) override;
    bool SaveXml(const plat::xml::Node& element) const override;
    // Surface type and cooling mode, then the items and the schema.
    bool IsEqual(const CBasicObject& other) const override;
    void Copy(const CBasicObject& other) override;
    std::unique_ptr<CBasicObject> CreateItem() const override; // CCoolingTable

    // The first cooling table, in order, with DMin <= d <= DMax; null when none.
    CCoolingTable* FindCoolingTable(double d) const;

    int GetSurfaceType() const { return m_nSurfaceType; }
    void SetSurfaceType(int value) { m_nSurfaceType = value; }
    int GetCoolingMode() const { return m_nCoolingMode; }
    void SetCoolingMode(int value) { m_nCoolingMode = value; }

private:
    int m_nSurfaceType = 0; // 0 smooth, 1 ribbed
    int m_nCoolingMode = 0; // 0 low pressure, 1 high pressure
};

// The product tables of one mill type.
class CWaterboxCoolingParameters : public CBasicObjectArray {
public:
    CWaterboxCoolingParameters() = default;
    CWaterboxCoolingParameters& operator=(const CWaterboxCoolingParameters& other)
    {
        CBasicObject::operator=(other);
        return *this;
    }

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // Replaces the items by four default product tables with (surface type, cooling mode)
    // (0, 0), (0, 1), (1, 0), (1, 1) in this order.
    void SetDefaults() override;
    std::string GetXmlName() const override;                   // "WBCoolingParameters"
    std::unique_ptr<CBasicObject> CreateItem() const override; // CWaterBoxProductTable

    // The first product table of that surface type and cooling mode; null when none.
    CWaterBoxProductTable* FindProductTable(int surfaceType, int coolingMode) const;
    // FindProductTable, then its FindCoolingTable(d); null when either finds nothing.
    CCoolingTable* FindCoolingTable(int surfaceType, int coolingMode, double d) const;
};
