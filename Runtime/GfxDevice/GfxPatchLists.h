#pragma once
#include <cstdint>
#include <vector>

// One value of a recorded block that is resolved again at replay. For float, vector, matrix and
// buffer patches the key's low 32 bits are the property id and the source is where the value was
// found while recording (null: look the id up in the sheet given at replay); for texture patches
// the key is the address of the texture-property record and the second word holds the wanted
// texture dimension. The offset counts bytes from the block start.
struct GfxPatch
{
    uint64_t key;
    union
    {
        const void* source;
        int64_t dimension;
    };
    int64_t offset;
};
static_assert(sizeof(GfxPatch) == 24, "patch entries are 24 bytes");

// The five patch lists of a recording, in display-list order.
struct GfxPatchLists
{
    std::vector<GfxPatch> floats;   // 4-byte values
    std::vector<GfxPatch> vectors;  // 16-byte values
    std::vector<GfxPatch> matrices; // 64-byte values
    std::vector<GfxPatch> buffers;  // 8-byte handles
    std::vector<GfxPatch> textures; // 16-byte texture bindings

    void Clear()
    {
        floats.clear();
        vectors.clear();
        matrices.clear();
        buffers.clear();
        textures.clear();
    }
};
