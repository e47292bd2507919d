// The serialized forms of the texture classes in every transfer kind: write and read, byte-swapped
// streams, read by name through the type tree, reference remapping, and refused corrupted data.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Tests/Support/LogCapture.h"
#include "TextureTestSupport.h"

namespace
{
using TextureSerializationTest = TextureTest;

// Copies the four bytes out because an offset in the stream need not be aligned for an int32_t.
// The value is taken in the machine's own byte order, so this suits streams written without
// kTransferSwapByteOrder.
int32_t TextureStreamInt(const std::vector<uint8_t>& bytes, size_t at)
{
    int32_t value;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

void SetTextureStreamInt(std::vector<uint8_t>& bytes, size_t at, int32_t value) { std::memcpy(bytes.data() + at, &value, 4); }

// Offsets in a Texture2D stream with an empty name.
constexpr size_t kWidthAt = 4;
// The empty name takes 4 bytes for its length, then width, height and this size follow as 4-byte
// ints at 4, 8 and 12. A name with characters in it would move these offsets.
constexpr size_t kImageSizeAt = 12;
// The format is at 16 and three bools fill 20 to 22; one byte of padding brings the image count to
// 24.
constexpr size_t kImageCountAt = 24;
// After the image count come the dimension at 28, four settings of 4 bytes each from 32 to 47, the
// lightmap format at 48 and the colour space at 52. A field added ahead of the pixels means new
// values here.
constexpr size_t kByteCountAt = 56;
constexpr size_t kPixelsAt = 60;

// Counts messages that contain the phrase, whatever text surrounds it, so the tests can demand
// exactly one report per refused object.
size_t CorruptionReports(const LogCapture& log)
{
    size_t count = 0;
    for (const std::string& message : log.messages)
        count += message.find("is corrupted!") != std::string::npos ? 1 : 0;
    return count;
}

TEST_F(TextureSerializationTest, WrittenTextureReadsBackWithItsFieldsAndPixels)
{
    Texture2D* source = MakeTexture2D(4, 2, kTexFormatRGBA32, true);
    source->SetIsReadable(true);
    source->GetSettings().m_FilterMode = 2;
    source->GetSettings().m_Aniso = 7;
    source->GetSettings().m_MipBias = -0.5f;
    source->GetSettings().m_WrapMode = 1;
    source->SetStoredColorSpaceNoApply(1);
    source->SetLightmapFormat(2);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(*source, bytes));
    EXPECT_EQ(TextureStreamInt(bytes, kWidthAt), 4);
    // These are the levels 4x2, 2x1 and 1x1 at 4 bytes a texel; a side stops shrinking at 1. With
    // one image, the byte count stored ahead of the pixels is the same 44.
    EXPECT_EQ(TextureStreamInt(bytes, kImageSizeAt), 32 + 8 + 4);
    EXPECT_EQ(TextureStreamInt(bytes, kByteCountAt), 44);

    Texture2D* copy = NewTexture2DObject(kPostLoadCreated, kMemTexture);
    ASSERT_TRUE(ReadObjectFromVector(*copy, bytes));
    const SharedTextureData* data = copy->GetTextureData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetWidth(), 4);
    EXPECT_EQ(data->GetHeight(), 2);
    EXPECT_TRUE(data->HasMips());
    EXPECT_EQ(data->GetImageCount(), 1);
    EXPECT_EQ(std::memcmp(data->GetPixels(), source->GetTextureData()->GetPixels(), 44), 0);
    EXPECT_EQ(copy->GetSettings().m_FilterMode, 2);
    EXPECT_EQ(copy->GetSettings().m_Aniso, 7);
    EXPECT_FLOAT_EQ(copy->GetSettings().m_MipBias, -0.5f);
    EXPECT_EQ(copy->GetSettings().m_WrapMode, 1);
    EXPECT_EQ(copy->GetColorSpace(), 1);
    EXPECT_EQ(copy->GetLightmapFormat(), 2);
    EXPECT_EQ(copy->GetDimension(), 2);
    EXPECT_EQ(copy->GetMipCount(), 3);
    EXPECT_FLOAT_EQ(copy->GetTexelSizeX(), 0.25f);
}

TEST_F(TextureSerializationTest, TypeTreeListsTheStoredFieldsInOrder)
{
    Texture2D* texture = MakeTexture2D(4, 4, kTexFormatRGBA32, false);
    TypeTree tree;
    GenerateTypeTree(*texture, tree);
    std::vector<std::pair<std::string, std::string>> fields;
    // Walks the direct children alone, so the members of m_TextureSettings are compared separately
    // below. The order is part of the check, since the stream offsets used by these tests depend
    // on it.
    for (TypeTreeIterator child = tree.Root().FirstChild(); child; child = child.NextSibling())
        fields.emplace_back(child.NameString(), child.TypeString());
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"m_Name", "string"},          {"m_Width", "int"},        {"m_Height", "int"},
        {"m_CompleteImageSize", "int"}, {"m_TextureFormat", "int"}, {"m_MipMap", "bool"},
        {"m_IsReadable", "bool"},      {"m_ReadAllowed", "bool"}, {"m_ImageCount", "int"},
        {"m_TextureDimension", "int"}, {"m_TextureSettings", "GLTextureSettings"},
        {"m_LightmapFormat", "int"},   {"m_ColorSpace", "int"},   {"image data", "TypelessData"},
    };
    EXPECT_EQ(fields, expected);
    std::vector<std::string> settings;
    for (TypeTreeIterator child = FindChildByPath(tree.Root(), "m_TextureSettings").FirstChild(); child; child = child.NextSibling())
        settings.push_back(std::string(child.NameString()) + ":" + child.TypeString());
    EXPECT_EQ(settings, (std::vector<std::string>{"m_FilterMode:int", "m_Aniso:int", "m_MipBias:float", "m_WrapMode:int"}));

    Texture3D* volume = NewTexture3DObject(kPostLoadCreated, kMemTexture);
    TypeTree volumeTree;
    GenerateTypeTree(*volume, volumeTree);
    EXPECT_STREQ(FindChildByPath(volumeTree.Root(), "m_DataSize").TypeString(), "unsigned int");
    EXPECT_STREQ(FindChildByPath(volumeTree.Root(), "image data").TypeString(), "TypelessData");
}

TEST_F(TextureSerializationTest, ReadByNameThroughTheTypeTreeGivesTheSameTexture)
{
    Texture2D* source = MakeTexture2D(8, 4, kTexFormatRGB565, false);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(*source, bytes));
    // The tree describes names and types, not byte order, so the one made here also serves the
    // swapped stream below.
    TypeTree tree;
    GenerateTypeTree(*source, tree);
    Texture2D* copy = NewTexture2DObject(kPostLoadCreated, kMemTexture);
    ASSERT_TRUE(ReadObjectByNameFromVector(*copy, bytes, tree));
    ASSERT_NE(copy->GetTextureData(), nullptr);
    EXPECT_EQ(copy->GetTextureData()->GetFormat(), kTexFormatRGB565);
    EXPECT_EQ(std::memcmp(copy->GetTextureData()->GetPixels(), source->GetTextureData()->GetPixels(), 8 * 4 * 2), 0);

    Texture2D* swappedCopy = NewTexture2DObject(kPostLoadCreated, kMemTexture);
    std::vector<uint8_t> swapped;
    // The flag has to be given both when writing and when reading; the 16-bit pixels are swapped
    // twice and must come back equal to the source's 64 bytes.
    ASSERT_TRUE(WriteObjectToVector(*source, swapped, kTransferSwapByteOrder));
    ASSERT_TRUE(ReadObjectByNameFromVector(*swappedCopy, swapped, tree, kTransferSwapByteOrder));
    ASSERT_NE(swappedCopy->GetTextureData(), nullptr);
    EXPECT_EQ(std::memcmp(swappedCopy->GetTextureData()->GetPixels(), source->GetTextureData()->GetPixels(), 8 * 4 * 2), 0);
}

// A value whose bytes differ, so a missed or wrong swap shows.
TEST_F(TextureSerializationTest, ByteSwappedStreamsSwapEachPixelByItsUnitSize)
{
    struct Case
    {
        TextureFormat format;
        int unit;
    };
    // The unit is the size of one swapped element, not of a texel: RGBAHalf swaps 2 bytes at a
    // time and ARGBFloat 4. A unit of 1 means the bytes must pass through unchanged.
    const Case cases[] = {{kTexFormatRGB565, 2},  {kTexFormatARGB4444, 2}, {kTexFormatRGBAHalf, 2}, {kTexFormatRHalf, 2},
                          {kTexFormatARGBFloat, 4}, {kTexFormatRGBAFloat, 4}, {kTexFormatRGFloat, 4}, {kTexFormatRGBA32, 1},
                          {kTexFormatLumAlpha16, 1}};
    for (const Case& c : cases)
    {
        Texture2D* source = MakeTexture2D(2, 2, c.format, false);
        const size_t size = source->GetTextureData()->GetDataSize();
        const std::vector<uint8_t> original(source->GetTextureData()->GetPixels(), source->GetTextureData()->GetPixels() + size);
        std::vector<uint8_t> bytes;
        // MakeTexture2D fills the pixels with 1, 8, 15, 22 and so on, so the stream's pixels must
        // start 8, 1, 22, 15 for a unit of 2 and 22, 15, 8, 1 for a unit of 4. The stream itself
        // is checked because a swap missed on both sides would still read back correctly.
        ASSERT_TRUE(WriteObjectToVector(*source, bytes, kTransferSwapByteOrder));
        // The stream holds each unit reversed.
        for (size_t at = 0; at < size; at += size_t(c.unit))
            for (int b = 0; b < c.unit; ++b)
                ASSERT_EQ(bytes[kPixelsAt + at + size_t(b)], original[at + size_t(c.unit - 1 - b)]) << "format " << c.format;

        Texture2D* copy = NewTexture2DObject(kPostLoadCreated, kMemTexture);
        ASSERT_TRUE(ReadObjectFromVector(*copy, bytes, kTransferSwapByteOrder));
        ASSERT_NE(copy->GetTextureData(), nullptr) << "format " << c.format;
        EXPECT_EQ(std::memcmp(copy->GetTextureData()->GetPixels(), original.data(), size), 0) << "format " << c.format;
    }
}

TEST_F(TextureSerializationTest, StoredSizesThatDisagreeRefuseTheTextureWithoutAllocating)
{
    Texture2D* source = MakeTexture2D(4, 4, kTexFormatRGBA32, false);
    std::vector<uint8_t> good;
    ASSERT_TRUE(WriteObjectToVector(*source, good));
    // Confirms that the offsets hit the intended fields before they are overwritten: 4 * 4 * 4 =
    // 64 bytes and one image.
    ASSERT_EQ(TextureStreamInt(good, kImageSizeAt), 64);
    ASSERT_EQ(TextureStreamInt(good, kImageCountAt), 1);

    struct Case
    {
        const char* what;
        size_t at;
        int32_t value;
    };
    // Each case changes a single int in a valid stream. The count 0x4000001 times 64 is
    // 0x100000040, whose low 32 bits are 64, the stored byte count, so a product taken in 32 bits
    // would let it through. A count of 6 asks for 384 bytes where 64 are stored.
    const Case cases[] = {
        {"image size larger than the pixels need", kImageSizeAt, 128},
        {"image size smaller than the pixels need", kImageSizeAt, 16},
        {"image count beyond the stored bytes", kImageCountAt, 6},
        {"image count that wraps 32 bits", kImageCountAt, 0x4000001},
        {"negative image count", kImageCountAt, -1},
        {"width beyond the limit", kWidthAt, 20000},
        {"negative width", kWidthAt, -4},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = good;
        SetTextureStreamInt(bytes, c.at, c.value);
        Texture2D* copy = NewTexture2DObject(kPostLoadCreated, kMemTexture);
        LogCapture log;
        ReadObjectFromVector(*copy, bytes);
        EXPECT_EQ(CorruptionReports(log), 1u) << c.what;
        EXPECT_EQ(copy->GetTextureData(), nullptr) << c.what;
        EXPECT_EQ(copy->GetSourceWidth(), 0) << c.what;
        // Cleared so that the check below sees just what PostLoad does; on a refused texture it
        // has to cope with having no data and send nothing.
        device->uploads.clear();
        copy->PostLoad(kPostLoadFromFile);
        EXPECT_TRUE(device->uploads.empty()) << c.what;
    }
}

TEST_F(TextureSerializationTest, CubemapCarriesItsSourceTexturesThroughEveryPass)
{
    Cubemap* cube = NewCubemapObject(kPostLoadCreated, kMemTexture);
    ASSERT_TRUE(cube->ResetSizeAndFormat(2, 2, kTexFormatRGBA32, 0, 1));
    ASSERT_EQ(cube->GetSourceTextures().size(), 6u);
    cube->GetSourceTextures()[2].SetInstanceID(1234);

    // Maps one id and returns others as they were, so a changed slot 2 shows that the remap pass
    // reached the source list.
    struct RemapTable : GenerateIDFunctor
    {
        int32_t GenerateInstanceID(int32_t id, uint32_t) override { return id == 1234 ? 5678 : id; }
    } table;
    PPtrRemapper remapper(table);
    cube->TransferRemapReferences(remapper);
    EXPECT_EQ(cube->GetSourceTextures()[2].GetInstanceID(), 5678);

    TypeTree tree;
    GenerateTypeTree(*cube, tree);
    EXPECT_STREQ(FindChildByPath(tree.Root(), "m_SourceTextures").TypeString(), "vector");
    // A vector appears in the tree as a node with an Array child, whose data child carries the
    // element type; the path follows those names.
    EXPECT_STREQ(FindChildByPath(tree.Root(), "m_SourceTextures.Array.data").TypeString(), "PPtr<Texture2D>");

    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(*cube, bytes));
    Cubemap* copy = NewCubemapObject(kPostLoadCreated, kMemTexture);
    ASSERT_TRUE(ReadObjectFromVector(*copy, bytes));
    ASSERT_NE(copy->GetTextureData(), nullptr);
    EXPECT_EQ(copy->GetTextureData()->GetImageCount(), 6);
    EXPECT_EQ(copy->GetSourceTextures().size(), 6u);
    // Six 2x2 faces without mips, 16 bytes each, are 96 bytes.
    EXPECT_EQ(std::memcmp(copy->GetTextureData()->GetPixels(), cube->GetTextureData()->GetPixels(), 6 * 16), 0);
}

TEST_F(TextureSerializationTest, VolumeReadsBackAndRefusesABufferShorterThanItsShape)
{
    Texture3D* volume = NewTexture3DObject(kPostLoadCreated, kMemTexture);
    // Levels of 4x2x2, 2x1x1 and 1x1x1 take 64 + 8 + 4 = 76 bytes, so the counter written below
    // stays under 256 and no two bytes are equal.
    ASSERT_TRUE(volume->InitTexture(4, 2, 2, kTexFormatRGBA32, true));
    for (uint32_t i = 0; i < volume->GetDataSize(); ++i)
        volume->GetData()[i] = uint8_t(i);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(*volume, bytes));
    Texture3D* copy = NewTexture3DObject(kPostLoadCreated, kMemTexture);
    ASSERT_TRUE(ReadObjectFromVector(*copy, bytes));
    ASSERT_EQ(copy->GetDataSize(), volume->GetDataSize());
    EXPECT_EQ(std::memcmp(copy->GetData(), volume->GetData(), volume->GetDataSize()), 0);
    EXPECT_EQ(copy->GetDepth(), 2);
    EXPECT_EQ(copy->GetMipCount(), 3);

    // m_Width sits after the empty name; a wider volume needs more bytes than are stored.
    std::vector<uint8_t> wider = bytes;
    ASSERT_EQ(TextureStreamInt(wider, 4), 4);
    // The first level of 16x2x2 alone takes 256 bytes, against the 76 stored.
    SetTextureStreamInt(wider, 4, 16);
    Texture3D* refused = NewTexture3DObject(kPostLoadCreated, kMemTexture);
    LogCapture log;
    ReadObjectFromVector(*refused, wider);
    EXPECT_EQ(CorruptionReports(log), 1u);
    EXPECT_EQ(refused->GetData(), nullptr);
    device->uploads.clear();
    refused->PostLoad(kPostLoadFromFile);
    // An upload after the refusal is tolerated as long as it carries no bytes.
    for (const RecordedTextureUpload& upload : device->uploads)
        EXPECT_TRUE(upload.bytes.empty());

    Texture3D* blank = NewTexture3DObject(kPostLoadCreated, kMemTexture);
    std::vector<uint8_t> empty;
    ASSERT_TRUE(WriteObjectToVector(*blank, empty));
    LogCapture quiet;
    // The stream is read back into the volume that wrote it; having no stored pixels must not
    // count as too few for the shape.
    ASSERT_TRUE(ReadObjectFromVector(*blank, empty));
    EXPECT_EQ(CorruptionReports(quiet), 0u) << "a volume never initialised reads back as empty";

    // Read over a volume that held other data, the empty one takes the stored format and an empty
    // buffer with its spare texel, which the load uploads.
    Texture3D* reused = NewTexture3DObject(kPostLoadCreated, kMemTexture);
    ASSERT_TRUE(reused->InitTexture(4, 4, 4, kTexFormatAlpha8, false));
    ASSERT_TRUE(ReadObjectFromVector(*reused, empty));
    EXPECT_EQ(reused->GetFormat(), kTexFormatARGB32);
    // The size is 0 here, whereas InitTexture with sides of 0 counts one texel.
    EXPECT_EQ(reused->GetDataSize(), 0u);
    EXPECT_NE(reused->GetData(), nullptr);
    EXPECT_EQ(reused->GetDepth(), 0);
    device->uploads.clear();
    reused->PostLoad(kPostLoadCreated);
    EXPECT_EQ(device->uploads.size(), 1u);
}
} // namespace
