// The corrections record of a process: its nested and old flat forms, comparison and copies, and
// the model input it fills from both corrections.

#include "materials/IraRecord.h"
#include "materials/KavrinRecord.h"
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

plat::xml::Node SaveToElement(const CIraDbRecord& record)
{
    plat::xml::Document document;
    plat::xml::Node element = document.CreateElement(record.GetXmlName());
    document.AppendChild(element);
    EXPECT_TRUE(record.SaveXml(element));
    return element;
}

std::vector<std::string> ChildNames(const plat::xml::Node& element)
{
    std::vector<std::string> names;
    for (const plat::xml::Node& child : element.Children())
        names.push_back(child.Name());
    return names;
}

CIraDbRecord MakeEdited()
{
    CIraDbRecord record;
    record.Name = "Process corrections";
    CKavrinCorrections& kavrin = record.GetKavrinCorrections();
    kavrin.Name = "HCT 1";
    kavrin.Diagram.UseMyTemp = 1;
    kavrin.Diagram.DataAreValid = 1;
    kavrin.Diagram.TFS_ub = 810;
    kavrin.Diagram.SFS_n = 2.5;
    kavrin.Diagram.TMS = 380;
    kavrin.Diagram.Ac3 = 845; // the editor's copy; never stored
    kavrin.SetGrainSize(22);
    kavrin.SetUseGrainSize(true);
    kavrin.SetTimeShift(0.8);
    CMetCorrections& met = record.GetMetCorrections();
    met.Name = "MP 1";
    met.SetUseMechanicalCorrections(true);
    SMetCorrectionValues values;
    values.HvMaCorr = 1.3;
    values.Ferrite = 0.5;
    values.Pearlite = 0.5;
    met.SetValues(values);
    met.SetUserDefinedStructureShares(true);
    return record;
}

// The schema-0 values of both corrections as children of the record's own element.
std::string FlatXml()
{
    std::string xml = "<UnknownTechnology ObjectSchema='0'><Name>Legacy</Name>"
                      "<UseMyTemp>1</UseMyTemp><DataAreValid>1</DataAreValid>";
    for (const char* name :
         {"SFS_ub", "SPS_ub", "SPF_ub", "SBS_ub", "SBF_ub", "SFS_n",  "SPS_n",  "SPF_n",  "SBS_n",
          "SBF_n",  "SFS_lb", "SPS_lb", "SPF_lb", "SBS_lb", "SBF_lb", "TFS_ub", "TPS_ub", "TPF_ub",
          "TBS_ub", "TBF_ub", "TFS_n",  "TPS_n",  "TPF_n",  "TBS_n",  "TBF_n",  "TMS",    "TMF"})
        xml += std::string("<") + name + ">3</" + name + ">";
    for (const char* name : {"FSExist", "BSExist", "BFExist", "PSExist", "PFExist", "MSExist", "MFExist"})
        xml += std::string("<") + name + ">1</" + name + ">";
    xml += "<HvFeCorr>1.25</HvFeCorr><HvPeCorr>1</HvPeCorr><HvBaCorr>1</HvBaCorr><HvMaCorr>1</HvMaCorr>"
           "<RELowC_Corr>1</RELowC_Corr><REHighC_Corr>1</REHighC_Corr>";
    return xml + "</UnknownTechnology>";
}

} // namespace

TEST(IraRecord, NewRecordSchemas)
{
    const CIraDbRecord record;
    EXPECT_EQ(record.GetSchema(), 1);
    EXPECT_EQ(record.GetKavrinCorrections().GetSchema(), 4);
    EXPECT_EQ(record.GetMetCorrections().GetSchema(), 1);
    EXPECT_EQ(record.Name, "untyped");
    EXPECT_EQ(record.GetXmlName(), "UnknownTechnology");
    EXPECT_TRUE(plat::RuntimeClass::FromName("CIraDbRecord") != nullptr);
}

TEST(IraRecord, NestedFormRoundTrip)
{
    const CIraDbRecord record = MakeEdited();
    const plat::xml::Node element = SaveToElement(record);

    EXPECT_EQ(element.Attribute("ObjectSchema"), "1");
    EXPECT_EQ(ChildNames(element), (std::vector<std::string>{"Name", "HCTCorrections", "MetCorrections"}));
    EXPECT_EQ(element.FirstChildElement("HCTCorrections").Attribute("ObjectSchema"), "4");
    EXPECT_EQ(element.FirstChildElement("MetCorrections").Attribute("ObjectSchema"), "3");
    EXPECT_EQ(element.FirstChildElement("MetCorrections").FirstChildElement("Name").Text(), "MP 1");

    CIraDbRecord loaded;
    ASSERT_TRUE(loaded.LoadXml(element));
    EXPECT_TRUE(loaded.IsEqual(record));
    EXPECT_EQ(loaded.Name, "Process corrections");
    EXPECT_EQ(loaded.GetKavrinCorrections().Name, "HCT 1");
    EXPECT_EQ(loaded.GetKavrinCorrections().Diagram.TMS, 380.0);
    EXPECT_EQ(loaded.GetKavrinCorrections().Diagram.Ac3, 0.0);
    EXPECT_EQ(loaded.GetKavrinCorrections().GetTimeShift(), 0.8);
    EXPECT_EQ(loaded.GetMetCorrections().GetValues().HvMaCorr, 1.3);
    EXPECT_TRUE(loaded.GetMetCorrections().GetUserDefinedStructureShares());
}

TEST(IraRecord, FlatFormOfOldFiles)
{
    CIraDbRecord record;
    ASSERT_TRUE(record.LoadXml(ParseElement(FlatXml())));
    EXPECT_EQ(record.GetSchema(), 0);
    EXPECT_EQ(record.Name, "Legacy");
    const CKavrinCorrections& kavrin = record.GetKavrinCorrections();
    const CMetCorrections& met = record.GetMetCorrections();
    EXPECT_EQ(kavrin.Name, "untyped");
    EXPECT_EQ(met.Name, "untyped");
    EXPECT_EQ(kavrin.GetSchema(), 0);
    EXPECT_EQ(met.GetSchema(), 0);
    EXPECT_EQ(kavrin.Diagram.TMS, 3.0);
    EXPECT_TRUE(kavrin.IsModifiedDiagramUsed());
    EXPECT_EQ(kavrin.GetTimeShift(), 1.0);
    EXPECT_EQ(met.GetValues().HvFeCorr, 1.25);
    EXPECT_FALSE(met.GetUseMechanicalCorrections());

    // Saved again, the record takes the nested form.
    CIraDbRecord reloaded;
    ASSERT_TRUE(reloaded.LoadXml(SaveToElement(record)));
    EXPECT_EQ(reloaded.GetSchema(), 1);
    EXPECT_TRUE(reloaded.IsEqual(record));
}

TEST(IraRecord, NestedFormNeedsBothCorrections)
{
    const std::string kavrin = [] {
        plat::xml::Document document;
        plat::xml::Node element = document.CreateElement("HCTCorrections");
        document.AppendChild(element);
        CKavrinCorrections corrections;
        corrections.Name = "read";
        corrections.SaveXml(element);
        return document.SaveToString().substr(document.SaveToString().find("<HCTCorrections"));
    }();
    const std::string met = "<MetCorrections ObjectSchema='0'><Name>m</Name><HvFeCorr>1</HvFeCorr>"
                            "<HvPeCorr>1</HvPeCorr><HvBaCorr>1</HvBaCorr><HvMaCorr>1</HvMaCorr>"
                            "<RELowC_Corr>1</RELowC_Corr><REHighC_Corr>1</REHighC_Corr></MetCorrections>";
    const std::string head = "<UnknownTechnology ObjectSchema='1'><Name>n</Name>";

    CIraDbRecord withoutMet;
    EXPECT_FALSE(withoutMet.LoadXml(ParseElement(head + kavrin + "</UnknownTechnology>")));
    EXPECT_EQ(withoutMet.GetKavrinCorrections().Name, "read");

    CIraDbRecord withoutKavrin;
    EXPECT_FALSE(withoutKavrin.LoadXml(ParseElement(head + met + "</UnknownTechnology>")));
    EXPECT_EQ(withoutKavrin.GetMetCorrections().Name, "untyped");

    CIraDbRecord both;
    EXPECT_TRUE(both.LoadXml(ParseElement(head + met + kavrin + "</UnknownTechnology>")));
    EXPECT_EQ(both.GetMetCorrections().Name, "m");

    CIraDbRecord noName;
    EXPECT_FALSE(noName.LoadXml(
        ParseElement("<UnknownTechnology ObjectSchema='1'>" + kavrin + met + "</UnknownTechnology>")));
}

TEST(IraRecord, CopiesAndComparisonCoverBothCorrections)
{
    const CIraDbRecord record = MakeEdited();
    const CIraDbRecord copy(record);
    EXPECT_TRUE(copy.IsEqual(record));
    EXPECT_EQ(copy.GetKavrinCorrections().GetGrainSize(), 22.0);
    EXPECT_EQ(copy.GetMetCorrections().Name, "MP 1");

    CIraDbRecord assigned;
    assigned = record;
    EXPECT_TRUE(assigned.IsEqual(record));

    assigned.GetKavrinCorrections().SetTimeShift(2.0);
    EXPECT_FALSE(assigned.IsEqual(record));
    assigned = record;
    assigned.GetMetCorrections().SetBainiteShare(0.01);
    EXPECT_FALSE(assigned.IsEqual(record));
    assigned = record;
    assigned.Name = "renamed";
    EXPECT_FALSE(assigned.IsEqual(record));
}

TEST(IraRecord, FillModelInputWithoutCorrectionsTouchesOnlyCorrectionFields)
{
    KAVRIN_STRUCT model;
    model.modelType = 17;
    model.mode = 2;
    model.grainSize = 45;
    model.residualStrain = 0.2;
    model.curves[kavrin::F].T0 = 700;
    model.curves[kavrin::M_F].isExist = 1;
    model.Ac3 = 860;
    model.XF = 0.4;
    model.HvFeCorr = model.REHighC_Corr = 5;
    model.userXF = model.userXA = 5;

    const CIraDbRecord record;
    ASSERT_TRUE(record.FillModelInput(model));

    for (double factor : {model.HvFeCorr, model.HvPeCorr, model.HvBaCorr, model.HvMaCorr, model.RELowC_Corr,
                          model.REHighC_Corr})
        EXPECT_EQ(factor, 1.0);
    for (double share : {model.userXF, model.userXP, model.userXB, model.userXM, model.userXA})
        EXPECT_EQ(share, 0.0);
    EXPECT_EQ(model.mode, 0);
    EXPECT_EQ(model.modelType, 17);
    EXPECT_EQ(model.grainSize, 45.0);
    EXPECT_EQ(model.residualStrain, 0.2);
    EXPECT_EQ(model.curves[kavrin::F].T0, 700.0);
    EXPECT_EQ(model.curves[kavrin::M_F].isExist, 1);
    EXPECT_EQ(model.Ac3, 860.0);
    EXPECT_EQ(model.XF, 0.4);
}

TEST(IraRecord, RefusedSharesLeaveTheDiagramPartWritten)
{
    CIraDbRecord record = MakeEdited();
    record.GetMetCorrections().SetMartensiteShare(0.1); // 0.5 + 0.5 + 0.1

    KAVRIN_STRUCT model;
    EXPECT_FALSE(record.FillModelInput(model));
    EXPECT_EQ(model.grainSize, 22.0);
    EXPECT_EQ(model.curves[kavrin::F].T0, 810.0);
    EXPECT_EQ(model.HvMaCorr, 1.3);
    EXPECT_EQ(model.mode, 0);

    record.GetMetCorrections().SetMartensiteShare(0.0);
    EXPECT_TRUE(record.FillModelInput(model));
    EXPECT_EQ(model.mode, 1);
    EXPECT_EQ(model.userXF, 0.5);
    EXPECT_EQ(model.userXA, 0.0);
}
