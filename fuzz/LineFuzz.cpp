// Fuzz target for whole lines: a layout or process file read with the real devices registered, its
// speeds recalculated, validated and calculated on a real stock from the furnace to the end of the
// line, then written back. The work of one input is bounded by a step limit of the stock. A
// calculation may fail, but it never records a row of the history that is not finite.

#include "LayoutReading.h"

#include "conditions/Register.h"
#include "devices/cooling/Register.h"
#include "devices/line/Register.h"
#include "devices/mill/Register.h"
#include "graph/Register.h"
#include "materials/Register.h"
#include "metallurgy/Register.h"
#include "model/InfoLayout.h"
#include "model/Layout.h"
#include "model/Register.h"
#include "model/base/Register.h"
#include "platform/core/MessageBox.h"
#include "platform/store/Xml.h"
#include "settings/Register.h"
#include "settings/ZorSettings.h"
#include "thermal/MeasuringDevice.h"
#include "thermal/Register.h"
#include "thermal/Stock.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// Temperature steps of one input: the shipped lines take some ten thousand.
constexpr long kStepLimit = 50000;

// The program settings of the shipped data folder, for the water boxes and the roller conveyor.
CZorSettings& ShippedSettings()
{
    static CZorSettings settings;
    static const bool loaded = [] {
        const std::string folder = std::string(VAROSK_FUZZ_DATA_DIR) + "/Database/";
        settings.GetWaterboxSettings().LoadFromFile(folder + "WaterboxCoolingParameters.xml");
        settings.GetRollerConveyorSettings().LoadFromFile(folder + "RollerConveyorSettings.xml");
        SetZorSettings(&settings);
        return true;
    }();
    (void)loaded;
    return settings;
}

void Calculate(CLayout& layout)
{
    CMeasuringDevice device;
    device.Prepare();
    device.SetNodeCount(1);
    CStock stock;
    CStockSettings settings;
    settings.Point = kStockPointCenter;
    stock.SetSettings(settings);
    stock.SetCalculationMode(3);
    stock.SetMeasuringDevice(&device);
    stock.SetStepLimit(kStepLimit);
    if (layout.RegisterSegments(stock) == 0)
        layout.CalculateTemperatures(stock);
    for (int i = 0; i < device.GetTimeCount(); ++i) {
        if (!std::isfinite(device.GetTime(i)) || !std::isfinite(device.GetSurfaceTemperature(i)) ||
            !std::isfinite(device.GetCoreTemperature(i)))
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered =
        (RegisterModelBase(), RegisterGraph(), RegisterSettings(), RegisterMaterials(), RegisterConditions(),
         RegisterThermal(), RegisterModel(), RegisterMetallurgy(), RegisterDevicesLine(), RegisterDevicesCooling(),
         RegisterDevicesMill(), true);
    (void)registered;
    ShippedSettings();
    static plat::MessageBoxRecorder quiet; // readers and steps report in message boxes

    plat::xml::Document document;
    if (!document.LoadFromMemory(std::string_view(reinterpret_cast<const char*>(data), size)))
        return 0;
    try {
        CLayout layout;
        if (!fuzzing::ReadLayout(layout, document))
            return 0;
        layout.RecalculateSpeeds();
        CInfoLayoutArray list;
        layout.Validate(list);
        if (layout.GetTechnologyCount() > 0)
            Calculate(layout);

        CLayout reread;
        fuzzing::WriteAndReadAgain(layout, reread);
    } catch (const plat::ComError&) {
        // A reader may leave a DOM failure to its caller; that is a clean refusal.
    }
    quiet.Clear();
    return 0;
}
