#pragma once
// What the tests of the shipped lines share: the program settings of the shipped settings files,
// the shipped processes loaded from their files, and one calculation of a process on a fresh stock
// that remembers where each device's part of the history ends.

#include "ShippedLines.h"

#include "model/InfoLayout.h"

#include "settings/ZorSettings.h"
#include "thermal/MeasuringDevice.h"
#include "thermal/Stock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace lines {

// The program settings read from data/Database for the lifetime of the object.
struct ScopedShippedSettings {
    CZorSettings settings;
    ScopedShippedSettings()
    {
        const std::filesystem::path folder = DataFolder() / "Database";
        EXPECT_TRUE(
            settings.GetWaterboxSettings().LoadFromFile((folder / "WaterboxCoolingParameters.xml").string()));
        EXPECT_TRUE(settings.GetRollerConveyorSettings().LoadFromFile(
            (folder / "RollerConveyorSettings.xml").string()));
        SetZorSettings(&settings);
    }
    ~ScopedShippedSettings() { SetZorSettings(nullptr); }
    ScopedShippedSettings(const ScopedShippedSettings&) = delete;
    ScopedShippedSettings& operator=(const ScopedShippedSettings&) = delete;
};

// The shipped process of the line, as the process document opens it.
inline std::unique_ptr<CLayout> LoadProcess(const SShippedLine& line)
{
    std::unique_ptr<CLayout> process = LoadLayoutFile(line.ProcessPath().string(), false);
    EXPECT_NE(nullptr, process) << line.ProcessPath();
    if (process)
        process->RecalculateSpeeds();
    return process;
}

// Every validation item of the process is a failure, named by its device.
inline void ExpectValidationClean(CLayout& process)
{
    CInfoLayoutArray list;
    process.Validate(list);
    for (int i = 0; i < list.GetCount(); ++i)
        ADD_FAILURE() << list.GetItem(i)->GetElement()->GetName() << ": " << list.GetItem(i)->GetMessage();
}

// One calculation of a process on a fresh stock following the centre of the piece: the segments
// and the temperatures through the layout root's steps. With `byDevice` the temperature step runs
// device by device as the root runs it (the speeds recalculated, then every device in line order,
// the devices of a loop one by one), and `ends` holds the last history row of each.
struct SLineRun {
    CMeasuringDevice device;
    CStock stock;
    std::vector<const CLayoutElement*> devices;
    std::vector<int> ends;
    int segments = -1;
    int result = -1;

    SLineRun(CLayout& process, bool byDevice)
    {
        device.Prepare();
        device.SetNodeCount(1);
        CStockSettings settings;
        settings.Point = kStockPointCenter;
        stock.SetSettings(settings);
        stock.SetCalculationMode(3);
        stock.SetMeasuringDevice(&device);
        segments = process.RegisterSegments(stock);
        if (segments != 0)
            return;
        if (!byDevice) {
            result = process.CalculateTemperatures(stock);
            return;
        }
        process.RecalculateSpeeds();
        result = 0;
        for (CLayoutElement* child = process.GetFirstChild(); child && result == 0;
             child = child->GetNext()) {
            if (child->IsOfKind(ElementKind::Loop)) {
                for (int i = 0; i < child->GetChildCount() && result == 0; ++i)
                    result = Step(*child->GetChild(i));
            } else {
                result = Step(*child);
            }
        }
    }

    // The history rows of the device's part: from the row before it (its entry state) to its last.
    int First(const CLayoutElement* element) const
    {
        for (std::size_t i = 0; i < devices.size(); ++i) {
            if (devices[i] == element)
                return i == 0 ? 0 : ends[i - 1];
        }
        return -1;
    }
    int Last(const CLayoutElement* element) const
    {
        for (std::size_t i = 0; i < devices.size(); ++i) {
            if (devices[i] == element)
                return ends[i];
        }
        return -1;
    }

private:
    int Step(CLayoutElement& element)
    {
        const int code = element.CalculateTemperatures(stock);
        devices.push_back(&element);
        ends.push_back(device.GetTimeCount() - 1);
        return code;
    }
};

} // namespace lines
