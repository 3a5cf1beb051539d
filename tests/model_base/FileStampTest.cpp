// What a file held when its owner read or wrote it: a save asks only when the bytes are another
// writer's. An edit that keeps the length is a change, a file only touched is none, a file that is
// gone may be written, and one that was missing when read and is there now was written by someone.
// A file the owner never read is replaced after its own question (or the user's choice of it), and
// one that cannot be looked at, such as a loop of links in its place, is left alone with the reason.

#include "model/base/FileStamp.h"
#include "platform/files/FileHold.h"
#include "platform/files/FileWriter.h"
#include "platform/files/KeptCopy.h"
#include "platform/files/KeptRecord.h"
#include "platform/core/MessageBox.h"
#include "platform/files/OwnFolder.h"
#include "platform/files/ProcessMark.h"
#include "platform/core/Strings.h"
#include "tests/common/FileFaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace fs = std::filesystem;

// The check of a save by itself, which only FileStamps::Save makes otherwise.
struct FileStampsTestAccess {
    static plat::WriteConsent MayWriteOver(const FileStamps& stamps, const std::string& path,
                                           const std::string& existsQuestion = {})
    {
        return stamps.MayWriteOver(path, existsQuestion);
    }
};

namespace {

void Write(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The id of a process that has ended.
pid_t EndedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// Whether a save over the file asks the owner first (the question is answered No).
bool AsksBeforeWriting(const FileStamps& stamps, const std::string& path)
{
    plat::MessageBoxRecorder boxes;
    boxes.Answer(IDNO);
    const plat::WriteConsent consent = FileStampsTestAccess::MayWriteOver(stamps, path);
    return !boxes.Shown().empty();
}

TEST(FileStampTest, OnlyAnotherWritersBytesCountAsAChange)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const std::string file = temp.filePath("settings.xml").toStdString();
    struct Case {
        const char* name;
        bool presentWhenRead;
        std::function<void()> between;
        bool changed;
    };
    const Case cases[] = {
        {"untouched", true, [] {}, false},
        {"same bytes written again", true,
         [&] {
             Write(file, "<a>1</a>");
             fs::last_write_time(file, fs::last_write_time(file) + std::chrono::hours(1));
         },
         false},
        {"same length, other bytes", true, [&] { Write(file, "<a>2</a>"); }, true},
        {"longer", true, [&] { Write(file, "<a>1</a> "); }, true},
        {"emptied", true, [&] { Write(file, ""); }, true},
        {"gone", true, [&] { fs::remove(file); }, false},
        {"missing when read, there now", false, [&] { Write(file, "<a>1</a>"); }, true},
        {"missing when read and still", false, [] {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(file);
        if (c.presentWhenRead)
            Write(file, "<a>1</a>");
        FileStamps stamps;
        stamps.Renew(file);
        c.between();
        EXPECT_EQ(c.changed, AsksBeforeWriting(stamps, file));

        // Asked only about a change, naming the file; No is the default and stops the write.
        plat::MessageBoxRecorder boxes;
        EXPECT_EQ(!c.changed, static_cast<bool>(FileStampsTestAccess::MayWriteOver(stamps, file)));
        ASSERT_EQ(c.changed ? 1u : 0u, boxes.Shown().size());
        if (c.changed) {
            EXPECT_NE(std::string::npos, boxes.Texts()[0].find(file));
            // After the owner's own write the file is its again.
            Write(file, "<a>mine</a>");
            stamps.Renew(file);
            EXPECT_FALSE(AsksBeforeWriting(stamps, file));
        }
    }
}

TEST(FileStampTest, AFileNeverReadOrCopiedCarriesWhatTheOriginalHad)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const std::string original = temp.filePath("A_WIRE.lay").toStdString();
    const std::string copy = temp.filePath("B_WIRE.lay").toStdString();
    Write(original, "read");
    FileStamps stamps;
    stamps.Renew(original);
    // Never read: nothing to compare, the write goes ahead.
    Write(copy, "someone's");
    EXPECT_FALSE(AsksBeforeWriting(stamps, copy));

    // A copy of the file as read is the file as read; a copy of what another writer made is not.
    fs::copy_file(original, copy, fs::copy_options::overwrite_existing);
    stamps.Transfer(original, copy);
    EXPECT_FALSE(AsksBeforeWriting(stamps, copy));
    Write(original, "changed by another");
    fs::copy_file(original, copy, fs::copy_options::overwrite_existing);
    stamps.Transfer(original, copy);
    EXPECT_TRUE(AsksBeforeWriting(stamps, copy));

    // The same file by another spelling has the same stamp.
    const std::string spelled = temp.filePath("./sub/../A_WIRE.lay").toStdString();
    fs::create_directory(temp.filePath("sub").toStdString());
    EXPECT_TRUE(AsksBeforeWriting(stamps, spelled));
    stamps.Forget(spelled);
    EXPECT_FALSE(AsksBeforeWriting(stamps, original));
}

TEST(FileStampTest, AFileNeverReadIsAskedAboutAndOneThatCannotBeLookedAtIsLeftAlone)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const std::string file = temp.filePath("ZorIniFile.xml").toStdString();
    const std::string loopError = std::make_error_code(std::errc::too_many_symbolic_link_levels).message();
    std::string changed = plat::LoadString(62850);
    changed.replace(changed.find("%s"), 2, file);
    const std::string unreadable =
        "The file " + file + " cannot be read (" + loopError +
        "), so it is not saved over and nothing was saved. Try again once the file "
        "can be read.";
    const std::string question = "Replace " + file + "?";
    auto loop = [&] {
        fs::remove(file);
        fs::create_symlink("partner", file);
        fs::create_symlink("ZorIniFile.xml", temp.filePath("partner").toStdString());
    };
    enum class Owner { NeverRead, Read, Agreed };
    struct Case {
        const char* name;
        Owner owner;
        std::function<void()> between; // after the owner took its stamp, before the write
        std::string asked;             // the question asked of the owner ("" for none)
        int answer;
        bool writes;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"never read, not there", Owner::NeverRead, [&] { fs::remove(file); }, question, IDNO, true, {}},
        {"never read, there, No", Owner::NeverRead, [] {}, question, IDNO, false, {question}},
        {"never read, there, Yes", Owner::NeverRead, [] {}, question, IDYES, true, {question}},
        {"never read, chosen in a save dialog", Owner::NeverRead, [] {}, "", IDNO, true, {}},
        {"agreed, unchanged", Owner::Agreed, [] {}, question, IDNO, true, {}},
        {"agreed, changed since",
         Owner::Agreed,
         [&] { Write(file, "<b/>"); },
         question,
         IDNO,
         false,
         {changed}},
        {"read, a loop in its place", Owner::Read, loop, question, IDYES, false, {unreadable}},
        {"never read, a loop in its place", Owner::NeverRead, loop, question, IDYES, false, {unreadable}},
        {"read, a folder in its place",
         Owner::Read,
         [&] {
             fs::remove(file);
             fs::create_directory(file);
         },
         question,
         IDYES,
         true,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(file);
        fs::remove(temp.filePath("partner").toStdString());
        Write(file, "<a/>");
        FileStamps stamps;
        if (c.owner == Owner::Read)
            stamps.Renew(file);
        else if (c.owner == Owner::Agreed)
            stamps.Agree(file, FileStamp::Of(file));
        c.between();
        plat::MessageBoxRecorder boxes;
        boxes.Answer(c.answer);
        EXPECT_EQ(c.writes, static_cast<bool>(FileStampsTestAccess::MayWriteOver(stamps, file, c.asked)));
        EXPECT_EQ(c.texts, boxes.Texts());
        // A window that keeps its values adds nothing to a refusal that named the file's error.
        boxes.Clear();
        const bool refused = c.texts == std::vector<std::string>{unreadable};
        TellNotWrittenOver(file);
        EXPECT_EQ(refused ? 0u : 1u, boxes.Shown().size());
        EXPECT_EQ(refused, !UnreadableFileReason(file).empty());
    }
    // A name longer than the system takes is no file that cannot be looked at: the write goes ahead
    // and fails with that reason itself.
    {
        const std::string tooLong = temp.filePath(QString(300, 'a')).toStdString();
        plat::MessageBoxRecorder boxes;
        EXPECT_TRUE(FileStampsTestAccess::MayWriteOver(FileStamps(), tooLong, question));
        EXPECT_TRUE(boxes.Texts().empty());
        EXPECT_TRUE(UnreadableFileReason(tooLong).empty());
    }
    // For an owner that goes on to say what it keeps, only that the file is not saved over.
    loop();
    EXPECT_EQ("The file " + file + " cannot be read (" + loopError + "), so it is not saved over.",
              UnreadableFileReason(file));
}

} // namespace

namespace {

// What another writer does between the owner's read and the removal.
struct RemovalCase {
    const char* name;
    bool ownerRead; // the owner read the file (otherwise it only names it)
    std::function<void(const std::string& file)> between;
    std::vector<int> answers; // to the questions asked
    FileAct outcome;
    bool removed;
    int questions; // the boxes shown: questions, and a refusal told
    // Whether a save over the file asks afterwards: a Yes to losing another's change counts for the
    // removal only.
    bool saveAsks = false;
    bool calledOff = false;     // the command asks (MayRemove) and then does not remove
    bool folderRefuses = false; // the system refuses the removal
};

} // namespace

TEST(FileStampTest, ARemovalAsksAboutAnotherWritersChangeAtTheMomentItRemovesAndNeverTakesAnothersFile)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const std::string file = temp.filePath("WireRodMill_WIRE.prj").toStdString();
    const RemovalCase cases[] = {
        {"untouched", true, [](const std::string&) {}, {}, FileAct::Done, true, 0},
        {"gone already", true, [](const std::string& f) { fs::remove(f); }, {}, FileAct::Done, false, 0},
        {"changed, No",
         true,
         [](const std::string& f) { Write(f, "theirs"); },
         {IDNO},
         FileAct::Declined,
         false,
         1,
         true},
        {"changed, Yes",
         true,
         [](const std::string& f) { Write(f, "theirs"); },
         {IDYES},
         FileAct::Done,
         true,
         1},
        // Yes, and the command is called off (a rename whose new name was taken meanwhile), or the
        // system keeps the file: the owner's stamp is what it read, and a save asks.
        {"changed, Yes, called off",
         true,
         [](const std::string& f) { Write(f, "theirs"); },
         {IDYES},
         FileAct::Done,
         false,
         1,
         true,
         true},
        {"changed, Yes, the folder refuses",
         true,
         [](const std::string& f) { Write(f, "theirs"); },
         {IDYES},
         FileAct::Refused,
         false,
         2,
         true,
         false,
         true},
        // Never read nor written by the owner (a new document's name taken meanwhile): left alone.
        {"never read", false, [](const std::string&) {}, {}, FileAct::Kept, false, 0},
        {"a folder in its place",
         true,
         [](const std::string& f) {
             fs::remove(f);
             fs::create_directory(f);
         },
         {},
         FileAct::Kept,
         false,
         0},
    };
    for (const RemovalCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(file);
        Write(file, "ours");
        FileStamps stamps;
        if (c.ownerRead)
            stamps.Renew(file);
        c.between(file);
        const bool wasFile = fs::is_regular_file(file);
        std::optional<testsupport::ImmutableFolder> frozen;
        if (c.folderRefuses) {
            frozen.emplace(temp.path().toStdString());
            if (!frozen->Made()) {
                std::cout << "[  SKIPPED ] " << c.name << ": no immutable folder here\n";
                continue;
            }
        }
        {
            plat::MessageBoxRecorder boxes;
            for (int answer : c.answers)
                boxes.Answer(answer);
            EXPECT_EQ(c.outcome, c.calledOff ? stamps.MayRemove(file).act : stamps.Remove(file));
            EXPECT_EQ(c.questions, static_cast<int>(boxes.Shown().size()));
            if (c.questions > 0) {
                EXPECT_NE(std::string::npos, boxes.Texts()[0].find(file));
                EXPECT_EQ(IDNO, plat::DefaultMessageBoxAnswer(boxes.Shown()[0].flags));
            }
        }
        frozen.reset();
        EXPECT_EQ(c.removed, wasFile && !fs::exists(file));
        EXPECT_EQ(c.saveAsks, AsksBeforeWriting(stamps, file));
    }

    // The user agreed to lose one change; another made while the question was on screen is asked
    // about again.
    fs::remove_all(file);
    Write(file, "ours");
    FileStamps stamps;
    stamps.Renew(file);
    Write(file, "theirs");
    {
        plat::MessageBoxRecorder boxes;
        boxes.Answer(IDYES);
        const RemovalConsent consent = stamps.MayRemove(file);
        EXPECT_EQ(FileAct::Done, consent.act);
        Write(file, "theirs again");
        boxes.Answer(IDNO);
        EXPECT_EQ(FileAct::Declined, stamps.Remove(consent));
        EXPECT_EQ(2u, boxes.Shown().size());
        EXPECT_TRUE(fs::exists(file));
    }

    // A loop of links in its place is not removed, with the reason.
    fs::remove(file);
    fs::create_symlink("partner", file);
    fs::create_symlink(fs::path(file).filename(), temp.filePath("partner").toStdString());
    plat::MessageBoxRecorder boxes;
    EXPECT_EQ(FileAct::Refused, stamps.Remove(file));
    const std::string loopError = std::make_error_code(std::errc::too_many_symbolic_link_levels).message();
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"The file " + file + " cannot be read (" + loopError +
                                                      "), so it is not removed."});
    EXPECT_TRUE(fs::is_symlink(file));
}

namespace {

// What is put at the name of a copy's source as the copy opens it to read.
struct Swap {
    std::string name;
    std::function<void()> put;
};
Swap& SourceSwap()
{
    static Swap swap;
    return swap;
}
int SwapAtSourceOpen(int folder, const char* name, int flags, mode_t mode)
{
    Swap& swap = SourceSwap();
    if (swap.put && !(flags & (O_PATH | O_DIRECTORY)) && (flags & O_ACCMODE) == O_RDONLY &&
        fs::path(name).filename() == swap.name)
        std::exchange(swap.put, {})();
    return plat::SystemCalls().openat(folder, name, flags, mode);
}

} // namespace

TEST(FileStampTest, ACopyIsWholeOrLeavesTheTargetAsItWasAndSaysWhy)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const std::string from = temp.filePath("A_WIRE.lay").toStdString();
    const std::string to = temp.filePath("B_WIRE.lay").toStdString();
    Write(from, std::string(100000, 'a'));
    FileStamps stamps;
    plat::MessageBoxRecorder boxes;
    EXPECT_EQ(FileAct::Done, stamps.Copy(from, to, "Replace?"));
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(fs::file_size(to), 100000u);
    // The copy is the owner's now: copied again without a question, and a change by another writer
    // is asked about.
    EXPECT_EQ(FileAct::Done, stamps.Copy(from, to, "Replace?"));
    EXPECT_TRUE(boxes.Shown().empty());
    Write(to, "theirs");
    boxes.Answer(IDNO);
    EXPECT_EQ(FileAct::Declined, stamps.Copy(from, to, "Replace?"));
    EXPECT_EQ(1u, boxes.Shown().size());

    // A copy into a folder that is not there: the files and the system's reason, nothing left.
    boxes.Clear();
    const std::string nowhere = temp.filePath("missing/C_WIRE.lay").toStdString();
    EXPECT_EQ(FileAct::Refused, stamps.Copy(from, nowhere, "", "The layout stays as it was."));
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{"The file " + from + " could not be copied to " + nowhere + ".\n" +
                                       std::make_error_code(std::errc::no_such_file_or_directory).message() +
                                       "\nThe layout stays as it was."});
    // A disk that refuses part way (a write limit): the target keeps what it held.
    boxes.Clear();
    Write(to, "ours");
    stamps.Renew(to);
    {
        testsupport::WriteLimit limit(50000);
        EXPECT_EQ(FileAct::Refused, stamps.Copy(from, to, ""));
    }
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{"The file " + from + " could not be copied to " + to + ".\n" +
                                       std::make_error_code(std::errc::file_too_large).message()});
    std::ifstream kept(to, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "ours");
    // The staging file never stays behind.
    for (const auto& entry : fs::directory_iterator(temp.path().toStdString()))
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".~varosk"));

    // A copy is made only of the file its owner read: in a team's folder, a colleague's link to the
    // user's private file put at the source's name (before the copy, or as the copy opens it), or
    // another file put there, is not copied, the user is told why, and nothing is made.
    const std::string team = temp.filePath("team").toStdString();
    const std::string own = temp.filePath("private").toStdString();
    fs::create_directory(team);
    fs::permissions(team, fs::perms::all);
    fs::create_directory(own);
    fs::permissions(own, fs::perms::owner_all);
    const std::string secret = own + "/secret.txt";
    Write(secret, "the user's private notes");
    const std::string layout = team + "/Weekly_WIRE.lay";
    const std::string renamed = team + "/Weekly2_WIRE.lay";
    const bool root = ::geteuid() == 0;
    struct SourceCase {
        const char* name;
        bool hisLink;     // the colleague's link to the private file, else another file of the user's
        bool atTheOpen;   // put at the name as the copy opens the source, else before the copy
        bool read = true; // the owner read the source (it knows its bytes)
    };
    const SourceCase sources[] = {
        {"the colleague's link to her private file, put there before", true, false},
        {"the colleague's link to her private file, put there as the copy opens it", true, true},
        {"the colleague's link put there as the copy opens a file its owner knows nothing of", true, true,
         false},
        {"another file put there as the copy opens it", false, true},
    };
    for (const SourceCase& c : sources) {
        SCOPED_TRACE(c.name);
        if (c.hisLink && !root) {
            std::cout << "only root can make a link another account owns: " << c.name << " left out\n";
            continue;
        }
        fs::remove(renamed);
        fs::remove(layout);
        Write(layout, "the team's layout");
        FileStamps owner;
        if (c.read)
            owner.Renew(layout);
        const auto put = [&] {
            fs::remove(layout);
            if (!c.hisLink) {
                Write(layout, "another layout");
                return;
            }
            fs::create_symlink(secret, layout);
            ASSERT_EQ(0, ::lchown(layout.c_str(), 65534, 65534));
        };
        SourceSwap() = {fs::path(layout).filename().string(), c.atTheOpen ? put : std::function<void()>()};
        if (!c.atTheOpen)
            put();
        plat::FileSystemCalls().openat = SwapAtSourceOpen;
        boxes.Clear();
        const FileAct act = owner.Copy(layout, renamed, "", "", plat::ReplaceMode::NeverOver);
        plat::FileSystemCalls() = plat::SystemCalls();
        EXPECT_EQ(FileAct::Refused, act);
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{plat::LoadStringFilled(62879, {layout, renamed}) +
                                                          "\n" + plat::LoadStringFilled(63160, {layout})});
        EXPECT_FALSE(fs::exists(renamed));
        EXPECT_EQ(std::string("the user's private notes").size(), fs::file_size(secret));
    }
    // A source another program changed since it was read is copied once the user agreed to lose that
    // change for the act (a rename's removal of it), and only then.
    fs::remove(renamed);
    fs::remove(layout);
    Write(layout, "the team's layout");
    FileStamps owner;
    owner.Renew(layout);
    const std::string changed = "changed by another program";
    Write(layout, changed);
    EXPECT_EQ(FileAct::Refused, owner.Copy(layout, renamed, "", "", plat::ReplaceMode::NeverOver));
    EXPECT_FALSE(fs::exists(renamed));
    boxes.Answer(IDYES);
    const RemovalConsent removal = owner.MayRemove(layout);
    EXPECT_EQ(FileAct::Done, removal.act);
    EXPECT_EQ(FileAct::Done, owner.Copy(layout, renamed, "", "", plat::ReplaceMode::NeverOver, removal));
    EXPECT_EQ(changed.size(), fs::file_size(renamed));
}

namespace {

std::string Read(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The names in the folder, sorted.
std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

constexpr const char* kKeptPrefix = ".~varosk-kept-";

// The names of kept copies and their records in the folder.
std::vector<std::string> KeptNames(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ignored;
    for (auto it = fs::directory_iterator(folder, ignored); !ignored && it != fs::directory_iterator();
         it.increment(ignored)) {
        if (it->path().filename().string().starts_with(kKeptPrefix))
            names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(FileStampTest, WhatTheUserAgreedToLoseIsTheFileAsItWasWhenAsked)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const std::string file = temp.filePath("WireRodMill_WIRE.prj").toStdString();
    std::string changed = plat::LoadString(62850);
    changed.replace(changed.find("%s"), 2, file);
    const std::string question = "Process of such name already exists ! Replace it ?";
    enum class Owner { Read, NeverRead, Agreed, AgreedWhileChanged };
    struct Case {
        const char* name;
        Owner owner;
        bool changedBefore;            // another writer changed the file before the save
        std::vector<int> changeDuring; // ... and while these boxes are shown
        std::vector<int> answers;
        std::vector<std::string> asked;
        bool written;
    };
    const Case cases[] = {
        // The question before the write, then the writer's own when the file changed on screen.
        {"read, changed, changed again during the question, No",
         Owner::Read,
         true,
         {0},
         {IDYES, IDNO},
         {changed, changed},
         false},
        {"read, changed, changed again during the question, Yes",
         Owner::Read,
         true,
         {0},
         {IDYES, IDYES},
         {changed, changed},
         true},
        {"read, changed, Yes and nothing more", Owner::Read, true, {}, {IDYES}, {changed}, true},
        {"read, changed, No", Owner::Read, true, {}, {IDNO}, {changed}, false},
        {"read, unchanged", Owner::Read, false, {}, {}, {}, true},
        {"never read, changed during its question",
         Owner::NeverRead,
         false,
         {0},
         {IDYES, IDNO},
         {question, changed},
         false},
        // Agreed to before (Save As, New Process): only a change since, during that question
        // included, is asked about.
        {"agreed, changed during the question that agreed",
         Owner::AgreedWhileChanged,
         false,
         {},
         {IDNO},
         {changed},
         false},
        {"agreed, unchanged", Owner::Agreed, false, {}, {}, {}, true},
        // While the writer asks, the file changes once more: what the user agrees to is looked at
        // again.
        {"read, changed during the writer's question too",
         Owner::Read,
         true,
         {0, 1},
         {IDYES, IDYES, IDNO},
         {changed, changed, changed},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(file, "ours");
        FileStamps stamps;
        int version = 0;
        const auto another = [&] { Write(file, "theirs " + std::to_string(++version)); };
        if (c.owner == Owner::Read)
            stamps.Renew(file);
        if (c.owner == Owner::Agreed || c.owner == Owner::AgreedWhileChanged) {
            const std::optional<FileStamp> asked = FileStamp::Of(file);
            if (c.owner == Owner::AgreedWhileChanged)
                another();
            stamps.Agree(file, asked);
        }
        if (c.changedBefore)
            another();
        plat::MessageBoxRecorder boxes;
        for (std::size_t i = 0; i < c.answers.size(); ++i) {
            const bool during = std::find(c.changeDuring.begin(), c.changeDuring.end(),
                                          static_cast<int>(i)) != c.changeDuring.end();
            boxes.AnswerWith([&, during, answer = c.answers[i]] {
                if (during)
                    another();
                return answer;
            });
        }
        plat::ClearFileError();
        {
            const plat::WriteConsent consent =
                FileStampsTestAccess::MayWriteOver(stamps, file, c.owner == Owner::NeverRead ? question : "");
            if (consent) {
                const std::error_code error = plat::WriteUserFile(file, "mine");
                EXPECT_EQ(c.written, !error);
                EXPECT_EQ(!c.written, plat::WriteDeclined());
            } else {
                EXPECT_FALSE(c.written);
            }
        }
        EXPECT_EQ(c.asked, boxes.Texts());
        for (std::size_t i = 0; i < boxes.Shown().size(); ++i) {
            if (boxes.Texts()[i] == changed) {
                EXPECT_EQ(IDNO, plat::DefaultMessageBoxAnswer(boxes.Shown()[i].flags));
            }
        }
        EXPECT_EQ(c.written ? "mine" : version ? "theirs " + std::to_string(version) : "ours", Read(file));
        EXPECT_EQ(std::vector<std::string>{"WireRodMill_WIRE.prj"}, Names(temp.path().toStdString()));
    }
    // Once the consent is gone, the writer asks nothing.
    {
        FileStamps stamps;
        stamps.Renew(file);
        {
            const plat::WriteConsent consent = FileStampsTestAccess::MayWriteOver(stamps, file);
        }
        Write(file, "theirs");
        plat::MessageBoxRecorder boxes;
        EXPECT_FALSE(plat::WriteUserFile(file, "mine"));
        EXPECT_TRUE(boxes.Shown().empty());
    }
}

namespace {

// What another program does each time the writer takes its lock on the file.
std::function<void()>& OnEveryLock()
{
    static std::function<void()> act;
    return act;
}
int LockAndAct(int file, int operation)
{
    const int done = ::flock(file, operation);
    if (done == 0 && (operation & LOCK_EX) && OnEveryLock())
        OnEveryLock()();
    return done;
}

} // namespace

TEST(FileStampTest, ASaveMakesItsCheckWritesAndTellsInOneCall)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    QTemporaryDir state;
    ASSERT_TRUE(state.isValid());
    std::optional<testsupport::StateHome> home(std::in_place, state.path().toStdString());
    const std::string folder = temp.path().toStdString();
    const std::string kept = state.filePath("varosk/kept").toStdString();
    const std::string file = temp.filePath("ZorIniFile.xml").toStdString();
    const auto withFile = [&](unsigned id) {
        std::string text = plat::LoadString(id);
        return text.replace(text.find("%s"), 2, file);
    };
    const std::string changed = withFile(62850);
    const std::string keptHere = withFile(62851);
    const std::string question = "File " + file + " already exists! Rewrite it ?";
    const std::string tooLarge = std::make_error_code(std::errc::file_too_large).message();
    std::string unsynced = withFile(62993);
    unsynced.replace(unsynced.find("%s"), 2, std::make_error_code(std::errc::io_error).message());
    const std::string keepsChanging = withFile(62994);
    const std::string keepsLinking = withFile(63030);
    const std::string noFolderOfOnesOwn = file + "/state"; // under a file: never a folder
    // Each clause of the refusal says which folder stops it, and why: the shared folder is written by
    // the group "nogroup" where the test may give it one, by everyone otherwise.
    const std::string sharedWhy = ::geteuid() == 0
                                      ? plat::LoadStringFilled(63040, {::getgrgid(65534)->gr_name, folder})
                                      : plat::LoadStringFilled(63010, {folder});
    const std::string besideShared = plat::LoadStringFilled(63033, {folder, sharedWhy});
    // The user's own folder under a file in that shared folder is out of reach there already, and
    // the file on its way is no folder: both are named.
    const std::string noPlace = plat::LoadStringFilled(
        63000,
        {file,
         plat::LoadStringFilled(
             63031, {noFolderOfOnesOwn + "/varosk/kept",
                     plat::LoadStringFilled(
                         63100, {sharedWhy, plat::LoadStringFilled(63012, {file, std::strerror(ENOTDIR)})})}),
         besideShared});
    // A folder others may write (and rename in), and a link to it from a folder of the user's: one's
    // own folder below it is out of nobody's reach.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    // Everyone reaches it: only those who can reach a folder count among its writers.
    fs::permissions(elsewhere.path().toStdString(), fs::perms::owner_all | fs::perms::group_read |
                                                        fs::perms::group_exec | fs::perms::others_read |
                                                        fs::perms::others_exec);
    const std::string open = elsewhere.filePath("open").toStdString();
    fs::create_directory(open);
    fs::permissions(open, fs::perms::all);
    const std::string linkToOpen = elsewhere.filePath("state-link").toStdString();
    fs::create_directory_symlink(open, linkToOpen);
    const std::string belowOthers = plat::LoadStringFilled(
        63000,
        {file,
         plat::LoadStringFilled(63031, {open + "/state/varosk/kept", plat::LoadStringFilled(63010, {open})}),
         besideShared});
    enum class Owner { Read, NeverRead, Agreed };
    // Another program writes the file: before the save, while it is written, while the user agrees
    // to replace it, or (a save into the file itself) right after the writer's last look at it, once
    // or each time; or it puts a file of its own at the name after that look, once, or each time the
    // writer holds the file. Or someone looks into the file's folder and the user's own folder while
    // the user is asked.
    enum class Other {
        Nothing,
        Changes,
        ChangesWhileWritten,
        ChangesWhileAgreeing,
        ChangesAfterTheLook,
        KeepsChanging,
        ReplacesAfterTheLook,
        ReplacesAtEveryHold,
        LinksAtEveryHold,
        LooksIntoTheFolders,
    };
    // Where the user's own folder for what a save keeps cannot be used, and whether others may write
    // the file's folder.
    enum class Folders {
        OwnOne,
        OwnOneAndShared,
        NoneOfOnesOwn,
        NoneOfOnesOwnAndShared,
        BelowOthersAndShared,
        ThroughALinkToOthers,
    };
    struct Case {
        const char* name;
        Owner owner;
        Other other;
        SaveTexts texts;
        std::vector<int> answers;
        FileAct outcome;
        std::vector<std::string> told;
        bool diskRefuses = false;
        bool folderSyncFails = false;
        bool inPlace = false; // the file has a second name
        testsupport::FileSystemLacks fileSystem = {};
        Folders folders = Folders::OwnOne;
        // What is in the file's folder and the user's own folder while the user is asked, other than
        // the file and its second name.
        std::vector<std::size_t> keptBesideAndInOwn = {};
    };
    SaveTexts valuesStay;
    valuesStay.valuesStay = true;
    SaveTexts owners;
    owners.existsQuestion = question;
    SaveTexts report;
    report.neverReadAsked = true;
    // The user's own file, which nobody else can reach in the test's folder.
    const std::string neverRead =
        plat::LoadStringFilled(63180, {file, plat::AccountName(::geteuid()), plat::LoadString(63018)});
    SaveTexts failure;
    failure.failed = "Not saved.";
    failure.kept = "The values stay.";
    const Case cases[] = {
        {"read, unchanged", Owner::Read, Other::Nothing, valuesStay, {}, FileAct::Done, {}},
        {"read, changed, No",
         Owner::Read,
         Other::Changes,
         valuesStay,
         {IDNO},
         FileAct::Declined,
         {changed, keptHere}},
        {"read, changed while written, No",
         Owner::Read,
         Other::ChangesWhileWritten,
         valuesStay,
         {IDNO},
         FileAct::Declined,
         {changed, keptHere}},
        {"read, changed, Yes", Owner::Read, Other::Changes, SaveTexts{}, {IDYES}, FileAct::Done, {changed}},
        {"never read, the owner's question, No",
         Owner::NeverRead,
         Other::Nothing,
         owners,
         {IDNO},
         FileAct::Declined,
         {question}},
        {"never read, chosen by the user",
         Owner::NeverRead,
         Other::Nothing,
         SaveTexts{},
         {},
         FileAct::Done,
         {}},
        // A file under the name the owner makes for it (a run's report): asked about as one never
        // read, with whose it is and who may read it.
        {"never read, another's file, No",
         Owner::NeverRead,
         Other::Nothing,
         report,
         {IDNO},
         FileAct::Declined,
         {neverRead}},
        {"never read, another's file, Yes",
         Owner::NeverRead,
         Other::Nothing,
         report,
         {IDYES},
         FileAct::Done,
         {neverRead}},
        {"read, the disk refuses",
         Owner::Read,
         Other::Nothing,
         failure,
         {},
         FileAct::Refused,
         {"Not saved.\n" + tooLarge + "\nThe values stay."},
         true},
        // The new file took the old one's place and only the folder's sync failed: the save is done,
        // its stamp with it, and the user is warned that it may not survive a power cut.
        {"read, the folder's sync fails",
         Owner::Read,
         Other::Nothing,
         failure,
         {},
         FileAct::Done,
         {unsynced},
         false,
         true},
        // A leave to replace the file (Save As) is for the save it was given for: after No, the next
        // answer, to the file as it is then, counts.
        {"agreed, changed while agreeing, No",
         Owner::Agreed,
         Other::ChangesWhileAgreeing,
         owners,
         {IDNO},
         FileAct::Declined,
         {changed}},
        {"agreed, unchanged", Owner::Agreed, Other::Nothing, owners, {}, FileAct::Done, {}},
        // Written into the file itself: a change after the writer's look is met as any change, and
        // what the file holds once the save is done is its bytes and nothing else.
        {"in place, unchanged",
         Owner::Read,
         Other::Nothing,
         SaveTexts{},
         {},
         FileAct::Done,
         {},
         false,
         false,
         true},
        {"in place, changed right after the look, No",
         Owner::Read,
         Other::ChangesAfterTheLook,
         valuesStay,
         {IDNO},
         FileAct::Declined,
         {changed, keptHere},
         false,
         false,
         true},
        {"in place, changed right after the look, Yes",
         Owner::Read,
         Other::ChangesAfterTheLook,
         SaveTexts{},
         {IDYES},
         FileAct::Done,
         {changed},
         false,
         false,
         true},
        {"in place, changed after every look",
         Owner::Read,
         Other::KeepsChanging,
         failure,
         {IDYES, IDYES},
         FileAct::Refused,
         {changed, changed, "Not saved.\n" + keepsChanging + "\nThe values stay."},
         false,
         false,
         true},
        // Another program puts its own file at the name while the user is asked: the save writes only
        // into the file the name shows, once asked about it; the file with the second name keeps its
        // bytes.
        {"in place, another file at the name after the look, No",
         Owner::Read,
         Other::ReplacesAfterTheLook,
         valuesStay,
         {IDNO},
         FileAct::Declined,
         {changed, keptHere},
         false,
         false,
         true},
        {"in place, another file at the name after the look, Yes",
         Owner::Read,
         Other::ReplacesAfterTheLook,
         SaveTexts{},
         {IDYES},
         FileAct::Done,
         {changed},
         false,
         false,
         true},
        {"in place, another file at the name each time the file is held",
         Owner::Read,
         Other::ReplacesAtEveryHold,
         failure,
         {},
         FileAct::Refused,
         {"Not saved.\n" + keepsChanging + "\nThe values stay."},
         false,
         false,
         true},
        // Another program only gives the file another name each time: the refusal says so, and that
        // the file's bytes are as they were.
        {"in place, another name given to the file each time it is held",
         Owner::Read,
         Other::LinksAtEveryHold,
         failure,
         {},
         FileAct::Refused,
         {"Not saved.\n" + keepsLinking + "\nThe values stay."},
         false,
         false,
         true},
        // NFS takes an exclusive lock only through a descriptor open for writing, and an SMB share
        // refuses every other descriptor of a locked file: both save as a local disk does.
        {"NFS, replaced",
         Owner::Read,
         Other::Nothing,
         SaveTexts{},
         {},
         FileAct::Done,
         {},
         false,
         false,
         false,
         {.locksNeedWriting = true}},
        {"NFS, in place",
         Owner::Read,
         Other::Nothing,
         SaveTexts{},
         {},
         FileAct::Done,
         {},
         false,
         false,
         true,
         {.locksNeedWriting = true}},
        {"SMB, replaced",
         Owner::Read,
         Other::Nothing,
         SaveTexts{},
         {},
         FileAct::Done,
         {},
         false,
         false,
         false,
         {.locksAreMandatory = true}},
        {"SMB, in place",
         Owner::Read,
         Other::Nothing,
         SaveTexts{},
         {},
         FileAct::Done,
         {},
         false,
         false,
         true,
         {.locksAreMandatory = true}},
        {"SMB, in place, changed right after the look, Yes",
         Owner::Read,
         Other::ChangesAfterTheLook,
         SaveTexts{},
         {IDYES},
         FileAct::Done,
         {changed},
         false,
         false,
         true,
         {.locksAreMandatory = true}},
        // What a save keeps stands only where nobody else may write or rename: in the user's own
        // folder, never beside the file in a folder others may write; beside it only in a folder of
        // the user's alone, where the user has no folder of their own; otherwise nowhere, and the
        // save says so.
        {"in place, a folder others may write",
         Owner::Read,
         Other::LooksIntoTheFolders,
         SaveTexts{},
         {},
         FileAct::Done,
         {},
         false,
         false,
         true,
         {},
         Folders::OwnOneAndShared,
         {0, 2}},
        {"in place, no folder of one's own, a folder of one's own alone",
         Owner::Read,
         Other::LooksIntoTheFolders,
         SaveTexts{},
         {},
         FileAct::Done,
         {},
         false,
         false,
         true,
         {},
         Folders::NoneOfOnesOwn,
         {2, 0}},
        {"in place, no folder of one's own, a folder others may write",
         Owner::Read,
         Other::Nothing,
         failure,
         {},
         FileAct::Refused,
         {"Not saved.\n" + noPlace + "\nThe values stay."},
         false,
         false,
         true,
         {},
         Folders::NoneOfOnesOwnAndShared},
        // One's own folder below a folder others may rename in (its own name, or one reached through a
        // link) is nobody's own: the copy goes beside the file where that is the user's alone, and
        // otherwise the save says why not.
        {"in place, one's own folder below a folder others may write, a folder others may write",
         Owner::Read,
         Other::Nothing,
         failure,
         {},
         FileAct::Refused,
         {"Not saved.\n" + belowOthers + "\nThe values stay."},
         false,
         false,
         true,
         {},
         Folders::BelowOthersAndShared},
        {"in place, one's own folder through a link into a folder others may write",
         Owner::Read,
         Other::LooksIntoTheFolders,
         SaveTexts{},
         {},
         FileAct::Done,
         {},
         false,
         false,
         true,
         {},
         Folders::ThroughALinkToOthers,
         {2, 0}},
    };
    const std::string second = temp.filePath("ZorIniFile-second.xml").toStdString();
    const std::string others = temp.filePath("Theirs.xml").toStdString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(file, "ours");
        if (c.inPlace)
            fs::create_hard_link(file, second);
        const bool shared = c.folders == Folders::OwnOneAndShared ||
                            c.folders == Folders::NoneOfOnesOwnAndShared ||
                            c.folders == Folders::BelowOthersAndShared;
        // Shared with a group that has other members than the user (a group of the user's own is none).
        ::chmod(folder.c_str(), shared ? (::geteuid() == 0 ? 0770 : 0777) : 0700);
        if (::geteuid() == 0) {
            ASSERT_EQ(0, ::chown(folder.c_str(), 0, shared ? 65534 : 0));
        }
        home.reset();
        home.emplace(c.folders == Folders::OwnOne || c.folders == Folders::OwnOneAndShared
                         ? state.path().toStdString()
                     : c.folders == Folders::BelowOthersAndShared ? open + "/state"
                     : c.folders == Folders::ThroughALinkToOthers ? linkToOpen + "/state"
                                                                  : noFolderOfOnesOwn);
        FileStamps stamps;
        int version = 0;
        // Longer than what the save writes.
        const auto theirs = [&] { return "theirs " + std::to_string(++version) + std::string(192, 't'); };
        const auto another = [&] { Write(file, theirs()); };
        const auto replaces = [&] {
            Write(others, theirs());
            fs::rename(others, file);
        };
        if (c.owner == Owner::Read)
            stamps.Renew(file);
        if (c.owner == Owner::Agreed) {
            const std::optional<FileStamp> asked = FileStamp::Of(file);
            if (c.other == Other::ChangesWhileAgreeing)
                another();
            stamps.Agree(file, asked);
        }
        if (c.other == Other::Changes)
            another();
        // The reason of an older failure is never told for this save.
        plat::SetFileError("an older failure");
        plat::MessageBoxRecorder boxes;
        for (int answer : c.answers)
            boxes.Answer(answer);
        std::optional<testsupport::WriteLimit> limit;
        if (c.diskRefuses)
            limit.emplace(16);
        std::optional<testsupport::LesserFileSystem> calls(std::in_place, c.fileSystem);
        testsupport::LesserFileSystem::Refused() = 0;
        if (c.folderSyncFails) {
            plat::FileSystemCalls().fsync = [](int fd) {
                struct stat status {};
                if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
                    errno = EIO;
                    return -1;
                }
                return ::fsync(fd);
            };
        }
        if (c.other == Other::ReplacesAtEveryHold) {
            plat::FileSystemCalls().flock = LockAndAct;
            OnEveryLock() = replaces;
        }
        const std::string linked = temp.filePath("ZorIniFile-linked.xml").toStdString();
        if (c.other == Other::LinksAtEveryHold) {
            plat::FileSystemCalls().flock = LockAndAct;
            OnEveryLock() = [&] {
                fs::remove(linked);
                fs::create_hard_link(file, linked);
            };
        }
        std::vector<std::size_t> looked;
        const FileAct outcome = stamps.Save(file, c.texts, [&] {
            if (c.other == Other::ChangesWhileWritten)
                another();
            // Asked after the save's own check: what it writes lands after the writer's look.
            const plat::WriteConsent afterTheLook(file, [&] {
                if (c.other == Other::KeepsChanging ||
                    (c.other == Other::ChangesAfterTheLook && version == 0))
                    another();
                if (c.other == Other::ReplacesAfterTheLook && version == 0)
                    replaces();
                if (c.other == Other::LooksIntoTheFolders)
                    looked = {Names(folder).size() - 2, KeptNames(kept).size()};
                return true;
            });
            return !plat::WriteUserFile(file, std::string(64, 'm'));
        });
        OnEveryLock() = nullptr;
        fs::remove(linked);
        limit.reset();
        calls.reset();
        EXPECT_EQ(c.outcome, outcome);
        EXPECT_EQ(c.told, boxes.Texts());
        EXPECT_EQ(0, testsupport::LesserFileSystem::Refused());
        EXPECT_EQ(c.keptBesideAndInOwn, looked);
        for (std::size_t i = 0; i < boxes.Shown().size(); ++i) {
            if (boxes.Texts()[i] == changed) {
                EXPECT_EQ(IDNO, plat::DefaultMessageBoxAnswer(boxes.Shown()[i].flags));
            }
        }
        const std::string left =
            version ? "theirs " + std::to_string(version) + std::string(192, 't') : "ours";
        EXPECT_EQ(outcome == FileAct::Done ? std::string(64, 'm') : left, Read(file));
        if (c.inPlace) {
            const bool replaced =
                c.other == Other::ReplacesAfterTheLook || c.other == Other::ReplacesAtEveryHold;
            EXPECT_EQ(replaced ? std::string("ours") : Read(file), Read(second));
            EXPECT_EQ((std::vector<std::string>{"ZorIniFile-second.xml", "ZorIniFile.xml"}), Names(folder));
            fs::remove(second);
        }
        EXPECT_EQ(std::vector<std::string>{}, KeptNames(kept));
        // Written, the file is the owner's: saved again without a question.
        if (outcome == FileAct::Done) {
            EXPECT_FALSE(AsksBeforeWriting(stamps, file));
        }
        // The user agrees once more, to the file as it is now (a second Save As onto the name): the
        // save asks nothing.
        if (c.owner == Owner::Agreed) {
            stamps.Agree(file, FileStamp::Of(file));
            EXPECT_FALSE(AsksBeforeWriting(stamps, file));
        }
    }
}

TEST(FileStampTest, ASaveInPlaceWritesOnlyIntoTheFileItsNameShows)
{
    // Another program puts its own file at the name while a save in place with no question of its
    // own (a command's bare leave) looks at it: the save goes into the file the name shows then, and
    // the file's second name keeps the old file's bytes.
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const std::string file = temp.filePath("Report.rtf").toStdString();
    const std::string second = temp.filePath("Report-second.rtf").toStdString();
    Write(file, "ours");
    fs::create_hard_link(file, second);
    bool replaced = false;
    const plat::WriteConsent another(file, [&] {
        if (!replaced) {
            replaced = true;
            Write(temp.filePath("Theirs.rtf").toStdString(), "theirs");
            fs::rename(temp.filePath("Theirs.rtf").toStdString(), file);
        }
        return true;
    });
    EXPECT_FALSE(plat::WriteUserFile(file, "mine"));
    EXPECT_EQ("mine", Read(file));
    EXPECT_EQ("ours", Read(second));
}

TEST(FileStampTest, ACopyThatMayNotWriteOverLeavesANameTakenAsItIs)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const std::string from = temp.filePath("A_WIRE.lay").toStdString();
    const std::string to = temp.filePath("B_WIRE.lay").toStdString();
    Write(from, "layout");
    struct Case {
        const char* name;
        std::function<void()> taken;
        FileAct outcome;
    };
    const Case cases[] = {
        {"free", [] {}, FileAct::Done},
        {"a file", [&] { Write(to, "another's"); }, FileAct::Kept},
        {"a link to nowhere", [&] { fs::create_symlink("nowhere", to); }, FileAct::Kept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(to);
        c.taken();
        const bool wasTaken = fs::exists(fs::symlink_status(to));
        const std::string before = wasTaken && !fs::is_symlink(to) ? Read(to) : std::string();
        FileStamps stamps;
        plat::MessageBoxRecorder boxes;
        EXPECT_EQ(c.outcome, stamps.Copy(from, to, "Rewrite?", "", plat::ReplaceMode::NeverOver));
        EXPECT_TRUE(boxes.Shown().empty());
        if (wasTaken && !fs::is_symlink(to)) {
            EXPECT_EQ(before, Read(to));
        }
        if (!wasTaken) {
            EXPECT_EQ("layout", Read(to));
        }
        // The writer itself, for a name taken after it was looked at.
        if (wasTaken) {
            EXPECT_EQ(std::make_error_code(std::errc::file_exists),
                      plat::WriteUserFileAsCopyOf(to, from, plat::ReplaceMode::NeverOver));
            EXPECT_EQ(std::make_error_code(std::errc::file_exists),
                      plat::WriteUserFile(to, "layout", plat::ReplaceMode::NeverOver));
        }
        EXPECT_EQ((std::vector<std::string>{"A_WIRE.lay", "B_WIRE.lay"}), Names(temp.path().toStdString()));
    }
}

TEST(FileStampTest, AKillDuringALargeSaveLeavesTheOldFileOrTheNewAndNothingElse)
{
    // Without unnamed files (exFAT, FAT) the new file has a name while it is written: a kill leaves
    // it, and the next save into the folder removes it, but never the file of a write still running.
    const struct {
        const char* name;
        testsupport::FileSystemLacks lacks;
        bool namedWhileWritten;
    } systems[] = {
        {"unnamed files", {}, false},
        {"no unnamed files, links nor never-replacing renames", {true, true, true, false}, true},
    };
    for (const auto& system : systems) {
        SCOPED_TRACE(system.name);
        const testsupport::LesserFileSystem lesser(system.lacks);
        QTemporaryDir temp;
        ASSERT_TRUE(temp.isValid());
        const std::string folder = temp.path().toStdString();
        const std::string file = temp.filePath("Big_WIRE.prj").toStdString();
        const std::string old = "the old process";
        const std::string bytes(96u << 20, 'n');
        const int moments[] = {0, 2, 10, 40, 150, 600};
        bool sawOld = false;
        bool sawLeftover = false;
        for (int ms : moments) {
            SCOPED_TRACE("killed after " + std::to_string(ms) + " ms");
            Write(file, old);
            const testsupport::ChildEnd end = testsupport::InChild(
                [&] {
                    const std::error_code error = plat::WriteUserFile(file, bytes);
                    return error ? error.message() : std::string("saved");
                },
                std::chrono::milliseconds(ms));
            const auto size = fs::file_size(file);
            EXPECT_TRUE(size == old.size() || size == bytes.size()) << size;
            if (size == old.size()) {
                sawOld = true;
                EXPECT_EQ(old, Read(file));
            }
            if (end.exited) {
                EXPECT_EQ("saved", end.told);
            }
            std::vector<std::string> left = Names(folder);
            std::erase(left, "Big_WIRE.prj");
            if (!system.namedWhileWritten) {
                EXPECT_TRUE(left.empty());
                continue;
            }
            // What the killed write left, and the same name for a write of a process that still runs
            // (process 1 always does), and for the killed one's process id on another host whose
            // name reads the same and in another container: the next save leaves those as they are.
            std::vector<std::string> running;
            if (!left.empty()) {
                sawLeftover = true;
                ASSERT_EQ(1u, left.size());
                // ".~varosk-save-<host>-<boot>-<namespace>-<process>-<start>-<n>"
                const std::string prefix = ".~varosk-save-";
                const std::string& name = left.front();
                std::vector<std::string> mark;
                for (std::size_t at = prefix.size(), dash; at <= name.size(); at = dash + 1) {
                    dash = std::min(name.find('-', at), name.size());
                    mark.push_back(name.substr(at, dash - at));
                }
                ASSERT_EQ(6u, mark.size());
                const auto named = [&](std::string boot, std::string space) {
                    return prefix + mark[0] + "-" + boot + "-" + space + "-" + mark[3] + "-" + mark[4] + "-0";
                };
                running = {prefix + plat::ProcessMark(1) + "-0",
                           named("0123456789abcdef0123456789abcdef", mark[2]), named(mark[1], "1")};
                for (const std::string& other : running)
                    Write(temp.filePath(QString::fromStdString(other)).toStdString(), "being written");
                std::sort(running.begin(), running.end());
            }
            ASSERT_FALSE(plat::WriteUserFile(file, old));
            std::vector<std::string> after = Names(folder);
            std::erase(after, "Big_WIRE.prj");
            EXPECT_EQ(running, after);
            for (const std::string& other : running)
                fs::remove(temp.filePath(QString::fromStdString(other)).toStdString());
        }
        // At least the first moments fall before the new file is in place, and a later one while it
        // is written.
        EXPECT_TRUE(sawOld);
        EXPECT_EQ(system.namedWhileWritten, sawLeftover);
    }
    // A kill between the second link of a new unnamed file and its rename leaves it under a name of
    // the writer's on a file system with unnamed files too: a later save into the folder removes what
    // the user's ended processes left there, and nothing else.
    {
        QTemporaryDir temp;
        ASSERT_TRUE(temp.isValid());
        const std::string folder = temp.path().toStdString();
        const std::string file = folder + "/Mill_WIRE.prj";
        Write(file, "the old process");
        const std::string prefix = folder + "/.~varosk-save-";
        const std::string ended = prefix + plat::ProcessMark(EndedProcess()) + "-0";
        const std::string anothers = prefix + plat::ProcessMark(EndedProcess()) + "-1";
        const std::string running = prefix + plat::ProcessMark(1) + "-0";
        for (const std::string& left : {ended, anothers, running})
            Write(left, "left by a killed save");
        const bool root = ::geteuid() == 0;
        if (root) {
            ASSERT_EQ(0, ::chown(anothers.c_str(), 65534, 65534));
        }
        EXPECT_FALSE(plat::WriteUserFile(file, "the new process"));
        std::vector<std::string> left = Names(folder);
        std::erase(left, "Mill_WIRE.prj");
        std::vector<std::string> kept = {fs::path(running).filename().string()};
        if (root)
            kept.push_back(fs::path(anothers).filename().string());
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(kept, left);
    }
}

namespace {

// A save that waits, once its named file is made, until the test lets it go on: it says "s" on the
// first pipe when it is there and waits for a byte on the second.
int Staged[2] = {-1, -1};
int GoOn[2] = {-1, -1};
int FchmodOnceStaged(int file, mode_t mode)
{
    (void)!::write(Staged[1], "s", 1);
    char go = 0;
    (void)!::read(GoOn[0], &go, 1);
    return ::fchmod(file, mode);
}

} // namespace

TEST(FileStampTest, ASaveInAnotherContainerKeepsItsFileWhileItRuns)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can start a process-id namespace";
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const std::string folder = temp.path().toStdString();
    const std::string file = temp.filePath("WireRodMill_WIRE.prj").toStdString();
    const std::string mine = temp.filePath("Mine_WIRE.prj").toStdString();
    Write(file, "the old process");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The mode a new file has: this process's save sets none and never waits.
    Write(mine, "mine");
    fs::permissions(mine, fs::perms::owner_read | fs::perms::owner_write);
    // Without unnamed files, as on a USB stick the container and the host share.
    const testsupport::LesserFileSystem lesser({.unnamedFiles = true});
    // The container's save has a process id that no process has here.
    pid_t unused = 0;
    for (pid_t id = 2; id < 100000 && !unused; ++id) {
        if (::kill(id, 0) != 0 && errno == ESRCH)
            unused = id;
    }
    ASSERT_NE(0, unused);
    ASSERT_EQ(0, ::pipe(Staged));
    ASSERT_EQ(0, ::pipe(GoOn));
    plat::FileSystemCalls().fchmod = FchmodOnceStaged;
    std::future<testsupport::ChildEnd> container = std::async(std::launch::async, [&] {
        return testsupport::InChild([&] {
            std::string told = "no process-id namespace";
            if (::unshare(CLONE_NEWPID) == 0) {
                // The namespace's first process holds it; its children take the ids one by one.
                told = testsupport::InChild([&] {
                           for (pid_t id = 2; id <= unused; ++id) {
                               const testsupport::ChildEnd end = testsupport::InChild([&] {
                                   if (::getpid() != unused)
                                       return std::string();
                                   const std::error_code error =
                                       plat::WriteUserFile(file, "saved in the container");
                                   return error ? plat::LastFileError() : std::string("saved");
                               });
                               if (!end.told.empty())
                                   return end.told;
                           }
                           return std::string("no such process id");
                       }).told;
            }
            if (told != "saved")
                (void)!::write(Staged[1], "x", 1);
            return told;
        });
    });
    pollfd staged{Staged[0], POLLIN, 0};
    char said = 0;
    const bool waiting = ::poll(&staged, 1, 60000) == 1 && ::read(Staged[0], &said, 1) == 1 && said == 's';
    if (waiting) {
        EXPECT_EQ(3u, Names(folder).size());
        // A save of this process into the same folder, which clears what ended saves left.
        EXPECT_FALSE(plat::WriteUserFile(mine, "saved here"));
    }
    (void)!::write(GoOn[1], "g", 1);
    const testsupport::ChildEnd end = container.get();
    for (int fd : {Staged[0], Staged[1], GoOn[0], GoOn[1]})
        ::close(fd);
    if (!waiting && end.told == "no process-id namespace")
        GTEST_SKIP() << end.told;
    ASSERT_TRUE(waiting) << end.told;
    EXPECT_EQ("saved", end.told);
    EXPECT_EQ("saved in the container", Read(file));
    EXPECT_EQ("saved here", Read(mine));
    EXPECT_EQ((std::vector<std::string>{"Mine_WIRE.prj", "WireRodMill_WIRE.prj"}), Names(folder));
}

TEST(FileStampTest, ASaveUnderAWriteLimitFailsAndIsToldAndTheProgramLives)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const std::string folder = temp.path().toStdString();
    const std::string file = temp.filePath("WireRodMill_WIRE.prj").toStdString();
    const std::string copy = temp.filePath("CopyofWireRodMill_WIRE.prj").toStdString();
    const std::string source = temp.filePath("Large_WIRE.prj").toStdString();
    Write(file, "the old process");
    Write(source, std::string(1 << 20, 'n'));
    struct Case {
        const char* name;
        std::function<std::string()> save;
    };
    const Case cases[] = {
        {"a save",
         [&] {
             const std::error_code error = plat::WriteUserFile(file, std::string(1 << 20, 'n'));
             return error ? plat::LastFileError() : std::string("saved");
         }},
        {"a copy",
         [&] {
             const std::error_code error = plat::WriteUserFileAsCopyOf(copy, source);
             return error ? plat::LastFileError() : std::string("copied");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SIGXFSZ in the child is as the program set it at start-up.
        const testsupport::ChildEnd end = testsupport::InChild([&] {
            testsupport::WriteLimit limit(100 << 10);
            return c.save();
        });
        EXPECT_TRUE(end.exited) << "ended by signal " << end.signal;
        EXPECT_EQ(std::make_error_code(std::errc::file_too_large).message(), end.told);
        EXPECT_EQ("the old process", Read(file));
        EXPECT_EQ((std::vector<std::string>{"Large_WIRE.prj", "WireRodMill_WIRE.prj"}), Names(folder));
    }
}

namespace {

// What the file being watched held each time the writer synced its folder.
std::string& Watched()
{
    static std::string path;
    return path;
}
std::vector<std::string>& HeldAtFolderSync()
{
    static std::vector<std::string> held;
    return held;
}
int RecordingSync(int fd)
{
    struct stat status {};
    struct stat folder {};
    if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode) &&
        ::stat(fs::path(Watched()).parent_path().c_str(), &folder) == 0 && folder.st_ino == status.st_ino &&
        folder.st_dev == status.st_dev)
        HeldAtFolderSync().push_back(Read(Watched()));
    return ::fsync(fd);
}

ino_t Inode(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

mode_t Mode(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// Another program that saves into a file as soon as it appears at the name (a file of the writer's,
// in the moment before the writer's rename takes the name).
std::string& SavesAsSoonAsItAppears()
{
    static std::string path;
    return path;
}
// The rename of the file system of the row, which the one below goes on to.
auto& RenameOfTheFileSystem()
{
    static int (*rename)(int, const char*, int, const char*, unsigned) = nullptr;
    return rename;
}
int RenameAfterAnothersSave(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags)
{
    if (fs::path(to).filename() == fs::path(SavesAsSoonAsItAppears()).filename() &&
        fs::exists(SavesAsSoonAsItAppears()))
        Write(SavesAsSoonAsItAppears(), "another's");
    return RenameOfTheFileSystem()(fromFolder, from, toFolder, to, flags);
}

} // namespace

TEST(FileStampTest, EveryFileSystemTakesASaveWholeOrNotAtAllAndNothingIsLeftBeside)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    struct Case {
        const char* name;
        testsupport::FileSystemLacks lacks;
        bool inPlace; // a save over a file whose mode the new file cannot be given
    };
    const Case cases[] = {
        {"everything (ext4)", {}, false},
        {"no unnamed files", {.unnamedFiles = true}, false},
        {"no unnamed files, no rename that never replaces",
         {.unnamedFiles = true, .renameNoReplace = true},
         false},
        {"no unnamed files, no links", {.unnamedFiles = true, .links = true}, false},
        {"none of them (exFAT through FUSE)",
         {.unnamedFiles = true, .links = true, .renameNoReplace = true},
         false},
        {"unnamed files, no modes", {.modes = true}, true},
        {"nothing (FAT32 through FUSE)",
         {.unnamedFiles = true, .links = true, .renameNoReplace = true, .modes = true},
         true},
        // A save in place goes on without the lock that makes other copies of the program wait.
        {"no modes, no locks (NFS without its lock service)", {.modes = true, .locks = true}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = temp.filePath(c.name).toStdString();
        fs::create_directory(folder);
        const auto in = [&](const char* name) { return (fs::path(folder) / name).string(); };
        const std::string kept = in("Kept_WIRE.prj"); // a mode the file system without modes cannot give
        const std::string same = in("Same_WIRE.prj"); // the mode every new file has there
        const std::string from = in("A_WIRE.lay");
        const std::string taken = in("Taken_WIRE.lay");
        const std::string linked = in("Linked_WIRE.prj"); // a file with a second name
        Write(linked, "old");
        fs::create_hard_link(linked, in("Second_WIRE.prj"));
        Write(kept, "old");
        fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        Write(same, "old");
        fs::permissions(same, fs::perms::owner_read | fs::perms::owner_write);
        Write(from, "layout");
        Write(taken, "another's");
        testsupport::LesserFileSystem fileSystem(c.lacks);
        plat::FileSystemCalls().fsync = RecordingSync;
        RenameOfTheFileSystem() = plat::FileSystemCalls().renameat2;
        plat::FileSystemCalls().renameat2 = RenameAfterAnothersSave;

        // A save over a file: whole, with its mode, and the folder synced once the new file is in
        // place; where the new file cannot have the mode, or the file has a second name that is to
        // see the save too, written into the file itself.
        for (const std::string& file : {kept, same, linked}) {
            SCOPED_TRACE(file);
            const ino_t before = Inode(file);
            const mode_t mode = Mode(file);
            Watched() = file;
            HeldAtFolderSync().clear();
            EXPECT_FALSE(plat::WriteUserFile(file, "new"));
            EXPECT_EQ("new", Read(file));
            EXPECT_EQ(mode, Mode(file));
            const bool inPlace = (c.inPlace && file == kept) || file == linked;
            EXPECT_EQ(inPlace, before == Inode(file));
            EXPECT_EQ(inPlace ? std::vector<std::string>{} : std::vector<std::string>{"new"},
                      HeldAtFolderSync());
        }
        // A copy to a free name, a name taken, and a name taken while the copy is written.
        const std::string copy = in("Copy_WIRE.lay");
        Watched() = copy;
        HeldAtFolderSync().clear();
        EXPECT_FALSE(plat::WriteUserFileAsCopyOf(copy, from, plat::ReplaceMode::NeverOver));
        EXPECT_EQ("layout", Read(copy));
        EXPECT_EQ(std::vector<std::string>{"layout"}, HeldAtFolderSync());
        EXPECT_EQ(std::make_error_code(std::errc::file_exists),
                  plat::WriteUserFile(taken, "layout", plat::ReplaceMode::NeverOver));
        EXPECT_EQ("another's", Read(taken));
        const std::string late = in("Late_WIRE.lay");
        {
            const plat::WriteConsent another(late, [&] {
                Write(late, "another's");
                return true;
            });
            EXPECT_EQ(std::make_error_code(std::errc::file_exists),
                      plat::WriteUserFileAsCopyOf(late, from, plat::ReplaceMode::NeverOver));
        }
        EXPECT_EQ("another's", Read(late));
        EXPECT_EQ("new", Read(in("Second_WIRE.prj")));
        // Another program that saves into the name as soon as it appears: where the writer takes the
        // name by a claim, its bytes stay at the name and the copy fails as for a name taken.
        const std::string claimed = in("Claimed_WIRE.lay");
        SavesAsSoonAsItAppears() = claimed;
        const bool byClaim = c.lacks.unnamedFiles && c.lacks.links && c.lacks.renameNoReplace;
        EXPECT_EQ(byClaim ? std::make_error_code(std::errc::file_exists) : std::error_code(),
                  plat::WriteUserFileAsCopyOf(claimed, from, plat::ReplaceMode::NeverOver));
        EXPECT_EQ(byClaim ? "another's" : "layout", Read(claimed));
        SavesAsSoonAsItAppears().clear();
        // A write limit part way: told, and both files as they were, written in place or not.
        for (const std::string& file : {kept, same}) {
            SCOPED_TRACE(file);
            const testsupport::ChildEnd end = testsupport::InChild([&] {
                testsupport::WriteLimit limit(1 << 16);
                const std::error_code error = plat::WriteUserFile(file, std::string(1 << 20, 'n'));
                return error ? plat::LastFileError() : std::string("saved");
            });
            EXPECT_EQ(std::make_error_code(std::errc::file_too_large).message(), end.told);
            EXPECT_EQ("new", Read(file));
        }
        EXPECT_EQ((std::vector<std::string>{"A_WIRE.lay", "Claimed_WIRE.lay", "Copy_WIRE.lay",
                                            "Kept_WIRE.prj", "Late_WIRE.lay", "Linked_WIRE.prj",
                                            "Same_WIRE.prj", "Second_WIRE.prj", "Taken_WIRE.lay"}),
                  Names(folder));
    }
}

TEST(FileStampTest, ANamedPipeAtAFilesNameIsToldAsNoFile)
{
    // In a folder of the user's alone, and in one others may write (where a save writes into the file
    // itself): nothing is written, and the reason says the name is not a file.
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const testsupport::StateHome home(temp.filePath("state").toStdString());
    for (const bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "a folder others may write" : "a folder of one's own");
        const std::string folder = temp.filePath(shared ? "team" : "own").toStdString();
        fs::create_directory(folder);
        fs::permissions(folder, shared ? fs::perms::all : fs::perms::owner_all);
        const std::string file = folder + "/Mill_WIRE.prj";
        ASSERT_EQ(0, ::mkfifo(file.c_str(), 0666));
        FileStamps stamps;
        SaveTexts texts;
        texts.failed = "Not saved.";
        plat::MessageBoxRecorder boxes;
        EXPECT_EQ(FileAct::Refused,
                  stamps.Save(file, texts, [&] { return !plat::WriteUserFile(file, "mine"); }));
        EXPECT_EQ(std::vector<std::string>{"Not saved.\n" + plat::LoadStringFilled(63008, {file})},
                  boxes.Texts());
        EXPECT_TRUE(fs::is_fifo(file));
        EXPECT_EQ(std::vector<std::string>{"Mill_WIRE.prj"}, Names(folder));
    }
}

namespace {

// An entry of a file's access ACL as the system stores it.
struct AclEntry {
    std::uint16_t tag;
    std::uint16_t rights;
    std::uint32_t id;
};
constexpr std::uint16_t kAclOwner = 0x01, kAclUser = 0x02, kAclOwningGroup = 0x04, kAclMask = 0x10,
                        kAclOthers = 0x20;

std::string AclOf(const std::string& path)
{
    std::string stored(1024, '\0');
    const ssize_t size = ::getxattr(path.c_str(), "system.posix_acl_access", stored.data(), stored.size());
    stored.resize(size < 0 ? 0 : static_cast<std::size_t>(size));
    return stored;
}

bool SetAcl(const std::string& path, const std::vector<AclEntry>& entries,
            const char* attribute = "system.posix_acl_access")
{
    std::string stored;
    const auto add = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            stored += static_cast<char>((value >> (8 * i)) & 0xff);
    };
    add(2, 4);
    for (const AclEntry& entry : entries) {
        add(entry.tag, 2);
        add(entry.rights, 2);
        add(entry.tag == kAclUser || entry.tag == 0x08 ? entry.id : 0xffffffffu, 4);
    }
    return ::setxattr(path.c_str(), attribute, stored.data(), stored.size(), 0) == 0;
}

// A folder's ACL that lets another account (an entry for them), or the members of another group,
// write it besides its owner: its mode shows 0775 with the owner's group.
constexpr std::uint16_t kAclGroup = 0x08;
std::vector<AclEntry> FolderWrittenBy(std::uint16_t tag, std::uint32_t id)
{
    std::vector<AclEntry> entries = {
        {kAclOwner, 7, 0}, {kAclOwningGroup, 5, 0}, {kAclMask, 7, 0}, {kAclOthers, 5, 0}};
    // In the order of their tags, as the system keeps them.
    entries.insert(tag == kAclUser ? entries.begin() + 1 : entries.begin() + 2, {tag, 7, id});
    return entries;
}

// What a child's account databases hold besides the system's.
struct AccountFiles {
    std::string groups = {};           // lines added to the system's /etc/group
    std::string users = {};            // lines added to the system's /etc/passwd
    std::string nameServices = {};     // an /etc/nsswitch.conf of its own, where given
    bool passwdUnreadable = false;     // /etc/passwd that root alone may read
    bool directoryServiceRuns = false; // something at the place where sss answers the name services
};

// Where the directory service sss answers the name services.
constexpr const char* kSssSocket = "/var/lib/sss/pipes/nss";

// Puts a file where sss answers, as where its service runs: on a tmpfs over the nearest folder on the
// way that is there, so that nothing of the system's changes.
bool DirectoryServiceRuns()
{
    std::error_code error;
    if (fs::exists(kSssSocket, error))
        return true;
    fs::path there = fs::path(kSssSocket).parent_path();
    while (!fs::exists(there, error))
        there = there.parent_path();
    if (::mount("tmpfs", there.c_str(), "tmpfs", 0, "mode=0755") != 0)
        return false;
    fs::create_directories(fs::path(kSssSocket).parent_path(), error);
    Write(kSssSocket, "");
    return fs::exists(kSssSocket, error);
}

// Gives this process (a child of the test) account databases of its own, seen through a mount
// namespace of its own so the system's stay as they are: the system's /etc/group and /etc/passwd with
// lines added, and, where given, an /etc/nsswitch.conf of its own. Whether it took (root only).
bool OwnAccountFiles(const std::string& folder, const AccountFiles& files)
{
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    const auto over = [&](const char* system, const std::string& text, mode_t mode = 0644) {
        const std::string own = (fs::path(folder) / fs::path(system).filename()).string();
        Write(own, text);
        return ::chmod(own.c_str(), mode) == 0 &&
               ::mount(own.c_str(), system, nullptr, MS_BIND, nullptr) == 0;
    };
    const auto systems = [](const char* system) {
        std::ifstream known(system, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(known)), std::istreambuf_iterator<char>());
    };
    return over("/etc/group", systems("/etc/group") + files.groups) &&
           ((files.users.empty() && !files.passwdUnreadable) ||
            over("/etc/passwd", systems("/etc/passwd") + files.users,
                 files.passwdUnreadable ? 0600 : 0644)) &&
           (files.nameServices.empty() || over("/etc/nsswitch.conf", files.nameServices)) &&
           (!files.directoryServiceRuns || DirectoryServiceRuns());
}

// Whether this system lets the test give a child account databases of its own.
bool CanHaveOwnAccountFiles(const std::string& folder)
{
    return testsupport::InChild([&] {
               return std::string(OwnAccountFiles(folder, {}) ? "yes" : "no");
           }).told == "yes";
}

} // namespace

namespace {

// Another user's program that renames a file of theirs onto every name the writer gives a file of its
// own, the moment it is there (a watcher of the team's folder): onto a name the writer links a file
// to, and onto one it renames a file from. With OntoTheFilesOwn, onto the file's own name too.
struct Colleague {
    std::string file;   // the file the user saves
    std::string theirs; // the colleague's file, renamed onto each name
    bool ontoTheFilesOwn = false;
    std::vector<std::string> taken; // the names their file was renamed onto
};
Colleague& TheColleague()
{
    static Colleague colleague;
    return colleague;
}
void RenameTheirsOnto(int folder, const char* name)
{
    Colleague& c = TheColleague();
    if ((fs::path(name).filename() == fs::path(c.file).filename() && !c.ontoTheFilesOwn) ||
        !fs::exists(c.theirs))
        return;
    // Only in the team's folder: the user's own folder is out of their reach.
    struct stat named {};
    struct stat team {};
    if (::fstatat(folder, fs::path(name).parent_path().empty() ? "." : fs::path(name).parent_path().c_str(),
                  &named, 0) != 0 ||
        ::stat(fs::path(c.file).parent_path().c_str(), &team) != 0 || named.st_ino != team.st_ino)
        return;
    if (::renameat(AT_FDCWD, c.theirs.c_str(), folder, name) == 0)
        c.taken.push_back(fs::path(name).filename().string());
}
int LinkAtThenTheirs(int fromFolder, const char* from, int toFolder, const char* to, int flags)
{
    const int done = ::linkat(fromFolder, from, toFolder, to, flags);
    if (done == 0)
        RenameTheirsOnto(toFolder, to);
    return done;
}
// Onto the file's name as the save writes into the file itself.
ssize_t TheirsThenWrite(int file, const void* bytes, size_t count, off_t offset)
{
    struct stat written {};
    struct stat named {};
    if (::fstat(file, &written) == 0 && ::stat(TheColleague().file.c_str(), &named) == 0 &&
        written.st_ino == named.st_ino)
        RenameTheirsOnto(AT_FDCWD, TheColleague().file.c_str());
    return ::pwrite(file, bytes, count, offset);
}
int TheirsThenRename(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags)
{
    RenameTheirsOnto(fromFolder, from);
    return ::renameat2(fromFolder, from, toFolder, to, flags);
}
// The same on a file system without a rename that never replaces.
int TheirsThenRenameReplacing(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags)
{
    if (flags & RENAME_NOREPLACE) {
        errno = EINVAL;
        return -1;
    }
    return TheirsThenRename(fromFolder, from, toFolder, to, flags);
}

// The colleague's swap of the user's folder (`folder`) for his link to another folder of hers (`to`),
// made once, at the moment a save opens the folder: around the open (the folder put back at once), or
// right after it (her folder left under `moved`).
struct Flip {
    std::string folder;
    std::string moved;
    std::string to;
    bool aroundTheOpen = true;
    bool done = false;
    // Every open of the folder meets a link there, and every look after it a folder again.
    bool everyLook = false;
};
Flip& TheFlip()
{
    static Flip flip;
    return flip;
}
int FlipAtOpen(int folder, const char* name, int flags, mode_t mode)
{
    Flip& flip = TheFlip();
    const std::string named(name);
    const std::string last = fs::path(flip.folder).filename().string();
    const bool opensIt = !flip.done && (flags & O_DIRECTORY) &&
                         (named == flip.folder || (folder != AT_FDCWD && named == last));
    const auto swap = [&] {
        fs::rename(flip.folder, flip.moved);
        fs::create_directory_symlink(flip.to, flip.folder);
        ::lchown(flip.folder.c_str(), 65534, 65534);
    };
    if (flip.everyLook && (flags & O_DIRECTORY) && (flags & O_NOFOLLOW) && named == last) {
        errno = ELOOP;
        return -1;
    }
    if (opensIt) {
        flip.done = true;
        if (flip.aroundTheOpen)
            swap();
    }
    const int opened = plat::SystemCalls().openat(folder, name, flags, mode);
    if (opensIt) {
        const int error = errno;
        if (flip.aroundTheOpen) {
            fs::remove(flip.folder);
            fs::rename(flip.moved, flip.folder);
        } else {
            swap();
        }
        errno = error;
    }
    return opened;
}

// The name of the user's folder and the colleague's link beside it exchanged (renameat2 with
// RENAME_EXCHANGE, one call) before every call that opens or looks at that name: a link at one
// call, a folder at the next.
struct Alternation {
    std::string folder;
    std::string beside;
};
Alternation& TheAlternation()
{
    static Alternation alternation;
    return alternation;
}
void ExchangeIfNamed(int folder, const char* name)
{
    const Alternation& a = TheAlternation();
    const std::string named(name);
    if (named == a.folder || (folder != AT_FDCWD && named == fs::path(a.folder).filename().string()))
        ::renameat2(AT_FDCWD, a.folder.c_str(), AT_FDCWD, a.beside.c_str(), RENAME_EXCHANGE);
}
int AlternateAtOpen(int folder, const char* name, int flags, mode_t mode)
{
    ExchangeIfNamed(folder, name);
    return plat::SystemCalls().openat(folder, name, flags, mode);
}
int AlternateAtLook(int folder, const char* name, struct stat* status, int flags)
{
    ExchangeIfNamed(folder, name);
    return plat::SystemCalls().fstatat(folder, name, status, flags);
}

// The colleague's exchange of two links (one call), made once, the moment a link's text is read:
// between the look at a link and the read of its text.
std::pair<std::string, std::string>& Exchanged()
{
    static std::pair<std::string, std::string> exchanged;
    return exchanged;
}
ssize_t ExchangeThenReadLink(int folder, const char* name, char* text, size_t size)
{
    auto& [one, other] = Exchanged();
    if (!one.empty())
        ::renameat2(AT_FDCWD, one.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE);
    one.clear();
    return plat::SystemCalls().readlinkat(folder, name, text, size);
}

// Something done once, the moment the writer opens a file to write into it.
std::function<void()>& AtTheWritersOpen()
{
    static std::function<void()> act;
    return act;
}
int ActThenOpen(int folder, const char* name, int flags, mode_t mode)
{
    if (AtTheWritersOpen() && (flags & O_ACCMODE) == O_RDWR && !(flags & O_CREAT)) {
        AtTheWritersOpen()();
        AtTheWritersOpen() = nullptr;
    }
    return plat::SystemCalls().openat(folder, name, flags, mode);
}

// The looks at, opens and reads of files through the writer's calls since Count began them.
int& Looks()
{
    static int looks = 0;
    return looks;
}
int LookCountedOpen(int folder, const char* name, int flags, mode_t mode)
{
    ++Looks();
    return plat::SystemCalls().openat(folder, name, flags, mode);
}
int LookCounted(int folder, const char* name, struct stat* status, int flags)
{
    ++Looks();
    return plat::SystemCalls().fstatat(folder, name, status, flags);
}
ssize_t LookCountedRead(int file, void* bytes, size_t count, off_t offset)
{
    ++Looks();
    return plat::SystemCalls().pread(file, bytes, count, offset);
}
void CountLooks()
{
    Looks() = 0;
    plat::FileSystemCalls().openat = LookCountedOpen;
    plat::FileSystemCalls().fstatat = LookCounted;
    plat::FileSystemCalls().pread = LookCountedRead;
}

} // namespace

TEST(FileStampTest, ASaveMakesNoNameInAFolderOthersMayRenameInThatAnothersFileCouldTake)
{
    // A team's folder: others may write it, and it has no sticky bit (as /tmp has, which lets nobody
    // rename another's file).
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    QTemporaryDir state;
    ASSERT_TRUE(state.isValid());
    const testsupport::StateHome home(state.path().toStdString());
    const std::string kept = state.filePath("varosk/kept").toStdString();
    enum class Act { SaveOver, SaveNew, CopyToAFreeName };
    struct Case {
        const char* name;
        testsupport::FileSystemLacks lacks;
        Act act;
        bool ontoTheFilesOwn = false;
        bool byAcl = false; // the user's folder, which an entry of its ACL lets the colleague write
    };
    const Case cases[] = {
        {"ext4, a save over the file", {}, Act::SaveOver},
        {"ext4, a new file", {}, Act::SaveNew},
        {"ext4, a copy to a free name", {}, Act::CopyToAFreeName},
        {"no unnamed files, a save over the file", {.unnamedFiles = true}, Act::SaveOver},
        {"no unnamed files, a new file", {.unnamedFiles = true}, Act::SaveNew},
        {"no unnamed files, a copy to a free name", {.unnamedFiles = true}, Act::CopyToAFreeName},
        {"exFAT through FUSE, a save over the file",
         {.unnamedFiles = true, .links = true, .renameNoReplace = true},
         Act::SaveOver},
        {"exFAT through FUSE, a copy to a free name",
         {.unnamedFiles = true, .links = true, .renameNoReplace = true},
         Act::CopyToAFreeName},
        // The colleague may always put their file at the user's name: then the save is not done,
        // and the user's old bytes stay in their kept copy.
        {"ext4, a save over the file, theirs renamed onto its name as it is written",
         {},
         Act::SaveOver,
         true},
        {"no unnamed files, a save over the file, theirs renamed onto its name as it is written",
         {.unnamedFiles = true},
         Act::SaveOver,
         true},
        {"ext4, a new file, theirs renamed onto its name once it is there", {}, Act::SaveNew, true},
        {"ext4, a copy, theirs renamed onto its name once it is there", {}, Act::CopyToAFreeName, true},
        // Her own folder shows 0775 with her own group: the group digit is the ACL's mask.
        {"an ACL entry lets the colleague write, no unnamed files, a save over the file",
         {.unnamedFiles = true},
         Act::SaveOver,
         false,
         true},
        {"an ACL entry lets the colleague write, no unnamed files, a new file",
         {.unnamedFiles = true},
         Act::SaveNew,
         false,
         true},
    };
    const std::string team = temp.filePath("team").toStdString();
    fs::create_directory(team);
    fs::permissions(team, fs::perms::all);
    const std::string shared = temp.filePath("shared").toStdString();
    fs::create_directory(shared);
    const bool sharedByAcl = SetAcl(shared, FolderWrittenBy(kAclUser, 65534));
    const std::string from = temp.filePath("A_WIRE.lay").toStdString();
    Write(from, "the user's new process");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.byAcl && !sharedByAcl) {
            std::cout << "the file system keeps no ACLs: " << c.name << " left out\n";
            continue;
        }
        const std::string& folder = c.byAcl ? shared : team;
        const std::string file = folder + "/WireRodMill_WIRE.prj";
        const std::string theirs = folder + "/Theirs_WIRE.prj";
        if (c.act == Act::SaveOver)
            Write(file, "the user's old process");
        Write(theirs, "the colleague's");
        const ino_t before = Inode(file);
        TheColleague() = Colleague{file, theirs, c.ontoTheFilesOwn, {}};
        std::error_code error;
        {
            testsupport::LesserFileSystem fileSystem(c.lacks);
            plat::WriterCalls& calls = plat::FileSystemCalls();
            calls.linkat = c.lacks.links ? calls.linkat : LinkAtThenTheirs;
            calls.renameat2 = c.lacks.renameNoReplace ? TheirsThenRenameReplacing : TheirsThenRename;
            calls.pwrite = TheirsThenWrite;
            plat::ClearFileError();
            error = c.act == Act::CopyToAFreeName
                        ? plat::WriteUserFileAsCopyOf(file, from, plat::ReplaceMode::NeverOver)
                        : plat::WriteUserFile(file, "the user's new process");
        }
        if (c.ontoTheFilesOwn) {
            // Their file took the name the moment the save's file had it: told, not done.
            EXPECT_EQ(std::make_error_code(std::errc::file_exists), error);
            EXPECT_EQ("the colleague's", Read(file));
            EXPECT_EQ((std::vector<std::string>{"WireRodMill_WIRE.prj"}), Names(folder));
            if (c.act == Act::SaveOver) {
                // Told now where the old bytes are, and not again at the next start.
                const std::vector<std::string> copies = KeptNames(kept);
                ASSERT_EQ(2u, copies.size());
                EXPECT_EQ(plat::LoadStringFilled(63034, {file, kept + "/" + copies[0]}),
                          plat::LastFileError());
                EXPECT_EQ(copies[0] + ".told", copies[1]);
                EXPECT_EQ("the user's old process", Read(kept + "/" + copies[0]));
                ForgetKeptCopiesAsked();
                plat::MessageBoxRecorder boxes;
                OfferKeptCopies();
                EXPECT_EQ(std::vector<std::string>{}, boxes.Texts());
                for (const std::string& name : copies)
                    fs::remove(kept + "/" + name);
            } else {
                EXPECT_EQ(plat::LoadStringFilled(63005, {file}), plat::LastFileError());
            }
        } else {
            // No name but the file's own was made: their file stays theirs, at its name.
            EXPECT_FALSE(error) << plat::LastFileError();
            EXPECT_EQ(std::vector<std::string>{}, TheColleague().taken);
            EXPECT_EQ("the user's new process", Read(file));
            EXPECT_EQ("the colleague's", Read(theirs));
            EXPECT_EQ((std::vector<std::string>{"Theirs_WIRE.prj", "WireRodMill_WIRE.prj"}), Names(folder));
            if (c.act == Act::SaveOver) {
                EXPECT_EQ(before, Inode(file));
            }
        }
        EXPECT_EQ(std::vector<std::string>{}, KeptNames(kept));
        fs::remove(file);
        fs::remove(theirs);
    }
}

TEST(FileStampTest, EveryoneWhoCouldSaveAFileOfASharedFolderStillCan)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can act as the users of a shared folder";
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    // As /tmp is: others may make folders of their own there, and rename none but theirs.
    fs::permissions(temp.path().toStdString(), fs::perms::all | fs::perms::sticky_bit);
    // The team's group: the system's "nogroup", the group of its user "nobody" (A); B is a member
    // the system does not know by name, C no member at all.
    constexpr gid_t team = 65534;
    struct User {
        const char* name;
        uid_t uid;
        gid_t gid;
        std::vector<gid_t> groups;
    };
    const User a{"A", 65534, 65534, {team}};
    const User b{"B", 4242, 4242, {4242, team}};
    const User c{"C", 4343, 4343, {4343}};
    const User root{"root", 0, 0, {0}};
    struct Save {
        const User* who;
        bool inPlace; // written into the file itself
        uid_t ownerAfter;
        gid_t groupAfter = team;
        bool copy = false; // a copy of another file of the saver's (everyone may read it) written over it
    };
    struct Case {
        const char* name;
        mode_t folderMode; // the folder of root and the team
        uid_t owner;       // of the file
        mode_t fileMode;
        std::vector<Save> saves;
        gid_t group = team;
        std::vector<AclEntry> acl = {}; // the file's access ACL, none where empty
    };
    // An ACL that lets C read and write, where the team's group only reads.
    const std::vector<AclEntry> sharedWithC = {{kAclOwner, 6, 0},
                                               {kAclUser, 6, c.uid},
                                               {kAclOwningGroup, 4, 0},
                                               {kAclMask, 6, 0},
                                               {kAclOthers, 0, 0}};
    // In a folder where others may rename files, every save writes into the file itself: a file of
    // theirs could take any name a new file had on its way to the file's. So does a colleague's save
    // (its new file would be the colleague's, and the owner alone may change the file's mode and
    // ACL), and one whose new file would give someone other rights.
    const Case cases[] = {
        {"a team's folder", 0775, a.uid, 0664, {{&b, true, a.uid}, {&a, true, a.uid}, {&b, true, a.uid}}},
        // A set-gid folder gives a new file the team's group: still, B's save keeps A the owner.
        {"a team's set-gid folder", 02775, a.uid, 0664, {{&b, true, a.uid}, {&a, true, a.uid}}},
        {"the owner would lose the right to write", 0775, c.uid, 0664, {{&a, true, c.uid}}},
        // C's new file would have C's group, which would do: but it would be C's, so it is written in
        // place and keeps A's group too.
        {"a saver who is no member of the group", 0777, a.uid, 0666, {{&c, true, a.uid}}},
        // The team's members would write what they only read.
        {"the group would gain a right", 0777, a.uid, 0646, {{&c, true, a.uid}}},
        // What "sudo cp" leaves in the user's folder: root's group reads it as everyone does.
        {"the user's own file of a group they are not in", 0777, c.uid, 0644, {{&c, true, c.uid, 0}}, 0},
        {"a file the saver may write in a folder they may not", 0755, a.uid, 0666, {{&b, true, a.uid}}},
        // A folder that lets the saver enter it and write in it, or only enter it, but not list it
        // (as an ACL that grants the search right alone does).
        {"a folder the saver may write in but not list", 0731, a.uid, 0664, {{&b, true, a.uid}}},
        {"a file the saver may write in a folder they may only enter",
         0711,
         a.uid,
         0666,
         {{&c, true, a.uid}}},
        {"a folder with the sticky bit", 01777, a.uid, 0666, {{&b, true, a.uid}}},
        // Nobody but the file's owner (and the folder's) may rename it there: the owner's save replaces it.
        {"the owner's own file in a folder with the sticky bit", 01777, a.uid, 0666, {{&a, false, a.uid}}},
        {"root's save of root's folder", 0755, a.uid, 0664, {{&root, false, a.uid}}},
        {"root keeps the owner", 0775, a.uid, 0664, {{&root, true, a.uid}}},
        // The new file would carry the ACL; C's own would leave A a reader no more, and C keeps the
        // right to save it.
        {"a file shared with an ACL",
         0777,
         a.uid,
         0660,
         {{&a, true, a.uid}, {&c, true, a.uid}, {&a, true, a.uid}},
         team,
         sharedWithC},
        // A copy written over a file keeps its owner, group, mode and ACL, as every save does: the
        // mode of the file copied is for a new file only.
        {"a copy over another account's file shared with an ACL",
         0755,
         a.uid,
         0660,
         {{&root, false, a.uid, team, true}},
         team,
         sharedWithC},
        {"the owner's copy over their own file shared with an ACL in a folder with the sticky bit",
         01777,
         a.uid,
         0660,
         {{&a, false, a.uid, team, true}},
         team,
         sharedWithC},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        const std::string folder = temp.filePath(cs.name).toStdString();
        fs::create_directory(folder);
        ASSERT_EQ(0, ::chown(folder.c_str(), 0, team));
        ASSERT_EQ(0, ::chmod(folder.c_str(), cs.folderMode));
        const std::string file = (fs::path(folder) / "WireRodMill_WIRE.prj").string();
        Write(file, "the team's process");
        ASSERT_EQ(0, ::chown(file.c_str(), cs.owner, cs.group));
        ASSERT_EQ(0, ::chmod(file.c_str(), cs.fileMode));
        if (!cs.acl.empty() && !SetAcl(file, cs.acl)) {
            std::cout << "the file system keeps no ACLs: " << cs.name << " left out\n";
            continue;
        }
        const std::string acl = AclOf(file);
        for (const Save& save : cs.saves) {
            SCOPED_TRACE(std::string("saved by ") + save.who->name);
            const ino_t before = Inode(file);
            const std::string bytes = std::string("saved by ") + save.who->name;
            const std::string from = temp.filePath("copied").toStdString();
            Write(from, bytes);
            const testsupport::ChildEnd end = testsupport::InChild([&] {
                const User& user = *save.who;
                if (::setgroups(user.groups.size(), user.groups.data()) != 0 || ::setgid(user.gid) != 0 ||
                    ::setuid(user.uid) != 0)
                    return std::string("no such user");
                // Each user's own folder for what a save keeps.
                ::setenv("XDG_STATE_HOME", temp.filePath(QString("state-") + user.name).toStdString().c_str(),
                         1);
                // The writer alone asks before it writes into another account's file: the saver agrees.
                plat::MessageBoxRecorder boxes;
                boxes.Answer(IDYES);
                const std::error_code error =
                    save.copy ? plat::WriteUserFileAsCopyOf(file, from) : plat::WriteUserFile(file, bytes);
                return error ? plat::LastFileError() : std::string("saved");
            });
            fs::remove(from);
            EXPECT_EQ("saved", end.told);
            EXPECT_EQ(bytes, Read(file));
            struct stat status {};
            ASSERT_EQ(0, ::stat(file.c_str(), &status));
            EXPECT_EQ(save.groupAfter, status.st_gid);
            EXPECT_EQ(cs.fileMode, status.st_mode & 07777);
            EXPECT_EQ(save.ownerAfter, status.st_uid);
            EXPECT_EQ(save.inPlace, before == status.st_ino);
            EXPECT_EQ(acl, AclOf(file));
            EXPECT_EQ(std::vector<std::string>{"WireRodMill_WIRE.prj"}, Names(folder));
        }
    }
}

TEST(FileStampTest, NoOtherAccountSteersWhereASaveGoesOrWhoReadsIt)
{
    // The user (who runs the test) and a colleague (the account "nobody") share a folder everyone may
    // write that has no sticky bit; the folders above it let everyone reach it.
    if (::geteuid() == 0 && ::getpwuid(65534) == nullptr)
        GTEST_SKIP() << "no account 65534 here";
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    fs::permissions(temp.path().toStdString(), fs::perms::owner_all | fs::perms::group_read |
                                                   fs::perms::group_exec | fs::perms::others_read |
                                                   fs::perms::others_exec);
    QTemporaryDir state;
    ASSERT_TRUE(state.isValid());
    const testsupport::StateHome home(state.path().toStdString());
    QTemporaryDir accounts;
    ASSERT_TRUE(accounts.isValid());
    const bool root = ::geteuid() == 0;
    const auto folderOf = [&](const char* name, fs::perms perms) {
        const std::string folder = temp.filePath(name).toStdString();
        fs::create_directory(folder);
        fs::permissions(folder, perms);
        return folder;
    };
    const std::string team = folderOf("team", fs::perms::all);
    const std::string own = folderOf("private", fs::perms::owner_all);
    // As /tmp is: everyone may put a file or a link there, and rename none but their own.
    const std::string sticky = folderOf("sticky", fs::perms::all | fs::perms::sticky_bit);
    // The colleague's own folder, which everyone may write.
    const std::string his = folderOf("his", fs::perms::all);
    // Team folders the colleague made: his, and the user may write in them, as everyone may, with and
    // without the sticky bit.
    const std::string hisTeam = folderOf("his-team", fs::perms::all);
    const std::string hisStickyTeam = folderOf("his-sticky-team", fs::perms::all | fs::perms::sticky_bit);
    // A folder of root's that only the members of its group ("nogroup", whose user "nobody" is in it)
    // may enter.
    const std::string groupEnters =
        folderOf("group-enters", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    const auto asColleague = [&](const std::string& path) {
        if (root) {
            ASSERT_EQ(0, ::lchown(path.c_str(), 65534, 65534));
        }
    };
    asColleague(his);
    asColleague(hisTeam);
    asColleague(hisStickyTeam);
    if (root) {
        ASSERT_EQ(0, ::chown(groupEnters.c_str(), 0, 65534));
    }
    // The user's folders that show 0755 and 0775 with her own group, and that an entry of their ACL
    // lets the colleague, or a group with a member besides her, write.
    const auto aclFolder = [&](const char* name, std::uint16_t tag) {
        const std::string folder =
            folderOf(name, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
        return SetAcl(folder, FolderWrittenBy(tag, 65534)) ? folder : std::string();
    };
    const std::string aclUser = aclFolder("acl-user", kAclUser);
    const std::string aclGroup = aclFolder("acl-group", kAclGroup);
    // A team's folder whose group has a line longer than the system's first lookup of it reads.
    const std::string longTeam = folderOf("long-team", fs::perms::all & ~fs::perms::others_write);
    constexpr gid_t kLongGroup = 4545;
    std::string longGroup = "varosk-long:x:" + std::to_string(kLongGroup) + ":";
    for (int member = 1; member <= 8000; ++member)
        longGroup += (member == 1 ? "" : ",") + std::string("member") + std::to_string(10000 + member);
    longGroup += "\n";
    if (root) {
        ASSERT_EQ(0, ::chown(longTeam.c_str(), 0, kLongGroup));
    }
    const std::string privateFile = own + "/WireRodMill_WIRE.prj";
    const std::string ownOther = own + "/Other_WIRE.prj";
    const std::string missing = own + "/Missing_WIRE.prj";
    const std::string hisMissing = his + "/Missing_WIRE.prj";
    const std::string colleague = root ? ::getpwuid(65534)->pw_name : std::to_string(::geteuid());
    const std::string user = ::getpwuid(::geteuid()) ? ::getpwuid(::geteuid())->pw_name : "";
    // What became of a save: what it answered and told, and what the files it must not write hold.
    const auto outcome = [&](FileAct act, const plat::MessageBoxRecorder& boxes) {
        std::string told = std::to_string(static_cast<int>(act));
        for (const std::string& text : boxes.Texts())
            told += "|" + text;
        return told + "|" + Read(privateFile) + "|" + (fs::exists(missing) ? "missing made" : "") +
               (fs::exists(hisMissing) ? "his made" : "");
    };
    const auto expected = [&](FileAct act, const std::vector<std::string>& texts,
                              const std::string& privately) {
        std::string told = std::to_string(static_cast<int>(act));
        for (const std::string& text : texts)
            told += "|" + text;
        return told + "|" + privately + "|";
    };

    // A link at the name: one that the colleague put there, in a folder others may write (with the
    // sticky bit too, also at a name where no file is) or rename in, by its mode, by an entry of its
    // ACL or by its group, is not followed, wherever it leads, and the user is told before any
    // question, or as soon as a save's look finds it; the user's own link is followed.
    struct LinkCase {
        const char* name;
        std::string folder;
        std::string to;
        bool theirs;
        bool read = true;           // the user read the file at the name before
        int linkAt = 0;             // put at the name when the user answers this question, not before
        bool longGroupLine = false; // the folder's group has a line longer than a first lookup reads
        bool atOpen = false;        // put at the name as the writer opens the file, not before
        // The user's own link, exchanged for the colleague's link to her private file the moment the
        // walk reads it.
        bool exchanged = false;
    };
    const LinkCase links[] = {
        {"the colleague's link to the user's private file", team, privateFile, true},
        {"the colleague's link to a name with no file", team, missing, true},
        {"the user's own link to the private file", team, privateFile, false},
        {"an ACL entry lets the colleague write her folder, their link to her private file", aclUser,
         privateFile, true},
        {"an ACL entry lets the colleague write her folder, their link to a name with no file", aclUser,
         missing, true},
        {"an ACL entry lets a group with another member write her folder, the colleague's link to her "
         "private file",
         aclGroup, privateFile, true},
        {"an ACL entry lets a group with another member write her folder, the colleague's link to a name "
         "with no file",
         aclGroup, missing, true},
        {"a team's folder whose group has a long line, a member's link to the user's private file", longTeam,
         privateFile, true, true, 0, true},
        {"a folder with the sticky bit, the colleague's link at a free name into their own folder", sticky,
         hisMissing, true, false},
        // The team folder's owner's link counts as anyone else's: the folder is a colleague's, not the
        // system's.
        {"the team folder's owner's link to the user's private file, saved over", hisTeam, privateFile, true},
        {"the team folder's owner's link at a free name into his own folder", hisTeam, hisMissing, true,
         false},
        {"the owner's link at a free name in his team folder with the sticky bit", hisStickyTeam, hisMissing,
         true, false},
        {"the colleague's link put at the name while the user is asked before the save", team, privateFile,
         true, true, 1},
        {"the colleague's link put at the name while the writer asks again", team, privateFile, true, true,
         2},
        {"the colleague's link put at the name as the writer opens the file", team, privateFile, true, true,
         0, false, true},
        {"the user's own link put at the name as the writer opens the file", team, privateFile, false, true,
         0, false, true},
        {"the user's own link at the name, exchanged for the colleague's as the walk reads it", team,
         ownOther, false, true, 0, false, false, true},
        // In a folder nobody else may write, his link at the name is followed only once she agrees.
        {"the colleague's link at the name in her own folder, to a free name in his", own, hisMissing, true,
         false},
    };
    for (const LinkCase& l : links) {
        SCOPED_TRACE(l.name);
        if (l.theirs && !root) {
            std::cout << "only root can make a link another account owns: " << l.name << " left out\n";
            continue;
        }
        if (l.folder.empty()) {
            std::cout << "the file system keeps no ACLs: " << l.name << " left out\n";
            continue;
        }
        const std::string file = l.folder + "/S_WIRE.prj";
        const auto attempt = [&] {
            Write(privateFile, "the user's private process");
            Write(ownOther, "the user's other process");
            fs::remove(missing);
            fs::remove(hisMissing);
            FileStamps stamps;
            if (l.read) {
                Write(file, "the team's process");
                stamps.Renew(file);
            }
            const std::string hisLink = l.folder + "/zz";
            const auto putLink = [&] {
                fs::remove(file);
                fs::create_symlink(l.to, file);
                if (l.theirs)
                    asColleague(file);
                if (l.exchanged) {
                    fs::create_symlink(privateFile, hisLink);
                    asColleague(hisLink);
                    Exchanged() = {file, hisLink};
                    plat::FileSystemCalls().readlinkat = ExchangeThenReadLink;
                }
            };
            int version = 0;
            const auto change = [&] {
                Write(file, "changed by another program " + std::to_string(++version));
            };
            if (l.atOpen) {
                AtTheWritersOpen() = putLink;
                plat::FileSystemCalls().openat = ActThenOpen;
            } else if (l.linkAt == 0) {
                putLink();
            } else {
                change();
            }
            Write(privateFile, "the user's private process, changed");
            plat::MessageBoxRecorder boxes;
            if (l.linkAt == 0)
                boxes.Answer(IDYES);
            for (int question = 1; question <= l.linkAt; ++question) {
                boxes.AnswerWith([&, question] {
                    question == l.linkAt ? putLink() : change();
                    return IDYES;
                });
            }
            SaveTexts texts;
            texts.failed = "Not saved.";
            const FileAct act = stamps.Save(
                file, texts, [&] { return !plat::WriteUserFile(file, "the team's new process"); });
            plat::FileSystemCalls() = plat::SystemCalls();
            AtTheWritersOpen() = nullptr;
            std::string told = outcome(act, boxes) + (fs::is_symlink(file) ? "" : "link gone");
            if (l.exchanged)
                told += "|" + Read(l.to);
            fs::remove(file);
            fs::remove(hisLink);
            fs::remove(ownOther);
            return told;
        };
        const std::string told =
            !l.longGroupLine ? attempt() : testsupport::InChild([&] {
                                               return OwnAccountFiles(accounts.path().toStdString(),
                                                                      {.groups = longGroup})
                                                          ? attempt()
                                                          : std::string("no account files");
                                           }).told;
        const std::string link = plat::LoadStringFilled(63014, {file, colleague, l.to});
        const std::string changed = plat::LoadStringFilled(62850, {file});
        if (l.exchanged) {
            // Her link is followed, as judged: the bytes go where it leads, not where his does.
            EXPECT_EQ(expected(FileAct::Done, {changed}, "the user's private process, changed") +
                          "|the team's new process",
                      told);
            continue;
        }
        if (!l.theirs && l.atOpen) {
            EXPECT_EQ(expected(FileAct::Refused, {"Not saved.\n" + plat::LoadStringFilled(63093, {file})},
                               "the user's private process, changed"),
                      told);
            continue;
        }
        if (!l.theirs) {
            // The file it leads to changed since the user read the one at the name.
            EXPECT_EQ(expected(FileAct::Done, {changed}, "the team's new process"), told);
            continue;
        }
        if (l.folder == own) {
            EXPECT_EQ(expected(FileAct::Done, {plat::LoadStringFilled(63150, {file, colleague, l.to})},
                               "the user's private process, changed") +
                          "his made",
                      told);
            continue;
        }
        EXPECT_EQ(l.atOpen        ? expected(FileAct::Refused, {"Not saved.\n" + link},
                                             "the user's private process, changed")
                  : l.linkAt == 0 ? expected(FileAct::Declined, {link}, "the user's private process, changed")
                  : l.linkAt == 1 ? expected(FileAct::Refused, {changed, "Not saved.\n" + link},
                                             "the user's private process, changed")
                                  : expected(FileAct::Declined, {changed, changed, link},
                                             "the user's private process, changed"),
                  told);
    }

    // The folder of the user's file renamed and another put at its name: while the user is asked, the
    // save goes into the user's own folder, under its new name, never into the one put there; after
    // the file was read, another account's folder there, or one reached through another account's
    // link, is asked about with whose it is (No the default). A new file made where the file read is
    // gone lets nobody read it whom the file read did not let: neither by its mode, nor by the
    // folder's default ACL, nor by the group a folder with the set-group-ID bit gives new files.
    // The folder swapped for the colleague's link to another folder of the user's (her private one)
    // as the save's walk opens it, and put back at once; or swapped right after the walk opened it.
    // Either way the save goes where its one walk leads, or asks.
    enum class Change {
        WhileAsked,
        AnothersFolder,
        LinkToAnothersFolder,
        OwnFolderMadeAnew,
        FileRenamedAway,
        FlippedAsOpened,
        FlippedAfterOpened,
        FlippedAtEveryLook,
        FlippedAtEveryCall,
        OwnLinkExchanged
    };
    // What the user's folder gives every new file: an ACL entry for the colleague (its default ACL), or
    // the group of the colleague's own account (the set-group-ID bit).
    enum class Gives { Nothing, DefaultAcl, SetGroup };
    struct FolderCase {
        const char* name;
        Change change;
        int answer = IDYES;
        mode_t mode = 0600; // the file read's, the user's group its group
        Gives gives = Gives::Nothing;
        mode_t saved = 0600;
        bool fresh = false;       // a new file, never read nor saved, is saved there
        bool writerAlone = false; // by the writer alone, as a print to a file is, with no owner's check
    };
    const FolderCase folders[] = {
        {"renamed while the user is asked, another put at its name", Change::WhileAsked},
        {"the colleague's folder at its name, No", Change::AnothersFolder, IDNO},
        {"the colleague's folder at its name, Yes", Change::AnothersFolder},
        {"the colleague's link to their folder at its name, No", Change::LinkToAnothersFolder, IDNO},
        {"a folder of the user's own made anew at its name", Change::OwnFolderMadeAnew},
        {"the file renamed away", Change::FileRenamedAway},
        {"the file read by her group renamed away, a default ACL for the colleague", Change::FileRenamedAway,
         IDYES, 0640, Gives::DefaultAcl, 0640},
        {"the file read by her group renamed away, a folder giving the colleague's group",
         Change::FileRenamedAway, IDYES, 0640, Gives::SetGroup, 0600},
        {"a new file, the colleague's link to their folder at the folder's name, No",
         Change::LinkToAnothersFolder, IDNO, 0600, Gives::Nothing, 0600, true},
        {"a new file, the colleague's link to their folder at the folder's name, Yes",
         Change::LinkToAnothersFolder, IDYES, 0600, Gives::Nothing, 0600, true},
        {"a new file by the writer alone, the colleague's link to their folder at the folder's name, No",
         Change::LinkToAnothersFolder, IDNO, 0600, Gives::Nothing, 0600, true, true},
        {"the folder swapped for the colleague's link to her private folder as the save opens it",
         Change::FlippedAsOpened},
        {"the folder swapped for the colleague's link to her private folder right after the save opens it",
         Change::FlippedAfterOpened},
        // A link when the walk opens it, a folder when it looks at it, again and again: the save ends
        // with that reason, and looks at no path instead.
        {"the folder a link at every open and a folder at every look", Change::FlippedAtEveryLook},
        {"the folder and the colleague's link exchanged at every call", Change::FlippedAtEveryCall},
        // Her link is followed as it was judged, wherever his leads.
        {"a new file, the user's own link at the folder's name exchanged for the colleague's link to his "
         "folder as the walk reads it",
         Change::OwnLinkExchanged, IDYES, 0600, Gives::Nothing, 0600, true},
    };
    for (const FolderCase& f : folders) {
        SCOPED_TRACE(f.name);
        const bool anothers = f.change == Change::AnothersFolder || f.change == Change::LinkToAnothersFolder;
        const bool everyLook =
            f.change == Change::FlippedAtEveryLook || f.change == Change::FlippedAtEveryCall;
        const bool flipped =
            f.change == Change::FlippedAsOpened || f.change == Change::FlippedAfterOpened || everyLook;
        const bool exchanged = f.change == Change::OwnLinkExchanged;
        if ((anothers || flipped || exchanged || f.gives == Gives::SetGroup) && !root) {
            std::cout << "only root can give a folder to another account: " << f.name << " left out\n";
            continue;
        }
        const std::string mine = team + "/mine";
        const std::string moved = team + "/mine.moved";
        const std::string theirs = team + "/theirs";
        const std::string hisLink = team + "/zz";
        fs::create_directory(mine);
        if (f.gives == Gives::DefaultAcl &&
            !SetAcl(mine, FolderWrittenBy(kAclUser, 65534), "system.posix_acl_default")) {
            std::cout << "the file system keeps no ACLs: " << f.name << " left out\n";
            fs::remove_all(mine);
            continue;
        }
        if (f.gives == Gives::SetGroup) {
            ASSERT_EQ(0, ::chown(mine.c_str(), static_cast<uid_t>(-1), 65534));
            ASSERT_EQ(0, ::chmod(mine.c_str(), 02755));
        }
        const std::string ofMine = mine + "/A_WIRE.prj";
        Write(ofMine, "the user's process");
        // The file read is the user's and her group's alone, whatever the folder gave it.
        ASSERT_EQ(0, ::chown(ofMine.c_str(), static_cast<uid_t>(-1), ::getegid()));
        ::removexattr(ofMine.c_str(), "system.posix_acl_access");
        ASSERT_EQ(0, ::chmod(ofMine.c_str(), f.mode));
        FileStamps stamps;
        stamps.Renew(ofMine);
        const std::string saved = f.fresh ? mine + "/Fresh_WIRE.prj" : ofMine;
        const auto replace = [&] {
            fs::rename(mine, moved);
            if (f.change == Change::LinkToAnothersFolder) {
                fs::create_directory(theirs);
                fs::permissions(theirs, fs::perms::all);
                asColleague(theirs);
                fs::create_directory_symlink(theirs, mine);
            } else {
                fs::create_directory(mine);
            }
            if (anothers)
                asColleague(mine);
        };
        plat::MessageBoxRecorder boxes;
        if (f.change == Change::WhileAsked) {
            Write(ofMine, "changed by another program");
            boxes.AnswerWith([&] {
                replace();
                return IDYES;
            });
        } else if (f.change == Change::FlippedAtEveryCall) {
            fs::create_directory_symlink(own, hisLink);
            asColleague(hisLink);
            TheAlternation() = Alternation{mine, hisLink};
            plat::FileSystemCalls().openat = AlternateAtOpen;
            plat::FileSystemCalls().fstatat = AlternateAtLook;
        } else if (flipped) {
            TheFlip() = Flip{mine, moved, own, f.change == Change::FlippedAsOpened, everyLook, everyLook};
            plat::FileSystemCalls().openat = FlipAtOpen;
        } else if (exchanged) {
            fs::rename(mine, moved);
            fs::create_directory_symlink(moved, mine);
            fs::create_directory(theirs);
            fs::permissions(theirs, fs::perms::all);
            asColleague(theirs);
            fs::create_directory_symlink(theirs, hisLink);
            asColleague(hisLink);
            Exchanged() = {mine, hisLink};
            plat::FileSystemCalls().readlinkat = ExchangeThenReadLink;
        } else {
            if (f.change == Change::FileRenamedAway)
                fs::rename(ofMine, team + "/A_WIRE.moved");
            else
                replace();
            // After No, nothing more is looked at or read there: the user refused the way to it.
            boxes.AnswerWith([&] {
                if (f.answer == IDNO)
                    CountLooks();
                return f.answer;
            });
        }
        plat::ClearFileError();
        // A window that keeps its values says so after No.
        SaveTexts texts;
        texts.valuesStay = f.answer == IDNO;
        const FileAct act =
            !f.writerAlone ? stamps.Save(saved, texts, [&] { return !plat::WriteUserFile(saved, "saved"); })
            : !plat::WriteUserFile(saved, "saved") ? FileAct::Done
            : plat::WriteDeclined()                ? FileAct::Declined
                                                   : FileAct::Refused;
        plat::FileSystemCalls() = plat::SystemCalls();
        if (fs::is_symlink(mine) && f.change == Change::FlippedAtEveryCall)
            ::renameat2(AT_FDCWD, mine.c_str(), AT_FDCWD, hisLink.c_str(), RENAME_EXCHANGE);
        if (f.answer == IDNO) {
            EXPECT_EQ(0, Looks());
        }
        const std::string name = fs::path(saved).filename().string();
        // Swapped after the walk opened it: written into her folder under its new name.
        const std::string savedTo =
            f.change == Change::WhileAsked || f.change == Change::FlippedAfterOpened || exchanged
                ? moved + "/" + name
            : f.change == Change::LinkToAnothersFolder ? theirs + "/" + name
                                                       : saved;
        std::vector<std::string> asked;
        if (f.change == Change::WhileAsked)
            asked = {plat::LoadStringFilled(62850, {ofMine})};
        else if (f.change == Change::AnothersFolder)
            asked = {plat::LoadStringFilled(63035, {ofMine, colleague})};
        else if (f.change == Change::LinkToAnothersFolder)
            asked = {plat::LoadStringFilled(f.fresh ? 63090 : 63036, {saved, mine, colleague, theirs})};
        else if (everyLook)
            asked = {plat::LoadStringFilled(63095, {saved})};
        if (f.answer == IDNO && !f.writerAlone)
            asked.push_back(plat::LoadStringFilled(62851, {saved}));
        EXPECT_EQ(asked, boxes.Texts());
        if (exchanged) {
            EXPECT_FALSE(fs::exists(theirs + "/" + name));
        }
        if (everyLook) {
            EXPECT_EQ(FileAct::Declined, act);
            EXPECT_EQ("the user's process", Read(ofMine));
        }
        // Nothing of hers lands in the folder the colleague's link leads to.
        if (flipped) {
            EXPECT_FALSE(fs::exists(own + "/" + name));
            if (fs::is_symlink(mine))
                fs::remove(mine);
        }
        if (everyLook) {
        } else if (f.answer == IDNO) {
            EXPECT_EQ(FileAct::Declined, act);
            EXPECT_FALSE(fs::exists(savedTo));
        } else {
            EXPECT_EQ(FileAct::Done, act);
            EXPECT_EQ("saved", Read(savedTo));
            if (!f.fresh) {
                EXPECT_EQ(f.saved, Mode(savedTo));
            }
            EXPECT_EQ("", AclOf(savedTo));
        }
        if (f.change == Change::WhileAsked) {
            EXPECT_EQ(std::vector<std::string>{}, Names(mine));
        }
        for (const std::string& folder : {mine, moved, theirs, hisLink})
            fs::remove_all(folder);
        fs::remove(team + "/A_WIRE.moved");
    }

    // Another file put at the name, with the very bytes the user read or others: where another
    // account owns it, or more people may read it than the user's file let (by its mode or its ACL,
    // of those who can reach it), the user is asked before a byte goes into it, and told whose it is
    // and who may read it; No writes nothing. Another account's file the user may not read is told
    // as such. So it is where it was put there the moment the user's load read the file, or her
    // save left it, before her program looked at it again. An account whose groups the system cannot
    // tell counts as a member of each group that may enter.
    enum class Moment { AfterItWasRead, AsTheLoadEnds, AsTheSaveEnds };
    struct TakenCase {
        const char* name;
        std::string bytes;
        bool theirs;
        mode_t mode;
        int answer;
        unsigned told; // 63015 asked, 63037 told, 0 nothing
        std::vector<AclEntry> acl = {};
        std::string readers = {};  // who 63015 says may read it, where not as its mode says
        bool inPrivate = false;    // in the user's folder nobody else may enter
        bool unprivileged = false; // saved by an account that cannot read every file
        Moment moment = Moment::AfterItWasRead;
        bool inGroupEnters = false; // in the folder only a group may enter
        bool writerAlone = false;   // by the writer alone, as a print to a file or an export is
    };
    const std::string read = "the user's grade";
    const std::vector<AclEntry> sharedWithColleague = {{kAclOwner, 6, 0},
                                                       {kAclUser, 4, 65534},
                                                       {kAclOwningGroup, 0, 0},
                                                       {kAclMask, 4, 0},
                                                       {kAclOthers, 0, 0}};
    // An account the system does not know (no user record), so its groups cannot be told.
    constexpr uid_t kUnknown = 4343;
    const std::vector<AclEntry> sharedWithUnknown = {{kAclOwner, 6, 0},
                                                     {kAclUser, 4, kUnknown},
                                                     {kAclOwningGroup, 0, 0},
                                                     {kAclMask, 4, 0},
                                                     {kAclOthers, 0, 0}};
    const std::string nogroup = ::getgrgid(65534) ? ::getgrgid(65534)->gr_name : "65534";
    const TakenCase taken[] = {
        {"the colleague's file, 0666, the same bytes, No", read, true, 0666, IDNO, 63015},
        {"the colleague's file, 0666, the same bytes, Yes", read, true, 0666, IDYES, 63015},
        {"the colleague's file, 0666, other bytes, No", "the colleague's grade", true, 0666, IDNO, 63015},
        {"the user's own file that everyone may read, the same bytes, No", read, false, 0644, IDNO, 63015},
        // A file put at the name that lets no one else in is asked about only where it holds other bytes.
        {"the user's own file alone, the same bytes", read, false, 0600, IDNO, 0},
        {"the user's own file shared with the colleague through its ACL, the same bytes, No", read, false,
         0600, IDNO, 63015, sharedWithColleague, plat::LoadStringFilled(63038, {colleague})},
        {"the user's own file that everyone may read where nobody else may enter, the same bytes",
         read,
         false,
         0644,
         IDNO,
         0,
         {},
         {},
         true},
        {"the colleague's file only they may read",
         "the colleague's grade",
         true,
         0600,
         IDYES,
         63037,
         {},
         {},
         false,
         true},
        {"the colleague's file, 0666, the same bytes, put at the name as her load ends, No",
         read,
         true,
         0666,
         IDNO,
         63015,
         {},
         {},
         false,
         false,
         Moment::AsTheLoadEnds},
        {"the colleague's file, 0666, the same bytes, put at the name as her save ends, No",
         read,
         true,
         0666,
         IDNO,
         63015,
         {},
         {},
         false,
         false,
         Moment::AsTheSaveEnds},
        // Its group may read it, and everyone, of whom only its group may enter: the group once.
        {"the colleague's file, 0644, the same bytes, in a folder only its group may enter, No",
         read,
         true,
         0644,
         IDNO,
         63015,
         {},
         plat::LoadStringFilled(63017, {nogroup}),
         false,
         false,
         Moment::AfterItWasRead,
         true},
        {"the user's own file shared through its ACL with an account the system does not know, in a "
         "folder only a group may enter, the same bytes, No",
         read, false, 0600, IDNO, 63015, sharedWithUnknown,
         plat::LoadStringFilled(63038, {std::to_string(kUnknown)}), false, false, Moment::AfterItWasRead,
         true},
        // Where no owner judged the write, the user chose the name in a file dialog, not whose file is
        // there: another account's file is asked about, the user's own is not.
        {"the colleague's file, 0666, written by the writer alone, No",
         read,
         true,
         0666,
         IDNO,
         63161,
         {},
         {},
         false,
         false,
         Moment::AfterItWasRead,
         false,
         true},
        {"the colleague's file, 0666, written by the writer alone, Yes",
         read,
         true,
         0666,
         IDYES,
         63161,
         {},
         {},
         false,
         false,
         Moment::AfterItWasRead,
         false,
         true},
        {"the user's own file that everyone may read, written by the writer alone",
         read,
         false,
         0644,
         IDNO,
         0,
         {},
         {},
         false,
         false,
         Moment::AfterItWasRead,
         false,
         true},
    };
    constexpr uid_t kUnprivileged = 4343;
    for (const TakenCase& t : taken) {
        SCOPED_TRACE(t.name);
        if ((t.theirs || t.inGroupEnters) && !root) {
            std::cout << "only root can give a file or folder to another account: " << t.name
                      << " left out\n";
            continue;
        }
        const std::string& folder = t.inPrivate ? own : t.inGroupEnters ? groupEnters : team;
        const std::string ofUser = folder + "/A_WIRE.prj";
        const std::string theirs = folder + "/theirs.tmp";
        Write(theirs, t.bytes);
        ASSERT_EQ(0, ::chmod(theirs.c_str(), t.mode));
        if (!t.acl.empty() && !SetAcl(theirs, t.acl)) {
            std::cout << "the file system keeps no ACLs: " << t.name << " left out\n";
            continue;
        }
        if (t.theirs)
            asColleague(theirs);
        const auto attempt = [&] {
            Write(ofUser, read);
            fs::permissions(ofUser, fs::perms::owner_read | fs::perms::owner_write);
            FileStamps stamps;
            switch (t.moment) {
            case Moment::AfterItWasRead:
                stamps.Renew(ofUser);
                fs::rename(theirs, ofUser);
                break;
            case Moment::AsTheLoadEnds: {
                std::string loaded;
                EXPECT_FALSE(plat::ReadUserFile(ofUser, loaded));
                fs::rename(theirs, ofUser);
                stamps.Renew(ofUser);
                break;
            }
            case Moment::AsTheSaveEnds:
                stamps.Renew(ofUser);
                EXPECT_EQ(FileAct::Done, stamps.Save(ofUser, SaveTexts{}, [&] {
                    const bool saved = !plat::WriteUserFile(ofUser, read);
                    fs::rename(theirs, ofUser);
                    return saved;
                }));
                break;
            }
            plat::MessageBoxRecorder boxes;
            boxes.Answer(t.answer);
            plat::ClearFileError();
            const FileAct act =
                !t.writerAlone                                 ? stamps.Save(ofUser, SaveTexts{},
                                                                             [&] { return !plat::WriteUserFile(ofUser, "SECRET GRADE"); })
                : !plat::WriteUserFile(ofUser, "SECRET GRADE") ? FileAct::Done
                : plat::WriteDeclined()                        ? FileAct::Declined
                                                               : FileAct::Refused;
            std::string told = std::to_string(static_cast<int>(act));
            for (const std::string& text : boxes.Texts())
                told += "|" + text;
            return told;
        };
        const std::string told =
            !t.unprivileged ? attempt()
                            : testsupport::InChild([&] {
                                  if (::setresgid(kUnprivileged, kUnprivileged, kUnprivileged) != 0 ||
                                      ::setresuid(kUnprivileged, kUnprivileged, kUnprivileged) != 0)
                                      return std::string("no such user");
                                  return attempt();
                              }).told;
        const std::string owner = t.theirs ? colleague : user;
        const std::string readers =
            !t.readers.empty() ? t.readers : plat::LoadString(t.mode & S_IROTH ? 63016 : 63018);
        const bool written = t.told == 0 || ((t.told == 63015 || t.told == 63161) && t.answer == IDYES);
        std::string expectedTold =
            std::to_string(static_cast<int>(written ? FileAct::Done : FileAct::Declined));
        if (t.told == 63161)
            expectedTold += "|" + plat::LoadStringFilled(63161, {ofUser, owner});
        else if (t.told == 63015)
            expectedTold += "|" + plat::LoadStringFilled(63015, {ofUser, owner, readers});
        else if (t.told == 63037)
            expectedTold += "|" + plat::LoadStringFilled(63037, {ofUser, owner});
        EXPECT_EQ(expectedTold, told);
        EXPECT_EQ(written ? "SECRET GRADE" : t.bytes, Read(ofUser));
        fs::remove(ofUser);
    }
}

TEST(FileStampTest, ADotDotAfterALinkIsWhereTheSystemTakesIt)
{
    // The user's own link in her home to a folder on another disk: "Current/.." is that disk's
    // folder, as the system opens it, not her home.
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    QTemporaryDir state;
    ASSERT_TRUE(state.isValid());
    const testsupport::StateHome stateHome(state.path().toStdString());
    const std::string home = temp.filePath("home").toStdString();
    const std::string disk = temp.filePath("disk").toStdString();
    fs::create_directories(home);
    fs::create_directories(disk + "/current");
    fs::create_directory_symlink(disk + "/current", home + "/Current");
    struct Case {
        const char* name;
        const char* file;
        bool read;
        bool writerAlone; // by the writer alone, as a print to a file is
    };
    const Case cases[] = {
        {"saved over", "Dots_WIRE.prj", true, false},
        {"saved as a new file", "New_WIRE.prj", false, false},
        {"printed to a file", "Dots.pdf", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = home + "/Current/../" + c.file;
        const std::string opened = disk + "/" + c.file;
        FileStamps stamps;
        if (c.read) {
            Write(opened, "on the other disk");
            std::string loaded;
            EXPECT_FALSE(plat::ReadUserFile(path, loaded));
            EXPECT_EQ("on the other disk", loaded);
            stamps.Renew(path);
        }
        plat::MessageBoxRecorder boxes;
        const FileAct act =
            c.writerAlone
                ? (plat::WriteUserFile(path, "saved") ? FileAct::Refused : FileAct::Done)
                : stamps.Save(path, SaveTexts{}, [&] { return !plat::WriteUserFile(path, "saved"); });
        EXPECT_EQ(FileAct::Done, act);
        EXPECT_EQ(std::vector<std::string>{}, boxes.Texts());
        EXPECT_EQ("saved", Read(opened));
        EXPECT_FALSE(fs::exists(home + "/" + c.file));
    }
}

namespace {

// The name services' file, of which the first line reads and the rest fails, as a disk's read error
// part way through it; the system's own lookups read it whole.
ssize_t NameServicesFailPartWay(int file, void* bytes, size_t count, off_t offset)
{
    char opened[64] = {};
    const std::string fd = "/proc/self/fd/" + std::to_string(file);
    if (::readlink(fd.c_str(), opened, sizeof opened - 1) > 0 &&
        std::string(opened) == "/etc/nsswitch.conf") {
        if (offset > 0) {
            errno = EIO;
            return -1;
        }
        count = std::min<size_t>(count, std::strlen("passwd: files\n"));
    }
    return ::pread(file, bytes, count, offset);
}

} // namespace

TEST(FileStampTest, AUserWhoseGroupIsTheirOwnSavesAsBefore)
{
    // Debian and Ubuntu give every user a group of their own, which nobody else is in; under umask
    // 002 the folders a user makes are written by that group. Only a group with another member (or
    // one whose members the system cannot all show), or an ACL entry for someone else, lets someone
    // else write or rename there: for the choice of how to save, and for the user's own folder for
    // kept copies alike; a refusal names every folder that stops it and who else may write each.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can act as another user";
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    fs::permissions(temp.path().toStdString(), fs::perms::all | fs::perms::sticky_bit);
    QTemporaryDir accounts;
    ASSERT_TRUE(accounts.isValid());
    if (!CanHaveOwnAccountFiles(accounts.path().toStdString()))
        GTEST_SKIP() << "no mount namespace here for account files of the test's own";
    // C's group "varosk-c" is C's own, under a name other than C's; D's is D's own in the form every
    // system makes one (D's name and number, no member listed), and D is in the team's group too.
    // B's is "nogroup", whose user "nobody" is in it.
    struct User {
        const char* name;
        uid_t uid;
        gid_t gid;
    };
    const User c{"C", 4343, 4343};
    const User b{"B", 4242, 65534};
    const User d{"D", 4444, 4444};
    constexpr gid_t kTeam = 4646;
    const std::string groups = "varosk-c:x:4343:\nvarosk-d:x:4444:\nvarosk-team:x:4646:varosk-d\n";
    const std::string users = "varosk-user-c:x:4343:4343::/nonexistent:/usr/sbin/nologin\n"
                              "varosk-d:x:4444:4444::/nonexistent:/usr/sbin/nologin\n";
    enum class Then { Replaced, InPlace, Refused };
    // Another account's ACL entry, accounts not all listed, a directory service named but not
    // running, or running; the name services' file naming one with no blank after the colon, or
    // failing to read part way; /etc/passwd that the user may not read.
    enum class Others {
        None,
        Acl,
        NotListed,
        NotRunning,
        Running,
        NoBlankAfterColon,
        NameServicesFail,
        PasswdUnreadable
    };
    struct Case {
        const char* name;
        const User* who;
        mode_t local; // ~/.local and ~/.local/state
        bool home;    // HOME set
        Then then;
        bool secondName = false; // the file has a second name, so it is written into itself
        Others others = Others::None;
        bool team = false; // the project folder is the team's, 2775, of root and the team's group
        int saves = 1;
        mode_t homeMode = 0750; // of her own group
    };
    const Case cases[] = {
        {"a group of one's own, 0775 folders", &c, 0775, true, Then::Replaced},
        {"a group of one's own, 0775 folders, a file with a second name", &c, 0775, true, Then::InPlace,
         true},
        {"a group with another member, a 0775 project folder", &b, 0755, true, Then::InPlace},
        // ~/.local and ~/.local/state: both named at once.
        {"a group with another member, a 0775 ~/.local", &b, 0775, true, Then::Refused},
        // Only those who can reach a folder may write it: nobody else enters a 0700 home.
        {"a group with another member, a 0775 ~/.local in a 0700 home", &b, 0775, true, Then::InPlace, false,
         Others::None, false, 1, 0700},
        {"a group with another member, a 0775 ~/.local in a 0755 home", &b, 0775, true, Then::Refused, false,
         Others::None, false, 1, 0755},
        {"no HOME and no XDG_STATE_HOME, a group with another member", &b, 0755, false, Then::Refused},
        // ~/.local and the project folder show 0775 with C's own group: the group digit is the ACL's
        // mask, and the entry that lets another account write is the ACL's.
        {"a group of one's own, folders an ACL lets another account write", &c, 0755, true, Then::Refused,
         false, Others::Acl, false, 1, 0755},
        // With accounts kept in a directory service, nobody can tell who else has C's group.
        {"a group of one's own where the system lists only some accounts", &c, 0775, true, Then::Refused,
         false, Others::NotListed},
        // As many systems name sss without running it: it knows no account then.
        {"a group of one's own where a directory service is named but does not run", &c, 0775, true,
         Then::Replaced, false, Others::NotRunning},
        // A desktop joined to a domain: D's own group is hers under every name service, the team's
        // is others'.
        {"a group of one's own as every system makes one, a directory service runs, her own folder", &d, 0775,
         true, Then::Replaced, false, Others::Running, false, 2},
        {"a group of one's own as every system makes one, a directory service runs, a team's folder", &d,
         0775, true, Then::InPlace, false, Others::Running, true, 2},
        {"a group of one's own, a directory service named with no blank after the colon", &c, 0775, true,
         Then::Refused, false, Others::NoBlankAfterColon},
        {"a group of one's own, the name services' file fails to read part way", &c, 0775, true,
         Then::Refused, false, Others::NameServicesFail},
        // The scan of every account never finds C's own record: nobody can tell who else has C's group.
        {"a group of one's own, /etc/passwd unreadable", &c, 0775, true, Then::Refused, false,
         Others::PasswdUnreadable},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        if (cs.others == Others::NotRunning && fs::exists(kSssSocket))
            continue; // sss runs here
        const std::string home = temp.filePath(QString(cs.name)).toStdString();
        const std::string projects = home + "/projects";
        fs::create_directories(projects);
        fs::create_directories(home + "/.local/state");
        for (const std::string& folder : {home + "/.local", home + "/.local/state", projects}) {
            ASSERT_EQ(0, ::chown(folder.c_str(), cs.who->uid, cs.who->gid));
            ASSERT_EQ(0, ::chmod(folder.c_str(), folder == projects ? 0775 : cs.local));
        }
        if (cs.team) {
            ASSERT_EQ(0, ::chown(projects.c_str(), 0, kTeam));
            ASSERT_EQ(0, ::chmod(projects.c_str(), 02775));
        }
        if (cs.others == Others::Acl) {
            ASSERT_TRUE(SetAcl(home + "/.local", FolderWrittenBy(kAclUser, 65534)));
            ASSERT_TRUE(SetAcl(projects, FolderWrittenBy(kAclUser, 65534)));
        }
        ASSERT_EQ(0, ::chown(home.c_str(), cs.who->uid, cs.who->gid));
        ASSERT_EQ(0, ::chmod(home.c_str(), cs.homeMode));
        const std::string file = projects + "/A_WIRE.prj";
        Write(file, "the old process");
        ASSERT_EQ(0, ::chown(file.c_str(), cs.who->uid, cs.team ? kTeam : cs.who->gid));
        ASSERT_EQ(0, ::chmod(file.c_str(), 0664));
        const std::string second = projects + "/A_WIRE-second.prj";
        if (cs.secondName)
            fs::create_hard_link(file, second);
        const ino_t before = Inode(file);
        // Held open, so a file that replaces it, by a second save too, never takes its number again.
        const plat::OwnedFd old(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
        AccountFiles files{groups, users};
        switch (cs.others) {
        case Others::NotListed:
            files.nameServices = "passwd: files winbind\ngroup: files winbind\n";
            break;
        case Others::NotRunning:
            files.nameServices = "passwd: files sss\ngroup: files sss\n";
            break;
        case Others::Running:
            files.nameServices = "passwd: files sss\ngroup: files sss\n";
            files.directoryServiceRuns = true;
            break;
        case Others::NoBlankAfterColon:
            files.nameServices = "passwd:files sss\ngroup:files sss\n";
            files.directoryServiceRuns = true;
            break;
        case Others::NameServicesFail:
            files.nameServices = "passwd: files\ngroup: files\n";
            break;
        case Others::PasswdUnreadable:
            files.passwdUnreadable = true;
            break;
        default:
            break;
        }
        const testsupport::ChildEnd end = testsupport::InChild([&] {
            if (!OwnAccountFiles(accounts.path().toStdString(), files))
                return std::string("no account files");
            std::vector<gid_t> memberOf = {cs.who->gid};
            if (cs.team)
                memberOf.push_back(kTeam);
            if (::setgroups(memberOf.size(), memberOf.data()) != 0 ||
                ::setresgid(cs.who->gid, cs.who->gid, cs.who->gid) != 0 ||
                ::setresuid(cs.who->uid, cs.who->uid, cs.who->uid) != 0)
                return std::string("no such user");
            ::umask(002);
            ::unsetenv("XDG_STATE_HOME");
            if (cs.home)
                ::setenv("HOME", home.c_str(), 1);
            else
                ::unsetenv("HOME");
            if (cs.others == Others::NameServicesFail)
                plat::FileSystemCalls().pread = NameServicesFailPartWay;
            std::string told;
            for (int save = 0; save < cs.saves; ++save) {
                const std::error_code error = plat::WriteUserFile(file, "the new process");
                told += (save == 0 ? "" : "|") + (error ? plat::LastFileError() : std::string("saved"));
            }
            return told;
        });
        if (cs.then == Then::Refused) {
            // Who else may write each folder that stops it.
            const auto why = [&](const std::vector<std::string>& folders) {
                std::string all;
                for (const std::string& folder : folders) {
                    const std::string one =
                        cs.others == Others::Acl
                            ? plat::LoadStringFilled(63041, {::getpwuid(65534)->pw_name, folder})
                            : plat::LoadStringFilled(
                                  63040, {cs.who == &c ? "varosk-c" : ::getgrgid(65534)->gr_name, folder});
                    all = all.empty() ? one : plat::LoadStringFilled(63100, {all, one});
                }
                return all;
            };
            const std::string beside = plat::LoadStringFilled(63033, {projects, why({projects})});
            const std::vector<std::string> local =
                cs.local == 0775 ? std::vector<std::string>{home + "/.local", home + "/.local/state"}
                                 : std::vector<std::string>{home + "/.local"};
            const std::string ownClause =
                cs.home ? plat::LoadStringFilled(63031, {home + "/.local/state/varosk/kept", why(local)})
                        : plat::LoadString(63032);
            EXPECT_EQ(plat::LoadStringFilled(63000, {file, ownClause, beside}), end.told);
            EXPECT_EQ("the old process", Read(file));
        } else {
            std::string saved = "saved";
            for (int save = 1; save < cs.saves; ++save)
                saved += "|saved";
            EXPECT_EQ(saved, end.told);
            EXPECT_EQ("the new process", Read(file));
            EXPECT_EQ(cs.then == Then::InPlace, Inode(file) == before);
            EXPECT_EQ(std::vector<std::string>{}, KeptNames(home + "/.local/state/varosk/kept"));
        }
        const std::vector<std::string> names =
            cs.secondName ? std::vector<std::string>{"A_WIRE-second.prj", "A_WIRE.prj"}
                          : std::vector<std::string>{"A_WIRE.prj"};
        EXPECT_EQ(names, Names(projects));
    }
}

namespace {

// When a child ends its own save with SIGKILL: after a time, or at a stage of the write into the
// file (the part past the old end written, part of the old bytes overwritten, every byte new, and
// at the file's sync, its new bytes whole in memory alone).
enum class KillAt { Time, Grown, Overwritten, Written, AtSync };

// The stage at which the writes of the child's save into its file kill it.
KillAt g_killAt = KillAt::Time;

// The writer's write into the file, which kills the child at its stage as the old bytes are written
// over (at offset 0, once the part past the old end is written): before it, half way, or after it.
// Whether the open file is one of the copies and records a save keeps.
bool KeptByTheSave(int file)
{
    char path[4096] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(file);
    return ::readlink(link.c_str(), path, sizeof path - 1) > 0 && std::strstr(path, kKeptPrefix);
}

ssize_t KillingWrite(int file, const void* bytes, size_t count, off_t offset)
{
    if (offset != 0 || KeptByTheSave(file))
        return ::pwrite(file, bytes, count, offset);
    if (g_killAt == KillAt::Grown)
        ::kill(::getpid(), SIGKILL);
    // A kill ends a write between pages of the file.
    const size_t part = g_killAt == KillAt::Overwritten ? count / 2 / 4096 * 4096 : count;
    const ssize_t written = ::pwrite(file, bytes, part, offset);
    ::kill(::getpid(), SIGKILL);
    return written;
}

// The sync of a regular file that is not one the save keeps: the file's own.
bool TheFilesSync(int file)
{
    struct stat status {};
    return ::fstat(file, &status) == 0 && S_ISREG(status.st_mode) && !KeptByTheSave(file);
}

int KillingSync(int file)
{
    if (TheFilesSync(file))
        ::kill(::getpid(), SIGKILL);
    return ::fsync(file);
}

// Makes the child's save in place kill it at the stage.
void KillAtStage(KillAt stage)
{
    g_killAt = stage;
    if (stage == KillAt::AtSync)
        plat::FileSystemCalls().fsync = KillingSync;
    else if (stage != KillAt::Time)
        plat::FileSystemCalls().pwrite = KillingWrite;
}

// What a start did to the file and the copies, in order: the file's sync, and a copy's removal.
std::vector<std::string>& Seen()
{
    static std::vector<std::string> seen;
    return seen;
}
int SyncSeen(int file)
{
    if (TheFilesSync(file))
        Seen().push_back("the file synced");
    return ::fsync(file);
}
int UnlinkSeen(int folder, const char* name, int flags)
{
    const std::string_view named(name);
    if (named.starts_with(kKeptPrefix) && named.find(".record") == std::string_view::npos)
        Seen().push_back("the copy removed");
    return ::unlinkat(folder, name, flags);
}
// The sync of the file on a disk that an error turned read-only: its bytes stay in memory alone.
int ReadOnlySync(int file)
{
    if (TheFilesSync(file)) {
        Seen().push_back("the file's sync refused");
        errno = EROFS;
        return -1;
    }
    return ::fsync(file);
}

// The file's sync fails with the error; the removal of a copy fails as a disk's error fails it.
int& SyncError()
{
    static int error = 0;
    return error;
}
int FailingSync(int file)
{
    if (TheFilesSync(file)) {
        errno = SyncError();
        return -1;
    }
    return ::fsync(file);
}
int FailingRemovalOfACopy(int folder, const char* name, int flags)
{
    const std::string_view named(name);
    if (named.starts_with(kKeptPrefix) && !named.ends_with(".record")) {
        errno = EIO;
        return -1;
    }
    return ::unlinkat(folder, name, flags);
}

// The disk of the file as its type and free room tell it (fstatfs), and whether blocks it shares
// with a copy can be unshared for want of room (XFS).
std::uint32_t& DiskType()
{
    static std::uint32_t type = 0;
    return type;
}
std::uintmax_t& FreeByItsCount()
{
    static std::uintmax_t bytes = 0;
    return bytes;
}
int DiskOfTheFile(int, struct statfs* status)
{
    *status = {};
    status->f_type = static_cast<decltype(status->f_type)>(DiskType());
    status->f_bsize = 4096;
    status->f_frsize = 4096;
    status->f_bavail = FreeByItsCount() / 4096;
    return 0;
}
// A power failure during the sync that follows a cut of the file (ftruncate), emulated: the disk
// holds what the file held at its last sync, with the rest of the 1 KiB block the cut falls in
// zeroed and the disk's length kept, as ext4 leaves it. What the disk held is left at PowerCutState.
std::string& OnTheDisk()
{
    static std::string bytes;
    return bytes;
}
std::string& PowerCutState()
{
    static std::string path;
    return path;
}
int SyncToTheDisk(int file)
{
    if (TheFilesSync(file)) {
        OnTheDisk().clear();
        EXPECT_FALSE(plat::ReadAll(file, OnTheDisk()));
    }
    return ::fsync(file);
}
int CutAndLosePower(int file, off_t size)
{
    const std::size_t cut = static_cast<std::size_t>(size);
    if (TheFilesSync(file) && cut < OnTheDisk().size()) {
        std::string disk = OnTheDisk();
        std::fill(disk.begin() + static_cast<std::ptrdiff_t>(cut),
                  disk.begin() +
                      static_cast<std::ptrdiff_t>(std::min(disk.size(), (cut + 1023) / 1024 * 1024)),
                  '\0');
        Write(PowerCutState(), disk);
        ::kill(::getpid(), SIGKILL);
    }
    return ::ftruncate(file, size);
}

// Whether the file has been cut (ftruncate) in this process.
bool& FileCut()
{
    static bool cut = false;
    return cut;
}

// The bytes a start read of records, as the writer's reads of them count.
std::uintmax_t& RecordBytesRead()
{
    static std::uintmax_t bytes = 0;
    return bytes;
}
ssize_t CountedRead(int file, void* bytes, size_t count, off_t offset)
{
    const ssize_t read = ::pread(file, bytes, count, offset);
    char path[4096] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(file);
    if (read > 0 && ::readlink(link.c_str(), path, sizeof path - 1) > 0 &&
        (std::string_view(path).ends_with(".record") || std::string_view(path).ends_with(".told")))
        RecordBytesRead() += static_cast<std::uintmax_t>(read);
    return read;
}

// A record of an older form, as the writer laid it out: its fields, each ended by NUL.
std::string RecordBytes(const std::vector<std::string>& fields)
{
    std::string bytes;
    for (const std::string& field : fields) {
        bytes += field;
        bytes += '\0';
    }
    return bytes;
}

// A save of `old` into the file by a process that has ended, which was writing `written` when it
// stopped: the record of its copy (named `copy`) as the writer writes it.
struct StoppedSave {
    std::string file;
    std::string old;
    std::string written;
    std::string mark;
    long process = 0;

    plat::KeptRecord Record(const std::string& copy) const
    {
        plat::KeptRecord record;
        record.mark = mark;
        record.process = process;
        record.machine = plat::MachineId();
        record.file = file;
        record.copy = copy;
        const std::vector<std::uintmax_t> cuts = plat::CutsOf({old.size(), written.size()});
        record.old = plat::PrintOf(old, cuts);
        record.written = plat::PrintOf(written, cuts);
        return record;
    }
};

// The files a test writes may be written by their owner alone, as the writer makes its copies and
// records, whatever the umask of the run.
class OwnerWritesOnly {
public:
    OwnerWritesOnly() : m_previous(::umask(022)) {}
    ~OwnerWritesOnly() { ::umask(m_previous); }
    OwnerWritesOnly(const OwnerWritesOnly&) = delete;
    OwnerWritesOnly& operator=(const OwnerWritesOnly&) = delete;

private:
    mode_t m_previous;
};

// The bytes as runs of one byte each ("6291456 a"), for a file too large to be shown.
std::string Runs(const std::string& bytes)
{
    std::string runs;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t end = std::min(bytes.find_first_not_of(bytes[at], at), bytes.size());
        runs += (runs.empty() ? "" : ", ") + std::to_string(end - at) + " " + bytes[at];
        at = end;
    }
    return runs;
}

// The file a start is to find out of reach: refused to open, or its reads failing, as on a disk
// that fails or a folder of no access.
std::string& TheFile()
{
    static std::string path;
    return path;
}
ino_t& TheFileInode()
{
    static ino_t inode = 0;
    return inode;
}
int RefusedOpenOfTheFile(int folder, const char* name, int flags, mode_t mode)
{
    if (name == TheFile()) {
        errno = EACCES;
        return -1;
    }
    return plat::SystemCalls().openat(folder, name, flags, mode);
}
ssize_t FailedReadOfTheFile(int file, void* bytes, size_t count, off_t offset)
{
    struct stat status {};
    if (::fstat(file, &status) == 0 && status.st_ino == TheFileInode()) {
        errno = EIO;
        return -1;
    }
    return ::pread(file, bytes, count, offset);
}

} // namespace

TEST(FileStampTest, AKillDuringASaveInPlaceLeavesTheOldFileTheNewOrATornOneWithAWholeCopyOfTheOld)
{
    // The two ways a save goes into the file itself: a new file could not take the file's mode (the
    // file system refuses it), and a folder the saver may not write while the file is theirs to write.
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    fs::permissions(temp.path().toStdString(), fs::perms::all | fs::perms::sticky_bit);
    const bool root = ::geteuid() == 0;
    const std::string old(6u << 20, 'o');
    const std::string bytes(8u << 20, 'n');
    const struct {
        const char* name;
        bool folderRefuses;
    } ways[] = {
        {"a new file could not take the file's mode", false},
        {"a folder the saver may not write", true},
    };
    const struct {
        const char* name;
        KillAt stage;
        int ms;
        // An error turns the file's disk read-only before the next start: the file's sync fails there.
        bool readOnlyThen = false;
    } moments[] = {
        {"at once", KillAt::Time, 0},
        {"after 5 ms", KillAt::Time, 5},
        {"after 30 ms", KillAt::Time, 30},
        {"after 120 ms", KillAt::Time, 120},
        {"once the file grew", KillAt::Grown, -1},
        {"while the old bytes are overwritten", KillAt::Overwritten, -1},
        {"once every byte is new", KillAt::Written, -1},
        {"at the file's sync", KillAt::AtSync, -1},
        {"at the file's sync, its disk turned read-only by an error then", KillAt::AtSync, -1, true},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        const std::string folder = temp.filePath(way.name).toStdString();
        const std::string state = temp.filePath(QString(way.name) + " state").toStdString();
        fs::create_directory(folder);
        fs::create_directory(state);
        fs::permissions(state, fs::perms::all | fs::perms::sticky_bit);
        const testsupport::StateHome home(state);
        const std::string kept = (fs::path(state) / "varosk" / "kept").string();
        const std::string file = (fs::path(folder) / "Big_WIRE.prj").string();
        std::optional<testsupport::LesserFileSystem> noModes;
        if (!way.folderRefuses)
            noModes.emplace(testsupport::FileSystemLacks{.modes = true});
        bool sawOld = false;
        bool sawTorn = false;
        for (const auto& moment : moments) {
            SCOPED_TRACE(moment.name);
            fs::permissions(folder, fs::perms::all);
            Write(file, old);
            fs::permissions(file, way.folderRefuses ? fs::perms::owner_read | fs::perms::owner_write |
                                                          fs::perms::group_read | fs::perms::group_write |
                                                          fs::perms::others_read | fs::perms::others_write
                                                    : fs::perms::owner_read | fs::perms::owner_write |
                                                          fs::perms::group_read);
            if (way.folderRefuses)
                fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec |
                                            fs::perms::group_read | fs::perms::group_exec |
                                            fs::perms::others_read | fs::perms::others_exec);
            const testsupport::ChildEnd end = testsupport::InChild(
                [&] {
                    if (way.folderRefuses && root && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                        return std::string("no such user");
                    KillAtStage(moment.stage);
                    const std::error_code error = plat::WriteUserFile(file, bytes);
                    return error ? plat::LastFileError() : std::string("saved");
                },
                std::chrono::milliseconds(moment.ms));
            if (end.exited) {
                EXPECT_EQ("saved", end.told);
            }
            // As the saver: the copies and records are theirs.
            std::optional<testsupport::Unprivileged> saver;
            if (way.folderRefuses)
                saver.emplace();
            const std::string now = Read(file);
            Seen().clear();
            const plat::WriterCalls calls = plat::FileSystemCalls();
            plat::FileSystemCalls().fsync = moment.readOnlyThen ? ReadOnlySync : SyncSeen;
            plat::FileSystemCalls().unlinkat = UnlinkSeen;
            const std::vector<plat::KeptCopy> offered = plat::FindKeptCopies(file);
            plat::FileSystemCalls() = calls;
            // New bytes a stopped save wrote whole may be in memory alone: the copy goes only once the
            // file is synced, through the descriptor it was read by; a sync that fails keeps it.
            if (moment.stage == KillAt::Written || moment.stage == KillAt::AtSync) {
                EXPECT_EQ(Runs(bytes), Runs(now));
                const std::vector<std::string> seen =
                    moment.readOnlyThen ? std::vector<std::string>{"the file's sync refused"}
                                        : std::vector<std::string>{"the file synced", "the copy removed"};
                EXPECT_EQ(seen, Seen());
            }
            if (moment.readOnlyThen) {
                EXPECT_EQ(2u, KeptNames(kept).size());
                EXPECT_TRUE(plat::FindKeptCopies(file).empty());
            }
            if (now == old) {
                sawOld = true;
                // The file was not touched: a copy made of it is no loss and went unasked.
                EXPECT_TRUE(offered.empty());
            } else if (now != bytes) {
                sawTorn = true;
                EXPECT_EQ(1u, offered.size());
            }
            for (const plat::KeptCopy& copy : offered) {
                EXPECT_EQ(file, copy.file);
                EXPECT_EQ(old, Read(copy.copy));
                EXPECT_EQ(plat::KeptCopy::State::Offered, copy.state);
                EXPECT_EQ(kept, fs::path(copy.copy).parent_path().string());
                EXPECT_EQ(plat::KeptCopyEnd::What::Done, plat::RestoreKeptCopy(copy).what);
                EXPECT_EQ(old, Read(file));
            }
            EXPECT_EQ(std::vector<std::string>{}, KeptNames(folder));
            EXPECT_EQ(std::vector<std::string>{}, KeptNames(kept));
        }
        fs::permissions(folder, fs::perms::all);
        EXPECT_TRUE(sawOld);
        EXPECT_TRUE(sawTorn);
    }
}

TEST(FileStampTest, TwoCopiesThatSaveOneFileInPlaceAtOnceTakeTurns)
{
    // Two copies of the program read one file with a second name and save it at the same moment:
    // the later one finds the earlier one's bytes and asks about them as about any change (No), so
    // the file is one save's bytes whole, and no save is told done whose bytes it does not hold.
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const std::string folder = temp.filePath("team").toStdString();
    fs::create_directory(folder);
    const testsupport::StateHome home(temp.filePath("state").toStdString());
    const std::string kept = temp.filePath("state/varosk/kept").toStdString();
    const std::string file = folder + "/Big_WIRE.prj";
    std::string changed = plat::LoadString(62850);
    changed.replace(changed.find("%s"), 2, file);
    const std::string old(4u << 20, 'o');
    const std::string saves[] = {std::string(6u << 20, 'a'), std::string(5u << 20, 'b')};
    Write(file, old);
    fs::create_hard_link(file, folder + "/Second_WIRE.prj");
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Write(file, old);
        int ready[2];
        int go[2];
        ASSERT_EQ(0, ::pipe(ready));
        ASSERT_EQ(0, ::pipe(go));
        const auto copy = [&](int which) {
            return testsupport::StartChild([&, which] {
                FileStamps stamps;
                stamps.Renew(file);
                plat::MessageBoxRecorder boxes;
                boxes.Answer(IDNO);
                char start = 0;
                if (::write(ready[1], "r", 1) != 1 || ::read(go[0], &start, 1) != 1)
                    return std::string("no start");
                const FileAct act =
                    stamps.Save(file, SaveTexts{}, [&] { return !plat::WriteUserFile(file, saves[which]); });
                std::string told = act == FileAct::Done       ? "done"
                                   : act == FileAct::Declined ? "declined"
                                                              : "refused";
                for (const std::string& text : boxes.Texts())
                    told += "\n" + text;
                return told;
            });
        };
        const testsupport::StartedChild first = copy(0);
        const testsupport::StartedChild second = copy(1);
        // Only the children hold it open now: one that ended early is not waited for.
        ::close(ready[1]);
        char said[2] = {};
        EXPECT_EQ(2, ::read(ready[0], said, 1) + ::read(ready[0], said + 1, 1));
        EXPECT_EQ(2, ::write(go[1], "gg", 2));
        const std::string told[] = {testsupport::EndOf(first).told, testsupport::EndOf(second).told};
        for (int fd : {ready[0], go[0], go[1]})
            ::close(fd);
        const std::string now = Read(file);
        const int done = told[0] == "done" ? 0 : 1;
        EXPECT_EQ("done", told[done]);
        EXPECT_EQ("declined\n" + changed, told[1 - done]);
        EXPECT_EQ(Runs(saves[done]), Runs(now));
        EXPECT_EQ(Runs(now), Runs(Read(folder + "/Second_WIRE.prj")));
        EXPECT_EQ(std::vector<std::string>{}, KeptNames(folder));
        EXPECT_EQ(std::vector<std::string>{}, KeptNames(kept));
    }
}

TEST(FileStampTest, ASaveAsksWithNothingHeldAndMeetsWhatAnotherCopySavedMeanwhileAsAChange)
{
    // One copy of the program asks its question about the file (a consent of its own, left open),
    // while another copy saves the same file. A question on screen holds nothing: the other save is
    // done meanwhile, whether it replaces the file or writes into it; once answered, the first save
    // meets those bytes as any change (No) and is never told done over them.
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const testsupport::StateHome home(temp.filePath("state").toStdString());
    const std::string file = temp.filePath("Mill_WIRE.prj").toStdString();
    std::string changed = plat::LoadString(62850);
    changed.replace(changed.find("%s"), 2, file);
    const std::string old(1u << 20, 'o');
    const std::string replacing(2u << 20, 'r');
    const std::string inPlace(3u << 20, 'p');
    const struct {
        const char* name;
        bool asksInPlace; // the copy that asks writes into the file; the other replaces it
    } cases[] = {
        {"the asking copy replaces, the other writes in place", false},
        {"the asking copy writes in place, the other replaces", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write(file, old);
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        int paused[2];
        int resume[2];
        ASSERT_EQ(0, ::pipe(paused));
        ASSERT_EQ(0, ::pipe(resume));
        const auto save = [&](const std::string& bytes, bool lacksModes, bool pauses) {
            return testsupport::StartChild([&, lacksModes, pauses] {
                std::optional<testsupport::LesserFileSystem> lesser;
                if (lacksModes)
                    lesser.emplace(testsupport::FileSystemLacks{.modes = true});
                FileStamps stamps;
                stamps.Renew(file);
                plat::MessageBoxRecorder boxes;
                boxes.Answer(IDNO);
                bool asked = false;
                const FileAct act = stamps.Save(file, SaveTexts{}, [&] {
                    char go = 0;
                    const plat::WriteConsent pause(file, [&] {
                        if (!pauses || asked)
                            return true;
                        asked = true;
                        return ::write(paused[1], "p", 1) == 1 && ::read(resume[0], &go, 1) == 1;
                    });
                    return !plat::WriteUserFile(file, bytes);
                });
                std::string told = act == FileAct::Done       ? "done"
                                   : act == FileAct::Declined ? "declined"
                                                              : "refused";
                for (const std::string& text : boxes.Texts())
                    told += "\n" + text;
                return told;
            });
        };
        const std::string& asking = c.asksInPlace ? inPlace : replacing;
        const std::string& other = c.asksInPlace ? replacing : inPlace;
        const testsupport::StartedChild first = save(asking, c.asksInPlace, true);
        char said = 0;
        ASSERT_EQ(1, ::read(paused[0], &said, 1));
        // The other save ends while the question is open.
        EXPECT_EQ("done", testsupport::EndOf(save(other, !c.asksInPlace, false)).told);
        EXPECT_EQ(Runs(other), Runs(Read(file)));
        EXPECT_EQ(1, ::write(resume[1], "g", 1));
        EXPECT_EQ("declined\n" + changed, testsupport::EndOf(first).told);
        for (int fd : {paused[0], paused[1], resume[0], resume[1]})
            ::close(fd);
        EXPECT_EQ(Runs(other), Runs(Read(file)));
        EXPECT_EQ(std::vector<std::string>{}, KeptNames(temp.path().toStdString()));
        EXPECT_EQ(std::vector<std::string>{}, KeptNames(temp.filePath("state/varosk/kept").toStdString()));
    }
}

TEST(FileStampTest, ASaveThatMeetsAFileAnotherCopyHoldsAsksWithinSecondsWhetherToWaitAgain)
{
    // Another copy of the program holds the file (here for a minute): the save waits a few seconds
    // without a word, then names the file and asks. Cancel gives the save up with nothing written;
    // Retry waits again, and once the other copy lets go, the save is done.
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const testsupport::StateHome home(temp.filePath("state").toStdString());
    const std::string file = temp.filePath("Mill_WIRE.prj").toStdString();
    const std::string busy = plat::LoadStringFilled(63003, {file});
    // On an SMB share, the held file cannot even be read meanwhile (the save's check reads it): the
    // other copy is another descriptor of this process there, as the share's rules are kept here.
    // A load shares its hold with other reads and waits for a save of another copy as saves wait for
    // each other, so it never reads a save in place half written.
    const std::string busyRead = plat::LoadStringFilled(63020, {file});
    const struct {
        const char* name;
        bool inPlace;
        int answer;
        bool smb = false;
        bool load = false;
    } cases[] = {
        {"a load, Cancel", false, IDCANCEL, false, true},
        {"a load, Retry once the other lets go", false, IDRETRY, false, true},
        {"SMB, a load, Retry once the other lets go", false, IDRETRY, true, true},
        {"replaced, Cancel", false, IDCANCEL},
        {"in place, Cancel", true, IDCANCEL},
        {"replaced, Retry once the other lets go", false, IDRETRY},
        {"in place, Retry once the other lets go", true, IDRETRY},
        {"SMB, replaced, Cancel", false, IDCANCEL, true},
        {"SMB, in place, Retry once the other lets go", true, IDRETRY, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write(file, "ours");
        if (c.inPlace)
            fs::create_hard_link(file, file + ".second");
        FileStamps stamps;
        stamps.Renew(file);
        std::optional<testsupport::LesserFileSystem> share;
        testsupport::StartedChild holder;
        int heldHere = -1;
        if (c.smb) {
            share.emplace(testsupport::FileSystemLacks{.locksAreMandatory = true});
            heldHere = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_EQ(0, plat::FileSystemCalls().flock(heldHere, LOCK_EX));
        } else {
            int held[2];
            ASSERT_EQ(0, ::pipe(held));
            holder = testsupport::StartChild([&] {
                const int fd = ::open(file.c_str(), O_RDONLY);
                if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::write(held[1], "h", 1) != 1)
                    return std::string("not held");
                ::sleep(60);
                return std::string("held");
            });
            ::close(held[1]);
            char said = 0;
            ASSERT_EQ(1, ::read(held[0], &said, 1));
            ::close(held[0]);
        }
        const auto letGo = [&] {
            if (heldHere >= 0) {
                plat::FileSystemCalls().flock(heldHere, LOCK_UN);
                ::close(heldHere);
                heldHere = -1;
            }
            if (holder.pid > 0)
                ::kill(holder.pid, SIGKILL);
        };
        plat::MessageBoxRecorder boxes;
        boxes.AnswerWith([&] {
            if (c.answer == IDRETRY)
                letGo();
            return c.answer;
        });
        std::string loaded;
        std::error_code loadError;
        const FileAct act =
            c.load ? FileAct::Done
                   : stamps.Save(file, SaveTexts{}, [&] { return !plat::WriteUserFile(file, "mine"); });
        if (c.load)
            loadError = plat::ReadUserFile(file, loaded);
        letGo();
        share.reset();
        if (holder.pid > 0)
            (void)testsupport::EndOf(holder);
        ASSERT_EQ(1u, boxes.Shown().size());
        EXPECT_EQ(c.load ? busyRead : busy, boxes.Shown()[0].text);
        EXPECT_EQ(MB_RETRYCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2, boxes.Shown()[0].flags);
        if (c.load) {
            EXPECT_EQ(c.answer == IDRETRY ? std::error_code()
                                          : std::make_error_code(std::errc::operation_canceled),
                      loadError);
            EXPECT_EQ(c.answer == IDRETRY ? "ours" : "", loaded);
            continue;
        }
        EXPECT_EQ(c.answer == IDRETRY ? FileAct::Done : FileAct::Declined, act);
        EXPECT_EQ(c.answer == IDRETRY ? "mine" : "ours", Read(file));
        EXPECT_EQ(std::vector<std::string>{}, KeptNames(temp.filePath("state/varosk/kept").toStdString()));
        fs::remove(file + ".second");
    }
}

TEST(FileStampTest, AnInterruptedSaveIsOfferedBackAndNothingIsRemovedUnasked)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const OwnerWritesOnly mask;
    const std::string root = temp.path().toStdString();
    const std::string folder = root + "/team";
    const std::string elsewhere = root + "/elsewhere";
    fs::create_directory(folder);
    fs::create_directory(elsewhere);
    // A team's folder, which others may write (where the test runs as root, set-gid and of a group
    // that has members).
    constexpr gid_t team = 65534;
    if (::geteuid() == 0) {
        fs::permissions(root, fs::perms::all | fs::perms::sticky_bit);
        ASSERT_EQ(0, ::chown(folder.c_str(), 0, team));
    }
    ASSERT_EQ(0, ::chmod(folder.c_str(), ::geteuid() == 0 ? 02775 : 0777));
    const testsupport::StateHome home(root + "/state");
    const std::string kept = root + "/state/varosk/kept";
    fs::create_directories(kept);
    ASSERT_EQ(0, ::chmod(kept.c_str(), 0700));
    const std::string file = folder + "/WireRodMill_WIRE.prj";
    const std::string other = folder + "/Other_WIRE.prj";
    const pid_t endedProcess = EndedProcess();
    const std::string mark = plat::ProcessMark(endedProcess);
    // The save grew the file: it wrote the part past the old end, and was stopped before it wrote
    // over the old bytes.
    const std::string old = "<Process>the old process</Process>";
    const std::string written = "<Process>the new process, and a longer one</Process>";
    const std::string torn = old + written.substr(old.size());
    const std::string name = std::string(kKeptPrefix) + mark + "-0";
    const std::string copy = kept + "/" + name;
    const std::string record = copy + ".record";
    const std::string told = copy + ".told";
    const StoppedSave save{file, old, written, mark, endedProcess};
    const auto stopped = [&] {
        ForgetKeptCopiesAsked();
        Write(file, torn);
        Write(copy, old);
        Write(record, save.Record(name).Bytes());
    };
    // Another account's copy of the program saves the file, with a folder of its own for its copies.
    const auto SaveAsAnotherAccount = [&](const std::string& path, const std::string& bytes) {
        const testsupport::ChildEnd end = testsupport::InChild([&] {
            const testsupport::StateHome theirs(root + "/their state");
            const std::error_code error = plat::WriteUserFile(path, bytes);
            return error ? plat::LastFileError() : std::string("saved");
        });
        EXPECT_EQ("saved", end.told);
    };
    const auto clear = [&] {
        for (const std::string& left : KeptNames(kept))
            fs::remove(kept + "/" + left);
    };

    // What the user is asked, and what each answer leaves; the open of another file asks nothing, and
    // neither does the open of the file once asked at this start.
    struct Answer {
        const char* name;
        int answer;
        std::string fileAfter;
        bool keptAfter;
    };
    const Answer answers[] = {
        {"put the kept version back", IDYES, old, false},
        {"keep the file as it is", IDNO, torn, false},
        {"decide later", IDCANCEL, torn, true},
    };
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.name);
        stopped();
        plat::MessageBoxRecorder boxes;
        OfferKeptCopies(other);
        EXPECT_TRUE(boxes.Shown().empty());
        boxes.Answer(a.answer);
        OfferKeptCopies();
        ASSERT_EQ(1u, boxes.Shown().size());
        EXPECT_EQ(plat::LoadStringFilled(62997, {file, copy}), boxes.Shown()[0].text);
        EXPECT_EQ(MB_YESNOCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON3, boxes.Shown()[0].flags);
        EXPECT_EQ(a.fileAfter, Read(file));
        EXPECT_EQ(a.keptAfter, fs::exists(copy) && fs::exists(record));
        boxes.Clear();
        OfferKeptCopies(file);
        EXPECT_TRUE(boxes.Shown().empty());
        // Asked again at the next start, or at the open of the file then.
        ForgetKeptCopiesAsked();
        OfferKeptCopies(file);
        EXPECT_EQ(a.keptAfter ? 1u : 0u, boxes.Shown().size());
        clear();
    }

    // A save of an earlier boot of this machine (a power cut) ended with it: its copy is offered.
    const std::string earlierBoot = [&] {
        std::string ofBoot = mark;
        const std::size_t boot = ofBoot.find('-') + 1;
        const char digit = ofBoot[boot] == 'f' ? 'e' : 'f';
        return ofBoot.replace(boot, 32, std::string(32, digit));
    }();
    if (!plat::MachineId().empty()) {
        stopped();
        plat::KeptRecord ofBoot = save.Record(name);
        ofBoot.mark = earlierBoot;
        Write(record, ofBoot.Bytes());
        plat::MessageBoxRecorder boxes;
        boxes.Answer(IDYES);
        OfferKeptCopies();
        ASSERT_EQ(1u, boxes.Shown().size());
        EXPECT_EQ(plat::LoadStringFilled(62997, {file, copy}), boxes.Shown()[0].text);
        EXPECT_EQ(old, Read(file));
        EXPECT_FALSE(fs::exists(copy) || fs::exists(record));
    } else {
        std::cout << "this machine has no id: a save of an earlier boot left out\n";
    }

    // What the file holds once the save stopped decides, whatever file system it is on and whoever
    // wrote it since: the bytes the save was writing, whole (it was stopped once they were on the
    // disk) or the old ones whole need no question; its torn bytes in a file made anew (a disk
    // mounted again that numbers its files afresh, a copy made back) are still offered; anything else
    // is told once, with where the copy is, and never written into, with marks on files or without.
    const auto inPlace = [&](const std::string& bytes) {
        const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(static_cast<ssize_t>(bytes.size()), ::write(fd, bytes.data(), bytes.size()));
        ::close(fd);
    };
    // A save that made the file shorter, cut by a power failure during its sync: the disk holds the
    // new bytes, the rest of the block they end in zeroed, and the old bytes after, at the old length
    // (ext4, XFS and btrfs without copy-on-write, blocks of any size).
    const auto repeated = [](const std::string& unit, std::size_t size) {
        std::string bytes;
        while (bytes.size() < size)
            bytes += unit;
        return bytes.substr(0, size);
    };
    const std::string longOld = repeated("<Roll>the old pass</Roll>", 40000);
    const std::string shortNew = repeated("<Roll>a new pass</Roll>", 10000);
    const auto shorterSaveCut = [&](std::size_t block) {
        const std::size_t end = (shortNew.size() + block - 1) / block * block;
        Write(copy, longOld);
        Write(record, StoppedSave{file, longOld, shortNew, mark, endedProcess}.Record(name).Bytes());
        Write(file, shortNew + std::string(end - shortNew.size(), '\0') + longOld.substr(end));
    };
    // The old bytes of a save that made the file longer put back (Yes at a start), cut by a power
    // failure during the sync of the cut: what the disk holds past the old end is what the put-back
    // synced there before it cut the file.
    const std::string shortOld = repeated("<Roll>the old pass</Roll>", 1000);
    const std::string longNew = repeated("<Roll>a new pass</Roll>", 3000);
    PowerCutState() = root + "/disk";
    const auto putBackCut = [&] {
        Write(copy, shortOld);
        Write(record, StoppedSave{file, shortOld, longNew, mark, endedProcess}.Record(name).Bytes());
        Write(file, shortOld + longNew.substr(shortOld.size()));
        const testsupport::ChildEnd end = testsupport::InChild([&] {
            OnTheDisk() = Read(file);
            plat::FileSystemCalls().fsync = SyncToTheDisk;
            plat::FileSystemCalls().ftruncate = CutAndLosePower;
            plat::MessageBoxRecorder answers;
            answers.Answer(IDYES);
            OfferKeptCopies();
            return std::string("put back");
        });
        EXPECT_EQ(SIGKILL, end.signal);
        Write(file, Read(PowerCutState()));
    };
    // A save that made the file longer, cut on a compressed disk (btrfs): its new length and first
    // pages reached the disk, the part past the old end did not; and the old bytes of a save that made
    // the file shorter put back, cut there the same way.
    const std::string smaller = repeated("<Roll>the old pass</Roll>", 100000);
    const std::string larger = repeated("<Roll>a new pass</Roll>", 300000);
    const auto compressedCut = [&](const std::string& from, const std::string& to, std::size_t newPages) {
        Write(copy, from);
        Write(record, StoppedSave{file, from, to, mark, endedProcess}.Record(name).Bytes());
        const std::string shorter = from.size() < to.size() ? from : to;
        Write(file, to.substr(0, newPages) + shorter.substr(newPages) +
                        std::string(std::max(from.size(), to.size()) - shorter.size(), '\0'));
    };
    enum class Then { Removed, Offered, Told };
    const struct {
        const char* name;
        std::function<void()> since;
        Then then;
        std::string fileAfterYes;
    } holds[] = {
        {"the new bytes whole", [&] { Write(file, written); }, Then::Removed, written},
        {"the old bytes whole", [&] { Write(file, old); }, Then::Removed, old},
        {"its torn bytes in a file made anew",
         [&] {
             Write(elsewhere + "/copied.prj", torn);
             fs::remove(file);
             fs::copy_file(elsewhere + "/copied.prj", file);
         },
         Then::Offered, old},
        {"a shorter save cut during its sync, zeros to a 1 KiB block's end", [&] { shorterSaveCut(1024); },
         Then::Offered, longOld},
        {"a shorter save cut during its sync, zeros to a 4 KiB block's end", [&] { shorterSaveCut(4096); },
         Then::Offered, longOld},
        {"the old bytes of a longer save put back, cut during the sync of the cut", putBackCut, Then::Offered,
         shortOld},
        {"a longer save cut on a compressed disk: new pages, the old bytes to the old end, zeros to the new",
         [&] { compressedCut(smaller, larger, 8192); }, Then::Offered, smaller},
        {"the old bytes of a shorter save put back, cut on a compressed disk: zeros from its end on",
         [&] { compressedCut(larger, smaller, smaller.size()); }, Then::Offered, larger},
        // Its save took the stopped save's copy as the file's old contents, and ended whole.
        {"saved whole by this program",
         [&] {
             plat::MessageBoxRecorder later;
             later.Answer(IDCANCEL);
             OfferKeptCopies();
             ASSERT_FALSE(plat::WriteUserFile(file, "saved whole"));
             ForgetKeptCopiesAsked();
         },
         Then::Removed, "saved whole"},
        {"saved whole by another account's copy of the program",
         [&] { SaveAsAnotherAccount(file, "saved whole"); }, Then::Told, "saved whole"},
        {"saved whole by another program, replacing it",
         [&] {
             Write(file + ".new", "saved whole");
             fs::rename(file + ".new", file);
         },
         Then::Told, "saved whole"},
        {"written whole in place by a plain program (cp, rsync --inplace)", [&] { inPlace("saved whole"); },
         Then::Told, "saved whole"},
        {"written in place with the torn length kept", [&] { inPlace(std::string(torn.size(), 'x')); },
         Then::Told, std::string(torn.size(), 'x')},
        {"made anew by another computer, which took the torn file's inode number",
         [&] { inPlace("the colleague's version"); }, Then::Told, "the colleague's version"},
    };
    // A copy is told once on a disk without a rename that never replaces too.
    const struct {
        const char* name;
        testsupport::FileSystemLacks lacks;
    } disks[] = {
        {"", {}},
        {", on a disk without user attributes", {.attributes = true}},
        {", on exFAT through FUSE",
         {.unnamedFiles = true, .links = true, .renameNoReplace = true, .attributes = true}},
    };
    for (const auto& disk : disks) {
        for (const auto& h : holds) {
            SCOPED_TRACE(std::string(h.name) + disk.name);
            const testsupport::LesserFileSystem lesser(disk.lacks);
            stopped();
            h.since();
            for (int start = 0; start < 2; ++start) {
                ForgetKeptCopiesAsked();
                plat::MessageBoxRecorder boxes;
                boxes.Answer(IDYES);
                OfferKeptCopies();
                OfferKeptCopies(file);
                // Told once: a later start says nothing more of it.
                std::vector<std::string> expected;
                if (h.then == Then::Offered && start == 0)
                    expected = {plat::LoadStringFilled(62997, {file, copy})};
                if (h.then == Then::Told && start == 0)
                    expected = {plat::LoadStringFilled(63019, {file, copy, told})};
                EXPECT_EQ(expected, boxes.Texts());
            }
            EXPECT_EQ(h.fileAfterYes, Read(file));
            const std::vector<std::string> left = h.then == Then::Told
                                                      ? std::vector<std::string>{name, name + ".told"}
                                                      : std::vector<std::string>{};
            EXPECT_EQ(left, KeptNames(kept));
            if (h.then == Then::Told) {
                EXPECT_EQ(old, Read(copy));
            }
            clear();
        }
    }

    // A colleague moves the team's file away and puts a link to the user's private file at its name,
    // or another file; or another copy of the program saves the file whole: before the next start,
    // the user is told where the copy is; while the user is asked, Yes writes nothing and says so.
    const std::string profile = elsewhere + "/profile";
    const struct {
        const char* name;
        std::function<void()> put;
        std::string atTheName;
    } moved[] = {
        {"a link to a private file",
         [&] {
             fs::rename(file, folder + "/Moved_WIRE.prj");
             fs::create_symlink(profile, file);
         },
         "PATH=/home/user/bin"},
        {"another file",
         [&] {
             fs::rename(file, folder + "/Moved_WIRE.prj");
             Write(file, "another file");
         },
         "another file"},
        {"a whole save by another account's copy of the program",
         [&] {
             fs::copy_file(file, folder + "/Moved_WIRE.prj");
             SaveAsAnotherAccount(file, "saved by another copy");
         },
         "saved by another copy"},
    };
    for (const auto& m : moved) {
        for (const bool whileAsked : {false, true}) {
            SCOPED_TRACE(std::string(m.name) + (whileAsked ? ", while asked" : ", before the start"));
            stopped();
            Write(profile, "PATH=/home/user/bin");
            plat::MessageBoxRecorder boxes;
            if (whileAsked) {
                boxes.AnswerWith([&] {
                    m.put();
                    return IDYES;
                });
            } else {
                m.put();
            }
            OfferKeptCopies();
            const std::vector<std::string> expected =
                whileAsked ? std::vector<std::string>{plat::LoadStringFilled(62997, {file, copy}),
                                                      plat::LoadStringFilled(62998, {file, copy}) + "\n" +
                                                          plat::LoadStringFilled(63004, {file})}
                           : std::vector<std::string>{plat::LoadStringFilled(63019, {file, copy, told})};
            EXPECT_EQ(expected, boxes.Texts());
            EXPECT_EQ("PATH=/home/user/bin", Read(profile));
            EXPECT_EQ(m.atTheName, Read(file));
            EXPECT_EQ(torn, Read(folder + "/Moved_WIRE.prj"));
            EXPECT_EQ(old, Read(copy));
            fs::remove(file);
            fs::rename(folder + "/Moved_WIRE.prj", file);
            clear();
        }
    }

    // A file that cannot be reached or read at a start (its disk not mounted, its folder away, no
    // access) is not judged: nothing is said, and the next start that reaches it offers the copy.
    TheFile() = file;
    const struct {
        const char* name;
        std::function<void()> away;
        std::function<void()> back;
    } outOfReach[] = {
        {"its folder away, as on a disk not mounted", [&] { fs::rename(folder, root + "/team.away"); },
         [&] { fs::rename(root + "/team.away", folder); }},
        {"no access to it", [] { plat::FileSystemCalls().openat = RefusedOpenOfTheFile; },
         [] { plat::FileSystemCalls() = plat::SystemCalls(); }},
        {"a read of it that fails",
         [&] {
             TheFileInode() = Inode(file);
             plat::FileSystemCalls().pread = FailedReadOfTheFile;
         },
         [] { plat::FileSystemCalls() = plat::SystemCalls(); }},
    };
    for (const auto& o : outOfReach) {
        SCOPED_TRACE(o.name);
        stopped();
        o.away();
        plat::MessageBoxRecorder boxes;
        OfferKeptCopies();
        OfferKeptCopies(file);
        o.back();
        EXPECT_EQ(std::vector<std::string>{}, boxes.Texts());
        EXPECT_EQ((std::vector<std::string>{name, name + ".record"}), KeptNames(kept));
        ForgetKeptCopiesAsked();
        boxes.Answer(IDYES);
        OfferKeptCopies();
        EXPECT_EQ(std::vector<std::string>{plat::LoadStringFilled(62997, {file, copy})}, boxes.Texts());
        EXPECT_EQ(old, Read(file));
        EXPECT_EQ(std::vector<std::string>{}, KeptNames(kept));
    }

    // While the user is asked, another copy of the program may put the copy back, or another save of
    // the file may stop in it too: Yes and No look again, keep the only whole version there is, and
    // say what the file holds now.
    const std::string anotherMix = "<Process>another save" + torn.substr(21);
    const auto syncFails = [](int error) {
        return [error] {
            SyncError() = error;
            plat::FileSystemCalls().fsync = FailingSync;
        };
    };
    // The old bytes written, and the zeros past them before the cut that was not synced.
    const auto syncFailure = [&](int error) {
        return plat::LoadStringFilled(63170, {file, copy, plat::LoadString(63055)}) + "\n" +
               std::error_code(error, std::generic_category()).message();
    };
    const std::string oldAndZeros = old + std::string(torn.size() - old.size(), '\0');
    const struct {
        const char* name;
        int answer;
        std::function<void()> meanwhile;
        std::string told;
        std::string fileAfter;
        bool keptAfter;
    } meanwhile[] = {
        {"No, another stopped save left another mix", IDNO, [&] { Write(file, anotherMix); },
         plat::LoadStringFilled(63052, {file, copy, plat::LoadString(63056)}), anotherMix, true},
        {"No, the file cannot be read now", IDNO,
         [&] {
             TheFileInode() = Inode(file);
             plat::FileSystemCalls().pread = FailedReadOfTheFile;
         },
         plat::LoadStringFilled(63052, {file, copy, plat::LoadString(63057)}), torn, true},
        {"No, the copy put back by another copy of the program", IDNO,
         [&] {
             Write(file, old);
             fs::remove(copy);
             fs::remove(record);
         },
         plat::LoadStringFilled(63051, {copy, file, plat::LoadString(63054)}), old, false},
        // The put-back fails once it wrote into the file (its sync, as a disk's error or a full disk
        // fails it, or the copy's removal): the copy stays, and the user is told what the file holds.
        {"Yes, the file's sync fails (EIO)", IDYES, syncFails(EIO), syncFailure(EIO), oldAndZeros, true},
        {"Yes, the file's sync fails (EROFS)", IDYES, syncFails(EROFS), syncFailure(EROFS), oldAndZeros,
         true},
        {"Yes, the file's sync fails (ENOSPC)", IDYES, syncFails(ENOSPC), syncFailure(ENOSPC), oldAndZeros,
         true},
        // On a copy-on-write disk without the room the put-back needs: nothing is written.
        {"Yes, on a copy-on-write disk without room", IDYES,
         [] {
             DiskType() = 0x9123683e;
             FreeByItsCount() = 0;
             plat::FileSystemCalls().fstatfs = DiskOfTheFile;
         },
         plat::LoadStringFilled(62998, {file, copy}) + "\n" + plat::LoadStringFilled(63110, {file, "65 KiB"}),
         torn, true},
        {"Yes, the copy cannot be removed once put back", IDYES,
         [] { plat::FileSystemCalls().unlinkat = FailingRemovalOfACopy; },
         plat::LoadStringFilled(63170, {file, copy, plat::LoadString(63054)}) + "\n" +
             std::error_code(EIO, std::generic_category()).message(),
         old, true},
        {"Yes, the copy taken over by a save that stopped too", IDYES,
         [&] {
             Write(file, anotherMix);
             fs::rename(copy, kept + "/" + kKeptPrefix + mark + "-1");
             fs::remove(record);
         },
         plat::LoadStringFilled(63051, {copy, file, plat::LoadString(63056)}), anotherMix, false},
    };
    for (const auto& m : meanwhile) {
        SCOPED_TRACE(m.name);
        stopped();
        plat::MessageBoxRecorder boxes;
        boxes.AnswerWith([&] {
            m.meanwhile();
            return m.answer;
        });
        OfferKeptCopies();
        plat::FileSystemCalls() = plat::SystemCalls();
        EXPECT_EQ((std::vector<std::string>{plat::LoadStringFilled(62997, {file, copy}), m.told}),
                  boxes.Texts());
        EXPECT_EQ(m.fileAfter, Read(file));
        EXPECT_EQ(m.keptAfter, fs::exists(copy) && fs::exists(record));
        if (m.keptAfter) {
            EXPECT_EQ(old, Read(copy));
        }
        clear();
    }

    // Two accounts' saves of the team's file stop one after the other: hers over the old bytes, his
    // over the mix hers left, each with its copy in a folder of its own. Whichever of them starts
    // first, his copy gives back her mix and hers the old bytes: a copy told of while the file held
    // his mix is offered again once it holds hers.
    if (::geteuid() == 0) {
        const std::string big(64 << 10, 'o');
        const std::string theirs = root + "/his state";
        const std::string theirKept = theirs + "/varosk/kept";
        fs::create_directory(theirs);
        ASSERT_EQ(0, ::chown(theirs.c_str(), 65534, 65534));
        ASSERT_EQ(0, ::chmod(theirs.c_str(), 0700));
        const auto asThem = [&](const std::function<std::string()>& act) {
            return testsupport::InChild([&] {
                const gid_t groups[] = {65534};
                if (::setgroups(1, groups) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
                    ::setresuid(65534, 65534, 65534) != 0)
                    return std::string("no such user");
                const testsupport::StateHome home(theirs);
                return act();
            });
        };
        const auto stoppedSave = [&](char byte, bool theirSave) {
            const auto save = [&] {
                KillAtStage(KillAt::Overwritten);
                const std::error_code e = plat::WriteUserFile(file, std::string(big.size(), byte));
                return e ? plat::LastFileError() : std::string("saved");
            };
            const testsupport::ChildEnd end = theirSave ? asThem(save) : testsupport::InChild(save);
            EXPECT_EQ(SIGKILL, end.signal) << end.told;
        };
        // A start of his, which answers Yes, and what it was told.
        const auto hisStart = [&] {
            return asThem([] {
                       plat::MessageBoxRecorder boxes;
                       boxes.Answer(IDYES);
                       OfferKeptCopies();
                       std::string told;
                       for (const std::string& text : boxes.Texts())
                           told += text + "\n";
                       return told;
                   })
                .told;
        };
        for (const bool herStartFirst : {true, false}) {
            SCOPED_TRACE(herStartFirst ? "hers starts first" : "his starts first");
            ForgetKeptCopiesAsked();
            Write(file, big);
            ASSERT_EQ(0, ::chmod(file.c_str(), 0666));
            stoppedSave('a', false);
            const std::string hersTorn = Read(file);
            stoppedSave('b', true);
            ASSERT_EQ(2u, KeptNames(kept).size());
            ASSERT_EQ(2u, KeptNames(theirKept).size());
            const std::string herCopy = kept + "/" + KeptNames(kept)[0];
            const std::string hisCopy = theirKept + "/" + KeptNames(theirKept)[0];
            plat::MessageBoxRecorder boxes;
            if (herStartFirst) {
                OfferKeptCopies();
                EXPECT_EQ(std::vector<std::string>{plat::LoadStringFilled(
                              63019, {file, herCopy, herCopy + ".told"})},
                          boxes.Texts());
                boxes.Clear();
            }
            EXPECT_EQ(plat::LoadStringFilled(62997, {file, hisCopy}) + "\n", hisStart());
            EXPECT_EQ(hersTorn, Read(file));
            ForgetKeptCopiesAsked();
            boxes.Answer(IDYES);
            OfferKeptCopies();
            EXPECT_EQ(std::vector<std::string>{plat::LoadStringFilled(62997, {file, herCopy})},
                      boxes.Texts());
            EXPECT_EQ(Runs(big), Runs(Read(file)));
            EXPECT_EQ(std::vector<std::string>{}, KeptNames(kept));
            EXPECT_EQ(std::vector<std::string>{}, KeptNames(theirKept));
        }
    } else {
        std::cout << "not root: two accounts' stopped saves left out\n";
    }

    // A restore stopped part way (at its first write into the file, or at the sync of the zeros past
    // the kept bytes before the file is cut to their length) leaves the copy it came from, which the
    // next start offers again; one stopped at the file's sync once cut leaves the file holding the
    // kept bytes, and nothing to offer. Never a copy of the bytes it wrote over.
    enum class Stop { FirstWrite, SyncBeforeCut, SyncOnceCut };
    const struct {
        const char* name;
        Stop at;
    } stops[] = {
        {"at its first write", Stop::FirstWrite},
        {"at the sync before its cut", Stop::SyncBeforeCut},
        {"at the file's sync once cut", Stop::SyncOnceCut},
    };
    for (const auto& stop : stops) {
        SCOPED_TRACE(stop.name);
        stopped();
        const testsupport::ChildEnd end = testsupport::InChild([&] {
            FileCut() = stop.at == Stop::SyncBeforeCut;
            if (stop.at != Stop::FirstWrite) {
                plat::FileSystemCalls().fsync = [](int fd) {
                    struct stat status {};
                    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && FileCut())
                        ::kill(::getpid(), SIGKILL);
                    return ::fsync(fd);
                };
                plat::FileSystemCalls().ftruncate = [](int fd, off_t size) {
                    FileCut() = true;
                    return ::ftruncate(fd, size);
                };
            } else {
                plat::FileSystemCalls().pwrite = [](int fd, const void* bytes, size_t count,
                                                    off_t at) -> ssize_t {
                    (void)!::pwrite(fd, bytes, count / 2, at);
                    ::kill(::getpid(), SIGKILL);
                    return -1;
                };
            }
            plat::MessageBoxRecorder answers;
            answers.Answer(IDYES);
            OfferKeptCopies();
            return std::string("put back");
        });
        EXPECT_EQ(SIGKILL, end.signal);
        ForgetKeptCopiesAsked();
        plat::MessageBoxRecorder boxes;
        boxes.Answer(IDYES);
        OfferKeptCopies();
        EXPECT_EQ(stop.at == Stop::SyncOnceCut
                      ? std::vector<std::string>{}
                      : std::vector<std::string>{plat::LoadStringFilled(62997, {file, copy})},
                  boxes.Texts());
        EXPECT_EQ(old, Read(file));
        EXPECT_EQ(std::vector<std::string>{}, KeptNames(kept));
    }

    // A save in place whose program ended while its question was on screen (the X connection broke)
    // never wrote a byte into the file: nothing is offered, after later saves of the file neither.
    {
        ForgetKeptCopiesAsked();
        Write(file, old);
        const testsupport::ChildEnd end = testsupport::InChild([&] {
            const plat::WriteConsent asked(file, [] {
                ::kill(::getpid(), SIGKILL);
                return true;
            });
            (void)plat::WriteUserFile(file, torn);
            return std::string("saved");
        });
        EXPECT_EQ(SIGKILL, end.signal);
        EXPECT_EQ(old, Read(file));
        EXPECT_FALSE(plat::WriteUserFile(file, "a later save"));
        EXPECT_FALSE(plat::WriteUserFile(file, "the latest save"));
        plat::MessageBoxRecorder boxes;
        OfferKeptCopies();
        OfferKeptCopies(file);
        EXPECT_EQ(std::vector<std::string>{}, boxes.Texts());
        EXPECT_EQ("the latest save", Read(file));
        EXPECT_EQ(std::vector<std::string>{}, KeptNames(kept));
    }

    // A save into the file that a stopped save left torn (the user answered Cancel at the start) keeps
    // that save's copy as the file's old contents and copies nothing of the torn bytes: stopped too,
    // or ending with the file's bytes as they were (no room for its new ones), the first save's copy is
    // still offered, and Yes gives back the old bytes.
    const struct {
        const char* name;
        std::function<std::string()> second;
    } seconds[] = {
        {"stopped as it wrote over the old bytes",
         [&] {
             const testsupport::ChildEnd end = testsupport::InChild([&] {
                 KillAtStage(KillAt::Overwritten);
                 (void)plat::WriteUserFile(file, std::string(9000, 's'));
                 return std::string("saved");
             });
             EXPECT_EQ(SIGKILL, end.signal);
             return std::string();
         }},
        {"stopped once every byte was new, before the file was cut",
         [&] {
             const testsupport::ChildEnd end = testsupport::InChild([&] {
                 KillAtStage(KillAt::Written);
                 (void)plat::WriteUserFile(file, std::string(9, 's'));
                 return std::string("saved");
             });
             EXPECT_EQ(SIGKILL, end.signal);
             return std::string();
         }},
        {"no room past the old bytes",
         [&] {
             const testsupport::LesserFileSystem full({});
             plat::FileSystemCalls().pwrite = [](int, const void*, size_t, off_t) -> ssize_t {
                 errno = ENOSPC;
                 return -1;
             };
             EXPECT_EQ(std::make_error_code(std::errc::no_space_on_device),
                       plat::WriteUserFile(file, torn + " and longer"));
             EXPECT_EQ(torn, Read(file));
             return std::string();
         }},
    };
    for (const auto& s : seconds) {
        SCOPED_TRACE(s.name);
        stopped();
        {
            plat::MessageBoxRecorder later;
            later.Answer(IDCANCEL);
            OfferKeptCopies();
            EXPECT_EQ(1u, later.Shown().size());
        }
        s.second();
        ForgetKeptCopiesAsked();
        plat::MessageBoxRecorder boxes;
        boxes.Answer(IDYES);
        OfferKeptCopies();
        ASSERT_EQ(1u, boxes.Shown().size());
        EXPECT_EQ(0u, boxes.Shown()[0].text.find(plat::LoadStringFilled(62997, {file, ""}).substr(0, 30)));
        EXPECT_EQ(old, Read(file));
        EXPECT_EQ(std::vector<std::string>{}, KeptNames(kept));
    }

    // A copy and its record in a folder others may write (a stopped save's, brought there) are
    // neither offered nor removed, whether the user has a folder of their own or not.
    for (const bool ownFolder : {true, false}) {
        SCOPED_TRACE(ownFolder ? "with a folder of one's own" : "without a folder of one's own");
        std::optional<testsupport::StateHome> none;
        if (!ownFolder)
            none.emplace(file + "/state"); // under a file: never a folder
        ForgetKeptCopiesAsked();
        Write(file, torn);
        const std::string beside = folder + "/" + name;
        Write(beside, old);
        Write(beside + ".record", save.Record(name).Bytes());
        plat::MessageBoxRecorder boxes;
        OfferKeptCopies();
        OfferKeptCopies(file);
        EXPECT_TRUE(boxes.Shown().empty());
        EXPECT_EQ(old, Read(beside));
        EXPECT_TRUE(fs::exists(beside + ".record"));
        EXPECT_EQ(torn, Read(file));
        fs::remove(beside);
        fs::remove(beside + ".record");
    }

    // Where the user has no folder of their own, a copy and its record beside the file in a folder of
    // the user's alone are found at the open of the file.
    {
        const testsupport::StateHome none(file + "/state");
        ForgetKeptCopiesAsked();
        const std::string alone = elsewhere + "/Alone_WIRE.prj";
        const std::string beside = elsewhere + "/" + name;
        const StoppedSave aloneSave{alone, old, written, mark, endedProcess};
        Write(alone, torn);
        Write(beside, old);
        Write(beside + ".record", aloneSave.Record(name).Bytes());
        plat::MessageBoxRecorder boxes;
        OfferKeptCopies();
        EXPECT_TRUE(boxes.Shown().empty());
        boxes.Answer(IDYES);
        OfferKeptCopies(alone);
        EXPECT_EQ(std::vector<std::string>{plat::LoadStringFilled(62997, {alone, beside})}, boxes.Texts());
        EXPECT_EQ(old, Read(alone));
        EXPECT_EQ(std::vector<std::string>{}, KeptNames(elsewhere));
    }

    // A record is outside input: one that is not the program's for this user, or whose save may still
    // run, is passed over and left as it is; one of the user's that is not as the writer writes it is
    // told once, with where it is, and left as it is, never sized from what it claims; a copy that
    // cannot be confirmed as its save's is told once, with where it is, and left as it is; what keeps
    // nothing the file lacks goes unasked.
    enum class Becomes { PassedOver, Told, Unreadable, Removed, Offered };
    struct Case {
        const char* name;
        std::function<void()> make;
        Becomes becomes;
        std::string toldCopy = {};   // where the told copy is, where not at its own name
        std::uintmax_t mostRead = 0; // where given, the most bytes of records a start reads
    };
    const auto with = [&](const std::function<void(plat::KeptRecord&)>& change) {
        plat::KeptRecord changed = save.Record(name);
        change(changed);
        return changed.Bytes();
    };
    const auto replaced = [&](const std::string& field, const std::string& value) {
        std::string bytes = save.Record(name).Bytes();
        const std::size_t at = bytes.find(std::string(1, '\0') + field + "=") + field.size() + 2;
        return bytes.replace(at, bytes.find('\0', at) - at, value);
    };
    const std::string firstFormCopy = folder + "/" + name;
    // A process that runs, whose number a process that has ended had before it.
    const std::string numberGivenAgain = [&] {
        std::string ofParent = plat::ProcessMark(::getppid());
        return ofParent.substr(0, ofParent.rfind('-') + 1) + "1";
    }();
    const Case cases[] = {
        {"another form", [&] { Write(record, "varosk kept copy 9" + save.Record(name).Bytes().substr(18)); },
         Becomes::Unreadable},
        {"the first form, its copy beside the file",
         [&] {
             Write(record,
                   RecordBytes({"varosk kept copy 1", mark, std::to_string(endedProcess), file, firstFormCopy,
                                std::to_string(old.size()), "2049", "12", plat::MachineId()}));
         },
         Becomes::Told, firstFormCopy},
        {"the third form, which names nothing of what its save wrote",
         [&] {
             Write(record, RecordBytes({"varosk kept copy 3", mark, std::to_string(endedProcess), file, name,
                                        std::to_string(old.size()), "2049", "0123456789abcdef", "12",
                                        plat::MachineId(), "", "", ""}));
         },
         Becomes::Told},
        {"no print of what was written",
         [&] {
             std::string bytes = save.Record(name).Bytes();
             Write(record, bytes.substr(0, bytes.find(std::string(1, '\0') + "written=") + 1));
         },
         Becomes::Unreadable},
        {"no end to the last field", [&] { Write(record, save.Record(name).Bytes().substr(0, 80)); },
         Becomes::Unreadable},
        {"a field twice",
         [&] { Write(record, save.Record(name).Bytes() + "file=" + elsewhere + "/profile" + '\0'); },
         Becomes::Unreadable},
        {"a length that is no number", [&] { Write(record, replaced("old", "34 :0123456789abcdef")); },
         Becomes::Unreadable},
        {"a hash that is no number", [&] { Write(record, replaced("old", "34:0123456789abcdeg")); },
         Becomes::Unreadable},
        {"a print with a piece more than its length has",
         [&] { Write(record, with([](plat::KeptRecord& r) { r.old.pieces.push_back(7); })); },
         Becomes::Unreadable},
        {"a relative file",
         [&] { Write(record, with([](plat::KeptRecord& r) { r.file = "team/x_WIRE.prj"; })); },
         Becomes::Unreadable},
        {"a file by way of ..",
         [&] {
             Write(record,
                   with([&](plat::KeptRecord& r) { r.file = folder + "/../team/WireRodMill_WIRE.prj"; }));
         },
         Becomes::Unreadable},
        {"a copy of another name",
         [&] {
             Write(kept + "/passwd", old);
             Write(record, with([](plat::KeptRecord& r) { r.copy = "passwd"; }));
         },
         Becomes::Unreadable},
        {"a copy in another folder",
         [&] { Write(record, with([&](plat::KeptRecord& r) { r.copy = elsewhere + "/" + name; })); },
         Becomes::Unreadable},
        {"a link in place of the record",
         [&] {
             Write(elsewhere + "/real.record", save.Record(name).Bytes());
             fs::create_symlink(elsewhere + "/real.record", record);
         },
         Becomes::PassedOver},
        {"a record the group may write",
         [&] {
             Write(record, save.Record(name).Bytes());
             fs::permissions(record, fs::perms::group_write, fs::perm_options::add);
         },
         Becomes::PassedOver},
        // Told of when its file held something else, or could not be read: a mix is offered again.
        {"a record already told of",
         [&] {
             Write(record, save.Record(name).Bytes());
             fs::rename(record, told);
         },
         Becomes::Offered},
        {"a length of a thousand terabytes", [&] { Write(record, replaced("old", "1000000000000000:")); },
         Becomes::Unreadable},
        {"a length of a thousand terabytes, the others cut as it would cut them",
         [&] { Write(record, replaced("written", "1000000000000000:")); }, Becomes::Unreadable},
        {"a state between of another count of pieces",
         [&] {
             Write(record, with([](plat::KeptRecord& r) {
                       r.between = {plat::BytesPrint{r.written.size + 5000, r.written.pieces}};
                   }));
         },
         Becomes::Unreadable},
        {"two states between",
         [&] { Write(record, with([](plat::KeptRecord& r) {
                         r.between = {r.old, r.old};
                     })); },
         Becomes::Unreadable},
        // Read no further than the first field that cannot be one, and told once.
        {"60 MiB of NUL bytes",
         [&] {
             Write(record, "");
             fs::resize_file(record, 60u << 20);
         },
         Becomes::Unreadable,
         {},
         1u << 20},
        {"longer than a record of its copy may be",
         [&] {
             Write(record, save.Record(name).Bytes());
             fs::resize_file(record, 65u << 20);
         },
         Becomes::Unreadable},
        // A stopped save of a file of gigabytes writes a record of tens of megabytes, which still reads.
        {"of a copy of gigabytes",
         [&] {
             constexpr std::uintmax_t kBig = (17ull << 29) + 4096; // 8.5 GiB and a page
             fs::resize_file(copy, kBig - 4096);
             Write(record, with([](plat::KeptRecord& r) {
                       r.old = plat::BytesPrint{kBig, std::vector<std::uint64_t>(kBig / 4096, 7)};
                       r.written = r.old;
                   }));
         },
         Becomes::Told},
        {"a save that runs (process 1)",
         [&] { Write(record, with([](plat::KeptRecord& r) { r.process = 1; })); }, Becomes::PassedOver},
        {"a save of another system, whose processes are not seen",
         [&] {
             Write(record, with([&](plat::KeptRecord& r) {
                       r.mark = "otherhost-0-0-" + std::to_string(endedProcess);
                   }));
         },
         Becomes::PassedOver},
        {"a save of another boot on a machine of this host's name but another id",
         [&] {
             Write(record, with([&](plat::KeptRecord& r) {
                       r.mark = earlierBoot;
                       r.machine = std::string(32, '0');
                   }));
         },
         Becomes::PassedOver},
        {"a save of another boot on a machine without an id",
         [&] {
             Write(record, with([&](plat::KeptRecord& r) {
                       r.mark = earlierBoot;
                       r.machine = "";
                   }));
         },
         Becomes::PassedOver},
        {"a save whose process number a running process has been given since",
         [&] {
             Write(record, with([&](plat::KeptRecord& r) {
                       r.mark = numberGivenAgain;
                       r.process = ::getppid();
                   }));
         },
         Becomes::Offered},
        {"a copy whose bytes are not those recorded",
         [&] {
             Write(record, save.Record(name).Bytes());
             std::string changed = old;
             changed[3] = 'X';
             Write(copy, changed);
         },
         Becomes::Told},
        {"a copy shorter than recorded",
         [&] {
             Write(copy, old.substr(0, 10));
             Write(record, save.Record(name).Bytes());
         },
         Becomes::Told},
        {"a link at the copy's name",
         [&] {
             Write(record, save.Record(name).Bytes());
             fs::rename(copy, elsewhere + "/Linked.txt");
             fs::create_symlink(elsewhere + "/Linked.txt", copy);
         },
         Becomes::Told},
        {"a file that holds the kept bytes",
         [&] {
             Write(file, old);
             Write(record, save.Record(name).Bytes());
         },
         Becomes::Removed},
        {"a record whose copy is gone",
         [&] {
             Write(record, save.Record(name).Bytes());
             fs::remove(copy);
         },
         Becomes::Removed},
        {"an empty record and copy of a save that ended",
         [&] {
             Write(record, "");
             Write(copy, "");
         },
         Becomes::Removed},
        // A save writes its record only once its copy is whole, and touches the file only after.
        {"a copy no record names", [&] { fs::remove(record); }, Becomes::Removed},
        // A save killed as it began its record leaves it empty; each copy goes with its record,
        // whichever the folder lists first.
        {"empty records and copies beside each other, in either order",
         [&] {
             fs::remove(copy);
             for (int attempt = 0; attempt < 8; ++attempt) {
                 const std::string each = kept + "/" + kKeptPrefix + mark + "-" + std::to_string(attempt);
                 Write(attempt % 2 ? each : each + ".record", "");
                 Write(attempt % 2 ? each + ".record" : each, "");
             }
         },
         Becomes::Removed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ForgetKeptCopiesAsked();
        Write(file, torn);
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
        Write(copy, old);
        fs::remove(record);
        c.make();
        const std::vector<std::string> before = KeptNames(kept);
        const std::string fileBefore = Read(file);
        plat::MessageBoxRecorder boxes;
        boxes.Answer(IDCANCEL);
        RecordBytesRead() = 0;
        if (c.mostRead != 0)
            plat::FileSystemCalls().pread = CountedRead;
        OfferKeptCopies(file);
        OfferKeptCopies();
        plat::FileSystemCalls() = plat::SystemCalls();
        if (c.mostRead != 0) {
            EXPECT_GT(c.mostRead, RecordBytesRead());
        }
        std::vector<std::string> toldNow;
        if (c.becomes == Becomes::Told)
            toldNow = {plat::LoadStringFilled(63001, {file, c.toldCopy.empty() ? copy : c.toldCopy, told})};
        if (c.becomes == Becomes::Unreadable)
            toldNow = {plat::LoadStringFilled(63050, {told, copy})};
        if (c.becomes == Becomes::Offered)
            toldNow = {plat::LoadStringFilled(62997, {file, copy})};
        EXPECT_EQ(toldNow, boxes.Texts());
        // Told once: the record is kept under a name that says so, and a later start says nothing.
        std::vector<std::string> after = c.becomes == Becomes::Removed ? std::vector<std::string>{} : before;
        if (c.becomes == Becomes::Told || c.becomes == Becomes::Unreadable)
            std::replace(after.begin(), after.end(), name + ".record", name + ".told");
        EXPECT_EQ(after, KeptNames(kept));
        EXPECT_EQ(fileBefore, Read(file));
        if (c.becomes == Becomes::Told || c.becomes == Becomes::Unreadable) {
            ForgetKeptCopiesAsked();
            boxes.Clear();
            OfferKeptCopies();
            EXPECT_EQ(std::vector<std::string>{}, boxes.Texts());
        }
        clear();
        for (const char* left : {"/passwd"})
            fs::remove(kept + left);
        fs::remove(elsewhere + "/Linked.txt");
    }
}

namespace {

// The user's own folder for kept copies and the private file a link put at a copy's name leads to,
// for the writes of the save below.
std::string& KeptFolder()
{
    static std::string folder;
    return folder;
}
std::string& Private()
{
    static std::string path;
    return path;
}
// The copy the save made, in the user's own folder.
std::string KeptCopyThere()
{
    for (const std::string& name : KeptNames(KeptFolder())) {
        if (!name.ends_with(".record"))
            return KeptFolder() + "/" + name;
    }
    return {};
}
// A colleague puts a link to the user's private file at the copy's name, and the disk fails the
// overwrite.
ssize_t LinkAtTheCopyAndFail(int file, const void* bytes, size_t count, off_t offset)
{
    if (KeptByTheSave(file))
        return ::pwrite(file, bytes, count, offset);
    const std::string copy = KeptCopyThere();
    fs::remove(copy);
    fs::create_symlink(Private(), copy);
    errno = EIO;
    return -1;
}
// The copy is moved away while the save writes.
std::string& MovedCopy()
{
    static std::string path;
    return path;
}
ssize_t MoveTheCopyAndWrite(int file, const void* bytes, size_t count, off_t offset)
{
    if (const std::string copy = KeptCopyThere(); !copy.empty() && !KeptByTheSave(file)) {
        MovedCopy() = copy;
        fs::rename(copy, Private() + ".moved");
    }
    return ::pwrite(file, bytes, count, offset);
}

// Another program replaces the empty record of a save by a file of its own just before the save
// writes the record.
int ReplaceTheEmptyRecordAndOpen(int folder, const char* name, int flags, mode_t mode)
{
    const std::string_view named(name);
    if (named.starts_with(kKeptPrefix) && named.ends_with(".record~")) {
        const std::string record(named.substr(0, named.size() - 1));
        ::close(::openat(folder, "another", O_WRONLY | O_CREAT | O_EXCL, 0600));
        ::renameat(folder, "another", folder, record.c_str());
    }
    return plat::SystemCalls().openat(folder, name, flags, mode);
}
// Another file is put at the file's name as the save first writes into it; or the file is moved away,
// leaving nothing at its name, or a link in its place.
enum class PutAtTheName { AnotherFile, Nothing, Link };
PutAtTheName& WhatIsPut()
{
    static PutAtTheName put = PutAtTheName::AnotherFile;
    return put;
}
bool& AnotherPut()
{
    static bool put = false;
    return put;
}
ssize_t PutAnotherAtTheNameAndWrite(int file, const void* bytes, size_t count, off_t offset)
{
    if (!AnotherPut() && !KeptByTheSave(file)) {
        AnotherPut() = true;
        switch (WhatIsPut()) {
        case PutAtTheName::AnotherFile:
            Write(TheFile() + ".another", "another file");
            fs::rename(TheFile() + ".another", TheFile());
            break;
        case PutAtTheName::Nothing:
            fs::rename(TheFile(), TheFile() + ".moved");
            break;
        case PutAtTheName::Link:
            fs::rename(TheFile(), TheFile() + ".moved");
            fs::create_symlink(TheFile() + ".moved", TheFile());
            break;
        }
    }
    return ::pwrite(file, bytes, count, offset);
}

// A nearly full disk whose copies share their file's blocks (XFS or btrfs, a copy made in the
// kernel): a copy takes no room, and each byte written over needs room of its own, of which there
// is a MiB.
std::uintmax_t& RoomLeft()
{
    static std::uintmax_t bytes = 0;
    return bytes;
}
ssize_t CopySharingBlocks(int from, off_t* fromOffset, int to, off_t* toOffset, size_t count, unsigned)
{
    std::string bytes(count, '\0');
    const ssize_t read = ::pread(from, bytes.data(), count, *fromOffset);
    if (read <= 0)
        return read;
    const ssize_t written = ::pwrite(to, bytes.data(), static_cast<size_t>(read), *toOffset);
    if (written > 0) {
        *fromOffset += written;
        *toOffset += written;
    }
    return written;
}
// The writes into the file itself.
int& FileWrites()
{
    static int writes = 0;
    return writes;
}
ssize_t WriteWithinTheRoomLeft(int file, const void* bytes, size_t count, off_t offset)
{
    if (KeptByTheSave(file))
        return ::pwrite(file, bytes, count, offset);
    ++FileWrites();
    if (RoomLeft() == 0) {
        errno = ENOSPC;
        return -1;
    }
    const ssize_t written = ::pwrite(file, bytes, std::min<std::uintmax_t>(count, RoomLeft()), offset);
    if (written > 0)
        RoomLeft() -= static_cast<std::uintmax_t>(written);
    return written;
}

int NoRoomToUnshare(int, int mode, off_t, off_t)
{
    errno = (mode & FALLOC_FL_UNSHARE_RANGE) ? ENOSPC : EOPNOTSUPP;
    return -1;
}

} // namespace

TEST(FileStampTest, ASaveInPlaceThatCannotKeepTheOldBytesOrPutThemBackSaysSo)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const std::string folder = temp.filePath("team").toStdString();
    fs::create_directory(folder);
    const testsupport::StateHome home(temp.filePath("state").toStdString());
    const std::string kept = temp.filePath("state/varosk/kept").toStdString();
    KeptFolder() = kept;
    const std::string file = folder + "/WireRodMill_WIRE.prj";
    const std::string old(256 << 10, 'o');
    const testsupport::LesserFileSystem noModes({.modes = true});

    // No room for the copy: refused before the file is touched, with its reason.
    {
        Write(file, old);
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        const testsupport::ChildEnd end = testsupport::InChild([&] {
            testsupport::WriteLimit limit(64 << 10);
            const std::error_code error = plat::WriteUserFile(file, "new");
            return error ? plat::LastFileError() : std::string("saved");
        });
        std::error_code ignored;
        const std::string whole = fs::absolute(file, ignored).lexically_normal().string();
        EXPECT_EQ(std::make_error_code(std::errc::file_too_large).message() + "\n" +
                      plat::LoadStringFilled(62995, {whole, plat::KeptCopyFolder()}),
                  end.told);
        EXPECT_EQ(old, Read(file));
        EXPECT_EQ(std::vector<std::string>{}, KeptNames(folder));
        EXPECT_EQ(std::vector<std::string>{}, KeptNames(kept));
    }

    // A nearly full disk whose copies share their file's blocks (XFS or btrfs, a copy made in the
    // kernel), or that writes every byte anew (btrfs): the copy takes no room, and each byte written
    // needs room of its own. The room is made sure of before a byte of the file is touched: where it is
    // not there, the file is as it was, and the user is told the room the save needs (every byte it
    // writes, and the disk's records of them). Where another program takes the room the disk counted
    // free, the bytes written go back, on the disk before the copy goes, and the same is told. On a
    // disk that writes over the old bytes, a growing save meets a full disk past the old end: the file
    // is cut back, on the disk before the copy goes.
    constexpr std::uint32_t kBtrfs = 0x9123683e;
    constexpr std::uint32_t kXfs = 0x58465342;
    constexpr std::uint32_t kExt4 = 0xef53;
    constexpr std::size_t kMiB = 1u << 20;
    const struct {
        const char* name;
        std::uint32_t disk;
        std::size_t oldSize;
        std::size_t newSize;
        std::uintmax_t free; // by the disk's count
        std::uintmax_t room; // what is there for the writes
        const char* needs;   // none: told as the system tells it
        bool written;        // a byte of the file written (and put back)
    } rooms[] = {
        {"btrfs with a MiB free, a save of the same size", kBtrfs, 4 * kMiB, 4 * kMiB, kMiB, kMiB, "5 MiB",
         false},
        {"btrfs with 6 MiB free, a save from 4 to 6 MiB", kBtrfs, 4 * kMiB, 6 * kMiB, 6 * kMiB, 6 * kMiB,
         "7 MiB", false},
        {"XFS, blocks shared with the copy and no room to unshare them", kXfs, 4 * kMiB, 4 * kMiB, kMiB, kMiB,
         "5 MiB", false},
        {"btrfs, its free room taken meanwhile, a save of the same size", kBtrfs, 4 * kMiB, 4 * kMiB,
         64 * kMiB, kMiB, "5 MiB", true},
        {"btrfs, its free room taken meanwhile, a save from 4 to 6 MiB", kBtrfs, 4 * kMiB, 6 * kMiB,
         64 * kMiB, kMiB, "7 MiB", true},
        {"ext4 with a MiB free, a save from 4 to 6 MiB", kExt4, 4 * kMiB, 6 * kMiB, kMiB, kMiB, nullptr,
         true},
    };
    for (const auto& r : rooms) {
        SCOPED_TRACE(r.name);
        const std::string before(r.oldSize, 'o');
        Write(file, before);
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        const plat::WriterCalls calls = plat::FileSystemCalls();
        DiskType() = r.disk;
        FreeByItsCount() = r.free;
        RoomLeft() = r.room;
        FileWrites() = 0;
        Seen().clear();
        plat::FileSystemCalls().fstatfs = DiskOfTheFile;
        if (r.disk == kXfs)
            plat::FileSystemCalls().fallocate = NoRoomToUnshare;
        plat::FileSystemCalls().copyFileRange = CopySharingBlocks;
        plat::FileSystemCalls().pwrite = WriteWithinTheRoomLeft;
        plat::FileSystemCalls().fsync = SyncSeen;
        plat::FileSystemCalls().unlinkat = UnlinkSeen;
        plat::ClearFileError();
        EXPECT_EQ(std::make_error_code(std::errc::no_space_on_device),
                  plat::WriteUserFile(file, std::string(r.newSize, 'n')));
        plat::FileSystemCalls() = calls;
        EXPECT_EQ(r.needs ? plat::LoadStringFilled(63110, {file, r.needs})
                          : std::make_error_code(std::errc::no_space_on_device).message(),
                  plat::LastFileError());
        EXPECT_EQ(Runs(before), Runs(Read(file)));
        EXPECT_EQ(r.written, FileWrites() > 0);
        const std::vector<std::string> seen =
            r.written ? std::vector<std::string>{"the file synced", "the copy removed"}
                      : std::vector<std::string>{"the copy removed"};
        EXPECT_EQ(seen, Seen());
        EXPECT_EQ(std::vector<std::string>{}, KeptNames(kept));
    }
    // With the room it needs, the same save is made.
    {
        Write(file, std::string(4 * kMiB, 'o'));
        DiskType() = kBtrfs;
        FreeByItsCount() = 7 * kMiB;
        plat::FileSystemCalls().fstatfs = DiskOfTheFile;
        EXPECT_FALSE(plat::WriteUserFile(file, std::string(6 * kMiB, 'n')));
        plat::FileSystemCalls().fstatfs = plat::SystemCalls().fstatfs;
        EXPECT_EQ(Runs(std::string(6 * kMiB, 'n')), Runs(Read(file)));
        EXPECT_EQ(std::vector<std::string>{}, KeptNames(kept));
    }

    // The disk fails the file's sync, and again as the old bytes are put back: the file may be
    // damaged, and the user is told where its old contents are; they stay, and are offered back.
    {
        Write(file, old);
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        testsupport::FailSyncsOf(file);
        plat::ClearFileError();
        EXPECT_EQ(std::make_error_code(std::errc::io_error), plat::WriteUserFile(file, "the new process"));
        const std::string copy = KeptCopyThere();
        EXPECT_EQ(2u, KeptNames(kept).size());
        EXPECT_EQ(std::make_error_code(std::errc::io_error).message() + "\n" +
                      plat::LoadStringFilled(62996, {file, copy}),
                  plat::LastFileError());
        EXPECT_EQ(old, Read(copy));
        EXPECT_EQ(std::vector<std::string>{}, KeptNames(folder));
        plat::FileSystemCalls().fsync = ::fsync;
        // The file holds a mix of its old bytes and the new meanwhile: the copy is offered back.
        Write(file, std::string("the new process") + old.substr(15));
        ForgetKeptCopiesAsked();
        plat::MessageBoxRecorder boxes;
        boxes.Answer(IDYES);
        OfferKeptCopies(file);
        EXPECT_EQ(1u, boxes.Shown().size());
        EXPECT_EQ(old, Read(file));
        EXPECT_EQ(std::vector<std::string>{}, KeptNames(kept));
    }

    // The same, then a save that writes the file whole: the copy is its old contents no more, and is
    // told once with where it is, not offered.
    {
        Write(file, old);
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        testsupport::FailSyncsOf(file);
        EXPECT_EQ(std::make_error_code(std::errc::io_error), plat::WriteUserFile(file, "the new process"));
        plat::FileSystemCalls().fsync = ::fsync;
        const std::string copy = KeptCopyThere();
        EXPECT_FALSE(plat::WriteUserFile(file, "saved whole"));
        ForgetKeptCopiesAsked();
        plat::MessageBoxRecorder boxes;
        boxes.Answer(IDYES);
        OfferKeptCopies(file);
        EXPECT_EQ(std::vector<std::string>{plat::LoadStringFilled(63019, {file, copy, copy + ".told"})},
                  boxes.Texts());
        ForgetKeptCopiesAsked();
        OfferKeptCopies(file);
        EXPECT_EQ(1u, boxes.Texts().size());
        EXPECT_EQ("saved whole", Read(file));
        EXPECT_EQ(old, Read(copy));
        for (const std::string& left : KeptNames(kept))
            fs::remove(kept + "/" + left);
    }

    // A link to the user's private file at the copy's name before a failed overwrite: the old bytes
    // come back from the very copy the save made, and nothing private moves.
    {
        Private() = temp.filePath("private.txt").toStdString();
        Write(Private(), "the user's private notes");
        Write(file, old);
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        plat::FileSystemCalls().pwrite = LinkAtTheCopyAndFail;
        plat::ClearFileError();
        EXPECT_EQ(std::make_error_code(std::errc::io_error), plat::WriteUserFile(file, "the new process"));
        plat::FileSystemCalls().pwrite = ::pwrite;
        EXPECT_EQ(std::make_error_code(std::errc::io_error).message(), plat::LastFileError());
        EXPECT_EQ(old, Read(file));
        EXPECT_EQ("the user's private notes", Read(Private()));
        for (const std::string& left : KeptNames(kept))
            fs::remove(kept + "/" + left);
    }

    // The copy is gone when the save ends: the file holds the new bytes, and the save is not told done.
    {
        Write(file, old);
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        plat::FileSystemCalls().pwrite = MoveTheCopyAndWrite;
        plat::ClearFileError();
        const std::error_code error = plat::WriteUserFile(file, "the new process");
        plat::FileSystemCalls().pwrite = ::pwrite;
        EXPECT_TRUE(error);
        EXPECT_EQ(plat::LoadStringFilled(63002, {file, MovedCopy()}), plat::LastFileError());
        EXPECT_EQ("the new process", Read(file));
        EXPECT_EQ(old, Read(Private() + ".moved"));
        EXPECT_EQ(std::vector<std::string>{}, KeptNames(kept));
    }

    // The empty record another program replaced before the save writes it: the save ends with an
    // error of its own, before a byte of the file is touched.
    {
        Write(file, old);
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        plat::FileSystemCalls().openat = ReplaceTheEmptyRecordAndOpen;
        plat::ClearFileError();
        const std::error_code error = plat::WriteUserFile(file, "the new process");
        plat::FileSystemCalls().openat = plat::SystemCalls().openat;
        EXPECT_EQ(std::make_error_code(std::errc::file_exists), error);
        EXPECT_EQ(std::make_error_code(std::errc::file_exists).message() + "\n" +
                      plat::LoadStringFilled(62995, {file, kept}),
                  plat::LastFileError());
        EXPECT_EQ(old, Read(file));
        for (const std::string& left : KeptNames(kept))
            fs::remove(kept + "/" + left);
    }

    // On exFAT through FUSE, which has no rename that never replaces, another file put at the name
    // while the bytes were written, or the file moved away from it (nothing left there, or a link): the
    // user is told now what is at the name and where the old bytes are, and not again.
    struct NameCase {
        const char* name;
        PutAtTheName put;
        unsigned told;
        std::string there; // what the name shows afterwards
    };
    const NameCase names[] = {
        {"another file put at the name", PutAtTheName::AnotherFile, 63034, "another file"},
        {"the file moved away, nothing at its name", PutAtTheName::Nothing, 63092, "nothing"},
        {"the file moved away, a link at its name", PutAtTheName::Link, 63094, "the new process"},
    };
    for (const NameCase& n : names) {
        SCOPED_TRACE(n.name);
        Write(file, old);
        TheFile() = file;
        AnotherPut() = false;
        WhatIsPut() = n.put;
        const testsupport::LesserFileSystem exFat(
            {.unnamedFiles = true, .links = true, .renameNoReplace = true, .modes = true});
        plat::FileSystemCalls().pwrite = PutAnotherAtTheNameAndWrite;
        plat::ClearFileError();
        EXPECT_EQ(std::make_error_code(std::errc::file_exists), plat::WriteUserFile(file, "the new process"));
        plat::FileSystemCalls().pwrite = ::pwrite;
        const std::string copy = KeptCopyThere();
        EXPECT_EQ(plat::LoadStringFilled(n.told, {file, copy}), plat::LastFileError());
        EXPECT_EQ((std::vector<std::string>{fs::path(copy).filename().string(),
                                            fs::path(copy).filename().string() + ".told"}),
                  KeptNames(kept));
        EXPECT_EQ(old, Read(copy));
        EXPECT_EQ(n.there, fs::exists(file) ? Read(file) : "nothing");
        // What was written went into the file, wherever it was moved.
        if (n.put != PutAtTheName::AnotherFile) {
            EXPECT_EQ("the new process", Read(file + ".moved"));
        }
        ForgetKeptCopiesAsked();
        plat::MessageBoxRecorder boxes;
        OfferKeptCopies(file);
        EXPECT_EQ(std::vector<std::string>{}, boxes.Texts());
        for (const std::string& left : KeptNames(kept))
            fs::remove(kept + "/" + left);
        fs::remove(file);
        fs::remove(file + ".moved");
    }
    WhatIsPut() = PutAtTheName::AnotherFile;
}

namespace {

// What a command printed, and whether it ended well.
bool RunCommand(const std::string& command, std::string* printed = nullptr)
{
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe)
        return false;
    std::string out;
    char buffer[256];
    while (const std::size_t count = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, count);
    const int status = ::pclose(pipe);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    if (printed)
        *printed = out;
    return status == 0;
}

// A disk image attached to a loop device and mounted (where `at` names a folder), until the end of
// the scope.
class MountedImage {
public:
    MountedImage(const std::string& image, const std::string& at) : m_at(at)
    {
        m_mounted = RunCommand("losetup --find --show " + image, &m_device) &&
                    (at.empty() || RunCommand("mount " + m_device + " " + at));
    }
    ~MountedImage() { Unmount(); }
    MountedImage(const MountedImage&) = delete;
    MountedImage& operator=(const MountedImage&) = delete;
    bool Mounted() const { return m_mounted; }
    void Unmount()
    {
        if (m_mounted && !m_at.empty())
            RunCommand("umount " + m_at);
        if (!m_device.empty())
            RunCommand("losetup -d " + m_device);
        m_mounted = false;
        m_device.clear();
    }

private:
    std::string m_at;
    std::string m_device;
    bool m_mounted = false;
};

} // namespace

TEST(FileStampTest, ACopyIsStillOfferedWhenItsDiskIsMountedAgainUnderAnotherNumber)
{
    // A save in place on a disk that holds the user's folder too is killed half way; the disk comes
    // back through another loop device (another device number, the same inodes), as after a reboot
    // that mounts things in another order: the copy is still offered, and Yes puts it back.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root mounts a disk image";
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const std::string image = temp.filePath("disk.img").toStdString();
    const std::string other = temp.filePath("other.img").toStdString();
    const std::string at = temp.filePath("mnt").toStdString();
    fs::create_directory(at);
    if (!RunCommand("truncate -s 64M " + image) || !RunCommand("mkfs.ext4 -q -F " + image) ||
        !RunCommand("truncate -s 1M " + other))
        GTEST_SKIP() << "no mkfs.ext4 here";
    const std::string file = at + "/files/Big_WIRE.prj";
    const std::string old(6u << 20, 'o');
    dev_t before = 0;
    {
        MountedImage disk(image, at);
        if (!disk.Mounted())
            GTEST_SKIP() << "no loop device can be mounted here";
        fs::create_directories(at + "/files");
        Write(file, old);
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        struct stat status {};
        ASSERT_EQ(0, ::stat(file.c_str(), &status));
        before = status.st_dev;
        const testsupport::StateHome home(at + "/state");
        const testsupport::ChildEnd end = testsupport::InChild([&] {
            const testsupport::LesserFileSystem noModes({.modes = true});
            KillAtStage(KillAt::Overwritten);
            const std::error_code error = plat::WriteUserFile(file, std::string(8u << 20, 'n'));
            return error ? plat::LastFileError() : std::string("saved");
        });
        ASSERT_FALSE(end.exited);
    }
    // Another device takes the first free number, so the disk comes back under another.
    const MountedImage blocker(other, {});
    MountedImage disk(image, at);
    ASSERT_TRUE(disk.Mounted());
    struct stat status {};
    ASSERT_EQ(0, ::stat(file.c_str(), &status));
    EXPECT_NE(before, status.st_dev);
    const testsupport::StateHome home(at + "/state");
    ForgetKeptCopiesAsked();
    plat::MessageBoxRecorder boxes;
    boxes.Answer(IDYES);
    OfferKeptCopies();
    ASSERT_EQ(1u, boxes.Shown().size());
    EXPECT_EQ(0u, boxes.Shown()[0].text.find(plat::LoadStringFilled(62997, {file, ""}).substr(0, 20)));
    EXPECT_EQ(Runs(old), Runs(Read(file)));
    EXPECT_EQ(std::vector<std::string>{}, KeptNames(at + "/state/varosk/kept"));
}
