#pragma once
// The classes of the program's sources (tests, benchmarks, fuzz targets and examples left out) that
// derive, directly or through others, from one of the roots: what the gallery must have met, and
// which of them the program creates as themselves.

#include <map>
#include <set>
#include <string>

namespace gallery {

// Every class of the sources with the names of its bases.
using ClassBases = std::map<std::string, std::set<std::string>>;
ClassBases ReadSourceClasses(const std::string& sourceFolder);

// The classes that derive from one of the roots, directly or through others.
std::set<std::string> DerivedFrom(const ClassBases& classes, const std::set<std::string>& roots);

// The classes that the sources create as themselves: a variable or member of the class, `new`,
// `make_unique` or another template given the class, a run-time class that makes it (taken by
// name, kept in a variable or given to a document template) or its name passed as a string.
std::set<std::string> CreatedAsThemselves(const std::string& sourceFolder);
// The same for the text of one source file.
std::set<std::string> CreatedIn(const std::string& source);

struct Coverage {
    // The classes of the set that were not met.
    std::set<std::string> missing;
    // The classes that the program never creates as themselves, each covered by a subclass that was
    // met (the class, and that subclass).
    std::map<std::string, std::string> throughSubclass;
};

// Which classes of the set were met: a class counts as met when it was met as itself; only a class
// the program never creates as itself (a base that shows on screen as its subclasses) counts as met
// through a subclass that was.
Coverage Cover(const ClassBases& classes, const std::set<std::string>& wanted,
               const std::set<std::string>& met, const std::set<std::string>& created);

} // namespace gallery
