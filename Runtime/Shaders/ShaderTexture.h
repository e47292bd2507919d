#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/TextureID.h"

namespace ShaderLang
{
class TextureProperty;
}

// Texture dimensions as shader properties declare and textures report them.
enum ShaderTextureDimension : int32_t
{
    kTexDimNone = 0,
    kTexDim1D = 1,
    kTexDim2D = 2,
    kTexDim3D = 3,
    kTexDimCube = 4,
    kTexDimAny = 5,
};
// "NONE", "1D", "2D", "3D", "cubemap", "any"; "unknown" outside them.
const char* TextureDimensionName(int dimension);

// What the shader properties read of a texture. The texture classes implement it; a texture tells its
// users (the texture properties showing it) when its mip bias or UV scale changes.
class ShaderTexture
{
public:
    virtual int GetDimension() const = 0;
    virtual TextureID GetTextureID() const = 0;
    virtual int GetGpuWidth() const = 0;
    virtual int GetGpuHeight() const = 0;
    virtual float GetTexelSizeX() const = 0;
    virtual float GetTexelSizeY() const = 0;
    virtual float GetUVScaleX() const = 0;
    virtual float GetUVScaleY() const = 0;
    virtual float GetMipBias() const = 0;
    // The HDR encoding of the pixels (the lightmap format) and the colour-space setting.
    virtual int GetHDRUsageMode() const = 0;
    virtual int GetColorSpace() const = 0;
    virtual void AddTextureUser(ShaderLang::TextureProperty* user) = 0;
    virtual void RemoveTextureUser(ShaderLang::TextureProperty* user) = 0;

protected:
    ~ShaderTexture() = default;
};

struct Vector4f;
// The decode values of an HDR encoding (x, y, z, 0); srgbInLinear converts the intensity from gamma.
Vector4f ComputeHDRDecodeValues(int encoding, int srgbInLinear, float intensity);
// One colour channel from sRGB to linear and back: the exact curve below 1, a plain 2.2 power above it.
float GammaToLinearSpace(float value);
float LinearToGammaSpace(float value);

// The device texture bound where a property has none: one per dimension, set up by the texture
// classes with the built-in textures. 0 until then.
void SetDefaultTextureID(int dimension, TextureID id);
TextureID GetDefaultTextureID(int dimension);
