#include "model/EndingDevices.h"

#include "model/ElementFactory.h"
#include "model/LayoutElement.h"

#include "model/base/XmlHelpers.h"

#include <iterator>
#include <random>
#include <set>

namespace {

// Identifiers are drawn from 0..kMaxEndingDeviceId.
constexpr int kMaxEndingDeviceId = 32767;
// Draws before the free identifiers are searched in order.
constexpr int kRandomDraws = 4 * (kMaxEndingDeviceId + 1);

// Type-name string ids of the devices a repaired bypass may end with, by ending-device kind.
constexpr unsigned kEndingDeviceTypeIds[] = {590, 582, 618};

const CLayoutElement* LayoutOf(const CLayoutElement* element)
{
    return element ? element->FindAncestor(ElementKind::Layout) : nullptr;
}

ElementList EndingDevicesOf(const CLayoutElement* layout)
{
    ElementList devices;
    if (layout)
        CollectDescendantsOfClass(devices, const_cast<CLayoutElement*>(layout), ElementKind::EndingDevice,
                                  false);
    return devices;
}

std::set<int> UsedIds(const CLayoutElement* layout)
{
    std::set<int> ids;
    for (const CLayoutElement* device : EndingDevicesOf(layout))
        ids.insert(device->GetId());
    return ids;
}

// The same sequence in every run, as the identifiers in files do not depend on it.
int DrawId()
{
    static std::minstd_rand engine;
    static std::uniform_int_distribution<int> distribution(0, kMaxEndingDeviceId);
    return distribution(engine);
}

// Assigns the device a copy of the source, keeping its own Id, with the Link given.
void BecomeCopy(CLayoutElement* device, const CLayoutElement* source, int link)
{
    const int id = device->GetId();
    *device = *source;
    device->SetId(id);
    device->SetLink(link);
}

} // namespace

std::unique_ptr<CLayoutElement> CreateEndingDeviceOfKind(int kind, CLayoutElement* parent)
{
    if (kind < 0 || kind >= static_cast<int>(std::size(kEndingDeviceTypeIds)))
        return nullptr;
    std::unique_ptr<CLayoutElement> device =
        CreateElementOfType(GetStringNoSpaces(kEndingDeviceTypeIds[kind]), parent);
    if (device)
        device->AddDefaultChildren();
    return device;
}

int GetEndingDeviceKind(const CLayoutElement* element)
{
    if (!element)
        return -1;
    if (element->IsOfKind(ElementKind::LayTable))
        return kEndingDeviceLayTable;
    if (element->IsOfKind(ElementKind::Coiler))
        return kEndingDeviceCoiler;
    if (element->IsOfKind(ElementKind::CoolingBedAndCoiler))
        return kEndingDeviceCoolingBedAndCoiler;
    return -1;
}

CLayoutElement* FindEndingDeviceById(const CLayoutElement* layout, int id)
{
    if (id < 0)
        return nullptr;
    for (CLayoutElement* device : EndingDevicesOf(layout)) {
        if (device->GetId() == id)
            return device;
    }
    return nullptr;
}

int NewEndingDeviceId(const CLayoutElement* element)
{
    const std::set<int> used = UsedIds(LayoutOf(element));
    for (int draw = 0; draw < kRandomDraws; ++draw) {
        const int id = DrawId();
        if (!used.count(id))
            return id;
    }
    for (int id = 0; id <= kMaxEndingDeviceId; ++id) {
        if (!used.count(id))
            return id;
    }
    return -1;
}

void AssignNewEndingDeviceIds(CLayoutElement* device)
{
    if (!device)
        return;
    ElementList inner;
    CollectDescendantsOfClass(inner, device, ElementKind::EndingDevice, false);
    for (CLayoutElement* part : inner)
        part->SetId(NewEndingDeviceId(part));
    if (device->IsOfKind(ElementKind::EndingDevice))
        device->SetId(NewEndingDeviceId(device));
}

void AssignEndingDeviceIds(CLayoutElement* layout)
{
    const ElementList devices = EndingDevicesOf(layout);
    for (CLayoutElement* device : devices) {
        if (device->GetId() < 0)
            device->SetId(NewEndingDeviceId(layout));
    }
    for (CLayoutElement* device : devices) {
        if (device->GetLink() >= 0 && !FindEndingDeviceById(layout, device->GetLink()))
            device->SetLink(-1);
    }
}

void CollectLinkedEndingDevices(ElementList& list, CLayoutElement* device, bool includeSelf)
{
    if (!device)
        return;
    if (includeSelf)
        list.push_back(device);
    const int id = device->GetId();
    if (id < 0)
        return;
    for (CLayoutElement* other : EndingDevicesOf(LayoutOf(device))) {
        if (other != device && other->GetLink() == id)
            list.push_back(other);
    }
}

void SyncSameClassDevices(CLayoutElement* device)
{
    if (!device)
        return;
    // Chosen before anything changes: an assignment rebuilds the subtree of the device assigned,
    // and ending devices of other classes may lie inside it.
    ElementList sameClass;
    for (CLayoutElement* other : EndingDevicesOf(LayoutOf(device))) {
        if (other->GetRuntimeClass() == device->GetRuntimeClass())
            sameClass.push_back(other);
    }
    for (CLayoutElement* other : sameClass) {
        const int link = device->GetLink();
        if (link >= 0 && link == other->GetId())
            BecomeCopy(other, device, -1);
        if (other->GetLink() >= 0 && other->GetLink() == device->GetLink())
            BecomeCopy(other, device, device->GetLink());
        if (other->GetLink() >= 0 && other->GetLink() == device->GetId())
            BecomeCopy(other, device, device->GetId());
    }
}

void RepairSwitchBranchEnd(CLayoutElement* intermediateSwitch)
{
    if (!intermediateSwitch || !intermediateSwitch->IsOfKind(ElementKind::IntermediateSwitch))
        return;
    ElementList nested;
    CollectDescendantsOfClass(nested, intermediateSwitch, ElementKind::IntermediateSwitch, false);
    // The end of the bypass, whichever stream is active.
    const CLayoutElement* last = intermediateSwitch->GetChild(intermediateSwitch->GetChildCount() - 1);
    if (!nested.empty() || (last && (last->IsOfKind(ElementKind::EndingDevice) ||
                                     last->IsOfKind(ElementKind::IntermediateSwitch))))
        return;
    CLayoutElement* found = intermediateSwitch->FindItemOfClass(ElementKind::EndingDevice);
    const int kind = GetEndingDeviceKind(found);
    if (kind < 0)
        return;
    std::unique_ptr<CLayoutElement> device = CreateEndingDeviceOfKind(kind, intermediateSwitch);
    if (!device)
        return;
    device->SetId(NewEndingDeviceId(intermediateSwitch));
    device->SetLink(found->GetId());
    // The new device takes part in every variant of the layout.
    intermediateSwitch->AddChildWithVariants(std::move(device));
    SyncSameClassDevices(found);
}
