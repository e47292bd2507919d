/*
 * Checks how mesh renderers join and leave the render scene, report visibility, compute bounds,
 * and store lightmap indices, sorting keys, material slots and static batch roots. The tests work
 * on one global render scene and pending list, which start empty for each test. A renderer that is
 * added or enabled on an active object only goes on the pending list; FlushPendingRendererUpdates
 * then gives it a scene handle, so tests that look at scene nodes flush first. Leaving the scene
 * by disabling, deactivating or destroying takes effect at once, without a flush.
 */
#include <gtest/gtest.h>

#include "RendererTestSupport.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/RendererBounds.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Effects/IntermediateRenderer.h"
#include "Runtime/Camera/PendingRendererUpdates.h"
#include "Runtime/Camera/RenderScene.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Renderers/RenderNodeBatching.h"
#include "Tests/Support/LogCapture.h"

TEST_F(RendererTest, TheRendererClassInstallsItsSeams)
{
    EXPECT_EQ(GetPendingRendererFlush(), &Renderer::FlushPendingSceneUpdates);
    // Intermediate renderers batch through the mesh renderers' batch drawing, which sees their mesh.
    EXPECT_NE(GetIntermediateBatchDrawer(), nullptr);
    Mesh& submitted = MakeMesh(1);
    IntermediateRenderer* intermediate = AddMeshIntermediateRendererWithDistanceSortingOrder(
        Matrix4x4f::identity, &submitted, 0, submitted.GetBounds(), 0, 0, false, false, 0, nullptr);
    RenderNodeMesh source;
    ASSERT_TRUE(GetRenderNodeMesh(intermediate, source));
    EXPECT_EQ(source.mesh, &submitted);
    // The intermediate renderer went into the global scene, so it is cleared here and plays no
    // part in the checks that follow.
    GetRenderScene()->ClearIntermediateRenderers();

    GameObject& gameObject = MakeObject();
    QueryTransform(gameObject)->SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
    AddMeshRenderer(gameObject).SetMesh(MakeMesh(1).GetInstanceID());
    AABB local;
    ASSERT_TRUE(GetRendererBoundsInLocalSpace(gameObject, local)) << "the bounds helpers can ask a renderer";
    // The one-triangle mesh spans 0 to 1 in x and y, so its centre is 0.5 and its extent, a half
    // size, is 0.5. The position must not show in the local box; the world box below adds it: 5 +
    // 0.5 = 5.5.
    EXPECT_FLOAT_EQ(local.center.x, 0.5f);
    EXPECT_FLOAT_EQ(local.extent.y, 0.5f);
    AABB world;
    ASSERT_TRUE(GetRendererWorldBounds(gameObject, world)) << "the bounds helpers can ask a renderer";
    EXPECT_FLOAT_EQ(world.center.x, 5.5f);
    EXPECT_FLOAT_EQ(world.extent.y, 0.5f);
    EXPECT_FLOAT_EQ(GetRendererWorldBounds(gameObject).center.x, 5.5f);
}

TEST_F(RendererTest, RendererWorldBoundsAreZeroWithoutARendererOrExtent)
{
    // No renderer, and a renderer without a mesh, whose box has no extent.
    GameObject& bare = MakeObject();
    GameObject& empty = MakeObject();
    // Placed away from the origin, so a zero centre below shows that the position does not leak
    // into the result when the box has no extent.
    QueryTransform(empty)->SetPosition(Vector3f(3.0f, 0.0f, 0.0f));
    AddMeshRenderer(empty);
    for (GameObject* gameObject : {&bare, &empty})
    {
        // Starts with non-zero values, so the check fails if the helper returns false without
        // writing its output.
        AABB world{Vector3f(1.0f, 2.0f, 3.0f), Vector3f(1.0f, 1.0f, 1.0f)};
        EXPECT_FALSE(GetRendererWorldBounds(*gameObject, world));
        EXPECT_EQ(world.center, AABBZero.center);
        EXPECT_EQ(world.extent, AABBZero.extent);
    }
}

TEST_F(RendererTest, RegistrationWaitsForTheFlush)
{
    GameObject& gameObject = MakeObject();
    MeshRenderer& renderer = AddMeshRenderer(gameObject);
    renderer.SetMesh(MakeMesh(1).GetInstanceID());
    EXPECT_TRUE(renderer.IsPendingSceneUpdate());
    EXPECT_EQ(renderer.GetSceneHandle(), kInvalidSceneHandle);

    FlushPendingRendererUpdates();
    ASSERT_NE(renderer.GetSceneHandle(), kInvalidSceneHandle);
    EXPECT_FALSE(renderer.IsPendingSceneUpdate());
    RenderScene& scene = *GetRenderScene();
    // The scene handle is the index into both the node array and the bounds array, so the two must
    // stay in step.
    EXPECT_EQ(scene.GetNodes()[renderer.GetSceneHandle()].renderer, static_cast<BaseRenderer*>(&renderer));
    EXPECT_FLOAT_EQ(scene.GetNodeBounds()[renderer.GetSceneHandle()].center.x, 0.5f);

    // Toggling within a frame costs nothing until the flush.
    renderer.SetEnabled(false);
    // Disabling gives up the handle at once, while enabling only queues the renderer again. The
    // handle therefore stays invalid after both calls until the next flush.
    EXPECT_EQ(renderer.GetSceneHandle(), kInvalidSceneHandle);
    renderer.SetEnabled(true);
    EXPECT_EQ(renderer.GetSceneHandle(), kInvalidSceneHandle);
    FlushPendingRendererUpdates();
    EXPECT_NE(renderer.GetSceneHandle(), kInvalidSceneHandle);
    // Still one node: the toggle neither left the old node behind nor added a second.
    EXPECT_EQ(scene.GetNodeCount(), 1u);
}

TEST_F(RendererTest, AnInactiveRendererJoinsOnlyOnceActivated)
{
    GameObject& gameObject = MakeObject();
    // Deactivated before the component is added, so the renderer is never queued and the first
    // flush finds nothing to register.
    gameObject.SetActive(false);
    MeshRenderer& renderer = AddMeshRenderer(gameObject);
    EXPECT_FALSE(renderer.IsPendingSceneUpdate());
    FlushPendingRendererUpdates();
    EXPECT_EQ(renderer.GetSceneHandle(), kInvalidSceneHandle);

    gameObject.SetActive(true);
    EXPECT_EQ(renderer.GetSceneHandle(), kInvalidSceneHandle);
    FlushPendingRendererUpdates();
    EXPECT_NE(renderer.GetSceneHandle(), kInvalidSceneHandle);

    gameObject.SetActive(false);
    EXPECT_EQ(renderer.GetSceneHandle(), kInvalidSceneHandle);
    EXPECT_EQ(GetRenderScene()->GetNodeCount(), 0u);
}

TEST_F(RendererTest, DisablingAVisibleRendererSendsBecameInvisibleOnce)
{
    GameObject& gameObject = MakeObject();
    RendererMessageProbe& probe = AddProbe(gameObject);
    MeshRenderer& renderer = AddMeshRenderer(gameObject);
    FlushPendingRendererUpdates();
    // NotifyVisible takes scene handles, so the flush has to come first. The second call reports
    // the same handle again and must send no second message, because the renderer already counts
    // as visible.
    int32_t visible[] = {renderer.GetSceneHandle()};
    GetRenderScene()->NotifyVisible(nullptr, 0, visible, 1);
    GetRenderScene()->NotifyVisible(nullptr, 0, visible, 1);
    EXPECT_TRUE(renderer.IsVisible());
    EXPECT_EQ(probe.messages, (std::vector<std::string>{"OnBecameVisible"}));

    renderer.SetEnabled(false);
    EXPECT_EQ(probe.messages, (std::vector<std::string>{"OnBecameVisible", "OnBecameInvisible"}));
    EXPECT_EQ(renderer.GetSceneHandle(), kInvalidSceneHandle);
    EXPECT_FALSE(renderer.IsVisible());
    // Disabling already sent the message and cleared the visible state, so the frame ends find no
    // change to report and the count stays at 2.
    GetRenderScene()->EndFrameVisibility();
    GetRenderScene()->EndFrameVisibility();
    EXPECT_EQ(probe.messages.size(), 2u);
}

TEST_F(RendererTest, ADestroyedRendererLeavesNoNodeBehind)
{
    GameObject& gameObject = MakeObject();
    MeshRenderer& renderer = AddMeshRenderer(gameObject);
    MeshRenderer& other = AddMeshRenderer(MakeObject("Other"));
    FlushPendingRendererUpdates();
    ASSERT_EQ(GetRenderScene()->GetNodeCount(), 2u);
    DestroyObjectNow(&renderer);
    ASSERT_EQ(GetRenderScene()->GetNodeCount(), 1u);
    // Nodes stay packed. Whichever of the two slots the survivor had, it must now sit at index 0
    // and its own handle must say so; a stale handle would address the wrong node or run past the
    // end.
    EXPECT_EQ(GetRenderScene()->GetNodes()[0].renderer, static_cast<BaseRenderer*>(&other));
    EXPECT_EQ(other.GetSceneHandle(), 0);
}

TEST_F(RendererTest, MovingTheTransformQueuesTheNodeBoundsOnce)
{
    GameObject& gameObject = MakeObject();
    MeshRenderer& renderer = AddMeshRenderer(gameObject);
    renderer.SetMesh(MakeMesh(1).GetInstanceID());
    FlushPendingRendererUpdates();
    RenderScene& scene = *GetRenderScene();
    QueryTransform(gameObject)->SetPosition(Vector3f(0.0f, 7.0f, 0.0f));
    QueryTransform(gameObject)->SetPosition(Vector3f(0.0f, 8.0f, 0.0f));
    // Two moves before an update leave one entry, since a handle already in the dirty list is not
    // added again. The update reads the last position: 8 + 0.5 = 8.5.
    EXPECT_EQ(scene.GetDirtyBoundsHandles().size(), 1u);
    scene.UpdateDirtyBounds();
    EXPECT_FLOAT_EQ(scene.GetNodeBounds()[renderer.GetSceneHandle()].center.y, 8.5f);
}

TEST_F(RendererTest, LightmapIndexLimit)
{
    MeshRenderer& renderer = AddMeshRenderer(MakeObject());
    // The index is stored in 16 bits with 0xFFFF meaning none, so 65534 is the largest usable
    // value. Passing -1 asks for none and is silent; 65535, -2 and 1 << 20 are out of range, so
    // they store none and log the message.
    const struct
    {
        int32_t value;
        int kind;
        uint16_t stored;
        bool reported;
    } cases[] = {
        {65535, 0, 0xFFFF, true}, {65534, 0, 65534, false}, {-1, 1, 0xFFFF, false}, {0, 1, 0, false}, {-2, 0, 0xFFFF, true},
        {1 << 20, 1, 0xFFFF, true},
    };
    for (const auto& c : cases)
    {
        // A fresh capture for each case keeps the messages of earlier cases out of the count.
        LogCapture log;
        renderer.SetLightmapIndex(c.value, c.kind);
        EXPECT_EQ(renderer.GetLightmapIndexRaw(c.kind), c.stored) << c.value;
        EXPECT_EQ(log.Count("Lightmap index must be less than 65535"), c.reported ? 1u : 0u) << c.value;
    }
    EXPECT_EQ(renderer.GetLightmapIndex(1), -1) << "none reads as -1";
}

TEST_F(RendererTest, SortingOrderRepacksTheKey)
{
    MeshRenderer& renderer = AddMeshRenderer(MakeObject());
    // The low half holds the order plus 0x8000, so signed orders compare correctly as unsigned
    // numbers: 0 gives 0x8000, -1 gives 0x7FFF and -32768 gives 0. The high half keeps 0x8000
    // while only the order changes.
    EXPECT_EQ(renderer.GetSortingKey(), 0x80008000u);
    renderer.SetSortingOrder(-1);
    EXPECT_EQ(renderer.GetSortingKey(), 0x80007FFFu);
    renderer.SetSortingOrder(-32768);
    EXPECT_EQ(renderer.GetSortingKey(), 0x80000000u);
    EXPECT_EQ(renderer.GetSortingLayerName(), "Default");
}

TEST_F(RendererTest, MaterialCountAndSubsetIndices)
{
    MeshRenderer& renderer = AddMeshRenderer(MakeObject());
    EXPECT_EQ(renderer.GetMaterialCount(), 1) << "a renderer added to a game object has one slot";
    // A slot without a stored subset index reads as its own number, even past the last slot.
    EXPECT_EQ(renderer.GetSubsetIndex(3), 3);

    renderer.SetMaterialCount(3);
    // Changing one slot leaves the others at their own number: the three entries become 0, 7, 2.
    renderer.SetSubsetIndex(1, 7);
    ASSERT_EQ(renderer.GetSubsetIndices().size(), 3u);
    EXPECT_EQ(renderer.GetSubsetIndex(0), 0);
    EXPECT_EQ(renderer.GetSubsetIndex(1), 7);
    EXPECT_EQ(renderer.GetSubsetIndex(2), 2);

    // Growing fills the new entries with their own slot number, and shrinking drops entries from
    // the end, so the 7 in slot 1 survives both.
    renderer.SetMaterialCount(5);
    ASSERT_EQ(renderer.GetSubsetIndices().size(), 5u);
    EXPECT_EQ(renderer.GetSubsetIndex(4), 4);
    renderer.SetMaterialCount(2);
    ASSERT_EQ(renderer.GetSubsetIndices().size(), 2u);
    EXPECT_EQ(renderer.GetSubsetIndex(1), 7);
}

// The class start-up makes a hidden game object holding a transform at the identity; a statically
// batched renderer without a resolvable root draws at that transform. Once the transform is destroyed
// (every game object goes at shutdown) nothing reads it, and the next start-up makes a new one.
TEST_F(RendererTest, StaticBatchesWithoutARootDrawAtTheHiddenIdentityTransform)
{
    ASSERT_EQ(Renderer::GetIdentityTransform(), nullptr) << "the fixture runs no after-initialise callbacks";
    Renderer::PostInitializeClass();
    Transform* identity = Renderer::GetIdentityTransform();
    ASSERT_NE(identity, nullptr);
    GameObject* hidden = identity->GetGameObjectPtr();
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->GetHideFlags(), 61u);
    EXPECT_EQ(identity->GetHideFlags(), 61u);
    EXPECT_FALSE(hidden->IsSelfActive());
    ASSERT_EQ(hidden->GetComponentCount(), 1);
    EXPECT_EQ(hidden->GetComponentAt(0), identity);
    EXPECT_EQ(hidden->GetMemoryLabel(), kMemBaseObject);
    EXPECT_EQ(identity->GetMemoryLabel(), kMemBaseObject);
    EXPECT_LT(identity->GetInstanceID(), 0) << "an object made at run time";
    Matrix4x4f world;
    identity->ComputeLocalToWorldMatrix(world);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(world[i], Matrix4x4f::identity[i]) << i;
    Renderer::PostInitializeClass();
    EXPECT_EQ(Renderer::GetIdentityTransform(), identity) << "one hidden transform while it lives";

    GameObject& gameObject = MakeObject();
    QueryTransform(gameObject)->SetPosition(Vector3f(100.0f, 0.0f, 0.0f));
    GameObject& root = MakeObject("Root");
    QueryTransform(root)->SetPosition(Vector3f(0.0f, 7.0f, 0.0f));
    MeshRenderer& renderer = AddMeshRenderer(gameObject);
    renderer.SetMesh(MakeMesh(1).GetInstanceID());
    renderer.SetSubsetIndex(0, 0);
    renderer.SetStaticBatchRoot(QueryTransform(root)->GetInstanceID());
    AABB bounds;
    renderer.ComputeWorldBounds(bounds);
    // The root's y of 7 plus the mesh centre of 0.5. The renderer's own transform, at x = 100, is
    // not used.
    EXPECT_FLOAT_EQ(bounds.center.y, 7.5f) << "drawn at its root";

    // Moving the hidden transform shows which transform a batch without a root reads.
    identity->SetPosition(Vector3f(0.0f, 0.0f, 3.0f));
    DestroyObjectChecked(&root, false);
    // The object that changed is not the renderer's own transform, so the renderer is told by hand
    // to drop its old transform data before the bounds are computed again.
    renderer.OnTransformChanged();
    renderer.ComputeWorldBounds(bounds);
    EXPECT_FLOAT_EQ(bounds.center.x, 0.5f) << "not at its game object";
    EXPECT_FLOAT_EQ(bounds.center.z, 3.0f) << "a root that no longer resolves falls back to the hidden transform";

    // Destroying the game object takes its transform with it, and the stored reference must then
    // read as null instead of pointing at freed memory.
    DestroyObjectChecked(hidden, false);
    EXPECT_EQ(Renderer::GetIdentityTransform(), nullptr);
    renderer.OnTransformChanged();
    renderer.ComputeWorldBounds(bounds);
    EXPECT_FLOAT_EQ(bounds.center.z, 0.0f) << "with the hidden transform gone, the identity";
    Renderer::PostInitializeClass();
    ASSERT_NE(Renderer::GetIdentityTransform(), nullptr) << "a start-up after it went makes a new one";
    EXPECT_NE(Renderer::GetIdentityTransform()->GetGameObjectPtr(), nullptr);
}
