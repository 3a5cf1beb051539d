#pragma once

// Hands the process dialogs to the model's and the process's hooks: the measuring-point table
// dialogs, the calculation wizard and the roller-conveyor settings.
void InstallProcessDialogs();
