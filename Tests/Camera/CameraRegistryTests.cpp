/*
 * Checks how the camera registry orders its cameras, takes changes and walks them, and the order
 * in which UpdateAllRenderers does its work. A test that needs a change in mid-walk plants a
 * RegistryWalkHook: it queues a node removal in the render scene, the next on-screen walk applies
 * it, and the resulting handle change runs the test's action. The hook uses the shared render
 * scene, so it lives in an inner block around the walk and empties the scene when that block ends.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CameraTestSupport.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/PendingRendererUpdates.h"
#include "Runtime/Camera/RenderScene.h"
#include "Runtime/Core/IParticleSystem.h"
#include "Runtime/Core/ModuleInterfaces.h"

namespace
{
// The steps UpdateAllRenderers takes, in order.
std::vector<std::string> g_RegistryUpdateSteps;

class RegistryRecordingParticles : public IParticleSystem
{
public:
    void SyncJobs() override { g_RegistryUpdateSteps.push_back("particles"); }
};

// Runs an action from inside a render walk: the walk applies the render scene's queued removals
// after each on-screen camera, and moving this renderer's node into a freed slot tells it its new
// handle.
class RegistryWalkProbe : public BaseRenderer
{
public:
    RegistryWalkProbe() : BaseRenderer(1) {}
    void Render(int32_t, const ChannelAssigns&) override {}
    uint32_t GetLayer() const override { return 0; }
    int32_t GetMaterialCount() const override { return 0; }
    int32_t GetMaterial(int32_t) const override { return 0; }
    void UpdateTransformInfo() override {}
    void SetSceneHandle(SceneHandle) override
    {
        // A handle can arrive while no action is set, and calling an empty std::function throws.
        if (action)
            action();
    }
    std::function<void()> action;
};

// Its action is never set, so it does nothing but occupy the slot that the removal frees.
class RegistryWalkFiller : public RegistryWalkProbe
{
};

// Queues a scene change whose application inside the next on-screen walk runs the action once.
struct RegistryWalkHook
{
    RegistryWalkFiller removed;
    RegistryWalkProbe moved;

    explicit RegistryWalkHook(std::function<void()> action)
    {
        RenderScene& scene = *GetRenderScene();
        const SceneHandle first = scene.AddNode(&removed);
        // Must be added second. In an empty scene the two nodes get handles 0 and 1, so removing 0
        // moves this last node into slot 0 and tells it its new handle.
        scene.AddNode(&moved);
        // The lock makes the removal wait in the queue. Unlocked, it would be applied here, before
        // the action is set, and the walk would have nothing left to trigger it.
        scene.SetLocked(true);
        scene.RemoveNode(first);
        scene.SetLocked(false);
        m_Action = std::move(action);
        // Installed only after the nodes are added and the removal is queued, so earlier handle
        // changes cannot fire it. The lambda holds this, so the hook must not be copied or moved.
        moved.action = [this] {
            if (m_Fired)
                return;
            // Set before the call, so a handle change caused by the action itself cannot run it
            // again.
            m_Fired = true;
            m_Action();
        };
    }
    ~RegistryWalkHook()
    {
        RenderScene& scene = *GetRenderScene();
        // Taking the last handle each time leaves no gap for another node to move into. The scene
        // must let go of both nodes here, as they are destroyed with the hook.
        while (scene.GetNodeCount() != 0)
            scene.RemoveNode(static_cast<SceneHandle>(scene.GetNodeCount() - 1));
    }

private:
    std::function<void()> m_Action;
    bool m_Fired = false;
};

// Keeps the order of its arguments, which the list comparisons rely on. No pointer may be null.
std::vector<int32_t> RegistryIDs(std::initializer_list<const Camera*> cameras)
{
    std::vector<int32_t> ids;
    for (const Camera* camera : cameras)
        ids.push_back(camera->GetInstanceID());
    return ids;
}
} // namespace

TEST_F(CameraTest, CamerasAreListedByDepthThenByEnableOrder)
{
    // Depths 1, 0, 1 and -3 sort to D, B, A, C: A and C tie, so the one enabled first leads.
    Camera& a = MakeCamera(1.0f, "A");
    Camera& b = MakeCamera(0.0f, "B");
    Camera& c = MakeCamera(1.0f, "C");
    Camera& d = MakeCamera(-3.0f, "D");
    EXPECT_EQ(Registry().GetOnscreenCameras(), RegistryIDs({&d, &b, &a, &c}));

    // Re-enabling puts a camera after the others of its depth.
    a.SetEnabled(false);
    a.SetEnabled(true);
    EXPECT_EQ(Registry().GetOnscreenCameras(), RegistryIDs({&d, &b, &c, &a}));

    // A depth change re-sorts at once.
    d.SetDepth(10.0f);
    EXPECT_EQ(Registry().GetOnscreenCameras(), RegistryIDs({&b, &c, &a, &d}));
    b.SetEnabled(false);
    // Were this to put the disabled camera back, B would show up last, at depth 100.
    b.SetDepth(100.0f);
    EXPECT_EQ(Registry().GetOnscreenCameras(), RegistryIDs({&c, &a, &d})) << "a disabled camera stays out";

    std::vector<Camera*> all;
    Registry().GetAllCameras(all);
    EXPECT_EQ(all, (std::vector<Camera*>{&c, &a, &d}));
    EXPECT_EQ(Registry().GetAllCamerasCount(), 3);
}

TEST_F(CameraTest, RemovingTheCurrentCameraMakesTheFirstOnscreenOneCurrent)
{
    Camera& first = MakeCamera(0.0f, "First");
    Camera& second = MakeCamera(1.0f, "Second");
    Registry().SetCurrentCamera(&second);
    second.SetEnabled(false);
    EXPECT_EQ(Registry().GetCurrentCamera(), &first);
    first.SetEnabled(false);
    EXPECT_EQ(Registry().GetCurrentCamera(), nullptr);
    EXPECT_EQ(Registry().GetCurrentCameraID(), 0);
}

TEST_F(CameraTest, ChangesDuringAWalkWaitUntilItEnds)
{
    Camera& first = MakeCamera(0.0f, "First");
    Camera& second = MakeCamera(1.0f, "Second");
    Camera& late = MakeCamera(0.5f, "Late");
    // Taken out first, so that enabling it during the walk is a real change to the list.
    late.SetEnabled(false);
    std::vector<int32_t> seenDuringWalk;
    {
        // Fires once First has been rendered, with Second still to come.
        RegistryWalkHook hook([&] {
            EXPECT_TRUE(Registry().IsRendering());
            late.SetEnabled(true);
            first.SetEnabled(false);
            seenDuringWalk = Registry().GetOnscreenCameras();
        });
        Registry().RenderOnscreenCameras();
    }
    EXPECT_EQ(seenDuringWalk, RegistryIDs({&first, &second})) << "the walked list is not changed under the walk";
    // Both changes are in by now: Late, at depth 0.5, sorts ahead of Second at 1, and First is
    // gone.
    EXPECT_EQ(Registry().GetOnscreenCameras(), RegistryIDs({&late, &second}));
    EXPECT_FALSE(Registry().IsRendering());
    EXPECT_EQ(Registry().GetCurrentCamera(), &second) << "the last camera walked stays current";
}

TEST_F(CameraTest, ACameraDestroyedDuringAWalkIsPassedOver)
{
    Camera& first = MakeCamera(0.0f, "First");
    Camera& doomed = MakeCamera(1.0f, "Doomed");
    // Read now, because the reference dangles once the walk has destroyed the camera.
    const int32_t doomedID = doomed.GetInstanceID();
    {
        RegistryWalkHook hook([&] { DestroyGameObjectHierarchy(doomed.GetGameObject()); });
        Registry().RenderOnscreenCameras();
    }
    EXPECT_EQ(Registry().GetOnscreenCameras(), RegistryIDs({&first}));
    EXPECT_NE(Registry().GetCurrentCameraID(), doomedID);
    // These walks have no expectation of their own; they must get through with the destroyed
    // camera gone from both lists.
    Registry().RenderOnscreenCameras();
    Registry().RenderOffscreenCameras();
}

TEST_F(CameraTest, WindowChangesReachAutomaticAspectsOnly)
{
    Camera& automatic = MakeCamera(0.0f, "Automatic");
    Camera& fixed = MakeCamera(0.0f, "Fixed");
    // An aspect set by hand stops following the window, so 200 by 100 gives the other camera 2 and
    // leaves this one at 3.
    fixed.SetAspect(3.0f);
    Registry().SetWindowRect(Rectf(0.0f, 0.0f, 200.0f, 100.0f));
    EXPECT_FLOAT_EQ(automatic.GetAspect(), 2.0f);
    EXPECT_FLOAT_EQ(fixed.GetAspect(), 3.0f);
}

TEST_F(CameraTest, RenderablesKeepQueueThenInsertionOrder)
{
    CameraRegistry& registry = Registry();
    // Made-up addresses, good only for storing and comparing; nothing may dereference them.
    auto* halo = reinterpret_cast<Renderable*>(0x10);
    auto* flare = reinterpret_cast<Renderable*>(0x20);
    auto* early = reinterpret_cast<Renderable*>(0x30);
    registry.AddRenderable(halo, 3000);
    registry.AddRenderable(flare, 3000);
    registry.AddRenderable(early, 1000);
    registry.AddRenderable(halo, 4000);
    std::vector<std::pair<int32_t, Renderable*>> order(registry.GetRenderables().begin(), registry.GetRenderables().end());
    EXPECT_EQ(order, (std::vector<std::pair<int32_t, Renderable*>>{{1000, early}, {3000, halo}, {3000, flare}, {4000, halo}}));
    // Halo is registered under 3000 and 4000, and one call removes both entries.
    registry.RemoveRenderable(halo);
    order.assign(registry.GetRenderables().begin(), registry.GetRenderables().end());
    EXPECT_EQ(order, (std::vector<std::pair<int32_t, Renderable*>>{{1000, early}, {3000, flare}}));
    // Leaves no made-up pointer behind in the registry.
    registry.RemoveRenderable(early);
    registry.RemoveRenderable(flare);
}

// The particle jobs finish before the queued renderer updates run, so the particle renderers' bounds
// those updates carry are the frame's; without a particle module only the updates run.
TEST_F(CameraTest, UpdateAllRenderersFinishesTheParticlesBeforeTheQueuedUpdates)
{
    IParticleSystem* const previousParticles = GetIParticleSystem();
    const PendingRendererFlushFunction previousFlush = GetPendingRendererFlush();
    RegistryRecordingParticles particles;
    SetPendingRendererFlush([] { g_RegistryUpdateSteps.push_back("renderers"); });
    g_RegistryUpdateSteps.clear();

    SetIParticleSystem(&particles);
    UpdateAllRenderers();
    EXPECT_EQ(g_RegistryUpdateSteps, (std::vector<std::string>{"particles", "renderers"}));

    g_RegistryUpdateSteps.clear();
    SetIParticleSystem(nullptr);
    UpdateAllRenderers();
    EXPECT_EQ(g_RegistryUpdateSteps, (std::vector<std::string>{"renderers"}));

    SetIParticleSystem(previousParticles);
    SetPendingRendererFlush(previousFlush);
}
