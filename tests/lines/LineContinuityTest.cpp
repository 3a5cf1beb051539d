// Positions and times of the shipped lines run on without gaps through every device, the roll bites
// included: at the end of each device the followed point stands at the end of the device's last
// segment, and the time spent on the way equals the walk over the device's segments (length over
// the speed of each step), plus the waiting the device adds.

#include "LineSupport.h"

#include "devices/cooling/Stelmor.h"
#include "devices/cooling/StelmorTechnology.h"
#include "devices/mill/ReversingMill.h"

#include <gtest/gtest.h>

#include <set>

using namespace lines;

namespace {

bool IsWithin(const CLayoutElement* element, const CLayoutElement* ancestor)
{
    for (; element; element = element->GetParent()) {
        if (element == ancestor)
            return true;
    }
    return false;
}

// The end of the element's last segment along the line and the walker's time over its segments.
struct SWalk {
    double end = -1.0;
    double time = 0.0;
};

SWalk WalkOf(const CStock& stock, const CLayoutElement& element)
{
    SWalk walk;
    double x = 0.0;
    std::set<const CLayoutElement*> walked;
    for (const CStock::SStockItem& item : stock.GetSegments()) {
        x += item.Length;
        if (!IsWithin(item.Device, &element))
            continue;
        walk.end = x;
        if (!walked.insert(item.Device).second)
            continue;
        for (CStock::CStockInfoItem step(stock, item.Device); step.IsValid() && step.HasStep(); step.Next())
            walk.time += step.GetTime();
    }
    return walk;
}

void ExpectContinuous(const SShippedLine& line, int point)
{
    SCOPED_TRACE(line.stem + " point " + std::to_string(point));
    ScopedShippedSettings settings;
    std::unique_ptr<CLayout> process = LoadProcess(line);
    ASSERT_NE(nullptr, process);
    CMeasuringDevice device;
    device.Prepare();
    device.SetNodeCount(1);
    CStock stock;
    CStockSettings stockSettings;
    stockSettings.Point = point;
    stock.SetSettings(stockSettings);
    stock.SetCalculationMode(3);
    stock.SetMeasuringDevice(&device);
    ASSERT_EQ(0, process->RegisterSegments(stock));
    double total = 0.0;
    for (const CStock::SStockItem& item : stock.GetSegments())
        total += item.Length;

    int checked = 0;
    for (CLayoutElement* child = process->GetFirstChild(); child; child = child->GetNext()) {
        std::vector<CLayoutElement*> steps{child};
        if (child->IsOfKind(ElementKind::Loop)) {
            steps.clear();
            for (int i = 0; i < child->GetChildCount(); ++i)
                steps.push_back(child->GetChild(i));
        }
        for (CLayoutElement* element : steps) {
            SCOPED_TRACE(element->GetName());
            const double t0 = device.GetTimeCount() > 0 ? device.GetLastTime() : 0.0;
            const double p0 = device.GetPositionCount() > 0 ? device.GetLastPosition() : 0.0;
            ASSERT_EQ(0, element->CalculateTemperatures(stock));
            if (const auto* conveyor = plat::DynamicDowncast<CStelmor>(element)) {
                // The conveyor walks its sections itself, at each section's speed.
                double length = 0.0;
                double time = 0.0;
                for (const CStelmorSection* section : conveyor->GetSections()) {
                    length += section->GetSectionLength();
                    time += section->GetSectionLength() / section->GetSectionTechnology()->GetSpeed();
                }
                EXPECT_NEAR(p0 + length, device.GetLastPosition(), 1e-9);
                EXPECT_NEAR(time, device.GetLastTime() - t0, 1e-9);
                total += length;
                ++checked;
                continue;
            }
            const SWalk walk = WalkOf(stock, *element);
            if (walk.end < 0.0)
                continue; // an end device that cools the piece where it stands
            EXPECT_NEAR(walk.end, device.GetLastPosition(), 1e-9);
            // The furnace soaks the piece and the reversing mill reverses it: both add standing
            // time to the walk. Every other device only moves it.
            if (!element->IsOfKind(ElementKind::Furnace) && !element->IsOfKind(ElementKind::ReversingMill)) {
                EXPECT_NEAR(walk.time, device.GetLastTime() - t0, 1e-9);
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 6);
    EXPECT_NEAR(total, device.GetLastPosition(), 1e-9) << "the end of the line";
    for (int i = 1; i < device.GetPositionCount(); ++i)
        ASSERT_GE(device.GetPosition(i), device.GetPosition(i - 1)) << "row " << i;
}

} // namespace

TEST(LineContinuity, PositionsAndTimesRunOnThroughTheBites)
{
    for (const SShippedLine* line : {&WireRodLine(), &BarLine()})
        for (int point : {kStockPointHead, kStockPointCenter, kStockPointTail})
            ExpectContinuous(*line, point);
}
