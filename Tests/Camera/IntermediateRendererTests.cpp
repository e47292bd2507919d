/*
 * Submits mesh renderers that exist outside any game object and checks how they are stored, culled
 * and dropped. A submission naming a camera goes into that camera's own list, and one with a null
 * camera goes into the render scene's list. The culling test registers a plain function on the
 * culling-finished hook, which copies what each camera saw into a global vector for the test to
 * compare afterwards. The two lists empty at different times: a camera's once it has rendered, the
 * scene's only when it is cleared explicitly, so the fixture clears it after each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CameraTestSupport.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Effects/IntermediateRenderer.h"
#include "Runtime/Camera/RenderScene.h"
#include "Runtime/Core/EngineHookTable.h"
#include "Runtime/Geometry/BoundsUtility.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"

namespace
{
// What each camera's culling found in the two intermediate renderer lists, by current camera.
struct IntermediateSighting
{
    const Camera* camera;
    std::vector<const BaseRenderer*> scene;
    std::vector<const BaseRenderer*> own;
};
// Global because the hook takes a bare function with no user pointer. It keeps its entries between
// tests, so a test that registers the recorder clears it first.
std::vector<IntermediateSighting> g_IntermediateSightings;

// Runs once per camera cull. Visible entries are indices into the node array of the same list, so
// each renderer is reached in two steps: the index first, then its node.
void IntermediateRecordSighting(const IndexList* visible, const RendererCullData* lists)
{
    IntermediateSighting sighting{GetCameraRegistry().GetCurrentCamera(), {}, {}};
    for (int32_t i = 0; i < visible[kSceneIntermediateRendererList].count; ++i)
        sighting.scene.push_back(lists[kSceneIntermediateRendererList].nodes[visible[kSceneIntermediateRendererList].indices[i]].renderer);
    for (int32_t i = 0; i < visible[kCameraIntermediateRendererList].count; ++i)
        sighting.own.push_back(lists[kCameraIntermediateRendererList].nodes[visible[kCameraIntermediateRendererList].indices[i]].renderer);
    g_IntermediateSightings.push_back(sighting);
}

class IntermediateRendererTest : public CameraTest
{
protected:
    void TearDown() override
    {
        // The list belongs to the render scene, not the fixture. Leftovers would break the exact
        // counts and positions that the tests expect.
        GetRenderScene()->ClearIntermediateRenderers();
        CameraTest::TearDown();
    }

    // A submission in front of a camera at the origin looking down +z.
    MeshIntermediateRendererWithDistanceSortingOrder* Submit(Mesh* mesh, int32_t layer, int32_t subMesh, Camera* camera,
                                                              uint16_t order = 0, const Vector3f& at = Vector3f(0.0f, 0.0f, 10.0f))
    {
        Matrix4x4f matrix;
        matrix.SetTranslation(at);
        // The box is given in local space, centre and extents, so with the default position the
        // world box is centred at (0, 0, 10). The 77, true and false come back in the first test
        // as material, cast shadows and receive shadows.
        return AddMeshIntermediateRendererWithDistanceSortingOrder(matrix, mesh, order, AABB(Vector3f(), Vector3f(1.0f, 1.0f, 1.0f)), 77,
                                                                   layer, true, false, subMesh, camera);
    }
};
} // namespace

// Layers outside 0 to 31 and sub-mesh indices outside the mesh's range both fall back to 0 instead
// of failing the submission. With two sub-meshes, index 1 is kept, while 2, equal to the count,
// becomes 0.
TEST_F(IntermediateRendererTest, SubmissionsNormaliseLayerAndSubMesh)
{
    Mesh& mesh = MakeMesh(2);
    struct Case
    {
        int32_t layer, subMesh;
        uint32_t storedLayer;
        int32_t storedSubMesh;
    } cases[] = {
        {40, 3, 0, 0}, {-1, -1, 0, 0}, {31, 1, 31, 1}, {5, 2, 5, 0},
    };
    for (const Case& c : cases)
    {
        auto* renderer = Submit(&mesh, c.layer, c.subMesh, nullptr, 9);
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->GetLayer(), c.storedLayer) << c.layer;
        EXPECT_EQ(renderer->GetLayerMask(), 1u << c.storedLayer);
        EXPECT_EQ(renderer->GetSubsetIndex(0), c.storedSubMesh) << c.subMesh;
        // There is one subset, and an index past it gives the same answer, as does the material
        // query with 4 below.
        EXPECT_EQ(renderer->GetSubsetIndex(5), c.storedSubMesh);
    }
    auto* renderer = Submit(&mesh, 3, 1, nullptr, 9);
    EXPECT_EQ(renderer->GetRendererType(), IntermediateRenderer::kIntermediateRendererType);
    EXPECT_EQ(renderer->GetMaterialCount(), 1);
    EXPECT_EQ(renderer->GetMaterial(4), 77);
    EXPECT_EQ(renderer->GetDistanceSortingOrder(), 9);
    EXPECT_TRUE(renderer->IsVisible());
    EXPECT_TRUE(renderer->CanBatch());
    EXPECT_EQ(renderer->GetCastShadows(), 1);
    EXPECT_FALSE(renderer->GetReceiveShadows());
    EXPECT_FALSE(renderer->IsTransformDirty());
    EXPECT_EQ(renderer->GetTransformInfo().worldAABB, AABB(Vector3f(0.0f, 0.0f, 10.0f), Vector3f(1.0f, 1.0f, 1.0f)));

    // The scene's collection lists each with its layer and bounds.
    const IntermediateRenderers& listed = GetRenderScene()->GetIntermediateRenderers();
    // Four submissions from the loop plus the one after it, so the latest is node 4.
    ASSERT_EQ(listed.GetCount(), 5u);
    EXPECT_EQ(listed.GetNodes()[0].layer, 0u);
    EXPECT_EQ(listed.GetNodes()[4].renderer, renderer);
    EXPECT_EQ(listed.GetNodes()[4].staticObjectIndex, -1);
    EXPECT_EQ(listed.GetBounds()[4], renderer->GetTransformInfo().worldAABB);

    // A null mesh is accepted: its sub-mesh index is kept and it draws and batches nothing.
    auto* meshless = Submit(nullptr, 0, 6, nullptr);
    EXPECT_EQ(meshless->GetSubsetIndex(0), 6);
    EXPECT_FALSE(meshless->CanBatch());
}

// The kind depends on the lengths of the matrix axes: 0 for unit lengths, 1 for equal lengths
// other than one, 2 for unequal ones. A mirror changes only a sign, so (-2, 2, 2) has lengths 2,
// 2, 2 and is kind 1.
TEST_F(IntermediateRendererTest, TheScaleIsClassifiedByAxisLengthsOnly)
{
    struct Case
    {
        Vector3f scale;
        int32_t kind;
    } cases[] = {
        {Vector3f(1.0f, 1.0f, 1.0f), 0},
        {Vector3f(-1.0f, 1.0f, 1.0f), 0}, // mirrored, no scale
        {Vector3f(2.0f, 2.0f, 2.0f), 1},
        {Vector3f(-2.0f, 2.0f, 2.0f), 1},
        {Vector3f(1.0f, 3.0f, 1.0f), 2},
    };
    for (const Case& c : cases)
    {
        Matrix4x4f matrix;
        matrix.SetScale(c.scale);
        auto* renderer = AddMeshIntermediateRendererWithDistanceSortingOrder(matrix, nullptr, 0, AABB(Vector3f(), Vector3f(1, 1, 1)), 0, 0,
                                                                             false, false, 0, nullptr);
        EXPECT_EQ(renderer->GetTransformInfo().transformType, c.kind) << c.scale.x << " " << c.scale.y;
        AABB expected;
        TransformAABB(AABB(Vector3f(), Vector3f(1, 1, 1)), matrix, expected);
        EXPECT_EQ(renderer->GetTransformInfo().worldAABB, expected);
    }
}

// Two renderers share the mesh, so destroying it has to reset the pointer in both, not just in
// one. Clearing the list afterwards must also work with the mesh gone.
TEST_F(IntermediateRendererTest, ARendererOutlivesItsMesh)
{
    Mesh& mesh = MakeMesh(1);
    auto* first = Submit(&mesh, 0, 0, nullptr);
    auto* second = Submit(&mesh, 0, 0, nullptr);
    DestroyObjectNow(&mesh);
    for (auto* renderer : {first, second})
    {
        EXPECT_EQ(renderer->GetMesh(), nullptr);
        EXPECT_FALSE(renderer->CanBatch());
    }
    GetRenderScene()->ClearIntermediateRenderers();
    EXPECT_EQ(GetRenderScene()->GetIntermediateRenderers().GetCount(), 0u);
}

TEST_F(IntermediateRendererTest, CameraSubmissionsAreDrawnByThatCameraOnceAndSceneOnesByAll)
{
    Camera& first = MakeCamera(0.0f, "First");
    Camera& second = MakeCamera(1.0f, "Second");
    Mesh& mesh = MakeMesh(1);
    auto* forFirst = Submit(&mesh, 0, 0, &first);
    auto* forAll = Submit(&mesh, 0, 0, nullptr);
    Submit(&mesh, 0, 0, nullptr, 0, Vector3f(0.0f, 0.0f, -50.0f)); // behind both cameras

    g_IntermediateSightings.clear();
    GetEngineHookTable()->sceneCullingFinished.Register(&IntermediateRecordSighting);
    Registry().RenderOnscreenCameras();
    Registry().RenderOnscreenCameras();
    // Unregistered before the first assertion, since a failing ASSERT returns from the test and
    // would leave the recorder on the hook.
    GetEngineHookTable()->sceneCullingFinished.Unregister(&IntermediateRecordSighting);

    // Two cameras over two rounds, in the order first, second, first, second. Entry 2 is therefore
    // the first camera's second render.
    ASSERT_EQ(g_IntermediateSightings.size(), 4u);
    const std::vector<const BaseRenderer*> none;
    // Holds only one renderer: the submission at z = -50 is in the scene's list too but must not
    // be reported visible.
    const std::vector<const BaseRenderer*> sceneWide{forAll};
    EXPECT_EQ(g_IntermediateSightings[0].camera, &first);
    EXPECT_EQ(g_IntermediateSightings[0].own, (std::vector<const BaseRenderer*>{forFirst}));
    EXPECT_EQ(g_IntermediateSightings[0].scene, sceneWide);
    EXPECT_EQ(g_IntermediateSightings[1].camera, &second);
    EXPECT_EQ(g_IntermediateSightings[1].own, none);
    EXPECT_EQ(g_IntermediateSightings[1].scene, sceneWide);
    EXPECT_EQ(g_IntermediateSightings[2].own, none) << "gone after the camera rendered";
    EXPECT_EQ(g_IntermediateSightings[2].scene, sceneWide) << "scene-wide ones last until the frame ends";
    EXPECT_EQ(first.GetIntermediateRenderers().GetCount(), 0u);

    // The player loop's end of frame takes the scene-wide ones.
    ASSERT_NE(GetPlayerLoopHooks().clearIntermediateRenderers, nullptr);
    GetPlayerLoopHooks().clearIntermediateRenderers();
    EXPECT_EQ(GetRenderScene()->GetIntermediateRenderers().GetCount(), 0u);
}
