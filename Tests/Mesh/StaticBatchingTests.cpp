// The static batching combine: vertices of many parts in one mesh, one sub-mesh of rebased indices
// per part, and the script records read into parts.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Mesh/SharedMeshData.h"
#include "Runtime/Mesh/StaticBatching.h"
#include "Tests/Mesh/MeshTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// The builders and readers the tests below share. A test makes its parts with MakePart, wraps each
// one through Part, combines them into a mesh from CreateMeshObject and reads the result back.
// Vertex values are simple functions of the vertex number, so an expected result can be worked out
// by hand.
class StaticBatchingTest : public MeshTest
{
protected:
    // A mesh of count vertices at (i, 0, 0), one triangle list sub-mesh over them, with uv0 (u, v) = (i, 2i)
    // of the given dimension (0: none) and normals (0, 0, 1) when asked.
    Mesh& MakePart(uint32_t count, int uvDimension, bool normals)
    {
        Mesh& part = *CreateMeshObject();
        std::vector<Vector3f> positions;
        for (uint32_t i = 0; i < count; ++i)
            positions.emplace_back(float(i), 0.0f, 0.0f);
        part.SetVertices(positions.data(), count);
        if (uvDimension != 0)
        {
            // Component k of vertex i is i * (k + 1), so with three components vertex 1 holds (1,
            // 2, 3).
            std::vector<float> uv;
            for (uint32_t i = 0; i < count; ++i)
                for (int k = 0; k < uvDimension; ++k)
                    uv.push_back(float(i) * float(k + 1));
            part.SetUV(0, uv.data(), uvDimension, count);
        }
        if (normals)
        {
            // The count stays the same and the normal channel is added. The channels already
            // present are or-ed in because the mask names the whole set wanted, positions and uv0
            // included.
            part.ResizeVertices(count, part.GetAvailableChannels() | kVertexChannelMaskNormal);
            for (uint32_t i = 0; i < count; ++i)
            {
                const float n[3] = {0.0f, 0.0f, 1.0f};
                std::memcpy(part.GetVertexData().GetChannelPointer(kVertexChannelNormal, i), n, sizeof(n));
            }
        }
        std::vector<uint32_t> indices;
        // Testing i + 2 < count stops before an incomplete triangle without subtracting from an
        // unsigned count. 40000 vertices give 39999 indices, the largest being 39998.
        for (uint32_t i = 0; i + 2 < count; i += 3)
            indices.insert(indices.end(), {i, i + 1, i + 2});
        // EXPECT and not ASSERT: the ASSERT macros return without a value, which a function
        // returning a reference cannot do.
        EXPECT_TRUE(part.SetIndices32(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles));
        return part;
    }

    // The instance keeps a pointer to the mesh, so the mesh has to outlive it. Fields not set here
    // keep the defaults of CombineInstance, and a test overrides the one it is about.
    static CombineInstance Part(Mesh& mesh, const Matrix4x4f& transform = Matrix4x4f::identity)
    {
        CombineInstance instance;
        instance.mesh = &mesh;
        instance.transform = transform;
        return instance;
    }

    static std::vector<float> ReadUV(const Mesh& combined, int set, int dimension)
    {
        // Tightly packed: component k of vertex v is at v * dimension + k, which is how the tests
        // index the result.
        std::vector<float> out(size_t(combined.GetVertexCount()) * dimension);
        combined.GetUV(set, out.data(), dimension);
        return out;
    }

    static Matrix4x4f Scale(float x, float y, float z)
    {
        Matrix4x4f m;
        m.SetIdentity();
        // Elements 0, 5 and 10 are the diagonal. One negative factor makes the determinant
        // negative, which is how a test builds a mirrored part.
        m[0] = x;
        m[5] = y;
        m[10] = z;
        return m;
    }
};
} // namespace

TEST_F(StaticBatchingTest, ALightmapScaleOffsetAddsASecondUVSetOverThatPart)
{
    Mesh& a = MakePart(3, 2, false);
    Mesh& b = MakePart(3, 2, false);
    CombineInstance parts[2] = {Part(a), Part(b)};
    // x and y scale, z and w offset: uv (1, 2) of vertex 1 becomes (0.25 + 0.5 * 1, 0 + 0.5 * 2) =
    // (0.75, 1).
    parts[0].lightmapScaleOffset = Vector4f(0.5f, 0.5f, 0.25f, 0.0f);
    Mesh& combined = *CreateMeshObject();
    ASSERT_TRUE(CombineVertices(parts, 2, "Combined", combined, true));

    EXPECT_EQ(combined.GetName(), std::string("Combined"));
    EXPECT_EQ(combined.GetVertexCount(), 6u);
    // A channel belongs to the whole mesh, so one part asking for a second set gives it to the
    // vertices of both parts.
    ASSERT_TRUE(combined.GetVertexData().HasChannel(kVertexChannelTexCoord1));
    EXPECT_FALSE(combined.GetVertexData().HasChannel(kVertexChannelTexCoord2));
    // uv0 of vertex i is (i, 2i).
    const std::vector<float> second = ReadUV(combined, 1, 2);
    EXPECT_EQ(second, (std::vector<float>{0.25f, 0.0f, 0.75f, 1.0f, 1.25f, 2.0f, // 0.25 + 0.5u, 0.5v
                                          0.0f, 0.0f, 1.0f, 2.0f, 2.0f, 4.0f})); // the other part's first set
    // Element 2 * 4 is the u of vertex 4, the second vertex of the second part, hence 1.
    EXPECT_EQ(ReadUV(combined, 0, 2)[2 * 4], 1.0f) << "the first set is copied as it is";
}

TEST_F(StaticBatchingTest, ChannelsMissingFromAPartGetDefaultsAndUVDimensionsWiden)
{
    Mesh& plain = MakePart(3, 2, false);
    Mesh& rich = MakePart(3, 3, true);
    // The temporary vector lives until the end of the full expression, so its data is still valid
    // during the call.
    rich.SetColors32(std::vector<ColorRGBA32>(3, ColorRGBA32(1, 2, 3, 4)).data(), 3);
    CombineInstance parts[2] = {Part(plain), Part(rich, Scale(2, 2, 2))};
    Mesh& combined = *CreateMeshObject();
    ASSERT_TRUE(CombineVertices(parts, 2, "c", combined, true));

    // Vertices 0 to 2 come from the plain part and 3 to 5 from the rich one, so index 4 below is
    // the rich part's second vertex.
    const std::vector<Vector3f> normals = ReadNormals(combined);
    ASSERT_EQ(normals.size(), 6u);
    EXPECT_EQ(normals[0], Vector3f(0, 1, 0)) << "a part without normals";
    EXPECT_EQ(normals[4], Vector3f(0, 0, 1)) << "uniform scale: divided by the scale, not renormalised";
    // The set takes the larger of the two dimensions, 2 and 3, so no part loses a component.
    EXPECT_EQ(combined.GetVertexData().GetChannel(kVertexChannelTexCoord0).dimension, 3);
    const std::vector<float> uv = ReadUV(combined, 0, 3);
    EXPECT_EQ(uv[1 * 3 + 2], 0.0f) << "the two-component part's third component";
    EXPECT_EQ(uv[4 * 3 + 2], 3.0f);
    std::vector<ColorRGBA32> colors(6);
    combined.GetColors32(colors.data());
    EXPECT_EQ(colors[0].r, 255) << "a part without colours is opaque white";
    EXPECT_EQ(colors[0].a, 255);
    EXPECT_EQ(colors[5].g, 2);
    std::vector<Vector3f> positions(6);
    combined.GetVertices(positions.data());
    EXPECT_EQ(positions[5], Vector3f(4, 0, 0)) << "the second part's third vertex, scaled by 2";
}

TEST_F(StaticBatchingTest, NonUniformScaleTransformsNormalsByTheInverseTranspose)
{
    Mesh& part = MakePart(3, 0, false);
    part.ResizeVertices(3, part.GetAvailableChannels() | kVertexChannelMaskNormal);
    const float n[3] = {0.6f, 0.8f, 0.0f};
    // Vertex 0 alone gets a known normal, and it is the one vertex the test reads back.
    std::memcpy(part.GetVertexData().GetChannelPointer(kVertexChannelNormal, 0), n, sizeof(n));
    CombineInstance parts[1] = {Part(part, Scale(2, 1, 1))};
    Mesh& combined = *CreateMeshObject();
    ASSERT_TRUE(CombineVertices(parts, 1, "c", combined, true));
    // (0.6 / 2, 0.8, 0) normalised.
    const Vector3f normal = ReadNormals(combined)[0];
    // (0.3, 0.8, 0) has a length of about 0.8544. Using the matrix itself would give (1.2, 0.8,
    // 0), about (0.832, 0.555) once normalised, so the two ways are easy to tell apart.
    EXPECT_NEAR(normal.x, 0.3511234f, 1e-5f);
    EXPECT_NEAR(normal.y, 0.9363292f, 1e-5f);
}

TEST_F(StaticBatchingTest, IndicesAreRebasedPerPartAndMirroredPartsAreReversed)
{
    Mesh& a = MakePart(6, 0, false);
    Mesh& b = MakePart(3, 0, false);
    CombineInstance parts[4] = {Part(a), Part(b, Scale(-1, 1, 1)), Part(b), Part(a)};
    parts[2].subMeshIndex = 5; // names no sub-mesh: skipped, its sub-mesh stays empty
    Mesh& combined = *CreateMeshObject();
    ASSERT_TRUE(CombineVertices(parts, 4, "c", combined, true));
    // 6 + 3 + 6: the skipped part adds no vertices either, so the last part starts at vertex 9.
    EXPECT_EQ(combined.GetVertexCount(), 15u);
    // With both flags false each part gets its own sub-mesh, and its base is the number of
    // vertices the parts before it added: 0, 6 and 9 here.
    ASSERT_TRUE(CombineIndices(parts, 4, combined, false, false));

    ASSERT_EQ(combined.GetSubMeshCount(), 4u);
    dynamic_array<int32_t> triangles(kMemTempAlloc);
    combined.GetTriangles(triangles, 1);
    // Triangle (0, 1, 2) is moved by 6 to (6, 7, 8) and then reversed, because mirroring flips the
    // winding and the face would otherwise point the other way.
    EXPECT_EQ(std::vector<int32_t>(triangles.begin(), triangles.end()), (std::vector<int32_t>{8, 7, 6}));
    // The empty sub-mesh keeps part i and sub-mesh i in step for the parts after it.
    EXPECT_EQ(combined.GetSubMesh(2).indexCount, 0u);
    combined.GetTriangles(triangles, 3);
    EXPECT_EQ(std::vector<int32_t>(triangles.begin(), triangles.end()), (std::vector<int32_t>{9, 10, 11, 12, 13, 14}));

    // Merged, with the parts' own vertex offsets.
    parts[1].vertexOffset = 100;
    Mesh& merged = *CreateMeshObject();
    // The mesh is given 200 vertices so that indices 100 to 102 name vertices that exist.
    merged.ResizeVertices(200, kVertexChannelMaskPosition);
    ASSERT_TRUE(CombineIndices(parts + 1, 1, merged, true, true));
    merged.GetTriangles(triangles, 0);
    EXPECT_EQ(std::vector<int32_t>(triangles.begin(), triangles.end()), (std::vector<int32_t>{102, 101, 100}));
}

TEST_F(StaticBatchingTest, SkinnedPartsMoveTheirBoneIndicesPastEarlierBindPoses)
{
    Mesh& a = MakePart(3, 0, false);
    Mesh& b = MakePart(3, 0, false);
    std::vector<BoneInfluence> skin(3);
    for (BoneInfluence& influence : skin)
    {
        influence.weight[0] = 1.0f;
        influence.boneIndex[0] = 1;
    }
    const Matrix4x4f poses[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
    a.SetSkin(skin.data(), 3);
    a.SetBindPoses(poses, 2);
    const uint32_t hashes[2] = {11, 22};
    a.SetBoneNameHashes(hashes, 2);
    a.SetRootBoneNameHash(77);
    b.SetSkin(skin.data(), 3);
    b.SetBindPoses(poses, 1);
    CombineInstance parts[2] = {Part(a), Part(b)};
    Mesh& combined = *CreateMeshObject();
    ASSERT_TRUE(CombineVertices(parts, 2, "c", combined, true));

    ASSERT_EQ(combined.GetSkin().size(), 6u);
    EXPECT_EQ(combined.GetSkin()[0].boneIndex[0], 1);
    EXPECT_EQ(combined.GetSkin()[3].boneIndex[0], 3) << "raised by the first part's two bind poses";
    EXPECT_EQ(combined.GetBindPoses().size(), 3u);
    // The second part has a bind pose but no name hashes, so a 0 is filled in and the hashes stay
    // parallel to the bind poses.
    EXPECT_EQ(std::vector<uint32_t>(combined.GetBoneNameHashes().begin(), combined.GetBoneNameHashes().end()),
              (std::vector<uint32_t>{11, 22, 0}));
    EXPECT_EQ(combined.GetRootBoneNameHash(), 77u);
}

TEST_F(StaticBatchingTest, ScriptRecordsResolveTheirMeshesAndTheIndexCombineUploadsKeepingIndices)
{
    Mesh& a = MakePart(3, 2, false);
    CombineVertexRecord vertexRecords[2] = {};
    vertexRecords[0].meshInstanceID = a.GetInstanceID();
    // An arbitrary value, showing that this field has no effect on the result.
    vertexRecords[0].ignored = 12345;
    vertexRecords[1].meshInstanceID = 999999; // resolves to nothing: skipped
    for (CombineVertexRecord& record : vertexRecords)
    {
        std::memcpy(record.transform, Matrix4x4f::identity.GetPtr(), sizeof(record.transform));
        // Scale 1 and offset 0, which leaves a uv as it is.
        const float identity[4] = {1, 1, 0, 0};
        std::memcpy(record.lightmapScaleOffset, identity, sizeof(identity));
        std::memcpy(record.realtimeLightmapScaleOffset, identity, sizeof(identity));
    }
    // Element 12 is the x translation, so vertex 1 at (1, 0, 0) ends up at (6, 0, 0).
    vertexRecords[0].transform[12] = 5.0f;
    Mesh* combined = InternalCombineVertices(vertexRecords, 2, "Batch");
    ASSERT_NE(combined, nullptr);
    EXPECT_EQ(combined->GetVertexCount(), 3u);
    std::vector<Vector3f> positions(3);
    combined->GetVertices(positions.data());
    EXPECT_EQ(positions[1], Vector3f(6, 0, 0));

    CombineIndexRecord indexRecords[1] = {};
    indexRecords[0].meshInstanceID = a.GetInstanceID();
    indexRecords[0].vertexOffset = 0;
    std::memcpy(indexRecords[0].transform, Matrix4x4f::identity.GetPtr(), sizeof(indexRecords[0].transform));
    InternalCombineIndices(indexRecords, 1, *combined);
    // After the upload the mesh is no longer readable, yet it is marked to keep its indices and
    // its sub-mesh still reports them.
    EXPECT_FALSE(combined->IsReadable());
    EXPECT_TRUE(combined->GetKeepIndices());
    EXPECT_EQ(combined->GetSubMesh(0).indexCount, 3u);
}

TEST_F(StaticBatchingTest, MoreVerticesThan16BitIndicesAddressAreRefused)
{
    Mesh& big = MakePart(40000, 0, false);
    CombineVertexRecord vertexRecords[2] = {};
    for (CombineVertexRecord& record : vertexRecords)
    {
        record.meshInstanceID = big.GetInstanceID();
        std::memcpy(record.transform, Matrix4x4f::identity.GetPtr(), sizeof(record.transform));
    }
    {
        // The block ends this capture before the second one below begins, so each message count
        // belongs to one call.
        LogCapture log;
        EXPECT_EQ(InternalCombineVertices(vertexRecords, 2, "TooBig"), nullptr);
        ASSERT_EQ(log.messages.size(), 1u);
        EXPECT_NE(log.messages[0].find("80000 vertices"), std::string::npos) << log.messages[0];
    }

    Mesh& combined = MakePart(6, 0, false);
    CombineIndexRecord indexRecords[2] = {};
    indexRecords[0].meshInstanceID = big.GetInstanceID();
    indexRecords[1].meshInstanceID = big.GetInstanceID();
    // The second part would reach index 40000 + 39998 = 79998, while a 16-bit index ends at 65535.
    indexRecords[1].vertexOffset = 40000;
    for (CombineIndexRecord& record : indexRecords)
        std::memcpy(record.transform, Matrix4x4f::identity.GetPtr(), sizeof(record.transform));
    LogCapture log;
    InternalCombineIndices(indexRecords, 2, combined);
    EXPECT_EQ(log.messages.size(), 1u);
    // The refusal has to come before any change: the old sub-mesh with its 6 indices is still
    // there, and the mesh has not been uploaded and made unreadable.
    EXPECT_EQ(combined.GetSubMeshCount(), 1u) << "the mesh is left as it was";
    EXPECT_EQ(combined.GetSubMesh(0).indexCount, 6u);
    EXPECT_TRUE(combined.IsReadable());
}
