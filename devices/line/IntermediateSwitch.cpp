/*
 * Splits the line into a main stream and a bypass, of which one carries the piece. The children
 * form one flat list: a Begin node with the main stream behind it, then an End node with the
 * bypass behind it. The active stream starts at the first node whose technology is switched on and
 * reaches to the next node; navigation, speeds, calculation and validation stay within that range.
 * A layout without technologies has no active stream, and the stored line colours apply. BuildRows
 * places the two streams in paired rows, which Draw then connects with lines.
 */
#include "devices/line/IntermediateSwitch.h"

#include "devices/line/DeviceEditors.h"
#include "devices/line/DeviceSupport.h"
#include "devices/line/Roller.h"
#include "devices/line/SymbolDrawing.h"

#include "model/ElementFactory.h"
#include "model/EndingDevices.h"
#include "model/LayoutElementRow.h"
#include "model/LayoutQueries.h"

#include "model/base/XmlHelpers.h"
#include "platform/core/Strings.h"
#include "thermal/HtcGroup.h"
#include "thermal/Stock.h"

#include <algorithm>

namespace {

constexpr unsigned kNoStreamEndMessage = 62614;

// String ids.
constexpr unsigned kSwitchTypeNameId = 840;
// The switch answers this string from GetName as well as storing it in its constructor.
constexpr unsigned kSwitchNameId = 841;
constexpr unsigned kHtcNameId = 1035;
constexpr unsigned kBreakBaseTypeNameId = 976;
constexpr unsigned kBeginTypeNameId = 977;
constexpr unsigned kEndTypeNameId = 979;
constexpr unsigned kBeginNameId = 1225;
constexpr unsigned kNoActiveStreamId = 1390;

// Items of the switch's group.
constexpr int kMainStreamItem = 0;
constexpr int kBypassItem = 1;

// Symbol margins of the break nodes.
constexpr int kNodeLeftMargin = 25;
constexpr int kNodeTopMargin = 66;
constexpr int kNodeRightMargin = 25;
constexpr int kNodeBottomMargin = 50;

// Row spacing of a switch outside a layout, element spacing of one without a parent.
constexpr int kDefaultRowSpacing = 35;
constexpr int kDefaultElementSpacing = 5;
// The height of an empty row of the drawing.
constexpr int kEmptyRowHeight = 121;
constexpr int kEmptyRowWidth = 50;

// Geometry of the stream lines (pixels).
constexpr int kSquareHalf = 6;
constexpr int kEntryLineGap = 8;
constexpr int kCoolingBedLineEnd = 25;
constexpr int kCoilerLineEnd = 8;
constexpr int kCompositeLineGap = 12;

// Begin and End both pass the kind question on to their common base, so one test recognises
// either. A null element is no node.
bool IsBreakNode(const CLayoutElement* element)
{
    return element && element->IsOfKind(ElementKind::IntermediateSwitchBreakBase);
}

// A missing technology counts as off, which is why no node is active in a plain layout.
bool IsOn(const CTechnology* technology)
{
    return technology && technology->GetContiSwitch() != 0;
}

// Every child followed by the measuring points of its current technology, in order. (The element's
// own item access answers its first child for the first item, which for a switch is the active
// break node, not child 0.)
std::vector<CLayoutElement*> DrawnItems(const CLayoutElement& element)
{
    // A child whose technology has two measuring points contributes three items, the child first.
    // BuildRows and the hit test both depend on this order. Without a technology the list holds
    // just the children.
    std::vector<CLayoutElement*> items;
    for (int i = 0; i < element.GetChildCount(); ++i) {
        CLayoutElement* child = element.GetChild(i);
        items.push_back(child);
        if (const CTechnology* technology = child->GetCurrentTechnology()) {
            for (int j = 0; j < technology->GetElementCount(); ++j)
                items.push_back(technology->GetElement(j));
        }
    }
    return items;
}

} // namespace

// ------------------------------------------------------------------------------------------------
// Technologies of the break nodes

const plat::RuntimeClass* CIntermediateSwitchBeginTechnology::Class()
{
    static const plat::RuntimeClass cls = plat::RuntimeClass::Make<CIntermediateSwitchBeginTechnology>(
        "CIntermediateSwitchBeginTechnology", 0xFFFF, CTechnology::Class());
    return &cls;
}

CIntermediateSwitchBeginTechnology::CIntermediateSwitchBeginTechnology()
{
    CIntermediateSwitchBeginTechnology::SetDefaults();
}

void CIntermediateSwitchBeginTechnology::SetDefaults()
{
    // Begin starts switched on and End switched off, so a new switch sends the piece through the
    // main stream. The base defaults run first because the switch value has to be set after them.
    CTechnology::SetDefaults();
    SetContiSwitch(1);
}

const plat::RuntimeClass* CIntermediateSwitchEndTechnology::Class()
{
    static const plat::RuntimeClass cls = plat::RuntimeClass::Make<CIntermediateSwitchEndTechnology>(
        "CIntermediateSwitchEndTechnology", 0xFFFF, CTechnology::Class());
    return &cls;
}

CIntermediateSwitchEndTechnology::CIntermediateSwitchEndTechnology()
{
    CIntermediateSwitchEndTechnology::SetDefaults();
}

void CIntermediateSwitchEndTechnology::SetDefaults()
{
    CTechnology::SetDefaults();
    // This is the counterpart of Begin's default: were both on, the search for the active node
    // would stop at Begin and the bypass would not be used.
    SetContiSwitch(0);
}

// ------------------------------------------------------------------------------------------------
// Break nodes

const plat::RuntimeClass* CIntermediateSwitchBreakBase::Class()
{
    static const plat::RuntimeClass cls = plat::RuntimeClass::Make<CIntermediateSwitchBreakBase>(
        "CIntermediateSwitchBreakBase", 0xFFFF, CLayoutElement::Class());
    return &cls;
}

CIntermediateSwitchBreakBase::CIntermediateSwitchBreakBase(CLayoutElement* parent) : CLayoutElement(parent) {}

// The copy starts without a parent and gets its values from CopyFrom; whoever inserts it gives it
// its place. The copy constructors of Begin and End work the same way, calling the parent
// constructor of this class so that the values are not copied twice.
CIntermediateSwitchBreakBase::CIntermediateSwitchBreakBase(const CIntermediateSwitchBreakBase& other)
    : CLayoutElement(nullptr)
{
    CopyFrom(other);
}

std::string CIntermediateSwitchBreakBase::GetTypeName() const
{
    return GetStringNoSpaces(kBreakBaseTypeNameId);
}

QPoint CIntermediateSwitchBreakBase::GetConnectionPoint() const
{
    // The point lies at half the width, at the element's y. With x = 100 and width 40 it is 120.
    // The square of Begin and the stream lines of the switch are placed from it.
    return QPoint(GetX() + GetWidth() / 2, GetY());
}

CIntermediateSwitch* CIntermediateSwitchBreakBase::GetSwitch() const
{
    // A node whose parent is not a switch gives null, so the callers check the result before they
    // use it.
    return plat::DynamicDowncast<CIntermediateSwitch>(GetParent());
}

int CIntermediateSwitchBreakBase::RegisterRollerSegment(CStock& stock, double speed)
{
    const CLayoutElement* roller = FindRoller();
    if (!roller)
        return devices::kStepFailed;
    // The segment has the roller's length but is entered under the node. CalculateStream passes
    // the same node to CalculateDeviceTime, so the two must keep the same pointer.
    return stock.AddSegment(this, roller->GetLength(), speed) ? devices::kStepOk : devices::kStepFailed;
}

int CIntermediateSwitchBreakBase::CalculateStream(CStock& stock, int item)
{
    const CIntermediateSwitch* intermediateSwitch = GetSwitch();
    // The heat-transfer group belongs to the switch, not to the node: one group serves both
    // streams, and the item number selects the stream. A node outside a switch therefore cannot be
    // calculated.
    const CHtcGroupEx* group = intermediateSwitch ? devices::CurrentHtcGroupEx(*intermediateSwitch) : nullptr;
    if (!FindRoller() || !group)
        return devices::kStepFailed;
    SHtcTable table;
    double emissivity = 0.0;
    if (!devices::ReadHtcItem(group, item, table, emissivity))
        return devices::kStepFailed;
    // The radii are passed through unchanged; the node is a transport length with its own heat
    // transfer.
    devices::SetTransportSegment(stock, table, emissivity, stock.Segment.EntryRadius,
                                 stock.Segment.ExitRadius);
    if (!stock.CalculateDeviceTime(this, 0.0))
        return devices::kStepFailed;
    // The points are recorded after the node's time has been calculated, and not at all when a
    // step failed.
    devices::RecordMeasuringPoints(*this, stock);
    return devices::kStepOk;
}

void CIntermediateSwitchBreakBase::SizeSymbol()
{
    CLayoutElement::InitSymbolSize();
    // The margins are set after the base sizing here, so the node's values are the ones that
    // remain.
    SetMargins(kNodeLeftMargin, kNodeTopMargin, kNodeRightMargin, kNodeBottomMargin);
}

// Begin ------------------------------------------------------------------------------------------

const plat::RuntimeClass* CIntermediateSwitchBegin::Class()
{
    static const plat::RuntimeClass cls = plat::RuntimeClass::Make<CIntermediateSwitchBegin>(
        "CIntermediateSwitchBegin", 0xFFFF, CIntermediateSwitchBreakBase::Class());
    return &cls;
}

CIntermediateSwitchBegin::CIntermediateSwitchBegin(CLayoutElement* parent)
    : CIntermediateSwitchBreakBase(parent)
{
}

CIntermediateSwitchBegin::CIntermediateSwitchBegin(const CIntermediateSwitchBegin& other)
    : CIntermediateSwitchBreakBase(nullptr)
{
    CopyFrom(other);
}

bool CIntermediateSwitchBegin::IsOfKind(ElementKind kind) const
{
    // Answering for the base kind as well is what lets IsBreakNode find this node.
    return kind == ElementKind::IntermediateSwitchBegin || CIntermediateSwitchBreakBase::IsOfKind(kind);
}

int CIntermediateSwitchBegin::RegisterSegments(CStock& stock)
{
    const CLayoutElement* roller = FindRoller();
    // The 0.0 does not reach the stock: RegisterRollerSegment looks for the same roller and fails
    // when there is none. Begin takes the speed from the roller element, while End reads it from
    // the roller's technology.
    return RegisterRollerSegment(stock, roller ? roller->GetSpeed() : 0.0);
}

int CIntermediateSwitchBegin::CalculateTemperatures(CStock& stock)
{
    return CalculateStream(stock, kMainStreamItem);
}

CTechnology* CIntermediateSwitchBegin::CreateDefaultTechnology()
{
    return devices::AppendCurrentTechnology<CIntermediateSwitchBeginTechnology>(*this);
}

std::string CIntermediateSwitchBegin::GetTypeName() const
{
    return GetStringNoSpaces(kBeginTypeNameId);
}

void CIntermediateSwitchBegin::InitSymbolSize()
{
    SizeSymbol();
}

bool CIntermediateSwitchBegin::IsSelectable() const
{
    const CIntermediateSwitch* intermediateSwitch = GetSwitch();
    // A node stays selectable when its own stream is off; it is locked only when the whole switch
    // lies in a switched-off branch of an outer element.
    return !intermediateSwitch || !intermediateSwitch->IsSwitchInInactiveBranch();
}

std::string CIntermediateSwitchBegin::GetName() const
{
    return plat::LoadString(kBeginNameId);
}

int CIntermediateSwitchBegin::EditLayoutParameters(QWidget* parent)
{
    return devices::RunDeviceEditor(*this, devices::EditorKind::Layout, parent);
}

int CIntermediateSwitchBegin::EditTechnologyParameters(QWidget* parent)
{
    return devices::RunDeviceEditor(*this, devices::EditorKind::Technology, parent);
}

int CIntermediateSwitchBegin::EditHtcGroup(QWidget* parent)
{
    CIntermediateSwitch* intermediateSwitch = GetSwitch();
    // The qualified call is essential. The switch's own EditHtcGroup looks for the item under the
    // click point, finds this node and would call back here without end. The base version edits
    // the group of the switch directly.
    return intermediateSwitch ? intermediateSwitch->CLayoutElement::EditHtcGroup(parent) : 0;
}

int CIntermediateSwitchBegin::EditMeasuringPoints(QWidget* parent)
{
    const CIntermediateSwitch* intermediateSwitch = GetSwitch();
    CIntermediateSwitchBreakBase* active = intermediateSwitch ? intermediateSwitch->GetActiveNode() : nullptr;
    // A click on Begin edits the points of whichever node is active, so the points of the bypass
    // are reached here too. The base version is called explicitly, since the virtual call would
    // return to this method when Begin is active, or to End's version, which does nothing.
    return active ? active->CLayoutElement::EditMeasuringPoints(parent) : devices::kEditNotApplicable;
}

void CIntermediateSwitchBegin::Draw(plat::DC& dc) const
{
    const CIntermediateSwitch* intermediateSwitch = GetSwitch();
    // Without a switch as parent both parts keep the active colour. In a switched-off branch both
    // are grey.
    COLORREF line = kActiveLineColour;
    COLORREF square = kActiveLineColour;
    if (intermediateSwitch && intermediateSwitch->IsSwitchInInactiveBranch()) {
        line = square = kInactiveLineColour;
    } else if (intermediateSwitch) {
        line = intermediateSwitch->GetMainLineColor();
        const CTechnology* technology = GetCurrentTechnology();
        // The square shows which stream is chosen: it takes the main colour while Begin is on, or
        // without a technology, and the bypass colour when Begin is off. The incoming line keeps
        // the main colour in both cases.
        square = !technology || IsOn(technology) ? line : intermediateSwitch->GetBypassLineColor();
    }
    DrawSymbolFrame(dc);
    const QPoint c = GetConnectionPoint();
    devices::DrawFilledRect(
        dc, plat::Rect{c.x() - kSquareHalf, c.y() - kSquareHalf, c.x() + kSquareHalf, c.y() + kSquareHalf},
        square, 1, square);
    // The line ends 8 pixels before the centre and the square starts 6 before it. With the centre
    // at 120 the line stops at 112 and the square begins at 114, which leaves a gap of 2 pixels.
    devices::DrawStroke(dc, {{GetX(), c.y()}, {c.x() - kEntryLineGap, c.y()}}, line);
}

// End --------------------------------------------------------------------------------------------

const plat::RuntimeClass* CIntermediateSwitchEnd::Class()
{
    static const plat::RuntimeClass cls = plat::RuntimeClass::Make<CIntermediateSwitchEnd>(
        "CIntermediateSwitchEnd", 0xFFFF, CIntermediateSwitchBreakBase::Class());
    return &cls;
}

CIntermediateSwitchEnd::CIntermediateSwitchEnd(CLayoutElement* parent) : CIntermediateSwitchBreakBase(parent)
{
}

CIntermediateSwitchEnd::CIntermediateSwitchEnd(const CIntermediateSwitchEnd& other)
    : CIntermediateSwitchBreakBase(nullptr)
{
    CopyFrom(other);
}

bool CIntermediateSwitchEnd::IsOfKind(ElementKind kind) const
{
    return kind == ElementKind::IntermediateSwitchEnd || CIntermediateSwitchBreakBase::IsOfKind(kind);
}

int CIntermediateSwitchEnd::RegisterSegments(CStock& stock)
{
    const CLayoutElement* roller = FindRoller();
    // The speed comes from the roller's technology, so unlike Begin this node fails when the
    // roller has no technology of the expected class.
    const auto* technology =
        roller ? plat::DynamicDowncast<CRollerTechnology>(roller->GetCurrentTechnology()) : nullptr;
    if (!technology)
        return devices::kStepFailed;
    return RegisterRollerSegment(stock, technology->RollerSpeed);
}

int CIntermediateSwitchEnd::CalculateTemperatures(CStock& stock)
{
    return CalculateStream(stock, kBypassItem);
}

CTechnology* CIntermediateSwitchEnd::CreateDefaultTechnology()
{
    return devices::AppendCurrentTechnology<CIntermediateSwitchEndTechnology>(*this);
}

std::string CIntermediateSwitchEnd::GetTypeName() const
{
    return GetStringNoSpaces(kEndTypeNameId);
}

void CIntermediateSwitchEnd::InitSymbolSize()
{
    SizeSymbol();
}

void CIntermediateSwitchEnd::Draw(plat::DC& dc) const
{
    // In a process the node draws nothing itself; the switch's Draw runs the stream line through
    // its connection point.
    if (!GetCurrentTechnology())
        DrawSymbolFrame(dc);
}

int CIntermediateSwitchEnd::EditMeasuringPoints(QWidget*)
{
    // Answers 1 without opening anything. The points of the bypass node are edited through Begin
    // while the bypass is active.
    return 1;
}

// ------------------------------------------------------------------------------------------------
// The switch

const plat::RuntimeClass* CIntermediateSwitch::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CIntermediateSwitch>("CIntermediateSwitch", 0xFFFF, CLayoutElement::Class());
    return &cls;
}

CIntermediateSwitch::CIntermediateSwitch(CLayoutElement* parent) : CLayoutElement(parent)
{
    // The defaults include a loop over the children, which finds none yet at this point.
    CIntermediateSwitch::SetDefaults();
    m_name = plat::LoadString(kSwitchNameId);
}

CIntermediateSwitch::CIntermediateSwitch(const CIntermediateSwitch& other) : CLayoutElement(nullptr)
{
    // CopyFrom takes over the base part and the two colours. EndDeviceKind, CoupledDeviceId and
    // CouplingColor are not among the values it assigns here, so they have to start from their
    // defaults.
    CIntermediateSwitch::SetDefaults();
    CIntermediateSwitch::CopyFrom(other);
}

void CIntermediateSwitch::SetDefaults()
{
    CLayoutElement::SetDefaults();
    m_mainLineColor = kActiveLineColour;
    m_bypassLineColor = kActiveLineColour;
    // These three steer AddBypassEndingDevice: the kind applies when no coupled device is found
    // under the id, and the colour marks the partner when one is found.
    EndDeviceKind = 0;
    CoupledDeviceId = -1;
    CouplingColor = RGB(0, 255, 0);
    m_objectSchema = kSchema;
    // The read schema decides in ReadLayoutVariables whether the colours are expected, so a switch
    // that was not told otherwise reads the current format.
    m_readSchema = kSchema;
    for (const auto& child : m_children)
        child->SetDefaults();
}

void CIntermediateSwitch::CopyFrom(const CLayoutElement& other)
{
    CLayoutElement::CopyFrom(other);
    // The stored colours, not what the getters answer: in a process they answer red, which would
    // lose the layout's colours of the copy.
    if (const auto* intermediateSwitch = plat::DynamicDowncast<CIntermediateSwitch>(&other)) {
        m_mainLineColor = intermediateSwitch->m_mainLineColor;
        m_bypassLineColor = intermediateSwitch->m_bypassLineColor;
    }
}

bool CIntermediateSwitch::IsEqual(const CLayoutElement& other) const
{
    const auto* intermediateSwitch = plat::DynamicDowncast<CIntermediateSwitch>(&other);
    // The stored colours are compared, so two switches can differ although both are drawn in the
    // active colour in a process.
    if (!intermediateSwitch || intermediateSwitch->m_mainLineColor != m_mainLineColor ||
        intermediateSwitch->m_bypassLineColor != m_bypassLineColor)
        return false;
    return CLayoutElement::IsEqual(other);
}

std::string CIntermediateSwitch::GetTypeName() const
{
    return GetStringNoSpaces(kSwitchTypeNameId);
}

std::string CIntermediateSwitch::GetHtcName() const
{
    return plat::LoadString(kHtcNameId);
}

std::string CIntermediateSwitch::GetName() const
{
    // The answer comes from the string table whatever m_name holds, so renaming the element does
    // not show here.
    return plat::LoadString(kSwitchNameId);
}

CTechnology* CIntermediateSwitch::CreateDefaultTechnology()
{
    // A plain technology without values of its own is enough. Its presence tells the switch that
    // it belongs to a process, which the colour getters, Validate and Draw test for.
    return devices::AppendCurrentTechnology<CTechnology>(*this);
}

CHtcGroup* CIntermediateSwitch::CreateDefaultHtcGroup()
{
    return devices::AppendCurrentHtcGroupEx(*this);
}

bool CIntermediateSwitch::ReadLayoutVariables(const plat::xml::Node& node)
{
    int main = static_cast<int>(kActiveLineColour);
    int bypass = static_cast<int>(kActiveLineColour);
    // A schema 0 element has no colours and gets the active colour for both. From schema 1 on both
    // keys are required, and neither member is changed unless both were read.
    if (GetReadSchema() >= 1 &&
        (!ReadXmlInt("MainLineColor", main, node) || !ReadXmlInt("BypassLineColor", bypass, node)))
        return false;
    m_mainLineColor = static_cast<COLORREF>(main);
    m_bypassLineColor = static_cast<COLORREF>(bypass);
    return CLayoutElement::ReadLayoutVariables(node);
}

bool CIntermediateSwitch::WriteLayoutVariables(const plat::xml::Node& node) const
{
    // The stored members are written, not the getters' answers, so saving from a process keeps the
    // colours of the layout.
    return WriteXmlInt("MainLineColor", static_cast<int>(m_mainLineColor), node) &&
           WriteXmlInt("BypassLineColor", static_cast<int>(m_bypassLineColor), node) &&
           CLayoutElement::WriteLayoutVariables(node);
}

void CIntermediateSwitch::AddDefaultChildren()
{
    // An existing list is left alone, so a repeated call does not add a second pair of nodes.
    if (HasChildren())
        return;
    // Begin must come before End, because the streams are told apart by position alone. Each node
    // gets its own roller, without which its segment cannot be registered.
    AddRoller(*AddChildWithVariants(std::make_unique<CIntermediateSwitchBegin>(this)));
    AddRoller(*AddChildWithVariants(std::make_unique<CIntermediateSwitchEnd>(this)));
}

CLayoutElement* CIntermediateSwitch::AddBypassEndingDevice()
{
    const CLayoutElement* layout = FindAncestor(ElementKind::Layout);
    const CLayoutElement* end = FindItemOfClass(ElementKind::IntermediateSwitchEnd);
    // The search may also find the End node of a nested switch; the parent check rejects it, as
    // the device would otherwise be inserted at a position from another list.
    if (!layout || !end || end->GetParent() != this)
        return nullptr;
    CLayoutElement* coupled = FindEndingDeviceById(layout, CoupledDeviceId);
    // A coupled partner determines the kind; EndDeviceKind is used when the id leads to no device.
    // If no device can be created, nothing is inserted and null is returned.
    std::unique_ptr<CLayoutElement> device =
        CreateEndingDeviceOfKind(coupled ? GetEndingDeviceKind(coupled) : EndDeviceKind, this);
    if (!device)
        return nullptr;
    device->SetSymbol(0);
    device->InitSymbolSize();
    if (coupled) {
        // A copy of its partner that keeps its own place.
        *device = *coupled;
        device->SetLink(CoupledDeviceId);
        coupled->SetMasterColor(CouplingColor);
    }
    // The device goes directly behind End and becomes the first element of the bypass. With Begin
    // at 0 and End at 1 it lands at 2. Ownership passes to the switch, so the raw pointer is used
    // from here on.
    CLayoutElement* added = InsertChildWithVariants(IndexOfChild(end) + 1, std::move(device));
    AssignNewEndingDeviceIds(added);
    return added;
}

// ------------------------------------------------------------------------------------------------
// Streams

int CIntermediateSwitch::GetActiveNodeIndex() const
{
    // The first switched-on node wins. -1 means that no node is on, or that the nodes have no
    // technology, as in a layout.
    for (int i = 0; i < GetChildCount(); ++i) {
        const CLayoutElement* child = GetChild(i);
        if (IsBreakNode(child) && IsOn(child->GetCurrentTechnology()))
            return i;
    }
    return -1;
}

CIntermediateSwitchBreakBase* CIntermediateSwitch::GetActiveNode() const
{
    // The index may be -1, so this depends on GetChild answering null for it; the callers treat
    // null as a switch without an active stream.
    return plat::DynamicDowncast<CIntermediateSwitchBreakBase>(GetChild(GetActiveNodeIndex()));
}

int CIntermediateSwitch::GetActiveRangeEnd(int activeIndex) const
{
    // The end is exclusive. For Begin, A, End, C the main stream from 0 ends at 2 and the bypass
    // from 2 ends at 4, the number of children.
    for (int i = activeIndex + 1; i < GetChildCount(); ++i) {
        if (IsBreakNode(GetChild(i)))
            return i;
    }
    return GetChildCount();
}

bool CIntermediateSwitch::IsInActiveBranch(const CLayoutElement* child) const
{
    const int index = IndexOfChild(child);
    const int active = GetActiveNodeIndex();
    // The active node itself belongs to the branch, which GetChildAfter needs in order to take the
    // first step from it.
    return index >= 0 && active >= 0 && index >= active && index < GetActiveRangeEnd(active);
}

bool CIntermediateSwitch::IsSwitchInInactiveBranch() const
{
    return GetParent() && GetParent()->IsInInactiveBranch(this);
}

bool CIntermediateSwitch::IsInInactiveBranch(const CLayoutElement* child) const
{
    const int index = IndexOfChild(child);
    // Going left from the child, the nearest node decides and farther ones are ignored. A node is
    // checked against its own switch. An index of -1 skips the loop and leaves the answer to the
    // switch's own position.
    for (int i = index; i >= 0; --i) {
        const CLayoutElement* node = GetChild(i);
        if (!IsBreakNode(node))
            continue;
        const CTechnology* technology = node->GetCurrentTechnology();
        if (technology && technology->GetContiSwitch() == 0)
            return true;
        break;
    }
    // A switched-on stream is as active as the switch itself. The switch asks about itself, as its
    // parent knows nothing of the child.
    return IsSwitchInInactiveBranch();
}

COLORREF CIntermediateSwitch::GetMainLineColor() const
{
    // In a process the colour of the main line is fixed, and the stored colour shows only in a
    // layout. The bypass getter follows the same rule.
    return GetCurrentTechnology() ? kActiveLineColour : m_mainLineColor;
}

COLORREF CIntermediateSwitch::GetBypassLineColor() const
{
    return GetCurrentTechnology() ? kActiveLineColour : m_bypassLineColor;
}

// Navigation ---------------------------------------------------------------------------------------

CLayoutElement* CIntermediateSwitch::GetNext() const
{
    // The element after the switch is the start of its active stream, so a walk along the line
    // enters the switch instead of passing over it. Without an active stream the answer is null.
    return GetActiveNode();
}

CLayoutElement* CIntermediateSwitch::GetFirstChild() const
{
    return GetActiveNode();
}

CLayoutElement* CIntermediateSwitch::GetLastChild() const
{
    const int active = GetActiveNodeIndex();
    // The last element of the active range, which is the node itself when the stream is empty.
    return active < 0 ? nullptr : GetChild(GetActiveRangeEnd(active) - 1);
}

CLayoutElement* CIntermediateSwitch::GetChildAfter(const CLayoutElement* child) const
{
    // A child of the other stream has no successor, and neither has the last one of the active
    // range. This null is what ends the loops in WalkActiveStream and Validate.
    if (!IsInActiveBranch(child))
        return nullptr;
    const int next = IndexOfChild(child) + 1;
    return next < GetActiveRangeEnd(GetActiveNodeIndex()) ? GetChild(next) : nullptr;
}

CLayoutElement* CIntermediateSwitch::GetChildBefore(const CLayoutElement* child) const
{
    if (!child || GetActiveNodeIndex() < 0)
        return nullptr;
    // Both nodes lead back to the element before the switch. Stepping back by index from End would
    // otherwise land in the main stream, which the piece did not pass on its way to the bypass.
    if (IsBreakNode(child) && IndexOfChild(child) >= 0)
        return GetParent() ? GetParent()->GetChildBefore(this) : nullptr;
    const int index = IndexOfChild(child);
    return index < 0 ? nullptr : GetChild(index - 1);
}

CLayoutElement* CIntermediateSwitch::GetFirstSiblingOf(const CLayoutElement*) const
{
    return nullptr;
}

// Calculation --------------------------------------------------------------------------------------

template <class Step> int CIntermediateSwitch::WalkActiveStream(Step step, int afterEndingDevice)
{
    // A main stream without a last element fails the step even if the bypass is active. Validate
    // makes the same check first, so the user gets a finding for it.
    if (!GetLastMainStreamElement(this))
        return devices::kStepFailed;
    // The stream's own order: a nested switch's next element is its own active node, whose stream
    // the nested switch walks itself.
    for (CLayoutElement* element = GetActiveNode(); element; element = GetChildAfter(element)) {
        // Any result other than zero stops the walk and is passed on unchanged. That way a nested
        // switch that returns -1 from its calculation also ends the walk of the outer one.
        if (const int result = step(*element))
            return result;
        // The ending device itself has been processed by now; elements behind it in the stream are
        // not visited.
        if (element->IsOfKind(ElementKind::EndingDevice))
            return afterEndingDevice;
    }
    return devices::kStepOk;
}

int CIntermediateSwitch::RegisterSegments(CStock& stock)
{
    // Reaching an ending device is an ordinary success here, since registration has no piece that
    // could leave the line.
    return WalkActiveStream([&stock](CLayoutElement& element) { return element.RegisterSegments(stock); },
                            devices::kStepOk);
}

int CIntermediateSwitch::CalculateTemperatures(CStock& stock)
{
    // After an ending device the piece has left the line: -1 ends the whole calculation regularly.
    return WalkActiveStream(
        [&stock](CLayoutElement& element) { return element.CalculateTemperatures(stock); }, -1);
}

// Speeds -------------------------------------------------------------------------------------------

void CIntermediateSwitch::ApplySpeeds(double& stockSpeed, double& rollerSpeed)
{
    CLayoutElement* active = GetActiveNode();
    if (!active)
        return;
    // Both speeds are references, so the last main-stream element receives them as the active node
    // left them. It gets them even when the bypass is active.
    active->ApplySpeeds(stockSpeed, rollerSpeed);
    if (CLayoutElement* lastMain = GetLastMainStreamElement(this))
        lastMain->ApplySpeeds(stockSpeed, rollerSpeed);
}

double CIntermediateSwitch::GetSpeedByContinuity() const
{
    const CLayoutElement* active = GetActiveNode();
    // Both speed queries answer for the active node, and 0.0 stands for a switch without one.
    return active ? active->GetSpeedByContinuity() : 0.0;
}

double CIntermediateSwitch::GetSpeed() const
{
    const CLayoutElement* active = GetActiveNode();
    return active ? active->GetSpeed() : 0.0;
}

bool CIntermediateSwitch::IsContiSwitchOn() const
{
    const int active = GetActiveNodeIndex();
    // Without an active stream there is nothing that could be switched off, so the answer is true.
    // Otherwise a single element of the range that is off, the node included, makes it false.
    if (active < 0)
        return true;
    for (int i = active; i < GetActiveRangeEnd(active); ++i) {
        if (!GetChild(i)->IsContiSwitchOn())
            return false;
    }
    return true;
}

// Validation ---------------------------------------------------------------------------------------

void CIntermediateSwitch::Validate(CInfoLayoutArray& list)
{
    // A switch whose main stream has no end cannot be calculated.
    if (!GetLastMainStreamElement(this)) {
        // In a layout an unfinished main stream is left without a finding; in a process it is an
        // error. In both cases the elements of the stream are not validated.
        if (GetCurrentTechnology())
            devices::AddTechnologyError(list, this, kNoStreamEndMessage);
        return;
    }
    CLayoutElement* active = GetActiveNode();
    // In a process one stream must carry the piece; with both off nothing after the switch would
    // be calculated or checked.
    if (!active && GetCurrentTechnology()) {
        devices::AddTechnologyError(list, this, kNoActiveStreamId);
        return;
    }
    // The stream that is off is not checked, so its elements may hold unfinished values. In a
    // layout there is no active node and the loop does not run.
    for (CLayoutElement* element = active; element; element = GetChildAfter(element))
        element->Validate(list);
}

// Rows and drawing --------------------------------------------------------------------------------

void CIntermediateSwitch::InitSymbolSize()
{
    CLayoutElement::InitSymbolSize();
    const CLayoutElement* layout = FindAncestor(ElementKind::Layout);
    // A nested switch finds the same enclosing layout, so inner and outer rows have equal spacing.
    m_rowSpacing = layout && layout != this ? layout->GetRowSpacing() : kDefaultRowSpacing;
}

int CIntermediateSwitch::GetElementSpacing(const CLayoutElementRow& row) const
{
    // The question travels up through the parents, so nested rows are spaced like the outer ones.
    return GetParent() ? GetParent()->GetElementSpacing(row) : kDefaultElementSpacing;
}

void CIntermediateSwitch::BuildRows()
{
    // The old rows go first, even when there is no parent and no new ones are built.
    DeleteRows();
    // A switch whose main stream is still empty (inserted at the end of the line) is drawn too.
    const CLayoutElement* lastMain = GetLastMainStreamElement(this);
    if (!GetParent())
        return;

    // The drawn items split at the End node; the main list's tail is the last main-stream element
    // with its measuring points, which closes the last main row.
    std::vector<CLayoutElement*> head;
    std::vector<CLayoutElement*> tail;
    std::vector<CLayoutElement*> bypass;
    bool inBypass = false;
    bool inTail = false;
    for (CLayoutElement* item : DrawnItems(*this)) {
        // Both flags stay set once raised. For Begin, A, B, End, C with B as the last main
        // element, head holds Begin and A, tail holds B, and bypass holds End and C. The bypass
        // flag has priority over the tail.
        inBypass = inBypass || item->IsOfKind(ElementKind::IntermediateSwitchEnd);
        inTail = inTail || (lastMain && item == lastMain);
        (inBypass ? bypass : inTail ? tail : head).push_back(item);
    }

    auto newRow = [this]() {
        // The list owns the rows through pointers, so the raw pointer returned stays valid when
        // the vector grows.
        auto row = std::make_unique<CLayoutElementRow>(this);
        row->SetX(m_x + m_leftMargin);
        row->SetY(0);
        row->SetSpacing(GetElementSpacing(*row));
        row->SetIndent(GetRowIndent(*row));
        m_rows.push_back(std::move(row));
        return m_rows.back().get();
    };
    // Rows are created in pairs, main at even and bypass at odd indexes. The width loop below and
    // the colour rule in Draw rely on that.
    CLayoutElementRow* mainRow = newRow();
    CLayoutElementRow* bypassRow = newRow();
    auto place = [&](CLayoutElement* item, bool main) {
        // A row refuses an element that no longer fits. Both rows are then replaced together, even
        // if the other still had room, so that the streams remain side by side.
        if ((main ? mainRow : bypassRow)->AddElement(item))
            return;
        mainRow = newRow();
        bypassRow = newRow();
        (main ? mainRow : bypassRow)->AddElement(item);
    };
    // The streams are filled alternately, so a line break caused by one happens at about the same
    // position in the other.
    for (std::size_t i = 0; i < std::max(head.size(), bypass.size()); ++i) {
        if (i < head.size())
            place(head[i], true);
        if (i < bypass.size())
            place(bypass[i], false);
    }
    // The tail comes after both streams, which puts it in the last main row.
    for (CLayoutElement* item : tail)
        place(item, true);

    for (std::size_t i = 0; i + 1 < m_rows.size(); i += 2) {
        CLayoutElementRow* pair[2] = {m_rows[i].get(), m_rows[i + 1].get()};
        int width = 0;
        for (CLayoutElementRow* row : pair) {
            // An empty row gets a fixed height, because it has no element to take one from. The
            // wider row sets the width of the pair: 300 and 180 give 300 for both.
            if (row->IsEmpty())
                row->SetFixedHeight(kEmptyRowHeight);
            else
                width = std::max(width, row->GetWidth());
        }
        // Streams with nothing in them yet keep a visible extent.
        if (width == 0)
            width = kEmptyRowWidth;
        for (CLayoutElementRow* row : pair)
            row->SetFixedWidth(width);
    }

    // The two streams end at the same x: the one that ends further left moves right (the last
    // main-stream element with the measuring points after it).
    CLayoutElement* bypassEnd = bypassRow->GetLastElement();
    // The query returns a const element, but it is a child of this non-const switch, so moving it
    // is permitted.
    CLayoutElement* mainEnd = const_cast<CLayoutElement*>(lastMain);
    if (!bypassEnd || !mainEnd)
        return;
    // With right edges at 500 for the bypass and 440 for the main stream the shift is 60 and the
    // main end moves. With the values exchanged it is -60 and the bypass end moves by 60.
    const int shift = bypassEnd->GetRight() - mainEnd->GetRight();
    auto move = [](CLayoutElement* element, int dx) {
        element->SetX(element->GetX() + dx);
        // A moved element rebuilds its rows, because a compound one places them from its own x.
        element->BuildRows();
    };
    if (shift < 0) {
        move(bypassEnd, -shift);
    } else if (shift > 0) {
        // IndexOf is tested for a negative value, so nothing moves when the last main element is
        // not in the current main row.
        for (int i = mainRow->IndexOf(mainEnd); i >= 0 && i < mainRow->GetElementCount(); ++i)
            move(mainRow->GetElement(i), shift);
    }
}

void CIntermediateSwitch::Draw(plat::DC& dc) const
{
    // The base drawing comes first, so the stream lines lie on top of it.
    CLayoutElement::Draw(dc);

    int breakNodes = 0;
    // Counts the nodes before the active one: 0 when Begin is on and 1 when End is.
    int beforeActive = -1;
    const int active = GetActiveNodeIndex();
    for (int i = 0; i < GetChildCount(); ++i) {
        if (!IsBreakNode(GetChild(i)))
            continue;
        if (i == active)
            beforeActive = breakNodes;
        ++breakNodes;
    }
    // Without an active node the full count is used, which gives the same remainder as 0 in the
    // row rule below.
    if (beforeActive < 0)
        beforeActive = breakNodes;
    const bool process = GetCurrentTechnology() != nullptr;
    const bool inactiveSwitch = IsSwitchInInactiveBranch();
    const auto* begin = plat::DynamicDowncast<CIntermediateSwitchBreakBase>(
        FindItemOfClass(ElementKind::IntermediateSwitchBegin));
    const auto* end = plat::DynamicDowncast<CIntermediateSwitchBreakBase>(
        FindItemOfClass(ElementKind::IntermediateSwitchEnd));

    // The colour of a row that holds a break node: the stream's line colour, grey when the stream
    // (or the whole switch) is switched off in a process.
    auto nodeColour = [&](const CLayoutElement* node, COLORREF lineColour) {
        const CTechnology* technology = node->GetCurrentTechnology();
        if (!technology)
            return lineColour;
        if (inactiveSwitch)
            return kInactiveLineColour;
        return IsOn(technology) ? lineColour : kInactiveLineColour;
    };

    for (int i = 0; i < GetRowCount(); ++i) {
        const CLayoutElementRow& row = *GetRow(i);
        // This colour applies to continuation rows that hold no node. With two nodes and the
        // bypass active, row 1 gives (1 + 1) % 2 = 0 and is active, while row 0 gives 1 and is
        // grey.
        COLORREF colour = !process || breakNodes == 0 || (i + beforeActive) % breakNodes == 0
                              ? kActiveLineColour
                              : kInactiveLineColour;
        const bool holdsBegin = begin && row.IndexOf(begin) >= 0;
        const bool holdsEnd = end && row.IndexOf(end) >= 0;
        if (holdsEnd)
            colour = nodeColour(end, GetBypassLineColor());
        if (holdsBegin)
            colour = nodeColour(begin, GetMainLineColor());

        int left = row.GetX();
        // The line leaves Begin at the right edge of its square, but starts at the centre of End,
        // where the connection from above arrives.
        if (holdsBegin)
            left = begin->GetConnectionPoint().x() + kSquareHalf;
        if (holdsEnd)
            left = end->GetConnectionPoint().x();
        int right = row.GetRight();
        // The right end is decided in sequence and a later match replaces an earlier one, so the
        // order of these tests matters when a row holds several of these elements.
        if (const CLayoutElement* bed = row.FindLastOfClass(ElementKind::LayTable))
            right = bed->GetX() + kCoolingBedLineEnd;
        if (const CLayoutElement* coiler = row.FindLastOfClass(ElementKind::Coiler))
            right = coiler->GetX() + kCoilerLineEnd;
        if (const CLayoutElement* composite = row.FindLastOfClass(ElementKind::CoolingBedAndCoiler)) {
            if (const CLayoutElement* up = composite->FindItemOfClass(ElementKind::SwitchUp))
                right = up->GetX() + up->GetWidth() / 2 - kCompositeLineGap;
        }
        // The line runs up to the right edge of the square of the nested Begin; from there the
        // nested switch draws its own streams.
        if (const CLayoutElement* nested = row.FindLastOfClass(ElementKind::IntermediateSwitch)) {
            const auto* nestedBegin = plat::DynamicDowncast<CIntermediateSwitchBreakBase>(
                nested->FindItemOfClass(ElementKind::IntermediateSwitchBegin));
            if (nestedBegin)
                right = nestedBegin->GetConnectionPoint().x() + kSquareHalf;
        }
        const int y = row.GetCentreY();
        devices::DrawStroke(dc, {{left, y}, {right, y}}, colour);
        // The connection between the streams is drawn with the row of End and in its colour. It
        // starts below the square of Begin so that it does not cover it.
        if (holdsEnd && begin) {
            const QPoint from = begin->GetConnectionPoint();
            const QPoint to = end->GetConnectionPoint();
            devices::DrawStroke(dc, {{from.x(), from.y() + kSquareHalf}, {to.x(), to.y()}}, colour);
        }
    }
}

// Editing ----------------------------------------------------------------------------------------

CLayoutElement* CIntermediateSwitch::EditableItemAtClickPoint() const
{
    // The first item hit in drawing order is taken, and the search does not go on when it turns
    // out to be inactive.
    for (CLayoutElement* item : DrawnItems(*this)) {
        if (!item->HitTest(GetClickX(), GetClickY()))
            continue;
        // The click point is handed on because a nested switch runs this same search with its own
        // stored point.
        item->SetClickPoint(GetClickX(), GetClickY());
        // An item in a switched-off stream is not editable. Begin is exempt, since it must remain
        // reachable while the bypass is active.
        if (item->IsInInactiveBranch(item) && !item->IsOfKind(ElementKind::IntermediateSwitchBegin))
            return nullptr;
        return item;
    }
    return nullptr;
}

int CIntermediateSwitch::EditLayoutParameters(QWidget* parent)
{
    CLayoutElement* item = EditableItemAtClickPoint();
    // The caller can tell from this value that no editable item was hit, as opposed to a result of
    // the dialog.
    return item ? item->EditLayoutParameters(parent) : devices::kEditNotApplicable;
}

int CIntermediateSwitch::EditTechnologyParameters(QWidget* parent)
{
    CLayoutElement* item = EditableItemAtClickPoint();
    return item ? item->EditTechnologyParameters(parent) : devices::kEditNotApplicable;
}

int CIntermediateSwitch::EditHtcGroup(QWidget* parent)
{
    CLayoutElement* item = EditableItemAtClickPoint();
    if (!item)
        return devices::kEditNotApplicable;
    // Any result other than 1 becomes 0, so the caller gets 1, 0 or the value for no item.
    return item->EditHtcGroup(parent) == 1 ? 1 : 0;
}

int CIntermediateSwitch::EditHtcGroupAndSave(QWidget* parent)
{
    CLayoutElement* item = EditableItemAtClickPoint();
    if (!item)
        return devices::kEditNotApplicable;
    return item->EditHtcGroupAndSave(parent) == 1 ? 1 : 0;
}

int CIntermediateSwitch::EditCompoundLayoutParameters(QWidget* parent)
{
    CLayoutElement* item = EditableItemAtClickPoint();
    return item ? item->EditCompoundLayoutParameters(parent) : devices::kEditNotApplicable;
}

int CIntermediateSwitch::EditCompoundTechnologyParameters(QWidget* parent)
{
    CLayoutElement* item = EditableItemAtClickPoint();
    return item ? item->EditCompoundTechnologyParameters(parent) : devices::kEditNotApplicable;
}

int CIntermediateSwitch::EditMeasuringPoints(QWidget* parent)
{
    CLayoutElement* item = EditableItemAtClickPoint();
    // A click on Begin is redirected there to the active node, and a click on End ends without a
    // dialog.
    return item ? item->EditMeasuringPoints(parent) : devices::kEditNotApplicable;
}

void RegisterIntermediateSwitch()
{
    // The runtime classes are registered before the element classes. The switch and its nodes each
    // have their own type name, so all four can be created by name, while the two technologies are
    // registered as runtime classes only.
    for (const plat::RuntimeClass* cls :
         {CIntermediateSwitchBeginTechnology::Class(), CIntermediateSwitchEndTechnology::Class(),
          CIntermediateSwitchBreakBase::Class(), CIntermediateSwitchBegin::Class(),
          CIntermediateSwitchEnd::Class(), CIntermediateSwitch::Class()})
        plat::RuntimeClass::Register(cls);
    RegisterElementClass<CIntermediateSwitch>(GetStringNoSpaces(kSwitchTypeNameId));
    RegisterElementClass<CIntermediateSwitchBreakBase>(GetStringNoSpaces(kBreakBaseTypeNameId));
    RegisterElementClass<CIntermediateSwitchBegin>(GetStringNoSpaces(kBeginTypeNameId));
    RegisterElementClass<CIntermediateSwitchEnd>(GetStringNoSpaces(kEndTypeNameId));
}
