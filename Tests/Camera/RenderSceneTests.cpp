/*
 * Checks how a scene stores renderers in one packed array, where a handle is a node's index and a
 * removal fills the hole with the last node. A counting renderer stands in for real ones, so each
 * test drives the scene and then reads call counts, handles and node order. The fixture gives its
 * tests a scene of their own, while the wiring test works on the process-wide scene and goes
 * through the engine's hook table. Two rules run through the scene tests: a lock delays removals
 * and refuses adds, and visibility is gathered during a frame and settled by EndFrameVisibility.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "Runtime/Camera/PendingRendererUpdates.h"
#include "Runtime/Camera/RenderScene.h"
#include "Runtime/Core/EngineHookTable.h"
#include "Tests/Support/LogCapture.h"

// A renderer that counts what the scene asks of it; its bounds are centred on its id.
class SceneCountingRenderer : public BaseRenderer
{
public:
    explicit SceneCountingRenderer(int id) : BaseRenderer(1), id(id) {}

    void Render(int32_t, const ChannelAssigns&) override {}
    uint32_t GetLayer() const override { return layer; }
    int32_t GetMaterialCount() const override { return 0; }
    int32_t GetMaterial(int32_t) const override { return 0; }
    // Leaves m_TransformDirty alone, so a test that finds the flag cleared has seen
    // ComputeWorldBounds do it.
    void UpdateTransformInfo() override
    {
        ++transformUpdates;
        m_TransformInfo.worldAABB = AABB(Vector3f(float(id), 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f));
    }
    void BecameVisible() override
    {
        // The base call must stay: IsVisible is not overridden here, and the visibility tests read
        // it.
        BaseRenderer::BecameVisible();
        ++becameVisible;
    }
    void BecameInvisible() override
    {
        BaseRenderer::BecameInvisible();
        ++becameInvisible;
        // Runs after the count is raised, so a callback that removes this renderer still leaves
        // the call recorded.
        if (onInvisible)
            onInvisible();
    }
    void SetSceneHandle(SceneHandle newHandle) override { handle = newHandle; }
    // Touches the renderer only. The scene learns of the move through a separate
    // MarkNodeBoundsDirty call.
    void MarkMoved() { m_TransformDirty = 1; }

    int id;
    uint32_t layer = 0;
    // Written by Fill from AddNode's result, then by the scene through SetSceneHandle when a
    // removal moves the node.
    SceneHandle handle = kInvalidSceneHandle;
    int transformUpdates = 0;
    int becameVisible = 0;
    int becameInvisible = 0;
    std::function<void()> onInvisible;
};

class RenderSceneTest : public ::testing::Test
{
protected:
    // count renderers, each added to the scene with its handle stored.
    void Fill(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            renderers.push_back(std::make_unique<SceneCountingRenderer>(i));
            // The scene gets a raw pointer while the vector keeps ownership. Holding unique_ptr
            // keeps each renderer's address fixed when the vector grows.
            renderers.back()->handle = scene.AddNode(renderers.back().get());
            // Handles count up from 0, which lets the tests use literal numbers as handles and ids
            // alike. A failed ASSERT leaves Fill only, not the calling test.
            ASSERT_EQ(renderers.back()->handle, i);
        }
    }
    // The renderer ids in node order.
    std::vector<int> NodeIds() const
    {
        std::vector<int> ids;
        for (size_t i = 0; i < scene.GetNodeCount(); ++i)
            ids.push_back(static_cast<SceneCountingRenderer*>(scene.GetNodes()[i].renderer)->id);
        return ids;
    }
    // Plays one camera's culling result with an empty static list. With no static nodes the
    // dynamic list starts at node 0, so these indices equal handles.
    void SeeDynamic(std::vector<int32_t> indices)
    {
        scene.NotifyVisible(nullptr, 0, indices.data(), static_cast<int32_t>(indices.size()));
    }

    RenderScene scene;
    std::vector<std::unique_ptr<SceneCountingRenderer>> renderers;
};

TEST(BaseRendererTest, NewRendererHasNoLightmapsAndDefaultSortKey)
{
    SceneCountingRenderer renderer(0);
    EXPECT_EQ(renderer.GetLightmapIndex(0), -1);
    EXPECT_EQ(renderer.GetLightmapIndex(1), -1);
    // Scale 1 and offset 0 leave lightmap coordinates unchanged.
    for (const Vector4f* st : {&renderer.GetLightmapST(), &renderer.GetRealtimeLightmapST()})
    {
        EXPECT_EQ(st->x, 1.0f);
        EXPECT_EQ(st->y, 1.0f);
        EXPECT_EQ(st->z, 0.0f);
        EXPECT_EQ(st->w, 0.0f);
    }
    EXPECT_EQ(renderer.GetSortingKey(), 0x80008000u);
    EXPECT_FALSE(renderer.IsVisible());
    EXPECT_EQ(renderer.GetRendererType(), 1);
}

TEST(BaseRendererTest, SortKeyOrdersByLayerValueThenOrder)
{
    const struct
    {
        // Each half is shifted by 32768 to make it unsigned, with the layer in the high 16 bits.
        // Layer 1 with order -32768 gives 0x8001 and 0x0000, hence 0x80010000.
        int16_t layer;
        int16_t order;
        uint32_t key;
    } cases[] = {
        {-1, -1, 0x7FFF7FFFu}, {0, 0, 0x80008000u}, {1, -32768, 0x80010000u}, {0, -1, 0x80007FFFu},
        {-32768, -32768, 0x00000000u}, {32767, 32767, 0xFFFFFFFFu},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BaseRenderer::PackSortingKey(c.layer, c.order), c.key) << c.layer << " " << c.order;
    EXPECT_LT(BaseRenderer::PackSortingKey(0, -1), BaseRenderer::PackSortingKey(0, 0));
    // The layer outweighs any order: 0x7FFFFFFF against 0x80000000.
    EXPECT_LT(BaseRenderer::PackSortingKey(-1, 32767), BaseRenderer::PackSortingKey(0, -32768));
}

TEST(BaseRendererTest, WorldBoundsRefreshOnlyWhenDirty)
{
    SceneCountingRenderer renderer(4);
    AABB bounds;
    // A new renderer starts dirty, so the first call computes the bounds and the second reuses
    // them.
    renderer.ComputeWorldBounds(bounds);
    EXPECT_EQ(renderer.transformUpdates, 1);
    EXPECT_EQ(bounds.center.x, 4.0f);
    EXPECT_FALSE(renderer.IsTransformDirty());
    EXPECT_FALSE(renderer.IsBoundsDirty());
    renderer.ComputeWorldBounds(bounds);
    EXPECT_EQ(renderer.transformUpdates, 1);
    renderer.MarkMoved();
    renderer.ComputeWorldBounds(bounds);
    EXPECT_EQ(renderer.transformUpdates, 2);
}

TEST_F(RenderSceneTest, AddedNodeCarriesBoundsAndLayer)
{
    renderers.push_back(std::make_unique<SceneCountingRenderer>(7));
    renderers[0]->layer = 9;
    EXPECT_EQ(scene.AddNode(renderers[0].get()), 0);
    const SceneNode& node = scene.GetNodes()[0];
    EXPECT_EQ(node.renderer, renderers[0].get());
    EXPECT_EQ(node.layer, 9u);
    EXPECT_EQ(node.staticObjectIndex, -1);
    EXPECT_FALSE(node.boundsDirty || node.removalPending || node.needsWillRenderCallback);
    EXPECT_EQ(scene.GetNodeBounds()[0].center.x, 7.0f);
    EXPECT_EQ(scene.GetVisibilityFlags(0), 0);
    EXPECT_EQ(scene.GetStaticNodeCount(), 0u);
    EXPECT_EQ(scene.GetDynamicNodeCount(), 1u);

    RendererCullData lists[kRendererListCount];
    scene.GetCullData(lists);
    EXPECT_EQ(lists[kStaticRendererList].count, 0u);
    EXPECT_EQ(lists[kDynamicRendererList].count, 1u);
    EXPECT_EQ(lists[kDynamicRendererList].nodes, scene.GetNodes());
    EXPECT_EQ(lists[kSceneIntermediateRendererList].count, 0u);
}

TEST_F(RenderSceneTest, RemovalMovesTheLastNodeIntoTheHole)
{
    Fill(4);
    // Removing the last node leaves no hole, so nothing moves.
    EXPECT_EQ(scene.RemoveNode(3), renderers[3].get());
    EXPECT_EQ(NodeIds(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(scene.RemoveNode(0), renderers[0].get());
    EXPECT_EQ(NodeIds(), (std::vector<int>{2, 1}));
    EXPECT_EQ(renderers[2]->handle, 0);
    EXPECT_EQ(scene.GetNodeBounds()[0].center.x, 2.0f);
}

TEST_F(RenderSceneTest, QueuedRemovalsApplyFromTheHighestHandle)
{
    Fill(10);
    scene.SetLocked(true);
    // Under the lock the renderer is still returned, but the node stays in the array and is only
    // flagged.
    EXPECT_EQ(scene.RemoveNode(3), renderers[3].get());
    EXPECT_EQ(scene.RemoveNode(7), renderers[7].get());
    EXPECT_EQ(scene.GetNodeCount(), 10u);
    EXPECT_TRUE(scene.GetNodes()[3].removalPending);
    scene.SetLocked(false);
    scene.ApplyPendingRemovals();
    // Handle 7 goes first and node 9 fills it, then handle 3 goes and node 8, now last, fills it.
    // Going upwards could move a node whose removal is still queued, leaving its queued handle
    // stale.
    EXPECT_EQ(NodeIds(), (std::vector<int>{0, 1, 2, 8, 4, 5, 6, 9}));
    EXPECT_EQ(renderers[9]->handle, 7);
    EXPECT_EQ(renderers[8]->handle, 3);
    EXPECT_TRUE(scene.GetPendingRemovals().empty());
}

TEST_F(RenderSceneTest, InvalidHandlesAreReported)
{
    Fill(3);
    // The values just below and just past the valid range 0 to 2.
    for (SceneHandle handle : {-1, 3})
    {
        LogCapture log;
        EXPECT_EQ(scene.RemoveNode(handle), nullptr);
        EXPECT_EQ(log.Count("Invalid SceneHandle"), 1u) << handle;
    }
    EXPECT_EQ(scene.GetNodeCount(), 3u);
}

TEST_F(RenderSceneTest, LocksNestAndRefuseAdds)
{
    SceneCountingRenderer renderer(0);
    scene.SetLocked(true);
    scene.SetLocked(true);
    EXPECT_EQ(scene.AddNode(&renderer), kInvalidSceneHandle);
    scene.SetLocked(false);
    // Two locks need two unlocks, so one is still held here.
    EXPECT_EQ(scene.AddNode(&renderer), kInvalidSceneHandle);
    scene.SetLocked(false);
    EXPECT_EQ(scene.AddNode(&renderer), 0);
}

TEST_F(RenderSceneTest, DirtyBoundsFollowAMovedNode)
{
    Fill(5);
    renderers[4]->id = 40;
    // Both marks are needed: this one makes the renderer recompute its bounds, the next makes the
    // scene ask for them.
    renderers[4]->MarkMoved();
    scene.MarkNodeBoundsDirty(4);
    scene.MarkNodeBoundsDirty(4);
    EXPECT_EQ(scene.GetDirtyBoundsHandles().size(), 1u);
    scene.RemoveNode(1); // node 4 moves to 1 and is queued again under its new handle
    EXPECT_EQ(renderers[4]->handle, 1);
    scene.UpdateDirtyBounds();
    EXPECT_EQ(scene.GetNodeBounds()[1].center.x, 40.0f);
    EXPECT_FALSE(scene.GetNodes()[1].boundsDirty);
    // One update came from AddNode and one from the refresh, although the node was queued under
    // two handles.
    EXPECT_EQ(renderers[4]->transformUpdates, 2);
    EXPECT_TRUE(scene.GetDirtyBoundsHandles().empty());
}

TEST_F(RenderSceneTest, VisibilityChangesAreToldOncePerChange)
{
    Fill(3);
    // Frame 1: node 0 seen by two cameras, node 1 by one.
    SeeDynamic({0});
    SeeDynamic({0, 1});
    scene.EndFrameVisibility();
    EXPECT_EQ(renderers[0]->becameVisible, 1);
    EXPECT_EQ(renderers[1]->becameVisible, 1);
    EXPECT_EQ(renderers[2]->becameVisible, 0);
    // Frame 2: node 0 seen again, node 1 not.
    SeeDynamic({0});
    scene.EndFrameVisibility();
    EXPECT_EQ(renderers[0]->becameVisible, 1);
    EXPECT_EQ(renderers[0]->becameInvisible, 0);
    EXPECT_EQ(renderers[1]->becameInvisible, 1);
    EXPECT_TRUE(renderers[0]->IsVisible());
    EXPECT_FALSE(renderers[1]->IsVisible());
    // Frame 3: nothing seen.
    scene.EndFrameVisibility();
    // Node 1 was already told in frame 2, so its count stays at 1.
    EXPECT_EQ(renderers[0]->becameInvisible, 1);
    EXPECT_EQ(renderers[1]->becameInvisible, 1);
}

TEST_F(RenderSceneTest, AMovedNodeKeepsItsVisibilityHistory)
{
    Fill(3);
    SeeDynamic({2});
    scene.EndFrameVisibility();
    scene.RemoveNode(0); // node 2, seen last frame, moves to 0
    // Index 1 is still renderer 1, so renderer 2, now at index 0, goes unseen this frame. Had its
    // history stayed behind at index 2, it would never be told that it became invisible.
    SeeDynamic({1});
    EXPECT_EQ(renderers[2]->becameVisible, 1) << "not told again that it became visible";
    scene.EndFrameVisibility();
    EXPECT_EQ(renderers[2]->becameInvisible, 1) << "told in the frame it was no longer seen";
}

TEST_F(RenderSceneTest, RemovalFromABecameInvisibleCallbackWaitsForTheWalk)
{
    Fill(3);
    SeeDynamic({0, 1, 2});
    scene.EndFrameVisibility();
    // Removing node 0 at once would move node 2 into a slot the walk has already passed, and
    // renderer 2 would miss its call. The removal is applied after the walk, giving the order 2,
    // 1.
    renderers[0]->onInvisible = [&] { scene.RemoveNode(renderers[0]->handle); };
    scene.EndFrameVisibility();
    for (const auto& renderer : renderers)
        EXPECT_EQ(renderer->becameInvisible, 1) << renderer->id;
    EXPECT_EQ(NodeIds(), (std::vector<int>{2, 1}));
    EXPECT_FALSE(scene.IsLocked());
}

TEST_F(RenderSceneTest, ANodeQueuedForRemovalIsNotTold)
{
    Fill(2);
    scene.SetLocked(true);
    scene.RemoveNode(0);
    scene.SetLocked(false);
    // BecameVisible arrives during the notification itself, so no EndFrameVisibility is needed
    // before the checks.
    SeeDynamic({0, 1});
    EXPECT_EQ(renderers[0]->becameVisible, 0);
    EXPECT_EQ(renderers[1]->becameVisible, 1);
}

TEST(RenderSceneWiringTest, TheProcessSceneListensToCullingResults)
{
    RenderScene* scene = GetRenderScene();
    ASSERT_NE(scene, nullptr) << "the start-up pass makes the render scene";
    EXPECT_TRUE(GetEngineHookTable()->sceneCullingFinished.Contains(&RenderSceneNotifyVisibleHook));

    SceneCountingRenderer renderer(0);
    const SceneHandle handle = scene->AddNode(&renderer);
    ASSERT_NE(handle, kInvalidSceneHandle);
    int32_t visible[] = {handle};
    IndexList lists[kRendererListCount];
    lists[kDynamicRendererList] = IndexList{visible, 1, 1};
    RendererCullData cullData[kRendererListCount];
    scene->GetCullData(cullData);
    // Going through the hook instead of calling NotifyVisible proves that the scene is really
    // connected.
    GetEngineHookTable()->sceneCullingFinished.Invoke(lists, cullData);
    EXPECT_EQ(renderer.becameVisible, 1);
    // The scene outlives this test and holds a pointer to a renderer on the stack, so the node
    // must go before the test returns.
    scene->RemoveNode(handle);
}

TEST(PendingRendererUpdatesTest, FlushRunsTheInstalledPass)
{
    // Static, so the lambda can reach it without a capture.
    static int s_Flushes = 0;
    const PendingRendererFlushFunction previous = GetPendingRendererFlush();
    FlushPendingRendererUpdates(); // nothing installed in this program: a no-op
    SetPendingRendererFlush([] { ++s_Flushes; });
    FlushPendingRendererUpdates();
    EXPECT_EQ(s_Flushes, 1);
    // The installed pass is shared by the whole program, so the earlier one is put back for later
    // tests.
    SetPendingRendererFlush(previous);
}
