/*
 * Stateless helpers that turn numbers, section sizes and steel codes into values and display text,
 * and that test or build file names on disk. Display texts come from the string table through
 * plat::LoadString at each call, and number fields in them are filled by FormatWholeNumbers rather
 * than by printf. The steel functions read one constant table, and an unknown code gives false or
 * an untyped text instead of an exception. FileExists carries the file tests: FolderExists and
 * MakeUniqueFileName build a path and hand it over. FileStemOfText asks FileNameLimit how long a
 * name may be before it decides whether to cut.
 */
#include "model/base/Helpers.h"

#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string_view>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// String ids of the texts used here.
constexpr unsigned IDS_UNTYPED = 161;
constexpr unsigned IDS_NAME_CHARACTERS_MESSAGE = 740;
constexpr unsigned IDS_NAME_CHARACTERS = 741;
constexpr unsigned IDS_SECTION_LENGTH_ROUND = 849;
constexpr unsigned IDS_SECTION_LENGTH_SIDES = 848;

// Holds a string-table id, not a text, so the name is loaded anew whenever it is asked for.
struct SteelType {
    int code;
    unsigned nameId;
};

struct SteelGroup {
    int code;
    unsigned nameId;
    std::vector<SteelType> types;
};

// The table is built on the first call and lives until the program ends, so pointers into it, such
// as those FindSteelGroup returns, stay valid.
const std::vector<SteelGroup>& SteelGroups()
{
    static const std::vector<SteelGroup> groups = {
        {100,
         199,
         {{101, 443},
          {102, 560},
          {103, 564},
          {104, 1190},
          {110, 404},
          {132, 1185},
          {133, 1187},
          {134, 418},
          {135, 659},
          {138, 665},
          {141, 673}}},
        {200, 218, {{201, 326}}},
        {300, 217, {{301, 242}, {302, 254}, {303, 278}}},
        {400, 951, {{401, 879}, {402, 1231}}},
        {500, 952, {{501, 1232}, {502, 1233}}},
    };
    return groups;
}

const SteelGroup* FindSteelGroup(int code)
{
    for (const SteelGroup& group : SteelGroups()) {
        if (group.code == code)
            return &group;
    }
    return nullptr;
}

// "%.0f" as the system's runtime wrote it: halves away from zero.
std::string WholeNumber(double value)
{
    // The longest finite double prints 309 digits before the point, so sign and terminator fit as
    // well.
    char buffer[400];
    // Rounding comes first because "%.0f" alone sends halves to the even neighbour: 2.5 would
    // print as "2", here it gives "3".
    std::snprintf(buffer, sizeof(buffer), "%.0f", std::round(value));
    return buffer;
}

// Fills the "%.f" (also "%.0f", "%.lf") fields of a string-table format with whole numbers in turn;
// "%%" gives a percent sign and anything else is copied, so a table text can never misread memory.
std::string FormatWholeNumbers(const std::string& format, std::initializer_list<double> values)
{
    std::string text;
    auto next = values.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            text += format[i];
            continue;
        }
        if (format.compare(i, 2, "%%") == 0) {
            text += '%';
            ++i;
            continue;
        }
        std::size_t length = 0;
        // None of the three spellings is the start of another, so at most one matches and their
        // order does not matter. A field cut off by the end of the text matches none.
        for (const char* field : {"%.f", "%.0f", "%.lf"}) {
            if (format.compare(i, std::char_traits<char>::length(field), field) == 0) {
                length = std::char_traits<char>::length(field);
                break;
            }
        }
        // An unknown field, or one left over after the values run out, keeps its percent sign, and
        // its remaining characters follow as plain text in the next rounds.
        if (length == 0 || next == values.end()) {
            text += format[i];
            continue;
        }
        text += WholeNumber(*next++);
        // The loop's own ++i steps over the last character of the field.
        i += length - 1;
    }
    return text;
}

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// Walks both texts once and remembers only the latest star. On a mismatch that star swallows one
// more character and matching resumes behind it. "a*c" against "abcc": the star first takes "b",
// "c" matches too early, so the star grows to "bc" and the last "c" completes the match.
bool WildcardMatch(std::string_view pattern, std::string_view name)
{
    std::size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // The name is used up; stars left in the pattern match nothing at all, while any other
    // leftover means no match.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

// The file search's rule: "x.*" also matches "x", so "*.*" matches every name.
bool FileSearchMatch(std::string_view pattern, std::string_view name)
{
    if (WildcardMatch(pattern, name))
        return true;
    return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
           WildcardMatch(pattern.substr(0, pattern.size() - 2), name);
}

} // namespace

// Numbers ----------------------------------------------------------------------------------------

double RoundToDecimals(double x, int n)
{
    const double scale = std::pow(10.0, n);
    // With x = 2.346 and n = 2: 2.346 + 0.005 = 2.351, times 100 is 235.1, cut to 235, giving
    // 2.35.
    const double scaled = (x + 5.0 / std::pow(10.0, n + 1)) * scale;
    // The integer conversion would overflow (or NaN would be converted): keep the value.
    if (!(scaled > double(INT_MIN) - 1.0 && scaled < double(INT_MAX) + 1.0))
        return x;
    // The limits tested above reach one unit past the int range because the cast drops the
    // fraction: 2147483647.5 still becomes INT_MAX. The test is written as a negation so that NaN
    // fails it too.
    return static_cast<int>(scaled) / scale;
}

double RoundToSignificantDigits(double x, int n)
{
    const double magnitude = std::fabs(x);
    // Zero leaves here as well; without this exit the scaling loop below would never end for it.
    if (magnitude < std::pow(10.0, -n))
        return 0.0;
    const double threshold = std::pow(10.0, n - 1);
    double scaled = magnitude;
    int steps = 0;
    // Scales up only, so a number with more whole digits than n keeps them all: 45678 with 2
    // digits stays 45678. For 0.01234 with 2 digits, three steps give 12.34, rounded to 12 and
    // divided by 1000 to 0.012.
    while (scaled < threshold) {
        scaled *= 10.0;
        ++steps;
    }
    const double rounded = std::floor(scaled + 0.5) / std::pow(10.0, steps);
    return x < 0 ? -rounded : rounded;
}

bool DoublesDiffer(double a, double b)
{
    // The tolerance is relative, so it shrinks to nothing when the larger value is 0: two zeros
    // count as equal, but -1e-20 and 0 differ.
    return std::fabs(a - b) > 1e-12 * std::fabs(std::max(a, b));
}

double InterpolateLinear(double x1, double x2, double y1, double y2, double x)
{
    // Both end tests come before the division. When x1, x2 and x coincide, y2 is returned and the
    // zero denominator is not reached. An x outside the two points is extrapolated along the same
    // line.
    if (std::fabs(x2 - x) < 1e-30)
        return y2;
    if (std::fabs(x1 - x) < 1e-30)
        return y1;
    return y1 + (x - x1) * (y2 - y1) / (x2 - x1);
}

int RemapTypeCode(int code)
{
    // Apply this once only, because inputs and results overlap: 21 becomes 10, and a second pass
    // would turn that into 8. Codes not listed pass through unchanged.
    switch (code) {
    case 10:
        return 8;
    case 11:
        return 7;
    case 20:
        return 9;
    case 21:
        return 10;
    case 22:
        return 11;
    case 23:
        return 12;
    case 24:
        return 13;
    case 25:
        return 14;
    case 26:
        return 15;
    default:
        return code;
    }
}

// Files and names ------------------------------------------------------------------------------

bool FileExists(const std::string& path, bool directory)
{
    if (path.empty() || IsSeparator(path.back()))
        return false;
    // Only '/' splits the path here; a backslash inside it stays part of the name.
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::error_code error;

    // Without wildcards one status query is enough and the folder is not read. Symbolic links are
    // followed, so a link counts as what it points to.
    if (name.find_first_of("*?") == std::string::npos) {
        const fs::file_status status = fs::status(path, error);
        if (error || !fs::exists(status))
            return false;
        return !directory || fs::is_directory(status);
    }

    // For an entry directly under the root the part before the slash is empty, so "/" has to be
    // named explicitly.
    const fs::path folder = slash == std::string::npos ? fs::path(".")
                            : slash == 0               ? fs::path("/")
                                                       : fs::path(path.substr(0, slash));
    if (!fs::is_directory(folder, error))
        return false;
    // directory_iterator leaves out "." and "..", so they are put in by hand, ahead of the sorted
    // names. As a result "*" or "*.*" matches even in an empty folder.
    std::vector<std::string> entries = {".", ".."};
    std::vector<std::string> names;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    // The iterator's order is unspecified; sorting makes the first match, which decides the
    // directory test, the same on each run.
    std::sort(names.begin(), names.end());
    entries.insert(entries.end(), names.begin(), names.end());
    for (const std::string& entry : entries) {
        // The first match settles the answer: with the directory flag, a matching file that sorts
        // before a matching folder gives false.
        if (FileSearchMatch(name, entry))
            return !directory || fs::is_directory(folder / entry, error);
    }
    return false;
}

bool FolderExists(const std::string& folder, const std::string& pattern)
{
    // Must come before path.back(), which is undefined on an empty string.
    if (folder.empty())
        return false;
    std::string path = folder;
    if (path.back() != '/')
        path += '/';
    // An empty pattern leaves a path ending in '/', which FileExists answers with false.
    return FileExists(path + pattern, false);
}

std::string GetFileNameFromPath(const std::string& path)
{
    const std::size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

// "Plan_A" with "txt" splits into "Plan" and "_A" and tries "Plan0_A.txt", then "Plan1_A.txt".
// Nothing is created, so a second call before the file exists returns the same name.
std::string MakeUniqueFileName(const std::string& base, const std::string& extension)
{
    const std::size_t underscore = base.rfind('_');
    const std::string head = underscore == std::string::npos ? std::string() : base.substr(0, underscore);
    const std::string tail = underscore == std::string::npos ? base : base.substr(underscore);
    for (int n = 0;; ++n) {
        std::string name = head + std::to_string(n) + tail + "." + extension;
        // At INT_MAX the name is returned even if it is taken, because ++n would overflow.
        if (!FileExists(name, false) || n == INT_MAX)
            return name;
    }
}

bool CheckNameCharacters(const std::string& name)
{
    const std::string forbidden = plat::LoadString(IDS_NAME_CHARACTERS);
    for (char c : forbidden) {
        // Blanks in the string-table text are skipped, so a blank in the name is allowed. The
        // first hit shows the whole list and ends the check, so there is one message box at most.
        if (c != ' ' && name.find(c) != std::string::npos) {
            plat::MessageBox(plat::LoadString(IDS_NAME_CHARACTERS_MESSAGE) + " " + forbidden, MB_OK);
            return true;
        }
    }
    return false;
}

bool IsPlainFileName(const std::string& name)
{
    return !name.empty() && name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
}

std::size_t FileNameLimit(const std::string& folder)
{
    // A folder still to be made takes the names its file system takes.
    std::error_code error;
    // Climbs from the folder to its nearest existing ancestor: if only "/data" exists,
    // "/data/new/sub" is measured on "/data". The root is its own parent, so the has_relative_path
    // test is what ends the loop there.
    for (fs::path at = fs::path(folder.empty() ? "." : folder); !at.empty();
         at = at.has_relative_path() ? at.parent_path() : fs::path()) {
        if (!fs::is_directory(at, error))
            continue;
        // pathconf gives -1 both on an error and where there is no fixed limit; either way
        // NAME_MAX stands in.
        const long limit = pathconf(at.c_str(), _PC_NAME_MAX);
        return limit > 0 ? static_cast<std::size_t>(limit) : static_cast<std::size_t>(NAME_MAX);
    }
    return NAME_MAX;
}

std::string FileStemOfText(const std::string& text, const std::string& folder, std::size_t extensionBytes)
{
    std::string stem = text;
    // Works byte by byte; the bytes of multi-byte UTF-8 characters are all 0x80 or above and pass
    // unchanged.
    for (char& c : stem) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos)
            c = '_';
    }
    if (stem.find_first_not_of('.') == std::string::npos)
        std::replace(stem.begin(), stem.end(), '.', '_');
    // An empty text now differs from its stem, so it also receives the hash below.
    if (stem.empty())
        stem.push_back('_');
    const std::size_t limit = FileNameLimit(folder);
    // A text that had to change could meet another one as typed ("." and "_"): only a text kept as it
    // is goes without the hash.
    if (stem == text && stem.size() + extensionBytes <= limit)
        return stem;
    // 32-bit FNV-1a of the text as typed: fixed for good, since it names files already on disks.
    std::uint32_t hash = 2166136261u;
    // Hashes the text and not the stem, since ".." and "__" share the stem "__". Unsigned
    // arithmetic wraps at 32 bits, which the hash relies on.
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    char mark[16];
    std::snprintf(mark, sizeof mark, "~%08x", static_cast<unsigned>(hash));
    const std::size_t marked = extensionBytes + std::strlen(mark);
    // Compared before subtracting, as an unsigned difference would wrap to a huge number. With a
    // limit of 255 and a 4-byte extension, the 9-byte mark leaves 242 bytes.
    const std::size_t room = limit > marked ? limit - marked : 0;
    // If a two-byte character occupies bytes 241 and 242, a cut at 242 would split it, so it moves
    // back to 241 and drops the character whole. When nothing needs cutting, stem[cut] is the
    // string's terminator and the loop stops at once.
    std::size_t cut = std::min(room, stem.size());
    // Never inside a character: a UTF-8 continuation byte is not where one starts.
    while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80)
        --cut;
    stem.resize(cut);
    stem += mark;
    return stem;
}

std::string MakeDateStamp(const std::tm& time)
{
    char buffer[64];
    // tm counts years from 1900 and months from 0. Zero-padded fields from year down to second
    // make four-digit-year stamps sort by time as plain text.
    std::snprintf(buffer, sizeof(buffer), "%04d%02d%02d%02d%02d%02d", time.tm_year + 1900, time.tm_mon + 1,
                  time.tm_mday, time.tm_hour, time.tm_min, time.tm_sec);
    return buffer;
}

std::string MakeDateStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Writes into the caller's own tm, not the shared buffer that localtime uses.
    localtime_r(&now, &local);
    return MakeDateStamp(local);
}

// Cross sections -------------------------------------------------------------------------------

bool IsSectionTypeValid(int type)
{
    return type == SectionRound || type == SectionSquare || type == SectionRectangle;
}

// Reads only the dimensions that belong to the type; the area comes out in the square of their
// unit.
bool GetSectionArea(int type, double& area, double diameter, double side, double sideA, double sideB)
{
    switch (type) {
    case SectionRound:
        area = (diameter / 2.0) * (diameter / 2.0) * 3.1415926535897;
        return true;
    case SectionSquare:
        area = side * side;
        return true;
    case SectionRectangle:
        area = sideA * sideB;
        return true;
    default:
        return false;
    }
}

bool IsSectionSizeValid(int type, double first, double second)
{
    // Both ends are included: 1 mm up to 2 m for a diameter, up to 1 m for a side. The second size
    // counts only for rectangles.
    auto within = [](double value, double high) { return value >= 0.001 && value <= high; };
    switch (type) {
    case SectionRound:
        return within(first, 2.0);
    case SectionSquare:
        return within(first, 1.0);
    case SectionRectangle:
        return within(first, 1.0) && within(second, 1.0);
    default:
        return false;
    }
}

std::string GetSectionTypeName(int type)
{
    switch (type) {
    case SectionRound:
        return plat::LoadString(968);
    case SectionSquare:
        return plat::LoadString(969);
    case SectionRectangle:
        return plat::LoadString(970);
    default:
        return plat::LoadString(IDS_UNTYPED);
    }
}

// Values are printed as passed, with no conversion, so they must already be in millimetres, unlike
// the metres of IsSectionSizeValid. 12.5 shows as "D13 mm".
std::string FormatSection(int type, double diameter, double side, double sideA, double sideB)
{
    switch (type) {
    case SectionRound:
        return std::string("D").append(WholeNumber(diameter)).append(" mm");
    case SectionSquare:
        return WholeNumber(side) + "x" + WholeNumber(side) + " mm";
    case SectionRectangle:
        return WholeNumber(sideA) + "x" + WholeNumber(sideB) + " mm";
    default:
        return plat::LoadString(IDS_UNTYPED);
    }
}

std::string FormatSectionAndLength(int type, double length, double diameter, double side, double sideA,
                                   double sideB)
{
    switch (type) {
    case SectionRound:
        return FormatWholeNumbers(plat::LoadString(IDS_SECTION_LENGTH_ROUND), {diameter, length});
    case SectionSquare:
        // Shares its format with the rectangle, so the side is passed twice to fill both side
        // fields before the length.
        return FormatWholeNumbers(plat::LoadString(IDS_SECTION_LENGTH_SIDES), {side, side, length});
    case SectionRectangle:
        return FormatWholeNumbers(plat::LoadString(IDS_SECTION_LENGTH_SIDES), {sideA, sideB, length});
    default:
        return plat::LoadString(IDS_UNTYPED);
    }
}

// Steel groups and types -----------------------------------------------------------------------

bool IsSteelGroupValid(int code)
{
    return FindSteelGroup(code) != nullptr;
}

bool LoadSteelGroupName(int code, std::string& name)
{
    const SteelGroup* group = FindSteelGroup(code);
    if (!group)
        return false;
    name = plat::LoadString(group->nameId);
    return true;
}

bool LoadSteelTypeName(int code, std::string& name)
{
    // -1 is not in the table and must be answered before the search. For an unknown code the name
    // keeps its old content.
    if (code == -1) {
        name = plat::LoadString(IDS_UNTYPED);
        return true;
    }
    for (const SteelGroup& group : SteelGroups()) {
        for (const SteelType& type : group.types) {
            if (type.code == code) {
                name = plat::LoadString(type.nameId);
                return true;
            }
        }
    }
    return false;
}

void FillSteelGroupCodes(std::vector<int>& codes)
{
    // This order is written out separately from the table's, so a new group has to be added in
    // both places. Earlier content of the list is replaced.
    codes = {100, 300, 200, 400, 500};
}

bool FillSteelTypeCodes(int group, std::vector<int>& codes)
{
    // Cleared before the lookup so that an unknown group does not leave old codes behind.
    codes.clear();
    const SteelGroup* found = FindSteelGroup(group);
    if (!found)
        return false;
    for (const SteelType& type : found->types)
        codes.push_back(type.code);
    return true;
}

// File suffixes --------------------------------------------------------------------------------

namespace {
// Both ids are plain unsigned values, so the compiler would not notice a swap: wire rod comes
// first, then bar. Other types return without touching the string table.
std::string SuffixOf(int type, unsigned wireId, unsigned barId)
{
    if (type == LayoutWireRod)
        return plat::LoadString(wireId);
    if (type == LayoutBar)
        return plat::LoadString(barId);
    return std::string();
}
} // namespace

std::string GetLayoutFileSuffix(int type)
{
    return SuffixOf(type, 528, 529);
}
std::string GetProjectFileSuffix(int type)
{
    return SuffixOf(type, 177, 723);
}
std::string GetHtcFileSuffix(int type)
{
    return SuffixOf(type, 89, 87);
}
