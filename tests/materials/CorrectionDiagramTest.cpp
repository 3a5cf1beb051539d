// The transformation-diagram corrections: defaults, their element, older schemas, comparison, copy
// and the diagram they hand to the transformation model.

#include "materials/KavrinRecord.h"
#include "materials/TtdCorrections.h"
#include "platform/store/Xml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::vector<std::string> kCurveNames{
    "SFS_ub", "SPS_ub", "SPF_ub", "SBS_ub", "SBF_ub", "SFS_n",  "SPS_n",  "SPF_n",  "SBS_n",
    "SBF_n",  "SFS_lb", "SPS_lb", "SPF_lb", "SBS_lb", "SBF_lb", "TFS_ub", "TPS_ub", "TPF_ub",
    "TBS_ub", "TBF_ub", "TFS_n",  "TPS_n",  "TPF_n",  "TBS_n",  "TBF_n",  "TMS",    "TMF"};
const std::vector<std::string> kFlagNames{"FSExist", "BSExist", "BFExist", "PSExist",
                                          "PFExist", "MSExist", "MFExist"};

plat::xml::Node ParseElement(const std::string& xml)
{
    plat::xml::Document document;
    EXPECT_TRUE(document.LoadFromMemory(xml)) << xml;
    return document.DocumentElement();
}

plat::xml::Node SaveToElement(const CKavrinCorrections& record)
{
    plat::xml::Document document;
    plat::xml::Node element = document.CreateElement(record.GetXmlName());
    document.AppendChild(element);
    EXPECT_TRUE(record.SaveXml(element));
    return element;
}

// A diagram whose values all differ: time i is 1 + i/10, temperature 800 - 10 i.
SModifiedDiagram MakeDiagram()
{
    SModifiedDiagram d;
    d.UseMyTemp = 1;
    d.DataAreValid = 1;
    d.PFExist = 0;
    d.MFExist = 1;
    d.Ac3 = 850;
    d.Ac1 = 720;
    d.TFerriteStart = 780;
    d.TPearliteStart = 690;
    d.FerriteShare = 0.7;
    d.PearliteShare = 0.2;
    d.BainiteShare = 0.05;
    d.MartensiteShare = 0.03;
    d.AusteniteShare = 0.02;
    double* times[] = {&d.SFS_ub, &d.SPS_ub, &d.SPF_ub, &d.SBS_ub, &d.SBF_ub, &d.SFS_n,  &d.SPS_n, &d.SPF_n,
                       &d.SBS_n,  &d.SBF_n,  &d.SFS_lb, &d.SPS_lb, &d.SPF_lb, &d.SBS_lb, &d.SBF_lb};
    for (int i = 0; i < 15; ++i)
        *times[i] = 1.0 + i / 10.0;
    double* temperatures[] = {&d.TFS_ub, &d.TPS_ub, &d.TPF_ub, &d.TBS_ub, &d.TBF_ub,
                              &d.TFS_n,  &d.TPS_n,  &d.TPF_n,  &d.TBS_n,  &d.TBF_n};
    for (int i = 0; i < 10; ++i)
        *temperatures[i] = 800.0 - 10.0 * i;
    d.TMS = 400;
    d.TMF = 250;
    return d;
}

CKavrinCorrections MakeEdited()
{
    CKavrinCorrections record;
    record.Name = "Trial 3";
    record.Description = "slow cooling";
    record.Diagram = MakeDiagram();
    record.SetGrainSize(35.0);
    record.SetResidualStrain(0.25);
    record.SetUseGrainSize(true);
    record.SetUseResidualStrain(false);
    record.SetTimeShift(1.5);
    return record;
}

std::string Schema0Xml(const std::string& schema, const std::string& omit)
{
    std::string xml = "<HCTCorrections ObjectSchema='" + schema + "'><Name>Old</Name>";
    xml += "<UseMyTemp>1</UseMyTemp><DataAreValid>1</DataAreValid>";
    for (const std::string& name : kCurveNames) {
        if (name != omit)
            xml += "<" + name + ">5</" + name + ">";
    }
    for (const std::string& name : kFlagNames)
        xml += "<" + name + ">0</" + name + ">";
    return xml;
}

} // namespace

TEST(CorrectionDiagram, NewRecordDefaults)
{
    const CKavrinCorrections record;
    EXPECT_EQ(record.GetSchema(), 4);
    EXPECT_EQ(record.Name, "untyped");
    EXPECT_EQ(record.GetXmlName(), "HCTCorrections");
    const SModifiedDiagram& d = record.Diagram;
    EXPECT_EQ(d.UseMyTemp, 0);
    EXPECT_EQ(d.DataAreValid, 0);
    for (int flag : {d.FSExist, d.PSExist, d.PFExist, d.BSExist, d.BFExist, d.MSExist})
        EXPECT_EQ(flag, 1);
    EXPECT_EQ(d.MFExist, 0);
    EXPECT_EQ(d.SFS_ub, 0.0);
    EXPECT_EQ(d.TMF, 0.0);
    EXPECT_EQ(record.GetTimeShift(), 1.0);
    EXPECT_EQ(record.GetGrainSize(), 0.0);
    EXPECT_FALSE(record.GetUseGrainSize());
    EXPECT_FALSE(record.GetUseResidualStrain());
    EXPECT_FALSE(record.IsModifiedDiagramUsed());
}

TEST(CorrectionDiagram, SaveWritesEveryElementAndReloads)
{
    CKavrinCorrections record = MakeEdited();
    record.SetSchema(2);
    const plat::xml::Node element = SaveToElement(record);
    EXPECT_EQ(record.GetSchema(), 4);
    EXPECT_EQ(element.Attribute("ObjectSchema"), "4");

    std::vector<std::string> expected{"Name", "UseMyTemp", "DataAreValid"};
    expected.insert(expected.end(), kCurveNames.begin(), kCurveNames.end());
    expected.insert(expected.end(), kFlagNames.begin(), kFlagNames.end());
    for (const char* name :
         {"GrainSize", "ResidualStrain", "UseGrainSize", "UseResidualStrain", "Description", "TimeShift"})
        expected.push_back(name);
    std::vector<std::string> names;
    for (const plat::xml::Node& child : element.Children())
        names.push_back(child.Name());
    EXPECT_EQ(names, expected);
    EXPECT_EQ(element.FirstChildElement("TMF").Text(), "2.500000000000000e+002");

    // The editor's copy of the model result is not stored: a loading record keeps its own.
    CKavrinCorrections loaded;
    loaded.Diagram.Ac3 = 11;
    loaded.Diagram.AusteniteShare = 0.5;
    ASSERT_TRUE(loaded.LoadXml(element));
    EXPECT_TRUE(loaded.IsEqual(record));
    EXPECT_EQ(loaded.Diagram.TMF, 250.0);
    EXPECT_EQ(loaded.Diagram.MFExist, 1);
    EXPECT_EQ(loaded.Diagram.PFExist, 0);
    EXPECT_EQ(loaded.Diagram.Ac3, 11.0);
    EXPECT_EQ(loaded.Diagram.AusteniteShare, 0.5);
    EXPECT_EQ(loaded.Diagram.TFerriteStart, 0.0);
    EXPECT_EQ(loaded.GetTimeShift(), 1.5);
    EXPECT_EQ(loaded.GetResidualStrain(), 0.25);
    EXPECT_EQ(loaded.Description, "slow cooling");
}

TEST(CorrectionDiagram, OlderSchemasReadTheirOwnElements)
{
    const std::string grain = "<GrainSize>50</GrainSize><ResidualStrain>0.4</ResidualStrain>";
    const std::string switches = "<UseResidualStrain>1</UseResidualStrain><UseGrainSize>0</UseGrainSize>";
    struct Case {
        const char* label;
        std::string xml;
        bool loads;
        double grainSize;
        bool useGrainSize;
        bool useStrain;
        const char* description;
        double timeShift;
    };
    // The target starts from an edited record (grain 35, grain switch on, strain switch off, time
    // shift 1.5), so values a schema does not hold stay visible.
    const std::vector<Case> cases{
        {"schema 0", Schema0Xml("0", "") + "</HCTCorrections>", true, 35, true, false, "slow cooling", 1.5},
        {"schema 1", Schema0Xml("1", "") + grain + "</HCTCorrections>", true, 50, true, false, "slow cooling",
         1.5},
        {"schema 2", Schema0Xml("2", "") + grain + switches + "</HCTCorrections>", true, 50, false, true,
         "slow cooling", 1.5},
        {"schema 3", Schema0Xml("3", "") + grain + switches + "<Description>d</Description></HCTCorrections>",
         true, 50, false, true, "d", 1.5},
        {"schema 4",
         Schema0Xml("4", "") + grain + switches +
             "<Description>d</Description><TimeShift>2</TimeShift></HCTCorrections>",
         true, 50, false, true, "d", 2.0},
        {"schema 4 without TimeShift",
         Schema0Xml("4", "") + grain + switches + "<Description>d</Description></HCTCorrections>", false, 50,
         false, true, "d", 1.5},
        {"schema 0 without TMF", Schema0Xml("0", "TMF") + "</HCTCorrections>", false, 35, true, false,
         "slow cooling", 1.5},
        {"schema 1 without ResidualStrain",
         Schema0Xml("1", "") + "<GrainSize>50</GrainSize></HCTCorrections>", false, 35, true, false,
         "slow cooling", 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CKavrinCorrections record = MakeEdited();
        EXPECT_EQ(record.LoadXml(ParseElement(c.xml)), c.loads);
        EXPECT_EQ(record.Name, "Old");
        EXPECT_EQ(record.Diagram.SFS_ub, 5.0);
        EXPECT_EQ(record.GetGrainSize(), c.grainSize);
        EXPECT_EQ(record.GetUseGrainSize(), c.useGrainSize);
        EXPECT_EQ(record.GetUseResidualStrain(), c.useStrain);
        EXPECT_EQ(record.Description, c.description);
        EXPECT_EQ(record.GetTimeShift(), c.timeShift);
    }
}

TEST(CorrectionDiagram, ComparisonIgnoresWhatIsSwitchedOff)
{
    const CKavrinCorrections base = MakeEdited();
    struct Case {
        const char* label;
        void (*change)(CKavrinCorrections&);
        bool equal;
    };
    const Case cases[] = {
        {"nose time with diagram on", [](CKavrinCorrections& r) { r.Diagram.SFS_n += 0.1; }, false},
        {"existence flag with diagram on", [](CKavrinCorrections& r) { r.Diagram.BSExist = 0; }, false},
        {"TMF", [](CKavrinCorrections& r) { r.Diagram.TMF = 1; }, true},
        {"MFExist", [](CKavrinCorrections& r) { r.Diagram.MFExist = 0; }, true},
        {"DataAreValid", [](CKavrinCorrections& r) { r.Diagram.DataAreValid = 0; }, true},
        {"critical temperature and share",
         [](CKavrinCorrections& r) {
             r.Diagram.Ac1 = 1;
             r.Diagram.FerriteShare = 0.9;
         },
         true},
        {"grain size with switch on", [](CKavrinCorrections& r) { r.SetGrainSize(36); }, false},
        {"strain with switch off", [](CKavrinCorrections& r) { r.SetResidualStrain(0.9); }, true},
        {"strain switch", [](CKavrinCorrections& r) { r.SetUseResidualStrain(true); }, false},
        {"time shift", [](CKavrinCorrections& r) { r.SetTimeShift(1.6); }, false},
        {"name", [](CKavrinCorrections& r) { r.Name = "other"; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CKavrinCorrections other(base);
        c.change(other);
        EXPECT_EQ(other.IsEqual(base), c.equal);
    }

    // With the diagram switched off its values play no part at all.
    CKavrinCorrections off = base;
    off.Diagram.UseMyTemp = 0;
    CKavrinCorrections otherOff = off;
    otherOff.Diagram.SFS_n = 99;
    otherOff.Diagram.FSExist = 0;
    EXPECT_TRUE(otherOff.IsEqual(off));
}

TEST(CorrectionDiagram, CopyLeavesTargetsUnstoredDiagramValues)
{
    const CKavrinCorrections source = MakeEdited();
    CKavrinCorrections target;
    target.Diagram.TMF = 7;
    target.Diagram.MFExist = 0;
    target.Diagram.Ac3 = 3;
    target.Diagram.BainiteShare = 0.5;
    target = source;

    EXPECT_EQ(target.Diagram.TMF, 7.0);
    EXPECT_EQ(target.Diagram.MFExist, 0);
    EXPECT_EQ(target.Diagram.Ac3, 3.0);
    EXPECT_EQ(target.Diagram.BainiteShare, 0.5);
    EXPECT_EQ(target.Diagram.TMS, 400.0);
    EXPECT_EQ(target.Diagram.SBF_lb, source.Diagram.SBF_lb);
    EXPECT_EQ(target.Diagram.PFExist, 0);
    EXPECT_EQ(target.Diagram.DataAreValid, 1);
    EXPECT_EQ(target.GetGrainSize(), 35.0);
    EXPECT_EQ(target.GetTimeShift(), 1.5);
    EXPECT_EQ(target.Name, "Trial 3");
    EXPECT_TRUE(target.IsEqual(source));
}

TEST(CorrectionDiagram, FillModelInputWritesTheModifiedDiagram)
{
    const CKavrinCorrections record = MakeEdited();
    KAVRIN_STRUCT model;
    model.grainSize = 80;
    model.residualStrain = 0.1;
    model.curves[kavrin::M_F].isExist = 1;
    model.curves[kavrin::M_S].Tn = 123;
    ASSERT_TRUE(record.FillModelInput(model));

    EXPECT_EQ(model.grainSize, 35.0);     // switched on
    EXPECT_EQ(model.residualStrain, 0.1); // switched off: the computed value stays

    struct Expected {
        int curve;
        double T0, Tn, S0, Sn, S0B;
        int exists;
    };
    const Expected expected[] = {
        {kavrin::F, 800, 750, 1.0, 1.5, 2.0, 1},   {kavrin::P_S, 790, 740, 1.1, 1.6, 2.1, 1},
        {kavrin::P_F, 780, 730, 1.2, 1.7, 2.2, 0}, {kavrin::B_S, 770, 720, 1.3, 1.8, 2.3, 1},
        {kavrin::B_F, 760, 710, 1.4, 1.9, 2.4, 1},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.curve);
        const KAVRIN_CURVE& c = model.curves[e.curve];
        EXPECT_DOUBLE_EQ(c.T0, e.T0);
        EXPECT_DOUBLE_EQ(c.Tn, e.Tn);
        EXPECT_DOUBLE_EQ(c.S0, e.S0);
        EXPECT_DOUBLE_EQ(c.Sn, e.Sn);
        EXPECT_DOUBLE_EQ(c.S0B, e.S0B);
        EXPECT_EQ(c.isExist, e.exists);
    }
    EXPECT_EQ(model.curves[kavrin::M_S].T0, 400.0);
    EXPECT_EQ(model.curves[kavrin::M_S].Tn, 123.0);
    EXPECT_EQ(model.curves[kavrin::M_S].isExist, 1);
    EXPECT_EQ(model.curves[kavrin::M_F].isExist, 0); // whatever MFExist holds
    EXPECT_EQ(model.curves[kavrin::M_F].T0, 0.0);    // TMF is not passed
    EXPECT_EQ(model.Ac3, 850.0);
    EXPECT_EQ(model.Ac1, 720.0);
    EXPECT_EQ(model.TFerriteStart, 780.0);
    EXPECT_EQ(model.TPearliteStart, 690.0);
    EXPECT_EQ(model.XF, 0.7);
    EXPECT_EQ(model.XP, 0.2);
    EXPECT_EQ(model.XB, 0.05);
    EXPECT_EQ(model.XM, 0.03);
    EXPECT_EQ(model.XA, 0.02);
}

TEST(CorrectionDiagram, FillModelInputWithoutValidDiagramWritesOnlySwitchedValues)
{
    CKavrinCorrections record = MakeEdited();
    record.Diagram.DataAreValid = 0;
    record.SetUseResidualStrain(true);
    EXPECT_FALSE(record.IsModifiedDiagramUsed());

    KAVRIN_STRUCT model;
    model.curves[kavrin::F].T0 = 999;
    model.curves[kavrin::M_F].isExist = 1;
    ASSERT_TRUE(record.FillModelInput(model));
    EXPECT_EQ(model.grainSize, 35.0);
    EXPECT_EQ(model.residualStrain, 0.25);
    EXPECT_EQ(model.curves[kavrin::F].T0, 999.0);
    EXPECT_EQ(model.curves[kavrin::M_F].isExist, 1);
    EXPECT_EQ(model.Ac3, 0.0);
}
