// The camera values of tree billboards and the expansion of billboard instances into batch vertices
// and index pairs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "CameraTestSupport.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Renderers/TreeBillboards.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"

namespace
{
// Cameras come from the shared camera fixture; this one adds a way to aim them before their
// billboard values are read.
class TreeBillboardTest : public CameraTest
{
protected:
    // Turns the direction pair into a rotation and stores it on the Transform of the camera's own
    // game object, so the camera's matrices follow from it. The two vectors must not be parallel,
    // as no rotation could then be derived. A failed conversion is reported, but the camera is
    // still returned.
    Camera& MakeLookingCamera(const Vector3f& forward, const Vector3f& up)
    {
        Camera& camera = MakeCamera();
        auto* transform = static_cast<Transform*>(camera.GetGameObject().FindComponentOfClass(ClassIDs::Transform));
        Quaternionf rotation;
        EXPECT_TRUE(LookRotationToQuaternion(forward, up, rotation));
        transform->SetRotation(rotation);
        return camera;
    }
};

// Reads one number back from the block: a negative component asks for a single-float property, 0
// to 3 for one part of a four-float vector. A missing property yields NAN, which fails the
// equality, near and range checks alike, so an absent value cannot pass for 0.
float TreeBillboardTestFloat(const MaterialPropertyBlock& block, const char* name, int component)
{
    const float* value = block.Find(PropertyIDForName(name), 1, component < 0 ? 1 : 4);
    return value == nullptr ? NAN : value[component < 0 ? 0 : component];
}
} // namespace

// A camera looking straight down has no horizontal right direction: the tangent is the first column
// of its inverse view matrix. Horizontal cameras get a unit horizontal tangent and an angle within
// 0 to 2 pi.
TEST_F(TreeBillboardTest, CameraVectorsFollowTheViewDirection)
{
    {
        // World Z serves as up here because the usual Y axis is parallel to this view direction.
        Camera& down = MakeLookingCamera(Vector3f(0, -1, 0), Vector3f(0, 0, 1));
        MaterialPropertyBlock block;
        SetBillboardCameraVectors(block, down);
        const Matrix4x4f toWorld = down.GetCameraToWorldMatrix();
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(TreeBillboardTestFloat(block, "_BillboardTangent", i), toWorld.Get(i, 0), 1e-5f) << i;
        EXPECT_EQ(TreeBillboardTestFloat(block, "_BillboardTangent", 3), 0.0f);
    }
    // The last two directions are tilted and not of unit length, so they show that pitch does not
    // leak into the tangent.
    const Vector3f forwards[] = {Vector3f(0, 0, 1), Vector3f(1, 0, 0), Vector3f(0, 0, -1), Vector3f(-1, 0.5f, 0), Vector3f(0.3f, -0.2f, -1)};
    for (const Vector3f& forward : forwards)
    {
        SCOPED_TRACE(testing::Message() << forward.x << "," << forward.y << "," << forward.z);
        Camera& camera = MakeLookingCamera(forward, Vector3f(0, 1, 0));
        MaterialPropertyBlock block;
        SetBillboardCameraVectors(block, camera);
        const float tx = TreeBillboardTestFloat(block, "_BillboardTangent", 0);
        const float tz = TreeBillboardTestFloat(block, "_BillboardTangent", 2);
        EXPECT_EQ(TreeBillboardTestFloat(block, "_BillboardTangent", 1), 0.0f);
        EXPECT_NEAR(tx * tx + tz * tz, 1.0f, 1e-5f);
        // The normal is the tangent turned a quarter about the up axis.
        EXPECT_NEAR(TreeBillboardTestFloat(block, "_BillboardNormal", 0), tz, 1e-5f);
        EXPECT_NEAR(TreeBillboardTestFloat(block, "_BillboardNormal", 2), -tx, 1e-5f);
        const float angle = TreeBillboardTestFloat(block, "_CameraXZAngle", -1);
        EXPECT_GE(angle, 0.0f);
        EXPECT_LT(angle, 2.0f * float(M_PI));
        // Cosine and sine together fix the quadrant, which either alone would leave open. A
        // tangent of (1, 0, 0) would mean cosine 0 and sine -1, so the angle has to be 3/2 pi,
        // about 4.71, and not -pi/2.
        EXPECT_NEAR(std::cos(angle), tz, 1e-5f);
        EXPECT_NEAR(std::sin(angle), -tx, 1e-5f);
    }
}

// Two instances of a quad mesh and one of a triangle pair: indices in pairs offset by the running
// base, vertices carrying each instance's values; an instance naming no mesh is skipped.
TEST(TreeBillboardBatch, InstancesExpandIntoVerticesAndOffsetIndexPairs)
{
    const float quadUV[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    const uint16_t quadIndices[6] = {0, 1, 2, 0, 2, 3};
    const float pairUV[6] = {0.5f, 0, 1, 1, 0, 1};
    // Four indices are a whole number of pairs but not of triangles, so they must be copied pair
    // by pair.
    const uint16_t pairIndices[4] = {0, 1, 2, 2};
    const TreeBillboardMeshView quad{quadUV, 4, quadIndices, 6};
    const TreeBillboardMeshView pair{pairUV, 3, pairIndices, 4};
    const TreeBillboardMeshView odd{pairUV, 3, pairIndices, 3};
    const TreeBillboardMeshView* table[3] = {&quad, &pair, &odd};

    // An instance is eight floats: a position, the packed word and four data values.
    const auto record = [](std::vector<float>& out, float x, uint32_t meshIndex, float extra) {
        // The mesh index sits in the top 8 bits. Mesh 1 gives 0x01001234, and the low 24 bits have
        // to reach the vertices unchanged.
        const uint32_t packed = (meshIndex << 24) | 0x1234u;
        float packedFloat;
        // Copying the bytes keeps the exact bit pattern, where a numeric conversion to float would
        // change it.
        std::memcpy(&packedFloat, &packed, 4);
        for (float value : {x, 2.0f, 3.0f, packedFloat, extra, extra + 1, extra + 2, extra + 3})
            out.push_back(value);
    };
    std::vector<float> instances;
    record(instances, 1.0f, 0, 10.0f);
    record(instances, 5.0f, 7, 20.0f); // no such mesh
    record(instances, 2.0f, 1, 30.0f);
    record(instances, 6.0f, 2, 40.0f); // odd index count
    record(instances, 3.0f, 0, 50.0f);

    // Sized exactly for the three instances that expand: 4 + 3 + 4 vertices and 6 + 4 + 6 indices.
    std::vector<TreeBillboardBatchVertex> vertices(11);
    std::vector<uint16_t> indices(16, 0xFFFFu);
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    // The indices start at base vertex 100. The instance data's length is given in floats, 40 for
    // the five records, not in instances.
    const int written = AppendBillboardInstances(vertices.data(), indices.data(), 100, table, 3, instances.data(), instances.size(),
                                                 vertexCount, indexCount);
    EXPECT_EQ(written, 3);
    EXPECT_EQ(vertexCount, 11u);
    EXPECT_EQ(indexCount, 16u);
    uint32_t countedVertices = 0;
    uint32_t countedIndices = 0;
    // Counting has to skip the same instances as appending, or buffers sized by it would not fit.
    EXPECT_EQ(CountBillboardInstances(table, 3, instances.data(), instances.size(), countedVertices, countedIndices), 3);
    EXPECT_EQ(countedVertices, 11u);
    EXPECT_EQ(countedIndices, 16u);
    // The bases are 100, 104 and 107: each expanded instance moves the base on by its own vertex
    // count, and skipped ones leave it alone.
    const std::vector<uint16_t> expected = {100, 101, 102, 100, 102, 103, 104, 105, 106, 106, 107, 108, 109, 107, 109, 110};
    EXPECT_EQ(indices, expected);
    EXPECT_EQ(vertices[0].position[0], 1.0f);
    EXPECT_EQ(vertices[2].texCoord[0], 1.0f);
    EXPECT_EQ(vertices[2].texCoord[1], 1.0f);
    EXPECT_EQ(vertices[4].position[0], 2.0f);
    EXPECT_EQ(vertices[4].texCoord[0], 0.5f);
    EXPECT_EQ(vertices[4].packed, (1u << 24) | 0x1234u);
    // Vertex 6 is the last of the three from the second expanded instance, whose data runs from 30
    // to 33.
    EXPECT_EQ(vertices[6].data[3], 33.0f);
    EXPECT_EQ(vertices[7].position[0], 3.0f);
    EXPECT_EQ(vertices[10].data[0], 50.0f);
}
