// The transformation model's record: a value type whose copies are independent, and the captions of
// its curves.

#include "materials/KavrinRecord.h"
#include "platform/core/Strings.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(KavrinRecord, NeverIsLnOf1e38)
{
    EXPECT_DOUBLE_EQ(S_INFINITE, std::log(1e38));
}

TEST(KavrinRecord, CopyCarriesItsOwnCoolingCurve)
{
    KAVRIN_STRUCT record;
    record.tpc = {{0.0, 900.0}, {10.0, 700.0}, {60.0, 450.0}};
    record.curves[kavrin::B_S].S0B = 4.5;
    record.HvMaCorr = 1.2;

    KAVRIN_STRUCT copy = record;
    record.tpc.clear();
    record.curves[kavrin::B_S].S0B = 0.0;

    EXPECT_EQ(copy.tpcCount(), 3);
    EXPECT_EQ(copy.tpc[2].time, 60.0);
    EXPECT_EQ(copy.tpc[2].T, 450.0);
    EXPECT_EQ(copy.curves[kavrin::B_S].S0B, 4.5);
    EXPECT_EQ(copy.HvMaCorr, 1.2);

    // Zeroing a record for the next run.
    copy = KAVRIN_STRUCT{};
    EXPECT_EQ(copy.tpcCount(), 0);
    EXPECT_EQ(copy.curves[kavrin::B_S].S0B, 0.0);
    EXPECT_EQ(copy.HvMaCorr, 0.0);
}

TEST(KavrinRecord, CurveCaptions)
{
    const char* captions[] = {"Ferrite",        "Pearlite Start",   "Pearlite Finish",  "Bainite Start",
                              "Bainite Finish", "Martensite Start", "Martensite Finish"};
    for (int curve = kavrin::F; curve < kavrin::CurveCount; ++curve)
        EXPECT_EQ(plat::LoadString(kavrin::CurveCaptionId(curve)), captions[curve]);
    EXPECT_EQ(kavrin::CurveCaptionId(-1), 0u);
    EXPECT_EQ(kavrin::CurveCaptionId(kavrin::CurveCount), 0u);
}
