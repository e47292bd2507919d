// The texture base: sampler settings and the anisotropy policy, texture users, the id map, the shared
// 2D upload with quality-level mip skipping and the device's texture reloader.
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Tests/Support/LogCapture.h"
#include "TextureTestSupport.h"

namespace
{
using TextureBaseTest = TextureTest;

// Filter modes are held to 0..2 and wrap modes to 0..1. Values outside move to the nearest end, so
// 7 becomes 2 and -3 becomes 0, while valid ones stay as they are.
TEST(GLTextureSettingsTest, CheckConsistencyClampsModesIntoTheirRanges)
{
    struct Case
    {
        int filter, wrap, expectedFilter, expectedWrap;
    };
    const Case cases[] = {{-3, -1, 0, 0}, {0, 0, 0, 0}, {2, 1, 2, 1}, {7, 5, 2, 1}};
    for (const Case& c : cases)
    {
        GLTextureSettings settings;
        settings.m_FilterMode = c.filter;
        settings.m_WrapMode = c.wrap;
        settings.CheckConsistency();
        EXPECT_EQ(settings.m_FilterMode, c.expectedFilter) << c.filter;
        EXPECT_EQ(settings.m_WrapMode, c.expectedWrap) << c.wrap;
    }
}

TEST_F(TextureBaseTest, SamplerAnisotropyFollowsTheUserLimits)
{
    struct Case
    {
        int minimum, maximum, aniso, filter, expected;
    };
    // With limits 9..16, a setting of 4 is raised to 9 and 32 is cut to 16. A setting of 0 gives 1
    // and is not raised to the minimum, and filter mode 0 also gives 1 whatever the setting. With
    // limits 1..16, 4 passes through; with 1..1, even 8 becomes 1.
    const Case cases[] = {
        {9, 16, 4, 1, 9}, {9, 16, 32, 1, 16}, {9, 16, 0, 1, 1}, {9, 16, 12, 0, 1}, {1, 16, 4, 2, 4}, {1, 1, 8, 1, 1},
    };
    Texture2D* texture = MakeTexture2D(4, 4, kTexFormatRGBA32, false);
    for (const Case& c : cases)
    {
        SetAnisotropyLimits(c.minimum, c.maximum);
        // The settings are written directly, which applies nothing, and the list is cleared after
        // the limits change. The one sampler recorded therefore comes from the explicit call
        // below.
        texture->GetSettings().m_Aniso = c.aniso;
        texture->GetSettings().m_FilterMode = c.filter;
        device->samplers.clear();
        texture->ApplySamplerSettings();
        ASSERT_EQ(device->samplers.size(), 1u);
        EXPECT_EQ(device->samplers[0].aniso, c.expected) << c.minimum << ".." << c.maximum << " aniso " << c.aniso;
        EXPECT_EQ(device->samplers[0].texture, texture->GetTextureID());
    }
}

// Limits outside 1..16 are logged but still stored, so later sampler values are worked out from
// them as given.
TEST_F(TextureBaseTest, OutOfRangeAnisotropyLimitsAreReportedAndKept)
{
    LogCapture log;
    SetAnisotropyLimits(0, 40);
    EXPECT_EQ(log.Count("gUserMinAniso < 1"), 1u);
    EXPECT_EQ(log.Count("gUserMaxAniso > 16"), 1u);
    // Both start at 1, a value neither limit has, so reading 0 and 40 shows that the call filled
    // them in.
    int minimum = 1, maximum = 1;
    GetAnisotropyLimits(minimum, maximum);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 40);
    // The device is handed what the limits give; limiting it to its own range is the device's.
    Texture2D* texture = MakeTexture2D(4, 4, kTexFormatRGBA32, false);
    texture->GetSettings().m_Aniso = 24;
    device->samplers.clear();
    texture->ApplySamplerSettings();
    ASSERT_EQ(device->samplers.size(), 1u);
    // 24 lies within the stored 0..40 and is passed on, although it is above 16.
    EXPECT_EQ(device->samplers[0].aniso, 24);
}

TEST_F(TextureBaseTest, AnisotropicModesSetLimitsAndReapplyOnlyOnChange)
{
    struct Case
    {
        int mode, minimum, maximum;
    };
    // Modes 1 and 3 give the same limits, yet going from 1 to 3 must still re-apply: the change is
    // judged by the mode, not by the limits. Neighbouring rows need different modes, or the second
    // would record nothing.
    const Case cases[] = {{2, 9, 16}, {0, 1, 1}, {1, 1, 16}, {3, 1, 16}};
    Texture2D* texture = MakeTexture2D(4, 4, kTexFormatRGBA32, false);
    for (const Case& c : cases)
    {
        device->samplers.clear();
        SetAnisotropicFilteringMode(c.mode);
        int minimum = 0, maximum = 0;
        GetAnisotropyLimits(minimum, maximum);
        EXPECT_EQ(minimum, c.minimum) << c.mode;
        EXPECT_EQ(maximum, c.maximum) << c.mode;
        // One sampler is expected because this test creates a single texture; a second live one
        // would add its own entry.
        ASSERT_EQ(device->samplers.size(), 1u) << "every texture re-applies once";
        EXPECT_EQ(device->samplers[0].texture, texture->GetTextureID());
    }
    device->samplers.clear();
    SetAnisotropicFilteringMode(3);
    EXPECT_TRUE(device->samplers.empty());
    // Passing true re-applies even though mode 3 is already set, which the plain setter above
    // refuses to do.
    ApplyAnisotropicFilteringMode(3, true);
    EXPECT_EQ(device->samplers.size(), 1u);
}

// Each setter compares with the stored value first, so a repeated call costs no device work. The
// wrap, filter and colour space changes make three applications in total.
TEST_F(TextureBaseTest, SettersApplyTheSamplerOnlyWhenTheValueChanges)
{
    Texture2D* texture = MakeTexture2D(4, 4, kTexFormatRGBA32, false);
    device->samplers.clear();
    texture->SetWrapMode(1);
    texture->SetWrapMode(1);
    ASSERT_EQ(device->samplers.size(), 1u);
    EXPECT_EQ(device->samplers[0].wrap, 1);
    texture->SetFilterMode(0);
    texture->SetFilterMode(0);
    texture->SetStoredColorSpace(1);
    texture->SetStoredColorSpace(1);
    EXPECT_EQ(device->samplers.size(), 3u);
    // This changes the stored value from 1 back to 0, so the unchanged count comes from the
    // missing apply and not from an equal value.
    texture->SetStoredColorSpaceNoApply(0);
    EXPECT_EQ(device->samplers.size(), 3u);
}

TEST(TextureHDRDecodeTest, DecodeValuesFollowTheEncoding)
{
    struct Case
    {
        int encoding, srgbInLinear;
        float intensity;
        Vector4f expected;
    };
    // For encoding 0, x is the intensity, converted from sRGB to linear when the second column is
    // 1: 0.5 becomes about 0.214. Encodings 1 and 7 double it, so 0.75 gives 1.5. Encoding 2 gives
    // 5 with exponent 1; with the second column at 1, encodings 2 and 5 give 5 to the power 2.2,
    // about 34.49, with exponent 2.2. Encodings 3, 4 and 9 ignore the intensity of 0.3, and 9 gets
    // the same values as 3.
    const Case cases[] = {
        {0, 0, 0.5f, {0.5f, 0.01f, 0.0f, 0.0f}},       {0, 1, 0.5f, {0.21404114f, 0.01f, 0.0f, 0.0f}},
        {1, 0, 0.75f, {1.5f, 0.01f, 0.0f, 0.0f}},      {7, 0, 1.0f, {2.0f, 0.01f, 0.0f, 0.0f}},
        {2, 0, 1.0f, {5.0f, 1.0f, 0.0f, 0.0f}},        {5, 1, 1.0f, {34.493244f, 2.2f, 0.0f, 0.0f}},
        {2, 1, 1.0f, {34.493244f, 2.2f, 0.0f, 0.0f}},  {4, 1, 0.3f, {2.0f, 0.01f, -1.0f, 0.0f}},
        {3, 0, 0.3f, {1.0f, 0.01f, 0.0f, 0.0f}},       {9, 0, 0.3f, {1.0f, 0.01f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        const Vector4f v = ComputeHDRDecodeValues(c.encoding, c.srgbInLinear, c.intensity);
        // x can come out of a power function, so it gets a wider tolerance than the other
        // components.
        EXPECT_NEAR(v.x, c.expected.x, 1e-5f) << "encoding " << c.encoding << " srgb " << c.srgbInLinear;
        EXPECT_FLOAT_EQ(v.y, c.expected.y) << "encoding " << c.encoding;
        EXPECT_FLOAT_EQ(v.z, c.expected.z) << "encoding " << c.encoding;
        EXPECT_FLOAT_EQ(v.w, 0.0f);
    }
}

TEST(TextureMipLevelTest, ComputeMipLevelForSizePicksTheBestFittingSourceLevel)
{
    struct Case
    {
        int sw, sh, dw, dh, expected;
    };
    // The side that shrinks more decides. 100x60 to 25x60 needs two halvings in width and none in
    // height, and gives level 2. 1024 to 1 needs ten, so level 10. A larger target stays at level
    // 0, as there is nothing finer to read.
    const Case cases[] = {{256, 64, 60, 60, 2}, {64, 64, 64, 64, 0}, {16, 16, 256, 256, 0}, {100, 60, 25, 60, 2},
                          {1024, 1, 1, 1, 10}, {1, 1, 1, 1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ComputeMipLevelForSize(c.sw, c.sh, c.dw, c.dh), c.expected) << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh;
}

// Registering an id that is already taken leaves the first entry in place. The second texture is
// not queued behind it, so after one unregister the id finds nothing.
TEST_F(TextureBaseTest, TextureIdMapKeepsTheFirstTextureOfAnId)
{
    Texture2D* first = MakeTexture2D(4, 4, kTexFormatRGBA32, false);
    Texture2D* second = MakeTexture2D(4, 4, kTexFormatRGBA32, false);
    const TextureID id(0xABCDEF);
    Texture::RegisterTextureId(id, first);
    Texture::RegisterTextureId(id, second);
    EXPECT_EQ(Texture::FindTextureById(id), first);
    Texture::UnregisterTextureId(id);
    EXPECT_EQ(Texture::FindTextureById(id), nullptr);

    first->SendPixelsToDevice(false);
    // The id is saved now because the texture cannot be asked for it once it is destroyed.
    // Destruction has to remove the map entry, or a lookup would return a dangling pointer.
    const TextureID firstId = first->GetTextureID();
    EXPECT_EQ(Texture::FindTextureById(firstId), first);
    DestroyObjectNow(first);
    EXPECT_EQ(Texture::FindTextureById(firstId), nullptr);
}

// Assigning a texture adds the property to that texture's users, and the texture pushes later
// changes of mip bias and UV scale to them. The link has to be cut from both sides: by Detach, and
// when the texture is destroyed.
TEST_F(TextureBaseTest, UsersReceiveMipBiasAndUVScaleAndAreDetachedWithTheTexture)
{
    Texture2D* texture = MakeTexture2D(4, 4, kTexFormatRGBA32, false);
    ShaderLang::TextureProperty a, b, c;
    for (ShaderLang::TextureProperty* property : {&a, &b, &c})
        property->AssignTexture(texture->GetTextureID(), 2, texture, nullptr);
    EXPECT_EQ(texture->GetTextureUserCount(), 3u);

    // Writing the setting directly tells no one; the users see the new bias only after the notify
    // call.
    texture->GetSettings().m_MipBias = 1.5f;
    texture->NotifyMipBiasChanged();
    texture->SetUVScale(0.5f, 0.25f);
    for (ShaderLang::TextureProperty* property : {&a, &b, &c})
    {
        EXPECT_FLOAT_EQ(property->mipBias, 1.5f);
        EXPECT_FLOAT_EQ(property->texelScaleX, 0.5f);
        EXPECT_FLOAT_EQ(property->texelScaleY, 0.25f);
    }

    // The detached property keeps the last bias it received, 1.5, while the two remaining users
    // must still be reached and move to -1.
    a.Detach();
    EXPECT_EQ(texture->GetTextureUserCount(), 2u);
    texture->GetSettings().m_MipBias = -1.0f;
    texture->NotifyMipBiasChanged();
    EXPECT_FLOAT_EQ(a.mipBias, 1.5f);
    EXPECT_FLOAT_EQ(b.mipBias, -1.0f);
    EXPECT_FLOAT_EQ(c.mipBias, -1.0f);

    // The last argument decides what happens to the users: true keeps them attached through the
    // reload, false detaches them.
    ReloadAllTextures(true, false, false, true);
    EXPECT_EQ(b.texture, texture) << "a device reset keeps the users";
    ReloadAllTextures(true, false, false, false);
    EXPECT_EQ(b.texture, nullptr);
    EXPECT_EQ(texture->GetTextureUserCount(), 0u);

    // A new property is needed because the reload above has detached the earlier ones. Destroying
    // the texture must clear its pointer, or the property would keep the address of a dead object.
    ShaderLang::TextureProperty d;
    d.AssignTexture(texture->GetTextureID(), 2, texture, nullptr);
    DestroyObjectNow(texture);
    EXPECT_EQ(d.texture, nullptr);
}

// A chain of 32x16 RGBA32 with 6 levels, each level's bytes set to its level number.
std::vector<uint8_t> MakeLevelChain(int width, int height, int levels)
{
    std::vector<uint8_t> chain;
    for (int level = 0; level < levels; ++level)
    {
        // Sides stop at 1, so 32x16 runs 16x8, 8x4, 4x2, 2x1, 1x1.
        const int w = std::max(width >> level, 1);
        const int h = std::max(height >> level, 1);
        chain.insert(chain.end(), size_t(w) * h * 4, uint8_t(level));
    }
    return chain;
}

TEST_F(TextureBaseTest, UploadDropsQualityLevelsButKeepsAnEightTexelTopMip)
{
    struct Case
    {
        int width, height, levels, skip, maxSize;
        int expectedWidth, expectedHeight, expectedMips, expectedFirstByte;
    };
    // Skipping stops before a side would fall below 8: 32x16 with skip 2 loses only one level,
    // while 64x64 loses both and starts at 16x16. The device maximum overrides that floor, so a
    // maximum of 8 takes 32x16 down to 8x4. The mip count falls by the number of levels dropped,
    // as in 7 - 2 = 5.
    const Case cases[] = {
        {32, 16, 6, 2, 16384, 16, 8, 5, 1},   // two levels would give 8x4
        {32, 16, 6, 1, 16384, 16, 8, 5, 1},
        {64, 64, 7, 2, 16384, 16, 16, 5, 2},
        {1, 1, 1, 3, 16384, 1, 1, 1, 0},      // skip limited to mipCount - 1
        {32, 16, 6, 0, 8, 8, 4, 4, 2},        // levels above the device maximum go too
    };
    TextureID id(77);
    for (const Case& c : cases)
    {
        GetGraphicsCaps().maxTextureSize = c.maxSize;
        device->uploads.clear();
        const std::vector<uint8_t> chain = MakeLevelChain(c.width, c.height, c.levels);
        UploadTexture2DData(id, chain.data(), chain.size(), c.width, c.height, c.levels, kTexFormatRGBA32, 3, 0, 0, c.skip);
        ASSERT_EQ(device->uploads.size(), 1u);
        const RecordedTextureUpload& upload = device->uploads[0];
        EXPECT_EQ(upload.width, c.expectedWidth) << c.width << "x" << c.height << " skip " << c.skip;
        EXPECT_EQ(upload.height, c.expectedHeight);
        EXPECT_EQ(upload.mipCount, c.expectedMips);
        ASSERT_FALSE(upload.bytes.empty());
        // Each level is filled with its own number, so the first byte names the level the upload
        // starts at.
        EXPECT_EQ(upload.bytes[0], c.expectedFirstByte);
        EXPECT_EQ(upload.bytes.back(), c.levels - 1) << "the data runs to the end of the chain";
    }
}

// A maximum of 16 would call for dropping two levels of 64x32, but without mips there is no
// smaller level to use. One texel in its own format is sent instead of the source data.
TEST_F(TextureBaseTest, TextureTooLargeForTheDeviceBecomesOneFallbackTexel)
{
    GetGraphicsCaps().maxTextureSize = 16;
    Texture2D* texture = MakeTexture2D(64, 32, kTexFormatRGBA32, false);
    texture->SendPixelsToDevice(false);
    ASSERT_EQ(device->uploads.size(), 1u);
    const RecordedTextureUpload& upload = device->uploads[0];
    EXPECT_EQ(upload.width, 1);
    EXPECT_EQ(upload.height, 1);
    EXPECT_EQ(upload.format, kTexFormatARGB32);
    EXPECT_EQ(upload.mipCount, 1);
    EXPECT_EQ(upload.bytes, (std::vector<uint8_t>{0xFF, 0x80, 0x80, 0xFF}));
}

// Setting a new level reloads the texture at once. For 32x16, level 2 drops just one mip, because
// 8x4 would break the limit of eight, yet the getter still reports the 2 that was asked for.
TEST_F(TextureBaseTest, QualityLevelAppliesToTextureUploadsAndReloadsEveryTexture)
{
    Texture2D* texture = MakeTexture2D(32, 16, kTexFormatRGBA32, true);
    ASSERT_EQ(texture->GetMipCount(), 6);
    texture->SendPixelsToDevice(false);
    device->uploads.clear();
    SetTextureQualityLevel(2, true);
    ASSERT_EQ(device->uploads.size(), 1u);
    EXPECT_EQ(device->uploads[0].width, 16);
    EXPECT_EQ(device->uploads[0].height, 8);
    EXPECT_EQ(device->uploads[0].flags & 3u, 3u) << "released, so uploaded anew";
    EXPECT_EQ(GetTextureQualityLevel(), 2);
    device->uploads.clear();
    // Setting the same level again must not cause another reload.
    SetTextureQualityLevel(2, true);
    EXPECT_TRUE(device->uploads.empty());
}

// The device reaches the textures through a function pointer that the engine has to install first.
// A reload then sends 2D and 3D textures again from the pixels they still hold, one upload each.
TEST_F(TextureBaseTest, EngineWiresTheTextureReloaderIntoTheDevice)
{
    ASSERT_NE(GetGraphicsResourceReloaders().reuploadAllTextures, nullptr);
    Texture2D* texture = MakeTexture2D(8, 8, kTexFormatRGBA32, false);
    Texture3D* volume = NewTexture3DObject(kPostLoadCreated, kMemTexture);
    ASSERT_TRUE(volume->InitTexture(4, 4, 4, kTexFormatAlpha8, false));
    texture->SendPixelsToDevice(false);
    volume->UploadToDevice(false);
    // The first uploads are dropped so that the counts below cover only the reload.
    device->uploads.clear();

    LogCapture log;
    device->ReloadGraphicsResources(kReloadTextures);
    EXPECT_TRUE(log.messages.empty());
    ASSERT_EQ(UploadsOfKind("2D").size(), 1u);
    EXPECT_EQ(UploadsOfKind("2D")[0].texture, texture->GetTextureID());
    EXPECT_EQ(UploadsOfKind("2D")[0].flags & 3u, 3u);
    ASSERT_EQ(UploadsOfKind("3D").size(), 1u);
    // The volume is sent again with flags of exactly 2, whereas the 2D texture has both low bits
    // set.
    EXPECT_EQ(UploadsOfKind("3D")[0].flags, 2u);
}
} // namespace
