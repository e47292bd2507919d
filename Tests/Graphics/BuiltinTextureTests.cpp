// The built-in textures: their pixels, the default texture per dimension, the getters and the
// binding to the device's built-in shader textures.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/FindObjectsOfClass.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/AttenuationCurve.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "TextureTestSupport.h"

namespace
{
using BuiltinTextureTest = TextureTest;

// Walks the live textures and returns the first with this name, or null. Callers cast the result
// without a check, so the name must belong to the type they cast to.
Object* FindBuiltinByName(const char* name)
{
    std::vector<Object*> objects;
    FindObjectsOfClass(ClassIDs::Texture, &objects, false);
    for (Object* object : objects)
        if (std::strcmp(object->GetName(), name) == 0)
            return object;
    return nullptr;
}

// For names of 2D textures only. Null covers both a missing texture and one without pixel data;
// otherwise the pointer is borrowed from the texture and ends with it.
const uint8_t* PixelsOf(const char* name)
{
    auto* texture = static_cast<Texture2D*>(FindBuiltinByName(name));
    return texture != nullptr && texture->GetTextureData() != nullptr ? texture->GetTextureData()->GetPixels() : nullptr;
}

int BuiltinTextureIndex(const char* name)
{
    int index = -1;
    // EXPECT rather than ASSERT, whose bare return does not fit a function that returns int.
    EXPECT_TRUE(FindBuiltinTextureParam(name, &index)) << name;
    return index;
}

TEST_F(BuiltinTextureTest, DitherMaskHoldsSixteenLevelsOfFourByFourPixels)
{
    InitializeBuiltinTextures();
    // One byte per pixel and 16 pixels per level, so level n starts at byte n * 16.
    const uint8_t* mask = PixelsOf("QuarnDitherMask2D");
    ASSERT_NE(mask, nullptr);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(mask[i], 0) << i;
    // Level 1 lights its first pixel and no other.
    EXPECT_EQ(mask[16], 255);
    for (int i = 17; i < 32; ++i)
        EXPECT_EQ(mask[i], 0) << i;
    for (int i = 240; i < 256; ++i)
        EXPECT_EQ(mask[i], 255) << i;
    // Levels 0-7 light 0-7 pixels, levels 8-15 light 9-16.
    for (int level = 0; level < 16; ++level)
    {
        int lit = 0;
        for (int i = 0; i < 16; ++i)
            lit += mask[level * 16 + i] == 255 ? 1 : 0;
        // A count of 8 is left out: level 7 lights 7 pixels and level 8 lights 9, which lets
        // sixteen levels run from empty to completely full.
        EXPECT_EQ(lit, level < 8 ? level : level + 1) << "level " << level;
    }
    auto* volume = static_cast<Texture3D*>(FindBuiltinByName("QuarnDitherMask3D"));
    ASSERT_NE(volume, nullptr);
    // The volume holds the same 256 bytes, so its depth slices are the levels of the 2D mask in
    // the same order.
    EXPECT_EQ(std::memcmp(volume->GetData(), mask, 256), 0);
    EXPECT_EQ(volume->GetSettings().m_FilterMode, 0);
    EXPECT_EQ(static_cast<Texture2D*>(FindBuiltinByName("QuarnDitherMask2D"))->GetSettings().m_FilterMode, 0);
}

TEST_F(BuiltinTextureTest, HaloFallsOffFromItsCentre)
{
    InitializeBuiltinTextures();
    const uint8_t* halo = PixelsOf("QuarnHalo");
    ASSERT_NE(halo, nullptr);
    // The halo is 64 x 64 with one byte per pixel, so its centre is row 32, column 32.
    EXPECT_EQ(halo[32 * 64 + 32], 255);
    EXPECT_EQ(halo[32 * 64 + 0], 0);
    // Column 48 is 16 pixels out, half the radius of 32. One minus 0.5 squared is 0.75, and 0.75 *
    // 255 = 191.25 is stored as 191.
    EXPECT_EQ(halo[32 * 64 + 48], 191);
    // Pixel 0 lies about 45 pixels from the centre, well beyond the radius.
    EXPECT_EQ(halo[0], 0) << "corners lie outside the circle";
    EXPECT_EQ(GetBuiltinHaloTexture()->GetSettings().m_WrapMode, 1);
}

TEST(AttenuationCurveTest, FadesToZeroBetweenTheKneeAndOne)
{
    struct Case
    {
        float x, expected;
    };
    // Below the knee at 0.64 the curve is 1 / (1 + 25x), so 0.2 gives 1/6. From there a factor
    // falls linearly to 0 at 1: at 0.82 it is (1 - 0.82) / 0.36 = 0.5. Inputs past 1 stay at 0.
    const Case cases[] = {{0.0f, 1.0f}, {0.2f, 1.0f / 6.0f}, {0.63f, 1.0f / (1.0f + 25.0f * 0.63f)},
                          {0.82f, 1.0f / (1.0f + 25.0f * 0.82f) * 0.5f}, {1.0f, 0.0f}, {1.5f, 0.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(AttenuationCurve(c.x), c.expected, 1e-6f) << c.x;
    // At the knee 1 + 25 * 0.64 is 17 and the factor is still 1, so the two parts join without a
    // jump.
    EXPECT_NEAR(AttenuationCurve(0.64f), 1.0f / 17.0f, 1e-6f) << "the fade starts at 1 at the knee";
}

TEST_F(BuiltinTextureTest, AttenuationTexturePicksItsFormatByDeviceSupport)
{
    struct Case
    {
        bool has16;
        TextureFormat format;
        int scale;
    };
    const Case cases[] = {{true, kTexFormatLumAlpha16, 65535}, {false, kTexFormatAlpha8, 255}};
    for (const Case& c : cases)
    {
        // Set before the textures are made, because the format is chosen at that moment.
        GetGraphicsCaps().supportsTextureFormat[kTexFormatLumAlpha16] = c.has16;
        // InitializeBuiltinTextures creates its textures once, so the second case needs the first
        // set forgotten to get a new format.
        ForgetBuiltinTextures();
        InitializeBuiltinTextures();
        Texture2D* attenuation = GetBuiltinAttenuationTexture();
        ASSERT_NE(attenuation, nullptr);
        // Fatal, because the lambda below reads one or two bytes per texel according to this
        // format.
        ASSERT_EQ(attenuation->GetTextureData()->GetFormat(), c.format);
        const uint8_t* pixels = attenuation->GetTextureData()->GetPixels();
        auto value = [&](int x) {
            // The 16-bit value is stored low byte first.
            return c.has16 ? int(pixels[x * 2]) | (int(pixels[x * 2 + 1]) << 8) : int(pixels[x]);
        };
        EXPECT_EQ(value(0), c.scale);
        // Texel x holds the curve at x / 1024. 655 and 656 sit on either side of the knee (0.6396
        // and 0.6406), and 1023 is the last texel. In 8 bits, texel 100 is 0.2906 * 255 = 74.1,
        // rounded to 74.
        for (int x : {100, 655, 656, 800, 1023})
            EXPECT_EQ(value(x), int(AttenuationCurve(float(x) / 1024.0f) * float(c.scale) + 0.5f)) << x;
        EXPECT_EQ(attenuation->GetSettings().m_WrapMode, 1);
        // Removes this round's textures, so the next round starts without leftovers.
        DestroyAllLiveObjects();
    }
}

TEST_F(BuiltinTextureTest, RandomRotationStartsFromTheSeededGenerator)
{
    InitializeBuiltinTextures();
    const uint8_t* pixels = PixelsOf("QuarnRandomRotation");
    ASSERT_NE(pixels, nullptr);
    // The generator's starting state and its first xorshift step are repeated by hand, so a change
    // to either shows up here. With x at 0, t is 0 as well, and w becomes 0x714ACB3F ^ 0xE29 =
    // 0x714AC516.
    uint32_t x = 0, y = 1, z = 0x6C078966u, w = 0x714ACB3Fu;
    const uint32_t t = x ^ (x << 11);
    x = y;
    y = z;
    z = w;
    w = w ^ (w >> 19) ^ t ^ (t >> 8);
    // The low 23 bits times a float just above 2 to the power -23 give a fraction from 0 to 1, and
    // the second factor, 2 pi, makes it an angle. Writing the factors as bit patterns fixes their
    // exact values.
    const float angle = float(w & 0x7FFFFFu) * std::bit_cast<float>(0x34000001u) * std::bit_cast<float>(0x40C90FDBu);
    // Maps -1..1 to 0..255 with rounding: -1 becomes 0, 0 becomes 128 and 1 becomes 255.
    auto byte = [](float v) { return int(std::clamp(v * 0.5f + 0.5f, 0.0f, 1.0f) * 255.0f + 0.5f); };
    // The four channels hold a 2 x 2 rotation matrix row by row: cos, -sin, sin, cos.
    EXPECT_EQ(pixels[0], byte(std::cos(angle)));
    EXPECT_EQ(pixels[1], byte(-std::sin(angle)));
    EXPECT_EQ(pixels[2], byte(std::sin(angle)));
    EXPECT_EQ(pixels[3], byte(std::cos(angle)));
    // Pixels are 4 bytes, so this compares the first pixel with the third.
    EXPECT_NE(std::memcmp(pixels, pixels + 8, 4), 0) << "every pixel takes the next number";
}

TEST_F(BuiltinTextureTest, PlainTexturesHaveTheirColoursNamesAndFlags)
{
    struct Case
    {
        const char* name;
        int width, height;
        uint8_t pixel[4];
        int colorSpace;
        bool mips;
    };
    // The normal map is the only row with colour space 0, and QuarnRed the only one with mips; red
    // also has an alpha of 0.
    const Case cases[] = {
        {"QuarnNormalMap", 4, 4, {127, 127, 255, 127}, 0, false}, {"QuarnWhite", 4, 4, {255, 255, 255, 255}, 1, false},
        {"QuarnBlack", 4, 4, {0, 0, 0, 0}, 1, false},             {"QuarnRed", 4, 4, {255, 0, 0, 0}, 1, true},
        {"QuarnGrey", 4, 4, {127, 127, 127, 127}, 1, false},      {"QuarnDefault2D", 16, 16, {128, 128, 128, 128}, 1, false},
    };
    InitializeBuiltinTextures();
    for (const Case& c : cases)
    {
        auto* texture = static_cast<Texture2D*>(FindBuiltinByName(c.name));
        ASSERT_NE(texture, nullptr) << c.name;
        EXPECT_EQ(texture->GetHideFlags(), 61u) << c.name;
        EXPECT_EQ(texture->GetSourceWidth(), c.width) << c.name;
        EXPECT_EQ(texture->GetColorSpace(), c.colorSpace) << c.name;
        EXPECT_EQ(texture->HasMips(), c.mips) << c.name;
        EXPECT_EQ(texture->GetSettings().m_Aniso, 0) << c.name;
        const uint8_t* pixels = texture->GetTextureData()->GetPixels();
        // Byte offset of the last pixel of the top level: 60 for 4 x 4 and 1020 for 16 x 16.
        // Checking both ends catches a fill that stops early.
        const int last = (c.width * c.height - 1) * 4;
        EXPECT_EQ(std::memcmp(pixels, c.pixel, 4), 0) << c.name;
        EXPECT_EQ(std::memcmp(pixels + last, c.pixel, 4), 0) << c.name;
        EXPECT_TRUE(texture->IsUploaded()) << c.name;
    }
    const uint8_t* ramp = PixelsOf("QuarnGrayscaleRamp");
    ASSERT_NE(ramp, nullptr);
    // The ramp is 256 pixels wide and its value follows the column: column 200 of row 0 holds 200,
    // and column 17 of row 1 holds 17 in alpha too.
    EXPECT_EQ(ramp[200 * 4], 200);
    EXPECT_EQ(ramp[(256 + 17) * 4 + 3], 17);
    EXPECT_EQ(GetBuiltinWhiteTexture(), FindBuiltinByName("QuarnWhite"));
    EXPECT_EQ(GetBuiltinBlackTextureId(), GetBuiltinBlackTexture()->GetTextureID());
    EXPECT_EQ(GetBuiltinBlackCubeId(), GetBuiltinBlackCube()->GetTextureID());
    EXPECT_EQ(GetBuiltinBlackCube()->GetSettings().m_WrapMode, 1);
    // With a null list the call only counts, so the two totals show whether a second
    // initialisation added any texture.
    const size_t count = FindObjectsOfClass(ClassIDs::Texture, nullptr, false);
    InitializeBuiltinTextures();
    EXPECT_EQ(FindObjectsOfClass(ClassIDs::Texture, nullptr, false), count) << "created once";
}

TEST_F(BuiltinTextureTest, DefaultTexturesPerDimensionAndTheDeviceBindings)
{
    InitializeBuiltinTextures();
    const TextureID default2D = static_cast<Texture*>(FindBuiltinByName("QuarnDefault2D"))->GetTextureID();
    const TextureID default3D = static_cast<Texture*>(FindBuiltinByName("QuarnDefault3D"))->GetTextureID();
    const TextureID defaultCube = static_cast<Texture*>(FindBuiltinByName("QuarnDefaultCube"))->GetTextureID();
    // Indexed by dimension: 0 and 1 have no default, 3 is the volume, 4 the cube, and 5 falls back
    // to the 2D default.
    const TextureID expected[6] = {TextureID(), TextureID(), default2D, default3D, defaultCube, default2D};
    for (int dimension = 0; dimension < 6; ++dimension)
    {
        EXPECT_EQ(GetDefaultTextureIdForDimension(dimension), expected[dimension]) << dimension;
        // Both lookups must give the same answer for a dimension.
        EXPECT_EQ(GetDefaultTextureID(dimension), expected[dimension]) << dimension;
    }

    struct Binding
    {
        const char* parameter;
        const char* texture;
        const char* texelSize;
    };
    // The texel-size name is spelled out because it cannot be derived from the parameter:
    // quarn_SpecCube0 pairs with quarn_SpecCube_TexelSize, and quarn_DynamicNormal with a wholly
    // different name. The grey and gray spellings share one texture.
    const Binding bindings[] = {
        {"white", "QuarnWhite", "white_TexelSize"},
        {"grey", "QuarnGrey", "grey_TexelSize"},
        {"gray", "QuarnGrey", "gray_TexelSize"},
        {"bump", "QuarnNormalMap", "bump_TexelSize"},
        {"quarn_DynamicNormal", "QuarnBlack", "quarn_DynamicLightmapDirectionality_TexelSize"},
        {"_DitherMaskLOD", "QuarnDitherMask3D", "_DitherMaskLOD_TexelSize"},
        {"_DitherMaskLOD2D", "QuarnDitherMask2D", "_DitherMaskLOD2D_TexelSize"},
        {"quarn_NHxRoughness", "QuarnNHxRoughness", "quarn_NHxRoughness_TexelSize"},
        {"quarn_SpecCube0", "QuarnBlackCube", "quarn_SpecCube_TexelSize"},
    };
    for (const Binding& b : bindings)
    {
        auto* texture = static_cast<Texture*>(FindBuiltinByName(b.texture));
        ASSERT_NE(texture, nullptr) << b.texture;
        const int index = BuiltinTextureIndex(b.parameter);
        // A binding lives in two places, the shader property and the device's parameter values,
        // and one index addresses both; the checks below fail if the two drift apart.
        EXPECT_EQ(ShaderLang::GetBuiltinTextureProperty(index).textureID, texture->GetTextureID()) << b.parameter;
        EXPECT_EQ(device->GetBuiltinParamValues().textures[index].textureID, int32_t(texture->GetTextureID().m_ID)) << b.parameter;
        EXPECT_EQ(device->GetBuiltinParamValues().textures[index].dimension, texture->GetDimension()) << b.parameter;
        int vector = -1;
        // Fatal, because the index found here is used to read the vector straight away.
        ASSERT_TRUE(FindBuiltinVectorParam(b.texelSize, &vector)) << b.texelSize;
        const Vector4f& size = device->GetBuiltinParamValues().GetVector(vector);
        EXPECT_FLOAT_EQ(size.x, texture->GetTexelSizeX()) << b.parameter;
        EXPECT_FLOAT_EQ(size.z, float(texture->GetGpuWidth())) << b.parameter;
    }
}

TEST_F(BuiltinTextureTest, WithoutVolumeSupportTheVolumesAreAbsentAndTheirBindingCleared)
{
    // Cleared before initialisation, which then has to skip both volume textures.
    GetGraphicsCaps().has3DTextures = false;
    InitializeBuiltinTextures();
    EXPECT_EQ(FindBuiltinByName("QuarnDefault3D"), nullptr);
    EXPECT_EQ(FindBuiltinByName("QuarnDitherMask3D"), nullptr);
    EXPECT_EQ(GetDefaultTextureIdForDimension(3), TextureID());
    const int index = BuiltinTextureIndex("_DitherMaskLOD");
    // This parameter is normally bound to the 3D dither mask. Without that texture the binding has
    // to be empty on the shader side and 0 on the device side, not left at an earlier value.
    EXPECT_FALSE(ShaderLang::GetBuiltinTextureProperty(index).textureID.IsValid());
    EXPECT_EQ(ShaderLang::GetBuiltinTextureProperty(index).texture, nullptr);
    EXPECT_EQ(device->GetBuiltinParamValues().textures[index].textureID, 0);
    EXPECT_NE(FindBuiltinByName("QuarnDitherMask2D"), nullptr);
}

TEST_F(BuiltinTextureTest, GettersAnswerNullOnceTheTexturesAreGone)
{
    InitializeBuiltinTextures();
    // Shows that the getter had a texture to return, so the null below comes from the destruction.
    ASSERT_NE(GetBuiltinWhiteTexture(), nullptr);
    DestroyAllLiveObjects();
    EXPECT_EQ(GetBuiltinWhiteTexture(), nullptr);
    EXPECT_EQ(GetBuiltinBlackCube(), nullptr);
    // The id getter has to cope with the missing texture and answer with the default id.
    EXPECT_EQ(GetBuiltinBlackTextureId(), TextureID());
}

TEST(CubemapFaceDirectionTest, FacesPointAlongTheirMajorAxis)
{
    struct Case
    {
        int face;
        Vector3f centre;
    };
    // The faces run +X, -X, +Y, -Y, +Z, -Z.
    const Case cases[] = {{0, {1, 0, 0}}, {1, {-1, 0, 0}}, {2, {0, 1, 0}}, {3, {0, -1, 0}}, {4, {0, 0, 1}}, {5, {0, 0, -1}}};
    for (const Case& c : cases)
    {
        // Texel 2 of 4 maps to 2 / 4 * 2 - 1 = 0 in both directions, exactly on the axis, so no
        // half-texel offset is applied.
        const Vector3f centre = CubemapFaceTexelDirection(c.face, 2, 2, 4);
        EXPECT_FLOAT_EQ(centre.x, c.centre.x) << c.face;
        EXPECT_FLOAT_EQ(centre.y, c.centre.y) << c.face;
        EXPECT_FLOAT_EQ(centre.z, c.centre.z) << c.face;
    }
    // On face 0 the first texel has y and z at +1. Values of exactly 1 also show that the
    // direction is not normalised; a unit vector would have about 0.577 there.
    const Vector3f corner = CubemapFaceTexelDirection(0, 0, 0, 4);
    EXPECT_FLOAT_EQ(corner.z, 1.0f);
    EXPECT_FLOAT_EQ(corner.y, 1.0f);
}
} // namespace
