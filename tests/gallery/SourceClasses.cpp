#include "tests/gallery/SourceClasses.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <vector>

namespace gallery {

namespace {

bool IsProgramSource(const std::filesystem::path& relative)
{
    const std::string first = relative.begin()->string();
    if (first == "tests" || first == "bench" || first == "fuzz" || first.rfind("build", 0) == 0 || first[0] == '.')
        return false;
    const std::string text = relative.generic_string();
    return text.find("/examples/") == std::string::npos;
}

// The last name of a base clause ("public plat::PropertyPage" -> "PropertyPage").
std::string BaseName(std::string base)
{
    if (const auto angle = base.find('<'); angle != std::string::npos)
        base.erase(angle);
    while (!base.empty() && std::isspace(static_cast<unsigned char>(base.back())))
        base.pop_back();
    const auto space = base.find_last_of(" \t\n");
    if (space != std::string::npos)
        base.erase(0, space + 1);
    if (const auto colon = base.rfind("::"); colon != std::string::npos)
        base.erase(0, colon + 2);
    return base;
}

} // namespace

ClassBases ReadSourceClasses(const std::string& sourceFolder)
{
    namespace fs = std::filesystem;
    static const std::regex head(R"((?:class|struct)\s+(\w+)\s*(?:final\s*)?:\s*([^{;()]+)\{)");
    ClassBases bases;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(sourceFolder)) {
        const fs::path& path = entry.path();
        if (!entry.is_regular_file() || (path.extension() != ".h" && path.extension() != ".cpp"))
            continue;
        if (!IsProgramSource(fs::relative(path, sourceFolder)))
            continue;
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        const std::string source = text.str();
        for (std::sregex_iterator it(source.begin(), source.end(), head), end; it != end; ++it) {
            std::set<std::string>& list = bases[(*it)[1].str()];
            std::stringstream clause((*it)[2].str());
            std::string base;
            while (std::getline(clause, base, ','))
                list.insert(BaseName(base));
        }
    }
    return bases;
}

std::set<std::string> DerivedFrom(const ClassBases& classes, const std::set<std::string>& roots)
{
    std::set<std::string> derived;
    for (bool grown = true; grown;) {
        grown = false;
        for (const auto& [name, list] : classes) {
            if (derived.count(name))
                continue;
            for (const std::string& base : list) {
                if (roots.count(base) || derived.count(base)) {
                    derived.insert(name);
                    grown = true;
                    break;
                }
            }
        }
    }
    return derived;
}

std::set<std::string> NotMet(const ClassBases& classes, const std::set<std::string>& wanted,
                             const std::set<std::string>& met)
{
    std::set<std::string> covered(met.begin(), met.end());
    for (bool grown = true; grown;) {
        grown = false;
        for (const auto& [name, list] : classes) {
            if (!covered.count(name))
                continue;
            for (const std::string& base : list)
                grown |= covered.insert(base).second;
        }
    }
    std::set<std::string> missing;
    for (const std::string& name : wanted) {
        if (!covered.count(name))
            missing.insert(name);
    }
    return missing;
}

} // namespace gallery
