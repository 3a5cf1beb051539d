#include "materials/LodrixRecord.h"

#include <algorithm>

namespace {

std::size_t CountOf(int count)
{
    return static_cast<std::size_t>(std::max(count, 0));
}

} // namespace

LODRIX_STRUCT::LODRIX_STRUCT(int nodeCount)
{
    SetNodeCount(nodeCount);
}

void LODRIX_STRUCT::SetNodeCount(int nodeCount)
{
    const std::size_t count = CountOf(nodeCount);
    nodeRadii.resize(count, 0.0);
    biteTemperatures.resize(count, 0.0);
    interstandTemperatures.resize(count, 0.0);
    interstandTimes.resize(count, 0.0);
    strainRates.resize(count, 0.0);
    strains.resize(count, 0.0);
    nodeResults.resize(count, SLodrixNodeResult{});
}

void LODRIX_INPUT::SetPassCount(uint32_t count)
{
    passCount = count;
    for (std::vector<double>* values :
         {&deformationTemperatures, &interpassTemperatures, &interpassTimes, &strains, &strainRates})
        values->resize(count, 0.0);
}

bool LODRIX_INPUT::IsConsistent() const
{
    for (const std::vector<double>* values :
         {&deformationTemperatures, &interpassTemperatures, &interpassTimes, &strains, &strainRates}) {
        if (values->size() < passCount)
            return false;
    }
    return true;
}

void LODRIX_OUTPUT::Allocate(int32_t count)
{
    passCount = std::max(count, 0);
    const std::size_t size = static_cast<std::size_t>(passCount) + 1;
    for (std::vector<double>* values :
         {&recrystallisedFraction, &grainSize, &residualStrain, &zenerHollomon, &grownGrainSize,
          &recrystallisedGrainSize, &accumulatedStrain, &activationEnergy})
        values->assign(size, 0.0);
    precipitationKind.assign(size, 0);
    recrystallisationRoute.assign(size, 0);
}

void LODRIX_OUTPUT::Free()
{
    for (std::vector<double>* values :
         {&recrystallisedFraction, &grainSize, &residualStrain, &zenerHollomon, &grownGrainSize,
          &recrystallisedGrainSize, &accumulatedStrain, &activationEnergy})
        std::vector<double>().swap(*values);
    std::vector<int32_t>().swap(precipitationKind);
    std::vector<int32_t>().swap(recrystallisationRoute);
}

bool LODRIX_OUTPUT::GetPassResult(int p, SLodrixNodeResult& result) const
{
    if (p < 1 || p > passCount)
        return false;
    const auto index = static_cast<std::size_t>(p);
    for (std::size_t size :
         {recrystallisedFraction.size(), grainSize.size(), residualStrain.size(), precipitationKind.size(),
          recrystallisationRoute.size(), zenerHollomon.size(), grownGrainSize.size(),
          recrystallisedGrainSize.size(), accumulatedStrain.size(), activationEnergy.size()}) {
        if (size <= index)
            return false;
    }
    result.recrystallisedFraction = recrystallisedFraction[index];
    result.grainSize = grainSize[index];
    result.residualStrain = residualStrain[index];
    result.precipitationKind = precipitationKind[index];
    result.recrystallisationRoute = recrystallisationRoute[index];
    result.zenerHollomon = zenerHollomon[index];
    result.grownGrainSize = grownGrainSize[index];
    result.recrystallisedGrainSize = recrystallisedGrainSize[index];
    result.accumulatedStrain = accumulatedStrain[index];
    result.activationEnergy = activationEnergy[index];
    return true;
}
