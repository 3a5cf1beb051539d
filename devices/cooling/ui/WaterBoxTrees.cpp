#include "devices/cooling/ui/WaterBoxTrees.h"

#include "devices/cooling/WaterBox.h"
#include "devices/cooling/ui/CoolingTreeMenus.h"
#include "devices/line/ui/WaterBoxSectionCommands.h"
#include "platform/core/Strings.h"

namespace {

constexpr int kWaterBoxImage = 0;
constexpr int kPartImage = 2; // sections and the roller

constexpr int kParametricModel = 1;

bool IsSectionOrRoller(const CLayoutElement* element)
{
    return element &&
           (element->IsOfKind(ElementKind::WaterBoxSection) || element->IsOfKind(ElementKind::Roller));
}

bool IsParametric(const CLayoutElement* element)
{
    const auto* box = plat::DynamicDowncast<CWaterBox>(element);
    return box && box->GetModel() == kParametricModel;
}

} // namespace

// Structure tree ----------------------------------------------------------------------------------

CWaterBoxTree::CWaterBoxTree(QWidget* parent) : CDeviceParametersTreeCtrl(parent) {}

void CWaterBoxTree::InitTree(CLayoutElement* root)
{
    SetImageStrip(IDB_IMAGES);
    SetRootElement(root);
    Refill();
}

QTreeWidgetItem* CWaterBoxTree::FillTree(QTreeWidgetItem* parent, CLayoutElement* element)
{
    const bool box = plat::DynamicDowncast<CWaterBox>(element) != nullptr;
    if (!box && !IsSectionOrRoller(element))
        return nullptr;
    const int image = box ? kWaterBoxImage : kPartImage;
    QTreeWidgetItem* item = InsertElementItem(parent, element, image, image + 1);
    for (int i = 0; i < element->GetChildCount(); ++i)
        FillTree(item, element->GetChild(i));
    item->setExpanded(true);
    return item;
}

void CWaterBoxTree::OnAfterCopy()
{
    m_waterBoxMask |= 1 << 1; // Paste
}

void CWaterBoxTree::OnTreeRightClick(QPoint point)
{
    CLayoutElement* element = GetSelectedElement();
    if (GetLayoutEditLock() || !element)
        return;
    if (plat::DynamicDowncast<CWaterBox>(element))
        ShowContextMenu(CoolingTreeMenu(IDR_WATER_BOX), m_waterBoxMask, point);
    else if (element->IsOfKind(ElementKind::WaterBoxSection))
        ShowContextMenu(CoolingTreeMenu(IDR_SECTION), m_sectionMask, point);
}

void CWaterBoxTree::OnTreeDoubleClick(QPoint)
{
    if (IsSectionOrRoller(GetSelectedElement()))
        OnModify();
}

void CWaterBoxTree::OnDeleteKey()
{
    if (GetLayoutEditLock() || GetMeasuringPointMode())
        return;
    if (const CLayoutElement* element = GetSelectedElement();
        element && element->IsOfKind(ElementKind::WaterBoxSection))
        DeleteWaterBoxSection(*this);
}

bool CWaterBoxTree::OnCommand(unsigned id)
{
    switch (id) {
    case ID_NEW_SECTION:
        NewWaterBoxSection(*this);
        return true;
    case ID_PASTE_SECTION:
        PasteWaterBoxSection(*this);
        return true;
    case ID_DELETE_SECTION:
        DeleteWaterBoxSection(*this);
        return true;
    case ID_MODIFY:
        OnModify();
        return true;
    case ID_COPY:
        OnCopy();
        return true;
    default:
        return CDeviceParametersTreeCtrl::OnCommand(id);
    }
}

// Heat-transfer tree ------------------------------------------------------------------------------

CWaterBoxHtcTree::CWaterBoxHtcTree(QWidget* parent) : CWaterBoxTree(parent) {}

QTreeWidgetItem* CWaterBoxHtcTree::FillTree(QTreeWidgetItem* parent, CLayoutElement* element)
{
    auto* box = plat::DynamicDowncast<CWaterBox>(element);
    if (!box)
        return nullptr;
    QTreeWidgetItem* item = InsertElementItem(parent, box, kWaterBoxImage, kWaterBoxImage + 1);
    const bool parametric = IsParametric(box);
    // In the parametric model one item, bound to the water box itself, stands for every section.
    if (parametric)
        InsertElementItem(item, box, kPartImage, kPartImage + 1);
    for (int i = 0; i < box->GetChildCount(); ++i) {
        CLayoutElement* child = box->GetChild(i);
        if (child->IsOfKind(ElementKind::Roller) ||
            (!parametric && child->IsOfKind(ElementKind::WaterBoxSection)))
            InsertElementItem(item, child, kPartImage, kPartImage + 1);
    }
    item->setExpanded(true);
    return item;
}

std::string CWaterBoxHtcTree::ItemText(const QTreeWidgetItem* item) const
{
    if (item && item->parent() && IsParametric(ElementOf(item)))
        return plat::LoadString(IDS_SECTIONS_ITEM);
    return CWaterBoxTree::ItemText(item);
}

void CWaterBoxHtcTree::UpdatePasteBits()
{
    if (IsParametric(GetRootElement()))
        return;
    constexpr int kPasteToAll = 1 << 0;
    constexpr int kPaste = 1 << 2;
    if (GetClipboardElement()) {
        Mask(MaskKind::LoopAndWaterBox) |= kPasteToAll;
        Mask(MaskKind::WaterBoxSection) |= kPaste;
    } else {
        Mask(MaskKind::LoopAndWaterBox) &= ~kPasteToAll;
        Mask(MaskKind::WaterBoxSection) &= ~kPaste;
    }
}

void CWaterBoxHtcTree::OnAfterCopy()
{
    UpdatePasteBits();
}

void CWaterBoxHtcTree::OnTreeRightClick(QPoint point)
{
    CLayoutElement* element = GetSelectedElement();
    if (GetLayoutEditLock() || !element)
        return;
    UpdatePasteBits();
    if (element->IsOfKind(ElementKind::WaterBoxSection)) {
        ShowContextMenu(CoolingTreeMenu(IDR_SECTION_HTC), GetMask(MaskKind::WaterBoxSection), point);
    } else if (IsParametric(element)) {
        // Nothing on the water box's own item; its sections' item has Modify.
        if (currentItem() && currentItem()->parent())
            ShowContextMenu(CoolingTreeMenu(IDR_SECTIONS_ITEM), 1, point);
    } else if (plat::DynamicDowncast<CWaterBox>(element)) {
        ShowContextMenu(CoolingTreeMenu(IDR_WATER_BOX_HTC), GetMask(MaskKind::LoopAndWaterBox), point);
    }
}

void CWaterBoxHtcTree::OnTreeDoubleClick(QPoint)
{
    const CLayoutElement* element = GetSelectedElement();
    if (IsSectionOrRoller(element) || IsParametric(element))
        OnModifyHtc();
}

bool CWaterBoxHtcTree::OnCommand(unsigned id)
{
    switch (id) {
    case ID_MODIFY_HTC:
    case ID_MODIFY_SECTIONS:
        OnModifyHtc();
        return true;
    case ID_COPY_HTC:
        OnCopy();
        return true;
    case ID_PASTE_HTC:
        OnPaste();
        return true;
    case ID_PASTE_TO_ALL:
        OnPasteToAll();
        return true;
    default:
        return CWaterBoxTree::OnCommand(id);
    }
}
