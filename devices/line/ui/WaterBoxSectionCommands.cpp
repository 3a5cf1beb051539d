#include "devices/line/ui/WaterBoxSectionCommands.h"

#include "devices/cooling/WaterBox.h"
#include "devices/line/ui/DeviceParametersTree.h"
#include "platform/core/MessageBox.h"

namespace {

CWaterBox* SelectedWaterBox(const CDeviceParametersTreeCtrl& tree)
{
    return plat::DynamicDowncast<CWaterBox>(tree.GetSelectedElement());
}

bool HasSection(const CLayoutElement& box)
{
    for (int i = 0; i < box.GetChildCount(); ++i) {
        if (box.GetChild(i)->IsOfKind(ElementKind::WaterBoxSection))
            return true;
    }
    return false;
}

// The new or pasted section with the technologies and heat-transfer groups of its water box.
CLayoutElement* InsertSection(CWaterBox& box, std::unique_ptr<CLayoutElement> section)
{
    CLayoutElement* inserted = box.InsertChild(LastRollerIndex(box), std::move(section));
    if (inserted)
        box.NormalizeVariants();
    return inserted;
}

} // namespace

int LastRollerIndex(const CLayoutElement& box)
{
    for (int i = box.GetChildCount() - 1; i >= 0; --i) {
        if (box.GetChild(i)->IsOfKind(ElementKind::Roller))
            return i;
    }
    return -1;
}

bool NewWaterBoxSection(CDeviceParametersTreeCtrl& tree)
{
    CWaterBox* box = SelectedWaterBox(tree);
    if (!box || LastRollerIndex(*box) < 0)
        return false;
    CLayoutElement* section = InsertSection(*box, std::make_unique<CWaterBoxSection>(box));
    if (!section)
        return false;
    tree.Refill();
    if (section->EditLayoutParameters(&tree) == IDOK) {
        tree.SelectElement(section);
        return true;
    }
    box->RemoveChild(section);
    tree.Refill();
    tree.SelectElement(box);
    return false;
}

bool PasteWaterBoxSection(CDeviceParametersTreeCtrl& tree)
{
    CWaterBox* box = SelectedWaterBox(tree);
    const auto* clipboard = plat::DynamicDowncast<CWaterBoxSection>(tree.GetClipboardElement());
    if (!box || !clipboard || LastRollerIndex(*box) < 0)
        return false;
    CLayoutElement* section = InsertSection(*box, CloneElement(*clipboard));
    if (!section)
        return false;
    tree.Refill();
    tree.SelectElement(section);
    return true;
}

bool DeleteWaterBoxSection(CDeviceParametersTreeCtrl& tree)
{
    auto* section = plat::DynamicDowncast<CWaterBoxSection>(tree.GetSelectedElement());
    CLayoutElement* box = section ? section->GetParent() : nullptr;
    if (!box || tree.ConfirmDelete(*section) != IDYES)
        return false;
    const int index = box->IndexOfChild(section);
    box->RemoveChild(section);
    tree.Refill();
    const CLayoutElement* next = box;
    if (HasSection(*box) && index < box->GetChildCount())
        next = index == LastRollerIndex(*box) && index > 0 ? box->GetChild(index - 1) : box->GetChild(index);
    tree.SelectElement(next);
    return true;
}
