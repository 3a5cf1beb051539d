#include "model/base/FileStamp.h"

#include "model/base/LoadFailures.h"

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

} // namespace

std::optional<FileStamp> FileStamp::Of(const std::string& path)
{
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found)
        return FileStamp{};
    if (error || status.type() != fs::file_type::regular)
        return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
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
        return std::nullopt;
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
    const FileStamp stamp = source->stamp;
    Forget(to);
    m_entries.push_back({to, stamp});
}

bool FileStamps::ChangedOnDisk(const std::string& path) const
{
    const Entry* entry = Find(path);
    if (!entry)
        return false;
    const std::optional<FileStamp> now = FileStamp::Of(path);
    if (!now || !now->present)
        return false;
    return *now != entry->stamp;
}

bool FileStamps::MayWriteOver(const std::string& path) const
{
    if (!ChangedOnDisk(path))
        return true;
    return plat::MessageBox(PathMessage(IDS_CHANGED_ON_DISK, path),
                            MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDYES;
}

void TellNotWrittenOver(const std::string& path)
{
    plat::MessageBox(PathMessage(IDS_NOT_WRITTEN_OVER, path), MB_OK | MB_ICONINFORMATION);
}
