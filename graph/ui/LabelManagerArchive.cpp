// The manager's archive record and the checks of a manager read from a stream. The stream comes
// from the clipboard or another program, so a manager is taken only when its labels and their data
// objects form one consistent whole; the data objects then keep themselves (they go with the last
// label that shows them).

#include "graph/ui/LabelAnchors.h"
#include "graph/ui/LabelManager.h"

#include "platform/core/Archive.h"

#include <algorithm>
#include <unordered_set>

namespace {

constexpr std::uint8_t kManagerVersion = 1;
// The least an object reference takes in the stream.
constexpr std::size_t kMinReferenceBytes = 2;

[[noreturn]] void BadSchema()
{
    throw plat::ArchiveException(plat::ArchiveException::badSchema);
}

} // namespace

void CLabelManager::Serialize(plat::Archive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteVersionByte(kManagerVersion);
        ar.WriteInt32(GetLabelCount());
        for (const auto& label : m_labels)
            ar.WriteObject(label.get());
        ar.WriteInt32(m_layoutLocked);
        return;
    }
    ar.ReadVersionByte(kManagerVersion);
    DeleteAllLabels();
    m_selected = nullptr;
    m_hitLabel = nullptr;
    m_hitCode = 0;
    const std::int32_t count = ar.ReadCount(kMinReferenceBytes);
    std::vector<std::unique_ptr<CLabel>> labels;
    for (std::int32_t i = 0; i < count; ++i) {
        std::unique_ptr<plat::Object> object = ar.ReadObject(CLabel::Class());
        if (!object)
            BadSchema();
        labels.emplace_back(static_cast<CLabel*>(object.release()));
    }
    AddLabels(std::move(labels));
    m_layoutLocked = ar.ReadInt32();
    CheckLoaded(ar);
}

void CLabelManager::CheckLoaded(plat::Archive& ar)
{
    // Every check takes time in proportion to the labels and the entries of their data objects.
    std::vector<CLabel*> labels;
    for (const auto& label : m_labels)
        labels.push_back(label.get());
    const std::unordered_set<const CLabel*> mine(labels.begin(), labels.end());
    auto isMine = [&](const plat::Object* object) {
        return mine.count(static_cast<const CLabel*>(plat::DynamicDowncast<CLabel>(object))) != 0;
    };

    std::vector<CLabelData*> dataObjects;
    std::unordered_set<const CLabelData*> seenData;
    std::size_t showing = 0;
    for (CLabel* label : labels) {
        if (label->GetManager() != this || !label->IsConsistentAfterLoad())
            BadSchema();
        if (label->GetParentLabel() && !mine.count(label->GetParentLabel()))
            BadSchema();
        for (int side : {LABEL_TOP, LABEL_LEFT, LABEL_BOTTOM, LABEL_RIGHT}) {
            const CLabelCoord& coord = label->GetCoord(side);
            if (coord.GetAnchorTarget() && !mine.count(coord.GetAnchorTarget()))
                BadSchema();
        }
        CLabelData* data = label->GetData();
        if (!data)
            continue;
        ++showing;
        if (seenData.insert(data).second)
            dataObjects.push_back(data);
    }
    // Every label a data object lists shows it, once, and lives here; as many are listed as show
    // one, so every label that shows a data object is listed by it, once.
    std::unordered_set<const plat::Object*> listed;
    for (CLabelData* data : dataObjects) {
        for (plat::Object* entry : data->GetLabels()) {
            if (!isMine(entry) || static_cast<CLabel*>(entry)->GetData() != data ||
                !listed.insert(entry).second)
                BadSchema();
        }
    }
    if (listed.size() != showing)
        BadSchema();
    const AnchorChains chains = MeasureAnchorChains(labels);
    if (chains.cycle)
        BadSchema();
    if (chains.TooLong())
        throw AnchorChainsTooLong();
    // A label over a parent is placed by it, and the parent by its own: a nest deeper than any
    // window's (whose panels stand over none) is refused, as is one that comes back to itself.
    for (const CLabel* label : labels) {
        int depth = 0;
        for (const CLabel* parent = label->GetParentLabel(); parent; parent = parent->GetParentLabel()) {
            if (++depth > kMaxParentDepth)
                throw LabelsNestedTooDeep();
        }
    }

    // The data objects must still be in the stream's keeping: one that something else owns
    // already cannot be left to its labels.
    std::vector<std::unique_ptr<plat::Object>> claimed;
    for (CLabelData* data : dataObjects) {
        std::unique_ptr<plat::Object> owned = ar.ClaimLooseObject(data);
        if (!owned)
            BadSchema();
        claimed.push_back(std::move(owned));
    }
    for (auto& owned : claimed)
        static_cast<void>(owned.release()); // each deletes itself with its last label
    for (CLabel* label : labels) {
        label->SetRegisteredWithData(label->GetData() != nullptr);
        label->AfterLoad();
    }
}
