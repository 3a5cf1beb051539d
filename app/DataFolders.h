#pragma once
// Where the program's files come from and where the user's go. The program ships its data (the
// databases, settings files, heat-transfer defaults, sample layouts and processes) and its pictures
// read-only beside itself; the user works in a copy of the data in the user's own data folder,
// made at the first start. No run writes into the shipped folders. No Qt Widgets here.

#include <string>
#include <string_view>

// The file the build writes beside the program it makes (<build>/app), naming the build folder. Only
// a program with this file beside it, naming the folder above its own, is taken to run in the build
// tree; a program copied elsewhere (~/bin/varosk) never takes the folders beside its parent (~/data)
// for its shipped ones.
inline constexpr std::string_view kBuildTreeMarkerFile = "varosk-build-tree";

// The shipped folder of the name ("data", "resources") found from the program's folder: the
// installed layout first (<prefix>/bin/varosk, <prefix>/share/varosk/<name>), the build tree second
// (<build>/app/varosk, <build>/<name>, only where the build's marker file says so). Absolute,
// without a trailing separator; empty when neither is a folder.
std::string FindShippedFolder(const std::string& programFolder, std::string_view name);

// The user's data folder (the standard application data location of the platform), the program's
// working folder while the registry names none.
std::string UserDataFolder();

enum class SeedResult {
    Seeded,     // the folder was made as a copy of the shipped data
    Kept,       // the folder exists with something in it: nothing was touched
    NoSource,   // there are no shipped data to copy
    Failed,     // the copy could not be made; the folder is as it was
    Unreadable, // the folder, or the folder above it, cannot be read: nothing was touched
    Anothers,   // the folder belongs to another account: nothing was touched, and it is not used
};

// Where the program's folders point while the user's data folder cannot be used: below a file, where
// no folder is or can be made, so nothing is read from there or written there.
inline constexpr std::string_view kNoDataFolder = "/dev/null/varosk";

// Makes the working folder a copy of the shipped data when it does not exist or is empty. The copy
// is made beside it ("<folder>.seeding-<host name>-<process id>"), flushed to the disk and renamed
// into place, so a start that is cut short, or a crash of the system, leaves no half-filled folder;
// a copy that such a start left behind is removed by the next one on the same machine (once its
// process has ended; a copy of another machine sharing the folder is left alone). The copies are
// writable by the user even where the shipped files are read-only; the folders made (the working
// folder, its folders and those above it that were missing) are the user's alone, whatever the
// umask. A folder that holds anything is never written to: what the user has there, changed or
// deleted, stays so, and so is one that cannot be read (`error` then gets the reason alone; for a
// failed copy, the path and the reason). Another account's folder at the path holds what they chose
// and lets them read what goes in: nothing is copied into it, and `error` gets the account's name.
// Nor is a copy made in another account's folder (MakeUserFolder): that copy fails.
SeedResult SeedDataFolder(const std::string& shippedFolder, const std::string& workingFolder,
                          std::string* error = nullptr);
