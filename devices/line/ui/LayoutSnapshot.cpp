#include "devices/line/ui/LayoutSnapshot.h"

#include "devices/line/DeviceSupport.h"
#include "model/LayoutElement.h"
#include "model/Technology.h"

CLayoutSpeedSnapshot::CLayoutSpeedSnapshot(const CLayoutElement& element)
{
    const CLayoutElement* root = devices::FindLayoutRoot(element);
    Take(const_cast<CLayoutElement&>(root ? *root : element));
}

CLayoutSpeedSnapshot::~CLayoutSpeedSnapshot() = default;

void CLayoutSpeedSnapshot::Take(CLayoutElement& element)
{
    SEntry entry;
    entry.element = &element;
    entry.speedLock = element.GetSpeedLock();
    for (int i = 0; i < element.GetTechnologyCount(); ++i)
        entry.technologies.push_back(CloneTechnology(*element.GetTechnology(i)));
    m_entries.push_back(std::move(entry));
    for (int i = 0; i < element.GetChildCount(); ++i)
        Take(*element.GetChild(i));
}

void CLayoutSpeedSnapshot::Restore() const
{
    for (const SEntry& entry : m_entries) {
        CLayoutElement& element = *entry.element;
        element.SetSpeedLock(entry.speedLock);
        // A dialog changes values, never the number of variants; a list that differs is left.
        if (element.GetTechnologyCount() != static_cast<int>(entry.technologies.size()))
            continue;
        for (int i = 0; i < element.GetTechnologyCount(); ++i) {
            if (!entry.technologies[i])
                continue;
            // A per-pass list appends the copied passes: it is emptied first, so it gets back
            // exactly the passes it had.
            if (auto* passes = plat::DynamicDowncast<CReversingTechnology>(element.GetTechnology(i)))
                passes->GetPasses().RemoveAll();
            element.GetTechnology(i)->Copy(*entry.technologies[i]);
        }
    }
}
