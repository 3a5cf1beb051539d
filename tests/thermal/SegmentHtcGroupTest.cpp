#include "thermal/HtcGroup.h"
#include "thermal/HtcItem.h"
#include "thermal/SegmentHtc.h"

#include "conditions/Heat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

std::unique_ptr<CHtcGroupHeatItem> MakeHeatItem(double alpha, double medium, double emissivity)
{
    auto heat = std::make_unique<CHeat>();
    heat->ALPHA.SetConstant(alpha);
    heat->MTEMP.SetConstant(medium);
    heat->EMISS.SetConstant(emissivity);
    auto item = std::make_unique<CHtcGroupHeatItem>();
    item->SetHeat(std::move(heat));
    return item;
}

// Two collections of two heat items; collection 1 is active. Item k has the coefficient 100 + k.
class SegmentHtcGroupTest : public testing::Test {
protected:
    void SetUp() override
    {
        for (int k = 0; k < 4; ++k)
            group.AddItem(MakeHeatItem(100.0 + k, 30.0 + k, 0.1 * (k + 1)));
        group.SetCountInCollection(2);
        group.SetActiveCollection(1);
    }

    // A table that a failing call must leave as it is.
    static SHtcTable Sentinel()
    {
        SHtcTable table;
        table.ambientTemperature = -7;
        table.count = 1;
        table.T[0] = 123;
        table.alfa[0] = 456;
        return table;
    }

    static void ExpectUntouched(const SHtcTable& table)
    {
        EXPECT_EQ(-7.0, table.ambientTemperature);
        EXPECT_EQ(1, table.count);
        EXPECT_EQ(123.0, table.T[0]);
        EXPECT_EQ(456.0, table.alfa[0]);
    }

    CHtcGroupEx group;
};

TEST_F(SegmentHtcGroupTest, ItemsOfTheActiveCollection)
{
    SHtcTable table = Sentinel();
    ASSERT_TRUE(group.ComputeHtcTable(1, table));
    // Item 3: constant 103 from 0 to 1500 °C, medium 33 °C.
    EXPECT_EQ(33.0, table.ambientTemperature);
    ASSERT_EQ(2, table.count);
    EXPECT_EQ(0.0, table.T[0]);
    EXPECT_EQ(1500.0, table.T[1]);
    EXPECT_EQ(103.0, table.alfa[0]);
    EXPECT_EQ(103.0, table.alfa[1]);

    double emissivity = -1;
    ASSERT_TRUE(group.GetEmissivity(0, emissivity));
    EXPECT_DOUBLE_EQ(0.3, emissivity); // item 2
}

TEST_F(SegmentHtcGroupTest, MissingItemsFailAndTouchNothing)
{
    struct Case {
        const char* what;
        int active;
        int index;
    } const cases[] = {
        {"index at CountInCollection", 1, 2},
        {"negative index", 1, -1},
        {"no active collection", -1, 0},
        {"collection beyond the items", 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        group.SetActiveCollection(c.active);
        SHtcTable table = Sentinel();
        EXPECT_FALSE(group.ComputeHtcTable(c.index, table));
        ExpectUntouched(table);
        double emissivity = -1;
        EXPECT_FALSE(group.GetEmissivity(c.index, emissivity));
        EXPECT_EQ(-1.0, emissivity);
    }
}

TEST_F(SegmentHtcGroupTest, ItemsThatCannotAnswerFailAndTouchNothing)
{
    CHtcGroupEx other;
    other.AddItem(std::make_unique<CHtcGroupStelmorOpenCoverItem>()); // not a heat item
    auto empty = std::make_unique<CHtcGroupHeatItem>();               // no condition
    empty->SetHeat(nullptr);
    other.AddItem(std::move(empty));
    auto intervals = MakeHeatItem(100, 30, 0.5); // a coefficient that is no constant or table
    intervals->GetHeat()->ALPHA.DependencyCode = ConditionSpace::DEPENDENCY_INTERVALS;
    other.AddItem(std::move(intervals));
    other.SetCountInCollection(3);
    other.SetActiveCollection(0);

    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        SHtcTable table = Sentinel();
        EXPECT_FALSE(other.ComputeHtcTable(i, table));
        ExpectUntouched(table);
    }
    for (int i = 0; i < 2; ++i) {
        double emissivity = -1;
        EXPECT_FALSE(other.GetEmissivity(i, emissivity)) << i;
        EXPECT_EQ(-1.0, emissivity);
    }
    double emissivity = -1;
    EXPECT_TRUE(other.GetEmissivity(2, emissivity));
    EXPECT_EQ(0.5, emissivity);
}

TEST_F(SegmentHtcGroupTest, DeviceEntryFoldsRadiationIntoTheItemsTable)
{
    // The worked case: constant 100 W/m²K, ambient 30 °C, emissivity 0.8 gives 27 rows from 200 to
    // 1500 °C, each 100 plus the radiative coefficient between its temperature and 30 °C.
    CHtcGroupEx device;
    device.AddItem(MakeHeatItem(100, 30, 0.8));
    device.AddItem(MakeHeatItem(100, 30, 0.0));
    device.SetCountInCollection(2);
    device.SetActiveCollection(0);

    SHtcTable table;
    double emissivity = -1;
    ASSERT_TRUE(GetHtcTable(&device, table, emissivity, 0));
    EXPECT_EQ(0.8, emissivity);
    EXPECT_EQ(30.0, table.ambientTemperature);
    ASSERT_EQ(27, table.count);
    EXPECT_EQ(200.0, table.T[0]);
    EXPECT_EQ(1500.0, table.T[26]);
    EXPECT_NEAR(100 + 11.119228660317956, table.alfa[0], 1e-9);
    EXPECT_NEAR(100 + 304.765924792198, table.alfa[26], 1e-9);

    // Emissivity 0: exactly the convective table of the item.
    ASSERT_TRUE(GetHtcTable(&device, table, emissivity, 1));
    EXPECT_EQ(0.0, emissivity);
    ASSERT_EQ(2, table.count);
    EXPECT_EQ(0.0, table.T[0]);
    EXPECT_EQ(1500.0, table.T[1]);
    EXPECT_EQ(100.0, table.alfa[0]);
    EXPECT_EQ(100.0, table.alfa[1]);
}

// Templates read from a damaged heat-transfer file: the device gets no table rather than one with
// a NaN or an infinity in it.
TEST_F(SegmentHtcGroupTest, DeviceEntryFailsForDamagedValuesOfAFile)
{
    struct Case {
        const char* what;
        const char* alpha;
        const char* medium;
        const char* emissivity;
        bool ok;
    } const cases[] = {
        {"usable values", "100", "30", "0.8", true},
        {"coefficient below 0", "-100", "30", "0.8", false},
        {"medium below absolute zero", "100", "-300", "0.8", false},
        {"emissivity above 1", "100", "30", "1.5", false},
        // Read as the largest double: finite, but its radiation is not.
        {"medium temperature 1e999", "100", "1e999", "0.8", false},
        // The largest double stays finite with its radiation folded in; no upper bound is set.
        {"coefficient 1e999", "1e999", "30", "0.8", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text =
            "<Assembly><Heat Model=\"-1\" Order=\"-1\" Description=\"\" Name=\"\" MarkColor=\"0x0\">";
        text.append("<Value Name=\"ALPHA\" Description=\"\" DependencyCode=\"0\">").append(c.alpha);
        text.append("</Value><Value Name=\"MTEMP\" Description=\"\" DependencyCode=\"0\">").append(c.medium);
        text.append("</Value><Value Name=\"EMISS\" Description=\"\" DependencyCode=\"0\">")
            .append(c.emissivity);
        text.append(
            "</Value></Heat><ObjectSchema>1</ObjectSchema>"
            "<CountInCollection>1</CountInCollection><ActiveCollection>0</ActiveCollection></Assembly>");
        plat::xml::Document document;
        ASSERT_TRUE(document.LoadFromMemory(text));
        CHtcGroupEx device;
        ASSERT_TRUE(device.ReadXml(document.DocumentElement())) << "the file reads; the values fail later";
        SHtcTable table = Sentinel();
        double emissivity = -1;
        EXPECT_EQ(c.ok, GetHtcTable(&device, table, emissivity, 0));
        for (int i = 0; i < table.count; ++i) {
            EXPECT_TRUE(std::isfinite(table.T[i]) && std::isfinite(table.alfa[i])) << i;
        }
    }
}

TEST_F(SegmentHtcGroupTest, PointTableCoefficientGainsRadiationAtItsOwnTemperatures)
{
    // 25 rows from 0 to 1200 °C: a = 21 < 25, so the temperatures stay.
    std::vector<double> T, Y;
    for (int i = 0; i < 25; ++i) {
        T.push_back(50.0 * i);
        Y.push_back(20.0 + i);
    }
    auto item = MakeHeatItem(0, 30, 0.8);
    item->GetHeat()->ALPHA.SetTable(T, Y);
    CHtcGroupEx device;
    device.AddItem(std::move(item));
    device.SetCountInCollection(1);
    device.SetActiveCollection(0);

    SHtcTable table;
    double emissivity = 0;
    ASSERT_TRUE(GetHtcTable(&device, table, emissivity, 0));
    ASSERT_EQ(25, table.count);
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(50.0 * i, table.T[i]);
    EXPECT_NEAR(20 + 20 + 122.467633418398, table.alfa[20], 1e-9); // 1000 °C
}

} // namespace
