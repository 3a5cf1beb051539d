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
    // The build folders are not walked: the tests running beside this one make and remove files there.
    std::error_code error;
    for (fs::recursive_directory_iterator it(sourceFolder, error), end; !error && it != end;
         it.increment(error)) {
        const fs::directory_entry& entry = *it;
        const fs::path& path = entry.path();
        if (!IsProgramSource(fs::relative(path, sourceFolder))) {
            if (it.depth() == 0)
                it.disable_recursion_pending();
            continue;
        }
        if (!entry.is_regular_file() || (path.extension() != ".h" && path.extension() != ".cpp"))
            continue;
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        visit(text.str());
    }
    if (error)
        throw fs::filesystem_error("cannot read the sources", sourceFolder, error);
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

std::set<std::string> CreatedIn(const std::string& source)
{
    // `new X`, `make_unique<X>`, and a template that makes what it is given (`Run<X>(...)`; casts,
    // look-ups and holders are left out).
    static const std::regex made(R"((?:\bnew\s+|make_unique<|make_shared<)(?:\w+::)*(\w+))");
    static const std::regex templated(R"(\b(\w+)\s*<\s*(?:\w+::)*(\w+)\s*[,>])");
    static const std::regex notMaking(R"([a-z_]\w*|Q\w*|\w*(?:Downcast|Cast|As|Of)|Make\w*|Find\w*)");
    // A variable or member `X name(`, `X name{`, `X name;` (the name may begin with a capital), and
    // `X name = X(...)`.
    static const std::regex variable(R"(\b(\w+)\s+[A-Za-z_]\w*\s*[({;])");
    static const std::regex assigned(R"(\b(\w+)\s+\w+\s*=\s*(?:\w+::)*\1\s*[({])");
    // Windows made by their run-time class: `X::Class()->CreateObject()`, `FromName("X")`, a class
    // name constant `kSomethingClass = "X"` that code looks up, a run-time class kept in a variable
    // (`cls = X::Class();`) to be made later, and the classes a document template is made with.
    static const std::regex byClass(
        R"re(\b(\w+)::Class\(\)->CreateObject|FromName\("(\w+)"\)|\bk\w*Class\w*\s*=\s*"(\w+)")re");
    static const std::regex keptClass(R"(\w\s*=\s*(?:\w+::)*(\w+)::Class\(\)\s*;)");
    static const std::regex docTemplate(R"(DocTemplate\w*>?\(([^;]*)\);)");
    static const std::regex classOf(R"(\b(\w+)::Class\(\))");
    // Class names passed as strings to be looked up: a call's arguments (not the run-time class's
    // own registration nor a kind check) and a name assigned (`name = "X";`).
    static const std::regex call(R"re(\b(\w+)\s*(?:<[^<>;()]*>)?\s*\(([^()]*"\w+"[^()]*)\))re");
    static const std::regex notLookingUp(R"(Make\w*|\w*Kind\w*|\w*Has\w*|Is\w*)");
    static const std::regex quoted(R"re("(\w+)")re");
    static const std::regex named(R"re(\w\s*=\s*"(\w+)"\s*;)re");

    std::set<std::string> created;
    const auto collect = [&](const std::string& text, const std::regex& pattern) {
        for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) {
            for (std::size_t group = 1; group < it->size(); ++group) {
                if ((*it)[group].matched)
                    created.insert((*it)[group].str());
            }
        }
    };
    for (const std::regex* pattern : {&made, &variable, &assigned, &byClass, &keptClass, &named})
        collect(source, *pattern);
    for (std::sregex_iterator it(source.begin(), source.end(), templated), end; it != end; ++it) {
        if (!std::regex_match((*it)[1].str(), notMaking))
            created.insert((*it)[2].str());
    }
    for (std::sregex_iterator it(source.begin(), source.end(), docTemplate), end; it != end; ++it)
        collect((*it)[1].str(), classOf);
    for (std::sregex_iterator it(source.begin(), source.end(), call), end; it != end; ++it) {
        if (!std::regex_match((*it)[1].str(), notLookingUp))
            collect((*it)[2].str(), quoted);
    }
    return created;
}

std::set<std::string> CreatedAsThemselves(const std::string& sourceFolder)
{
    std::set<std::string> created;
    ForEachProgramSource(sourceFolder, [&](const std::string& source) { created.merge(CreatedIn(source)); });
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
