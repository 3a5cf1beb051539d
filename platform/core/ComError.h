#pragma once
// The error that the system treats as a COM error: raised by the XML layer (and the COM layer) where
// an operation cannot be carried out, caught where the system catches it.

#include <stdexcept>
#include <string>

namespace plat {

class ComError : public std::runtime_error {
public:
    explicit ComError(const std::string& description) : std::runtime_error(description) {}

    // The error's description text (may be empty).
    std::string Description() const { return what(); }
};

} // namespace plat
