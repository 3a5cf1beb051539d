#pragma once
// CLabelData: a data object that labels show (the graph set is one). It keeps the labels that show
// it, tells them about changes and, with auto-delete set, deletes itself when the last one leaves.

#include "platform/core/RuntimeClass.h"

#include <unordered_set>
#include <vector>

namespace plat {
class Archive;
}

// What a data object asks of the labels that show it. The label classes implement it beside their
// plat::Object base; a listed object that does not is skipped by the notifications.
class LabelDataListener {
public:
    virtual ~LabelDataListener() = default;
    // A hint broadcast among the labels of the data object (the label manager's hint kinds).
    virtual void OnUpdate(plat::Object* sender, long hint, plat::Object* object) = 0;
    // The data changed; flags are the CLabelData change flags.
    virtual void OnDataChanged(plat::Object* sender, unsigned flags, plat::Object* object) = 0;
};

class CLabelData : public plat::Object {
public:
    // Change flags sent with CLabelData::NotifyDataChanged.
    enum ChangeFlags : unsigned {
        TitlesChanged = 0x01,
        AxisFontChanged = 0x02,
        AxesChanged = 0x04,
        GridChanged = 0x08,
        SubSetGraphsChanged = 0x10, // the object is that C2DGraphSubSet
        GraphNamesChanged = 0x20,
        SelectionChanged = 0x40,
        ZoomChanged = 0x80,
    };

    CLabelData() = default;
    // A copy is a new data object: the labels that show the source are not carried over.
    CLabelData(const CLabelData& other);
    CLabelData& operator=(const CLabelData&) = delete;
    ~CLabelData() override = default;

    // Never written as a class of its own: its record leads the record of a derived class.
    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
    // Record: version byte 1, 32-bit label count n, n label objects (written as references, so a
    // label already in the stream is a back reference). Loading empties the list first; every
    // label read must be an object that listens to its data (LabelDataListener), else badSchema.
    void Serialize(plat::Archive& ar) override;

    // Labels that show the object (not owned), in the order they were added.
    void AddLabel(plat::Object* label);
    // Removes the label; returns whether it was listed. When the list becomes empty and
    // auto-delete is set, the object deletes itself: such an object must have been created with
    // new and must have no other owner.
    bool RemoveLabel(plat::Object* label);
    // Removes every entry of a label that `leaving` holds, in one pass (a label manager freeing its
    // labels); with auto-delete set the object deletes itself when no label is left, as above.
    void RemoveLabels(const std::unordered_set<const plat::Object*>& leaving);
    int GetLabelCount() const { return static_cast<int>(m_labels.size()); }
    plat::Object* GetLabel(int index) const; // std::invalid_argument outside 0..count-1
    const std::vector<plat::Object*>& GetLabels() const { return m_labels; }

    void SetAutoDelete(bool autoDelete) { m_autoDelete = autoDelete; }
    bool IsAutoDelete() const { return m_autoDelete; }

    // LabelDataListener::OnUpdate of every listed label except the sender (none: every label).
    void UpdateAllLabels(plat::Object* sender, long hint, plat::Object* object = nullptr);
    // LabelDataListener::OnDataChanged of every listed label except the sender.
    void NotifyDataChanged(plat::Object* sender, unsigned flags, plat::Object* object = nullptr);

private:
    std::vector<plat::Object*> m_labels;
    bool m_autoDelete = true;
};
