#pragma once
// A heat-transfer set of a layout. A set is one heat-transfer group in every element of the layout
// tree, all at the same index: the devices hold the groups of their own classes there, and the
// layout root holds a CLayoutHtcGroup, which carries the set's name and description. The index that
// is current in the tree selects the active set.

#include "thermal/HtcGroup.h"

#include <memory>
#include <string>

class CLayoutHtcGroup : public CHtcGroup {
public:
    // Name "standard", Description "Description".
    CLayoutHtcGroup();
    // Empty, then Copy.
    CLayoutHtcGroup(const CLayoutHtcGroup& other);
    ~CLayoutHtcGroup() override;
    CLayoutHtcGroup& operator=(const CLayoutHtcGroup& other)
    {
        CHtcGroup::operator=(other);
        return *this;
    }

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    std::unique_ptr<CHtcGroup> Clone() const override;
    // There is no editor for a set: 0, nothing opens.
    int Edit(const std::string& title, QWidget* parent) override;
    // Nothing is stored in files of their own: true, nothing happens.
    bool SaveToFile(const std::string& path) const override;
    bool LoadFromFile(const std::string& path) override;
    // "Name", then "Description" with its line breaks encoded; false at the first failure.
    bool WriteXml(const plat::xml::Node& element) const override;
    // "Name" and "Description" (line breaks decoded) must both be present; otherwise false and
    // neither field changes.
    bool ReadXml(const plat::xml::Node& element) override;
    bool ConvertFromFile(const std::string& path, bool& changed) override;
    // Name and Description equal (exact), then the base comparison; false for another class.
    bool IsEqual(const CHtcGroup& other) const override;
    // The base copy, then Name and Description.
    void Copy(const CHtcGroup& other) override;

    std::string GetName() const { return Name; }
    std::string GetDescription() const { return Description; }

    // Set directly by the callers that rename a set.
    std::string Name;
    std::string Description;
};
