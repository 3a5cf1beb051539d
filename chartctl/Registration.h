#pragma once
// The chart control library's entries in the user's "Software\Classes": the type library, the
// control's class and ProgID, and the property page's class. The library's DllRegisterServer and
// DllUnregisterServer write and remove them; plotvane-register removes them by class id when the
// library they name is gone.

#include "platform/com/Com.h"

#include <string>

inline constexpr const char* kChartLibraryId = "{F3E827B8-7BB9-4FA8-9ACD-8FEDBD9A7860}";
inline constexpr plat::com::HRESULT SELFREG_E_TYPELIB = static_cast<plat::com::HRESULT>(0x80040200u);
inline constexpr plat::com::HRESULT SELFREG_E_CLASS = static_cast<plat::com::HRESULT>(0x80040201u);

// Registers the library at the path (again: the entries are the same each time). S_OK, or the
// code of the step that failed.
plat::com::HRESULT RegisterChartLibrary(const std::string& path);
// Removes every entry of the control, whichever library they name. S_OK, or the code of the step
// that failed.
plat::com::HRESULT UnregisterChartLibrary();
// The library the control's class is registered with; empty when it is not registered.
std::string RegisteredChartLibrary();
