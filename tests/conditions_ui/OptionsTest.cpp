// The editors' options and helpers: rounding, masks and model codes, the motion-kind mask, value
// records and point tables, limit texts, and the facade's units and model checks.

#include "conditions/ui/CondBase.h"
#include "conditions/ui/Options.h"

#include <gtest/gtest.h>

#include <system_error>

#include "platform/core/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>

using namespace ConditionSpace;

// Checks the rules beneath the condition editors by calling them directly with tables of inputs
// and expected results, without opening a dialog. The first tests take free helpers over numbers,
// masks, value records and point tables. The later ones work on a facade: options handed in come
// back with units named, a manager's conditions are moved to the facade's geometry model, and
// databases are loaded and saved in a temporary folder. That last test depends on its order,
// because what the load finds decides which files the save may replace.
TEST(ConditionOptions, Round)
{
    struct Case {
        int decimals;
        double value;
        double rounded;
    };
    // Halves go up towards positive infinity, not away from zero: 2.5 gives 3 but -2.5 gives -2.
    // Negative decimals round to tens and hundreds, so -2 turns 1234 into 1200. 1.005 at two
    // decimals gives 1.0 because the nearest double lies just below 1.005.
    const Case cases[] = {
        {0, 2.5, 3.0}, {0, -2.5, -2.0}, {3, 1.23456, 1.235}, {3, 0.0005, 0.001}, {2, 1.005, 1.0},
        {-2, 1234.0, 1200.0}, {-1, 15.0, 20.0}, {5, 1.0 / 3.0, 0.33333},
    };
    for (const Case& c : cases) {
        CGlobalOptions options;
        options.Decimals = c.decimals;
        double value = c.value;
        // Round works in place, so the input is copied out of the const case first.
        options.Round(value);
        EXPECT_DOUBLE_EQ(value, c.rounded) << c.decimals << " " << c.value;
    }
}

TEST(ConditionOptions, MasksAndModelCodes)
{
    // Options 0 to 3 are the valid range at its upper end: 3 passes through, while 4 and -2 both
    // become -1.
    EXPECT_EQ(ModelCodeFromOptions(3), 3);
    EXPECT_EQ(ModelCodeFromOptions(4), -1);
    EXPECT_EQ(ModelCodeFromOptions(-2), -1);
    EXPECT_EQ(IsSubsetOf(5, 7), 1);
    // 5 is binary 101 and 6 is 110; bit 0 is missing from the second mask, so it is no subset.
    EXPECT_EQ(IsSubsetOf(5, 6), 0);
    EXPECT_EQ(IsSubsetOf(0, 0), 1);
    // The bit index comes first and the mask second. Swapping them still compiles, and the pair 1,
    // 1 on the next line would not reveal it.
    EXPECT_EQ(IsBitSet(0, 1), 1);
    EXPECT_EQ(IsBitSet(1, 1), 0);
    EXPECT_EQ(IsBitSet(31, 0x80000000u), 1);
    EXPECT_EQ(IsBitSet(-1, 0), 1) << "a model code -1 passes every mask";
    // An index past the 32 bits is treated like -1 and passes even an empty mask, so a caller that
    // needs a real bit must check the range itself.
    EXPECT_EQ(IsBitSet(32, 0), 1);

    CCondBase facade;
    EXPECT_FALSE(facade.IsHeatModelAccepted(0)) << "a new facade accepts no model";
    // Bits 0 and 2 are set, so models 0 and 2 are accepted and model 1 is not.
    facade.HeatModels = 0b0101;
    EXPECT_TRUE(facade.IsHeatModelAccepted(2));
    EXPECT_FALSE(facade.IsHeatModelAccepted(1));
    facade.MotionModels = MOTION_TRANSLATION | MOTION_ROTATION_Z;
    EXPECT_TRUE(facade.AreMotionModelsAccepted(MOTION_TRANSLATION));
    // Motion kinds are asked for as a mask, and one kind outside the accepted set is enough to
    // refuse the whole request.
    EXPECT_FALSE(facade.AreMotionModelsAccepted(MOTION_TRANSLATION | MOTION_HAMMER));
}

// Each motion is reduced to a mask of the kinds it uses, with the motion code deciding whether its
// velocity components matter.
TEST(ConditionOptions, GetMotionModels)
{
    // Builds a motion with only the components the case asks for; the others keep their default
    // state.
    const auto motion = [](int code, bool velX, bool omegaZ) {
        CMotion m;
        m.MotionCode = code;
        if (velX)
            m.VelX.SetConstant(1.0);
        if (omegaZ)
            m.OmegaZ.SetConstant(1.0);
        return m;
    };
    struct Case {
        CMotion motion;
        unsigned mask;
    };
    // Code 0 is read from its components, so X velocity plus Z rotation gives 1 + 2 = 3. Code 1
    // gives 1 whichever component is set. Codes 6 and 7 combine bits, 1 + 4 = 5 and 1 + 8 = 9. The
    // unknown codes 12 and -1 give 0, the latter even with both components set.
    const Case cases[] = {
        {motion(0, true, true), 3},   {motion(1, true, false), 1}, {motion(1, false, true), 1},
        {motion(2, false, false), 32}, {motion(3, false, false), 32}, {motion(4, false, false), 16},
        {motion(5, false, false), 16}, {motion(6, false, false), 5},  {motion(7, false, false), 9},
        {motion(8, false, false), 64}, {motion(9, false, false), 2},  {motion(10, false, false), 4},
        {motion(11, false, false), 128}, {motion(12, false, false), 0}, {motion(-1, true, true), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetMotionModels(c.motion), c.mask) << c.motion.MotionCode;
}

TEST(ConditionOptions, ValueRecordsAndPointTables)
{
    SConditionValue value;
    value.Description = "kept";
    // The record becomes a table of two zero points, but its description must survive, which the
    // check for "kept" guards.
    InitZeroTable(value, DEPENDENCY_TABLE_5);
    EXPECT_EQ(value.DependencyCode, 5);
    EXPECT_EQ(value.Count(), 2);
    EXPECT_EQ(value.Description, "kept");
    // A zero table is the untouched starting state of a table, so it counts as not filled until
    // some value differs from zero.
    EXPECT_EQ(IsZeroTable(value), 1);
    EXPECT_EQ(IsValueFilled(value), 0);
    value.Y[1] = 2.0;
    EXPECT_EQ(IsZeroTable(value), 0);
    EXPECT_EQ(IsValueFilled(value), 1);
    // Three zero points are no longer the two-point starting table, so they count as entered data.
    value.SetTable({0.0, 0.0, 0.0}, {0.0, 0.0, 0.0});
    EXPECT_EQ(IsZeroTable(value), 0) << "more than two points";
    value.SetTable({}, {});
    EXPECT_EQ(IsZeroTable(value), 1);
    // A constant of zero is a real value: it is filled and is not a zero table. The undefined
    // record below counts as filled too, so this check cannot be used to find undefined values.
    value.SetConstant(0.0);
    EXPECT_EQ(IsZeroTable(value), 0);
    EXPECT_EQ(IsValueFilled(value), 1);
    value.SetUndefined();
    EXPECT_EQ(IsValueFilled(value), 1);

    EXPECT_EQ(IsStrictlyIncreasingX({}), 1);
    EXPECT_EQ(IsStrictlyIncreasingX({C2DPoint(5, 0)}), 1);
    // Equal neighbours break the strict order, while an empty list or a single point passes
    // because there is no pair to compare.
    EXPECT_EQ(IsStrictlyIncreasingX({C2DPoint(0, 0), C2DPoint(1, 0), C2DPoint(1, 0)}), 0);
    EXPECT_EQ(HasNonZeroY({}), 0);
    // Negative zero compares equal to zero, and 1e-300 below counts as non-zero, so the test uses
    // no tolerance.
    EXPECT_EQ(HasNonZeroY({C2DPoint(1, 0), C2DPoint(2, -0.0)}), 0);
    EXPECT_EQ(HasNonZeroY({C2DPoint(1, 0), C2DPoint(2, 1e-300)}), 1);

    SConditionValue table;
    table.SetTable({20.0, 600.0}, {5.0, 7.0});
    EXPECT_EQ(FirstValueOf(table), 5.0);
    table.SetTable({}, {});
    // An empty table yields 0.0 rather than reading a point that does not exist.
    EXPECT_EQ(FirstValueOf(table), 0.0);
    table.SetConstant(3.0, DEPENDENCY_CONSTANT_2);
    EXPECT_EQ(FirstValueOf(table), 3.0);
}

TEST(ConditionOptions, FormatLimitValue)
{
    EXPECT_EQ(FormatLimitValue(2.5), "2.5");
    EXPECT_EQ(FormatLimitValue(3.0), "3");
    // Trailing zeros are dropped only after the decimal point, so 10 does not shrink to 1.
    EXPECT_EQ(FormatLimitValue(10.0), "10");
    EXPECT_EQ(FormatLimitValue(0.0), "0");
    EXPECT_EQ(FormatLimitValue(-273.0), "-273");
    // Small values switch to exponent form, with three exponent digits and the mantissa's zeros
    // kept.
    EXPECT_EQ(FormatLimitValue(0.00001), "1.000000e-005");
}

TEST(ConditionOptions, SetGlobalOptionsNamesEmptyUnits)
{
    struct Case {
        double factor;
        const char* velocityUnit;
        const char* length;
        const char* velocity;
    };
    // An empty length unit is named from its factor: 0.001 is km, 1 is m, 1000 is mm, anything
    // else here a dash. An empty velocity unit is then built from that name plus "/s", while a
    // given one such as ft/min is kept.
    const Case cases[] = {
        {0.001, "", "km", "km/s"}, {1.0, "", "m", "m/s"}, {1000.0, "", "mm", "mm/s"},
        {2.0, "", "-", "-/s"},     {2.0, "ft/min", "-", "ft/min"},
    };
    for (const Case& c : cases) {
        CGlobalOptions options;
        options.LengthUnit.clear();
        options.LengthFactor = c.factor;
        options.VelocityUnit = c.velocityUnit;
        options.Decimals = 4;
        CCondBase facade;
        facade.SetGlobalOptions(options);
        EXPECT_EQ(facade.GetGlobalOptions()->LengthUnit, c.length);
        EXPECT_EQ(facade.GetGlobalOptions()->VelocityUnit, c.velocity);
        EXPECT_EQ(facade.GetGlobalOptions()->Decimals, 4);
    }
}

TEST(ConditionOptions, SyncIntervalTimes)
{
    ConditionList<CHeat> heats;
    heats.push_back(std::make_unique<CHeat>());
    // This reference stays good when another heat is added below, since the list holds pointers
    // and the heat itself does not move.
    SConditionValue& mtemp = heats[0]->MTEMP;
    mtemp.DependencyCode = DEPENDENCY_INTERVALS;
    // The first two times are placeholders to be overwritten by begin 1 and end 3; the third, 9,
    // must stay as it is.
    mtemp.Intervals.push_back({1.0, 3.0, "a", {0.0, 0.0, 9.0}, {20.0, 30.0, 40.0}});
    mtemp.Intervals.push_back({3.0, 4.0, "b", {0.0}, {20.0}});
    mtemp.Intervals.push_back({4.0, 5.0, "c", {}, {}});
    // A null entry in the list must be skipped, not dereferenced.
    heats.push_back(nullptr);
    SyncIntervalTimes(heats);
    EXPECT_EQ(mtemp.Intervals[0].T, (std::vector<double>{1.0, 3.0, 9.0}));
    EXPECT_EQ(mtemp.Intervals[1].T, (std::vector<double>{0.0})) << "too few points to hold the times";
    EXPECT_TRUE(mtemp.Intervals[2].T.empty());
}

TEST(ConditionOptions, CollectModelMismatches)
{
    CConditionManager manager;
    auto moving = std::make_unique<CMotion>();
    moving->Model = 2;
    moving->MotionCode = 0;
    moving->VelX.SetConstant(1.0);
    manager.Motions.push_back(std::move(moving));
    manager.Motions.push_back(std::make_unique<CMotion>()); // model -1 refuses every change
    manager.Heats.push_back(std::make_unique<CHeat>());
    manager.Contacts.push_back(std::make_unique<CContact>());

    CCondBase facade;
    // Only the geometry model is set. The facade's masks still accept no heat model, yet the heat
    // changes to model 1, so collecting does not consult them.
    facade.Options.ModelOfGeometry = 1;
    // Collecting is not read-only: conditions that can take the facade's model are changed on the
    // way, and only those that refuse are returned. The result holds plain pointers into the
    // manager, which must outlive it.
    const CCondBase::Mismatches mismatches = facade.CollectModelMismatches(manager);
    ASSERT_EQ(mismatches.Motions.size(), 1u);
    EXPECT_EQ(mismatches.Motions[0], manager.Motions[1].get());
    EXPECT_TRUE(mismatches.Contacts.empty());
    EXPECT_TRUE(mismatches.Heats.empty());
    EXPECT_EQ(manager.Motions[0]->GetModel(), 1);
    EXPECT_EQ(manager.Heats[0]->GetModel(), 1);
}

TEST(ConditionDatabases, PartlyLoadedOrUnwritableFilesAreNotSavedBack)
{
    QTemporaryDir dir;
    const auto path = [&](const char* name) { return QDir(dir.path()).filePath(name).toStdString(); };
    {
        QFile damaged(QString::fromStdString(path("heats.xml")));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        // The first heat has its attributes and the second lacks most of them. The enclosing block
        // closes the file, so the text is on disk before loading starts.
        damaged.write("<Assembly><Heat Model=\"0\" Order=\"0\" Description=\"\" Name=\"h\" MarkColor=\"0\"/>"
                      "<Heat Model=\"0\"/></Assembly>");
    }
    plat::MessageBoxRecorder boxes;
    CCondBase facade;
    facade.HeatDatabasePath = path("heats.xml");
    facade.ContactDatabasePath = path("contacts.xml"); // missing: skipped silently
    facade.LoadDatabases(facade.Manager.get());
    // Both heats stay in memory although the file is reported as invalid, which is why saving must
    // not write this list back over it.
    EXPECT_EQ(facade.Manager->Heats.size(), 2u);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], "Invalid format of the file \"" + path("heats.xml") + "\" !");

    // The contact that cannot be written fails its file; the partly read heat file is not replaced.
    auto contact = std::make_unique<CContact>();
    contact->SetName("no friction law");
    facade.Manager->Contacts.push_back(std::move(contact));
    // Drops the message from loading, so that the list compared below holds only those from
    // saving.
    boxes.Clear();
    facade.SaveDatabases(nullptr);
    // A write the system refuses says why; a record that cannot be written, or a file read only in
    // part, has no reason of the system's.
    const std::string noFile = "\n" + std::make_error_code(std::errc::no_such_file_or_directory).message();
    // The whole list is compared, so the order counts too: the two databases without a path come
    // first, then contacts, then heats.
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{
                                 "Saving of the file \"\" hasnt been successful !" + noFile,
                                 "Saving of the file \"\" hasnt been successful !" + noFile,
                                 "Saving of the file \"" + path("contacts.xml") + "\" hasnt been successful !",
                                 "Saving of the file \"" + path("heats.xml") + "\" hasnt been successful !",
                             }));
    // A failed save must not leave a new or half-written contact file behind.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path("contacts.xml"))));
    QFile heats(QString::fromStdString(path("heats.xml")));
    ASSERT_TRUE(heats.open(QIODevice::ReadOnly));
    EXPECT_TRUE(heats.readAll().startsWith("<Assembly><Heat"));
}
