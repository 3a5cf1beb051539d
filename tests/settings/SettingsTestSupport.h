#pragma once
// Helpers of the settings tests: a temporary folder with the registry branch pointed into it, and
// small file writers.

#include "platform/store/Registry.h"

#include <QTemporaryDir>

#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace settings_test {

inline void WriteTextFile(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
}

inline std::string ReadTextFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The registry branch lives in a temporary folder for the test; a second temporary folder serves
// as the program's installation.
class RegistryFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_registryDir.isValid());
        ASSERT_TRUE(m_programDir.isValid());
        m_previousRegistry = plat::Registry::SetLocationForTests(m_registryDir.path().toStdString());
    }
    void TearDown() override { plat::Registry::SetLocationForTests(m_previousRegistry); }

    // The installation folder, with a trailing separator.
    std::string ProgramFolder() const { return m_programDir.path().toStdString() + "/"; }

    static void SetValue(const std::string& name, const std::string& value)
    {
        ASSERT_TRUE(plat::Registry("SOFTWARE\\Tesk Ltd.\\Dove Varosk\\Settings").SetString(name, value));
    }
    static std::optional<std::string> GetValue(const std::string& name)
    {
        return plat::Registry("SOFTWARE\\Tesk Ltd.\\Dove Varosk\\Settings").GetString(name);
    }

    QTemporaryDir m_registryDir;
    QTemporaryDir m_programDir;
    std::string m_previousRegistry;
};

} // namespace settings_test
