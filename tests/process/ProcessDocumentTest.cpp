// The process document's file life: a new process from a layout file (the technologies and sets it
// gets, its slab and steel), open, save, save as, close and delete, the technology and heat-transfer
// commands, and bad input that must leave files and the open process as they were.

#include "ProcessTestSupport.h"

#include "model/LayoutHtcGroup.h"
#include "platform/core/Strings.h"
#include "platform/ui/ResourceText.h"
#include "process/ProcessCommands.h"

#include <set>

#include <sys/stat.h>

using namespace proctest;

namespace {

// Every distinct (technology count, heat-transfer-set count) over the element tree.
void CollectCounts(const CLayoutElement& element, std::set<std::pair<int, int>>& counts)
{
    counts.insert({element.GetTechnologyCount(), element.GetHtcGroupCount()});
    for (int i = 0; i < element.GetChildCount(); ++i)
        CollectCounts(*element.GetChild(i), counts);
}

std::set<std::pair<int, int>> Counts(const CLayoutElement& root)
{
    std::set<std::pair<int, int>> counts;
    CollectCounts(root, counts);
    return counts;
}

// A bar line of a furnace and a mill laid out without any technology; the furnace alone holds the
// given number of heat-transfer sets.
std::unique_ptr<CLayout> BareLayout(int furnaceSets)
{
    auto layout = std::make_unique<CLayout>();
    layout->SetName("Bare line");
    layout->SetLayoutType(1);
    layout->SetLayoutID("20240101120000");
    auto* furnace = Add<CFurnace>(*layout);
    AddRoller(*furnace)->SetOwnRollerLength(5.0);
    furnace->EnsureHtcGroupCount(furnaceSets);
    auto* mill = Add<CMill>(*layout);
    auto* group = Add<CStandGroup>(*mill);
    auto* stand = Add<CStand>(*group);
    Add<CRollGap>(*stand);
    return layout;
}

std::string Text(unsigned id)
{
    return plat::LoadString(id);
}

// A framework message (%1) or a message of the program (%s) with its argument.
std::string Formatted(unsigned id, const std::string& argument)
{
    std::string text = plat::LoadString(id);
    const std::size_t at = text.find("%s");
    if (at == std::string::npos)
        return plat::FormatString(id, {argument});
    return text.replace(at, 2, argument);
}

} // namespace

TEST(ProcessDocumentTest, NewProcessGivesEveryElementTheTechnologiesAndSetsOfTheBusiestOne)
{
    ScratchFolder folder;
    plat::MessageBoxRecorder boxes;
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CLayout>()> make;
        std::pair<int, int> expected;
    };
    const Case cases[] = {
        // No technology anywhere: one technology, one more set than the busiest element holds.
        {"bare", [] { return BareLayout(0); }, {1, 1}},
        {"bare with two sets", [] { return BareLayout(2); }, {1, 3}},
        // Technologies present: the highest counts everywhere.
        {"one element with a second technology",
         [] {
             auto layout = MakeBarProcess(2);
             layout->GetChild(0)->EnsureTechnologyCount(2);
             return layout;
         },
         {2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (folder.Layouts() / (std::string(c.name) + ".lay")).string();
        ASSERT_TRUE(c.make()->SaveToFile(path));
        CZorDoc doc;
        ASSERT_TRUE(doc.InitNewProcess(path)) << ::testing::PrintToString(boxes.Texts());
        EXPECT_EQ((std::set<std::pair<int, int>>{c.expected}), Counts(*doc.GetLayout()));
        EXPECT_TRUE(doc.IsValid());
    }
    EXPECT_TRUE(boxes.Shown().empty()) << ::testing::PrintToString(boxes.Texts());
}

TEST(ProcessDocumentTest, NewProcessTakesTheDefaultSlabAndDensitiesAndWarnsOfAnOldLayout)
{
    ScratchFolder folder;
    plat::MessageBoxRecorder boxes;
    SDefaultSlabProperties& defaults = folder.Settings().GetDefaultSlabProperties();
    defaults.CrossSectionType = 1;
    defaults.EdgeLength = 0.16;
    defaults.Length = 11.0;
    defaults.Density = 7800.0;
    defaults.FinalDensity = 7850.0;
    auto layout = BareLayout(0);
    layout->SetLayoutID("0");
    const std::string path = (folder.Layouts() / "old.lay").string();
    ASSERT_TRUE(layout->SaveToFile(path));

    CZorDoc doc;
    ASSERT_TRUE(doc.InitNewProcess(path));
    ASSERT_EQ(1u, boxes.Shown().size());
    EXPECT_EQ(Text(787), boxes.Texts()[0]);
    const CSlabDbRecord* slab = doc.GetLayout()->GetSlabRecord();
    ASSERT_NE(nullptr, slab);
    EXPECT_EQ(1, slab->CrossSectionType);
    EXPECT_DOUBLE_EQ(0.16, slab->EdgeLength);
    EXPECT_DOUBLE_EQ(11.0, slab->Length);
    EXPECT_FALSE(slab->Name.empty());
    const CSteelDbRecord* steel = doc.GetLayout()->GetSteelRecord();
    ASSERT_NE(nullptr, steel);
    EXPECT_DOUBLE_EQ(7800.0, steel->Density);
    EXPECT_DOUBLE_EQ(7850.0, steel->FinalDensity);
    // The standard bar heat-transfer files went into the new set.
    EXPECT_GT(doc.GetLayout()->GetChild(0)->GetHtcGroupCount(), 0);
}

TEST(ProcessDocumentTest, BadLayoutFilesForANewProcessFailWithTheirMessage)
{
    plat::MessageBoxRecorder boxes;
    {
        // Unreadable file: 374 with the path.
        ScratchFolder folder;
        const fs::path path = folder.Layouts() / "broken.lay";
        WriteBytes(path, "<Object><Layout");
        CZorDoc doc;
        EXPECT_FALSE(doc.InitNewProcess(path.string()));
        EXPECT_FALSE(doc.IsValid());
        ASSERT_EQ(1u, boxes.Shown().size());
        EXPECT_EQ(Formatted(374, path.string()), boxes.Texts()[0]);
        EXPECT_EQ("<Object><Layout", ReadBytes(path));
    }
    boxes.Clear();
    {
        // No standard heat-transfer file of a device: 557, and the invalid process saves nothing.
        ScratchFolder folder;
        fs::remove(folder.root / "HTT_Defaults");
        fs::create_directory(folder.root / "HTT_Defaults");
        folder.Settings().GetRegistrySettings().Load(folder.root.string());
        const std::string path = (folder.Layouts() / "bare.lay").string();
        ASSERT_TRUE(BareLayout(0)->SaveToFile(path));
        const std::string before = ReadBytes(path);
        CZorDoc doc;
        EXPECT_FALSE(doc.InitNewProcess(path));
        EXPECT_FALSE(doc.IsValid());
        ASSERT_FALSE(boxes.Shown().empty());
        EXPECT_EQ(0u, boxes.Texts()[0].rfind(Text(557).substr(0, 30), 0)) << boxes.Texts()[0];
        boxes.Clear();
        const fs::path target = folder.Projects() / "never_BAR.prj";
        EXPECT_FALSE(doc.DoSave(target.string(), true));
        EXPECT_FALSE(fs::exists(target));
        ASSERT_EQ(1u, boxes.Shown().size());
        EXPECT_EQ(Formatted(61747, target.string()), boxes.Texts()[0]);
        EXPECT_EQ(before, ReadBytes(path));
    }
}

TEST(ProcessDocumentTest, TitleDropsFolderAndExtensionOfAProcessFileOnly)
{
    CZorDoc doc;
    const std::pair<const char*, const char*> cases[] = {
        {"/work/Projects/A_BAR.prj", "A_BAR"},
        {"B_WIRE.PRJ", "B_WIRE"},
        {"Report of A", "Report of A"},
        {"A_BAR.lay", "A_BAR.lay"},
    };
    for (const auto& [title, expected] : cases) {
        doc.SetTitle(title);
        EXPECT_EQ(expected, doc.GetTitle()) << title;
    }
}

TEST(ProcessDocumentTest, OpenSaveRoundTripAndAFailedOpenKeepsTheOpenProcess)
{
    ScratchFolder folder;
    RecordingWindows windows;
    plat::MessageBoxRecorder boxes;
    const std::string path = SaveProcess(*MakeBarProcess(), folder.Projects(), "Kept");
    CZorDoc doc;
    ASSERT_TRUE(OpenProcess(doc, path)) << ::testing::PrintToString(boxes.Texts());
    EXPECT_EQ("Kept_BAR", doc.GetTitle());
    EXPECT_FALSE(doc.IsModified());
    // The combos show the process's technologies and sets.
    EXPECT_EQ(doc.GetLayout()->GetTechnologyCount(), windows.technologies.count());
    EXPECT_EQ(doc.GetLayout()->GetHtcGroupCount(), windows.heatTransfers.count());

    // Saved unchanged, the file keeps its bytes.
    ASSERT_TRUE(doc.OnSaveProcess());
    const std::string saved = ReadBytes(path);
    ASSERT_TRUE(doc.OnSaveProcess());
    EXPECT_EQ(saved, ReadBytes(path));
    EXPECT_TRUE(doc.AreResultsDiscarded());

    // An unreadable file, and a layout renamed as a process (it holds no technology to calculate):
    // the message of a process with its reason, the file untouched, the open process unchanged and
    // saved the same.
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"Broken_BAR.prj", "not a process", "XML error on line 1: No document element found"},
        {"Layout_BAR.prj", ReadBytes(RepositoryData() / "Layouts" / "BarMill_BAR.lay"),
         "The file holds no process technology: it is a mill layout, not a process."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path broken = folder.Projects() / c.name;
        WriteBytes(broken, c.bytes);
        boxes.Clear();
        EXPECT_FALSE(doc.OnOpenDocument(broken.string()));
        ASSERT_EQ(1u, boxes.Shown().size());
        EXPECT_EQ(Formatted(61772, broken.string()) + "\n" + c.reason, boxes.Texts()[0]);
        EXPECT_EQ(c.bytes, ReadBytes(broken));
        EXPECT_EQ("Bar line", doc.GetLayout()->GetName());
        // The document is marked invalid, so nothing of it replaces a file until it opens again.
        EXPECT_FALSE(doc.IsValid());
        ASSERT_TRUE(OpenProcess(doc, path));
        ASSERT_TRUE(doc.DoSave(path, true));
        EXPECT_EQ(saved, ReadBytes(path));
    }
}

TEST(ProcessDocumentTest, SaveAsConfinesTheNameToTheProcessesFolder)
{
    ScratchFolder folder;
    plat::MessageBoxRecorder boxes;
    const std::string path = SaveProcess(*MakeBarProcess(), folder.Projects(), "First");
    CZorDoc doc;
    ASSERT_TRUE(OpenProcess(doc, path));
    EXPECT_EQ("First", doc.GetSaveAsName());

    // Names that would leave the folder are refused with 61746; nothing is written.
    for (const std::string name : {"../Escaped", "sub/Name", "sub\\Name", ""}) {
        boxes.Clear();
        EXPECT_FALSE(doc.OnSaveProcessAs(name)) << name;
        ASSERT_EQ(1u, boxes.Shown().size()) << name;
        EXPECT_EQ(Formatted(61746, name), boxes.Texts()[0]);
    }
    EXPECT_FALSE(fs::exists(folder.root / "Escaped_BAR.prj"));
    EXPECT_EQ(path, doc.GetPathName());

    // A new name: saved in the folder with the mill type's suffix; the document takes the path.
    boxes.Clear();
    ASSERT_TRUE(doc.OnSaveProcessAs("Second"));
    const fs::path second = folder.Projects() / "Second_BAR.prj";
    EXPECT_TRUE(fs::exists(second));
    EXPECT_EQ(second.string(), doc.GetPathName());
    EXPECT_TRUE(boxes.Shown().empty());

    // An existing name asks 711; No leaves the file and the document as they were.
    const std::string firstBytes = ReadBytes(path);
    doc.GetLayout()->SetName("Changed");
    boxes.Answer(IDNO);
    EXPECT_FALSE(doc.OnSaveProcessAs("First"));
    ASSERT_EQ(1u, boxes.Shown().size());
    EXPECT_EQ(Text(711), boxes.Texts()[0]);
    EXPECT_EQ(firstBytes, ReadBytes(path));
    EXPECT_EQ(second.string(), doc.GetPathName());
    boxes.Clear();
    boxes.Answer(IDYES);
    EXPECT_TRUE(doc.OnSaveProcessAs("First"));
    EXPECT_NE(firstBytes, ReadBytes(path));

    // A layout of no mill type has no suffix: nothing happens.
    doc.GetLayout()->SetLayoutType(5);
    boxes.Clear();
    EXPECT_FALSE(doc.OnSaveProcessAs("Third"));
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_FALSE(fs::exists(folder.Projects() / "Third_BAR.prj"));
}

// A process renamed in a team's folder (the set-group-ID bit, umask 002) lets nobody read its file
// whom the file read did not let, as a move of it would: the colleague's file shared with the team
// alone, and the user's own private one, stay so under their new name.
TEST(ProcessDocumentTest, ARenamedProcessLetsNoMoreReadItThanItsFileDid)
{
    struct Case {
        const char* name;
        uid_t owner;
        mode_t mode;
    };
    const Case cases[] = {
        {"the colleague's process for the team alone", ::geteuid() == 0 ? uid_t(65534) : ::geteuid(), 0660},
        {"the user's own private process", ::geteuid(), 0600},
    };
    const mode_t umask = ::umask(002);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        plat::MessageBoxRecorder boxes;
        fs::permissions(folder.Projects(), fs::perms::all & ~fs::perms::others_write);
        fs::permissions(folder.Projects(), fs::perms::set_gid, fs::perm_options::add);
        const std::string path = SaveProcess(*MakeBarProcess(), folder.Projects(), "Secret");
        ASSERT_EQ(0, ::chown(path.c_str(), c.owner, ::getegid()));
        ASSERT_EQ(0, ::chmod(path.c_str(), c.mode));
        CZorDoc doc;
        ASSERT_TRUE(OpenProcess(doc, path));
        ASSERT_EQ(RenameResult::Renamed, RenameProcess(doc, "SecretR"));
        const fs::path renamed = folder.Projects() / "SecretR_BAR.prj";
        EXPECT_EQ(renamed.string(), doc.GetPathName());
        EXPECT_FALSE(fs::exists(path));
        struct stat status {};
        ASSERT_EQ(0, ::stat(renamed.c_str(), &status));
        EXPECT_EQ(0u, status.st_mode & 077 & ~c.mode) << std::oct << (status.st_mode & 07777);
        EXPECT_TRUE(boxes.Shown().empty()) << ::testing::PrintToString(boxes.Texts());
    }
    ::umask(umask);
}

TEST(ProcessDocumentTest, ClosingAModifiedProcessAsksYesNoCancel)
{
    ScratchFolder folder;
    plat::MessageBoxRecorder boxes;
    const std::string path = SaveProcess(*MakeBarProcess(), folder.Projects(), "Asked");
    const std::string original = ReadBytes(path);
    CZorDoc doc;
    ASSERT_TRUE(OpenProcess(doc, path));

    // Unchanged: no question.
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_TRUE(boxes.Shown().empty());

    doc.GetLayout()->GetSlabRecord()->Length = 9.5;
    EXPECT_TRUE(doc.IsModified());
    // Cancel keeps the process open and the file as it was.
    boxes.Answer(IDCANCEL);
    EXPECT_FALSE(doc.SaveModified());
    ASSERT_EQ(1u, boxes.Shown().size());
    EXPECT_EQ(Formatted(61748, path), boxes.Texts()[0]);
    EXPECT_EQ(MB_YESNOCANCEL, boxes.Shown()[0].flags & 0xF);
    EXPECT_EQ(original, ReadBytes(path));
    // No drops the change without writing; the process is not asked about again.
    boxes.Answer(IDNO);
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_EQ(original, ReadBytes(path));
    EXPECT_FALSE(doc.IsModified());
    // A further change asks again; Yes saves it.
    doc.GetLayout()->GetSlabRecord()->Length = 8.5;
    boxes.Clear();
    boxes.Answer(IDYES);
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_EQ(1u, boxes.Shown().size());
    auto reread = LoadLayoutFile(path, false);
    ASSERT_TRUE(reread);
    EXPECT_DOUBLE_EQ(8.5, reread->GetSlabRecord()->Length);
}

TEST(ProcessDocumentTest, TwoCopiesOfOneProcessNeverSaveOverEachOtherUnasked)
{
    // One process open twice (two users, or two copies of the program): one adds a technology and
    // saves, the other renames a technology and saves.
    ScratchFolder folder;
    RecordingWindows windows;
    plat::MessageBoxRecorder boxes;
    const std::string path = SaveProcess(*MakeBarProcess(), folder.Projects(), "Shared");
    CZorDoc first;
    CZorDoc second;
    ASSERT_TRUE(OpenProcess(first, path));
    ASSERT_TRUE(OpenProcess(second, path));
    auto save = [](CZorDoc& doc) { return doc.OnCmdMsg(32823, plat::CmdCode::Command, nullptr); }; // Save
    auto technologies = [&path] {
        std::vector<std::string> names;
        const std::unique_ptr<CLayout> layout = LoadLayoutFile(path, false);
        for (int i = 0; layout && i < layout->GetTechnologyCount(); ++i)
            names.push_back(layout->GetTechnology(i)->GetName());
        return names;
    };

    // Its own saves never ask, however often the file is written.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(first.OnCmdMsg(32810, plat::CmdCode::Command, nullptr));
        ASSERT_TRUE(save(first));
        EXPECT_FALSE(first.IsModified());
    }
    EXPECT_TRUE(boxes.Shown().empty()) << ::testing::PrintToString(boxes.Texts());
    const std::string written = ReadBytes(path);
    const std::vector<std::string> withNew = technologies();
    ASSERT_EQ(3u, withNew.size());

    // The other copy asks, naming the file; No leaves the file and the process as they are.
    second.GetLayout()->GetCurrentTechnology()->SetName("Renamed");
    const std::string question = Formatted(62850, path);
    boxes.Answer(IDNO);
    save(second);
    EXPECT_EQ(std::vector<std::string>{question}, boxes.Texts());
    EXPECT_EQ(MB_YESNO, boxes.Shown()[0].flags & 0xF);
    EXPECT_EQ(IDNO, plat::DefaultMessageBoxAnswer(boxes.Shown()[0].flags));
    EXPECT_EQ(written, ReadBytes(path));
    EXPECT_TRUE(second.IsModified());
    EXPECT_EQ(path, second.GetPathName());
    // Closing asks to save; Yes asks again before the file is written over, and No keeps it open.
    boxes.Clear();
    boxes.Answer(IDYES);
    boxes.Answer(IDNO);
    EXPECT_FALSE(second.SaveModified());
    EXPECT_EQ((std::vector<std::string>{Formatted(61748, path), question}), boxes.Texts());
    EXPECT_EQ(written, ReadBytes(path));
    EXPECT_TRUE(second.IsModified());

    // Yes writes the other copy's process over the file, after which its saves are its own.
    boxes.Clear();
    boxes.Answer(IDYES);
    EXPECT_TRUE(save(second));
    EXPECT_EQ(std::vector<std::string>{question}, boxes.Texts());
    EXPECT_FALSE(second.IsModified());
    const std::vector<std::string> renamed = technologies();
    ASSERT_EQ(1u, renamed.size());
    EXPECT_EQ("Renamed", renamed[0]);
    boxes.Clear();
    second.GetLayout()->GetCurrentTechnology()->SetName("Renamed again");
    EXPECT_TRUE(save(second));
    EXPECT_TRUE(boxes.Shown().empty());
    // And now the first copy is the one that asks.
    ASSERT_TRUE(first.OnCmdMsg(32810, plat::CmdCode::Command, nullptr));
    boxes.Answer(IDNO);
    save(first);
    EXPECT_EQ(std::vector<std::string>{question}, boxes.Texts());
    EXPECT_EQ("Renamed again", technologies().at(0));
}

TEST(ProcessDocumentTest, ANewProcessAsksBeforeItsFirstSaveReplacesAFileOfItsName)
{
    ScratchFolder folder;
    RecordingWindows windows;
    plat::MessageBoxRecorder boxes;
    const std::string layoutPath = (folder.Layouts() / "bare.lay").string();
    ASSERT_TRUE(BareLayout(0)->SaveToFile(layoutPath));
    // A new process named as the New Process page named it; another copy of the program saves its
    // own process of that name before the first save.
    auto newProcess = [&](CZorDoc& doc, const std::string& name) {
        ASSERT_TRUE(doc.InitNewProcess(layoutPath));
        doc.SetPathName((folder.Projects() / (name + "_BAR.prj")).string(), false);
    };
    CZorDoc doc;
    newProcess(doc, "New");
    const std::string path = doc.GetPathName();
    const std::string others = ReadBytes(SaveProcess(*MakeBarProcess(), folder.Projects(), "New"));
    boxes.Clear();
    boxes.Answer(IDNO);
    EXPECT_FALSE(doc.OnSaveProcess());
    EXPECT_EQ(std::vector<std::string>{Text(711)}, boxes.Texts());
    EXPECT_EQ(others, ReadBytes(path));
    EXPECT_EQ(path, doc.GetPathName());
    // Yes replaces it; from then on the file is the process's own.
    boxes.Clear();
    boxes.Answer(IDYES);
    EXPECT_TRUE(doc.OnSaveProcess());
    EXPECT_EQ(std::vector<std::string>{Text(711)}, boxes.Texts());
    EXPECT_NE(others, ReadBytes(path));
    boxes.Clear();
    doc.GetLayout()->SetName("Changed");
    EXPECT_TRUE(doc.OnSaveProcess());
    EXPECT_TRUE(boxes.Shown().empty()) << ::testing::PrintToString(boxes.Texts());

    // The New Process page asked already before it took the name of a process that is there: the
    // first save asks only when that file changes meanwhile.
    const std::string taken = SaveProcess(*MakeBarProcess(), folder.Projects(), "Taken");
    CZorDoc agreed;
    newProcess(agreed, "Taken");
    agreed.AgreeToReplace(taken, FileStamp::Of(taken));
    boxes.Clear();
    EXPECT_TRUE(agreed.OnSaveProcess());
    EXPECT_TRUE(boxes.Shown().empty()) << ::testing::PrintToString(boxes.Texts());
    CZorDoc changed;
    newProcess(changed, "Taken");
    changed.AgreeToReplace(taken, FileStamp::Of(taken));
    const std::string changedBytes = ReadBytes(SaveProcess(*MakeBarProcess(3), folder.Projects(), "Taken"));
    boxes.Answer(IDNO);
    EXPECT_FALSE(changed.OnSaveProcess());
    EXPECT_EQ(std::vector<std::string>{Formatted(62850, taken)}, boxes.Texts());
    EXPECT_EQ(changedBytes, ReadBytes(taken));
}

TEST(ProcessDocumentTest, DeleteProcessClosesItDeletesItsFileAndHidesTheProcessBars)
{
    ScratchFolder folder;
    RecordingWindows windows;
    plat::MessageBoxRecorder boxes;
    const std::string path = SaveProcess(*MakeBarProcess(), folder.Projects(), "Gone");
    CZorDoc doc;
    ASSERT_TRUE(OpenProcess(doc, path));
    doc.GetLayout()->GetSlabRecord()->Length = 7.0; // modified, yet nothing is asked but 646

    boxes.Answer(IDNO);
    EXPECT_FALSE(doc.OnDeleteProcess());
    EXPECT_TRUE(fs::exists(path));

    windows.calls.clear();
    boxes.Clear();
    boxes.Answer(IDYES);
    EXPECT_TRUE(doc.OnDeleteProcess());
    ASSERT_EQ(1u, boxes.Shown().size());
    EXPECT_EQ(Text(646), boxes.Texts()[0]);
    EXPECT_FALSE(fs::exists(path));
    ASSERT_FALSE(windows.calls.empty());
    EXPECT_EQ("bars 129", windows.calls.back());
}

TEST(ProcessDocumentTest, TechnologyAndHeatTransferCommands)
{
    ScratchFolder folder;
    RecordingWindows windows;
    plat::MessageBoxRecorder boxes;
    const std::string path = SaveProcess(*MakeBarProcess(2), folder.Projects(), "Commands");
    CZorDoc doc;
    ASSERT_TRUE(OpenProcess(doc, path));
    CLayout& layout = *doc.GetLayout();

    doc.OnNewTechnology();
    EXPECT_EQ((std::set<std::pair<int, int>>{{2, 1}}), Counts(layout));
    EXPECT_EQ(2, windows.technologies.count());
    layout.SetCurrentTechnology(1);
    doc.OnRenameTechnology("Second");
    EXPECT_EQ("Second", doc.GetCurrentTechnologyName());
    EXPECT_EQ("Second", windows.technologies.itemText(1).toStdString());
    doc.OnRenameTechnology(""); // an empty name changes nothing
    EXPECT_EQ("Second", doc.GetCurrentTechnologyName());
    doc.OnDuplicateTechnology();
    EXPECT_EQ((std::set<std::pair<int, int>>{{3, 1}}), Counts(layout));
    // The backup follows every command, so a cancelled dialog later restores this state.
    EXPECT_FALSE(layout != *doc.GetBackupLayout());

    boxes.Answer(IDNO);
    doc.OnDeleteTechnology();
    EXPECT_EQ(Text(574), boxes.Texts().back());
    EXPECT_EQ(3, layout.GetTechnologyCount());
    boxes.Answer(IDYES);
    doc.OnDeleteTechnology();
    EXPECT_EQ((std::set<std::pair<int, int>>{{2, 1}}), Counts(layout));

    doc.OnNewHeatTransfer();
    EXPECT_EQ((std::set<std::pair<int, int>>{{2, 2}}), Counts(layout));
    EXPECT_EQ(2, windows.heatTransfers.count());
    layout.SetCurrentHtcGroup(1);
    doc.OnRenameHeatTransfer("Summer");
    EXPECT_EQ("Summer", doc.GetCurrentHeatTransferName());
    doc.OnDuplicateHeatTransfer();
    EXPECT_EQ((std::set<std::pair<int, int>>{{2, 3}}), Counts(layout));
    boxes.Answer(IDYES);
    doc.OnDeleteHeatTransfer();
    EXPECT_EQ(Text(390), boxes.Texts().back());
    EXPECT_EQ((std::set<std::pair<int, int>>{{2, 2}}), Counts(layout));
}

TEST(ProcessDocumentTest, ProcessBarsAndEquivalentRadius)
{
    ScratchFolder folder;
    RecordingWindows windows;
    CZorDoc doc;
    struct Case {
        int type;
        const char* expected;
    };
    for (const Case& c : {Case{-1, "bars 129"}, Case{0, "bars 711"}, Case{1, "bars 711"}, Case{4, ""}}) {
        windows.calls.clear();
        doc.GetLayout()->SetLayoutType(c.type);
        doc.UpdateProcessBars();
        EXPECT_EQ(std::string(c.expected), windows.calls.empty() ? "" : windows.calls.front()) << c.type;
    }

    // No active stand: the radius of the billet's area; an active stand: its exit section, smaller.
    auto layout = MakeBarProcess(3, {0, 1, 2});
    const double billet = std::sqrt(0.15 * 0.15 / 3.1415926535897);
    EXPECT_NEAR(billet, GetProductEquivalentRadius(*layout), 1e-12);
    auto rolled = MakeBarProcess(3);
    const double radius = GetProductEquivalentRadius(*rolled);
    EXPECT_GT(radius, 0.0);
    EXPECT_LT(radius, billet);
    EXPECT_DOUBLE_EQ(0.0, GetProductEquivalentRadius(CLayout()));
}

TEST(ProcessDocumentTest, CommandsByTheirIds)
{
    ScratchFolder folder;
    plat::MessageBoxRecorder boxes;
    const std::string path = SaveProcess(*MakeBarProcess(2), folder.Projects(), "Routed");
    CZorDoc doc;
    ASSERT_TRUE(OpenProcess(doc, path));
    auto enabled = [&doc](unsigned id) {
        plat::CmdUI ui(id);
        EXPECT_TRUE(doc.OnCmdMsg(id, plat::CmdCode::UpdateUI, &ui)) << id;
        return ui.IsEnabled();
    };

    EXPECT_TRUE(doc.OnCmdMsg(32810, plat::CmdCode::Command, nullptr));
    EXPECT_EQ(2, doc.GetLayout()->GetTechnologyCount());
    EXPECT_TRUE(doc.OnCmdMsg(32916, plat::CmdCode::Command, nullptr));
    EXPECT_EQ(2, doc.GetLayout()->GetHtcGroupCount());
    boxes.Answer(IDNO);
    EXPECT_TRUE(doc.OnCmdMsg(32808, plat::CmdCode::Command, nullptr));
    EXPECT_EQ(plat::LoadString(574), boxes.Texts().back());

    // Compute properties (and the cross-section's) for carbon steels and untyped materials only;
    // with nothing computed there is no cross-section to display.
    for (unsigned id : {32901u, 32885u})
        EXPECT_TRUE(enabled(id)) << id;
    EXPECT_FALSE(enabled(32921));
    doc.GetLayout()->GetSteelRecord()->SkupinaOceli = 301;
    for (unsigned id : {32901u, 32885u, 32921u})
        EXPECT_FALSE(enabled(id)) << id;

    // The report commands need the program's report.
    EXPECT_FALSE(enabled(32774));
    EXPECT_FALSE(enabled(32784));
    TestReport report;
    EXPECT_TRUE(enabled(32774));
    EXPECT_TRUE(enabled(32784));
}
