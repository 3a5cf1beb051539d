// What a file held when its owner read or wrote it: a save asks only when the bytes are another
// writer's. An edit that keeps the length is a change, a file only touched is none, a file that is
// gone may be written, and one that was missing when read and is there now was written by someone.

#include "model/base/FileStamp.h"
#include "platform/core/MessageBox.h"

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
        EXPECT_EQ(c.changed, stamps.ChangedOnDisk(file));

        // Asked only about a change, naming the file; No is the default and stops the write.
        plat::MessageBoxRecorder boxes;
        EXPECT_EQ(!c.changed, stamps.MayWriteOver(file));
        ASSERT_EQ(c.changed ? 1u : 0u, boxes.Shown().size());
        if (c.changed) {
            EXPECT_NE(std::string::npos, boxes.Texts()[0].find(file));
            // After the owner's own write the file is its again.
            Write(file, "<a>mine</a>");
            stamps.Renew(file);
            EXPECT_FALSE(stamps.ChangedOnDisk(file));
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
    EXPECT_FALSE(stamps.ChangedOnDisk(copy));

    // A copy of the file as read is the file as read; a copy of what another writer made is not.
    fs::copy_file(original, copy, fs::copy_options::overwrite_existing);
    stamps.Transfer(original, copy);
    EXPECT_FALSE(stamps.ChangedOnDisk(copy));
    Write(original, "changed by another");
    fs::copy_file(original, copy, fs::copy_options::overwrite_existing);
    stamps.Transfer(original, copy);
    EXPECT_TRUE(stamps.ChangedOnDisk(copy));

    // The same file by another spelling has the same stamp.
    const std::string spelled = temp.filePath("./sub/../A_WIRE.lay").toStdString();
    fs::create_directory(temp.filePath("sub").toStdString());
    EXPECT_TRUE(stamps.ChangedOnDisk(spelled));
    stamps.Forget(spelled);
    EXPECT_FALSE(stamps.ChangedOnDisk(original));
}

} // namespace
