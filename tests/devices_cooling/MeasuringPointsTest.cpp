// When the cooling devices let their measuring points record: after each part of the line they
// cover, compound devices after their children, the water box also after a failed child, the hook
// conveyor only after a cooling that succeeded.

#include "CoolingTestSupport.h"

#include "devices/cooling/HookCooling.h"
#include "devices/cooling/Stelmor.h"
#include "devices/cooling/StelmorTechnology.h"
#include "devices/cooling/WaterBox.h"
#include "devices/cooling/WaterBoxTechnology.h"
#include "devices/line/Roller.h"

#include "materials/SlabRecord.h"
#include "model/Layout.h"
#include "model/MeasuringPoint.h"

#include <gtest/gtest.h>

using namespace cooling_test;

namespace {

// A measuring point that notes the type of its owner each time it is asked to record.
class CSpyPoint : public CMeasuringPointBase {
public:
    CSpyPoint(CLayoutElement* owner, std::vector<std::string>* log) : CMeasuringPointBase(owner), m_log(log)
    {
    }
    bool Record(CStock&) override
    {
        m_log->push_back(GetOwnerDevice()->GetTypeName());
        return true;
    }
    double GetValue() const override { return 0.0; }

private:
    std::vector<std::string>* m_log;
};

// Gives every device of the subtree a spy point in its current technology.
void Spy(CLayoutElement& element, std::vector<std::string>& log)
{
    if (CTechnology* technology = element.GetCurrentTechnology()) {
        technology->AddElement(std::make_unique<CSpyPoint>(&element, &log));
    }
    for (int i = 0; i < element.GetChildCount(); ++i)
        Spy(*element.GetChild(i), log);
}

template <class T> T* Add(CLayoutElement& parent)
{
    auto* child = static_cast<T*>(parent.AddChild(std::make_unique<T>(&parent)));
    child->EnsureTechnologyCount(parent.GetTechnologyCount());
    child->EnsureHtcGroupCount(parent.GetHtcGroupCount());
    child->SetCurrentTechnology(parent.GetCurrentTechnologyIndex());
    child->SetCurrentHtcGroup(parent.GetCurrentHtcGroupIndex());
    return child;
}

} // namespace

TEST(MeasuringPoints, RecordedAfterEachPartOfTheLine)
{
    ScopedSettings settings;
    CLayout layout;
    layout.SetLayoutType(0);
    layout.CreateDefaultTechnology();
    layout.CreateDefaultHtcGroup();
    layout.GetSlabRecord()->CrossSectionType = 0;
    layout.GetSlabRecord()->Diameter = 0.01;

    auto* box = Add<CWaterBox>(layout);
    FillGroup(*box->GetCurrentHtcGroup(), {60, 100});
    for (double speed : {5.0, 5.0}) {
        auto* section = Add<CWaterBoxSection>(*box);
        section->GetSectionTechnology()->WBSectionSpeed = speed;
        FillGroup(*section->GetCurrentHtcGroup(), {5000, 5000, 50});
    }
    auto* roller = Add<CWaterBoxRoller>(*box);
    static_cast<CRollerTechnology*>(roller->GetCurrentTechnology())->RollerSpeed = 5.0;
    FillGroup(*roller->GetCurrentHtcGroup(), {20});

    auto* conveyor = Add<CStelmor>(layout);
    for (int i = 0; i < 2; ++i) {
        auto* section = Add<CStelmorSection>(*conveyor);
        FillGroup(*section->GetCurrentHtcGroup(), {20, 30, 100});
    }
    auto* hook = Add<CHookCooling>(layout);
    hook->GetHookTechnology()->CheckNoLimits = 1;
    hook->GetHookTechnology()->HookCoilDensity = 0.5;
    hook->GetHookTechnology()->HookCoolingTimeCondition = 1;
    hook->GetHookTechnology()->HookCoolingTime = 60.0;
    FillGroup(*hook->GetCurrentHtcGroup(), {500});

    std::vector<std::string> recorded;
    Spy(layout, recorded);
    Piece piece(0.01, 1000.0);
    ASSERT_EQ(0, box->RegisterSegments(piece.stock));
    ASSERT_EQ(0, box->CalculateTemperatures(piece.stock));
    ASSERT_EQ(0, conveyor->CalculateTemperatures(piece.stock));
    ASSERT_EQ(0, hook->CalculateTemperatures(piece.stock));
    const std::vector<std::string> expected = {"WaterBoxSection", "WaterBoxSection", "WaterBoxRoller",
                                               "WaterBox",        "StelmorSection",  "StelmorSection",
                                               "Stelmor",         "HookCooling"};
    EXPECT_EQ(expected, recorded);

    // A failing section: the standard section records after its stretch whatever came of it, the
    // water box after it, the roller is not reached.
    recorded.clear();
    box->GetChild(1)->GetCurrentHtcGroup()->RemoveAll();
    EXPECT_EQ(1, box->CalculateTemperatures(piece.stock));
    EXPECT_EQ((std::vector<std::string>{"WaterBoxSection", "WaterBoxSection", "WaterBox"}), recorded);

    // A hook conveyor whose cooling fails records nothing.
    recorded.clear();
    hook->GetHookTechnology()->HookCoolingTime = 0.0;
    EXPECT_EQ(1, hook->CalculateTemperatures(piece.stock));
    EXPECT_TRUE(recorded.empty());
}
