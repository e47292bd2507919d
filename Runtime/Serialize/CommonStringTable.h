#pragma once
#include <cstddef>
#include <cstdint>

// The built-in names of type trees: one fixed buffer of NUL-terminated strings whose offsets are part
// of the stored file format (a type-tree string offset with bit 31 set points into it).
class CommonStringTable
{
public:
    static constexpr uint32_t kCommonStringBit = 0x80000000u;

    // The whole buffer, including the extra NUL at its end.
    static const char* GetBuffer();
    static size_t GetBufferSize();

    // Offset of a name in the buffer, or -1 when the name is not common.
    static int32_t FindOffset(const char* name);
    // The string at an offset, or null when the offset does not lie inside the buffer.
    static const char* GetString(uint32_t offset);
    // Whether a pointer points into the buffer (such a name is already common).
    static bool ContainsPointer(const char* pointer);
};
