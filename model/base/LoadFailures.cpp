#include "model/base/LoadFailures.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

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
                                 const std::function<bool(const std::string&)>& readsWhole)
{
    if (AllowsSaveTo(path))
        return Recheck::NoFailure;
    // Only an answer without error is an answer: "not there" from a search that failed would let
    // the defaults overwrite the file as soon as its folder can be reached again.
    std::error_code error;
    const bool exists = std::filesystem::exists(path, error);
    if (error)
        return Recheck::Refused;
    if (!exists) {
        Forget(path);
        return Recheck::Removed;
    }
    if (!readsWhole(path))
        return Recheck::Refused;
    Forget(path);
    return Recheck::Mended;
}
