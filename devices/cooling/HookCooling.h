#pragma once
// The hook conveyor: it ends a wire-rod line. The rings that the roller conveyor carried are
// collected into a package (coil) that hangs on a hook and cools there, down to a finish
// temperature or for a given time. The package cools through its faces only: the coefficients of
// the hook conveyor's template are scaled by the package's tightness, which follows from the
// package dimensions, the wire's cross-section and length and the ring diameter of the roller
// conveyor upstream, unless the user gives it.

#include "devices/line/EndingDevice.h"

#include "model/Technology.h"

class CHookCoolingTechnology : public CTechnology {
public:
    static constexpr int kSchema = 6;

    CHookCoolingTechnology();
    CHookCoolingTechnology(const CHookCoolingTechnology& other);
    CHookCoolingTechnology& operator=(const CHookCoolingTechnology& other)
    {
        CTechnology::operator=(other);
        return *this;
    }

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // Every value exactly, then the base comparison.
    bool IsEqual(const CTechnology& other) const override;
    void Copy(const CTechnology& other) override;
    // "HookCoolingTechnology".
    std::string GetTypeName() const override;
    // Base defaults, all values 0 but the finish temperature (200 °C), continuity switch 0,
    // schema 6.
    void SetDefaults() override;
    // The values the read schema holds (each then required; before schema 3 the tightness is
    // stored as "HookCoilDelta", in schema 5 it is not stored), then the base values.
    bool LoadXml(const plat::xml::Node& element) override;
    // The nine values, then the base values.
    bool SaveXml(const plat::xml::Node& element) const override;

    double CoilLength = 0.0;            // m, length of the package along the hook
    double HookCoilInnerDiameter = 0.0; // m
    double HookCoilOuterDiameter = 0.0; // m
    double HookCoilDensity = 0.0;       // fraction, the tightness the user gives
    int HookCoolingTimeCondition = 0;   // 0: down to HookTempFinish; else for HookCoolingTime
    double HookCoolingTime = 0.0;       // s
    double HookTempFinish = 200.0;      // °C
    int CheckNoLimits = 0;              // the tightness is HookCoilDensity, not computed
    int RbCoilDimAndTight = 0;          // kept for the dialogs
};

class CHookCooling : public CEndingDevice {
public:
    static constexpr double kDefaultHookLength = 4.0; // m

    explicit CHookCooling(CLayoutElement* parent = nullptr);
    CHookCooling(const CHookCooling& other);
    CHookCooling& operator=(const CHookCooling& other)
    {
        CLayoutElement::operator=(other);
        return *this;
    }

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // The package cools with the scaled template, to the finish temperature or for the time; its
    // measuring points record after a success. 1 without measuring device or technology, for a
    // template or tightness that gives no table and for a failed cooling.
    int CalculateTemperatures(CStock& stock) override;
    // A hook-conveyor technology whose package is as long as the hook, current.
    CTechnology* CreateDefaultTechnology() override;
    // "HookLength" (from read schema 1, then required), then the ending device's values.
    bool ReadLayoutVariables(const plat::xml::Node& node) override;
    bool WriteLayoutVariables(const plat::xml::Node& node) const override;
    bool IsEqual(const CLayoutElement& other) const override;
    CHtcGroup* CreateDefaultHtcGroup() override;
    std::string GetHtcName() const override;  // "Hook conveyor"
    std::string GetTypeName() const override; // "HookCooling"
    // Hook length 4 m, the ending device's defaults; written with schema 3, so that the ending
    // device's identifier, link and colour come back with the file.
    void SetDefaults() override;
    // Margins 66 / 50 / 70 / 70 for the full symbol.
    void InitSymbolSize() override;
    bool IsSelectable() const override { return false; }
    bool CanBeDeleted() const override { return false; }
    // A rail with its post and five packages hanging on it.
    void Draw(plat::DC& dc) const override;
    // The dialogs registered for hook conveyors; 2 (not applicable) without one.
    int EditLayoutParameters(QWidget* parent = nullptr) override;
    int EditTechnologyParameters(QWidget* parent = nullptr) override;
    // The time measuring-point editor, plain mode.
    int EditMeasuringPoints(QWidget* parent = nullptr) override;
    void CopyFrom(const CLayoutElement& other) override;
    // The package against the hook and the conveyor's rings, the cooling time or the medium
    // against the finish temperature, and a tightness above 1.
    void Validate(CInfoLayoutArray& list) override;
    bool IsOfKind(ElementKind kind) const override;

    double GetHookLength() const { return m_hookLength; }
    void SetHookLength(double length) { m_hookLength = length; }
    CHookCoolingTechnology* GetHookTechnology() const;

    // The tightness of the package, a fraction: the user's with "CheckNoLimits", else
    // d·sqrt(2L / ((Do − Di)·Lc·π·Dl)) for the wire diameter d and length L, the package length Lc
    // and diameters Di, Do and the ring diameter Dl upstream; 0 without a technology. Without a
    // conveyor upstream the computed tightness is not finite.
    double GetCoilTightness() const;
    // The computed tightness for package dimensions (inner and outer diameter and length, m),
    // whatever "CheckNoLimits" says; not finite without a conveyor upstream.
    double ComputeCoilTightness(double inner, double outer, double length) const;
    // The ring diameter of the nearest roller conveyor upstream with a conveyor technology, m; 0
    // when there is none.
    double GetUpstreamLoopDiameter() const;
    // Item 0 of the group with every coefficient scaled by 4 × tightness / 100 into the stock's
    // segment for a standing piece; false for a tightness that is not finite and above 0, a group
    // that is no plain group or gives no table.
    bool SetSegmentHtcTable(CStock& stock) const;

private:
    double m_hookLength = kDefaultHookLength;
};

void RegisterHookCooling();
