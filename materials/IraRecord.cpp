#include "materials/IraRecord.h"

#include "materials/KavrinRecord.h"
#include "platform/core/Strings.h"

namespace {

constexpr unsigned kUntypedStringId = 161;

} // namespace

CIraDbRecord::CIraDbRecord()
{
    SetRecordDefaults();
}

CIraDbRecord::CIraDbRecord(const CIraDbRecord& other) : CDbRecordBase()
{
    Copy(other);
}

const plat::RuntimeClass* CIraDbRecord::Class()
{
    static const auto cls =
        plat::RuntimeClass::Make<CIraDbRecord>("CIraDbRecord", 0xFFFF, CDbRecordBase::Class());
    return &cls;
}

void CIraDbRecord::SetRecordDefaults()
{
    m_nSchema = kSchema;
    m_kavrinCorrections.SetRecordDefaults();
    m_metCorrections.SetRecordDefaults();
}

std::string CIraDbRecord::GetXmlName() const
{
    return "UnknownTechnology";
}

bool CIraDbRecord::LoadXml(const plat::xml::Node& element)
{
    if (!CDbRecordBase::LoadXml(element))
        return false;
    try {
        if (m_nSchema < 1) {
            // The old flat form: both corrections read their schema-0 values from this element.
            if (!m_kavrinCorrections.LoadXml(element) || !m_metCorrections.LoadXml(element))
                return false;
            const std::string untyped = plat::LoadString(kUntypedStringId);
            m_kavrinCorrections.Name = untyped;
            m_metCorrections.Name = untyped;
            return true;
        }
        return LoadChildRecord(m_kavrinCorrections, element) && LoadChildRecord(m_metCorrections, element);
    } catch (const plat::ComError&) {
        return false;
    }
}

bool CIraDbRecord::SaveXml(const plat::xml::Node& element) const
{
    // Saving brings the record to the schema it writes.
    m_nSchema = kSchema;
    if (!CDbRecordBase::SaveXml(element))
        return false;
    try {
        return SaveChildRecord(m_kavrinCorrections, element) && SaveChildRecord(m_metCorrections, element);
    } catch (const plat::ComError&) {
        return false;
    }
}

bool CIraDbRecord::IsEqual(const CBasicObject& other) const
{
    const auto* record = plat::DynamicDowncast<CIraDbRecord>(&other);
    if (!record)
        return false;
    if (m_kavrinCorrections != record->m_kavrinCorrections || m_metCorrections != record->m_metCorrections)
        return false;
    return CDbRecordBase::IsEqual(other);
}

void CIraDbRecord::Copy(const CBasicObject& other)
{
    CDbRecordBase::Copy(other);
    if (const auto* record = plat::DynamicDowncast<CIraDbRecord>(&other)) {
        m_kavrinCorrections = record->m_kavrinCorrections;
        m_metCorrections = record->m_metCorrections;
    }
}

bool CIraDbRecord::FillModelInput(KAVRIN_STRUCT& model) const
{
    return m_kavrinCorrections.FillModelInput(model) && m_metCorrections.FillModelInput(model);
}
