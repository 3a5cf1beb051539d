#pragma once
// What the fuzz targets of readers that take a path share: the input written to a file of the
// target's own in the temporary folder, named after the process, so targets running side by side
// do not meet.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace fuzzing {

// "<TMPDIR or /tmp>/<stem>_<pid><extension>"; the same path for every call with that stem.
inline std::string ScratchPath(const std::string& stem, const std::string& extension)
{
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder && *folder ? folder : "/tmp") + "/" + stem + "_" +
           std::to_string(static_cast<long>(getpid())) + extension;
}

// False when the bytes cannot be written whole.
inline bool WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

} // namespace fuzzing
