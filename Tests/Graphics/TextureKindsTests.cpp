// Cubemaps and volume textures: their size and format checks, uploads and re-uploads.
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Tests/Support/LogCapture.h"
#include "TextureTestSupport.h"

namespace
{
using CubemapTest = TextureTest;
using Texture3DTest = TextureTest;

// Each refusal must log its message once and leave the new cubemap without texture data, while an
// accepted size gets six images although the image count passed in is 1. The 48x64 case is neither
// square nor a power of two and expects the power-of-two message, which pins that check ahead of
// the square one. A size of 0x0 is accepted.
TEST_F(CubemapTest, ResetSizeAndFormatWantsSquarePowerOfTwoFaces)
{
    struct Case
    {
        int width, height;
        bool ok;
        const char* message;
    };
    const Case cases[] = {
        {64, 32, false, "Cubemap faces must be square"},
        {48, 48, false, "Texture has non-power of two size"},
        {48, 64, false, "Texture has non-power of two size"},
        {0, 0, true, nullptr},
        {64, 64, true, nullptr},
    };
    for (const Case& c : cases)
    {
        Cubemap* cube = NewCubemapObject(kPostLoadCreated, kMemTexture);
        LogCapture log;
        EXPECT_EQ(cube->ResetSizeAndFormat(c.width, c.height, kTexFormatRGBA32, kTexture2DHasMips, 1), c.ok) << c.width << "x" << c.height;
        if (c.message != nullptr)
        {
            EXPECT_EQ(log.Count(c.message), 1u) << c.width << "x" << c.height;
            EXPECT_EQ(cube->GetTextureData(), nullptr);
        }
        else
            EXPECT_EQ(cube->GetTextureData()->GetImageCount(), 6);
    }
    Cubemap* cube = NewCubemapObject(kPostLoadCreated, kMemTexture);
    ASSERT_TRUE(cube->ResetSizeAndFormat(64, 64, kTexFormatRGBA32, kTexture2DHasMips, 1));
    // One face with mips holds 4096 + 1024 + 256 + 64 + 16 + 4 + 1 = 5461 texels, or 21844 bytes
    // at 4 bytes each; the data size is six such faces, 131064 bytes.
    EXPECT_EQ(cube->GetTextureData()->GetImageSize(), ComputeFullMipChainByteSize(64, 64, kTexFormatRGBA32));
    EXPECT_EQ(cube->GetTextureData()->GetDataSize(), 6u * ComputeFullMipChainByteSize(64, 64, kTexFormatRGBA32));
}

TEST_F(CubemapTest, UploadsAllSixFacesAsOneCubeTexture)
{
    Cubemap* cube = NewCubemapObject(kPostLoadCreated, kMemTexture);
    ASSERT_TRUE(cube->ResetSizeAndFormat(8, 8, kTexFormatRGBA32, kTexture2DHasMips, 6));
    SharedTextureData* data = cube->GetTextureData();
    // The first bytes of the faces become 10 to 15, so the check on the uploaded bytes shows both
    // a missing face and a wrong face order.
    for (int face = 0; face < 6; ++face)
        data->GetImagePixels(face)[0] = uint8_t(10 + face);
    cube->SendPixelsToDevice(false);
    cube->SendPixelsToDevice(false);
    ASSERT_EQ(UploadsOfKind("Cube").size(), 2u);
    const RecordedTextureUpload upload = UploadsOfKind("Cube")[0];
    EXPECT_EQ(upload.texture, cube->GetTextureID());
    EXPECT_EQ(upload.width, 8);
    EXPECT_EQ(upload.mipCount, 4);
    // The first upload carries 3 and the repeat 1, so the bit worth 2 marks the texture's first
    // upload here.
    EXPECT_EQ(upload.flags, 3u);
    EXPECT_EQ(UploadsOfKind("Cube")[1].flags, 1u);
    EXPECT_EQ(upload.bytesPerFace, int(data->GetImageSize()));
    // Levels of 64, 16, 4 and 1 texels make 340 bytes a face, so the device must get 2040 bytes in
    // one block, with face n starting at n * 340.
    ASSERT_EQ(upload.bytes.size(), 6u * data->GetImageSize());
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(upload.bytes[size_t(face) * data->GetImageSize()], 10 + face);
    EXPECT_EQ(Texture::FindTextureById(cube->GetTextureID()), cube);
    EXPECT_EQ(cube->GetDimension(), 4);
    EXPECT_EQ(data->GetReferenceCount(), 1) << "the device's reference is given back";
}

TEST_F(CubemapTest, DataWithoutSixFacesIsNeverUploaded)
{
    // A 4x4 texture is square but holds one image, so it is the image count that fails the logged
    // check. Its stream is read into the cubemap because ResetSizeAndFormat would give the cubemap
    // six faces.
    Texture2D* flat = MakeTexture2D(4, 4, kTexFormatRGBA32, true);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(*flat, bytes));
    bytes.insert(bytes.end(), 4, 0); // an empty source-texture list
    Cubemap* cube = NewCubemapObject(kPostLoadCreated, kMemTexture);
    ASSERT_TRUE(ReadObjectFromVector(*cube, bytes));
    ASSERT_EQ(cube->GetTextureData()->GetImageCount(), 1);
    LogCapture log;
    cube->PostLoad(kPostLoadFromFile);
    cube->Apply(false, false);
    EXPECT_EQ(log.Count("GetGLWidth() != GetGLHeight() || GetImageCount() != 6"), 2u);
    EXPECT_TRUE(device->uploads.empty());
    EXPECT_FALSE(device->HasTexture(cube->GetTextureID()));
    cube->RebuildMips();
    EXPECT_EQ(log.Count("Cubemap must have 6 faces"), 1u);
}

TEST_F(CubemapTest, ApplyOnACompressedCubemapUploadsWithoutRebuildingMips)
{
    Cubemap* cube = NewCubemapObject(kPostLoadCreated, kMemTexture);
    ASSERT_TRUE(cube->ResetSizeAndFormat(16, 16, kTexFormatDXT5, kTexture2DHasMips, 6));
    LogCapture log;
    // The empty log shows that Apply leaves the rebuild out for a compressed format: RebuildMips
    // called directly on the same cubemap does log a message.
    cube->Apply(true, false);
    EXPECT_TRUE(log.messages.empty());
    EXPECT_EQ(UploadsOfKind("Cube").size(), 1u);
    cube->RebuildMips();
    EXPECT_EQ(log.Count("Rebuilding mipmaps of compressed textures is not supported"), 1u);
}

TEST_F(Texture3DTest, InitTextureChecksSidesFormatAndRangeInThatOrder)
{
    struct Case
    {
        int width, height, depth;
        TextureFormat format;
        bool mips;
        const char* message;
        uint32_t dataSize;
    };
    // With mips the 16-texel cube adds levels of 8, 4, 2 and 1 a side: 16384 + 2048 + 256 + 32 + 4
    // = 18724 bytes. The 16x16x12 DXT1 case breaks two rules and expects the size message, so
    // sides are checked before the format. A side of -2 is reported as a non-power of two, not as
    // out of range, and sides of 0 are accepted and counted as one texel, 1 byte in Alpha8.
    const Case cases[] = {
        {16, 16, 16, kTexFormatRGBA32, false, nullptr, 16384},
        {16, 16, 16, kTexFormatRGBA32, true, nullptr, 18724},
        {16, 16, 12, kTexFormatDXT1, false, "Texture3D has non-power of two size", 0},
        {16, 16, 16, kTexFormatDXT1, false, "Invalid texture format for Texture3D", 0},
        {16, 16, 16, kTexFormatRGBAHalf, false, "Invalid texture format for Texture3D", 0},
        {4096, 1, 1, kTexFormatRGBA32, false, "Texture3D has out of range width / height / depth", 0},
        {-2, 1, 1, kTexFormatRGBA32, false, "Texture3D has non-power of two size", 0},
        {0, 0, 0, kTexFormatAlpha8, false, nullptr, 1},
    };
    for (const Case& c : cases)
    {
        Texture3D* volume = NewTexture3DObject(kPostLoadCreated, kMemTexture);
        LogCapture log;
        const bool ok = volume->InitTexture(c.width, c.height, c.depth, c.format, c.mips);
        EXPECT_EQ(ok, c.message == nullptr) << c.width << "x" << c.height << "x" << c.depth;
        if (c.message != nullptr)
        {
            EXPECT_EQ(log.Count(c.message), 1u) << c.width << "x" << c.height << "x" << c.depth;
            EXPECT_EQ(volume->GetData(), nullptr);
            continue;
        }
        EXPECT_EQ(volume->GetDataSize(), c.dataSize);
        // One spare texel follows the last level: for 16x16x16 RGBA32 without mips the byte read
        // is 16384 + 4 - 1 = 16387, the last of its four.
        const uint32_t spare = uint32_t(TextureFormatPixelBytes(c.format));
        // The spare bytes after the levels are allocated and filled like the rest.
        EXPECT_EQ(volume->GetData()[c.dataSize + spare - 1], 0xCD);
    }
}

TEST_F(Texture3DTest, FailedInitKeepsThePreviousVolume)
{
    Texture3D* volume = NewTexture3DObject(kPostLoadCreated, kMemTexture);
    ASSERT_TRUE(volume->InitTexture(4, 4, 4, kTexFormatAlpha8, false));
    uint8_t* data = volume->GetData();
    LogCapture log;
    // The same pointer must still be there afterwards, so the refusal has to come before the old
    // buffer is replaced.
    EXPECT_FALSE(volume->InitTexture(4, 4, 3, kTexFormatAlpha8, false));
    EXPECT_EQ(volume->GetData(), data);
    EXPECT_EQ(volume->GetDepth(), 4);
}

TEST_F(Texture3DTest, UploadFlagsMarkFirstUploadsAndSkipDevicesWithoutVolumes)
{
    Texture3D* volume = NewTexture3DObject(kPostLoadCreated, kMemTexture);
    ASSERT_TRUE(volume->InitTexture(4, 4, 4, kTexFormatRGBA32, true));
    volume->Apply(false);
    volume->Apply(true);
    volume->ReuploadGpuCopy();
    const std::vector<RecordedTextureUpload> uploads = UploadsOfKind("3D");
    ASSERT_EQ(uploads.size(), 3u);
    // The first upload has the flag worth 2, a repeat has none, and ReuploadGpuCopy sets it again,
    // sending the volume as if it were new.
    EXPECT_EQ(uploads[0].flags, 2u);
    EXPECT_EQ(uploads[1].flags, 0u);
    EXPECT_EQ(uploads[2].flags, 2u);
    EXPECT_EQ(uploads[0].mipCount, 3);
    EXPECT_EQ(uploads[0].bytes.size(), volume->GetDataSize());
    EXPECT_EQ(Texture::FindTextureById(volume->GetTextureID()), volume);
    volume->ReleaseGpuCopy(false);
    EXPECT_FALSE(device->HasTexture(volume->GetTextureID()));

    // Without the capability the upload must be left out, but the volume keeps its pixels in
    // memory. The fixture sets the caps again for the next test.
    GetGraphicsCaps().has3DTextures = false;
    device->uploads.clear();
    volume->Apply(false);
    EXPECT_TRUE(device->uploads.empty());
    EXPECT_NE(volume->GetData(), nullptr);
}

TEST_F(Texture3DTest, ReadImageConvertsTheFirstSlice)
{
    Texture3D* volume = NewTexture3DObject(kPostLoadCreated, kMemTexture);
    uint8_t out[4] = {};
    EXPECT_FALSE(volume->ReadImage(ImageView(1, 1, 4, kTexFormatRGBA32, out), 0));
    ASSERT_TRUE(volume->InitTexture(2, 2, 2, kTexFormatAlpha8, false));
    // Slice 0 is bytes 0 to 3 with alpha 60 and slice 1 is bytes 4 to 7 with 250. The 1x1 result
    // is 60 whichever texels of the first slice are used, and a share of the second would raise
    // it.
    for (int i = 0; i < 8; ++i)
        volume->GetData()[i] = i < 4 ? 60 : 250;
    ASSERT_TRUE(volume->ReadImage(ImageView(1, 1, 4, kTexFormatRGBA32, out), 0));
    EXPECT_EQ(out[3], 60);
}
} // namespace
