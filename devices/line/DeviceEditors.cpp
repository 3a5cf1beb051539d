/*
 * Keeps one editor per pair of runtime class and editor kind and runs it on request. Registration
 * fills a single shared map, and RunDeviceEditor looks the editor up by the element's own class,
 * without falling back to a base class.
 */
#include "devices/line/DeviceEditors.h"

#include "devices/line/DeviceSupport.h"
#include "model/LayoutElement.h"

#include <map>
#include <utility>

namespace devices {

namespace {

// A function-local static, so it exists as soon as the first registration needs it, whatever the
// order of static initialisation.
std::map<std::pair<const plat::RuntimeClass*, EditorKind>, DeviceEditor>& Editors()
{
    static std::map<std::pair<const plat::RuntimeClass*, EditorKind>, DeviceEditor> editors;
    return editors;
}

} // namespace

void SetDeviceEditor(const plat::RuntimeClass* cls, EditorKind kind, DeviceEditor editor)
{
    if (editor)
        Editors()[{cls, kind}] = std::move(editor);
    else
        Editors().erase({cls, kind});
}

DeviceEditor GetDeviceEditor(const plat::RuntimeClass* cls, EditorKind kind)
{
    const auto it = Editors().find({cls, kind});
    return it == Editors().end() ? DeviceEditor() : it->second;
}

std::vector<std::pair<const plat::RuntimeClass*, EditorKind>> RegisteredDeviceEditors()
{
    std::vector<std::pair<const plat::RuntimeClass*, EditorKind>> registered;
    for (const auto& entry : Editors())
        registered.push_back(entry.first);
    return registered;
}

int RunDeviceEditor(CLayoutElement& element, EditorKind kind, QWidget* parent)
{
    const auto it = Editors().find({element.GetRuntimeClass(), kind});
    if (it == Editors().end())
        return kEditNotApplicable;
    // A copy: the editor may replace the registration while it runs.
    const DeviceEditor editor = it->second;
    return editor(element, parent);
}

int RunHeatTransferEditor(CLayoutElement& element, QWidget* parent)
{
    // Only the code 2 is turned into 0; other dialog results pass through.
    const int result = RunDeviceEditor(element, EditorKind::HeatTransfer, parent);
    return result == kEditNotApplicable ? 0 : result;
}

} // namespace devices
