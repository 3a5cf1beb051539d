#pragma once
// The technology of one roll pass: whether the stand rolls in this process, the reduction of the
// cross-section, the exit speed and forward slip, the roll and groove dimensions from which the
// working roll radius follows, the product surface a finishing pass makes, and (in a continuous
// mill) slitting into several strands. The stand reads everything about its pass from it; the
// reversing mill keeps one per pass.
//
// Lengths are in m, speeds in m/s, the reduction and the forward slip are fractions.

#include "model/LayoutElement.h"
#include "model/Technology.h"

#include <string>

// Groove shapes (ShapeType).
inline constexpr int kGrooveCircle = 0;
inline constexpr int kGrooveOval = 1;
inline constexpr int kGrooveBox = 2;

// Surface types a finishing pass hands to the stock.
inline constexpr int kSurfaceSmooth = 0;
inline constexpr int kSurfaceRibbed = 1;

// A working roll radius beyond this is no radius.
inline constexpr double kMaxWorkingRadius = 10000.0;

class CRollGapTechnology : public CTechnology {
public:
    static constexpr int kSchema = 7;

    CRollGapTechnology();
    CRollGapTechnology(const CRollGapTechnology& other);
    CRollGapTechnology& operator=(const CRollGapTechnology& other)
    {
        CTechnology::operator=(other);
        return *this;
    }

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // Every value the copy takes (doubles within the shared tolerance), then the base.
    bool IsEqual(const CTechnology& other) const override;
    // The base copy, then every stored value but the legacy exit cross-section; not the caption.
    void Copy(const CTechnology& other) override;
    std::string GetTypeName() const override;
    // The technology defaults, every value 0 but RollGapSwitch 1, schema 7.
    void SetDefaults() override;
    // By the read schema: older schemas carry fewer keys; each key of the schema is required.
    bool LoadXml(const plat::xml::Node& element) override;
    bool SaveXml(const plat::xml::Node& element) const override;

    bool IsOfKind(TechnologyKind kind) const override;
    bool GetDoubleValue(std::string_view name, double& value) const override;
    bool SetDoubleValue(std::string_view name, double value) override;
    bool GetIntValue(std::string_view name, int& value) const override;
    bool SetIntValue(std::string_view name, int value) override;

    // Copies the roll and groove dimensions and the compute-diameter flag, nothing else.
    virtual void CopyRollGeometry(const CRollGapTechnology& other);

    // (1 − Reduction) × entry area, whatever the rolling switch.
    double GetExitCrossSection(double entryArea) const;
    // StockExitSpeed × (1 − Reduction) when the pass rolls, else StockExitSpeed.
    double GetEntrySpeed() const;
    // The working roll radius: RollDiaMax / 2 without the groove computation; otherwise the
    // equivalent radius of the groove shape, 0 when it is not above 0, above 10000 m or not a
    // number, and 0 for an unknown shape.
    double GetCorrectedRadius() const;
    // The equivalent radius of the groove shape before any range test (it may be negative, huge
    // or not finite); 0 for an unknown shape. The validation tests it itself.
    double ComputeGrooveRadius() const;
    bool IsRolling() const { return RollGapSwitch != 0; }

    const std::string& GetCaption() const { return m_caption; }
    void SetCaption(const std::string& caption) { m_caption = caption; }

    double StockExitSpeed = 0.0;
    double StockExitCrossSection = 0.0; // read from the oldest schemas only
    double AlphaRoll = 0.0;
    double TempRoll = 0.0;
    int RollGapSwitch = 1;
    double RollDia = 0.0;
    double RollDiaMax = 0.0;
    double RollDiaMin = 0.0;
    double GrooveRadius = 0.0;
    double GrooveLengthA = 0.0;
    double GrooveLengthB = 0.0;
    int ShapeType = kGrooveCircle;
    double Reduction = 0.0;
    int ComputeDiameterFlag = 0;
    int SurfaceType = kSurfaceSmooth;
    double ForwardSlip = 0.0;

private:
    std::string m_caption;
};

// The roll-pass technology of a continuous stand: adds slitting into Stream strands.
class CContinuousRollGapTechnology : public CRollGapTechnology {
public:
    static constexpr int kDefaultStream = 2;
    // Strand counts a file may hold.
    static constexpr int kMinStream = 1;
    static constexpr int kMaxStream = 10;

    CContinuousRollGapTechnology();
    CContinuousRollGapTechnology(const CContinuousRollGapTechnology& other);
    CContinuousRollGapTechnology& operator=(const CContinuousRollGapTechnology& other)
    {
        CTechnology::operator=(other);
        return *this;
    }

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    bool IsEqual(const CTechnology& other) const override;
    void Copy(const CTechnology& other) override;
    void SetDefaults() override;
    // The roll-pass values, then from schema 5 on "Stream" and "Slitting" (both required); a strand
    // count outside 1 … 10 fails the read.
    bool LoadXml(const plat::xml::Node& element) override;
    // "Stream" and "Slitting" first, then the roll-pass technology.
    bool SaveXml(const plat::xml::Node& element) const override;

    bool IsOfKind(TechnologyKind kind) const override;
    bool GetIntValue(std::string_view name, int& value) const override;
    bool SetIntValue(std::string_view name, int value) override;

    // The strand count that leaves the pass: Stream when it slits, else 1.
    int GetStrandCount() const { return Slitting == 1 ? Stream : 1; }

    int Stream = kDefaultStream;
    int Slitting = 0;
};
