// The mouse-event dispatch run by the player loop on written scenes: the harness's scripted mouse over
// cameras and 2D colliders (the real 2D physics) and over boxes of a small 3D ray caster installed as the
// engine's 3D physics; probe scripts record every message they receive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RenderTexture.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace MouseScenes
{
// Every message received, as "<object> <message>", in order.
std::vector<std::string>& ReceivedMessages()
{
    static std::vector<std::string> received;
    return received;
}

class MouseProbe : public QuarnEngine::ScriptBehaviour
{
public:
    void OnMouseDown() { Record(QuarnEngine::kMouseDownMessage); }
    void OnMouseUpAsButton() { Record(QuarnEngine::kMouseUpAsButtonMessage); }
    void OnMouseUp() { Record(QuarnEngine::kMouseUpMessage); }
    void OnMouseDrag() { Record(QuarnEngine::kMouseDragMessage); }
    void OnMouseOver() { Record(QuarnEngine::kMouseOverMessage); }
    void OnMouseExit() { Record(QuarnEngine::kMouseExitMessage); }
    void OnMouseEnter() { Record(QuarnEngine::kMouseEnterMessage); }

private:
    void Record(const char* message) { ReceivedMessages().push_back(get_gameObject()->get_name() + " " + message); }
};
} // namespace MouseScenes

SCRIPT_REGISTER_CLASS(MouseScenes::MouseProbe, "MouseScenes.dll", "MouseScenes", "MouseProbe")
{
    using MouseScenes::MouseProbe;
    c.Base<QuarnEngine::ScriptBehaviour>();
    // Registered under the dispatcher's names, so that a name of its own would leave the probe deaf.
    c.Method<&MouseProbe::OnMouseDown>(QuarnEngine::kMouseDownMessage);
    c.Method<&MouseProbe::OnMouseUpAsButton>(QuarnEngine::kMouseUpAsButtonMessage);
    c.Method<&MouseProbe::OnMouseUp>(QuarnEngine::kMouseUpMessage);
    c.Method<&MouseProbe::OnMouseDrag>(QuarnEngine::kMouseDragMessage);
    c.Method<&MouseProbe::OnMouseOver>(QuarnEngine::kMouseOverMessage);
    c.Method<&MouseProbe::OnMouseExit>(QuarnEngine::kMouseExitMessage);
    c.Method<&MouseProbe::OnMouseEnter>(QuarnEngine::kMouseEnterMessage);
}

// Named rather than anonymous: the test classes derive from the fixture.
namespace MouseSceneTests
{
using Messages = std::vector<std::string>;

// 128 x 128 pixels, the window the cameras see in the harness; every camera is orthographic with size 5
// at z = -10 looking along +z, so a world unit is 12.8 pixels and the world origin is at pixel (64, 64).
constexpr int kMouseSceneSize = 128;
constexpr float kMouseSceneOverA[2] = {25.6f, 64.0f};   // world (-3, 0)
constexpr float kMouseSceneOverB[2] = {102.4f, 64.0f};  // world (3, 0)
constexpr float kMouseSceneNothing[2] = {64.0f, 115.0f}; // world (0, 4)
constexpr uint32_t kMouseSceneOtherLayer = 9;

// The 3D world of these tests: axis-aligned boxes around game objects, hit by a ray when their
// object's layer is in the query's mask; the nearest hit wins.
class MouseSceneBoxes : public IRaycast
{
public:
    struct Box
    {
        GameObject* object;
        Vector3f min;
        Vector3f max;
    };

    bool Raycast(const Ray& ray, float distance, RaycastHit& hit, int32_t mask) override
    {
        ++queries;
        bool found = false;
        float nearest = distance;
        for (const Box& box : boxes)
        {
            float enter = 0.0f;
            if ((static_cast<uint32_t>(mask) & (1u << box.object->GetLayer())) == 0 || !Crosses(ray, box, enter) || enter > nearest)
                continue;
            nearest = enter;
            hit = RaycastHit();
            hit.distance = enter;
            hit.collider = box.object->GetComponentAt(0);
            found = true;
        }
        return found;
    }
    void RaycastAll(const Ray& ray, float distance, int32_t mask, std::vector<RaycastHit>& hits) override
    {
        RaycastHit hit;
        if (Raycast(ray, distance, hit, mask))
            hits.push_back(hit);
    }
    GameObject* GetHitGameObject(const RaycastHit& hit) override { return hit.collider != nullptr ? hit.collider->GetGameObjectPtr() : nullptr; }
    // Batches come from particles, which these scenes have none of.
    int32_t RaycastBatch(const SegmentRecord*, size_t, RaycastSegmentHit*, int32_t, bool) override { return 0; }

    std::vector<Box> boxes;
    int queries = 0;

private:
    // The slab test: where the ray enters the box, when it does ahead of its origin.
    static bool Crosses(const Ray& ray, const Box& box, float& enter)
    {
        float low = 0.0f;
        float high = INFINITY;
        const float origin[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
        const float direction[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
        const float lower[3] = {box.min.x, box.min.y, box.min.z};
        const float upper[3] = {box.max.x, box.max.y, box.max.z};
        for (int axis = 0; axis < 3; ++axis)
        {
            if (direction[axis] == 0.0f)
            {
                if (origin[axis] < lower[axis] || origin[axis] > upper[axis])
                    return false;
                continue;
            }
            float a = (lower[axis] - origin[axis]) / direction[axis];
            float b = (upper[axis] - origin[axis]) / direction[axis];
            if (a > b)
                std::swap(a, b);
            low = std::max(low, a);
            high = std::min(high, b);
        }
        enter = low;
        return low <= high;
    }
};

bool g_MouseSceneGuiUsed = false;
bool MouseSceneGuiUsedMouse() { return g_MouseSceneGuiUsed; }

// What a scene of these tests holds.
struct MouseSceneLayout
{
    // Cameras by ascending depth: their clear flags and x positions.
    std::vector<uint32_t> cameraClearFlags{kCameraClearSolidColor};
    std::vector<float> cameraX{0.0f};
    // 2 x 2 2D boxes with probes: "A" at (-3, 0), "B" at (3, 0).
    bool colliders2D = true;
    // A probe "Cube" on layer 0 at (-3, 0) without a 2D collider, for the 3D ray caster.
    bool cube = false;
    bool usesOnMouseEvents = true;
};

void MouseSceneAddProbe(SceneWriter& scene, GameObject& object)
{
    EXPECT_NE(scene.AddScript(object, "MouseScenes.dll", "MouseScenes", "MouseProbe"), nullptr) << scene.GetError();
}

void MouseSceneFill(DataFolderWriter& data, const MouseSceneLayout& layout)
{
    data.GetBuildSettings().usesOnMouseEvents = layout.usesOnMouseEvents;
    SceneWriter& scene = data.AddScene("Assets/Mouse.scene");
    for (size_t i = 0; i < layout.cameraClearFlags.size(); ++i)
    {
        GameObject& object = scene.AddGameObject("Camera" + std::to_string(i));
        const float x = i < layout.cameraX.size() ? layout.cameraX[i] : 0.0f;
        SceneWriter::TransformOf(object).SetLocalPosition(Vector3f(x, 0.0f, -10.0f));
        auto* camera = dynamic_cast<Camera*>(scene.AddComponent(object, "Camera"));
        ASSERT_NE(camera, nullptr) << scene.GetError();
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(5.0f);
        camera->SetDepth(static_cast<float>(i));
        camera->SetClearFlags(layout.cameraClearFlags[i]);
    }
    if (layout.colliders2D)
    {
        const std::pair<const char*, float> boxes[] = {{"A", -3.0f}, {"B", 3.0f}};
        for (const auto& [name, x] : boxes)
        {
            GameObject& object = scene.AddGameObject(name);
            SceneWriter::TransformOf(object).SetLocalPosition(Vector3f(x, 0.0f, 0.0f));
            auto* collider = dynamic_cast<BoxCollider2D*>(scene.AddComponent(object, "BoxCollider2D"));
            ASSERT_NE(collider, nullptr) << scene.GetError();
            collider->SetSize(Vector2f(2.0f, 2.0f));
            MouseSceneAddProbe(scene, object);
        }
    }
    if (layout.cube)
        MouseSceneAddProbe(scene, scene.AddGameObject("Cube"));
}

Camera* MouseSceneCamera(int index)
{
    GameObject* object = SceneHarness::FindGameObject("Camera" + std::to_string(index));
    return object != nullptr ? dynamic_cast<Camera*>(object->FindComponentOfClass(ClassIDs::Camera)) : nullptr;
}

// The mouse is the touch screen's finger: the pointer moves only while it is down, and stays where it
// was lifted.
// One stepped frame of a scripted run: what happens before it and the messages it must deliver.
struct MouseSceneFrame
{
    enum Action
    {
        kStay,
        kMove,
        kPress,
        kRelease,
        kGuiTakes,
        kGuiLets,
    };
    Action action;
    const float* at;
    Messages expected;
};

// A harness over a mouse scene, with the 3D ray caster installed and the GUI's mouse flag answered
// from g_MouseSceneGuiUsed while it runs.
class MouseEvents : public ::testing::Test
{
protected:
    bool Start(const MouseSceneLayout& layout)
    {
        // Each run is a fresh player: instance IDs start over, so hits kept from an earlier run could
        // name this run's objects.
        using QuarnEngine::SendMouseEvents;
        SendMouseEvents::s_LastHits = nullptr;
        SendMouseEvents::s_MouseDownHits = nullptr;
        SendMouseEvents::s_CurrentHits = nullptr;
        SendMouseEvents::s_Cameras = nullptr;
        harness.SetScreen(kMouseSceneSize, kMouseSceneSize, 1.0f);
        if (!harness.Start([&](DataFolderWriter& data) { MouseSceneFill(data, layout); }))
            return false;
        m_PreviousRaycast = GetIRaycast();
        SetIRaycast(&boxes);
        m_PreviousGuiUsed = GetPlayerLoopHooks().guiUsedMouse;
        GetPlayerLoopHooks().guiUsedMouse = &MouseSceneGuiUsedMouse;
        m_Installed = true;
        if (GameObject* cube = SceneHarness::FindGameObject("Cube"))
            boxes.boxes.push_back({cube, Vector3f(-4.0f, -1.0f, -1.0f), Vector3f(-2.0f, 1.0f, 1.0f)});
        return true;
    }
    void TearDown() override
    {
        if (m_Installed)
        {
            SetIRaycast(m_PreviousRaycast);
            GetPlayerLoopHooks().guiUsedMouse = m_PreviousGuiUsed;
        }
        g_MouseSceneGuiUsed = false;
        harness.Stop();
    }

    // One frame; answers the messages it delivered.
    Messages Step()
    {
        MouseScenes::ReceivedMessages().clear();
        harness.StepFrame();
        Messages received = MouseScenes::ReceivedMessages();
        MouseScenes::ReceivedMessages().clear();
        return received;
    }

    void Play(const std::vector<MouseSceneFrame>& frames)
    {
        for (size_t i = 0; i < frames.size(); ++i)
        {
            const MouseSceneFrame& frame = frames[i];
            switch (frame.action)
            {
            case MouseSceneFrame::kMove: harness.MouseMove(frame.at[0], frame.at[1]); break;
            case MouseSceneFrame::kPress: harness.MouseDown(1, frame.at[0], frame.at[1]); break;
            case MouseSceneFrame::kRelease: harness.MouseUp(1, frame.at[0], frame.at[1]); break;
            case MouseSceneFrame::kGuiTakes: g_MouseSceneGuiUsed = true; break;
            case MouseSceneFrame::kGuiLets: g_MouseSceneGuiUsed = false; break;
            case MouseSceneFrame::kStay: break;
            }
            EXPECT_EQ(Step(), frame.expected) << "frame " << i;
        }
    }

    // Touches the point and lets go there: the pointer of a touch screen stays where it was last
    // touched. Answers the messages of both frames.
    Messages Park(const float* at)
    {
        harness.MouseDown(1, at[0], at[1]);
        Messages received = Step();
        harness.MouseUp(1, at[0], at[1]);
        const Messages released = Step();
        received.insert(received.end(), released.begin(), released.end());
        return received;
    }

    SceneHarness harness;
    MouseSceneBoxes boxes;

private:
    IRaycast* m_PreviousRaycast = nullptr;
    bool (*m_PreviousGuiUsed)() = nullptr;
    bool m_Installed = false;
};

using F = MouseSceneFrame;
} // namespace MouseSceneTests

using namespace MouseSceneTests;


TEST_F(MouseEvents, ADragFromOneObjectOntoAnotherTellsThePressedOneOnlyOfItsPressAndTheOtherOfTheHover)
{
    ASSERT_TRUE(Start({})) << harness.GetError();
    Play({
        // A press arriving with the pointer: down first, then the hover.
        {F::kPress, kMouseSceneOverA, {"A OnMouseDown", "A OnMouseEnter", "A OnMouseOver"}},
        {F::kStay, nullptr, {"A OnMouseDrag", "A OnMouseOver"}},
        {F::kMove, kMouseSceneOverB, {"A OnMouseDrag", "A OnMouseExit", "B OnMouseEnter", "B OnMouseOver"}},
        {F::kStay, nullptr, {"A OnMouseDrag", "B OnMouseOver"}},
        {F::kRelease, kMouseSceneOverB, {"A OnMouseUp", "B OnMouseOver"}},
        {F::kStay, nullptr, {"B OnMouseOver"}},
    });
}

TEST_F(MouseEvents, PressAndReleaseOverOneObjectIsAButtonClickAndAPressOverNothingIsNeverReported)
{
    ASSERT_TRUE(Start({})) << harness.GetError();
    Play({
        {F::kPress, kMouseSceneOverA, {"A OnMouseDown", "A OnMouseEnter", "A OnMouseOver"}},
        {F::kRelease, kMouseSceneOverA, {"A OnMouseUpAsButton", "A OnMouseUp", "A OnMouseOver"}},
        {F::kPress, kMouseSceneNothing, {"A OnMouseExit"}},
        {F::kMove, kMouseSceneOverB, {"B OnMouseEnter", "B OnMouseOver"}},
        {F::kRelease, kMouseSceneOverB, {"B OnMouseOver"}},
    });
}

TEST_F(MouseEvents, AFrameInWhichTheGuiUsedTheMouseCountsAsNothingUnderThePointer)
{
    ASSERT_TRUE(Start({})) << harness.GetError();
    Park(kMouseSceneOverA);
    Play({
        {F::kGuiTakes, nullptr, {"A OnMouseExit"}},
        {F::kGuiLets, nullptr, {"A OnMouseEnter", "A OnMouseOver"}},
        // A held press still drags, and its release is no click while the GUI has the mouse.
        {F::kPress, kMouseSceneOverA, {"A OnMouseDown", "A OnMouseOver"}},
        {F::kGuiTakes, nullptr, {"A OnMouseDrag", "A OnMouseExit"}},
        {F::kRelease, kMouseSceneOverA, {"A OnMouseUp"}},
    });
}

TEST_F(MouseEvents, AHigherCameraThatMissesKeepsTheThreeDHitUnlessItPaintsItsWholeBackground)
{
    struct Case
    {
        uint32_t clearFlags;
        bool keeps;
    };
    const Case cases[] = {
        {kCameraClearDepthOnly, true}, {kCameraClearNothing, true}, {kCameraClearSkybox, false}, {kCameraClearSolidColor, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("clear flags " + std::to_string(c.clearFlags));
        MouseSceneLayout layout;
        layout.cameraClearFlags = {kCameraClearSolidColor, c.clearFlags};
        layout.colliders2D = false;
        layout.cube = true;
        ASSERT_TRUE(Start(layout)) << harness.GetError();
        Camera* upper = MouseSceneCamera(1);
        ASSERT_NE(upper, nullptr);
        // The upper camera sees no layer of the cube; while it takes no events it is not asked at all.
        upper->SetCullingMask(1u << kMouseSceneOtherLayer);
        upper->SetEventMask(0);
        EXPECT_EQ(Park(kMouseSceneOverA), (Messages{"Cube OnMouseDown", "Cube OnMouseEnter", "Cube OnMouseOver", "Cube OnMouseUpAsButton",
                                                    "Cube OnMouseUp", "Cube OnMouseOver"}));
        upper->SetEventMask(~0u);
        const int queriesBefore = boxes.queries;
        EXPECT_EQ(Step(), (c.keeps ? Messages{"Cube OnMouseOver"} : Messages{"Cube OnMouseExit"}));
        EXPECT_EQ(boxes.queries - queriesBefore, 2) << "both cameras cast";
        TearDown();
        boxes.boxes.clear();
    }
}

TEST_F(MouseEvents, TheHigherCameraOverridesAndOneWithoutEventsHasNoThreeDOrTwoDHits)
{
    MouseSceneLayout layout;
    // The upper camera sits 6 units to the right: where the lower one sees A, it sees B.
    layout.cameraClearFlags = {kCameraClearSolidColor, kCameraClearDepthOnly};
    layout.cameraX = {0.0f, 6.0f};
    ASSERT_TRUE(Start(layout)) << harness.GetError();
    EXPECT_EQ(Park(kMouseSceneOverA),
              (Messages{"B OnMouseDown", "B OnMouseEnter", "B OnMouseOver", "B OnMouseUpAsButton", "B OnMouseUp", "B OnMouseOver"}));
    Camera* upper = MouseSceneCamera(1);
    ASSERT_NE(upper, nullptr);
    upper->SetEventMask(0);
    EXPECT_EQ(Step(), (Messages{"B OnMouseExit", "A OnMouseEnter", "A OnMouseOver"}));
}

TEST_F(MouseEvents, ACameraDrawingIntoARenderTextureIsNotAsked)
{
    MouseSceneLayout layout;
    layout.cameraClearFlags = {kCameraClearSolidColor, kCameraClearDepthOnly};
    layout.cameraX = {0.0f, 6.0f};
    ASSERT_TRUE(Start(layout)) << harness.GetError();
    namespace qe = QuarnEngine;
    scripting::Ref<qe::Camera> upper(dynamic_cast<qe::Camera*>(GetOrCreateScriptingWrapper(MouseSceneCamera(1))));
    ASSERT_TRUE(upper);
    // As large as the window, so that only its target keeps the pointer from it.
    auto texture = qe::RenderTexture::New(kMouseSceneSize, kMouseSceneSize, 0, qe::RenderTextureFormat::Default,
                                          qe::RenderTextureReadWrite::Default);
    upper->set_targetTexture(texture);
    EXPECT_EQ(Park(kMouseSceneOverA),
              (Messages{"A OnMouseDown", "A OnMouseEnter", "A OnMouseOver", "A OnMouseUpAsButton", "A OnMouseUp", "A OnMouseOver"}));
    upper->set_targetTexture(nullptr);
    EXPECT_EQ(Step(), (Messages{"A OnMouseExit", "B OnMouseEnter", "B OnMouseOver"}));
    qe::Object::DestroyImmediate(scripting::Ref<qe::Object>(texture));
}

TEST_F(MouseEvents, ACameraWithoutAGuiLayerLeavesTheGuiSlotAlone)
{
    ASSERT_TRUE(Start({})) << harness.GetError();
    // The screen GUI's hit test has no native yet: asking it for a camera without a layer would fail
    // the run with the missing-method error.
    EXPECT_EQ(Park(kMouseSceneOverA),
              (Messages{"A OnMouseDown", "A OnMouseEnter", "A OnMouseOver", "A OnMouseUpAsButton", "A OnMouseUp", "A OnMouseOver"}));
    using QuarnEngine::SendMouseEvents;
    ASSERT_TRUE(SendMouseEvents::s_CurrentHits && SendMouseEvents::s_LastHits);
    EXPECT_FALSE((*SendMouseEvents::s_CurrentHits)[0].IsSet());
    EXPECT_FALSE((*SendMouseEvents::s_LastHits)[0].IsSet());
    EXPECT_FALSE((*SendMouseEvents::s_LastHits)[1].IsSet());
    EXPECT_TRUE((*SendMouseEvents::s_LastHits)[2].IsSet());
}

TEST_F(MouseEvents, ADestroyedPressedObjectIsNeitherDraggedNorReleased)
{
    ASSERT_TRUE(Start({})) << harness.GetError();
    Play({{F::kPress, kMouseSceneOverA, {"A OnMouseDown", "A OnMouseEnter", "A OnMouseOver"}}});
    GameObject* a = SceneHarness::FindGameObject("A");
    ASSERT_NE(a, nullptr);
    DestroyObjectChecked(a, false);
    Play({
        {F::kStay, nullptr, {}},
        {F::kMove, kMouseSceneOverB, {"B OnMouseEnter", "B OnMouseOver"}},
        {F::kRelease, kMouseSceneOverB, {"B OnMouseOver"}},
    });
}

TEST_F(MouseEvents, ThePlayerLoopFindsTheDispatcherAndCallsItOnlyWhenTheBuildUsesMouseEvents)
{
    for (const bool uses : {true, false})
    {
        SCOPED_TRACE(uses ? "uses mouse events" : "no mouse events");
        MouseSceneLayout layout;
        layout.usesOnMouseEvents = uses;
        ASSERT_TRUE(Start(layout)) << harness.GetError();
        const ScriptingManager* manager = GetScriptingManager();
        ASSERT_NE(manager, nullptr);
        const scripting::ScriptMethod* entry = manager->GetCommonClasses().doSendMouseEvents;
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->GetName(), "DoSendMouseEvents");
        EXPECT_EQ(entry->GetDeclaringClass()->GetName(), "SendMouseEvents");
        harness.MouseDown(1, kMouseSceneOverA[0], kMouseSceneOverA[1]);
        EXPECT_EQ(Step(), (uses ? Messages{"A OnMouseDown", "A OnMouseEnter", "A OnMouseOver"} : Messages{}));
        TearDown();
    }
}

TEST_F(MouseEvents, AHitIsSetWhileBothItsObjectsLiveAndDestroyedOnesCompareAsNull)
{
    ASSERT_TRUE(Start({})) << harness.GetError();
    namespace qe = QuarnEngine;
    auto wrapperOf = [](Object* native) { return scripting::Ref<scripting::ScriptObject>(GetOrCreateScriptingWrapper(native)); };
    const scripting::Ref<qe::GameObject> a(dynamic_cast<qe::GameObject*>(wrapperOf(SceneHarness::FindGameObject("A")).Get()));
    const scripting::Ref<qe::GameObject> b(dynamic_cast<qe::GameObject*>(wrapperOf(SceneHarness::FindGameObject("B")).Get()));
    const scripting::Ref<qe::Camera> camera(dynamic_cast<qe::Camera*>(wrapperOf(MouseSceneCamera(0)).Get()));
    ASSERT_TRUE(a && b && camera);
    const qe::MouseHit none;
    const qe::MouseHit overA{a, camera};
    const qe::MouseHit overB{b, camera};
    const qe::MouseHit cameraOnly{nullptr, camera};
    EXPECT_FALSE(none.IsSet());
    EXPECT_FALSE(cameraOnly.IsSet());
    EXPECT_TRUE(overA.IsSet());
    EXPECT_TRUE(none.Same(qe::MouseHit{}));
    EXPECT_TRUE(overA.Same(qe::MouseHit{a, camera}));
    EXPECT_FALSE(overA.Same(overB));
    EXPECT_FALSE(overA.Same(none));

    MouseScenes::ReceivedMessages().clear();
    overA.SendMessage(qe::kMouseUpAsButtonMessage);
    EXPECT_EQ(MouseScenes::ReceivedMessages(), (Messages{"A OnMouseUpAsButton"}));
    EXPECT_THROW(none.SendMessage(qe::kMouseDownMessage), System::NullReferenceException);

    DestroyObjectChecked(SceneHarness::FindGameObject("A"), false);
    EXPECT_FALSE(overA.IsSet());
    EXPECT_FALSE(overA.Same(none)) << "the camera still lives";
    DestroyObjectChecked(MouseSceneCamera(0)->GetGameObjectPtr(), false);
    EXPECT_TRUE(overA.Same(none)) << "both gone";
    EXPECT_FALSE(overB.IsSet());
}
