#pragma once
// The kinds of documents and views the shell tells apart, by the names of their run-time classes:
// the shell sits above the libraries that define them and must work before each of them exists.

#include "platform/core/RuntimeClass.h"

#include <string>
#include <string_view>
#include <vector>

// Whether the object's class, or one of its bases, has the name.
bool IsKindOfName(const plat::Object* object, std::string_view className);

// The one rule for the files the program opens: a process file ends with "_WIRE.prj" or "_BAR.prj",
// a layout file with "_WIRE.lay" or "_BAR.lay", exactly as written. Everything that tells a
// process or layout file (opening, routing, the recent-file lists, the desktop entry) asks these.
bool IsProcessFile(std::string_view path);
bool IsLayoutFile(std::string_view path);
// The name patterns of the rule, for the desktop entry ("*_WIRE.prj", ...).
std::vector<std::string> ProcessFileGlobs();
std::vector<std::string> LayoutFileGlobs();

// Documents.
inline constexpr std::string_view kProcessDocClass = "CZorDoc";
inline constexpr std::string_view kLayoutDocClass = "CLayoutDoc";
inline constexpr std::string_view kReportDocClass = "CReportDoc";
// Views.
inline constexpr std::string_view kProcessViewClass = "CZorView";
inline constexpr std::string_view kLayoutViewClass = "CLayoutView";
inline constexpr std::string_view kReportViewClass = "CReportView";
inline constexpr std::string_view kGraphViewClass = "CGraphView";
// The views of result windows (kResultViewClasses) are shown, not maximised, when their frame is
// activated.
