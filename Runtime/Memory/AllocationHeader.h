#pragma once
#include <cstddef>

// The header in front of blocks that come straight from the C heap. The raw block is laid out as
// padding (bytes 0xAA, its last 4 bytes holding the pad length when there is padding), an 8-byte
// header (bit 0: padded; bits 1 to 63: the requested size), then the user data. The C heap's
// 16-byte alignment means a pad is 0 or at least 8, so the pad length always fits.
namespace AllocationHeader
{
// The raw bytes a block of size bytes at alignment needs; 0 when that does not fit in a size_t.
size_t RawSize(size_t size, size_t alignment);
// Lays out the padding and header in raw and answers the user pointer.
void* Write(void* raw, size_t size, size_t alignment);
size_t GetSize(const void* user);
size_t GetPad(const void* user);
void* GetRaw(const void* user);
}
