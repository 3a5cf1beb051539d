#pragma once
// Helpers of the tests of the platform layer and the libraries above it: the cause of an archive
// exception, and a scope in which the process formats numbers with a decimal comma.

#include "platform/core/Archive.h"

#include <QFile>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <functional>
#include <string_view>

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

// The test scripts set VAROSK_REQUIRE_LOCALES=1: there a machine without the comma locale fails the
// tests that need it rather than skip the very paths under test. Run by hand, they skip.
inline bool CommaLocaleRequired()
{
    const char* required = std::getenv("VAROSK_REQUIRE_LOCALES");
    return required && std::string_view(required) == "1";
}

// Why such a test fails: what is missing and how to get it.
inline constexpr const char* kCommaLocaleMissing =
    "no German locale (de_DE.UTF-8) on this machine, which VAROSK_REQUIRE_LOCALES=1 requires. Generate it "
    "as root: run ./scripts/setup as root (or with sudo that asks for no password), or enable "
    "\"de_DE.UTF-8 UTF-8\" in /etc/locale.gen and run locale-gen. Without VAROSK_REQUIRE_LOCALES=1 "
    "this test skips.";
