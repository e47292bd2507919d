// Bars placed over scene objects on the headless player: the follower on screen-space and world-space
// canvases, hiding the bar behind the camera, the object finder's rules, and the spawner's life of one
// bar (made on first enable, shown, hidden, destroyed with it; made and destroyed through the legacy
// network layer when asked).
#include <string>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Vitrane/VitraneBarSpawner.h"
#include "Scripts/Kits/Vitrane/VitraneFollowObject.h"
#include "Scripts/Kits/Vitrane/VitraneObjectFinder.h"
#include "VitraneTestSupport.h"

namespace vitranetest
{
namespace
{
using QuarnEngine::Vector3;
using scripting::Ref;
using namespace VitraneToolkit;

// What the legacy network layer reports when it cannot make or destroy a bar.
constexpr const char* kNotConnectedInstantiate = "Failed Network.Instantiate because we are not connected.";
constexpr const char* kNoNetworkView = "Couldn't destroy the game object over the network because it has no NetworkView.";

// Each test starts from the same scene: a camera looking along +z from (0, 0, -10) and an overlay
// canvas. A test that needs another canvas mode changes it before it makes a follower.
class VitranePlacement : public VitraneSceneTest
{
protected:
    void SetUp() override
    {
        VitraneSceneTest::SetUp();
        Ref<QuarnEngine::GameObject> view = QuarnEngine::GameObject::New("Main Camera");
        // The follower's default camera finder searches by this tag. The first test relies on
        // that, since it never gives the follower a camera.
        view->set_tag("MainCamera");
        view->get_transform()->set_position(Vector3(0, 0, -10));
        camera = view->AddComponent<QuarnEngine::Camera>();
        Ref<QuarnEngine::GameObject> canvasObject = QuarnEngine::GameObject::New("Canvas");
        canvas = canvasObject->AddComponent<QuarnEngine::Canvas>();
        canvas->set_renderMode(QuarnEngine::RenderMode::ScreenSpaceOverlay);
        // Two screen pixels make one canvas unit, so pixel distances come out halved in the bar's
        // local position.
        canvas->set_scaleFactor(2.0f);
        Frames(1);
    }
    // A bar object under the canvas following the object.
    Ref<VitraneFollowObject> Follower(const Ref<QuarnEngine::GameObject>& followed)
    {
        Ref<VitraneProbeRenderer> renderer = MakeRenderedBar("Bar", 0, 100, 50);
        // The parent matters to the follower, which logs an error each frame while no canvas is
        // above it. Passing false keeps the local pose instead of the world pose.
        renderer->get_transform()->SetParent(canvas->get_transform(), false);
        Ref<VitraneFollowObject> follow = renderer->get_gameObject()->AddComponent<VitraneFollowObject>();
        // Nothing is placed yet when the follower is returned; a caller has to run a frame before
        // it reads the position or the alpha.
        follow->followObject = followed;
        return follow;
    }

    Ref<QuarnEngine::Camera> camera;
    Ref<QuarnEngine::Canvas> canvas;
};

// The bar is hidden through its renderer's alpha, not by deactivating its object, so the follower
// keeps running and can show the bar again once the object is back in view.
TEST_F(VitranePlacement, OnAScreenCanvasTheBarSitsOverTheObjectInCanvasUnitsAndHidesBehindTheCamera)
{
    // The expected position depends on this size: it puts the screen centre at pixel (512, 384).
    ASSERT_EQ(canvas->get_pixelRect().width, 1024.0f);
    ASSERT_EQ(canvas->get_pixelRect().height, 768.0f);
    Ref<QuarnEngine::GameObject> followed = QuarnEngine::GameObject::New("Hero");
    // Pixel (612, 484) lies 100 pixels right of and above the centre. At scale 2 that gives a
    // local position of (50, 50). The third value is the distance from the camera, which puts the
    // object at world z 0.
    followed->get_transform()->set_position(camera->ScreenToWorldPoint(Vector3(612, 484, 10)));
    Ref<VitraneFollowObject> follow = Follower(followed);
    Frames(1);
    const Vector3 placed = follow->get_transform()->get_localPosition();
    EXPECT_NEAR(placed.x, 50.0f, 1e-3f);
    EXPECT_NEAR(placed.y, 50.0f, 1e-3f);
    EXPECT_EQ(placed.z, 0.0f);
    Ref<VitraneRendererBase> renderer = follow->GetComponent<VitraneRendererBase>();
    EXPECT_EQ(renderer->get_Alpha(), 1.0f);
    EXPECT_EQ(follow->get_camera().Get(), camera.Get()) << "found by the default tag";

    // With the camera at z -10, an object at z -20 is 10 units behind it. At z 5 below it is 15
    // units in front again, and the alpha returns to 1.
    followed->get_transform()->set_position(Vector3(0, 0, -20));
    Frames(1);
    EXPECT_EQ(renderer->get_Alpha(), 0.0f);
    followed->get_transform()->set_position(Vector3(0, 0, 5));
    Frames(1);
    EXPECT_EQ(renderer->get_Alpha(), 1.0f);
}

// On a world-space canvas there is no conversion through the screen: the bar takes the object's
// world position plus the offset, whatever the canvas scale is.
TEST_F(VitranePlacement, OnAWorldCanvasTheBarTakesThePositionAndItsRotation)
{
    canvas->set_renderMode(QuarnEngine::RenderMode::WorldSpace);
    Ref<QuarnEngine::GameObject> followed = QuarnEngine::GameObject::New("Hero");
    followed->get_transform()->set_position(Vector3(3, 4, 5));
    Ref<VitraneFollowObject> follow = Follower(followed);
    // The offset is added to the object's position, so y becomes 4 + 1 = 5 while x stays 3.
    follow->worldOffset = Vector3(0, 1, 0);
    // The fixed angles in rotation are used only while lookAtCamera is off, so the 30 degrees can
    // be read back in the first frame.
    follow->lookAtCamera = false;
    follow->rotation = Vector3(0, 0, 30);
    Frames(1);
    const Vector3 placed = follow->get_transform()->get_position();
    EXPECT_NEAR(placed.x, 3.0f, 1e-4f);
    EXPECT_NEAR(placed.y, 5.0f, 1e-4f);
    EXPECT_NEAR(follow->get_transform()->get_eulerAngles().z, 30.0f, 1e-3f);
    follow->lookAtCamera = true;
    Frames(1);
    const Vector3 facing = follow->get_transform()->get_forward();
    // The bar's forward axis must point from the camera to the bar, not back at the camera. From
    // (0, 0, -10) to (3, 5, 5) the direction is (3, 5, 15); an unturned bar facing (0, 0, 1) would
    // reach a dot product of only about 0.93.
    const Vector3 away = (placed - camera->get_transform()->get_position()).get_normalized();
    EXPECT_NEAR(Vector3::Dot(facing, away), 1.0f, 1e-4f);
}

// The first half takes away the canvas and the second half the camera, so the errors of each can
// be counted apart.
TEST_F(VitranePlacement, MissingCanvasOrCameraIsLoggedEveryFrame)
{
    Ref<QuarnEngine::GameObject> followed = QuarnEngine::GameObject::New("Hero");
    Ref<VitraneFollowObject> follow = Follower(followed);
    follow->get_transform()->SetParent(nullptr, false);
    // The second text comes from the placement, which goes on after the canvas error is logged and
    // fails on the null canvas.
    harness.Log().ExpectError(VitraneFollowObject::kNoCanvas);
    harness.Log().ExpectError("Object reference not set");
    Frames(1);
    // The first frame's counts serve as a baseline, because it may log more than a later frame
    // does. Three more frames must add exactly three canvas errors, and the failures must reach
    // four times the first count: 2 would become 8.
    const size_t canvasErrors = harness.Log().CountContaining(VitraneFollowObject::kNoCanvas);
    const size_t failures = harness.Log().CountContaining("Object reference not set");
    EXPECT_GT(failures, 0u) << "the placement needs the canvas";
    Frames(3);
    EXPECT_EQ(harness.Log().CountContaining(VitraneFollowObject::kNoCanvas), canvasErrors + 3) << "logged every frame";
    EXPECT_EQ(harness.Log().CountContaining("Object reference not set"), 4 * failures) << "the placement fails every frame";

    // The canvas is put back first, so that the errors expected from here on come from the camera
    // alone.
    follow->get_transform()->SetParent(canvas->get_transform(), false);
    // Searching every frame makes the changed tag count on a follower that has already run. No
    // object in this test carries the tag Player, so each search fails.
    follow->findCameraEveryFrame = true;
    follow->cameraFinder->objectTag = "Player";
    harness.Log().ExpectError(VitraneObjectFinder::kTagNotFound);
    harness.Log().ExpectError(VitraneFollowObject::kNoCamera);
    harness.Log().ExpectError(VitraneFollowObject::kNoCameraToTest);
    Frames(3);
    // The last text joins the message with the tag, which also checks that the log names the tag
    // that was searched for.
    for (const std::string& text : {std::string(VitraneFollowObject::kNoCamera), std::string(VitraneFollowObject::kNoCameraToTest),
                                    VitraneObjectFinder::kTagNotFound + std::string("Player")})
        EXPECT_EQ(harness.Log().CountContaining(text), 3u) << text << ": once a frame while the camera is missing";
    EXPECT_EQ(follow->GetComponent<VitraneRendererBase>()->get_Alpha(), 0.0f) << "no camera: hidden";
}

TEST_F(VitranePlacement, TheFinderResolvesByEachRuleAndOnlyComponentClassesByType)
{
    // The canvas serves as the component that each Find call takes.
    const Ref<QuarnEngine::Component> owner(canvas);
    Ref<VitraneObjectFinder> finder = scripting::MakeRef<VitraneObjectFinder>(scripting::ClassOf<QuarnEngine::Camera>(), "Main Camera", "MainCamera",
                                                                              VitraneFindKind::ByName);
    EXPECT_EQ(finder->Find<QuarnEngine::Camera>(owner).Get(), camera.Get());
    // The finder takes its type name from the class it is given, but its assembly name starts as
    // Quarn.Kits.Bars. That is why the ByType part below sets QuarnEngine before it looks the
    // camera up.
    EXPECT_EQ(finder->typeName, "QuarnEngine.Camera");
    EXPECT_EQ(finder->assemblyName, "Quarn.Kits.Bars");
    finder->kind = VitraneFindKind::ByTag;
    EXPECT_EQ(finder->Find<QuarnEngine::Camera>(owner).Get(), camera.Get());
    finder->kind = VitraneFindKind::ByReference;
    finder->reference = camera->get_gameObject();
    // Find is asked for a Transform while the type name still says Camera: this rule reads the
    // component from the referenced object and does not use the type name.
    EXPECT_EQ(finder->Find<QuarnEngine::Transform>(owner).Get(), camera->get_transform().Get());

    finder->kind = VitraneFindKind::ByType;
    finder->assemblyName = "QuarnEngine";
    EXPECT_EQ(finder->Find<QuarnEngine::Camera>(owner).Get(), camera.Get());
    // ByType searches for the class in typeName, here Camera, and then casts to the requested
    // type. A mismatch throws instead of returning null.
    EXPECT_THROW(finder->Find<QuarnEngine::Canvas>(owner), System::InvalidCastException);
    // Any text but a registered component class names nothing.
    for (const char* name : {"System.String", "QuarnEngine.Vector3", "No.Such.Class", ""})
    {
        finder->typeName = name;
        EXPECT_EQ(finder->ResolveType(), nullptr) << name;
    }
    // A type that cannot be resolved is logged and gives null, so a caller has to check the
    // result; unlike the mismatch above, it does not throw.
    finder->typeName = "System.String";
    harness.Log().ExpectError(VitraneObjectFinder::kTypeNotFound);
    EXPECT_EQ(finder->Find<QuarnEngine::Camera>(owner).Get(), nullptr);

    // The value 3 matches none of the rules. Find treats that as a wrong argument and throws,
    // while a search that merely finds nothing logs and returns null.
    finder->kind = static_cast<VitraneFindKind>(3);
    EXPECT_THROW(finder->Find<QuarnEngine::Camera>(owner), System::ArgumentOutOfRangeException);
    finder->kind = VitraneFindKind::ByName;
    finder->objectName = "Nowhere";
    harness.Log().ExpectError(std::string(VitraneObjectFinder::kNameNotFound) + "Nowhere");
    EXPECT_EQ(finder->Find<QuarnEngine::Camera>(owner).Get(), nullptr);
}

TEST_F(VitranePlacement, TheSpawnerMakesOneBarShowsAndHidesItAndTakesItAlong)
{
    Ref<VitraneBar> prefab = MakeBar("BarPrefab", 0, 100, 50);
    prefab->get_gameObject()->AddComponent<VitraneProbeRenderer>();
    Ref<QuarnEngine::GameObject> owner = QuarnEngine::GameObject::New("Owner");
    // The owner stays inactive while the spawner is added and filled in. On an active object the
    // component would be enabled inside AddComponent, before it had a prefab.
    owner->SetActive(false);
    Ref<VitraneBarSpawner> spawner = owner->AddComponent<VitraneBarSpawner>();
    spawner->barPrefab = prefab;
    spawner->attachPoint = owner->get_transform();
    spawner->findCameraEveryFrame = true;

    // Disabled before it was ever enabled: nothing is made, nothing fails.
    spawner->set_enabled(false);
    // Activating the object does not enable a component that is switched off, so the spawner's
    // first enable is still to come.
    owner->SetActive(true);
    Frames(1);
    EXPECT_FALSE(QuarnEngine::Object::OperatorBool(spawner->get_spawnedBar()));

    // The bar is made during this call, so it can be read on the next line without running a
    // frame.
    spawner->set_enabled(true);
    Ref<QuarnEngine::Component> bar = spawner->get_spawnedBar();
    ASSERT_TRUE(QuarnEngine::Object::OperatorBool(bar));
    EXPECT_NE(bar.Get(), prefab.Get());
    EXPECT_EQ(bar->get_transform()->get_parent().Get(), canvas->get_transform().Get()) << "under the object the parent finder names";
    Ref<VitraneFollowObject> follow = bar->GetComponent<VitraneFollowObject>();
    ASSERT_TRUE(QuarnEngine::Object::OperatorBool(follow));
    EXPECT_EQ(follow->followObject.Get(), owner.Get());
    EXPECT_EQ(follow->cameraFinder.Get(), spawner->cameraFinder.Get()) << "the same finder, shared";
    EXPECT_TRUE(follow->findCameraEveryFrame);

    // Disabling only deactivates the bar's object. The spawner keeps its reference, so enabling it
    // again shows the same bar instead of making a second one.
    spawner->set_enabled(false);
    EXPECT_FALSE(bar->get_gameObject()->get_activeSelf());
    spawner->set_enabled(true);
    EXPECT_TRUE(bar->get_gameObject()->get_activeSelf());
    EXPECT_EQ(spawner->get_spawnedBar().Get(), bar.Get()) << "one bar for the spawner's life";

    // Destroy takes effect at the end of the frame, hence the step before the check. The reference
    // in bar still exists afterwards, but OperatorBool reports a destroyed object as false.
    QuarnEngine::Object::Destroy(Ref<QuarnEngine::Object>(owner));
    Frames(1);
    EXPECT_FALSE(QuarnEngine::Object::OperatorBool(bar));
}

// With useNetwork the bar goes through the legacy network layer, which refuses while the program is
// not connected; nothing is made locally in its place, and the spawn fails on the missing instance. A bar spawned locally and then destroyed with
// useNetwork set is handed to the network destroy, which needs a network view and so leaves it be.
TEST_F(VitranePlacement, ASpawnerUsesTheNetworkLayerToMakeAndDestroyItsBar)
{
    Ref<VitraneBar> prefab = MakeBar("BarPrefab", 0, 100, 50);
    prefab->get_gameObject()->AddComponent<VitraneProbeRenderer>();
    Ref<QuarnEngine::GameObject> owner = QuarnEngine::GameObject::New("Owner");
    owner->SetActive(false);
    Ref<VitraneBarSpawner> spawner = owner->AddComponent<VitraneBarSpawner>();
    spawner->barPrefab = prefab;
    spawner->attachPoint = owner->get_transform();
    // This has to be set before the owner is activated, because the first enable chooses how the
    // bar is made.
    spawner->useNetwork = true;
    harness.Log().ExpectError(kNotConnectedInstantiate);
    harness.Log().ExpectError("System.NullReferenceException");
    owner->SetActive(true);
    Frames(1);
    EXPECT_TRUE(harness.Log().CheckErrors());
    EXPECT_EQ(harness.Log().CountContaining(kNotConnectedInstantiate), 1u);
    EXPECT_FALSE(QuarnEngine::Object::OperatorBool(spawner->get_spawnedBar()));
    // The engine adds (Clone) to the name of an instance, so this search would find a local copy
    // even if the spawner did not hold it.
    EXPECT_EQ(QuarnEngine::GameObject::Find("BarPrefab(Clone)").Get(), nullptr) << "no silent local copy";

    Ref<QuarnEngine::GameObject> local = QuarnEngine::GameObject::New("LocalOwner");
    local->SetActive(false);
    Ref<VitraneBarSpawner> localSpawner = local->AddComponent<VitraneBarSpawner>();
    localSpawner->barPrefab = prefab;
    localSpawner->attachPoint = local->get_transform();
    local->SetActive(true);
    Frames(1);
    const Ref<QuarnEngine::Component> bar = localSpawner->get_spawnedBar();
    ASSERT_TRUE(QuarnEngine::Object::OperatorBool(bar));
    // The flag is read again when the bar is destroyed; the spawner does not go by how the bar was
    // made.
    localSpawner->useNetwork = true;
    harness.Log().ExpectError(kNoNetworkView);
    QuarnEngine::Object::Destroy(Ref<QuarnEngine::Object>(local));
    Frames(1);
    EXPECT_EQ(harness.Log().CountContaining(kNoNetworkView), 1u);
    EXPECT_TRUE(QuarnEngine::Object::OperatorBool(bar)) << "not destroyed locally in the network's place";
}
} // namespace
} // namespace vitranetest
