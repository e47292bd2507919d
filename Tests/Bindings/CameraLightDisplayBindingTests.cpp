// Camera, light and display bindings called through the binding table.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "BindingsTestSupport.h"
#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Bindings/CameraBindings.h"
#include "Runtime/Bindings/DisplayBindings.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Core/IPhysics2D.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Physics2D/RaycastHit2D.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Object.h"

namespace
{
namespace camb = camera_bindings;
namespace dispb = display_bindings;

// A 2D physics module whose raycasts hit the object the test chooses and record what they were asked.
class CameraBindingFakePhysics2D : public IPhysics2D
{
public:
    // The stepping and collision members do nothing, because the camera bindings under test reach
    // the module through the raycast and the hit lookup.
    void FixedUpdate() override {}
    void Interpolate() override {}
    scripting::Ref<scripting::ScriptObject> ConvertCollision2D(const ContactRecord2D&) override { return nullptr; }
    // Records the arguments exactly as the binding passed them, so a test can check the mask and
    // direction the binding worked out. The hit record stays untouched; a cast counts as a hit
    // whenever hitObject is set.
    bool RaycastTry(const Ray& ray, int32_t layerMask, RaycastHit2D&, float distance) override
    {
        ++casts;
        lastRay = ray;
        lastMask = layerMask;
        lastDistance = distance;
        return hitObject != nullptr;
    }
    // Answers from hitObject and ignores the record, which RaycastTry never fills in.
    GameObject* GetHitGameObject(const RaycastHit2D&) override { return hitObject; }

    // Misses are counted too, so a value of zero shows that the binding returned before it asked
    // the module.
    int casts = 0;
    Ray lastRay;
    int32_t lastMask = 0;
    float lastDistance = 0.0f;
    // Not owned. Null makes the next cast miss.
    GameObject* hitObject = nullptr;
};

// Gives each test a camera registry and a script manager of its own, on top of the process-wide
// environment. Game objects made through Make are destroyed in TearDown, before the manager and
// the registry they were made under.
class CameraLightDisplayBindings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureBindingsTestEnvironment();
        // The returned class is dropped; the call is made for its effect, because the camera list
        // test builds arrays of this element type.
        scripting::ClassOf<scripting::Array<scripting::Ref<QuarnEngine::Object>>>();
        // The camera list is made as an array of the script API's cameras.
        [[maybe_unused]] volatile auto keepCameraClass = &QuarnEngine::Camera::get_main;
        // The pointer taken just above is volatile, so the compiler has to keep the reference to
        // get_main even though nothing reads it.
        scripting::ClassOf<scripting::Array<scripting::Ref<QuarnEngine::Camera>>>();
        // Runs before a test body can make a camera. TearDown destroys the registry last, so no
        // camera made through the fixture outlives it.
        CreateCameraRegistry();
        m_Manager = static_cast<ScriptManager*>(ProduceObject(ScriptManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The assembly names go in before PostLoad, so the load step finds them already set.
        m_Manager->SetAssemblyNames({"QuarnEngine.dll"});
        m_Manager->PostLoad(kPostLoadFromFile);
    }
    void TearDown() override
    {
        // The global module pointer may still name m_Physics, which is a member of this fixture,
        // so it must be put back before the fixture goes away.
        SetIPhysics2D(m_PreviousPhysics);
        // Returns the display bindings to the state without a display manager, which the display
        // test expects to find when it starts.
        SetDisplayBindingHooks(nullptr);
        // Make inserts at the front, so this destroys the newest object first.
        for (GameObject* each : m_GameObjects)
            DestroyObjectChecked(each, false);
        DestroyObjectNow(m_Manager);
        DestroyCameraRegistry();
    }
    // The component names form a list that ends at the first null. With a null component the list
    // stops after "Transform", so the object gets a transform and nothing else.
    GameObject& Make(const char* name, const char* component)
    {
        GameObject* gameObject = CreateGameObject(name, "Transform", component, nullptr);
        m_GameObjects.insert(m_GameObjects.begin(), gameObject);
        return *gameObject;
    }
    // The lookup result is dereferenced unchecked, so this relies on Make having added the camera.
    Camera& MakeCamera(const char* name)
    {
        return *static_cast<Camera*>(Make(name, "Camera").FindComponentExactClass(ClassIDs::Camera));
    }
    // Call it at most once in a test: a second call would save the fake as the previous module,
    // and TearDown would then leave the global pointer on it.
    void InstallPhysics()
    {
        m_PreviousPhysics = GetIPhysics2D();
        SetIPhysics2D(&m_Physics);
    }
    // Repeated calls for one living object give the same wrapper, so the tests can compare
    // wrappers by pointer.
    static scripting::ScriptObject* W(Object* object) { return GetOrCreateScriptingWrapper(object); }

    ScriptManager* m_Manager = nullptr;
    std::vector<GameObject*> m_GameObjects;
    CameraBindingFakePhysics2D m_Physics;
    // Stays null until InstallPhysics runs.
    IPhysics2D* m_PreviousPhysics = nullptr;
};

// Works from tables: each row names a setter, its getter and a value that must come back
// unchanged. All rows share one camera.
TEST_F(CameraLightDisplayBindings, CameraSettersStoreWhatTheGettersAnswer)
{
    Camera& camera = MakeCamera("Cam");
    scripting::ScriptObject* self = W(&camera);
    const struct
    {
        const char* setter;
        const char* getter;
        float value;
    } floats[] = {
        {"QuarnEngine.Camera::set_fieldOfView", "QuarnEngine.Camera::get_fieldOfView", 42.0f},
        {"QuarnEngine.Camera::set_nearClipPlane", "QuarnEngine.Camera::get_nearClipPlane", 0.5f},
        {"QuarnEngine.Camera::set_farClipPlane", "QuarnEngine.Camera::get_farClipPlane", 250.0f},
        {"QuarnEngine.Camera::set_orthographicSize", "QuarnEngine.Camera::get_orthographicSize", 7.0f},
        {"QuarnEngine.Camera::set_depth", "QuarnEngine.Camera::get_depth", -3.0f},
    };
    for (const auto& each : floats)
    {
        // The function type given here must match the registered function, since ResolvedBinding
        // only casts the pointer and checks it for null.
        ResolvedBinding<camb::CameraSetFloat>(each.setter)(self, each.value);
        EXPECT_EQ(ResolvedBinding<camb::CameraGetFloat>(each.getter)(self), each.value) << each.setter;
    }
    const struct
    {
        const char* setter;
        const char* getter;
        int32_t value;
    } ints[] = {
        {"QuarnEngine.Camera::set_cullingMask", "QuarnEngine.Camera::get_cullingMask", 0x55},
        {"QuarnEngine.Camera::set_clearFlags", "QuarnEngine.Camera::get_clearFlags", 3},
        {"QuarnEngine.Camera::set_depthTextureMode", "QuarnEngine.Camera::get_depthTextureMode", 1},
    };
    for (const auto& each : ints)
    {
        ResolvedBinding<camb::CameraSetInt>(each.setter)(self, each.value);
        EXPECT_EQ(ResolvedBinding<camb::CameraGetInt>(each.getter)(self), each.value) << each.setter;
    }
    ResolvedBinding<camb::CameraSetBool>("QuarnEngine.Camera::set_orthographic")(self, true);
    EXPECT_TRUE(ResolvedBinding<camb::CameraGetBool>("QuarnEngine.Camera::get_orthographic")(self));

    // An explicit projection holds until it is reset.
    Matrix4x4f explicitProjection = Matrix4x4f::identity;
    // The identity has 1 in this cell, so reading back 3 shows that this matrix was stored and not
    // a default one.
    explicitProjection.Get(0, 0) = 3.0f;
    ResolvedBinding<camb::CameraSetMatrix>("QuarnEngine.Camera::INTERNAL_set_projectionMatrix")(self, &explicitProjection);
    Matrix4x4f read;
    ResolvedBinding<camb::CameraGetMatrix>("QuarnEngine.Camera::INTERNAL_get_projectionMatrix")(self, &read);
    EXPECT_EQ(read.Get(0, 0), 3.0f);
    // The reset is checked on the native camera's automatic flag, not by reading a matrix back, so
    // the result doesn't depend on the lens values set above.
    ResolvedBinding<camb::CameraAction>("QuarnEngine.Camera::INTERNAL_CALL_ResetProjectionMatrix")(self);
    EXPECT_TRUE(camera.IsProjectionAutomatic());
}

// Follows one ray through the binding's checks in order: a missing module, unusable distances, an
// unusable direction, then a real cast whose recorded arguments are compared.
TEST_F(CameraLightDisplayBindings, RaycastsUseTheCameraMasksWithoutTheIgnoreLayer)
{
    Camera& camera = MakeCamera("Cam");
    camera.SetCullingMask(0xFF);
    // The two masks overlap in 0x0F. Taking out layer 2, which is bit 0x4, leaves the 0x0B
    // expected further down.
    camera.SetEventMask(0x0F);
    GameObject& target = Make("Target", nullptr);
    auto raycast2D = ResolvedBinding<camb::CameraRaycast>("QuarnEngine.Camera::INTERNAL_CALL_RaycastTry2D");
    auto raycast3D = ResolvedBinding<camb::CameraRaycast>("QuarnEngine.Camera::INTERNAL_CALL_RaycastTry");
    // The direction has length 4 on purpose, so the test can tell whether the binding normalises
    // it before casting.
    const Ray ray(Vector3f(1, 2, 3), Vector3f(0, 0, 4));

    // Has to come before InstallPhysics, as it checks the answer while no module is set.
    EXPECT_EQ(raycast2D(W(&camera), &ray, 10.0f, -1), nullptr) << "no 2D module";
    InstallPhysics();
    // With a target set, the fake would report a hit for any cast. The null answers that follow
    // therefore come from the binding refusing the call, not from a miss.
    m_Physics.hitObject = &target;
    EXPECT_EQ(raycast2D(W(&camera), &ray, 0.0f, -1), nullptr);
    // NaN fails every ordered comparison, so a guard of the form "distance <= 0" would let it
    // through. The binding has to refuse it as well.
    EXPECT_EQ(raycast2D(W(&camera), &ray, std::numeric_limits<float>::quiet_NaN(), -1), nullptr);
    // A direction this short, one millionth of a unit, is treated as having no direction to
    // normalise.
    const Ray still(Vector3f(0, 0, 0), Vector3f(0, 0, 1e-6f));
    EXPECT_EQ(raycast2D(W(&camera), &still, 10.0f, -1), nullptr);
    EXPECT_EQ(m_Physics.casts, 0) << "nothing was cast";

    // The argument 0x4 is the very layer that gets removed. Had it been combined with the camera
    // masks, the result would be 0, and had it replaced them, 4; 0x0B rules out both.
    EXPECT_EQ(raycast2D(W(&camera), &ray, 10.0f, 0x4), W(&target));
    EXPECT_EQ(m_Physics.casts, 1);
    EXPECT_EQ(m_Physics.lastMask, 0x0B) << "culling AND event mask, layer 2 removed, the argument ignored";
    // The vector (0, 0, 4) divided by its length 4.
    EXPECT_EQ(m_Physics.lastRay.direction, Vector3f(0, 0, 1));
    // Normalising the direction doesn't rescale the distance: it stays 10 and doesn't become 40.
    EXPECT_EQ(m_Physics.lastDistance, 10.0f);
    m_Physics.hitObject = nullptr;
    EXPECT_EQ(raycast2D(W(&camera), &ray, 10.0f, -1), nullptr) << "nothing hit";

    // The 2D fake is still installed here, which shows that the 3D binding doesn't fall back on
    // it.
    EXPECT_EQ(raycast3D(W(&camera), &ray, 10.0f, -1), nullptr) << "no 3D physics module in this player";
}

// Both cameras carry the same tag, so each of them is a candidate for the main camera and
// disabling one must bring up the other.
TEST_F(CameraLightDisplayBindings, CameraListFillsArraysAndMainCameraSkipsDisabledOnes)
{
    Camera& first = MakeCamera("First");
    Camera& second = MakeCamera("Second");
    first.GetGameObject().SetTag(5);
    second.GetGameObject().SetTag(5);
    // New cameras can still be waiting in the pending list, so it is flushed before the count is
    // read.
    GetCameraRegistry().FlushPendingCameras();
    const int32_t count = ResolvedBinding<camb::CameraGetCount>("QuarnEngine.Camera::get_allCamerasCount")();
    // Stops the test on another count, because the array lengths 4 and 1 below are chosen to lie
    // on either side of 2.
    ASSERT_EQ(count, 2);

    auto fill = ResolvedBinding<camb::CameraFillAll>("QuarnEngine.Camera::GetAllCameras");
    auto longer = scripting::Array<scripting::Ref<QuarnEngine::Object>>::New(4);
    // Puts a reference in the last element first. Finding null there afterwards shows that the
    // binding cleared it, not that it was empty all along.
    ManagedArraySetRef(longer.Get(), 3, W(&first));
    // The result is the number of cameras written, not the length of the array.
    EXPECT_EQ(fill(longer.Get()), 2);
    const scripting::CollectionOps* ops = longer->GetClass()->GetCollectionOps();
    // Only the presence of the cameras is checked, so their order in the array stays open.
    EXPECT_NE(ops->get(longer.Get(), 0).GetObject(), nullptr);
    EXPECT_NE(ops->get(longer.Get(), 1).GetObject(), nullptr);
    EXPECT_EQ(ops->get(longer.Get(), 3).GetObject(), nullptr) << "elements past the cameras become null";
    auto shorter = scripting::Array<scripting::Ref<QuarnEngine::Object>>::New(1);
    ExpectThrowsWithMessage<System::ArgumentException>(
        [&] { fill(shorter.Get()); },
        "Passed in array to fill with cameras is to small to hold the number of cameras. Use Camera.allCamerasCount to get the needed size.",
        "short array");
    ExpectThrowsWithMessage<System::NullReferenceException>([&] { fill(nullptr); }, "(null)", "null array");
    // This binding makes its own array, sized to the cameras, so nothing is left over at the end.
    auto all = ResolvedBinding<camb::CameraGetAll>("QuarnEngine.Camera::get_allCameras")();
    EXPECT_EQ(GetScriptingArrayLength(all.Get()), 2);

    auto getMain = ResolvedBinding<camb::CameraGetMain>("QuarnEngine.Camera::get_main");
    Camera* main = static_cast<Camera*>(GetWrapperCachedPtr(getMain().Get()));
    ASSERT_NE(main, nullptr);
    // Which of the two equal candidates comes first isn't fixed here; the test takes whichever was
    // answered and works with the other one.
    Camera* other = main == &first ? &second : &first;
    main->SetEnabled(false);
    EXPECT_EQ(getMain().Get(), W(other)) << "a disabled camera on a main-camera object is passed over";
    other->SetEnabled(false);
    // With both candidates disabled the returned reference is empty.
    EXPECT_FALSE(getMain());
}

// The light bindings are resolved with the camera function types because they have the same shape:
// the wrapper and one float.
TEST_F(CameraLightDisplayBindings, LightClampsIntensityAndRange)
{
    auto* light = static_cast<Light*>(Make("Lamp", "Light").FindComponentExactClass(ClassIDs::Light));
    ASSERT_NE(light, nullptr);
    scripting::ScriptObject* self = W(light);
    auto setIntensity = ResolvedBinding<camb::CameraSetFloat>("QuarnEngine.Light::set_intensity");
    auto setRange = ResolvedBinding<camb::CameraSetFloat>("QuarnEngine.Light::set_range");
    const struct
    {
        camb::CameraSetFloat setter;
        float value;
        float stored;
        // The stored value is read from the native light through a member pointer, so a script
        // getter can't hide a wrong setter.
        float (Light::*read)() const;
    } cases[] = {
        {setIntensity, 9.0f, 8.0f, &Light::GetIntensity}, {setIntensity, -1.0f, 0.0f, &Light::GetIntensity},
        {setIntensity, 2.5f, 2.5f, &Light::GetIntensity}, {setRange, -1.0f, 0.0f, &Light::GetRange},
        {setRange, std::numeric_limits<float>::quiet_NaN(), 0.0f, &Light::GetRange}, {setRange, 12.0f, 12.0f, &Light::GetRange},
    };
    for (const auto& each : cases)
    {
        each.setter(self, each.value);
        // The inner parentheses are required, since a call binds tighter than the member-pointer
        // operator.
        EXPECT_EQ((light->*each.read)(), each.stored) << each.value;
    }
    const ColorRGBAf color(1.0f, 0.5f, 0.0f, 1.0f);
    ResolvedBinding<camb::CameraSetColor>("QuarnEngine.Light::INTERNAL_set_color")(self, &color);
    // Compares the channels with each other, so the check holds whatever common factor the
    // intensity applies to red and green.
    EXPECT_EQ(light->GetFinalColor().g, light->GetFinalColor().r * 0.5f) << "the final colour was recomputed";
    // 5 comes back as 5, unlike the intensity, which is cut at 8.
    ResolvedBinding<camb::CameraSetFloat>("QuarnEngine.Light::set_shadowStrength")(self, 5.0f);
    EXPECT_EQ(ResolvedBinding<camb::CameraGetFloat>("QuarnEngine.Light::get_shadowStrength")(self), 5.0f) << "no clamp";
}

// The display manager's stand-in: one known screen, 7.
int g_DisplayBindingCalls = 0;
// Its calls aren't counted, so g_DisplayBindingCalls shows only the requests that got past this
// check.
bool DisplayBindingTestAvailable(int screenId) { return screenId == 7; }
void DisplayBindingTestSize(int, int* width, int* height)
{
    ++g_DisplayBindingCalls;
    *width = 640;
    *height = 480;
}
// Two different made-up addresses, so swapped colour and depth buffers would show. They are only
// compared, never dereferenced.
void DisplayBindingTestBuffers(int, RenderSurfaceBase** color, RenderSurfaceBase** depth)
{
    ++g_DisplayBindingCalls;
    *color = reinterpret_cast<RenderSurfaceBase*>(0x10);
    *depth = reinterpret_cast<RenderSurfaceBase*>(0x20);
}
void DisplayBindingTestResolution(int, int, int) { ++g_DisplayBindingCalls; }

// Screen handles travel as pointer-sized values that hold the screen number. The test asks first
// without hooks, then with handles that must be turned away, and last with the known one.
TEST_F(CameraLightDisplayBindings, DisplayHandlesAreLookedUpAndUnknownOnesAnswerZeros)
{
    auto systemExt = ResolvedBinding<dispb::DisplayGetSize>("QuarnEngine.Display::GetSystemExtImpl");
    auto buffers = ResolvedBinding<dispb::DisplayGetBuffers>("QuarnEngine.Display::GetRenderingBuffersImpl");
    auto resolution = ResolvedBinding<dispb::DisplaySetRenderingResolution>("QuarnEngine.Display::SetRenderingResolutionImpl");
    // Starting at -1 makes a written 0 distinguishable from an output that was left alone.
    int32_t width = -1, height = -1;
    // Even 7 is unknown at this point, because the hooks that would accept it aren't installed
    // yet.
    systemExt(reinterpret_cast<void*>(intptr_t{7}), &width, &height);
    EXPECT_EQ(width, 0) << "no display manager";
    EXPECT_EQ(height, 0);

    DisplayBindingHooks hooks;
    hooks.isDisplayAvailable = &DisplayBindingTestAvailable;
    hooks.getSystemSize = &DisplayBindingTestSize;
    hooks.getRenderBuffers = &DisplayBindingTestBuffers;
    hooks.setRenderingResolution = &DisplayBindingTestResolution;
    SetDisplayBindingHooks(&hooks);
    // The counter is global and keeps its value between tests, so it starts from zero here.
    g_DisplayBindingCalls = 0;
    // The last handle has 7 in its low 32 bits. Cut to an int it would pass for the known screen,
    // so the binding must compare the whole value before narrowing it.
    for (intptr_t unknown : {intptr_t{3}, intptr_t{0}, intptr_t{-1}, intptr_t{7} + (intptr_t{1} << 40)})
    {
        width = height = -1;
        systemExt(reinterpret_cast<void*>(unknown), &width, &height);
        EXPECT_EQ(width, 0) << unknown;
        EXPECT_EQ(height, 0) << unknown;
        // Both records start with a non-null pointer, so the nulls checked below must have been
        // written by the binding.
        dispb::RenderBufferRecord color{5, reinterpret_cast<void*>(1)}, depth{5, reinterpret_cast<void*>(1)};
        buffers(reinterpret_cast<void*>(unknown), &color, &depth);
        EXPECT_EQ(color.bufferPtr, nullptr);
        EXPECT_EQ(depth.bufferPtr, nullptr);
        // Nothing comes back from this call; the counter after the loop is the only sign of
        // whether it was forwarded.
        resolution(reinterpret_cast<void*>(unknown), 100, 100);
    }
    // Four handles with three calls each make twelve requests, and all of them must stop at the
    // availability check.
    EXPECT_EQ(g_DisplayBindingCalls, 0) << "nothing reached the display manager";

    void* known = reinterpret_cast<void*>(intptr_t{7});
    // The only size function installed is the one for the system size, so 640 by 480 shows that
    // the rendering size is answered from it here.
    ResolvedBinding<dispb::DisplayGetSize>("QuarnEngine.Display::GetRenderingExtImpl")(known, &width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    dispb::RenderBufferRecord color{}, depth{};
    buffers(known, &color, &depth);
    EXPECT_EQ(color.bufferPtr, reinterpret_cast<void*>(0x10));
    EXPECT_EQ(depth.bufferPtr, reinterpret_cast<void*>(0x20));
    resolution(known, 320, 240);
    // One call each for size, buffers and resolution.
    EXPECT_EQ(g_DisplayBindingCalls, 3);

    // No mouse function is installed, so the binding must answer 0 and overwrite both nines with
    // zero.
    int32_t rx = 9, ry = 9;
    EXPECT_EQ(ResolvedBinding<dispb::DisplayRelativeMouseAt>("QuarnEngine.Display::RelativeMouseAtImpl")(5, 6, &rx, &ry), 0);
    EXPECT_EQ(rx, 0);
    EXPECT_EQ(ry, 0);
}
} // namespace
