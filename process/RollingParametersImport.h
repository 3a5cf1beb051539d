#pragma once
// The import of rolling parameters from the mill's spreadsheet workbook (command 32918): the
// overview table "list" names the technologies the workbook holds, and each technology's table has
// one row per stand (exit cross-section, exit speed, groove shape, roll and groove dimensions). The
// chosen technology renames the process technology and sets the slab, the grain size and every
// stand's pass. Everything is read and checked first: a workbook that fails leaves the process as it
// was.

#include "model/LayoutElement.h"

#include <array>
#include <string>
#include <vector>

class CLayout;
class CZorDoc;

namespace rollingimport {

inline constexpr unsigned IDS_TECH_WIRE_FILE = 638;
inline constexpr unsigned IDS_TECH_BAR_FILE = 639;
inline constexpr unsigned IDS_TECHNOLOGY_FILE_NOT_FOUND = 559;
inline constexpr unsigned IDS_TABLE_LOAD_ERROR = 561;
inline constexpr unsigned IDS_INVALID_TABLE = 562;
inline constexpr unsigned IDS_TECHNOLOGY_FOR = 717;
inline constexpr unsigned IDS_STAND_COUNT_MISMATCH = 719;
inline constexpr unsigned IDS_LIST_TABLE = 729;
// The caption of the box with the reader's own error text.
inline constexpr const char* kErrorCaption = "Popis chyby";
// The filter of the open dialog; the patterns match in any case.
inline constexpr const char* kFileFilter = "XLS Files|*.XLS;*.XLSX||";

// Columns 2 to 7 of an overview row: the unused number, the default exit cross-section [mm²], the
// slab length, the slab's centre and surface temperatures and the austenite grain size.
struct STechnologyValues {
    double number = 0.0;
    double defaultArea = 0.0;
    double slabLength = 0.0;
    double tempCentre = 0.0;
    double tempSurface = 0.0;
    double grainSize = 0.0;
};

// The stand rows of the table as the layout takes them (cross-sections in mm², lengths in mm): a
// row without a positive cross-section takes the last positive one (the default one before any)
// and does not roll; a groove of shape 0 gets half the difference of the roll diameters as radius;
// every row follows by continuity except the reference stand of each mill, its last stand with the
// speed of the mill's first stand that moves, and the speeds of the stands before a following stand
// by mass flow. 0 with the message shown: 561 when the table cannot be read, 719 when the row count
// differs from the layout's roll gaps or is short of its stands, 562 for a cross-section that is not
// positive or a number that is not finite (after 561 and 719, 562 is shown too).
bool ReadStandRows(const CLayout& layout, const std::string& path, const std::string& table,
                   const STechnologyValues& values, std::vector<SPassDesignRow>& rows);

// The whole command on the process: the workbook of the mill type in the database folder (or one the
// user picks), the technology chosen through the hook, then the check and the changes.
void ImportRollingParameters(CZorDoc& doc);

// The name of the technology without its mill-type prefix: its first 7 characters (wire rod) or 6
// (bar) dropped, characters and not bytes.
std::string TechnologyNameWithoutPrefix(const std::string& name, int layoutType);

} // namespace rollingimport
