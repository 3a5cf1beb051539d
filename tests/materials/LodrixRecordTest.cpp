// The records of the rolling-microstructure model: pass records sized by the node count, and the
// model's input and output arrays with their bounds.

#include "materials/LodrixRecord.h"

#include <gtest/gtest.h>

TEST(LodrixRecord, PassRecordIsSizedByTheNodeCount)
{
    for (int nodes : {1, 16}) {
        SCOPED_TRACE(nodes);
        const LODRIX_STRUCT record(nodes);
        EXPECT_EQ(record.NodeCount(), nodes);
        for (const auto* values :
             {&record.nodeRadii, &record.biteTemperatures, &record.interstandTemperatures,
              &record.interstandTimes, &record.strainRates, &record.strains}) {
            ASSERT_EQ(values->size(), static_cast<std::size_t>(nodes));
            for (double value : *values)
                EXPECT_EQ(value, 0.0);
        }
        ASSERT_EQ(record.nodeResults.size(), static_cast<std::size_t>(nodes));
        EXPECT_EQ(record.nodeResults.back().grainSize, 0.0);
        EXPECT_EQ(record.active, 0);
        EXPECT_EQ(record.nodeRadiusTable[15], 0.0);
    }
    EXPECT_EQ(LODRIX_STRUCT(-3).NodeCount(), 0);

    LODRIX_STRUCT record(1);
    record.biteTemperatures[0] = 1050;
    record.nodeResults[0].residualStrain = 0.3;
    record.SetNodeCount(16);
    EXPECT_EQ(record.biteTemperatures[0], 1050.0);
    EXPECT_EQ(record.nodeResults[0].residualStrain, 0.3);
    EXPECT_EQ(record.strains.size(), 16u);
}

TEST(LodrixRecord, InputArraysFollowThePassCount)
{
    LODRIX_INPUT input;
    EXPECT_TRUE(input.IsConsistent());
    input.SetPassCount(3);
    EXPECT_TRUE(input.IsConsistent());
    EXPECT_EQ(input.strainRates.size(), 3u);

    input.passCount = 4; // a count that the arrays do not back
    EXPECT_FALSE(input.IsConsistent());
    input.SetPassCount(4);
    input.interpassTimes.pop_back();
    EXPECT_FALSE(input.IsConsistent());
}

TEST(LodrixRecord, OutputEntriesBelongToPassesOneToN)
{
    LODRIX_OUTPUT output;
    output.Allocate(2);
    EXPECT_EQ(output.passCount, 2);
    EXPECT_EQ(output.activationEnergy.size(), 3u);
    output.grainSize[2] = 18.5;
    output.recrystallisationRoute[2] = lodrix::RouteDynamicMetadynamic;
    output.precipitationKind[2] = lodrix::PrecipitationNitride;
    output.activationEnergy[2] = 310;

    SLodrixNodeResult result;
    ASSERT_TRUE(output.GetPassResult(2, result));
    EXPECT_EQ(result.grainSize, 18.5);
    EXPECT_EQ(result.recrystallisationRoute, 2);
    EXPECT_EQ(result.precipitationKind, 2);
    EXPECT_EQ(result.activationEnergy, 310.0);

    result.grainSize = -1;
    for (int pass : {0, 3, -1})
        EXPECT_FALSE(output.GetPassResult(pass, result)) << pass;
    EXPECT_EQ(result.grainSize, -1.0);

    // Freed arrays keep the count but hand out nothing.
    output.Free();
    EXPECT_EQ(output.passCount, 2);
    EXPECT_TRUE(output.grainSize.empty());
    EXPECT_FALSE(output.GetPassResult(1, result));

    output.Allocate(0);
    EXPECT_EQ(output.grainSize.size(), 1u);
    EXPECT_FALSE(output.GetPassResult(1, result));
}
