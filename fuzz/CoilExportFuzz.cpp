// Fuzz target for the coil-record export's Append: the bytes go into the file the user names to
// append to, which the export reads to find its last coil record (at any depth) and continue its
// numbering, then writes one whole record after it and saves the file, or leaves the file as it
// was. The dialog is made, never shown, with a stock of one recorded pass. An export that says it
// wrote must leave a file that reads, numbered on. Any crash or sanitizer report is a finding.

#include "FuzzScratch.h"

#include "graph/Register.h"
#include "model/base/Register.h"
#include "platform/core/MessageBox.h"
#include "platform/store/Xml.h"
#include "platform/ui/Register.h"
#include "results/DlgExportResultToXml.h"
#include "thermal/MeasuringDevice.h"
#include "thermal/Register.h"
#include "thermal/Stock.h"

#include <QApplication>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

void Require(bool condition, const char* rule)
{
    if (condition)
        return;
    std::fprintf(stderr, "coil_export_fuzz: %s\n", rule);
    std::abort();
}

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "coil_export_fuzz";
    static char* argv[] = {name, nullptr};
    static const std::unique_ptr<QApplication> app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto made = std::make_unique<QApplication>(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        RegisterPlatformUi();
        RegisterModelBase();
        RegisterGraph();
        RegisterThermal();
        return made;
    }();
}

// A stock whose measuring device recorded one pass at its one node.
struct SRecordedStock {
    SRecordedStock()
    {
        device.Prepare();
        device.SetNodeCount(1);
        LODRIX_STRUCT* pass = device.AddPassRecord();
        pass->SetNodeCount(1);
        pass->biteTemperatures[0] = 1050.0;
        pass->strains[0] = 0.3;
        pass->strainRates[0] = 12.0;
        pass->biteDuration = 0.1;
        device.AddTime(0.0);
        device.AddTime(0.5);
        stock.SetMeasuringDevice(&device);
    }
    CMeasuringDevice device;
    CStock stock;
};

} // namespace

// The font configuration library keeps caches for the life of the process that it never frees;
// they are not ours to report.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    EnsureApplication();
    static plat::MessageBoxRecorder quiet; // value writers report DOM errors in boxes
    static SRecordedStock recorded;
    static const std::string path = fuzzing::ScratchPath("coil_export_fuzz", ".xml");
    if (!fuzzing::WriteFile(path, data, size))
        return 0;

    CDlgExportResultToXml dialog;
    dialog.m_stock = &recorded.stock;
    dialog.m_directory = std::filesystem::path(path).parent_path().string();
    dialog.m_fileName = std::filesystem::path(path).filename().string();
    dialog.m_thickness = 0.5;
    dialog.m_widthCoord = 0.5;
    dialog.m_lengthCoord = 0.5;
    dialog.m_append = 1;
    if (dialog.ExportToFile() == CDlgExportResultToXml::kExported) {
        plat::xml::Document written;
        Require(written.Load(path), "an appended file that does not read");
        Require(static_cast<bool>(written.FindFirst("CoilRecord")), "an appended file without a coil record");
    }
    std::remove(path.c_str());
    quiet.Clear();
    return 0;
}
