#include "process/RollingPasses.h"

#include "devices/mill/ReversingMill.h"

#include "model/Layout.h"
#include "model/LayoutQueries.h"
#include "model/Technology.h"

namespace {

CLayoutElement* MillOf(const CLayoutElement* rollGap)
{
    const CLayoutElement* group = rollGap->FindAncestor(ElementKind::StandGroupBase);
    return group ? group->GetParent() : nullptr;
}

// A reversing mill rolls a pass only when every roll gap rolls in it, and turns round after each
// pass it rolls.
void AddReversingPasses(std::vector<SRollingPass>& passes, CLayoutElement& element,
                        const ElementList& rollGaps, int millNumber)
{
    const auto* mill = plat::DynamicDowncast<CReversingMill>(&element);
    const auto* technology = plat::DynamicDowncast<CReversingTechnology>(element.GetCurrentTechnology());
    const int count = technology ? technology->GetPasses().GetCount() : 0;
    const int n = static_cast<int>(rollGaps.size());
    int done = 0;
    int inMill = 0;
    for (int pass = 0; pass < count; ++pass) {
        if (mill && !mill->IsPassActive(pass))
            continue;
        const bool backward = (mill ? done : pass) % 2 == 1;
        for (int j = 0; j < n; ++j) {
            const int position = backward ? n - 1 - j : j;
            CLayoutElement* gap = rollGaps[static_cast<std::size_t>(position)];
            const auto* reversing = plat::DynamicDowncast<CReversingRollgap>(gap);
            if (!reversing || !reversing->IsRollingInPass(pass))
                continue;
            passes.push_back({gap, MillOf(gap), millNumber, position + 1, true, ++inMill});
        }
        ++done;
    }
}

} // namespace

std::vector<SRollingPass> CollectRollingPasses(const CLayout& layout)
{
    std::vector<SRollingPass> passes;
    int millNumber = 0;
    int standCounter = 0;
    for (int c = 0; c < layout.GetChildCount(); ++c) {
        CLayoutElement* element = layout.GetChild(c);
        if (!element->FindItemOfClass(ElementKind::StandGroupBase))
            continue;
        ++millNumber;
        ElementList rollGaps;
        CollectDescendantsOfClass(rollGaps, element, ElementKind::RollGapBase, false);
        if (element->FindItemOfClass(ElementKind::ReversingStandGroup)) {
            AddReversingPasses(passes, *element, rollGaps, millNumber);
            continue;
        }
        int inMill = 0;
        for (CLayoutElement* gap : rollGaps) {
            if (!gap->IsOfKind(ElementKind::RollGap))
                continue;
            ++standCounter;
            if (gap->IsRolling())
                passes.push_back({gap, MillOf(gap), millNumber, standCounter, false, ++inMill});
        }
    }
    return passes;
}
