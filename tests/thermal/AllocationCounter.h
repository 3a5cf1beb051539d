#pragma once
// Counts the calls of the global operator new in this test executable (replaced in
// AllocationCounter.cpp), so a test can check that a piece of code allocates nothing or only a few
// times.

#include <cstddef>

namespace test_alloc {

// Allocations made by the current thread since it started.
std::size_t Count();

// The allocations a block of code makes: construct before it, read Made() after it.
class Scope {
public:
    Scope() : m_start(Count()) {}
    std::size_t Made() const { return Count() - m_start; }

private:
    std::size_t m_start;
};

} // namespace test_alloc
