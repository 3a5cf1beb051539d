#pragma once

// Registers the rolling-mill devices (run-time classes and element factory entries).
void RegisterDevicesMill();
