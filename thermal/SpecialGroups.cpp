#include "thermal/SpecialGroups.h"

#include "thermal/SegmentHtc.h"

#include "model/base/XmlHelpers.h"

#include <cmath>

namespace {

// Schema numbers the classes write.
constexpr int kRollGapSchema = 2;
constexpr int kModelSchema = 2;
constexpr int kWaterBoxSectionSchema = 2;
constexpr int kWaterBoxSchema = 2;

// A roll gap reads its conditions in pairs (one per roll surface state).
constexpr int kRollGapItemsPerCollection = 2;

// The two rows of the parametric water-box table: the coefficient does not depend on the surface
// temperature, so it is spread over the whole working range.
constexpr double kParametricTableLow = 0.0;     // °C
constexpr double kParametricTableHigh = 1200.0; // °C

// The items of the file group's active collection, appended as clones to target `times` times.
// False at the first item that is missing or not a heat item.
bool AppendActiveCollection(CHtcGroup& target, const CHtcGroup& file, long long times)
{
    const long long size = file.GetCountInCollection();
    const long long first = static_cast<long long>(file.GetActiveCollection()) * size;
    for (long long n = 0; n < times; ++n) {
        for (long long j = 0; j < size; ++j) {
            const long long index = first + j;
            if (index < 0 || index >= file.GetItemCount())
                return false;
            const CHtcGroupItem* item = file.GetItem(static_cast<int>(index));
            if (!plat::DynamicDowncast<CHtcGroupHeatItem>(item))
                return false;
            target.AddClone(item);
        }
    }
    return true;
}

} // namespace

// ------------------------------------------------------------------------------------------------
// CHtcGroupRollGap

const plat::RuntimeClass* CHtcGroupRollGap::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CHtcGroupRollGap>("CHtcGroupRollGap", 0xFFFF, CHtcGroupEx::Class());
    return &cls;
}

CHtcGroupRollGap::CHtcGroupRollGap()
{
    ObjectSchema = kRollGapSchema;
}

CHtcGroupRollGap::CHtcGroupRollGap(const CHtcGroupRollGap& other) : CHtcGroupEx(other) {}

std::unique_ptr<CHtcGroup> CHtcGroupRollGap::Clone() const
{
    return std::make_unique<CHtcGroupRollGap>(*this);
}

bool CHtcGroupRollGap::ConvertFromFile(const std::string&, bool&)
{
    CountInCollection = kRollGapItemsPerCollection;
    return true;
}

// ------------------------------------------------------------------------------------------------
// CHtcGroupModel

const plat::RuntimeClass* CHtcGroupModel::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CHtcGroupModel>("CHtcGroupModel", 0xFFFF, CHtcGroupEx::Class());
    return &cls;
}

CHtcGroupModel::CHtcGroupModel()
{
    ObjectSchema = kModelSchema;
}

CHtcGroupModel::CHtcGroupModel(const CHtcGroupModel& other) : CHtcGroupEx(other), Model(other.Model) {}

std::unique_ptr<CHtcGroup> CHtcGroupModel::Clone() const
{
    return std::make_unique<CHtcGroupModel>(*this);
}

bool CHtcGroupModel::IsEqual(const CHtcGroup& other) const
{
    const auto* model = plat::DynamicDowncast<CHtcGroupModel>(&other);
    if (!model || Model != model->Model)
        return false;
    return CHtcGroup::IsEqual(other);
}

void CHtcGroupModel::Copy(const CHtcGroup& other)
{
    CHtcGroup::Copy(other);
    if (const auto* model = plat::DynamicDowncast<CHtcGroupModel>(&other))
        Model = model->Model;
}

bool CHtcGroupModel::WriteGroupValues(const plat::xml::Node& parent) const
{
    return WriteCollectionValues(parent) && WriteXmlInt("Model", Model, parent);
}

bool CHtcGroupModel::ReadGroupValues(const plat::xml::Node& parent, int heatCount)
{
    int count = 0;
    int active = 0;
    if (!ReadCollectionValues(parent, heatCount, count, active))
        return false;
    // Groups stored before the selector existed are standard.
    int model = kHtcModelStandard;
    if (m_storedSchema > 1 && !ReadXmlInt("Model", model, parent))
        return false;
    CountInCollection = count;
    ActiveCollection = active;
    Model = model;
    return true;
}

// ------------------------------------------------------------------------------------------------
// CHtcGroupWaterBoxSection

const plat::RuntimeClass* CHtcGroupWaterBoxSection::Class()
{
    static const plat::RuntimeClass cls = plat::RuntimeClass::Make<CHtcGroupWaterBoxSection>(
        "CHtcGroupWaterBoxSection", 0xFFFF, CHtcGroupEx::Class());
    return &cls;
}

CHtcGroupWaterBoxSection::CHtcGroupWaterBoxSection()
{
    ObjectSchema = kWaterBoxSectionSchema;
}

CHtcGroupWaterBoxSection::CHtcGroupWaterBoxSection(const CHtcGroupWaterBoxSection& other) : CHtcGroupEx(other)
{
}

std::unique_ptr<CHtcGroup> CHtcGroupWaterBoxSection::Clone() const
{
    return std::make_unique<CHtcGroupWaterBoxSection>(*this);
}

bool CHtcGroupWaterBoxSection::ConvertFromFile(const std::string& path, bool& changed)
{
    CHtcGroupWaterBoxSection file;
    if (!file.LoadFromFile(path))
        return false;
    const int fileCount = file.GetCountInCollection();
    const int collections = GetCollectionCount();
    if (CountInCollection == fileCount)
        return true;

    // Every collection the section had becomes the standard file's active collection, so the
    // section keeps as many alternatives as the user made.
    RemoveAll();
    if (!AppendActiveCollection(*this, file, collections))
        return false;
    CountInCollection = fileCount;
    changed = true;
    return true;
}

// ------------------------------------------------------------------------------------------------
// CHtcGroupWaterBox

const plat::RuntimeClass* CHtcGroupWaterBox::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CHtcGroupWaterBox>("CHtcGroupWaterBox", 0xFFFF, CHtcGroupModel::Class());
    return &cls;
}

CHtcGroupWaterBox::CHtcGroupWaterBox()
{
    ObjectSchema = kWaterBoxSchema;
}

CHtcGroupWaterBox::CHtcGroupWaterBox(const CHtcGroupWaterBox& other) : CHtcGroupModel(other) {}

std::unique_ptr<CHtcGroup> CHtcGroupWaterBox::Clone() const
{
    return std::make_unique<CHtcGroupWaterBox>(*this);
}

bool CHtcGroupWaterBox::ConvertFromFile(const std::string& path, bool& changed)
{
    CHtcGroupWaterBox file;
    if (!file.LoadFromFile(path))
        return false;
    const int fileCount = file.GetCountInCollection();
    if (CountInCollection == fileCount)
        return true;

    RemoveAll();
    if (!AppendActiveCollection(*this, file, 1))
        return false;
    ActiveCollection = 0;
    CountInCollection = fileCount;
    changed = true;
    return true;
}

bool CHtcGroupWaterBox::ComputeHtcTable(int i, SHtcTable& table) const
{
    return Model == kHtcModelParametric && CHtcGroupEx::ComputeHtcTable(i, table);
}

bool CHtcGroupWaterBox::GetEmissivity(int i, double& emissivity) const
{
    return Model == kHtcModelParametric && CHtcGroupEx::GetEmissivity(i, emissivity);
}

bool CHtcGroupWaterBox::AddRadiation(SHtcTable& table, double emissivity) const
{
    switch (Model) {
    case kHtcModelStandard:
        return CHtcGroupEx::AddRadiation(table, emissivity);
    case kHtcModelParametric:
        // Water cooling: radiation is negligible beside the water's coefficient.
        return true;
    default:
        return false;
    }
}

bool CHtcGroupWaterBox::ComputeParametricHtc(const SWaterBoxParametricArgs& args, SHtcTable& table)
{
    if (!(args.d1 > 0.0) || !(args.d2 > 0.0) || !(args.P > 0.0))
        return false;
    const double FF = (args.d2 * args.d2) / (args.d1 * args.d1);
    const double alfa = std::pow(FF, args.E1) * args.K1 * args.K2 * std::pow(args.P, args.E2) * args.K3 *
                        std::pow(args.V, args.E3);
    // A negative base with a fractional exponent, or a zero base with a negative one, gives no
    // usable coefficient, nor does a negative factor; the solver must never see it, nor a water
    // temperature that is none.
    if (!IsUsableCoefficient(alfa) || !IsUsableTemperature(args.Tw))
        return false;

    table = SHtcTable{};
    table.ambientTemperature = args.Tw;
    table.count = 2;
    table.T[0] = kParametricTableLow;
    table.alfa[0] = alfa;
    table.T[1] = kParametricTableHigh;
    table.alfa[1] = alfa;
    return true;
}
