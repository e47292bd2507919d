/*
 * Turns text and byte blocks into fixed 32-bit and 64-bit values. The two block hashes consume
 * whole little-endian words first, then fold in the leftover bytes and finish with shifts and
 * multiplications that spread late input over the result. The hash arithmetic is unsigned, so
 * overflow wraps, as the results require. No state is kept between calls.
 */
#include "Runtime/Core/HashFunctions.h"

namespace
{
// Words are read byte by byte so that any alignment works and the result is little-endian everywhere.
uint64_t ReadLittleEndian64(const uint8_t* p)
{
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | p[i];
    return value;
}

uint32_t ReadLittleEndian32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

constexpr uint32_t kMurmur2Multiplier = 0x5BD1E995u;

void Murmur2Mix(uint32_t& h, uint32_t k)
{
    k *= kMurmur2Multiplier;
    k ^= k >> 24;
    k *= kMurmur2Multiplier;
    h *= kMurmur2Multiplier;
    h ^= k;
}
}

uint32_t HashString(const char* text)
{
    // An empty text skips the loop but still goes through the final mixing; text must not be null.
    uint32_t h = 0x811C9DC5u;
    for (const char* p = text; *p != '\0'; ++p)
    {
        // Sign extension is deliberate: bytes 0x80 to 0xFF mix in as 0xFFFFFF80 to 0xFFFFFFFF.
        const uint32_t extended = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(*p)));
        h = (h ^ extended) * 0x01000193u;
    }
    h += h << 13;
    h ^= h >> 7;
    h += h << 3;
    h ^= h >> 17;
    h += h << 5;
    return h;
}

uint64_t MurmurHash64A(const void* key, int32_t length, uint64_t seed)
{
    constexpr uint64_t m = 0xC6A4A7935BD1E995ull;
    constexpr int r = 47;

    // The length is mixed in as a signed value, sign-extended to 64 bits.
    uint64_t h = seed ^ (static_cast<uint64_t>(static_cast<int64_t>(length)) * m);
    const uint8_t* data = static_cast<const uint8_t*>(key);
    const uint32_t byteCount = length > 0 ? static_cast<uint32_t>(length) : 0u;
    // Rounds down to whole words: 20 bytes give 16 here and leave a tail of 4.
    const uint8_t* end = data + (byteCount / 8) * 8;
    for (; data != end; data += 8)
    {
        uint64_t k = ReadLittleEndian64(data);
        k *= m;
        k ^= k >> r;
        k *= m;
        h ^= k;
        h *= m;
    }

    const uint32_t tail = byteCount & 7u;
    if (tail != 0)
    {
        // Byte i lands at bit 8 * i, so a tail of 01 02 03 mixes in 0x030201 without reading past
        // the end.
        for (uint32_t i = tail; i-- > 0;)
            h ^= static_cast<uint64_t>(data[i]) << (8 * i);
        h *= m;
    }

    h ^= h >> r;
    h *= m;
    h ^= h >> r;
    return h;
}

uint32_t MurmurHash2A(const void* key, uint32_t length, uint32_t seed)
{
    const uint8_t* data = static_cast<const uint8_t*>(key);
    uint32_t h = seed;
    uint32_t remaining = length;
    for (; remaining >= 4; remaining -= 4, data += 4)
        Murmur2Mix(h, ReadLittleEndian32(data));

    uint32_t t = 0;
    switch (remaining)
    {
        case 3: t ^= static_cast<uint32_t>(data[2]) << 16; [[fallthrough]];
        case 2: t ^= static_cast<uint32_t>(data[1]) << 8; [[fallthrough]];
        case 1: t ^= data[0];
    }
    // Runs even with no bytes left: t is then zero, but h is still multiplied, so skipping it
    // would change the hash of every length divisible by four.
    Murmur2Mix(h, t);
    Murmur2Mix(h, length);

    h ^= h >> 13;
    h *= kMurmur2Multiplier;
    h ^= h >> 15;
    return h;
}
