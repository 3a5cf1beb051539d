#include "devices/line/ui/DeviceParametersTree.h"

#include "model/LayoutElement.h"
#include "model/MeasuringPoint.h"
#include "model/Technology.h"
#include "platform/core/LocaleGuard.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"
#include "platform/ui/CommandTables.h"
#include "platform/ui/Resources.h"
#include "thermal/HtcGroup.h"

#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

enum : unsigned {
    IDS_REVERSING_MILL = 824,
    IDS_MILL = 337,
    IDS_LOOP = 346,
    IDS_STAND_GROUP = 356,
    IDS_STAND = 358,
    IDS_WATER_BOX = 348,
    IDS_ROLLER = 359,
    IDS_ROLL_GAP = 360,
    IDS_WATER_BOX_SECTION = 547,
    IDS_ROLLER_CONVEYOR = 354,
    IDS_ROLLER_CONVEYOR_SECTION = 365,
    IDS_INTERSTAND_COOLING = 406,
    IDS_MEASURING_POINT = 530,
    IDS_CONFIRM_DELETE = 565,
};

// An item that carries its element and asks the tree for its text whenever it is shown, so a
// renumbered element never shows a stale text.
class CElementItem : public QTreeWidgetItem {
public:
    explicit CElementItem(CLayoutElement* element) : m_element(element) {}

    CLayoutElement* Element() const { return m_element; }

    QVariant data(int column, int role) const override
    {
        if (column == 0 && role == Qt::DisplayRole) {
            if (const auto* tree = dynamic_cast<const CDeviceParametersTreeCtrl*>(treeWidget()))
                return QString::fromStdString(tree->ItemText(this));
        }
        return QTreeWidgetItem::data(column, role);
    }

private:
    CLayoutElement* m_element;
};

std::string Numbered(unsigned stringId, int number)
{
    return plat::LoadString(stringId) + " " + std::to_string(number);
}

// The element's 1-based ordinal among its parent's children of its own class.
int Ordinal(const CLayoutElement& element)
{
    const CLayoutElement* parent = element.GetParent();
    return parent ? parent->IndexOfChild(&element, true) + 1 : 1;
}

bool IsMillBase(const CLayoutElement& element)
{
    return element.IsOfKind(ElementKind::Mill) || element.IsOfKind(ElementKind::ReversingMill);
}

// a is of b's run-time class or derived from it.
bool IsOfClassOf(const CLayoutElement& a, const CLayoutElement& b)
{
    return a.IsKindOf(b.GetRuntimeClass());
}

} // namespace

CDeviceParametersTreeCtrl::CDeviceParametersTreeCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

CDeviceParametersTreeCtrl::~CDeviceParametersTreeCtrl() = default;

QTreeWidgetItem* CDeviceParametersTreeCtrl::FillTree(QTreeWidgetItem*, CLayoutElement*)
{
    return nullptr;
}

void CDeviceParametersTreeCtrl::OnAfterCopy() {}

void CDeviceParametersTreeCtrl::OnTreeRightClick(QPoint) {}

void CDeviceParametersTreeCtrl::OnTreeDoubleClick(QPoint) {}

void CDeviceParametersTreeCtrl::OnDeleteKey() {}

bool CDeviceParametersTreeCtrl::OnCommand(unsigned id)
{
    switch (id) {
    case ID_ADD_MEASURING_POINTS:
        OnAddMeasuringPoints();
        return true;
    case ID_MODIFY_MEASURING_POINTS:
        OnModify();
        return true;
    case ID_DELETE_MEASURING_POINTS:
        OnDeleteMeasuringPoints();
        return true;
    default:
        return false;
    }
}

// Items ---------------------------------------------------------------------------------------------

CLayoutElement* CDeviceParametersTreeCtrl::ElementOf(const QTreeWidgetItem* item)
{
    const auto* elementItem = dynamic_cast<const CElementItem*>(item);
    return elementItem ? elementItem->Element() : nullptr;
}

std::string CDeviceParametersTreeCtrl::ItemText(const QTreeWidgetItem* item) const
{
    const CLayoutElement* element = ElementOf(item);
    if (!element)
        return {};
    const CLayoutElement& e = *element;
    if (e.IsOfKind(ElementKind::ReversingMill))
        return plat::LoadString(IDS_REVERSING_MILL);
    if (IsMillBase(e))
        return plat::LoadString(IDS_MILL);
    if (e.IsOfKind(ElementKind::Loop))
        return plat::LoadString(IDS_LOOP);
    if (e.IsOfKind(ElementKind::StandGroupBase)) {
        m_standGroupNumber = Ordinal(e);
        return Numbered(IDS_STAND_GROUP, m_standGroupNumber);
    }
    if (e.IsOfKind(ElementKind::StandBase)) {
        const int number = m_root ? m_root->GetStandNumber(&e) : -1;
        return Numbered(IDS_STAND, number) + "/" + std::to_string(number + m_standOffset);
    }
    if (e.IsOfKind(ElementKind::WaterBox)) {
        const CLayoutElement* parent = e.GetParent();
        if (parent && parent->IsOfKind(ElementKind::Loop)) {
            m_waterBoxNumber = Ordinal(e);
            return Numbered(IDS_WATER_BOX, m_waterBoxNumber);
        }
        return plat::LoadString(IDS_WATER_BOX);
    }
    if (e.IsOfKind(ElementKind::Roller))
        return plat::LoadString(IDS_ROLLER);
    if (e.IsOfKind(ElementKind::RollGapBase))
        return plat::LoadString(IDS_ROLL_GAP);
    if (e.IsOfKind(ElementKind::WaterBoxSection))
        return Numbered(IDS_WATER_BOX_SECTION, Ordinal(e));
    if (e.IsOfKind(ElementKind::Stelmor))
        return plat::LoadString(IDS_ROLLER_CONVEYOR);
    if (e.IsOfKind(ElementKind::StelmorSection))
        return Numbered(IDS_ROLLER_CONVEYOR_SECTION, Ordinal(e));
    if (e.IsOfKind(ElementKind::InterstandCooling))
        return plat::LoadString(IDS_INTERSTAND_COOLING);
    if (e.IsOfKind(ElementKind::MeasuringPointBase))
        return plat::LoadString(IDS_MEASURING_POINT);
    return {};
}

CLayoutElement* CDeviceParametersTreeCtrl::GetSelectedElement() const
{
    return ElementOf(currentItem());
}

QTreeWidgetItem* CDeviceParametersTreeCtrl::GetNextItemPreorder(const QTreeWidgetItem* item) const
{
    if (!item)
        return nullptr;
    if (item->childCount() > 0)
        return item->child(0);
    for (const QTreeWidgetItem* at = item; at; at = at->parent()) {
        const QTreeWidgetItem* parent = at->parent();
        if (parent) {
            const int index = parent->indexOfChild(const_cast<QTreeWidgetItem*>(at));
            if (index + 1 < parent->childCount())
                return parent->child(index + 1);
        } else {
            const int index = indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(at));
            if (index >= 0 && index + 1 < topLevelItemCount())
                return topLevelItem(index + 1);
        }
    }
    return nullptr;
}

CLayoutElement* CDeviceParametersTreeCtrl::GetElementAfter(const QTreeWidgetItem* item) const
{
    return ElementOf(GetNextItemPreorder(item));
}

QTreeWidgetItem* CDeviceParametersTreeCtrl::FindItem(QTreeWidgetItem* item, const CLayoutElement* element) const
{
    if (!item)
        return nullptr;
    if (ElementOf(item) == element)
        return item;
    for (int i = 0; i < item->childCount(); ++i) {
        if (QTreeWidgetItem* found = FindItem(item->child(i), element))
            return found;
    }
    return nullptr;
}

bool CDeviceParametersTreeCtrl::SelectElement(const CLayoutElement* element)
{
    for (QTreeWidgetItem* item = topLevelItem(0); item; item = GetNextItemPreorder(item)) {
        if (ElementOf(item) == element) {
            setCurrentItem(item);
            scrollToItem(item);
            return true;
        }
    }
    return false;
}

void CDeviceParametersTreeCtrl::Refill()
{
    setUpdatesEnabled(false);
    clear();
    FillTree(nullptr, m_root);
    setUpdatesEnabled(true);
    QTreeWidgetItem* third = GetNextItemPreorder(GetNextItemPreorder(topLevelItem(0)));
    setCurrentItem(third);
    if (third)
        scrollToItem(third);
    else
        clearSelection();
}

void CDeviceParametersTreeCtrl::RefillAndSelect(const CLayoutElement* element)
{
    Refill();
    SelectElement(element);
}

QTreeWidgetItem* CDeviceParametersTreeCtrl::InsertElementItem(QTreeWidgetItem* parent, CLayoutElement* element,
                                                              int image, int selectedImage)
{
    auto* item = new CElementItem(element);
    if (image >= 0 && image < GetImageCount()) {
        QIcon icon(m_images[static_cast<std::size_t>(image)]);
        if (selectedImage >= 0 && selectedImage < GetImageCount())
            icon.addPixmap(m_images[static_cast<std::size_t>(selectedImage)], QIcon::Selected);
        item->setIcon(0, icon);
    }
    if (parent)
        parent->addChild(item);
    else
        addTopLevelItem(item);
    return item;
}

void CDeviceParametersTreeCtrl::SetImageStrip(unsigned resourceId)
{
    if (!m_images.empty())
        return;
    const QImage strip = plat::LoadImageResource(resourceId);
    if (strip.isNull() || strip.height() <= 0)
        return;
    const int side = strip.height();
    for (int x = 0; x + side <= strip.width(); x += side)
        m_images.push_back(QPixmap::fromImage(strip.copy(x, 0, side, side)));
    setIconSize(QSize(16, 16));
}

// Clipboard and paste -------------------------------------------------------------------------------

bool CDeviceParametersTreeCtrl::IsSameStructure(const CLayoutElement& a, const CLayoutElement& b)
{
    if (a.GetChildCount() != b.GetChildCount() || !IsOfClassOf(a, b))
        return false;
    for (int i = 0; i < a.GetChildCount(); ++i) {
        if (!IsSameStructure(*a.GetChild(i), *b.GetChild(i)))
            return false;
    }
    return true;
}

void CDeviceParametersTreeCtrl::CopySelected()
{
    const CLayoutElement* selected = GetSelectedElement();
    if (!selected)
        return;
    std::unique_ptr<CLayoutElement> clone = CloneElement(*selected);
    if (!clone)
        return;
    SetClipboardElement(std::move(clone));
    OnAfterCopy();
}

void CDeviceParametersTreeCtrl::SetClipboardElement(std::unique_ptr<CLayoutElement> element)
{
    m_clipboard = std::move(element);
}

bool CDeviceParametersTreeCtrl::PasteRecursive(const CLayoutElement& source, CLayoutElement& target)
{
    // A pair of another class stops the paste as differing counts do: a group of one device kind
    // is never written into another kind, whose items mean other things.
    if (source.GetChildCount() != target.GetChildCount() || !IsOfClassOf(source, target))
        return false;
    for (int i = 0; i < source.GetChildCount(); ++i) {
        if (!PasteRecursive(*source.GetChild(i), *target.GetChild(i)))
            return false;
    }
    return PasteHtcGroup(source, target);
}

bool CDeviceParametersTreeCtrl::PasteHtcGroup(const CLayoutElement& source, CLayoutElement& target)
{
    const CHtcGroup* from = source.GetCurrentHtcGroup();
    CHtcGroup* to = target.GetCurrentHtcGroup();
    if (!from || !to)
        return false;
    if (from != to)
        *to = *from;
    return true;
}

int CDeviceParametersTreeCtrl::ConfirmDelete(const CLayoutElement& element) const
{
    std::string text = plat::LoadString(IDS_CONFIRM_DELETE);
    const std::size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, element.GetName());
    return plat::MessageBox(text, MB_YESNO | MB_ICONQUESTION);
}

// Commands ------------------------------------------------------------------------------------------

void CDeviceParametersTreeCtrl::OnCopy()
{
    CopySelected();
}

void CDeviceParametersTreeCtrl::OnPaste()
{
    CLayoutElement* target = GetSelectedElement();
    if (!m_clipboard || !target)
        return;
    PasteRecursive(*m_clipboard, *target);
    RefillAndSelect(target);
}

void CDeviceParametersTreeCtrl::OnPasteToAll()
{
    CLayoutElement* selected = GetSelectedElement();
    if (!m_clipboard || !selected)
        return;
    for (int i = 0; i < selected->GetChildCount(); ++i) {
        CLayoutElement* child = selected->GetChild(i);
        if (child->IsKindOf(m_clipboard->GetRuntimeClass()))
            PasteRecursive(*m_clipboard, *child);
    }
    RefillAndSelect(selected);
}

void CDeviceParametersTreeCtrl::OnModify()
{
    CLayoutElement* element = GetSelectedElement();
    if (!element)
        return;
    if (const QTreeWidgetItem* item = FindItem(topLevelItem(0), element))
        element->SetCaption(ItemText(item));
    // A point's editor may delete the points that items carry: none is shown meanwhile.
    const bool point = element->IsOfKind(ElementKind::MeasuringPointBase);
    CLayoutElement* owner = point ? element->GetOwnerDevice() : nullptr;
    if (point)
        clear();
    element->EditLayoutParameters(this);
    RefillAndSelect(point ? owner : element);
}

void CDeviceParametersTreeCtrl::OnModifyHtc()
{
    CLayoutElement* element = GetSelectedElement();
    CHtcGroup* group = element ? element->GetCurrentHtcGroup() : nullptr;
    if (!group)
        return;
    {
        CLocaleGuard locale("English", "English");
        group->Edit(ItemText(currentItem()), this);
    }
    RefillAndSelect(element);
}

void CDeviceParametersTreeCtrl::OnAddMeasuringPoints()
{
    CLayoutElement* element = GetSelectedElement();
    if (!element)
        return;
    // The editor may delete the points that items carry: none is shown meanwhile.
    clear();
    element->EditMeasuringPoints(this);
    RefillAndSelect(element);
}

void CDeviceParametersTreeCtrl::OnDeleteMeasuringPoints()
{
    const auto* point = plat::DynamicDowncast<CMeasuringPoint>(GetSelectedElement());
    CLayoutElement* device = point ? point->GetOwnerDevice() : nullptr;
    if (!device)
        return;
    if (CTechnology* technology = device->GetCurrentTechnology())
        technology->RemoveAllElements();
    RefillAndSelect(device);
}

// Menus ---------------------------------------------------------------------------------------------

bool CDeviceParametersTreeCtrl::EnablePopupMenuItems(const plat::MenuItem& popup, int mask,
                                                     plat::PopupMenuRequest& request)
{
    bool anyEnabled = false;
    for (std::size_t n = 0; n < popup.items.size(); ++n) {
        const plat::MenuItem& item = popup.items[n];
        const bool enabled = n < 31 && (mask & (1 << n)) != 0;
        if (item.IsSeparator())
            continue;
        if (enabled)
            anyEnabled = true;
        else
            request.grayed.insert(item.id);
    }
    return anyEnabled;
}

unsigned CDeviceParametersTreeCtrl::ShowContextMenu(const plat::MenuTable& menu, int mask, QPoint point)
{
    if (menu.items.empty())
        return 0;
    plat::PopupMenuRequest request;
    request.popup = &menu.items.front();
    request.screenPoint = viewport()->mapToGlobal(point);
    if (!EnablePopupMenuItems(*request.popup, mask, request))
        return 0;
    const unsigned chosen = plat::TrackPopupMenu(this, request, request.screenPoint);
    // A greyed item cannot be chosen, whatever answered.
    if (chosen == 0 || request.grayed.count(chosen))
        return 0;
    OnCommand(chosen);
    return chosen;
}

const plat::MenuTable& CDeviceParametersTreeCtrl::MeasuringPointMenu(unsigned id)
{
    using plat::MenuItem;
    static const plat::MenuTable add{IDR_ADD_MEASURING_POINTS,
                                     {MenuItem::Popup("Popup", {MenuItem::Command(ID_ADD_MEASURING_POINTS,
                                                                                  "&Add Measuring Points")})}};
    static const plat::MenuTable point{
        IDR_MEASURING_POINT,
        {MenuItem::Popup("Popup", {MenuItem::Command(ID_MODIFY_MEASURING_POINTS, "&Modify Measuring Points"),
                                   MenuItem::Command(ID_DELETE_MEASURING_POINTS, "&Delete Measuring Points")})}};
    static const plat::MenuTable none;
    return id == IDR_ADD_MEASURING_POINTS ? add : id == IDR_MEASURING_POINT ? point : none;
}

// Mouse and keys ------------------------------------------------------------------------------------

void CDeviceParametersTreeCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton) {
        QTreeWidget::mousePressEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    if (QTreeWidgetItem* item = itemAt(point)) {
        setCurrentItem(item);
        viewport()->update();
    }
    OnTreeRightClick(point);
}

void CDeviceParametersTreeCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    if (!m_measuringPointMode || plat::DynamicDowncast<CMeasuringPoint>(GetSelectedElement()))
        OnTreeDoubleClick(point);
}

void CDeviceParametersTreeCtrl::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Delete:
        OnDeleteKey();
        return;
    case Qt::Key_Menu: {
        // The Menu key acts as a right click on the selected item.
        const QTreeWidgetItem* item = currentItem();
        OnTreeRightClick(item ? visualItemRect(item).center() : QPoint());
        return;
    }
    default:
        QTreeWidget::keyPressEvent(event);
    }
}
