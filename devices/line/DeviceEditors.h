#pragma once
// The dialogs of the devices live in the ui libraries above the model. A device's Edit... operation
// stays here and runs the editor that its ui library registered for the device's class at start-up
// (tests register scripted ones); without one the edit does not apply.

#include "platform/core/RuntimeClass.h"

#include <functional>
#include <utility>
#include <vector>

class CLayoutElement;
class QWidget;

namespace devices {

enum class EditorKind {
    Layout,
    Technology,
    CompoundLayout,
    CompoundTechnology,
    HeatTransfer,
    MeasuringPoints,
};

// Returns the dialog result (IDOK when confirmed, 2 when the edit does not apply).
using DeviceEditor = std::function<int(CLayoutElement& element, QWidget* parent)>;

// Registers (or, with an empty editor, removes) the editor of the class.
void SetDeviceEditor(const plat::RuntimeClass* cls, EditorKind kind, DeviceEditor editor);
// The editor registered for the class and kind; empty without one.
DeviceEditor GetDeviceEditor(const plat::RuntimeClass* cls, EditorKind kind);
// Every class and kind that has an editor, in a fixed order.
std::vector<std::pair<const plat::RuntimeClass*, EditorKind>> RegisteredDeviceEditors();
// The editor registered for exactly the element's class and the kind, or kEditNotApplicable.
int RunDeviceEditor(CLayoutElement& element, EditorKind kind, QWidget* parent);
// The heat-transfer editor: without one nothing is edited, 0 as for a cancelled dialog.
int RunHeatTransferEditor(CLayoutElement& element, QWidget* parent);

// Registers an editor of the device class T from a function on T.
template <class T> void SetDeviceEditorOf(EditorKind kind, int (*edit)(T&, QWidget*))
{
    SetDeviceEditor(T::Class(), kind, [edit](CLayoutElement& element, QWidget* parent) {
        return edit(static_cast<T&>(element), parent);
    });
}

} // namespace devices
