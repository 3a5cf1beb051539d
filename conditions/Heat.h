#pragma once
// A heat condition: how the surface of the rolled piece exchanges heat with its surroundings in one
// situation (heat-transfer coefficient, medium temperature, emissivity, and the air velocity and
// characteristic dimension from which a convective coefficient is computed). Stored as a "Heat"
// element with its quantities as "Value" children. A plain value: copies are independent.

#include "conditions/BaseCondition.h"
#include "conditions/ConditionValue.h"
#include "platform/core/PlatformTypes.h"
#include "platform/core/RuntimeClass.h"
#include "platform/store/Xml.h"

#include <string>

class CHeat : public plat::Object, public CBaseCondition {
public:
    CHeat() { Reset(); }
    // Reset, then ReadXml of the "Heat" element; *ok (when given) receives its result. The object
    // exists either way; the caller decides what to do with a half-read one.
    CHeat(const plat::xml::Node& element, bool* ok);
    CHeat(const CHeat&) = default;
    CHeat& operator=(const CHeat&) = default;
    ~CHeat() override = default;

    // Model and Order -1, texts empty, the five values undefined. MarkColor is kept.
    void Reset();
    // Gives an undefined VELOCITY the constant 10 and an undefined ROZMER the constant 1 (their
    // descriptions kept), then stores the model. Always true.
    bool SetModel(int model);

    // Fills the condition from a "Heat" element. All five attributes are required. "Value" children
    // named (case-sensitively) ALPHA, MTEMP, EMISS, VELOCITY or ROZMER are read, others skipped; a
    // later one of the same name replaces an earlier one. False at the first failure, keeping what
    // was read before it.
    bool ReadXml(const plat::xml::Node& element);
    // Appends a complete "Heat" element to parent; false (parent unchanged) when any part fails.
    bool WriteXml(const plat::xml::Node& parent) const;

    std::string GetName() const { return Name; }
    void SetName(const std::string& name) { Name = name; }
    std::string GetDescription() const { return Description; }
    void SetDescription(const std::string& description) { Description = description; }

    SConditionValue GetAlpha() const { return ALPHA; }
    void SetAlpha(const SConditionValue& value) { ALPHA = value; }
    SConditionValue GetMediumTemperature() const { return MTEMP; }
    void SetMediumTemperature(const SConditionValue& value) { MTEMP = value; }
    SConditionValue GetEmissivity() const { return EMISS; }
    void SetEmissivity(const SConditionValue& value) { EMISS = value; }
    SConditionValue GetVelocity() const { return VELOCITY; }
    void SetVelocity(const SConditionValue& value) { VELOCITY = value; }
    SConditionValue GetRozmer() const { return ROZMER; }
    void SetRozmer(const SConditionValue& value) { ROZMER = value; }

    int Order = -1; // position in the user's list
    std::string Name;
    std::string Description;  // may hold line breaks
    SConditionValue ALPHA;    // heat-transfer coefficient [W/m2/K]
    SConditionValue MTEMP;    // temperature of the surrounding medium [°C]
    SConditionValue EMISS;    // emissivity [-]
    SConditionValue VELOCITY; // air flow velocity [m/s]
    SConditionValue ROZMER;   // characteristic dimension [m]
    COLORREF MarkColor = 0;   // colour that marks the condition for the user
};

// Equal when Order, Name, Description, the five values and MarkColor are; Model is not compared.
bool operator==(const CHeat& a, const CHeat& b);
bool operator!=(const CHeat& a, const CHeat& b);
