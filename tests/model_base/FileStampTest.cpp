// What a file held when its owner read or wrote it: a save asks only when the bytes are another
// writer's. An edit that keeps the length is a change, a file only touched is none, a file that is
// gone may be written, and one that was missing when read and is there now was written by someone.
// A file the owner never read is replaced after its own question (or the user's choice of it), and
// one that cannot be looked at, such as a loop of links in its place, is left alone with the reason.

#include "model/base/FileStamp.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"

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
