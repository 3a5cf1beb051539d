#pragma once
// The cached arguments of the result graphs: self-contained copies of the curves, columns, check
// points, captions and material data that one result view draws. Built after a calculation by the
// factory holder (GraphViewFactoryHolder.h), looked up by the views through their graph id, never
// changed after they are built and never archived.

#include "materials/ChemCompos.h"
#include "materials/KavrinRecord.h"
#include "platform/core/RuntimeClass.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// Curve ids of the per-pass columns.
inline constexpr unsigned kColumnInterstandTemperature = 700;
inline constexpr unsigned kColumnRollingTemperature = 701;
inline constexpr unsigned kColumnResidualStrain = 702;
inline constexpr unsigned kColumnGrainSize = 703;
inline constexpr unsigned kColumnGrownGrain = 704;
inline constexpr unsigned kColumnRecrystallisedGrain = 705;
inline constexpr unsigned kColumnRecrystallisedFraction = 706;

// Curve ids of the node results of a cross-section run over the depth below the surface: the
// structure shares [%], the hardnesses and the strengths [MPa].
inline constexpr unsigned kDepthFerrite = 820;
inline constexpr unsigned kDepthPearlite = 821;
inline constexpr unsigned kDepthBainite = 822;
inline constexpr unsigned kDepthMartensite = 823;
inline constexpr unsigned kDepthAustenite = 824;
inline constexpr unsigned kDepthHardnessHV = 825;
inline constexpr unsigned kDepthHardnessHB = 826;
inline constexpr unsigned kDepthYieldStrength = 827;
inline constexpr unsigned kDepthTensileStrength = 828;

class CZorGraphViewArgsBase : public plat::Object {
public:
    CZorGraphViewArgsBase() = default;
    ~CZorGraphViewArgsBase() override = default;
    CZorGraphViewArgsBase(const CZorGraphViewArgsBase&) = delete;
    CZorGraphViewArgsBase& operator=(const CZorGraphViewArgsBase&) = delete;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    std::string m_title;
    std::string m_subTitle;
    std::string m_xCaption; // "quantity|units"
};

class CZorCurveGraphViewArgs : public CZorGraphViewArgsBase {
public:
    struct SCurvePoint {
        double x = 0.0;
        double y = 0.0;
    };
    // A measuring point shown on a curve.
    struct SCurveCheckPoint {
        double x = 0.0;
        double value = 0.0; // surface temperature at the point [°C]
        std::string name;
        int kind = 0; // 0 at a distance along the line, 1 after a waiting time
        double waitingTime = 0.0; // kind 1 only [s]
    };
    struct SCurveItem {
        int id = 0;
        double parameter = 0.0; // depth of a depth curve, value of a diagram curve, 0 otherwise
        int depthMode = 0;      // 0 fraction of the radius, 1 metres (temperature curves only)
        std::vector<SCurvePoint> points;
        std::vector<SCurveCheckPoint> checkPoints;
    };
    // Curves by id: walking the map gives the drawing and legend order.
    using CurveMap = std::map<unsigned, std::unique_ptr<SCurveItem>>;

    CZorCurveGraphViewArgs() = default;
    ~CZorCurveGraphViewArgs() override = default;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // An empty curve; false, the existing curve unchanged, when the id is taken.
    bool AddCurve(unsigned id, double parameter, int depthMode);
    SCurveItem* GetCurve(unsigned id) const;
    // Each false, nothing changed, without a curve of the id.
    bool AddPoint(unsigned id, double x, double y);
    bool AddPoint(unsigned id, const SCurvePoint& point) { return AddPoint(id, point.x, point.y); }
    bool AddCheckPoint(unsigned id, const SCurveCheckPoint& checkPoint);
    // Check points of the kind on the curve; 0 without the curve.
    int CountCheckPoints(unsigned id, int kind) const;
    const CurveMap& GetCurves() const { return m_curves; }

    std::string m_yCaption;

private:
    CurveMap m_curves;
};

class CZorFinalMechanicalPropertiesArg : public CZorCurveGraphViewArgs {
public:
    CZorFinalMechanicalPropertiesArg() = default;
    ~CZorFinalMechanicalPropertiesArg() override = default;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    std::string m_materialName;
    int m_materialType = -1;
    int m_materialClass = -1; // 100 … 500 by the material database's classification
    CChemComposEx m_chemistry;
    // The curve that fed the transformation model; meaningful only when a curve of the id exists.
    int m_coolingCurveId = 0;
    KAVRIN_STRUCT m_kavrin{};
    // Property switches of the calculation settings.
    int m_hvOn = 0;
    int m_hbOn = 0;
    int m_tensileOn = 0;
    int m_yieldOn = 0;
};

class CZorMultipleGraphsArgs : public CZorGraphViewArgsBase {
public:
    CZorMultipleGraphsArgs() = default;
    ~CZorMultipleGraphsArgs() override = default;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    CZorGraphViewArgsBase* GetSubArgs(unsigned key) const;
    // Takes the arguments when the key is free; a taken key keeps its arguments and the new ones
    // are dropped. Returns whether they were stored.
    bool AddSubArgs(unsigned key, std::unique_ptr<CZorGraphViewArgsBase> args);

private:
    std::map<unsigned, std::unique_ptr<CZorGraphViewArgsBase>> m_subArgs;
};

// Per-pass columns: the temperatures (key 0: 701, 700) and the microstructure (key 1: 702 … 706).
class CZorColumnGraphArgs : public CZorMultipleGraphsArgs {
public:
    static constexpr unsigned kTemperatures = 0;
    static constexpr unsigned kMicrostructure = 1;

    // Both curve sub-arguments, empty.
    CZorColumnGraphArgs();
    ~CZorColumnGraphArgs() override = default;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    CZorCurveGraphViewArgs* GetTemperatures() const;
    CZorCurveGraphViewArgs* GetMicrostructure() const;

    // Pass captions as value and text pairs joined by bars.
    std::string m_xTextNumbers;
    double m_columnRangeEnd = 0.0; // passes + 1
};

// The node results of a cross-section run over the depth below the surface: the curves of the left
// axis (key 0) and, where a graph has one, of the right axis (key 1); their x is the depth [mm].
class CZorDepthGraphArgs : public CZorMultipleGraphsArgs {
public:
    static constexpr unsigned kLeft = 0;
    static constexpr unsigned kRight = 1;

    CZorDepthGraphArgs() = default;
    ~CZorDepthGraphArgs() override = default;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // The curves of an axis, null when the graph has no such axis.
    CZorCurveGraphViewArgs* GetLeft() const;
    CZorCurveGraphViewArgs* GetRight() const;

    double m_depthEnd = 0.0; // the depth of the core [mm]: the end of the X axis
};

// The node results of a cross-section run as the rows of a table, from the surface to the core.
class CZorCrossSectionTableArgs : public CZorGraphViewArgsBase {
public:
    struct SRow {
        double depth = 0.0; // below the surface [mm]
        double ferrite = 0.0, pearlite = 0.0, bainite = 0.0, martensite = 0.0, austenite = 0.0; // [%]
        double hardnessHV = 0.0, hardnessHB = 0.0;
        double yieldStrength = 0.0, tensileStrength = 0.0; // [MPa]
    };

    CZorCrossSectionTableArgs() = default;
    ~CZorCrossSectionTableArgs() override = default;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    std::vector<SRow> m_rows;
    // The properties the run was asked for (the calculation settings); the others stay blank.
    int m_hvOn = 1;
    int m_hbOn = 1;
    int m_yieldOn = 1;
    int m_tensileOn = 1;
};

void RegisterGraphArgs();
