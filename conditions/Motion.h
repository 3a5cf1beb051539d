#pragma once
// A motion condition: how a tool moves. Its MotionCode chooses one of four parameter sets:
// prescribed velocities (0, 1, 6, 7, 9, 10), a stroke-driven machine (2, 3), an energy-driven
// machine (4, 5) or an eccentric motion with velocities (8, 11, 12). A change of geometry model
// converts the set and may be refused (InitParameters). Stored as a "Motion" element whose children
// are the set of its code. A plain value: copies are independent.

#include "conditions/BaseCondition.h"
#include "conditions/ConditionLists.h"
#include "conditions/ConditionValue.h"
#include "platform/core/PlatformTypes.h"
#include "platform/store/Xml.h"

#include <string>

namespace ConditionSpace {
enum class MotionSet { None, Velocity, Stroke, Energy, Eccentric };
// The parameter set a MotionCode uses; None outside 0 to 12.
MotionSet MotionSetOf(int motionCode);
} // namespace ConditionSpace

class CMotion : public CBaseCondition {
public:
    CMotion() { Reset(); }
    // Reset, then the "Motion" element; *ok (when given) tells whether it was read completely.
    CMotion(const plat::xml::Node& element, bool* ok);
    CMotion(const CMotion&) = default;
    CMotion& operator=(const CMotion&) = default;
    ~CMotion() override = default;

    // Every member but MarkColor to its construction value.
    void Reset();
    // Changes the geometry model to target (0 to 3), converting the parameter set to one the model
    // admits; false, nothing changed, when the motion holds nothing the target model can use (or
    // its own model is not 0 to 3). Another target changes nothing and gives true.
    bool InitParameters(int target);

    // Appends a complete "Motion" element to parent; false (parent unchanged) for a MotionCode
    // outside 0 to 12 or a value that cannot be written.
    bool WriteXml(const plat::xml::Node& parent) const;

    std::string GetName() const { return Name; }
    void SetName(const std::string& name) { Name = name; }
    std::string GetDescription() const { return Description; }
    void SetDescription(const std::string& description) { Description = description; }

    SConditionValue GetVelX() const { return VelX; }
    SConditionValue GetVelY() const { return VelY; }
    SConditionValue GetVelZ() const { return VelZ; }
    SConditionValue GetOmegaY() const { return OmegaY; }
    SConditionValue GetOmegaZ() const { return OmegaZ; }
    void SetVelX(const SConditionValue& value) { VelX = value; }
    void SetVelY(const SConditionValue& value) { VelY = value; }
    void SetVelZ(const SConditionValue& value) { VelZ = value; }
    void SetOmegaY(const SConditionValue& value) { OmegaY = value; }
    void SetOmegaZ(const SConditionValue& value) { OmegaZ = value; }

    int Order = -1;
    int MotionCode = -1;
    std::string Description;
    std::string Name;
    // Velocity set.
    double CenterZX = 0.0; // centre of the rotation OmegaZ
    double CenterZY = 0.0;
    SConditionValue VelX;   // also in the eccentric set
    SConditionValue VelY;   // also in the eccentric set
    SConditionValue VelZ;
    SConditionValue OmegaY; // [1/s], also in the eccentric set
    SConditionValue OmegaZ; // [1/s]
    // Stroke set; StrokeDirectionCode -1 while unused.
    int StrokeDirectionCode = -1;
    double Stroke = 0.0;
    int StrokeFrequency = 0;
    double MaxForce = 0.0;
    // Energy set; EnergyDirectionCode -1 while unused.
    int EnergyDirectionCode = -1;
    double MaxEnergy = 0.0;
    double Mass = 0.0;
    int EnergyFrequency = 0;
    // Eccentric set.
    double EccentricFrequency = 0.0;
    double Distance = 0.0;
    double Eccentricity = 0.0;
    double Accuracy = 0.01;
    COLORREF MarkColor = 0;

private:
    bool ReadXml(const plat::xml::Node& element);
    bool ReadValues(const plat::xml::Node& element, bool eccentric);
    void ReadSetFields(const plat::xml::Node& element, ConditionSpace::MotionSet set);
    bool ChangeToPlanar(int target);
    // Conversions of the model change: the stroke set, the energy set, or the velocity set with
    // only the two values given kept; everything else cleared or released.
    void KeepStrokeSet();
    void KeepEnergySet();
    void KeepVelocities(SConditionValue CMotion::*kept1, SConditionValue CMotion::*kept2);
    void ClearCenterZ();
    void ClearStrokeSet();
    void ClearEnergySet();
    void ClearEccentricSet();
    void ReleaseAllValues();
};

// Equal when Order, MotionCode, the texts, MarkColor, CenterZ, the five values and the members of
// the stroke, energy and eccentric sets are; Model and Accuracy are not compared.
bool operator==(const CMotion& a, const CMotion& b);
bool operator!=(const CMotion& a, const CMotion& b);

void CopyMotionList(ConditionList<CMotion>& target, const ConditionList<CMotion>& source);
