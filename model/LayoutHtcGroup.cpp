#include "model/LayoutHtcGroup.h"

#include "model/base/XmlHelpers.h"
#include "platform/core/Strings.h"

namespace {

// String id of the name of a new set.
constexpr unsigned kStandardSetNameId = 663;

} // namespace

const plat::RuntimeClass* CLayoutHtcGroup::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CLayoutHtcGroup>("CLayoutHtcGroup", 0xFFFF, CHtcGroup::Class());
    return &cls;
}

CLayoutHtcGroup::CLayoutHtcGroup() : Name(plat::LoadString(kStandardSetNameId)), Description("Description") {}

CLayoutHtcGroup::CLayoutHtcGroup(const CLayoutHtcGroup& other) : CHtcGroup()
{
    CLayoutHtcGroup::Copy(other);
}

CLayoutHtcGroup::~CLayoutHtcGroup() = default;

std::unique_ptr<CHtcGroup> CLayoutHtcGroup::Clone() const
{
    return std::make_unique<CLayoutHtcGroup>(*this);
}

int CLayoutHtcGroup::Edit(const std::string&, QWidget*)
{
    return 0;
}

bool CLayoutHtcGroup::SaveToFile(const std::string&) const
{
    return true;
}

bool CLayoutHtcGroup::LoadFromFile(const std::string&)
{
    return true;
}

bool CLayoutHtcGroup::WriteXml(const plat::xml::Node& element) const
{
    return WriteXmlString("Name", Name, element) &&
           WriteXmlString("Description", EncodeLineBreaks(Description), element);
}

bool CLayoutHtcGroup::ReadXml(const plat::xml::Node& element)
{
    std::string name;
    std::string description;
    if (!ReadXmlString("Name", name, element) || !ReadXmlString("Description", description, element))
        return false;
    Name = name;
    Description = DecodeLineBreaks(description);
    return true;
}

bool CLayoutHtcGroup::ConvertFromFile(const std::string&, bool&)
{
    return true;
}

bool CLayoutHtcGroup::IsEqual(const CHtcGroup& other) const
{
    const auto* set = plat::DynamicDowncast<CLayoutHtcGroup>(&other);
    if (!set || Name != set->Name || Description != set->Description)
        return false;
    return CHtcGroup::IsEqual(other);
}

void CLayoutHtcGroup::Copy(const CHtcGroup& other)
{
    CHtcGroup::Copy(other);
    if (const auto* set = plat::DynamicDowncast<CLayoutHtcGroup>(&other)) {
        Name = set->Name;
        Description = set->Description;
    }
}
