#include "model/base/Log.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class CountingHandler : public Log::LogHandler {
public:
    explicit CountingHandler(int& deleted)
        : Log::LogHandler(std::make_unique<Log::SimpleTextFormatter>()), m_deleted(deleted)
    {
    }
    ~CountingHandler() override { ++m_deleted; }
    bool Clear() override { return true; }
    bool Write(const std::string&) override { return true; }
    bool Flush() override { return true; }

private:
    int& m_deleted;
};

std::string ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("<missing>");
}

} // namespace

TEST(Log, LoggersAreNamedAndOwnTheirHandlers)
{
    Log::Logger& logger = Log::GetLogger("test logger");
    EXPECT_EQ(&Log::GetLogger("test logger"), &logger);
    EXPECT_NE(&Log::GetLogger("Test logger"), &logger);

    int deleted = 0;
    auto first = std::make_unique<CountingHandler>(deleted);
    auto second = std::make_unique<CountingHandler>(deleted);
    CountingHandler* secondRaw = second.get();
    logger.AddHandler("zor", std::move(first));
    logger.AddHandler("zor", nullptr);
    EXPECT_EQ(deleted, 0);
    logger.AddHandler("zor", std::move(second));
    EXPECT_EQ(deleted, 1);

    logger.SetEnabled(false);
    EXPECT_FALSE(secondRaw->IsEnabled());
    logger.SetEnabled(true);
    EXPECT_TRUE(secondRaw->IsEnabled());

    logger.RemoveHandler("zor");
    EXPECT_EQ(deleted, 2);
    logger.RemoveHandler("zor");
    EXPECT_EQ(deleted, 2);
}

// The start-up set-up adds the file handler and disables it at once; a rolling-mill step switches
// it on and off around a sub-calculation. None of this writes anything into the handler's folder,
// while the same handler, asked to write, does create its file there: the empty folder is an
// observation, not a folder nothing could have been written to.
TEST(Log, StartUpSetUpWritesNothingWhereItsHandlerWould)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("zorTemp.txt");
    auto handler = std::make_unique<Log::FileBasicHandler>(path.toStdString(),
                                                           std::make_unique<Log::SimpleTextFormatter>());
    Log::FileBasicHandler* installed = handler.get();
    Log::Logger& logger = Log::GetLogger("zorTemp-test");
    logger.AddHandler("zor", std::move(handler));
    logger.SetEnabled(false);
    EXPECT_FALSE(installed->IsEnabled());
    logger.SetEnabled(true);
    logger.SetEnabled(false);
    EXPECT_TRUE(QDir(dir.path()).isEmpty()) << "no file, no header, nothing at all";

    ASSERT_TRUE(installed->Write("written"));
    EXPECT_EQ(ReadFile(path), "written");
    logger.RemoveHandler("zor");
}

TEST(Log, FileHandlerAppendsTextUnchanged)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("zorTemp.txt");
    Log::FileBasicHandler handler(path.toStdString(), std::make_unique<Log::SimpleTextFormatter>());

    const Log::SimpleTextFormatter& formatter =
        *static_cast<Log::SimpleTextFormatter*>(handler.GetFormatter());
    EXPECT_EQ(formatter.GetHeader(), "Hlavicka\n");
    EXPECT_EQ(formatter.GetFooter(), "Paticka\n");
    EXPECT_TRUE(handler.Write(formatter.FormatMessage("100% done, %s %d")));
    EXPECT_TRUE(handler.Write("tail"));
    EXPECT_EQ(ReadFile(path), "100% done, %s %d\ntail");
    EXPECT_TRUE(handler.Clear());
    EXPECT_FALSE(QFile::exists(path));

    Log::FileBasicHandler noPath("", std::make_unique<Log::SimpleTextFormatter>());
    EXPECT_FALSE(noPath.Write("x"));
    EXPECT_TRUE(noPath.Clear());
    Log::FileBasicHandler badPath(dir.filePath("missing/log.txt").toStdString(),
                                  std::make_unique<Log::SimpleTextFormatter>());
    EXPECT_FALSE(badPath.Write("x"));
}
