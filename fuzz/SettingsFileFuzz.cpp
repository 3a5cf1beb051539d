// Reads untrusted bytes as one of the settings files of the user's settings folder, as start-up does.
// The first byte picks the reader ('0' water-box cooling tables, '1' roller-conveyor corrections,
// '2' the global settings with the default slab; any byte by its remainder of 3), the rest is the
// file. A file that loads is saved and must load back the same; one that does not load is never
// saved over, not even after the second look that every save over it takes first. Any crash, sanitizer report
// or trap is a finding.

#include "model/base/Register.h"
#include "platform/core/MessageBox.h"
#include "settings/DefaultSlabProperties.h"
#include "settings/HtcRollerConveyorSettings.h"
#include "settings/Register.h"
#include "settings/WaterboxCoolingSettings.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A folder of this process for the file read and the file written; gone at exit.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "varosk-settings-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        m_path = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    std::string File(const char* name) const { return (m_path / name).string(); }

private:
    fs::path m_path;
};

void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!file)
        std::abort();
}

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Loads the file into Settings. When it loads, what is saved must load back, save to the same bytes
// and load again to equal settings: the file keeps 16 digits, so a value read with more comes back
// rounded once, and from then on the same. When it does not load, a save over it is refused, and so
// is one after a second look at the unchanged file.
template <class Settings, class Same, class Recheck>
void RoundTrip(const ScratchFolder& folder, const std::string& input, Same same, Recheck refusedAgain)
{
    Settings first;
    if (!first.LoadFromFile(input)) {
        if (first.SaveToFile(input) || !refusedAgain(first, input) || first.SaveToFile(input))
            __builtin_trap();
        return;
    }
    const std::string saved = folder.File("saved.xml");
    const std::string savedAgain = folder.File("saved-again.xml");
    Settings second;
    if (!first.SaveToFile(saved) || !second.LoadFromFile(saved) || !second.SaveToFile(savedAgain))
        __builtin_trap();
    Settings third;
    if (ReadFile(saved) != ReadFile(savedAgain) || !third.LoadFromFile(savedAgain) || !same(second, third))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = (RegisterModelBase(), RegisterSettings(), true);
    (void)registered;
    static const ScratchFolder folder;
    static plat::MessageBoxRecorder* boxes = new plat::MessageBoxRecorder;
    boxes->Clear();
    if (size == 0)
        return 0;
    const std::string input = folder.File("settings.xml");
    WriteFile(input, data + 1, size - 1);

    // Each reader knows its own answer to the second look: still refused.
    auto refused = [](auto& settings, const std::string& path) {
        return settings.RecheckLoadFailure(path) == LoadFailures::Recheck::Refused;
    };
    switch (data[0] % 3) {
    case 0:
        RoundTrip<CWaterboxCoolingSettings>(
            folder, input, [](const auto& a, const auto& b) { return a.IsEqual(b); }, refused);
        break;
    case 1:
        RoundTrip<CHtcRollerConveyorSettings>(
            folder, input, [](const auto& a, const auto& b) { return a.IsEqual(b); }, refused);
        break;
    case 2:
        RoundTrip<SDefaultSlabProperties>(
            folder, input, [](const auto& a, const auto& b) { return a == b; }, refused);
        break;
    }
    return 0;
}
