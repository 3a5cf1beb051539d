#include "platform/core/KeptRecord.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>

#include <sys/stat.h>

#include "platform/core/WriterCalls.h"

namespace plat {

namespace {

// The first field of a record; the others are "<name>=<value>", each field ended by NUL, which no
// path holds.
constexpr std::string_view kForm = "varosk kept copy 4";
// The first fields of the older forms.
constexpr std::string_view kOlderForms[] = {"varosk kept copy 1", "varosk kept copy 2", "varosk kept copy 3"};

template <typename Number> bool ParseNumber(std::string_view text, Number& number, int base = 10)
{
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, number, base);
    return error == std::errc() && end == last && first != last;
}

bool AbsoluteAndPlain(const std::filesystem::path& path)
{
    return path.is_absolute() && path.has_filename() && path.lexically_normal() == path;
}

// Hands the bytes given in blocks on to the hashes of the pieces the cuts make.
class Pieces {
public:
    explicit Pieces(const std::vector<std::uintmax_t>& cuts) : m_cuts(cuts) {}

    void Add(std::string_view bytes)
    {
        while (!bytes.empty()) {
            while (m_next < m_cuts.size() && m_at >= m_cuts[m_next])
                Close();
            const std::uintmax_t end = m_next < m_cuts.size() ? m_cuts[m_next] : UINTMAX_MAX;
            const std::size_t taken =
                static_cast<std::size_t>(std::min<std::uintmax_t>(bytes.size(), end - m_at));
            m_hash.Add(bytes.substr(0, taken));
            m_at += taken;
            bytes.remove_prefix(taken);
        }
    }

    // The print of the bytes given, which end at a cut (otherwise their last piece is left out).
    BytesPrint Print()
    {
        while (m_next < m_cuts.size() && m_at >= m_cuts[m_next])
            Close();
        return BytesPrint{m_at, m_print};
    }

private:
    void Close()
    {
        if (m_cuts[m_next] > (m_next == 0 ? 0 : m_cuts[m_next - 1]))
            m_print.push_back(m_hash.Value());
        m_hash = ContentHash();
        ++m_next;
    }

    const std::vector<std::uintmax_t>& m_cuts;
    std::size_t m_next = 0;
    std::uintmax_t m_at = 0;
    ContentHash m_hash;
    std::vector<std::uint64_t> m_print;
};

std::string PrintText(const BytesPrint& print)
{
    std::string text = std::to_string(print.size) + ":";
    text.reserve(text.size() + 16 * print.pieces.size());
    char hex[17];
    for (const std::uint64_t piece : print.pieces) {
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(piece));
        text += hex;
    }
    return text;
}

std::optional<BytesPrint> ReadPrint(std::string_view text)
{
    const std::size_t colon = text.find(':');
    BytesPrint print;
    if (colon == std::string_view::npos || !ParseNumber(text.substr(0, colon), print.size))
        return std::nullopt;
    const std::string_view hashes = text.substr(colon + 1);
    if (hashes.size() % 16 != 0)
        return std::nullopt;
    for (std::size_t at = 0; at < hashes.size(); at += 16) {
        std::uint64_t piece = 0;
        if (!ParseNumber(hashes.substr(at, 16), piece, 16))
            return std::nullopt;
        print.pieces.push_back(piece);
    }
    return print;
}

// The number of pieces below the length.
std::size_t PiecesBelow(const std::vector<std::uintmax_t>& cuts, std::uintmax_t size)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < cuts.size() && cuts[i] <= size; ++i) {
        if (cuts[i] > (i == 0 ? 0 : cuts[i - 1]))
            ++count;
    }
    return count;
}

} // namespace

std::vector<std::uintmax_t> CutsOf(const std::vector<std::uintmax_t>& sizes)
{
    std::vector<std::uintmax_t> cuts(sizes);
    const std::uintmax_t longest = sizes.empty() ? 0 : *std::max_element(sizes.begin(), sizes.end());
    for (std::uintmax_t page = kPieceBytes; page < longest; page += kPieceBytes)
        cuts.push_back(page);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    std::erase(cuts, 0);
    return cuts;
}

BytesPrint PrintOf(std::string_view bytes, const std::vector<std::uintmax_t>& cuts)
{
    Pieces pieces(cuts);
    pieces.Add(bytes);
    return pieces.Print();
}

std::optional<BytesPrint> PrintOf(int file, const std::vector<std::uintmax_t>& cuts)
{
    Pieces pieces(cuts);
    if (ReadFrom(file, 0, [&pieces](std::string_view block) {
            pieces.Add(block);
            return std::error_code();
        }))
        return std::nullopt;
    return pieces.Print();
}

std::vector<std::uintmax_t> KeptRecord::Cuts() const
{
    std::vector<std::uintmax_t> sizes{old.size, written.size};
    for (const BytesPrint& state : between)
        sizes.push_back(state.size);
    return CutsOf(sizes);
}

std::string KeptRecord::Bytes() const
{
    std::string bytes;
    const auto field = [&bytes](std::string_view name, std::string_view value) {
        bytes += name;
        bytes += '=';
        bytes += value;
        bytes += '\0';
    };
    bytes += kForm;
    bytes += '\0';
    field("mark", mark);
    field("process", std::to_string(process));
    field("machine", machine);
    field("file", file);
    field("copy", copy);
    field("old", PrintText(old));
    for (const BytesPrint& state : between)
        field("between", PrintText(state));
    field("written", PrintText(written));
    return bytes;
}

std::optional<KeptRecord> KeptRecord::Read(std::string_view bytes)
{
    std::vector<std::string_view> fields;
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t end = bytes.find('\0', start);
        if (end == std::string_view::npos)
            return std::nullopt; // every field ends in NUL
        fields.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    if (fields.empty() || fields[0] != kForm)
        return std::nullopt;
    KeptRecord record;
    bool hasOld = false;
    bool hasWritten = false;
    std::vector<std::string_view> seen;
    for (std::size_t i = 1; i < fields.size(); ++i) {
        const std::size_t equals = fields[i].find('=');
        if (equals == std::string_view::npos)
            return std::nullopt;
        const std::string_view name = fields[i].substr(0, equals);
        const std::string_view value = fields[i].substr(equals + 1);
        // Each field once, but the states between.
        if (name != "between" && std::find(seen.begin(), seen.end(), name) != seen.end())
            return std::nullopt;
        seen.push_back(name);
        if (name == "mark") {
            record.mark = value;
        } else if (name == "process") {
            if (!ParseNumber(value, record.process))
                return std::nullopt;
        } else if (name == "machine") {
            record.machine = value;
        } else if (name == "file") {
            record.file = value;
        } else if (name == "copy") {
            record.copy = value;
        } else if (name == "old" || name == "between" || name == "written") {
            std::optional<BytesPrint> print = ReadPrint(value);
            if (!print)
                return std::nullopt;
            if (name == "old") {
                record.old = std::move(*print);
                hasOld = true;
            } else if (name == "written") {
                record.written = std::move(*print);
                hasWritten = true;
            } else {
                record.between.push_back(std::move(*print));
            }
        } else {
            return std::nullopt;
        }
    }
    if (!hasOld || !hasWritten || record.mark.empty() || record.process <= 0 ||
        (!record.machine.empty() && record.machine.size() != 32) || !AbsoluteAndPlain(record.file) ||
        record.copy.empty() || record.copy.find('/') != std::string::npos)
        return std::nullopt;
    // Each print holds one hash for every piece below its length.
    const std::vector<std::uintmax_t> cuts = record.Cuts();
    const auto fits = [&cuts](const BytesPrint& print) {
        return print.pieces.size() == PiecesBelow(cuts, print.size);
    };
    if (!fits(record.old) || !fits(record.written) ||
        !std::all_of(record.between.begin(), record.between.end(), fits))
        return std::nullopt;
    return record;
}

FileHolds KeptRecord::WhatFileHolds(int file) const
{
    struct stat status {};
    if (FileSystemCalls().fstat(file, &status) != 0 || !S_ISREG(status.st_mode))
        return FileHolds::Other;
    const std::uintmax_t length = static_cast<std::uintmax_t>(status.st_size);
    std::vector<const BytesPrint*> states{&old, &written};
    for (const BytesPrint& state : between)
        states.push_back(&state);
    const std::vector<std::uintmax_t> cuts = Cuts();
    // A length the save never gave the file, or one within a piece, is none of its states.
    std::uintmax_t shortest = UINTMAX_MAX;
    std::uintmax_t longest = 0;
    for (const BytesPrint* state : states) {
        shortest = std::min(shortest, state->size);
        longest = std::max(longest, state->size);
    }
    if (length < shortest || length > longest ||
        (length != 0 && std::find(cuts.begin(), cuts.end(), length) == cuts.end()))
        return FileHolds::Other;
    const std::optional<BytesPrint> now = PrintOf(file, cuts);
    if (!now || now->size != length)
        return FileHolds::Other;
    const auto whole = [&](const BytesPrint& state) { return *now == state; };
    if (whole(written))
        return FileHolds::Written;
    if (whole(old))
        return FileHolds::Old;
    for (std::size_t piece = 0; piece < now->pieces.size(); ++piece) {
        const bool known = std::any_of(states.begin(), states.end(), [&](const BytesPrint* state) {
            return piece < state->pieces.size() && state->pieces[piece] == now->pieces[piece];
        });
        if (!known)
            return FileHolds::Other;
    }
    return FileHolds::Mix;
}

std::optional<OlderRecord> OlderRecord::Read(std::string_view bytes)
{
    std::vector<std::string_view> fields;
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t end = bytes.find('\0', start);
        if (end == std::string_view::npos)
            return std::nullopt;
        fields.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    if (fields.empty() ||
        std::find(std::begin(kOlderForms), std::end(kOlderForms), fields[0]) == std::end(kOlderForms))
        return std::nullopt;
    const bool first = fields[0] == kOlderForms[0];
    if (first ? fields.size() < 6 || fields.size() > 9 : fields.size() != 10 && fields.size() != 13)
        return std::nullopt;
    OlderRecord record;
    record.mark = fields[1];
    record.file = fields[3];
    record.machine = first ? (fields.size() == 9 ? fields[8] : std::string_view()) : fields[9];
    if (first)
        record.copy = fields[4];
    if (!ParseNumber(fields[2], record.process) || !AbsoluteAndPlain(record.file) ||
        (!record.machine.empty() && record.machine.size() != 32) ||
        (first && (!AbsoluteAndPlain(record.copy) ||
                   !std::filesystem::path(record.copy).filename().string().starts_with(kKeptPrefix))))
        return std::nullopt;
    return record;
}

} // namespace plat
