#include "platform/files/KeptRecord.h"

#include "platform/files/OwnFolder.h"
#include "platform/files/ProcessMark.h"
#include "platform/files/WriterCalls.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>

#include <sys/stat.h>

#include <fcntl.h>

namespace plat {

namespace {

namespace fs = std::filesystem;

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

// The most fields a record of any form has (the second and third forms' thirteen).
constexpr std::size_t kMostFields = 13;

// The fields of a record, each ended by NUL (which no path holds); none where the last is not, or
// where there are more than any form has, which are not split.
std::optional<std::vector<std::string_view>> Fields(std::string_view bytes)
{
    std::vector<std::string_view> fields;
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t end = bytes.find('\0', start);
        if (end == std::string_view::npos || fields.size() == kMostFields)
            return std::nullopt;
        fields.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

// Whether the bytes may be the start of a record: its first field, as far as they reach, is one of
// the forms'.
bool MayBeginRecord(std::string_view bytes)
{
    const auto begins = [bytes](std::string_view form) {
        const std::size_t shown = std::min(bytes.size(), form.size() + 1);
        return bytes.substr(0, shown) == (std::string(form) + '\0').substr(0, shown);
    };
    return begins(kForm) || std::any_of(std::begin(kOlderForms), std::end(kOlderForms), begins);
}

// A print as its field gives it: its length, and its hashes of 16 hex digits each, not yet read.
struct PrintField {
    std::uintmax_t size = 0;
    std::string_view hashes;
};

std::optional<PrintField> SplitPrint(std::string_view text)
{
    const std::size_t colon = text.find(':');
    PrintField print;
    if (colon == std::string_view::npos || !ParseNumber(text.substr(0, colon), print.size))
        return std::nullopt;
    print.hashes = text.substr(colon + 1);
    if (print.hashes.size() % 16 != 0)
        return std::nullopt;
    return print;
}

bool ReadHashes(const PrintField& field, BytesPrint& print)
{
    print = BytesPrint{field.size, {}};
    print.pieces.reserve(field.hashes.size() / 16);
    for (std::size_t at = 0; at < field.hashes.size(); at += 16) {
        std::uint64_t piece = 0;
        if (!ParseNumber(field.hashes.substr(at, 16), piece, 16))
            return false;
        print.pieces.push_back(piece);
    }
    return true;
}

// The number of pieces of a print of `size` bytes among prints of the lengths `sizes` (`size` one of
// them), counted from the lengths alone, as CutsOf cuts them: every page below the longest up to
// `size`, and every other length up to it.
std::uintmax_t PiecesOf(std::uintmax_t size, const std::vector<std::uintmax_t>& sizes)
{
    if (size == 0)
        return 0;
    const std::uintmax_t longest = *std::max_element(sizes.begin(), sizes.end());
    const std::uintmax_t pages = std::min(size / kPieceBytes, (longest - 1) / kPieceBytes);
    std::vector<std::uintmax_t> lengths;
    for (const std::uintmax_t length : sizes) {
        if (length != 0 && length <= size && (length % kPieceBytes != 0 || length == longest) &&
            std::find(lengths.begin(), lengths.end(), length) == lengths.end())
            lengths.push_back(length);
    }
    return pages + lengths.size();
}

// The zeros a stopped save can leave (KeptRecord.h): every piece past the shortest of the states'
// lengths, up to the file's end, where a length reached the disk before its bytes (a file made longer
// on compressed btrfs, or before its blocks are written back); and from a length a cut was made at to
// the end of a block of any size, no further than the file's end, the old bytes after them within a
// piece.
class CutsZeros {
public:
    CutsZeros(int file, int copy, const std::vector<std::uintmax_t>& cuts, const BytesPrint& now,
              std::uintmax_t oldSize)
        : m_file(file), m_copy(copy), m_cuts(cuts), m_now(now), m_oldSize(oldSize)
    {
    }

    // Marks the pieces of zeros wholly past the length as known.
    void MarkZerosPast(std::uintmax_t length, std::vector<bool>& known) const
    {
        for (std::size_t piece = 0; piece < m_now.pieces.size(); ++piece) {
            const std::uintmax_t start = piece == 0 ? 0 : m_cuts[piece - 1];
            if (start >= length && !known[piece])
                known[piece] = m_now.pieces[piece] == ZerosHash(m_cuts[piece] - start);
        }
    }

    // Marks the pieces of each run from the length (one of the cuts, shorter than the file) to the end
    // of a block smaller than a piece as known. The error of a read that failed.
    std::error_code MarkRunsFrom(std::uintmax_t length, std::vector<bool>& known)
    {
        const std::size_t first =
            static_cast<std::size_t>(std::find(m_cuts.begin(), m_cuts.end(), length) - m_cuts.begin()) + 1;
        for (std::uintmax_t block = kSmallestBlock; block < kPieceBytes; block *= 2) {
            const std::uintmax_t end = std::min((length + block - 1) / block * block, m_now.size);
            std::vector<std::size_t> run;
            bool holds = true;
            for (std::size_t piece = first; holds && piece < m_now.pieces.size() && m_cuts[piece - 1] < end;
                 ++piece) {
                const std::uintmax_t start = m_cuts[piece - 1];
                if (m_cuts[piece] <= end) {
                    holds = m_now.pieces[piece] == ZerosHash(m_cuts[piece] - start);
                } else if (const std::error_code error = ZerosThenOld(start, end, m_cuts[piece], holds)) {
                    return error;
                }
                run.push_back(piece);
            }
            if (!holds)
                continue;
            for (const std::size_t piece : run)
                known[piece] = true;
        }
        return {};
    }

private:
    static std::uint64_t ZerosHash(std::uintmax_t size)
    {
        static const std::string zeros(kPieceBytes, '\0');
        ContentHash hash;
        hash.Add(std::string_view(zeros).substr(0, static_cast<std::size_t>(size)));
        return hash.Value();
    }

    // Whether the file's bytes from `start` to `end` are zeros up to `zerosEnd` and the old bytes after.
    std::error_code ZerosThenOld(std::uintmax_t start, std::uintmax_t zerosEnd, std::uintmax_t end,
                                 bool& holds)
    {
        holds = false;
        if (m_copy < 0 || end > m_oldSize)
            return {};
        std::string bytes;
        std::string old;
        if (const std::error_code error = ReadAll(m_file, bytes, static_cast<off_t>(start), end - start))
            return error;
        if (const std::error_code error = ReadAll(m_copy, old, static_cast<off_t>(zerosEnd), end - zerosEnd))
            return error;
        const std::size_t zeros = static_cast<std::size_t>(zerosEnd - start);
        holds = bytes.size() == end - start && bytes.find_first_not_of('\0') >= zeros &&
                std::string_view(bytes).substr(zeros) == old;
        return {};
    }

    int m_file;
    int m_copy;
    const std::vector<std::uintmax_t>& m_cuts;
    const BytesPrint& m_now;
    std::uintmax_t m_oldSize;
};

// A record holds a few paths and, for each state of the file it names (the old bytes, the new, and
// an earlier stopped save's torn ones), 16 hex digits for each page of the longest: a record longer
// than this, which grows by 12 MiB for each GiB of its copy, is none of this program's.
constexpr std::uintmax_t kRecordBase = 64u << 20;
std::uintmax_t RecordLimit(std::uintmax_t copy)
{
    return kRecordBase + 3 * 16 * (copy / kPieceBytes + 1);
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

std::error_code PrintOf(int file, const std::vector<std::uintmax_t>& cuts, BytesPrint& print,
                        std::uintmax_t most)
{
    Pieces pieces(cuts);
    if (const std::error_code error = ReadFrom(
            file, 0,
            [&pieces](std::string_view block) {
                pieces.Add(block);
                return std::error_code();
            },
            most))
        return error;
    print = pieces.Print();
    return {};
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
    const std::optional<std::vector<std::string_view>> fields = Fields(bytes);
    if (!fields || fields->empty() || (*fields)[0] != kForm)
        return std::nullopt;
    KeptRecord record;
    std::optional<PrintField> old;
    std::optional<PrintField> between;
    std::optional<PrintField> written;
    std::vector<std::string_view> seen;
    for (std::size_t i = 1; i < fields->size(); ++i) {
        const std::string_view field = (*fields)[i];
        const std::size_t equals = field.find('=');
        if (equals == std::string_view::npos)
            return std::nullopt;
        const std::string_view name = field.substr(0, equals);
        const std::string_view value = field.substr(equals + 1);
        // Each field once: a save names at most one state between the old bytes and its own.
        if (std::find(seen.begin(), seen.end(), name) != seen.end())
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
            std::optional<PrintField>& print = name == "old" ? old : name == "written" ? written : between;
            print = SplitPrint(value);
            if (!print)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (!old || !written || record.mark.empty() || record.process <= 0 ||
        (!record.machine.empty() && record.machine.size() != 32) || !AbsoluteAndPlain(record.file) ||
        record.copy.empty() || record.copy.find('/') != std::string::npos)
        return std::nullopt;
    // Each print holds one hash for every piece up to its length, counted before a hash is read.
    std::vector<std::uintmax_t> sizes{old->size, written->size};
    if (between)
        sizes.push_back(between->size);
    for (const std::optional<PrintField>* print : {&old, &between, &written}) {
        if (*print && (*print)->hashes.size() / 16 != PiecesOf((*print)->size, sizes))
            return std::nullopt;
    }
    record.between.resize(between ? 1 : 0);
    if (!ReadHashes(*old, record.old) || !ReadHashes(*written, record.written) ||
        (between && !ReadHashes(*between, record.between[0])))
        return std::nullopt;
    return record;
}

std::optional<FileLook> KeptRecord::LookAtFile(int file, int copy) const
{
    struct stat status {};
    if (FileSystemCalls().fstat(file, &status) != 0)
        return std::nullopt;
    if (!S_ISREG(status.st_mode))
        return FileLook{};
    const std::uintmax_t length = static_cast<std::uintmax_t>(status.st_size);
    std::vector<const BytesPrint*> states{&old, &written};
    for (const BytesPrint& state : between)
        states.push_back(&state);
    std::uintmax_t shortest = UINTMAX_MAX;
    std::uintmax_t longest = 0;
    bool aLength = false;
    for (const BytesPrint* state : states) {
        shortest = std::min(shortest, state->size);
        longest = std::max(longest, state->size);
        aLength = aLength || state->size == length;
    }
    // A length the save never gave the file, or one within a piece, is none of its states: told by
    // the length alone, before the pieces are cut.
    if (length < shortest || length > longest || (!aLength && length % kPieceBytes != 0))
        return FileLook{};
    FileLook look;
    const std::vector<std::uintmax_t> cuts = Cuts();
    if (PrintOf(file, cuts, look.print, longest + 1))
        return std::nullopt;
    if (look.print.size != length)
        return FileLook{}; // written meanwhile
    const BytesPrint& now = look.print;
    if (now == written || now == old) {
        look.holds = now == written ? FileHolds::Written : FileHolds::Old;
        return look;
    }
    std::vector<bool> known(now.pieces.size());
    for (std::size_t piece = 0; piece < now.pieces.size(); ++piece) {
        known[piece] = std::any_of(states.begin(), states.end(), [&](const BytesPrint* state) {
            return piece < state->pieces.size() && state->pieces[piece] == now.pieces[piece];
        });
    }
    if (std::find(known.begin(), known.end(), false) == known.end()) {
        look.holds = FileHolds::Mix;
        return look;
    }
    CutsZeros zeros{file, copy, cuts, now, old.size};
    zeros.MarkZerosPast(shortest, known);
    for (const BytesPrint* state : states) {
        if (state->size == 0 || state->size >= length)
            continue;
        if (zeros.MarkRunsFrom(state->size, known))
            return std::nullopt;
    }
    look.holds =
        std::find(known.begin(), known.end(), false) == known.end() ? FileHolds::Mix : FileHolds::Other;
    return look;
}

std::optional<OlderRecord> OlderRecord::Read(std::string_view bytes)
{
    const std::optional<std::vector<std::string_view>> read = Fields(bytes);
    if (!read)
        return std::nullopt;
    const std::vector<std::string_view>& fields = *read;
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

bool IsRecordName(std::string_view name)
{
    return CopyNameOf(std::string(name)).size() != name.size();
}

bool IsToldName(std::string_view name)
{
    return IsRecordName(name) && !name.ends_with(kRecordEnding);
}

std::string CopyNameOf(const std::string& record)
{
    for (const std::string_view ending : kRecordEndings) {
        if (record.ends_with(ending))
            return record.substr(0, record.size() - ending.size());
    }
    return record;
}

std::string ToldNameOf(const std::string& record)
{
    return CopyNameOf(record) + std::string(kToldEnding);
}

std::vector<fs::path> FoldersOfCopies(const std::string& file)
{
    std::vector<fs::path> folders;
    const fs::path own = KeptCopyFolder();
    if (!own.empty())
        folders.push_back(own);
    if (!file.empty()) {
        std::error_code error;
        const fs::path whole = fs::weakly_canonical(fs::absolute(file, error), error);
        if (!error && (own.empty() || !SamePath(whole.parent_path().string(), own.string())))
            folders.push_back(whole.parent_path());
    }
    return folders;
}

RecordRead ReadRecord(int folder, const fs::path& folderPath, const std::string& name, FoundRecord& read)
{
    const WriterCalls& calls = FileSystemCalls();
    const OwnedFd file(calls.openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK, 0));
    struct stat status {};
    if (file.Get() < 0 || calls.fstat(file.Get(), &status) != 0 || !OfThisUserAlone(status) ||
        status.st_size <= 0)
        return RecordRead::PassedOver;
    read.identity = IdentityOf(status);
    const std::string copyName = CopyNameOf(name);
    struct stat copy {};
    const std::uintmax_t copySize =
        calls.fstatat(folder, copyName.c_str(), &copy, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(copy.st_mode)
            ? static_cast<std::uintmax_t>(copy.st_size)
            : 0;
    const std::uintmax_t length = static_cast<std::uintmax_t>(status.st_size);
    if (length > RecordLimit(copySize))
        return RecordRead::Unreadable;
    // Read no further than the first block that shows the bytes are no record (ReadRecord); a read
    // that fails, or a record that changes as it is read, is read again later.
    std::string bytes;
    std::size_t ends = 0;
    bool noRecord = false;
    const std::error_code error = ReadFrom(
        file.Get(), 0,
        [&](std::string_view block) {
            ends += static_cast<std::size_t>(std::count(block.begin(), block.end(), '\0'));
            bytes.append(block);
            if (ends > kMostFields || !MayBeginRecord(std::string_view(bytes).substr(0, kForm.size() + 1))) {
                noRecord = true;
                return std::make_error_code(std::errc::bad_message);
            }
            if (bytes.capacity() < length)
                bytes.reserve(static_cast<std::size_t>(length));
            return std::error_code();
        },
        length + 1);
    if (noRecord)
        return RecordRead::Unreadable;
    if (error || bytes.size() != length)
        return RecordRead::PassedOver;
    const std::optional<OlderRecord> older = OlderRecord::Read(bytes);
    if (!older) {
        read.record = KeptRecord::Read(bytes);
        if (!read.record || read.record->copy != copyName)
            return RecordRead::Unreadable;
    }
    static_cast<RecordSays&>(read) = older ? static_cast<const RecordSays&>(*older) : *read.record;
    // The first form named its copy by its path beside the file; the later ones by the record's name.
    if (!older || read.copy.empty())
        read.copy = (folderPath / copyName).string();
    return RecordRead::Read;
}

bool SaveMayRun(const FoundRecord& read)
{
    // A save of an earlier boot of this very machine ended with it (a power cut, a crash of the
    // system); the machine's id tells it from another machine that shares the folder.
    if (MarkOfEarlierBoot(read.mark, read.machine))
        return false;
    if (read.process <= 0 || ProcessOfMark(read.mark) != read.process)
        return true;
    if (read.mark == ProcessMark())
        return false;
    return !MarkedProcessEnded(read.mark);
}

OwnedFd ConfirmedCopy(int folder, const std::string& name, const KeptRecord& record, struct stat& status,
                      std::error_code& error)
{
    const WriterCalls& calls = FileSystemCalls();
    OwnedFd copy(calls.openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK, 0));
    if (copy.Get() < 0) {
        error = SystemError();
        return copy;
    }
    // There, but not the copy the record names.
    error = std::make_error_code(std::errc::io_error);
    if (calls.fstat(copy.Get(), &status) != 0 || !OfThisUserAlone(status) ||
        static_cast<std::uintmax_t>(status.st_size) != record.old.size)
        return OwnedFd();
    BytesPrint print;
    if (PrintOf(copy.Get(), record.Cuts(), print, record.old.size + 1) || print != record.old)
        return OwnedFd();
    error.clear();
    return copy;
}

void MarkRecordTold(int folder, const std::string& record, const FileIdentity& identity)
{
    if (!record.ends_with(kRecordEnding) || !NameShows(folder, record, identity))
        return;
    const std::string told = ToldNameOf(record);
    if (!RenameNoReplace(folder, record, told, true))
        (void)SyncFolder(folder);
}

std::error_code RemoveCopyAndRecord(int folder, const std::string& copy, const FileIdentity& copyIdentity,
                                    const std::string& record, const FileIdentity& recordIdentity)
{
    const std::error_code copyError =
        copy.empty() ? std::error_code() : RemoveIfStill(folder, copy, copyIdentity);
    if (!copyError || copyError == std::errc::no_such_file_or_directory ||
        copyError == std::errc::file_exists)
        (void)RemoveIfStill(folder, record, recordIdentity);
    (void)SyncFolder(folder);
    return copyError;
}

} // namespace plat
