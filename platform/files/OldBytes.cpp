#include "platform/files/OldBytes.h"

#include "platform/core/Strings.h"
#include "platform/files/FileError.h"
#include "platform/files/OwnFolder.h"
#include "platform/files/ProcessMark.h"
#include "platform/files/WriterCalls.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace plat {

namespace {

namespace fs = std::filesystem;
using namespace writer_text;

// Copies the first `size` bytes of one open file over the start of another, in the kernel where it
// can (a file system that shares blocks shares them), otherwise a block at a time: never the whole
// file in memory. A source shorter than `size` is an error: it changed while it was copied. The
// reads of the source go through the writer's calls: it may be a file the writer holds.
std::error_code CopyBytes(int from, int to, std::uintmax_t size)
{
    const WriterCalls& calls = FileSystemCalls();
    off_t in = 0;
    off_t out = 0;
    while (static_cast<std::uintmax_t>(in) < size) {
        const std::size_t want = static_cast<std::size_t>(
            std::min<std::uintmax_t>(size - static_cast<std::uintmax_t>(in), 1u << 20));
        const ssize_t count = calls.copyFileRange(from, &in, to, &out, want, 0);
        if (count > 0)
            continue;
        if (count == 0)
            return std::make_error_code(std::errc::io_error);
        if (errno == EINTR)
            continue;
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != EBADF)
            return SystemError();
        break;
    }
    if (const std::error_code error = ReadFrom(
            from, in,
            [to, &out](std::string_view block) {
                const std::error_code written = WriteAt(to, block, out);
                out += static_cast<off_t>(block.size());
                return written;
            },
            size - static_cast<std::uintmax_t>(in)))
        return error;
    return static_cast<std::uintmax_t>(out) == size ? std::error_code()
                                                    : std::make_error_code(std::errc::io_error);
}

// The copy an earlier stopped save of the file (`path`, absolute) left where the open file holds a
// mix that save could have left: its folder, its record's name, and what the record holds (its copy's
// name among it). A record the user has been told of counts too, as the next start would offer it.
struct EarlierCopy {
    OwnedFd folder;
    std::string folderPath;
    std::string recordName;
    FileIdentity recordIdentity;
    KeptRecord record;
};
std::optional<EarlierCopy> EarlierCopyOfTornFile(const std::string& path, int file)
{
    for (const fs::path& folderPath : FoldersOfCopies(path)) {
        OwnedFd folder = OpenOwnFolder(folderPath, false);
        std::vector<std::string> names;
        if (folder.Get() < 0 || NamesIn(folder.Get(), kKeptPrefix, names))
            continue;
        for (const std::string& name : names) {
            FoundRecord read;
            if (!IsRecordName(name) || ReadRecord(folder.Get(), folderPath, name, read) != RecordRead::Read ||
                !read.record || !SamePath(read.file, path) || SaveMayRun(read))
                continue;
            struct stat copyStatus {};
            std::error_code copyError;
            const OwnedFd copy =
                ConfirmedCopy(folder.Get(), read.record->copy, *read.record, copyStatus, copyError);
            if (copy.Get() < 0)
                continue;
            const std::optional<FileLook> look = read.record->LookAtFile(file, copy.Get());
            if (!look || look->holds != FileHolds::Mix)
                continue;
            return EarlierCopy{std::move(folder), folderPath.string(), name, read.identity,
                               std::move(*read.record)};
        }
    }
    return std::nullopt;
}

} // namespace

std::error_code CutFileAt(int file, std::uintmax_t size)
{
    const WriterCalls& calls = FileSystemCalls();
    struct stat status {};
    if (calls.fstat(file, &status) != 0)
        return SystemError();
    // The rest of the page the cut falls in is zeroed and on the disk first: the block the cut zeroes,
    // which the disk may hold before the shorter length, then holds zeros already.
    const std::uintmax_t pageEnd = std::min(static_cast<std::uintmax_t>(status.st_size),
                                            (size + kPieceBytes - 1) / kPieceBytes * kPieceBytes);
    if (pageEnd > size) {
        if (const std::error_code error = WriteAt(
                file, std::string(static_cast<std::size_t>(pageEnd - size), '\0'), static_cast<off_t>(size)))
            return error;
        if (calls.fsync(file) != 0)
            return SystemError();
    }
    if (calls.ftruncate(file, static_cast<off_t>(size)) != 0 || calls.fsync(file) != 0)
        return SystemError();
    return {};
}

void OldBytes::Forget()
{
    m_folder = OwnedFd();
    m_copyFile = OwnedFd();
    m_recordFile = OwnedFd();
    m_name.clear();
    m_earlierName.clear();
    m_earlierRecord.clear();
    m_torn.reset();
}

bool OldBytes::TakeEarlierCopy(int file, const std::string& path)
{
    std::optional<EarlierCopy> earlier = EarlierCopyOfTornFile(path, file);
    if (!earlier)
        return false;
    std::string torn;
    if (ReadAll(file, torn))
        return false;
    const WriterCalls& calls = FileSystemCalls();
    // This save's record, empty until Arm, under a name of its own; the earlier copy takes the
    // matching name when it is armed.
    int recordFd = -1;
    std::string recordName;
    const std::error_code made = MakeUnderOwnName(
        kKeptPrefix,
        [&](const std::string& name) {
            return calls.openat(earlier->folder.Get(), (name + std::string(kRecordEnding)).c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
        },
        recordFd, recordName);
    if (made)
        return false;
    m_recordFile = OwnedFd(recordFd);
    struct stat recordStatus {};
    OwnedFd copy(calls.openat(earlier->folder.Get(), earlier->record.copy.c_str(), O_RDONLY | O_NOFOLLOW, 0));
    struct stat copyStatus {};
    if (copy.Get() < 0 || calls.fstat(copy.Get(), &copyStatus) != 0 ||
        calls.fstat(m_recordFile.Get(), &recordStatus) != 0) {
        m_recordFile = OwnedFd();
        calls.unlinkat(earlier->folder.Get(), (recordName + std::string(kRecordEnding)).c_str(), 0);
        return false;
    }
    m_name = recordName;
    m_copy = (fs::path(earlier->folderPath) / m_name).string();
    m_path = path;
    m_copyFile = std::move(copy);
    m_copyIdentity = IdentityOf(copyStatus);
    m_recordIdentity = IdentityOf(recordStatus);
    m_earlierName = earlier->record.copy;
    m_earlierRecord = earlier->recordName;
    m_earlierRecordIdentity = earlier->recordIdentity;
    // The file can hold only pieces of the torn bytes and of this save's from now on: those are the
    // states the record names between the old and the new.
    m_record = KeptRecord{};
    m_record.old.size = earlier->record.old.size;
    m_record.between = {BytesPrint{torn.size(), {}}};
    m_torn = std::move(torn);
    m_folder = std::move(earlier->folder);
    return true;
}

std::error_code OldBytes::Keep(int file, const std::string& path, std::uintmax_t size)
{
    Forget();
    m_copy.clear();
    m_noPlace = false;
    m_whyNoPlace.clear();
    m_whyNotBeside.clear();
    m_beside.clear();
    if (TakeEarlierCopy(file, path))
        return {};
    const WriterCalls& calls = FileSystemCalls();
    const fs::path target(path);
    // The user's own folder; beside the file only where that cannot be used and nobody else may
    // write the file's folder; nowhere else.
    fs::path folderPath = KeptCopyFolder();
    m_tried = folderPath.string();
    OwnedFd folder = OpenOwnFolder(folderPath, true, &m_whyNoPlace);
    if (folder.Get() < 0) {
        folderPath = target.parent_path();
        folder = OpenOwnFolder(folderPath, false, &m_whyNotBeside);
        m_tried = folderPath.string();
        m_beside = m_tried;
    }
    if (folder.Get() < 0) {
        m_noPlace = true;
        return std::make_error_code(std::errc::permission_denied);
    }
    // The copy and its empty record, each under a name nobody has.
    int copyFd = -1;
    OwnedFd record;
    const std::error_code made = MakeUnderOwnName(
        kKeptPrefix,
        [&](const std::string& name) {
            const int fd =
                calls.openat(folder.Get(), name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
            if (fd < 0)
                return -1;
            record = OwnedFd(calls.openat(folder.Get(), (name + std::string(kRecordEnding)).c_str(),
                                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600));
            if (record.Get() >= 0)
                return fd;
            const int error = errno;
            calls.close(fd);
            calls.unlinkat(folder.Get(), name.c_str(), 0);
            errno = error;
            return -1;
        },
        copyFd, m_name);
    if (made)
        return made;
    OwnedFd copy(copyFd);
    const auto fail = [&](std::error_code error) {
        calls.unlinkat(folder.Get(), m_name.c_str(), 0);
        calls.unlinkat(folder.Get(), (m_name + std::string(kRecordEnding)).c_str(), 0);
        m_name.clear();
        return error;
    };
    struct stat copyStatus {};
    struct stat recordStatus {};
    if (calls.fstat(copy.Get(), &copyStatus) != 0 || calls.fstat(record.Get(), &recordStatus) != 0)
        return fail(SystemError());
    if (const std::error_code error = CopyBytes(file, copy.Get(), size))
        return fail(error);
    if (calls.fsync(copy.Get()) != 0)
        return fail(SystemError());
    m_record = KeptRecord{};
    m_record.old.size = size;
    m_folder = std::move(folder);
    m_copyFile = std::move(copy);
    m_recordFile = std::move(record);
    m_copy = (folderPath / m_name).string();
    m_path = path;
    m_copyIdentity = IdentityOf(copyStatus);
    m_recordIdentity = IdentityOf(recordStatus);
    return {};
}

std::error_code OldBytes::Arm(std::string_view written)
{
    const WriterCalls& calls = FileSystemCalls();
    if (m_recordFile.Get() < 0)
        return std::make_error_code(std::errc::bad_file_descriptor);
    KeptRecord& record = m_record;
    record.mark = ProcessMark();
    record.process = static_cast<long>(::getpid());
    record.machine = MachineId();
    record.file = m_path;
    record.copy = m_name;
    record.written.size = written.size();
    // Every print in the pieces of every length: the copy's and the torn bytes' are taken again.
    const std::vector<std::uintmax_t> cuts = record.Cuts();
    BytesPrint old;
    if (const std::error_code error = PrintOf(m_copyFile.Get(), cuts, old, record.old.size + 1))
        return error;
    if (old.size != record.old.size)
        return std::make_error_code(std::errc::io_error); // the copy is not as it was made
    record.old = std::move(old);
    if (m_torn)
        record.between = {PrintOf(*m_torn, cuts)};
    record.written = PrintOf(written, cuts);
    // Written whole under a name of its own, then put in place of the empty record in one step: a
    // stop leaves the empty record (and its copy, which the next start removes) or the whole one.
    const std::string recordName = m_name + std::string(kRecordEnding);
    const std::string writing = recordName + std::string(kWritingEnding);
    calls.unlinkat(m_folder.Get(), writing.c_str(), 0);
    const OwnedFd whole(
        calls.openat(m_folder.Get(), writing.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600));
    struct stat wholeStatus {};
    if (whole.Get() < 0 || calls.fstat(whole.Get(), &wholeStatus) != 0)
        return SystemError();
    const auto fail = [&](std::error_code error) {
        calls.unlinkat(m_folder.Get(), writing.c_str(), 0);
        return error;
    };
    if (const std::error_code error = WriteAt(whole.Get(), record.Bytes(), 0))
        return fail(error);
    if (calls.fsync(whole.Get()) != 0)
        return fail(SystemError());
    // The empty record is gone, or another file is at its name: none of this save's to replace.
    if (!NameShows(m_folder.Get(), recordName, m_recordIdentity))
        return fail(std::make_error_code(std::errc::file_exists));
    if (calls.renameat2(m_folder.Get(), writing.c_str(), m_folder.Get(), recordName.c_str(), 0) != 0)
        return fail(SystemError());
    m_recordIdentity = IdentityOf(wholeStatus);
    // Over the torn bytes of an earlier stopped save: its copy becomes this save's, under the name
    // this record names, and its record goes; a stop in between leaves one of the two records whole
    // with the copy, and the other without one, which the next start removes.
    if (!m_earlierName.empty()) {
        if (const std::error_code error = RenameNoReplace(m_folder.Get(), m_earlierName, m_name, true))
            return error;
        (void)RemoveIfStill(m_folder.Get(), m_earlierRecord, m_earlierRecordIdentity);
        m_earlierName.clear();
    }
    if (const std::error_code error = SyncFolder(m_folder.Get()))
        return error;
    m_recordFile = OwnedFd();
    return {};
}

std::error_code OldBytes::Undo(int file) const
{
    if (!m_torn && m_copyFile.Get() < 0)
        return std::make_error_code(std::errc::no_such_file_or_directory);
    const std::uintmax_t size = m_torn ? m_torn->size() : m_record.old.size;
    if (const std::error_code error =
            m_torn ? WriteAt(file, *m_torn, 0) : CopyBytes(m_copyFile.Get(), file, size))
        return error;
    return CutFileAt(file, size);
}

std::error_code OldBytes::Remove()
{
    if (m_name.empty())
        return {};
    // Only the very files this made go; another file at a name is left as it is. A copy taken over
    // from an earlier save but never armed stays that save's.
    const std::error_code copyGone =
        RemoveCopyAndRecord(m_folder.Get(), m_earlierName.empty() ? m_name : std::string(), m_copyIdentity,
                            m_name + std::string(kRecordEnding), m_recordIdentity);
    Forget();
    return copyGone;
}

void OldBytes::Undone()
{
    if (m_torn && m_earlierName.empty()) {
        Forget();
        return;
    }
    (void)Remove();
}

void OldBytes::Told()
{
    if (!m_name.empty())
        MarkRecordTold(m_folder.Get(), m_name + std::string(kRecordEnding), m_recordIdentity);
}

std::string OldBytes::KeepFailure(std::error_code error, const std::string& file) const
{
    if (!m_noPlace)
        return error.message() + "\n" + LoadStringFilled(kCopyNotMade, {file, m_tried});
    const std::string own = KeptCopyFolder();
    const std::string ownClause =
        own.empty() ? LoadString(kNoOwnFolder) : LoadStringFilled(kOwnFolderUnusable, {own, m_whyNoPlace});
    // The file's folder as it was tried, and why: the reason names the folder that stops it, the
    // file's own or one above it.
    const std::string besideClause = LoadStringFilled(kBesideUnusable, {m_beside, m_whyNotBeside});
    return LoadStringFilled(kNoPlace, {file, ownClause, besideClause});
}

std::string OldBytes::UndoFailure(std::error_code error, const std::string& file) const
{
    return error.message() + "\n" + LoadStringFilled(kMayBeDamaged, {file, m_copy});
}

std::string OldBytes::RemoveFailure(const std::string& file) const
{
    return LoadStringFilled(kCopyGone, {file, m_copy});
}

} // namespace plat
