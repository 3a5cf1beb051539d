// The coil-record export: the bytes of a new file and of an append, the numbering of appended
// records, the files left untouched when nothing can be written, the order of the input checks,
// the same bytes under another number convention, and the command that opens the dialog.

#include "ResultsTestSupport.h"

#include "results/DlgExportResultToXml.h"

#include "platform/core/LocaleGuard.h"
#include "platform/ui/CommonDialogs.h"
#include "process/ProcessCommands.h"
#include "thermal/HtcRecords.h"
#include "thermal/SteelProperties.h"

#include <QComboBox>
#include <QPushButton>

using namespace proctest;
using namespace restest;

namespace {

fs::path Fixture(const std::string& name)
{
    return fs::path(VAROSK_TEST_DATA) / "results" / name;
}

// A stock of the hand-filled device with two passes (0 to 10 s and 20 to 30 s) and a chemistry.
struct ExportFixture {
    ExportFixture()
    {
        CZorDoc::SetCalculationMode(kModeProperties);
        stock = doc.GetStock();
        CMeasuringDevice& device = *stock->GetMeasuringDevice();
        FillDevice(device);
        for (int i = 0; i < 2; ++i) {
            LODRIX_STRUCT* pass = device.GetPassRecord(i);
            pass->biteStartTime = 20.0 * i;
            pass->biteDuration = 10.0;
            pass->strains[0] = 0.3 + 0.1 * i;
            pass->strainRates[0] = 5.5 * (i + 1);
        }
        SThermophysicalProperties properties;
        properties.contents[prop::C] = 0.08;
        properties.contents[prop::Mn] = 0.45;
        properties.contents[prop::N] = 0.007;
        stock->SetThermophysicalProperties(properties);
        dialog.m_stock = stock;
        dialog.m_directory = dir.path().toStdString();
        dialog.m_fileName = "coils.xml";
        dialog.m_thickness = 0.5;
        dialog.m_widthCoord = 0.25;
        dialog.m_lengthCoord = 1.0;
        dialog.Create();
        auto* combo = dialog.ControlAs<QComboBox>(CDlgExportResultToXml::IDC_CURVE);
        combo->setCurrentIndex(combo->findData(kCurveSurface));
    }
    std::string Path() const { return dialog.GetPath(); }

    QTemporaryDir dir;
    CZorDoc doc;
    CStock* stock = nullptr;
    CDlgExportResultToXml dialog;
};

} // namespace

TEST(CoilExportTest, NewFileBytes)
{
    plat::MessageBoxRecorder boxes;
    ExportFixture f;
    // The curves recorded for display, by name.
    auto* combo = f.dialog.ControlAs<QComboBox>(CDlgExportResultToXml::IDC_CURVE);
    ASSERT_EQ(3, combo->count());
    EXPECT_EQ("core", combo->itemText(0).toStdString());
    EXPECT_EQ("surface", combo->itemText(2).toStdString());

    // Browse: the chosen folder goes into the directory's edit.
    {
        plat::CommonDialogRecorder folders;
        folders.AnswerFolder(f.dir.path().toStdString());
        f.dialog.SetDlgItemText(CDlgExportResultToXml::IDC_DIRECTORY, "/nowhere");
        f.dialog.ControlAs<QPushButton>(CDlgExportResultToXml::IDC_BROWSE)->click();
        ASSERT_EQ(1u, folders.Shown().size());
        EXPECT_EQ(f.dir.path().toStdString(), f.dialog.GetDlgItemText(CDlgExportResultToXml::IDC_DIRECTORY));
    }

    ASSERT_EQ(CDlgExportResultToXml::kExported, f.dialog.ExportToFile());
    EXPECT_EQ(1, f.dialog.GetLastRecordId());
    EXPECT_EQ(ReadBytes(Fixture("coil_new.xml")), ReadBytes(f.Path()));
    // Another number convention in the dialog changes nothing in the file.
    {
        plat::ScopedUserLocale german(QLocale(QLocale::German, QLocale::Germany));
        CLocaleGuard user("", "English");
        ASSERT_EQ(QString(","), plat::DisplayLocale().decimalPoint());
        fs::remove(f.Path());
        ASSERT_EQ(CDlgExportResultToXml::kExported, f.dialog.ExportToFile());
        EXPECT_EQ(QString(","), plat::DisplayLocale().decimalPoint());
    }
    EXPECT_EQ(ReadBytes(Fixture("coil_new.xml")), ReadBytes(f.Path()));
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST(CoilExportTest, AppendNumbersAfterTheLastRecord)
{
    plat::MessageBoxRecorder boxes;
    struct Case {
        const char* file;
        int number; // 0: nothing written
        int result;
    };
    const Case cases[] = {
        {"coil_last7.xml", 8, CDlgExportResultToXml::kExported},
        {"coil_not_numeric.xml", 1, CDlgExportResultToXml::kExported},
        {"coil_no_record.xml", 0, CDlgExportResultToXml::kNoRecord},
        // A last record numbered at the largest number, or beyond it, has no number after it.
        {"coil_last_max.xml", 0, CDlgExportResultToXml::kNotWritten},
        {"coil_beyond_int.xml", 0, CDlgExportResultToXml::kNotWritten},
        {"coil_broken.xml", 0, CDlgExportResultToXml::kCannotLoad},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ExportFixture f;
        f.dialog.m_append = 1;
        const std::string before = ReadBytes(Fixture(c.file));
        WriteBytes(f.Path(), before);
        EXPECT_EQ(c.result, f.dialog.ExportToFile());
        const std::string after = ReadBytes(f.Path());
        if (c.number == 0) {
            EXPECT_EQ(before, after);
            continue;
        }
        plat::xml::Document document;
        ASSERT_TRUE(document.Load(f.Path()));
        plat::xml::Node last;
        for (plat::xml::Node child : document.DocumentElement().Children())
            last = child;
        EXPECT_EQ(std::to_string(c.number), last.Attribute("coilRecordId").value_or(""));
        EXPECT_EQ(std::to_string(c.number), last.FirstChildElement("Ewbnr_wbnr").Text());
        EXPECT_EQ(c.number, f.dialog.GetLastRecordId());
    }
    // The bytes of the append after record 7: the old records as they were, then the new one.
    ExportFixture f;
    f.dialog.m_append = 1;
    WriteBytes(f.Path(), ReadBytes(Fixture("coil_last7.xml")));
    ASSERT_EQ(CDlgExportResultToXml::kExported, f.dialog.ExportToFile());
    EXPECT_EQ(ReadBytes(Fixture("coil_append8.xml")), ReadBytes(f.Path()));

    // A missing file to append to gives 100 and no file.
    fs::remove(f.Path());
    EXPECT_EQ(CDlgExportResultToXml::kCannotLoad, f.dialog.ExportToFile());
    EXPECT_FALSE(fs::exists(f.Path()));
}

TEST(CoilExportTest, InputChecksInTheirOrderAndTheOutcomeShown)
{
    struct Case {
        const char* name;
        std::function<void(ExportFixture&)> set;
        std::vector<std::string> messages;
    };
    const std::string exported = "Coil record 1 was written to ";
    const Case cases[] = {
        {"no directory", [](ExportFixture& f) { f.dialog.m_directory += "/missing"; }, {"Invalid directory"}},
        {"append before the curve",
         [](ExportFixture& f) {
             f.dialog.m_append = 1;
             f.dialog.m_thickness = 3.0;
             f.dialog.ControlAs<QComboBox>(CDlgExportResultToXml::IDC_CURVE)->setCurrentIndex(-1);
         },
         {"Cannot append data to nonexisting file"}},
        {"curve before the coordinates",
         [](ExportFixture& f) {
             f.dialog.m_thickness = 3.0;
             f.dialog.ControlAs<QComboBox>(CDlgExportResultToXml::IDC_CURVE)->setCurrentIndex(-1);
         },
         {"Please, select curve to export"}},
        {"thickness before width",
         [](ExportFixture& f) {
             f.dialog.m_thickness = 1.5;
             f.dialog.m_widthCoord = -1.0;
         },
         {"Invalid value of thickness. Allowed range is [0; 1]"}},
        {"width before length",
         [](ExportFixture& f) {
             f.dialog.m_widthCoord = 2.0;
             f.dialog.m_lengthCoord = 2.0;
         },
         {"Invalid value of with coordinate. Allowed range is [0; 1]"}},
        {"length", [](ExportFixture& f) { f.dialog.m_lengthCoord = 1.01; },
         {"Invalid value of length coordinate. Allowed range is [0; 1]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plat::MessageBoxRecorder boxes;
        ExportFixture f;
        c.set(f);
        f.dialog.UpdateData(false);
        f.dialog.ControlAs<QPushButton>(CDlgExportResultToXml::IDC_EXPORT)->click();
        EXPECT_EQ(c.messages, boxes.Texts());
        EXPECT_FALSE(fs::exists(f.Path()));
    }
    // A good export is confirmed with the file and the record; an existing file is asked about.
    plat::MessageBoxRecorder boxes;
    ExportFixture f;
    f.dialog.UpdateData(false);
    f.dialog.OnExport();
    ASSERT_EQ(1u, boxes.Texts().size());
    EXPECT_EQ(exported + f.Path() + ".", boxes.Texts()[0]);
    boxes.Clear();
    boxes.Answer(IDNO);
    f.dialog.OnExport();
    EXPECT_EQ((std::vector<std::string>{"Selected file exists. Do you wish override this file?"}), boxes.Texts());
    // A file without records is no coil-record file: appending to it is refused as such and
    // changes nothing.
    boxes.Clear();
    WriteBytes(f.Path(), ReadBytes(Fixture("coil_no_record.xml")));
    f.dialog.m_append = 1;
    f.dialog.UpdateData(false);
    boxes.Answer(IDYES);
    f.dialog.OnExport();
    ASSERT_EQ(2u, boxes.Texts().size());
    EXPECT_EQ("The file " + f.Path() + " holds no coil records: nothing was exported.", boxes.Texts()[1]);
    EXPECT_EQ(ReadBytes(Fixture("coil_no_record.xml")), ReadBytes(f.Path()));
}

TEST(CoilExportTest, CommandRunsTheExportAfterAPropertiesRun)
{
    ScratchFolder folder;
    plat::MessageBoxRecorder boxes;
    CZorDoc doc;
    *doc.GetLayout() = *MakeBarProcess(2);
    InstallProcessCommands(doc);
    auto enabled = [&doc] {
        plat::CmdUI ui(processcmd::kExportCoilRecords);
        EXPECT_TRUE(doc.OnCmdMsg(processcmd::kExportCoilRecords, plat::CmdCode::UpdateUI, &ui));
        return ui.IsEnabled();
    };
    int runs = 0;
    QString point;
    CStock* exported = nullptr;
    SetCoilRecordExport([&](CZorDoc&, CStock& stock) {
        ++runs;
        point = plat::DisplayLocale().decimalPoint();
        exported = &stock;
    });
    plat::ScopedUserLocale german(QLocale(QLocale::German, QLocale::Germany));
    CZorDoc::SetCalculationMode(kModeProperties);
    EXPECT_FALSE(enabled()); // nothing computed yet
    ASSERT_TRUE(RunUnchecked(doc, kModeProperties)) << doc.GetCalculationErrorText();
    EXPECT_TRUE(enabled());
    EXPECT_TRUE(doc.OnCmdMsg(processcmd::kExportCoilRecords, plat::CmdCode::Command, nullptr));
    EXPECT_EQ(1, runs);
    EXPECT_EQ(doc.GetStock(), exported);
    // The dialog shows the user's convention; the program's comes back after it.
    EXPECT_EQ(QString(","), point);
    EXPECT_EQ(QString("."), plat::DisplayLocale().decimalPoint());
    // Other modes, and a program without the export, leave it disabled.
    CZorDoc::SetCalculationMode(kModeTemperaturesOnly);
    EXPECT_FALSE(enabled());
    CZorDoc::SetCalculationMode(kModeProperties);
    SetCoilRecordExport(nullptr);
    EXPECT_FALSE(enabled());
}
