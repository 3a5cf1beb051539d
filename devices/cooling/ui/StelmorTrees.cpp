/*
 * Shows a conveyor and its sections as a tree and edits them through context menus, keys and
 * double clicks. A dialog creates its tree in the constructor and fills it in OnInitDialog with
 * InitTree; after that, masks decide which menu entries are enabled and command ids arrive in
 * OnCommand, which calls the handlers. The handlers that add or remove sections change the live
 * conveyor and then refill the tree. The heat-transfer tree reuses this with a flat list of
 * sections and masks of its own.
 */
#include "devices/cooling/ui/StelmorTrees.h"

#include "devices/cooling/Stelmor.h"
#include "devices/cooling/ui/CoolingTreeMenus.h"
#include "devices/line/DeviceEditors.h"
#include "model/MeasuringPoint.h"
#include "model/Technology.h"
#include "platform/core/MessageBox.h"

#include <QVBoxLayout>

namespace {

// Image pairs (normal, selected) of the strip.
constexpr int kConveyorImage = 0;
constexpr int kSectionImage = 2;

bool HasMeasuringPoint(const CLayoutElement& element)
{
    const CTechnology* technology = element.GetCurrentTechnology();
    return technology && technology->GetElementCount() > 0;
}

bool IsMeasuringPoint(const CLayoutElement* element)
{
    return element && element->IsOfKind(ElementKind::MeasuringPointBase);
}

} // namespace

// Structure tree ----------------------------------------------------------------------------------

CStelmorTree::CStelmorTree(QWidget* parent) : CDeviceParametersTreeCtrl(parent) {}

void CStelmorTree::InitTree(CLayoutElement* root)
{
    SetImageStrip(IDB_IMAGES);
    SetRootElement(root);
    Refill();
}

QTreeWidgetItem* CStelmorTree::FillTree(QTreeWidgetItem* parent, CLayoutElement* element)
{
    int image = -1;
    // The image doubles as the filter: it stays -1 for a kind this tree does not show, and for a
    // measuring point outside measuring-point mode. Such an element gets no item and its children
    // are not visited.
    if (plat::DynamicDowncast<CStelmor>(element))
        image = kConveyorImage;
    else if (plat::DynamicDowncast<CStelmorSection>(element) ||
             (IsMeasuringPoint(element) && GetMeasuringPointMode()))
        image = kSectionImage;
    if (image < 0)
        return nullptr;
    QTreeWidgetItem* item = InsertElementItem(parent, element, image, image + 1);
    // The drawn items: every child followed by the measuring points of its current technology.
    for (int i = 0; i < element->GetItemCount(); ++i)
        FillTree(item, element->GetItem(i));
    item->setExpanded(true);
    return item;
}

void CStelmorTree::OnAfterCopy()
{
    // The bit is added with an or, so entries that were already enabled stay enabled: a mask of 1
    // becomes 3.
    m_conveyorMask |= 1 << 1; // Paste
}

void CStelmorTree::OnTreeRightClick(QPoint point)
{
    CLayoutElement* element = GetSelectedElement();
    if (GetLayoutEditLock() || !element)
        return;
    if (GetMeasuringPointMode()) {
        // A section that already has a measuring point gets mask 0, which leaves the menu without
        // an enabled entry; without one, mask 1 enables the first entry.
        if (plat::DynamicDowncast<CStelmorSection>(element))
            ShowContextMenu(MeasuringPointMenu(IDR_ADD_MEASURING_POINTS), HasMeasuringPoint(*element) ? 0 : 1,
                            point);
        else if (IsMeasuringPoint(element))
            ShowContextMenu(MeasuringPointMenu(IDR_MEASURING_POINT), 3, point);
        return;
    }
    if (plat::DynamicDowncast<CStelmor>(element))
        ShowContextMenu(CoolingTreeMenu(IDR_CONVEYOR), m_conveyorMask, point);
    else if (plat::DynamicDowncast<CStelmorSection>(element))
        ShowContextMenu(CoolingTreeMenu(IDR_SECTION), m_sectionMask, point);
}

void CStelmorTree::OnTreeDoubleClick(QPoint)
{
    CLayoutElement* element = GetSelectedElement();
    if (plat::DynamicDowncast<CStelmorSection>(element) || IsMeasuringPoint(element))
        OnModify();
}

void CStelmorTree::OnDeleteKey()
{
    CLayoutElement* element = GetSelectedElement();
    // The mode decides what the key may remove: measuring points in measuring-point mode, sections
    // otherwise and then only without the edit lock.
    if (GetMeasuringPointMode()) {
        if (IsMeasuringPoint(element))
            OnDeleteMeasuringPoints();
    } else if (!GetLayoutEditLock() && plat::DynamicDowncast<CStelmorSection>(element)) {
        OnDeleteSection();
    }
}

bool CStelmorTree::OnCommand(unsigned id)
{
    switch (id) {
    case ID_NEW_SECTION:
        OnNewSection();
        return true;
    case ID_PASTE_SECTION:
        OnPasteSection();
        return true;
    case ID_DELETE_SECTION:
        OnDeleteSection();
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

void CStelmorTree::OnNewSection()
{
    auto* conveyor = plat::DynamicDowncast<CStelmor>(GetSelectedElement());
    if (!conveyor)
        return;
    // The section joins the conveyor before its dialog opens, and the conveyor owns it from here
    // on; the raw pointer only refers to it. Anything but OK therefore has to take it out again
    // below.
    CLayoutElement* section = conveyor->AddChild(std::make_unique<CStelmorSection>(conveyor));
    if (!section)
        return;
    // It takes the technologies and heat-transfer groups its neighbours have.
    conveyor->NormalizeVariants();
    if (section->EditLayoutParameters(this) == IDOK) {
        RefillAndSelect(section);
        return;
    }
    conveyor->RemoveChild(section);
    RefillAndSelect(conveyor);
}

void CStelmorTree::OnPasteSection()
{
    auto* conveyor = plat::DynamicDowncast<CStelmor>(GetSelectedElement());
    const auto* clipboard = plat::DynamicDowncast<CStelmorSection>(GetClipboardElement());
    if (!conveyor || !clipboard)
        return;
    // A clone is added, so the clipboard keeps its own section and can be pasted again.
    CLayoutElement* section = conveyor->AddChild(CloneElement(*clipboard));
    if (!section)
        return;
    conveyor->NormalizeVariants();
    RefillAndSelect(section);
}

void CStelmorTree::OnDeleteSection()
{
    auto* section = plat::DynamicDowncast<CStelmorSection>(GetSelectedElement());
    auto* conveyor = section ? plat::DynamicDowncast<CStelmor>(section->GetParent()) : nullptr;
    if (!conveyor || ConfirmDelete(*section) != IDYES)
        return;
    // The index has to be read while the section is still a child. After the removal it names the
    // following sibling: deleting index 0 of three selects the new index 0, while deleting index 2
    // leaves a count of 2, so the selection falls back to index 1. With no child left, the
    // conveyor itself is selected.
    const int index = conveyor->IndexOfChild(section);
    conveyor->RemoveChild(section);
    const int count = conveyor->GetChildCount();
    const CLayoutElement* next = count == 0 ? static_cast<CLayoutElement*>(conveyor)
                                            : conveyor->GetChild(index < count ? index : count - 1);
    RefillAndSelect(next);
}

// Heat-transfer tree ------------------------------------------------------------------------------

CStelmorHtcTree::CStelmorHtcTree(QWidget* parent) : CStelmorTree(parent) {}

QTreeWidgetItem* CStelmorHtcTree::FillTree(QTreeWidgetItem* parent, CLayoutElement* element)
{
    auto* conveyor = plat::DynamicDowncast<CStelmor>(element);
    if (!conveyor)
        return nullptr;
    QTreeWidgetItem* item = InsertElementItem(parent, conveyor, kConveyorImage, kConveyorImage + 1);
    // Only two levels are built, from the section list and not from the child items, so measuring
    // points do not appear here in either mode.
    for (CStelmorSection* section : conveyor->GetSections())
        InsertElementItem(item, section, kSectionImage, kSectionImage + 1);
    item->setExpanded(true);
    return item;
}

void CStelmorHtcTree::OnAfterCopy()
{
    // These masks are separate from m_conveyorMask and m_sectionMask, which the menus of this tree
    // do not read.
    Mask(MaskKind::StelmorSection) |= 1 << 2; // Paste
    Mask(MaskKind::Stelmor) |= 1 << 0;        // Paste to All
}

void CStelmorHtcTree::OnTreeRightClick(QPoint point)
{
    CLayoutElement* element = GetSelectedElement();
    if (plat::DynamicDowncast<CStelmorSection>(element))
        ShowContextMenu(CoolingTreeMenu(IDR_SECTION_HTC), GetMask(MaskKind::StelmorSection), point);
    else if (plat::DynamicDowncast<CStelmor>(element))
        ShowContextMenu(CoolingTreeMenu(IDR_CONVEYOR_HTC), GetMask(MaskKind::Stelmor), point);
}

void CStelmorHtcTree::OnTreeDoubleClick(QPoint)
{
    if (plat::DynamicDowncast<CStelmorSection>(GetSelectedElement()))
        OnModifyHtc();
}

bool CStelmorHtcTree::OnCommand(unsigned id)
{
    switch (id) {
    case ID_MODIFY_HTC:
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
        return CStelmorTree::OnCommand(id);
    }
}

// Dialogs -----------------------------------------------------------------------------------------

CStelmorMpParameters::CStelmorMpParameters(CLayoutElement& element, QWidget* parent)
    : CZorDialogBase(IDD, parent), m_element(element)
{
    setWindowTitle("Measuring Points - ROLLER CONVEYOR");
    auto* column = new QVBoxLayout(this);
    // The tree is created here and not in OnInitDialog, so the caller can set its mode and lock
    // through GetTree before the dialog runs.
    m_tree = AddControl(IDC_TREE, new CStelmorTree(this));
    column->addWidget(m_tree, 1);
    AddOkCancelButtons();
}

bool CStelmorMpParameters::OnInitDialog()
{
    if (plat::DynamicDowncast<CStelmor>(&m_element))
        m_tree->InitTree(&m_element);
    return CZorDialogBase::OnInitDialog();
}

CStelmorHtcParameters::CStelmorHtcParameters(CLayoutElement& element, QWidget* parent)
    : CZorDialogBase(IDD, parent), m_element(element)
{
    setWindowTitle("Heat Transfer Parameters - ROLLER CONVEYOR");
    auto* column = new QVBoxLayout(this);
    m_tree = AddControl(IDC_TREE, new CStelmorHtcTree(this));
    column->addWidget(m_tree, 1);
    AddOkCancelButtons();
}

bool CStelmorHtcParameters::OnInitDialog()
{
    if (plat::DynamicDowncast<CStelmor>(&m_element))
        m_tree->InitTree(&m_element);
    return CZorDialogBase::OnInitDialog();
}

int EditStelmorMeasuringPoints(CStelmor& conveyor, QWidget* parent)
{
    // The tree edits the conveyor directly, so the state to return to must be cloned before the
    // dialog opens.
    const auto backup = CloneElement(conveyor);
    CStelmorMpParameters dialog(conveyor, parent);
    // FillTree reads the mode while it builds the items, so it has to be set before DoModal;
    // otherwise the measuring points would be left out.
    dialog.GetTree()->SetMeasuringPointMode(1);
    dialog.GetTree()->SetLayoutEditLock(0);
    const int result = dialog.DoModal();
    // The content is assigned back into the same object, so the caller's reference stays usable.
    // InitSymbolSize then runs on both paths, after OK and after a restore.
    if (result != IDOK)
        conveyor.Assign(*backup);
    conveyor.InitSymbolSize();
    return result;
}
