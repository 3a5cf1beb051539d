#include "thermal/SpecialGroups.h"

#include "model/base/XmlHelpers.h"
#include "platform/core/ComError.h"
#include "platform/core/LocaleGuard.h"

#include <algorithm>

namespace {

// The schema written since the cover items exist; groups stored before it held heat items only.
constexpr int kStelmorSchema = 5;

constexpr std::string_view kOpenCoverTag = "OpenCover";
constexpr std::string_view kClosedCoverTag = "ClosedCover";

} // namespace

const plat::RuntimeClass* CHtcGroupStelmor::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CHtcGroupStelmor>("CHtcGroupStelmor", 0xFFFF, CHtcGroupModel::Class());
    return &cls;
}

CHtcGroupStelmor::CHtcGroupStelmor()
{
    ObjectSchema = kStelmorSchema;
}

CHtcGroupStelmor::CHtcGroupStelmor(const CHtcGroupStelmor& other) : CHtcGroupModel(other) {}

std::unique_ptr<CHtcGroup> CHtcGroupStelmor::Clone() const
{
    return std::make_unique<CHtcGroupStelmor>(*this);
}

bool CHtcGroupStelmor::SaveToFile(const std::string& path) const
{
    return SaveAssembly(path, [this](const plat::xml::Node& assembly) {
        return WriteCoverItems(assembly) && WriteGroupValues(assembly);
    });
}

bool CHtcGroupStelmor::LoadFromFile(const std::string& path)
{
    CLocaleGuard guard("English", "English", 0);
    return LoadAssembly(path, [this](const plat::xml::Node& assembly) {
        int schema = 0;
        if (!ReadXmlInt("ObjectSchema", schema, assembly))
            schema = 0;
        m_storedSchema = schema;
        int count = 0;
        int active = 0;
        const bool hasCount = ReadXmlInt("CountInCollection", count, assembly);
        const bool hasActive = ReadXmlInt("ActiveCollection", active, assembly);
        if (!hasCount || !hasActive)
            return false;
        if (!ReadCoverItems(assembly))
            return false;
        CountInCollection = count;
        ActiveCollection = active;
        // The conveyor's own file describes the parametric heat transfer.
        Model = kHtcModelParametric;
        return true;
    });
}

bool CHtcGroupStelmor::WriteXml(const plat::xml::Node& element) const
{
    if (!CHtcGroupModel::WriteXml(element))
        return false;
    try {
        return WriteCoverItems(element);
    } catch (const plat::ComError&) {
        return false;
    }
}

bool CHtcGroupStelmor::ReadXml(const plat::xml::Node& element)
{
    if (!CHtcGroupModel::ReadXml(element))
        return false;
    bool read = true;
    if (m_storedSchema < kStelmorSchema) {
        // Stored before the cover items existed: the defaults form the one collection.
        AddItem(std::make_unique<CHtcGroupStelmorOpenCoverItem>());
        AddItem(std::make_unique<CHtcGroupStelmorClosedCoverItem>());
        CountInCollection = 2;
        ActiveCollection = 0;
    } else {
        try {
            read = ReadCoverItems(element);
        } catch (const plat::ComError&) {
            read = false;
        }
    }
    // The model read appends the heat items an older group held before the covers; the conveyor
    // asks for items 0 (open) and 1 (closed), so the covers go first and the heat items follow.
    std::stable_partition(m_items.begin(), m_items.end(), [](const std::unique_ptr<CHtcGroupItem>& item) {
        return plat::DynamicDowncast<CHtcGroupStelmorBaseItem>(item.get()) != nullptr;
    });
    return read;
}

bool CHtcGroupStelmor::ComputeHtcTable(int, SHtcTable&) const
{
    return false;
}

bool CHtcGroupStelmor::GetEmissivity(int, double&) const
{
    return false;
}

bool CHtcGroupStelmor::AddRadiation(SHtcTable&, double) const
{
    return false;
}

bool CHtcGroupStelmor::ComputeHtcTable(CHtcGroupItemArgs& args, SHtcTable& table, int index) const
{
    const CHtcGroupItem* item = GetItem(index);
    if (!item || !item->FillArguments(args))
        return false;
    if (const auto* stelmorArgs = plat::DynamicDowncast<CHtcGroupStelmorItemArgs>(&args)) {
        table = stelmorArgs->Table;
        return true;
    }
    if (const auto* heatArgs = plat::DynamicDowncast<CHtcGroupHeatItemArgs>(&args)) {
        table = heatArgs->Table;
        return true;
    }
    return false;
}

bool CHtcGroupStelmor::WriteCoverItems(const plat::xml::Node& parent) const
{
    plat::xml::Document document = parent.OwnerDocument();
    for (const auto& item : m_items) {
        std::string_view tag;
        if (plat::DynamicDowncast<CHtcGroupStelmorOpenCoverItem>(item.get()))
            tag = kOpenCoverTag;
        else if (plat::DynamicDowncast<CHtcGroupStelmorClosedCoverItem>(item.get()))
            tag = kClosedCoverTag;
        else
            continue;
        plat::xml::Node element = document.CreateElement(tag);
        if (!item->WriteXml(element))
            return false;
        parent.AppendChild(element);
    }
    return true;
}

bool CHtcGroupStelmor::ReadCoverItems(const plat::xml::Node& parent)
{
    int openCount = 0;
    int closedCount = 0;
    for (const plat::xml::Node& child : parent.Children()) {
        if (!child.IsElement())
            continue;
        std::unique_ptr<CHtcGroupItem> item;
        const std::string name = child.Name();
        if (name == kOpenCoverTag) {
            item = std::make_unique<CHtcGroupStelmorOpenCoverItem>();
            ++openCount;
        } else if (name == kClosedCoverTag) {
            item = std::make_unique<CHtcGroupStelmorClosedCoverItem>();
            ++closedCount;
        } else {
            continue;
        }
        CHtcGroupItem* added = item.get();
        AddItem(std::move(item));
        if (!added->ReadXml(child))
            return false;
    }
    return openCount == closedCount;
}
