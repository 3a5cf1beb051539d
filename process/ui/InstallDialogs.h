#pragma once

// Hands the process dialogs to the model's and the process's hooks: the measuring-point table
// dialogs, the calculation wizard, the heat-transfer template review (also the template database's
// Modify), the workbook's technology choice, the roller-conveyor settings and the water-box settings.
void InstallProcessDialogs();
// Takes every hook InstallProcessDialogs set away again (tests that install them leave none behind).
void UninstallProcessDialogs();
