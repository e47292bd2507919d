// The layer masks and colours of this area as they are stored: the one "BitField" every mask shares
// (node version 2; masks stored at version 1 with layer 5 gain layers 16 to 31 when read by name) and
// the colour nodes' meta flag, for a plain record, the camera and the light, including data laid out
// as version-1 masks were.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CameraTestSupport.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Math/BitField.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
constexpr uint32_t kStoredColourFlag = 0x200000;

// A mask as a writer of a given node version stored it.
struct StoredMaskBits
{
    uint32_t bits = 0;
    int version = 1;
    static const char* GetTypeString() { return "BitField"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetFieldVersion(version);
        transfer.Transfer(bits, "m_Bits");
    }
};

class StoredMaskRecord
{
public:
    DECLARE_TRANSFER_PASSES()
    static const char* GetTypeString() { return "MaskRecord"; }
    StoredMaskBits mask;
};
template<class TransferFunction>
void StoredMaskRecord::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(mask, "m_Mask");
}
IMPLEMENT_TRANSFER_PASSES(StoredMaskRecord)

// The same record as the running code keeps it, with a colour beside the mask.
class MaskRecord
{
public:
    DECLARE_TRANSFER_PASSES()
    static const char* GetTypeString() { return "MaskRecord"; }
    uint32_t mask = 0;
    ColorRGBAf colour{0.0f, 0.0f, 0.0f, 0.0f};
};
template<class TransferFunction>
void MaskRecord::Transfer(TransferFunction& transfer)
{
    BitField bits{mask};
    transfer.Transfer(bits, "m_Mask");
    transfer.Transfer(colour, "m_Colour", 0x800);
}
IMPLEMENT_TRANSFER_PASSES(MaskRecord)

const TypeTreeNode& StoredNode(const TypeTree& tree, const char* path)
{
    const TypeTreeIterator found = FindChildByPath(tree.Root(), path);
    EXPECT_FALSE(found.IsNull()) << path;
    return found.IsNull() ? tree.Root().Node() : found.Node();
}

// Writes the object, then reads it by name into target with its tree, the mask node of which is set
// to the given version first: what a file written with that mask version gives.
template<class Source, class Target>
void ReadWithMaskVersion(Source& source, Target& target, const char* maskPath, uint16_t version)
{
    TypeTree tree;
    GenerateTypeTree(source, tree);
    const TypeTreeIterator mask = FindChildByPath(tree.Root(), maskPath);
    ASSERT_FALSE(mask.IsNull()) << maskPath;
    tree.GetNode(mask).m_Version = version;
    std::vector<uint8_t> data;
    ASSERT_TRUE(WriteObjectToVector(source, data));
    ASSERT_TRUE(ReadObjectByNameFromVector(target, data, tree));
}
} // namespace

TEST(StoredLayerMask, MasksOfVersionOneWithLayerFiveGainTheUpperLayers)
{
    const struct
    {
        int version;
        uint32_t stored;
        uint32_t read;
    } cases[] = {
        {1, 0x00000020u, 0xFFFF0020u}, {1, 0x0000FFFFu, 0xFFFFFFFFu}, {1, 0x0000001Fu, 0x0000001Fu},
        {1, 0xFFFFFFFFu, 0xFFFFFFFFu}, {1, 0x00000000u, 0x00000000u}, {1, 0x00010000u, 0x00010000u},
        {2, 0x00000020u, 0x00000020u}, {2, 0x12345678u, 0x12345678u}, {3, 0x00000020u, 0x00000020u},
    };
    for (const auto& c : cases)
    {
        StoredMaskRecord stored;
        stored.mask.bits = c.stored;
        stored.mask.version = c.version;
        TypeTree tree;
        GenerateTypeTree(stored, tree);
        std::vector<uint8_t> data;
        ASSERT_TRUE(WriteObjectToVector(stored, data));
        MaskRecord read;
        ASSERT_TRUE(ReadObjectByNameFromVector(read, data, tree));
        EXPECT_EQ(read.mask, c.read) << "version " << c.version << " mask " << std::hex << c.stored;
    }
}

TEST(StoredLayerMask, TheRunningLayoutIsVersionTwoAndKeepsEveryBit)
{
    MaskRecord record;
    record.mask = 0x00000020u;
    TypeTree tree;
    GenerateTypeTree(record, tree);
    const TypeTreeNode& mask = StoredNode(tree, "m_Mask");
    EXPECT_STREQ(tree.GetString(mask.m_Type), "BitField");
    EXPECT_EQ(mask.m_Version, 2);
    const TypeTreeNode& bits = StoredNode(tree, "m_Mask.m_Bits");
    EXPECT_STREQ(tree.GetString(bits.m_Type), "unsigned int");
    EXPECT_EQ(bits.m_ByteSize, 4);

    // The colour node carries the colour flag beside the field's own; its members inherit both.
    EXPECT_EQ(StoredNode(tree, "m_Colour").m_MetaFlag, 0x800u | kStoredColourFlag);
    EXPECT_EQ(StoredNode(tree, "m_Colour.a").m_MetaFlag, 0x800u | kStoredColourFlag);

    // Data of the running layout reads back unchanged, directly and by name.
    std::vector<uint8_t> data;
    ASSERT_TRUE(WriteObjectToVector(record, data));
    MaskRecord direct;
    ASSERT_TRUE(ReadObjectFromVector(direct, data));
    EXPECT_EQ(direct.mask, 0x00000020u);
    MaskRecord byName;
    ASSERT_TRUE(ReadObjectByNameFromVector(byName, data, tree));
    EXPECT_EQ(byName.mask, 0x00000020u);
}

TEST_F(CameraTest, CameraAndLightStoreTheirMasksAsTheSharedBitFieldAndTheirColoursFlagged)
{
    Camera& camera = MakeCamera();
    TypeTree cameraTree;
    GenerateTypeTree(camera, cameraTree);
    EXPECT_EQ(StoredNode(cameraTree, "m_CullingMask").m_Version, 2);
    EXPECT_EQ(StoredNode(cameraTree, "m_CullingMask.m_Bits").m_MetaFlag, 0u);
    EXPECT_EQ(StoredNode(cameraTree, "m_BackGroundColor").m_MetaFlag & ~0x4000u, 2048u | kStoredColourFlag);
    EXPECT_EQ(StoredNode(cameraTree, "m_BackGroundColor.r").m_MetaFlag, 2048u | kStoredColourFlag);

    auto* light = static_cast<Light*>(ProduceObject(ClassIDs::Light, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(light, nullptr);
    TypeTree lightTree;
    GenerateTypeTree(*light, lightTree);
    EXPECT_EQ(StoredNode(lightTree, "m_CullingMask").m_Version, 2);
    EXPECT_EQ(StoredNode(lightTree, "m_CullingMask.m_Bits").m_MetaFlag, 0x400001u);
    EXPECT_EQ(StoredNode(lightTree, "m_Color").m_MetaFlag & ~0x4000u, 2048u | kStoredColourFlag);
    DestroyObjectNow(light);
}

TEST_F(CameraTest, CamerasStoredWithVersionOneMasksReadTheirMasks)
{
    // Cameras were written with version-1 masks before: the default every-layer mask and masks without
    // layer 5 read as they were; one with layer 5 gains layers 16 to 31.
    const struct
    {
        uint32_t stored;
        uint32_t read;
    } cases[] = {{0xFFFFFFFFu, 0xFFFFFFFFu}, {0x000000D0u, 0x000000D0u}, {0x00000001u, 0x00000001u}, {0x00000021u, 0xFFFF0021u}};
    for (const auto& c : cases)
    {
        Camera& stored = MakeCamera();
        stored.SetCullingMask(c.stored);
        stored.SetBackgroundColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
        Camera& loaded = MakeCamera();
        ReadWithMaskVersion(stored, loaded, "m_CullingMask", 1);
        EXPECT_EQ(loaded.GetCullingMask(), c.read) << std::hex << c.stored;
        EXPECT_FLOAT_EQ(loaded.GetBackgroundColor().b, 0.75f);

        // Written now, the mask is read back as it was.
        Camera& again = MakeCamera();
        ReadWithMaskVersion(stored, again, "m_CullingMask", 2);
        EXPECT_EQ(again.GetCullingMask(), c.stored) << std::hex << c.stored;
    }
}
