// Office Open XML workbooks: a zip archive (libzip) of XML parts (pugixml). The workbook part lists
// the sheets and the defined names; its relationships give each sheet's part; the shared strings
// hold the texts the cells refer to. Element names are matched without their namespace prefix.

#include "platform/core/SpreadsheetFormats.h"

#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace plat::spreadsheet_detail {

namespace {

const char* const kDamaged = "The workbook is damaged.";
const char* const kTooLarge = "The workbook is too large.";

// Discarding closes the handle without writing anything back, which suits an archive opened
// read-only.
struct ZipClose {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileClose {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// Owns the libzip handle and hands out whole entries as strings. Open must succeed before Read is
// called, because Read passes the handle to libzip unchecked.
class ZipArchive {
public:
    // The source is made with a free flag of 0, so libzip neither copies nor frees the buffer: the
    // memory behind bytes must outlive this object, since Read still decompresses from it later.
    bool Open(std::string_view bytes, std::string& error)
    {
        zip_error_t zipError;
        zip_error_init(&zipError);
        zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zipError);
        if (!source) {
            zip_error_fini(&zipError);
            error = kDamaged;
            return false;
        }
        zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &zipError);
        zip_error_fini(&zipError);
        if (!archive) {
            // A successful open takes over the source, but a failed one leaves it with the caller,
            // so it is freed on this path alone.
            zip_source_free(source);
            error = kDamaged;
            return false;
        }
        // Ownership is taken before the entry count is checked, so the handle is released by the
        // destructor even when Open then returns false.
        m_archive.reset(archive);
        const zip_int64_t entries = zip_get_num_entries(archive, 0);
        if (entries < 0 || static_cast<std::uint64_t>(entries) > spreadsheet_limits::kMaxZipEntries) {
            error = kTooLarge;
            return false;
        }
        return true;
    }

    // The entry of the name (any case); nullopt without one, or with the error set when it cannot
    // be read or is larger than the limit.
    std::optional<std::string> Read(const std::string& name, std::string& error) const
    {
        // A missing entry leaves error untouched, and that is how callers tell "not there" from
        // "unreadable". It works only if error is empty when Read is called.
        const zip_int64_t index = zip_name_locate(m_archive.get(), name.c_str(), ZIP_FL_NOCASE);
        if (index < 0)
            return std::nullopt;
        std::unique_ptr<zip_file_t, ZipFileClose> file(
            zip_fopen_index(m_archive.get(), static_cast<zip_uint64_t>(index), 0));
        if (!file) {
            error = kDamaged;
            return std::nullopt;
        }
        std::string bytes;
        char buffer[65536];
        for (;;) {
            const zip_int64_t read = zip_fread(file.get(), buffer, sizeof buffer);
            if (read < 0) {
                error = kDamaged;
                return std::nullopt;
            }
            if (read == 0)
                break;
            // The limit is tested on decompressed bytes before they are appended, so the string
            // never grows past it, whatever size the archive declares for the entry.
            if (bytes.size() + static_cast<std::size_t>(read) > spreadsheet_limits::kMaxPartBytes) {
                error = kTooLarge;
                return std::nullopt;
            }
            bytes.append(buffer, static_cast<std::size_t>(read));
        }
        return bytes;
    }

private:
    std::unique_ptr<zip_t, ZipClose> m_archive;
};

// Turns "x:row" into "row". The view points into the document's own memory and is valid only while
// that document lives.
std::string_view LocalName(const pugi::xml_node& node)
{
    std::string_view name = node.name();
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Looks at direct children and returns the first match. A null parent has no children and gives a
// null node again, so calls can be nested without checking the steps between.
pugi::xml_node Child(const pugi::xml_node& parent, std::string_view name)
{
    for (pugi::xml_node child : parent.children()) {
        if (child.type() == pugi::node_element && LocalName(child) == name)
            return child;
    }
    return {};
}

// An attribute by its local name (relationship ids carry a prefix).
pugi::xml_attribute Attribute(const pugi::xml_node& node, std::string_view name)
{
    for (pugi::xml_attribute attribute : node.attributes()) {
        std::string_view attributeName = attribute.name();
        const std::size_t colon = attributeName.find(':');
        // Namespace declarations are skipped because their part after the colon is a prefix, not
        // an attribute name: xmlns:id="..." would otherwise answer a lookup of "id", while
        // r:id="..." is meant to.
        if (colon != std::string_view::npos) {
            if (attributeName.substr(0, colon) == "xmlns")
                continue;
            attributeName.remove_prefix(colon + 1);
        }
        if (attributeName == name)
            return attribute;
    }
    return {};
}

// pugixml parses a copy of the buffer, so the document does not depend on bytes afterwards. Input
// without a root element counts as damaged too.
bool ParsePart(const std::string& bytes, pugi::xml_document& document, std::string& error)
{
    if (!document.load_buffer(bytes.data(), bytes.size())) {
        error = kDamaged;
        return false;
    }
    return true;
}

// The folder of a part ("xl/" of "xl/workbook.xml").
std::string FolderOf(const std::string& part)
{
    const std::size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// A relationship target as a part name: absolute targets from the root, others from the folder;
// "." and ".." segments resolved. Empty when it leads above the root.
std::string ResolvePart(const std::string& folder, const std::string& target)
{
    // With folder "xl/", the target "../a/./b.xml" is joined to "xl/../a/./b.xml"; "xl" is pushed
    // and popped again, "." is dropped, and "a/b.xml" remains.
    const std::string joined = !target.empty() && target[0] == '/' ? target.substr(1) : folder + target;
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (start <= joined.size()) {
        // Without a further slash, find gives npos and min cuts it to the length, so the last
        // segment is taken whole and start then moves past the end, which stops the loop.
        const std::size_t end = std::min(joined.find('/', start), joined.size());
        const std::string segment = joined.substr(start, end - start);
        if (segment == "..") {
            if (segments.empty())
                return {};
            segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    std::string part;
    for (const std::string& segment : segments)
        part += (part.empty() ? "" : "/") + segment;
    return part;
}

// The relationships of the part: id to part name.
bool ReadRelationships(const ZipArchive& zip, const std::string& part,
                       std::vector<std::pair<std::string, std::string>>& relationships, std::string& error)
{
    const std::string folder = FolderOf(part);
    const std::string file = part.substr(folder.size());
    // For "xl/workbook.xml" this reads "xl/_rels/workbook.xml.rels". A part without such an entry
    // simply has no relationships, which is a success with an empty list.
    const std::optional<std::string> bytes = zip.Read(folder + "_rels/" + file + ".rels", error);
    if (!bytes)
        return error.empty();
    pugi::xml_document document;
    if (!ParsePart(*bytes, document, error))
        return false;
    for (pugi::xml_node node : Child(document, "Relationships").children()) {
        if (LocalName(node) == "Relationship")
            relationships.emplace_back(Attribute(node, "Id").value(),
                                       ResolvePart(folder, Attribute(node, "Target").value()));
    }
    return true;
}

// The workbook part named by the package relationships, else the usual one.
std::string WorkbookPart(const ZipArchive& zip, std::string& error)
{
    std::vector<std::pair<std::string, std::string>> relationships;
    const std::optional<std::string> bytes = zip.Read("_rels/.rels", error);
    pugi::xml_document document;
    if (bytes && ParsePart(*bytes, document, error)) {
        for (pugi::xml_node node : Child(document, "Relationships").children()) {
            const std::string type = Attribute(node, "Type").value();
            // Only the last 15 characters, the length of "/officeDocument", are compared, because
            // the URI before them differs between the transitional and strict variants of the
            // format.
            if (type.size() >= 15 && type.compare(type.size() - 15, 15, "/officeDocument") == 0)
                return ResolvePart("", Attribute(node, "Target").value());
        }
    }
    // A missing or damaged package relationship part is not fatal here. The error has to be
    // cleared, or the caller would take an absent workbook part for an unreadable one.
    error.clear();
    return "xl/workbook.xml";
}

// "A1" into row and column from 0 ("$" allowed); false for anything else.
bool ParseCellReference(std::string_view text, std::uint32_t& row, std::uint32_t& column)
{
    std::size_t i = 0;
    if (i < text.size() && text[i] == '$')
        ++i;
    std::uint32_t col = 0;
    std::size_t letters = 0;
    // Up to four letters are consumed so that a fourth is counted and rejected below. Three
    // letters reach at most "ZZZ", column 18278 counted from 1.
    for (; i < text.size() && letters < 4; ++i, ++letters) {
        // Clearing bit 0x20 maps lower case to upper case; digits and "$" fall below 'A' and end
        // the letters.
        const char c = static_cast<char>(text[i] & ~0x20);
        if (c < 'A' || c > 'Z')
            break;
        // Base 26 with digits 1 to 26 and no zero: "AB" is 1 * 26 + 2 = 28, which becomes column
        // 27 from 0.
        col = col * 26 + static_cast<std::uint32_t>(c - 'A' + 1);
    }
    if (letters == 0 || letters > 3)
        return false;
    if (i < text.size() && text[i] == '$')
        ++i;
    std::uint32_t r = 0;
    std::size_t digits = 0;
    // Eight digits at most keep the number within 32 bits; a ninth stays unread and fails the
    // end-of-text test below.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 8; ++i, ++digits)
        r = r * 10 + static_cast<std::uint32_t>(text[i] - '0');
    // Row 0 must be refused because the subtraction below would wrap around. The outputs are
    // written only after all tests have passed.
    if (digits == 0 || i != text.size() || r == 0)
        return false;
    row = r - 1;
    column = col - 1;
    return true;
}

// "Sheet!$A$1:$H$9", "'My sheet'!A1"; false for formulas and other references.
bool ParseAreaReference(std::string_view text, std::string& sheet, CellRange& range)
{
    std::size_t bang;
    if (!text.empty() && text[0] == '\'') {
        sheet.clear();
        std::size_t i = 1;
        for (;; ++i) {
            if (i >= text.size())
                return false;
            if (text[i] == '\'') {
                // A doubled quote stands for one quote in the name, so "'It''s'!B2:C5" gives the
                // sheet It's, rows 1 to 4 and columns 1 to 2. A single quote ends the name.
                if (i + 1 < text.size() && text[i + 1] == '\'') {
                    sheet.push_back('\'');
                    ++i;
                    continue;
                }
                break;
            }
            sheet.push_back(text[i]);
        }
        bang = i + 1;
        if (bang >= text.size() || text[bang] != '!')
            return false;
    } else {
        bang = text.find('!');
        if (bang == std::string_view::npos)
            return false;
        sheet = std::string(text.substr(0, bang));
    }
    const std::string_view area = text.substr(bang + 1);
    const std::size_t colon = area.find(':');
    const std::string_view first = area.substr(0, colon);
    // A single cell is treated as an area whose two corners are the same.
    const std::string_view last = colon == std::string_view::npos ? first : area.substr(colon + 1);
    // Whole-column references such as "A:C" fail here for lack of digits, and lists of areas fail
    // because text is left over after the reference.
    if (!ParseCellReference(first, range.firstRow, range.firstColumn) ||
        !ParseCellReference(last, range.lastRow, range.lastColumn))
        return false;
    return range.firstRow <= range.lastRow && range.firstColumn <= range.lastColumn;
}

// The text of a string item: its own text, or the texts of its runs.
std::string StringItemText(const pugi::xml_node& item)
{
    // Only direct children are considered, so phonetic text, which sits in "rPh" elements, is left
    // out here and in the loop over the runs.
    if (pugi::xml_node text = Child(item, "t"))
        return text.text().get();
    std::string joined;
    for (pugi::xml_node run : item.children()) {
        if (LocalName(run) == "r")
            joined += Child(run, "t").text().get();
    }
    return joined;
}

// Cells refer to these strings by position, so items are stored in document order and empty ones
// are kept; dropping one would shift the texts of the cells that use later items. A missing part
// leaves the list empty and succeeds.
bool ReadSharedStrings(const ZipArchive& zip, const std::string& part, std::vector<std::string>& strings,
                       std::string& error)
{
    const std::optional<std::string> bytes = zip.Read(part, error);
    if (!bytes)
        return error.empty();
    pugi::xml_document document;
    if (!ParsePart(*bytes, document, error))
        return false;
    for (pugi::xml_node item : Child(document, "sst").children()) {
        if (LocalName(item) != "si")
            continue;
        if (strings.size() >= spreadsheet_limits::kMaxSharedStrings) {
            error = kTooLarge;
            return false;
        }
        strings.push_back(StringItemText(item));
    }
    return true;
}

// The cell's value as text: shared and inline strings, formula texts, numbers as stored.
std::string CellText(const pugi::xml_node& cell, const std::vector<std::string>& strings)
{
    const std::string_view type = Attribute(cell, "t").value();
    if (type == "inlineStr")
        return StringItemText(Child(cell, "is"));
    const std::string value = Child(cell, "v").text().get();
    if (type == "s") {
        const std::uint32_t index = static_cast<std::uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
        // The test for an empty value matters because strtoul turns "" into 0, which would pick
        // the first shared string. An index beyond the list gives an empty text.
        return index < strings.size() && !value.empty() ? strings[index] : std::string();
    }
    // Error cells yield an empty text, which ReadSheetCells treats as no cell at all.
    if (type == "e")
        return {};
    return value;
}

// Fills cells with the non-empty texts, keyed by row and column from 0. Positions are optional in
// the file: a row or cell without "r" follows the one before it. After a row with r="5" (index 4),
// a row without "r" gets index 5.
bool ReadSheetCells(const pugi::xml_document& sheet, const std::vector<std::string>& strings, CellMap& cells,
                    std::string& error)
{
    const pugi::xml_node data = Child(Child(sheet, "worksheet"), "sheetData");
    std::uint32_t nextRow = 0;
    for (pugi::xml_node row : data.children()) {
        if (LocalName(row) != "row")
            continue;
        std::uint32_t rowIndex = nextRow;
        if (pugi::xml_attribute r = Attribute(row, "r")) {
            const unsigned long value = std::strtoul(r.value(), nullptr, 10);
            // strtoul gives 0 for text that is not a number, so this also rejects unreadable row
            // numbers, and the bound makes the narrowing below lossless.
            if (value == 0 || value > 1048576) {
                error = kDamaged;
                return false;
            }
            rowIndex = static_cast<std::uint32_t>(value - 1);
        }
        nextRow = rowIndex + 1;
        std::uint32_t nextColumn = 0;
        for (pugi::xml_node cell : row.children()) {
            if (LocalName(cell) != "c")
                continue;
            std::uint32_t cellRow = rowIndex;
            std::uint32_t column = nextColumn;
            if (pugi::xml_attribute r = Attribute(cell, "r")) {
                // The cell's own reference sets both coordinates, so its row wins over that of the
                // enclosing row element.
                if (!ParseCellReference(r.value(), cellRow, column)) {
                    error = kDamaged;
                    return false;
                }
            }
            // Advanced before empty cells are skipped, so they still take up a column: after "C5"
            // a cell without a reference lands in column 3, which is D.
            nextColumn = column + 1;
            std::string text = CellText(cell, strings);
            if (text.empty())
                continue;
            if (cells.size() >= spreadsheet_limits::kMaxCells) {
                error = kTooLarge;
                return false;
            }
            cells[{cellRow, column}] = std::move(text);
        }
    }
    return true;
}

} // namespace

// Finds the workbook part, maps the table name to a sheet and perhaps a range, then loads the
// shared strings before the cells that refer to them. Any failing step returns false with a
// message in error.
bool ReadXlsxTable(std::string_view bytes, const std::string& tableName, SpreadsheetTable& table,
                   std::string& error)
{
    ZipArchive zip;
    if (!zip.Open(bytes, error))
        return false;
    const std::string workbookPart = WorkbookPart(zip, error);
    const std::optional<std::string> workbookBytes = zip.Read(workbookPart, error);
    if (!workbookBytes) {
        if (error.empty())
            error = "The file is not an Excel workbook.";
        return false;
    }
    pugi::xml_document workbook;
    if (!ParsePart(*workbookBytes, workbook, error))
        return false;
    std::vector<std::pair<std::string, std::string>> relationships;
    if (!ReadRelationships(zip, workbookPart, relationships, error))
        return false;
    // Returns an empty string for an unknown id; if an id occurs twice, the first entry counts.
    const auto partOf = [&relationships](std::string_view id) -> std::string {
        for (const auto& [relationshipId, part] : relationships) {
            if (relationshipId == id)
                return part;
        }
        return {};
    };

    const pugi::xml_node root = Child(workbook, "workbook");
    std::string sheetName(SheetNameOf(tableName));
    CellRange range;
    bool named = false;
    // Defined names are tried before the sheets. A matching one whose text is a plain area
    // supplies both the sheet name and the range; one holding a formula is passed over and the
    // search goes on.
    for (pugi::xml_node name : Child(root, "definedNames").children()) {
        if (LocalName(name) == "definedName" && SameTableName(tableName, Attribute(name, "name").value()) &&
            ParseAreaReference(name.text().get(), sheetName, range)) {
            named = true;
            break;
        }
    }
    std::string sheetPart;
    for (pugi::xml_node sheet : Child(root, "sheets").children()) {
        if (LocalName(sheet) == "sheet" && SameTableName(sheetName, Attribute(sheet, "name").value())) {
            sheetPart = partOf(Attribute(sheet, "id").value());
            break;
        }
    }
    // Covers both a name that matches no sheet and a sheet whose relationship id leads to no part.
    if (sheetPart.empty()) {
        error = NoSuchTableText(tableName);
        return false;
    }

    std::vector<std::string> strings;
    std::string sharedStrings;
    for (const auto& [id, part] : relationships) {
        // The part is recognised by the 17 characters of its file name, in any folder; with
        // several matches the last one is used. A workbook without one goes on with an empty
        // string list.
        if (part.size() >= 17 && part.compare(part.size() - 17, 17, "sharedStrings.xml") == 0)
            sharedStrings = part;
    }
    if (!sharedStrings.empty() && !ReadSharedStrings(zip, sharedStrings, strings, error))
        return false;

    const std::optional<std::string> sheetBytes = zip.Read(sheetPart, error);
    if (!sheetBytes) {
        // The workbook lists this sheet, so a missing part means damage rather than an unknown
        // table.
        if (error.empty())
            error = kDamaged;
        return false;
    }
    pugi::xml_document sheet;
    if (!ParsePart(*sheetBytes, sheet, error))
        return false;
    CellMap cells;
    if (!ReadSheetCells(sheet, strings, cells, error))
        return false;
    // The range is passed on only if a defined name supplied it; a null pointer says that no area
    // was given. It points to a local, valid for the duration of this call.
    return MakeTable(cells, named ? &range : nullptr, table, error);
}

} // namespace plat::spreadsheet_detail
