#include "thermal/HtcRecords.h"

#include <gtest/gtest.h>

namespace {

TEST(HtcRecordsTest, ArgumentRecordsAreToldApartByClass)
{
    CHtcGroupHeatItemArgs heat;
    CHtcGroupStelmorOpenedCoversArgs opened;
    CHtcGroupStelmorClosedCoversArgs closed;

    EXPECT_NE(nullptr, plat::DynamicDowncast<CHtcGroupHeatItemArgs>(static_cast<plat::Object*>(&heat)));
    EXPECT_EQ(nullptr, plat::DynamicDowncast<CHtcGroupHeatItemArgs>(static_cast<plat::Object*>(&opened)));
    EXPECT_NE(nullptr, plat::DynamicDowncast<CHtcGroupStelmorItemArgs>(static_cast<plat::Object*>(&opened)));
    EXPECT_NE(nullptr, plat::DynamicDowncast<CHtcGroupStelmorItemArgs>(static_cast<plat::Object*>(&closed)));
    EXPECT_EQ(nullptr,
              plat::DynamicDowncast<CHtcGroupStelmorClosedCoversArgs>(static_cast<plat::Object*>(&opened)));
    EXPECT_EQ(nullptr,
              plat::DynamicDowncast<CHtcGroupStelmorOpenedCoversArgs>(static_cast<plat::Object*>(&closed)));
    EXPECT_TRUE(closed.IsKindOf(CHtcGroupItemArgs::Class()));

    // Known by name, but created only by their callers.
    for (const char* name : {"CHtcGroupItemArgs", "CHtcGroupHeatItemArgs", "CHtcGroupStelmorItemArgs",
                             "CHtcGroupStelmorOpenedCoversArgs", "CHtcGroupStelmorClosedCoversArgs"}) {
        const plat::RuntimeClass* cls = plat::RuntimeClass::FromName(name);
        ASSERT_NE(nullptr, cls) << name;
        EXPECT_EQ(nullptr, cls->CreateObject()) << name;
    }
}

TEST(HtcRecordsTest, ArgumentRecordsStartAtZero)
{
    const CHtcGroupStelmorOpenedCoversArgs opened;
    const CHtcGroupStelmorClosedCoversArgs closed;
    for (const CHtcGroupStelmorItemArgs* args : {static_cast<const CHtcGroupStelmorItemArgs*>(&opened),
                                                 static_cast<const CHtcGroupStelmorItemArgs*>(&closed)}) {
        EXPECT_EQ(0, args->Table.count);
        EXPECT_EQ(0.0, args->Table.ambientTemperature);
        for (int i = 0; i < kHtcTableRows; ++i) {
            EXPECT_EQ(0.0, args->Table.T[i]);
            EXPECT_EQ(0.0, args->Table.alfa[i]);
        }
        EXPECT_EQ(0.0, args->WireDiameter + args->LoopDiameter + args->SectionSpeed + args->InletSpeed +
                           args->FanIntensity + args->NaturalConvection + args->Radiation + args->Kb +
                           args->Kc);
        EXPECT_EQ(0, args->CentreOfLoops);
    }
    EXPECT_EQ(0.0, opened.ForceConvection + opened.KpAC + opened.KpFC);
    EXPECT_EQ(0.0, closed.KpSC + closed.SurfaceTemperature);
}

} // namespace
