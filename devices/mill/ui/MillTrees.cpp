/*
 * Fills the element trees of continuous and reversing mills, offers their context menus and
 * carries out the structure and heat-transfer commands. A right click first adjusts bits in
 * integer masks from the selection and the clipboard, then hands the mask of the selected kind to
 * the menu; a copy adjusts the paste bits beforehand. The structure command handlers read the
 * selection again, change the element tree, refill the widget and select an element. The reversing
 * tree replaces the factories, the kinds and the menu rules. The heat-transfer tree drives its
 * menus from a table of kinds.
 */
#include "devices/mill/ui/MillTrees.h"

#include "devices/line/InterstandCooling.h"
#include "devices/line/Roller.h"
#include "devices/mill/ReversingCooling.h"
#include "devices/mill/ReversingMill.h"
#include "devices/mill/RollGap.h"
#include "devices/mill/Stand.h"
#include "devices/mill/StandGroup.h"
#include "devices/mill/ui/MillTreeMenus.h"
#include "model/LayoutElement.h"
#include "model/MeasuringPoint.h"

using MaskKind = CDeviceParametersTreeCtrl::MaskKind;

namespace {

// The bits belong to three different masks: 4 to the mill mask, 2 and 16 to the stand group mask,
// 1 and 32 to the stand mask. With item n at bit 2ⁿ, 4 stands for item 2 of the mill menu and 16
// for item 4 of the stand group menu.
enum : int {
    BIT_NEW_COOLING_AFTER_STAND = 1,
    BIT_NEW_COOLING_AFTER_GROUP = 2,
    BIT_PASTE_STAND_GROUP = 4,
    BIT_PASTE_INTO_GROUP = 16,
    BIT_PASTE_AFTER_STAND = 32,
};

// Accepts null, so callers can pass a missing sibling, parent, first child or clipboard element
// without a test of their own.
bool IsCooling(const CLayoutElement* element)
{
    return element && element->IsOfKind(ElementKind::InterstandCooling);
}

// Touches the one bit and keeps the others, which the tree's opener may have set.
void SetBit(int& mask, int bit, bool on)
{
    mask = on ? (mask | bit) : (mask & ~bit);
}

// Whether a later sibling of the element is of the kind.
bool HasLaterSiblingOfKind(const CLayoutElement& element, ElementKind kind)
{
    // The search starts at the next sibling, so the element itself does not count.
    for (const CLayoutElement* next = element.GetNext(); next; next = next->GetNext()) {
        if (next->IsOfKind(kind))
            return true;
    }
    return false;
}

// Removes the interstand cooling next to a deleted stand group or stand: the one after it, or
// before it when it is the last child; then a cooling left at the front.
void RemoveNeighbouringCooling(CLayoutElement& parent, const CLayoutElement& child)
{
    // The child must still be in the parent here, because its neighbour is found by its index. In
    // [stand, cooling, stand] deleting index 0 takes the cooling at 1; deleting index 2, the last,
    // takes the same cooling from the other side.
    const int index = parent.IndexOfChild(&child);
    const bool last = index == parent.GetChildCount() - 1;
    const CLayoutElement* neighbour = last ? parent.GetChild(index - 1) : parent.GetChild(index + 1);
    if (IsCooling(neighbour))
        parent.RemoveChild(neighbour);
}

// Runs after the removal of a stand or group, when a cooling may have moved up to the first place
// with nothing in front of it to cool after. It takes away one cooling at most.
void RemoveLeadingCooling(CLayoutElement& parent)
{
    if (IsCooling(parent.GetFirstChild()))
        parent.RemoveChildAt(0);
}

} // namespace

void AdoptParentVariants(const CLayoutElement& parent, CLayoutElement& element)
{
    // The counts are raised before the current indices are set, because the indices are the
    // parent's and need a matching technology and heat-transfer group in the element.
    element.EnsureTechnologyCount(parent.GetTechnologyCount());
    element.EnsureHtcGroupCount(parent.GetHtcGroupCount());
    element.SetCurrentTechnology(parent.GetCurrentTechnologyIndex());
    element.SetCurrentHtcGroup(parent.GetCurrentHtcGroupIndex());
    element.InitSymbolSize();
}

CMillTree::CMillTree(QWidget* parent) : CDeviceParametersTreeCtrl(parent) {}

// Third means third in preorder: the root, then its first shown child, then that child's first
// shown child if it has one, else the next item. For a mill whose first group has stands this is
// normally the first stand.
void CMillTree::InitTree()
{
    SetImageStrip(ImageStrip());
    Refill();
    QTreeWidgetItem* third = GetNextItemPreorder(GetNextItemPreorder(topLevelItem(0)));
    // A tree with fewer than three items keeps the selection that the refill left.
    if (third) {
        setCurrentItem(third);
        scrollToItem(third);
    }
}

// Each pair is an even index and the odd one after it in the image strip. The last pair is the
// fallback, which stands, rollers and measuring points reach.
std::pair<int, int> CMillTree::ImagesOf(const CLayoutElement& element)
{
    if (element.IsOfKind(ElementKind::Mill) || element.IsOfKind(ElementKind::ReversingMill) ||
        element.IsOfKind(ElementKind::Loop))
        return {0, 1};
    if (element.IsOfKind(ElementKind::StandGroupBase) || element.IsOfKind(ElementKind::WaterBox))
        return {2, 3};
    if (element.IsOfKind(ElementKind::InterstandCooling))
        return {6, 7};
    return {4, 5};
}

// Decides for the structure trees which children get an item. Roll gaps fall through to false, and
// measuring points appear in measuring-point mode only.
bool CMillTree::Shows(const CLayoutElement& element) const
{
    if (element.IsOfKind(ElementKind::MeasuringPointBase))
        return GetMeasuringPointMode() != 0;
    if (element.IsOfKind(ElementKind::Roller)) {
        // A stand's own roller stays hidden; a roller gets an item only below an interstand
        // cooling. A roller without a parent is hidden too, since IsCooling accepts null.
        const CLayoutElement* parent = element.GetParent();
        return IsCooling(parent);
    }
    return element.IsOfKind(ElementKind::Mill) || element.IsOfKind(ElementKind::ReversingMill) ||
           element.IsOfKind(ElementKind::StandGroupBase) || element.IsOfKind(ElementKind::StandBase) ||
           IsCooling(&element);
}

// Builds the subtree by recursion and returns its top item. Shows is asked for the children but
// not for the element passed in, so the root gets its item in any case, and a hidden child hides
// everything below it. Derived trees change the content by overriding Shows.
QTreeWidgetItem* CMillTree::FillTree(QTreeWidgetItem* parent, CLayoutElement* element)
{
    if (!element)
        return nullptr;
    const auto [image, selected] = ImagesOf(*element);
    QTreeWidgetItem* item = InsertElementItem(parent, element, image, selected);
    for (int i = 0; i < element->GetItemCount(); ++i) {
        CLayoutElement* child = element->GetItem(i);
        if (child && Shows(*child))
            FillTree(item, child);
    }
    item->setExpanded(true);
    return item;
}

// Menus ----------------------------------------------------------------------------------------------

void CMillTree::UpdateSelectionMasks(const CLayoutElement* selected)
{
    // With nothing selected the masks keep their former state.
    if (!selected)
        return;
    if (selected->IsOfKind(ElementKind::StandGroupBase)) {
        const CLayoutElement* next = selected->GetNext();
        // In a mill nothing follows the last stand group; in a loop a water box may.
        const CLayoutElement* parent = selected->GetParent();
        // A group in a loop is never counted as last. In a mill, [G1, G2] allows a cooling after a
        // G1 that has children but not after G2, and [G1, cooling, G2] allows none after either.
        const bool lastGroup = parent && !parent->IsOfKind(ElementKind::Loop) &&
                               !HasLaterSiblingOfKind(*selected, ElementKind::StandGroupBase);
        SetBit(m_standGroupMask, BIT_NEW_COOLING_AFTER_GROUP,
               !lastGroup && selected->HasChildren() && !IsCooling(next));
    } else if (selected->IsOfKind(ElementKind::StandBase)) {
        // It is enough that some later sibling is a stand; it need not be the next one. The second
        // condition then keeps two coolings from standing side by side.
        const bool lastStand = !HasLaterSiblingOfKind(*selected, ElementKind::StandBase);
        SetBit(m_standMask, BIT_NEW_COOLING_AFTER_STAND, !lastStand && !IsCooling(selected->GetNext()));
    }
}

// Copies the "new cooling" bits to the paste bits, so it has to run after UpdateSelectionMasks.
// With anything but a cooling on the clipboard it leaves the paste bits alone, because OnAfterCopy
// has set them for a stand or a stand group.
void CMillTree::UpdateInterstandPasteMasks()
{
    if (!IsCooling(GetClipboardElement()))
        return;
    SetBit(m_standMask, BIT_PASTE_AFTER_STAND, (m_standMask & BIT_NEW_COOLING_AFTER_STAND) != 0);
    SetBit(m_standGroupMask, BIT_PASTE_INTO_GROUP, (m_standGroupMask & BIT_NEW_COOLING_AFTER_GROUP) != 0);
}

// Settles the paste bits that depend on the clipboard alone. A copy of another kind changes none
// of them.
void CMillTree::OnAfterCopy()
{
    const CLayoutElement* clip = GetClipboardElement();
    if (IsCooling(clip)) {
        // Only the mill bit is cleared for a cooling: whether it may go after a group or a stand
        // depends on the selection and is settled when the menu opens.
        SetBit(m_millMask, BIT_PASTE_STAND_GROUP, false);
    } else if (clip && clip->IsOfKind(ElementKind::StandGroup)) {
        SetBit(m_millMask, BIT_PASTE_STAND_GROUP, true);
        SetBit(m_standGroupMask, BIT_PASTE_INTO_GROUP, false);
        SetBit(m_standMask, BIT_PASTE_AFTER_STAND, false);
    } else if (clip && clip->IsOfKind(ElementKind::Stand)) {
        // The same bit serves stands and coolings. A stand is pasted into the group, so it needs
        // no look at the group's neighbours.
        SetBit(m_standGroupMask, BIT_PASTE_INTO_GROUP, true);
        SetBit(m_millMask, BIT_PASTE_STAND_GROUP, false);
        SetBit(m_standMask, BIT_PASTE_AFTER_STAND, false);
    }
}

void CMillTree::OnTreeRightClick(QPoint point)
{
    const CLayoutElement* selected = GetSelectedElement();
    // Rollers and roll gaps have no structure menu, and a locked layout offers none for any
    // element, in measuring-point mode too.
    if (!selected || selected->IsOfKind(ElementKind::Roller) || selected->IsOfKind(ElementKind::RollGapBase) ||
        GetLayoutEditLock())
        return;
    // Measuring-point mode replaces the structure menus. The constant masks enable the first item
    // (1) or the first two items (3), whatever the tree's own masks say.
    if (GetMeasuringPointMode()) {
        if (selected->IsOfKind(ElementKind::StandGroupBase) || selected->IsOfKind(ElementKind::WaterBox) ||
            IsCooling(selected))
            ShowContextMenu(MeasuringPointMenu(IDR_ADD_MEASURING_POINTS), 1, point);
        else if (selected->IsOfKind(ElementKind::MeasuringPointBase))
            ShowContextMenu(MeasuringPointMenu(IDR_MEASURING_POINT), 3, point);
        return;
    }
    // The order matters: the selection rules set the "new cooling" bits, the paste rules copy
    // them, and the menu then reads the finished masks.
    UpdateSelectionMasks(selected);
    UpdateInterstandPasteMasks();
    ShowStructureMenu(*selected, point);
}

// Picks the menu and its mask by kind. An element that matches no branch gets no menu.
void CMillTree::ShowStructureMenu(const CLayoutElement& selected, QPoint point)
{
    if (selected.IsOfKind(ElementKind::Mill))
        ShowContextMenu(MillTreeMenu(IDR_MILL_MENU), m_millMask, point);
    else if (selected.IsOfKind(ElementKind::StandGroupBase))
        ShowContextMenu(MillTreeMenu(IDR_STAND_GROUP_MENU), m_standGroupMask, point);
    else if (selected.IsOfKind(ElementKind::StandBase))
        ShowContextMenu(MillTreeMenu(IDR_STAND_MENU), m_standMask, point);
    else if (IsCooling(&selected))
        ShowContextMenu(MillTreeMenu(IDR_MILL_COOLING_MENU), m_coolingMask, point);
}

void CMillTree::OnTreeDoubleClick(QPoint)
{
    // Mills and stand groups are left out, so a double click on them opens no editor.
    const CLayoutElement* selected = GetSelectedElement();
    if (selected && (selected->IsOfKind(ElementKind::MeasuringPointBase) || selected->IsOfKind(ElementKind::Roller) ||
                     IsCooling(selected) || selected->IsOfKind(ElementKind::StandBase)))
        OnModify();
}

void CMillTree::OnDeleteKey()
{
    const CLayoutElement* selected = GetSelectedElement();
    if (!selected)
        return;
    // The return keeps the Delete key from reaching the structure in this mode, also when the
    // selected element is not a measuring point.
    if (GetMeasuringPointMode()) {
        if (plat::DynamicDowncast<CMeasuringPoint>(selected))
            OnDeleteMeasuringPoints();
        return;
    }
    if (!GetLayoutEditLock())
        DeleteStructure(*selected);
}

// The element only chooses the handler. Each handler fetches the selection itself and asks for
// confirmation, so the argument must be the selected element.
void CMillTree::DeleteStructure(const CLayoutElement& selected)
{
    if (selected.IsOfKind(ElementKind::StandGroupBase))
        OnDeleteStandGroup();
    else if (selected.IsOfKind(ElementKind::Stand))
        OnDeleteStand();
    else if (IsCooling(&selected))
        OnDeleteInterstandCooling();
}

// Returns true when the id was handled here, even if the handler found the selection unsuitable
// and did nothing. Other ids go to the base class.
bool CMillTree::OnCommand(unsigned id)
{
    switch (id) {
    case ID_NEW_STAND_GROUP:
        OnNewStandGroup();
        return true;
    case ID_PASTE_STAND_GROUP:
        OnPasteStandGroup();
        return true;
    case ID_NEW_STAND:
        OnNewStand();
        return true;
    case ID_NEW_COOLING:
        OnNewInterstandCooling();
        return true;
    case ID_PASTE_INTO_STAND_GROUP:
        OnPasteIntoStandGroup();
        return true;
    case ID_PASTE_COOLING_AFTER:
        OnPasteInterstandCooling();
        return true;
    // Copying is the same for all three kinds, as OnCopy has no argument and the tree knows its
    // selection.
    case ID_COPY_STAND_GROUP:
    case ID_COPY_STAND:
    case ID_COPY_COOLING:
        OnCopy();
        return true;
    case ID_DELETE_STAND_GROUP:
        OnDeleteStandGroup();
        return true;
    case ID_DELETE_STAND:
        OnDeleteStand();
        return true;
    case ID_DELETE_COOLING:
        OnDeleteInterstandCooling();
        return true;
    case ID_MODIFY_COOLING:
    case ID_MODIFY_STAND:
    case ID_MODIFY_ELEMENT:
        OnModify();
        return true;
    default:
        return CDeviceParametersTreeCtrl::OnCommand(id);
    }
}

// Commands -------------------------------------------------------------------------------------------

std::unique_ptr<CLayoutElement> CMillTree::NewStandGroup() const
{
    return std::make_unique<CStandGroup>();
}

// The stand is complete with its parts before it enters the tree, so the layout dialog that
// follows its insertion already finds them.
std::unique_ptr<CLayoutElement> CMillTree::NewStand() const
{
    auto stand = std::make_unique<CStand>();
    stand->AddChild(std::make_unique<CRollGap>());
    stand->AddChild(std::make_unique<CRoller>());
    return stand;
}

// The element it will follow is not needed here; the parameter serves overrides that choose the
// cooling by its place.
std::unique_ptr<CLayoutElement> CMillTree::NewInterstandCooling(const CLayoutElement&) const
{
    auto cooling = std::make_unique<CInterstandCooling>();
    cooling->AddChild(std::make_unique<CRoller>());
    cooling->SetSymbol(1);
    return cooling;
}

void CMillTree::OnNewStandGroup()
{
    CLayoutElement* root = GetSelectedElement();
    // RootKind is virtual, which lets the reversing tree use this handler unchanged with its own
    // root and NewStandGroup.
    if (!root || !root->IsOfKind(RootKind()))
        return;
    // The group goes to the end of the mill. Unlike a new stand or cooling, it opens no layout
    // dialog.
    CLayoutElement* group = root->AddChild(NewStandGroup());
    AdoptParentVariants(*root, *group);
    RefillAndSelect(group);
}

void CMillTree::OnPasteStandGroup()
{
    CLayoutElement* root = GetSelectedElement();
    const CLayoutElement* clip = GetClipboardElement();
    // The clipboard must hold the very kind of group that this tree builds, so groups do not pass
    // between mill kinds unless one kind counts as the other.
    if (!root || !root->IsOfKind(RootKind()) || !clip || !clip->IsOfKind(GroupKind()))
        return;
    // A clone is inserted, so the clipboard element stays available for another paste.
    CLayoutElement* group = root->AddChild(CloneElement(*clip));
    if (group)
        AdoptParentVariants(*root, *group);
    RefillAndSelect(group);
}

void CMillTree::InsertWithLayoutDialog(CLayoutElement& parent, int index, std::unique_ptr<CLayoutElement> element)
{
    // The element is in the tree before the dialog opens, and the parent owns it from here on. The
    // raw pointer is used for the dialog, the selection or the removal.
    CLayoutElement* inserted = parent.InsertChild(index, std::move(element));
    if (!inserted)
        return;
    // The variants are taken over first, so that the dialog works on an element with the parent's
    // technologies and heat-transfer groups.
    AdoptParentVariants(parent, *inserted);
    if (inserted->EditLayoutParameters(this) == IDOK) {
        RefillAndSelect(inserted);
        return;
    }
    // After the removal the pointer is not used again, which is why the parent is selected
    // instead.
    parent.RemoveChild(inserted);
    RefillAndSelect(&parent);
}

void CMillTree::OnNewStand()
{
    CLayoutElement* group = GetSelectedElement();
    if (!group || !group->IsOfKind(GroupKind()))
        return;
    // The child count as index puts the stand at the end: with three children the new one gets
    // index 3.
    InsertWithLayoutDialog(*group, group->GetChildCount(), NewStand());
}

void CMillTree::OnNewInterstandCooling()
{
    CLayoutElement* selected = GetSelectedElement();
    CLayoutElement* parent = selected ? selected->GetParent() : nullptr;
    if (!parent)
        return;
    // The cooling becomes a sibling of the selected element, not its child: after a stand it lies
    // in the group, after a group in the mill. A selection at index 1 puts it at index 2.
    InsertWithLayoutDialog(*parent, parent->IndexOfChild(selected) + 1, NewInterstandCooling(*selected));
}

void CMillTree::OnPasteIntoStandGroup()
{
    CLayoutElement* group = GetSelectedElement();
    const CLayoutElement* clip = GetClipboardElement();
    if (!group || !clip || !group->IsOfKind(ElementKind::StandGroupBase))
        return;
    // A cooling goes behind the selected group, into the group's parent, although the command is
    // named for pasting into the group.
    if (IsCooling(clip)) {
        OnPasteInterstandCooling();
        return;
    }
    // A stand goes into a stand group of its own mill kind only.
    if (!clip->IsOfKind(ElementKind::StandBase) ||
        clip->IsOfKind(ElementKind::ReversingStand) != group->IsOfKind(ElementKind::ReversingStandGroup))
        return;
    // Appended as the last child, whatever stands or coolings the group already holds.
    CLayoutElement* stand = group->AddChild(CloneElement(*clip));
    if (stand)
        AdoptParentVariants(*group, *stand);
    RefillAndSelect(stand);
}

void CMillTree::OnPasteInterstandCooling()
{
    CLayoutElement* selected = GetSelectedElement();
    const CLayoutElement* clip = GetClipboardElement();
    CLayoutElement* parent = selected ? selected->GetParent() : nullptr;
    // Checks the selection itself, since it is reached both from its own command and from
    // OnPasteIntoStandGroup.
    if (!parent || !IsCooling(clip) ||
        !(selected->IsOfKind(ElementKind::StandGroupBase) || selected->IsOfKind(ElementKind::StandBase)))
        return;
    CLayoutElement* cooling = parent->InsertChild(parent->IndexOfChild(selected) + 1, CloneElement(*clip));
    if (cooling)
        AdoptParentVariants(*parent, *cooling);
    RefillAndSelect(cooling);
}

bool CMillTree::DeleteChildAndSelect(CLayoutElement& parent, CLayoutElement& child)
{
    if (ConfirmDelete(child) != IDYES)
        return false;
    // The index has to be read before the removal. Of four children, deleting index 1 selects the
    // one that moved up to 1; deleting index 3 leaves three, so index 2 is selected.
    const int index = parent.IndexOfChild(&child);
    parent.RemoveChild(&child);
    // The refill comes before the selection, which needs the items of the remaining elements.
    Refill();
    const int count = parent.GetChildCount();
    SelectElement(count == 0 ? &parent : parent.GetChild(index < count ? index : count - 1));
    return true;
}

void CMillTree::OnDeleteStandGroup()
{
    CLayoutElement* group = GetSelectedElement();
    CLayoutElement* mill = group ? group->GetParent() : nullptr;
    // Handles groups directly below a mill; a group with any other parent is left untouched.
    if (!mill || !group->IsOfKind(ElementKind::StandGroupBase) ||
        !(mill->IsOfKind(ElementKind::Mill) || mill->IsOfKind(ElementKind::ReversingMill)))
        return;
    // The one question covers the neighbouring cooling as well, so it has to come before the first
    // removal.
    if (ConfirmDelete(*group) != IDYES)
        return;
    RemoveNeighbouringCooling(*mill, *group);
    // Read after the cooling is gone, since a cooling in front of the group shifts it. In [G1,
    // cooling, G2], deleting G2 first leaves it at index 1; after its removal one child remains,
    // so index 0, G1, is selected.
    const int index = mill->IndexOfChild(group);
    mill->RemoveChild(group);
    RemoveLeadingCooling(*mill);
    Refill();
    const int count = mill->GetChildCount();
    SelectElement(count == 0 ? mill : mill->GetChild(index < count ? index : count - 1));
}

void CMillTree::OnDeleteStand()
{
    CLayoutElement* stand = GetSelectedElement();
    CLayoutElement* group = stand ? stand->GetParent() : nullptr;
    if (!group || !stand->IsOfKind(ElementKind::StandBase) || !group->IsOfKind(ElementKind::StandGroupBase))
        return;
    if (ConfirmDelete(*stand) != IDYES)
        return;
    // Same order as for a stand group: the cooling goes while the stand still marks the place, and
    // the index is read afterwards.
    RemoveNeighbouringCooling(*group, *stand);
    const int index = group->IndexOfChild(stand);
    group->RemoveChild(stand);
    RemoveLeadingCooling(*group);
    Refill();
    // Selects the element before the deleted one, unlike the group case. Deleting index 2 of three
    // stands gives min(2, 2) - 1 = 1, the second stand. The minimum matters when the leading
    // cooling went too and shortened the list; at index 0 the group is selected.
    const CLayoutElement* before = index > 0 ? group->GetChild(std::min(index, group->GetChildCount()) - 1) : nullptr;
    SelectElement(before ? before : group);
}

// No further element goes along with a cooling, so the plain deletion is enough.
void CMillTree::OnDeleteInterstandCooling()
{
    CLayoutElement* cooling = GetSelectedElement();
    CLayoutElement* parent = cooling ? cooling->GetParent() : nullptr;
    if (parent && IsCooling(cooling))
        DeleteChildAndSelect(*parent, *cooling);
}

// Reversing mill -------------------------------------------------------------------------------------

std::unique_ptr<CLayoutElement> CReversingMillTree::NewStandGroup() const
{
    return std::make_unique<CReversingStandGroup>();
}

// Same make-up as a continuous stand, but with the reversing roll gap.
std::unique_ptr<CLayoutElement> CReversingMillTree::NewStand() const
{
    auto stand = std::make_unique<CReversingStand>();
    stand->AddChild(std::make_unique<CReversingRollgap>());
    stand->AddChild(std::make_unique<CRoller>());
    return stand;
}

std::unique_ptr<CLayoutElement> CReversingMillTree::NewInterstandCooling(const CLayoutElement&) const
{
    auto cooling = std::make_unique<CReversingInterstandCooling>();
    cooling->AddChild(std::make_unique<CRoller>());
    cooling->SetSymbol(1);
    return cooling;
}

// Leaves the stand mask as the opener set it. With a cooling on the clipboard,
// UpdateInterstandPasteMasks then copies the cleared bit and so switches off pasting behind the
// group as well.
void CReversingMillTree::UpdateSelectionMasks(const CLayoutElement* selected)
{
    if (selected && selected->IsOfKind(ElementKind::StandGroupBase))
        SetBit(m_standGroupMask, BIT_NEW_COOLING_AFTER_GROUP, false);
}

void CReversingMillTree::ShowStructureMenu(const CLayoutElement& selected, QPoint point)
{
    // The root is checked for its kind, because whether the mill has its stand group decides about
    // every menu below.
    const CLayoutElement* root = GetRootElement();
    if (!root || !root->IsOfKind(ElementKind::ReversingMill))
        return;
    // Without its stand group only the mill has a menu; with it, the mill has none.
    if (root->CountChildrenOfClass(ElementKind::ReversingStandGroup) == 0) {
        if (&selected == root)
            ShowContextMenu(MillTreeMenu(IDR_MILL_MENU), m_millMask, point);
        return;
    }
    if (selected.IsOfKind(ElementKind::ReversingStandGroup))
        ShowContextMenu(MillTreeMenu(IDR_STAND_GROUP_MENU), m_standGroupMask, point);
    else if (selected.IsOfKind(ElementKind::StandBase))
        ShowContextMenu(MillTreeMenu(IDR_STAND_MENU), m_standMask, point);
    else if (IsCooling(&selected))
        ShowContextMenu(MillTreeMenu(IDR_MILL_COOLING_MENU), m_coolingMask, point);
}

// Heat-transfer trees --------------------------------------------------------------------------------

namespace {

// A named function rather than a lambda, since both the table of kinds and CMillHtcTree::Shows use
// it.
bool IsMillBase(const CLayoutElement& e)
{
    return e.IsOfKind(ElementKind::Mill) || e.IsOfKind(ElementKind::ReversingMill);
}

// Built on first use and kept for the program's life, so pointers into it stay valid. The mill
// entry has no Paste bit (0), but bit 1 for Paste to All.
const std::vector<SHtcMenuKind>& MillHtcKinds()
{
    static const std::vector<SHtcMenuKind> kinds = [] {
        std::vector<SHtcMenuKind> list{{&IsMillBase, MaskKind::Mill, 0, 1, IDR_HTC_MILL_MENU}};
        const std::vector<SHtcMenuKind> parts = StandGroupHtcKinds();
        list.insert(list.end(), parts.begin(), parts.end());
        return list;
    }();
    return kinds;
}

} // namespace

// The values after the mask are the Paste bit, the Paste to All bit and the menu. The lambdas
// capture nothing, which lets them convert to the plain function pointer of the table.
std::vector<SHtcMenuKind> StandGroupHtcKinds()
{
    return {
        {[](const CLayoutElement& e) { return e.IsOfKind(ElementKind::StandGroupBase); }, MaskKind::StandGroup, 2, 4,
         IDR_HTC_STAND_GROUP_MENU},
        {[](const CLayoutElement& e) { return e.IsOfKind(ElementKind::StandBase); }, MaskKind::Stand, 2, 0,
         IDR_HTC_STAND_MENU},
        {[](const CLayoutElement& e) { return e.IsOfKind(ElementKind::InterstandCooling); },
         MaskKind::InterstandCooling, 4, 0, IDR_HTC_COOLING_MENU},
        {[](const CLayoutElement& e) { return e.IsOfKind(ElementKind::RollGapBase); }, MaskKind::RollGap, 4, 0,
         IDR_HTC_ROLL_GAP_MENU},
        {[](const CLayoutElement& e) { return e.IsOfKind(ElementKind::Roller); }, MaskKind::Roller, 4, 0,
         IDR_HTC_ROLLER_MENU},
    };
}

// The result points into the vector passed in, so that vector must outlive it. Null means that no
// entry matches.
const SHtcMenuKind* FindHtcMenuKind(const std::vector<SHtcMenuKind>& kinds, const CLayoutElement& element)
{
    for (const SHtcMenuKind& kind : kinds) {
        if (kind.matches(element))
            return &kind;
    }
    return nullptr;
}

void UpdateHtcPasteMasks(CDeviceParametersTreeCtrl& tree, const std::vector<SHtcMenuKind>& kinds,
                         const CLayoutElement& selected)
{
    const CLayoutElement* clip = tree.GetClipboardElement();
    if (!clip)
        return;
    const SHtcMenuKind* clipKind = FindHtcMenuKind(kinds, *clip);
    // A stand on the clipboard sets bit 2 of the stand mask when the selection has the same
    // structure. With a roller selected instead, every kind loses its Paste bit. Paste to All bits
    // are not touched here.
    if (clipKind && clipKind->pasteBit && CDeviceParametersTreeCtrl::IsSameStructure(*clip, selected)) {
        tree.Mask(clipKind->mask) |= clipKind->pasteBit;
        return;
    }
    for (const SHtcMenuKind& kind : kinds)
        tree.Mask(kind.mask) &= ~kind.pasteBit;
}

void ResetHtcPasteMasks(CDeviceParametersTreeCtrl& tree, const std::vector<SHtcMenuKind>& kinds)
{
    // Both bits go together: for a stand group ~(2 | 4) clears Paste and Paste to All and leaves
    // the rest of its mask.
    for (const SHtcMenuKind& kind : kinds)
        tree.Mask(kind.mask) &= ~(kind.pasteBit | kind.pasteAllBit);
    if (const CLayoutElement* clip = tree.GetClipboardElement()) {
        if (const SHtcMenuKind* clipKind = FindHtcMenuKind(kinds, *clip))
            tree.Mask(clipKind->mask) |= clipKind->pasteBit;
    }
}

// Works on the base class, so trees for sections, water boxes and loops can share it. False tells
// the caller to try its own commands.
bool RunHtcCommand(CDeviceParametersTreeCtrl& tree, unsigned id)
{
    switch (id) {
    case ID_HTC_COPY_SECTION:
    case ID_HTC_COPY_WATER_BOX:
    case ID_HTC_COPY_STAND_GROUP:
    case ID_HTC_COPY_STAND:
    case ID_HTC_COPY_ROLLER:
    case ID_HTC_COPY_ROLL_GAP:
    case ID_HTC_COPY_COOLING:
        tree.OnCopy();
        return true;
    case ID_HTC_PASTE_SECTION:
    case ID_HTC_PASTE_WATER_BOX:
    case ID_HTC_PASTE_STAND_GROUP:
    case ID_HTC_PASTE_STAND:
    case ID_HTC_PASTE_ROLLER:
    case ID_HTC_PASTE_ROLL_GAP:
    case ID_HTC_PASTE_COOLING:
        tree.OnPaste();
        return true;
    case ID_HTC_PASTE_ALL_STAND_GROUP:
    case ID_HTC_PASTE_ALL_MILL:
    case ID_HTC_PASTE_ALL_LOOP:
    case ID_HTC_PASTE_ALL_WATER_BOX:
        tree.OnPasteToAll();
        return true;
    case ID_HTC_MODIFY_SECTION:
    case ID_HTC_MODIFY_ROLLER:
    case ID_HTC_MODIFY_ROLL_GAP:
    case ID_HTC_MODIFY_COOLING:
        tree.OnModifyHtc();
        return true;
    default:
        return false;
    }
}

// In contrast to the structure tree, roll gaps and the stands' own rollers are shown, as they can
// be edited here, and measuring points are not.
bool CMillHtcTree::Shows(const CLayoutElement& element) const
{
    return IsMillBase(element) || element.IsOfKind(ElementKind::StandGroupBase) ||
           element.IsOfKind(ElementKind::StandBase) || element.IsOfKind(ElementKind::RollGapBase) ||
           element.IsOfKind(ElementKind::Roller) || IsCooling(&element);
}

void CMillHtcTree::OnAfterCopy()
{
    // The reset has to come first: it clears the Paste to All bits that the branches below set
    // again.
    ResetHtcPasteMasks(*this, MillHtcKinds());
    const CLayoutElement* clip = GetClipboardElement();
    if (!clip)
        return;
    // Paste to All is offered on the kinds above the copied one: a group on the mill, a cooling on
    // the mill and the group, a stand on the group. Roll gaps and rollers get none.
    if (clip->IsOfKind(ElementKind::StandGroupBase)) {
        Mask(MaskKind::Mill) |= 1;
    } else if (IsCooling(clip)) {
        Mask(MaskKind::Mill) |= 1;
        Mask(MaskKind::StandGroup) |= 4;
    } else if (clip->IsOfKind(ElementKind::StandBase)) {
        Mask(MaskKind::StandGroup) |= 4;
    }
}

void CMillHtcTree::OnTreeRightClick(QPoint point)
{
    const CLayoutElement* selected = GetSelectedElement();
    if (!selected)
        return;
    // Has to precede the menu, which reads the mask that this step may change.
    UpdateHtcPasteMasks(*this, MillHtcKinds(), *selected);
    if (const SHtcMenuKind* kind = FindHtcMenuKind(MillHtcKinds(), *selected))
        ShowContextMenu(MillTreeMenu(kind->menu), GetMask(kind->mask), point);
}

void CMillHtcTree::OnTreeDoubleClick(QPoint)
{
    const CLayoutElement* selected = GetSelectedElement();
    // These are the kinds whose heat transfer is edited directly; mills, groups and stands are
    // passed over.
    if (selected && (selected->IsOfKind(ElementKind::RollGapBase) || IsCooling(selected) ||
                     selected->IsOfKind(ElementKind::Roller)))
        OnModifyHtc();
}

bool CMillHtcTree::OnCommand(unsigned id)
{
    // Goes past CMillTree::OnCommand to its base class, so that the commands which change the
    // structure are not run from this tree.
    return RunHtcCommand(*this, id) || CDeviceParametersTreeCtrl::OnCommand(id);
}
