#include "devices/line/UpDownSwitch.h"

#include "devices/line/DeviceSupport.h"
#include "devices/line/SymbolDrawing.h"

#include "model/ElementFactory.h"
#include "model/EndingDevices.h"
#include "model/LayoutQueries.h"

#include "model/base/XmlHelpers.h"
#include "platform/core/Strings.h"

namespace {

// String ids.
constexpr unsigned kUpTypeNameId = 66;
constexpr unsigned kDownTypeNameId = 68;
constexpr unsigned kUpNameId = 1225;
constexpr unsigned kDownNameId = 632;

// Margins of a node with the device after it, and of one without.
constexpr int kSideMargin = 25;
constexpr int kLoneTopMargin = 50;
constexpr int kLoneBottomMargin = 25;
constexpr int kLoneLeftMargin = 10;

// Half the side of the switch square.
constexpr int kSquareHalf = 6;

} // namespace

// ------------------------------------------------------------------------------------------------
// Technologies

const plat::RuntimeClass* CSwitchUpTechnology::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CSwitchUpTechnology>("CSwitchUpTechnology", 0xFFFF, CTechnology::Class());
    return &cls;
}

CSwitchUpTechnology::CSwitchUpTechnology()
{
    CSwitchUpTechnology::SetDefaults();
}

void CSwitchUpTechnology::SetDefaults()
{
    CTechnology::SetDefaults();
    SetContiSwitch(1);
}

const plat::RuntimeClass* CSwitchDownTechnology::Class()
{
    static const plat::RuntimeClass cls = plat::RuntimeClass::Make<CSwitchDownTechnology>(
        "CSwitchDownTechnology", 0xFFFF, CTechnology::Class());
    return &cls;
}

CSwitchDownTechnology::CSwitchDownTechnology()
{
    CSwitchDownTechnology::SetDefaults();
}

void CSwitchDownTechnology::SetDefaults()
{
    CTechnology::SetDefaults();
    SetContiSwitch(0);
}

// ------------------------------------------------------------------------------------------------
// CSwitchNode

const plat::RuntimeClass* CSwitchNode::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CSwitchNode>("CSwitchNode", 0xFFFF, CLayoutElement::Class());
    return &cls;
}

CSwitchNode::CSwitchNode(CLayoutElement* parent) : CLayoutElement(parent) {}

void CSwitchNode::InitSymbolSize()
{
    const CLayoutElement* parent = GetParent();
    if (CLayoutElement* after = parent ? parent->GetChildAfter(this) : nullptr) {
        after->InitSymbolSize();
        SetMargins(kSideMargin, after->GetTopMargin(), kSideMargin, after->GetBottomMargin());
    } else {
        SetMargins(kLoneLeftMargin, kLoneTopMargin, kSideMargin, kLoneBottomMargin);
    }
    CLayoutElement::InitSymbolSize();
}

int CSwitchNode::EditLayoutParameters(QWidget* parent)
{
    return GetParent() ? GetParent()->EditCompoundLayoutParameters(parent) : devices::kEditNotApplicable;
}

int CSwitchNode::EditTechnologyParameters(QWidget* parent)
{
    return GetParent() ? GetParent()->EditCompoundTechnologyParameters(parent) : devices::kEditNotApplicable;
}

COLORREF CSwitchNode::GetCompositeColour() const
{
    return GetParent() ? GetSwitchBranchColour(GetParent()) : kActiveLineColour;
}

bool CSwitchNode::IsCompositeInactive() const
{
    const CLayoutElement* composite = GetParent();
    return composite && composite->IsInInactiveBranch(composite);
}

// ------------------------------------------------------------------------------------------------
// CSwitchUp

const plat::RuntimeClass* CSwitchUp::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CSwitchUp>("CSwitchUp", 0xFFFF, CSwitchNode::Class());
    return &cls;
}

CSwitchUp::CSwitchUp(CLayoutElement* parent) : CSwitchNode(parent)
{
    m_name = plat::LoadString(kUpNameId);
}

CSwitchUp::CSwitchUp(const CSwitchUp& other) : CSwitchNode(nullptr)
{
    CSwitchUp::CopyFrom(other);
}

CTechnology* CSwitchUp::CreateDefaultTechnology()
{
    return devices::AppendCurrentTechnology<CSwitchUpTechnology>(*this);
}

std::string CSwitchUp::GetTypeName() const
{
    return GetStringNoSpaces(kUpTypeNameId);
}

std::string CSwitchUp::GetName() const
{
    const CLayoutElement* layout = FindAncestor(ElementKind::Layout);
    const CLayoutElement* composite = GetParent();
    if (!layout || !composite)
        return plat::LoadString(kUpNameId);
    if (const CLayoutElement* master = FindEndingDeviceById(layout, composite->GetLink()))
        return master->GetName();
    ElementList composites;
    CollectDescendantsOfClass(composites, const_cast<CLayoutElement*>(layout),
                              ElementKind::CoolingBedAndCoiler, false);
    int n = 1;
    for (const CLayoutElement* other : composites) {
        if (other == composite)
            return m_name + " (" + std::to_string(n) + ")";
        if (other->GetLink() < 0 || !FindEndingDeviceById(layout, other->GetLink()))
            ++n;
    }
    return plat::LoadString(kUpNameId);
}

void CSwitchUp::Draw(plat::DC& dc) const
{
    const bool inactive = IsCompositeInactive();
    const COLORREF c = inactive ? kInactiveLineColour : GetCompositeColour();
    const int y = GetY();
    const int xm = GetX() + GetWidth() / 2;
    const CLayoutElement* composite = GetParent();
    const int rowSpacing = composite ? composite->GetRowSpacing() : 0;

    COLORREF down = c;
    COLORREF straight = c;
    if (const CTechnology* technology = GetCurrentTechnology()) {
        if (technology->GetContiSwitch() != 0)
            down = kInactiveLineColour;
        else
            straight = kInactiveLineColour;
    }
    devices::DrawStroke(dc, {{GetX(), y}, {xm, y}}, c);
    devices::DrawFilledRect(dc, plat::Rect{xm, y - kSquareHalf, xm + 2 * kSquareHalf, y + kSquareHalf}, c, 2,
                            c);
    devices::DrawStroke(
        dc, {{xm + kSquareHalf, y + kSquareHalf}, {xm + kSquareHalf, GetBottom() + rowSpacing}}, down);
    devices::DrawStroke(dc, {{xm + 2 * kSquareHalf, y}, {GetRight(), y}}, straight);
}

// ------------------------------------------------------------------------------------------------
// CSwitchDown

const plat::RuntimeClass* CSwitchDown::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CSwitchDown>("CSwitchDown", 0xFFFF, CSwitchNode::Class());
    return &cls;
}

CSwitchDown::CSwitchDown(CLayoutElement* parent) : CSwitchNode(parent)
{
    m_name = plat::LoadString(kDownNameId);
}

CSwitchDown::CSwitchDown(const CSwitchDown& other) : CSwitchNode(nullptr)
{
    CSwitchDown::CopyFrom(other);
}

CTechnology* CSwitchDown::CreateDefaultTechnology()
{
    return devices::AppendCurrentTechnology<CSwitchDownTechnology>(*this);
}

std::string CSwitchDown::GetTypeName() const
{
    return GetStringNoSpaces(kDownTypeNameId);
}

void CSwitchDown::Draw(plat::DC& dc) const
{
    const CTechnology* technology = GetCurrentTechnology();
    const bool inUse = !technology || (technology->GetContiSwitch() == 1 && !IsCompositeInactive());
    const COLORREF colour = inUse ? GetCompositeColour() : kInactiveLineColour;
    const int x = GetX() + GetWidth() / 2 + kSquareHalf;
    devices::DrawStroke(dc, {{x, GetTop()}, {x, GetY()}, {GetRight(), GetY()}}, colour);
}

void RegisterUpDownSwitch()
{
    for (const plat::RuntimeClass* cls : {CSwitchUpTechnology::Class(), CSwitchDownTechnology::Class(),
                                          CSwitchNode::Class(), CSwitchUp::Class(), CSwitchDown::Class()})
        plat::RuntimeClass::Register(cls);
    RegisterElementClass<CSwitchUp>(GetStringNoSpaces(kUpTypeNameId));
    RegisterElementClass<CSwitchDown>(GetStringNoSpaces(kDownTypeNameId));
}
