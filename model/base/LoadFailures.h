#pragma once
// The files an object could not read completely. What the object holds after such a load is the
// part read before the failure (or its defaults), so writing it back over that file would lose the
// rest: saving to any of these files is refused, while saving elsewhere (Save As) stays possible.
// Used by the databases, the heat-transfer groups and the settings files.

#include <functional>
#include <string>
#include <vector>

class LoadFailures {
public:
    // What a second look at a file whose load failed found.
    enum class Recheck {
        NoFailure, // no failed load of the path is remembered: a save may go ahead
        Removed,   // the file is gone: the failure is forgotten, a save may go ahead
        Mended,    // the file reads completely now: the failure is forgotten; what `readsWhole`
                   // read, not what the caller held, is what the file holds
        Refused,   // the file still fails to read, or whether it is there cannot be told
    };

    // Remembers a failed load of the path. A path that certainly names no file is no such failure
    // (a save may create it), nor is an empty path; one whose folder cannot be searched is.
    void Remember(const std::string& path);
    // Forgets the path again after a load that read the file completely.
    void Forget(const std::string& path);
    // Whether a save to the path may go ahead: false when it names a file whose load failed,
    // however the path is spelled ("dir/./file", a link to it).
    bool AllowsSaveTo(const std::string& path) const;
    // Looks at a file whose load failed once more. The failure is forgotten only when the file is
    // certainly gone, or when `readsWhole` now reads it completely (the caller reads it into a
    // scratch object, so that a file that still fails leaves nothing). A folder that cannot be
    // searched (no permission, a network share that is away) says nothing about the file: the
    // protection stays.
    Recheck RecheckLoadFailure(const std::string& path,
                               const std::function<bool(const std::string&)>& readsWhole);
    // Whether any load failure is remembered.
    bool Any() const { return !m_paths.empty(); }

private:
    std::vector<std::string> m_paths;
};
