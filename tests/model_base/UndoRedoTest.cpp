#include "model/base/UndoRedo.h"

#include <gtest/gtest.h>

namespace {

// A step that tells when it is deleted.
class TrackedStep : public CUndoRedoStep {
public:
    explicit TrackedStep(int& deleted) : m_deleted(deleted) {}
    ~TrackedStep() override { ++m_deleted; }

private:
    int& m_deleted;
};

CUndoRedoStep* StepAt(CUndoRedoManager& manager, int index)
{
    const int current = manager.GetCurrentIndex();
    manager.SetCurrentIndex(index);
    CUndoRedoStep* step = manager.GetCurrentStep();
    manager.SetCurrentIndex(current);
    return step;
}

} // namespace

TEST(UndoRedo, PushingAfterUndoDropsTheRedoBranch)
{
    int deleted = 0;
    auto initial = std::make_unique<TrackedStep>(deleted);
    CUndoRedoStep* i = initial.get();
    auto manager = std::make_unique<CUndoRedoManager>(std::move(initial));
    EXPECT_EQ(manager->GetCurrentIndex(), 0);
    EXPECT_EQ(manager->GetLimit(), -1);
    EXPECT_FALSE(manager->CanUndo());
    EXPECT_FALSE(manager->CanRedo());
    EXPECT_EQ(manager->Undo(), 0);
    EXPECT_EQ(manager->Redo(), 0);

    auto a = std::make_unique<TrackedStep>(deleted);
    CUndoRedoStep* aRaw = a.get();
    manager->Push(std::move(a));
    manager->Push(std::make_unique<TrackedStep>(deleted));
    EXPECT_EQ(manager->GetCurrentIndex(), 2);
    EXPECT_TRUE(manager->CanUndo());
    EXPECT_FALSE(manager->CanRedo());
    EXPECT_EQ(manager->Redo(), 2);

    EXPECT_EQ(manager->Undo(), 1);
    EXPECT_EQ(manager->GetCurrentStep(), aRaw);
    EXPECT_TRUE(manager->CanRedo());

    auto c = std::make_unique<TrackedStep>(deleted);
    CUndoRedoStep* cRaw = c.get();
    manager->Push(std::move(c));
    EXPECT_EQ(deleted, 1); // B
    EXPECT_EQ(manager->GetCurrentIndex(), 2);
    EXPECT_FALSE(manager->CanRedo());
    EXPECT_EQ(StepAt(*manager, 0), i);
    EXPECT_EQ(StepAt(*manager, 1), aRaw);
    EXPECT_EQ(StepAt(*manager, 2), cRaw);

    manager->SetCurrentIndex(3);
    EXPECT_THROW(manager->GetCurrentStep(), std::invalid_argument);
    manager.reset();
    EXPECT_EQ(deleted, 4);
}

TEST(UndoRedo, CurveSnapshotsStartZeroedAndCopyAllCurves)
{
    CUndoRedoCurves::Curve curve;
    curve.fill(-1.0);
    CUndoRedoCurves fresh;
    fresh.GetCurve0(curve);
    EXPECT_EQ(curve, CUndoRedoCurves::Curve{});
    fresh.GetCurve5(curve);
    EXPECT_EQ(curve, CUndoRedoCurves::Curve{});

    CUndoRedoCurves::Curve values;
    for (int i = 0; i < 11; ++i)
        values[i] = i * 1.5;
    fresh.SetCurve3(values);
    CUndoRedoCurves copy(fresh);
    copy.GetCurve3(curve);
    EXPECT_EQ(curve, values);
    copy.GetCurve2(curve);
    EXPECT_EQ(curve, CUndoRedoCurves::Curve{});
}
