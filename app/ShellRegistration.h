#pragma once
// The program's place in the user's desktop: a desktop entry that starts it with the files given,
// the file types of processes (*.prj) and layouts (*.lay) and their icons, written below the user's
// data folder at each start. Files already up to date are left alone. No Qt Widgets here.

#include <string>

struct SShellRegistration {
    std::string dataFolder;      // the user's data folder; empty: the standard one
    std::string executable;      // the program started by the desktop entry
    std::string resourceFolder;  // where the icons come from
    bool updateDatabases = true; // runs the desktop's database tools after a change
};

// The Exec value that starts the program with the files given, quoted for the desktop entry.
std::string DesktopExecValue(const std::string& executable);

// Writes what is missing or out of date; the number of files written, -1 when the executable's path
// cannot be put into a desktop entry (nothing is written then).
int RegisterShellFileTypes(const SShellRegistration& registration);
