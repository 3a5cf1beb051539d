// The shipped data are the user's: descriptions, notes and names in them are shown and printed (the
// corrections' descriptions go into every report), so none may point into the source tree, which a
// user of an installation does not have. The README files beside them are notes for the developers
// and are not installed.

#include "AppTestSupport.h"

#include <set>

using namespace apptest;

namespace {

namespace fs = std::filesystem;

// What a text pointing into the source tree contains: a README, a source file, or a path below one
// of the source tree's folders of code ("metallurgy/", "tests/").
std::vector<std::string> SourceTreeMarks(const fs::path& root)
{
    std::vector<std::string> marks = {"README", ".cpp", ".md"};
    for (const auto& entry : fs::directory_iterator(root)) {
        if (entry.is_directory() && fs::exists(entry.path() / "CMakeLists.txt"))
            marks.push_back(entry.path().filename().string() + "/");
    }
    return marks;
}

bool StartsAWord(const std::string& text, std::size_t at)
{
    return at == 0 || !(std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_');
}

TEST(ShippedTexts, NoShippedFilePointsIntoTheSourceTree)
{
    const fs::path data = ShippedDataFolder();
    const std::vector<std::string> marks = SourceTreeMarks(data.parent_path());
    ASSERT_GT(marks.size(), 5u);
    int files = 0;
    std::set<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(data)) {
        if (!entry.is_regular_file() || entry.path().filename() == "README.md")
            continue;
        ++files;
        const std::string bytes = ReadBytes(entry.path().string());
        for (const std::string& mark : marks) {
            const bool path = mark.back() == '/';
            for (std::size_t at = bytes.find(mark); at != std::string::npos; at = bytes.find(mark, at + 1)) {
                if (path && !StartsAWord(bytes, at))
                    continue;
                found.insert(fs::relative(entry.path(), data).string() + ": ..." +
                             bytes.substr(at < 40 ? 0 : at - 40, 80) + "...");
                break;
            }
        }
    }
    EXPECT_GT(files, 40);
    EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
}

} // namespace
