#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Utilities/dynamic_array.h"

// The common strings of the serialization layer: one fixed block of NUL-terminated type and field names
// ("AABB" ... "m_ScriptingClassIdentifier", then the empty string; 1052 bytes) whose offsets are part of
// the stored file format (a type-tree string offset with bit 31 set points into it), and the process's
// lookup from any text to its copy in the block, which names share instead of copying.
class CommonStringTable
{
public:
    static constexpr uint32_t kCommonStringBit = 0x80000000u;
    static constexpr int kBucketCount = 19;

    // The whole block, including the empty string at its end.
    static const char* GetBuffer();
    static size_t GetBufferSize();

    // Offset of a name in the block, or -1 when the name is not common.
    static int32_t FindOffset(const char* name);
    // The string at an offset, or null when the offset does not lie inside the block.
    static const char* GetString(uint32_t offset);
    // Whether a pointer points at a name of the block (the closing empty string excluded).
    static bool ContainsPointer(const char* pointer);

    // Built by the start-up pass from the block; read-only afterwards, so any thread may look up.
    CommonStringTable();

    // The block's copy of the text: a pointer into the block is returned as it is, any other text is
    // hashed once and compared only with the entries of equal hash. Null for a null or uncommon text.
    const char* Find(const char* text) const;

private:
    struct Entry
    {
        uint32_t hash;
        const char* text;
    };
    dynamic_array<Entry> m_Buckets[kBucketCount];
};

// The ELF string hash over the bytes taken as signed 8-bit values, as the lookup buckets use it.
uint32_t HashName(const char* text);

// The process's table: null before the start-up pass and after the clean-up pass.
const CommonStringTable* GetCommonStringTable();
