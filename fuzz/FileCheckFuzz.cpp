// Fuzz target for the check of a layout or process file the program could not read, or read only in
// part: the bytes go into a file, as the user names one to Open, drops one or gives one on the
// command line, and the file is told as a layout and as a process (why it does not read, the
// device whose data cannot be read), and its devices that no library registered are listed, as a
// save of a partly read layout and Rename Process do. The real devices are registered, so known
// and unknown devices meet. A file that does not read as a layout is told with a reason; one that
// reads is no process without the process's technology. Any crash, sanitizer report or broken
// rule is a finding.

#include "FuzzScratch.h"

#include "conditions/Register.h"
#include "devices/cooling/Register.h"
#include "devices/line/Register.h"
#include "devices/mill/Register.h"
#include "graph/Register.h"
#include "materials/Register.h"
#include "metallurgy/Register.h"
#include "model/LayoutFileCheck.h"
#include "model/Register.h"
#include "model/base/Register.h"
#include "platform/core/MessageBox.h"
#include "settings/Register.h"
#include "thermal/Register.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Require(bool condition, const char* rule)
{
    if (condition)
        return;
    std::fprintf(stderr, "file_check_fuzz: %s\n", rule);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered =
        (RegisterModelBase(), RegisterGraph(), RegisterSettings(), RegisterMaterials(), RegisterConditions(),
         RegisterThermal(), RegisterModel(), RegisterMetallurgy(), RegisterDevicesLine(), RegisterDevicesCooling(),
         RegisterDevicesMill(), true);
    (void)registered;
    static plat::MessageBoxRecorder quiet; // value readers report DOM errors in boxes
    static const std::string path = fuzzing::ScratchPath("file_check_fuzz", ".lay");
    if (!fuzzing::WriteFile(path, data, size))
        return 0;

    const std::string layout = DescribeLayoutFileProblem(path);
    const std::string process = DescribeProcessFileProblem(path);
    // A file that does not read as a layout does not read as a process either.
    Require(layout.empty() || !process.empty(), "a process that is no layout");
    Require(FileReadErrorMessage(path, false).size() > layout.size(), "a read error without its message");
    Require(FileReadErrorMessage(path, true).size() > process.size(), "a read error without its message");
    const std::vector<std::string> unknown = UnknownDevicesOf(path);
    for (const std::string& device : unknown)
        Require(!device.empty(), "an unknown device without a name");
    PartlyReadMessage(path);

    std::remove(path.c_str());
    quiet.Clear();
    return 0;
}
