#pragma once
// The ending devices of a layout (cooling beds, coilers, cooling bed and coiler, hook conveyors)
// are identified by an integer Id and may be linked to another one by its Id (Link, -1 for none);
// linked devices of one class share their settings. The functions here keep the identifiers
// unique and the links valid, keep linked devices in step, and give the bypass of an intermediate
// switch its own closing device. The layout is the element itself when it is the layout root, else
// its nearest layout-root ancestor.

#include "model/LayoutQueries.h"

#include <memory>

// Ending-device kinds.
inline constexpr int kEndingDeviceLayTable = 0;
inline constexpr int kEndingDeviceCoiler = 1;
inline constexpr int kEndingDeviceCoolingBedAndCoiler = 2;

// 0 for a cooling bed, 1 for a coiler, 2 for a cooling bed and coiler, -1 otherwise or for null.
int GetEndingDeviceKind(const CLayoutElement* element);
// A new ending device of the kind under the parent (not added to it) with the parts it is built
// with (AddDefaultChildren); null for another kind or a type nobody registered.
std::unique_ptr<CLayoutElement> CreateEndingDeviceOfKind(int kind, CLayoutElement* parent);
// The first ending device below the layout (pre-order) with the Id; null for a negative Id.
CLayoutElement* FindEndingDeviceById(const CLayoutElement* layout, int id);
// An Id in 0..32767 that no ending device of the element's layout bears; -1 when all are taken.
int NewEndingDeviceId(const CLayoutElement* element);
// The ending devices inside the device, then the device itself, get free Ids of its layout: a new
// device placed in a layout, or a copy of one that would repeat its Ids.
void AssignNewEndingDeviceIds(CLayoutElement* device);
// Every ending device without an Id gets a new one; links to no existing Id are cleared.
void AssignEndingDeviceIds(CLayoutElement* layout);
// The device itself (with includeSelf), then every other ending device of its layout linked to it.
void CollectLinkedEndingDevices(ElementList& list, CLayoutElement* device, bool includeSelf);
// Makes every ending device of the device's exact class that is linked with it (its master, a
// device linked to the same master, or a device linked to it) a copy of it with its own Id and the
// proper Link.
void SyncSameClassDevices(CLayoutElement* device);
// When the switch (holding no nested switch) ends its main stream with an ending device but not its
// bypass, appends a device of the same kind linked to that one as the bypass's end.
void RepairSwitchBranchEnd(CLayoutElement* intermediateSwitch);
