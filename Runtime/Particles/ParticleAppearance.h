#pragma once
#include <cstddef>
#include <utility>

#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Utilities/dynamic_array.h"

// What a draw shows of each particle: colour and size after the appearance modules, and the
// texture-sheet position (a fraction of the whole sheet) when a drawn system animates a sheet.
// Per-draw arrays with the temporary label.
struct ParticleAppearance
{
    dynamic_array<ColorRGBA32> colors{kMemTempAlloc};
    dynamic_array<float> sizes{kMemTempAlloc};
    dynamic_array<float> frames{kMemTempAlloc};
    // The entries the arrays hold; frames is empty until a system with a texture sheet is drawn.
    size_t capacity = 0;
    bool hasFrames = false;

    void Allocate(size_t n)
    {
        capacity = n;
        colors.resize_uninitialized(n);
        sizes.resize_uninitialized(n);
    }
    // Makes the frames array, zeroed, on first use.
    void EnsureFrames()
    {
        if (hasFrames)
            return;
        hasFrames = true;
        frames.resize_initialized(capacity, 0.0f);
    }
    void Swap(size_t i, size_t j)
    {
        std::swap(colors[i], colors[j]);
        std::swap(sizes[i], sizes[j]);
        if (hasFrames)
            std::swap(frames[i], frames[j]);
    }
};
