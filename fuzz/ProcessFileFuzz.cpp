// Fuzz target for the files a process reads besides its own: the first byte picks what the rest is.
//   0: a heat-transfer default file of the user's data folder (HTT_Defaults), standing for every
//      device's file: read by each group's reader (the standard, model, roll-gap, water-box,
//      water-box-section and Stelmor groups) and converted into a group of the shipped file, then
//      a new process made on the shipped wire-rod layout, which loads the standard file of every
//      device and repairs the layout (the missing water-box rollers, the converted water-box and
//      roll-gap groups);
//   1: a process file, opened as the program opens one: read, then repaired with the shipped
//      heat-transfer files;
//   2: a rolling-parameter workbook (.xls or .xlsx) in the database folder, imported into a new
//      process on the shipped wire-rod layout: its overview, the chosen technology's stand rows and
//      the pass design into the layout, for the first and the last technology it names.
// Whatever is refused is refused with a message; any crash or sanitizer report is a finding.

#include "FuzzScratch.h"

#include "conditions/Register.h"
#include "devices/cooling/Register.h"
#include "devices/line/Register.h"
#include "devices/mill/Register.h"
#include "graph/Register.h"
#include "materials/Register.h"
#include "materials/SlabRecord.h"
#include "metallurgy/Register.h"
#include "model/Layout.h"
#include "model/Register.h"
#include "model/base/Register.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/Register.h"
#include "process/ProcessHooks.h"
#include "process/Register.h"
#include "process/RollingParametersImport.h"
#include "process/ZorDoc.h"
#include "settings/Register.h"
#include "settings/ZorSettings.h"
#include "thermal/HtcGroup.h"
#include "thermal/Register.h"
#include "thermal/SpecialGroups.h"

#include <QApplication>

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kShipped(VAROSK_FUZZ_DATA_DIR);

// A program folder of the target's own: "Database" with the workbooks (links to the input) and the
// shipped databases, "HTT_Defaults" either the shipped files or, in the second folder, links of
// every shipped file's name to the input.
struct SFolders {
    fs::path input;
    CZorSettings shipped;
    CZorSettings fromInput;
};

void MakeProgramFolder(const fs::path& root, const fs::path& input, bool htcFromInput, CZorSettings& settings)
{
    for (const char* folder : {"Database", "HTT_Defaults", "Projects", "Reports", "Layouts"})
        fs::create_directories(root / folder);
    for (const auto& entry : fs::directory_iterator(kShipped / "Database")) {
        if (entry.path().extension() != ".XLS")
            fs::copy_file(entry.path(), root / "Database" / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
    }
    for (const char* workbook : {"TECH_WIRE.XLS", "TECH_BAR.XLS"})
        fs::create_symlink(input, root / "Database" / workbook);
    for (const auto& entry : fs::directory_iterator(kShipped / "HTT_Defaults")) {
        if (entry.path().extension() != ".htc")
            continue;
        const fs::path link = root / "HTT_Defaults" / entry.path().filename();
        if (htcFromInput)
            fs::create_symlink(input, link);
        else
            fs::create_symlink(entry.path(), link);
    }
    settings.GetRegistrySettings().Load(root.string());
    settings.GetWaterboxSettings().LoadFromFile((kShipped / "Database" / "WaterboxCoolingParameters.xml").string());
    settings.GetRollerConveyorSettings().LoadFromFile((kShipped / "Database" / "RollerConveyorSettings.xml").string());
}

SFolders& Folders()
{
    static int argc = 1;
    static char name[] = "process_file_fuzz";
    static char* argv[] = {name, nullptr};
    static SFolders folders;
    static const bool made = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Kept to the end: the documents' windows and timers outlive the inputs' static objects.
        static QApplication* app = new QApplication(argc, argv);
        (void)app;
        std::setlocale(LC_NUMERIC, "C");
        RegisterPlatformUi();
        RegisterModelBase();
        RegisterGraph();
        RegisterSettings();
        RegisterMaterials();
        RegisterConditions();
        RegisterThermal();
        RegisterModel();
        RegisterMetallurgy();
        RegisterDevicesLine();
        RegisterDevicesCooling();
        RegisterDevicesMill();
        RegisterProcess();
        static const fs::path root = fuzzing::ScratchPath("process_file_fuzz", "");
        fs::remove_all(root);
        fs::create_directories(root);
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(root, ignored);
        });
        folders.input = root / "input";
        MakeProgramFolder(root / "shipped", folders.input, false, folders.shipped);
        MakeProgramFolder(root / "from-input", folders.input, true, folders.fromInput);
        CZorDoc::SetCalculationMode(kModeProperties);
        return true;
    }();
    (void)made;
    return folders;
}

// Each group's reader on the file, and each converter into a group read from the shipped file.
void ReadGroups(const std::string& path)
{
    CHtcGroupEx standard;
    standard.LoadFromFile(path);
    CHtcGroupModel model;
    model.LoadFromFile(path);
    CHtcGroupStelmor stelmor;
    stelmor.LoadFromFile(path);
    struct SConversion {
        std::unique_ptr<CHtcGroup> group;
        const char* shippedFile;
    };
    SConversion conversions[] = {
        {std::make_unique<CHtcGroupRollGap>(), "Roll gap_WIRE.htc"},
        {std::make_unique<CHtcGroupWaterBox>(), "Water box standard_WIRE.htc"},
        {std::make_unique<CHtcGroupWaterBoxSection>(), "Water box standard_WIRE.htc"},
    };
    for (SConversion& conversion : conversions) {
        conversion.group->LoadFromFile(path);
        if (!conversion.group->LoadFromFile((kShipped / "HTT_Defaults" / conversion.shippedFile).string()))
            continue;
        bool changed = false;
        conversion.group->ConvertFromFile(path, changed);
    }
}

// A new process on the shipped wire-rod layout with a billet, as the import needs one.
bool NewWireProcess(CZorDoc& doc)
{
    if (!doc.InitNewProcess((kShipped / "Layouts" / "WireRodMill_WIRE.lay").string()))
        return false;
    if (CSlabDbRecord* slab = doc.GetLayout()->GetSlabRecord()) {
        slab->CrossSectionType = 1;
        slab->EdgeLength = 0.15;
        slab->Length = 12.0;
    }
    return true;
}

void Import(CZorDoc& doc, bool last)
{
    SetRollingTechnologyChoice([last](const std::vector<std::string>& names, int& selected) {
        selected = last ? static_cast<int>(names.size()) - 1 : 0;
        return IDOK;
    });
    rollingimport::ImportRollingParameters(doc);
    SetRollingTechnologyChoice(nullptr);
}

} // namespace

// The font configuration library keeps caches for the life of the process that it never frees;
// they are not ours to report.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SFolders& folders = Folders();
    static plat::MessageBoxRecorder quiet; // the readers and the import tell failures in boxes
    if (size < 1 || data[0] > 2)
        return 0;
    const std::string input = folders.input.string();
    if (!fuzzing::WriteFile(input, data + 1, size - 1))
        return 0;
    switch (data[0]) {
    case 0: {
        ReadGroups(input);
        SetZorSettings(&folders.fromInput);
        CZorDoc doc;
        doc.InitNewProcess((kShipped / "Layouts" / "WireRodMill_WIRE.lay").string());
        break;
    }
    case 1: {
        SetZorSettings(&folders.shipped);
        CZorDoc doc;
        doc.OnOpenDocument(input);
        break;
    }
    default: {
        SetZorSettings(&folders.shipped);
        CZorDoc doc;
        if (!NewWireProcess(doc))
            __builtin_trap(); // the shipped layout makes a process
        Import(doc, false);
        Import(doc, true);
        break;
    }
    }
    SetZorSettings(nullptr);
    quiet.Clear();
    return 0;
}
