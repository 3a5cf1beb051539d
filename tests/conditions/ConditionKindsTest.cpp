// Contact, pressure/tension and motion conditions: their elements byte for byte, reading damaged
// elements, equality, copies and the model changes.

#include "conditions/Contact.h"
#include "conditions/Motion.h"
#include "conditions/PressureTension.h"
#include "platform/store/Xml.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using plat::xml::Document;
using plat::xml::Node;

namespace {

const char kDeclaration[] = "<?xml version='1.0'?>\r\n";

SConditionValue Constant(double value)
{
    SConditionValue v;
    v.SetConstant(value);
    return v;
}

SConditionValue Table(std::vector<double> t, std::vector<double> y)
{
    SConditionValue v;
    v.SetTable(std::move(t), std::move(y));
    return v;
}

SConditionValue Intervals()
{
    SConditionValue v;
    v.DependencyCode = ConditionSpace::DEPENDENCY_INTERVALS;
    v.Intervals.push_back({0.0, 2.0, "first", {0.0, 1.0}, {5.0, 6.0}});
    v.Intervals.push_back({2.0, 4.5, "second", {2.0}, {7.0}});
    return v;
}

// The bytes of an "Assembly" document holding what write appended.
template <class Condition> std::string Written(const Condition& condition, bool expected = true)
{
    Document doc;
    Node root = doc.AppendChild(doc.CreateElement("Assembly"));
    EXPECT_EQ(condition.WriteXml(root), expected);
    return doc.SaveToString();
}

// Reads the first child of the root of xml.
template <class Condition> Condition Read(const std::string& xml, bool& ok)
{
    Document doc;
    EXPECT_TRUE(doc.LoadFromMemory(xml)) << xml;
    return Condition(doc.DocumentElement().FirstChild(), &ok);
}

template <class Condition> Condition RoundTrip(const Condition& condition)
{
    bool ok = false;
    Condition read = Read<Condition>(Written(condition), ok);
    EXPECT_TRUE(ok);
    return read;
}

std::string Wrap(const std::string& element)
{
    return "<Assembly>" + element + "</Assembly>";
}

CContact FilledContact()
{
    CContact contact;
    contact.ContactCode = 2;
    contact.Order = 4;
    contact.SetName("Roll gap");
    contact.SetDescription("one\r\ntwo");
    contact.MarkColor = RGB(1, 2, 3);
    contact.FR_FACT = Constant(0.7);
    contact.FR_FACT_Z = Table({0.0, 1.0}, {0.3, 0.4});
    contact.ALPHA = Intervals();
    contact.FR_KOEF = Constant(0.25);
    contact.FR_KOEF_Z = Table({0.0, 2.0}, {0.1, 0.2});
    contact.BoundingXY = 3;
    contact.BoundingZ = 1;
    contact.SetModel(3);
    return contact;
}

} // namespace

TEST(Contact, AnAdhesiveContactWithUndefinedValuesIsWrittenByteForByte)
{
    CContact contact;
    contact.ContactCode = 1;
    contact.SetName("Tool");
    contact.MarkColor = RGB(0xFF, 0, 0);
    EXPECT_EQ(Written(contact),
              std::string(kDeclaration) +
                  "<Assembly><Contact Model=\"-1\" Order=\"-1\" ContactCode=\"1\" Name=\"Tool\" Description=\"\" "
                  "MarkColor=\"0xff\"><Bounding XY=\"0\" Z=\"0\"/>"
                  "<Value Name=\"FR_FACT\" Description=\"\" DependencyCode=\"-1\"/>"
                  "<Value Name=\"FR_FACT_Z\" Description=\"\" DependencyCode=\"-1\"/>"
                  "<Value Name=\"ALPHA\" Description=\"\" DependencyCode=\"-1\"/>"
                  "<Value Name=\"FR_KOEF\" Description=\"\" DependencyCode=\"-1\"/>"
                  "<Value Name=\"FR_KOEF_Z\" Description=\"\" DependencyCode=\"-1\"/>"
                  "</Contact></Assembly>");
}

TEST(Contact, OnlyTheThreeFrictionLawsAreWritten)
{
    for (int code : {-1, 3}) {
        CContact contact;
        contact.ContactCode = code;
        EXPECT_EQ(Written(contact, false), std::string(kDeclaration) + "<Assembly/>") << code;
    }
}

TEST(Contact, AWrittenContactReadsBackEqual)
{
    const CContact contact = FilledContact();
    const CContact read = RoundTrip(contact);
    EXPECT_EQ(read, contact);
    EXPECT_EQ(read.GetModel(), 3);
    EXPECT_EQ(read.BoundingZ, 1);
    EXPECT_EQ(read.GetDescription(), "one\r\ntwo");
}

TEST(Contact, DamagedElements)
{
    const std::string attributes =
        "Model=\"1\" Order=\"2\" ContactCode=\"0\" Name=\"n\" Description=\"d\" MarkColor=\"0xff\"";
    struct Case {
        const char* what;
        std::string element;
        bool ok;
        int boundingXY;
        int contactCode;
        bool alphaDefined;
    };
    const Case cases[] = {
        {"no Bounding", "<Contact " + attributes + "/>", true, 0, 0, false},
        {"Bounding without Z", "<Contact " + attributes + "><Bounding XY=\"4\"/></Contact>", true, 0, 0, false},
        {"Bounding", "<Contact " + attributes + "><Bounding XY=\"4\" Z=\"5\"/></Contact>", true, 4, 0, false},
        {"code 3", "<Contact Model=\"1\" Order=\"2\" ContactCode=\"3\" Name=\"n\" Description=\"d\" MarkColor=\"0\">"
                   "<Bounding XY=\"4\" Z=\"5\"/><Value Name=\"ALPHA\" Description=\"\" DependencyCode=\"0\">1</Value>"
                   "</Contact>",
         false, 4, 3, false},
        {"no MarkColor", "<Contact Model=\"1\" Order=\"2\" ContactCode=\"0\" Name=\"n\" Description=\"d\"/>", false, 0, -1,
         false},
        {"lower-case name", "<Contact " + attributes +
                                "><Value Name=\"alpha\" Description=\"\" DependencyCode=\"0\">1</Value></Contact>",
         true, 0, 0, false},
        {"Value without Name", "<Contact " + attributes + "><Value Description=\"\" DependencyCode=\"0\">1</Value></Contact>",
         false, 0, 0, false},
        {"later values in any order",
         "<Contact " + attributes +
             "><Value Name=\"FR_KOEF\" Description=\"\" DependencyCode=\"0\">1</Value>"
             "<Value Name=\"ALPHA\" Description=\"\" DependencyCode=\"0\">2</Value></Contact>",
         true, 0, 0, true},
        {"non-numeric code reads as 0", "<Contact Model=\"1\" Order=\"2\" ContactCode=\"x\" Name=\"n\" Description=\"d\" "
                                        "MarkColor=\"0\"/>",
         true, 0, 0, false},
    };
    for (const Case& c : cases) {
        bool ok = !c.ok;
        const CContact contact = Read<CContact>(Wrap(c.element), ok);
        EXPECT_EQ(ok, c.ok) << c.what;
        EXPECT_EQ(contact.BoundingXY, c.boundingXY) << c.what;
        EXPECT_EQ(contact.ContactCode, c.contactCode) << c.what;
        EXPECT_EQ(contact.ALPHA.DependencyCode != -1, c.alphaDefined) << c.what;
    }
}

TEST(Contact, SetModelDropsTheZDirectionOfPlanarModels)
{
    for (int model : {0, 1, 2, 3, 7}) {
        CContact contact = FilledContact();
        const CContact before = contact;
        EXPECT_TRUE(contact.SetModel(model));
        EXPECT_EQ(contact.GetModel(), model);
        const bool planar = model == 0 || model == 2;
        EXPECT_EQ(contact.FR_FACT_Z.DependencyCode, planar ? -1 : 1) << model;
        EXPECT_EQ(contact.FR_KOEF_Z.DependencyCode, planar ? -1 : 1) << model;
        EXPECT_EQ(contact.BoundingZ, planar ? 0 : 1) << model;
        EXPECT_TRUE(CompareConditionValue(contact.FR_FACT, before.FR_FACT));
        EXPECT_TRUE(CompareConditionValue(contact.ALPHA, before.ALPHA));
        EXPECT_EQ(contact.BoundingXY, 3);
        EXPECT_EQ(contact == before, !planar) << model;
    }
}

TEST(Contact, EqualityIgnoresOnlyTheModel)
{
    const CContact base = FilledContact();
    CContact other = base;
    other.Model = 0;
    EXPECT_EQ(other, base);
    other = base;
    other.BoundingZ = 0;
    EXPECT_NE(other, base);
    other = base;
    other.Description = "one\ntwo";
    EXPECT_NE(other, base);

    // A copy is independent of its source.
    auto source = std::make_unique<CContact>(base);
    const CContact copy = *source;
    source.reset();
    EXPECT_EQ(copy, base);
    EXPECT_EQ(copy.ALPHA.Intervals.size(), 2u);
}

TEST(PressureTension, IsWrittenByteForByteAndReadsBackEqual)
{
    CPressureTension condition;
    condition.Order = 1;
    condition.SetName("Push");
    condition.CoordinateSystem = 1;
    condition.MarkColor = RGB(0, 0x80, 0);
    condition.NORM = Constant(10.0);
    EXPECT_EQ(Written(condition),
              std::string(kDeclaration) +
                  "<Assembly><PressureTension Model=\"-1\" Order=\"1\" Name=\"Push\" Description=\"\" "
                  "CoordinateSystem=\"1\" MarkColor=\"0x8000\">"
                  "<Value Name=\"NORM\" Description=\"\" DependencyCode=\"0\">1.000000000000000e+001</Value>"
                  "<Value Name=\"TANG\" Description=\"\" DependencyCode=\"-1\"/>"
                  "</PressureTension></Assembly>");

    condition.TANG = Intervals();
    condition.NORM = Table({0.0, 1.5}, {1.0, 1.0 / 3.0});
    condition.SetDescription("a\r\nb");
    condition.SetModel(2);
    const CPressureTension read = RoundTrip(condition);
    EXPECT_EQ(read, condition);
    EXPECT_EQ(read.GetModel(), 2);
    CPressureTension other = read;
    other.Model = 0;
    EXPECT_EQ(other, read);
    other.CoordinateSystem = 0;
    EXPECT_NE(other, read);
}

TEST(PressureTension, DamagedElements)
{
    const std::string attributes =
        "Model=\"0\" Order=\"0\" Name=\"n\" Description=\"\" CoordinateSystem=\"1\" MarkColor=\"0\"";
    bool ok = true;
    CPressureTension read = Read<CPressureTension>(
        Wrap("<PressureTension Model=\"0\" Order=\"5\" Name=\"n\" Description=\"\" MarkColor=\"0\"/>"), ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(read.Order, -1);

    read = Read<CPressureTension>(Wrap("<PressureTension " + attributes + "/>"), ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(read.NORM.DependencyCode, -1);

    read = Read<CPressureTension>(
        Wrap("<PressureTension " + attributes +
             "><Value Name=\"TANG\" Description=\"\" DependencyCode=\"0\">2</Value>"
             "<Value Name=\"Norm\" Description=\"\" DependencyCode=\"0\">3</Value>"
             "<Value Name=\"NORM\" Description=\"\" DependencyCode=\"0\">4</Value></PressureTension>"),
        ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(read.TANG.Value, 2.0);
    EXPECT_EQ(read.NORM.Value, 4.0);
}

namespace {

CMotion MotionWithCode(int code)
{
    CMotion motion;
    motion.Order = code;
    motion.MotionCode = code;
    motion.SetName("Motion " + std::to_string(code));
    motion.MarkColor = RGB(code, 0, 0);
    motion.Model = 1;
    switch (ConditionSpace::MotionSetOf(code)) {
    case ConditionSpace::MotionSet::Velocity:
        motion.VelX = Table({0.0, 1.0}, {1.0, 2.0});
        motion.VelZ = Intervals();
        motion.OmegaZ = Constant(0.1);
        motion.CenterZX = 0.123456789012345;
        motion.CenterZY = -7.5;
        break;
    case ConditionSpace::MotionSet::Stroke:
        motion.StrokeDirectionCode = 1;
        motion.Stroke = 0.25;
        motion.StrokeFrequency = 12;
        motion.MaxForce = 3.5e6;
        break;
    case ConditionSpace::MotionSet::Energy:
        motion.EnergyDirectionCode = 2;
        motion.MaxEnergy = 1.0 / 3.0;
        motion.Mass = 1500.0;
        motion.EnergyFrequency = 7;
        break;
    case ConditionSpace::MotionSet::Eccentric:
        motion.EccentricFrequency = 2.5;
        motion.Distance = 0.1;
        motion.Eccentricity = 0.05;
        motion.Accuracy = 0.02;
        motion.VelY = Constant(1.0);
        motion.OmegaY = Constant(3.0);
        break;
    case ConditionSpace::MotionSet::None:
        break;
    }
    return motion;
}

std::string MotionOpen(int code)
{
    return "<Assembly><Motion Model=\"1\" Order=\"" + std::to_string(code) + "\" MotionCode=\"" + std::to_string(code) +
           "\" Name=\"Motion " + std::to_string(code) + "\" Description=\"\" MarkColor=\"0x" +
           (code ? std::to_string(code) : std::string("0")) + "\">";
}

} // namespace

TEST(Motion, EachSetIsWrittenByteForByte)
{
    CMotion velocity;
    velocity.MotionCode = 0;
    velocity.Model = 1;
    velocity.Order = 0;
    velocity.SetName("Motion 0");
    velocity.VelX = Constant(1.0);
    EXPECT_EQ(Written(velocity), std::string(kDeclaration) + MotionOpen(0) +
                                     "<Value Name=\"VelX\" Description=\"\" DependencyCode=\"0\">1.000000000000000e+000</Value>"
                                     "</Motion></Assembly>");

    velocity.OmegaZ = Constant(2.0);
    velocity.CenterZX = 0.5;
    velocity.CenterZY = -1.0;
    EXPECT_EQ(Written(velocity), std::string(kDeclaration) + MotionOpen(0) +
                                     "<Value Name=\"VelX\" Description=\"\" DependencyCode=\"0\">1.000000000000000e+000</Value>"
                                     "<Value Name=\"OmegaZ\" Description=\"\" DependencyCode=\"0\">2.000000000000000e+000</Value>"
                                     "<CenterZ X=\"5.000000000000000e-001\" Y=\"-1.000000000000000e+000\"/>"
                                     "</Motion></Assembly>");

    EXPECT_EQ(Written(MotionWithCode(2)), std::string(kDeclaration) + MotionOpen(2) +
                                              "<DirectionCode>1</DirectionCode><Stroke>2.500000000000000e-001</Stroke>"
                                              "<Frequency>12</Frequency><MaxForce>3.500000000000000e+006</MaxForce>"
                                              "</Motion></Assembly>");
    EXPECT_EQ(Written(MotionWithCode(4)), std::string(kDeclaration) + MotionOpen(4) +
                                              "<DirectionCode>2</DirectionCode><MaxEnergy>3.333333333333333e-001</MaxEnergy>"
                                              "<Mass>1.500000000000000e+003</Mass><Frequency>7</Frequency>"
                                              "</Motion></Assembly>");
    CMotion eccentric = MotionWithCode(8);
    eccentric.OmegaZ = Constant(9.0); // not part of the eccentric set
    EXPECT_EQ(Written(eccentric), std::string(kDeclaration) + MotionOpen(8) +
                                      "<Frequency>2.500000000000000e+000</Frequency><Distance>1.000000000000000e-001</Distance>"
                                      "<Eccentricity>5.000000000000000e-002</Eccentricity>"
                                      "<Accuracy>2.000000000000000e-002</Accuracy>"
                                      "<Value Name=\"VelY\" Description=\"\" DependencyCode=\"0\">1.000000000000000e+000</Value>"
                                      "<Value Name=\"OmegaY\" Description=\"\" DependencyCode=\"0\">3.000000000000000e+000</Value>"
                                      "</Motion></Assembly>");
}

TEST(Motion, EveryCodeRoundTrips)
{
    for (int code = 0; code <= 12; ++code) {
        const CMotion motion = MotionWithCode(code);
        const CMotion read = RoundTrip(motion);
        EXPECT_EQ(read, motion) << code;
        EXPECT_EQ(read.Accuracy, motion.Accuracy) << code;
        EXPECT_EQ(read.GetModel(), 1) << code;
    }
    CMotion unknown = MotionWithCode(13);
    EXPECT_EQ(Written(unknown, false), std::string(kDeclaration) + "<Assembly/>");
    unknown.MotionCode = -1;
    Written(unknown, false);
}

TEST(Motion, DamagedElements)
{
    const auto open = [](int code) {
        return "<Motion Model=\"1\" Order=\"0\" MotionCode=\"" + std::to_string(code) +
               "\" Name=\"m\" Description=\"\" MarkColor=\"0\">";
    };
    bool ok = false;
    CMotion read = Read<CMotion>(Wrap(open(0) + "<CenterZ X=\"1\"/></Motion>"), ok);
    EXPECT_FALSE(ok);

    read = Read<CMotion>(Wrap(open(2) + "<DirectionCode>1</DirectionCode><Stroke>1</Stroke><Frequency>12.5</Frequency>"
                                        "</Motion>"),
                         ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(read.StrokeDirectionCode, -1);
    EXPECT_EQ(read.StrokeFrequency, 0);

    read = Read<CMotion>(Wrap(open(2) + "<DirectionCode>1</DirectionCode><Stroke>1</Stroke><Frequency>12.5</Frequency>"
                                        "<MaxForce>4</MaxForce></Motion>"),
                         ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(read.StrokeFrequency, 12);

    read = Read<CMotion>(Wrap(open(11) + "<Frequency>1</Frequency><Distance>2</Distance><Eccentricity>3</Eccentricity>"
                                         "<Accuracy>0.02</Accuracy>"
                                         "<Value Name=\"OmegaZ\" Description=\"\" DependencyCode=\"0\">1</Value></Motion>"),
                         ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(read.OmegaZ.DependencyCode, -1);
    EXPECT_EQ(read.Accuracy, 0.02);

    read = Read<CMotion>(Wrap(open(13) + "<Frequency>1</Frequency></Motion>"), ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(read.MotionCode, 13);

    read = Read<CMotion>(Wrap("<Motion Model=\"1\" MotionCode=\"0\" Name=\"m\" Description=\"\" MarkColor=\"0\"/>"), ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(read, CMotion());
}

TEST(Motion, EqualityAndCopies)
{
    const CMotion base = MotionWithCode(0);
    CMotion other = base;
    other.Model = 3;
    other.Accuracy = 0.5;
    EXPECT_EQ(other, base);
    other.CenterZY = 0.0;
    EXPECT_NE(other, base);

    auto source = std::make_unique<CMotion>(base);
    const CMotion copy = *source;
    EXPECT_EQ(copy, *source);
    source.reset();
    EXPECT_EQ(copy.VelX.T.size(), 2u);
    EXPECT_EQ(copy, base);
}

TEST(Motion, InitParameters)
{
    const auto velocity = [](int model, bool velX, bool velY) {
        CMotion m;
        m.Model = model;
        m.MotionCode = 0;
        if (velX)
            m.VelX = Table({0.0, 1.0}, {1.0, 2.0});
        if (velY)
            m.VelY = Constant(2.0);
        m.VelZ = Constant(3.0);
        m.OmegaY = Constant(4.0);
        m.OmegaZ = Table({0.0, 1.0}, {0.1, 0.2});
        m.CenterZX = 1.0;
        return m;
    };
    const auto stroke = [](int model) {
        CMotion m;
        m.Model = model;
        m.MotionCode = 3;
        m.StrokeDirectionCode = 1;
        m.Stroke = 2.0;
        m.EnergyDirectionCode = -1;
        m.Mass = 9.0; // left over from an earlier set
        m.Accuracy = 0.5;
        m.VelX = Constant(1.0);
        return m;
    };
    const auto omegaOnly = [](int model) {
        CMotion m;
        m.Model = model;
        m.MotionCode = 0;
        m.OmegaY = Constant(1.0);
        return m;
    };
    const auto eccentric = [](int model) {
        CMotion m;
        m.Model = model;
        m.MotionCode = 8;
        m.VelX = Constant(1.0);
        return m;
    };
    struct Case {
        const char* what;
        CMotion motion;
        int target;
        bool result;
        int model;
        int code;
        bool velX, velY, velZ, omegaY, omegaZ;
    };
    const Case cases[] = {
        {"new motion to 0", CMotion(), 0, false, -1, -1, false, false, false, false, false},
        {"new motion to 3", CMotion(), 3, false, -1, -1, false, false, false, false, false},
        {"new motion to 9", CMotion(), 9, true, -1, -1, false, false, false, false, false},
        {"velocity 2 to 1", velocity(2, true, false), 1, true, 1, 0, true, false, false, false, false},
        {"velocity 2 to 2", velocity(2, true, false), 2, true, 2, 0, true, false, true, true, true},
        {"velocity 0 to 2", velocity(0, true, false), 2, true, 2, 0, true, false, true, true, true},
        {"velocity 2 to 0", velocity(2, true, false), 0, true, 0, 0, true, false, true, true, true},
        {"velocity 1 to 0", velocity(1, false, true), 0, true, 0, 0, false, true, false, false, false},
        {"velocity 1 to 3", velocity(1, true, true), 3, true, 3, 0, false, true, false, true, false},
        {"stroke 2 to 1", stroke(2), 1, true, 1, 2, false, false, false, false, false},
        {"stroke 1 to 2 keeps velocities first", stroke(1), 2, true, 2, 0, true, false, false, false, false},
        {"omega only 1 to 2", omegaOnly(1), 2, false, 1, 0, false, false, false, true, false},
        {"omega only 1 to 3", omegaOnly(1), 3, false, 1, 0, false, false, false, true, false},
        {"eccentric 3 to 1", eccentric(3), 1, false, 3, 8, true, false, false, false, false},
        {"eccentric 3 to 2", eccentric(3), 2, false, 3, 8, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        CMotion motion = c.motion;
        EXPECT_EQ(motion.InitParameters(c.target), c.result) << c.what;
        EXPECT_EQ(motion.GetModel(), c.model) << c.what;
        EXPECT_EQ(motion.MotionCode, c.code) << c.what;
        EXPECT_EQ(motion.VelX.DependencyCode != -1, c.velX) << c.what;
        EXPECT_EQ(motion.VelY.DependencyCode != -1, c.velY) << c.what;
        EXPECT_EQ(motion.VelZ.DependencyCode != -1, c.velZ) << c.what;
        EXPECT_EQ(motion.OmegaY.DependencyCode != -1, c.omegaY) << c.what;
        EXPECT_EQ(motion.OmegaZ.DependencyCode != -1, c.omegaZ) << c.what;
        if (c.result && c.model != c.motion.GetModel() && c.target == 1) {
            EXPECT_EQ(motion.CenterZX, 0.0) << c.what;
        }
    }

    CMotion converted = stroke(2);
    ASSERT_TRUE(converted.InitParameters(1));
    EXPECT_EQ(converted.Mass, 0.0);
    EXPECT_EQ(converted.Accuracy, 0.01);
    EXPECT_EQ(converted.Stroke, 2.0);
}
