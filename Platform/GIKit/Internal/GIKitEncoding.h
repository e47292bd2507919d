#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

// Texel encodings of the kit's outputs and inputs. Texels are 4 bytes in memory order R, G, B, A.
namespace Enlighten
{
namespace Internal
{
// The range of the irradiance and cube-map outputs (RGBM): value = rgb * a * kOutputRange.
constexpr float kOutputRange = 5.0f;

inline uint8_t EncodeUnitByte(float value)
{
    const float clamped = std::min(std::max(value, 0.0f), 1.0f);
    return static_cast<uint8_t>(clamped * 255.0f + 0.5f);
}

inline uint32_t PackTexel(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    return static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16) |
           (static_cast<uint32_t>(a) << 24);
}

inline uint32_t PackRGBA8(float r, float g, float b, float a)
{
    return PackTexel(EncodeUnitByte(r), EncodeUnitByte(g), EncodeUnitByte(b), EncodeUnitByte(a));
}

// RGBM with the given multiplier; black (and anything not above 0) is the zero texel.
inline uint32_t EncodeRGBM(float r, float g, float b, float range)
{
    const float largest = std::max(std::max(r, g), b);
    if (!(largest > 0.0f) || !(range > 0.0f))
        return 0;
    const float m = std::min(largest / range, 1.0f);
    const float a = std::ceil(m * 255.0f) / 255.0f;
    const float scale = 1.0f / (a * range);
    return PackTexel(EncodeUnitByte(r * scale), EncodeUnitByte(g * scale), EncodeUnitByte(b * scale), EncodeUnitByte(a));
}

inline void DecodeRGBM(const uint8_t* texel, float range, float out[3])
{
    const float m = texel[3] / 255.0f * range;
    out[0] = texel[0] / 255.0f * m;
    out[1] = texel[1] / 255.0f * m;
    out[2] = texel[2] / 255.0f * m;
}

// The head of an input-lighting copy: the point count, then one linear RGBA float quadruple per point.
struct alignas(16) InputLightingBufferHeader
{
    int32_t numPoints;
    int32_t reserved[3];
};
static_assert(sizeof(InputLightingBufferHeader) == 16, "the values follow 16 bytes in");
} // namespace Internal
} // namespace Enlighten
