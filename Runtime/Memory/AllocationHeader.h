#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

// The header in front of blocks that come straight from the C heap. The raw block is laid out as
// padding (bytes 0xAA, its last 4 bytes holding the pad length when there is padding), an 8-byte
// header (bit 0: padded; bits 1 to 63: the requested size), then the user data. The C heap's
// 16-byte alignment means a pad is 0 or at least 8, so the pad length always fits.
//
// A block an allocator keeps for reuse instead of returning it to the C heap carries an all-ones
// header, a size no live block can have. Only padded blocks are kept (bit 0 stays set), so GetPad
// and GetRaw still answer for them. The readers are inline: they are on every free.
namespace AllocationHeader
{
constexpr size_t kHeaderBytes = 8;
constexpr uint64_t kKeptHeader = ~uint64_t(0);

// The raw bytes a block of size bytes at alignment needs; 0 when that does not fit in a size_t.
size_t RawSize(size_t size, size_t alignment);
// Lays out the padding and header in raw and answers the user pointer.
void* Write(void* raw, size_t size, size_t alignment);

inline uint64_t ReadWord(const void* user)
{
    uint64_t header;
    std::memcpy(&header, static_cast<const char*>(user) - kHeaderBytes, kHeaderBytes);
    return header;
}

inline void WriteWord(void* user, uint64_t header) { std::memcpy(static_cast<char*>(user) - kHeaderBytes, &header, kHeaderBytes); }

inline size_t GetSize(const void* user) { return static_cast<size_t>(ReadWord(user) >> 1); }

inline size_t GetPad(const void* user)
{
    if ((ReadWord(user) & 1) == 0)
        return 0;
    uint32_t padLength;
    std::memcpy(&padLength, static_cast<const char*>(user) - kHeaderBytes - 4, 4);
    return padLength;
}

inline void* GetRaw(const void* user) { return const_cast<char*>(static_cast<const char*>(user)) - kHeaderBytes - GetPad(user); }

inline void MarkKept(void* user) { WriteWord(user, kKeptHeader); }
inline bool IsKept(const void* user) { return ReadWord(user) == kKeptHeader; }
// Gives a kept (padded) block its new requested size.
inline void MarkLive(void* user, size_t size) { WriteWord(user, (static_cast<uint64_t>(size) << 1) | 1u); }
}
