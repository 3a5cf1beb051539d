#pragma once
// The checker's faults as its own tests read them: whether one of them names a part, and all of
// them one to a line for a failure message.

#include <string>
#include <vector>

namespace gallery_test {

inline bool Names(const std::vector<std::string>& faults, const std::string& part)
{
    for (const std::string& fault : faults) {
        if (fault.find(part) != std::string::npos)
            return true;
    }
    return false;
}

inline std::string All(const std::vector<std::string>& faults)
{
    std::string text;
    for (const std::string& fault : faults)
        text += "\n  " + fault;
    return text;
}

} // namespace gallery_test
