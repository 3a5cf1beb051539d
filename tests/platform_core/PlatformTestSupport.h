#pragma once
// Helpers of the tests of the platform layer and the libraries above it: the cause of an archive
// exception, and a scope in which the process formats numbers with a decimal comma.

#include "platform/core/Archive.h"

#include <QFile>

#include <gtest/gtest.h>

#include <clocale>
#include <functional>

// The cause of the archive exception that the action raises; a test failure when it raises none.
inline plat::ArchiveException::Cause CauseOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const plat::ArchiveException& e) {
        return e.GetCause();
    }
    ADD_FAILURE() << "no archive exception";
    return plat::ArchiveException::generic;
}

// The bytes of a file (a test failure when it cannot be read), and a file written with the bytes.
inline std::string ReadFileBytes(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    return file.readAll().toStdString();
}

inline void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// Sets LC_NUMERIC to a German locale, as a host program of the chart control may, and back to "C"
// (the program's own setting) when it ends. IsSet() is false when the machine has no such locale.
class CommaLocaleScope {
public:
    CommaLocaleScope()
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
            if (std::setlocale(LC_NUMERIC, name)) {
                m_set = true;
                break;
            }
    }
    ~CommaLocaleScope() { std::setlocale(LC_NUMERIC, "C"); }
    CommaLocaleScope(const CommaLocaleScope&) = delete;
    CommaLocaleScope& operator=(const CommaLocaleScope&) = delete;
    bool IsSet() const { return m_set; }

private:
    bool m_set = false;
};
