/*
 * Computes the checksum a byte at a time through a table built at compile time.
 */
#include "Runtime/Core/Crc32.h"

#include <array>

namespace
{
constexpr std::array<uint32_t, 256> MakeCrc32Table()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i)
    {
        uint32_t value = i;
        // Does the eight single-bit steps for one byte value in advance.
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1u) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
        table[i] = value;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kCrc32Table = MakeCrc32Table();
}

uint32_t Crc32Update(uint32_t crc, const void* data, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // Size 0 returns crc unchanged, which lets pieces of any length be chained.
    for (size_t i = 0; i < size; ++i)
        crc = kCrc32Table[(crc ^ bytes[i]) & 0xFFu] ^ (crc >> 8);
    return crc;
}

uint32_t ComputeCrc32(const void* data, size_t size)
{
    return Crc32Finish(Crc32Update(Crc32Init(), data, size));
}
