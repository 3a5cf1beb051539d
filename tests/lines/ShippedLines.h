#pragma once
// The two lines shipped in data/Layouts and data/Projects, built in code with the program's own
// classes: a wire-rod mill (150 mm billet to 5.5 mm rod, 28 stands, three water boxes, a roller
// conveyor of ten sections and a coiler) and a bar mill (160 mm billet through a reversing mill,
// shears, a continuous mill and a loop with a water box to a 32 mm bar on the cooling bed). The
// figures and their sources are in the READMEs of both folders.
//
// A layout holds the devices and their dimensions only. A process is made from it as the program
// makes a new process: one technology and one heat-transfer set on every element, the standard
// heat-transfer files of the mill type, then the process data (slab and steel from the shipped
// databases, pass schedule, speeds, cooling settings) as a user enters them.

#include "model/Layout.h"

#include <filesystem>
#include <memory>
#include <string>

namespace lines {

// The repository's data folder.
std::filesystem::path DataFolder();

// The shipped files: stems and paths.
struct SShippedLine {
    std::string stem;   // the layout name, e.g. "WireRodMill"
    int layoutType = 0; // 0 wire rod, 1 bar
    std::filesystem::path LayoutPath() const;
    std::filesystem::path ProcessPath() const;
};
const SShippedLine& WireRodLine();
const SShippedLine& BarLine();

// The layouts as the Layout Manager saves them: devices and dimensions, no technologies.
std::unique_ptr<CLayout> BuildWireRodLayout();
std::unique_ptr<CLayout> BuildBarLayout();

// The processes made from those layouts. Null when a database or standard heat-transfer file
// cannot be read.
std::unique_ptr<CLayout> BuildWireRodProcess();
// The wire-rod process with its roughing mill split into two mills of three stands each, in the
// same places and with the same passes.
std::unique_ptr<CLayout> BuildWireRodProcessWithSplitRoughing();
std::unique_ptr<CLayout> BuildBarProcess();
// The same process on another layout of the bar mill (the shipped one with devices added): the
// same data given to its devices, each found as the first of its class in line order.
std::unique_ptr<CLayout> BuildBarProcessOn(std::unique_ptr<CLayout> layout);

// The furnace of the processes soaks the billet: item 0 of its group is the soaking zone, with the
// furnace gas at this temperature (°C) for both lines' billets (the surface temperature of the
// billet records).
double SoakingTemperature(const CLayout& process);

} // namespace lines
