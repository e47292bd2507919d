// Mesh colliders and the cooking behind them: the collision triangles taken from a mesh (strips,
// welding, refused topologies), the shared or private cooked mesh by scale, the concave mesh a moving
// body cannot carry, hits that name the source triangle and the cooked bytes of a large mesh.
#include <cmath>
#include <vector>

#include "PhysicsTestSupport.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Physics/CollisionMeshCooking.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/Player/LoadingServices.h"
#include "Tests/Support/ReferenceRecorder.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// The helpers build meshes in code, so the tests know the number of every vertex and triangle.
// MakeGrid goes through MakeMesh, and MeshColliderOn puts the result on an object.
class MeshColliders : public PhysicsTest
{
protected:
    // A mesh of the positions with one submesh per index list, of the topology given for it.
    static Mesh& MakeMesh(const std::vector<Vector3f>& positions, const std::vector<std::pair<std::vector<uint16_t>, int32_t>>& submeshes)
    {
        auto* mesh = static_cast<Mesh*>(ProduceObject(ClassIDs::Mesh, 0, kMemBaseObject, kCreateObjectDefault));
        mesh->SetName("Shape");
        mesh->SetVertices(positions.data(), static_cast<uint32_t>(positions.size()));
        // The submeshes have to exist before the loop below fills them by index.
        mesh->SetSubMeshCount(static_cast<uint32_t>(submeshes.size()), false);
        for (size_t i = 0; i < submeshes.size(); ++i)
            mesh->SetIndices16(submeshes[i].first.data(), static_cast<uint32_t>(submeshes[i].first.size()), static_cast<uint32_t>(i), submeshes[i].second);
        mesh->RecalculateBounds();
        return *mesh;
    }
    // A square grid of n x n vertices and 2 (n - 1)² triangles over [0, n - 1] in x and z, flat unless
    // the vertex in the middle is raised by 1.
    static Mesh& MakeGrid(int n, bool raisedMiddle = false)
    {
        std::vector<Vector3f> positions;
        std::vector<uint16_t> indices;
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x)
                positions.emplace_back(static_cast<float>(x), raisedMiddle && x == n / 2 && z == n / 2 ? 1.0f : 0.0f, static_cast<float>(z));
        // Row by row, two triangles to a cell, so cell (x, z) owns triangles 2 (z (n - 1) + x) and
        // the next one. The test of the hit's face number relies on this order.
        for (int z = 0; z + 1 < n; ++z)
            for (int x = 0; x + 1 < n; ++x)
            {
                // The index has to fit 16 bits, which allows n up to 256.
                const auto at = [n](int cx, int cz) { return static_cast<uint16_t>(cz * n + cx); };
                // For n = 5 and cell (2, 1) this gives 7, 12, 8 and 8, 12, 13. Both triangles are
                // wound to face up, towards the rays cast down at the grid.
                indices.insert(indices.end(), {at(x, z), at(x, z + 1), at(x + 1, z), at(x + 1, z), at(x, z + 1), at(x + 1, z + 1)});
            }
        return MakeMesh(positions, {{indices, kPrimitiveTriangles}});
    }
    MeshCollider& MeshColliderOn(GameObject& object, Mesh& mesh)
    {
        // The collider is added without a mesh and gets its shape when the mesh is set, so a test
        // that cares about scale or body prepares those first.
        MeshCollider& collider = Add<MeshCollider>(object, ClassIDs::MeshCollider);
        collider.SetMesh(mesh.GetInstanceID());
        return collider;
    }
};

TEST_F(MeshColliders, CollisionDataWeldsPositionsTurnsStripsIntoTrianglesAndRefusesOtherTopologies)
{
    // Vertex 4 repeats vertex 1's position (as a vertex with another normal would).
    const std::vector<Vector3f> positions{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    dynamic_array<Vector3f> vertices(kMemTempAlloc);
    dynamic_array<uint16_t> indices(kMemTempAlloc), remap(kMemTempAlloc);
    // The strip reads as (0, 1, 2), then (1, 2, 3) with its winding turned to (2, 1, 3), then (2,
    // 3, 3) and (3, 3, 4), which repeat a vertex and have no area.
    Mesh& strip = MakeMesh(positions, {{{0, 1, 2, 3, 3, 4}, kPrimitiveTriangleStrip}});
    ASSERT_TRUE(ExtractCollisionData(strip, vertices, indices, remap));
    EXPECT_EQ(vertices.size(), 4u) << "the repeated position is one collision vertex";
    // remap leads from a source vertex to its collision vertex; two sources at one position share
    // the target.
    EXPECT_EQ(remap[4], remap[1]);
    ASSERT_EQ(indices.size(), 6u) << "two triangles, the degenerate ones dropped";
    // Written through remap because the numbering of the collision vertices is not what is tested;
    // the triangles and their winding are.
    EXPECT_EQ((std::vector<uint16_t>(indices.begin(), indices.end())),
              (std::vector<uint16_t>{remap[0], remap[1], remap[2], remap[2], remap[1], remap[3]}));

    struct Refused
    {
        int32_t topology;
        const char* name;
        bool keepQuads;
    };
    for (const Refused& c : {Refused{kPrimitiveQuads, "Quads", true}, Refused{kPrimitiveLines, "Lines", false}})
    {
        // The first submesh is a good one: the message has to name submesh 1, and one bad submesh
        // refuses the whole mesh.
        Mesh& mesh = MakeMesh(positions, {{{0, 1, 2}, kPrimitiveTriangles}, {{0, 1, 3, 2}, c.topology}});
        LogCapture log;
        EXPECT_FALSE(ExtractCollisionData(mesh, vertices, indices, remap)) << c.name;
        ASSERT_EQ(log.messages.size(), 1u) << c.name;
        const std::string expected = std::string("Failed to extract collision data: Submesh 1 uses unsupported primitive type \"") + c.name +
                                     "\". Please use either \"TriangleStrip\" or \"Triangles\".";
        // rfind from position 0 matches at the start or not at all, so this tests the prefix and
        // leaves the rest of the message open.
        EXPECT_EQ(log.messages[0].rfind(expected, 0), 0u) << log.messages[0];
        // Just the quads get the extra hint about the import setting; for lines it would be no
        // help.
        EXPECT_EQ(log.messages[0].find("Keep Quads") != std::string::npos, c.keepQuads) << log.messages[0];
    }
}

TEST_F(MeshColliders, APlainScaleSharesTheCookedMeshWhileShearAndMirrorsCookAPrivateCopy)
{
    Mesh& grid = MakeGrid(4);
    struct Case
    {
        const char* name;
        Vector3f parentScale;
        Vector3f childScale;
        float childTurn; // about y, degrees
        bool shared;
    };
    // A scale followed by a turn, both on the child, is still a plain scale along the mesh's own
    // axes. When the parent stretches x after the child has turned by 45 degrees, the axes no
    // longer stay at right angles, and no scale and rotation can express that. The mirror is a
    // negative scale, which also gets its own copy.
    const Case cases[] = {
        {"Unscaled", Vector3f(1, 1, 1), Vector3f(1, 1, 1), 0.0f, true},
        {"Scaled and turned", Vector3f(1, 1, 1), Vector3f(2, 1, 1), 45.0f, true},
        {"Sheared", Vector3f(2, 1, 1), Vector3f(1, 1, 1), 45.0f, false},
        {"Mirrored", Vector3f(1, 1, 1), Vector3f(-1, 1, 1), 0.0f, false},
    };
    for (const Case& c : cases)
    {
        GameObject& parent = MakeObject("Parent", Vector3f(0.0f, 0.0f, 0.0f));
        QueryTransform(parent)->SetLocalScale(c.parentScale);
        GameObject& child = MakeObject("Child", Vector3f(0.0f, 0.0f, 0.0f), QueryTransform(parent));
        QueryTransform(child)->SetLocalScale(c.childScale);
        // A quaternion takes half the angle, in radians: degrees x pi / 360, so 45 degrees gives
        // about 0.393.
        const float half = c.childTurn * 3.14159265f / 360.0f;
        QueryTransform(child)->SetLocalRotation(Quaternionf(0.0f, std::sin(half), 0.0f, std::cos(half)));
        // Comes after the scale and the turn, so the choice between shared and private is made
        // with the final transform.
        MeshCollider& collider = MeshColliderOn(child, grid);
        ASSERT_NE(collider.GetShape(), nullptr) << c.name;
        EXPECT_EQ(collider.UsesSharedMesh(), c.shared) << c.name;
        EXPECT_EQ(collider.GetShape()->getGeometryType(), kKitGeometryTriangleMesh) << c.name;
    }
}

TEST_F(MeshColliders, AConcaveMeshOnAMovingBodyReportsAfterTheStepAndAppearsOnceTheBodyIsKinematic)
{
    // The raised vertex in the middle keeps the grid from being flat.
    Mesh& grid = MakeGrid(3, true);
    GameObject& object = MakeObject("Terrain", Vector3f(0.0f, 0.0f, 0.0f));
    Rigidbody& body = AddBody(object);
    body.SetUseGravity(false);
    MeshCollider& collider = MeshColliderOn(object, grid);
    // The body moves and the mesh isn't convex, so the collider is there but has no shape.
    EXPECT_EQ(collider.GetShape(), nullptr);
    LogCapture log;
    EXPECT_TRUE(log.messages.empty()) << "the report waits for the step";
    Step();
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0].rfind("Non-convex MeshCollider with non-kinematic Rigidbody is no longer supported in Quarn 5.\n", 0), 0u);
    EXPECT_NE(log.messages[0].find("Terrain"), std::string::npos) << "it names where the collider sits";
    // A second step must not repeat the report, although the collider is still without a shape.
    Step();
    EXPECT_EQ(log.messages.size(), 1u) << "once";
    // The switch makes the shape at once, with no step in between, and attaches it to the body's
    // actor.
    body.SetIsKinematic(true);
    ASSERT_NE(collider.GetShape(), nullptr);
    EXPECT_EQ(collider.GetShape()->getGeometryType(), kKitGeometryTriangleMesh);
    EXPECT_EQ(collider.GetShape()->getActor(), body.GetActor());

    // Convex, it can move.
    body.SetIsKinematic(false);
    // Moving again, the body can't carry the triangle mesh. Making the collider convex brings the
    // shape back, this time as a hull.
    collider.SetConvex(true);
    ASSERT_NE(collider.GetShape(), nullptr);
    EXPECT_EQ(collider.GetShape()->getGeometryType(), kKitGeometryConvexMesh);
}

TEST_F(MeshColliders, AHitNamesTheSourceTriangleAndTheShapeGoesWithItsMesh)
{
    Mesh& grid = MakeGrid(5);
    GameObject& object = MakeObject("Floor", Vector3f(0.0f, 0.0f, 0.0f));
    MeshCollider& collider = MeshColliderOn(object, grid);
    ASSERT_NE(collider.GetShape(), nullptr);
    // Cell (2, 1) is triangles 2 x (1 x 4 + 2) and the one after it; its first triangle covers the
    // corner near (2, 1).
    RaycastHit hit;
    // Inside the cell the ray is at (0.2, 0.2). The diagonal is where the two add up to 1, and 0.4
    // is below it, in the first triangle.
    ASSERT_TRUE(Manager().RaycastClosest(Ray(Vector3f(2.2f, 5.0f, 1.2f), Vector3f(0.0f, -1.0f, 0.0f)), hit, -1, 10.0f));
    EXPECT_EQ(hit.collider, &collider);
    EXPECT_EQ(hit.faceID, 12u);
    EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
    // Here the ray is at (0.8, 0.8), which adds up to 1.6, past the diagonal and so in the second
    // triangle.
    ASSERT_TRUE(Manager().RaycastClosest(Ray(Vector3f(2.8f, 5.0f, 1.8f), Vector3f(0.0f, -1.0f, 0.0f)), hit, -1, 10.0f));
    EXPECT_EQ(hit.faceID, 13u);

    // The collider itself lives on and still has the mesh's id; it has to let go of a shape whose
    // data is gone.
    DestroyObjectChecked(&grid, false);
    EXPECT_EQ(collider.GetShape(), nullptr) << "a collider whose mesh is gone has no shape";
}

TEST_F(MeshColliders, CookedBytesOfALargeMeshAreExactlyWhatTheCookingWroteAndLoadBack)
{
    // 2 x 71 x 71 triangles, and 72 x 72 = 5184 vertices, which 16-bit indices can hold.
    Mesh& big = MakeGrid(72); // 10 082 triangles
    std::vector<uint8_t> bytes;
    CookMeshToBytes(big, false, 0, bytes);
    // The stream starts with 16 bytes and no buffer from outside, so it must grow during the
    // cooking.
    MemoryStream stream(nullptr, 16);
    ASSERT_TRUE(CookMesh(big, false, Matrix4x4f::identity, 0, stream));
    EXPECT_GT(stream.GetCapacity(), 16u) << "the stream grew as the cooking wrote";
    // The same mesh is cooked twice, once to a vector and once to the stream, and the lengths must
    // agree. The capacity of the stream is larger than what was written, so only the written
    // length will do.
    ASSERT_EQ(bytes.size(), stream.GetWrittenLength());
    EXPECT_EQ(bytes.capacity(), bytes.size()) << "no trailing capacity";
    // The flag says which kind of mesh the bytes hold, and the untyped result has to be cast to
    // that kind: false is a triangle mesh.
    void* loaded = CreateKitMeshFromMemory(false, bytes.data(), bytes.size());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(static_cast<KitTriangleMesh*>(loaded)->getNbTriangles(), 10082u);
    // The mesh belongs to the caller, who has to release it.
    static_cast<KitTriangleMesh*>(loaded)->release();
    const uint8_t garbage[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(CreateKitMeshFromMemory(false, garbage, sizeof(garbage)), nullptr) << "bytes that are not a cooked mesh";
}
// A stored mesh carries its cooked collision shapes in its last two arrays; the writer leaves them
// empty, so the test puts bytes there itself.
std::vector<uint8_t> MeshBytesWithBakedConvex(Mesh& mesh, const std::vector<uint8_t>& convex)
{
    std::vector<uint8_t> data;
    EXPECT_TRUE(WriteObjectToVector(mesh, data));
    // The two empty arrays: a zero count each.
    EXPECT_GE(data.size(), 8u);
    // Cuts off the two counts of 4 bytes each; the arrays are then written again, the convex one
    // first.
    data.resize(data.size() - 8);
    const auto count = [&data](uint32_t n) {
        // Lowest byte first: a count of 6 becomes 6, 0, 0, 0.
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<uint8_t>(n >> (8 * i)));
    };
    count(static_cast<uint32_t>(convex.size()));
    data.insert(data.end(), convex.begin(), convex.end());
    // The next count has to start at a multiple of 4. Six bytes after an aligned count take two
    // zeros; the count itself stays 6.
    while (data.size() % 4 != 0)
        data.push_back(0);
    // The second array, for the triangle shape, stays empty.
    count(0);
    return data;
}

TEST_F(MeshColliders, BakedConvexBytesLoadAsTheMeshsShapeAndBytesThatAreNoMeshLeaveTheCookingToTheFlags)
{
    // The raised middle matters: the hull of a flat grid would have no volume.
    Mesh& source = MakeGrid(3, true);
    std::vector<uint8_t> cooked;
    CookMeshToBytes(source, true, 0, cooked);
    ASSERT_FALSE(cooked.empty());
    const uint8_t garbage[6] = {1, 2, 3, 4, 5, 6};
    struct Case
    {
        const char* what;
        std::vector<uint8_t> baked;
        int32_t usage;
        bool shapeAfterRead;
    };
    // The first case can get its shape from the bytes alone, as no flag asks for cooking. The
    // second has bytes that can't be used, so its shape has to come from the flag.
    const std::vector<Case> cases = {
        {"cooked bytes, no usage flags", cooked, 0, true},
        {"bytes that are no mesh, convex asked for", std::vector<uint8_t>(garbage, garbage + 6), 2, false},
    };
    for (const Case& c : cases)
    {
        // Set before the mesh is written: the loaded mesh learns its flags from the data.
        source.SetMeshUsageFlags(c.usage);
        const std::vector<uint8_t> data = MeshBytesWithBakedConvex(source, c.baked);
        auto* loaded = static_cast<Mesh*>(ProduceObject(ClassIDs::Mesh, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_TRUE(ReadObjectFromVector(*loaded, data)) << c.what;
        // Read before the loading step below, so a shape found here was made from the stored bytes
        // and not cooked.
        EXPECT_EQ(loaded->GetCollisionShapes().HasShape(MeshCollisionShapeFactory::kConvexShape), c.shapeAfterRead) << c.what;
        EXPECT_FALSE(loaded->GetCollisionShapes().HasShape(MeshCollisionShapeFactory::kTriangleShape)) << c.what;
        // Here the flags are looked at and missing shapes are cooked, which is what gives the
        // second case its convex shape.
        loaded->PostLoadOnLoadingThread();
        EXPECT_TRUE(loaded->GetCollisionShapes().HasShape(MeshCollisionShapeFactory::kConvexShape))
            << c.what << ": the baked shape is kept, or the flags cooked one";
        DestroyObjectChecked(loaded, false);
    }
}
} // namespace


// The unused-asset walk's markings of the box and mesh colliders: the physic material, then (a mesh
// collider) the mesh.
TEST_F(MeshColliders, TheUnusedAssetMarkingsReportTheMaterialThenTheMesh)
{
    const UnusedAssetTraceFunction markBox = GetUnusedAssetTraceFunction(ClassIDs::BoxCollider);
    const UnusedAssetTraceFunction markMesh = GetUnusedAssetTraceFunction(ClassIDs::MeshCollider);
    ASSERT_NE(markBox, nullptr) << "the box collider class installs its marking";
    ASSERT_NE(markMesh, nullptr) << "the mesh collider class installs its marking";
    GameObject& object = MakeObject("Marked", Vector3f(0.0f, 0.0f, 0.0f));
    BoxCollider& box = AddBox(object);
    // The material is just a number here: the marking reports the id that is set, whether or not a
    // material stands behind it.
    box.SetMaterial(601);
    Mesh& mesh = MakeGrid(3);
    GameObject& other = MakeObject("Marked mesh", Vector3f(10.0f, 0.0f, 0.0f));
    MeshCollider& meshCollider = MeshColliderOn(other, mesh);
    meshCollider.SetMaterial(602);

    ReferenceRecorder boxMarks;
    EXPECT_TRUE(markBox(box, boxMarks));
    EXPECT_EQ(boxMarks.marked, std::vector<int32_t>{601});
    ReferenceRecorder meshMarks;
    EXPECT_TRUE(markMesh(meshCollider, meshMarks));
    // The order counts, as the lists are compared whole: the material's id, then the mesh's.
    EXPECT_EQ(meshMarks.marked, (std::vector<int32_t>{602, mesh.GetInstanceID()}));

    // Another class is left to its remapping pass.
    ReferenceRecorder none;
    // Each function is handed a collider of the other's class. It must answer false and mark
    // nothing, since a partial marking would be reported twice.
    EXPECT_FALSE(markBox(meshCollider, none));
    EXPECT_FALSE(markMesh(box, none));
    EXPECT_TRUE(none.marked.empty());
}
