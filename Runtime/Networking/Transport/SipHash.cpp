/*
 * Hashes a message under a 16-byte key by folding it, eight bytes at a time, into four 64-bit
 * words seeded from the key. SipHash24 drives the state through Absorb and Round, then XORs the
 * four words into the result.
 */
#include "Runtime/Networking/Transport/SipHash.h"

#include "Runtime/Networking/Transport/PacketFormat.h"

namespace
{
// Needs bits from 1 to 63, since a count of 0 would shift by the full 64, which is undefined.
uint64_t SipRotate(uint64_t value, int bits) { return (value << bits) | (value >> (64 - bits)); }

struct SipState
{
    uint64_t v0, v1, v2, v3;

    void Round()
    {
        v0 += v1;
        v1 = SipRotate(v1, 13);
        v1 ^= v0;
        v0 = SipRotate(v0, 32);
        v2 += v3;
        v3 = SipRotate(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = SipRotate(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = SipRotate(v1, 17);
        v1 ^= v2;
        v2 = SipRotate(v2, 32);
    }
    void Absorb(uint64_t word)
    {
        v3 ^= word;
        Round();
        Round();
        v0 ^= word;
    }
};
} // namespace

uint64_t SipHash24(const uint8_t key[16], const void* data, size_t length)
{
    const uint64_t k0 = ReadU64LE(key);
    const uint64_t k1 = ReadU64LE(key + 8);
    SipState state{k0 ^ 0x736f6d6570736575ull, k1 ^ 0x646f72616e646f6dull, k0 ^ 0x6c7967656e657261ull, k1 ^ 0x7465646279746573ull};
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // A length of 13 gives 8 here: one full word is absorbed in the loop and the other five bytes
    // go into the last word.
    const size_t whole = length - length % 8;
    for (size_t offset = 0; offset < whole; offset += 8)
        state.Absorb(ReadU64LE(bytes + offset));
    // The last word: the remaining bytes, little-endian, under the length's low byte.
    uint64_t last = static_cast<uint64_t>(length & 0xFF) << 56;
    for (size_t i = 0; i < length % 8; ++i)
        last |= static_cast<uint64_t>(bytes[whole + i]) << (8 * i);
    // Runs even when the length is a multiple of 8, so an empty message still absorbs one word.
    state.Absorb(last);
    state.v2 ^= 0xFF;
    for (int i = 0; i < 4; ++i)
        state.Round();
    return state.v0 ^ state.v1 ^ state.v2 ^ state.v3;
}
