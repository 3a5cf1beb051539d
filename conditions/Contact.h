#pragma once
// A contact condition: the friction law and friction values of a contact zone, and the heat-transfer
// coefficient across it. Stored as a "Contact" element with a "Bounding" child and its five values
// as "Value" children. A plain value: copies are independent.

#include "conditions/BaseCondition.h"
#include "conditions/ConditionLists.h"
#include "conditions/ConditionValue.h"
#include "platform/core/PlatformTypes.h"
#include "platform/store/Xml.h"

#include <string>

class CContact : public CBaseCondition {
public:
    CContact() { Reset(); }
    // Reset, then the "Contact" element; *ok (when given) tells whether it was read completely.
    CContact(const plat::xml::Node& element, bool* ok);
    CContact(const CContact&) = default;
    CContact& operator=(const CContact&) = default;
    ~CContact() override = default;

    // Model, ContactCode and Order -1, texts empty, the five values undefined, Bounding 0.
    // MarkColor is kept.
    void Reset();
    // Models 0 and 2 have no Z direction: their Z values become undefined and Bounding Z 0. Then
    // stores the model, whatever it is. Always true.
    bool SetModel(int model);

    // Appends a complete "Contact" element to parent; false (parent unchanged) for a ContactCode
    // other than 0, 1, 2 or a value that cannot be written.
    bool WriteXml(const plat::xml::Node& parent) const;

    std::string GetName() const { return Name; }
    void SetName(const std::string& name) { Name = name; }
    std::string GetDescription() const { return Description; }
    void SetDescription(const std::string& description) { Description = description; }

    SConditionValue GetFrFact() const { return FR_FACT; }
    SConditionValue GetFrFactZ() const { return FR_FACT_Z; }
    SConditionValue GetAlpha() const { return ALPHA; }
    SConditionValue GetFrKoef() const { return FR_KOEF; }
    SConditionValue GetFrKoefZ() const { return FR_KOEF_Z; }

    // 0 Coulomb friction (coefficient), 1 adhesive friction (factor), 2 both.
    int ContactCode = -1;
    int Order = -1;
    std::string Name;
    std::string Description;
    SConditionValue FR_FACT;   // friction factor [-]
    SConditionValue FR_FACT_Z; // friction factor, Z direction [-]
    SConditionValue ALPHA;     // heat-transfer coefficient of the contact [W/m2/K]
    SConditionValue FR_KOEF;   // friction coefficient [-]
    SConditionValue FR_KOEF_Z; // friction coefficient, Z direction [-]
    int BoundingXY = 0;
    int BoundingZ = 0;
    COLORREF MarkColor = 0;

private:
    bool ReadXml(const plat::xml::Node& element);
};

// Equal when ContactCode, Order, the five values, Name, Description, MarkColor and Bounding are;
// Model is not compared.
bool operator==(const CContact& a, const CContact& b);
bool operator!=(const CContact& a, const CContact& b);

void CopyContactList(ConditionList<CContact>& target, const ConditionList<CContact>& source);
