#pragma once

// Registers the run-time classes of the document/view framework (documents, views, frames), so
// that templates and code find them by name. The message-box widget is installed by the program's
// start-up (InstallMessageBoxPresenter), not here: test mains keep boxes away from the screen.
void RegisterPlatformUi();
