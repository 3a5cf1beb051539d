#include "model/base/LoadFailures.h"

#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

constexpr unsigned IDS_FOLDER_UNREADABLE = 62604; // the folder of the file cannot be read: not saved over

// The string-table message with its "%s" filled in by the path.
std::string PathMessage(unsigned id, const std::string& path)
{
    std::string message = plat::LoadString(id);
    if (const std::size_t field = message.find("%s"); field != std::string::npos)
        message.replace(field, 2, path);
    return message;
}

bool SamePath(const std::string& a, const std::string& b)
{
    if (a == b)
        return true;
    std::error_code error;
    if (std::filesystem::equivalent(a, b, error))
        return true;
    // Neither exists (any more): compare the normalised absolute forms.
    const auto normalA = std::filesystem::absolute(a, error).lexically_normal();
    if (error)
        return false;
    const auto normalB = std::filesystem::absolute(b, error).lexically_normal();
    return !error && normalA == normalB;
}

} // namespace

void LoadFailures::Remember(const std::string& path)
{
    if (path.empty() || !AllowsSaveTo(path))
        return;
    // A folder that cannot be searched may well hold the file: only one certainly missing is left
    // to the save to create.
    std::error_code error;
    if (!std::filesystem::exists(path, error) && !error)
        return;
    m_paths.push_back(path);
}

void LoadFailures::Forget(const std::string& path)
{
    std::erase_if(m_paths, [&](const std::string& failed) { return SamePath(failed, path); });
}

bool LoadFailures::AllowsSaveTo(const std::string& path) const
{
    return std::none_of(m_paths.begin(), m_paths.end(),
                        [&](const std::string& failed) { return SamePath(failed, path); });
}

LoadFailures::Recheck
LoadFailures::RecheckLoadFailure(const std::string& path,
                                 const std::function<bool(const std::string&)>& readsWhole, OnMended mended)
{
    if (AllowsSaveTo(path))
        return Recheck::NoFailure;
    // Only an answer without error is an answer: "not there" from a search that failed would let
    // the defaults overwrite the file as soon as its folder can be reached again.
    std::error_code error;
    const bool exists = std::filesystem::exists(path, error);
    if (error)
        return Recheck::FolderUnreadable;
    if (!exists) {
        Forget(path);
        return Recheck::Removed;
    }
    if (!readsWhole(path))
        return Recheck::Refused;
    if (mended == OnMended::Take)
        Forget(path);
    return Recheck::Mended;
}

bool LoadFailures::FolderUnreadable(const std::string& path)
{
    // Only the error matters: whether the file is there is asked where it counts.
    std::error_code error;
    [[maybe_unused]] const bool exists = std::filesystem::exists(path, error);
    return static_cast<bool>(error);
}

bool SaveMayGoAhead(LoadFailures::Recheck found)
{
    return found == LoadFailures::Recheck::NoFailure || found == LoadFailures::Recheck::Removed;
}

std::string LoadFailureMessage(LoadFailures::Recheck found, const std::string& path,
                               const LoadFailureMessages& messages)
{
    switch (found) {
    case LoadFailures::Recheck::NoFailure:
    case LoadFailures::Recheck::Removed:
        return {};
    case LoadFailures::Recheck::Mended:
        return messages.mended;
    case LoadFailures::Recheck::Refused:
        return messages.refused;
    case LoadFailures::Recheck::FolderUnreadable:
        break;
    }
    return PathMessage(IDS_FOLDER_UNREADABLE, path);
}

LoadFailureMessages LoadFailureMessages::Of(unsigned refusedId, unsigned mendedId, const std::string& path)
{
    return {PathMessage(refusedId, path), PathMessage(mendedId, path)};
}

bool MaySaveOver(LoadFailures::Recheck found, const std::string& path, const LoadFailureMessages& messages,
                 const std::function<void()>& showMended)
{
    if (SaveMayGoAhead(found))
        return true;
    const bool mended = found == LoadFailures::Recheck::Mended;
    if (mended && showMended)
        showMended();
    plat::MessageBox(LoadFailureMessage(found, path, messages),
                     MB_OK | (mended ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
    return false;
}
