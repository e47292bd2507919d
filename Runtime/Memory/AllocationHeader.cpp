/*
 * Computes how large a raw block must be and lays the padding and header into it, ahead of the
 * user data.
 */
#include "Runtime/Memory/AllocationHeader.h"

namespace AllocationHeader
{
size_t RawSize(size_t size, size_t alignment)
{
    size_t extra = alignment - 1 + kHeaderBytes;
    if (size > SIZE_MAX - extra)
        return 0;
    return size + extra;
}

void* Write(void* raw, size_t size, size_t alignment)
{
    uintptr_t address = reinterpret_cast<uintptr_t>(raw);
    // With alignment 32 and a raw address of 16, pad is 8, so the user data starts at 32.
    size_t pad = (alignment - 1) & (0 - address - kHeaderBytes);
    char* bytes = static_cast<char*>(raw);
    if (pad > 0)
    {
        std::memset(bytes, 0xAA, pad);
        uint32_t padLength = static_cast<uint32_t>(pad);
        std::memcpy(bytes + pad - 4, &padLength, 4);
    }
    uint64_t header = (static_cast<uint64_t>(size) << 1) | (pad > 0 ? 1u : 0u);
    std::memcpy(bytes + pad, &header, kHeaderBytes);
    return bytes + pad + kHeaderBytes;
}
}
