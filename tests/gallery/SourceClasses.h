#pragma once
// The classes of the program's sources (tests, benchmarks, fuzz targets and examples left out) that
// derive, directly or through others, from one of the roots: what the gallery must have met.

#include <map>
#include <set>
#include <string>

namespace gallery {

// Every class of the sources with the names of its bases.
using ClassBases = std::map<std::string, std::set<std::string>>;
ClassBases ReadSourceClasses(const std::string& sourceFolder);

// The classes that derive from one of the roots, directly or through others.
std::set<std::string> DerivedFrom(const ClassBases& classes, const std::set<std::string>& roots);

// The classes of the set that were not met: a class counts as met when it or a class derived from
// it was (a base shows on screen as its subclasses).
std::set<std::string> NotMet(const ClassBases& classes, const std::set<std::string>& wanted,
                             const std::set<std::string>& met);

} // namespace gallery
