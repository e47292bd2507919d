#pragma once
#include <cstddef>
#include <cstdint>

// One property of a renderer's property block: the shader property it sets, its shape, and where
// its floats start in the block's value buffer. It covers rows x columns x count floats; a texture
// is 1 x 1 x 2, its 64-bit device texture id in the two float slots, with a non-zero dimension.
struct GfxPropertyRecord
{
    int32_t nameID;
    uint8_t rows;
    uint8_t columns;
    uint8_t textureDimension; // 0 for values that are not textures
    int32_t count;
    int32_t offset; // index of the first float in the values buffer
};
static_assert(sizeof(GfxPropertyRecord) == 16, "property records are stored and recorded as 16 bytes");

// A property block as a device reads it during one call: the records and the values they index.
// The block that made the view keeps owning both arrays.
struct GfxPropertyBlockView
{
    const GfxPropertyRecord* records = nullptr;
    size_t recordCount = 0;
    const float* values = nullptr;
    size_t valueCount = 0;
};
