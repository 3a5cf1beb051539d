#pragma once
// Time conditions: the timed cooling sequences of a coiler or a cooling bed. Each condition says for
// how long (Time, s) a heat-transfer group acts on the piece and whether the sequence is switched on
// (Enabled). The device's technology keeps them, in the order they are applied, in a
// CTimeConditionManagerEx stored as the element "HttTimeConditions".

#include "model/base/BasicObject.h"
#include "thermal/HtcGroup.h"

#include <memory>
#include <string>

// One cooling sequence: its duration and switch. The group it applies is the subclass's.
class CTimeConditionOfHTTBase : public CBasicObject {
public:
    ~CTimeConditionOfHTTBase() override = default;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // Time 3600 s, Enabled 1.
    void SetDefaults() override;
    // "TimeConditionOfHTTBase".
    std::string GetXmlName() const override;
    // The schema attribute, "Enabled" and "Time": all three are required; the two fields are set
    // only when both values were read.
    bool LoadXml(const plat::xml::Node& element) override;
    // The schema attribute, then "Enabled" and "Time"; false at the first failure.
    bool SaveXml(const plat::xml::Node& element) const override;
    // Enabled equal and Time exactly equal, then the schema numbers.
    bool IsEqual(const CBasicObject& other) const override;
    // The schema, Enabled and Time.
    void Copy(const CBasicObject& other) override;

    // A new copy of the same class; the caller owns it.
    virtual std::unique_ptr<CTimeConditionOfHTTBase> Clone() const = 0;
    // Assigns the group to the condition's own group; false when the group is not of the kind the
    // condition holds.
    virtual bool SetGroup(const CHtcGroup* group) = 0;
    // The condition's own group.
    virtual CHtcGroup* GetGroup() = 0;
    virtual const CHtcGroup* GetGroup() const = 0;

    double GetTime() const { return Time; }
    void SetTime(double seconds) { Time = seconds; }
    bool IsEnabled() const { return Enabled != 0; }
    void SetEnabled(bool enabled) { Enabled = enabled ? 1 : 0; }

protected:
    CTimeConditionOfHTTBase() = default;
    CTimeConditionOfHTTBase(const CTimeConditionOfHTTBase& other) = default;

    double Time = 3600.0; // s
    int Enabled = 1;      // nonzero: the sequence is applied
};

// A cooling sequence with its heat-transfer template, a CHtcGroupEx that the condition owns. Stored
// as "TimeConditionOfHTT": "Enabled", "Time", and the group's children in the same element.
class CTimeConditionOfHTTEx : public CTimeConditionOfHTTBase {
public:
    // Time 3600 s, Enabled 1, an empty group.
    CTimeConditionOfHTTEx();
    // The defaults, then Copy.
    CTimeConditionOfHTTEx(const CTimeConditionOfHTTEx& other);
    CTimeConditionOfHTTEx& operator=(const CTimeConditionOfHTTEx& other)
    {
        CBasicObject::operator=(other);
        return *this;
    }
    ~CTimeConditionOfHTTEx() override;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // The base defaults; the group is kept.
    void SetDefaults() override;
    // "TimeConditionOfHTT".
    std::string GetXmlName() const override;
    // The base values, then the group from the same element; false when either fails.
    bool LoadXml(const plat::xml::Node& element) override;
    // The base values, then the group into the same element.
    bool SaveXml(const plat::xml::Node& element) const override;
    // False when the groups differ, else the base comparison.
    bool IsEqual(const CBasicObject& other) const override;
    // The base values, then the group is assigned from the other condition's group.
    void Copy(const CBasicObject& other) override;

    std::unique_ptr<CTimeConditionOfHTTBase> Clone() const override;
    // Assigns a CHtcGroupEx (or a group derived from it) to the own group; false for other groups.
    bool SetGroup(const CHtcGroup* group) override;
    CHtcGroup* GetGroup() override { return m_pGroup.get(); }
    const CHtcGroup* GetGroup() const override { return m_pGroup.get(); }

private:
    std::unique_ptr<CHtcGroupEx> m_pGroup;
};

// An owning list of time conditions, stored in a child element of its own below the owner's
// element.
class CTimeConditionManagerBase : public CBasicObjectArray {
public:
    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // Reads the conditions of the child element named GetXmlName below element; false when it is
    // missing or a condition fails (the conditions read before stay).
    bool LoadXml(const plat::xml::Node& element) override;
    // Appends a child element named GetXmlName with the list's schema and one element per condition.
    bool SaveXml(const plat::xml::Node& element) const override;

protected:
    CTimeConditionManagerBase() = default;
};

// The cooling sequences of a coiler or a cooling bed: "HttTimeConditions" of CTimeConditionOfHTTEx.
class CTimeConditionManagerEx : public CTimeConditionManagerBase {
public:
    // An empty list.
    CTimeConditionManagerEx() = default;
    // An empty list, then Copy.
    CTimeConditionManagerEx(const CTimeConditionManagerEx& other);
    // Clear, then Copy.
    CTimeConditionManagerEx& operator=(const CTimeConditionManagerEx& other)
    {
        CBasicObject::operator=(other);
        return *this;
    }

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // "HttTimeConditions".
    std::string GetXmlName() const override;
    // A new CTimeConditionOfHTTEx.
    std::unique_ptr<CBasicObject> CreateItem() const override;

    // The condition at an index, or null for an empty slot, another kind of item or an index outside
    // the list.
    CTimeConditionOfHTTBase* GetCondition(int index) const;
};
