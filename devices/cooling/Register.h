#pragma once

// Registers the cooling devices (run-time classes and element factory entries).
void RegisterDevicesCooling();
