// What the program does with the files of the user, on the shipped documents: a layout or process
// read only in part is never written over nor renamed into an incomplete file; a layout saves to
// its own file; Delete Process takes its report files along; a file of another kind, or one that
// cannot be read, is refused with the reason and leaves what is open alone; deleting or choosing
// technologies and heat-transfer sets drops the finished results.

#include "AppTestSupport.h"

#include "app/LayoutDoc.h"

#include "process/ProcessCommands.h"
#include "process/ZorDoc.h"

#include "model/Layout.h"
#include "model/LayoutFileCheck.h"
#include "model/base/Helpers.h"
#include "platform/core/Strings.h"
#include "settings/ZorSettings.h"

using namespace apptest;
namespace fs = std::filesystem;

namespace {

// The file with a device no library registered put first into the line.
void InsertUnknownDevice(const std::string& path)
{
    std::string bytes = ReadBytes(path);
    const std::string anchor = "<LayoutChildren>";
    const std::size_t at = bytes.find(anchor);
    // A fatal assert in a helper leaves only the helper: if the tag is absent, the file stays as
    // it was and the calling test runs on, already marked as failed.
    ASSERT_NE(at, std::string::npos);
    // The position is that of the tag's first character, so its length is added: the device lands
    // behind the opening tag and becomes the first child of the line.
    bytes.insert(at + anchor.size(), "<FluxCapacitor Name=\"Flux\" ObjectSchema=\"0\"/>");
    WriteFile(path, bytes);
}

// Both lookups cast the document found under the class name and give null when there is none,
// which the tests use to see that a process is gone.
struct FileSafetyTest : ProgramFixture {
    CLayoutDoc* LayoutDocument() { return dynamic_cast<CLayoutDoc*>(frame()->FindDocument("CLayoutDoc")); }
    CZorDoc* ProcessDocument() { return dynamic_cast<CZorDoc*>(frame()->FindDocument("CZorDoc")); }
    CZorDoc* OpenProcess(const std::string& path)
    {
        // A non-fatal check, because the fatal ones cannot be used in a function that returns a
        // value. The texts of the message boxes are printed to show why an open failed.
        EXPECT_NE(app->OpenDocumentFile(path), nullptr) << ::testing::PrintToString(boxes.Texts());
        ProcessEvents();
        return ProcessDocument();
    }
    bool AnyTextHas(const std::string& part) const
    {
        for (const std::string& text : boxes.Texts()) {
            if (text.find(part) != std::string::npos)
                return true;
        }
        return false;
    }
};

TEST_F(FileSafetyTest, PartlyReadLayoutKeepsItsFileByteForByte)
{
    const std::string path = data + "/Layouts/WireRodMill_WIRE.lay";
    InsertUnknownDevice(path);
    // Read after the device was inserted, so the later comparisons are with the altered file and
    // not with the shipped one.
    const std::string before = ReadBytes(path);
    ASSERT_NE(app->OpenDocumentFile(path), nullptr);
    CLayoutDoc* doc = LayoutDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->IsPartlyRead());
    EXPECT_EQ(UnknownDevicesOf(path), std::vector<std::string>{"FluxCapacitor"});

    // Save is refused with the reason; so is the framework's save to that file.
    doc->GetLayout().SetDescription("changed");
    EXPECT_FALSE(doc->SaveLayout());
    // Fatal, since the next line takes the first text and must not index an empty list.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_NE(boxes.Texts()[0].find("FluxCapacitor"), std::string::npos);
    EXPECT_FALSE(doc->OnSaveDocument(path));
    EXPECT_EQ(ReadBytes(path), before);

    // Closing the changed layout asks whether to drop the changes; Cancel keeps it open.
    boxes.Clear();
    // The answer is given before the call, because the box opens and is answered inside
    // SaveModified.
    boxes.Answer(IDCANCEL);
    EXPECT_FALSE(doc->SaveModified());
    EXPECT_EQ(boxes.Shown().size(), 1u);
    // The mask leaves only the button set of the flags. OK and Cancel without Yes and No means
    // that no saving is offered, only dropping the changes or staying.
    EXPECT_EQ(boxes.Shown()[0].flags & MB_TYPEMASK, MB_OKCANCEL);
    EXPECT_EQ(ReadBytes(path), before);

    // Duplicate copies the bytes, and the copy is as protected as the file.
    ASSERT_TRUE(frame()->RunCommand(ID_DUPLICATE_LAYOUT));
    const std::string copy = data + "/Layouts/CopyofWireRodMill_WIRE.lay";
    // The description was changed in memory above, and the unknown device is still in these bytes:
    // equality shows that the copy comes from the file and was not written out from the layout.
    EXPECT_EQ(ReadBytes(copy), before);
    EXPECT_TRUE(doc->IsPartlyRead());
    EXPECT_FALSE(doc->SaveLayout());
    EXPECT_EQ(ReadBytes(copy), before);
}

TEST_F(FileSafetyTest, PartlyReadProcessIsNeitherSavedOverNorRenamed)
{
    const std::string path = data + "/Projects/WireRodMill_WIRE.prj";
    InsertUnknownDevice(path);
    const std::string before = ReadBytes(path);
    CZorDoc* doc = OpenProcess(path);
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->IsPartlyRead());
    boxes.Clear();

    ModalScript script; // a rename dialog would be cancelled and counted
    // True says only that the command was run. That the renaming was refused is seen from the one
    // box and from the script having met no dialog.
    ASSERT_TRUE(frame()->RunCommand(processcmd::kRenameProcess));
    EXPECT_TRUE(script.Shown().empty());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_NE(boxes.Texts()[0].find("FluxCapacitor"), std::string::npos);
    // Called directly, past the menu command, so the function has to refuse by itself. With this
    // name the file would have become Renamed_WIRE.prj, which is looked for below.
    EXPECT_EQ(RenameProcess(*doc, "Renamed"), RenameResult::NotRenamed);
    EXPECT_EQ(ReadBytes(path), before);
    // Save is refused as well.
    boxes.Clear();
    ASSERT_TRUE(frame()->RunCommand(processcmd::kSaveProcess));
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_FALSE(fs::exists(data + "/Projects/Renamed_WIRE.prj"));
    EXPECT_EQ(doc->GetPathName(), path);
}

TEST_F(FileSafetyTest, LayoutFromAnotherFolderSavesToItsOwnFile)
{
    const std::string shipped = data + "/Layouts/WireRodMill_WIRE.lay";
    const std::string shippedBytes = ReadBytes(shipped);
    // Same file name as the shipped layout and another folder: a save that went by the name alone
    // would hit the shipped file, whose bytes are compared below.
    const std::string elsewhere = Path("elsewhere/WireRodMill_WIRE.lay");
    fs::create_directories(Path("elsewhere"));
    fs::copy_file(data + "/Layouts/BarMill_BAR.lay", elsewhere); // another layout under that name
    const std::string elsewhereBytes = ReadBytes(elsewhere);
    ASSERT_NE(app->OpenDocumentFile(elsewhere), nullptr);
    CLayoutDoc* doc = LayoutDocument();
    ASSERT_NE(doc, nullptr);
    doc->GetLayout().SetDescription("changed here");
    EXPECT_TRUE(doc->SaveLayout());
    EXPECT_EQ(ReadBytes(shipped), shippedBytes);
    EXPECT_NE(ReadBytes(elsewhere), elsewhereBytes);
    EXPECT_NE(ReadBytes(elsewhere).find("changed here"), std::string::npos);

    // A layout without a file whose name is taken in the layouts folder asks before replacing it.
    doc->NewLayout(LayoutWireRod);
    // The new layout has no path, so the title alone decides the target: WireRodMill_WIRE leads to
    // WireRodMill_WIRE.lay in the layouts folder, which exists already. The box must name that
    // full path, and No must leave the file as it is.
    doc->SetTitle("WireRodMill_WIRE");
    boxes.Clear();
    boxes.Answer(IDNO);
    EXPECT_FALSE(doc->SaveLayout());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_NE(boxes.Texts()[0].find(shipped), std::string::npos);
    EXPECT_EQ(ReadBytes(shipped), shippedBytes);
}

TEST_F(FileSafetyTest, DeleteProcessTakesItsReportFiles)
{
    const std::string path = data + "/Projects/WireRodMill_WIRE.prj";
    CZorDoc* doc = OpenProcess(path);
    ASSERT_NE(doc, nullptr);
    const std::string reports = app->GetSettings().GetRegistrySettings().GetReportsFolder();
    // Written as a run writes it, then entered.
    const std::string report = CombinePath(reports, "Grade A.doc");
    // The file has to exist before the deletion, otherwise its absence at the end would prove
    // nothing. The entry below is the file name without its extension.
    WriteFile(report, "report");
    doc->AddReportDoc("Grade A", 1);
    boxes.Clear();
    boxes.Answer(IDYES);
    ASSERT_TRUE(frame()->RunCommand(processcmd::kDeleteProcess));
    // The pending events are handled before the lookup, so that a document still being closed is
    // not found.
    ProcessEvents();
    EXPECT_EQ(ProcessDocument(), nullptr);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::exists(report));
}

TEST_F(FileSafetyTest, OtherNamesAreRefusedAndTheOpenProcessStays)
{
    CZorDoc* doc = OpenProcess(data + "/Projects/WireRodMill_WIRE.prj");
    ASSERT_NE(doc, nullptr);
    // No mill suffix, a suffix in lower case, and an extension in upper case. All three files get
    // the bytes of a good process, so a refusal of the first two can come only from the name.
    for (const char* name : {"Projects/Plain.prj", "Projects/Lower_wire.prj", "Layouts/Upper_WIRE.LAY"}) {
        SCOPED_TRACE(name);
        const std::string path = data + "/" + name;
        fs::copy_file(data + "/Projects/WireRodMill_WIRE.prj", path);
        boxes.Clear();
        EXPECT_EQ(app->OpenDocumentFile(path), nullptr);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_NE(boxes.Texts()[0].find(path), std::string::npos);
        EXPECT_EQ(OpenTitles(), (std::vector<std::string>{"WireRodMill_WIRE"}));
        // The same pointer as before the loop: the process was neither closed nor opened anew on
        // the way.
        EXPECT_EQ(ProcessDocument(), doc);
    }
}

TEST_F(FileSafetyTest, FailedOpenKeepsWhatIsOpenAndSaysWhy)
{
    // A process and a layout are both open, so a failed open of either kind has a document of its
    // own kind that it could wrongly close.
    CZorDoc* doc = OpenProcess(data + "/Projects/WireRodMill_WIRE.prj");
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(app->OpenDocumentFile(data + "/Layouts/Example_WIRE.lay"), nullptr);
    const std::string shipped = ReadBytes(data + "/Projects/BarMill_BAR.prj");
    struct Case {
        const char* name;
        // A string of its own and not a pointer, since some contents are put together at run time
        // from the shipped files.
        std::string bytes;
        const char* kind;   // the word of the message
        const char* reason; // a part of the reason
    };
    const Case cases[] = {
        {"Projects/Empty_BAR.prj", "", "Process", "empty"},
        {"Projects/Cut_BAR.prj", shipped.substr(0, shipped.size() / 2), "Process", "line 2"},
        {"Projects/Noise_BAR.prj", "\x01\x02garbage\n\x7f", "Process",
         "XML error on line 2: No document element"},
        {"Projects/Other_BAR.prj", "<?xml version='1.0'?>\n<Object><Plan/></Object>", "Process",
         "\"Layout\" is missing"},
        {"Projects/Renamed_BAR.prj", ReadBytes(data + "/Layouts/BarMill_BAR.lay"), "Process",
         "it is a mill layout, not a process"},
        {"Layouts/Cut_BAR.lay", "<?xml version='1.0'?>\n<Object>\n<Layout Name=", "Layout", "line 3"},
        {"Layouts/Nameless_BAR.lay",
         "<?xml version='1.0'?>\n<Object><Layout Name=\"L\" ObjectSchema=\"6\"><LayoutChildren>"
         "<Descaler ObjectSchema=\"0\"/></LayoutChildren></Layout></Object>",
         "Layout", "The data of the device \"Descaler\" cannot be read."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = data + "/" + c.name;
        WriteFile(path, c.bytes);
        boxes.Clear();
        EXPECT_EQ(app->OpenDocumentFile(path), nullptr);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        const std::string text = boxes.Texts()[0];
        EXPECT_NE(text.find(std::string("Error when reading the ") + c.kind + " " + path), std::string::npos)
            << text;
        // On a mismatch the text shown and the reason found for the file directly are both
        // printed, which tells a wrong reason from a wrong message.
        EXPECT_NE(text.find(c.reason), std::string::npos)
            << text << "[" << DescribeLayoutFileProblem(path) << "]";
        std::vector<std::string> titles = OpenTitles();
        // Sorted, so the check does not depend on the order in which the open documents are
        // listed.
        std::sort(titles.begin(), titles.end());
        EXPECT_EQ(titles, (std::vector<std::string>{"Example_WIRE", "WireRodMill_WIRE"}));
    }
    EXPECT_EQ(ProcessDocument(), doc);
}

TEST_F(FileSafetyTest, DeletingOrChoosingTechnologiesAndSetsDropsTheFinishedResults)
{
    CZorDoc* doc = OpenProcess(data + "/Projects/WireRodGrades_WIRE.prj");
    ASSERT_NE(doc, nullptr);
    CLayout& layout = *doc->GetLayout();
    // A second set to choose.
    doc->OnDuplicateHeatTransfer();
    // The first case switches between the indices 0 and 1 and needs both sets.
    ASSERT_GE(layout.GetHtcGroupCount(), 2);

    struct Case {
        const char* what;
        std::function<void()> act;
    };
    // The cases run in this order on one document: the choice comes first, while both sets are
    // still there, and the deletions follow.
    const Case cases[] = {
        {"choose another set",
         [&] {
             // Whichever of the first two is not current: 0 gives 1, anything else gives 0.
             // Choosing the current set again would be no change.
             const int other = layout.GetCurrentHtcGroupIndex() == 0 ? 1 : 0;
             frame()->GetHeatTransferCombo().SetCurSel(other);
             SelectHeatTransferByName(*doc, frame()->GetHeatTransferCombo().GetLBText(other));
         }},
        {"delete the set",
         [&] {
             boxes.Answer(IDYES);
             ASSERT_TRUE(frame()->RunCommand(processcmd::kDeleteHeatTransfer));
         }},
        {"delete the technology",
         [&] {
             boxes.Answer(IDYES);
             ASSERT_TRUE(frame()->RunCommand(processcmd::kDeleteTechnology));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set again for each case, so that every action has to drop the results itself and cannot
        // pass on the work of the one before.
        doc->SetFinished(1);
        c.act();
        EXPECT_EQ(doc->IsFinished(), 0);
        EXPECT_FALSE(frame()->IsCommandEnabled(processcmd::kDisplayProperties));
    }
}

} // namespace
