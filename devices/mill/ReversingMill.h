#pragma once
// The reversing mill: a mill in which the piece passes the same stands several times, alternately
// forward and backward. It is a small tree: one reversing stand group with its reversing stands
// (each a reversing roll gap and a roller) and reversing interstand coolings, optionally also
// before or after the group. Every device of the tree keeps one technology per pass
// (ReversingTechnology.h). The calculation runs the active passes one after the other through the
// stand group, forward for the 1st, 3rd … active pass and backward for the others, and hands
// every roll bite, every section between the stands and every reversal at an end stand to the
// stock. The validation checks that the piece leaving the mill fits between it and its
// neighbouring mills.
//
// Directions: 8 forward (children in their order), 16 backward (children in reverse order).

#include "devices/mill/Mill.h"
#include "devices/mill/RollGap.h"
#include "devices/mill/Stand.h"
#include "devices/mill/StandGroup.h"

class CReversingMillTechnologyEx;
class CReversingRollGapTechnologyEx;
class CRollGapTechnology;

inline constexpr int kPassForward = 8;
inline constexpr int kPassBackward = 16;

class CReversingMill : public CMillBase {
public:
    static constexpr COLORREF kDefaultReversingColor = 843516; // red 252, green 222, blue 12

    explicit CReversingMill(CLayoutElement* parent = nullptr);

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // Every child in order; the first result other than 0 is returned.
    int RegisterSegments(CStock& stock) override;
    // The active passes in order, alternately forward and backward; 0 when none is active.
    int CalculateTemperatures(CStock& stock) override;
    // A per-pass container with one pass.
    CTechnology* CreateDefaultTechnology() override;
    // The entry speed of the first rolling pass, pass by pass over the roll gaps; the next
    // element's speed by continuity when none rolls; 0 without a per-pass container.
    double GetSpeedByContinuity() const override;
    bool IsOfKind(ElementKind kind) const override;
    std::string GetTypeName() const override;
    // The mill's defaults with its own symbol colour.
    void SetDefaults() override;
    // The mill symbol, then a triangle at each end.
    void Draw(plat::DC& dc) const override;
    // The registered dialogs, on the live device (2 while none is registered; 0 for the heat transfer).
    int EditLayoutParameters(QWidget* parent = nullptr) override;
    int EditTechnologyParameters(QWidget* parent = nullptr) override;
    int EditHtcGroup(QWidget* parent = nullptr) override;
    // A reversing mill has no measuring-point editor: nothing, 1.
    int EditMeasuringPoints(QWidget* parent = nullptr) override;
    // The children, then whether the exit lengths fit between the neighbouring mills (1238, 1239).
    void Validate(CInfoLayoutArray& list) override;

    // Whether every reversing roll gap below the mill rolls in the pass; false without one.
    bool IsPassActive(int index) const;
    // One pass through the children in the direction; then the measuring points. 0, 1 for another
    // direction, or the first failing child's result.
    int RollPass(CStock& stock, int index, int direction);
    CReversingMillTechnologyEx* GetPassList() const;
};

class CReversingStandGroup : public CStandGroupBase {
public:
    explicit CReversingStandGroup(CLayoutElement* parent = nullptr);

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    int RegisterSegments(CStock& stock) override;
    bool IsOfKind(ElementKind kind) const override;
    std::string GetTypeName() const override;
    // Every rolling pass of its roll gaps: reduction, roll diameter and groove.
    void Validate(CInfoLayoutArray& list) override;
    // Whether the roll gap of any of its stands rolls in any pass.
    bool IsRolling() const override;

    int RollPass(CStock& stock, int index, int direction);
    // The first and the last reversing stand among its children (one stand is both).
    bool IsEndStand(const CLayoutElement* stand) const;
};

class CReversingRollgap : public CRollGapBase {
public:
    explicit CReversingRollgap(CLayoutElement* parent = nullptr);

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // A per-pass container with one pass.
    CTechnology* CreateDefaultTechnology() override;
    // The exit speed of the last pass; 0 without a per-pass container or roll-pass technology.
    double GetSpeed() const override;
    CHtcGroup* CreateDefaultHtcGroup() override;
    std::string GetHtcName() const override;
    bool IsOfKind(ElementKind kind) const override;
    std::string GetTypeName() const override;

    CReversingRollGapTechnologyEx* GetPassList() const;
    // The roll-pass technology of the pass; null when there is none.
    CRollGapTechnology* GetPass(int index) const;
    // RollGapSwitch of the pass; 0 outside the list or without a container.
    int IsRollingInPass(int index) const;
    // The highest pass index that rolls; -1 when none.
    int GetLastActivePass() const;
    // The stock section before the pass: the entry area reduced by every pass before it, rolling
    // or not; 0 when a pass before it is no roll pass or without a container.
    double GetPassEntryArea(int index) const;
    // The roll-gap dialog on the pass's technology (2 without a pass of that index).
    int EditPassTechnology(int index);
};

class CReversingStand : public CStandBase {
public:
    explicit CReversingStand(CLayoutElement* parent = nullptr);

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // With the values of pass 0: the roll bite on the roll gap and the rest of the roller on the
    // stand (one rolling segment when the roller is shorter than the bite).
    int RegisterSegments(CStock& stock) override;
    // The exit speed of the last pass, divided by 1 + ForwardSlip in the layout's last rolling
    // stand.
    double GetReferenceSpeed() const override;
    // The exit speed of the last pass, times 1 + ForwardSlip in the layout's last rolling stand.
    double GetSpeed() const override;
    bool IsOfKind(ElementKind kind) const override;
    std::string GetTypeName() const override;
    CLayoutElement* GetRollGap() const override;

    CReversingRollgap* FindRollGap() const;
    // The roll bite of the pass and the section after it: between two stands, or at an end stand
    // the reversal with its standstill. 0 when the stand does not roll in the pass.
    int RollPass(CStock& stock, int index, int direction);
    // The mill's ReversingTime of the pass at an end stand, 0 at other stands, -1 without a mill
    // pass technology.
    double GetReversingTime(int index) const;

private:
    int CalculatePassRollGap(CStock& stock, const CRollGapTechnology& pass, int index, double startTime,
                             double biteTime);
    int CalculateSectionBetweenStands(CStock& stock, const CRollGapTechnology& pass, int index, int direction,
                                      double startTime, double biteTime);
    int CalculateSectionAtEndStand(CStock& stock, const CRollGapTechnology& pass, int index, int direction,
                                   double startTime, double biteTime);
    // The transport table of the section after the pass: for an odd pass index that of the
    // element before the mill, else that of the stand's roller.
    bool PrepareSectionHtcTable(CStock& stock, int index) const;
    // The pass-temperature averaging and the bite times of the pass after its section.
    void FinishPass(CStock& stock, int fromIndex, double startTime, double biteTime) const;
    bool IsLastPass(int index) const;
};

// The pass step of a reversing interstand cooling (ReversingCooling.h); 1 for another element.
int RollInterstandCoolingPass(CLayoutElement& cooling, CStock& stock, int index, int direction);

// Registers the classes of this file.
void RegisterReversingMill();
