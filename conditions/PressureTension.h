#pragma once
// A pressure/tension condition: the normal and tangential stress prescribed on a surface, in the
// coordinate system the condition names. Stored as a "PressureTension" element with "NORM" and
// "TANG" as "Value" children. A plain value: copies are independent.

#include "conditions/BaseCondition.h"
#include "conditions/ConditionLists.h"
#include "conditions/ConditionValue.h"
#include "platform/core/PlatformTypes.h"
#include "platform/store/Xml.h"

#include <string>

class CPressureTension : public CBaseCondition {
public:
    CPressureTension() { Reset(); }
    // Reset, then the "PressureTension" element; *ok (when given) tells whether it was read
    // completely.
    CPressureTension(const plat::xml::Node& element, bool* ok);
    CPressureTension(const CPressureTension&) = default;
    CPressureTension& operator=(const CPressureTension&) = default;
    ~CPressureTension() override = default;

    // Model and Order -1, texts empty, both values undefined; CoordinateSystem and MarkColor kept.
    void Reset();
    // Stores the model; no value depends on it. Always true.
    bool SetModel(int model)
    {
        CBaseCondition::SetModel(model);
        return true;
    }

    // Appends a complete "PressureTension" element to parent; false (parent unchanged) when a
    // value cannot be written.
    bool WriteXml(const plat::xml::Node& parent) const;

    std::string GetName() const { return Name; }
    void SetName(const std::string& name) { Name = name; }
    std::string GetDescription() const { return Description; }
    void SetDescription(const std::string& description) { Description = description; }
    SConditionValue GetNorm() const { return NORM; }
    SConditionValue GetTang() const { return TANG; }

    int Order = -1;
    int CoordinateSystem = 0; // which stresses NORM and TANG are: normal and shear, or Sx and Sy
    std::string Name;
    std::string Description;
    SConditionValue NORM; // normal stress
    SConditionValue TANG; // tangential stress
    COLORREF MarkColor = 0;

private:
    bool ReadXml(const plat::xml::Node& element);
};

// Equal when Description, Name, Order, CoordinateSystem, MarkColor and both values are; Model is
// not compared.
bool operator==(const CPressureTension& a, const CPressureTension& b);
bool operator!=(const CPressureTension& a, const CPressureTension& b);

void CopyPressureTensionList(ConditionList<CPressureTension>& target, const ConditionList<CPressureTension>& source);
