#pragma once
// General helpers shared by the whole program: rounding and comparing numbers, interpolation, file
// and folder tests, unique file names, the layout date stamp, the cross sections of the rolled
// stock, steel groups and types, layout file suffixes and result-code translation. No state.

#include "platform/core/LimitText.h"
#include "platform/core/LocaleGuard.h"

#include <QLocale>

#include <ctime>
#include <string>
#include <vector>

// Cross-section types; every other value is untyped.
enum SectionType : int { SectionRound = 0, SectionSquare = 1, SectionRectangle = 2 };
// Layout types.
enum LayoutType : int { LayoutWireRod = 0, LayoutBar = 1 };

// Numbers ----------------------------------------------------------------------------------------

// Half up to n decimals: (x + 5 / 10^(n+1)) × 10^n truncated toward zero, divided by 10^n
// (so -2.346 gives -2.34). A value whose scaled form does not fit a 32-bit integer is returned as
// it is.
double RoundToDecimals(double x, int n);
// 0 when |x| < 10^-n; else |x| scaled up by tens to at least 10^(n-1), rounded half up to an
// integer, scaled back, signed again (456.7 with 2 digits gives 457).
double RoundToSignificantDigits(double x, int n);
// |a − b| > 1e-12 × |max(a, b)|.
bool DoublesDiffer(double a, double b);
// y at x on the line through (x1, y1) and (x2, y2); exactly y2 or y1 when x is within 1e-30 of them.
double InterpolateLinear(double x1, double x2, double y1, double y2, double x);
// Result codes of the metallurgical models to result codes of the calculation.
int RemapTypeCode(int code);

// Files and names ------------------------------------------------------------------------------

// Whether the path names an existing entry; the last component may hold the wildcards * and ?
// (matched against the folder's entries, "." and ".." included, in name order; "x.*" also matches
// "x"). With the directory flag, only when the (first) match is a folder. A path that ends with a
// separator matches nothing.
bool FileExists(const std::string& path, bool directory = false);
// Whether the folder holds an entry matching the pattern; false for an empty folder.
bool FolderExists(const std::string& folder, const std::string& pattern);
// The part after the last separator (slash or backslash); the whole path when it has none.
std::string GetFileNameFromPath(const std::string& path);
// The first name head + n + tail + "." + extension (n = 0, 1, ...) that does not exist, where the
// base is split at its last underscore (no underscore: empty head, the whole base as tail).
std::string MakeUniqueFileName(const std::string& base, const std::string& extension);
// True (after a message box) when the name holds a character of string 741.
bool CheckNameCharacters(const std::string& name);
// Whether a name typed in a dialog names a file in its folder and nothing else: not empty, no folder
// separator, not "." or "..".
bool IsPlainFileName(const std::string& name);
// The most bytes the name of a file in the folder may have, as its file system says (NAME_MAX where
// the folder, or the nearest folder above it that exists, cannot tell).
std::size_t FileNameLimit(const std::string& folder);
// A user's text (a technology's name, say) as the stem of a file in the folder, followed by an
// extension of `extensionBytes` bytes: characters that separate folders or that file systems refuse
// become '_', and a text of dots alone becomes underscores, so the file stays in the folder. Where
// the name would be longer than the folder takes (FileNameLimit), the text is cut at a character's
// boundary. A text changed so (a character replaced, or cut) ends with "~" and a hash of the whole
// text in eight hex digits, so it keeps a file of its own: ".." and "__", or two long texts that
// start alike, never share one, and the same text always gives the same name. A text that needs no
// change is the name as it is, so files named before stay found.
std::string FileStemOfText(const std::string& text, const std::string& folder, std::size_t extensionBytes);
// The local time as fourteen digits, YYYYMMDDhhmmss.
std::string MakeDateStamp();
std::string MakeDateStamp(const std::tm& time);

// Cross sections (dimensions in metres for the size check) --------------------------------------

bool IsSectionTypeValid(int type);
// Round: (diameter / 2)² × 3.1415926535897; square: side²; rectangle: side A × side B.
// Other types give false and leave the area untouched.
bool GetSectionArea(int type, double& area, double diameter, double side, double sideA, double sideB);
bool IsSectionSizeValid(int type, double first, double second);
std::string GetSectionTypeName(int type);
// "D12 mm", "12x12 mm", "20x10 mm" or "untyped"; values without decimals.
std::string FormatSection(int type, double diameter, double side, double sideA, double sideB);
// "D12 mm / 100 m" and the like, from strings 849 and 848.
std::string FormatSectionAndLength(int type, double length, double diameter, double side, double sideA,
                                   double sideB);

// Steel groups and types -----------------------------------------------------------------------

bool IsSteelGroupValid(int code);
bool LoadSteelGroupName(int code, std::string& name);
// The names of the type codes and of -1 ("untyped").
bool LoadSteelTypeName(int code, std::string& name);
// 100, 300, 200, 400, 500.
void FillSteelGroupCodes(std::vector<int>& codes);
// The group's type codes in list order; false and an empty list for an unknown group.
bool FillSteelTypeCodes(int group, std::vector<int>& codes);

// File suffixes by layout type; empty for other types -------------------------------------------

std::string GetLayoutFileSuffix(int type);
std::string GetProjectFileSuffix(int type);
std::string GetHtcFileSuffix(int type);

// Dialog validation texts -------------------------------------------------------------------------

// The limit text and the greater-than message of the dialogs (platform/core/LimitText.h).
using plat::FormatGreaterThanMessage;
using plat::FormatLimitText;
