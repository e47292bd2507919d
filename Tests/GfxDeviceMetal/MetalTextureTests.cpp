/*
 * Drives texture uploads, sampler settings and render surfaces through the device, then checks
 * both the Metal objects that result and the arguments of the recorded calls. Tests that need a
 * device build their own MetalTestDevice, which clears the log, so counts include that fixture's
 * display textures and nothing from earlier tests. The record pool and the pixel format tables are
 * tested directly, without a device. Formats are passed as plain engine numbers, with the expected
 * Metal format beside them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Memory/AllocationLabelWatch.h"
#include "Tests/GfxDeviceMetal/MetalTestDevice.h"

namespace
{
// The tests read these entries by position: ints[3] is the width, [5] the level, [6] the slice,
// [7] and [8] the row and image bytes, and the last one is the first byte of the uploaded data.
// The pointers refer to log entries, so they are fetched after the uploads under test.
std::vector<const MetalCall*> Uploads()
{
    return FindMetalCalls("replaceRegion:mipmapLevel:slice:withBytes:bytesPerRow:bytesPerImage:");
}

TEST(MetalTextures, UploadsMakeOneTextureAndWriteEveryLevel)
{
    MetalTestDevice fixture;
    // Allocating only reserves an id; no texture stands behind it until an upload succeeds.
    const TextureID id = fixture.device().AllocateTextureId();
    // A 2D upload of width 0 does nothing at all.
    std::vector<uint8_t> pixels(16 * 16 * 4 * 2, 7);
    fixture.device().UploadTexture2D(id, 2, pixels.data(), int(pixels.size()), 0, 16, 4, 5, 0, 0, 0);
    EXPECT_EQ(GetMetalTexture(id), nullptr);
    EXPECT_EQ(MetalTestDevice::Count("newTextureWithDescriptor:"), 3u); // the display's colour, depth and stencil only

    // Five levels of 4-byte pixels take 1024 + 256 + 64 + 16 + 4 = 1364 of the 2048 bytes. The
    // final argument 1 selects the sRGB pixel format; the RGB24 test below passes 0 and gets the
    // linear one.
    fixture.device().UploadTexture2D(id, 2, pixels.data(), int(pixels.size()), 16, 16, 4, 5, 0, 0, 1);
    std::shared_ptr<MetalTexture> texture = GetMetalTexture(id);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->pixelFormat(), kMtlPixelFormatRGBA8Unorm_sRGB);
    EXPECT_EQ(texture->descriptor().mipmapLevelCount, 5u);
    EXPECT_EQ(fixture.device().GetApiTextureHandle(id), texture.get());
    auto uploads = Uploads();
    // Fatal on purpose, since the loop below indexes five entries.
    ASSERT_EQ(uploads.size(), 5u);
    // Level l of 16 x 16 RGBA32: width 16 >> l, row bytes 4 x that.
    for (int level = 0; level < 5; ++level)
    {
        EXPECT_EQ(uploads[level]->ints[3], 16 >> level);
        EXPECT_EQ(uploads[level]->ints[5], level);
        EXPECT_EQ(uploads[level]->ints[7], 4 * (16 >> level));
    }
    // A second upload reuses the texture.
    fixture.device().UploadTexture2D(id, 2, pixels.data(), int(pixels.size()), 16, 16, 4, 1, 0, 0, 1);
    // This upload passes one level instead of five and still keeps the texture. The local
    // shared_ptr holds the first one alive, so a replacement could not pass by landing on the same
    // address.
    EXPECT_EQ(GetMetalTexture(id), texture);
    fixture.device().DeleteTexture(id);
    EXPECT_EQ(GetMetalTexture(id), nullptr);
}

TEST(MetalTextures, CompressedLevelsBelowTheBlockSizeAreDropped)
{
    MetalTestDevice fixture;
    const TextureID id = fixture.device().AllocateTextureId();
    std::vector<uint8_t> data(256 * 256, 1);
    // PVRTC 4 bpp (32) of 256 with 9 levels: 8 is the minimum, so 4, 2 and 1 go.
    fixture.device().UploadTexture2D(id, 2, data.data(), int(data.size()), 256, 256, 32, 9, 0, 0, 0);
    ASSERT_NE(GetMetalTexture(id), nullptr);
    // The sizes kept are 256, 128, 64, 32, 16 and 8.
    EXPECT_EQ(GetMetalTexture(id)->descriptor().mipmapLevelCount, 6u);
    auto uploads = Uploads();
    ASSERT_EQ(uploads.size(), 6u);
    // PVRTC passes 0 row and image bytes.
    EXPECT_EQ(uploads[0]->ints[7], 0);
    EXPECT_EQ(uploads[0]->ints[8], 0);
}

// Each level of a block format starts one whole image of that format further on: ETC2 RGB (45) of
// 8 x 8 is 32 bytes, its 4 x 4 level 8; of a full chain of four, the levels below the 4 x 4 block go.
TEST(MetalTextures, BlockFormatLevelsStartOneImageFurtherOn)
{
    MetalTestDevice fixture;
    const TextureID id = fixture.device().AllocateTextureId();
    // 8 x 8 is four blocks of 8 bytes. The 4 x 4, 2 x 2 and 1 x 1 levels take one whole block
    // each, since a block cannot be split.
    std::vector<uint8_t> data(32 + 8 + 8 + 8, 3);
    // Each level is filled with its own value, so the first byte of an upload tells where it was
    // read from: 1 for level 0, 2 for level 1, and 3 if it started in a dropped level.
    std::fill(data.begin(), data.begin() + 32, uint8_t(1));
    std::fill(data.begin() + 32, data.begin() + 40, uint8_t(2));
    fixture.device().UploadTexture2D(id, 2, data.data(), int(data.size()), 8, 8, 45, 4, 0, 0, 0);
    ASSERT_NE(GetMetalTexture(id), nullptr);
    auto uploads = Uploads();
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[0]->ints.back(), 1);
    EXPECT_EQ(uploads[1]->ints[5], 1);
    EXPECT_EQ(uploads[1]->ints.back(), 2) << "level 1 starts after level 0's 32 bytes";
}

TEST(MetalTextures, CubeUploadWritesSixSlicesPerLevelFromTheirOwnFaces)
{
    MetalTestDevice fixture;
    const TextureID id = fixture.device().AllocateTextureId();
    // 64 + 16 = 80 bytes per face. The data is ordered face by face with both levels together, so
    // face 3 starts at byte 240.
    const int face = 4 * 4 * 4 + 2 * 2 * 4; // two levels of RGBA32
    std::vector<uint8_t> data(face * 6);
    for (int f = 0; f < 6; ++f)
        std::fill(data.begin() + f * face, data.begin() + (f + 1) * face, uint8_t(10 + f));
    fixture.device().UploadCubemap(id, data.data(), int(data.size()), face, 4, 4, 2, 0, 0);
    ASSERT_NE(GetMetalTexture(id), nullptr);
    EXPECT_EQ(GetMetalTexture(id)->descriptor().textureType, kMtlTextureTypeCube);
    auto uploads = Uploads();
    ASSERT_EQ(uploads.size(), 12u);
    // Uploads come in the same order, so entry f * 2 is level 0 of face f and the entry after it
    // is level 1.
    for (int f = 0; f < 6; ++f)
    {
        EXPECT_EQ(uploads[f * 2]->ints[6], f);    // slice = face
        EXPECT_EQ(uploads[f * 2]->ints.back(), 10 + f); // first byte of the face block
        EXPECT_EQ(uploads[f * 2 + 1]->ints[5], 1);
    }
}

TEST(MetalTextures, ConvertedFormatsUploadInTheirUploadFormat)
{
    MetalTestDevice fixture;
    const TextureID id = fixture.device().AllocateTextureId();
    // RGB24 (3) uploads as RGBA32 (4): 2 x 2 pixels of 3 bytes become 4-byte rows of 8.
    const uint8_t rgb[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9};
    fixture.device().UploadTexture2D(id, 2, rgb, sizeof(rgb), 2, 2, 3, 1, 0, 0, 0);
    std::shared_ptr<MetalTexture> texture = GetMetalTexture(id);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->pixelFormat(), kMtlPixelFormatRGBA8Unorm);
    EXPECT_EQ(Uploads().at(0)->ints[7], 8);
    // Each source pixel keeps its three bytes and gains an alpha of 255. The source rows are
    // tightly packed at 6 bytes, so the third pixel starts at byte 6.
    const std::vector<uint8_t> expected = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 255};
    EXPECT_EQ(texture->pixels(), expected);
}

TEST(MetalTextures, AFailedTextureLeavesNoRecord)
{
    MetalTestDevice fixture;
    // Switched on only after the fixture is built, because the display surfaces need textures of
    // their own.
    fixture.recorder().SetFailTextures(true);
    const TextureID id = fixture.device().AllocateTextureId();
    const uint8_t pixel[4] = {1, 2, 3, 4};
    fixture.device().UploadTexture2D(id, 2, pixel, 4, 1, 1, 4, 1, 0, 0, 0);
    // Both places are checked: a failed creation must leave neither a Metal record nor an entry in
    // the shared id map.
    EXPECT_EQ(FindMetalTextureRecord(id), nullptr);
    EXPECT_EQ(GetTextureIdMap()->Find(id), nullptr);
}

TEST(MetalTextures, SamplerStatesAreSharedByKeyAndFollowTheirSettings)
{
    MetalTestDevice fixture;
    const uint8_t pixel[4] = {1, 2, 3, 4};
    TextureID ids[3];
    for (TextureID& id : ids)
    {
        id = fixture.device().AllocateTextureId();
        fixture.device().UploadTexture2D(id, 2, pixel, 4, 1, 1, 4, 1, 0, 0, 0);
    }
    // A never-uploaded id takes no settings.
    const TextureID unknown = fixture.device().AllocateTextureId();
    fixture.device().ApplyTextureSamplerParams(unknown, 2, 1, 1, 0, false, 0);
    EXPECT_EQ(FindMetalTextureRecord(unknown), nullptr);

    // The first two ids get identical settings and the third differs, so three textures should
    // need two sampler states.
    fixture.device().ApplyTextureSamplerParams(ids[0], 2, 0, 1, 0, false, 0);
    fixture.device().ApplyTextureSamplerParams(ids[1], 2, 0, 1, 0, false, 0);
    fixture.device().ApplyTextureSamplerParams(ids[2], 2, 2, 0, 32, true, 0);
    // Before any encoder is open a bind still makes the record's sampler state and counts as done.
    fixture.device().SetTexture(2, 5, 5, ids[0], 2, 0.0f);
    // A reference to the recorder's own list, so the later size check sees samplers added by the
    // binds below.
    auto& samplers = fixture.recorder().samplers();
    // Two different settings have been applied but only ids[0] was bound, so a count of 1 shows
    // that sampler states are made at bind time, not when the settings are applied.
    EXPECT_EQ(samplers.size(), 1u);
    EXPECT_EQ(fixture.device().GetSamplerCache().Size(), 1u);
    fixture.StartShellFrame();
    // Binds are recorded as encoder calls only while an encoder is open.
    MetalEnsureRenderEncoder();
    for (int i = 0; i < 3; ++i)
        fixture.device().SetTexture(2, i, i, ids[i], 2, 0.0f);
    ASSERT_EQ(samplers.size(), 2u);
    EXPECT_EQ(samplers[0]->descriptor.label, "Sampler_flt0_wrap1");
    EXPECT_EQ(samplers[0]->descriptor.minFilter, kMtlFilterNearest);
    EXPECT_EQ(samplers[0]->descriptor.sAddressMode, kMtlAddressClampToEdge);
    EXPECT_EQ(samplers[1]->descriptor.label, "Sampler_flt2_wrap0");
    EXPECT_EQ(samplers[1]->descriptor.mipFilter, kMtlMipLinear);
    // The setting asked for 32; the sampler gets 16, the most Metal accepts.
    EXPECT_EQ(samplers[1]->descriptor.maxAnisotropy, 16u);
    EXPECT_EQ(samplers[1]->descriptor.tAddressMode, kMtlAddressRepeat);
    auto bound = FindMetalCalls("setFragmentSamplerState:atIndex:");
    // Three calls for the three binds in the loop: the earlier bind to unit 5 is not replayed once
    // an encoder opens.
    ASSERT_EQ(bound.size(), 3u);
    // The textures differ but their settings match, so both binds pass the same sampler object.
    EXPECT_EQ(bound[0]->object, bound[1]->object);
    // Binding the same id again issues nothing.
    fixture.device().SetTexture(2, 0, 0, ids[0], 2, 0.0f);
    EXPECT_EQ(FindMetalCalls("setFragmentTexture:atIndex:").size(), 3u);
    // A vertex-stage bind goes to the vertex slots.
    fixture.device().SetTexture(1, 3, 3, ids[0], 2, 0.0f);
    EXPECT_EQ(FindMetalCalls("setVertexTexture:atIndex:").size(), 1u);
}

TEST(MetalTextures, PoolSlotsAreReusedInAnyOrderAndFullChunksSkipped)
{
    MetalTextureRecordPool pool;
    std::vector<MetalTextureRecord*> records;
    {
        // The chunks are the device's memory: each is one 4096-byte-or-less block under its label.
        AllocationLabelWatch watch;
        for (int i = 0; i < 510; ++i)
            records.push_back(pool.Allocate());
        // The vector of records grows inside the watch as well, yet only the two chunks are
        // expected to be counted.
        ASSERT_EQ(watch.GetBlockCount(), 2u);
        for (size_t b = 0; b < watch.GetBlockCount(); ++b)
        {
            EXPECT_EQ(watch.GetBlock(b).allocated, kMemGfxDevice);
            EXPECT_LE(watch.GetBlock(b).size, 4096u);
        }
    }
    EXPECT_EQ(pool.ChunkCount(), 2);
    // A set drops duplicates, so 510 entries mean that no slot was handed out twice.
    EXPECT_EQ(std::set<MetalTextureRecord*>(records.begin(), records.end()).size(), 510u);
    // Free every third record, then the rest in reverse: every slot comes back without a new chunk.
    for (size_t i = 0; i < records.size(); i += 3)
        pool.Free(records[i]);
    // The test compares before it decrements, so the unsigned index runs from 509 down to 0
    // without wrapping.
    for (size_t i = records.size(); i-- > 0;)
        if (i % 3 != 0)
            pool.Free(records[i]);
    std::set<MetalTextureRecord*> again;
    for (int i = 0; i < 510; ++i)
        again.insert(pool.Allocate());
    // Compared as sets, because the order in which freed slots return is not part of the contract.
    EXPECT_EQ(again, std::set<MetalTextureRecord*>(records.begin(), records.end()));
    EXPECT_EQ(pool.ChunkCount(), 2);
    // Both chunks are full now: the next record needs a third.
    pool.Free(records[7]);
    // With 509 of 510 slots in use, the pool has to find the single free one, whichever chunk
    // holds it.
    EXPECT_EQ(pool.Allocate(), records[7]);
    pool.Allocate();
    EXPECT_EQ(pool.ChunkCount(), 3);
}

TEST(MetalSurfaces, ColorAndDepthSurfacesMakeTheirCompanionTextures)
{
    MetalTestDevice fixture;
    const TextureID id = fixture.device().AllocateTextureId();
    auto* color = static_cast<RenderSurfaceMetal*>(fixture.device().CreateColorTarget(id, 128, 64, 4, 1, 2, 7, 0x04 | 0x02));
    ASSERT_NE(color->texture, nullptr);
    EXPECT_EQ(color->samples, 4);
    EXPECT_EQ(color->texture->pixelFormat(), kMtlPixelFormatRGBA8Unorm_sRGB);
    EXPECT_EQ(color->texture->descriptor().textureType, kMtlTextureType2DMultisample);
    // A full chain from 128 down to 1 has 8 levels.
    EXPECT_EQ(color->texture->descriptor().mipmapLevelCount, 8u);
    // On a multisampled colour surface the second texture is the single-sample companion; on the
    // depth surface below the same field holds the stencil texture.
    ASSERT_NE(color->secondTexture, nullptr);
    EXPECT_EQ(color->secondTexture->descriptor().sampleCount, 1u);
    EXPECT_EQ(color->secondTexture->descriptor().textureType, kMtlTextureType2D);
    // The id resolves to the multisampled texture, not to its companion.
    EXPECT_EQ(GetMetalTexture(id), color->texture);

    auto* depth = static_cast<RenderSurfaceMetal*>(fixture.device().CreateDepthTarget(TextureID(), 128, 64, 9, 2, 2, 0));
    EXPECT_EQ(depth->samples, 4); // clamped
    EXPECT_EQ(depth->texture->pixelFormat(), kMtlPixelFormatDepth32Float);
    ASSERT_NE(depth->secondTexture, nullptr);
    EXPECT_EQ(depth->secondTexture->pixelFormat(), kMtlPixelFormatStencil8);
    EXPECT_EQ(GetMetalStencilFormat(depth), kMtlPixelFormatStencil8);
    // The colour surface has a second texture too, so the stencil query cannot go by that field
    // being set.
    EXPECT_EQ(GetMetalStencilFormat(color), 0u);

    // Flag 0x40 yields a record without a texture: its format reads as 0 and it counts as a
    // back-buffer surface.
    auto* placeholder = static_cast<RenderSurfaceMetal*>(fixture.device().CreateColorTarget(TextureID(), 8, 8, 1, 1, 2, 0, 0x40));
    EXPECT_EQ(placeholder->texture, nullptr);
    EXPECT_EQ(GetMetalColorSurfaceFormat(placeholder), 0u);
    EXPECT_TRUE(IsMetalBackBufferSurface(placeholder));

    DestroyMetalTestSurface(fixture.device(), color);
    EXPECT_EQ(GetMetalTexture(id), nullptr);
    DestroyMetalTestSurface(fixture.device(), depth);
    DestroyMetalTestSurface(fixture.device(), placeholder);
    EXPECT_EQ(color, nullptr) << "the caller's pointer is cleared";
    // The back-buffer records are never destroyed, and the caller keeps its pointer to them.
    RenderSurfaceBase* backBuffer = &GetMetalState().backBufferColor;
    fixture.device().DestroyTargetSurface(backBuffer);
    EXPECT_EQ(backBuffer, &GetMetalState().backBufferColor);
}

TEST(MetalSurfaces, PixelFormatTablesMatchTheRenderTextureAndTextureFormats)
{
    struct RenderCase
    {
        int format;
        uint64_t linear, srgb;
    };
    // Each row is the format, then its linear and its sRGB pixel format. Format 2 gives 115 for
    // both, and 1, 21 and the out-of-range 99 give 0, meaning no match.
    const RenderCase renderCases[] = {{0, 80, 81}, {2, 115, 115}, {7, 70, 71}, {16, 10, 11}, {20, 80, 81}, {1, 0, 0}, {21, 0, 0}, {99, 0, 0}};
    for (const RenderCase& c : renderCases)
    {
        EXPECT_EQ(MetalPixelFormatForRenderTexture(c.format, false), c.linear) << c.format;
        EXPECT_EQ(MetalPixelFormatForRenderTexture(c.format, true), c.srgb) << c.format;
    }
    struct TextureCase
    {
        int format;
        uint64_t pixel;
        int upload;
    };
    // Each row is the format, its pixel format and the format the data is converted to for upload:
    // 5 goes up as 4 and shares its pixel format 70. Format 10 has no pixel format but still
    // reports itself as its upload format.
    const TextureCase textureCases[] = {{2, 42, 13}, {5, 70, 4}, {4, 70, 4}, {9, 20, 9}, {14, 80, 14}, {33, 166, 33}, {47, 178, 47}, {10, 0, 10}};
    for (const TextureCase& c : textureCases)
    {
        // No row expects -1, so a call that leaves the output untouched fails.
        int upload = -1;
        EXPECT_EQ(MetalPixelFormatForTexture(c.format, false, &upload), c.pixel) << c.format;
        EXPECT_EQ(upload, c.upload) << c.format;
    }
    // The way back from Metal: 71, the sRGB partner of 70 in the first table, reads back as 4,
    // just as 4 maps to 70 in the second.
    EXPECT_EQ(ReadbackFormatForMetalFormat(71), 4);
    EXPECT_EQ(ReadbackFormatForMetalFormat(115), 17);
    EXPECT_EQ(ReadbackFormatForMetalFormat(125), 20);
    EXPECT_EQ(ReadbackFormatForMetalFormat(80), 14);
}
}
