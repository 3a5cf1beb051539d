// Excel 97-2003 workbooks. libfreexl reads the sheets and their cells; it does not give the
// workbook's defined names, so these come from the globals of the workbook stream, read here from
// the compound file: the sheet names (BOUNDSHEET), the sheet references (EXTERNSHEET) and the names
// with the area they stand for (NAME).

#include "platform/core/SpreadsheetFormats.h"

#include <QString>

#include <freexl.h>

#include <algorithm>
#include <vector>
#include <memory>
#include <optional>

namespace plat::spreadsheet_detail {

namespace {

constexpr std::uint32_t kEndOfChain = 0xFFFFFFFEu;
constexpr std::uint32_t kMaxRegularSector = 0xFFFFFFFAu;
constexpr std::size_t kHeaderSize = 512;
constexpr std::size_t kDirectoryEntrySize = 128;
constexpr std::size_t kHeaderDifatEntries = 109;
constexpr std::size_t kMiniSectorSize = 64;
constexpr std::uint32_t kMiniStreamCutoff = 4096;

std::uint16_t U16(std::string_view bytes, std::size_t offset)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[offset]) |
                                      static_cast<unsigned char>(bytes[offset + 1]) << 8);
}

std::uint32_t U32(std::string_view bytes, std::size_t offset)
{
    return static_cast<std::uint32_t>(U16(bytes, offset)) | static_cast<std::uint32_t>(U16(bytes, offset + 2)) << 16;
}

const char* const kDamaged = "The workbook is damaged.";

// The streams of a compound file (the container of .xls workbooks), each chain of sectors bounded by
// the number of sectors the file holds.
class CompoundFile {
public:
    bool Open(std::string_view bytes, std::string& error)
    {
        m_bytes = bytes;
        if (bytes.size() < kHeaderSize)
            return Fail(error);
        const std::uint16_t sectorShift = U16(bytes, 30);
        if ((sectorShift != 9 && sectorShift != 12) || U16(bytes, 32) != 6)
            return Fail(error);
        m_sectorSize = std::size_t{1} << sectorShift;
        if (bytes.size() < 2 * m_sectorSize)
            return Fail(error);
        m_sectorCount = bytes.size() / m_sectorSize - 1;
        if (!ReadFat(error))
            return false;
        std::string directory;
        if (!ReadChain(m_fat, U32(bytes, 48), m_sectorSize, m_sectorCount * m_sectorSize, directory, error))
            return false;
        if (directory.size() < kDirectoryEntrySize)
            return Fail(error);
        m_directory = std::move(directory);
        m_miniFatStart = U32(bytes, 60);
        return true;
    }

    // The stream of the name (ASCII, any case) in the file's directory; nullopt when there is none.
    std::optional<std::string> ReadStream(std::string_view name, std::string& error)
    {
        const std::size_t entries = m_directory.size() / kDirectoryEntrySize;
        for (std::size_t i = 1; i < entries; ++i) {
            const std::string_view entry = std::string_view(m_directory).substr(i * kDirectoryEntrySize, kDirectoryEntrySize);
            if (static_cast<unsigned char>(entry[0x42]) != 2 || !EntryNamed(entry, name))
                continue;
            const std::uint32_t start = U32(entry, 0x74);
            const std::uint32_t size = U32(entry, 0x78);
            if (size > spreadsheet_limits::kMaxPartBytes) {
                error = "The workbook is too large.";
                return std::nullopt;
            }
            std::string stream;
            if (size < kMiniStreamCutoff) {
                if (!ReadMiniStream(start, size, stream, error))
                    return std::nullopt;
            } else if (!ReadChain(m_fat, start, m_sectorSize, size, stream, error)) {
                return std::nullopt;
            }
            return stream;
        }
        return std::nullopt;
    }

private:
    static bool Fail(std::string& error)
    {
        error = kDamaged;
        return false;
    }

    static bool EntryNamed(std::string_view entry, std::string_view name)
    {
        const std::uint16_t length = U16(entry, 0x40);
        if (length != 2 * (name.size() + 1))
            return false;
        for (std::size_t i = 0; i < name.size(); ++i) {
            const std::uint16_t c = U16(entry, 2 * i);
            const auto lower = [](unsigned c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
            if (lower(c) != lower(static_cast<unsigned char>(name[i])))
                return false;
        }
        return true;
    }

    std::string_view Sector(std::uint32_t index) const
    {
        return m_bytes.substr((std::size_t{index} + 1) * m_sectorSize, m_sectorSize);
    }

    // The sectors of the allocation table: the first 109 named in the header, the others in the
    // chain of DIFAT sectors.
    bool ReadFat(std::string& error)
    {
        const std::uint32_t fatSectors = U32(m_bytes, 44);
        if (fatSectors > m_sectorCount)
            return Fail(error);
        std::vector<std::uint32_t> sectors;
        for (std::size_t i = 0; i < kHeaderDifatEntries && sectors.size() < fatSectors; ++i)
            sectors.push_back(U32(m_bytes, 76 + 4 * i));
        std::uint32_t difat = U32(m_bytes, 68);
        const std::size_t perDifat = m_sectorSize / 4 - 1;
        for (std::size_t steps = 0; sectors.size() < fatSectors; ++steps) {
            if (difat >= m_sectorCount || steps > m_sectorCount)
                return Fail(error);
            const std::string_view sector = Sector(difat);
            for (std::size_t i = 0; i < perDifat && sectors.size() < fatSectors; ++i)
                sectors.push_back(U32(sector, 4 * i));
            difat = U32(sector, 4 * perDifat);
        }
        m_fat.clear();
        m_fat.reserve(sectors.size() * (m_sectorSize / 4));
        for (std::uint32_t index : sectors) {
            if (index >= m_sectorCount)
                return Fail(error);
            const std::string_view sector = Sector(index);
            for (std::size_t i = 0; i < m_sectorSize / 4; ++i)
                m_fat.push_back(U32(sector, 4 * i));
        }
        return true;
    }

    // The chain from the start in the table, in units of the size, cut to the byte count; the
    // source is the file (regular sectors) or the mini stream.
    bool ReadChain(const std::vector<std::uint32_t>& table, std::uint32_t start, std::size_t unit,
                   std::size_t byteCount, std::string& out, std::string& error,
                   const std::string* miniStream = nullptr) const
    {
        out.clear();
        std::uint32_t sector = start;
        const std::size_t units = miniStream ? miniStream->size() / unit : m_sectorCount;
        for (std::size_t steps = 0; sector != kEndOfChain && out.size() < byteCount; ++steps) {
            if (sector > kMaxRegularSector || sector >= units || sector >= table.size() || steps >= units)
                return Fail(error);
            if (miniStream)
                out.append(std::string_view(*miniStream).substr(std::size_t{sector} * unit, unit));
            else
                out.append(Sector(sector));
            sector = table[sector];
        }
        if (out.size() < byteCount && byteCount != m_sectorCount * m_sectorSize)
            return Fail(error);
        if (out.size() > byteCount)
            out.resize(byteCount);
        return true;
    }

    bool ReadMiniStream(std::uint32_t start, std::uint32_t size, std::string& out, std::string& error)
    {
        if (!m_miniLoaded) {
            const std::string_view root = std::string_view(m_directory).substr(0, kDirectoryEntrySize);
            const std::uint32_t rootSize = U32(root, 0x78);
            if (rootSize > spreadsheet_limits::kMaxPartBytes)
                return Fail(error);
            if (!ReadChain(m_fat, U32(root, 0x74), m_sectorSize, rootSize, m_miniStream, error))
                return false;
            std::string miniFat;
            if (m_miniFatStart != kEndOfChain &&
                !ReadChain(m_fat, m_miniFatStart, m_sectorSize, m_sectorCount * m_sectorSize, miniFat, error))
                return false;
            for (std::size_t i = 0; i + 4 <= miniFat.size(); i += 4)
                m_miniFat.push_back(U32(miniFat, i));
            m_miniLoaded = true;
        }
        return ReadChain(m_miniFat, start, kMiniSectorSize, size, out, error, &m_miniStream);
    }

    std::string_view m_bytes;
    std::size_t m_sectorSize = 512;
    std::size_t m_sectorCount = 0;
    std::vector<std::uint32_t> m_fat;
    std::string m_directory;
    std::uint32_t m_miniFatStart = kEndOfChain;
    bool m_miniLoaded = false;
    std::string m_miniStream;
    std::vector<std::uint32_t> m_miniFat;
};

// A string of the workbook globals: 8-bit characters (Latin-1) or UTF-16LE by the flags byte; as
// UTF-8. False when the bytes end too early.
bool ReadBiffString(std::string_view data, std::size_t offset, std::size_t characters, std::string& out)
{
    if (offset >= data.size())
        return false;
    const bool wide = (static_cast<unsigned char>(data[offset]) & 1) != 0;
    ++offset;
    const std::size_t bytes = characters * (wide ? 2 : 1);
    if (data.size() - offset < bytes)
        return false;
    std::u16string text;
    for (std::size_t i = 0; i < characters; ++i)
        text.push_back(wide ? static_cast<char16_t>(U16(data, offset + 2 * i))
                            : static_cast<char16_t>(static_cast<unsigned char>(data[offset + i])));
    out = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())).toStdString();
    return true;
}

struct DefinedName {
    std::string name;
    std::uint16_t sheetReference = 0; // index into the EXTERNSHEET entries
    CellRange range;
};

struct WorkbookGlobals {
    std::vector<std::string> sheets;         // BOUNDSHEET order
    std::vector<std::uint16_t> referenceTab; // first sheet of each EXTERNSHEET entry
    std::vector<DefinedName> names;
};

constexpr std::uint16_t kBof = 0x0809;
constexpr std::uint16_t kEof = 0x000A;
constexpr std::uint16_t kBoundSheet = 0x0085;
constexpr std::uint16_t kExternSheet = 0x0017;
constexpr std::uint16_t kName = 0x0018;
constexpr std::uint16_t kBiff8 = 0x0600;

// A user's name that stands for one area or cell of a sheet (built-in names and formulas skipped).
void ReadNameRecord(std::string_view data, WorkbookGlobals& globals)
{
    if (data.size() < 15)
        return;
    const std::uint16_t options = U16(data, 0);
    if (options & 0x0020) // built-in
        return;
    const std::size_t length = static_cast<unsigned char>(data[3]);
    const std::size_t formulaSize = U16(data, 4);
    DefinedName name;
    if (!ReadBiffString(data, 14, length, name.name))
        return;
    const bool wide = (static_cast<unsigned char>(data[14]) & 1) != 0;
    const std::size_t formula = 15 + length * (wide ? 2 : 1);
    if (formulaSize < 7 || data.size() < formula + 7)
        return;
    const unsigned char token = static_cast<unsigned char>(data[formula]) & 0x1F;
    name.sheetReference = U16(data, formula + 1);
    if (token == 0x1B && formulaSize >= 11 && data.size() >= formula + 11) { // area
        name.range.firstRow = U16(data, formula + 3);
        name.range.lastRow = U16(data, formula + 5);
        name.range.firstColumn = U16(data, formula + 7) & 0x3FFF;
        name.range.lastColumn = U16(data, formula + 9) & 0x3FFF;
    } else if (token == 0x1A) { // one cell
        name.range.firstRow = name.range.lastRow = U16(data, formula + 3);
        name.range.firstColumn = name.range.lastColumn = U16(data, formula + 5) & 0x3FFF;
    } else {
        return;
    }
    if (name.range.firstRow > name.range.lastRow || name.range.firstColumn > name.range.lastColumn)
        return;
    globals.names.push_back(std::move(name));
}

bool ReadGlobals(std::string_view stream, WorkbookGlobals& globals, std::string& error)
{
    if (stream.size() < 8 || U16(stream, 0) != kBof) {
        error = kDamaged;
        return false;
    }
    const bool biff8 = U16(stream, 4) == kBiff8;
    std::size_t offset = 0;
    for (std::size_t records = 0; offset + 4 <= stream.size(); ++records) {
        if (records >= spreadsheet_limits::kMaxRecords) {
            error = "The workbook is too large.";
            return false;
        }
        const std::uint16_t type = U16(stream, offset);
        const std::size_t size = U16(stream, offset + 2);
        offset += 4;
        if (stream.size() - offset < size) {
            error = kDamaged;
            return false;
        }
        const std::string_view data = stream.substr(offset, size);
        offset += size;
        if (type == kEof)
            break;
        if (!biff8)
            continue;
        if (type == kBoundSheet && size >= 8) {
            std::string name;
            if (!ReadBiffString(data, 7, static_cast<unsigned char>(data[6]), name))
                name.clear();
            globals.sheets.push_back(std::move(name));
        } else if (type == kExternSheet && size >= 2) {
            const std::size_t count = U16(data, 0);
            for (std::size_t i = 0; i < count && 2 + 6 * (i + 1) <= size; ++i)
                globals.referenceTab.push_back(U16(data, 2 + 6 * i + 2));
        } else if (type == kName) {
            ReadNameRecord(data, globals);
        }
    }
    return true;
}

// The sheet name and range the asked name stands for.
bool FindDefinedName(const WorkbookGlobals& globals, const std::string& asked, std::string& sheet, CellRange& range)
{
    for (const DefinedName& name : globals.names) {
        if (!SameTableName(asked, name.name) || name.sheetReference >= globals.referenceTab.size())
            continue;
        const std::uint16_t tab = globals.referenceTab[name.sheetReference];
        if (tab >= globals.sheets.size())
            continue;
        sheet = globals.sheets[tab];
        range = name.range;
        return true;
    }
    return false;
}

struct FreexlClose {
    void operator()(const void* handle) const { freexl_close(handle); }
};

std::string FreexlCellText(const FreeXL_CellValue& value)
{
    switch (value.type) {
    case FREEXL_CELL_INT:
        return std::to_string(value.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return NumberToText(value.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return value.value.text_value ? std::string(value.value.text_value) : std::string();
    default:
        return {};
    }
}

} // namespace

bool ReadXlsTable(const std::string& path, std::string_view bytes, const std::string& tableName,
                  SpreadsheetTable& table, std::string& error)
{
    CompoundFile compound;
    if (!compound.Open(bytes, error))
        return false;
    std::optional<std::string> stream = compound.ReadStream("Workbook", error);
    if (!stream && error.empty())
        stream = compound.ReadStream("Book", error);
    if (!stream) {
        if (error.empty())
            error = "The file is not an Excel workbook.";
        return false;
    }
    WorkbookGlobals globals;
    if (!ReadGlobals(*stream, globals, error))
        return false;

    std::string sheetName(SheetNameOf(tableName));
    CellRange range;
    const bool named = FindDefinedName(globals, tableName, sheetName, range);

    const void* raw = nullptr;
    const int opened = freexl_open(path.c_str(), &raw);
    const std::unique_ptr<const void, FreexlClose> handle(raw);
    if (opened != FREEXL_OK) {
        error = opened == FREEXL_BIFF_OBFUSCATED ? "The workbook is protected by a password." : kDamaged;
        return false;
    }
    unsigned sheetCount = 0;
    if (freexl_get_info(raw, FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK) {
        error = kDamaged;
        return false;
    }
    for (unsigned i = 0; i < sheetCount && i <= 0xFFFF; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(raw, static_cast<unsigned short>(i), &name) != FREEXL_OK || !name ||
            !SameTableName(sheetName, name))
            continue;
        unsigned rows = 0;
        unsigned short columns = 0;
        if (freexl_select_active_worksheet(raw, static_cast<unsigned short>(i)) != FREEXL_OK ||
            freexl_worksheet_dimensions(raw, &rows, &columns) != FREEXL_OK) {
            error = kDamaged;
            return false;
        }
        // Read one row and column beyond the dimensions: cells outside the sheet answer an error.
        CellRange read{0, rows, 0, columns};
        if (named) {
            read.firstRow = std::max(read.firstRow, range.firstRow);
            read.lastRow = std::min(read.lastRow, range.lastRow);
            read.firstColumn = std::max(read.firstColumn, range.firstColumn);
            read.lastColumn = std::min(read.lastColumn, range.lastColumn);
        }
        CellMap cells;
        if (read.firstRow <= read.lastRow && read.firstColumn <= read.lastColumn) {
            const std::uint64_t span = (std::uint64_t{read.lastRow} - read.firstRow + 1) *
                                       (std::uint64_t{read.lastColumn} - read.firstColumn + 1);
            if (span > spreadsheet_limits::kMaxCells) {
                error = "The table is too large.";
                return false;
            }
            for (std::uint32_t r = read.firstRow; r <= read.lastRow; ++r) {
                for (std::uint32_t c = read.firstColumn; c <= read.lastColumn; ++c) {
                    FreeXL_CellValue value;
                    if (freexl_get_cell_value(raw, r, static_cast<unsigned short>(c), &value) != FREEXL_OK)
                        continue;
                    std::string text = FreexlCellText(value);
                    if (!text.empty())
                        cells.emplace(std::make_pair(r, c), std::move(text));
                }
            }
        }
        return MakeTable(cells, named ? &range : nullptr, table, error);
    }
    error = NoSuchTableText(tableName);
    return false;
}

} // namespace plat::spreadsheet_detail
