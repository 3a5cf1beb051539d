#pragma once
// Byte fixtures for archive tests, written the way the stream lays them out (little-endian).

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

struct ArchiveBytes {
    std::vector<std::uint8_t> v;

    ArchiveBytes& u8(unsigned x) { return v.push_back(static_cast<std::uint8_t>(x)), *this; }
    ArchiveBytes& u16(unsigned x) { return u8(x & 0xFF).u8((x >> 8) & 0xFF); }
    ArchiveBytes& u32(std::uint32_t x) { return u16(x & 0xFFFF).u16(x >> 16); }
    ArchiveBytes& f64(double d)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &d, sizeof d);
        return u32(static_cast<std::uint32_t>(bits)).u32(static_cast<std::uint32_t>(bits >> 32));
    }
    ArchiveBytes& text(std::string_view s) { return v.insert(v.end(), s.begin(), s.end()), *this; }
    // The tag of a class met for the first time.
    ArchiveBytes& newClass(std::string_view name, unsigned schema = 1)
    {
        return u16(0xFFFF).u16(schema).u16(static_cast<unsigned>(name.size())).text(name);
    }
    // A CVector record: version 1, count, elements.
    ArchiveBytes& vector(std::initializer_list<double> elements)
    {
        u32(1).u16(static_cast<unsigned>(elements.size()));
        for (double e : elements)
            f64(e);
        return *this;
    }
};
