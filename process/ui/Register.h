#pragma once

// Registers the process's windows: the process view's run-time class by name, and the dialogs that
// a calculation run shows: its progress dialog and the warning that the austenite transformed
// between two rolling passes.
void RegisterProcessUi();
