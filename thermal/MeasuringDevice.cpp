#include "thermal/MeasuringDevice.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------------------------
// CProfileRows

void CProfileRows::Append(std::span<const double> values)
{
    const std::size_t count = values.size();
    if (m_blocks.empty() || m_blocks.back().size() + count > m_blocks.back().capacity()) {
        m_blocks.emplace_back();
        m_blocks.back().reserve(std::max(kBlockValues, count));
    }
    std::vector<double>& block = m_blocks.back();
    m_rows.push_back({m_blocks.size() - 1, block.size(), count});
    block.insert(block.end(), values.begin(), values.end());
}

std::span<const double> CProfileRows::Row(int i) const
{
    if (i < 0 || i >= Count())
        return {};
    const SRowRef& row = m_rows[static_cast<std::size_t>(i)];
    return std::span<const double>(m_blocks[row.block].data() + row.offset, row.count);
}

void CProfileRows::Clear()
{
    m_blocks.clear();
    m_rows.clear();
}

// ---------------------------------------------------------------------------------------------
// CMeasuringDevice

const plat::RuntimeClass* CMeasuringDevice::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CMeasuringDevice>("CMeasuringDevice", 0xFFFF, plat::Object::Class());
    return &cls;
}

CMeasuringDevice::CMeasuringDevice()
{
    Clear();
}

CMeasuringDevice::~CMeasuringDevice() = default;

void CMeasuringDevice::Reset()
{
    m_profiles.Clear();
    m_times.clear();
    m_positions.clear();
    m_passes.clear();
    m_curves.clear();
    m_finishIndices.clear();
    m_samples.clear();
}

void CMeasuringDevice::Prepare()
{
    m_profiles.Clear();
    m_times.clear();
    m_positions.clear();
}

void CMeasuringDevice::Clear()
{
    m_profiles.Clear();
    m_times.clear();
    m_positions.clear();
    m_nodeCount = 0;
    m_metallurgyCurveId = 0;
}

void CMeasuringDevice::DeleteHistory()
{
    m_profiles.Clear();
    m_curves.clear();
}

void CMeasuringDevice::ResetHistory()
{
    m_profiles.Clear();
    m_curves.clear();
    m_times.clear();
}

int CMeasuringDevice::AddCurve(unsigned id, double depth, int depthMode, int enabled)
{
    if (m_curves.count(id))
        return 0;
    auto curve = std::make_unique<SCurveItem>();
    curve->id = id;
    curve->depth = depth;
    curve->depthMode = depthMode;
    curve->enabled = enabled;
    m_curves.emplace(id, std::move(curve));
    return 1;
}

CMeasuringDevice::SCurveItem* CMeasuringDevice::Curve(unsigned id)
{
    auto it = m_curves.find(id);
    return it == m_curves.end() ? nullptr : it->second.get();
}

const CMeasuringDevice::SCurveItem* CMeasuringDevice::FindCurve(unsigned id) const
{
    auto it = m_curves.find(id);
    return it == m_curves.end() ? nullptr : it->second.get();
}

void CMeasuringDevice::AddCurveValue(unsigned id, double value)
{
    if (SCurveItem* curve = Curve(id))
        curve->values.push_back(value);
}

void CMeasuringDevice::AddProfile(std::span<const double> profile)
{
    if (profile.empty())
        return;
    m_profiles.Append(profile);
    AddCurveValue(kCurveCore, profile.front());
    AddCurveValue(kCurveSurface, profile.back());
}

void CMeasuringDevice::AddAverageTemperature(double value)
{
    AddCurveValue(kCurveAverage, value);
}

double CMeasuringDevice::GetTime(int i) const
{
    return i >= 0 && i < GetTimeCount() ? m_times[static_cast<std::size_t>(i)] : 0.0;
}

double CMeasuringDevice::GetPosition(int i) const
{
    return i >= 0 && i < GetPositionCount() ? m_positions[static_cast<std::size_t>(i)] : 0.0;
}

double CMeasuringDevice::GetSurfaceTemperature(int i) const
{
    const std::span<const double> profile = GetProfile(i);
    return profile.empty() ? 0.0 : profile.back();
}

double CMeasuringDevice::GetCoreTemperature(int i) const
{
    const std::span<const double> profile = GetProfile(i);
    return profile.empty() ? 0.0 : profile.front();
}

double CMeasuringDevice::GetLastTime() const
{
    return m_times.empty() ? 0.0 : m_times.back();
}

double CMeasuringDevice::GetLastPosition() const
{
    return m_positions.empty() ? 0.0 : m_positions.back();
}

double CMeasuringDevice::GetLastAverageTemperature() const
{
    return GetCurveValue(kCurveAverage, GetCurveValueCount(kCurveAverage) - 1);
}

double CMeasuringDevice::GetLastSurfaceTemperature() const
{
    return GetSurfaceTemperature(GetProfileCount() - 1);
}

double CMeasuringDevice::GetLastCoreTemperature() const
{
    return GetCoreTemperature(GetProfileCount() - 1);
}

double CMeasuringDevice::GetCurveValue(unsigned id, int i) const
{
    const SCurveItem* curve = FindCurve(id);
    if (!curve || i < 0 || i >= static_cast<int>(curve->values.size()))
        return -1.0;
    return curve->values[static_cast<std::size_t>(i)];
}

int CMeasuringDevice::GetCurveValueCount(unsigned id) const
{
    const SCurveItem* curve = FindCurve(id);
    return curve ? static_cast<int>(curve->values.size()) : 0;
}

int CMeasuringDevice::IsCurveEnabled(unsigned id) const
{
    const SCurveItem* curve = FindCurve(id);
    return curve ? curve->enabled : 0;
}

std::vector<const CMeasuringDevice::SCurveItem*> CMeasuringDevice::GetCurves() const
{
    std::vector<const SCurveItem*> curves;
    for (const auto& [id, curve] : m_curves)
        curves.push_back(curve.get());
    return curves;
}

int CMeasuringDevice::FindTimeIndex(double t) const
{
    int lo = 0;
    int hi = GetTimeCount() - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const double value = m_times[static_cast<std::size_t>(mid)];
        if (std::fabs(value - t) <= 2.220446e-16)
            return mid;
        if (value < t)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -1;
}

int CMeasuringDevice::FindTimeIndexAtOrAfter(double t) const
{
    for (int i = 0; i < GetTimeCount(); ++i) {
        if (m_times[static_cast<std::size_t>(i)] >= t)
            return i;
    }
    return -1;
}

LODRIX_STRUCT* CMeasuringDevice::AddPassRecord()
{
    auto record = std::make_unique<LODRIX_STRUCT>(m_nodeCount);
    record->active = 1;
    m_passes.push_back(std::move(record));
    return m_passes.back().get();
}

LODRIX_STRUCT* CMeasuringDevice::GetLastPassRecord() const
{
    return m_passes.empty() ? nullptr : m_passes.back().get();
}

LODRIX_STRUCT* CMeasuringDevice::GetPassRecord(int i) const
{
    if (i < 0 || i >= GetPassRecordCount())
        return nullptr;
    LODRIX_STRUCT* record = m_passes[static_cast<std::size_t>(i)].get();
    record->active = 1;
    return record;
}

int CMeasuringDevice::GetFinishTimeIndex(int i) const
{
    return i >= 0 && i < GetFinishTimeIndexCount() ? m_finishIndices[static_cast<std::size_t>(i)] : -1;
}

int CMeasuringDevice::GetLastFinishTimeIndex() const
{
    return m_finishIndices.empty() ? 0 : m_finishIndices.back();
}

const CMeasuringDevice::SMeasuringPoint* CMeasuringDevice::GetMeasuringPoint(int i) const
{
    return i >= 0 && i < GetMeasuringPointCount() ? &m_samples[static_cast<std::size_t>(i)] : nullptr;
}
