#include "thermal/HtcItem.h"

#include "thermal/AirHtc.h"
#include "thermal/HtcGroup.h"
#include "thermal/SegmentHtc.h"

#include "conditions/ConditionValue.h"
#include "conditions/Heat.h"
#include "model/base/Helpers.h"
#include "model/base/XmlHelpers.h"
#include "platform/core/ComError.h"
#include "platform/core/Strings.h"

#include <cmath>

namespace {

// π as the conveyor geometry has always used it.
constexpr double kPi = 3.1415926535897;
// Rows of a cover table: from the air temperature in steps of 50 °C up to this temperature.
constexpr double kCoverTableTop = 1200.0;
constexpr double kCoverTableStep = 50.0;
// Below this air speed the open-cover loops cool by natural convection.
constexpr double kForcedConvectionSpeed = 0.5;
// The schema number the cover items write.
constexpr int kCoverItemSchema = 2;

constexpr unsigned IDS_OPENED_COVERS = 1165;
constexpr unsigned IDS_CLOSED_COVERS = 1167;

template <class T> plat::RuntimeClass MakeItemClass(const char* name, const plat::RuntimeClass* base)
{
    plat::RuntimeClass cls = plat::RuntimeClass::Make<T>(name, 0xFFFF, base);
    // Items are made by their groups, never by name.
    cls.factory = nullptr;
    return cls;
}

// A medium temperature or emissivity is handed on as one number: a constant (an undefined value
// counts as its stored 0). A table or time intervals cannot be reduced to one number without
// guessing the temperature or time it belongs to, so such a value is refused.
bool SingleValueOf(const SConditionValue& value, double& result)
{
    if (ConditionSpace::IsTableCode(value.DependencyCode) ||
        value.DependencyCode == ConditionSpace::DEPENDENCY_INTERVALS)
        return false;
    result = value.Value;
    return true;
}

// Linear lookup in a two-column table kept non-decreasing in its first column.
template <class Row, class X, class Y>
double LookUp(const std::vector<Row>& rows, double x, X first, Y second)
{
    if (rows.empty())
        return 0.0;
    if (x < rows.front().*first)
        return rows.front().*second;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        if (rows[i].*first >= x)
            return InterpolateLinear(rows[i - 1].*first, rows[i].*first, rows[i - 1].*second, rows[i].*second,
                                     x);
    }
    return rows.back().*second;
}

plat::xml::Node AppendElement(const plat::xml::Node& parent, const char* name)
{
    plat::xml::Node element = parent.OwnerDocument().CreateElement(name);
    return parent.AppendChild(element);
}

} // namespace

// ------------------------------------------------------------------------------------------------
// CHtcGroupItem

const plat::RuntimeClass* CHtcGroupItem::Class()
{
    static const plat::RuntimeClass cls =
        MakeItemClass<CHtcGroupItem>("CHtcGroupItem", plat::Object::Class());
    return &cls;
}

HtcItemEditors& GetHtcItemEditors()
{
    static HtcItemEditors editors;
    return editors;
}

// ------------------------------------------------------------------------------------------------
// CHtcGroupHeatItem

const plat::RuntimeClass* CHtcGroupHeatItem::Class()
{
    static const plat::RuntimeClass cls =
        MakeItemClass<CHtcGroupHeatItem>("CHtcGroupHeatItem", CHtcGroupItem::Class());
    return &cls;
}

CHtcGroupHeatItem::CHtcGroupHeatItem() : m_pHeat(std::make_unique<CHeat>()) {}

CHtcGroupHeatItem::CHtcGroupHeatItem(const CHtcGroupHeatItem& other)
    : CHtcGroupItem(other), m_pHeat(other.m_pHeat ? std::make_unique<CHeat>(*other.m_pHeat) : nullptr)
{
}

CHtcGroupHeatItem& CHtcGroupHeatItem::operator=(const CHtcGroupHeatItem& other)
{
    if (this != &other)
        Copy(other);
    return *this;
}

CHtcGroupHeatItem::~CHtcGroupHeatItem() = default;

std::unique_ptr<CHtcGroupItem> CHtcGroupHeatItem::Clone() const
{
    return std::make_unique<CHtcGroupHeatItem>(*this);
}

std::string CHtcGroupHeatItem::GetDescription() const
{
    return m_pHeat ? m_pHeat->GetDescription() : std::string();
}

void CHtcGroupHeatItem::SetDescription(const std::string& text)
{
    if (m_pHeat)
        m_pHeat->SetDescription(text);
}

std::string CHtcGroupHeatItem::GetName() const
{
    return m_pHeat ? m_pHeat->GetName() : std::string();
}

void CHtcGroupHeatItem::SetName(const std::string& text)
{
    if (m_pHeat)
        m_pHeat->SetName(text);
}

int CHtcGroupHeatItem::Edit(QWidget* parent)
{
    const auto& editor = GetHtcItemEditors().heat;
    if (!m_pHeat || !editor)
        return kHtcItemEditCancel;
    return editor(*this, parent) == kHtcItemEditOk ? kHtcItemEditOk : kHtcItemEditCancel;
}

bool CHtcGroupHeatItem::FillArguments(CHtcGroupItemArgs& args) const
{
    auto* heatArgs = plat::DynamicDowncast<CHtcGroupHeatItemArgs>(&args);
    if (!heatArgs || !m_pHeat)
        return false;
    SHtcTable& table = heatArgs->Table;

    double medium = 0.0;
    if (!SingleValueOf(m_pHeat->MTEMP, medium) || !IsUsableTemperature(medium))
        return false;
    table.ambientTemperature = medium;

    const SConditionValue& alpha = m_pHeat->ALPHA;
    switch (alpha.DependencyCode) {
    case ConditionSpace::DEPENDENCY_CONSTANT:
        if (!IsUsableCoefficient(alpha.Value))
            return false;
        table.count = 2;
        table.T[0] = 0.0;
        table.alfa[0] = alpha.Value;
        table.T[1] = 1500.0;
        table.alfa[1] = alpha.Value;
        return true;
    case ConditionSpace::DEPENDENCY_TABLE: {
        // The stock's table holds 50 rows; a longer condition table is refused, never cut or
        // written past the end.
        const std::size_t n = alpha.T.size();
        if (n > static_cast<std::size_t>(kHtcTableRows) || alpha.Y.size() != n)
            return false;
        for (std::size_t i = 0; i < n; ++i) {
            if (!IsUsableTemperature(alpha.T[i]) || !IsUsableCoefficient(alpha.Y[i]))
                return false;
        }
        for (std::size_t i = 0; i < n; ++i) {
            table.T[i] = alpha.T[i];
            table.alfa[i] = alpha.Y[i];
        }
        table.count = static_cast<int>(n);
        return true;
    }
    default:
        return false;
    }
}

bool CHtcGroupHeatItem::GetEmissivity(double& emissivity) const
{
    double value = 0.0;
    if (!m_pHeat || !SingleValueOf(m_pHeat->EMISS, value) || !IsUsableEmissivity(value))
        return false;
    emissivity = value;
    return true;
}

bool CHtcGroupHeatItem::GetMediumTemperature(double& temperature) const
{
    double value = 0.0;
    if (!m_pHeat || !SingleValueOf(m_pHeat->MTEMP, value) || !IsUsableTemperature(value))
        return false;
    temperature = value;
    return true;
}

bool CHtcGroupHeatItem::ReadXml(const plat::xml::Node& node)
{
    bool ok = false;
    CHeat heat(node, &ok);
    if (!ok || !m_pHeat)
        return false;
    *m_pHeat = heat;
    return true;
}

bool CHtcGroupHeatItem::WriteXml(const plat::xml::Node& node) const
{
    return m_pHeat && m_pHeat->WriteXml(node);
}

bool CHtcGroupHeatItem::IsEqual(const CHtcGroupItem& other) const
{
    const auto* item = plat::DynamicDowncast<CHtcGroupHeatItem>(&other);
    if (!item)
        return false;
    if (!m_pHeat || !item->m_pHeat)
        return !m_pHeat && !item->m_pHeat;
    return *m_pHeat == *item->m_pHeat;
}

void CHtcGroupHeatItem::Copy(const CHtcGroupItem& other)
{
    const auto* item = plat::DynamicDowncast<CHtcGroupHeatItem>(&other);
    if (!item || item == this)
        return;
    if (!item->m_pHeat)
        m_pHeat.reset();
    else if (m_pHeat)
        *m_pHeat = *item->m_pHeat;
    else
        m_pHeat = std::make_unique<CHeat>(*item->m_pHeat);
}

void CHtcGroupHeatItem::SetHeat(std::unique_ptr<CHeat> heat)
{
    m_pHeat = std::move(heat);
}

// ------------------------------------------------------------------------------------------------
// CHtcGroupStelmorBaseItem

const plat::RuntimeClass* CHtcGroupStelmorBaseItem::Class()
{
    static const plat::RuntimeClass cls =
        MakeItemClass<CHtcGroupStelmorBaseItem>("CHtcGroupStelmorBaseItem", CHtcGroupItem::Class());
    return &cls;
}

bool CHtcGroupStelmorBaseItem::GetEmissivity(double& emissivity) const
{
    if (!IsUsableEmissivity(Emissivity))
        return false;
    emissivity = Emissivity;
    return true;
}

bool CHtcGroupStelmorBaseItem::ReadXml(const plat::xml::Node& node)
{
    int schema = 0;
    if (!ReadXmlInt("ObjectSchema", schema, node))
        schema = 0;
    ObjectSchema = schema;

    double airTemperature = 0.0;
    double emissivity = 0.0;
    std::string description;
    if (!ReadXmlDouble("AirTemperature", airTemperature, node) ||
        !ReadXmlDouble("Emissivity", emissivity, node) || !ReadXmlString("Description", description, node))
        return false;
    AirTemperature = airTemperature;
    Emissivity = emissivity;
    SetDescription(DecodeLineBreaks(description));
    return true;
}

bool CHtcGroupStelmorBaseItem::WriteXml(const plat::xml::Node& node) const
{
    return WriteXmlInt("ObjectSchema", ObjectSchema, node) &&
           WriteXmlDouble("AirTemperature", AirTemperature, node) &&
           WriteXmlDouble("Emissivity", Emissivity, node) &&
           WriteXmlString("Description", EncodeLineBreaks(GetDescription()), node);
}

bool CHtcGroupStelmorBaseItem::IsEqual(const CHtcGroupItem& other) const
{
    const auto* item = plat::DynamicDowncast<CHtcGroupStelmorBaseItem>(&other);
    return item && AirTemperature == item->AirTemperature && Emissivity == item->Emissivity &&
           GetDescription() == item->GetDescription();
}

void CHtcGroupStelmorBaseItem::Copy(const CHtcGroupItem& other)
{
    const auto* item = plat::DynamicDowncast<CHtcGroupStelmorBaseItem>(&other);
    if (!item)
        return;
    ObjectSchema = item->ObjectSchema;
    AirTemperature = item->AirTemperature;
    Emissivity = item->Emissivity;
    Description = item->Description;
}

bool CHtcGroupStelmorBaseItem::ComputePackingFactor(const CHtcGroupStelmorItemArgs& args, double Kp,
                                                    double& factor) const
{
    if (!(args.InletSpeed > 0.0) || !(args.SectionSpeed > 0.0) || !(args.LoopDiameter > 0.0) ||
        !(args.WireDiameter > 0.0))
        return false;

    // Loop pitch: the distance between successive loops on the conveyor, in millimetres.
    const double pitch = args.LoopDiameter * 1000.0 * kPi * args.SectionSpeed / args.InletSpeed;
    const double pitchToWire = pitch / (args.WireDiameter * 1000.0);
    const double pitchFactor = pitchToWire < 5.0 ? 0.2 * pitchToWire : 1.0;

    double positionFactor = 0.0;
    if (args.CentreOfLoops != 0)
        positionFactor = pitch >= 40.0 ? 1.0 : pitch * (Kp * 0.01) * args.Kc * 2.45;
    else
        positionFactor = pitch * (Kp * 0.01) * args.Kb * 0.13;

    factor = pitchFactor * positionFactor;
    if (factor > 1.0)
        factor = 1.0;
    return factor > 0.0;
}

bool CHtcGroupStelmorBaseItem::FillCoverRows(SHtcTable& table,
                                             const std::function<double(double)>& convective, double packing,
                                             double radiation) const
{
    if (!IsUsableTemperature(AirTemperature) || !IsUsableEmissivity(Emissivity))
        return false;
    const double t0 = AirTemperature;
    // The rows after the first lie on the 50 °C grid that ends at 1200 °C.
    const double grid =
        kCoverTableTop - std::floor(std::fabs(kCoverTableTop - t0) / kCoverTableStep) * kCoverTableStep;

    int rows = 0;
    double t = t0;
    while (t <= kCoverTableTop) {
        if (rows == kHtcTableRows)
            return false;
        const double hc = convective(t);
        if (!(hc > 0.0))
            return false;
        const double hr = RadiationHtcAir(t, AirTemperature, Emissivity) * packing * radiation;
        // Correction factors from the settings can still make a row unusable.
        if (!IsUsableCoefficient(hc + hr))
            return false;
        table.T[rows] = t;
        table.alfa[rows] = hc + hr;
        ++rows;
        t = (rows == 1 && t0 < grid) ? grid : t + kCoverTableStep;
    }
    table.count = rows;
    return true;
}

// ------------------------------------------------------------------------------------------------
// CHtcGroupStelmorClosedCoverItem

const plat::RuntimeClass* CHtcGroupStelmorClosedCoverItem::Class()
{
    static const plat::RuntimeClass cls = MakeItemClass<CHtcGroupStelmorClosedCoverItem>(
        "CHtcGroupStelmorClosedCoverItem", CHtcGroupStelmorBaseItem::Class());
    return &cls;
}

CHtcGroupStelmorClosedCoverItem::CHtcGroupStelmorClosedCoverItem() : m_airTable{{0.0, 0.0}, {100.0, 0.0}}
{
    AirTemperature = 20.0;
    Emissivity = 0.0;
}

std::unique_ptr<CHtcGroupItem> CHtcGroupStelmorClosedCoverItem::Clone() const
{
    return std::make_unique<CHtcGroupStelmorClosedCoverItem>(*this);
}

std::string CHtcGroupStelmorClosedCoverItem::GetName() const
{
    return plat::LoadString(IDS_CLOSED_COVERS);
}

int CHtcGroupStelmorClosedCoverItem::Edit(QWidget* parent)
{
    const CHtcGroupStelmorClosedCoverItem before(*this);
    const auto& dialog = GetHtcItemEditors().closedCover;
    const int result = dialog ? dialog(*this, parent) : kHtcItemEditCancel;
    if (result != kHtcItemEditOk)
        Copy(before);
    return result;
}

bool CHtcGroupStelmorClosedCoverItem::FillArguments(CHtcGroupItemArgs& args) const
{
    auto* closed = plat::DynamicDowncast<CHtcGroupStelmorClosedCoversArgs>(&args);
    if (!closed)
        return false;
    double packing = 0.0;
    if (!ComputePackingFactor(*closed, closed->KpSC, packing))
        return false;

    const double ambient =
        UseAirTable != 0 ? GetAirTemperatureAt(closed->SurfaceTemperature) : AirTemperature;
    if (!IsUsableTemperature(ambient))
        return false;
    closed->Table.ambientTemperature = ambient;
    const double diameter = closed->WireDiameter;
    const double natural = closed->NaturalConvection;
    // The coefficients use the item's air temperature even when the ambient comes from the table.
    return FillCoverRows(
        closed->Table,
        [&](double t) { return NaturalConvectionChurchillChu(t, AirTemperature, diameter) * natural; },
        packing, closed->Radiation);
}

bool CHtcGroupStelmorClosedCoverItem::ReadXml(const plat::xml::Node& node)
{
    try {
        if (!CHtcGroupStelmorBaseItem::ReadXml(node))
            return false;
        if (ObjectSchema >= 1) {
            plat::xml::Node rows = node.FirstChildElement("AirSurfaceTemperItems");
            if (!rows)
                return false;
            m_airTable.clear();
            for (const plat::xml::Node& row : rows.Children()) {
                if (!row.IsElement() || row.Name() != "AirSurfaceTemperItem")
                    continue;
                SAirSurfaceTemperItem item;
                if (!ReadXmlDouble("SurfaceTemperature", item.SurfaceTemperature, row) ||
                    !ReadXmlDouble("AirTemperature", item.AirTemperature, row))
                    return false;
                m_airTable.push_back(item);
            }
        }
        if (ObjectSchema >= 2 && !ReadXmlInt("UseAirTable", UseAirTable, node))
            return false;
        return true;
    } catch (const plat::ComError&) {
        return false;
    }
}

bool CHtcGroupStelmorClosedCoverItem::WriteXml(const plat::xml::Node& node) const
{
    try {
        ObjectSchema = kCoverItemSchema;
        if (!CHtcGroupStelmorBaseItem::WriteXml(node))
            return false;
        plat::xml::Node rows = AppendElement(node, "AirSurfaceTemperItems");
        for (const SAirSurfaceTemperItem& item : m_airTable) {
            plat::xml::Node row = AppendElement(rows, "AirSurfaceTemperItem");
            if (!WriteXmlDouble("SurfaceTemperature", item.SurfaceTemperature, row) ||
                !WriteXmlDouble("AirTemperature", item.AirTemperature, row))
                return false;
        }
        return WriteXmlInt("UseAirTable", UseAirTable, node);
    } catch (const plat::ComError&) {
        return false;
    }
}

bool CHtcGroupStelmorClosedCoverItem::IsEqual(const CHtcGroupItem& other) const
{
    const auto* item = plat::DynamicDowncast<CHtcGroupStelmorClosedCoverItem>(&other);
    if (!item || UseAirTable != item->UseAirTable || m_airTable.size() != item->m_airTable.size())
        return false;
    for (std::size_t i = 0; i < m_airTable.size(); ++i) {
        if (DoublesDiffer(m_airTable[i].SurfaceTemperature, item->m_airTable[i].SurfaceTemperature) ||
            DoublesDiffer(m_airTable[i].AirTemperature, item->m_airTable[i].AirTemperature))
            return false;
    }
    return CHtcGroupStelmorBaseItem::IsEqual(other);
}

void CHtcGroupStelmorClosedCoverItem::Copy(const CHtcGroupItem& other)
{
    const auto* item = plat::DynamicDowncast<CHtcGroupStelmorClosedCoverItem>(&other);
    if (!item)
        return;
    m_airTable = item->m_airTable;
    UseAirTable = item->UseAirTable;
    CHtcGroupStelmorBaseItem::Copy(other);
}

double CHtcGroupStelmorClosedCoverItem::GetAirTemperatureAt(double surfaceTemperature) const
{
    return LookUp(m_airTable, surfaceTemperature, &SAirSurfaceTemperItem::SurfaceTemperature,
                  &SAirSurfaceTemperItem::AirTemperature);
}

// ------------------------------------------------------------------------------------------------
// CHtcGroupStelmorOpenCoverItem

const plat::RuntimeClass* CHtcGroupStelmorOpenCoverItem::Class()
{
    static const plat::RuntimeClass cls = MakeItemClass<CHtcGroupStelmorOpenCoverItem>(
        "CHtcGroupStelmorOpenCoverItem", CHtcGroupStelmorBaseItem::Class());
    return &cls;
}

CHtcGroupStelmorOpenCoverItem::CHtcGroupStelmorOpenCoverItem() : m_airItems{{0.0, 0.0}, {100.0, 0.0}}
{
    AirTemperature = 20.0;
    Emissivity = 0.8;
}

std::unique_ptr<CHtcGroupItem> CHtcGroupStelmorOpenCoverItem::Clone() const
{
    return std::make_unique<CHtcGroupStelmorOpenCoverItem>(*this);
}

std::string CHtcGroupStelmorOpenCoverItem::GetName() const
{
    return plat::LoadString(IDS_OPENED_COVERS);
}

int CHtcGroupStelmorOpenCoverItem::Edit(QWidget* parent)
{
    const CHtcGroupStelmorOpenCoverItem before(*this);
    const auto& dialog = GetHtcItemEditors().openCover;
    const int result = dialog ? dialog(*this, parent) : kHtcItemEditCancel;
    if (result != kHtcItemEditOk)
        Copy(before);
    return result;
}

bool CHtcGroupStelmorOpenCoverItem::FillArguments(CHtcGroupItemArgs& args) const
{
    auto* opened = plat::DynamicDowncast<CHtcGroupStelmorOpenedCoversArgs>(&args);
    if (!opened)
        return false;
    const double Kp = opened->FanIntensity != 0.0 ? opened->KpFC : opened->KpAC;
    double packing = 0.0;
    if (!ComputePackingFactor(*opened, Kp, packing))
        return false;

    opened->Table.ambientTemperature = AirTemperature;
    const double speed =
        UseTable != 0 ? GetAirSpeedAt(opened->FanIntensity) : AirSpeed * opened->FanIntensity * 0.01;
    const double diameter = opened->WireDiameter;
    auto convective = [&](double t) {
        if (speed < kForcedConvectionSpeed)
            return NaturalConvectionChurchillChu(t, AirTemperature, diameter) * opened->NaturalConvection;
        return ForcedConvectionChurchillBernstein(t, AirTemperature, diameter, speed) *
               opened->ForceConvection;
    };
    return FillCoverRows(opened->Table, convective, packing, opened->Radiation);
}

bool CHtcGroupStelmorOpenCoverItem::ReadXml(const plat::xml::Node& node)
{
    try {
        if (!CHtcGroupStelmorBaseItem::ReadXml(node))
            return false;
        if (ObjectSchema >= 1) {
            int useTable = 0;
            double airSpeed = 0.0;
            if (!ReadXmlInt("UseTable", useTable, node) || !ReadXmlDouble("AirSpeed", airSpeed, node))
                return false;
            UseTable = useTable;
            AirSpeed = airSpeed;
        }
        m_airItems.clear();
        plat::xml::Node rows = node.FirstChildElement("AirItems");
        if (!rows)
            return false;
        for (const plat::xml::Node& row : rows.Children()) {
            if (!row.IsElement() || row.Name() != "AirItem")
                continue;
            SAirSpeedItem item;
            if (!ReadXmlDouble("Speed", item.Speed, row) ||
                !ReadXmlDouble("FanIntesity", item.FanIntensity, row))
                return false;
            m_airItems.push_back(item);
        }
        return true;
    } catch (const plat::ComError&) {
        return false;
    }
}

bool CHtcGroupStelmorOpenCoverItem::WriteXml(const plat::xml::Node& node) const
{
    try {
        if (!WriteXmlInt("UseTable", UseTable, node) || !WriteXmlDouble("AirSpeed", AirSpeed, node))
            return false;
        plat::xml::Node rows = AppendElement(node, "AirItems");
        for (const SAirSpeedItem& item : m_airItems) {
            plat::xml::Node row = AppendElement(rows, "AirItem");
            if (!WriteXmlDouble("Speed", item.Speed, row) ||
                !WriteXmlDouble("FanIntesity", item.FanIntensity, row))
                return false;
        }
        ObjectSchema = kCoverItemSchema;
        return CHtcGroupStelmorBaseItem::WriteXml(node);
    } catch (const plat::ComError&) {
        return false;
    }
}

bool CHtcGroupStelmorOpenCoverItem::IsEqual(const CHtcGroupItem& other) const
{
    const auto* item = plat::DynamicDowncast<CHtcGroupStelmorOpenCoverItem>(&other);
    if (!item || m_airItems.size() != item->m_airItems.size() || UseTable != item->UseTable ||
        DoublesDiffer(AirSpeed, item->AirSpeed))
        return false;
    for (std::size_t i = 0; i < m_airItems.size(); ++i) {
        if (DoublesDiffer(m_airItems[i].FanIntensity, item->m_airItems[i].FanIntensity) ||
            DoublesDiffer(m_airItems[i].Speed, item->m_airItems[i].Speed))
            return false;
    }
    return CHtcGroupStelmorBaseItem::IsEqual(other);
}

void CHtcGroupStelmorOpenCoverItem::Copy(const CHtcGroupItem& other)
{
    const auto* item = plat::DynamicDowncast<CHtcGroupStelmorOpenCoverItem>(&other);
    if (!item)
        return;
    UseTable = item->UseTable;
    AirSpeed = item->AirSpeed;
    m_airItems = item->m_airItems;
    CHtcGroupStelmorBaseItem::Copy(other);
}

double CHtcGroupStelmorOpenCoverItem::GetAirSpeedAt(double fanIntensity) const
{
    return LookUp(m_airItems, fanIntensity, &SAirSpeedItem::FanIntensity, &SAirSpeedItem::Speed);
}

// ------------------------------------------------------------------------------------------------
// The device-facing entry

bool GetHtcTableOfGroup(const CHtcGroup* group, SHtcTable& table, double& emissivity, int tableIndex,
                        int emissivityIndex)
{
    const auto* groupEx = plat::DynamicDowncast<CHtcGroupEx>(group);
    if (!groupEx)
        return false;
    return groupEx->ComputeHtcTable(tableIndex, table) &&
           groupEx->GetEmissivity(emissivityIndex, emissivity) && groupEx->AddRadiation(table, emissivity);
}

bool GetHtcTable(const CHtcGroup* group, SHtcTable& table, double& emissivity, int index)
{
    return GetHtcTableOfGroup(group, table, emissivity, index, index);
}
