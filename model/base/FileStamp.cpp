#include "model/base/FileStamp.h"

#include "model/base/LoadFailures.h"

#include "platform/core/FileError.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr unsigned IDS_CHANGED_ON_DISK = 62850;  // changed since read or saved here: save over it?
constexpr unsigned IDS_NOT_WRITTEN_OVER = 62851; // No: nothing saved, the values stay in the window
constexpr unsigned IDS_REWRITE_FILE = 811;       // "File %s already exists! Rewrite it ?"
// The file, or its folder, cannot be looked at: not saved over, nothing saved ...
constexpr unsigned IDS_FOLDER_UNREADABLE = 62604;
constexpr unsigned IDS_FILE_UNREADABLE = 62870;
// ... or only "not saved over", for an owner that says what it keeps.
constexpr unsigned IDS_FOLDER_REFUSES = 62871;
constexpr unsigned IDS_FILE_REFUSES = 62872;
// Before a removal: changed since, remove it?; it could not be removed, or not be copied; it, or its
// folder, cannot be looked at, so it is not removed.
constexpr unsigned IDS_REMOVE_CHANGED = 62877;
constexpr unsigned IDS_NOT_REMOVED = 62878;
constexpr unsigned IDS_NOT_COPIED = 62879;
constexpr unsigned IDS_FOLDER_KEEPS_FILE = 62880;
constexpr unsigned IDS_FILE_KEPT_UNREAD = 62881;

// The message with its two "%s" filled in by the path and the reason.
std::string FileMessage(unsigned id, const std::string& path, const std::string& reason)
{
    std::string message = plat::LoadString(id);
    std::size_t from = 0;
    for (const std::string* text : {&path, &reason}) {
        const std::size_t field = message.find("%s", from);
        if (field == std::string::npos)
            break;
        message.replace(field, 2, *text);
        from = field + text->size();
    }
    return message;
}

// The messages that a file cannot be looked at, for its folder and for the file itself.
struct UnreadableIds {
    unsigned folder;
    unsigned file;
};
// A save that ends there (nothing was saved, try again) ...
constexpr UnreadableIds kSaveEnds{IDS_FOLDER_UNREADABLE, IDS_FILE_UNREADABLE};
// ... only that the file is not saved over ...
constexpr UnreadableIds kNotSavedOver{IDS_FOLDER_REFUSES, IDS_FILE_REFUSES};
// ... or that it is not removed.
constexpr UnreadableIds kNotRemoved{IDS_FOLDER_KEEPS_FILE, IDS_FILE_KEPT_UNREAD};

// Why the file cannot be looked at (`error`, from FileStamp::Of): its folder, or the file with its
// own error.
std::string UnreadableMessage(const std::string& path, std::error_code error, UnreadableIds ids)
{
    if (LoadFailures::FolderUnreadable(path))
        return PathMessage(ids.folder, path);
    if (const std::error_code own = LoadFailures::FileError(path))
        error = own;
    return FileMessage(ids.file, path, error.message());
}

// An act the system refused: what failed, the system's reason and what the command keeps, each on
// a line of its own. The reason is carried on for a caller that tells more.
void TellRefusal(const std::string& failed, std::error_code error, const std::string& kept)
{
    plat::SetFileError(error);
    std::string message = plat::WithFileError(failed);
    if (!kept.empty())
        message += "\n" + kept;
    plat::MessageBox(message, MB_OK | MB_ICONEXCLAMATION);
}

// What the user agreed to lose is the file as it was when asked (`agreed`): right before the writer
// replaces it, a change since is asked about (No the default), and what the user agrees to then is
// looked at once more. Gone since, it may be written; one that can no longer be looked at is not
// written over, with the reason.
plat::WriteConsent ConsentAsAsked(const std::string& path, FileStamp agreed)
{
    return plat::WriteConsent(path, [path, agreed]() mutable {
        for (;;) {
            std::error_code error;
            const std::optional<FileStamp> now = FileStamp::Of(path, &error);
            if (!now) {
                if (!error)
                    return true;
                plat::MessageBox(UnreadableMessage(path, error, kSaveEnds), MB_OK | MB_ICONEXCLAMATION);
                return false;
            }
            if (!now->present || *now == agreed)
                return true;
            if (plat::MessageBox(PathMessage(IDS_CHANGED_ON_DISK, path),
                                 MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
                return false;
            agreed = *now;
        }
    });
}

} // namespace

std::optional<FileStamp> FileStamp::Of(const std::string& path, std::error_code* error)
{
    auto fail = [error](std::error_code why) -> std::optional<FileStamp> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    std::error_code why;
    const fs::file_status status = fs::status(path, why);
    if (status.type() == fs::file_type::not_found)
        return FileStamp{};
    // A name longer than the system takes names no file: there is nothing to look at, and an act
    // on it fails by itself with that reason.
    if (why == std::errc::filename_too_long)
        return std::nullopt;
    if (why)
        return fail(why);
    if (status.type() != fs::file_type::regular)
        return std::nullopt;
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return fail(errno != 0 ? std::error_code(errno, std::generic_category())
                               : std::make_error_code(std::errc::io_error));
    // FNV-1a over the bytes: the size alone misses an edit that keeps the length, and the
    // modification time misses two writes within its granularity.
    FileStamp stamp;
    stamp.present = true;
    stamp.hash = 14695981039346656037ull;
    std::array<char, 65536> buffer;
    while (file) {
        file.read(buffer.data(), buffer.size());
        const std::streamsize count = file.gcount();
        for (std::streamsize i = 0; i < count; ++i) {
            stamp.hash ^= static_cast<unsigned char>(buffer[static_cast<std::size_t>(i)]);
            stamp.hash *= 1099511628211ull;
        }
        stamp.size += static_cast<std::uintmax_t>(count);
    }
    if (file.bad())
        return fail(std::make_error_code(std::errc::io_error));
    return stamp;
}

const FileStamps::Entry* FileStamps::Find(const std::string& path) const
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const Entry& entry) { return SamePath(entry.path, path); });
    return found == m_entries.end() ? nullptr : &*found;
}

void FileStamps::Renew(const std::string& path)
{
    RenewAfterLoad(path, true);
}

void FileStamps::Forget(const std::string& path)
{
    std::erase_if(m_entries, [&](const Entry& entry) { return SamePath(entry.path, path); });
}

void FileStamps::RenewAfterLoad(const std::string& path, bool read)
{
    const std::optional<FileStamp> stamp = FileStamp::Of(path);
    Forget(path);
    if (stamp && !path.empty() && (read || !stamp->present))
        m_entries.push_back({path, *stamp});
}

void FileStamps::Transfer(const std::string& from, const std::string& to)
{
    const Entry* source = Find(from);
    if (!source) {
        Forget(to);
        return;
    }
    const Entry copy{to, source->stamp, source->own};
    Forget(to);
    m_entries.push_back(copy);
}

void FileStamps::Agree(const std::string& path, const std::optional<FileStamp>& asked)
{
    if (path.empty() || Find(path) || !asked || !asked->present)
        return;
    m_entries.push_back({path, *asked, false});
}

plat::WriteConsent FileStamps::MayWriteOver(const std::string& path, const std::string& existsQuestion) const
{
    std::error_code error;
    // Taken before any question: a change made while it is on screen is not agreed to.
    const std::optional<FileStamp> now = FileStamp::Of(path, &error);
    if (!now) {
        // No regular file (a folder): the write fails on it by itself.
        if (!error)
            return plat::WriteConsent::Given();
        // Whatever stands there now cannot be compared with what was read: it is left as it is.
        plat::MessageBox(UnreadableMessage(path, error, kSaveEnds), MB_OK | MB_ICONEXCLAMATION);
        return {};
    }
    const Entry* entry = now->present ? Find(path) : nullptr;
    if (now->present && !entry && !existsQuestion.empty() &&
        plat::MessageBox(existsQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return {};
    if (entry && *now != entry->stamp &&
        plat::MessageBox(PathMessage(IDS_CHANGED_ON_DISK, path),
                         MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
        return {};
    return ConsentAsAsked(path, *now);
}

FileAct FileStamps::MayRemove(const std::string& path)
{
    if (path.empty())
        return FileAct::Done;
    for (;;) {
        std::error_code error;
        const std::optional<FileStamp> now = FileStamp::Of(path, &error);
        if (!now) {
            if (error) {
                plat::MessageBox(UnreadableMessage(path, error, kNotRemoved), MB_OK | MB_ICONEXCLAMATION);
                return FileAct::Refused;
            }
            return FileAct::Kept; // no regular file (a folder): not the owner's
        }
        if (!now->present)
            return FileAct::Done;
        const auto entry = std::find_if(m_entries.begin(), m_entries.end(),
                                        [&](const Entry& known) { return SamePath(known.path, path); });
        // Never read nor written here, or made by someone else after it was found missing.
        if (entry == m_entries.end() || !entry->own || !entry->stamp.present)
            return FileAct::Kept;
        if (*now == entry->stamp)
            return FileAct::Done;
        if (plat::MessageBox(PathMessage(IDS_REMOVE_CHANGED, path),
                             MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
            return FileAct::Declined;
        // What the user agreed to lose; looked at again, since it may have changed while asked.
        entry->stamp = *now;
    }
}

FileAct FileStamps::Remove(const std::string& path, const std::string& kept)
{
    const FileAct check = MayRemove(path);
    if (check != FileAct::Done || path.empty())
        return check;
    std::error_code error;
    fs::remove(path, error);
    if (error) {
        TellRefusal(PathMessage(IDS_NOT_REMOVED, path), error, kept);
        return FileAct::Refused;
    }
    RenewAfterLoad(path, false);
    return FileAct::Done;
}

FileAct FileStamps::Copy(const std::string& from, const std::string& to, const std::string& existsQuestion,
                         const std::string& kept, plat::ReplaceMode mode)
{
    // Held over the copy, so the writer looks at the target again right before it replaces it.
    plat::WriteConsent consent;
    if (mode == plat::ReplaceMode::Over) {
        consent = MayWriteOver(to, existsQuestion);
        if (!consent)
            return FileAct::Declined;
    } else {
        // A name taken is left as it is; one that cannot be looked at is tried all the same, and the
        // copy fails with its reason.
        const std::optional<FileStamp> there = FileStamp::Of(to);
        if (there && there->present)
            return FileAct::Kept;
    }
    plat::ClearFileError();
    if (const std::error_code error = plat::ReplaceFileWithCopy(to, from, mode)) {
        if (plat::WriteDeclined())
            return FileAct::Declined;
        // The name was taken while the copy was written.
        if (mode == plat::ReplaceMode::NeverOver && error == std::errc::file_exists)
            return FileAct::Kept;
        TellRefusal(FileMessage(IDS_NOT_COPIED, from, to), error, kept);
        return FileAct::Refused;
    }
    Renew(to);
    return FileAct::Done;
}

void TellNotWrittenOver(const std::string& path)
{
    std::error_code error;
    if (!FileStamp::Of(path, &error) && error)
        return;
    plat::MessageBox(PathMessage(IDS_NOT_WRITTEN_OVER, path), MB_OK | MB_ICONINFORMATION);
}

std::string RewriteFileQuestion(const std::string& path)
{
    return PathMessage(IDS_REWRITE_FILE, path);
}

std::string UnreadableFileReason(const std::string& path)
{
    std::error_code error;
    if (FileStamp::Of(path, &error) || !error)
        return std::string();
    return UnreadableMessage(path, error, kNotSavedOver);
}
