#include "model/TechnologyDbRecord.h"

#include "model/Technology.h"

namespace {

constexpr const char* kTypeName = "TechnologyDbRecord";

} // namespace

void AssignRecordLayout(CLayout& target, const CLayout& source)
{
    target = source;
    target.SetLayoutID(source.GetLayoutID());
}

std::unique_ptr<CLayout> ReadRecordLayout(const plat::xml::Node& recordElement)
{
    auto layout = std::make_unique<CLayout>();
    const plat::xml::Node child = recordElement.FirstChildElement(layout->GetTypeName());
    if (!child || !child.IsElement())
        return nullptr;
    if (!layout->ReadXml(child) || layout->IsPartlyRead())
        return nullptr;
    return layout;
}

// ---------------------------------------------------------------------------------------------
// CTechnologyDbRecord

const plat::RuntimeClass* CTechnologyDbRecord::Class()
{
    static const auto cls =
        plat::RuntimeClass::Make<CTechnologyDbRecord>("CTechnologyDbRecord", 0xFFFF, CDbRecordBase::Class());
    return &cls;
}

CTechnologyDbRecord::CTechnologyDbRecord() : m_layout(std::make_unique<CLayout>())
{
    m_nSchema = 0;
}

CTechnologyDbRecord::CTechnologyDbRecord(const CLayout& processLayout) : m_layout(std::make_unique<CLayout>())
{
    InitFromLayout(processLayout);
}

CTechnologyDbRecord::CTechnologyDbRecord(const CTechnologyDbRecord& other)
    : CDbRecordBase(other), m_layout(std::make_unique<CLayout>())
{
    AssignRecordLayout(*m_layout, *other.m_layout);
}

CTechnologyDbRecord::~CTechnologyDbRecord() = default;

void CTechnologyDbRecord::InitFromLayout(const CLayout& processLayout)
{
    AssignRecordLayout(*m_layout, processLayout);
    KeepCurrentTechnologyOnly(processLayout);
}

void CTechnologyDbRecord::KeepCurrentTechnologyOnly(const CLayout& source)
{
    CLayout& layout = *m_layout;
    int count = 0;
    layout.GetMaxTechnologyCount(count);
    for (int i = count - 1; i >= 0; --i)
        layout.RemoveTechnologyAt(i);
    layout.CopyTechnologyFrom(source, source.GetCurrentTechnologyIndex());
    layout.SetCurrentTechnology(0);

    count = 0;
    layout.GetMaxHtcGroupCount(count);
    for (int i = count - 1; i >= 0; --i)
        layout.RemoveHtcGroupAt(i);
    layout.SetCurrentHtcGroup(-1);

    if (const CTechnology* technology = layout.GetTechnology(0)) {
        Name = technology->GetName();
        Description = technology->GetDescription();
    }
}

std::string CTechnologyDbRecord::GetTypeName() const
{
    return kTypeName;
}

bool CTechnologyDbRecord::LoadXml(const plat::xml::Node& element)
{
    if (!CDbRecordBase::LoadXml(element))
        return false;
    std::unique_ptr<CLayout> layout = ReadRecordLayout(element);
    if (!layout)
        return false;
    const CTechnology* technology = layout->GetCurrentTechnology();
    if (!technology)
        return false;
    Description = technology->GetDescription();
    m_layout = std::move(layout);
    return true;
}

bool CTechnologyDbRecord::SaveXml(const plat::xml::Node& element) const
{
    if (!CDbRecordBase::SaveXml(element))
        return false;
    const CTechnology* technology = m_layout->GetCurrentTechnology();
    if (!technology)
        return false;
    if (technology->GetName() == Name && technology->GetDescription() == Description)
        return m_layout->WriteXml(element);
    // A record renamed without its technology is written as the renamed copy.
    CTechnologyDbRecord renamed(*this);
    renamed.ApplyNameToTechnology();
    return renamed.m_layout->WriteXml(element);
}

void CTechnologyDbRecord::ApplyNameToTechnology()
{
    if (CTechnology* technology = m_layout->GetCurrentTechnology()) {
        technology->SetName(Name);
        technology->SetDescription(Description);
    }
}

bool CTechnologyDbRecord::IsEqual(const CBasicObject& other) const
{
    const auto* record = plat::DynamicDowncast<CTechnologyDbRecord>(&other);
    if (!record || *m_layout != *record->m_layout)
        return false;
    return CDbRecordBase::IsEqual(other);
}

void CTechnologyDbRecord::Copy(const CBasicObject& other)
{
    CDbRecordBase::Copy(other);
    if (const auto* record = plat::DynamicDowncast<CTechnologyDbRecord>(&other))
        AssignRecordLayout(*m_layout, *record->m_layout);
}

bool CTechnologyDbRecord::AppendTo(CLayout& processLayout) const
{
    if (!m_layout->GetTechnology(0))
        return false;
    return processLayout.CopyTechnologyFrom(*m_layout, 0);
}

bool CTechnologyDbRecord::ReplaceIn(CLayout& processLayout, int index) const
{
    if (!m_layout->GetTechnology(0) || !processLayout.ReplaceTechnologyFrom(*m_layout, 0, index))
        return false;
    processLayout.SetCurrentTechnology(index);
    return true;
}

// ---------------------------------------------------------------------------------------------
// CZorTechnologyDatabase

const plat::RuntimeClass* CZorTechnologyDatabase::Class()
{
    static const auto cls = plat::RuntimeClass::Make<CZorTechnologyDatabase>("CZorTechnologyDatabase", 0xFFFF,
                                                                             CZorDatabaseBase::Class());
    return &cls;
}

std::string CZorTechnologyDatabase::GetXmlName() const
{
    return "TechnologyDatabase";
}

std::unique_ptr<CBasicObject> CZorTechnologyDatabase::CreateItem() const
{
    return std::make_unique<CTechnologyDbRecord>();
}

bool CZorTechnologyDatabase::CollectRecordsOfLayout(const std::string& layoutId,
                                                    std::vector<CTechnologyDbRecord*>& records) const
{
    for (int i = 0; i < GetCount(); ++i) {
        auto* record = plat::DynamicDowncast<CTechnologyDbRecord>(GetAt(i));
        if (!record)
            return false;
        if (record->GetLayout().GetLayoutID() == layoutId)
            records.push_back(record);
    }
    return true;
}

CTechnologyDbRecord* CZorTechnologyDatabase::FindRecordByName(const std::string& name) const
{
    for (int i = 0; i < GetCount(); ++i) {
        auto* record = plat::DynamicDowncast<CTechnologyDbRecord>(GetAt(i));
        if (record && record->Name == name)
            return record;
    }
    return nullptr;
}
