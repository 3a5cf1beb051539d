#include "materials/DbRecord.h"

#include "model/base/Helpers.h"
#include "model/base/XmlHelpers.h"
#include "platform/core/LocaleGuard.h"
#include "platform/core/Strings.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr unsigned kUntypedStringId = 161;

std::string TrimBlanks(const std::string& text)
{
    auto isBlank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    auto first = std::find_if_not(text.begin(), text.end(), isBlank);
    auto last = std::find_if_not(text.rbegin(), text.rend(), isBlank).base();
    return first < last ? std::string(first, last) : std::string();
}

int CompareNoCase(const std::string& a, const std::string& b)
{
    const std::size_t count = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < count; ++i) {
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CDbRecordBase

CDbRecordBase::CDbRecordBase() : Name(plat::LoadString(kUntypedStringId))
{
    m_nSchema = 1;
}

CDbRecordBase::CDbRecordBase(const CDbRecordBase& other)
    : CBasicObject(other), Name(other.Name), Description(other.Description)
{
}

const plat::RuntimeClass* CDbRecordBase::Class()
{
    static const auto cls =
        plat::RuntimeClass::Make<CDbRecordBase>("CDbRecordBase", 0xFFFF, CBasicObject::Class());
    return &cls;
}

std::string CDbRecordBase::GetXmlName() const
{
    return "DbRecord";
}

bool CDbRecordBase::LoadXml(const plat::xml::Node& element)
{
    if (!CBasicObject::LoadXml(element))
        return false;
    std::string name;
    if (!ReadXmlString("Name", name, element))
        return false;
    name = TrimBlanks(name);
    if (!name.empty())
        Name = std::move(name);
    return true;
}

bool CDbRecordBase::SaveXml(const plat::xml::Node& element) const
{
    return CBasicObject::SaveXml(element) && WriteXmlString("Name", Name, element);
}

bool CDbRecordBase::IsEqual(const CBasicObject& other) const
{
    const auto* record = plat::DynamicDowncast<CDbRecordBase>(&other);
    if (!record || record->Name != Name || record->Description != Description)
        return false;
    return CBasicObject::IsEqual(other);
}

void CDbRecordBase::Copy(const CBasicObject& other)
{
    CBasicObject::Copy(other);
    if (const auto* record = plat::DynamicDowncast<CDbRecordBase>(&other)) {
        Name = record->Name;
        Description = record->Description;
    }
}

int CompareRecordNames(const CBasicObject* a, const CBasicObject* b)
{
    const auto* recordA = plat::DynamicDowncast<CDbRecordBase>(a);
    const auto* recordB = plat::DynamicDowncast<CDbRecordBase>(b);
    static const std::string empty;
    return CompareNoCase(recordA ? recordA->Name : empty, recordB ? recordB->Name : empty);
}

// ---------------------------------------------------------------------------------------------
// CZorDatabaseBase

CZorDatabaseBase::CZorDatabaseBase()
{
    m_nSchema = 0;
}

const plat::RuntimeClass* CZorDatabaseBase::Class()
{
    static const auto cls =
        plat::RuntimeClass::Make<CZorDatabaseBase>("CZorDatabaseBase", 0xFFFF, CBasicObjectArray::Class());
    return &cls;
}

std::string CZorDatabaseBase::GetXmlName() const
{
    return "ZorDatabase";
}

std::unique_ptr<CBasicObject> CZorDatabaseBase::CreateItem() const
{
    return std::make_unique<CDbRecordBase>();
}

bool CZorDatabaseBase::LoadFromFile(const std::string& path)
{
    if (path.empty())
        return false;
    // A file that is not there fails too; the failure record keeps only files that may be there
    // (one whose folder cannot be read may well be).
    if (!FileExists(path)) {
        m_loadFailures.Remember(path);
        m_fileStamps.RenewAfterLoad(path, false);
        return false;
    }
    CLocaleGuard guard("English", "English", 0);
    bool loaded = false;
    try {
        plat::xml::Document document;
        if (document.Load(path) && document.DocumentElement()) {
            const plat::xml::Node database = document.FindFirst(GetXmlName());
            loaded = database && database.IsElement() && CBasicObjectArray::LoadXml(database);
        }
    } catch (const plat::ComError&) {
        loaded = false;
    }
    // The file is there but was not read completely: whatever this object holds now must never
    // replace it.
    if (!loaded)
        m_loadFailures.Remember(path);
    m_fileStamps.RenewAfterLoad(path, loaded);
    return loaded;
}

bool CZorDatabaseBase::SaveToFile(const std::string& path) const
{
    if (path.empty() || !CanSaveTo(path))
        return false;
    CLocaleGuard guard("English", "English", 0);
    try {
        plat::xml::Document document;
        document.AppendChild(document.CreateProcessingInstruction("xml", "version='1.0'"));
        plat::xml::Node root = document.CreateElement(GetXmlName());
        document.AppendChild(root);
        if (!CBasicObjectArray::SaveXml(root) || !document.Save(path))
            return false;
        m_fileStamps.Renew(path);
        return true;
    } catch (const plat::ComError&) {
        return false;
    }
}

bool CZorDatabaseBase::CanSaveTo(const std::string& path) const
{
    return m_loadFailures.AllowsSaveTo(path);
}

LoadFailures::Recheck CZorDatabaseBase::RecheckLoadFailure(const std::string& path)
{
    // The file is read into a fresh database of this one's class, so that a file that still fails
    // changes nothing here.
    const std::unique_ptr<plat::Object> object = GetRuntimeClass()->CreateObject();
    auto* onDisk = plat::DynamicDowncast<CZorDatabaseBase>(object.get());
    const LoadFailures::Recheck found = m_loadFailures.RecheckLoadFailure(
        path, [onDisk](const std::string& file) { return onDisk && onDisk->LoadFromFile(file); });
    if (found == LoadFailures::Recheck::Mended) {
        RemoveAll();
        Copy(*onDisk);
        m_fileStamps.Renew(path);
    }
    return found;
}

void CZorDatabaseBase::SortRecords(RecordCompare compare)
{
    if (!compare)
        return;
    std::stable_sort(
        m_items.begin(), m_items.end(),
        [compare](const std::unique_ptr<CBasicObject>& a, const std::unique_ptr<CBasicObject>& b) {
            return compare(a.get(), b.get()) < 0;
        });
}

CDbRecordBase* CZorDatabaseBase::GetRecord(int index) const
{
    return plat::DynamicDowncast<CDbRecordBase>(GetAt(index));
}
