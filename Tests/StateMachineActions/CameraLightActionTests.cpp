/*
 * Runs the camera, light and render-settings actions inside small state machines and checks what
 * they leave behind in the engine. A test makes its scene objects, creates an action with its
 * defaults, sets the parameters it cares about and runs it in a state called "Test"; it then reads
 * the result from the engine object or from the action's own output parameters. Whether the
 * machine is still in that state tells an action that finished from one that goes on. The
 * fixture's harness supplies the frames, the log and the screen size that the tests share.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StandardActionTestSupport.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Scripting/BindingFrame.h"
#include "Platform/Shell/ScriptedShellBackend.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Light.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Shader.h"
#include "Scripts/Engine/Texture2D.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/Actions/Application/ApplicationActions.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/Camera/CameraActions.h"
#include "Scripts/StateMachine/Actions/Lights/LightActions.h"
#include "Scripts/StateMachine/Actions/RenderSettings/RenderSettingsActions.h"
#include "Tests/Harness/SceneHarness.h"

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;
using GameObjectRef = Ref<QuarnEngine::GameObject>;
using QuarnEngine::Color;
using QuarnEngine::Vector3;

namespace
{
// Fixture for three suites: the aliases below give it one suite name each for cameras, lights and
// render settings, so the tests are grouped by subject while sharing the same helpers.
class CameraLightTest : public StandardActionTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the steps after it ask the harness for its backend
        // and change engine state.
        StandardActionTest::SetUp();
        // The view's layout gives the engine its screen size, as the shell's layout pass does.
        int width = 0;
        int height = 0;
        // The size is asked for rather than fixed here, so tests must work in terms of Width() and
        // Height() instead of pixel numbers of their own.
        harness.Backend().DrawableSize(&width, &height);
        UpdateScreenSize(static_cast<unsigned>(width), static_cast<unsigned>(height), kScreenOrientationPortrait);
    }
    // An object with a camera at the position, looking along +z; tagged main camera when asked.
    Ref<QuarnEngine::Camera> NewCamera(const std::string& name, bool main, const Vector3& position = Vector3(0, 0, -10))
    {
        GameObjectRef object = QuarnEngine::GameObject::New(name);
        object->get_transform()->set_position(position);
        std::string error;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns one. After a failure the helper therefore goes on to the lookup
        // below.
        EXPECT_NE(AddComponentByName(Native(object), "Camera", &error), nullptr) << error;
        // Being the main camera is a matter of the tag alone; without it the object keeps the
        // untagged tag, which the activation test reads back.
        if (main)
            object->set_tag(kMainCameraTag);
        return object->GetComponent<QuarnEngine::Camera>();
    }
    // Makes an object that carries a light with its engine defaults, and returns the script-side
    // component; tests reach the object through it.
    Ref<QuarnEngine::Light> NewLight(const std::string& name)
    {
        GameObjectRef object = QuarnEngine::GameObject::New(name);
        std::string error;
        EXPECT_NE(AddComponentByName(Native(object), "Light", &error), nullptr) << error;
        return object->GetComponent<QuarnEngine::Light>();
    }
    // The leading colons pick the engine's native class rather than the script class of the same
    // name. The cast is not checked at run time, so the reference must hold a live game object.
    static ::GameObject& Native(const GameObjectRef& object) { return static_cast<::GameObject&>(UnwrapNativeObject(object.Get())); }
    template<class T>
    static T& NativeOf(const Ref<QuarnEngine::Component>& component)
    {
        // T has to be the native class that really stands behind the component, as a static_cast
        // does not verify it: ::Camera for a camera reference, ::Light for a light.
        return static_cast<T&>(UnwrapNativeObject(component.Get()));
    }
    // Makes the target parameter name a given object, so that an action can work on an object
    // other than the one its machine runs on.
    static Ref<FsmOwnerOrObject> Target(const GameObjectRef& object) { return ObjectSelector(object); }
    size_t MissingWarnings(const std::string& component)
    {
        // Counts over the harness's log, not just the last run, so a test that expects a number
        // must reckon with its earlier runs too. The match is by substring.
        return harness.Log().CountContaining(std::string(kMissingComponentLeadIn) + component);
    }
    // Converted to float so that halves and quarters of the screen are not cut off by integer
    // division.
    static float Width() { return static_cast<float>(QuarnEngine::Screen::get_width()); }
    static float Height() { return static_cast<float>(QuarnEngine::Screen::get_height()); }
};

using CameraActions = CameraLightTest;
using LightActions = CameraLightTest;
using RenderSettingsActions = CameraLightTest;

::testing::AssertionResult Close(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f)
{
    // Compared by component, with the tolerance itself still accepted. A NaN fails, because its
    // comparison is false.
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.ToString() << " is not " << expected.ToString();
}

bool SameColor(const ColorRGBAf& actual, const Color& expected)
{
    // Exact comparison is fine for the colours used here: 0, 0.25, 0.5, 0.75 and 1 have exact
    // float values. A colour such as 0.1 that went through arithmetic would need a tolerance.
    return actual.r == expected.r && actual.g == expected.g && actual.b == expected.b && actual.a == expected.a;
}

// A state that stays active until an event leaves it.
Ref<Wait> LongWait()
{
    Ref<Wait> wait = Restored<Wait>();
    // Far longer than the few frames a test steps, so the wait does not end the state by itself
    // and the test decides when the other actions are left.
    wait->time = FsmFloat::FromFloat(1000.0f);
    return wait;
}

// Follows one activation through entering and leaving. Afterwards both cameras carry the main
// camera tag, so it is their enabled flags that tell them apart.
TEST_F(CameraActions, ActivatingSwitchesFromTheMainCameraAndCutsBackOnLeavingWithoutRestoringTags)
{
    const Ref<QuarnEngine::Camera> first = NewCamera("First", true);
    const Ref<QuarnEngine::Camera> second = NewCamera("Second", false);
    // Disabled beforehand, so that finding it enabled later is the action's doing.
    second->set_enabled(false);

    Ref<ActivateCamera> activate = Restored<ActivateCamera>();
    activate->camera = second;
    activate->cutBackOnExit = true;
    // ActivateCamera finishes on entering, as the plain run below shows. Without the wait beside
    // it the state would end and cut back before the checks that follow.
    Ref<FsmInstance> machine = Run({activate, LongWait()});
    EXPECT_FALSE(first->get_enabled());
    EXPECT_TRUE(second->get_enabled());
    EXPECT_EQ(second->get_tag(), kMainCameraTag);
    // The first camera still has the tag as well, but it is disabled, so the lookup gives the
    // second.
    EXPECT_EQ(QuarnEngine::Camera::get_main(), second);

    // Leaving the state by event A is what triggers the cut back.
    machine->RaiseEvent(Event("A"));
    EXPECT_TRUE(first->get_enabled()) << "the camera that was the main one at entering";
    EXPECT_FALSE(second->get_enabled());
    EXPECT_EQ(second->get_tag(), kMainCameraTag) << "tags are not restored";
    EXPECT_EQ(first->get_tag(), kMainCameraTag);

    // Kept as it is on leaving without cutBackOnExit; makeMainCamera off leaves the tag.
    const Ref<QuarnEngine::Camera> third = NewCamera("Third", false);
    // At this point the first camera is the main one again, being the enabled one of the two
    // tagged. This run finishes and leaves its state at once, so the checks see what remains after
    // leaving.
    Ref<ActivateCamera> plain = Restored<ActivateCamera>();
    plain->camera = third;
    plain->makeMainCamera = false;
    EXPECT_TRUE(Finished(Run(plain)));
    EXPECT_FALSE(first->get_enabled());
    EXPECT_TRUE(third->get_enabled());
    EXPECT_EQ(third->get_tag(), kUntaggedTag);
}

// Covers two absences: the camera to return to is gone by the time the state is left, and no
// camera was given in the first place.
TEST_F(CameraActions, CuttingBackToADestroyedCameraEnablesNothingAndNoCameraLogsAndStaysActive)
{
    const Ref<QuarnEngine::Camera> first = NewCamera("First", true);
    const Ref<QuarnEngine::Camera> second = NewCamera("Second", false);
    Ref<ActivateCamera> activate = Restored<ActivateCamera>();
    activate->camera = second;
    activate->cutBackOnExit = true;
    Ref<FsmInstance> machine = Run({activate, LongWait()});
    // Destroyed while the second camera is active, and at once rather than at the end of the
    // frame, so the reference remembered at entering is already dead when the event arrives.
    QuarnEngine::Object::DestroyImmediate(first->get_gameObject());
    machine->RaiseEvent(Event("A"));
    EXPECT_FALSE(second->get_enabled());
    // The second camera keeps its tag but was disabled on leaving, and the first is gone, so no
    // main camera is found.
    EXPECT_FALSE(QuarnEngine::Object::OperatorBool(QuarnEngine::Camera::get_main()));

    // Without a camera: an error, and the action stays active, so its state does not finish.
    Ref<ActivateCamera> none = Restored<ActivateCamera>();
    // The error is announced before the run, since it is logged while the action is being entered.
    harness.Log().ExpectError(kNoCameraToActivateText);
    Ref<FsmInstance> missing = Run(none);
    // Comparing the whole list also shows that the error was logged once and came from this
    // action.
    EXPECT_EQ(ActionLines(missing.Get(), FsmLogEntryKind::Error), (std::vector<std::string>{std::string("ActivateCamera: ") + kNoCameraToActivateText}));
    EXPECT_TRUE(ActionLines(missing.Get(), FsmLogEntryKind::Warning).empty());
    // Further frames show that the action is not merely late in finishing.
    harness.StepFrames(2);
    EXPECT_FALSE(Finished(missing));
    EXPECT_TRUE(none->GetActive());
    EXPECT_FALSE(none->GetFinished());
}

TEST_F(CameraActions, TheMainCameraIsReadAndHandedOverByTag)
{
    Ref<GetMainCamera> get = Restored<GetMainCamera>();
    // Filled with another object first, so an empty result proves that the action wrote it; an
    // action that did nothing would leave "Stale".
    get->storeGameObject = FsmGameObject::FromGameObject(QuarnEngine::GameObject::New("Stale"));
    EXPECT_TRUE(Finished(Run(get)));
    EXPECT_FALSE(QuarnEngine::Object::OperatorBool(get->storeGameObject->ReadValue())) << "none without a main camera";

    const Ref<QuarnEngine::Camera> first = NewCamera("First", true);
    const Ref<QuarnEngine::Camera> second = NewCamera("Second", false);
    second->set_enabled(false);
    // The same action object runs again, now with a main camera in the scene, and overwrites its
    // earlier empty result.
    Run(get);
    EXPECT_EQ(get->storeGameObject->ReadValue(), first->get_gameObject());

    // The tag moves from the old main camera to the new one, unlike ActivateCamera, which leaves
    // the old tag in place and switches the enabled flags.
    Ref<SetMainCamera> set = Restored<SetMainCamera>();
    set->gameObject = FsmGameObject::FromGameObject(second->get_gameObject());
    EXPECT_TRUE(Finished(Run(set)));
    EXPECT_EQ(first->get_tag(), kUntaggedTag);
    EXPECT_EQ(second->get_tag(), kMainCameraTag);
    EXPECT_FALSE(second->get_enabled()) << "its camera is not enabled";
    EXPECT_TRUE(first->get_enabled());

    // None changes no tag.
    Ref<SetMainCamera> none = Restored<SetMainCamera>();
    // The parameter is present but holds no object. The second camera, main since the run above,
    // must keep its tag.
    none->gameObject = FsmGameObject::FromGameObject(nullptr);
    EXPECT_TRUE(Finished(Run(none)));
    EXPECT_EQ(second->get_tag(), kMainCameraTag);
}

TEST_F(CameraActions, ConversionsGoThroughTheMainCameraInPixelsOrNormalized)
{
    // Placed by default at (0, 0, -10) looking along +z; the depths expected below are counted
    // from there.
    const Ref<QuarnEngine::Camera> camera = NewCamera("Main Camera", true);
    harness.StepFrame();

    Ref<WorldToScreenPoint> toScreen = Restored<WorldToScreenPoint>();
    // The origin lies straight ahead, 10 units from the camera, so it falls on the centre of the
    // screen with a z of 10. Normalizing scales x and y to 0.5 and leaves the depth alone.
    toScreen->worldPosition = FsmVector3::FromVector3(0.0f, 0.0f, 0.0f);
    toScreen->normalize = FsmBool::FromBool(true);
    toScreen->storeScreenPoint = FsmVector3::FromVector3(0, 0, 0);
    toScreen->storeScreenX = FsmFloat::FromFloat(0);
    toScreen->storeScreenY = FsmFloat::FromFloat(0);
    EXPECT_TRUE(Finished(Run(toScreen)));
    EXPECT_TRUE(Close(toScreen->storeScreenPoint->ReadValue(), Vector3(0.5f, 0.5f, 10.0f))) << "the centre, at its depth";
    EXPECT_NEAR(toScreen->storeScreenX->ReadValue(), 0.5f, 1e-4f);
    EXPECT_NEAR(toScreen->storeScreenY->ReadValue(), 0.5f, 1e-4f);

    // Component parameters replace coordinates; without normalize (left unset by its defaults) pixels.
    Ref<WorldToScreenPoint> pixels = Restored<WorldToScreenPoint>();
    // The 9s must not survive: worldX and worldY replace them, while z has no replacement, which
    // gives (1, -2, 5).
    pixels->worldPosition = FsmVector3::FromVector3(9.0f, 9.0f, 5.0f);
    pixels->worldX = FsmFloat::FromFloat(1.0f);
    pixels->worldY = FsmFloat::FromFloat(-2.0f);
    pixels->storeScreenPoint = FsmVector3::FromVector3(0, 0, 0);
    Run(pixels);
    Vector3 world(1.0f, -2.0f, 5.0f);
    // The expected value comes from the engine's own conversion of the same point, so this checks
    // how the action puts its input together, not the projection itself.
    EXPECT_TRUE(Close(pixels->storeScreenPoint->ReadValue(), QuarnEngine::Camera::INTERNAL_CALL_WorldToScreenPoint(camera, world)));

    // Only x and y bound: the default depth of 1 in front of the camera.
    Ref<ScreenToWorldPoint> toWorld = Restored<ScreenToWorldPoint>();
    // The middle of the screen lies on the camera's axis, so x and y come out as 0, and the depth
    // of 1 gives z = -10 + 1 = -9.
    toWorld->screenX = FsmFloat::FromFloat(Width() / 2);
    toWorld->screenY = FsmFloat::FromFloat(Height() / 2);
    toWorld->storeWorldVector = FsmVector3::FromVector3(9, 9, 9);
    toWorld->storeWorldZ = FsmFloat::FromFloat(0);
    EXPECT_TRUE(Finished(Run(toWorld)));
    EXPECT_TRUE(Close(toWorld->storeWorldVector->ReadValue(), Vector3(0.0f, 0.0f, -9.0f)));
    EXPECT_NEAR(toWorld->storeWorldZ->ReadValue(), -9.0f, 1e-3f);

    Ref<ScreenToWorldPoint> normalized = Restored<ScreenToWorldPoint>();
    normalized->screenVector = FsmVector3::FromVector3(1.0f, 0.25f, 4.0f);
    normalized->normalized = FsmBool::FromBool(true);
    // Set to none so that the default depth of 1 does not replace the vector's own z of 4.
    normalized->screenZ = NoneOf<FsmFloat>();
    normalized->storeWorldX = FsmFloat::FromFloat(0);
    normalized->storeWorldY = FsmFloat::FromFloat(0);
    Run(normalized);
    // The normalized (1, 0.25) in pixels: the full width and a quarter of the height, at depth 4.
    Vector3 corner(Width(), Height() / 4, 4.0f);
    const Vector3 expected = QuarnEngine::Camera::INTERNAL_CALL_ScreenToWorldPoint(camera, corner);
    EXPECT_NEAR(normalized->storeWorldX->ReadValue(), expected.x, 1e-3f);
    EXPECT_NEAR(normalized->storeWorldY->ReadValue(), expected.y, 1e-3f);
    // Makes sure the comparison means something: the right edge has a positive x, so the output's
    // starting value of 0 could not have passed.
    EXPECT_GT(expected.x, 0.0f);
}

TEST_F(CameraActions, ConversionsWithoutAMainCameraLogAndFinishEvenEveryFrame)
{
    Ref<ScreenToWorldPoint> toWorld = Restored<ScreenToWorldPoint>();
    // A value no conversion wrote, so the test can see that the outputs were left alone.
    toWorld->storeWorldVector = FsmVector3::FromVector3(7, 7, 7);
    toWorld->everyFrame = true;
    Ref<WorldToScreenPoint> toScreen = Restored<WorldToScreenPoint>();
    toScreen->storeScreenPoint = FsmVector3::FromVector3(7, 7, 7);
    toScreen->everyFrame = true;
    harness.Log().ExpectError(kNoMainCameraToConvertText);
    // With everyFrame set these actions would otherwise hold the state, so finishing shows that
    // the missing camera ends them.
    EXPECT_TRUE(Finished(Run({toWorld, toScreen})));
    // One message from each of the two actions; neither repeats it.
    EXPECT_EQ(harness.Log().CountContaining(kNoMainCameraToConvertText), 2u);
    EXPECT_TRUE(Close(toWorld->storeWorldVector->ReadValue(), Vector3(7, 7, 7)));
    EXPECT_TRUE(Close(toScreen->storeScreenPoint->ReadValue(), Vector3(7, 7, 7)));
}

// Runs one camera through a table of layer lists. Each expected mask differs from the one before
// it, so from the second case on an action that wrote nothing would be caught.
TEST_F(CameraActions, CullingMaskGivesEveryLayerButTwoForAnEmptyMask)
{
    const Ref<QuarnEngine::Camera> camera = NewCamera("Cam", false);
    struct Case
    {
        std::vector<int32_t> layers;
        bool invert;
        int32_t mask;
    };
    // Layers 0 and 3 give 1 + 8 = 9. Layer 33 wraps round at 32 bits to layer 1, hence 2. A result
    // of 0 is replaced by -5, which has all bits set except the one of layer 2.
    const std::vector<Case> cases = {
        {{}, false, -5},
        {{0, 3}, false, 9},
        {{0, 3}, true, ~9},
        {{33}, false, 2},
        {[] {
             // All 32 layers set all bits, and inverting them gives 0. The expected -5 shows that
             // the replacement for an empty mask happens after the inversion.
             std::vector<int32_t> all;
             for (int32_t layer = 0; layer < 32; ++layer)
                 all.push_back(layer);
             return all;
         }(),
         true, -5},
    };
    for (const Case& c : cases)
    {
        std::vector<Ref<FsmInteger>> layers;
        for (int32_t layer : c.layers)
            layers.push_back(FsmInteger::FromInt(layer));
        Ref<SetCullingMask> set = Restored<SetCullingMask>();
        set->gameObject = Target(camera->get_gameObject());
        set->cullingMask = ArrayOf(layers);
        set->invertMask = FsmBool::FromBool(c.invert);
        EXPECT_TRUE(Finished(Run(set)));
        EXPECT_EQ(camera->get_cullingMask(), c.mask) << c.layers.size() << " layers, invert " << c.invert;
    }
}

TEST_F(CameraActions, SettersFollowTheirValueEveryFrameAndWarnWithoutACamera)
{
    const Ref<QuarnEngine::Camera> camera = NewCamera("Cam", false);
    // Run with nothing set but its target, so the value read back is the action's default.
    Ref<SetFieldOfView> fov = Restored<SetFieldOfView>();
    fov->gameObject = Target(camera->get_gameObject());
    EXPECT_TRUE(Finished(Run(fov)));
    EXPECT_EQ(camera->get_fieldOfView(), 50.0f) << "its default";

    Ref<SetBackgroundColor> background = Restored<SetBackgroundColor>();
    background->gameObject = Target(camera->get_gameObject());
    background->everyFrame = true;
    // The action that finished above is used again, now kept running, next to the background
    // setter.
    fov->everyFrame = true;
    Ref<FsmInstance> machine = Run({fov, background});
    EXPECT_TRUE(SameColor(NativeOf<::Camera>(camera).GetBackgroundColor(), Color(0, 0, 0, 1)));
    // Written into the parameters after the state was entered, so only an update in a later frame
    // can carry the new values to the camera.
    fov->fieldOfView->WriteValue(30.0f);
    background->backgroundColor->WriteValue(Color(0.25f, 0.5f, 0.75f, 1.0f));
    harness.StepFrame();
    EXPECT_EQ(camera->get_fieldOfView(), 30.0f);
    EXPECT_TRUE(SameColor(NativeOf<::Camera>(camera).GetBackgroundColor(), Color(0.25f, 0.5f, 0.75f, 1.0f)));
    // Setters that run every frame do not finish, so the machine has not left its state.
    EXPECT_EQ(StateOf(machine.Get()), "Test");

    // An object without a camera costs one warning and does not hold up the state.
    Ref<SetFieldOfView> missing = Restored<SetFieldOfView>();
    missing->gameObject = Target(QuarnEngine::GameObject::New("No Camera"));
    EXPECT_TRUE(Finished(Run(missing)));
    EXPECT_EQ(MissingWarnings("Camera"), 1u);
}

// A light setter of one float: makes the action on an object, handing out its value parameter, and
// reads the property back from the light.
struct LightFloatCase
{
    const char* name;
    // Takes the target object and the everyFrame flag. The last argument is an output: it receives
    // the action's own value parameter, so a test can change it while the machine runs.
    std::function<Ref<FsmAction>(const GameObjectRef&, bool, Ref<FsmFloat>&)> make;
    // The value the light should have after a run with the action's defaults.
    float initial;
    float later; // a value the light keeps as it is
    float (QuarnEngine::Light::*read)();
};

// Builds a case from pointers to members, hiding the action's type behind std::function so that
// setters of different classes fit in one table.
template<class A>
LightFloatCase FloatSetter(const char* name, Ref<FsmFloat> A::*field, float initial, float later, float (QuarnEngine::Light::*read)())
{
    return {name,
            [field](const GameObjectRef& object, bool everyFrame, Ref<FsmFloat>& value) {
                Ref<A> action = Restored<A>();
                action->gameObject = ObjectSelector(object);
                action->everyFrame = everyFrame;
                // The reference is shared, not a copy of the number: writing through it later
                // changes what the running action reads.
                value = (*action).*field;
                return Ref<FsmAction>(action);
            },
            initial, later, read};
}

TEST_F(LightActions, FloatAndColourSettersWriteTheirPropertyOnceOrEveryFrame)
{
    const Ref<QuarnEngine::Light> light = NewLight("Lamp");
    const GameObjectRef object = light->get_gameObject();
    using QuarnEngine::Light;
    // The later values differ from the defaults, so the second half of a case cannot pass on what
    // the first half wrote.
    const std::vector<LightFloatCase> cases = {
        FloatSetter("SetLightIntensity", &SetLightIntensity::lightIntensity, 1.0f, 0.5f, &Light::get_intensity),
        FloatSetter("SetLightRange", &SetLightRange::lightRange, 20.0f, 3.0f, &Light::get_range),
        FloatSetter("SetLightSpotAngle", &SetLightSpotAngle::lightSpotAngle, 20.0f, 45.0f, &Light::get_spotAngle),
        FloatSetter("SetShadowStrength", &SetShadowStrength::shadowStrength, 0.8f, 0.25f, &Light::get_shadowStrength),
    };
    for (const LightFloatCase& c : cases)
    {
        Ref<FsmFloat> value;
        EXPECT_TRUE(Finished(Run(c.make(object, false, value)))) << c.name;
        // The outer parentheses are needed, since a call binds more tightly than the member
        // pointer operator.
        EXPECT_FLOAT_EQ(((*light).*c.read)(), c.initial) << c.name << ": its default";

        // Makes a fresh action, so value now refers to this action's parameter and no longer to
        // the finished one's.
        Ref<FsmInstance> machine = Run(c.make(object, true, value));
        value->WriteValue(c.later);
        harness.StepFrame();
        EXPECT_FLOAT_EQ(((*light).*c.read)(), c.later) << c.name << ": every frame";
        EXPECT_EQ(StateOf(machine.Get()), "Test") << c.name;
    }

    Ref<SetLightColor> color = Restored<SetLightColor>();
    color->gameObject = Target(object);
    // Black first, so that white can only have come from the action.
    light->set_color(Color(0, 0, 0, 1));
    EXPECT_TRUE(Finished(Run(color)));
    EXPECT_EQ(light->get_color(), Color(1, 1, 1, 1)) << "white by default";
}

TEST_F(LightActions, OnceOnlySettersFinishAlsoWithoutALightAndNoneClearsTextureAndFlare)
{
    const Ref<QuarnEngine::Light> light = NewLight("Lamp");
    const GameObjectRef object = light->get_gameObject();
    const Ref<QuarnEngine::Texture2D> cookie = QuarnEngine::Texture2D::New(4, 4, QuarnEngine::TextureFormat::RGBA32, false);

    Ref<SetLightTexture> texture = Restored<SetLightTexture>();
    texture->gameObject = Target(object);
    // The action needs a parameter object before a texture can be written into it.
    texture->lightCookie = scripting::MakeRef<FsmTextureObject>();
    texture->lightCookie->WriteValue(cookie);
    Ref<SetLightType> type = Restored<SetLightType>();
    type->gameObject = Target(object);
    // Type 0 is the spot light, as the second run below confirms, so reading 2 afterwards shows
    // that the action wrote its default.
    NativeOf<::Light>(light).SetType(0);
    EXPECT_TRUE(Finished(Run({texture, type})));
    EXPECT_EQ(NativeOf<::Light>(light).GetCookie(), cookie->GetObjectId());
    EXPECT_EQ(NativeOf<::Light>(light).GetType(), 2) << "a point light by default";

    // The parameter stays but holds no texture; the light's cookie id then becomes 0. The flare
    // action is run with its defaults and leaves id 0 too.
    texture->lightCookie->WriteValue(nullptr);
    Ref<SetLightFlare> flare = Restored<SetLightFlare>();
    flare->gameObject = Target(object);
    type->lightType = QuarnEngine::LightType::Spot;
    EXPECT_TRUE(Finished(Run({texture, flare, type})));
    EXPECT_EQ(NativeOf<::Light>(light).GetCookie(), 0);
    EXPECT_EQ(NativeOf<::Light>(light).GetFlare(), 0);
    EXPECT_EQ(NativeOf<::Light>(light).GetType(), 0);

    // The same three actions are pointed at an object without a light. Three warnings in the whole
    // log mean one for each of them and none from the runs on the lamp.
    const GameObjectRef bare = QuarnEngine::GameObject::New("Bare");
    texture->gameObject = Target(bare);
    flare->gameObject = Target(bare);
    type->gameObject = Target(bare);
    EXPECT_TRUE(Finished(Run({texture, flare, type}))) << "finished without a light";
    EXPECT_EQ(MissingWarnings("Light"), 3u);
}

TEST_F(RenderSettingsActions, EachWritesItsSceneSettingAndSkyboxKeepsItsEveryFrame)
{
    // ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(GetRenderSettings(), nullptr);
    // A reference to the live settings, so the getters below show the changes of each run without
    // fetching it again.
    const RenderSettings& settings = *GetRenderSettings();

    Ref<EnableFog> fog = Restored<EnableFog>();
    Ref<SetAmbientLight> ambient = Restored<SetAmbientLight>();
    Ref<SetFlareStrength> flares = Restored<SetFlareStrength>();
    Ref<SetFogColor> fogColor = Restored<SetFogColor>();
    Ref<SetFogDensity> density = Restored<SetFogDensity>();
    Ref<SetHaloSize> halo = Restored<SetHaloSize>();
    // Each action runs with its defaults, and the expected values that follow are those defaults.
    // They write different settings, so one run can check them together.
    EXPECT_TRUE(Finished(Run({fog, ambient, flares, fogColor, density, halo})));
    EXPECT_TRUE(settings.GetUseFog());
    EXPECT_TRUE(SameColor(settings.GetAmbientSkyColor(), Color(0.5f, 0.5f, 0.5f, 1.0f)));
    EXPECT_FLOAT_EQ(settings.GetFlareStrength(), 0.2f);
    EXPECT_TRUE(SameColor(settings.GetFogColor(), Color(1, 1, 1, 1)));
    EXPECT_FLOAT_EQ(settings.GetFogDensity(), 0.5f);
    EXPECT_FLOAT_EQ(settings.GetHaloStrength(), 0.5f);

    fog->everyFrame = true;
    density->everyFrame = true;
    Ref<FsmInstance> machine = Run({fog, density});
    // Changed after entering, when the defaults have already been applied, so the next frame has
    // to bring the new values across.
    fog->enableFog->WriteValue(false);
    density->fogDensity->WriteValue(0.125f);
    harness.StepFrame();
    EXPECT_FALSE(settings.GetUseFog());
    EXPECT_FLOAT_EQ(settings.GetFogDensity(), 0.125f);
    EXPECT_EQ(StateOf(machine.Get()), "Test");

    Ref<SetSkybox> skybox = Restored<SetSkybox>();
    EXPECT_FALSE(skybox->everyFrame);
    const Ref<QuarnEngine::Material> sky = QuarnEngine::Material::New(QuarnEngine::Shader::Find("Sprites/Default"));
    // A fresh parameter is put in place to hold the material; the scene then refers to it by its
    // object id.
    skybox->skybox = scripting::MakeRef<FsmMaterialObject>();
    skybox->skybox->WriteValue(sky);
    EXPECT_TRUE(Finished(Run(skybox)));
    EXPECT_EQ(settings.GetSkyboxMaterialID(), sky->GetObjectId());
    skybox->everyFrame = true;
    // Drops the material parameter but keeps everyFrame, so the next run has no skybox to set and
    // stays active.
    skybox->RestoreDefaults();
    EXPECT_TRUE(skybox->everyFrame) << "restoring the defaults leaves it";
    EXPECT_FALSE(skybox->skybox);
    Ref<FsmInstance> clearing = Run(skybox);
    // The id was that of the sky material before, so 0 shows that the empty parameter was really
    // written to the scene.
    EXPECT_EQ(settings.GetSkyboxMaterialID(), 0) << "none clears it";
    EXPECT_EQ(StateOf(clearing.Get()), "Test");
}
} // namespace
