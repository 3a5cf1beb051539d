// varosk-shell-files PROGRAM SHARE RESOURCES: writes the desktop entry that starts PROGRAM, the file
// types of processes and layouts and their icons (from the pictures in RESOURCES) below the share
// folder SHARE, as the program writes them for its user at each start. The install uses it to put
// them beside the installed program.

#include "app/ShellRegistration.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: varosk-shell-files PROGRAM SHARE RESOURCES\n");
        return 2;
    }
    SShellRegistration registration;
    registration.executable = argv[1];
    registration.dataFolder = argv[2];
    registration.resourceFolder = argv[3];
    registration.updateDatabases = false;
    const int written = RegisterShellFileTypes(registration);
    if (written < 0) {
        std::fprintf(stderr, "varosk-shell-files: %s cannot be started from a desktop entry\n", argv[1]);
        return 1;
    }
    return 0;
}
