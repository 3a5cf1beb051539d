// The mechanical-property corrections: defaults, their element, older schemas, comparison and the
// values they hand to the transformation model.

#include "materials/KavrinRecord.h"
#include "materials/MechCorrections.h"
#include "platform/store/Xml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

plat::xml::Node ParseElement(const std::string& xml)
{
    plat::xml::Document document;
    EXPECT_TRUE(document.LoadFromMemory(xml)) << xml;
    return document.DocumentElement();
}

std::vector<std::string> ChildNames(const plat::xml::Node& element)
{
    std::vector<std::string> names;
    for (const plat::xml::Node& child : element.Children())
        names.push_back(child.Name());
    return names;
}

plat::xml::Node SaveToElement(const CMetCorrections& record)
{
    plat::xml::Document document;
    plat::xml::Node element = document.CreateElement(record.GetXmlName());
    document.AppendChild(element);
    EXPECT_TRUE(record.SaveXml(element));
    return element;
}

CMetCorrections MakeEdited()
{
    CMetCorrections record;
    record.Name = "Plant A";
    record.Description = "measured 2021";
    SMetCorrectionValues values;
    values.HvFeCorr = 1.1;
    values.HvPeCorr = 0.9;
    values.HvBaCorr = 1.05;
    values.HvMaCorr = 0.95;
    values.RELowC_Corr = 1.2;
    values.REHighC_Corr = 0.8;
    values.Ferrite = 0.6;
    values.Pearlite = 0.3;
    values.Bainite = 0.05;
    values.Martensite = 0.01;
    record.SetValues(values);
    record.SetUserDefinedStructureShares(true);
    record.SetUseMechanicalCorrections(true);
    return record;
}

} // namespace

TEST(CorrectionMet, NewRecordHasNoCorrection)
{
    const CMetCorrections record;
    EXPECT_EQ(record.Name, "untyped");
    EXPECT_EQ(record.GetSchema(), 1);
    EXPECT_EQ(record.GetXmlName(), "MetCorrections");
    const SMetCorrectionValues& v = record.GetValues();
    for (double factor : {v.HvFeCorr, v.HvPeCorr, v.HvBaCorr, v.HvMaCorr, v.RELowC_Corr, v.REHighC_Corr})
        EXPECT_EQ(factor, 1.0);
    for (double share : {v.Ferrite, v.Pearlite, v.Bainite, v.Martensite})
        EXPECT_EQ(share, 0.0);
    EXPECT_FALSE(record.GetUserDefinedStructureShares());
    EXPECT_FALSE(record.GetUseMechanicalCorrections());
    EXPECT_TRUE(CMetCorrections::Class()->CreateObject() != nullptr);
}

TEST(CorrectionMet, SaveWritesSchemaThreeInFileOrderAndReloadsEqual)
{
    const CMetCorrections record = MakeEdited();
    const plat::xml::Node element = SaveToElement(record);

    EXPECT_EQ(record.GetSchema(), 3);
    EXPECT_EQ(element.Attribute("ObjectSchema"), "3");
    const std::vector<std::string> expected{"Name",
                                            "HvFeCorr",
                                            "HvPeCorr",
                                            "HvBaCorr",
                                            "HvMaCorr",
                                            "RELowC_Corr",
                                            "REHighC_Corr",
                                            "Ferrite",
                                            "Bainite",
                                            "Pearlite",
                                            "Martensite",
                                            "UserDefinedStructureShares",
                                            "UseMechanicalCorrections",
                                            "Description"};
    EXPECT_EQ(ChildNames(element), expected);
    EXPECT_EQ(element.FirstChildElement("Pearlite").Text(), "3.000000000000000e-001");
    EXPECT_EQ(element.FirstChildElement("UseMechanicalCorrections").Text(), "1");

    CMetCorrections loaded;
    ASSERT_TRUE(loaded.LoadXml(element));
    EXPECT_TRUE(loaded.IsEqual(record));
    EXPECT_EQ(loaded.GetPearliteShare(), 0.3);
    EXPECT_EQ(loaded.GetBainiteShare(), 0.05);
    EXPECT_EQ(loaded.Description, "measured 2021");

    // A record that was never saved still carries schema 1 and so differs from its reloaded copy.
    const CMetCorrections fresh;
    CMetCorrections reloaded;
    ASSERT_TRUE(reloaded.LoadXml(SaveToElement(CMetCorrections(fresh))));
    EXPECT_FALSE(fresh.IsEqual(reloaded));
}

TEST(CorrectionMet, OlderSchemasReadTheirOwnElements)
{
    const std::string factors = "<Name>Old</Name><HvFeCorr>1.5</HvFeCorr><HvPeCorr>1</HvPeCorr>"
                                "<HvBaCorr>1</HvBaCorr><HvMaCorr>1</HvMaCorr><RELowC_Corr>1</RELowC_Corr>"
                                "<REHighC_Corr>2</REHighC_Corr>";
    const std::string shares =
        "<Martensite>0.1</Martensite><Pearlite>0.2</Pearlite><Bainite>0.3</Bainite>"
        "<Ferrite>0.4</Ferrite><UserDefinedStructureShares>1</UserDefinedStructureShares>";
    struct Case {
        const char* label;
        std::string xml;
        bool loads;
        double ferrite;
        bool userShares;
        bool useCorrections;
        const char* description;
    };
    // The target starts from an edited record, so values a schema does not hold stay visible.
    const std::vector<Case> cases{
        {"schema 0", "<MetCorrections ObjectSchema='0'>" + factors + "</MetCorrections>", true, 0.6, true,
         true, "measured 2021"},
        {"schema 1", "<MetCorrections ObjectSchema='1'>" + factors + shares + "</MetCorrections>", true, 0.4,
         true, true, "measured 2021"},
        {"schema 2",
         "<MetCorrections ObjectSchema='2'>" + factors + shares +
             "<UseMechanicalCorrections>0</UseMechanicalCorrections></MetCorrections>",
         true, 0.4, true, false, "measured 2021"},
        {"schema 3",
         "<MetCorrections ObjectSchema='3'>" + factors + shares +
             "<UseMechanicalCorrections>0</UseMechanicalCorrections><Description>new</Description>"
             "</MetCorrections>",
         true, 0.4, true, false, "new"},
        {"schema 3 without Description",
         "<MetCorrections ObjectSchema='3'>" + factors + shares +
             "<UseMechanicalCorrections>0</UseMechanicalCorrections></MetCorrections>",
         false, 0.4, true, false, "measured 2021"},
        {"schema 1 without Martensite",
         "<MetCorrections ObjectSchema='1'>" + factors + "<Ferrite>0.4</Ferrite></MetCorrections>", false,
         0.4, true, true, "measured 2021"},
        {"schema 0 without a factor",
         "<MetCorrections ObjectSchema='0'><Name>Old</Name><HvFeCorr>1.5</HvFeCorr></MetCorrections>", false,
         0.6, true, true, "measured 2021"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CMetCorrections record = MakeEdited();
        EXPECT_EQ(record.LoadXml(ParseElement(c.xml)), c.loads);
        EXPECT_EQ(record.Name, "Old");
        EXPECT_EQ(record.GetValues().HvFeCorr, 1.5);
        EXPECT_EQ(record.GetFerriteShare(), c.ferrite);
        EXPECT_EQ(record.GetUserDefinedStructureShares(), c.userShares);
        EXPECT_EQ(record.GetUseMechanicalCorrections(), c.useCorrections);
        EXPECT_EQ(record.Description, c.description);
    }
}

TEST(CorrectionMet, ComparisonUsesRelativeToleranceAndSwitches)
{
    const CMetCorrections base = MakeEdited();
    CMetCorrections other(base);
    EXPECT_TRUE(other.IsEqual(base));

    SMetCorrectionValues values = base.GetValues();
    values.HvFeCorr *= 1.0 + 1e-13;
    other.SetValues(values);
    EXPECT_TRUE(other.IsEqual(base));

    values.HvFeCorr = base.GetValues().HvFeCorr * (1.0 + 1e-9);
    other.SetValues(values);
    EXPECT_FALSE(other.IsEqual(base));

    other = base;
    other.SetMartensiteShare(0.02);
    EXPECT_FALSE(other.IsEqual(base));

    other = base;
    other.SetUseMechanicalCorrections(false);
    EXPECT_FALSE(other.IsEqual(base));

    other = base;
    other.Description = "changed";
    EXPECT_FALSE(other.IsEqual(base));
}

TEST(CorrectionMet, FillModelInputFactorsFollowTheirSwitch)
{
    CMetCorrections record = MakeEdited();
    record.SetUserDefinedStructureShares(false);
    KAVRIN_STRUCT model;

    record.SetUseMechanicalCorrections(false);
    ASSERT_TRUE(record.FillModelInput(model));
    for (double factor : {model.HvFeCorr, model.HvPeCorr, model.HvBaCorr, model.HvMaCorr, model.RELowC_Corr,
                          model.REHighC_Corr})
        EXPECT_EQ(factor, 1.0);

    record.SetUseMechanicalCorrections(true);
    ASSERT_TRUE(record.FillModelInput(model));
    EXPECT_EQ(model.HvFeCorr, 1.1);
    EXPECT_EQ(model.HvPeCorr, 0.9);
    EXPECT_EQ(model.HvBaCorr, 1.05);
    EXPECT_EQ(model.HvMaCorr, 0.95);
    EXPECT_EQ(model.RELowC_Corr, 1.2);
    EXPECT_EQ(model.REHighC_Corr, 0.8);
}

TEST(CorrectionMet, FillModelInputChecksUserShares)
{
    struct Case {
        const char* label;
        bool userShares;
        double ferrite, pearlite, bainite, martensite;
        bool accepted;
        double remainder; // userXA when accepted
        int mode;         // mode when accepted
    };
    const Case cases[] = {
        {"shares off, any values", false, 1.0, 1.0, 0.0, 0.0, true, 0.0, 0},
        {"sum below 1", true, 0.5, 0.2, 0.1, 0.0, true, 0.2, 1},
        {"sum exactly 1", true, 0.25, 0.25, 0.25, 0.25, true, 0.0, 1},
        {"percent entries summing to 100", true, 26.4 * 0.01, 49.7 * 0.01, 2.4 * 0.01, 21.5 * 0.01, true, 0.0,
         1},
        {"sum 1.0000001", true, 0.5000001, 0.5, 0.0, 0.0, false, 0.0, 0},
        {"negative share", true, -0.1, 0.5, 0.0, 0.0, false, 0.0, 0},
        {"share above 1", true, 1.5, -0.6, 0.0, 0.0, false, 0.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CMetCorrections record;
        record.SetUseMechanicalCorrections(true);
        SMetCorrectionValues values;
        values.HvFeCorr = 2.0;
        values.Ferrite = c.ferrite;
        values.Pearlite = c.pearlite;
        values.Bainite = c.bainite;
        values.Martensite = c.martensite;
        record.SetValues(values);
        record.SetUserDefinedStructureShares(c.userShares);

        KAVRIN_STRUCT model;
        model.mode = 7;
        model.userXF = model.userXP = model.userXB = model.userXM = model.userXA = 9.0;
        EXPECT_EQ(record.FillModelInput(model), c.accepted);
        // The factors go in before the shares are checked.
        EXPECT_EQ(model.HvFeCorr, 2.0);
        if (!c.accepted) {
            EXPECT_EQ(model.mode, 7);
            EXPECT_EQ(model.userXF, 9.0);
            EXPECT_EQ(model.userXA, 9.0);
            continue;
        }
        EXPECT_EQ(model.mode, c.mode);
        if (c.userShares) {
            EXPECT_EQ(model.userXF, c.ferrite);
            EXPECT_EQ(model.userXP, c.pearlite);
            EXPECT_EQ(model.userXB, c.bainite);
            EXPECT_EQ(model.userXM, c.martensite);
        } else {
            for (double share : {model.userXF, model.userXP, model.userXB, model.userXM})
                EXPECT_EQ(share, 0.0);
        }
        EXPECT_NEAR(model.userXA, c.remainder, 1e-15);
        EXPECT_GE(model.userXA, 0.0);
    }
}
