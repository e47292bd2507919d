/*
 * Generates the engine's small constant and lookup textures on the CPU, uploads them, and attaches
 * them to named shader parameters and to the per-dimension defaults. InitializeBuiltinTextures
 * drives it once: it creates the whole set first and then binds it, because binding reads the
 * instance IDs that creation stored. One global state keeps those IDs instead of pointers, so each
 * lookup resolves the object again and gives null when it is gone. Pixel callbacks supply the
 * contents, while the shared creation helpers set up the object, walk its texels and apply the
 * result.
 */
#include "Runtime/Graphics/BuiltinTextures.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/AttenuationCurve.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Shaders/PropertySheet.h"

namespace
{
constexpr uint32_t kBuiltinHideFlags = 61;
// 16 levels of 16 one-byte pixels. Both dither textures hold exactly this many texels: 4 x 64 in
// 2D and 4 x 4 x 16 in 3D.
constexpr int kBuiltinDitherBytes = 256;

// Holds instance IDs, with 0 meaning that the texture was not made. The default member values are
// also the reset state, since ForgetBuiltinTextures assigns a fresh object over this one.
struct BuiltinTextureState
{
    bool created = false;
    int32_t white = 0;
    int32_t black = 0;
    int32_t blackCube = 0;
    int32_t attenuation = 0;
    int32_t halo = 0;
    int32_t ditherMask2D = 0;
    int32_t ditherMask3D = 0;
    int32_t randomRotation = 0;
    int32_t normalMap = 0;
    int32_t red = 0;
    int32_t grey = 0;
    int32_t grayscaleRamp = 0;
    int32_t nhxRoughness = 0;
    // xorshift-128 state seeded as seed 0 (each word the previous times 1812433253 plus 1).
    uint32_t randomX = 0;
    uint32_t randomY = 1;
    uint32_t randomZ = 0x6C078966u;
    uint32_t randomW = 0x714ACB3Fu;
    // Indexed by texture dimension. Creation fills entries 2 to 5 and leaves 0 and 1 as empty IDs.
    TextureID defaults[6];
};
BuiltinTextureState g_BuiltinTextures;

// Turns a stored ID back into an object. The class check comes before the cast, so an ID that now
// resolves to an object of another class gives null instead of a wrongly typed pointer.
template<class T>
T* ResolveBuiltin(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    Object* object = ResolvePPtr(instanceID);
    return object != nullptr && IsDerivedFrom(object->GetClassID(), T::kClassID) ? static_cast<T*>(object) : nullptr;
}

// A failed creation becomes 0 here, which ResolveBuiltin turns back into null, so callers need no
// separate failure flag.
int32_t BuiltinInstanceIDOf(const Object* object) { return object != nullptr ? object->GetInstanceID() : 0; }

// Stored as the built-ins round: the integer part of v, taking 0.99999994 off a negative v first.
int BuiltinRoundDown(float value) { return value >= 0.0f ? int(value) : int(value - 0.99999994f); }

// Maps -1..1 to 0..255 with rounding, clamping what lies outside: -1 gives 0, 0 gives 128 (127.5 +
// 0.5) and 1 gives 255.
uint8_t BuiltinUnitToByte(float value)
{
    value = std::clamp(value * 0.5f + 0.5f, 0.0f, 1.0f);
    return value > 1.0f ? 255 : uint8_t(int(value * 255.0f + 0.5f));
}

// Advances the shared generator by one step. The result depends on how many calls came before, so
// another caller ahead of the rotation texture would change its texels.
uint32_t BuiltinNextRandom()
{
    BuiltinTextureState& s = g_BuiltinTextures;
    const uint32_t t = s.randomX ^ (s.randomX << 11);
    s.randomX = s.randomY;
    s.randomY = s.randomZ;
    s.randomZ = s.randomW;
    s.randomW = s.randomW ^ (s.randomW >> 19) ^ t ^ (t >> 8);
    return s.randomW;
}

// Writes four bytes whatever the texture's format is, so callbacks built on it belong only with
// formats of 32 bits per pixel.
void BuiltinFillRGBA(uint8_t* pixel, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    pixel[0] = r;
    pixel[1] = g;
    pixel[2] = b;
    pixel[3] = a;
}

void NormalMapPixel(uint8_t* p, int, int, int, int) { BuiltinFillRGBA(p, 127, 127, 255, 127); }
void WhitePixel(uint8_t* p, int, int, int, int) { BuiltinFillRGBA(p, 255, 255, 255, 255); }
void BlackPixel(uint8_t* p, int, int, int, int) { BuiltinFillRGBA(p, 0, 0, 0, 0); }
void RedPixel(uint8_t* p, int, int, int, int) { BuiltinFillRGBA(p, 255, 0, 0, 0); }
void GreyPixel(uint8_t* p, int, int, int, int) { BuiltinFillRGBA(p, 127, 127, 127, 127); }
void DefaultGreyPixel(uint8_t* p, int, int, int, int) { BuiltinFillRGBA(p, 128, 128, 128, 128); }
// The column number is the value itself, which spans 0 to 255 exactly at a width of 256; a wider
// texture would wrap around to 0.
void RampPixel(uint8_t* p, int x, int, int, int) { BuiltinFillRGBA(p, uint8_t(x), uint8_t(x), uint8_t(x), uint8_t(x)); }

// Stores a random 2D rotation matrix as (cos, -sin, sin, cos), each packed from -1..1 into a byte.
// An angle of 0 gives 255, 128, 128, 255.
void RandomRotationPixel(uint8_t* p, int, int, int, int)
{
    // The low 23 random bits are scaled to about 0..1 and then to a full turn in radians.
    const float angle = float(BuiltinNextRandom() & 0x7FFFFFu) * std::bit_cast<float>(0x34000001u) * std::bit_cast<float>(0x40C90FDBu);
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    BuiltinFillRGBA(p, BuiltinUnitToByte(c), BuiltinUnitToByte(-s), BuiltinUnitToByte(s), BuiltinUnitToByte(c));
}

// A round spot that falls off with the squared distance from the centre. In the 64 x 64 texture
// the centre (32, 32) gives 255, and (48, 32) has u = 0.5 and r2 = 0.25, giving 191. Width and
// height must be at least 2, or the halved size is 0 and the divisions below fail.
void HaloPixel(uint8_t* p, int x, int y, int width, int height)
{
    const int cx = width / 2;
    const int cy = height / 2;
    const float u = float(x - cx) / float(cx);
    const float v = float(y - cy) / float(cy);
    const float r2 = u * u + v * v;
    // Corners lie outside the unit circle; without the test their negative intensity would wrap
    // when cast to a byte.
    p[0] = r2 > 1.0f ? 0 : uint8_t(BuiltinRoundDown((1.0f - r2) * 255.0f + 0.5f));
}

// The divisor has to match the 1024 columns the attenuation texture is created with. The last
// column samples x = 1023/1024, just short of the end of the fade: it rounds to 0 in the 8-bit
// version and to 7 in the 16-bit one.
float AttenuationSample(int x) { return AttenuationCurve(float(x) / 1024.0f); }
void Attenuation8Pixel(uint8_t* p, int x, int, int, int) { p[0] = uint8_t(BuiltinRoundDown(AttenuationSample(x) * 255.0f + 0.5f)); }
uint16_t Attenuation16Pixel(int x, int, int, int) { return uint16_t(BuiltinRoundDown(AttenuationSample(x) * 65535.0f + 0.5f)); }

// A normalised specular lobe, base raised to n, with columns choosing the base and rows the
// roughness. The exponent n falls from about 3 million in row 0 to about 1.1 in row 63 of a 64-row
// texture. The result is scaled down, clamped and converted to gamma space before it is stored.
float NHxRoughnessValue(int x, int y, int width, int height)
{
    // The fourth root spends most columns on bases near 1, where a sharp lobe changes fastest:
    // with 256 columns, column 16 already stands for about 0.5. The width must be above 1 to avoid
    // dividing by zero.
    const float base = std::pow(float(x) / float(width - 1), 0.25f);
    // Subtracting half a row keeps r below 1 in the last row (63 / 63.5).
    const float r = float(y) / (float(height) - 0.5f);
    // The scale and offset hold the argument between 0.03 and 0.998. The logarithm therefore stays
    // finite and never reaches 0, which the next line divides by.
    const float p = std::log2((1.0f - r) * 0.968f + 0.03f);
    const float n = (10.0f / p) * (10.0f / p) * 0.25f;
    float value = std::clamp((n + 2.0f) / 6.2831855f * std::pow(base, n) / 445.72195f, 0.0f, 1.0f);
    value = LinearToGammaSpace(value);
    // In the last column the base is exactly 1, so the power is 1 for any exponent and the clamped
    // value would be full bright even for the sharpest lobes. This fades it out towards row 0:
    // with 64 rows it affects rows 0 to 3, giving 0 in row 0 and about 0.94 of the value in row 3.
    if (r <= 0.05f && x >= width - 1)
        value *= r / 0.05f;
    return value;
}
void NHxRoughness8Pixel(uint8_t* p, int x, int y, int w, int h) { p[0] = uint8_t(BuiltinRoundDown(NHxRoughnessValue(x, y, w, h) * 255.0f + 0.5f)); }
uint16_t NHxRoughness16Pixel(int x, int y, int w, int h) { return uint16_t(BuiltinRoundDown(NHxRoughnessValue(x, y, w, h) * 65535.0f + 0.5f)); }

// 16 levels of a 4 x 4 pattern: levels 0-7 light 0-7 pixels, levels 8-15 light 9-16.
void BuildDitherLevels(uint8_t bytes[kBuiltinDitherBytes])
{
    // The rank at which each pixel lights up. Ranks 0 to 7 occur once each, and the eight pixels
    // marked 9 stay dark through levels 0-7 because no i reaches 9.
    static const int kOrder[16] = {0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5};
    for (int i = 0; i < 8; ++i)
    {
        for (int j = 0; j < 16; ++j)
        {
            bytes[i * 16 + j] = kOrder[j] < i ? 255 : 0;
            // Level 15 - i is the exact inverse of level i. For i = 7, level 7 lights the seven
            // ranks 0-6 and level 8 lights the other nine pixels, so no level has exactly eight
            // lit.
            bytes[(15 - i) * 16 + j] = kOrder[j] >= i ? 255 : 0;
        }
    }
}

// The cast relies on ProduceObject returning an object of the requested class. Defaults are set
// before PostLoad, so the awake step sees a fully reset object.
template<class T>
T* NewTextureObjectOfClass(int32_t awakeMode, MemoryLabel label)
{
    auto* texture = static_cast<T*>(ProduceObject(T::kClassID, 0, label, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    texture->ResetToDefaults();
    texture->PostLoad(awakeMode);
    return texture;
}

// Creation up to the pixels: hidden, sized, colour space stored, named, anisotropy 0.
Texture2D* BeginBuiltinTexture2D(const char* name, int width, int height, TextureFormat format, int colorSpace, bool mips)
{
    Texture2D* texture = NewTexture2DObject(kPostLoadCreated, kMemTexture);
    if (texture == nullptr)
        return nullptr;
    texture->SetHideFlags(kBuiltinHideFlags);
    texture->ResetSizeAndFormat(width, height, format, mips ? uint32_t(kTexture2DHasMips) : 0u, 1);
    texture->SetStoredColorSpaceNoApply(colorSpace);
    texture->SetName(name);
    texture->SetAnisoLevel(0);
    return texture;
}

// Has to come after the pixels are written, since Apply works on the contents present at that
// moment.
void FinishBuiltinTexture2D(Texture2D* texture, bool mips) { texture->Apply(mips, false); }

// Fills one texel of a cube built-in: its address and the direction it stands for.
using BuiltinCubePixelFunction = void (*)(uint8_t* pixel, const Vector3f& direction);

// Fills the six faces from a direction callback, which must write exactly one pixel of the given
// format. If the cube has no pixel data the fill is skipped, but the cube is still applied and
// returned.
Cubemap* CreateBuiltinCube(const char* name, int size, TextureFormat format, BuiltinCubePixelFunction pixel, int colorSpace)
{
    Cubemap* cube = NewCubemapObject(kPostLoadCreated, kMemTexture);
    if (cube == nullptr)
        return nullptr;
    cube->SetHideFlags(kBuiltinHideFlags);
    cube->ResetSizeAndFormat(size, size, format, 0, 6);
    cube->SetStoredColorSpaceNoApply(colorSpace);
    cube->SetName(name);
    if (SharedTextureData* data = cube->GetTextureData())
    {
        const int pixelBytes = TextureFormatPixelBytes(format);
        for (int face = 0; face < 6; ++face)
        {
            // The write pointer starts afresh for each face, so only the texels within a face need
            // to be contiguous.
            uint8_t* at = data->GetImagePixels(face);
            for (int j = 0; j < size; ++j)
            {
                for (int k = 0; k < size; ++k, at += pixelBytes)
                    pixel(at, CubemapFaceTexelDirection(face, k, j, size));
            }
        }
    }
    cube->Apply(false, false);
    // This writes the settings field directly instead of going through a setter, so
    // ApplySamplerSettings must follow.
    cube->GetSettings().m_WrapMode = 1;
    cube->ApplySamplerSettings();
    return cube;
}

using BuiltinVolumePixelFunction = void (*)(uint8_t* pixel, int x, int y, int z, int width, int height, int depth);

// Fills with x running fastest, then y, then z. One pointer runs through the whole volume, so rows
// and slices must follow each other without padding.
Texture3D* CreateBuiltinVolume(const char* name, int width, int height, int depth, TextureFormat format,
                               BuiltinVolumePixelFunction pixel, int colorSpace)
{
    Texture3D* volume = NewTexture3DObject(kPostLoadCreated, kMemTexture);
    if (volume == nullptr)
        return nullptr;
    volume->SetHideFlags(kBuiltinHideFlags);
    volume->InitTexture(width, height, depth, format, false);
    volume->SetStoredColorSpaceNoApply(colorSpace);
    volume->SetName(name);
    if (uint8_t* at = volume->GetData())
    {
        const int pixelBytes = TextureFormatPixelBytes(format);
        for (int z = 0; z < depth; ++z)
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x, at += pixelBytes)
                    pixel(at, x, y, z, width, height, depth);
    }
    volume->Apply(false);
    return volume;
}

void DefaultGreyVoxel(uint8_t* p, int, int, int, int, int, int) { BuiltinFillRGBA(p, 128, 128, 128, 128); }
void BuiltinBlackTexel(uint8_t* p, const Vector3f&) { BuiltinFillRGBA(p, 0, 0, 0, 0); }
void BuiltinDefaultGreyTexel(uint8_t* p, const Vector3f&) { BuiltinFillRGBA(p, 128, 128, 128, 128); }

// Makes the full set and records each ID. A texture that fails to be created leaves 0 in its slot
// and does not stop the rest, which is why each later step on a texture tests for null.
void CreateAllBuiltinTextures()
{
    BuiltinTextureState& s = g_BuiltinTextures;
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Selects the precision of the attenuation and roughness tables. Both versions evaluate the
    // same function and differ only in how finely they round it.
    const bool has16 = caps.supportsTextureFormat[kTexFormatLumAlpha16];
    const bool has3D = caps.has3DTextures;

    s.normalMap = BuiltinInstanceIDOf(CreateBuiltinTexture("QuarnNormalMap", 4, 4, kTexFormatRGBA32, &NormalMapPixel, 0, false));
    s.white = BuiltinInstanceIDOf(CreateBuiltinTexture("QuarnWhite", 4, 4, kTexFormatRGBA32, &WhitePixel, 1, false));
    s.black = BuiltinInstanceIDOf(CreateBuiltinTexture("QuarnBlack", 4, 4, kTexFormatRGBA32, &BlackPixel, 1, false));
    s.randomRotation =
        BuiltinInstanceIDOf(CreateBuiltinTexture("QuarnRandomRotation", 16, 16, kTexFormatRGBA32, &RandomRotationPixel, 0, false));
    s.red = BuiltinInstanceIDOf(CreateBuiltinTexture("QuarnRed", 4, 4, kTexFormatRGBA32, &RedPixel, 1, true));
    s.grey = BuiltinInstanceIDOf(CreateBuiltinTexture("QuarnGrey", 4, 4, kTexFormatRGBA32, &GreyPixel, 1, false));

    Texture2D* ramp = CreateBuiltinTexture("QuarnGrayscaleRamp", 256, 2, kTexFormatRGBA32, &RampPixel, 0, false);
    if (ramp != nullptr)
        ramp->SetWrapMode(1);
    s.grayscaleRamp = BuiltinInstanceIDOf(ramp);

    Texture2D* halo = CreateBuiltinTexture("QuarnHalo", 64, 64, kTexFormatAlpha8, &HaloPixel, 0, false);
    if (halo != nullptr)
        halo->SetWrapMode(1);
    s.halo = BuiltinInstanceIDOf(halo);

    Texture2D* attenuation = has16 ? CreateBuiltinTexture2D16("QuarnAttenuation", 1024, 1, kTexFormatLumAlpha16, &Attenuation16Pixel, 0, false)
                                   : CreateBuiltinTexture("QuarnAttenuation", 1024, 1, kTexFormatAlpha8, &Attenuation8Pixel, 0, false);
    if (attenuation != nullptr)
        attenuation->SetWrapMode(1);
    s.attenuation = BuiltinInstanceIDOf(attenuation);

    s.blackCube = BuiltinInstanceIDOf(CreateBuiltinCube("QuarnBlackCube", 1, kTexFormatRGBA32, &BuiltinBlackTexel, 1));

    // The three default textures get no instance ID slot; only their texture IDs are kept, in
    // defaults at the end of this function.
    Texture2D* default2D = CreateBuiltinTexture("QuarnDefault2D", 16, 16, kTexFormatRGBA32, &DefaultGreyPixel, 1, false);
    // Without 3D support this stays null and defaults[3] becomes an empty ID.
    Texture3D* default3D = has3D ? CreateBuiltinVolume("QuarnDefault3D", 1, 1, 1, kTexFormatRGBA32, &DefaultGreyVoxel, 1) : nullptr;
    Cubemap* defaultCube = CreateBuiltinCube("QuarnDefaultCube", 1, kTexFormatRGBA32, &BuiltinDefaultGreyTexel, 1);

    // The 2D dither mask samples its levels unfiltered.
    Texture2D* dither2D = BeginBuiltinTexture2D("QuarnDitherMask2D", 4, 64, kTexFormatAlpha8, 0, false);
    if (dither2D != nullptr)
    {
        dither2D->SetStoredColorSpaceNoApply(0);
        dither2D->GetSettings().m_FilterMode = 0;
        dither2D->SetAnisoLevel(0);
        dither2D->ApplySamplerSettings();
        // The levels lie below each other as 4 x 4 blocks, so level i starts at row 4 * i. The
        // bytes must be in place before the texture is finished below.
        if (SharedTextureData* data = dither2D->GetTextureData())
            BuildDitherLevels(data->GetPixels());
        FinishBuiltinTexture2D(dither2D, false);
    }
    s.ditherMask2D = BuiltinInstanceIDOf(dither2D);

    // Uses the same bytes as the 2D mask, with each level as one depth slice. Without 3D support
    // the ID stays 0 and the matching shader parameter is bound to no texture.
    Texture3D* dither3D = nullptr;
    if (has3D)
    {
        dither3D = NewTexture3DObject(kPostLoadCreated, kMemTexture);
        if (dither3D != nullptr)
        {
            dither3D->SetHideFlags(kBuiltinHideFlags);
            dither3D->InitTexture(4, 4, 16, kTexFormatAlpha8, false);
            dither3D->SetName("QuarnDitherMask3D");
            dither3D->GetSettings().m_FilterMode = 0;
            dither3D->SetAnisoLevel(0);
            if (dither3D->GetData() != nullptr)
                BuildDitherLevels(dither3D->GetData());
            dither3D->Apply(false);
        }
    }
    s.ditherMask3D = BuiltinInstanceIDOf(dither3D);

    s.nhxRoughness = BuiltinInstanceIDOf(
        has16 ? CreateBuiltinTexture2D16("QuarnNHxRoughness", 256, 64, kTexFormatLumAlpha16, &NHxRoughness16Pixel, 0, false)
              : CreateBuiltinTexture("QuarnNHxRoughness", 256, 64, kTexFormatAlpha8, &NHxRoughness8Pixel, 0, false));
    // The creation call above keeps only the ID, so the texture is resolved again to set its wrap
    // mode.
    if (Texture2D* nhx = ResolveBuiltin<Texture2D>(s.nhxRoughness))
        nhx->SetWrapMode(1);

    // Starting from empty IDs keeps entries 0 and 1 defined. Entry 5 shares the 2D default.
    for (TextureID& id : s.defaults)
        id = TextureID();
    s.defaults[2] = default2D != nullptr ? default2D->GetTextureID() : TextureID();
    s.defaults[3] = default3D != nullptr ? default3D->GetTextureID() : TextureID();
    s.defaults[4] = defaultCube != nullptr ? defaultCube->GetTextureID() : TextureID();
    s.defaults[5] = s.defaults[2];
}

// Ties a shader parameter to a field of the state by member pointer, not by ID. The table can thus
// stay constant while the IDs change, and a set made after ForgetBuiltinTextures is picked up at
// the next bind.
struct BuiltinTextureBinding
{
    const char* parameter;
    int32_t BuiltinTextureState::*texture;
    const char* texelSize;
    const char* hdr;
};

// Several names may share one texture: both spellings of grey do, and the lightmap parameters
// start out black. A name that the parameter lookup does not know is skipped when binding.
const BuiltinTextureBinding kBuiltinTextureBindings[] = {
    {"white", &BuiltinTextureState::white, "white_TexelSize", "white_HDR"},
    {"black", &BuiltinTextureState::black, "black_TexelSize", "black_HDR"},
    {"red", &BuiltinTextureState::red, "red_TexelSize", "red_HDR"},
    {"gray", &BuiltinTextureState::grey, "gray_TexelSize", "gray_HDR"},
    {"grey", &BuiltinTextureState::grey, "grey_TexelSize", "grey_HDR"},
    {"grayscaleRamp", &BuiltinTextureState::grayscaleRamp, "grayscaleRamp_TexelSize", "grayscaleRamp_HDR"},
    {"greyscaleRamp", &BuiltinTextureState::grayscaleRamp, "greyscaleRamp_TexelSize", "greyscaleRamp_HDR"},
    {"bump", &BuiltinTextureState::normalMap, "bump_TexelSize", "bump_HDR"},
    {"blackCube", &BuiltinTextureState::blackCube, "blackCube_TexelSize", "blackCube_HDR"},
    {"lightmap", &BuiltinTextureState::black, "lightmap_TexelSize", "lightmap_HDR"},
    {"quarn_Lightmap", &BuiltinTextureState::black, "quarn_Lightmap_TexelSize", "quarn_Lightmap_HDR"},
    {"quarn_LightmapInd", &BuiltinTextureState::black, "quarn_LightmapInd_TexelSize", "quarn_LightmapInd_HDR"},
    {"quarn_DynamicLightmap", &BuiltinTextureState::black, "quarn_DynamicLightmap_TexelSize", "quarn_DynamicLightmap_HDR"},
    {"quarn_DynamicDirectionality", &BuiltinTextureState::black, "quarn_DynamicLightmapDirectionality_TexelSize",
     "quarn_DynamicLightmapDirectionality_HDR"},
    {"quarn_DynamicNormal", &BuiltinTextureState::black, "quarn_DynamicLightmapDirectionality_TexelSize",
     "quarn_DynamicLightmapDirectionality_HDR"},
    {"_DitherMaskLOD", &BuiltinTextureState::ditherMask3D, "_DitherMaskLOD_TexelSize", "_DitherMaskLOD_HDR"},
    {"_DitherMaskLOD2D", &BuiltinTextureState::ditherMask2D, "_DitherMaskLOD2D_TexelSize", "_DitherMaskLOD2D_HDR"},
    {"quarn_RandomRotation16", &BuiltinTextureState::randomRotation, "quarn_RandomRotation16_TexelSize",
     "quarn_RandomRotation16_HDR"},
    {"quarn_NHxRoughness", &BuiltinTextureState::nhxRoughness, "quarn_NHxRoughness_TexelSize", "quarn_NHxRoughness_HDR"},
    {"quarn_SpecCube0", &BuiltinTextureState::blackCube, "quarn_SpecCube_TexelSize", "quarn_SpecCube0_HDR"},
};

// Gives -1 for an unknown name, so a binding whose size or HDR vector does not exist still assigns
// its texture.
int BuiltinVectorIndex(const char* name)
{
    int index = -1;
    return FindBuiltinVectorParam(name, &index) ? index : -1;
}

// Publishes the set in two places: the shader property for each parameter, and the device's own
// record when there is a device. It must run after creation, as it resolves the stored IDs.
void BindBuiltinTexturesToDevice()
{
    GfxDevice* device = GetGfxDevicePtr();
    for (const BuiltinTextureBinding& binding : kBuiltinTextureBindings)
    {
        int index = -1;
        if (!FindBuiltinTextureParam(binding.parameter, &index))
            continue;
        // May be null, for instance for the 3D dither mask without 3D support. The null is
        // assigned too, replacing whatever the property held.
        Texture* texture = ResolveBuiltin<Texture>(g_BuiltinTextures.*binding.texture);
        ShaderLang::GetBuiltinTextureProperty(index).AssignBuiltinTexture(texture, nullptr, BuiltinVectorIndex(binding.texelSize),
                                                                           nullptr, BuiltinVectorIndex(binding.hdr));
        if (device == nullptr)
            continue;
        BuiltinTextureRecord& record = device->GetBuiltinParamValues().textures[index];
        // Cleared first, so a missing texture leaves an empty record and not the ID and scale of
        // the texture bound before.
        record = BuiltinTextureRecord();
        if (texture != nullptr)
        {
            record.textureID = int32_t(texture->GetTextureID().m_ID);
            record.dimension = texture->GetDimension();
            record.texelSizeX = texture->GetUVScaleX();
            record.texelSizeY = texture->GetUVScaleY();
            record.mipBias = texture->GetMipBias();
        }
    }
    for (int dimension = 0; dimension < 6; ++dimension)
        SetDefaultTextureID(dimension, g_BuiltinTextures.defaults[dimension]);
}
} // namespace

void InitializeBuiltinTextures()
{
    if (g_BuiltinTextures.created)
        return;
    // Set before the work starts, so a nested call returns at once. It stays set even if some
    // textures could not be made; only ForgetBuiltinTextures allows another attempt.
    g_BuiltinTextures.created = true;
    CreateAllBuiltinTextures();
    BindBuiltinTexturesToDevice();
}

// Also resets the random generator, so the next set gets the same rotation texels. Until then the
// getters return null; the shader properties and device records are not touched here.
void ForgetBuiltinTextures() { g_BuiltinTextures = BuiltinTextureState(); }

// The getters below return null before initialisation, after ForgetBuiltinTextures, and when the
// texture object no longer exists.
Texture2D* GetBuiltinWhiteTexture() { return ResolveBuiltin<Texture2D>(g_BuiltinTextures.white); }
Texture2D* GetBuiltinBlackTexture() { return ResolveBuiltin<Texture2D>(g_BuiltinTextures.black); }
Texture2D* GetBuiltinAttenuationTexture() { return ResolveBuiltin<Texture2D>(g_BuiltinTextures.attenuation); }
Texture2D* GetBuiltinHaloTexture() { return ResolveBuiltin<Texture2D>(g_BuiltinTextures.halo); }
Cubemap* GetBuiltinBlackCube() { return ResolveBuiltin<Cubemap>(g_BuiltinTextures.blackCube); }

TextureID GetBuiltinBlackTextureId()
{
    Texture2D* texture = GetBuiltinBlackTexture();
    return texture != nullptr ? texture->GetTextureID() : TextureID();
}

TextureID GetBuiltinBlackCubeId()
{
    Cubemap* cube = GetBuiltinBlackCube();
    return cube != nullptr ? cube->GetTextureID() : TextureID();
}

// Dimensions outside 0-5 are answered with an empty ID instead of reading past the array.
TextureID GetDefaultTextureIdForDimension(int dimension)
{
    return dimension >= 0 && dimension < 6 ? g_BuiltinTextures.defaults[dimension] : TextureID();
}

Texture2D* NewTexture2DObject(int32_t awakeMode, MemoryLabel label) { return NewTextureObjectOfClass<Texture2D>(awakeMode, label); }
Texture3D* NewTexture3DObject(int32_t awakeMode, MemoryLabel label) { return NewTextureObjectOfClass<Texture3D>(awakeMode, label); }
Cubemap* NewCubemapObject(int32_t awakeMode, MemoryLabel label) { return NewTextureObjectOfClass<Cubemap>(awakeMode, label); }

// The callback must write exactly as many bytes as the format has per pixel: four-byte callbacks
// go with RGBA32, one-byte callbacks with Alpha8. Only the base level is filled here; the mips
// flag is passed on to the finishing step.
Texture2D* CreateBuiltinTexture(const char* name, int width, int height, TextureFormat format, BuiltinPixelFunction pixel,
                                int colorSpace, bool mips)
{
    Texture2D* texture = BeginBuiltinTexture2D(name, width, height, format, colorSpace, mips);
    if (texture == nullptr)
        return nullptr;
    if (SharedTextureData* data = texture->GetTextureData())
    {
        const int pixelBytes = TextureFormatPixelBytes(format);
        uint8_t* at = data->GetPixels();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x, at += pixelBytes)
                pixel(at, x, y, width, height);
    }
    FinishBuiltinTexture2D(texture, mips);
    return texture;
}

Texture2D* CreateBuiltinTexture2D16(const char* name, int width, int height, TextureFormat format, BuiltinPixelFunction16 pixel,
                                    int colorSpace, bool mips)
{
    Texture2D* texture = BeginBuiltinTexture2D(name, width, height, format, colorSpace, mips);
    if (texture == nullptr)
        return nullptr;
    // The pixel size rounded down to an even number. A one-byte format gives 0 and is not filled
    // at all, while a four-byte format gives 4 and has only its first two bytes written.
    const int step = TextureFormatPixelBytes(format) & ~1;
    SharedTextureData* data = texture->GetTextureData();
    if (data != nullptr && step >= 2)
    {
        uint8_t* at = data->GetPixels();
        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x, at += step)
            {
                const uint16_t value = pixel(x, y, width, height);
                // Splitting by hand fixes the byte order on any CPU: 0x1234 is stored as 0x34,
                // 0x12.
                at[0] = uint8_t(value & 0xFF);
                at[1] = uint8_t(value >> 8);
            }
        }
    }
    FinishBuiltinTexture2D(texture, mips);
    return texture;
}

// For each face the tables name the axis and sign that k drives, those that j drives, and the
// fixed major axis. The result is not normalised. On face 0 with size 4, k = 3 and j = 2 give z =
// -0.5, y = 0 and x = 1.
Vector3f CubemapFaceTexelDirection(int face, int k, int j, int size)
{
    static const int kU[6] = {2, 2, 0, 0, 0, 0};
    static const float kSU[6] = {-1, 1, 1, 1, 1, -1};
    static const int kV[6] = {1, 1, 2, 2, 1, 1};
    static const float kSV[6] = {-1, -1, 1, -1, -1, -1};
    static const int kM[6] = {0, 0, 1, 1, 2, 2};
    static const float kSM[6] = {1, -1, 1, -1, 1, -1};
    float direction[3] = {0.0f, 0.0f, 0.0f};
    // Checked before the tables are indexed and before dividing by size; such input yields a zero
    // vector.
    if (face < 0 || face >= 6 || size <= 0)
        return Vector3f(0.0f, 0.0f, 0.0f);
    // Maps k = 0 to -1 and k = size to 1, so a texel is represented by its low edge: a cube of
    // size 1 samples a corner of each face.
    direction[kU[face]] = kSU[face] * (2.0f * float(k) / float(size) - 1.0f);
    direction[kV[face]] = kSV[face] * (2.0f * float(j) / float(size) - 1.0f);
    direction[kM[face]] = kSM[face];
    return Vector3f(direction[0], direction[1], direction[2]);
}
