/*
 * Keeps the list of labels that show a data object and passes its changes on to them. Labels enter
 * through AddLabel and leave through RemoveLabel or RemoveLabels; with auto-delete set, the
 * removal that empties the list also deletes the object, so a caller must not touch it afterwards
 * unless it knows that labels remain. UpdateAllLabels and NotifyDataChanged reach each listener by
 * a dynamic_cast from the stored plat::Object pointer. The list does not own its labels, so a
 * label has to be taken off before it is destroyed.
 */
#include "graph/LabelData.h"

#include "platform/core/Archive.h"

#include <algorithm>
#include <stdexcept>

namespace {
constexpr std::uint8_t kLabelDataVersion = 1;
// The least an object reference takes in the stream.
constexpr std::size_t kMinReferenceBytes = 2;
} // namespace

// The copy starts with an empty list and with m_autoDelete back at true, whatever the source has
// set.
CLabelData::CLabelData(const CLabelData& other) : plat::Object(other) {}

const plat::RuntimeClass* CLabelData::Class()
{
    static const auto cls = plat::RuntimeClass::Make<CLabelData>("CLabelData", 0xFFFF, plat::Object::Class());
    return &cls;
}

void CLabelData::Serialize(plat::Archive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteVersionByte(kLabelDataVersion);
        ar.WriteInt32(static_cast<std::int32_t>(m_labels.size()));
        for (plat::Object* label : m_labels)
            ar.WriteObject(label);
        return;
    }
    ar.ReadVersionByte(kLabelDataVersion);
    m_labels.clear();
    const std::int32_t count = ar.ReadCount(kMinReferenceBytes);
    for (std::int32_t i = 0; i < count; ++i) {
        // A label shows the data object and is written before it, so it comes back as a link.
        plat::Object* label = ar.ReadReference();
        if (!label || !dynamic_cast<LabelDataListener*>(label))
            throw plat::ArchiveException(plat::ArchiveException::badSchema);
        m_labels.push_back(label);
    }
}

void CLabelData::AddLabel(plat::Object* label)
{
    // A null label is ignored, but a label added twice is listed twice and then notified twice.
    if (label)
        m_labels.push_back(label);
}

bool CLabelData::RemoveLabel(plat::Object* label)
{
    // One call takes out the first entry, so a label added twice needs two calls before it is
    // gone.
    auto it = std::find(m_labels.begin(), m_labels.end(), label);
    if (it == m_labels.end())
        return false;
    m_labels.erase(it);
    // No member may be used after the delete, which is why the result below is a constant.
    if (m_labels.empty() && m_autoDelete)
        delete this;
    return true;
}

void CLabelData::RemoveLabels(const std::unordered_set<const plat::Object*>& leaving)
{
    const auto kept = std::remove_if(m_labels.begin(), m_labels.end(),
                                     [&](const plat::Object* label) { return leaving.count(label) != 0; });
    // Without a match the object stays, even when its list was already empty.
    if (kept == m_labels.end())
        return;
    m_labels.erase(kept, m_labels.end());
    if (m_labels.empty() && m_autoDelete)
        delete this;
}

plat::Object* CLabelData::GetLabel(int index) const
{
    if (index < 0 || index >= GetLabelCount())
        throw std::invalid_argument("CLabelData::GetLabel index");
    return m_labels[static_cast<std::size_t>(index)];
}

void CLabelData::UpdateAllLabels(plat::Object* sender, long hint, plat::Object* object)
{
    // A label may leave the list while it is told; work on a copy.
    const std::vector<plat::Object*> labels = m_labels;
    for (plat::Object* label : labels) {
        if (label == sender)
            continue;
        if (auto* listener = dynamic_cast<LabelDataListener*>(label))
            listener->OnUpdate(sender, hint, object);
    }
}

void CLabelData::NotifyDataChanged(plat::Object* sender, unsigned flags, plat::Object* object)
{
    // The loop uses the local copy and the arguments, so it can go on even if a listener's removal
    // deletes this object. A label removed during the round is still called and must stay alive
    // until the round ends.
    const std::vector<plat::Object*> labels = m_labels;
    for (plat::Object* label : labels) {
        if (label == sender)
            continue;
        if (auto* listener = dynamic_cast<LabelDataListener*>(label))
            listener->OnDataChanged(sender, flags, object);
    }
}
