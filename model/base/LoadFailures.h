#pragma once
// The files an object could not read completely. What the object holds after such a load is the
// part read before the failure (or its defaults), so writing it back over that file would lose the
// rest: saving to any of these files is refused, while saving elsewhere (Save As) stays possible.
// Used by the databases, the heat-transfer groups and the global settings file.

#include <functional>
#include <string>
#include <vector>

class LoadFailures {
public:
    // Remembers a failed load of the path. A path that names no file is no such failure (a save
    // may create it), nor is an empty path.
    void Remember(const std::string& path);
    // Forgets the path again after a load that read the file completely.
    void Forget(const std::string& path);
    // Whether a save to the path may go ahead: false when it names a file whose load failed,
    // however the path is spelled ("dir/./file", a link to it).
    bool AllowsSaveTo(const std::string& path) const;
    // Whether a save to the path may go ahead once the file was looked at again: a remembered
    // failure is forgotten when the file is gone or `readsWhole` now reads it completely (the
    // caller reads it into a scratch object, so that a file that still fails leaves nothing).
    bool RecheckAllowsSaveTo(const std::string& path,
                             const std::function<bool(const std::string&)>& readsWhole);
    // Whether any load failure is remembered.
    bool Any() const { return !m_paths.empty(); }

private:
    std::vector<std::string> m_paths;
};
