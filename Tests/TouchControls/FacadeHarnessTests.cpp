// The input facade, mobile mode, the active rig, screen metrics and cursor control, and the kit
// component's hooks, on the headless player with scripted input.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ObsoleteAttribute.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Platform/Shell/ScriptedShellBackend.h"
#include "Platform/Shell/ShellSettings.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Kits/TouchControls/InputRig.h"
#include "Scripts/Kits/TouchControls/Internal/AnalogShaping.h"
#include "Scripts/Kits/TouchControls/Internal/CursorController.h"
#include "Scripts/Kits/TouchControls/Internal/KitMath.h"
#include "Scripts/Kits/TouchControls/Internal/ScreenMetrics.h"
#include "Scripts/Kits/TouchControls/Internal/StickState.h"
#include "Scripts/Kits/TouchControls/RuskelInput.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tools/SceneWriter/SceneWriter.h"
#include "TouchControlsTestSupport.h"

using QuarnEngine::CursorLockMode;
using Ruskel2::InputRig;
using Ruskel2::MobileMode;
using Ruskel2::RuskelInput;
using Ruskel2::Internal::CursorController;
using Ruskel2::Internal::ScreenMetrics;

namespace
{
// The search is anchored at position 0, so a prefix such as "mousePosition " accepts a line with
// whatever coordinates follow, while the same text later in a line does not count.
bool FacadeContains(const std::vector<std::string>& lines, const std::string& prefix)
{
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
}

// The script side's game object of a scene object, active or not.
scripting::Ref<QuarnEngine::GameObject> FacadeSceneObject(const std::string& name)
{
    return touchtests::FindSceneObject(name);
}

// Counts the calls of a facade or cursor change list while it lives.
class FacadeChangeCounter
{
public:
    using Handler = scripting::Delegate<void()>;
    // The handler captures this, so it counts on this very object and a copy of the counter would
    // not count for itself. The members are initialised before the body runs, so a list that calls
    // back during the subscription finds a complete object.
    FacadeChangeCounter(void (*add)(const scripting::Ref<Handler>&), void (*remove)(const scripting::Ref<Handler>&))
        : m_Handler(Handler::FromFunction([this] { ++count; })), m_Remove(remove)
    {
        add(m_Handler);
    }
    // Hands back the same delegate reference that was added. The change lists are static and
    // outlive the counter, so a handler left in one would later write through a dangling pointer.
    ~FacadeChangeCounter() { m_Remove(m_Handler); }
    int count = 0;

private:
    scripting::Ref<Handler> m_Handler;
    void (*m_Remove)(const scripting::Ref<Handler>&);
};

} // namespace

// Every test leaves the facade's and the kit's static state as the program found it.
class FacadeStaticState : public ::testing::Test
{
protected:
    // Runs after the test body's locals are gone, so harnesses and change counters no longer exist
    // when these setters fire. The wanted cursor fields are assigned directly, which notifies no
    // listener, and they come after SetMobileMode because that call re-applies whatever cursor
    // state is wanted at the time.
    void TearDown() override
    {
        RuskelInput::SetActiveRig(nullptr);
        RuskelInput::SetMobileMode(MobileMode::Enabled);
        ScreenMetrics::SetUseFallbackDpi(false);
        ScreenMetrics::SetFallbackScreenDiagonal(7.0f);
        CursorController::s_WantedLockState = CursorLockMode::None;
        CursorController::s_WantedVisible = true;
        touchtests::InstallRecordingCursor();
    }
};

using Facade = FacadeStaticState;
using ScreenAndCursor = FacadeStaticState;

TEST_F(Facade, WithoutARigEveryQueryAnswersWhatTheEngineAnswers)
{
    // Both lists are shared statics that the probe writes to, so they are emptied before the
    // player starts and what an earlier run left cannot count here.
    touchtests::FacadeMismatches().clear();
    touchtests::FacadeSightings().clear();
    SceneHarness harness;
    ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { touchtests::AddProbe(data.AddScene("Assets/Main.scene"), "FacadeProbe"); }))
        << harness.GetError();
    ASSERT_EQ(RuskelInput::GetActiveRig(), nullptr);
    // An idle frame comes first. After it, input is queued before a step so that the next frame
    // sees it: key 97 and a new finger, then the moved finger with mouse button 1, then the
    // releases.
    harness.StepFrame();
    harness.SetKey(97, true);
    harness.TouchDown(0, 100.0f, 200.0f);
    harness.StepFrame();
    harness.TouchMove(0, 130.0f, 180.0f);
    harness.MouseDown(1, 50.0f, 60.0f);
    harness.StepFrame();
    harness.SetKey(97, false);
    harness.TouchUp(0, 130.0f, 180.0f);
    harness.MouseUp(1, 50.0f, 60.0f);
    harness.StepFrames(2);

    // An empty mismatch list would also result if the probe never met an interesting state. The
    // sightings checked below show that the queries really answered with keys, touches and buttons
    // in play.
    EXPECT_TRUE(touchtests::FacadeMismatches().empty()) << ::testing::PrintToString(touchtests::FacadeMismatches());
    const std::vector<std::string>& seen = touchtests::FacadeSightings();
    // The input above presses mouse button 1 and never button 0, so the sighting of button 0 has
    // to come from the finger standing in for the mouse. The raised ArgumentException belongs to
    // frames in which touch 0 does not exist.
    for (const char* expected : {"GetKeyDown(97) true", "GetKey(a) true", "GetKeyUp(97) true", "anyKeyDown true", "touchCount 1",
                                 "touches phase 0", "GetTouch(0) phase 1", "GetTouch(0) raised System.ArgumentException",
                                 "GetMouseButtonDown(0) true", "GetMouseButtonDown(1) true", "mousePosition "})
        EXPECT_TRUE(FacadeContains(seen, expected)) << expected << " never seen in " << ::testing::PrintToString(seen);
}

// Script code finds the name-keyed key queries and the old mobile-mode property marked obsolete with their notes,
// beside the key-code queries, which are not.
TEST(FacadeRegistration, TheOldFormsAreMarkedObsoleteWithTheirNotes)
{
    const scripting::ScriptClass* facade = scripting::ScriptRegistry::Get().FindClass("Ruskel2.RuskelInput");
    ASSERT_NE(facade, nullptr);
    // Both overloads of a query share a name and take one parameter, so the parameter's type is
    // what tells the name-keyed form from the key-code form.
    const scripting::ScriptClass* stringClass = scripting::ClassOf<std::string>();
    struct Case
    {
        const char* method;
        const char* note;
    };
    const Case cases[] = {
        {"GetKey", "Please, use GetKey(KeyCode) version instead!"},
        {"GetKeyDown", "Please, use GetKeyDown(KeyCode) version instead!"},
        {"GetKeyUp", "Please, use GetKeyUp(KeyCode) version instead!"},
    };
    for (const Case& c : cases)
    {
        int byName = 0;
        int byCode = 0;
        for (const scripting::ScriptMethod* method : facade->GetMethods(scripting::kBindingStatic | scripting::kBindingPublic))
        {
            if (method->GetName() != c.method || method->GetParameterCount() != 1)
                continue;
            const auto* obsolete = method->GetAttribute<System::ObsoleteAttribute>();
            if (method->GetParameter(0).type == stringClass)
            {
                ++byName;
                // A fatal assertion, because the next line reads the message through this pointer.
                ASSERT_NE(obsolete, nullptr) << c.method;
                EXPECT_EQ(obsolete->GetMessage(), c.note);
            }
            else
            {
                ++byCode;
                EXPECT_EQ(obsolete, nullptr) << c.method << " by key code";
            }
        }
        // The counts keep the loop from passing without having checked anything: if an overload
        // were missing from the registry, its attribute expectations would simply never run.
        EXPECT_EQ(byName, 1) << c.method;
        EXPECT_EQ(byCode, 1) << c.method;
    }
    const scripting::ScriptProperty* mobile = facade->GetProperty("isInMobileMode", scripting::kBindingStatic | scripting::kBindingPublic);
    ASSERT_NE(mobile, nullptr);
    const auto* obsolete = mobile->GetAttribute<System::ObsoleteAttribute>();
    ASSERT_NE(obsolete, nullptr);
    EXPECT_EQ(obsolete->GetMessage(), "Use .IsInMobileMode()");
}

TEST_F(Facade, TouchesWithoutTouchesAreOneSharedEmptyArrayAndTheBufferIsReused)
{
    touchtests::TouchArrayReadings().clear();
    SceneHarness harness;
    ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { touchtests::AddProbe(data.AddScene("Assets/Main.scene"), "TouchArrayProbe"); }))
        << harness.GetError();
    // Five frames are stepped in this test, two without touches and then one after each input, and
    // the probe leaves one reading per frame. Reading 2 is therefore the first finger landing,
    // reading 3 its move and reading 4 the second finger.
    harness.StepFrames(2);
    harness.TouchDown(0, 10.0f, 10.0f);
    harness.StepFrame();
    harness.TouchMove(0, 20.0f, 10.0f);
    harness.StepFrame();
    harness.TouchDown(1, 40.0f, 40.0f);
    harness.StepFrame();

    const std::vector<touchtests::TouchArrayReading>& readings = touchtests::TouchArrayReadings();
    // Fatal because the readings are indexed up to 4 below. It also pins that starting the player
    // adds no reading of its own.
    ASSERT_EQ(readings.size(), 5u);
    EXPECT_EQ(readings[0].length, 0);
    EXPECT_EQ(readings[1].length, 0);
    EXPECT_TRUE(readings[1].sameAsBefore) << "no touches: the same empty array every time";
    EXPECT_EQ(readings[2].length, 1);
    EXPECT_EQ(readings[3].length, 1);
    EXPECT_TRUE(readings[3].sameAsBefore) << "the same count: the conversion buffer again";
    EXPECT_EQ(readings[4].length, 2);
    EXPECT_FALSE(readings[4].sameAsBefore) << "a new count: a new buffer";
    EXPECT_EQ(Ruskel2::InputTouch::invalid.phase, QuarnEngine::TouchPhase::Canceled);
}

TEST_F(Facade, MobileModeIsMobileUnlessDisabledAndEverySetTellsTheListeners)
{
    // Holds in whatever order the tests run, because the fixture puts the mode back to Enabled
    // after each of its tests.
    EXPECT_EQ(RuskelInput::GetMobileMode(), MobileMode::Enabled) << "the first mode";
    FacadeChangeCounter changes(&RuskelInput::add_onMobileModeChange, &RuskelInput::remove_onMobileModeChange);
    const std::pair<MobileMode, bool> cases[] = {{MobileMode::Automatic, true}, {MobileMode::Disabled, false}, {MobileMode::Enabled, true}};
    for (const auto& [mode, mobile] : cases)
    {
        RuskelInput::SetMobileMode(mode);
        EXPECT_EQ(RuskelInput::IsInMobileMode(), mobile) << static_cast<int>(mode);
        EXPECT_EQ(RuskelInput::get_isInMobileMode(), mobile);
    }
    EXPECT_EQ(changes.count, 3);

    touchtests::InstallRecordingCursor();
    // Written straight to the field, so the cursor calls recorded below come from SetMobileMode
    // alone. No rig is active, so the wanted state gets through although the mode is a mobile one;
    // "lock 2" is Confined.
    CursorController::s_WantedLockState = CursorLockMode::Confined;
    RuskelInput::SetMobileMode(MobileMode::Enabled);
    EXPECT_EQ(changes.count, 4) << "the same mode again still tells the listeners";
    EXPECT_EQ(touchtests::Cursor().calls, (std::vector<std::string>{"lock 2", "visible"})) << "and re-applies the cursor";
    EXPECT_TRUE(RuskelInput::IsMobilePlatform());
}

TEST_F(Facade, RigsTakeOverAndGiveBackTheEnginesMouseSimulation)
{
    SceneHarness harness;
    // Both rigs start on inactive objects, so neither becomes active while the scene loads and the
    // test decides when each one takes over.
    ASSERT_TRUE(harness.Start([](DataFolderWriter& data) {
        SceneWriter& scene = data.AddScene("Assets/Main.scene");
        scene.AddScript(scene.AddGameObject("RigA", nullptr, false), "Ruskel2.dll", "Ruskel2", "InputRig");
        scene.AddScript(scene.AddGameObject("RigB", nullptr, false), "Ruskel2.dll", "Ruskel2", "InputRig");
    })) << harness.GetError();
    scripting::Ref<QuarnEngine::GameObject> objectA = FacadeSceneObject("RigA");
    scripting::Ref<QuarnEngine::GameObject> objectB = FacadeSceneObject("RigB");
    ASSERT_TRUE(objectA && objectB);
    FacadeChangeCounter rigChanges(&RuskelInput::add_onActiveRigChange, &RuskelInput::remove_onActiveRigChange);
    // Sets a known engine value before any rig exists. This is the value that the facade still
    // reports as the saved setting once rig A has switched the engine's own off.
    QuarnEngine::Input::set_simulateMouseWithTouches(true);

    // Enabling a rig makes it the active rig; the engine stops simulating the mouse meanwhile.
    objectA->SetActive(true);
    scripting::Ref<InputRig> rigA = touchtests::FindSceneRig("RigA");
    ASSERT_TRUE(rigA);
    EXPECT_EQ(RuskelInput::GetActiveRig(), rigA);
    EXPECT_EQ(rigChanges.count, 1);
    EXPECT_FALSE(QuarnEngine::Input::get_simulateMouseWithTouches());
    EXPECT_TRUE(RuskelInput::get_simulateMouseWithTouches()) << "the saved setting";
    // Goes through false and back to true so that both assignments are made under an active rig.
    // They change what the facade reports, while the engine's flag stays off throughout.
    RuskelInput::set_simulateMouseWithTouches(false);
    RuskelInput::set_simulateMouseWithTouches(true);
    EXPECT_FALSE(QuarnEngine::Input::get_simulateMouseWithTouches()) << "stays off while a rig is active";
    EXPECT_TRUE(RuskelInput::get_simulateMouseWithTouches());

    // A second rig takes over and hides the first one's controls.
    objectB->SetActive(true);
    scripting::Ref<InputRig> rigB = touchtests::FindSceneRig("RigB");
    EXPECT_EQ(RuskelInput::GetActiveRig(), rigB);
    EXPECT_TRUE(rigA->AreTouchControlsHidden());
    EXPECT_FALSE(rigB->AreTouchControlsHidden());
    EXPECT_EQ(rigChanges.count, 2);
    RuskelInput::SetActiveRig(rigB);
    EXPECT_EQ(rigChanges.count, 3) << "setting the same rig again is a change too";
    EXPECT_FALSE(rigB->AreTouchControlsHidden());

    // Disabling the active rig lets go; the engine's setting comes back as last assigned.
    RuskelInput::set_simulateMouseWithTouches(false);
    objectB->SetActive(false);
    EXPECT_EQ(RuskelInput::GetActiveRig(), nullptr);
    EXPECT_FALSE(QuarnEngine::Input::get_simulateMouseWithTouches());
    RuskelInput::set_simulateMouseWithTouches(true);
    EXPECT_TRUE(QuarnEngine::Input::get_simulateMouseWithTouches()) << "without a rig the facade sets the engine's";

    // Calibrating without a rig does nothing; with one the rig's tilt takes the request.
    RuskelInput::CalibrateTilt();
    // Object A was never deactivated, only displaced by rig B, so activating it again would not
    // run its enabling a second time. The rig is therefore made active by hand.
    RuskelInput::SetActiveRig(rigA);
    RuskelInput::CalibrateTilt();
    EXPECT_TRUE(rigA->IsTiltCalibrationRequested());
    EXPECT_FALSE(rigB->IsTiltCalibrationRequested());
    // The same index raises an exception at the end of this test, when no rig is active. Script
    // code thus gets a cancelled touch from a rig but an ArgumentException from the engine.
    EXPECT_EQ(RuskelInput::GetTouch(3).phase, QuarnEngine::TouchPhase::Canceled) << "the rig answers an index beyond its touches";

    // A rig whose engine object is gone counts as none.
    QuarnEngine::Object::DestroyImmediate(scripting::Ref<QuarnEngine::Object>(objectA));
    EXPECT_EQ(RuskelInput::GetActiveRig(), nullptr);
    // A rig made this way has no game object behind it, unlike rig A, which had one and lost it.
    // Both have to count as no rig.
    RuskelInput::SetActiveRig(scripting::MakeRef<InputRig>());
    EXPECT_EQ(RuskelInput::GetActiveRig(), nullptr);
    EXPECT_TRUE(QuarnEngine::Input::get_simulateMouseWithTouches()) << "a dead rig does not take the engine's setting";
    EXPECT_THROW(RuskelInput::GetTouch(3), System::ArgumentException) << "the engine answers, as it does";
}

TEST_F(ScreenAndCursor, ADeviceWithoutDensityGetsTheDensityOfASevenInchScreen)
{
    {
        SceneHarness harness;
        // The size is in points and the scale is 2, giving the 1920 by 1080 pixels asserted below;
        // the final 0 is the density.
        harness.SetScreen(960, 540, 2.0f, 0.0f);
        // A model the density table does not know: the device reports no density.
        DeviceIdentity identity = GetDeviceIdentity();
        identity.model = "Prototype1,1";
        SetDeviceIdentity(identity);
        ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
        touchtests::LayOutView(harness);
        ASSERT_EQ(QuarnEngine::Screen::get_width(), 1920);
        ASSERT_EQ(QuarnEngine::Screen::get_height(), 1080);
        ASSERT_LT(QuarnEngine::Screen::get_dpi(), 1.0f);
        // The pixel diagonal is the square root of 1920² + 1080², about 2202.9. Divided by the
        // default 7 inches it gives 314.7 dots per inch, and by a further 2.54 it gives 123.9 per
        // centimetre.
        EXPECT_NEAR(ScreenMetrics::GetDpi(), 314.7f, 0.05f);
        EXPECT_NEAR(ScreenMetrics::GetDpcm(), 123.9f, 0.05f);
        EXPECT_NEAR(ScreenMetrics::GetCmPerDot(), 1.0f / 123.9f, 1e-5f);
        EXPECT_NEAR(ScreenMetrics::GetInchesPerDot(), 1.0f / 314.7f, 1e-6f);

        // A diagonal below one inch is raised to 1, so the density becomes the whole pixel
        // diagonal, 2202.9 / 1.
        ScreenMetrics::SetFallbackScreenDiagonal(0.5f);
        EXPECT_FLOAT_EQ(ScreenMetrics::GetFallbackScreenDiagonal(), 1.0f);
        EXPECT_NEAR(ScreenMetrics::GetDpi(), 2202.9f, 0.05f);
    }
    {
        SceneHarness harness;
        harness.SetScreen(960, 540, 2.0f, 326.0f);
        ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
        touchtests::LayOutView(harness);
        EXPECT_FLOAT_EQ(ScreenMetrics::GetDpi(), 326.0f) << "recomputed once the reported density changed";
        // Forces the fallback although the device reports 326. The result is 2202.9 and not 314.7
        // because the one-inch diagonal from the first block still applies.
        ScreenMetrics::SetUseFallbackDpi(true);
        EXPECT_NEAR(ScreenMetrics::GetDpi(), 2202.9f, 0.05f);
    }
}

TEST_F(ScreenAndCursor, WhileSuspendedOnlyTheWantedCursorStateChanges)
{
    SceneHarness harness;
    ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { touchtests::AddRig(data.AddScene("Assets/Main.scene")); }))
        << harness.GetError();
    ASSERT_TRUE(RuskelInput::GetActiveRig());
    // Together with the active rig and the mobile mode left at Enabled, running as the editor puts
    // the cursor control into suspension.
    harness.SetIsEditor(true);
    ASSERT_TRUE(CursorController::IsSuspended());
    // The recorder and the counter are installed after the start, so cursor activity while the
    // scene loads is not part of the expectations below.
    touchtests::InstallRecordingCursor();
    FacadeChangeCounter cursorChanges(&CursorController::add_onCursorStateChange, &CursorController::remove_onCursorStateChange);

    ScreenMetrics::SetCursorLocked(true);
    ScreenMetrics::SetCursorVisible(false);
    EXPECT_TRUE(ScreenMetrics::IsCursorLocked());
    EXPECT_FALSE(ScreenMetrics::IsCursorVisible());
    EXPECT_TRUE(touchtests::Cursor().calls.empty()) << "the engine's cursor stays free and visible";
    // Two wanted values were assigned, yet the listeners were told once. The total below reaches 2
    // through the adopted unlock, so leaving mobile mode adds no notification either.
    EXPECT_EQ(cursorChanges.count, 1);

    // Out of mobile mode the suspension ends and the wanted state reaches the engine.
    RuskelInput::SetMobileMode(MobileMode::Disabled);
    EXPECT_FALSE(CursorController::IsSuspended());
    EXPECT_EQ(touchtests::Cursor().calls, (std::vector<std::string>{"lock 1", "hidden"}));

    // The engine's cursor unlocked by itself: the kit adopts that once.
    touchtests::Cursor().lockState = 0;
    EXPECT_EQ(CursorController::GetLockState(), CursorLockMode::None);
    EXPECT_EQ(CursorController::GetLockState(), CursorLockMode::None);
    EXPECT_EQ(cursorChanges.count, 2);

    // Back in mobile mode with the rig active: Apply frees the cursor whatever is wanted.
    ScreenMetrics::SetCursorLocked(true);
    RuskelInput::SetMobileMode(MobileMode::Automatic);
    EXPECT_EQ(touchtests::Cursor().lockState, 0);
    // The wanted visibility is still false from the start of the test, so a visible cursor here
    // shows that suspension overrides it.
    EXPECT_TRUE(touchtests::Cursor().visible);
    // The wanted lock survives although the engine's cursor is free. While suspended, the
    // difference between the two is expected and must not be adopted as an unlock.
    EXPECT_EQ(CursorController::GetLockState(), CursorLockMode::Locked);
}

TEST(KitComponentInScene, TheEnginesMessagesReachTheHooks)
{
    touchtests::HookCalls().clear();
    touchtests::LastHookProbe() = nullptr;
    SceneHarness harness;
    ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { touchtests::AddProbe(data.AddScene("Assets/Main.scene"), "HookProbe"); }))
        << harness.GetError();
    // Checked before any frame is stepped: starting the player is enough to run both hooks,
    // initialisation first.
    EXPECT_EQ(touchtests::HookCalls(), (std::vector<std::string>{"OnInit", "OnEnable"}));
    // This reference keeps the script object alive after its engine side is destroyed, so its
    // state can still be queried at the end.
    scripting::Ref<Ruskel2::Internal::KitComponent> probe = touchtests::LastHookProbe();
    ASSERT_TRUE(probe);
    EXPECT_TRUE(probe->IsInitialized());
    // Disabling first separates the two hooks. The later destruction then adds OnDestroy alone,
    // with no second OnDisable for a component that is already off.
    probe->set_enabled(false);
    harness.StepFrame();
    QuarnEngine::Object::DestroyImmediate(scripting::Ref<QuarnEngine::Object>(probe));
    EXPECT_EQ(touchtests::HookCalls(), (std::vector<std::string>{"OnInit", "OnEnable", "OnDisable", "OnDestroy"}));
    EXPECT_TRUE(probe->IsDestroyed());
    // A destroyed component refuses to initialise again; otherwise a late call could bring it back
    // to life without an engine object.
    EXPECT_FALSE(probe->EnsureInitialized());
    // The probe's static reference would otherwise keep the script object alive beyond this test.
    touchtests::LastHookProbe() = nullptr;
}

TEST(KitTime, SmoothingAndTimersReadTheUnscaledFrameTime)
{
    SceneHarness harness;
    ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
    harness.StepFrames(3);
    // Fatal because the smoothing numbers below all derive from this frame time. A step of 0.2
    // from 0.02 s means that the divisor comes to 0.1 s.
    ASSERT_FLOAT_EQ(QuarnEngine::Time::get_unscaledDeltaTime(), 0.02f);

    // Key-like input moves the smoothed vector a share of frame time / (press smoothing x 0.2).
    scripting::Ref<Ruskel2::Internal::StickState> stick = scripting::MakeRef<Ruskel2::Internal::StickState>();
    stick->SetDigitalDirection(Ruskel2::Internal::DirectionCode::Right);
    stick->Update();
    EXPECT_NEAR(stick->GetRawVector().x, 0.2f, 1e-5f);
    EXPECT_NEAR(stick->digitalVector.x, 0.2f, 1e-5f);
    // The direction was not set again, and it lasts for one update, so this one counts as a
    // release. The vector loses the same share of what is left: 0.2 - 0.2 × 0.2 = 0.16.
    stick->Update();
    EXPECT_NEAR(stick->digitalVector.x, 0.16f, 1e-5f) << "released: back toward zero";
    scripting::Ref<Ruskel2::Internal::AnalogShaping> shaping = scripting::MakeRef<Ruskel2::Internal::AnalogShaping>();
    EXPECT_NEAR(shaping->SmoothDigitalValue(true, 0.0f, 1.0f), 0.2f, 1e-5f);

    // With the time scale at zero the scaled frame time would be 0, so reading 0.8 shows which
    // clock is used. The long frame also exceeds the limit of 0.5 s that the clamped variant
    // keeps.
    harness.SetTimeScale(0.0f);
    harness.SetFrameTime(0.8);
    harness.StepFrame();
    EXPECT_FLOAT_EQ(Ruskel2::Internal::KitMath::GetFrameTime(), 0.8f) << "the unscaled time, whatever the time scale";
    EXPECT_FLOAT_EQ(Ruskel2::Internal::KitMath::GetClampedFrameTime(), 0.5f);
    const std::string stamp = Ruskel2::Internal::KitMath::GetFrameStamp();
    // Looks for the frame number anywhere in the stamp, which leaves the rest of its format open.
    // The text variant must match exactly, and no frame is stepped between the two calls.
    EXPECT_NE(stamp.find(std::to_string(QuarnEngine::Time::get_frameCount())), std::string::npos) << stamp;
    EXPECT_EQ(Ruskel2::Internal::KitMath::GetFrameStampText(), stamp);
}
