#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace System
{
// A 128-bit identifier, as a value. The bytes are in the order of the standard form's byte array:
// the first three groups little-endian, the last two as written.
struct Guid
{
    std::array<uint8_t, 16> bytes{};

    // 32 lower-case hexadecimal digits in groups of 8, 4, 4, 4 and 12 separated by hyphens.
    std::string ToString() const;
    // The standard form (either letter case); false for anything else.
    static bool TryParse(const std::string& text, Guid& result);
    bool Equals(const Guid& other) const { return bytes == other.bytes; }
};
} // namespace System
