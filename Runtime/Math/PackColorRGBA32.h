#pragma once
#include <cstdint>

#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"

// A float colour as four bytes: each channel clamped to 0..1, then value × 255 + 0.5 truncated.
// A NaN channel counts as 0.
inline uint8_t PackColorChannel8(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value > 1.0f)
        return 255;
    return uint8_t(value * 255.0f + 0.5f);
}

inline ColorRGBA32 PackColorRGBA32(const ColorRGBAf& color)
{
    return ColorRGBA32(PackColorChannel8(color.r), PackColorChannel8(color.g), PackColorChannel8(color.b),
                       PackColorChannel8(color.a));
}
