#pragma once

// Registers the shell's run-time classes (frames, and the Layout Manager's document and view) and
// the editor that the slab database's Modify opens.
void RegisterApp();

// Hands the program's dialogs and result windows to the models' hooks, as the program's start-up
// does after every library registered: the heat-transfer and process dialogs, the result windows'
// arguments, the coil-record export and the correction sheet. Tests that want the program as a user
// meets it call it too.
void InstallProgramDialogs();
