#include "model/LayoutConversions.h"

#include "model/ElementFactory.h"
#include "model/LayoutElement.h"

#include "model/base/Helpers.h"
#include "model/base/XmlHelpers.h"
#include "platform/core/MessageBox.h"
#include "settings/RegistrySettings.h"
#include "thermal/HtcGroup.h"

namespace {

// String ids.
constexpr unsigned kWaterBoxConversionFailedId = 1036;
constexpr unsigned kRollGapConversionFailedId = 1236;
constexpr unsigned kWaterBoxRollerTypeId = 815;

} // namespace

bool ConvertHtcGroupsOfClass(CLayoutElement* element, const ElementClass& cls, const std::string& folder,
                             const std::string& suffix, bool& changed)
{
    if (!element)
        return false;
    if (cls.Matches(element)) {
        const std::string path = CombinePath(folder, element->GetHtcName() + suffix);
        for (int i = 0; i < element->GetHtcGroupCount(); ++i) {
            CHtcGroup* group = element->GetHtcGroup(i);
            if (!group || !group->ConvertFromFile(path, changed))
                return false;
        }
    }
    for (int i = 0; i < element->GetChildCount(); ++i) {
        if (!ConvertHtcGroupsOfClass(element->GetChild(i), cls, folder, suffix, changed))
            return false;
    }
    return true;
}

bool ConvertHtcConditions(CLayoutElement* layout, const std::string& folder, int layoutType, bool& changed)
{
    if (!layout || !layout->IsOfKind(ElementKind::Layout))
        return false;
    const std::string suffix = GetHtcFileSuffix(layoutType);
    struct SStep {
        ElementKind kind;
        unsigned failureId;
    };
    const SStep steps[] = {
        {ElementKind::WaterBox, kWaterBoxConversionFailedId},
        {ElementKind::WaterBoxSection, kWaterBoxConversionFailedId},
        {ElementKind::RollGapBase, kRollGapConversionFailedId},
    };
    for (const SStep& step : steps) {
        if (!ConvertHtcGroupsOfClass(layout, step.kind, folder, suffix, changed)) {
            plat::MessageBox(step.failureId, MB_OK);
            return false;
        }
    }
    return true;
}

namespace {

bool HasWaterBoxRollerItem(const CLayoutElement& waterBox)
{
    return waterBox.FindItemOfClass(ElementKind::WaterBoxRoller) != nullptr;
}

// Replaces the water box's roller by a water-box roller; false when that cannot be done.
bool ReplaceRoller(CLayoutElement& waterBox, const std::string& folder, const std::string& suffix)
{
    CLayoutElement* roller = waterBox.FindRoller();
    if (!roller)
        return false;
    std::unique_ptr<CLayoutElement> replacement =
        CreateElementOfType(GetStringNoSpaces(kWaterBoxRollerTypeId), &waterBox);
    if (!replacement)
        return false;
    replacement->SetRollerLength(roller->GetRollerLength());
    replacement->EnsureTechnologyCount(roller->GetTechnologyCount());
    replacement->EnsureHtcGroupCount(roller->GetHtcGroupCount());
    // The new roller selects the variants the rest of the tree has selected.
    replacement->SetCurrentTechnology(roller->GetCurrentTechnologyIndex());
    replacement->SetCurrentHtcGroup(roller->GetCurrentHtcGroupIndex());
    if (!replacement->LoadHtcGroupFile(folder, suffix))
        return false;
    roller->GetParent()->RemoveChild(roller);
    waterBox.AddChild(std::move(replacement));
    return true;
}

} // namespace

bool AddMissingWaterBoxRoller(CLayoutElement* element, const std::string& folder, const std::string& suffix,
                              bool& changed)
{
    if (!element)
        return false;
    if (element->IsOfKind(ElementKind::WaterBox) && !HasWaterBoxRollerItem(*element)) {
        if (!ReplaceRoller(*element, folder, suffix))
            return false;
        changed = true;
    }
    for (int i = 0; i < element->GetChildCount(); ++i) {
        if (!AddMissingWaterBoxRoller(element->GetChild(i), folder, suffix, changed))
            return false;
    }
    return true;
}
