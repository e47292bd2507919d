/*
 * Converts colour channels between sRGB and linear, uses that conversion to build the constants
 * for decoding HDR texels, and keeps six default texture IDs in a file-local table; a dimension
 * outside 0 to 5 is ignored on writing and reads as a default-constructed TextureID.
 */
#include "Runtime/Shaders/ShaderTexture.h"

#include <cmath>

#include "Runtime/Math/Vector4f.h"

namespace
{
TextureID g_DefaultTextureIDs[6];
}

const char* TextureDimensionName(int dimension)
{
    static const char* const kNames[] = {"NONE", "1D", "2D", "3D", "cubemap", "any"};
    return dimension >= 0 && dimension < 6 ? kNames[dimension] : "unknown";
}

float GammaToLinearSpace(float value)
{
    // The straight segment meets the power curve here: 0.04045 / 12.92 is about 0.0031308, the
    // threshold at which LinearToGammaSpace switches.
    if (value <= 0.04045f)
        return value / 12.92f;
    if (value < 1.0f)
        return std::pow((value + 0.055f) / 1.055f, 2.4f);
    return std::pow(value, 2.2f);
}

float LinearToGammaSpace(float value)
{
    if (value <= 0.0f)
        return 0.0f;
    if (value <= 0.0031308f)
        return 12.92f * value;
    if (value < 1.0f)
        return 1.055f * std::pow(value, 0.41666f) - 0.055f;
    return std::pow(value, 0.45454547f);
}

Vector4f ComputeHDRDecodeValues(int encoding, int srgbInLinear, float intensity)
{
    switch (encoding)
    {
        case 0: return Vector4f(srgbInLinear != 0 ? GammaToLinearSpace(intensity) : intensity, 0.01f, 0.0f, 0.0f);
        case 1:
        case 7: return Vector4f(2.0f * intensity, 0.01f, 0.0f, 0.0f);
        case 2:
        case 5:
            // 34.493244 is 5 to the power 2.2: the gamma case's factor 5 raised to the exponent
            // returned beside it.
            if (srgbInLinear != 0)
                return Vector4f(GammaToLinearSpace(intensity) * 34.493244f, 2.2f, 0.0f, 0.0f);
            return Vector4f(5.0f * intensity, 1.0f, 0.0f, 0.0f);
        case 4: return Vector4f(2.0f, 0.01f, -1.0f, 0.0f);
        default: return Vector4f(1.0f, 0.01f, 0.0f, 0.0f);
    }
}

void SetDefaultTextureID(int dimension, TextureID id)
{
    if (dimension >= 0 && dimension < 6)
        g_DefaultTextureIDs[dimension] = id;
}

TextureID GetDefaultTextureID(int dimension) { return dimension >= 0 && dimension < 6 ? g_DefaultTextureIDs[dimension] : TextureID(); }
