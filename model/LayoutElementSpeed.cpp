// The speed protocol of the line elements: speeds live in the current technologies of the devices,
// and neighbouring devices are tied together by constant mass flow through the stock sections.

#include "model/LayoutElement.h"

#include "model/Technology.h"

#include "materials/SlabRecord.h"

#include <cmath>
#include <stdexcept>

namespace {

// Below these a speed counts as none and an area as no section.
constexpr double kNoSpeed = 1e-5;
constexpr double kNoArea = 1e-12;

// The speed field that the base reads from an element's current technology.
struct SSpeedField {
    ElementKind element;
    TechnologyKind technology;
    const char* name;
};

constexpr SSpeedField kSpeedFields[] = {
    {ElementKind::Roller, TechnologyKind::RollerTechnology, "RollerSpeed"},
    {ElementKind::RollGap, TechnologyKind::RollGapTechnology, "StockExitSpeed"},
    {ElementKind::WaterBoxSection, TechnologyKind::WaterBoxSectionTechnology, "WBSectionSpeed"},
    {ElementKind::StelmorSection, TechnologyKind::StelmorSectionTechnology, "StSectSpeed"},
};

// The devices through which the stock passes and that take the stock speed.
constexpr SSpeedField kPassThroughFields[] = {
    {ElementKind::InductionHeater, TechnologyKind::InductionHeaterTechnology, "InductionHeaterSpeed"},
    {ElementKind::Descaler, TechnologyKind::DescalerTechnology, "DescalerSpeed"},
    {ElementKind::ThermoRoller, TechnologyKind::ThermoRollerTechnology, "RollerSpeed"},
};

bool IsSwitch(const CLayoutElement* element)
{
    return element->IsOfKind(ElementKind::IntermediateSwitch);
}

// The pass of a roll-pass technology is active while "RollGapSwitch" is on.
bool IsPassActive(const CTechnology& technology)
{
    int on = 0;
    return technology.GetIntValue("RollGapSwitch", on) && on != 0;
}

double Reduction(const CTechnology& technology)
{
    double reduction = 0.0;
    technology.GetDoubleValue("Reduction", reduction);
    return reduction;
}

} // namespace

bool CLayoutElement::GetTechnologySpeedField(double& speed) const
{
    for (const SSpeedField& field : kSpeedFields) {
        if (!IsOfKind(field.element))
            continue;
        speed = 0.0;
        if (const CTechnology* technology = GetCurrentTechnologyOfKind(field.technology))
            technology->GetDoubleValue(field.name, speed);
        return true;
    }
    return false;
}

double CLayoutElement::GetSpeed() const
{
    double speed = 0.0;
    if (GetTechnologySpeedField(speed))
        return speed;
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        const double childSpeed = (*it)->GetSpeed();
        if (childSpeed > 0.0)
            return childSpeed;
    }
    return 0.0;
}

double CLayoutElement::GetDownstreamSpeed() const
{
    if (!m_parent)
        return 0.0;
    const CLayoutElement* level = this;
    while (true) {
        for (const CLayoutElement* element = level; element; element = element->GetNext()) {
            if (IsSwitch(element))
                continue;
            const double speed = element->GetSpeed();
            if (speed > 0.0)
                return speed;
            if (element->GetContiSwitch() == 0)
                return 0.0;
        }
        // On from the parent itself, unless that is the layout root, which is never asked.
        const CLayoutElement* parent = level->m_parent;
        if (!parent || !parent->m_parent)
            return 0.0;
        level = parent;
    }
}

double CLayoutElement::GetSpeedByContinuity() const
{
    const double speed = GetDownstreamSpeed();
    const double exitArea = GetExitArea();
    const double entryArea = GetEntryArea();
    if (!(entryArea > kNoArea))
        return 0.0;
    if (m_parent && m_parent->IsOfKind(ElementKind::Layout) && m_parent->GetLastChild() == this) {
        // The only device of a line has no device before it to take the speed from.
        const CLayoutElement* previous = m_parent->GetChildBefore(this);
        return previous ? previous->GetDownstreamSpeed() : 0.0;
    }
    return speed * exitArea / entryArea;
}

double CLayoutElement::GetReferenceSpeed() const
{
    return GetSpeedByContinuity();
}

void CLayoutElement::SetTechnologySpeed(double& speed, double& area)
{
    if (IsOfKind(ElementKind::Roller)) {
        if (CTechnology* technology = GetCurrentTechnologyOfKind(TechnologyKind::RollerTechnology))
            technology->SetDoubleValue("RollerSpeed", speed);
    } else if (IsOfKind(ElementKind::RollGap)) {
        if (CTechnology* technology = GetCurrentTechnologyOfKind(TechnologyKind::RollGapTechnology)) {
            if (IsPassActive(*technology)) {
                const double exitArea = (1.0 - Reduction(*technology)) * area;
                const double exitSpeed = speed * area / exitArea;
                // A pass that leaves no section gives no speed to write.
                if (std::isfinite(exitSpeed)) {
                    technology->SetDoubleValue("StockExitSpeed", exitSpeed);
                    speed = exitSpeed;
                    area = exitArea;
                }
            } else {
                technology->SetDoubleValue("StockExitSpeed", speed);
            }
        }
    } else if (IsOfKind(ElementKind::WaterBoxSection)) {
        if (CTechnology* technology = GetCurrentTechnologyOfKind(TechnologyKind::WaterBoxSectionTechnology))
            technology->SetDoubleValue("WBSectionSpeed", speed);
    }
    for (const auto& child : m_children)
        child->SetTechnologySpeed(speed, area);
}

void CLayoutElement::PropagateSpeedByContinuity(double speed)
{
    for (CLayoutElement* element = this; element; element = element->GetPrevious()) {
        if (IsSwitch(element))
            continue;
        if (element != this && element->GetContiSwitch() == 0)
            break;
        const double entryArea = element->GetEntryArea();
        const double entrySpeed = speed * element->GetExitArea() / entryArea;
        if (!std::isfinite(entrySpeed))
            break;
        speed = entrySpeed;
        double subtreeSpeed = speed;
        double subtreeArea = entryArea;
        element->SetTechnologySpeed(subtreeSpeed, subtreeArea);
    }
}

void CLayoutElement::ApplySpeeds(double& stockSpeed, double& rollerSpeed)
{
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        (*it)->ApplySpeeds(stockSpeed, rollerSpeed);

    if (IsOfKind(ElementKind::RollGap)) {
        if (CTechnology* technology = GetCurrentTechnologyOfKind(TechnologyKind::RollGapTechnology)) {
            if (IsPassActive(*technology)) {
                technology->SetDoubleValue("StockExitSpeed", stockSpeed);
                stockSpeed = (1.0 - Reduction(*technology)) * stockSpeed;
                rollerSpeed = stockSpeed;
            } else {
                technology->SetDoubleValue("StockExitSpeed", rollerSpeed);
            }
        }
        return;
    }
    for (const SSpeedField& field : kPassThroughFields) {
        if (!IsOfKind(field.element))
            continue;
        if (CTechnology* technology = GetCurrentTechnologyOfKind(field.technology))
            technology->SetDoubleValue(field.name, stockSpeed);
        if (GetContiSwitch() == 0)
            rollerSpeed = stockSpeed;
        return;
    }
    if (IsOfKind(ElementKind::WaterBoxSection)) {
        if (CTechnology* technology = GetCurrentTechnologyOfKind(TechnologyKind::WaterBoxSectionTechnology))
            technology->SetDoubleValue("WBSectionSpeed", rollerSpeed);
        return;
    }
    if (IsOfKind(ElementKind::ReversingInterstandCooling)) {
        if (auto* list = plat::DynamicDowncast<CReversingTechnology>(GetCurrentTechnology())) {
            for (int i = 0; i < list->GetPasses().GetCount(); ++i) {
                CTechnology* pass = list->GetPasses().GetAt(i);
                if (pass->IsOfKind(TechnologyKind::RollerTechnology))
                    pass->SetDoubleValue("RollerSpeed", rollerSpeed);
            }
        }
        return;
    }
    if (IsOfKind(ElementKind::Roller) || IsOfKind(ElementKind::InterstandCooling)) {
        if (CTechnology* technology = GetCurrentTechnologyOfKind(TechnologyKind::RollerTechnology))
            technology->SetDoubleValue("RollerSpeed", rollerSpeed);
    }
}

void CLayoutElement::PropagateSpeedUpstream(double stockSpeed, double rollerSpeed)
{
    for (CLayoutElement* element = this; element; element = element->GetPrevious()) {
        if (IsSwitch(element))
            continue;
        if (element != this && element->GetContiSwitch() == 0)
            break;
        element->ApplySpeeds(stockSpeed, rollerSpeed);
    }
}

bool CLayoutElement::SetSpeeds(double stockSpeed, double rollerSpeed)
{
    if (!(rollerSpeed > kNoSpeed))
        return true;
    const CLayoutElement* layout = FindAncestor(ElementKind::Layout);
    if (!layout)
        return false;
    const CSlabDbRecord* slab = layout->GetSlabRecord();
    if (!slab || slab->GetCrossSectionArea() < kNoArea)
        return false;
    PropagateSpeedUpstream(stockSpeed, rollerSpeed);
    return true;
}

void CLayoutElement::SetSpeedsDecoupled(double stockSpeed, double rollerSpeed)
{
    CLayoutElement* previous = GetPrevious();
    if (!previous) {
        SetSpeeds(stockSpeed, rollerSpeed);
        return;
    }
    const int remembered = previous->GetContiSwitch();
    previous->SetContiSwitch(0);
    SetSpeeds(stockSpeed, rollerSpeed);
    previous->SetContiSwitch(remembered);
}

bool CLayoutElement::IsContiSwitchOff() const
{
    const CTechnology* technology = GetCurrentTechnology();
    return technology && technology->GetContiSwitch() == 0;
}

bool CLayoutElement::IsInInactiveBranch(const CLayoutElement*) const
{
    return m_parent ? m_parent->IsInInactiveBranch(this) : false;
}

bool CLayoutElement::IsContiSwitchOn() const
{
    return true;
}

int CLayoutElement::GetContiSwitch() const
{
    const CLayoutElement* roller = FindRoller();
    const CTechnology* technology = (roller ? roller : this)->GetCurrentTechnology();
    return technology ? technology->GetContiSwitch() : CTechnology::kDefaultContiSwitch;
}

void CLayoutElement::SetContiSwitch(int value)
{
    const CLayoutElement* roller = FindRoller();
    if (CTechnology* technology = (roller ? roller : this)->GetCurrentTechnology())
        technology->SetContiSwitch(value);
}

double CLayoutElement::GetNextSpeed() const
{
    const CLayoutElement* next = GetNext();
    return next ? next->GetSpeedByContinuity() : 0.0;
}

double CLayoutElement::GetPreviousSpeed() const
{
    for (const CLayoutElement* element = GetPrevious(); element; element = element->GetPrevious()) {
        if (!IsSwitch(element))
            return element->GetDownstreamSpeed();
    }
    return 0.0;
}

double CLayoutElement::GetExitArea() const
{
    const CLayoutElement* layout = FindAncestor(ElementKind::Layout);
    return layout ? layout->GetStockArea(*this, false, true) : -1.0;
}

double CLayoutElement::GetEntryArea() const
{
    const CLayoutElement* layout = FindAncestor(ElementKind::Layout);
    return layout ? layout->GetStockArea(*this, true, true) : -1.0;
}

void CLayoutElement::CollectLeavesUntil(std::vector<CLayoutElement*>& list, const CLayoutElement* target,
                                        int& state) const
{
    if (state == 2)
        return;
    if (this == target) {
        if (state == 1) {
            for (const auto& child : m_children)
                child->CollectLeavesUntil(list, target, state);
        }
        state = 2;
        return;
    }
    if (m_children.empty())
        list.push_back(const_cast<CLayoutElement*>(this));
    for (const auto& child : m_children)
        child->CollectLeavesUntil(list, target, state);
}

double CLayoutElement::GetSectionArea(bool entrySide) const
{
    const CLayoutElement* layout = FindAncestor(ElementKind::Layout);
    if (!layout)
        return -1.0;
    const CSlabDbRecord* slab = layout->GetSlabRecord();
    double area = slab ? slab->GetCrossSectionArea() : 0.0;
    std::vector<CLayoutElement*> leaves;
    int state = entrySide ? 0 : 1;
    layout->CollectLeavesUntil(leaves, this, state);
    for (const CLayoutElement* leaf : leaves) {
        if (!leaf->IsOfKind(ElementKind::RollGap))
            continue;
        const CTechnology* technology = leaf->GetCurrentTechnologyOfKind(TechnologyKind::RollGapTechnology);
        if (technology && IsPassActive(*technology))
            area *= 1.0 - Reduction(*technology);
    }
    return area;
}

double CLayoutElement::GetStockVolume() const
{
    for (const CLayoutElement* element = GetPrevious(); element; element = element->GetPrevious()) {
        if (const CLayoutElement* layout = element->FindAncestor(ElementKind::Layout))
            return layout->GetStockLengthAt(*element, true) * element->GetExitArea();
    }
    return 0.0;
}

double CLayoutElement::GetRollerLength() const
{
    const CLayoutElement* roller = FindRoller();
    return roller ? roller->GetOwnRollerLength() : 0.0;
}

void CLayoutElement::SetRollerLength(double length)
{
    if (CLayoutElement* roller = FindRoller())
        roller->SetOwnRollerLength(length);
}

void CLayoutElement::ApplyPassDesign(const std::vector<SPassDesignRow>& rows, int& rowIndex,
                                     double& previousArea)
{
    for (const auto& child : m_children)
        child->ApplyPassDesign(rows, rowIndex, previousArea);
    if (!IsOfKind(ElementKind::Stand))
        return;
    if (rowIndex < 0 || rowIndex >= static_cast<int>(rows.size()))
        throw std::invalid_argument("pass-design rows run out before the stands");
    const SPassDesignRow& row = rows[static_cast<std::size_t>(rowIndex)];

    if (const CLayoutElement* roller = FindRoller()) {
        if (CTechnology* technology = roller->GetCurrentTechnology())
            technology->SetDoubleValue("RollerSpeed", row.Speed);
    }
    const CLayoutElement* rollGap = nullptr;
    for (const auto& child : m_children) {
        if (child->IsOfKind(ElementKind::RollGap)) {
            rollGap = child.get();
            break;
        }
    }
    CTechnology* pass =
        rollGap ? rollGap->GetCurrentTechnologyOfKind(TechnologyKind::RollGapTechnology) : nullptr;
    if (pass) {
        const double exitArea = row.ExitArea / 1e6;
        pass->SetDoubleValue("Reduction", 1.0 - exitArea / previousArea);
        previousArea = exitArea;
        pass->SetDoubleValue("StockExitSpeed", row.Speed);
        pass->SetDoubleValue("GrooveLengthA", row.GrooveLengthA / 1000.0);
        pass->SetDoubleValue("GrooveLengthB", row.GrooveLengthB / 1000.0);
        pass->SetDoubleValue("GrooveRadius", row.GrooveRadius / 1000.0);
        pass->SetDoubleValue("RollDiaMax", row.RollDiaMax / 1000.0);
        pass->SetDoubleValue("RollDiaMin", row.RollDiaMin / 1000.0);
        pass->SetIntValue("ShapeType", row.ShapeType);
        pass->SetContiSwitch(row.ContiSwitch);
        pass->SetIntValue("RollGapSwitch", row.Active);
        if (row.GrooveLengthA == 0.0 && row.GrooveLengthB == 0.0 && row.GrooveRadius == 0.0 &&
            row.RollDiaMin == 0.0)
            pass->SetIntValue("ComputeDiameterFlag", 0);
    }
    if (row.ContiSwitch == 0) {
        for (CLayoutElement* element = m_parent; element && element->m_parent; element = element->m_parent) {
            if (element->IsOfKind(ElementKind::Mill) || element->IsOfKind(ElementKind::Loop)) {
                element->SetContiSwitch(0);
                break;
            }
        }
    }
    ++rowIndex;
}
