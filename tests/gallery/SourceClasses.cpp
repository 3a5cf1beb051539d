#include "tests/gallery/SourceClasses.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <vector>

namespace gallery {

namespace {

bool IsProgramSource(const std::filesystem::path& relative)
{
    const std::string first = relative.begin()->string();
    if (first == "tests" || first == "bench" || first == "fuzz" || first.rfind("build", 0) == 0 ||
        first[0] == '.')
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

// Runs the function on the text of each header and source file of the program.
void ForEachProgramSource(const std::string& sourceFolder,
                          const std::function<void(const std::string&)>& visit)
{
    namespace fs = std::filesystem;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(sourceFolder)) {
        const fs::path& path = entry.path();
        if (!entry.is_regular_file() || (path.extension() != ".h" && path.extension() != ".cpp"))
            continue;
        if (!IsProgramSource(fs::relative(path, sourceFolder)))
            continue;
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        visit(text.str());
    }
}

} // namespace

ClassBases ReadSourceClasses(const std::string& sourceFolder)
{
    static const std::regex head(R"((?:class|struct)\s+(\w+)\s*(?:final\s*)?:\s*([^{;()]+)\{)");
    ClassBases bases;
    ForEachProgramSource(sourceFolder, [&](const std::string& source) {
        for (std::sregex_iterator it(source.begin(), source.end(), head), end; it != end; ++it) {
            std::set<std::string>& list = bases[(*it)[1].str()];
            std::stringstream clause((*it)[2].str());
            std::string base;
            while (std::getline(clause, base, ','))
                list.insert(BaseName(base));
        }
    });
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

std::set<std::string> CreatedAsThemselves(const std::string& sourceFolder)
{
    // `new X`, `make_unique<X>`, a variable or member `X name(`, `X name{`, `X name;`, and windows
    // made by their run-time class: `X::Class()->CreateObject()`, `FromName("X")`, a class name
    // constant `kSomethingClass = "X"` that code looks up, and the classes a document template
    // is made with.
    static const std::regex made(R"((?:\bnew\s+|make_unique<|make_shared<)(?:\w+::)*(\w+))");
    static const std::regex variable(R"(\b(\w+)\s+[a-z_]\w*\s*[({;])");
    static const std::regex byClass(
        R"re(\b(\w+)::Class\(\)->CreateObject|FromName\("(\w+)"\)|\bk\w*Class\w*\s*=\s*"(\w+)")re");
    static const std::regex docTemplate(R"(DocTemplate\w*>?\(([^;]*)\);)");
    static const std::regex classOf(R"(\b(\w+)::Class\(\))");
    std::set<std::string> created;
    ForEachProgramSource(sourceFolder, [&](const std::string& source) {
        for (const std::regex* pattern : {&made, &variable, &byClass}) {
            for (std::sregex_iterator it(source.begin(), source.end(), *pattern), end; it != end; ++it) {
                for (std::size_t group = 1; group < it->size(); ++group) {
                    if ((*it)[group].matched)
                        created.insert((*it)[group].str());
                }
            }
        }
        for (std::sregex_iterator it(source.begin(), source.end(), docTemplate), end; it != end; ++it) {
            const std::string arguments = (*it)[1].str();
            for (std::sregex_iterator cls(arguments.begin(), arguments.end(), classOf); cls != end; ++cls)
                created.insert((*cls)[1].str());
        }
    });
    return created;
}

Coverage Cover(const ClassBases& classes, const std::set<std::string>& wanted,
               const std::set<std::string>& met, const std::set<std::string>& created)
{
    // A met class's bases, up the hierarchy, each with the met subclass that covers it.
    std::map<std::string, std::string> coveredBy;
    for (bool grown = true; grown;) {
        grown = false;
        for (const auto& [name, list] : classes) {
            std::string by;
            if (met.count(name))
                by = name;
            else if (auto found = coveredBy.find(name); found != coveredBy.end())
                by = found->second;
            else
                continue;
            for (const std::string& base : list)
                grown |= coveredBy.emplace(base, by).second;
        }
    }
    Coverage coverage;
    for (const std::string& name : wanted) {
        if (met.count(name))
            continue;
        const auto by = coveredBy.find(name);
        if (!created.count(name) && by != coveredBy.end())
            coverage.throughSubclass.emplace(name, by->second);
        else
            coverage.missing.insert(name);
    }
    return coverage;
}

} // namespace gallery
