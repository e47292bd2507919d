// The script-side camera over real native cameras: its members reach the native camera they name,
// the camera list and main camera as scripts see them, rays through screen points, and the three
// render-listener slots, which the engine finds by name and fires around culling and rendering.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EngineSceneTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/GeometryUtility.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/RenderTexture.h"
#include "Scripts/Engine/Transform.h"

namespace
{
namespace qe = QuarnEngine;
using CameraRef = scripting::Ref<qe::Camera>;
using qe::CameraRenderCallback;

// The built-in tag of main-camera objects.
constexpr uint16_t kCameraApiMainCameraTag = 5;
// Expected in the log when a pre-render listener asks its own camera to render again.
const char* const kCameraApiRenderReentryWarning =
    "Attempting to render from a camera that is currently rendering. Create a copy of the camera (Camera.CopyFrom) if you wish to do this.";
// Expected in the log when the same request comes earlier, from a pre-cull listener.
const char* const kCameraApiRecursiveCullError = "Recursive culling with the same camera is not possible.";

// Runs the camera tests on a null graphics device and a window of 800 x 600 pixels. The pixel,
// viewport and aspect figures in the tests follow from that window size. The listener slots, the
// current camera and the graphics device are global, so TearDown puts each of them back to null
// for the next test.
class CameraApi : public EngineSceneTest
{
protected:
    void SetUp() override
    {
        EngineSceneTest::SetUp();
        // The capabilities are reset here and again after the device is gone, so values from one
        // test do not carry into the next.
        GetGraphicsCaps().Reset();
        m_Device = std::make_unique<NullGfxDevice>();
        // The global setter gets a raw pointer while m_Device keeps the ownership, so the device
        // has to outlive its registration.
        SetGfxDevice(m_Device.get());
        ASSERT_NE(GetCameraRegistryPtr(), nullptr) << "the graphics settings' class start-up makes the registry";
        GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 800.0f, 600.0f));
    }
    void TearDown() override
    {
        // The slots are static and the listeners capture local variables of the test body by
        // reference. Those variables are gone by now, so the slots are emptied before the scene
        // teardown could lead to another call.
        qe::Camera::preCullCallbacks = nullptr;
        qe::Camera::preRenderCallbacks = nullptr;
        qe::Camera::postRenderCallbacks = nullptr;
        EngineSceneTest::TearDown();
        // This follows the scene teardown, so that list changes still pending from the destroyed
        // cameras are settled before the next test.
        GetCameraRegistry().FlushPendingCameras();
        GetCameraRegistry().SetCurrentCamera(nullptr);
        // The global pointer is cleared before the device is freed, so it never points at a
        // deleted object.
        SetGfxDevice(nullptr);
        m_Device.reset();
        GetGraphicsCaps().Reset();
    }

    // A new active object with an enabled camera at that depth, as scripts see it.
    CameraRef MakeCamera(const char* name, float depth = 0.0f)
    {
        auto gameObject = Make(name);
        auto* native = static_cast<::GameObject*>(GetWrapperCachedPtr(gameObject.Get()));
        // The component is added on the native object; the script-side camera is then obtained as
        // the wrapper of that native component.
        Component* component = AddComponentValidated(*native, ClassIDs::Camera, nullptr, nullptr);
        EXPECT_NE(component, nullptr) << name;
        auto camera = qe::detail::CastReference<qe::Camera>(scripting::Ref<scripting::ScriptObject>(GetOrCreateScriptingWrapper(component)));
        camera->set_depth(depth);
        // Settles the pending entries of the registry, so the camera is already in the list when
        // the test receives it.
        GetCameraRegistry().FlushPendingCameras();
        return camera;
    }
    // Dereferences the wrapper's cached pointer without a check, so the camera must not have been
    // destroyed.
    static ::Camera& NativeOf(const CameraRef& camera) { return *static_cast<::Camera*>(GetWrapperCachedPtr(camera.Get())); }
    // Turns a camera array into names so that order and gaps can be compared in one step. An empty
    // element gives "null" instead of a call on a null reference.
    static std::vector<std::string> NamesOf(const scripting::Ref<qe::Camera::CameraArray>& cameras)
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < cameras->Length(); ++i)
            names.push_back(qe::Object::OperatorBool((*cameras)[i]) ? (*cameras)[i]->get_name() : "null");
        return names;
    }

    std::unique_ptr<NullGfxDevice> m_Device;
};

// A listener that writes "<label> <camera name>" for every camera it is called with.
scripting::Ref<CameraRenderCallback> CameraApiRecorder(std::vector<std::string>& calls, const char* label)
{
    // The listener holds a reference to the vector and a copy of the label pointer. The vector
    // must therefore live as long as the listener can fire, and the label should be a string
    // literal.
    return CameraRenderCallback::FromFunction(
        [&calls, label](scripting::Ref<qe::Camera> camera) { calls.push_back(std::string(label) + " " + camera->get_name()); });
}

// Ties together the three faces of one listener slot: the field name that scripts look up, the
// static field itself, and the function that fires it. The slot is held by address, so assigning
// through it changes the real static field of the camera class.
struct CameraApiSlot
{
    const char* name;
    scripting::Ref<CameraRenderCallback>* slot;
    void (*fire)(const CameraRef&);
};
// One row for each slot lets the same checks run over all three.
const CameraApiSlot kCameraApiSlots[] = {
    {"preCullCallbacks", &qe::Camera::preCullCallbacks, &qe::Camera::FireOnPreCull},
    {"preRenderCallbacks", &qe::Camera::preRenderCallbacks, &qe::Camera::FireOnPreRender},
    {"postRenderCallbacks", &qe::Camera::postRenderCallbacks, &qe::Camera::FireOnPostRender},
};

// Takes each slot through a full life: empty, two listeners, one listener, empty again. The order
// matters because the first assertion in the loop needs a slot that nothing has filled yet.
TEST_F(CameraApi, ListenersRunInTheOrderCombinedAndRemovingTheLastLeavesTheSlotNull)
{
    CameraRef main = MakeCamera("Main");
    CameraRef other = MakeCamera("Other");
    for (const CameraApiSlot& each : kCameraApiSlots)
    {
        SCOPED_TRACE(each.name);
        std::vector<std::string> calls;
        ASSERT_FALSE(*each.slot);
        // Firing an empty slot must do nothing; an exception here would fail the test.
        each.fire(main);

        auto a = CameraApiRecorder(calls, "A");
        auto b = CameraApiRecorder(calls, "B");
        *each.slot = CameraRenderCallback::Combine(*each.slot, a);
        *each.slot = CameraRenderCallback::Combine(*each.slot, b);
        // The whole chain runs for one camera before the next call starts, so the expected list is
        // A and B for Main, followed by A and B for Other.
        each.fire(main);
        each.fire(other);
        EXPECT_EQ(calls, (std::vector<std::string>{"A Main", "B Main", "A Other", "B Other"}));

        calls.clear();
        *each.slot = CameraRenderCallback::Remove(*each.slot, b);
        // With b removed, the remaining chain is a alone, so one call is recorded.
        each.fire(main);
        EXPECT_EQ(calls, (std::vector<std::string>{"A Main"}));
        *each.slot = CameraRenderCallback::Remove(*each.slot, a);
        EXPECT_FALSE(*each.slot) << "one listener combined and removed again leaves null";
        calls.clear();
        // The slot is null once more, and firing it must be as harmless as it was at the start.
        each.fire(main);
        EXPECT_TRUE(calls.empty());
    }
    // The slots are the class's public static fields, where scripts find them by name.
    const scripting::ScriptClass* cameraClass = scripting::ClassOf<qe::Camera>();
    for (const CameraApiSlot& each : kCameraApiSlots)
        EXPECT_NE(cameraClass->GetField(each.name, scripting::kBindingStatic | scripting::kBindingPublic), nullptr) << each.name;
}

// Checks first that the engine resolved the three entry points, then that they fire in the order
// cull, pre-render, post-render for an explicit render, for the frame's walk, and for a disabled
// camera.
TEST_F(CameraApi, TheEngineFindsTheEntryPointsAndFiresThemAroundAScriptedRender)
{
    const CommonScriptingClasses& common = GetScriptingManager()->GetCommonClasses();
    ASSERT_NE(common.fireOnPreCull, nullptr);
    ASSERT_NE(common.fireOnPreRender, nullptr);
    ASSERT_NE(common.fireOnPostRender, nullptr);
    // Searches for the common beginning of the message, so a failed lookup of any of the three
    // methods would be caught.
    EXPECT_EQ(log.printed.find("Unable to find method Fire"), std::string::npos) << log.printed;

    CameraRef camera = MakeCamera("Eye");
    camera->set_clearFlags(qe::CameraClearFlags::SolidColor);
    // Depth 1 places this camera after "Eye", which has the default depth 0. The frame walk below
    // relies on that order.
    CameraRef bystander = MakeCamera("Bystander", 1.0f);
    bystander->set_clearFlags(qe::CameraClearFlags::Depth);
    std::vector<std::string> calls;
    qe::Camera::preCullCallbacks = CameraApiRecorder(calls, "cull");
    qe::Camera::preRenderCallbacks = CameraApiRecorder(calls, "pre");
    qe::Camera::postRenderCallbacks = CameraApiRecorder(calls, "post");

    // Both cameras are enabled and share the static slots, yet only "Eye" may appear, because an
    // explicit render concerns the one camera it is called on.
    camera->Render();
    EXPECT_EQ(calls, (std::vector<std::string>{"cull Eye", "pre Eye", "post Eye"}));

    // The frame's camera walk fires them for every enabled camera, in depth order.
    calls.clear();
    // Unlike Render, this walks the registry, so the listeners run through all three stages for
    // "Eye" before "Bystander" begins.
    GetCameraRegistry().RenderOnscreenCameras();
    EXPECT_EQ(calls, (std::vector<std::string>{"cull Eye", "pre Eye", "post Eye", "cull Bystander", "pre Bystander", "post Bystander"}));

    // An explicit render draws a disabled camera too, with its listeners.
    calls.clear();
    bystander->set_enabled(false);
    bystander->Render();
    EXPECT_EQ(calls, (std::vector<std::string>{"cull Bystander", "pre Bystander", "post Bystander"}));
}

// An exception must stop the rest of its own listener chain but neither the render nor the other
// slots.
TEST_F(CameraApi, AThrowingListenerEndsItsChainAndTheRenderGoesOn)
{
    CameraRef camera = MakeCamera("Eye");
    std::vector<std::string> calls;
    auto thrower = CameraRenderCallback::FromFunction([&calls](scripting::Ref<qe::Camera>) {
        calls.push_back("thrower");
        throw System::InvalidOperationException("listener failed");
    });
    // The thrower is combined first, so "after" would be recorded if the chain went on past the
    // exception.
    qe::Camera::preRenderCallbacks = CameraRenderCallback::Combine(thrower, CameraApiRecorder(calls, "after"));
    qe::Camera::postRenderCallbacks = CameraApiRecorder(calls, "post");
    // Clears earlier output, so the text found below must come from this render.
    ClearLog();

    camera->Render();
    // "after" is absent because its chain ended, while "post Eye" shows that the render reached
    // its last stage.
    EXPECT_EQ(calls, (std::vector<std::string>{"thrower", "post Eye"}));
    EXPECT_NE(log.printed.find("listener failed"), std::string::npos) << "the engine reports the exception";
}

// Asks for a nested render at two stages. During culling it is refused with an error, and during
// rendering with a warning. In both cases the outer render must run to its end.
TEST_F(CameraApi, RendersAskedForFromTheCamerasOwnListenersAreRefused)
{
    CameraRef camera = MakeCamera("Eye");
    std::vector<std::string> calls;
    int preCulls = 0;
    qe::Camera::preCullCallbacks = CameraRenderCallback::FromFunction([&](scripting::Ref<qe::Camera> culled) {
        // Only the first call asks for another render. If the nested one were accepted, the
        // counter would reach 2 and the test would fail instead of recursing without end.
        if (++preCulls == 1)
            culled->Render();
    });
    qe::Camera::postRenderCallbacks = CameraApiRecorder(calls, "post");
    ClearLog();
    camera->Render();
    EXPECT_EQ(preCulls, 1) << "the refused cull fires nothing";
    EXPECT_EQ(log.Count(kCameraApiRecursiveCullError), 1u) << log.printed;
    // One entry means that the outer render finished and the nested one never got as far as
    // post-render.
    EXPECT_EQ(calls, (std::vector<std::string>{"post Eye"}));

    // With the pre-cull listener gone, culling completes and the nested request now comes from the
    // pre-render stage, which has its own message.
    qe::Camera::preCullCallbacks = nullptr;
    calls.clear();
    int preRenders = 0;
    qe::Camera::preRenderCallbacks = CameraRenderCallback::FromFunction([&](scripting::Ref<qe::Camera> rendered) {
        // The same guard as above keeps an accepted nested render from recursing without end.
        if (++preRenders == 1)
            rendered->Render();
    });
    ClearLog();
    camera->Render();
    EXPECT_EQ(preRenders, 1) << "the refused render fires no second pre-render";
    EXPECT_EQ(log.Count(kCameraApiRenderReentryWarning), 1u) << log.printed;
    EXPECT_EQ(calls, (std::vector<std::string>{"post Eye"}));
}

// Each member goes to the native camera property it names.
TEST_F(CameraApi, MembersReachTheNativeCameraTheyName)
{
    CameraRef camera = MakeCamera("Eye");
    ::Camera& native = NativeOf(camera);

    // The four float settings all differ, so a member wired to the wrong one of these native
    // properties would show up in the checks below.
    camera->set_fieldOfView(35.0f);
    camera->set_nearClipPlane(0.5f);
    camera->set_farClipPlane(250.0f);
    camera->set_orthographicSize(7.0f);
    // 0x15 is binary 10101, which selects layers 0, 2 and 4.
    camera->set_cullingMask(0x15);
    camera->set_depthTextureMode(qe::DepthTextureMode::DepthNormals);
    camera->set_renderingPath(qe::RenderingPath::VertexLit);
    camera->set_clearFlags(qe::CameraClearFlags::Depth);
    camera->set_backgroundColor(qe::Color(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_EQ(native.GetFov(), 35.0f);
    EXPECT_EQ(native.GetNear(), 0.5f);
    EXPECT_EQ(native.GetFar(), 250.0f);
    EXPECT_EQ(native.GetOrthographicSize(), 7.0f);
    EXPECT_EQ(native.GetCullingMask(), 0x15u);
    // The native side holds plain numbers for the script enums: DepthNormals arrives as 2,
    // VertexLit as 0 and the Depth clear flag as 3.
    EXPECT_EQ(native.GetDepthTextureMode(), 2);
    EXPECT_EQ(native.GetRenderingPathSetting(), 0);
    EXPECT_EQ(native.GetClearFlags(), 3u);
    EXPECT_EQ(native.GetBackgroundColor(), ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_EQ(camera->get_fieldOfView(), 35.0f);
    EXPECT_EQ(camera->get_nearClipPlane(), 0.5f);
    EXPECT_EQ(camera->get_farClipPlane(), 250.0f);
    EXPECT_EQ(camera->get_orthographicSize(), 7.0f);
    EXPECT_EQ(camera->get_cullingMask(), 0x15);
    EXPECT_EQ(camera->get_depthTextureMode(), qe::DepthTextureMode::DepthNormals);
    EXPECT_EQ(camera->get_clearFlags(), qe::CameraClearFlags::Depth);
    // The test sets no event mask, so the script value is compared with whatever the native camera
    // holds.
    EXPECT_EQ(camera->get_eventMask(), static_cast<int32_t>(native.GetEventMask()));

    // The camera stays orthographic from here on, so the projection matrix saved further down is
    // an orthographic one.
    camera->set_orthographic(true);
    EXPECT_TRUE(native.GetOrthographic());
    EXPECT_TRUE(camera->get_orthographic());

    // Viewport and aspect of the 800 x 600 window.
    const qe::Rect rect = camera->get_rect();
    // The full viewport, 0 to 1 on both axes, scales to 800 x 600 pixels.
    const qe::Rect pixels = camera->get_pixelRect();
    EXPECT_TRUE(rect.x == 0.0f && rect.y == 0.0f && rect.width == 1.0f && rect.height == 1.0f);
    EXPECT_TRUE(pixels.x == 0.0f && pixels.y == 0.0f && pixels.width == 800.0f && pixels.height == 600.0f);
    EXPECT_FLOAT_EQ(camera->get_aspect(), 800.0f / 600.0f);

    // A custom projection holds until it is reset.
    const qe::Matrix4x4 computed = camera->get_projectionMatrix();
    qe::Matrix4x4 custom = qe::Matrix4x4::get_identity();
    // e03 is row 0, column 3. The native read of (0, 3) below therefore also proves that the
    // matrix is not transposed on its way across, since the identity has 0 there.
    custom.e03 = 3.0f;
    camera->set_projectionMatrix(custom);
    EXPECT_EQ(native.GetProjectionMatrix().Get(0, 3), 3.0f);
    EXPECT_EQ(camera->get_projectionMatrix().e03, 3.0f);
    // After the reset the matrix is computed from the camera's settings again. None of them
    // changed since it was saved, so the two can be compared exactly.
    camera->ResetProjectionMatrix();
    EXPECT_TRUE(camera->get_projectionMatrix() == computed);

    // The view matrix moves the camera's position to the origin.
    TransformOf(camera->get_gameObject())->set_position(qe::Vector3(1.0f, 2.0f, 3.0f));
    const qe::Matrix4x4 view = camera->get_worldToCameraMatrix();
    // The camera stands at (1, 2, 3), so the view matrix has to take that point to (0, 0, 0).
    const qe::Vector3 origin = view.TransformPointAffine(qe::Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_NEAR(origin.x, 0.0f, 1e-5f);
    EXPECT_NEAR(origin.y, 0.0f, 1e-5f);
    EXPECT_NEAR(origin.z, 0.0f, 1e-5f);
}

// Converts points between world, screen and viewport space for an unrotated camera at z = -10 that
// looks along +z.
TEST_F(CameraApi, ScreenViewportAndWorldPointsConvertBothWays)
{
    CameraRef camera = MakeCamera("Eye");
    TransformOf(camera->get_gameObject())->set_position(qe::Vector3(0.0f, 0.0f, -10.0f));
    const qe::Vector3 world(1.0f, -2.0f, 5.0f);

    // The result holds pixels in x and y and depth in z. From z = -10 to the point at z = 5 the
    // depth is 15.
    const qe::Vector3 screen = camera->WorldToScreenPoint(world);
    EXPECT_NEAR(screen.z, 15.0f, 1e-3f) << "distance along the viewing direction";
    // The way back needs that depth in z; the pixel alone would only fix a line through the scene.
    const qe::Vector3 back = camera->ScreenToWorldPoint(screen);
    EXPECT_NEAR(back.x, world.x, 1e-3f);
    EXPECT_NEAR(back.y, world.y, 1e-3f);
    EXPECT_NEAR(back.z, world.z, 1e-3f);

    const qe::Vector3 viewport = camera->WorldToViewportPoint(world);
    // Viewport coordinates are the pixel position divided by the window size.
    EXPECT_NEAR(viewport.x, screen.x / 800.0f, 1e-5f);
    EXPECT_NEAR(viewport.y, screen.y / 600.0f, 1e-5f);
    const qe::Vector3 fromScreen = camera->ScreenToViewportPoint(qe::Vector3(400.0f, 150.0f, 7.0f));
    // 400 / 800 gives 0.5 and 150 / 600 gives 0.25, while z passes through unchanged.
    EXPECT_TRUE(fromScreen == qe::Vector3(0.5f, 0.25f, 7.0f));
    // The middle of the viewport at depth 4 lies straight ahead, at z = -10 + 4 = -6.
    const qe::Vector3 centre = camera->ViewportToWorldPoint(qe::Vector3(0.5f, 0.5f, 4.0f));
    EXPECT_NEAR(centre.x, 0.0f, 1e-4f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-4f);
    EXPECT_NEAR(centre.z, -6.0f, 1e-4f);
}

// Shoots rays through the same pixels in both projection modes. Orthographic rays differ in origin
// and perspective rays in direction.
TEST_F(CameraApi, OrthographicRaysShareOneDirectionAndPerspectiveRaysFanOut)
{
    CameraRef camera = MakeCamera("Eye");
    auto transform = TransformOf(camera->get_gameObject());
    transform->set_position(qe::Vector3(2.0f, 3.0f, -10.0f));
    // A turned camera away from the origin keeps the forward vector off the world axes, so a ray
    // that ignored the transform would not pass by chance.
    transform->set_rotation(qe::Quaternion::Euler(20.0f, 35.0f, 0.0f));
    const qe::Vector3 forward = transform->get_forward();
    // A corner, the exact centre of the 800 x 600 window, and a pixel near another corner with a
    // nonzero z.
    const qe::Vector3 pixels[] = {qe::Vector3(0.0f, 0.0f, 0.0f), qe::Vector3(400.0f, 300.0f, 0.0f), qe::Vector3(799.0f, 17.0f, 5.0f)};

    camera->set_orthographic(true);
    camera->set_orthographicSize(5.0f);
    std::vector<qe::Ray> rays;
    for (const qe::Vector3& pixel : pixels)
        rays.push_back(camera->ScreenPointToRay(pixel));
    for (const qe::Ray& ray : rays)
    {
        EXPECT_NEAR(ray.direction.x, forward.x, 1e-5f);
        EXPECT_NEAR(ray.direction.y, forward.y, 1e-5f);
        EXPECT_NEAR(ray.direction.z, forward.z, 1e-5f);
    }
    EXPECT_FALSE(rays[0].origin == rays[2].origin) << "different pixels start at different points";

    camera->set_orthographic(false);
    const qe::Ray corner = camera->ScreenPointToRay(pixels[0]);
    const qe::Ray middle = camera->ScreenPointToRay(pixels[1]);
    // Both vectors have unit length, so their dot product is the cosine of the angle between them,
    // and 1 means parallel.
    EXPECT_NEAR(qe::Vector3::Dot(middle.direction, forward), 1.0f, 1e-4f) << "the centre pixel looks straight ahead";
    // A cosine below 0.95 puts the corner ray more than about 18 degrees away from the forward
    // direction.
    EXPECT_LT(qe::Vector3::Dot(corner.direction, forward), 0.95f) << "a corner pixel looks aside";
    EXPECT_NEAR(corner.direction.get_magnitude(), 1.0f, 1e-5f);
}

// Follows the order of the camera list through changes of depth and target, then the filling of
// arrays supplied by the caller, then the choice of the main camera. Each part builds on the list
// order that the previous one left behind.
TEST_F(CameraApi, TheCameraListAndTheMainCameraAsScriptsSeeThem)
{
    // The depths are 1, -1 and 1, so "Front" comes first, and the two equal depths show how ties
    // are ordered.
    CameraRef back = MakeCamera("Back", 1.0f);
    CameraRef front = MakeCamera("Front", -1.0f);
    CameraRef tied = MakeCamera("Tied", 1.0f);
    ASSERT_EQ(qe::Camera::get_allCamerasCount(), 3);
    EXPECT_EQ(NamesOf(qe::Camera::get_allCameras()), (std::vector<std::string>{"Front", "Back", "Tied"}))
        << "depth order; an equal depth goes after the cameras already listed";

    // With depth 5 "Front" moves to the end, while the tied pair keeps its order.
    front->set_depth(5.0f);
    EXPECT_EQ(NamesOf(qe::Camera::get_allCameras()), (std::vector<std::string>{"Back", "Tied", "Front"})) << "re-sorted at once";

    // A camera drawing into a texture moves behind the screen cameras, and back when the target is taken away.
    auto texture = qe::RenderTexture::New(64, 32, 0, qe::RenderTextureFormat::Default, qe::RenderTextureReadWrite::Default);
    back->set_targetTexture(texture);
    EXPECT_TRUE(back->get_targetTexture() == texture);
    // "Back" has depth 1 and "Front" has depth 5, yet "Back" is now last: a texture target counts
    // for more than depth.
    EXPECT_EQ(NamesOf(qe::Camera::get_allCameras()), (std::vector<std::string>{"Tied", "Front", "Back"}));
    back->set_targetTexture(nullptr);
    EXPECT_FALSE(qe::Object::OperatorBool(back->get_targetTexture()));
    EXPECT_EQ(NamesOf(qe::Camera::get_allCameras()), (std::vector<std::string>{"Tied", "Back", "Front"}))
        << "re-added after the camera of equal depth";
    // The texture is destroyed only after the camera has let go of it.
    qe::Object::DestroyImmediate(scripting::Ref<qe::Object>(texture));

    // An array of exactly the right size is accepted, and the return value is the number of
    // cameras.
    auto exact = qe::Camera::CameraArray::New(3);
    EXPECT_EQ(qe::Camera::GetAllCameras(exact), 3);
    EXPECT_EQ(NamesOf(exact), (std::vector<std::string>{"Tied", "Back", "Front"}));
    // The last element is filled beforehand, so the "null" expected there shows that the unused
    // tail is cleared and not merely left alone.
    auto longer = qe::Camera::CameraArray::New(5);
    (*longer)[4] = back;
    EXPECT_EQ(qe::Camera::GetAllCameras(longer), 3);
    EXPECT_EQ(NamesOf(longer), (std::vector<std::string>{"Tied", "Back", "Front", "null", "null"}));

    // The first element is filled beforehand to show that the size is checked before anything is
    // written.
    auto shorter = qe::Camera::CameraArray::New(2);
    (*shorter)[0] = front;
    try
    {
        qe::Camera::GetAllCameras(shorter);
        ADD_FAILURE() << "a short array is refused";
    }
    catch (const System::ArgumentException& e)
    {
        EXPECT_STREQ(e.what(), "Passed in array to fill with cameras is to small to hold the number of cameras. Use "
                               "Camera.allCamerasCount to get the needed size.");
    }
    EXPECT_EQ(NamesOf(shorter), (std::vector<std::string>{"Front", "null"})) << "a refused array is left as it was";
    EXPECT_THROW(qe::Camera::GetAllCameras(nullptr), System::NullReferenceException);

    EXPECT_FALSE(qe::Object::OperatorBool(qe::Camera::get_main())) << "no camera is tagged";
    // Two cameras get the tag, so that one is left to be found when the other is disabled. The tag
    // is set on the native game objects.
    for (const CameraRef& each : {back, tied})
        static_cast<::GameObject*>(GetWrapperCachedPtr(each->get_gameObject().Get()))->SetTag(kCameraApiMainCameraTag);
    CameraRef main = qe::Camera::get_main();
    ASSERT_TRUE(qe::Object::OperatorBool(main));
    // Either tagged camera is accepted, so the test does not depend on the search order.
    EXPECT_TRUE(main == back || main == tied);
    main->set_enabled(false);
    // Only the enabled flag changed between the two queries, so a different answer means that the
    // search ran again.
    CameraRef next = qe::Camera::get_main();
    EXPECT_TRUE(qe::Object::OperatorBool(next) && next != main) << "not cached, and a disabled camera is passed over";
}

// The 2D pick over a real 2D world: the ray is normalised, the object on layer 2 is never returned,
// and a zero distance asks nothing.
TEST_F(CameraApi, TheMousePickReturnsTheObjectUnderTheRayOutsideTheIgnoreLayer)
{
    // The test creates its own 2D physics settings and registers them in the global manager slot,
    // so it also has to take them out again at the end.
    auto* settings = static_cast<Physics2DSettings*>(ProduceObject(ClassIDs::Physics2DSettings, 0, kMemBaseObject, kCreateObjectDefault));
    SetGlobalManager(kPhysics2DSettingsSlot, settings);
    // Called once the settings are registered, and again after they are gone, so an empty world
    // does not carry over in either direction.
    ResetPhysics2DWorldIfEmpty();
    CameraRef camera = MakeCamera("Eye");
    auto target = Make("Target");
    // The box sits at the x and y of the first ray below.
    TransformOf(target)->set_position(qe::Vector3(3.0f, 1.0f, 0.0f));
    target->AddComponent<qe::BoxCollider2D>();
    // -1 sets every bit of the mask, so the miss on layer 2 further down cannot come from the
    // camera's culling mask.
    camera->set_cullingMask(-1);

    // Starts at z = -10 and runs along +z through (3, 1), reaching the target's position after 10
    // units, well within the distance of 100.
    const qe::Ray ray(qe::Vector3(3.0f, 1.0f, -10.0f), qe::Vector3(0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(camera->RaycastTry2D(ray, 100.0f, 0) == target) << "the layer-mask argument is not consulted";
    // The ray is the one that just hit; only the distance of 0 makes it return nothing.
    EXPECT_FALSE(qe::Object::OperatorBool(camera->RaycastTry2D(ray, 0.0f, -1)));
    // Parallel to the first ray but 6 units to the side, so it passes the box by.
    const qe::Ray aside(qe::Vector3(-3.0f, 1.0f, -10.0f), qe::Vector3(0.0f, 0.0f, 1.0f));
    EXPECT_FALSE(qe::Object::OperatorBool(camera->RaycastTry2D(aside, 100.0f, -1)));
    // Ray and distance are as in the hit above, so the layer alone turns it into a miss.
    target->set_layer(2);
    EXPECT_FALSE(qe::Object::OperatorBool(camera->RaycastTry2D(ray, 100.0f, -1)));

    // The collider goes first. The manager slot is then emptied before the settings object is
    // destroyed, because the slot would otherwise point at freed memory.
    qe::Object::DestroyImmediate(scripting::Ref<qe::Object>(target));
    SetGlobalManager(kPhysics2DSettingsSlot, nullptr);
    DestroyObjectNow(settings);
    ResetPhysics2DWorldIfEmpty();
}

// The zero-distance picks run on a live camera and return nothing. The calls after the destruction
// must raise an exception.
TEST_F(CameraApi, ADestroyedCameraRaisesNullReferenceAndTheMouseRaysNeedADistance)
{
    CameraRef camera = MakeCamera("Eye");
    const qe::Ray ray(qe::Vector3(0.0f, 0.0f, -10.0f), qe::Vector3(0.0f, 0.0f, 1.0f));
    EXPECT_FALSE(qe::Object::OperatorBool(camera->RaycastTry(ray, 0.0f, -1)));
    EXPECT_FALSE(qe::Object::OperatorBool(camera->RaycastTry2D(ray, 0.0f, -1)));

    // Destroys the native camera while the script reference stays in hand. The reference itself is
    // not null, so the exceptions below come from the missing native side.
    qe::Object::DestroyImmediate(scripting::Ref<qe::Object>(camera));
    EXPECT_THROW(camera->get_fieldOfView(), System::NullReferenceException);
    EXPECT_THROW(camera->ScreenPointToRay(qe::Vector3(1.0f, 1.0f, 0.0f)), System::NullReferenceException);
    EXPECT_THROW(camera->Render(), System::NullReferenceException);
}
// Compares the planes taken from a camera with those taken from its matrices, then tests boxes
// against them.
TEST_F(CameraApi, FrustumPlanesOfACameraAreThoseOfItsProjectionTimesItsView)
{
    CameraRef camera = MakeCamera("Eye");
    TransformOf(camera->get_gameObject())->set_position(qe::Vector3(0.0f, 0.0f, -10.0f));
    const auto planes = qe::GeometryUtility::FrustumPlanes(camera);
    ASSERT_EQ(planes->Length(), 6);
    // A world point passes through the view matrix first and the projection second, so the
    // projection stands on the left of the product.
    const auto expected = qe::GeometryUtility::FrustumPlanes(qe::Matrix4x4::Multiply(camera->get_projectionMatrix(), camera->get_worldToCameraMatrix()));
    for (int32_t i = 0; i < 6; ++i)
    {
        EXPECT_NEAR((*planes)[i].normal.x, (*expected)[i].normal.x, 1e-6f) << i;
        EXPECT_NEAR((*planes)[i].normal.y, (*expected)[i].normal.y, 1e-6f) << i;
        EXPECT_NEAR((*planes)[i].normal.z, (*expected)[i].normal.z, 1e-6f) << i;
        // The distances here are larger than the components of a unit normal, so they get a wider
        // tolerance.
        EXPECT_NEAR((*planes)[i].distance, (*expected)[i].distance, 1e-4f) << i;
    }
    // The near plane faces along the view, 0.3 in front of the camera.
    EXPECT_NEAR((*planes)[4].normal.z, 1.0f, 1e-5f);
    // A point p is on the plane when normal · p + distance = 0. The near plane lies at z = -10 +
    // 0.3 = -9.7 with normal (0, 0, 1), which gives a distance of 9.7.
    EXPECT_NEAR((*planes)[4].distance, 10.0f - 0.3f, 1e-3f);

    // Unit boxes around the camera at z = -10: one 10 units ahead of it, one behind it, one far to
    // the right, one far below, and one beyond the far plane.
    const struct
    {
        qe::Vector3 center;
        bool seen;
    } boxes[] = {{qe::Vector3(0.0f, 0.0f, 0.0f), true},   {qe::Vector3(0.0f, 0.0f, -20.0f), false},
                 {qe::Vector3(100.0f, 0.0f, 0.0f), false}, {qe::Vector3(0.0f, -100.0f, 0.0f), false},
                 {qe::Vector3(0.0f, 0.0f, 2000.0f), false}};
    for (const auto& box : boxes)
        EXPECT_EQ(qe::GeometryUtility::TestPlanesAABB(planes, qe::Bounds(box.center, qe::Vector3(1.0f, 1.0f, 1.0f))), box.seen) << box.center.x << " "
                                                                                                                          << box.center.y << " " << box.center.z;

    // Scripts find it beside the matrix form; a missing camera is a null reference.
    const scripting::ScriptClass* utility = scripting::ClassOf<qe::GeometryUtility>();
    // The two overloads share a name, so the parameter list decides which one the lookup returns.
    EXPECT_NE(utility->GetMethod("FrustumPlanes", scripting::kBindingPublic | scripting::kBindingStatic, {scripting::ClassOf<qe::Camera>()}), nullptr);
    EXPECT_NE(utility->GetMethod("FrustumPlanes", scripting::kBindingPublic | scripting::kBindingStatic, {scripting::ClassOf<qe::Matrix4x4>()}), nullptr);
    // An empty CameraRef, unlike a bare nullptr, spells out that the camera overload is meant.
    EXPECT_THROW(qe::GeometryUtility::FrustumPlanes(CameraRef()), System::NullReferenceException);
}
} // namespace
