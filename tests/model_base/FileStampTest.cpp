// What a file held when its owner read or wrote it: a save asks only when the bytes are another
// writer's. An edit that keeps the length is a change, a file only touched is none, a file that is
// gone may be written, and one that was missing when read and is there now was written by someone.
// A file the owner never read is replaced after its own question (or the user's choice of it), and
// one that cannot be looked at, such as a loop of links in its place, is left alone with the reason.

#include "model/base/FileStamp.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"
#include "tests/common/FileFaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace fs = std::filesystem;

namespace {

void Write(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Whether a save over the file asks the owner first (the question is answered No).
bool AsksBeforeWriting(const FileStamps& stamps, const std::string& path)
{
    plat::MessageBoxRecorder boxes;
    boxes.Answer(IDNO);
    stamps.MayWriteOver(path);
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
        EXPECT_EQ(!c.changed, stamps.MayWriteOver(file));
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
            stamps.Agree(file);
        c.between();
        plat::MessageBoxRecorder boxes;
        boxes.Answer(c.answer);
        EXPECT_EQ(c.writes, stamps.MayWriteOver(file, c.asked));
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
        EXPECT_TRUE(FileStamps().MayWriteOver(tooLong, question));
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
    bool ownerRead;                    // the owner read the file (otherwise it only names it)
    std::function<void(const std::string& file)> between;
    std::vector<int> answers;          // to the questions asked
    FileAct outcome;
    bool removed;
    int questions;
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
        {"changed, No", true, [](const std::string& f) { Write(f, "theirs"); }, {IDNO}, FileAct::Declined, false, 1},
        {"changed, Yes", true, [](const std::string& f) { Write(f, "theirs"); }, {IDYES}, FileAct::Done, true, 1},
        // Never read nor written by the owner (a new document's name taken meanwhile): left alone.
        {"never read", false, [](const std::string&) {}, {}, FileAct::Kept, false, 0},
        {"a folder in its place", true,
         [](const std::string& f) {
             fs::remove(f);
             fs::create_directory(f);
         },
         {}, FileAct::Kept, false, 0},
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
        plat::MessageBoxRecorder boxes;
        for (int answer : c.answers)
            boxes.Answer(answer);
        EXPECT_EQ(c.outcome, stamps.Remove(file));
        EXPECT_EQ(c.questions, static_cast<int>(boxes.Shown().size()));
        if (c.questions > 0) {
            EXPECT_NE(std::string::npos, boxes.Texts()[0].find(file));
            EXPECT_EQ(IDNO, plat::DefaultMessageBoxAnswer(boxes.Shown()[0].flags));
        }
        EXPECT_EQ(c.removed, wasFile && !fs::exists(file));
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
        EXPECT_EQ(FileAct::Done, stamps.MayRemove(file));
        Write(file, "theirs again");
        boxes.Answer(IDNO);
        EXPECT_EQ(FileAct::Declined, stamps.Remove(file));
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
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{"The file " + file + " cannot be read (" + loopError + "), so it is not removed."});
    EXPECT_TRUE(fs::is_symlink(file));
}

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
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"The file " + from + " could not be copied to " + nowhere +
                                                      ".\n" +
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
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"The file " + from + " could not be copied to " + to + ".\n" +
                                                      std::make_error_code(std::errc::file_too_large).message()});
    std::ifstream kept(to, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "ours");
    // The staging file never stays behind.
    for (const auto& entry : fs::directory_iterator(temp.path().toStdString()))
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".~varosk"));
}
