#include "model/HtcGroupDbRecord.h"

#include "model/LayoutHtcGroup.h"
#include "model/TechnologyDbRecord.h"

namespace {

constexpr const char* kTypeName = "HtcGroupDbRecord";

CLayoutHtcGroup* SetReferenceOf(const CLayout& layout)
{
    return dynamic_cast<CLayoutHtcGroup*>(layout.GetCurrentHtcGroup());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CHtcGroupDbRecord

const plat::RuntimeClass* CHtcGroupDbRecord::Class()
{
    static const auto cls =
        plat::RuntimeClass::Make<CHtcGroupDbRecord>("CHtcGroupDbRecord", 0xFFFF, CDbRecordBase::Class());
    return &cls;
}

CHtcGroupDbRecord::CHtcGroupDbRecord() : m_layout(std::make_unique<CLayout>())
{
    m_nSchema = 0;
}

CHtcGroupDbRecord::CHtcGroupDbRecord(const CLayout& processLayout) : m_layout(std::make_unique<CLayout>())
{
    m_nSchema = 0;
    InitFromLayout(processLayout);
}

CHtcGroupDbRecord::CHtcGroupDbRecord(const CHtcGroupDbRecord& other)
    : CDbRecordBase(other), m_layout(std::make_unique<CLayout>())
{
    AssignRecordLayout(*m_layout, *other.m_layout);
}

CHtcGroupDbRecord::~CHtcGroupDbRecord() = default;

void CHtcGroupDbRecord::InitFromLayout(const CLayout& processLayout)
{
    CLayout& layout = *m_layout;
    AssignRecordLayout(layout, processLayout);

    int count = 0;
    layout.GetMaxTechnologyCount(count);
    for (int i = count - 1; i >= 0; --i)
        layout.RemoveTechnologyAt(i);
    layout.SetCurrentTechnology(-1);

    count = 0;
    layout.GetMaxHtcGroupCount(count);
    for (int i = count - 1; i >= 0; --i)
        layout.RemoveHtcGroupAt(i);
    layout.CopyHtcGroupFrom(processLayout, processLayout.GetCurrentHtcGroupIndex());
    layout.SetCurrentHtcGroup(0);

    if (const CLayoutHtcGroup* set = SetReferenceOf(layout)) {
        Name = set->GetName();
        Description = set->GetDescription();
    }
}

CLayoutHtcGroup* CHtcGroupDbRecord::GetLayoutHtcGroup() const
{
    return SetReferenceOf(*m_layout);
}

std::string CHtcGroupDbRecord::GetXmlName() const
{
    return kTypeName;
}

bool CHtcGroupDbRecord::LoadXml(const plat::xml::Node& element)
{
    if (!CDbRecordBase::LoadXml(element))
        return false;
    std::unique_ptr<CLayout> layout = ReadRecordLayout(element);
    if (!layout)
        return false;
    const CLayoutHtcGroup* set = SetReferenceOf(*layout);
    if (!set)
        return false;
    Description = set->GetDescription();
    m_layout = std::move(layout);
    return true;
}

bool CHtcGroupDbRecord::SaveXml(const plat::xml::Node& element) const
{
    if (!CDbRecordBase::SaveXml(element))
        return false;
    const CLayoutHtcGroup* set = GetLayoutHtcGroup();
    if (!set)
        return false;
    if (set->GetName() == Name && set->GetDescription() == Description)
        return m_layout->WriteXml(element);
    // A record renamed without its set is written as the renamed copy.
    CHtcGroupDbRecord renamed(*this);
    renamed.ApplyNameToSet();
    return renamed.m_layout->WriteXml(element);
}

void CHtcGroupDbRecord::ApplyNameToSet()
{
    if (CLayoutHtcGroup* set = GetLayoutHtcGroup()) {
        set->Name = Name;
        set->Description = Description;
    }
}

bool CHtcGroupDbRecord::IsEqual(const CBasicObject& other) const
{
    const auto* record = plat::DynamicDowncast<CHtcGroupDbRecord>(&other);
    if (!record || *m_layout != *record->m_layout)
        return false;
    return CDbRecordBase::IsEqual(other);
}

void CHtcGroupDbRecord::Copy(const CBasicObject& other)
{
    CDbRecordBase::Copy(other);
    if (const auto* record = plat::DynamicDowncast<CHtcGroupDbRecord>(&other))
        AssignRecordLayout(*m_layout, *record->m_layout);
}

bool CHtcGroupDbRecord::AppendTo(CLayout& processLayout) const
{
    if (m_layout->GetHtcGroupCount() == 0)
        return false;
    return processLayout.CopyHtcGroupFrom(*m_layout, 0);
}

bool CHtcGroupDbRecord::ReplaceIn(CLayout& processLayout, int index) const
{
    if (m_layout->GetHtcGroupCount() == 0 || !processLayout.ReplaceHtcGroupFrom(*m_layout, 0, index))
        return false;
    processLayout.SetCurrentHtcGroup(index);
    return true;
}

// ---------------------------------------------------------------------------------------------
// CZorHtcGroupDatabase

const plat::RuntimeClass* CZorHtcGroupDatabase::Class()
{
    static const auto cls = plat::RuntimeClass::Make<CZorHtcGroupDatabase>("CZorHtcGroupDatabase", 0xFFFF,
                                                                           CZorDatabaseBase::Class());
    return &cls;
}

std::string CZorHtcGroupDatabase::GetXmlName() const
{
    return "HtcGroupDatabase";
}

std::unique_ptr<CBasicObject> CZorHtcGroupDatabase::CreateItem() const
{
    return std::make_unique<CHtcGroupDbRecord>();
}
