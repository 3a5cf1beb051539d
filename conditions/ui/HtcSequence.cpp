#include "conditions/ui/HtcSequence.h"

#include <algorithm>

namespace ConditionSpace {

namespace {

constexpr double kIntervalLength = 10.0;
constexpr double kTableEnd = 1500.0;

bool ValidIndex(const SConditionValue& value, int index)
{
    return index >= 0 && index < static_cast<int>(value.Intervals.size());
}

// The points an interval of the record gets from a time-independent value.
PointList PointsFromValue(const SConditionValue& value, bool ambient, double ambientStart)
{
    if (value.DependencyCode == DEPENDENCY_CONSTANT) {
        if (ambient)
            return {C2DPoint(ambientStart, value.Value), C2DPoint(ambientStart + kIntervalLength, value.Value)};
        return {C2DPoint(0.0, value.Value), C2DPoint(kTableEnd, value.Value)};
    }
    if (value.DependencyCode == DEPENDENCY_TABLE)
        return PointsOf(value.T, value.Y);
    return {};
}

} // namespace

void RechainIntervals(SConditionValue& value)
{
    double begin = 0.0;
    for (tag_INTERVAL& interval : value.Intervals) {
        const double length = interval.EndTime - interval.BeginTime;
        interval.BeginTime = begin;
        interval.EndTime = begin + length;
        begin = interval.EndTime;
    }
}

void SetIntervalLength(SConditionValue& value, double length, int index)
{
    if (!ValidIndex(value, index))
        return;
    tag_INTERVAL& interval = value.Intervals[static_cast<std::size_t>(index)];
    interval.BeginTime = index == 0 ? 0.0 : value.Intervals[static_cast<std::size_t>(index) - 1].EndTime;
    interval.EndTime = interval.BeginTime + length;
    RechainIntervals(value);
}

void SwapIntervals(SConditionValue& value, int a, int b)
{
    if (!ValidIndex(value, a) || !ValidIndex(value, b))
        return;
    std::swap(value.Intervals[static_cast<std::size_t>(a)], value.Intervals[static_cast<std::size_t>(b)]);
    RechainIntervals(value);
}

void RemoveInterval(SConditionValue& value, int index)
{
    if (!ValidIndex(value, index))
        return;
    value.Intervals.erase(value.Intervals.begin() + index);
    RechainIntervals(value);
}

void SetIntervalPoints(tag_INTERVAL& interval, const PointList& points)
{
    interval.T.clear();
    interval.Y.clear();
    for (const C2DPoint& point : points) {
        interval.T.push_back(point.X());
        interval.Y.push_back(point.Y());
    }
}

void AppendInterval(SConditionValue& value, const PointList& points)
{
    tag_INTERVAL interval;
    SetIntervalPoints(interval, points);
    value.Intervals.push_back(std::move(interval));
}

void SetIntervalConstant(tag_INTERVAL& interval, double value)
{
    SetIntervalPoints(interval, {C2DPoint(0.0, value), C2DPoint(kTableEnd, value)});
}

PointList GetIntervalPoints(const tag_INTERVAL& interval)
{
    return PointsOf(interval.T, interval.Y);
}

double FirstIntervalValue(const tag_INTERVAL& interval, double fallback)
{
    return interval.Y.empty() ? fallback : interval.Y.front();
}

void AddSequenceFromCondition(HeatSequence& sequence, const CHeat& heat)
{
    const SConditionValue* values[5] = {&heat.ALPHA, &heat.EMISS, &heat.MTEMP, &heat.VELOCITY, &heat.ROZMER};
    for (int v = 0; v < 5; ++v) {
        SConditionValue& record = sequence[static_cast<std::size_t>(v)];
        record.DependencyCode = DEPENDENCY_INTERVALS;
        const double ambientStart = record.Intervals.empty() ? 0.0 : record.Intervals.back().EndTime;
        AppendInterval(record, PointsFromValue(*values[v], v == SEQ_MTEMP, ambientStart));
        SetIntervalLength(record, kIntervalLength, static_cast<int>(record.Intervals.size()) - 1);
        record.Intervals.back().Name = heat.Name;
    }
}

HeatSequence SequenceOf(const CHeat& heat)
{
    HeatSequence sequence{heat.ALPHA, heat.EMISS, heat.MTEMP, heat.VELOCITY, heat.ROZMER};
    const SConditionValue* longest = &sequence[SEQ_ALPHA];
    for (const SConditionValue& record : sequence) {
        if (record.DependencyCode == DEPENDENCY_INTERVALS && record.Intervals.size() > longest->Intervals.size())
            longest = &record;
    }
    const std::vector<tag_INTERVAL> frame = longest->Intervals;
    for (int v = 0; v < 5; ++v) {
        SConditionValue& record = sequence[static_cast<std::size_t>(v)];
        const SConditionValue old = record;
        if (old.DependencyCode != DEPENDENCY_INTERVALS)
            record.Intervals.clear();
        record.DependencyCode = DEPENDENCY_INTERVALS;
        record.T.clear();
        record.Y.clear();
        record.Value = 0.0;
        for (std::size_t i = record.Intervals.size(); i < frame.size(); ++i) {
            tag_INTERVAL interval;
            interval.BeginTime = frame[i].BeginTime;
            interval.EndTime = frame[i].EndTime;
            interval.Name = frame[i].Name;
            if (old.DependencyCode != DEPENDENCY_INTERVALS)
                SetIntervalPoints(interval, PointsFromValue(old, v == SEQ_MTEMP, interval.BeginTime));
            record.Intervals.push_back(std::move(interval));
        }
        for (std::size_t i = 0; i < frame.size(); ++i) {
            record.Intervals[i].BeginTime = frame[i].BeginTime;
            record.Intervals[i].EndTime = frame[i].EndTime;
            record.Intervals[i].Name = frame[i].Name;
        }
    }
    return sequence;
}

void MoveSequence(HeatSequence& sequence, int from, int to)
{
    for (SConditionValue& record : sequence)
        SwapIntervals(record, from, to);
}

void DeleteSequence(HeatSequence& sequence, int index)
{
    for (SConditionValue& record : sequence)
        RemoveInterval(record, index);
}

void ApplySequenceRow(HeatSequence& sequence, int index, double length, const std::string& name)
{
    for (SConditionValue& record : sequence) {
        SetIntervalLength(record, length, index);
        if (ValidIndex(record, index))
            record.Intervals[static_cast<std::size_t>(index)].Name = name;
    }
}

} // namespace ConditionSpace
