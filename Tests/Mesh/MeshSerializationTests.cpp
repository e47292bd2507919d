/*
 * Writes meshes into serialized files in both byte orders, loads them again and compares the
 * result with what went in. Some tests round-trip a real mesh; others fill a StoredMesh, whose
 * switches select an older or damaged layout, and let a real mesh load it. MeshFileOf produces the
 * file bytes and ReadMeshFile loads them, reporting whether fields were matched by name.
 * ReadWhatTheMeshWrote goes the other way: it takes the mesh's own output apart into a StoredMesh,
 * so that raw stored fields can be checked. Stored objects are written more than once, so a write
 * must leave their contents in host byte order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "MeshSerializeTestSupport.h"
#include "MeshGpuTestSupport.h"
#include "MeshTestSupport.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Mesh/CompressedMesh.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
// "SubMesh" as version 1 stored it: a strip flag in place of the topology.
struct StoredSubMeshV1
{
    // Same type name as the current record, so a reader can tell the two layouts apart only by
    // version and fields.
    static const char* GetTypeString() { return "SubMesh"; }
    uint32_t firstByte = 0;
    uint32_t indexCount = 0;
    uint32_t isTriStrip = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    AABB localAABB = AABBZero;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The current record carries version 2, as the type tree test checks; writing 1 marks the
        // layout that still has the strip flag.
        transfer.SetFieldVersion(1);
        transfer.Transfer(firstByte, "firstByte");
        transfer.Transfer(indexCount, "indexCount");
        transfer.Transfer(isTriStrip, "isTriStrip");
        transfer.Transfer(firstVertex, "firstVertex");
        transfer.Transfer(vertexCount, "vertexCount");
        transfer.Transfer(localAABB, "localAABB");
    }
};

// "CompressedMesh" as written before the texture-coordinate channel info existed.
struct StoredCompressedMeshWithoutUVInfo
{
    // The name matches the current type, so only the shorter field list distinguishes this form.
    static const char* GetTypeString() { return "CompressedMesh"; }
    // The current type serves as storage, which lets a test fill it with the ordinary packing code
    // and drop the channel info only when it is written.
    CompressedMesh data;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // These fields are transferred one by one instead of through the CompressedMesh's own
        // Transfer, which is how the channel info stays out of both the stream and its
        // description.
        transfer.Transfer(data.m_Vertices, "m_Vertices");
        transfer.Transfer(data.m_UV, "m_UV");
        transfer.Transfer(data.m_Normals, "m_Normals");
        transfer.Transfer(data.m_Tangents, "m_Tangents");
        transfer.Transfer(data.m_Weights, "m_Weights");
        transfer.Transfer(data.m_NormalSigns, "m_NormalSigns");
        transfer.Transfer(data.m_TangentSigns, "m_TangentSigns");
        transfer.Transfer(data.m_FloatColors, "m_FloatColors");
        transfer.Transfer(data.m_BoneIndices, "m_BoneIndices");
        transfer.Transfer(data.m_Triangles, "m_Triangles");
    }
};

// A stored "Mesh" written field by field, so that tests can write older layouts and damaged data, and
// read what the mesh wrote. Fields the current mesh has and this lacks are simply absent.
struct StoredMesh
{
    // Covers the Transfer template, whose body follows the struct and has to be paired with
    // IMPLEMENT_TRANSFER_PASSES after it.
    DECLARE_TRANSFER_PASSES()
    static const char* GetTypeString() { return "Mesh"; }
    // Selects one block holding the vertex channels, or a separate array for each attribute as
    // version 5 data has it.
    enum class Geometry { kVertexData, kPerChannelArrays };
    // With kAbsent the field is left out of the layout altogether, which is different from writing
    // an empty compressed mesh.
    enum class Compressed { kCurrent, kWithoutUVInfo, kAbsent };

    StoredMesh() = default;
    // Declaring this also suppresses the implicit move constructor, so instances travel by
    // reference, as MeshFileOf takes them.
    StoredMesh(const StoredMesh&) = delete;

    // The default equals the version the type tree test expects of the current mesh; the test of
    // per-channel arrays lowers it to 5.
    int32_t version = 8;
    // Decides which of the two submesh arrays below is transferred; the other one is ignored.
    bool subMeshesV1 = false;
    Geometry geometry = Geometry::kVertexData;
    Compressed compressedForm = Compressed::kCurrent;

    std::string name = "stored";
    std::vector<SubMesh> subMeshes;
    std::vector<StoredSubMeshV1> oldSubMeshes;
    // Tests that want the mesh to load its geometry from the packed data set this to a non-zero
    // level.
    uint8_t compression = 0;
    bool readable = true;
    // Raw bytes of 16-bit indices, two per index, kept in host order whatever byte order the file
    // gets.
    std::vector<uint8_t> indices;
    std::vector<BoneInfluence> skin;
    VertexData vertexData;
    std::vector<Vector3f> vertices;
    std::vector<Vector2f> uv;
    std::vector<Vector2f> uv1;
    std::vector<Vector4f> tangents;
    std::vector<Vector3f> normals;
    std::vector<ColorRGBA32> colors;
    CompressedMesh compressed;
    AABB bounds = AABBZero;
    int32_t usage = 0;
    std::vector<uint8_t> bakedConvex;
    std::vector<uint8_t> bakedTriangles;

    // Replaces the index bytes with the values in host order; {1, 2, 3} becomes six bytes.
    void SetIndices(const std::vector<uint16_t>& values)
    {
        indices.resize(values.size() * 2);
        std::memcpy(indices.data(), values.data(), indices.size());
    }
};

// One routine both writes and reads, and it also defines the layout recorded beside the data. The
// order of the calls is therefore part of the format, and each switch must have the same value for
// the whole pass.
template<class TransferFunction>
void StoredMesh::Transfer(TransferFunction& transfer)
{
    transfer.SetFieldVersion(version);
    transfer.Transfer(name, "m_Name");
    transfer.Align();
    // Either array goes out under the same field name, so the reader meets a familiar m_SubMeshes
    // whose elements may carry version 1.
    if (subMeshesV1)
        transfer.Transfer(oldSubMeshes, "m_SubMeshes");
    else
        transfer.Transfer(subMeshes, "m_SubMeshes");
    transfer.Transfer(compression, "m_MeshCompression");
    transfer.Transfer(readable, "m_IsReadable");
    // The two fields before this take one byte each, so padding is needed before the element count
    // of the index array.
    transfer.Align();
    // Index and vertex bytes go out in the file's byte order, as the mesh writes them.
    const bool swap = transfer.IsWriting() && transfer.HasFlag(kTransferSwapByteOrder);
    // Swapping happens in a copy, so the member stays in host order and the same object can be
    // written next in the other byte order.
    std::vector<uint8_t> indexBytes = indices;
    // Exchanges the bytes of each 16-bit index, so 01 00 02 00 becomes 00 01 00 02. Testing at + 1
    // against the size leaves a lone last byte untouched and also copes with an empty buffer.
    // Without a swap the loop does not run at all.
    for (size_t at = 0; swap && at + 1 < indexBytes.size(); at += 2)
        std::swap(indexBytes[at], indexBytes[at + 1]);
    transfer.Transfer(indexBytes, "m_IndexBuffer");
    // Copied back only on reading; doing so after a write would leave swapped bytes in the member.
    if (transfer.IsReading())
        indices = indexBytes;
    transfer.Align();
    transfer.Transfer(skin, "m_Skin");
    // The two geometry forms exclude each other: a layout with per-channel arrays has no
    // m_VertexData field.
    if (geometry == Geometry::kPerChannelArrays)
    {
        transfer.Transfer(vertices, "m_Vertices");
        transfer.Transfer(uv, "m_UV");
        transfer.Transfer(uv1, "m_UV1");
        transfer.Transfer(tangents, "m_Tangents");
        transfer.Transfer(normals, "m_Normals");
        transfer.Transfer(colors, "m_Colors");
    }
    else
    {
        // Unlike the indices, the vertex block is swapped in place, since it is transferred from
        // the member itself.
        if (swap)
            vertexData.SwapBytes();
        transfer.Transfer(vertexData, "m_VertexData");
        // Swapping a second time restores host order. Without it, a test that writes the same
        // object again, or compares it later, would work with reversed values.
        if (swap)
            vertexData.SwapBytes();
    }
    transfer.Align();
    // With kAbsent neither branch runs, so the layout goes straight from the vertex data to the
    // bounds.
    if (compressedForm == Compressed::kCurrent)
        transfer.Transfer(compressed, "m_CompressedMesh");
    else if (compressedForm == Compressed::kWithoutUVInfo)
    {
        // The wrapper is transferred under the same field name as the current form, so the reader
        // finds m_CompressedMesh with fewer children.
        StoredCompressedMeshWithoutUVInfo old;
        old.data = compressed;
        transfer.Transfer(old, "m_CompressedMesh");
    }
    transfer.Transfer(bounds, "m_LocalAABB");
    transfer.Transfer(usage, "m_MeshUsageFlags");
    transfer.Transfer(bakedConvex, "m_BakedConvexCollisionMesh");
    // A byte array can end at any offset, such as after five bytes, so padding is needed before
    // the next count.
    transfer.Align();
    transfer.Transfer(bakedTriangles, "m_BakedTriangleCollisionMesh");
    transfer.Align();
}
IMPLEMENT_TRANSFER_PASSES(StoredMesh)

// One array of each record, for the stream form of the records alone.
struct RecordHolder
{
    DECLARE_TRANSFER_PASSES()
    static const char* GetTypeString() { return "Records"; }
    std::vector<Matrix4x4f> poses;
    std::vector<SubMesh> subMeshes;
    std::vector<MeshBlendShape> shapes;
    std::vector<BoneInfluence> skin;
    std::vector<BlendShapeVertex> vertices;
};
template<class TransferFunction>
void RecordHolder::Transfer(TransferFunction& transfer)
{
    // Each array writes its element count even when it is empty, and the size checks rely on that.
    // The poses come first so that the matrix test finds its floats right after the first count.
    transfer.Transfer(poses, "poses");
    transfer.Transfer(subMeshes, "subMeshes");
    transfer.Transfer(shapes, "shapes");
    transfer.Transfer(skin, "skin");
    transfer.Transfer(vertices, "vertices");
}
IMPLEMENT_TRANSFER_PASSES(RecordHolder)

const bool kMeshFileByteOrders[] = {false, true};

// A serialized file holding the object as a mesh (path ID 1), written in the byte order.
template<TransferPassTarget T>
std::vector<uint8_t> MeshFileOf(T& object, bool bigEndian)
{
    // The object is stored under the mesh class ID whatever T is; that is what lets a StoredMesh
    // be loaded as a real mesh. Failures are reported with EXPECT because the fatal ASSERT forms
    // cannot be used in a function that returns a value.
    SerializedFileWriter writer(SerializedFile::kNewestFormatVersion, bigEndian);
    EXPECT_TRUE(writer.AddObject(1, ClassIDs::Mesh, object)) << writer.GetError();
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(writer.Write(bytes)) << writer.GetError();
    return bytes;
}

// Reads the file's mesh with the pass the reader picks; answers whether it read by name.
bool ReadMeshFile(const std::vector<uint8_t>& bytes, Mesh& mesh)
{
    // Given up through Release at the end. A failed open gets there too, because ADD_FAILURE
    // records the failure without returning.
    SerializedFile* file = new SerializedFile();
    // The entries are all null: these files are opened without any resource image.
    ResourceImage* images[SerializedFile::kResourceImageCount] = {};
    // Stays false when the file does not open, so a false answer means a direct read only if no
    // failure was recorded.
    bool byName = false;
    if (file->OpenFromCacher(std::make_unique<MemoryCacheReader>(bytes), images, 0, 0, -1) == SerializedFile::kOpenOk)
        file->ReadObject(1, 0, false, nullptr, &byName, mesh);
    else
        ADD_FAILURE() << "the file does not open";
    file->Release();
    return byName;
}

// What the mesh's write pass put in the stream, read back field by field.
void ReadWhatTheMeshWrote(Mesh& mesh, StoredMesh& stored, uint32_t flags = kTransferNone)
{
    // The tree must come from the same mesh and the same flags as the data, since it is the only
    // description by which the bytes are read. Fields that StoredMesh lacks are skipped by name.
    TypeTree tree;
    GenerateTypeTree(mesh, tree, flags);
    std::vector<uint8_t> data;
    // A failed ASSERT leaves only this helper, not the calling test, whose later checks then run
    // on whatever the stored object held before.
    ASSERT_TRUE(WriteObjectToVector(mesh, data, flags));
    ASSERT_TRUE(ReadObjectByNameFromVector(stored, data, tree, flags));
}

// The counts are compared first and fatally, because the loop uses one index for both meshes.
void ExpectSameSubMeshes(const Mesh& actual, const Mesh& expected)
{
    ASSERT_EQ(actual.GetSubMeshCount(), expected.GetSubMeshCount());
    for (uint32_t i = 0; i < actual.GetSubMeshCount(); ++i)
    {
        const SubMesh& a = actual.GetSubMesh(i);
        const SubMesh& e = expected.GetSubMesh(i);
        EXPECT_EQ(a.firstByte, e.firstByte) << i;
        EXPECT_EQ(a.indexCount, e.indexCount) << i;
        EXPECT_EQ(a.topology, e.topology) << i;
        EXPECT_EQ(a.firstVertex, e.firstVertex) << i;
        EXPECT_EQ(a.vertexCount, e.vertexCount) << i;
        EXPECT_EQ(a.localAABB, e.localAABB) << i;
    }
}
}

using MeshSerializationTest = MeshTest;

// Round-trips the full sample mesh and compares it part by part, so a failure points to the field
// that was lost.
TEST_F(MeshSerializationTest, PlainMeshComesBackTheSameFromEitherByteOrder)
{
    FillSampleMesh(*mesh);
    const std::vector<uint8_t> little = MeshFileOf(*mesh, false);
    const std::vector<uint8_t> big = MeshFileOf(*mesh, true);
    // Guards the loop below: if the byte order had no effect on the file, the big-endian case
    // would prove nothing.
    EXPECT_NE(little, big);
    for (bool bigEndian : kMeshFileByteOrders)
    {
        SCOPED_TRACE(bigEndian ? "big-endian file" : "little-endian file");
        Mesh* back = CreateMeshObject();
        // Created just before the read, so that the entries checked afterwards come from loading
        // and not from building the mesh.
        LogCapture log;
        // Byte order alone does not make a layout differ, so the big-endian file must also load
        // without matching by name.
        EXPECT_FALSE(ReadMeshFile(bigEndian ? big : little, *back)) << "the layout is the running one";
        EXPECT_TRUE(log.entries.empty());
        EXPECT_STREQ(back->GetName(), "sample");
        ExpectSameSubMeshes(*back, *mesh);
        EXPECT_EQ(ReadIndices(*back), ReadIndices(*mesh));
        EXPECT_EQ(back->GetAvailableChannels(), mesh->GetAvailableChannels());
        // Equal channel masks show only that the same channels exist; this table adds the
        // component count needed to compare their contents.
        const struct
        {
            int channel;
            uint8_t dimension;
        } channels[] = {{kVertexChannelPosition, 3}, {kVertexChannelNormal, 3}, {kVertexChannelTangent, 4},
                        {kVertexChannelTexCoord0, 2}, {kVertexChannelTexCoord2, 3}, {kVertexChannelColor, 4}};
        for (const auto& c : channels)
            EXPECT_EQ(ReadChannelFloats(*back, c.channel, c.dimension), ReadChannelFloats(*mesh, c.channel, c.dimension)) << c.channel;

        const dynamic_array<BoneInfluence>& skin = back->GetSharedData().m_Skin;
        const dynamic_array<BoneInfluence>& skinBefore = mesh->GetSharedData().m_Skin;
        ASSERT_EQ(skin.size(), skinBefore.size());
        // A byte comparison covers the weights and bone indices together; the size check before it
        // keeps the range valid for both arrays.
        EXPECT_EQ(std::memcmp(skin.data(), skinBefore.data(), skin.size() * sizeof(BoneInfluence)), 0);
        const dynamic_array<Matrix4x4f>& poses = back->GetSharedData().m_BindPose;
        ASSERT_EQ(poses.size(), 2u);
        EXPECT_EQ(poses[0].GetPosition(), Vector3f(5, 6, 7));

        const BlendShapeData& shapes = back->GetBlendShapeData();
        ASSERT_EQ(shapes.vertices.size(), 2u);
        EXPECT_EQ(shapes.vertices[1].index, 4u);
        ASSERT_EQ(shapes.shapes.size(), 4u);
        EXPECT_TRUE(shapes.shapes[3].hasNormals && shapes.shapes[3].hasTangents);
        EXPECT_EQ(shapes.shapes[2].vertexCount, 2u);
        ASSERT_EQ(shapes.channels.size(), 2u);
        EXPECT_STREQ(shapes.channels[1].name.c_str(), "blink");
        EXPECT_EQ(shapes.channels[1].nameHash, 22u);
        // The second channel starts at frame 2 and has two frames, so it covers shapes 2 and 3,
        // the last of the four. The full weights run parallel to the shapes, hence four of them.
        EXPECT_EQ(shapes.channels[1].frameIndex, 2);
        EXPECT_EQ(shapes.channels[1].frameCount, 2);
        ASSERT_EQ(shapes.fullWeights.size(), 4u);
        EXPECT_EQ(shapes.fullWeights[0], 50.0f);

        EXPECT_TRUE(back->GetBoneNameHashes().empty());
        EXPECT_EQ(back->GetBounds(), mesh->GetBounds());
        EXPECT_EQ(back->GetMeshUsageFlags(), 2);
        EXPECT_TRUE(back->IsReadable());
    }
}

// Looks first at the raw stored fields, then at a reloaded mesh, then at a clone, because the
// compression level affects files but must not cost a clone any precision.
TEST_F(MeshSerializationTest, CompressedMeshStoresOnlyItsPackedFormAndClonesStayExact)
{
    FillSampleMesh(*mesh);
    mesh->SetMeshCompression(2);

    // Filled with leftovers beforehand, so the empty results below show that the fields were
    // really read as empty and not merely left alone.
    StoredMesh stored;
    stored.SetIndices({1, 2, 3});
    stored.skin.resize(2);
    stored.bakedConvex = {1};
    ReadWhatTheMeshWrote(*mesh, stored);
    EXPECT_TRUE(stored.indices.empty());
    EXPECT_TRUE(stored.skin.empty());
    EXPECT_EQ(stored.vertexData.GetVertexCount(), 0u);
    EXPECT_EQ(stored.vertexData.GetDataSize(), 0u);
    // Eighteen packed numbers at three per position are six vertices, in line with the six skin
    // entries expected after loading.
    EXPECT_EQ(stored.compressed.m_Vertices.m_NumItems, 18u);
    EXPECT_EQ(stored.compressed.m_Vertices.m_BitSize, 16);
    EXPECT_TRUE(stored.bakedConvex.empty());
    EXPECT_TRUE(stored.bakedTriangles.empty());

    const std::vector<float> exact = ReadChannelFloats(*mesh, kVertexChannelPosition, 3);
    for (bool bigEndian : kMeshFileByteOrders)
    {
        SCOPED_TRACE(bigEndian ? "big-endian file" : "little-endian file");
        Mesh* back = CreateMeshObject();
        LogCapture log;
        ReadMeshFile(MeshFileOf(*mesh, bigEndian), *back);
        EXPECT_TRUE(log.entries.empty());
        EXPECT_EQ(back->GetMeshCompression(), 2);
        EXPECT_EQ(ReadIndices(*back), ReadIndices(*mesh));
        const std::vector<float> positions = ReadChannelFloats(*back, kVertexChannelPosition, 3);
        EXPECT_NE(positions, exact) << "positions are quantised";
        ASSERT_EQ(positions.size(), exact.size());
        // Sixteen bits give 65535 steps across a value range, so the tolerance is one step over a
        // range of 13 units, about 0.0002.
        for (size_t i = 0; i < exact.size(); ++i)
            EXPECT_NEAR(positions[i], exact[i], 13.0f / 65535.0f);
        // The plain skin array was empty in the stream, so these six entries must have been
        // rebuilt from the packed data.
        EXPECT_EQ(back->GetSharedData().m_Skin.size(), 6u);
        ExpectSameSubMeshes(*back, *mesh);
    }

    // Cloning writes and reads the plain fields.
    StoredMesh cloned;
    // With this flag the mesh writes its plain arrays despite its compression level: 18 bytes are
    // nine 16-bit indices, and the packed positions stay empty.
    ReadWhatTheMeshWrote(*mesh, cloned, kTransferLiveCopy);
    EXPECT_EQ(cloned.indices.size(), 18u);
    EXPECT_EQ(cloned.compressed.m_Vertices.m_NumItems, 0u);
    Mesh* clone = CreateMeshObject();
    ASSERT_TRUE(CopySerialized(*mesh, *clone));
    // Exact equality is intended here; a clone that went through the packed form would show
    // quantised positions.
    EXPECT_EQ(ReadChannelFloats(*clone, kVertexChannelPosition, 3), exact);
    EXPECT_EQ(clone->GetMeshCompression(), 2);
}

// Loads damaged packed data into a mesh that already has geometry, to show that the old geometry
// survives while the plain fields still change.
TEST_F(MeshSerializationTest, CorruptCompressedMeshKeepsTheGeometryAndTheRestLoads)
{
    FillSampleMesh(*mesh);
    const std::vector<float> positions = ReadChannelFloats(*mesh, kVertexChannelPosition, 3);
    const std::vector<uint16_t> indices = ReadIndices(*mesh);

    StoredMesh stored;
    stored.name = "broken";
    stored.compression = 1;
    const float nine[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    // Nine floats with a stride of 12 bytes make three positions.
    stored.compressed.m_Vertices.PackFrom(nine, 3, 12, 3, 16, false);
    const float four[4] = {0, 0.5f, 0, 0.5f};
    // Four floats with a stride of 8 bytes make two normals of two components, one fewer than the
    // positions, so the packed counts disagree.
    stored.compressed.m_Normals.PackFrom(four, 2, 8, 2, 8, false);
    stored.bounds = AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6));
    stored.usage = 4;
    for (bool bigEndian : kMeshFileByteOrders)
    {
        LogCapture log;
        // The same mesh is loaded in both rounds; the second also shows that the first rejection
        // left its geometry intact.
        ReadMeshFile(MeshFileOf(stored, bigEndian), *mesh);
        EXPECT_EQ(log.Count("Corrupt compressed mesh"), 1u);
        EXPECT_EQ(log.entries.size(), 1u);
        EXPECT_EQ(ReadChannelFloats(*mesh, kVertexChannelPosition, 3), positions);
        EXPECT_EQ(ReadIndices(*mesh), indices);
        // The name is stored before the packed data, the bounds and usage flags after it, so these
        // checks show that reading continues at the right place.
        EXPECT_STREQ(mesh->GetName(), "broken");
        EXPECT_EQ(mesh->GetBounds(), stored.bounds);
        EXPECT_EQ(mesh->GetMeshUsageFlags(), 4);
    }
}

TEST_F(MeshSerializationTest, LayoutWithoutTheCompressedMeshLoadsNoGeometry)
{
    StoredMesh stored;
    // Announces packed geometry while the field that would hold it is left out, so the mesh has
    // nothing to build vertices from.
    stored.compression = 1;
    stored.compressedForm = StoredMesh::Compressed::kAbsent;
    // The submesh has zero counts and so fits into a mesh without data, which is why an empty log
    // can be expected.
    stored.subMeshes.resize(1);
    stored.subMeshes[0].topology = kPrimitiveTriangles;
    LogCapture log;
    EXPECT_TRUE(ReadMeshFile(MeshFileOf(stored, false), *mesh));
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(mesh->GetVertexCount(), 0u);
    EXPECT_STREQ(mesh->GetName(), "stored");
}

TEST_F(MeshSerializationTest, CompressedDataWithoutChannelInfoHoldsTwoTextureSets)
{
    MakeMesh(3, {0, 1, 2});
    const float uv0[] = {0, 0, 1, 0, 1, 1};
    const float uv1[] = {0.5f, 0.25f, 0.75f, 0.5f, 0, 1};
    mesh->SetUV(0, uv0, 2, 3);
    mesh->SetUV(1, uv1, 2, 3);
    StoredMesh stored;
    stored.compression = 1;
    stored.compressedForm = StoredMesh::Compressed::kWithoutUVInfo;
    stored.compressed.BuildFromMesh(*mesh, GetMeshCompressionBitSizes(1));
    // Three vertices with two sets of two components give 3 * 2 * 2 = 12 packed numbers.
    ASSERT_EQ(stored.compressed.m_UV.m_NumItems, 12u);
    for (bool bigEndian : kMeshFileByteOrders)
    {
        Mesh* back = CreateMeshObject();
        LogCapture log;
        EXPECT_TRUE(ReadMeshFile(MeshFileOf(stored, bigEndian), *back));
        EXPECT_TRUE(log.entries.empty());
        // The stored data does not say which sets exist, so both must follow from the amount: 12
        // numbers over three vertices are four per vertex, two sets of two.
        EXPECT_EQ(back->GetAvailableChannels(), kVertexChannelMaskPosition | kVertexChannelMaskTexCoord0 | kVertexChannelMaskTexCoord1);
        const std::vector<float> first = ReadChannelFloats(*back, kVertexChannelTexCoord0, 2);
        const std::vector<float> second = ReadChannelFloats(*back, kVertexChannelTexCoord1, 2);
        for (size_t i = 0; i < 6; ++i)
        {
            EXPECT_NEAR(first[i], uv0[i], 1e-4f);
            EXPECT_NEAR(second[i], uv1[i], 1e-4f);
        }
        EXPECT_EQ(ReadIndices(*back), (std::vector<uint16_t>{0, 1, 2}));
    }
}

TEST_F(MeshSerializationTest, PerChannelArraysOfVersionFiveBecomeVertexChannels)
{
    struct LegacyCase
    {
        const char* name;
        // Element counts of the stored arrays. They may be shorter than the vertex count, as with
        // two texture coordinates for four vertices.
        size_t vertices, normals, uv, uv1, tangents, colors;
        // A channel is expected as soon as its array holds one element, even if that does not
        // cover the vertices.
        uint32_t expectedChannels;
    };
    const LegacyCase cases[] = {
        {"4 vertices, 4 normals, 2 uvs", 4, 4, 2, 0, 0, 0,
         kVertexChannelMaskPosition | kVertexChannelMaskNormal | kVertexChannelMaskTexCoord0},
        {"3 vertices, 1 colour, 3 tangents, 3 second uvs", 3, 0, 0, 3, 3, 1,
         kVertexChannelMaskPosition | kVertexChannelMaskColor | kVertexChannelMaskTexCoord1 | kVertexChannelMaskTangent},
    };
    for (const LegacyCase& c : cases)
    {
        StoredMesh stored;
        stored.version = 5;
        stored.geometry = StoredMesh::Geometry::kPerChannelArrays;
        for (size_t i = 0; i < c.vertices; ++i)
            stored.vertices.emplace_back(float(i), 1.0f, 2.0f);
        for (size_t i = 0; i < c.normals; ++i)
            stored.normals.emplace_back(0.0f, 1.0f, 0.0f);
        // The values differ by vertex, (0.5, 1) and then (0.5, 2), so that a shifted or repeated
        // element would show.
        for (size_t i = 0; i < c.uv; ++i)
            stored.uv.emplace_back(0.5f, float(i + 1));
        for (size_t i = 0; i < c.uv1; ++i)
            stored.uv1.emplace_back(float(i + 1), 0.25f);
        for (size_t i = 0; i < c.tangents; ++i)
            stored.tangents.emplace_back(1.0f, 0.0f, 0.0f, -1.0f);
        for (size_t i = 0; i < c.colors; ++i)
            stored.colors.emplace_back(1, 2, 3, 4);
        stored.SetIndices({0, 1, 2});
        stored.subMeshes.resize(1);
        // Three indices and three vertices lie within the data of both cases, so loading has no
        // submesh to report.
        stored.subMeshes[0].indexCount = 3;
        stored.subMeshes[0].topology = kPrimitiveTriangles;
        stored.subMeshes[0].vertexCount = 3;
        for (bool bigEndian : kMeshFileByteOrders)
        {
            SCOPED_TRACE(std::string(c.name) + (bigEndian ? ", big-endian" : ", little-endian"));
            Mesh* back = CreateMeshObject();
            LogCapture log;
            EXPECT_TRUE(ReadMeshFile(MeshFileOf(stored, bigEndian), *back));
            EXPECT_TRUE(log.entries.empty());
            ASSERT_EQ(back->GetVertexCount(), c.vertices);
            EXPECT_EQ(back->GetAvailableChannels(), c.expectedChannels);
            EXPECT_EQ(back->GetVertexData().GetChannel(kVertexChannelPosition).format, kVertexFormatFloat32);
            const std::vector<float> positions = ReadChannelFloats(*back, kVertexChannelPosition, 3);
            // The x of each position was set to its vertex number: with four vertices, float 9 is
            // the last x and must be 3, and float 11 is its z.
            EXPECT_EQ(positions[3 * (c.vertices - 1)], float(c.vertices - 1));
            EXPECT_EQ(positions[3 * (c.vertices - 1) + 2], 2.0f);
            EXPECT_EQ(ReadIndices(*back), (std::vector<uint16_t>{0, 1, 2}));
            if (c.uv != 0)
            {
                // Vertices past the stored texture coordinates keep the channel default.
                EXPECT_EQ(ReadChannelFloats(*back, kVertexChannelTexCoord0, 2), (std::vector<float>{0.5f, 1, 0.5f, 2, 0, 0, 0, 0}));
            }
            if (c.tangents != 0)
            {
                // Float 7 is the w of the second tangent, so this checks that the fourth component
                // and the four-float spacing both survive.
                EXPECT_EQ(ReadChannelFloats(*back, kVertexChannelTangent, 4)[7], -1.0f);
            }
            if (c.colors != 0)
            {
                // GetColors32 fills a buffer owned by the caller, so it is sized to one colour per
                // vertex beforehand.
                std::vector<ColorRGBA32> colors(c.vertices);
                back->GetColors32(colors.data());
                EXPECT_EQ(colors[0], ColorRGBA32(1, 2, 3, 4)) << "the bytes keep their order in either byte order";
                EXPECT_EQ(colors[1], ColorRGBA32(255, 255, 255, 255)) << "no stored colour: white";
            }
        }
    }
}

TEST_F(MeshSerializationTest, SubMeshesOfVersionOneTakeTheirTopologyFromTheStripFlag)
{
    const struct
    {
        uint32_t isTriStrip;
        // The value 7 shows that any non-zero flag means a strip, not just 1.
        int32_t topology;
    } cases[] = {{1, kPrimitiveTriangleStrip}, {0, kPrimitiveTriangles}, {7, kPrimitiveTriangleStrip}};
    for (const auto& c : cases)
    {
        StoredMesh stored;
        stored.subMeshesV1 = true;
        stored.oldSubMeshes.resize(1);
        stored.oldSubMeshes[0].isTriStrip = c.isTriStrip;
        stored.oldSubMeshes[0].localAABB = AABB(Vector3f(1, 1, 1), Vector3f(2, 2, 2));
        for (bool bigEndian : kMeshFileByteOrders)
        {
            Mesh* back = CreateMeshObject();
            ReadMeshFile(MeshFileOf(stored, bigEndian), *back);
            ASSERT_EQ(back->GetSubMeshCount(), 1u);
            EXPECT_EQ(back->GetSubMesh(0).topology, c.topology) << c.isTriStrip;
            // The bounds are stored after the converted field, so a wrong size for the flag would
            // shift them.
            EXPECT_EQ(back->GetSubMesh(0).localAABB, stored.oldSubMeshes[0].localAABB);
        }
    }
}

// A submesh with a bad range is emptied but keeps its place in the list, so the numbers of the
// others do not change.
TEST_F(MeshSerializationTest, SubMeshesOutsideTheLoadedDataAreReportedAndLoadEmpty)
{
    StoredMesh stored;
    stored.name = "ranges";
    // The resize has to come first, because it provides the memory that the positions are copied
    // into.
    ASSERT_TRUE(stored.vertexData.Resize(3, kVertexChannelMaskPosition, 0, kDefaultStreamMasks, GetDefaultVertexFormatTable()));
    const float positions[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9.5f};
    // Position is the only channel, so nine packed floats fill the three vertices exactly, with no
    // gaps between them.
    std::memcpy(stored.vertexData.GetDataPtr(), positions, sizeof(positions));
    stored.SetIndices({0, 1, 2, 0, 1, 5});
    auto subMesh = [](uint32_t firstByte, uint32_t indexCount, uint32_t firstVertex, uint32_t vertexCount) {
        SubMesh s;
        s.topology = kPrimitiveTriangles;
        s.firstByte = firstByte;
        s.indexCount = indexCount;
        s.firstVertex = firstVertex;
        s.vertexCount = vertexCount;
        return s;
    };
    // The index buffer has 12 bytes. The second entry starts at byte 6 and reads 0, 1, 5. The
    // third would end at 8 + 10 * 2 = 28, and the fourth at vertex 2 + 5 = 7 of 3. In the last,
    // 0x80000001 * 2 wraps to 2 in 32 bits, and adding 0xFFFFFFFE wraps to 0, which would pass for
    // a valid end; the check has to use wider arithmetic.
    stored.subMeshes = {subMesh(0, 3, 0, 3),           // inside
                        subMesh(6, 3, 0, 3),           // index 5 of 3 vertices
                        subMesh(8, 10, 0, 3),          // past the index buffer
                        subMesh(0, 3, 2, 5),           // vertex range past the vertices
                        subMesh(0xFFFFFFFE, 0x80000001u, 0, 0)}; // sizes that overflow 32 bits
    for (bool bigEndian : kMeshFileByteOrders)
    {
        Mesh* back = CreateMeshObject();
        LogCapture log;
        ReadMeshFile(MeshFileOf(stored, bigEndian), *back);
        // One report for each of the four bad entries and none for the first.
        EXPECT_EQ(log.entries.size(), 4u);
        ASSERT_EQ(back->GetSubMeshCount(), 5u);
        EXPECT_EQ(back->GetSubMesh(0).indexCount, 3u);
        EXPECT_EQ(back->GetSubMesh(0).vertexCount, 3u);
        for (uint32_t i = 1; i < 5; ++i)
        {
            EXPECT_EQ(back->GetSubMesh(i).indexCount, 0u) << i;
            EXPECT_EQ(back->GetSubMesh(i).firstByte, 0u) << i;
            EXPECT_EQ(back->GetSubMesh(i).vertexCount, 0u) << i;
        }
        // Only the submesh records are cleared; the index buffer keeps its contents, including the
        // 5 that has no vertex.
        EXPECT_EQ(ReadIndices(*back), (std::vector<uint16_t>{0, 1, 2, 0, 1, 5}));
        EXPECT_EQ(ReadChannelFloats(*back, kVertexChannelPosition, 3), std::vector<float>(positions, positions + 9));
    }
}

TEST_F(MeshSerializationTest, BakedCollisionBytesAreReadPastAndDropped)
{
    StoredMesh stored;
    // Five and three bytes are not multiples of four, so reading past both arrays also exercises
    // the padding behind them.
    stored.bakedConvex = {1, 2, 3, 4, 5};
    stored.bakedTriangles = {9, 9, 9};
    stored.usage = 6;
    stored.bounds = AABB(Vector3f(1, 0, 0), Vector3f(1, 1, 1));
    for (bool bigEndian : kMeshFileByteOrders)
    {
        Mesh* back = CreateMeshObject();
        LogCapture log;
        ReadMeshFile(MeshFileOf(stored, bigEndian), *back);
        EXPECT_TRUE(log.entries.empty());
        EXPECT_EQ(back->GetMeshUsageFlags(), 6);
        EXPECT_EQ(back->GetBounds(), stored.bounds);
        StoredMesh written;
        // Starts non-empty, so that finding the field empty proves the mesh wrote an empty array.
        written.bakedConvex = {7};
        written.bakedTriangles = {7};
        ReadWhatTheMeshWrote(*back, written);
        EXPECT_TRUE(written.bakedConvex.empty());
        EXPECT_TRUE(written.bakedTriangles.empty());
        EXPECT_EQ(written.usage, 6);
    }
}

TEST(MeshRecords, StreamFormsHaveTheirSizesAndMatricesGoRowByRow)
{
    // Each record alone: the stream holds the element count, then the record.
    const struct
    {
        const char* name;
        // Size of one element in the stream without its count. A SubMesh has five four-byte fields
        // and a box of six floats: 5 * 4 + 24 = 44.
        size_t bytes;
        // The lambdas below capture nothing, which is what allows them to convert to a plain
        // function pointer.
        void (*fill)(RecordHolder&);
    } cases[] = {
        {"Matrix4x4f", 64, [](RecordHolder& h) { h.poses.resize(1); }},
        {"SubMesh", 44, [](RecordHolder& h) { h.subMeshes.resize(1); }},
        {"MeshBlendShape", 12, [](RecordHolder& h) { h.shapes.resize(1); }},
        {"BoneInfluence", 32, [](RecordHolder& h) { h.skin.resize(1); }},
        {"BlendShapeVertex", 40, [](RecordHolder& h) { h.vertices.resize(1); }},
    };
    for (const auto& c : cases)
    {
        RecordHolder holder;
        c.fill(holder);
        std::vector<uint8_t> data;
        ASSERT_TRUE(WriteObjectToVector(holder, data));
        // The holder has five arrays, each with a four-byte count, so one SubMesh gives 20 + 44 =
        // 64 bytes in total.
        EXPECT_EQ(data.size(), 5 * 4 + c.bytes) << c.name;
    }

    RecordHolder holder;
    Matrix4x4f pose;
    pose.SetIdentity();
    // Three different translation values make each position in the stream recognisable.
    pose.SetPosition(Vector3f(5, 6, 7));
    holder.poses.push_back(pose);
    std::vector<uint8_t> data;
    ASSERT_TRUE(WriteObjectToVector(holder, data));
    float stored[16];
    // Skips the four-byte count of the poses; the sixteen floats of the single matrix follow
    // directly.
    std::memcpy(stored, data.data() + 4, sizeof(stored));
    EXPECT_EQ(stored[3], 5.0f);  // e03
    EXPECT_EQ(stored[7], 6.0f);  // e13
    EXPECT_EQ(stored[11], 7.0f); // e23
    // This separates the two possible orders: going column by column, element 12 would be e03 and
    // hold 5.
    EXPECT_EQ(stored[12], 0.0f); // e30

    RecordHolder back;
    ASSERT_TRUE(ReadObjectFromVector(back, data, kTransferNone));
    ASSERT_EQ(back.poses.size(), 1u);
    // Reading must turn the rows back into the matrix's own arrangement in memory, so whole
    // objects are compared.
    EXPECT_EQ(std::memcmp(&back.poses[0], &pose, sizeof(pose)), 0);
}

TEST(MeshRecords, BlendShapeChannelsAreFoundByTheirExactName)
{
    BlendShapeData data;
    // With no channels at all the lookup answers -1, the same as for an unknown name.
    EXPECT_EQ(data.GetChannelIndex("smile"), -1);
    // The name "smile" is added twice on purpose; the lookup below must answer 0, the first match,
    // and not 2.
    for (const char* name : {"smile", "blink", "smile"})
    {
        MeshBlendShapeChannel channel;
        channel.name.Assign(name, kMemGeometry);
        data.channels.push_back(channel);
    }
    // The misses differ from a stored name only in case or by a trailing space, which rules out
    // loose or prefix matching.
    const struct
    {
        const char* name;
        int32_t index;
    } cases[] = {{"smile", 0}, {"blink", 1}, {"Smile", -1}, {"", -1}, {"smile ", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(data.GetChannelIndex(c.name), c.index) << c.name;
}

TEST_F(MeshSerializationTest, TypeTreeDescribesBothGeometryFormsWithTheirVersionsAndAlignment)
{
    // The description must be the same at both levels: compression changes which fields are
    // filled, not which fields exist.
    for (uint8_t compression : {0, 2})
    {
        mesh->SetMeshCompression(compression);
        TypeTree tree;
        GenerateTypeTree(*mesh, tree);
        const TypeTreeIterator root = tree.Root();
        EXPECT_STREQ(root.TypeString(), "Mesh");
        EXPECT_EQ(root.Node().m_Version, 8);
        std::vector<std::string> names;
        for (TypeTreeIterator child = root.FirstChild(); !child.IsNull(); child = child.NextSibling())
            names.push_back(child.NameString());
        // The order is checked along with the names, because a direct read follows it without
        // looking names up.
        EXPECT_EQ(names, (std::vector<std::string>{"m_Name", "m_SubMeshes", "m_Shapes", "m_BindPose", "m_BoneNameHashes",
                                                   "m_RootBoneNameHash", "m_MeshCompression", "m_IsReadable", "m_KeepVertices",
                                                   "m_KeepIndices", "m_IndexBuffer", "m_Skin", "m_VertexData", "m_CompressedMesh",
                                                   "m_LocalAABB", "m_MeshUsageFlags", "m_BakedConvexCollisionMesh",
                                                   "m_BakedTriangleCollisionMesh"}));
        // The path goes through the array to its element node, which is where the record's version
        // is kept.
        const TypeTreeIterator subMesh = FindChildByPath(root, "m_SubMeshes.Array.data");
        ASSERT_FALSE(subMesh.IsNull());
        EXPECT_EQ(subMesh.Node().m_Version, 2);
        // Alignment is marked on the field it follows. Among the one-byte flags only the last,
        // m_KeepIndices, is checked for it, as padding comes after the whole run.
        for (const char* aligned : {"m_KeepIndices", "m_IndexBuffer", "m_VertexData", "m_BakedConvexCollisionMesh",
                                    "m_BakedTriangleCollisionMesh"})
            EXPECT_NE(FindChildByPath(root, aligned).Node().m_MetaFlag & kAlignBytesFlag, 0u) << aligned;
        EXPECT_STREQ(FindChildByPath(root, "m_CompressedMesh.m_Vertices").TypeString(), "PackedBitVector");
        EXPECT_STREQ(FindChildByPath(root, "m_BindPose.Array.data.e23").TypeString(), "float");
    }
}

namespace
{
struct KeepCase
{
    // Used both in failure messages and as the name suffix of the test case, so it must be unique
    // and free of spaces.
    const char* name;
    bool readable, keepVertices, keepIndices;
    // What must still be in CPU memory once loading has finished.
    bool expectVertices, expectIndices;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const KeepCase& c, std::ostream* os) { *os << c.name; }
}

class MeshLoadTrim : public MeshGpuTest, public ::testing::WithParamInterface<KeepCase>
{
};

// The flags travel through the file: they are set on the source mesh, and the loaded one has only
// what it read.
TEST_P(MeshLoadTrim, AfterLoadingOnlyWhatTheFlagsAskForStaysOnTheCpu)
{
    const KeepCase& c = GetParam();
    MakeMesh(3, {0, 1, 2});
    mesh->SetIsReadable(c.readable);
    mesh->SetKeepVertices(c.keepVertices);
    mesh->SetKeepIndices(c.keepIndices);
    const std::vector<uint8_t> file = MeshFileOf(*mesh, false);
    // Produced directly instead of through CreateMeshObject, so the test itself decides when
    // PostLoad runs.
    Mesh* loaded = static_cast<Mesh*>(ProduceObject(ClassIDs::Mesh, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(loaded, nullptr);
    ReadMeshFile(file, *loaded);
    // Must follow the read, since the decision about what to keep needs both the loaded flags and
    // the loaded data.
    loaded->PostLoad(kPostLoadFromFile);
    EXPECT_EQ(loaded->HasVertexData(), c.expectVertices);
    EXPECT_EQ(!loaded->GetIndexBuffer().empty(), c.expectIndices);
    // The count must outlast the vertex data, so it stays 3 even where the data is gone.
    EXPECT_EQ(loaded->GetVertexCount(), 3u);
}

// A readable mesh keeps both buffers although neither keep flag is set; without readability, each
// keep flag preserves only its own buffer.
INSTANTIATE_TEST_SUITE_P(Cases, MeshLoadTrim,
                         ::testing::Values(KeepCase{"Readable", true, false, false, true, true},
                                           KeepCase{"NotReadable", false, false, false, false, false},
                                           KeepCase{"NotReadableKeepsIndices", false, false, true, false, true},
                                           KeepCase{"NotReadableKeepsVertices", false, true, false, true, false}),
                         [](const ::testing::TestParamInfo<KeepCase>& info) { return std::string(info.param.name); });
