// The filling of a report template, on a small template of its own and a bar process whose
// measuring device and model record the tests fill by hand.

#include "tests/common/FileFaults.h"
#include "tests/common/TextDirections.h"
#include "tests/results/ResultsTestSupport.h"

#include "results/GraphArgs.h"
#include "results/GraphViewFactoryHolder.h"
#include "results/ReportDoc.h"
#include "results/ReportView.h"

#include "devices/cooling/Stelmor.h"
#include "materials/ChemCompos.h"
#include "materials/IraRecord.h"
#include "materials/MechCorrections.h"
#include "materials/TtdCorrections.h"
#include "model/Layout.h"
#include "model/LayoutTechnology.h"
#include "platform/core/MessageBox.h"
#include "platform/core/PrintfText.h"
#include "platform/core/Rtf.h"
#include "platform/core/Strings.h"
#include "process/ZorDoc.h"
#include "settings/ZorSettings.h"

#include <QImage>
#include <QTextCursor>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <system_error>

using namespace proctest;

namespace {

// Every token of the report, one template line per part; sections inline where a fill may copy them.
const char* const kTemplate[] = {
    "Report of ID_DATE",
    "Process ID_Problem_Name for ID_Product_Type",
    "Layout ID_Layout_Name",
    "Description: ID_Layout_DescriptionID_LD_StartID_NL_LDID_LD_End",
    "Technology ID_Technology_Name, heat transfer ID_HTT_Name",
    "Slab ID_Slab_ID",
    "Slab description: ID_Slab_DescriptionID_SD_StartID_NL_SDID_SD_End",
    "Section ID_Slab_Cross_Section_type ID_Slab_Dimension ID_Slab_Dimensions",
    "Length ID_Slab_Length area ID_Slab_Area grain ID_Slab_GrainSize",
    "Temperatures ID_TEMP_SURF_0 ID_TEMP_CORE_0",
    "ID_ActiveCurve_STARTCurve [ID_Active_Curve]ID_ActiveCurve_END",
    "ID_ComputedForPoint_STARTPoint [ID_Point]ID_ComputedForPoint_END",
    "Material ID_Slab_SteelGrade group ID_Slab_SteelType type ID_Slab_SteelGroup",
    "Material description: ID_Slab_Material_DescriptionID_SMD_StartID_NL_SMDID_SMD_End",
    "ID_CARBON_CHEM_COMPOS_STARTCarbon C=ID_C_CHEM Mn=ID_MN_CHEMID_CARBON_CHEM_COMPOS_END",
    "ID_STAINLESS_CHEM_COMPOS_STARTStainless C=ID_C_CHEM Cr=ID_CR_CHEM Ni=ID_NI_CHEMID_STAINLESS_CHEM_COMPOS_END",
    "ID_HIGH_ALLOYED_CHEM_COMPOS_STARTTool C=ID_C_CHEM W=ID_W_CHEMID_HIGH_ALLOYED_CHEM_COMPOS_END",
    "ID_NI_ALLOYS_CHEM_COMPOS_STARTNickel Ni=ID_NI_CHEM Fe=ID_FE_CHEMID_NI_ALLOYS_CHEM_COMPOS_END",
    "ID_TI_ALLOYS_CHEM_COMPOS_STARTTitanium Ti=ID_TI_CHEM O=ID_O_CHEMID_TI_ALLOYS_CHEM_COMPOS_END",
    "ID_MONITOR_TEMP_REGION_STARTMonitored",
    "ID_MonitorTemp_STARTPoint ID_M_Point: ID_M_Point_Temperature",
    "ID_MonitorTemp_ENDID_MONITOR_TEMP_REGION_END",
    "ID_HCT_CORR_STARTDiagram ID_HCT_Corr_Name ID_HCT_Corr_DescriptionID_HCT_Desc_StartID_HCT_Desc_NLID_HCT_Desc_EndID_HCT_CORR_END",
    "ID_MECH_PROP_CORR_STARTProperties ID_Mech_Prop_Corr_Name ID_Mech_Prop_Corr_DescriptionID_Mech_Prop_Desc_StartID_Mech_Prop_Desc_NLID_Mech_Prop_Desc_EndID_MECH_PROP_CORR_END",
    "ID_SIMULATION_STARTSimulation",
    "ID_FINAL_STARTShares F=ID_FINPROP_Ferrite P=ID_FINPROP_Pearlite B=ID_FINPROP_Bainite M=ID_FINPROP_Martensite",
    "ID_MP_STARTProperties",
    "ID_HV_STARTHV=ID_FINPROP_HVID_HV_END",
    "ID_HB_STARTHB=ID_FINPROP_HBID_HB_END",
    "ID_RE_STARTRe=ID_FINPROP_ReID_RE_END",
    "ID_RM_STARTRm=ID_FINPROP_RmID_RM_END",
    "ID_MP_ENDID_FINAL_END",
    "ID_MICRO_STARTPasses",
    "ID_MicroResults_STARTPass ID_MICRO_Stand_Number T ID_MICRO_Temp_ENTRY/ID_MICRO_Temp_EXIT e ID_MICRO_Strain "
    "ID_MICRO_StrainRate ID_MICRO_TYPE_REX X ID_MICRO_StatREX r ID_MICRO_FiRest p ID_MICRO_PrecipYN g "
    "ID_MICRO_GrSizeREX/ID_MICRO_GrSizeAver",
    "ID_MicroResults_ENDID_MICRO_END",
    "ID_SIGNIFICANT_TEMPERATURES_STARTAc1 ID_AC1 Ac3 ID_AC3 Ar1 ID_AR1 Ar3 ID_AR3ID_SIGNIFICANT_TEMPERATURES_END",
    "ID_SIMULATION_END",
    "ID_MPOINT_STARTID_MPOINT_ENDEnd",
};

QString TemplateText()
{
    QStringList lines;
    for (const char* line : kTemplate)
        lines << QString::fromUtf8(line);
    return lines.join('\n');
}

struct ReportFixture : ::testing::Test {
    void SetUp() override
    {
        auto layout = MakeBarProcess();
        layout->SetDescription("Bar line");
        const std::string path = SaveProcess(*layout, folder.Projects(), "Fixture");
        ASSERT_TRUE(OpenProcess(doc, path));
        CZorDoc::SetCalculationMode(kModeProperties);
        restest::FillDevice(Device());
        Device().SetMetallurgyCurveId(static_cast<int>(kCurveAverage));
        report.SetAutoDelete(false);
        report.SetOwner(&doc);
        report.GetText().setPlainText(TemplateText());
        view = new CReportView;
        EXPECT_TRUE(view->Create(&parent));
        report.AddView(view);
        view->OnInitialUpdate();
    }
    void TearDown() override
    {
        if (!view)
            return;
        report.RemoveView(view);
        delete view->GetWidget();
        view = nullptr;
    }
    // A fresh process and template.
    void Reset()
    {
        TearDown();
        SetUp();
    }

    CMeasuringDevice& Device() { return *doc.GetStock()->GetMeasuringDevice(); }
    CStockSettings& Settings() { return doc.GetStock()->GetSettings(); }
    CLayoutTechnology& Technology() { return *doc.GetLayout()->GetLayoutTechnology(); }
    CSlabDbRecord& Slab() { return Technology().GetSlabRecord(); }
    CSteelDbRecord& Steel() { return Technology().GetSteelRecord(); }

    std::string Fill()
    {
        EXPECT_EQ(view->FillReport(), 1);
        return report.GetText().toPlainText().toStdString();
    }
    std::string Line(const std::string& text, const std::string& start) const
    {
        const std::size_t at = text.find(start);
        if (at == std::string::npos)
            return "<none>";
        return text.substr(at, text.find('\n', at) - at);
    }

    ScratchFolder folder;
    CZorDoc doc;
    CReportDoc report;
    QWidget parent;
    CReportView* view = nullptr;
};

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

int Count(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST_F(ReportFixture, GeneralFieldsSlabAndDescriptions)
{
    doc.GetLayout()->SetDescription("First line\r\nSecond line");
    Slab().CrossSectionType = 0;
    Slab().Diameter = 0.15;
    Slab().Description = "One line";
    const std::string text = Fill();
    SCOPED_TRACE(text);
    EXPECT_FALSE(Has(text, "ID_")) << "every token filled";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    EXPECT_EQ(Line(text, "Report of"),
              plat::Printf("Report of %d.%d.%d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900));
    EXPECT_EQ(Line(text, "Process"), "Process " + doc.GetTitle() + " for BAR");
    // A two-line description: the first line at the placeholder, two copies of its section, the
    // second holding an empty line.
    EXPECT_TRUE(Has(text, "Description: First line\nSecond line\n\nTechnology"));
    // A one-line description removes its section.
    EXPECT_TRUE(Has(text, "Slab description: One line\nSection"));
    EXPECT_EQ(Line(text, "Section"), "Section round D150 mm ");
    EXPECT_EQ(Line(text, "Length"), "Length 12.000 area 17671 grain   400");
    EXPECT_EQ(Line(text, "Curve"), "Curve [average]");
    EXPECT_EQ(Line(text, "Point"), "Point [Head]");
    EXPECT_EQ(Line(text, "Point P1"), "Point P1: 0 / 950 / 0");
    EXPECT_EQ(Line(text, "Ac1"), "Ac1 0 Ac3 0 Ar1 0 Ar3 0");
    EXPECT_EQ(Line(text, "End"), "End");
}

// A name that carries directions of its own (an override left open, right-to-left letters, marks,
// isolates it opens or closes) leaves the template's words around it as written in every line the
// fill sets it into.
TEST_F(ReportFixture, NamesWithDirectionsOfTheirOwnLeaveTheTemplatesWordsAsWritten)
{
    const auto lineWith = [](const std::string& text, const std::string& part) {
        const std::size_t at = text.find(part);
        if (at == std::string::npos)
            return std::string("<none>");
        const std::size_t start = text.rfind('\n', at) == std::string::npos ? 0 : text.rfind('\n', at) + 1;
        return text.substr(start, text.find('\n', at) - start);
    };
    for (const testsupport::DirectionalName& n : testsupport::DirectionalNames()) {
        SCOPED_TRACE(n.what);
        Reset();
        // The process's title is its file's name, with the mill type's suffix.
        doc.SetTitle(n.name + "_BAR");
        Technology().SetName(n.name);
        Steel().Name = n.name;
        CMeasuringDevice::SMeasuringPoint point;
        point.name = n.name;
        point.surfaceTemperature = 321.0;
        Device().AddMeasuringPoint(point);
        const std::string text = Fill();
        const struct {
            std::string line;
            std::vector<std::string> words;
        } lines[] = {
            {lineWith(text, "Process "), {"Process ", "_BAR", " for BAR"}},
            {lineWith(text, "Technology "), {"Technology ", ", heat transfer "}},
            {lineWith(text, "Material "), {"Material ", " group "}},
            {lineWith(text, "/ 321 /"), {"Point ", ": 0 / 321 / 0"}},
        };
        for (const auto& line : lines)
            EXPECT_TRUE(testsupport::ReadsAsWritten(line.line, line.words));
    }
}

TEST_F(ReportFixture, SectionsOfSquareCurvesAndPoints)
{
    struct Case {
        const char* name;
        int curve;
        int depthMode;
        double depth;
        int point;
        bool stelmor;
        const char* curveLine;
        const char* pointLine;
    } cases[] = {
        {"relative depth", 401, kDepthRelative, 0.025, kStockPointHead, false,
         "Curve [2.50% of radius below surface]", "Point [Head]"},
        {"absolute depth", 401, kDepthAbsolute, 0.005, kStockPointTail, false, "Curve [5.00 mm below surface ]",
         "Point [Tail]"},
        {"core, centre point", 100, 0, 0.0, kStockPointCenter, false, "Curve [core]", "<none>"},
        {"surface, loops", 300, 0, 0.0, kStockPointHead, true, "Curve [surface]", "Point [Head, centre of loops]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Slab().CrossSectionType = 1;
        Slab().EdgeLength = 0.15;
        Device().SetMetallurgyCurveId(c.curve);
        if (c.curve >= 400)
            Device().AddCurve(static_cast<unsigned>(c.curve), c.depth, c.depthMode, 1);
        Settings().Point = c.point;
        Settings().LoopPosition = 1;
        if (c.stelmor)
            Add<CStelmor>(*doc.GetLayout());
        const std::string text = Fill();
        EXPECT_EQ(Line(text, "Section"), "Section square 150x150 mm ");
        EXPECT_TRUE(Has(text, "area 22500 "));
        EXPECT_EQ(Line(text, "Curve"), c.curveLine);
        EXPECT_EQ(Line(text, "Point ["), c.pointLine);
    }
}

TEST_F(ReportFixture, ModesAndReportOptions)
{
    // Mode 3: no simulation and no active curve; the rest is filled.
    CZorDoc::SetCalculationMode(kModeTemperaturesOnly);
    std::string text = Fill();
    EXPECT_FALSE(Has(text, "Simulation"));
    EXPECT_FALSE(Has(text, "Curve"));
    EXPECT_TRUE(Has(text, "Point P1"));
    EXPECT_TRUE(Has(text, "Slab " + Slab().Name));
    EXPECT_FALSE(Has(text, "ID_"));

    // Mode 0 with all three options off.
    Reset();
    SAppOptions& options = folder.Settings().GetOptions();
    options.MechProp = options.MicroStructure = options.SigTemp = 0;
    text = Fill();
    EXPECT_FALSE(Has(text, "Simulation"));
    EXPECT_FALSE(Has(text, "Passes"));
    EXPECT_TRUE(Has(text, "Curve"));

    // Only the significant temperatures.
    Reset();
    options.SigTemp = 1;
    text = Fill();
    EXPECT_TRUE(Has(text, "Simulation"));
    EXPECT_FALSE(Has(text, "Shares"));
    EXPECT_FALSE(Has(text, "Pass 1/1"));
    EXPECT_TRUE(Has(text, "Ac1"));
    EXPECT_FALSE(Has(text, "ID_"));
    options.MechProp = options.MicroStructure = 1;

    // An unknown mode fills nothing.
    Reset();
    CZorDoc::SetCalculationMode(7);
    EXPECT_EQ(view->FillReport(), 0);
    CZorDoc::SetCalculationMode(kModeProperties);
}

TEST_F(ReportFixture, ChemistryBlockOfTheMaterialClass)
{
    Steel().SkupinaOceli = 301;
    ASSERT_EQ(Steel().GetMaterialClass(), 300);
    SChemContents contents;
    Steel().Chemistry.GetContents(contents);
    const std::string text = Fill();
    EXPECT_EQ(Count(text, "C="), 1);
    EXPECT_EQ(Line(text, "Stainless"), plat::Printf("Stainless C=%5.3lf Cr=%5.3lf Ni=%5.3lf", contents.C,
                                                    contents.Cr, contents.Ni));
    // No class: every block goes.
    Reset();
    Steel().SkupinaOceli = -1;
    EXPECT_FALSE(Has(Fill(), "C="));
}

TEST_F(ReportFixture, MonitoredPointsAndPasses)
{
    std::string text = Fill();
    // Three points in recording order, two passes.
    EXPECT_EQ(Count(text, "Point P1:") + Count(text, "Point P2:") + Count(text, "Point W:"), 3);
    EXPECT_LT(text.find("Point P2:"), text.find("Point W:"));
    EXPECT_EQ(Count(text, "Pass "), 2);

    Reset();
    Device().Reset();
    Device().SetNodeCount(1);
    for (int i = 0; i < 5; ++i) {
        LODRIX_STRUCT* pass = restest::AddPass(Device(), 1000 - i, 990 - i, 0.5, 30, 35, 20, 0.1);
        pass->nodeResults[0].precipitationKind = i == 4 ? 5 : i % 2;
        pass->nodeResults[0].recrystallisationRoute = i % 3;
        pass->strains[0] = 0.25;
        pass->strainRates[0] = 12.345;
    }
    text = Fill();
    EXPECT_FALSE(Has(text, "Monitored"));
    for (int i = 1; i <= 5; ++i)
        EXPECT_TRUE(Has(text, plat::Printf("Pass %d/%d T", i, i))) << i;
    EXPECT_EQ(Line(text, "Pass 1/1"),
              "Pass 1/1 T 1000/990 e 0.25 12.35 static X 50.00 r 0.10 p no g 20/30");
    EXPECT_TRUE(Has(Line(text, "Pass 2/2"), "dynamic X"));
    EXPECT_TRUE(Has(Line(text, "Pass 2/2"), "p yes (carbides)"));
    EXPECT_TRUE(Has(Line(text, "Pass 3/3"), "dynamic & postdynamic"));
    EXPECT_TRUE(Has(Line(text, "Pass 5/5"), "p yes (nitrides)"));

    // Without a pass record the per-pass section goes instead of showing its placeholders.
    Reset();
    Device().Reset();
    text = Fill();
    EXPECT_FALSE(Has(text, "Pass "));
    EXPECT_FALSE(Has(text, "ID_"));
}

// The report's grain size after recrystallisation is the quantity the grain-size graph draws under
// that name, not the grown size beside it: both read the same pass records.
TEST_F(ReportFixture, GrainSizeAfterRecrystallisationIsTheGraphsCurveOfThatName)
{
    const std::string text = Fill();
    const auto holder = MakeZorGraphViewFactoryHolder(doc);
    auto* args =
        plat::DynamicDowncast<CZorColumnGraphArgs>(static_cast<CZorGraphViewFactoryHolder&>(*holder).CreateArgs(119));
    ASSERT_NE(args, nullptr);
    const CZorCurveGraphViewArgs::SCurveItem* curve = args->GetMicrostructure()->GetCurve(kColumnRecrystallisedGrain);
    ASSERT_NE(curve, nullptr);
    ASSERT_EQ(curve->points.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const double size = curve->points[static_cast<std::size_t>(i)].y;
        EXPECT_TRUE(Has(Line(text, plat::Printf("Pass %d/%d", i + 1, i + 1)), plat::Printf(" g %.0f/", size)))
            << Line(text, plat::Printf("Pass %d/%d", i + 1, i + 1)) << " against " << size;
    }
}

TEST_F(ReportFixture, FinalPropertiesAndUnfinishedAustenite)
{
    KAVRIN_STRUCT& record = doc.GetKavrinInput();
    record.XF = 60.04;
    record.XP = 39.96;
    record.HV = 180.4;
    record.HB = 171;
    record.Re = 320;
    record.Rm = 520.6;
    record.XA = 0.001;
    std::string text = Fill();
    EXPECT_EQ(Line(text, "Shares"), "Shares F=60.0 P=40.0 B=0.0 M=0.0");
    EXPECT_EQ(Line(text, "HV="), "HV=180");
    EXPECT_EQ(Line(text, "Rm="), "Rm=521");

    Reset();
    doc.GetKavrinInput().XA = 0.0011;
    Settings().HbOn = 0;
    Settings().YieldOn = 0;
    text = Fill();
    const std::string unfinished = plat::LoadString(253);
    EXPECT_EQ(Line(text, "HV="), "HV=" + unfinished);
    EXPECT_EQ(Line(text, "Rm="), "Rm=" + unfinished);
    EXPECT_FALSE(Has(text, "HB="));
    EXPECT_FALSE(Has(text, "Re="));
    EXPECT_TRUE(Has(text, "Properties"));

    Reset();
    Settings().HvOn = Settings().HbOn = Settings().YieldOn = Settings().TensileOn = 0;
    text = Fill();
    EXPECT_FALSE(Has(text, "Properties\n"));
    EXPECT_TRUE(Has(text, "Shares"));
}

TEST_F(ReportFixture, ReplacedValuesAreNeverSearchedAgain)
{
    // A description holding a token stays verbatim; the token of the template is still filled.
    doc.GetLayout()->SetDescription("Set ID_HTT_Name and ID_DATE");
    const std::string text = Fill();
    EXPECT_EQ(Line(text, "Description:"), "Description: Set ID_HTT_Name and ID_DATE");
    EXPECT_EQ(Count(text, "ID_"), 2);
    EXPECT_TRUE(Has(text, "heat transfer " + doc.GetCurrentHeatTransferName()));
}

TEST_F(ReportFixture, EachTokenTakesItsFirstOccurrenceStillThere)
{
    // Any case; inside a longer token too; a value's own text and its line ends are never searched;
    // values longer and shorter than their tokens; an empty value joins the text round it, and a
    // token that the join puts together is found there, before where it was filled last.
    const struct {
        const char* name;
        const char* text;
        std::vector<std::pair<std::string, std::string>> pairs;
        const char* filled;
    } cases[] = {
        {"case", "id_x ID_X", {{"ID_X", "1"}, {"ID_X", "2"}}, "1 2"},
        {"prefix", "ID_AB ID_A", {{"ID_A", "1"}, {"ID_AB", "2"}}, "1B ID_A"},
        {"value holds the token", "ID_A ID_A", {{"ID_A", "ID_A"}, {"ID_A", "x"}}, "ID_A x"},
        {"lengths",
         "ID_X ID_Y ID_X",
         {{"ID_Y", "a"}, {"ID_X", "a longer value"}, {"ID_X", "b"}},
         "a longer value a b"},
        {"line ends",
         "ID_A|ID_A|ID_A",
         {{"ID_A", "x\r\ny\rz\n"}, {"ID_A", ""}, {"ID_A", "w"}},
         "x\ny\nz\n||w"},
        {"join", "ID_AID_BB and ID_AB", {{"ID_AB", "1"}, {"ID_B", ""}, {"ID_AB", "2"}}, "2 and 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        report.GetText().setPlainText(QString::fromUtf8(c.text));
        for (const auto& [token, value] : c.pairs)
            view->AddReplacement(token, value);
        view->ReplacePlaceholders();
        EXPECT_EQ(report.GetText().toPlainText().toStdString(), c.filled);
    }
}

TEST_F(ReportFixture, UnknownMillTypeIsUntyped)
{
    doc.GetLayout()->SetLayoutType(2);
    EXPECT_EQ(Line(Fill(), "Process"), "Process " + doc.GetTitle() + " for untyped");
}

TEST_F(ReportFixture, SectionRulesAtTheEdges)
{
    // A start marker at the very beginning stays; a missing marker removes nothing.
    report.GetText().setPlainText("ID_S body ID_E tail ID_X");
    view->RemoveSection("ID_S", "ID_E");
    view->RemoveSection("ID_X", "ID_MISSING");
    EXPECT_EQ(report.GetText().toPlainText(), "ID_S body ID_E tail ID_X");
    report.GetText().setPlainText("head ID_S body ID_E tail");
    view->RemoveSection("ID_S", "ID_E");
    EXPECT_EQ(report.GetText().toPlainText(), "head  tail");
}

TEST_F(ReportFixture, DeleteRemovesASelectedPicture)
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    plat::rtf::AppendPicture(report.GetText(), image, 18500, 9600);
    EXPECT_EQ(plat::rtf::CountPictures(report.GetText()), 1);
    // Not a graph window: nothing is pasted.
    EXPECT_FALSE(view->PasteGraph(view));
    // Delete (32966) on the selected picture.
    QTextCursor cursor(&report.GetText());
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor);
    view->GetEdit()->setTextCursor(cursor);
    EXPECT_TRUE(plat::RouteCommand(report, CReportDoc::kDeleteSelection));
    EXPECT_EQ(plat::rtf::CountPictures(report.GetText()), 0);
}

TEST_F(ReportFixture, TitlesAndSaves)
{
    report.SetTitle("C:\\Data\\Projects\\MILL_WIRE.PRJ");
    EXPECT_EQ(report.GetTitle(), "MILL_WIRE");
    report.SetTitle("ReportTemplateUK.rtf");
    EXPECT_EQ(report.GetTitle(), "ReportTemplateUK.rtf");

    // Without valid results nothing is written, and the file stays as it is, whether the process
    // wrote it or not: the write of a save never removes a file.
    const fs::path old = folder.Reports() / "Old.doc";
    WriteBytes(old, "another's report");
    EXPECT_FALSE(report.SaveReportAs(old.string()));
    EXPECT_EQ(ReadBytes(old), "another's report");
    WriteBytes(old, "old report");
    doc.AddReportDoc("Old", 1);
    EXPECT_FALSE(report.SaveReportAs(old.string()));
    EXPECT_EQ(ReadBytes(old), "old report");

    // A save that cannot complete (the disk refuses more than 64 bytes) keeps the old file and says
    // so, with the system's reason.
    WriteBytes(old, "old report");
    {
        plat::MessageBoxRecorder boxes;
        bool saved_ok = true;
        {
            testsupport::WriteLimit small(64);
            saved_ok = report.SaveReport(old.string());
        }
        EXPECT_FALSE(saved_ok);
        EXPECT_EQ(ReadBytes(old), "old report");
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"The document could not be saved to " + old.string() +
                                                          ".\n" +
                                                          std::make_error_code(std::errc::file_too_large).message()});
    }

    // A file that is no RTF, one that is missing and one larger than a report may be are refused
    // once each, the file and the cause named; the document keeps nothing of them.
    WriteBytes(folder.Reports() / "Broken.doc", "{\\rtf1 {\\b unbalanced}");
    {
        const fs::path large = folder.Reports() / "Large.doc";
        WriteBytes(large, "{\\rtf1 ");
        fs::resize_file(large, (64u << 20) + 1);
        plat::MessageBoxRecorder boxes;
        CReportDoc broken;
        broken.SetAutoDelete(false);
        for (const char* name : {"Broken.doc", "Missing.doc", "Large.doc"})
            EXPECT_FALSE(broken.OnOpenDocument((folder.Reports() / name).string()));
        const std::string opened = " could not be opened as a report: ";
        EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{
                                     "The file " + (folder.Reports() / "Broken.doc").string() + opened +
                                         "it is not a report the program can read (unbalanced groups).",
                                     "The file " + (folder.Reports() / "Missing.doc").string() + opened +
                                         std::make_error_code(std::errc::no_such_file_or_directory).message(),
                                     "The file " + large.string() + opened +
                                         "it is larger than the 64 MiB a report may take."}));
        EXPECT_TRUE(broken.GetText().isEmpty());
    }

    // A written report reads back with its text.
    ASSERT_TRUE(report.SaveReport(old.string()));
    CReportDoc again;
    again.SetAutoDelete(false);
    ASSERT_TRUE(again.OnOpenDocument(old.string()));
    EXPECT_EQ(again.GetText().toPlainText(), report.GetText().toPlainText());
}

// A template whose description sections carry formats of their own: a section in one run of its
// paragraph, one whose markers are runs of different formats, one that spans two paragraphs of
// different formats; tokens that stand before the sections though filled after them, a token that
// occurs twice, and one that only the removal of an empty value puts together.
const char kFormattedTemplate[] =
    "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
    "{\\colortbl;\\red0\\green0\\blue255;\\red200\\green0\\blue0;}\n"
    "\\pard\\plain {\\f0\\fs20 Technology ID_Technology_Name, report of ID_DATE}\\par\n"
    "\\pard\\plain\\li720\\sa120 {\\f0\\fs20\\b Layout: }{\\f1\\fs24\\i\\cf1 "
    "ID_Layout_DescriptionID_LD_StartID_NL_LDID_LD_End}{\\f0\\fs20  (end)}\\par\n"
    "\\pard\\plain\\qc {\\f0\\fs20\\b Slab: }{\\f0\\fs20 ID_Slab_Description}{\\f0\\fs20\\b ID_SD_Start}"
    "{\\f1\\fs28\\ul\\cf2 ID_NL_SD}{\\f0\\fs16 ID_SD_End}\\par\n"
    "\\pard\\plain {\\f0\\fs20 Steel: ID_Slab_Material_DescriptionID_SMD_Start}\\par\n"
    "\\pard\\plain\\ri360\\sb240 {\\f0\\fs20\\b ID_NL_SMD}{\\f0\\fs20 ID_SMD_End tail}\\par\n"
    "\\pard\\plain {\\f0\\fs20 Diagram ID_HCT_Corr_Name: "
    "ID_HCT_Corr_DescriptionID_HCT_Desc_StartID_HCT_Desc_NLID_HCT_Desc_End}\\par\n"
    "\\pard\\plain {\\f0\\fs20\\i Properties ID_Mech_Prop_Corr_Name: ID_Mech_Prop_Corr_Description"
    "ID_Mech_Prop_Desc_StartID_Mech_Prop_Desc_NLID_Mech_Prop_Desc_End and ID_HTT_Name, ID_HTT_Name}\\par\n"
    "\\pard\\plain {\\f0\\fs20 Section ID_Slab_Dimension, area ID_Slab_AID_Slab_Dimensionsrea}\\par\n"
    "}";

TEST_F(ReportFixture, MultiLineTextsFillEveryLineAsItsOwnParagraph)
{
    // Each description a kind of text: line ends CR LF, LF and lone CR, an empty line, a last line
    // with and without its end, a single line, a line holding the tokens of its own section.
    struct Case {
        const char* name;
        const char* layout;
        const char* slab;
        const char* steel;
        const char* diagram;
        const char* properties;
    } cases[] = {
        {"line ends", "First\r\n\r\nThird\r\n", "One\nTwo\nThree", "Lone\rCR\nthen LF", "Single\rline",
         "Last\r\nwithout end"},
        {"tokens and empties", "ID_NL_LD\nID_LD_End ID_LD_Start\n", "\n", "", "\r\n\r\n",
         "ID_HTT_Name\nID_Mech_Prop_Desc_NL"},
    };
    const std::string shipped = ReadBytes(RepositoryData() / "Database" / "ReportTemplateUK.rtf");
    const struct {
        const char* name;
        std::string rtf;
    } templates[] = {{"shipped", shipped}, {"formatted", kFormattedTemplate}};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::string date = plat::Printf("%d.%d.%d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
    for (const auto& form : templates) {
        int number = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(form.name) + ", " + c.name);
            ++number;
            Reset();
            doc.GetLayout()->SetDescription(c.layout);
            Slab().Description = c.slab;
            Steel().Description = c.steel;
            CIraDbRecord& ira = *doc.GetLayout()->GetIraRecord();
            ira.GetKavrinCorrections().SetUseGrainSize(true);
            ira.GetKavrinCorrections().Description = c.diagram;
            ira.GetMetCorrections().SetUseMechanicalCorrections(true);
            ira.GetMetCorrections().Description = c.properties;
            ASSERT_TRUE(plat::rtf::ReadRtf(form.rtf, report.GetText()));
            Fill();
            std::string saved = plat::rtf::WriteRtf(report.GetText());
            for (std::size_t at = saved.find(date); at != std::string::npos; at = saved.find(date, at))
                saved.replace(at, date.size(), "<date>");
            // The saved report, byte for byte.
            const std::string name = plat::Printf("report-lines-%s-%d.rtf", form.name, number);
            EXPECT_EQ(saved, ReadBytes(fs::path(VAROSK_TEST_DATA) / "results" / name));
        }
    }
}

// A description pasted as one block of data without a space is in the report whole, and its window
// wraps it anywhere, the report filled as the report of a saved file read again; a report of
// ordinary descriptions keeps the wrap at word boundaries.
TEST_F(ReportFixture, ADescriptionOfOneLineWithoutASpaceIsWholeAndWrappedAnywhere)
{
    std::string data;
    for (int i = 0; i < 200000; ++i)
        data += static_cast<char>('a' + i * 7 % 26);
    doc.GetLayout()->SetDescription(data);
    EXPECT_TRUE(Has(Fill(), "Description: " + data + "\nTechnology"));
    EXPECT_EQ(view->GetEdit()->wordWrapMode(), QTextOption::WrapAnywhere);

    const fs::path saved = folder.Reports() / "Data.doc";
    ASSERT_TRUE(report.SaveReport(saved.string()));
    CReportDoc again;
    again.SetAutoDelete(false);
    auto* shown = new CReportView;
    ASSERT_TRUE(shown->Create(&parent));
    again.AddView(shown);
    ASSERT_TRUE(again.OnOpenDocument(saved.string()));
    shown->OnInitialUpdate();
    EXPECT_EQ(shown->GetEdit()->document(), &again.GetText());
    EXPECT_EQ(shown->GetEdit()->wordWrapMode(), QTextOption::WrapAnywhere);
    EXPECT_EQ(again.GetText().toPlainText(), report.GetText().toPlainText());
    again.RemoveView(shown);
    delete shown->GetWidget();

    Reset();
    doc.GetLayout()->SetDescription("Bar line of " + std::string(200, 'x') + " characters");
    Fill();
    EXPECT_EQ(view->GetEdit()->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
}

TEST_F(ReportFixture, ShippedTemplateFillsEveryToken)
{
    const std::string shipped = ReadBytes(RepositoryData() / "Database" / "ReportTemplateUK.rtf");
    for (const int mode : {kModeProperties, kModeTemperaturesOnly}) {
        SCOPED_TRACE(mode);
        Reset();
        doc.GetLayout()->SetDescription("Line one\nLine two\nLine three");
        ASSERT_TRUE(plat::rtf::ReadRtf(shipped, report.GetText()));
        CZorDoc::SetCalculationMode(mode);
        const std::string text = Fill();
        EXPECT_FALSE(Has(text, "ID_")) << text;
        EXPECT_EQ(Has(text, "Microstructure pass by pass"), mode == kModeProperties);
        EXPECT_TRUE(Has(text, "Chemical composition of the carbon steel"));
        EXPECT_FALSE(Has(text, "Chemical composition of the stainless steel"));
        EXPECT_TRUE(Has(text, "Line one\nLine two\nLine three\n"));
        // The filled report is written and read back whole.
        QTextDocument again;
        ASSERT_TRUE(plat::rtf::ReadRtf(plat::rtf::WriteRtf(report.GetText()), again));
        EXPECT_EQ(again.toPlainText().toStdString(), text);
    }
    CZorDoc::SetCalculationMode(kModeProperties);
}

} // namespace
