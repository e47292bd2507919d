/*
 * Drives a GLES device on a fake GL and compares the recorded calls, as text, with the ones that
 * uploads, sampler settings and render surfaces should issue. A test starts the device, calls it,
 * then looks at the fake's call list, the pixels of the last upload or the GL name behind a
 * texture id. The list grows until it is cleared, so a later step in the same test clears it
 * before counting. Global caps, changed after the start, steer which formats are converted and
 * which surface storage is chosen.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/GlesRenderSurface.h"
#include "Runtime/GfxDevice/GLES/GlesTextureUpload.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Image/TextureFormat.h"
#include "Tests/GfxDeviceGLES/FakeGLDeviceTestSupport.h"
#include "Tests/GfxDeviceGLES/GlesTestSupport.h"
#include "Tests/Support/FakeGL.h"

namespace
{
// A started device on the fake GL at level 2 (ES 3: immutable storage), or level 1 without it.
class TextureUploadGLESTest : public FakeGLDeviceTest
{
protected:
    // The device goes first, while the fake GL it calls still exists. The id map is global and
    // would carry GL names into the next test, so it is emptied as well; it may be null.
    void TearDown() override
    {
        device.reset();
        if (TextureIdMap* map = GetTextureIdMap())
            map->Clear();
        FakeGLDeviceTest::TearDown();
    }
    // Keeps the calls in the order they were made. rfind with position 0 can match at the start
    // alone, so "glTexSubImage2D(" does not pick up the compressed variant.
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& call : fake.calls)
            if (call.rfind(prefix, 0) == 0)
                found.push_back(call);
        return found;
    }
};

TEST_F(TextureUploadGLESTest, FullUploadFillsEveryStorageLevelAndReportsTheBytesUsed)
{
    Start(2);
    // A full 256 x 256 chain has nine levels, down to 1 x 1. Storage stops at 2 x 2, so eight
    // levels are made and uploaded, the last one being 256 >> 7 = 2 wide.
    std::vector<uint8_t> data(ComputeMipChainByteSize(256, 256, kTexFormatRGBA32, 9), 7);
    device->UploadTexture2D(TextureID(40), 2, data.data(), static_cast<int>(data.size()), 256, 256, kTexFormatRGBA32, 9, 0, 0, 0);
    EXPECT_TRUE(fake.Called("glTexStorage2D(0x0DE1, 8, 0x8058, 256, 256)")) << ::testing::PrintToString(fake.calls);
    const std::vector<std::string> levels = CallsStartingWith("glTexSubImage2D(");
    ASSERT_EQ(levels.size(), 8u);
    EXPECT_EQ(levels.front(), "glTexSubImage2D(0x0DE1, 0, 0, 0, 256, 256, 0x1908, 0x1401)");
    EXPECT_EQ(levels.back(), "glTexSubImage2D(0x0DE1, 7, 0, 0, 2, 2, 0x1908, 0x1401)");

    // The upload function is called directly to see its return value, the bytes it read: 4 * 4 * 4
    // = 64 plus 2 * 2 * 4 = 16, although the data is far larger.
    GlesApi& api = device->GetApi();
    const GLuint name = static_cast<GLuint>(reinterpret_cast<uintptr_t>(device->GetApiTextureHandle(TextureID(40))));
    ASSERT_NE(name, 0u);
    // A 4 x 4 chain of three levels stops at 2 x 2 in storage: two levels are read.
    EXPECT_EQ(UploadTextureGLES(api, device->GetState(), name, 2, kTexFormatRGBA32, data.data(), data.size(), 0, 4, 4, 1, 3, 0),
              size_t(64 + 16));
}

TEST_F(TextureUploadGLESTest, AnUploadIntoExistingStorageCoversOnlyTheLevelsItHas)
{
    // The first upload of a 64 x 64 chain made storage down to 2 x 2 (six levels); the second must
    // not write the seventh, 1 x 1 level, which the storage does not have.
    Start(2);
    // Makes the fake report a texture that already has immutable storage of six levels: 64, 32,
    // 16, 8, 4 and 2. GL does not let such storage be specified again, so the upload has to write
    // into it as it is.
    fake.textureImmutableFormat = 1;
    fake.textureImmutableLevels = 6;
    std::vector<uint8_t> data(ComputeMipChainByteSize(64, 64, kTexFormatRGBA32, 7), 3);
    device->UploadTexture2D(TextureID(42), 2, data.data(), static_cast<int>(data.size()), 64, 64, kTexFormatRGBA32, 7, 0, 0, 0);
    EXPECT_EQ(fake.Count("glTexStorage"), 0);
    const std::vector<std::string> levels = CallsStartingWith("glTexSubImage2D(");
    ASSERT_EQ(levels.size(), 6u) << ::testing::PrintToString(levels);
    EXPECT_EQ(levels.back(), "glTexSubImage2D(0x0DE1, 5, 0, 0, 2, 2, 0x1908, 0x1401)");

    // Storage that reports no level count keeps the requested levels.
    fake.textureImmutableLevels = 0;
    // Without this the six calls of the first upload would be counted along with the seven
    // expected here.
    fake.ClearCalls();
    device->UploadTexture2D(TextureID(42), 2, data.data(), static_cast<int>(data.size()), 64, 64, kTexFormatRGBA32, 7, 0, 0, 0);
    EXPECT_EQ(CallsStartingWith("glTexSubImage2D(").size(), 7u);
}

TEST_F(TextureUploadGLESTest, WithoutStorageEachLevelIsSpecified)
{
    // The argument after the upload flags is the lightmap format: whatever it is, the whole chain
    // goes up (textures drop their quality levels themselves).
    for (int lightmapFormat : {0, 2})
    {
        Start(1);
        std::vector<uint8_t> data(16 * 16 * 4 + 8 * 8 * 4, 1);
        device->UploadTexture2D(TextureID(41), 2, data.data(), static_cast<int>(data.size()), 16, 16, kTexFormatRGBA32, 2, 0,
                                lightmapFormat, 0);
        EXPECT_EQ(fake.Count("glTexStorage"), 0);
        EXPECT_EQ(CallsStartingWith("glTexImage2D("),
                  (std::vector<std::string>{"glTexImage2D(0x0DE1, 0, 0x1908, 16, 16, 0, 0x1908, 0x1401)",
                                            "glTexImage2D(0x0DE1, 1, 0x1908, 8, 8, 0, 0x1908, 0x1401)"}))
            << "lightmap format " << lightmapFormat;
    }
}

TEST_F(TextureUploadGLESTest, FormatsTheDeviceLacksGoUpConverted)
{
    Start(2);
    // ARGB32 goes up as RGBA32: each pixel's alpha moves from the first byte to the last.
    const std::vector<uint8_t> argb = {10, 20, 30, 40, 50, 60, 70, 80, 1, 2, 3, 4, 5, 6, 7, 8};
    device->UploadTexture2D(TextureID(42), 2, argb.data(), static_cast<int>(argb.size()), 2, 2, kTexFormatARGB32, 1, 0, 0, 0);
    EXPECT_EQ(fake.lastRGBAPixels, (std::vector<uint8_t>{20, 30, 40, 10, 60, 70, 80, 50, 2, 3, 4, 1, 6, 7, 8, 5}));
    EXPECT_TRUE(fake.Called("glTexStorage2D(0x0DE1, 1, 0x8058, 2, 2)")) << ::testing::PrintToString(fake.calls);
}

TEST_F(TextureUploadGLESTest, UndecodableCompressedLevelsGoUpClearedWithTheirWarning)
{
    Start(2);
    struct Case
    {
        int format;
        const char* warning; // printed once per upload, or "" for a silent decode
    };
    const Case cases[] = {
        {kTexFormatDXT5, "WARNING: DXT texture format is not supported, decompressing texture\n"},
        {kTexFormatASTC_RGB_4x4, ""},
    };
    for (const Case& c : cases)
    {
        // Marked as lacking so that the upload has to decode the level to RGBA32 and does not pass
        // the blocks through.
        GetGraphicsCaps().supportsTextureFormat[c.format] = false;
        // 8 x 8 with its full chain of four levels; storage for RGBA32 stops at 2 x 2.
        std::vector<uint8_t> data(ComputeMipChainByteSize(8, 8, c.format, 4), 0xA5);
        fake.ClearCalls();
        fake.lastRGBAPixels.clear();
        ConsoleCapture console;
        // The id depends on the format, so the second case gets a texture of its own and has to
        // create storage again.
        device->UploadTexture2D(TextureID(43 + c.format), 2, data.data(), static_cast<int>(data.size()), 8, 8, c.format, 4, 0, 0, 0);
        // The whole output is compared, so a warning repeated for each of the four levels would
        // fail, and so would any text in the silent case.
        EXPECT_EQ(console.Text(), c.warning) << c.format;
        // Storage and levels are RGBA32; the level the decoder could not produce is zero.
        EXPECT_TRUE(fake.Called("glTexStorage2D(0x0DE1, 3, 0x8058, 8, 8)")) << ::testing::PrintToString(fake.calls);
        // Levels 8, 4 and 2; the 1 x 1 level in the data has no place in the storage.
        EXPECT_EQ(CallsStartingWith("glTexSubImage2D(").size(), 3u) << c.format;
        EXPECT_EQ(fake.lastRGBAPixels, std::vector<uint8_t>(2 * 2 * 4, 0)) << c.format;
    }
}

TEST_F(TextureUploadGLESTest, ShortDataUploadsOnlyTheLevelsItHolds)
{
    Start(2);
    // 1024 + 10 bytes: level 0 takes 1024, and the 10 left over cannot fill level 1, so the upload
    // ends after one call instead of reading past the data.
    std::vector<uint8_t> data(16 * 16 * 4 + 10, 3); // level 1 needs 256 bytes
    ConsoleCapture console;
    device->UploadTexture2D(TextureID(44), 2, data.data(), static_cast<int>(data.size()), 16, 16, kTexFormatRGBA32, 3, 0, 0, 0);
    EXPECT_EQ(CallsStartingWith("glTexSubImage2D(").size(), 1u);
    EXPECT_TRUE(console.Contains("smaller than its levels need")) << console.Text();
}

TEST_F(TextureUploadGLESTest, CubemapFacesGoUpInOrderFromTheirStride)
{
    Start(1);
    // A 4 x 4 face is 64 bytes, and the padding doubles that to a stride of 128. The first byte of
    // each face is tagged 1 to 6 so that the face can be told apart after the upload.
    const int faceBytes = 4 * 4 * 4 + 64; // padded faces
    std::vector<uint8_t> data(static_cast<size_t>(faceBytes) * 6);
    for (int face = 0; face < 6; ++face)
        data[static_cast<size_t>(face) * faceBytes] = static_cast<uint8_t>(face + 1);
    std::vector<uint8_t> firstBytes;
    device->UploadCubemap(TextureID(45), data.data(), static_cast<int>(data.size()), faceBytes, 4, kTexFormatRGBA32, 1, 0, 0);
    const std::vector<std::string> faces = CallsStartingWith("glTexImage2D(");
    ASSERT_EQ(faces.size(), 6u);
    for (int face = 0; face < 6; ++face)
    {
        char target[16];
        std::snprintf(target, sizeof(target), "0x%04X", GL_TEXTURE_CUBE_MAP_POSITIVE_X + face);
        EXPECT_NE(faces[face].find(target), std::string::npos) << faces[face];
    }
    // The last face was read from 5 * 128 = 640, where the tag 6 lies. Taking the faces as packed
    // would read from 5 * 64 = 320, which is padding and holds 0.
    EXPECT_EQ(fake.lastRGBAPixels.at(0), 6);
}

TEST_F(TextureUploadGLESTest, RegionUploadsConvertOrPassThrough)
{
    Start(2);
    std::vector<uint8_t> base(64 * 64 * 4);
    device->UploadTexture2D(TextureID(46), 2, base.data(), static_cast<int>(base.size()), 64, 64, kTexFormatRGBA32, 1, 0, 0, 0);
    device->GetApi().BindTextureOnUnit(0, 0, 2);
    fake.ClearCalls();

    const std::vector<uint8_t> rgba(8 * 4 * 4, 9);
    device->UpdateTexture2DRegion(TextureID(46), rgba.data(), static_cast<int>(rgba.size()), 16, 24, 8, 4, kTexFormatRGBA32, 0);
    EXPECT_TRUE(fake.Called("glTexSubImage2D(0x0DE1, 0, 16, 24, 8, 4, 0x1908, 0x1401)")) << ::testing::PrintToString(fake.calls);

    // With the format supported, the blocks go up unchanged. 8 x 8 pixels are four 4 x 4 blocks of
    // 8 bytes, the 32 at the end of the expected call.
    GetGraphicsCaps().supportsTextureFormat[kTexFormatDXT1] = true;
    const std::vector<uint8_t> dxt(ComputeImageByteSize(8, 8, kTexFormatDXT1), 0);
    fake.ClearCalls();
    device->UpdateTexture2DRegion(TextureID(46), dxt.data(), static_cast<int>(dxt.size()), 0, 0, 8, 8, kTexFormatDXT1, 0);
    EXPECT_TRUE(fake.Called("glCompressedTexSubImage2D(0x0DE1, 0, 0, 0, 8, 8, 0x83F0, 32)")) << ::testing::PrintToString(fake.calls);

    // ARGB32 regions are converted to RGBA32 first.
    const std::vector<uint8_t> argb = {1, 2, 3, 4};
    device->UpdateTexture2DRegion(TextureID(46), argb.data(), 4, 0, 0, 1, 1, kTexFormatARGB32, 0);
    EXPECT_EQ(fake.lastRGBAPixels, (std::vector<uint8_t>{2, 3, 4, 1}));

    // Too little data uploads nothing.
    fake.ClearCalls();
    ConsoleCapture console;
    // A 2 x 2 RGBA32 region needs 16 bytes and 4 are given.
    device->UpdateTexture2DRegion(TextureID(46), argb.data(), 4, 0, 0, 2, 2, kTexFormatRGBA32, 0);
    EXPECT_EQ(fake.Count("glTexSubImage2D("), 0);
}

TEST_F(TextureUploadGLESTest, TextureIdsMapToGLNames)
{
    Start(2);
    // An outside texture is a GL name made elsewhere. The device just records it under the id, and
    // unbinding drops the record without deleting the GL texture.
    device->BindOutsideTexture(TextureID(50), 777);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(device->GetApiTextureHandle(TextureID(50))), 777u);
    EXPECT_EQ(fake.Count("gl"), 0) << "outside textures issue no GL call";
    device->UnbindOutsideTexture(TextureID(50));
    EXPECT_EQ(device->GetApiTextureHandle(TextureID(50)), nullptr);
    EXPECT_EQ(fake.Count("glDeleteTextures("), 0);

    // Sampler parameters make the texture's name on first use; trilinear without mips is bilinear.
    device->ApplyTextureSamplerParams(TextureID(51), 2, 2, 1, 0, false, 0);
    const GLuint name = static_cast<GLuint>(reinterpret_cast<uintptr_t>(device->GetApiTextureHandle(TextureID(51))));
    EXPECT_TRUE(fake.liveTextures.count(name));
    // The minification filter becomes plain linear. A filter that reads mip levels would leave a
    // texture without them incomplete, and it would sample as black.
    EXPECT_TRUE(fake.Called("glTexParameteri(0x0DE1, 0x2801, 0x2601)")) << ::testing::PrintToString(fake.calls);

    device->DeleteTexture(TextureID(51));
    EXPECT_FALSE(fake.liveTextures.count(name));
    EXPECT_EQ(device->GetApiTextureHandle(TextureID(51)), nullptr);
    fake.ClearCalls();
    // The id has no GL name any more, so a second delete finds nothing to do.
    device->DeleteTexture(TextureID(51));
    EXPECT_TRUE(fake.calls.empty());
}

TEST_F(TextureUploadGLESTest, DepthSurfaceFormatsFollowTheCaps)
{
    Start(2);
    GraphicsCaps& caps = GetGraphicsCaps();
    struct Case
    {
        int depthFormat;
        bool packed, depth24, nonlinear;
        GLenum expected;
    };
    // Each row sets all three caps, so no row depends on the one before. Format 2 takes packed
    // depth-stencil first, then 24 bits, then 16. Format 1 stays at 16 bits whatever else is
    // there, and format 0 gives no format even with every cap set.
    const Case cases[] = {
        {2, true, true, false, GL_DEPTH24_STENCIL8},
        {2, false, true, false, GL_DEPTH_COMPONENT24},
        {2, false, false, false, GL_DEPTH_COMPONENT16},
        {1, true, true, false, GL_DEPTH_COMPONENT16},
        {1, true, true, true, GL_DEPTH_COMPONENT16_NONLINEAR_NV},
        {0, true, true, true, 0},
    };
    for (const Case& c : cases)
    {
        caps.hasPackedDepthStencil = c.packed;
        caps.gles.hasDepth24 = c.depth24;
        caps.gles.hasDepthNonlinearNV = c.nonlinear;
        EXPECT_EQ(DepthSurfaceFormatGLES(c.depthFormat), c.expected) << c.depthFormat << c.packed << c.depth24 << c.nonlinear;
    }
}

TEST_F(TextureUploadGLESTest, SurfacesGetTextureOrRenderbufferStorage)
{
    Start(2);
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.gles.maxSamples = 4;
    GlesSurfaceSize size;
    size.width = 64;
    size.height = 32;
    size.samples = 8;

    // A dummy is a size and nothing else.
    GlesRenderSurface* dummy = CreateColorSurfaceGLES(*device, 0, TextureID(60), 2, kGlesSurfaceDummy, size);
    EXPECT_TRUE(IsDummySurface(*dummy));
    // Eight samples were asked for, but a dummy has no storage to hold them.
    EXPECT_EQ(dummy->samples, 1);
    EXPECT_TRUE(fake.calls.empty()) << ::testing::PrintToString(fake.calls);
    FreeRenderSurfaceRecordGLES(dummy);

    // Texture-backed: a name for the id, immutable storage, clamped bilinear sampling.
    size.samples = 1;
    GlesRenderSurface* color = CreateColorSurfaceGLES(*device, 0, TextureID(61), 2, 0, size);
    EXPECT_NE(device->GetApiTextureHandle(TextureID(61)), nullptr);
    EXPECT_TRUE(fake.Called("glTexStorage2D(0x0DE1, 1, 0x8058, 64, 32)")) << ::testing::PrintToString(fake.calls);
    EXPECT_TRUE(fake.Called("glTexParameteri(0x0DE1, 0x2800, 0x2601)"));
    EXPECT_EQ(color->renderbuffer, 0u);
    FreeRenderSurfaceRecordGLES(color);

    // Without a texture: a renderbuffer, samples capped at the device's maximum.
    fake.ClearCalls();
    size.samples = 8;
    caps.hasPackedDepthStencil = true;
    caps.hasMultisample = true;
    // The empty texture id is what selects a renderbuffer. The 8 requested samples come down to
    // the maximum of 4, and the packed cap gives the depth-stencil format in the call below.
    GlesRenderSurface* depth = CreateDepthSurfaceGLES(*device, 2, TextureID(), 2, 0, size);
    EXPECT_EQ(depth->samples, 4);
    EXPECT_NE(depth->renderbuffer, 0u);
    EXPECT_TRUE(fake.Called("glRenderbufferStorageMultisample(0x8D41, 4, 0x88F0, 64, 32)")) << ::testing::PrintToString(fake.calls);
    FreeRenderSurfaceRecordGLES(depth);

    // A shadow-map texture compares against the reference.
    fake.ClearCalls();
    size.samples = 1;
    GlesRenderSurface* shadow = CreateDepthSurfaceGLES(*device, 1, TextureID(62), 2, kGlesSurfaceShadowMap, size);
    // Turns on the compare mode, and the next call sets less-or-equal, so sampling yields the
    // result of the depth test and not the stored depth.
    EXPECT_TRUE(fake.Called("glTexParameteri(0x0DE1, 0x884C, 0x884E)")) << ::testing::PrintToString(fake.calls);
    EXPECT_TRUE(fake.Called("glTexParameteri(0x0DE1, 0x884D, 0x0203)"));
    FreeRenderSurfaceRecordGLES(shadow);
}
} // namespace
