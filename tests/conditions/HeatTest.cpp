/*
 * Exercises CHeat without any user interface: its XML form, the values a model choice fills in,
 * equality and copying. FilledHeat builds the reference condition, and tests call it again for the
 * expected side, so a change made to one object cannot leak into what it is compared with. Reading
 * is tried through both the node constructor, which reports through a bool pointer, and ReadXml,
 * which returns the result. The equality test matters to the others, because the round trip and
 * copy checks rest on operator==.
 */
#include "conditions/Heat.h"

#include "platform/store/Xml.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

using plat::xml::Document;
using plat::xml::Node;

namespace {

// The result equals a value read from XML with DependencyCode 0 and the same number and
// description, which is how the reading tests use it.
SConditionValue Constant(double value, const char* description = "")
{
    SConditionValue v;
    v.Description = description;
    v.SetConstant(value);
    return v;
}

// A heat condition with every kind of value.
CHeat FilledHeat()
{
    CHeat heat;
    heat.Order = 3;
    heat.SetName("Descaler spray");
    heat.SetDescription("first line\r\nsecond line");
    // RGB puts red in the low byte, so this colour is the number 0xFF8080: blue 0xFF in the high
    // byte, then green 0x80 and red 0x80.
    heat.MarkColor = RGB(0x80, 0x80, 0xFF);
    SConditionValue alpha;
    alpha.SetTable({20.0, 600.0, 1200.0}, {500.0, 2500.0, 4000.0});
    heat.SetAlpha(alpha);
    heat.SetMediumTemperature(Constant(25.0, "water"));
    SConditionValue emissivity;
    emissivity.DependencyCode = 51;
    emissivity.Intervals.push_back({0.0, 1.5, "scale", {800.0, 900.0}, {0.8, 0.85}});
    heat.SetEmissivity(emissivity);
    // Nothing above sets the velocity or ROZMER, so this call supplies them; the round trip
    // expects the velocity 10 that comes from here.
    heat.SetModel(2);
    return heat;
}

// The caller owns the document, so it outlives this call together with the node returned from it.
Node LoadRoot(Document& doc, const std::string& xml)
{
    EXPECT_TRUE(doc.LoadFromMemory(xml)) << xml;
    return doc.DocumentElement();
}

} // namespace

TEST(Heat, ANewConditionIsWrittenWithUndefinedValues)
{
    Document doc;
    Node assembly = doc.AppendChild(doc.CreateElement("Assembly"));
    // The comparison is byte for byte, so it fixes the order of attributes and values too. All
    // five values are written even when undefined, each with code -1 and no content.
    ASSERT_TRUE(CHeat().WriteXml(assembly));
    EXPECT_EQ(doc.SaveToString(),
              "<?xml version='1.0'?>\r\n<Assembly><Heat Model=\"-1\" Order=\"-1\" Description=\"\" Name=\"\" "
              "MarkColor=\"0x0\">"
              "<Value Name=\"ALPHA\" Description=\"\" DependencyCode=\"-1\"/>"
              "<Value Name=\"MTEMP\" Description=\"\" DependencyCode=\"-1\"/>"
              "<Value Name=\"EMISS\" Description=\"\" DependencyCode=\"-1\"/>"
              "<Value Name=\"VELOCITY\" Description=\"\" DependencyCode=\"-1\"/>"
              "<Value Name=\"ROZMER\" Description=\"\" DependencyCode=\"-1\"/>"
              "</Heat></Assembly>");
}

TEST(Heat, AnAssemblyOfConditionsRoundTrips)
{
    CHeat second;
    second.Order = 4;
    second.SetName("Air");
    second.MarkColor = RGB(0, 0xC0, 0xC0);
    second.SetAlpha(Constant(15.0));

    Document doc;
    Node assembly = doc.AppendChild(doc.CreateElement("Assembly"));
    ASSERT_TRUE(FilledHeat().WriteXml(assembly));
    ASSERT_TRUE(second.WriteXml(assembly));
    const std::string bytes = doc.SaveToString();
    // Each line break character becomes plain text, 0x0D or 0x0A, because an XML parser would turn
    // a raw one inside an attribute into a space. Reading must reverse this, as the description
    // check further down shows.
    EXPECT_NE(bytes.find("Description=\"first line0x0D0x0Asecond line\""), std::string::npos);
    EXPECT_NE(bytes.find("MarkColor=\"0xff8080\""), std::string::npos);
    EXPECT_NE(bytes.find("Model=\"2\""), std::string::npos);

    Document reloaded;
    ASSERT_TRUE(reloaded.LoadFromMemory(bytes));
    std::vector<CHeat> read;
    for (Node child : reloaded.FindFirst("Assembly").Children()) {
        // Starts false, so the constructor has to report success itself for the check to pass.
        bool ok = false;
        read.emplace_back(child, &ok);
        EXPECT_TRUE(ok);
    }
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0], FilledHeat());
    // The model needs a check of its own, since operator== leaves it out.
    EXPECT_EQ(read[0].GetModel(), 2);
    EXPECT_EQ(read[0].GetDescription(), "first line\r\nsecond line");
    EXPECT_EQ(read[0].GetVelocity().Value, 10.0);
    EXPECT_EQ(read[1], second);
    EXPECT_EQ(read[1].GetModel(), -1);
}

TEST(Heat, SetModelSuppliesOnlyMissingConvectionValues)
{
    CHeat heat;
    // Only the description is set and the code stays -1, so the value still counts as missing:
    // SetModel must add the number 10 and keep "fan".
    heat.VELOCITY.Description = "fan";
    EXPECT_TRUE(heat.SetModel(3));
    EXPECT_EQ(heat.Model, 3);
    EXPECT_TRUE(CompareConditionValue(heat.GetVelocity(), Constant(10.0, "fan")));
    EXPECT_TRUE(CompareConditionValue(heat.GetRozmer(), Constant(1.0)));
    for (const SConditionValue& untouched :
         {heat.GetAlpha(), heat.GetMediumTemperature(), heat.GetEmissivity()})
        EXPECT_EQ(untouched.DependencyCode, -1);

    // A velocity that is already defined must survive the next model change, so 4 stays and is not
    // replaced by 10.
    heat.SetVelocity(Constant(4.0));
    EXPECT_TRUE(heat.SetModel(0));
    EXPECT_EQ(heat.GetVelocity().Value, 4.0);
    EXPECT_EQ(heat.Model, 0);
}

TEST(Heat, ReadingNeedsEveryAttributeAndKeepsWhatCameBefore)
{
    const char* attributes[] = {"Model", "Order", "Description", "Name", "MarkColor"};
    // Each round leaves out one of the five attributes and gives the others the value 1; the flag
    // starts true, so the constructor has to clear it.
    for (const char* missing : attributes) {
        SCOPED_TRACE(missing);
        std::string xml = "<Heat";
        for (const char* attribute : attributes) {
            if (std::string(attribute) != missing)
                xml += std::string(" ") + attribute + "='1'";
        }
        xml += "/>";
        Document doc;
        bool ok = true;
        CHeat heat(LoadRoot(doc, xml), &ok);
        EXPECT_FALSE(ok);
        // The name stays empty even in the four rounds where Name='1' is present, so a missing
        // attribute must be noticed before the name is stored.
        EXPECT_EQ(heat.Name, "");
    }

    bool ok = true;
    CHeat(Node(), &ok);
    EXPECT_FALSE(ok);

    // The second value fails: the first stays read, the rest stays undefined.
    Document doc;
    CHeat heat;
    EXPECT_FALSE(heat.ReadXml(
        LoadRoot(doc, "<Heat Model='1' Order='2' Description='d' Name='n' MarkColor='0xff'>"
                      "<Value Name='ALPHA' Description='' DependencyCode='0'>7</Value>"
                      "<Value Name='MTEMP' Description='' DependencyCode='1'><Count>3</Count></Value>"
                      "<Value Name='EMISS' Description='' DependencyCode='0'>0.8</Value></Heat>")));
    EXPECT_EQ(heat.Name, "n");
    EXPECT_EQ(heat.MarkColor, RGB(255, 0, 0));
    EXPECT_EQ(heat.ALPHA.Value, 7.0);
    // EMISS is well formed in the XML but follows the damaged MTEMP, so it shows that reading
    // stops at the first bad value.
    EXPECT_EQ(heat.EMISS.DependencyCode, -1);
}

TEST(Heat, ValuesAreChosenByTheirExactName)
{
    Document doc;
    bool ok = false;
    // Three cases in one element: "alpha" in lower case matches nothing and is skipped without an
    // error, the second EMISS replaces the first including its description, and an element that is
    // not a Value is ignored whatever its name.
    CHeat heat(LoadRoot(doc, "<Heat Model='0' Order='0' Description='' Name='' MarkColor='0x0'>"
                             "<Value Name='alpha' Description='' DependencyCode='0'>7</Value>"
                             "<Value Name='EMISS' Description='' DependencyCode='0'>0.5</Value>"
                             "<Value Name='EMISS' Description='later' DependencyCode='0'>0.7</Value>"
                             "<Other Name='MTEMP'/></Heat>"),
               &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(heat.ALPHA.DependencyCode, -1);
    EXPECT_EQ(heat.MTEMP.DependencyCode, -1);
    EXPECT_TRUE(CompareConditionValue(heat.EMISS, Constant(0.7, "later")));

    // A "Value" without a name is damage, not something to skip.
    Document nameless;
    EXPECT_FALSE(
        CHeat().ReadXml(LoadRoot(nameless, "<Heat Model='0' Order='0' Description='' Name='' "
                                           "MarkColor='0x0'><Value Description='' DependencyCode='0'/>"
                                           "</Heat>")));
}

TEST(Heat, AFailedWriteLeavesTheParentAlone)
{
    CHeat heat = FilledHeat();
    // Infinity makes the write fail, and ROZMER is the last value in the written order, so a
    // writer that attached its element early would leave a nearly complete Heat in the parent.
    heat.ROZMER.SetConstant(std::numeric_limits<double>::infinity());
    Document doc;
    Node assembly = doc.AppendChild(doc.CreateElement("Assembly"));
    EXPECT_FALSE(heat.WriteXml(assembly));
    EXPECT_TRUE(assembly.FirstChild().IsNull());
    EXPECT_FALSE(FilledHeat().WriteXml(Node()));
}

TEST(Heat, EqualityIgnoresOnlyTheModel)
{
    const CHeat base = FilledHeat();
    struct Case {
        const char* label;
        void (*change)(CHeat&);
        bool equal;
    };
    const Case cases[] = {
        {"model", [](CHeat& h) { h.Model = 0; }, true},
        {"order", [](CHeat& h) { h.Order = 9; }, false},
        {"name case", [](CHeat& h) { h.Name = "descaler spray"; }, false},
        {"description", [](CHeat& h) { h.Description += " "; }, false},
        {"alpha point", [](CHeat& h) { h.ALPHA.Y[1] = 2500.5; }, false},
        {"interval name", [](CHeat& h) { h.EMISS.Intervals[0].Name = "Scale"; }, false},
        {"rozmer", [](CHeat& h) { h.ROZMER.SetConstant(0.5); }, false},
        {"mark colour", [](CHeat& h) { h.MarkColor = 0; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Every case starts from a fresh copy, so exactly one difference from the base is tested
        // at a time.
        CHeat changed = base;
        c.change(changed);
        EXPECT_EQ(changed == base, c.equal);
        EXPECT_EQ(changed != base, !c.equal);
    }
}

TEST(Heat, CopiesAreIndependentOfTheirSource)
{
    // Held by pointer so that the source can be destroyed before the copies are compared; tables
    // or intervals shared with it would show up then.
    auto source = std::make_unique<CHeat>(FilledHeat());
    CHeat copy(*source);
    CHeat assigned;
    assigned = *source;
    SConditionValue alpha = source->GetAlpha();
    alpha.Y[0] = -1.0; // a getter hands out a copy
    source->EMISS.Intervals.clear();
    EXPECT_EQ(source->ALPHA.Y[0], 500.0);
    source.reset();

    EXPECT_EQ(copy, FilledHeat());
    EXPECT_EQ(assigned, FilledHeat());
    ASSERT_EQ(copy.EMISS.Intervals.size(), 1u);
    EXPECT_EQ(copy.EMISS.Intervals[0].Name, "scale");

    CHeat& self = assigned;
    // Self-assignment must not empty the tables and intervals before copying them.
    assigned = self;
    EXPECT_EQ(assigned, FilledHeat());
}
