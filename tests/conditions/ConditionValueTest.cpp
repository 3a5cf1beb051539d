/*
 * Checks how a condition value is written to and read from a `Value` XML element, and how two
 * values are compared and copied. The dependency code decides which part of a record counts: 0 and
 * 10 hold a constant, 1, 5 and 15 a table of T and Y, 51 a list of intervals with their own
 * tables, while -1 and -2 carry no data. Small builders make the records, which are written under
 * a parent element or compared directly; the reading tests parse XML literals instead. Writing is
 * all or nothing, whereas a failed read can leave its target partly changed.
 */
#include "conditions/ConditionValue.h"

#include "platform/store/Xml.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using plat::xml::Document;
using plat::xml::Node;

namespace {

SConditionValue Constant(double value, int code = 0, const char* description = "")
{
    SConditionValue v;
    v.Description = description;
    v.SetConstant(value, code);
    return v;
}

// Doesn't require equal lengths, which lets a test build a ragged table and leave the refusal to
// the writer.
SConditionValue Table(std::vector<double> t, std::vector<double> y, int code = 1)
{
    SConditionValue v;
    v.SetTable(std::move(t), std::move(y), code);
    return v;
}

// Covers three shapes of interval: named with points, named with an empty table, and unnamed with
// points. The description holds a line break because XML parsers normalise literal line breaks in
// attributes to spaces, so it survives a round trip only if the writer escapes it.
SConditionValue Intervals()
{
    SConditionValue v;
    v.DependencyCode = 51;
    v.Description = "cooling\r\nsteps";
    v.Intervals.push_back({0.0, 12.5, "spray", {0.0, 5.0}, {1200.0, 800.0}});
    v.Intervals.push_back({12.5, 60.0, "air", {}, {}});
    v.Intervals.push_back({60.0, 61.0, "", {1.0, 2.0, 3.0}, {-1.0, 0.1, 1e-9}});
    return v;
}

// A document whose root "Heat" holds whatever the test appends.
struct Parent {
    // Must stay declared before `root`: members are initialised in declaration order, and `root`
    // is created from this document.
    Document doc;
    Node root = doc.AppendChild(doc.CreateElement("Heat"));
};

// The caller supplies the document so that it outlives the returned node. A parse failure is
// reported together with the XML text, but doesn't stop the test.
Node ParseValue(Document& doc, const std::string& xml)
{
    EXPECT_TRUE(doc.LoadFromMemory(xml)) << xml;
    return doc.DocumentElement();
}

} // namespace

TEST(ConditionValue, EveryKindRoundTripsThroughItsValueElement)
{
    struct Case {
        const char* label;
        SConditionValue value;
    };
    // Keeps the default dependency code, which is -1.
    SConditionValue undefined;
    undefined.Description = "not yet";
    SConditionValue noData;
    noData.DependencyCode = -2;
    const Case cases[] = {
        {"undefined", undefined},
        {"no data", noData},
        {"constant", Constant(10.0, 0, "alpha")},
        {"second constant code", Constant(-0.125, 10)},
        {"temperature table", Table({20.0, 700.0, 1200.0}, {15.0, 120.5, 380.0})},
        {"table code 5", Table({0.0, 1.0}, {3.0, 4.0}, 5)},
        {"empty table code 15", Table({}, {}, 15)},
        {"interval list", Intervals()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Parent parent;
        ASSERT_TRUE(WriteConditionValueXml(parent.root, c.value, "ALPHA"));
        Document reloaded;
        // Goes through text and a second document, so escaping and number formatting are tested
        // too, not just the element tree in memory.
        ASSERT_TRUE(reloaded.LoadFromMemory(parent.doc.SaveToString()));
        Node element = reloaded.DocumentElement().FirstChildElement("Value");
        ASSERT_FALSE(element.IsNull());
        EXPECT_EQ(element.Attribute("Name").value_or(""), "ALPHA");
        SConditionValue read;
        ASSERT_TRUE(ReadConditionValueXml(element, read));
        EXPECT_TRUE(CompareConditionValue(read, c.value));
        EXPECT_EQ(read.Count(), c.value.Count());
    }
}

TEST(ConditionValue, ElementsAreWrittenInTheFileLayout)
{
    Parent constant;
    ASSERT_TRUE(WriteConditionValueXml(constant.root, Constant(10.0), "MTEMP"));
    // Compares the whole text because the layout is fixed to the character. Numbers have 15
    // decimals and a three-digit exponent, so 10 becomes 1.000000000000000e+001; many C libraries
    // print only two exponent digits for %e.
    EXPECT_EQ(constant.doc.SaveToString(),
              "<?xml version='1.0'?>\r\n<Heat><Value Name=\"MTEMP\" Description=\"\" "
              "DependencyCode=\"0\">1.000000000000000e+001</Value></Heat>");

    Parent undefined;
    ASSERT_TRUE(WriteConditionValueXml(undefined.root, SConditionValue(), "EMISS"));
    Node value = undefined.root.FirstChildElement("Value");
    EXPECT_EQ(value.Attribute("DependencyCode").value_or(""), "-1");
    // An undefined value still gets its element and attributes, but neither text nor children.
    EXPECT_TRUE(value.FirstChild().IsNull());

    Parent table;
    // A table is stored as a Count followed by one Point per pair, with Order counted from 0.
    ASSERT_TRUE(WriteConditionValueXml(table.root, Table({20.0}, {0.8}), "EMISS"));
    EXPECT_EQ(table.doc.SaveToString(),
              "<?xml version='1.0'?>\r\n<Heat><Value Name=\"EMISS\" Description=\"\" DependencyCode=\"1\">"
              "<Count>1</Count><Point Order=\"0\"><T>2.000000000000000e+001</T><Y>8.000000000000000e-001</Y>"
              "</Point></Value></Heat>");

    SConditionValue alpha;
    alpha.DependencyCode = 51;
    // Interval times go into attributes in the same number format as the points, and each interval
    // carries its own Count in addition to the CountOfTimeInterval of the whole value.
    alpha.Intervals.push_back({0.0, 2.0, "first", {0.0, 1.0}, {10.0, 20.0}});
    Parent intervals;
    ASSERT_TRUE(WriteConditionValueXml(intervals.root, alpha, "ALPHA"));
    EXPECT_EQ(intervals.doc.SaveToString(),
              "<?xml version='1.0'?>\r\n<Heat><Value Name=\"ALPHA\" Description=\"\" DependencyCode=\"51\">"
              "<CountOfTimeInterval>1</CountOfTimeInterval>"
              "<Interval Order=\"0\" BeginTime=\"0.000000000000000e+000\" EndTime=\"2.000000000000000e+000\" "
              "Name=\"first\"><Count>2</Count>"
              "<Point Order=\"0\"><T>0.000000000000000e+000</T><Y>1.000000000000000e+001</Y></Point>"
              "<Point Order=\"1\"><T>1.000000000000000e+000</T><Y>2.000000000000000e+001</Y></Point>"
              "</Interval></Value></Heat>");
}

TEST(ConditionValue, RecordsThatCannotBeStoredAreNotWritten)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    SConditionValue unknownCode = Constant(1.0);
    unknownCode.DependencyCode = 7;
    // Two T entries against one Y leave a point without its value.
    SConditionValue ragged = Table({1.0, 2.0}, {1.0});
    SConditionValue badInterval = Intervals();
    // Only the middle interval is spoiled, yet the whole value has to be refused.
    badInterval.Intervals[1].EndTime = std::numeric_limits<double>::infinity();
    const SConditionValue cases[] = {unknownCode, ragged, Constant(nan), Table({0.0}, {nan}), badInterval};
    for (const SConditionValue& value : cases) {
        SCOPED_TRACE(value.DependencyCode);
        Parent parent;
        EXPECT_FALSE(WriteConditionValueXml(parent.root, value, "ALPHA"));
        // A refused record must leave the parent as it was, without a half-filled Value element.
        EXPECT_TRUE(parent.root.FirstChild().IsNull());
    }
    // A null parent node is reported as a failure too.
    EXPECT_FALSE(WriteConditionValueXml(Node(), Constant(1.0), "ALPHA"));
}

TEST(ConditionValue, PointsAreReadIntoTheSlotsTheirOrderNames)
{
    Document doc;
    // The points come in reverse, and the first one also has Y before T. Order decides the slot:
    // the point with Order 1 is met first but fills T[1]=2 and Y[1]=20.
    Node element = ParseValue(doc, "<Value Name='ALPHA' Description='d' DependencyCode='5'><Count>2</Count>"
                                   "<Point Order='1'><Y>20</Y><T>2</T></Point>"
                                   "<Point Order='0'><T>1</T><Y>10</Y></Point></Value>");
    SConditionValue value;
    ASSERT_TRUE(ReadConditionValueXml(element, value));
    EXPECT_EQ(value.DependencyCode, 5);
    EXPECT_EQ(value.Description, "d");
    EXPECT_EQ(value.T, (std::vector<double>{1.0, 2.0}));
    EXPECT_EQ(value.Y, (std::vector<double>{10.0, 20.0}));
}

TEST(ConditionValue, DamagedValueElementsAreNotRead)
{
    struct Case {
        const char* label;
        const char* xml;
    };
    // Each case breaks one rule of the layout. Count must match the number of points, and every
    // Order must lie in 0 to Count-1 without repeats; intervals follow the same rules through
    // CountOfTimeInterval. The huge Count matters for memory: 2000000000 doubles would take 16 GB
    // per column, so a reader has to compare Count with the points present before sizing its
    // vectors.
    const Case cases[] = {
        {"unknown code", "<Value Description='x' DependencyCode='7'>1</Value>"},
        {"no Count",
         "<Value Description='' DependencyCode='1'><Point Order='0'><T>1</T><Y>1</Y></Point></Value>"},
        {"fewer points than Count",
         "<Value Description='' DependencyCode='1'><Count>2</Count><Point Order='0'><T>1</T><Y>1</Y></Point>"
         "</Value>"},
        {"more points than Count",
         "<Value Description='' DependencyCode='1'><Count>1</Count><Point Order='0'><T>1</T><Y>1</Y></Point>"
         "<Point Order='1'><T>2</T><Y>2</Y></Point></Value>"},
        {"negative Count", "<Value Description='' DependencyCode='15'><Count>-1</Count></Value>"},
        {"huge Count without points",
         "<Value Description='' DependencyCode='1'><Count>2000000000</Count></Value>"},
        {"Order past the end",
         "<Value Description='' DependencyCode='1'><Count>1</Count><Point Order='1'><T>1</T><Y>1</Y></Point>"
         "</Value>"},
        {"negative Order",
         "<Value Description='' DependencyCode='1'><Count>1</Count><Point Order='-1'><T>1</T><Y>1</Y></Point>"
         "</Value>"},
        {"repeated Order",
         "<Value Description='' DependencyCode='1'><Count>2</Count><Point Order='0'><T>1</T><Y>1</Y></Point>"
         "<Point Order='0'><T>2</T><Y>2</Y></Point></Value>"},
        {"no Order",
         "<Value Description='' DependencyCode='1'><Count>1</Count><Point><T>1</T><Y>1</Y></Point></Value>"},
        {"no Y", "<Value Description='' DependencyCode='1'><Count>1</Count><Point "
                 "Order='0'><T>1</T></Point></Value>"},
        {"no CountOfTimeInterval",
         "<Value Description='' DependencyCode='51'><Interval Order='0' BeginTime='0' EndTime='1' Name=''>"
         "<Count>0</Count></Interval></Value>"},
        {"more intervals than counted",
         "<Value Description='' DependencyCode='51'><CountOfTimeInterval>1</CountOfTimeInterval>"
         "<Interval Order='0' BeginTime='0' EndTime='1' Name=''><Count>0</Count></Interval>"
         "<Interval Order='1' BeginTime='1' EndTime='2' Name=''><Count>0</Count></Interval></Value>"},
        {"fewer intervals than counted",
         "<Value Description='' DependencyCode='51'><CountOfTimeInterval>2</CountOfTimeInterval>"
         "<Interval Order='0' BeginTime='0' EndTime='1' Name=''><Count>0</Count></Interval></Value>"},
        {"interval Order past the end",
         "<Value Description='' DependencyCode='51'><CountOfTimeInterval>1</CountOfTimeInterval>"
         "<Interval Order='3' BeginTime='0' EndTime='1' Name=''><Count>0</Count></Interval></Value>"},
        {"interval without EndTime",
         "<Value Description='' DependencyCode='51'><CountOfTimeInterval>1</CountOfTimeInterval>"
         "<Interval Order='0' BeginTime='0' Name=''><Count>0</Count></Interval></Value>"},
        {"interval without Name",
         "<Value Description='' DependencyCode='51'><CountOfTimeInterval>1</CountOfTimeInterval>"
         "<Interval Order='0' BeginTime='0' EndTime='1'><Count>0</Count></Interval></Value>"},
        {"interval without Count",
         "<Value Description='' DependencyCode='51'><CountOfTimeInterval>1</CountOfTimeInterval>"
         "<Interval Order='0' BeginTime='0' EndTime='1' Name=''/></Value>"},
        {"interval with a surplus point",
         "<Value Description='' DependencyCode='51'><CountOfTimeInterval>1</CountOfTimeInterval>"
         "<Interval Order='0' BeginTime='0' EndTime='1' Name=''><Count>0</Count>"
         "<Point Order='0'><T>1</T><Y>1</Y></Point></Interval></Value>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Document doc;
        SConditionValue value;
        // Checks only the return value, so nothing is promised here about what `value` holds after
        // a failed read.
        EXPECT_FALSE(ReadConditionValueXml(ParseValue(doc, c.xml), value));
    }
}

TEST(ConditionValue, AValueWithoutItsAttributesLeavesTheRecordAlone)
{
    // The first element lacks Description, the second DependencyCode. Both attributes are needed
    // before anything is stored.
    for (const char* xml : {"<Value DependencyCode='0'>5</Value>", "<Value Description='x'>5</Value>"}) {
        SCOPED_TRACE(xml);
        Document doc;
        // Starts from non-default contents, so any overwritten part would show up in the
        // comparison below.
        SConditionValue value = Constant(3.0, 10, "kept");
        EXPECT_FALSE(ReadConditionValueXml(ParseValue(doc, xml), value));
        EXPECT_TRUE(CompareConditionValue(value, Constant(3.0, 10, "kept")));
    }
    // An unknown code is stored with its description before the read fails.
    Document doc;
    SConditionValue value;
    EXPECT_FALSE(
        ReadConditionValueXml(ParseValue(doc, "<Value Description='odd' DependencyCode='7'/>"), value));
    EXPECT_EQ(value.DependencyCode, 7);
    EXPECT_EQ(value.Description, "odd");
}

TEST(ConditionValue, NumbersAreReadByTheCLibraryRules)
{
    Document doc;
    SConditionValue value;
    // Leading blanks are skipped and reading stops at the first character that doesn't fit: "
    // 10abc" gives code 10 and "  2.5e1 kg" gives 25.
    ASSERT_TRUE(ReadConditionValueXml(
        ParseValue(doc, "<Value Description='' DependencyCode=' 10abc'>  2.5e1 kg</Value>"), value));
    EXPECT_EQ(value.DependencyCode, 10);
    EXPECT_EQ(value.Value, 25.0);
    ASSERT_TRUE(ReadConditionValueXml(ParseValue(doc, "<Value Description='' DependencyCode='0'>hot</Value>"),
                                      value));
    // Text without a number reads as 0 and still counts as success. The record held 25 from the
    // previous read, so the 0 was really stored.
    EXPECT_EQ(value.Value, 0.0);
}

TEST(ConditionValue, EqualityLooksOnlyAtWhatTheCodeHolds)
{
    struct Case {
        const char* label;
        SConditionValue a;
        SConditionValue b;
        bool equal;
    };
    SConditionValue staleTable = Constant(1.0);
    // The code remains 0, so this leftover T entry must not affect the comparison.
    staleTable.T = {5.0};
    SConditionValue otherInterval = Intervals();
    otherInterval.Intervals[2].Name = "x";
    SConditionValue unknownA = Constant(1.0);
    // With a code that names no known kind, a record is unequal even to itself. Equality is
    // therefore not reflexive, and a false result doesn't prove that two records differ.
    unknownA.DependencyCode = 7;
    // The comparison has no tolerance: 1.0 + 1e-15 lies a few steps above 1.0 in double precision
    // and already counts as different. The code itself also counts, so the same constant under 0
    // and 10 is unequal.
    const Case cases[] = {
        {"copy of a constant 10", Constant(2.0, 10), Constant(2.0, 10), true},
        {"constant and leftover table", Constant(1.0), staleTable, true},
        {"different constants", Constant(1.0), Constant(1.0 + 1e-15), false},
        {"codes 0 and 10", Constant(1.0, 0), Constant(1.0, 10), false},
        {"description case", Constant(1.0, 0, "Alpha"), Constant(1.0, 0, "alpha"), false},
        {"tables", Table({1.0, 2.0}, {3.0, 4.0}), Table({1.0, 2.0}, {3.0, 4.0}), true},
        {"table lengths", Table({1.0, 2.0}, {3.0, 4.0}), Table({1.0}, {3.0}), false},
        {"table values", Table({1.0, 2.0}, {3.0, 4.0}), Table({1.0, 2.0}, {3.0, 4.5}), false},
        {"intervals", Intervals(), Intervals(), true},
        {"interval names", Intervals(), otherInterval, false},
        {"unknown code", unknownA, unknownA, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(CompareConditionValue(c.a, c.b), c.equal);
    }
    SConditionValue noData;
    noData.DependencyCode = -2;
    SConditionValue copy;
    // The destination comes first. It starts with the default code -1, so equality with the -2
    // record shows that the code was copied.
    CopyConditionValue(copy, noData);
    EXPECT_TRUE(CompareConditionValue(copy, noData));
}
