/*
 * Adds small test renderers to the process's render scene, culls them through a camera and
 * compares the renderers that come back with those expected. Add records a handle for each
 * renderer, NodeOf uses it to reach the scene node behind it, and Visible turns the results into
 * pointers that can be compared in order. A hook in the engine's table counts finished culls.
 * Scene and hook table are global, so TearDown has to undo what a test left there before the next
 * one runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "CameraTestSupport.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderScene.h"
#include "Runtime/Camera/SceneNode.h"
#include "Runtime/Camera/Shadows/ShadowCameraData.h"
#include "Runtime/Core/EngineHookTable.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// The hook is a plain function with no context argument, so its count lives in a global that SetUp
// resets before registering it.
int g_CameraCullingHookCalls = 0;
void CameraCullingCountHook(const IndexList*, const RendererCullData*) { ++g_CameraCullingHookCalls; }

// The camera tests with renderers in the process's render scene, removed again afterwards. The
// camera of MakeCamera sits at the origin looking down +z.
class CameraCullingTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        ASSERT_NE(GetRenderScene(), nullptr);
        g_CameraCullingHookCalls = 0;
        GetEngineHookTable()->sceneCullingFinished.Register(&CameraCullingCountHook);
    }
    void TearDown() override
    {
        GetEngineHookTable()->sceneCullingFinished.Unregister(&CameraCullingCountHook);
        RenderScene& scene = *GetRenderScene();
        // Removals put off by a lock are settled first, so the loop below goes by the nodes that
        // are really left.
        scene.ApplyPendingRemovals();
        // Goes by the node count and not by the stored handles, since a test may have removed some
        // of those itself. The last node goes first, so three nodes are removed as 2, 1, 0.
        while (scene.GetNodeCount() != 0)
            scene.RemoveNode(static_cast<SceneHandle>(scene.GetNodeCount() - 1));
        scene.ClearIntermediateRenderers();
        // The scene was given raw pointers to these renderers, so they are destroyed after the
        // nodes that refer to them.
        renderers.clear();
        CameraTest::TearDown();
    }

    CullTestRenderer& Add(const Vector3f& center, uint32_t layer = 0, Component* owner = nullptr)
    {
        // Held through a pointer so that a renderer keeps its address when the vector grows; the
        // scene and references from earlier calls still point at it.
        renderers.push_back(std::make_unique<CullTestRenderer>(center, layer, owner));
        CullTestRenderer& renderer = *renderers.back();
        handles.push_back(GetRenderScene()->AddNode(&renderer));
        return renderer;
    }
    // The index counts the calls of Add from 0, because Add appends one handle per renderer.
    SceneNode& NodeOf(size_t index) { return GetRenderScene()->GetNode(handles[index]); }

    static std::vector<const BaseRenderer*> Visible(const CullResults& results)
    {
        // Keeps the order of the visible nodes, so comparing two of these lists checks order as
        // well as membership.
        std::vector<const BaseRenderer*> visible;
        for (const VisibleNode& node : results.visibleNodes)
            visible.push_back(node.renderer);
        return visible;
    }

    std::vector<std::unique_ptr<CullTestRenderer>> renderers;
    std::vector<SceneHandle> handles;
};
} // namespace

TEST_F(CameraCullingTest, OnlyRenderersInViewAndInTheMaskAreVisible)
{
    Camera& camera = MakeCamera();
    camera.SetCullingMask(~(1u << 9));
    CullTestRenderer& inFront = Add(Vector3f(0.0f, 0.0f, 10.0f));
    CullTestRenderer& farther = Add(Vector3f(0.0f, 2.0f, 50.0f));
    Add(Vector3f(0.0f, 0.0f, -10.0f));   // behind the camera
    Add(Vector3f(0.0f, 0.0f, 2000.0f));  // beyond the far plane
    Add(Vector3f(0.0f, 0.0f, 10.0f), 9); // layer outside the mask
    Add(Vector3f(0.0f, 0.0f, 20.0f));    // removed while the scene is locked
    Add(Vector3f(0.0f, 0.0f, 30.0f));    // in a LOD group the camera has no LOD record of
    // Index 6 is the seventh Add above: inFront is 0, farther is 1, and the renderer removed below
    // is 5.
    NodeOf(6).lodMask = 1;
    GetRenderScene()->SetLocked(true);
    // Removing under the lock takes the deferred path. This renderer is in view at z = 20, so it
    // would show up in the results if the removal got lost.
    GetRenderScene()->RemoveNode(handles[5]);
    GetRenderScene()->SetLocked(false);

    CullResults results;
    camera.Cull(results);
    ASSERT_TRUE(results.isCulled);
    EXPECT_EQ(Visible(results), (std::vector<const BaseRenderer*>{&inFront, &farther}));
    EXPECT_EQ(g_CameraCullingHookCalls, 1);
    EXPECT_EQ(results.cullingParameters.cullingMask, ~(1u << 9));
}

TEST_F(CameraCullingTest, VisibleNodesCarryARefreshedTransformRecord)
{
    Camera& camera = MakeCamera();
    CullTestRenderer& renderer = Add(Vector3f(0.0f, 0.0f, 10.0f));
    // The baseline is taken here so that updates made while adding do not count; the checks below
    // look at the difference.
    const int updatesAfterAdding = renderer.transformUpdates;
    renderer.MoveTo(Vector3f(1.0f, 0.0f, 12.0f));

    CullResults results;
    camera.Cull(results);
    ASSERT_EQ(results.visibleNodes.size(), 1u);
    const VisibleNode& node = results.visibleNodes[0];
    EXPECT_EQ(renderer.transformUpdates, updatesAfterAdding + 1);
    EXPECT_FALSE(renderer.IsTransformDirty());
    // The new position, not the (0, 0, 10) the renderer was added at: the refresh has to happen
    // before the record is copied into the visible node.
    EXPECT_EQ(node.transformInfo.worldAABB.center, Vector3f(1.0f, 0.0f, 12.0f));
    EXPECT_EQ(node.transformInfo.worldMatrix.GetPosition(), Vector3f(1.0f, 0.0f, 12.0f));

    CullResults again;
    camera.Cull(again);
    EXPECT_EQ(renderer.transformUpdates, updatesAfterAdding + 1) << "a clean renderer is not refreshed";
}

TEST_F(CameraCullingTest, LayerCullDistancesFromTheCamera)
{
    Camera& camera = MakeCamera();
    CullTestRenderer& near = Add(Vector3f(0.0f, 0.0f, 9.5f), 4);
    Add(Vector3f(0.0f, 0.0f, 10.8f), 4); // centre past 10, and its box wholly past the plane at 10
    // Far past the limit given to layer 4 but still short of the camera's far plane, so a limit
    // leaking into other layers would drop it.
    CullTestRenderer& unlimited = Add(Vector3f(0.0f, 0.0f, 900.0f), 5);

    // Spherical: a radius around the camera; 0 means no limit.
    camera.SetLayerCullSpherical(true);
    // The renderers lie on the view axis, where the distance from the camera equals z: 9.5 is
    // within the radius of 10, 10.8 is not.
    camera.SetLayerCullDistance(4, 10.0f);
    CullResults spherical;
    camera.Cull(spherical);
    EXPECT_EQ(spherical.cullingParameters.layerCullMode, kLayerCullSpherical);
    EXPECT_EQ(Visible(spherical), (std::vector<const BaseRenderer*>{&near, &unlimited}));

    // Planar: the far plane pulled in; a layer without a distance keeps the camera's far plane.
    camera.SetLayerCullSpherical(false);
    // Back to no limit first, so that the planar defaults are checked for all 32 layers before one
    // is pulled in.
    camera.SetLayerCullDistance(4, 0.0f);
    CullResults planar;
    camera.Cull(planar);
    EXPECT_EQ(planar.cullingParameters.layerCullMode, kLayerCullPlanar);
    for (int layer = 0; layer < 32; ++layer)
        EXPECT_NEAR(planar.cullingParameters.layerFarCullDistances[layer], planar.cullingParameters.cullingPlanes[5].distance, 1e-3f)
            << layer;
    // With no limit left, the renderer at 10.8 is visible again.
    EXPECT_EQ(planar.visibleNodes.size(), 3u);

    camera.SetLayerCullDistance(4, 10.0f);
    CullResults pulledIn;
    camera.Cull(pulledIn);
    EXPECT_EQ(Visible(pulledIn), (std::vector<const BaseRenderer*>{&near, &unlimited}));
}

TEST_F(CameraCullingTest, CullingFromTheCamerasOwnPreCullIsRefused)
{
    Camera& camera = MakeCamera();
    CullListener& listener = AddCullListener(camera.GetGameObject());
    Add(Vector3f(0.0f, 0.0f, 10.0f));
    // Starts true, so the check below fails if the callback never runs.
    bool innerCulled = true;
    // The refusal has to come before OnPreCull is sent; otherwise this callback would cull, be
    // called again and recurse without end.
    listener.onPreCull = [&] {
        CullResults inner;
        camera.Cull(inner);
        innerCulled = inner.isCulled;
    };

    LogCapture log;
    // The second frame shows that the first left the camera able to cull. The log is not cleared
    // in between, so its count goes 1, then 2.
    for (int frame = 1; frame <= 2; ++frame)
    {
        Registry().RenderOnscreenCameras();
        EXPECT_EQ(log.Count("Recursive culling with the same camera is not possible."), static_cast<size_t>(frame));
        EXPECT_EQ(listener.preCullCount, frame) << "the refused cull sends nothing";
        EXPECT_EQ(g_CameraCullingHookCalls, frame) << "the outer cull still runs once";
        EXPECT_FALSE(innerCulled);
    }
    EXPECT_FALSE(camera.IsCulling());
}

TEST_F(CameraCullingTest, InactiveAndInvalidCamerasAreNotCulled)
{
    Camera& camera = MakeCamera();
    CullListener& listener = AddCullListener(camera.GetGameObject());
    Add(Vector3f(0.0f, 0.0f, 10.0f));

    // A disabled camera hears OnPreCull but is not culled, unless the request insists.
    camera.SetEnabled(false);
    CullResults frame;
    camera.Cull(frame);
    EXPECT_EQ(listener.preCullCount, 1);
    EXPECT_FALSE(frame.isCulled);
    EXPECT_TRUE(frame.visibleNodes.empty());
    CullResults standalone;
    camera.StandaloneCull(nullptr, "", standalone);
    EXPECT_TRUE(standalone.isCulled);
    EXPECT_EQ(standalone.visibleNodes.size(), 1u);
    EXPECT_EQ(standalone.replacementTag, -1);

    // A camera that cannot render is not even asked.
    camera.SetEnabled(true);
    camera.SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 0.0f, 1.0f));
    CullResults invalid;
    camera.Cull(invalid);
    // One OnPreCull came from the disabled Cull and one from StandaloneCull; the invalid camera
    // adds none.
    EXPECT_EQ(listener.preCullCount, 2);
    EXPECT_FALSE(invalid.isCulled);
}

TEST_F(CameraCullingTest, WillRenderGoesToVisibleRenderersThatAskForIt)
{
    Camera& camera = MakeCamera();
    GameObject& first = MakeObject("First");
    GameObject& second = MakeObject("Second");
    GameObject& hidden = MakeObject("Hidden");
    CullListener& firstListener = AddCullListener(first);
    CullListener& secondListener = AddCullListener(second);
    CullListener& hiddenListener = AddCullListener(hidden);
    CullTestRenderer& a = Add(Vector3f(0.0f, 0.0f, 10.0f), 0, &firstListener);
    Add(Vector3f(0.0f, 0.0f, 11.0f), 0, &secondListener);
    Add(Vector3f(0.0f, 0.0f, -10.0f), 0, &hiddenListener);
    CullTestRenderer& silent = Add(Vector3f(0.0f, 0.0f, 12.0f));
    // Flags the first, second and hidden renderers. The hidden one shows that the flag alone is
    // not enough, and the silent one, at index 3, that a renderer without it is still drawn.
    for (size_t i = 0; i < 3; ++i)
        NodeOf(i).needsWillRenderCallback = true;

    // The first callback takes the second renderer out of the scene, as a script disabling it would:
    // the scene is locked, so the removal waits, and the removed renderer is neither told nor drawn.
    bool lockedDuringCallback = false;
    firstListener.onWillRender = [&] {
        // Noted inside the callback because the lock is released again by the time Cull returns.
        lockedDuringCallback = GetRenderScene()->IsLocked();
        GetRenderScene()->RemoveNode(handles[1]);
    };
    CullResults results;
    camera.Cull(results);
    EXPECT_EQ(firstListener.willRenderCount, 1);
    EXPECT_EQ(secondListener.willRenderCount, 0);
    EXPECT_EQ(hiddenListener.willRenderCount, 0);
    EXPECT_TRUE(lockedDuringCallback);
    EXPECT_FALSE(GetRenderScene()->IsLocked());
    EXPECT_EQ(Visible(results), (std::vector<const BaseRenderer*>{&a, &silent}));
}

TEST_F(CameraCullingTest, ASceneWithoutLightsCullsRenderersAlone)
{
    Camera& camera = MakeCamera();
    camera.SetFar(80.0f);
    // Off the origin, so that the position checked below cannot be a default value.
    QueryTransform(camera.GetGameObject())->SetPosition(Vector3f(0.0f, 1.0f, 0.0f));
    Add(Vector3f(0.0f, 0.0f, 10.0f));

    CullResults results;
    camera.Cull(results);
    EXPECT_EQ(results.visibleNodes.size(), 1u);
    // Lights were asked for and none were found, which differs from light culling being switched
    // off.
    EXPECT_TRUE(results.cullingParameters.cullLights);
    EXPECT_FALSE(results.activeLights.hasMainLight);
    EXPECT_FALSE(results.activeLights.hasShadowedLights);
    EXPECT_EQ(results.activeLights.directionalCount + results.activeLights.onScreenSpotCount + results.activeLights.onScreenPointCount, 0);

    // The shadow side of the camera is prepared for the light culling.
    ASSERT_NE(results.shadowCameraData, nullptr);
    const ShadowCameraData& shadow = *results.shadowCameraData;
    EXPECT_EQ(shadow.camera, &camera);
    EXPECT_EQ(shadow.cameraPosition, Vector3f(0.0f, 1.0f, 0.0f));
    EXPECT_NEAR(shadow.viewDirection.z, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(shadow.nearClip, camera.GetNear());
    EXPECT_FLOAT_EQ(shadow.shadowDistance, camera.GetShadowDistance());
    EXPECT_LE(shadow.shadowDistance, 80.0f);
}

TEST_F(CameraCullingTest, WorkersCullTheSameNodesAsTheCallingThread)
{
    Camera& camera = MakeCamera();
    // Spreads x over -20 to 19, y over -3 to 3 and z over -100 to 199, so part of the renderers
    // lie behind the camera. For example, i = 150 gives (10, 0, 50) on layer 0. Every third
    // renderer is on layer 2, which the mask leaves out.
    for (int i = 0; i < 1200; ++i)
        Add(Vector3f(float(i % 40) - 20.0f, float(i % 7) - 3.0f, float(i % 300) - 100.0f), uint32_t(i % 3));
    camera.SetCullingMask(~(1u << 2));

    std::vector<std::vector<const BaseRenderer*>> seen;
    // The run with 0 workers comes first and is the reference for the other two.
    for (int workers : {0, 1, 3})
    {
        CullingWorkerPool pool(workers);
        CullResults results;
        camera.Cull(results);
        seen.push_back(Visible(results));
        const IndexList& dynamic = results.visibleIndexLists[kDynamicRendererList];
        // Ascending indices show that the result follows scene order, however the work was
        // divided; the list comparisons below depend on that.
        EXPECT_TRUE(std::is_sorted(dynamic.indices, dynamic.indices + dynamic.count)) << workers << " workers";
    }
    // Without this, three empty lists would pass as equal.
    EXPECT_FALSE(seen[0].empty());
    EXPECT_EQ(seen[1], seen[0]);
    EXPECT_EQ(seen[2], seen[0]);
}
