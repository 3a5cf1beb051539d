#include "devices/mill/ui/LoopTrees.h"

#include "devices/cooling/WaterBox.h"
#include "devices/line/Roller.h"
#include "devices/line/ui/WaterBoxSectionCommands.h"
#include "devices/mill/ui/MillTreeMenus.h"
#include "model/LayoutElement.h"
#include "platform/core/Strings.h"
#include "thermal/SpecialGroups.h"

using MaskKind = CDeviceParametersTreeCtrl::MaskKind;

namespace {

enum : unsigned { IDS_WATER_BOX_SECTIONS = 975 };

// Bits of the loop's structure menus.
enum : int {
    LOOP_PASTE_STAND_GROUP = 8,
    LOOP_PASTE_WATER_BOX = 16,
    GROUP_PASTE = 16,
    STAND_PASTE = 32,
    WATER_BOX_PASTE = 8,
};

bool Is(const CLayoutElement* element, ElementKind kind)
{
    return element && element->IsOfKind(kind);
}

const std::vector<SHtcMenuKind>& LoopHtcKinds()
{
    static const std::vector<SHtcMenuKind> kinds = [] {
        std::vector<SHtcMenuKind> list{
            // The loop's Paste to All shares its bit with the water box's Copy and stays as handed in.
            {[](const CLayoutElement& e) { return e.IsOfKind(ElementKind::Loop); }, MaskKind::LoopAndWaterBox, 0, 0,
             IDR_HTC_LOOP_MENU},
            {[](const CLayoutElement& e) { return e.IsOfKind(ElementKind::WaterBox); }, MaskKind::LoopAndWaterBox, 2,
             4, IDR_HTC_WATER_BOX_MENU},
            {[](const CLayoutElement& e) { return e.IsOfKind(ElementKind::WaterBoxSection); },
             MaskKind::WaterBoxSection, 4, 0, IDR_HTC_SECTION_MENU},
        };
        const std::vector<SHtcMenuKind> parts = StandGroupHtcKinds();
        list.insert(list.end(), parts.begin(), parts.end());
        return list;
    }();
    return kinds;
}

} // namespace

bool IsParametricWaterBox(const CLayoutElement& box)
{
    const auto* group = plat::DynamicDowncast<CHtcGroupModel>(box.GetCurrentHtcGroup());
    return group && group->GetModel() == 1;
}

// Structure tree -------------------------------------------------------------------------------------

bool CLoopTree::Shows(const CLayoutElement& element) const
{
    if (element.IsOfKind(ElementKind::MeasuringPointBase))
        return GetMeasuringPointMode() != 0;
    if (element.IsOfKind(ElementKind::Roller)) {
        const CLayoutElement* parent = element.GetParent();
        return Is(parent, ElementKind::InterstandCooling) || Is(parent, ElementKind::WaterBox);
    }
    return element.IsOfKind(ElementKind::Loop) || element.IsOfKind(ElementKind::WaterBox) ||
           element.IsOfKind(ElementKind::WaterBoxSection) || element.IsOfKind(ElementKind::StandGroupBase) ||
           element.IsOfKind(ElementKind::StandBase) || element.IsOfKind(ElementKind::InterstandCooling);
}

void CLoopTree::OnAfterCopy()
{
    const CLayoutElement* clip = GetClipboardElement();
    if (!clip)
        return;
    auto set = [](int& mask, int bits, bool on) { mask = on ? (mask | bits) : (mask & ~bits); };
    if (clip->IsOfKind(ElementKind::StandGroupBase)) {
        set(m_loopMask, LOOP_PASTE_STAND_GROUP, true);
        set(m_loopMask, LOOP_PASTE_WATER_BOX, false);
        set(m_standGroupMask, GROUP_PASTE, false);
        set(m_waterBoxMask, WATER_BOX_PASTE, false);
        set(m_standMask, STAND_PASTE, false);
    } else if (clip->IsOfKind(ElementKind::StandBase)) {
        set(m_standGroupMask, GROUP_PASTE, true);
        set(m_loopMask, LOOP_PASTE_STAND_GROUP | LOOP_PASTE_WATER_BOX, false);
        set(m_waterBoxMask, WATER_BOX_PASTE, false);
        set(m_standMask, STAND_PASTE, false);
    } else if (clip->IsOfKind(ElementKind::WaterBox)) {
        set(m_loopMask, LOOP_PASTE_WATER_BOX, true);
        set(m_loopMask, LOOP_PASTE_STAND_GROUP, false);
        set(m_standGroupMask, GROUP_PASTE, false);
        set(m_waterBoxMask, WATER_BOX_PASTE, false);
        set(m_standMask, STAND_PASTE, false);
    } else if (clip->IsOfKind(ElementKind::WaterBoxSection)) {
        set(m_waterBoxMask, WATER_BOX_PASTE, true);
        set(m_loopMask, LOOP_PASTE_STAND_GROUP | LOOP_PASTE_WATER_BOX, false);
        set(m_standGroupMask, GROUP_PASTE, false);
        set(m_standMask, STAND_PASTE, false);
    } else if (clip->IsOfKind(ElementKind::InterstandCooling)) {
        // The stand group's and stand's Paste follow the selection at menu time.
        set(m_loopMask, LOOP_PASTE_WATER_BOX, false);
        set(m_waterBoxMask, WATER_BOX_PASTE, false);
    }
}

void CLoopTree::ShowStructureMenu(const CLayoutElement& selected, QPoint point)
{
    if (selected.IsOfKind(ElementKind::Loop))
        ShowContextMenu(MillTreeMenu(IDR_LOOP_MENU), m_loopMask, point);
    else if (selected.IsOfKind(ElementKind::StandGroupBase))
        ShowContextMenu(MillTreeMenu(IDR_STAND_GROUP_MENU), m_standGroupMask, point);
    else if (selected.IsOfKind(ElementKind::StandBase))
        ShowContextMenu(MillTreeMenu(IDR_STAND_MENU), m_standMask, point);
    else if (selected.IsOfKind(ElementKind::WaterBox))
        ShowContextMenu(MillTreeMenu(IDR_WATER_BOX_MENU), m_waterBoxMask, point);
    else if (selected.IsOfKind(ElementKind::WaterBoxSection))
        ShowContextMenu(MillTreeMenu(IDR_SECTION_MENU), m_sectionMask, point);
    else if (selected.IsOfKind(ElementKind::InterstandCooling))
        ShowContextMenu(MillTreeMenu(IDR_LOOP_COOLING_MENU), m_coolingMask, point);
}

void CLoopTree::OnTreeDoubleClick(QPoint)
{
    const CLayoutElement* selected = GetSelectedElement();
    if (Is(selected, ElementKind::StandBase) || Is(selected, ElementKind::InterstandCooling) ||
        Is(selected, ElementKind::WaterBoxSection) || Is(selected, ElementKind::Roller) ||
        Is(selected, ElementKind::MeasuringPointBase))
        OnModify();
}

void CLoopTree::DeleteStructure(const CLayoutElement& selected)
{
    if (selected.IsOfKind(ElementKind::StandGroupBase))
        OnCommand(ID_DELETE_STAND_GROUP);
    else if (selected.IsOfKind(ElementKind::StandBase))
        OnCommand(ID_DELETE_STAND);
    else if (selected.IsOfKind(ElementKind::InterstandCooling))
        OnCommand(ID_DELETE_COOLING);
    else if (selected.IsOfKind(ElementKind::WaterBox))
        OnCommand(ID_DELETE_WATER_BOX);
    else if (selected.IsOfKind(ElementKind::WaterBoxSection))
        OnCommand(ID_DELETE_SECTION);
}

bool CLoopTree::OnCommand(unsigned id)
{
    switch (id) {
    case ID_NEW_WATER_BOX:
        OnNewWaterBox();
        return true;
    case ID_PASTE_WATER_BOX:
        OnPasteWaterBox();
        return true;
    case ID_NEW_SECTION:
        NewWaterBoxSection(*this);
        return true;
    case ID_PASTE_SECTION:
        PasteWaterBoxSection(*this);
        return true;
    case ID_MODIFY_SECTION:
        OnModify();
        return true;
    case ID_COPY_WATER_BOX:
    case ID_COPY_SECTION:
        OnCopy();
        return true;
    case ID_DELETE_STAND_GROUP:
        DeleteSelectedChild(ElementKind::StandGroupBase, ElementKind::Loop);
        return true;
    case ID_DELETE_STAND:
        DeleteSelectedChild(ElementKind::StandBase, ElementKind::StandGroupBase);
        return true;
    case ID_DELETE_WATER_BOX:
        DeleteSelectedChild(ElementKind::WaterBox, ElementKind::Loop);
        return true;
    case ID_DELETE_SECTION:
        DeleteWaterBoxSection(*this);
        return true;
    default:
        return CMillTree::OnCommand(id);
    }
}

void CLoopTree::OnNewWaterBox()
{
    CLayoutElement* loop = GetSelectedElement();
    if (!Is(loop, ElementKind::Loop))
        return;
    auto box = std::make_unique<CWaterBox>();
    box->SetSymbol(1);
    box->AddChild(std::make_unique<CWaterBoxRoller>());
    CLayoutElement* added = loop->AddChild(std::move(box));
    AdoptParentVariants(*loop, *added);
    RefillAndSelect(added);
}

void CLoopTree::OnPasteWaterBox()
{
    CLayoutElement* loop = GetSelectedElement();
    const CLayoutElement* clip = GetClipboardElement();
    if (!Is(loop, ElementKind::Loop) || !Is(clip, ElementKind::WaterBox))
        return;
    CLayoutElement* added = loop->AddChild(CloneElement(*clip));
    if (added)
        AdoptParentVariants(*loop, *added);
    RefillAndSelect(added);
}

void CLoopTree::DeleteSelectedChild(ElementKind kind, ElementKind parentKind)
{
    CLayoutElement* child = GetSelectedElement();
    CLayoutElement* parent = child ? child->GetParent() : nullptr;
    if (Is(child, kind) && Is(parent, parentKind))
        DeleteChildAndSelect(*parent, *child);
}

// Heat-transfer tree ---------------------------------------------------------------------------------

bool CLoopHtcTree::IsSectionsItem(const QTreeWidgetItem* item)
{
    return item && item->parent() && ElementOf(item) && ElementOf(item) == ElementOf(item->parent());
}

std::string CLoopHtcTree::ItemText(const QTreeWidgetItem* item) const
{
    if (IsSectionsItem(item))
        return plat::LoadString(IDS_WATER_BOX_SECTIONS);
    return CLoopTree::ItemText(item);
}

QTreeWidgetItem* CLoopHtcTree::FillTree(QTreeWidgetItem* parent, CLayoutElement* element)
{
    if (!element)
        return nullptr;
    const auto [image, selected] = ImagesOf(*element);
    QTreeWidgetItem* item = InsertElementItem(parent, element, image, selected);
    if (element->IsOfKind(ElementKind::WaterBox)) {
        const bool parametric = IsParametricWaterBox(*element);
        if (parametric)
            InsertElementItem(item, element, 4, 5);
        for (int i = 0; i < element->GetChildCount(); ++i) {
            CLayoutElement* child = element->GetChild(i);
            if (child->IsOfKind(ElementKind::Roller) || (!parametric && child->IsOfKind(ElementKind::WaterBoxSection)))
                InsertElementItem(item, child, 4, 5);
        }
    } else {
        for (int i = 0; i < element->GetChildCount(); ++i) {
            CLayoutElement* child = element->GetChild(i);
            if (child->IsOfKind(ElementKind::Loop) || child->IsOfKind(ElementKind::StandGroupBase) ||
                child->IsOfKind(ElementKind::StandBase) || child->IsOfKind(ElementKind::RollGapBase) ||
                child->IsOfKind(ElementKind::Roller) || child->IsOfKind(ElementKind::InterstandCooling) ||
                child->IsOfKind(ElementKind::WaterBox))
                FillTree(item, child);
        }
    }
    item->setExpanded(true);
    return item;
}

void CLoopHtcTree::OnAfterCopy()
{
    ResetHtcPasteMasks(*this, LoopHtcKinds());
    const CLayoutElement* clip = GetClipboardElement();
    if (Is(clip, ElementKind::WaterBoxSection))
        Mask(MaskKind::LoopAndWaterBox) |= 4;
    else if (Is(clip, ElementKind::StandBase) || Is(clip, ElementKind::InterstandCooling))
        Mask(MaskKind::StandGroup) |= 4;
}

void CLoopHtcTree::OnTreeRightClick(QPoint point)
{
    const CLayoutElement* selected = GetSelectedElement();
    if (!selected || IsSectionsItem(currentItem()) ||
        (selected->IsOfKind(ElementKind::WaterBox) && IsParametricWaterBox(*selected)))
        return;
    UpdateHtcPasteMasks(*this, LoopHtcKinds(), *selected);
    if (const SHtcMenuKind* kind = FindHtcMenuKind(LoopHtcKinds(), *selected))
        ShowContextMenu(MillTreeMenu(kind->menu), GetMask(kind->mask), point);
}

void CLoopHtcTree::OnTreeDoubleClick(QPoint)
{
    const CLayoutElement* selected = GetSelectedElement();
    if (Is(selected, ElementKind::RollGapBase) || Is(selected, ElementKind::WaterBoxSection) ||
        Is(selected, ElementKind::Roller) || Is(selected, ElementKind::InterstandCooling) ||
        IsSectionsItem(currentItem()))
        OnModifyHtc();
}

bool CLoopHtcTree::OnCommand(unsigned id)
{
    return RunHtcCommand(*this, id) || CDeviceParametersTreeCtrl::OnCommand(id);
}
