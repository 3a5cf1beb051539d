// Excel 97-2003 workbooks (BIFF8), read from the compound file's workbook stream: the globals give
// the sheets and their offsets (BOUNDSHEET), the sheet references (EXTERNSHEET), the defined names
// with the area they stand for (NAME) and the shared strings (SST with its CONTINUE records); a
// sheet's cell records give its texts and numbers. libfreexl is not used: it frees an invalid
// pointer on some damaged workbook streams, and a workbook is outside input.

#include "platform/core/SpreadsheetFormats.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace plat::spreadsheet_detail {

namespace {

constexpr std::uint32_t kEndOfChain = 0xFFFFFFFEu;
constexpr std::uint32_t kMaxRegularSector = 0xFFFFFFFAu;
constexpr std::size_t kHeaderSize = 512;
constexpr std::size_t kDirectoryEntrySize = 128;
constexpr std::size_t kHeaderDifatEntries = 109;
constexpr std::size_t kMiniSectorSize = 64;
// Streams shorter than this lie in the mini stream in 64-byte units; a stream of exactly 4096
// bytes is in regular sectors.
constexpr std::uint32_t kMiniStreamCutoff = 4096;

// Little-endian, low byte first: 34 12 gives 0x1234. Nothing is checked here, so the caller must
// know that offset + 1 lies within the bytes. The casts to unsigned char keep bytes from 0x80 up
// from spreading their sign.
std::uint16_t U16(std::string_view bytes, std::size_t offset)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[offset]) |
                                      static_cast<unsigned char>(bytes[offset + 1]) << 8);
}

std::uint32_t U32(std::string_view bytes, std::size_t offset)
{
    return static_cast<std::uint32_t>(U16(bytes, offset)) | static_cast<std::uint32_t>(U16(bytes, offset + 2))
                                                                << 16;
}

const char* const kDamaged = "The workbook is damaged.";

// The streams of a compound file (the container of .xls workbooks), each chain of sectors bounded by
// the number of sectors the file holds.
class CompoundFile {
public:
    // Only a view of the bytes is kept, so they have to outlive this object. The order matters:
    // sector size and count are needed to read the allocation table, and the table is needed to
    // follow the directory's chain.
    bool Open(std::string_view bytes, std::string& error)
    {
        m_bytes = bytes;
        if (bytes.size() < kHeaderSize)
            return Fail(error);
        // The shift is 9 for sectors of 512 bytes or 12 for 4096; the mini sector shift must be 6,
        // which is the 64 bytes of kMiniSectorSize.
        const std::uint16_t sectorShift = U16(bytes, 30);
        if ((sectorShift != 9 && sectorShift != 12) || U16(bytes, 32) != 6)
            return Fail(error);
        m_sectorSize = std::size_t{1} << sectorShift;
        if (bytes.size() < 2 * m_sectorSize)
            return Fail(error);
        // The header takes the place of one sector, and a partial sector at the end does not
        // count: 10300 bytes with 512-byte sectors give 20 - 1 = 19. An index below this count
        // therefore names a whole sector.
        m_sectorCount = bytes.size() / m_sectorSize - 1;
        if (!ReadFat(error))
            return false;
        std::string directory;
        // The directory's length is not known here, so all the file's sectors are asked for;
        // ReadChain takes that count to mean the whole chain.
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
        // Entry 0 is the root, whose start and size belong to the mini stream.
        for (std::size_t i = 1; i < entries; ++i) {
            const std::string_view entry =
                std::string_view(m_directory).substr(i * kDirectoryEntrySize, kDirectoryEntrySize);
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
        // Leaves error alone, which is how ReadXlsTable tells a missing stream from a damaged one.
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
        // The length is in bytes and counts the closing zero: Workbook has 8 characters and needs
        // 18.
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
        // 109 numbers from offset 76 end exactly at byte 512, the header size Open has checked
        // for.
        for (std::size_t i = 0; i < kHeaderDifatEntries && sectors.size() < fatSectors; ++i)
            sectors.push_back(U32(m_bytes, 76 + 4 * i));
        std::uint32_t difat = U32(m_bytes, 68);
        // The last number of a DIFAT sector leads to the next one, which leaves 127 of the 128 in
        // a 512-byte sector.
        const std::size_t perDifat = m_sectorSize / 4 - 1;
        for (std::size_t steps = 0; sectors.size() < fatSectors; ++steps) {
            // The limit on steps ends a chain that runs in a circle, and an end marker met too
            // early is refused because it is beyond the sector count.
            if (difat >= m_sectorCount || steps > m_sectorCount)
                return Fail(error);
            const std::string_view sector = Sector(difat);
            for (std::size_t i = 0; i < perDifat && sectors.size() < fatSectors; ++i)
                sectors.push_back(U32(sector, 4 * i));
            difat = U32(sector, 4 * perDifat);
        }
        m_fat.clear();
        m_fat.reserve(sectors.size() * (m_sectorSize / 4));
        // The tables are joined in the order listed, so m_fat[n] is the sector that follows sector
        // n. With 512-byte sectors the second table starts at sector 128.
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
        // Stops as soon as enough bytes are there, so the rest of a longer chain is not looked at,
        // and a count of 0 gives an empty stream whatever the start.
        for (std::size_t steps = 0; sector != kEndOfChain && out.size() < byteCount; ++steps) {
            // A chain without repeats visits each unit at most once, so one that still goes on
            // after that many steps is a circle. The checks also keep both the sector and the
            // table lookup below in range.
            if (sector > kMaxRegularSector || sector >= units || sector >= table.size() || steps >= units)
                return Fail(error);
            if (miniStream)
                out.append(std::string_view(*miniStream).substr(std::size_t{sector} * unit, unit));
            else
                out.append(Sector(sector));
            sector = table[sector];
        }
        // A short chain is damage unless the count was that of the whole file. A stream of 5000
        // bytes in 512-byte sectors reads 10 of them, 5120 bytes, and is cut back to 5000.
        if (out.size() < byteCount && byteCount != m_sectorCount * m_sectorSize)
            return Fail(error);
        if (out.size() > byteCount)
            out.resize(byteCount);
        return true;
    }

    bool ReadMiniStream(std::uint32_t start, std::uint32_t size, std::string& out, std::string& error)
    {
        // Loaded at the first small stream and kept. The root entry gives the chain that holds the
        // mini stream, whose 64-byte units have their own allocation table. The flag is set last,
        // so a failed load does not pass for a complete one.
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

// A record of the workbook stream.
struct BiffRecord {
    std::uint16_t type = 0;
    // A view into the workbook stream, which has to outlive the records.
    std::string_view data;
};

// The records from the offset up to and including the next EOF (or the stream's end), each count
// bounded. False for a record that runs past the stream.
bool ReadRecords(std::string_view stream, std::size_t offset, std::vector<BiffRecord>& records,
                 std::string& error)
{
    records.clear();
    // Each record is a type, a size and that many bytes. Fewer than 4 bytes left over end the list
    // without an error, and an offset beyond the stream gives an empty list, which the callers
    // have to check.
    while (offset + 4 <= stream.size()) {
        if (records.size() >= spreadsheet_limits::kMaxRecords) {
            error = "The workbook is too large.";
            return false;
        }
        BiffRecord record;
        record.type = U16(stream, offset);
        const std::size_t size = U16(stream, offset + 2);
        offset += 4;
        if (stream.size() - offset < size) {
            error = kDamaged;
            return false;
        }
        record.data = stream.substr(offset, size);
        offset += size;
        records.push_back(record);
        if (record.type == 0x000A) // EOF
            break;
    }
    return true;
}

// Characters of a BIFF8 string: 8-bit (the low byte of UTF-16) or UTF-16LE by the flag.
void AppendCharacters(std::string_view bytes, bool wide, std::u16string& text)
{
    if (wide) {
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            text.push_back(static_cast<char16_t>(U16(bytes, i)));
    } else {
        for (char c : bytes)
            text.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    }
}

// Takes the complete text, as a surrogate pair must not be converted in halves; the shared strings
// therefore gather UTF-16 across segments first.
std::string ToUtf8(const std::u16string& text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())).toStdString();
}

// A string of the records: its flags byte at the offset, then the characters; as UTF-8. False when
// the bytes end too early.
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
    AppendCharacters(data.substr(offset, bytes), wide, text);
    out = ToUtf8(text);
    return true;
}

// The shared strings: the SST record and its CONTINUE records as segments. A string's characters
// may go on in the next segment, which then starts with a new flags byte; its other parts run over
// segment ends as they are.
class SharedStringReader {
public:
    explicit SharedStringReader(std::vector<std::string_view> segments) : m_segments(std::move(segments)) {}

    bool Read(std::vector<std::string>& strings, std::string& error)
    {
        std::string_view header;
        if (!Bytes(8, header)) {
            error = kDamaged;
            return false;
        }
        const std::uint32_t unique = U32(header, 4);
        // The count comes from the file, so nothing is reserved for it; the loop also ends at the
        // limit or where the data ends.
        for (std::uint32_t i = 0; i < unique; ++i) {
            if (strings.size() >= spreadsheet_limits::kMaxSharedStrings) {
                error = "The workbook is too large.";
                return false;
            }
            std::string text;
            if (!ReadString(text))
                break; // a table cut short keeps the strings read so far
            strings.push_back(std::move(text));
        }
        return true;
    }

private:
    bool AtSegmentEnd() const
    {
        return m_segment < m_segments.size() && m_offset >= m_segments[m_segment].size();
    }

    // Bytes that may span segments, copied into the scratch buffer.
    bool Bytes(std::size_t count, std::string_view& out)
    {
        // The result is a view of m_scratch and holds only until the next call, so callers take
        // their numbers out before asking for more. An empty segment counts as ended and is
        // stepped over.
        m_scratch.clear();
        while (m_scratch.size() < count) {
            while (AtSegmentEnd()) {
                ++m_segment;
                m_offset = 0;
            }
            if (m_segment >= m_segments.size())
                return false;
            const std::string_view segment = m_segments[m_segment];
            const std::size_t take = std::min(count - m_scratch.size(), segment.size() - m_offset);
            m_scratch.append(segment.substr(m_offset, take));
            m_offset += take;
        }
        out = m_scratch;
        return true;
    }

    bool Skip(std::size_t count)
    {
        // Counts come from the file and may be huge, so the bytes are passed over segment by
        // segment without being copied.
        while (count > 0) {
            while (AtSegmentEnd()) {
                ++m_segment;
                m_offset = 0;
            }
            if (m_segment >= m_segments.size())
                return false;
            const std::size_t take = std::min(count, m_segments[m_segment].size() - m_offset);
            m_offset += take;
            count -= take;
        }
        return true;
    }

    bool ReadString(std::string& out)
    {
        std::string_view head;
        if (!Bytes(3, head))
            return false;
        std::size_t remaining = U16(head, 0);
        const unsigned flags = static_cast<unsigned char>(head[2]);
        bool wide = (flags & 0x01) != 0;
        std::size_t runs = 0;
        std::size_t extension = 0;
        std::string_view field;
        // The formatting run count and the extension size stand before the characters, but their
        // data comes after them, so both are kept for the Skip at the end.
        if (flags & 0x08) {
            if (!Bytes(2, field))
                return false;
            runs = U16(field, 0);
        }
        if (flags & 0x04) {
            if (!Bytes(4, field))
                return false;
            extension = U32(field, 0);
        }
        std::u16string text;
        while (remaining > 0) {
            // For Total split after two characters, the next segment holds a flags byte and then
            // the other three, which may have another width than the first two. Going round again
            // covers a segment with nothing after that byte.
            if (AtSegmentEnd()) {
                ++m_segment;
                m_offset = 0;
                if (m_segment >= m_segments.size() || m_segments[m_segment].empty())
                    return false;
                wide = (static_cast<unsigned char>(m_segments[m_segment][0]) & 1) != 0;
                m_offset = 1;
                continue;
            }
            if (m_segment >= m_segments.size())
                return false;
            const std::string_view segment = m_segments[m_segment];
            const std::size_t width = wide ? 2 : 1;
            const std::size_t fit = std::min(remaining, (segment.size() - m_offset) / width);
            if (fit == 0)
                return false; // half a wide character at a segment end
            AppendCharacters(segment.substr(m_offset, fit * width), wide, text);
            m_offset += fit * width;
            remaining -= fit;
        }
        out = ToUtf8(text);
        // Leaves the position at the next string. Where the trailing data is cut off, this string
        // is not kept either.
        return Skip(4 * runs) && Skip(extension);
    }

    std::vector<std::string_view> m_segments;
    std::size_t m_segment = 0;
    std::size_t m_offset = 0;
    std::string m_scratch;
};

struct DefinedName {
    std::string name;
    std::uint16_t sheetReference = 0; // index into the EXTERNSHEET entries
    CellRange range;
};

struct SheetEntry {
    std::string name;
    std::uint32_t offset = 0; // of the sheet's BOF in the workbook stream
};

struct WorkbookGlobals {
    std::vector<SheetEntry> sheets;          // BOUNDSHEET order
    std::vector<std::uint16_t> referenceTab; // first sheet of each EXTERNSHEET entry
    std::vector<DefinedName> names;
    std::vector<std::string> strings; // the shared strings
};

constexpr std::uint16_t kBof = 0x0809;
constexpr std::uint16_t kBoundSheet = 0x0085;
constexpr std::uint16_t kExternSheet = 0x0017;
constexpr std::uint16_t kName = 0x0018;
constexpr std::uint16_t kFilePass = 0x002F;
constexpr std::uint16_t kSst = 0x00FC;
constexpr std::uint16_t kContinue = 0x003C;
constexpr std::uint16_t kBiff8 = 0x0600;

// A user's name that stands for one area or cell of a sheet (built-in names and formulas skipped).
void ReadNameRecord(std::string_view data, WorkbookGlobals& globals)
{
    // 14 fixed bytes and the flags byte of the name.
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
    // The name Data starts its formula at 15 + 4 = 19, or at 15 + 8 = 23 when wide.
    const std::size_t formula = 15 + length * (wide ? 2 : 1);
    if (formulaSize < 7 || data.size() < formula + 7)
        return;
    // The mask drops the class bits of the token, so 0x3B, 0x5B and 0x7B all count as an area.
    const unsigned char token = static_cast<unsigned char>(data[formula]) & 0x1F;
    name.sheetReference = U16(data, formula + 1);
    if (token == 0x1B && formulaSize >= 11 && data.size() >= formula + 11) { // area
        name.range.firstRow = U16(data, formula + 3);
        name.range.lastRow = U16(data, formula + 5);
        // The top two bits flag relative references and are no part of the column: 0xC002 is
        // column 2.
        name.range.firstColumn = U16(data, formula + 7) & 0x3FFF;
        name.range.lastColumn = U16(data, formula + 9) & 0x3FFF;
    } else if (token == 0x1A) { // one cell
        name.range.firstRow = name.range.lastRow = U16(data, formula + 3);
        name.range.firstColumn = name.range.lastColumn = U16(data, formula + 5) & 0x3FFF;
    } else {
        return;
    }
    // MakeTable subtracts first from last and relies on their order.
    if (name.range.firstRow > name.range.lastRow || name.range.firstColumn > name.range.lastColumn)
        return;
    globals.names.push_back(std::move(name));
}

bool ReadGlobals(std::string_view stream, WorkbookGlobals& globals, std::string& error)
{
    std::vector<BiffRecord> records;
    if (!ReadRecords(stream, 0, records, error))
        return false;
    if (records.empty() || records.front().type != kBof || records.front().data.size() < 4) {
        error = kDamaged;
        return false;
    }
    if (U16(records.front().data, 0) != kBiff8) {
        error = "The workbook is in a format older than Excel 97.";
        return false;
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::string_view data = records[i].data;
        switch (records[i].type) {
        // Stops here, since the contents of the records after it are encrypted.
        case kFilePass:
            error = "The workbook is protected by a password.";
            return false;
        case kBoundSheet:
            if (data.size() >= 8) {
                SheetEntry sheet;
                sheet.offset = U32(data, 0);
                if (data[5] != 0 || !ReadBiffString(data, 7, static_cast<unsigned char>(data[6]), sheet.name))
                    sheet.offset = 0; // not a worksheet, or no name: never matched
                // Pushed even when unusable, as EXTERNSHEET entries refer to sheets by their place
                // in this list.
                globals.sheets.push_back(std::move(sheet));
            }
            break;
        case kExternSheet:
            if (data.size() >= 2) {
                const std::size_t count = U16(data, 0);
                // Entries are 6 bytes after a 2-byte count, with the first sheet at offset 2 in
                // each: entry 1 has it at 2 + 6 + 2 = 10. A count larger than the record is cut to
                // the entries that fit.
                for (std::size_t e = 0; e < count && 2 + 6 * (e + 1) <= data.size(); ++e)
                    globals.referenceTab.push_back(U16(data, 2 + 6 * e + 2));
            }
            break;
        case kName:
            ReadNameRecord(data, globals);
            break;
        case kSst: {
            // The string table goes on in the CONTINUE records directly after it; the outer loop
            // later passes over them by the default case.
            std::vector<std::string_view> segments{data};
            for (std::size_t c = i + 1; c < records.size() && records[c].type == kContinue; ++c)
                segments.push_back(records[c].data);
            if (!SharedStringReader(std::move(segments)).Read(globals.strings, error))
                return false;
            break;
        }
        default:
            break;
        }
    }
    return true;
}

// The sheet name and range the asked name stands for.
bool FindDefinedName(const WorkbookGlobals& globals, const std::string& asked, std::string& sheet,
                     CellRange& range)
{
    // A match whose reference leads to no sheet is passed over for a later one. Where nothing is
    // found, sheet and range are untouched, and ReadXlsTable goes on with the name it put there.
    for (const DefinedName& name : globals.names) {
        if (!SameTableName(asked, name.name) || name.sheetReference >= globals.referenceTab.size())
            continue;
        const std::uint16_t tab = globals.referenceTab[name.sheetReference];
        if (tab >= globals.sheets.size())
            continue;
        sheet = globals.sheets[tab].name;
        range = name.range;
        return true;
    }
    return false;
}

// An RK number: a 30-bit integer or the high 30 bits of a double, divided by 100 when flagged.
double RkValue(std::uint32_t rk)
{
    double value;
    // 12.34 can be stored as 1234 * 4 + 3 = 4939: bit 1 marks the integer, the signed shift gives
    // 1234 and would keep a minus sign, and bit 0 divides by 100. Without bit 1, the upper 30 bits
    // are the top of a double whose other bits are zero.
    if (rk & 0x02) {
        value = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
    } else {
        const std::uint64_t bits = static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) ? value / 100.0 : value;
}

double DoubleAt(std::string_view data, std::size_t offset)
{
    const std::uint64_t bits = U32(data, offset) | static_cast<std::uint64_t>(U32(data, offset + 4)) << 32;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The cells of the worksheet whose BOF is at the offset: numbers, texts, booleans and formula
// results; errors and blanks stay empty.
bool ReadSheetCells(std::string_view stream, std::uint32_t offset, const std::vector<std::string>& strings,
                    CellMap& cells, std::string& error)
{
    std::vector<BiffRecord> records;
    // The globals start at offset 0, so no worksheet can; ReadGlobals also uses 0 for entries that
    // are not to be read.
    if (offset == 0 || !ReadRecords(stream, offset, records, error) || records.empty() ||
        records.front().type != kBof) {
        if (error.empty())
            error = kDamaged;
        return false;
    }
    // Returns false only at the limit. Empty texts are left out, so the map holds only non-empty
    // cells and MakeTable can take its last row from them.
    const auto put = [&cells, &error](std::uint32_t row, std::uint32_t column, std::string text) {
        if (text.empty())
            return true;
        if (cells.size() >= spreadsheet_limits::kMaxCells) {
            error = "The table is too large.";
            return false;
        }
        cells[{row, column}] = std::move(text);
        return true;
    };
    bool formulaString = false; // the next STRING record holds the result of the formula before
    std::uint32_t formulaRow = 0;
    std::uint32_t formulaColumn = 0;
    for (const BiffRecord& record : records) {
        const std::string_view data = record.data;
        if (record.type == 0x0207) { // STRING: the text result of the formula before
            if (formulaString) {
                std::string text;
                if (data.size() >= 3 && ReadBiffString(data, 2, U16(data, 0), text) &&
                    !put(formulaRow, formulaColumn, std::move(text)))
                    return false;
                formulaString = false;
            }
            continue;
        }
        formulaString = formulaString && record.type == kContinue;
        // The cell records handled below start with row, column and format, two bytes each.
        if (data.size() < 6)
            continue;
        const std::uint32_t row = U16(data, 0);
        const std::uint32_t column = U16(data, 2);
        bool ok = true;
        switch (record.type) {
        case 0x00FD: // LABELSST
            if (data.size() >= 10) {
                const std::uint32_t index = U32(data, 6);
                // The string table may have been cut short, so an index past its end gives an
                // empty cell.
                ok = put(row, column, index < strings.size() ? strings[index] : std::string());
            }
            break;
        case 0x0203: // NUMBER
            if (data.size() >= 14)
                ok = put(row, column, NumberToText(DoubleAt(data, 6)));
            break;
        case 0x027E: // RK
            if (data.size() >= 10)
                ok = put(row, column, NumberToText(RkValue(U32(data, 6))));
            break;
        case 0x00BD: // MULRK: six bytes a cell, then the last column
            // Each cell is two format bytes and an RK number at + 2. Three cells make 4 + 18 + 2 =
            // 24 bytes: at takes 4, 10 and 16, and 22 ends the loop as 30 is past the end.
            for (std::size_t at = 4, c = column; ok && at + 6 + 2 <= data.size(); at += 6, ++c)
                ok = put(row, static_cast<std::uint32_t>(c), NumberToText(RkValue(U32(data, at + 2))));
            break;
        case 0x0204: // LABEL
            if (data.size() >= 9) {
                std::string text;
                if (ReadBiffString(data, 8, U16(data, 6), text))
                    ok = put(row, column, std::move(text));
            }
            break;
        case 0x0205: // BOOLERR
            // Byte 7 is 0 for a boolean; otherwise byte 6 is an error code and the cell stays
            // empty.
            if (data.size() >= 8 && data[7] == 0)
                ok = put(row, column, data[6] ? "1" : "0");
            break;
        case 0x0006: // FORMULA: a number, or a marker in the value's top bytes
            if (data.size() >= 14) {
                // As a double, 0xFFFF in the top bytes would be no number, so it is free to mark
                // other results. Byte 6 then gives the kind: 0 for a text in a later STRING
                // record, 1 for a boolean in byte 8; other kinds leave the cell empty.
                if (U16(data, 12) != 0xFFFF) {
                    ok = put(row, column, NumberToText(DoubleAt(data, 6)));
                } else if (data[6] == 0) {
                    formulaString = true;
                    formulaRow = row;
                    formulaColumn = column;
                } else if (data[6] == 1) {
                    ok = put(row, column, data[8] ? "1" : "0");
                }
            }
            break;
        default:
            break;
        }
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

// Unpacks the workbook stream, reads its globals, then resolves the name and reads the cells of
// that one sheet. The globals come first because cells refer to the shared strings by index. The
// records are views into stream, which stays alive until the end.
bool ReadXlsTable(std::string_view bytes, const std::string& tableName, SpreadsheetTable& table,
                  std::string& error)
{
    CompoundFile compound;
    if (!compound.Open(bytes, error))
        return false;
    std::optional<std::string> stream = compound.ReadStream("Workbook", error);
    if (!stream) {
        if (error.empty())
            error = "The file is not an Excel 97-2003 workbook.";
        return false;
    }
    WorkbookGlobals globals;
    if (!ReadGlobals(*stream, globals, error))
        return false;

    std::string sheetName(SheetNameOf(tableName));
    CellRange range;
    // Tried with the name as asked, before any sheet, so a defined name wins over a worksheet of
    // the same name. Then sheetName and range come from it; otherwise sheetName is the asked one
    // without a trailing $.
    const bool named = FindDefinedName(globals, tableName, sheetName, range);
    for (const SheetEntry& sheet : globals.sheets) {
        if (sheet.offset == 0 || !SameTableName(sheetName, sheet.name))
            continue;
        CellMap cells;
        if (!ReadSheetCells(*stream, sheet.offset, globals.strings, cells, error))
            return false;
        return MakeTable(cells, named ? &range : nullptr, table, error);
    }
    error = NoSuchTableText(tableName);
    return false;
}

} // namespace plat::spreadsheet_detail
