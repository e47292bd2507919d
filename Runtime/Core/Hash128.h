#pragma once
#include <cstdint>
#include <string>

// A 128-bit content hash: 16 bytes, seen as two 64-bit words (the two halves of SpookyHash128,
// first word first in memory). All zero means that no hash is set.
struct Hash128
{
    union
    {
        uint64_t u64[2] = {0, 0};
        uint8_t bytes[16];
    };

    bool IsValid() const { return (u64[0] | u64[1]) != 0; }

    // Stored as its sixteen bytes in memory order, each a "UInt8" field "bytes[0]" to "bytes[15]".
    static const char* GetTypeString() { return "Hash128"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static constexpr const char* kByteNames[16] = {
            "bytes[0]", "bytes[1]", "bytes[2]",  "bytes[3]",  "bytes[4]",  "bytes[5]",  "bytes[6]",  "bytes[7]",
            "bytes[8]", "bytes[9]", "bytes[10]", "bytes[11]", "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]"};
        for (int i = 0; i < 16; ++i)
            transfer.Transfer(bytes[i], kByteNames[i]);
    }
    friend bool operator==(const Hash128& a, const Hash128& b) { return a.u64[0] == b.u64[0] && a.u64[1] == b.u64[1]; }
    friend bool operator!=(const Hash128& a, const Hash128& b) { return !(a == b); }
    friend bool operator<(const Hash128& a, const Hash128& b)
    {
        return a.u64[0] != b.u64[0] ? a.u64[0] < b.u64[0] : a.u64[1] < b.u64[1];
    }
};
static_assert(sizeof(Hash128) == 16, "Hash128 is stored as 16 raw bytes");

inline void ClearHash128(Hash128& hash)
{
    hash.u64[0] = 0;
    hash.u64[1] = 0;
}

// 32 lower-case hex digits, the 16 bytes in memory order, high nibble first.
std::string HashToHexString(const Hash128& hash);
