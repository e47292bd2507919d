/*
 * Checks which formats are detected for each GL level and extension set, how format numbers
 * translate to GL enums and back, how many mip levels get immutable storage, and which formats are
 * decompressed or converted before upload. Detection tests run the real start-up on a fake GL and
 * read the global caps. Pure translation tests fill a local GraphicsCaps by hand, so each answer
 * depends only on the flags set there. Most tests walk a table of cases, where a new format or
 * device is added as a row.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GLES/GlesApi.h"
#include "Runtime/GfxDevice/GLES/GlesCaps.h"
#include "Runtime/GfxDevice/GLES/GlesTextureFormats.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/GfxDeviceGLES/FakeGLDeviceTestSupport.h"
#include "Tests/GfxDeviceGLES/GlesTestSupport.h"
#include "Tests/Support/FakeGL.h"

namespace
{
// Start-up is not run by the fixture itself: a test that needs the api or detected caps must call
// Detect first.
class GlesTextureFormatsTest : public FakeGLTest
{
protected:
    // Runs start-up, which detects the format tables, at the level on the fake.
    const GraphicsCaps& Detect(int level, std::vector<std::string> extensions = {})
    {
        // Init reads the extensions during detection, so they have to be in place before it runs.
        fake.extensions = std::move(extensions);
        // The caps are global. Without the reset, formats found by an earlier case could show up
        // in the next one.
        GetGraphicsCaps().Reset();
        api = std::make_unique<GlesApi>();
        api->Init(level, level <= 5 ? 5 : 15);
        // This is a reference to the global caps, so the next Detect changes what an earlier
        // result shows.
        return GetGraphicsCaps();
    }

    std::unique_ptr<GlesApi> api;
};

TEST_F(GlesTextureFormatsTest, DetectionFollowsLevelAndExtensions)
{
    struct Case
    {
        const char* name;
        int level;
        const char* renderer;
        std::vector<std::string> extensions;
        // The maps list only the formats worth checking for a case; a format left out is not
        // tested there.
        std::map<int, bool> textures;
        std::map<int, bool> renderTextures;
        std::map<int, bool> randomWrites;
        bool s3tc, depthTextures, shadows, desktopDepth;
    };
    // The format numbers can be read from the translation table further down: 10 is DXT1, 17 is
    // RGBA16F, 34 is ETC1, 41 is R11 EAC, 48 and up are ASTC. Extensions act together: in the
    // second case half floats turn on 17 but leave 15 off, as there is no texture_rg. The Intel
    // case expects 17 off although it has the half-float extension. The desktop case has S3TC but
    // no ETC or EAC.
    const Case cases[] = {
        {"ES2 bare", 1, "Fake", {},
         {{0, true}, {1, true}, {3, true}, {4, true}, {7, true}, {13, true}, {21, true}, {2, false}, {5, false}, {6, false},
          {8, false}, {9, false}, {10, false}, {12, false}, {14, false}, {15, false}, {16, false}, {17, false}, {18, false},
          {19, false}, {20, false}, {30, false}, {34, false}, {35, false}, {41, false}, {45, false}, {48, false}, {59, false}},
         {{0, true}, {1, false}, {2, false}, {3, false}, {4, true}, {7, true}, {8, false}, {9, true}, {10, false}, {11, false},
          {12, false}, {13, false}, {14, false}, {15, false}, {16, false}, {17, false}, {20, false}, {21, false}},
         {{0, false}, {2, false}, {11, false}},
         false, false, false, false},
        {"ES2 with extensions, no rg", 1, "Fake",
         {"GL_EXT_texture_compression_s3tc", "GL_IMG_texture_compression_pvrtc", "GL_OES_compressed_ETC1_RGB8_texture",
          "GL_AMD_compressed_ATC_texture", "GL_OES_texture_half_float", "GL_OES_texture_float", "GL_OES_depth_texture",
          "GL_EXT_shadow_samplers", "GL_EXT_texture_format_BGRA8888", "GL_EXT_color_buffer_half_float"},
         {{10, true}, {11, true}, {12, true}, {30, true}, {33, true}, {34, true}, {35, true}, {36, true}, {45, false},
          {41, false}, {14, true}, {15, false}, {16, false}, {17, true}, {18, false}, {19, false}, {20, true}},
         {{1, true}, {3, true}, {2, true}, {13, false}, {15, false}, {16, false}, {11, false}, {12, false}, {14, false}},
         {},
         true, true, true, false},
        {"ES2 Intel with rg and half floats", 1, "Intel HD Graphics",
         {"GL_EXT_texture_rg", "GL_OES_texture_half_float", "GL_ANGLE_texture_compression_dxt5"},
         {{15, false}, {16, false}, {17, false}, {10, false}, {11, false}, {12, true}},
         {{16, true}},
         {},
         false, false, false, false},
        {"ES3.0", 2, "Fake", {},
         {{15, true}, {16, true}, {17, true}, {18, true}, {19, true}, {20, true}, {34, true}, {41, true}, {44, true},
          {45, true}, {47, true}, {10, false}, {30, false}, {48, false}, {2, false}, {9, false}},
         {{1, true}, {3, true}, {4, true}, {5, true}, {6, true}, {8, true}, {17, true}, {18, true}, {19, true},
          {11, false}, {12, false}, {14, false}, {2, false}, {13, false}, {15, false}, {16, true}, {10, false}},
         {{0, false}, {2, false}},
         false, true, true, false},
        {"ES3.1 and later", 4, "Fake", {"GL_KHR_texture_compression_astc_ldr", "GL_EXT_color_buffer_float"},
         {{34, true}, {41, true}, {45, true}, {48, true}, {53, true}, {54, true}, {59, true}},
         {{11, true}, {12, true}, {14, true}},
         {{0, true}, {2, true}, {11, true}, {14, true}, {17, true}, {19, true}, {8, false}, {12, false}, {16, false}},
         false, true, true, false},
        {"desktop", 15, "Fake", {"GL_ARB_texture_float", "GL_EXT_texture_compression_s3tc"},
         {{10, true}, {12, true}, {34, false}, {45, false}, {41, false}, {20, true}},
         {{11, true}, {12, true}, {14, true}, {2, true}, {13, true}, {15, true}},
         {{0, true}, {2, true}, {8, true}, {11, true}, {16, true}, {19, true}, {1, false}, {20, false}},
         true, true, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Detect sets only the extensions, so the renderer name has to be set here before the
        // call.
        fake.renderer = c.renderer;
        const GraphicsCaps& caps = Detect(c.level, c.extensions);
        for (const auto& [format, expected] : c.textures)
            EXPECT_EQ(caps.supportsTextureFormat[format], expected) << "texture format " << format;
        for (const auto& [format, expected] : c.renderTextures)
            EXPECT_EQ(caps.supportsRenderTextureFormat[format], expected) << "render-texture format " << format;
        for (const auto& [format, expected] : c.randomWrites)
            EXPECT_EQ(caps.supportsRandomWriteFormat[format], expected) << "random-write format " << format;
        EXPECT_EQ(caps.hasS3TC, c.s3tc);
        EXPECT_EQ(caps.hasDepthTextures, c.depthTextures);
        EXPECT_EQ(caps.nativeDepthTextures, c.depthTextures) << "the cameras sample the depth buffer when it is a texture";
        EXPECT_EQ(caps.hasNativeShadowMap, c.shadows);
        EXPECT_EQ(caps.hasShadows, c.shadows);
        EXPECT_EQ(caps.shadowMapsSupported, c.depthTextures) << "shadow maps are depth textures";
        // Depends on the level alone: extensions that bring shadows to level 1 do not change it.
        EXPECT_EQ(caps.softShadowsUnsupported, c.level == 1);
        EXPECT_EQ(caps.isDesktopGLDepth, c.desktopDepth);
    }
}

TEST_F(GlesTextureFormatsTest, RenderFormatsAreTriedOnAScratchFramebuffer)
{
    // Framebuffers with these two colour formats report incomplete. That turns off render-texture
    // formats 6 and 17, which a plain ES3.0 device supports, while their neighbours 5 and 18 stay
    // on.
    fake.incompleteColorFormats = {GL_RGB5_A1, GL_RGBA32I};
    const GraphicsCaps& caps = Detect(2);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[4]);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[5]);
    EXPECT_FALSE(caps.supportsRenderTextureFormat[6]);
    EXPECT_FALSE(caps.supportsRenderTextureFormat[17]);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[18]);
    // 16 x 16 of the sized format with its transfer format and type, attached as colour 0; every
    // scratch object is deleted again and nothing stays bound.
    EXPECT_TRUE(fake.Called("glTexImage2D(0x0DE1, 0, 0x8D62, 16, 16, 0, 0x1907, 0x8363)"));
    // Shows that completeness was really tried with an attachment, not concluded from the texture
    // upload alone.
    EXPECT_TRUE(fake.Count("glFramebufferTexture2D(") > 0);
    EXPECT_EQ(fake.Count("glGenFramebuffers("), fake.Count("glDeleteFramebuffers("));
    EXPECT_TRUE(fake.liveFramebuffers.empty());
    EXPECT_TRUE(fake.liveTextures.empty());
    // rfind with position 0 is a starts-with test: the last call of detection must be a deletion,
    // so no bind can follow it.
    EXPECT_EQ(fake.calls.back().rfind("glDelete", 0), 0u) << fake.calls.back();
    // The api keeps its own record of the bound framebuffer, which must agree that the default one
    // is back.
    EXPECT_EQ(api->GetBoundFramebuffer(0), 0u);

    // At level 1 the internal format handed over is the unsized transfer format.
    fake.ClearCalls();
    Detect(1);
    // Only the internal format differs from the call above: GL_RGB (0x1907) instead of GL_RGB565
    // (0x8D62). Transfer format and type stay the same.
    EXPECT_TRUE(fake.Called("glTexImage2D(0x0DE1, 0, 0x1907, 16, 16, 0, 0x1907, 0x8363)"));
    // Bare level-1 detection still reports format 7 as supported, so that answer does not come
    // from this trial.
    EXPECT_FALSE(TestRenderTextureFormatGLES(*api, 7)); // no colour format to try
}

TEST_F(GlesTextureFormatsTest, TextureFormatsTranslateToGLFormats)
{
    // A local object, not the global caps: the translation must use only what it is given.
    GraphicsCaps caps;
    caps.gles.hasSRGB = true;
    caps.gles.srgbFormat = GL_SRGB8;
    caps.gles.srgbAlphaFormat = GL_SRGB8_ALPHA8;
    // Format 34 has no fixed GL form; it translates to whatever this field holds.
    caps.gles.etcFormat = GL_ETC1_RGB8_OES;
    struct Case
    {
        int format;
        GLenum linear, sRGB;
    };
    // Only 3 and 4 change with the sRGB flag here, because the compressed sRGB flags are not set
    // yet. Formats 2 and 13 both give GL_RGBA4, which matters when translating back. A result of 0
    // means there is no GL form, and numbers outside the known range, such as -1 and 60, must give
    // it too.
    const Case cases[] = {
        {1, GL_ALPHA, GL_ALPHA},
        {2, GL_RGBA4, GL_RGBA4},
        {3, GL_RGB8, GL_SRGB8},
        {4, GL_RGBA8, GL_SRGB8_ALPHA8},
        {6, GL_RGBA32F, GL_RGBA32F},
        {7, GL_RGB565, GL_RGB565},
        {9, GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA},
        {10, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_COMPRESSED_RGB_S3TC_DXT1_EXT},
        {12, 0x83F3, 0x83F3},
        {13, GL_RGBA4, GL_RGBA4},
        {14, GL_BGRA8_EXT, GL_BGRA8_EXT},
        {17, GL_RGBA16F, GL_RGBA16F},
        {19, GL_RG32F, GL_RG32F},
        {31, GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG},
        {32, GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG},
        {34, GL_ETC1_RGB8_OES, GL_ETC1_RGB8_OES},
        {36, GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD, GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD},
        {41, GL_COMPRESSED_R11_EAC, GL_COMPRESSED_R11_EAC},
        {47, GL_COMPRESSED_RGBA8_ETC2_EAC, GL_COMPRESSED_RGBA8_ETC2_EAC},
        {48, GL_COMPRESSED_RGBA_ASTC_4x4_KHR, GL_COMPRESSED_RGBA_ASTC_4x4_KHR},
        {59, GL_COMPRESSED_RGBA_ASTC_12x12_KHR, GL_COMPRESSED_RGBA_ASTC_12x12_KHR},
        {5, 0, 0},
        {8, 0, 0},
        {22, 0, 0},
        {60, 0, 0},
        {-1, 0, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(TextureFormatToGLES(c.format, false, caps), c.linear) << "format " << c.format;
        EXPECT_EQ(TextureFormatToGLES(c.format, true, caps), c.sRGB) << "sRGB format " << c.format;
    }

    // The sized and sRGB forms that depend on the device.
    caps.gles.hasSizedAlphaLuminance = true;
    caps.gles.hasNVsRGBFormats = true;
    caps.gles.hasPVRTCsRGB = true;
    // With sized alpha and luminance, 1 and 9 become GL_ALPHA8 and GL_LUMINANCE8_ALPHA8 instead of
    // the unsized enums in the table above.
    EXPECT_EQ(TextureFormatToGLES(1, false, caps), 0x803Cu);
    EXPECT_EQ(TextureFormatToGLES(9, false, caps), 0x8045u);
    EXPECT_EQ(TextureFormatToGLES(11, true, caps), 0x8C4Eu);
    EXPECT_EQ(TextureFormatToGLES(11, false, caps), 0x83F2u);
    EXPECT_EQ(TextureFormatToGLES(30, true, caps), GLenum(GL_COMPRESSED_SRGB_PVRTC_2BPPV1_EXT));
    EXPECT_EQ(TextureFormatToGLES(33, true, caps), GLenum(GL_COMPRESSED_SRGB_ALPHA_PVRTC_4BPPV1_EXT));
    // Without sRGB support an sRGB request falls back to the linear format instead of failing.
    caps.gles.hasSRGB = false;
    EXPECT_EQ(TextureFormatToGLES(4, true, caps), GLenum(GL_RGBA8));
}

TEST_F(GlesTextureFormatsTest, GLFormatsGiveTransferFormatsTypesAndBackTranslations)
{
    GraphicsCaps caps;
    // The half-float type comes from the caps because the OES extension uses another enum value
    // than core GL_HALF_FLOAT.
    caps.gles.halfFloatType = GL_HALF_FLOAT_OES;
    struct Case
    {
        GLenum glFormat, transferFormat, transferType;
    };
    // sRGB formats transfer like their linear counterparts, and integer formats need the _INTEGER
    // transfer formats. Compressed and unknown formats give 0 for both, as they have no per-pixel
    // transfer layout.
    const Case cases[] = {
        {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE},
        {0x8045, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE},
        {GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE},
        {GL_SRGB8, GL_RGB, GL_UNSIGNED_BYTE},
        {GL_SRGB_EXT, GL_RGB, GL_UNSIGNED_BYTE},
        {GL_SRGB_ALPHA_EXT, GL_RGBA, GL_UNSIGNED_BYTE},
        {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
        {GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
        {GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV},
        {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
        {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT_OES},
        {GL_RG16F, GL_RG, GL_HALF_FLOAT_OES},
        {GL_R32F, GL_RED, GL_FLOAT},
        {GL_R8, GL_RED, GL_UNSIGNED_BYTE},
        {GL_RG32I, GL_RG_INTEGER, GL_INT},
        {GL_R11F_G11F_B10F, GL_RGB, GL_UNSIGNED_INT_10F_11F_11F_REV},
        {GL_BGRA8_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE},
        {GL_DEPTH_COMPONENT16_NONLINEAR_NV, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT},
        {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT},
        {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8},
        {GL_COMPRESSED_RGB8_ETC2, 0, 0},
        {0x1234, 0, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(GlesTransferFormat(c.glFormat), c.transferFormat) << std::hex << c.glFormat;
        EXPECT_EQ(GlesTransferType(c.glFormat, caps), c.transferType) << std::hex << c.glFormat;
    }

    // glTexImage takes the sized format, or at level 1 the transfer format.
    caps.gles.useSizedInternalFormats = true;
    EXPECT_EQ(GlesTexImageInternalFormat(GL_RGBA4, caps), GLenum(GL_RGBA4));
    caps.gles.useSizedInternalFormats = false;
    EXPECT_EQ(GlesTexImageInternalFormat(GL_RGBA4, caps), GLenum(GL_RGBA));
    // BGRA is the exception: its internal format is GL_RGBA here, and GL_BGRA_EXT once the device
    // has texture storage.
    EXPECT_EQ(GlesTexImageInternalFormat(GL_BGRA8_EXT, caps), GLenum(GL_RGBA));
    caps.gles.hasTextureStorage = true;
    EXPECT_EQ(GlesTexImageInternalFormat(GL_BGRA8_EXT, caps), GLenum(GL_BGRA_EXT));

    // Every texture format with a GL form comes back, but for the forms two formats share.
    caps.gles.etcFormat = GL_ETC1_RGB8_OES;
    // Each pair translates to one GL enum, so the way back can return only one of the two, and it
    // is the higher number: 2 becomes GL_RGBA4 and comes back as 13, 48 comes back as 54.
    const std::map<int, int> shared = {{2, 13}, {6, 20}, {48, 54}, {49, 55}, {50, 56}, {51, 57}, {52, 58}, {53, 59}};
    for (int format = 0; format < 64; ++format)
    {
        const GLenum glFormat = TextureFormatToGLES(format, false, caps);
        // The range up to 63 has gaps without a GL form, which have nothing to translate back.
        if (glFormat == 0)
            continue;
        const auto alias = shared.find(format);
        EXPECT_EQ(GLFormatToTextureFormat(glFormat), alias == shared.end() ? format : alias->second) << "format " << format;
        // The sRGB form must lead to the same texture format as the linear one; the colour space
        // is lost on the way back.
        EXPECT_EQ(GLFormatToTextureFormat(TextureFormatToGLES(format, true, caps)), GLFormatToTextureFormat(glFormat));
    }
    // An unknown GL format comes back as 4, so a result of 4 does not prove that the input was
    // RGBA8.
    EXPECT_EQ(GLFormatToTextureFormat(0x1234), 4);
    for (int format = 0; format < kGraphicsCapsRenderTextureFormatCount; ++format)
    {
        const GLenum glFormat = RenderTextureFormatToGLES(format);
        // For render textures the fallback is 0, which is also a real format. Formats without a GL
        // form therefore come back as 0 whatever their number.
        EXPECT_EQ(GLFormatToRenderTextureFormat(glFormat), glFormat == 0 ? 0 : format) << "render-texture format " << format;
    }
    EXPECT_EQ(GLFormatToRenderTextureFormat(GL_DEPTH_COMPONENT16), 0);
}

TEST_F(GlesTextureFormatsTest, CompressedFormatsAndLevelSizes)
{
    GraphicsCaps caps;
    caps.gles.etcFormat = GL_ETC1_RGB8_OES;
    for (int format = 0; format < 64; ++format)
    {
        const GLenum glFormat = TextureFormatToGLES(format, false, caps);
        if (glFormat == 0)
            continue;
        // Compressed formats are exactly 10 to 12 and 30 to 59 among those that have a GL form. A
        // new compressed format outside these ranges needs this condition extended.
        const bool compressed = (format >= 10 && format <= 12) || (format >= 30 && format <= 59);
        EXPECT_EQ(IsCompressedGLFormat(glFormat), compressed) << "format " << format;
    }
    caps.gles.hasNVsRGBFormats = true;
    // The sRGB variants have enums of their own and must be recognised as compressed as well.
    EXPECT_TRUE(IsCompressedGLFormat(TextureFormatToGLES(12, true, caps)));
    struct Case
    {
        GLenum glFormat;
        int dimension, size;
    };
    // The smallest level depends on format and dimension. PVRTC needs 16 at 2 bits per pixel and 8
    // at 4 bits, but a 4-bit cube map (dimension 4) needs 16. The other compressed rows stop at 4,
    // even ASTC with its 8x8 blocks, and uncompressed ones at 2.
    const Case cases[] = {
        {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 2, 16}, {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 2, 8},
        {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 4, 16}, {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 2, 4},
        {GL_COMPRESSED_RGBA_ASTC_8x8_KHR, 3, 4},      {GL_RGBA8, 2, 2},
        {GL_RGB565, 4, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MinimumLevelSize(c.glFormat, c.dimension), c.size) << std::hex << c.glFormat << " dimension " << c.dimension;

    caps.gles.hasSizedAlphaLuminance = false;
    // glTexStorage accepts only sized formats. Without the device flag all four alpha and
    // luminance forms are refused, the sized enums 0x803C and 0x8045 included.
    for (GLenum glFormat : {GLenum(GL_ALPHA), GLenum(0x803C), GLenum(GL_LUMINANCE_ALPHA), GLenum(0x8045)})
        EXPECT_FALSE(CanUseTextureStorage(glFormat, caps)) << std::hex << glFormat;
    EXPECT_TRUE(CanUseTextureStorage(GL_RGBA8, caps));
    caps.gles.hasSizedAlphaLuminance = true;
    EXPECT_TRUE(CanUseTextureStorage(GL_ALPHA, caps));
}

TEST_F(GlesTextureFormatsTest, ImmutableStorageStopsChainsAtTheMinimumLevelSize)
{
    Detect(2);
    // Switched on by hand, because the loop below expects the maximum mip level to be set for
    // every row.
    GetGraphicsCaps().hasMipMaxLevel = true;
    struct Case
    {
        int dimension;
        GLenum glFormat;
        int size, requested, levels;
        const char* storageCall;
    };
    // A chain ends at the minimum level size. For RGBA8 at 256 the levels run 256, 128 and so on
    // down to 2, which makes 8 of the 9 requested. DXT1 stops at 4 and gets 7; 2-bit PVRTC stops
    // at 16 and gets 5. The limit only lowers the number: a request for 1 level stays 1.
    const Case cases[] = {
        {2, GL_RGBA8, 256, 9, 8, "glTexStorage2D(0x0DE1, 8, 0x8058, 256, 256)"},
        {2, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 256, 9, 7, "glTexStorage2D(0x0DE1, 7, 0x83F0, 256, 256)"},
        {2, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 256, 9, 5, "glTexStorage2D(0x0DE1, 5, 0x8C01, 256, 256)"},
        {4, GL_RGBA8, 64, 7, 6, "glTexStorage2D(0x8513, 6, 0x8058, 64, 64)"},
        {3, GL_RGBA8, 32, 6, 5, "glTexStorage3D(0x806F, 5, 0x8058, 32, 32, 32)"},
        {2, GL_RGBA8, 256, 1, 1, "glTexStorage2D(0x0DE1, 1, 0x8058, 256, 256)"},
        {2, GL_RGBA8, 2, 2, 1, "glTexStorage2D(0x0DE1, 1, 0x8058, 2, 2)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.storageCall);
        fake.ClearCalls();
        EXPECT_EQ(AllocateTextureStorageGLES(*api, c.dimension, c.glFormat, c.size, c.size, c.size, c.requested), c.levels);
        EXPECT_TRUE(fake.Called(c.storageCall));
        const GLenum target = c.dimension == 3 ? 0x806F : c.dimension == 4 ? 0x8513 : 0x0DE1;
        char maxLevel[64];
        // The highest level index is one less than the count, so 8 levels give 0x0007 for
        // GL_TEXTURE_MAX_LEVEL (0x813D).
        std::snprintf(maxLevel, sizeof(maxLevel), "glTexParameteri(0x%04X, 0x813D, 0x%04X)", target, c.levels - 1);
        EXPECT_TRUE(fake.Called(maxLevel)) << maxLevel;
    }

    // A texture that already has immutable storage keeps it.
    fake.ClearCalls();
    fake.textureImmutableFormat = 1;
    // GL does not allow immutable storage to be specified twice, so no storage call is made and
    // the requested count comes back uncut.
    EXPECT_EQ(AllocateTextureStorageGLES(*api, 2, GL_RGBA8, 256, 256, 1, 9), 9);
    EXPECT_EQ(fake.Count("glTexStorage"), 0);

    // No immutable storage for unsized alpha on a device without sized alpha and luminance, nor
    // anywhere on a level-1 device without the storage extension.
    fake.textureImmutableFormat = 0;
    GetGraphicsCaps().gles.hasSizedAlphaLuminance = false;
    // All 9 levels come back; with immutable storage a 256 chain of this kind would have been cut
    // to 8.
    EXPECT_EQ(AllocateTextureStorageGLES(*api, 2, GL_ALPHA, 256, 256, 1, 9), 9);
    // Builds a new api and resets the global caps, so the flags set by hand above no longer apply.
    Detect(1);
    // Start-up makes GL calls of its own, so the log is cleared after it and before the call under
    // test.
    fake.ClearCalls();
    EXPECT_EQ(AllocateTextureStorageGLES(*api, 2, GL_RGBA8, 256, 256, 1, 9), 9);
    EXPECT_EQ(fake.Count("glTexStorage"), 0);
}

TEST_F(GlesTextureFormatsTest, UnsupportedCompressedFormatsAreDecompressedWithTheirWarning)
{
    // The flags are turned off by hand, so the outcome does not depend on a detected device.
    GraphicsCaps caps;
    for (int format = 22; format < 64; ++format)
        caps.supportsTextureFormat[format] = false;
    caps.supportsTextureFormat[10] = caps.supportsTextureFormat[11] = caps.supportsTextureFormat[12] = false;
    caps.supportsTextureFormat[14] = false;
    struct Case
    {
        int format;
        bool decompress;
        const char* warning; // empty: none
        int uploadFormat;
    };
    // DXT, PVRTC, ETC and ATC name their family in the warning, while 42, 46 and 50 are
    // decompressed silently. Decompressed textures go up as format 4. Uncompressed formats can
    // change too: 2 goes up as 13, which has the same GL form, and 5 and 8, which have no GL form,
    // go up as 4 and 3.
    const Case cases[] = {
        {12, true, "WARNING: DXT texture format is not supported, decompressing texture\n", 4},
        {10, true, "WARNING: DXT texture format is not supported, decompressing texture\n", 4},
        {31, true, "WARNING: PVRTC texture format is not supported, decompressing texture\n", 4},
        {34, true, "WARNING: ETC texture format is not supported, decompressing texture\n", 4},
        {36, true, "WARNING: ATC texture format is not supported, decompressing texture\n", 4},
        {42, true, "", 4},
        {46, true, "", 4},
        {50, true, "", 4},
        {4, false, "", 4},
        {2, false, "", 13},
        {5, false, "", 4},
        {6, false, "", 6},
        {8, false, "", 3},
        {14, false, "", 4},
        {7, false, "", 7},
        {21, false, "", 21},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "format " << c.format);
        // Made anew for each row, which empties the shared text, so a warning cannot carry over
        // into the next comparison.
        ConsoleCapture console;
        EXPECT_EQ(NeedsDecompression(c.format, caps), c.decompress);
        // Compared before the upload format is chosen, which ties the warning to
        // NeedsDecompression.
        EXPECT_EQ(console.Text(), c.warning);
        EXPECT_EQ(ChooseUploadFormat(c.format, caps), c.uploadFormat);
        EXPECT_EQ(console.Text(), c.warning); // choosing prints nothing more
    }

    // Supported compressed formats go up as they are.
    caps.supportsTextureFormat[12] = caps.supportsTextureFormat[32] = caps.supportsTextureFormat[14] = true;
    // The table above expects 6 to go up unchanged; without support it falls back to 4, and no
    // warning is printed.
    caps.supportsTextureFormat[6] = false;
    // Created only after the captures of the loop are gone, since they all use the same buffer and
    // print hook.
    ConsoleCapture console;
    EXPECT_FALSE(NeedsDecompression(12, caps));
    EXPECT_EQ(ChooseUploadFormat(32, caps), 32);
    EXPECT_EQ(ChooseUploadFormat(14, caps), 14);
    EXPECT_EQ(ChooseUploadFormat(6, caps), 4);
    EXPECT_TRUE(console.Text().empty());
}
} // namespace
