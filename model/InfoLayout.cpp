/*
 * Holds the messages that validation produces and carries out the jump from a message to the place
 * that mends it. The constructors store element, kind and text in the base, and two of the item
 * classes add a selector that OpenPlace later switches on. The main-window sender and the table
 * editors are static and shared by all items, so the application has to install them before the
 * items that rely on them can open anything. Items keep a plain pointer to their element, so the
 * element must outlive them. The array reads its entries back through a runtime-class downcast,
 * which passes over foreign objects.
 */
#include "model/InfoLayout.h"

#include "model/LayoutElement.h"

#include "model/base/Helpers.h"
#include "platform/core/Strings.h"
#include "thermal/HtcItem.h"
#include "thermal/SpecialGroups.h"

namespace {

// Nozzle messages by layout type.
constexpr unsigned kWireRodNozzleId = 998;
constexpr unsigned kBarNozzleId = 997;

} // namespace

// ------------------------------------------------------------------------------------------------
// CInfoLayoutBase

const plat::RuntimeClass* CInfoLayoutBase::Class()
{
    // Built on the first call, so code that runs during the start-up of other static objects still
    // finds it constructed.
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CInfoLayoutBase>("CInfoLayoutBase", 0xFFFF, CBasicObject::Class());
    return &cls;
}

// The text is loaded once, when the item is made; GetMessage returns this stored copy.
CInfoLayoutBase::CInfoLayoutBase(CLayoutElement* element, int kind, unsigned messageId)
    : CInfoLayoutBase(element, kind, plat::LoadString(messageId))
{
}

CInfoLayoutBase::CInfoLayoutBase(CLayoutElement* element, int kind, std::string message)
    : m_element(element), m_kind(kind), m_message(std::move(message))
{
}

std::string CInfoLayoutBase::GetDeviceName() const
{
    // A missing element counts as an empty name, and the separator follows only a non-empty one:
    // "Mill" with part "Stand 3" gives "Mill, Stand 3", while no element gives just "Stand 3".
    std::string name = m_element ? m_element->GetName() : std::string();
    if (!m_part.empty())
        name += (name.empty() ? "" : ", ") + m_part;
    return name;
}

// ------------------------------------------------------------------------------------------------
// CTechnologyInfo

const plat::RuntimeClass* CTechnologyInfo::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CTechnologyInfo>("CTechnologyInfo", 0xFFFF, CInfoLayoutBase::Class());
    return &cls;
}

CTechnologyInfo::CTechnologyInfo(CLayoutElement* element, int kind, unsigned messageId)
    : CInfoLayoutBase(element, kind, messageId)
{
}

CTechnologyInfo::CTechnologyInfo(CLayoutElement* element, int kind, std::string message)
    : CInfoLayoutBase(element, kind, std::move(message))
{
}

int CTechnologyInfo::OpenPlace()
{
    CLayoutElement* element = GetElement();
    // The editor's result passes through unchanged, so an editor that answers 2 reads the same as
    // kInfoNothingOpened.
    return element ? element->EditTechnologyParameters() : kInfoNothingOpened;
}

// ------------------------------------------------------------------------------------------------
// CInfoTechnologyLayout

const plat::RuntimeClass* CInfoTechnologyLayout::Class()
{
    static const plat::RuntimeClass cls = plat::RuntimeClass::Make<CInfoTechnologyLayout>(
        "CInfoTechnologyLayout", 0xFFFF, CInfoLayoutBase::Class());
    return &cls;
}

// The action is stored unchecked; an unknown value shows only in OpenPlace, which then opens
// nothing.
CInfoTechnologyLayout::CInfoTechnologyLayout(CLayoutElement* element, int kind, unsigned messageId,
                                             int action)
    : CInfoLayoutBase(element, kind, messageId), m_action(action)
{
}

CInfoTechnologyLayout::CInfoTechnologyLayout(CLayoutElement* element, int kind, std::string message,
                                             int action)
    : CInfoLayoutBase(element, kind, std::move(message)), m_action(action)
{
}

CInfoTechnologyLayout::MainWindowSender& CInfoTechnologyLayout::Sender()
{
    static MainWindowSender sender;
    return sender;
}

void CInfoTechnologyLayout::SetMainWindowSender(MainWindowSender sender)
{
    // Takes effect for existing items too, because they look the sender up when they are opened.
    // An empty function uninstalls it.
    Sender() = std::move(sender);
}

int CInfoTechnologyLayout::OpenPlace()
{
    // A reference to the shared sender, not a copy, so the sender must not be replaced while the
    // call below is running.
    const MainWindowSender& send = Sender();
    // Calling an empty std::function would throw std::bad_function_call.
    if (!send)
        return kInfoNothingOpened;
    switch (m_action) {
    case kActionSlab:
        return send(kCommandMessage, kModifySlabCommand);
    case kActionMaterial:
        // This dialog has a message of its own, so the command argument is 0. The other two share
        // kCommandMessage and differ by command id: action 2 sends 0x0111 with 33040.
        return send(kModifySlabMaterialMessage, 0);
    case kActionFurnaceConditions:
        return send(kCommandMessage, kFurnaceConditionsCommand);
    default:
        return kInfoNothingOpened;
    }
}

// ------------------------------------------------------------------------------------------------
// CInfoHtcStelmorItems

const plat::RuntimeClass* CInfoHtcStelmorItems::Class()
{
    static const plat::RuntimeClass cls = plat::RuntimeClass::Make<CInfoHtcStelmorItems>(
        "CInfoHtcStelmorItems", 0xFFFF, CInfoLayoutBase::Class());
    return &cls;
}

CInfoHtcStelmorItems::CInfoHtcStelmorItems(CLayoutElement* element, int kind, unsigned messageId,
                                           int itemType)
    : CInfoLayoutBase(element, kind, messageId), m_itemType(itemType)
{
}

CInfoHtcStelmorItems::CInfoHtcStelmorItems(CLayoutElement* element, int kind, std::string message,
                                           int itemType)
    : CInfoLayoutBase(element, kind, std::move(message)), m_itemType(itemType)
{
}

// Returned by non-const reference so that the two functions can be assigned from outside; both
// start empty.
CInfoHtcStelmorItems::TableEditors& CInfoHtcStelmorItems::GetTableEditors()
{
    static TableEditors editors;
    return editors;
}

int CInfoHtcStelmorItems::OpenPlace()
{
    const CLayoutElement* element = GetElement();
    // The group is looked up on opening, not when the item is made, so a change of the element's
    // current group in between is followed.
    const auto* group =
        element ? plat::DynamicDowncast<CHtcGroupStelmor>(element->GetCurrentHtcGroup()) : nullptr;
    if (!group)
        return kInfoNothingOpened;
    // The open cover is expected at position 0 and the closed cover at 1. A null from either
    // downcast disables only the item types that need that cover.
    auto* openCover = plat::DynamicDowncast<CHtcGroupStelmorOpenCoverItem>(group->GetActiveItem(0));
    auto* closedCover = plat::DynamicDowncast<CHtcGroupStelmorClosedCoverItem>(group->GetActiveItem(1));
    const TableEditors& tables = GetTableEditors();
    switch (m_itemType) {
    case 0:
        return openCover ? openCover->Edit(nullptr) : kInfoNothingOpened;
    case 1:
        return closedCover ? closedCover->Edit(nullptr) : kInfoNothingOpened;
    // The tables run crosswise to the positions: type 2 needs the closed cover, type 3 the open
    // one.
    case 2:
        return closedCover && tables.airSurfaceTemperature ? tables.airSurfaceTemperature(*closedCover)
                                                           : kInfoNothingOpened;
    case 3:
        return openCover && tables.airSpeed ? tables.airSpeed(*openCover) : kInfoNothingOpened;
    default:
        return kInfoNothingOpened;
    }
}

// ------------------------------------------------------------------------------------------------
// CInfoLayoutArray

const plat::RuntimeClass* CInfoLayoutArray::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CInfoLayoutArray>("CInfoLayoutArray", 0xFFFF, CBasicObjectArray::Class());
    return &cls;
}

int CInfoLayoutArray::CountOfKind(int kind) const
{
    int count = 0;
    for (int i = 0; i < GetCount(); ++i) {
        const CInfoLayoutBase* item = GetItem(i);
        // GetItem gives null for an object of another class, so the test must come before GetKind.
        if (item && item->GetKind() == kind)
            ++count;
    }
    return count;
}

CInfoLayoutBase* CInfoLayoutArray::GetItem(int index) const
{
    return plat::DynamicDowncast<CInfoLayoutBase>(GetAt(index));
}

// The error is attached to the element, not the layout, so OpenPlace leads to the element's own
// technology dialog; the layout only selects the text.
void CInfoLayoutArray::AddNozzleDiameterError(CLayoutElement* element)
{
    const CLayoutElement* layout = element ? element->FindAncestor(ElementKind::Layout) : nullptr;
    if (!layout)
        return;
    switch (layout->GetLayoutType()) {
    case LayoutWireRod:
        Add(std::make_unique<CTechnologyInfo>(element, kInfoError, kWireRodNozzleId));
        break;
    case LayoutBar:
        Add(std::make_unique<CTechnologyInfo>(element, kInfoError, kBarNozzleId));
        break;
    // A layout whose type is still -1, as after construction, ends here and the list stays
    // unchanged.
    default:
        break;
    }
}
