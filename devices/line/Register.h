#pragma once

// Registers the line and ending devices (run-time classes and element factory entries).
void RegisterDevicesLine();
