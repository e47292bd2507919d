#include "TouchControlsTestSupport.h"

#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/Shell/ScriptedShellBackend.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Bindings/InputBindings.h"
#include "Runtime/Bindings/RegistrationLists.h"
#include "Runtime/Bindings/SystemBindings.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Kits/TouchControls/InputRig.h"
#include "Scripts/Kits/TouchControls/RuskelInput.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace touchtests
{
// The record is a function-local static, so it is built on first use and every caller gets the
// same one. The four cursor natives and the tests share it; the reference stays valid for the
// whole run, though InstallRecordingCursor overwrites its contents.
CursorRecord& Cursor()
{
    static CursorRecord record;
    return record;
}

namespace
{
bool RecordingCursorGetVisible() { return Cursor().visible; }
void RecordingCursorSetVisible(bool visible)
{
    // A call that sets the value already held is journalled too, so the list counts calls and not
    // changes.
    Cursor().visible = visible;
    Cursor().calls.push_back(visible ? "visible" : "hidden");
}
int32_t RecordingCursorGetLockState() { return Cursor().lockState; }
void RecordingCursorSetLockState(int32_t state)
{
    Cursor().lockState = state;
    Cursor().calls.push_back("lock " + std::to_string(state));
}
} // namespace

void InstallRecordingCursor()
{
    using namespace system_bindings;
    scripting::RegisterInternalCall("QuarnEngine.Cursor::get_visible()", static_cast<CursorGetBool>(&RecordingCursorGetVisible));
    scripting::RegisterInternalCall("QuarnEngine.Cursor::set_visible(System.Boolean)", static_cast<CursorSetBool>(&RecordingCursorSetVisible));
    scripting::RegisterInternalCall("QuarnEngine.Cursor::get_lockState()", static_cast<CursorGetInt>(&RecordingCursorGetLockState));
    scripting::RegisterInternalCall("QuarnEngine.Cursor::set_lockState(QuarnEngine.CursorLockMode)",
                                    static_cast<CursorSetInt>(&RecordingCursorSetLockState));
    Cursor() = CursorRecord();
}

namespace
{
struct SettableClockAndScreen
{
    bool timeSet = false;
    float frameTime = 0.0f;
    bool screenSet = false;
    int width = 0;
    int height = 0;
    float dpi = 0.0f;
};
SettableClockAndScreen g_Settable;

// The engine's own native, under the registration string without the parameter list.
template<class F>
F EngineNative(const char* name)
{
    return reinterpret_cast<F>(const_cast<void*>(scripting::ResolveInternalCall(name)));
}

float SettableUnscaledDeltaTime()
{
    return g_Settable.timeSet ? g_Settable.frameTime : EngineNative<float (*)()>("QuarnEngine.Time::get_unscaledDeltaTime")();
}
int32_t SettableScreenWidth()
{
    return g_Settable.screenSet ? g_Settable.width : EngineNative<int32_t (*)()>("QuarnEngine.Screen::get_width")();
}
int32_t SettableScreenHeight()
{
    return g_Settable.screenSet ? g_Settable.height : EngineNative<int32_t (*)()>("QuarnEngine.Screen::get_height")();
}
float SettableScreenDpi() { return g_Settable.screenSet ? g_Settable.dpi : EngineNative<float (*)()>("QuarnEngine.Screen::get_dpi")(); }

struct SettableDevices
{
    bool set = false;
    QuarnEngine::Vector2 scrollDelta;
    QuarnEngine::Vector3 acceleration;
    bool mousePresent = true;
    float mouseX = 0.0f;
    float mouseY = 0.0f;
};
SettableDevices g_Devices;

void SettableScrollDelta(Vector2f* value)
{
    if (g_Devices.set)
        *value = Vector2f(g_Devices.scrollDelta.x, g_Devices.scrollDelta.y);
    else
        EngineNative<input_bindings::InputGetVector2>("QuarnEngine.Input::INTERNAL_get_mouseScrollDelta")(value);
}
void SettableAcceleration(Vector3f* value)
{
    if (g_Devices.set)
        *value = Vector3f(g_Devices.acceleration.x, g_Devices.acceleration.y, g_Devices.acceleration.z);
    else
        EngineNative<input_bindings::InputGetVector3>("QuarnEngine.Input::INTERNAL_get_acceleration")(value);
}
bool SettableMousePresent()
{
    return g_Devices.set ? g_Devices.mousePresent : EngineNative<bool (*)()>("QuarnEngine.Input::get_mousePresent")();
}
float SettableAxisRaw(const char* name)
{
    // Inside a scope the two mouse axes are answered here; any other axis, "Horizontal" for
    // example, still goes to the engine. The flag is tested first, so without a scope no string is
    // built for the comparison.
    if (g_Devices.set && std::string(name) == "Mouse X")
        return g_Devices.mouseX;
    if (g_Devices.set && std::string(name) == "Mouse Y")
        return g_Devices.mouseY;
    return EngineNative<float (*)(const char*)>("QuarnEngine.Input::GetAxisRaw")(name);
}

struct SettableJoysticks
{
    bool set = false;
    std::vector<std::string> names;
};
SettableJoysticks g_Joysticks;

// Builds a new script array on each call inside a scope, so a caller that alters the result does
// not alter the stored list. A scope with no names answers with an array of length 0, not null,
// which is why a separate flag and not the empty vector marks the scope.
scripting::Ref<scripting::Array<std::string>> SettableJoystickNames()
{
    if (!g_Joysticks.set)
        return EngineNative<input_bindings::InputGetJoystickNames>("QuarnEngine.Input::GetJoystickNames")();
    scripting::Ref<scripting::Array<std::string>> names = scripting::Array<std::string>::New(static_cast<int32_t>(g_Joysticks.names.size()));
    for (size_t i = 0; i < g_Joysticks.names.size(); ++i)
        (*names)[static_cast<int32_t>(i)] = g_Joysticks.names[i];
    return names;
}
} // namespace

ScopedJoystickNames::ScopedJoystickNames(std::vector<std::string> names)
{
    g_Joysticks.set = true;
    g_Joysticks.names = std::move(names);
}
// Clears flag and names at once. Scopes of one kind share one global, so the first of two
// overlapping ones to end would hand both back to the engine; keep one alive at a time.
ScopedJoystickNames::~ScopedJoystickNames() { g_Joysticks = SettableJoysticks{}; }
void ScopedJoystickNames::Set(std::vector<std::string> names) { g_Joysticks.names = std::move(names); }

void InstallSettableClockAndScreen()
{
    scripting::RegisterInternalCall("QuarnEngine.Input::GetJoystickNames()", static_cast<input_bindings::InputGetJoystickNames>(&SettableJoystickNames));
    scripting::RegisterInternalCall("QuarnEngine.Time::get_unscaledDeltaTime()", static_cast<float (*)()>(&SettableUnscaledDeltaTime));
    scripting::RegisterInternalCall("QuarnEngine.Screen::get_width()", static_cast<int32_t (*)()>(&SettableScreenWidth));
    scripting::RegisterInternalCall("QuarnEngine.Screen::get_height()", static_cast<int32_t (*)()>(&SettableScreenHeight));
    scripting::RegisterInternalCall("QuarnEngine.Screen::get_dpi()", static_cast<float (*)()>(&SettableScreenDpi));
    scripting::RegisterInternalCall("QuarnEngine.Input::INTERNAL_get_mouseScrollDelta(QuarnEngine.Vector2&)",
                                    static_cast<input_bindings::InputGetVector2>(&SettableScrollDelta));
    scripting::RegisterInternalCall("QuarnEngine.Input::INTERNAL_get_acceleration(QuarnEngine.Vector3&)",
                                    static_cast<input_bindings::InputGetVector3>(&SettableAcceleration));
    scripting::RegisterInternalCall("QuarnEngine.Input::get_mousePresent()", static_cast<bool (*)()>(&SettableMousePresent));
    scripting::RegisterInternalCall("QuarnEngine.Input::GetAxisRaw(System.String)", static_cast<float (*)(const char*)>(&SettableAxisRaw));
}

ScopedDevices::ScopedDevices()
{
    // Starts from the defaults and not from what is stored, so values set before the scope opened
    // do not leak in. The flag goes up after the reset, which would otherwise clear it.
    g_Devices = SettableDevices();
    g_Devices.set = true;
}
ScopedDevices::~ScopedDevices() { g_Devices = SettableDevices{}; }
void ScopedDevices::SetScrollDelta(float x, float y) { g_Devices.scrollDelta = QuarnEngine::Vector2(x, y); }
void ScopedDevices::SetAcceleration(float x, float y, float z) { g_Devices.acceleration = QuarnEngine::Vector3(x, y, z); }
void ScopedDevices::SetMousePresent(bool present) { g_Devices.mousePresent = present; }
void ScopedDevices::SetMouseMovement(float x, float y)
{
    g_Devices.mouseX = x;
    g_Devices.mouseY = y;
}

ScopedFrameTime::ScopedFrameTime(float seconds) { Set(seconds); }
ScopedFrameTime::~ScopedFrameTime() { g_Settable.timeSet = false; }
void ScopedFrameTime::Set(float seconds)
{
    g_Settable.timeSet = true;
    g_Settable.frameTime = seconds;
}

ScopedScreen::ScopedScreen(int width, int height, float dpi)
{
    g_Settable.screenSet = true;
    g_Settable.width = width;
    g_Settable.height = height;
    g_Settable.dpi = dpi;
}
ScopedScreen::~ScopedScreen() { g_Settable.screenSet = false; }

// A function-local static that lives until the process ends. Entries stay from test to test until
// a caller clears them, as with the other lists below.
std::vector<std::string>& HookCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

// Holds a counted reference, so the probe's script object can still be asked after its scene
// object is destroyed. It is kept until the next probe wakes or a test sets this to null.
scripting::Ref<Ruskel2::Internal::KitComponent>& LastHookProbe()
{
    static scripting::Ref<Ruskel2::Internal::KitComponent> probe;
    return probe;
}

std::vector<std::string>& FacadeMismatches()
{
    static std::vector<std::string> lines;
    return lines;
}

std::vector<std::string>& FacadeSightings()
{
    static std::vector<std::string> lines;
    return lines;
}

std::vector<TouchArrayReading>& TouchArrayReadings()
{
    static std::vector<TouchArrayReading> readings;
    return readings;
}

scripting::Ref<QuarnEngine::GameObject> FindSceneObject(const std::string& name)
{
    ::GameObject* native = SceneHarness::FindGameObject(name);
    // The harness finds the native object; the script side sees it through its wrapper, made below
    // if there is none yet. The check keeps the wrapper call away from a missing object.
    if (native == nullptr)
        return nullptr;
    return scripting::RefCast<QuarnEngine::GameObject>(scripting::Ref<scripting::ScriptObject>(GetOrCreateScriptingWrapper(native)));
}

scripting::Ref<Ruskel2::InputRig> FindSceneRig(const std::string& name)
{
    const scripting::Ref<QuarnEngine::GameObject> object = FindSceneObject(name);
    return object ? object->GetComponent<Ruskel2::InputRig>() : nullptr;
}

void LayOutView(SceneHarness& harness)
{
    // Zero start values make the check below fail when the backend reports no size. A failed
    // ASSERT returns from this function only, so the calling test goes on with its next line.
    int width = 0, height = 0;
    harness.Backend().DrawableSize(&width, &height);
    ASSERT_GT(width, 0);
    UpdateScreenSize(static_cast<unsigned>(width), static_cast<unsigned>(height), kScreenOrientationLandscape3);
}

void AddProbe(SceneWriter& scene, const std::string& className)
{
    EXPECT_NE(scene.AddScript(scene.AddGameObject("Probe"), "TouchControlsTests.dll", "TouchControlsTests", className), nullptr)
        << scene.GetError();
}

void AddRig(SceneWriter& scene, const std::string& objectName)
{
    EXPECT_NE(scene.AddScript(scene.AddGameObject(objectName), "Ruskel2.dll", "Ruskel2", "InputRig"), nullptr) << scene.GetError();
}

namespace
{
// The test program's bindings are the player's, with the recording cursor, before any wrapper
// resolves its native.
class TouchControlsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        RegisterInternalCalls();
        InstallRecordingCursor();
        InstallSettableClockAndScreen();
    }
};
::testing::Environment* const g_TouchControlsEnvironment = ::testing::AddGlobalTestEnvironment(new TouchControlsEnvironment);
} // namespace
} // namespace touchtests

namespace TouchControlsTests
{
// Counts the kit component's hooks as the engine's messages reach them.
class HookProbe : public Ruskel2::Internal::KitComponent
{
protected:
    void OnInit() override
    {
        touchtests::HookCalls().push_back("OnInit");
        touchtests::LastHookProbe() = scripting::Ref<Ruskel2::Internal::KitComponent>(this);
    }
    void OnEnable() override { touchtests::HookCalls().push_back("OnEnable"); }
    void OnDisable() override { touchtests::HookCalls().push_back("OnDisable"); }
    void OnDestroy() override { touchtests::HookCalls().push_back("OnDestroy"); }
};

// Asks the facade and the engine the same questions in every Update and notes where they differ.
class FacadeProbe : public QuarnEngine::ScriptBehaviour
{
public:
    void Update()
    {
        using QuarnEngine::Input;
        using Ruskel2::RuskelInput;
        Same("GetAxis(Horizontal)", [] { return RuskelInput::GetAxis("Horizontal"); }, [] { return Input::GetAxis("Horizontal"); });
        // One id variable serves two different names: the GetAxis query gets it first, and the
        // GetButtonDown query further down gets the same variable. Both answers still have to
        // equal the engine's, which is asked by name alone.
        int32_t cachedId = 5;
        Same("GetAxis(Horizontal, id)", [&] { return RuskelInput::GetAxis("Horizontal", cachedId); },
             [] { return Input::GetAxis("Horizontal"); });
        Same("GetAxisRaw(Vertical)", [] { return RuskelInput::GetAxisRaw("Vertical"); }, [] { return Input::GetAxisRaw("Vertical"); });
        // An unknown name may raise. Answer turns the exception into text, so the facade has to
        // raise the same class with the same message to count as equal.
        Same("GetAxis(NoSuchAxis)", [] { return RuskelInput::GetAxis("NoSuchAxis"); }, [] { return Input::GetAxis("NoSuchAxis"); });
        Same("GetButton(Fire1)", [] { return RuskelInput::GetButton("Fire1"); }, [] { return Input::GetButton("Fire1"); });
        Same("GetButtonDown(Fire1)", [&] { return RuskelInput::GetButtonDown("Fire1", cachedId); },
             [] { return Input::GetButtonDown("Fire1"); });
        Same("GetButtonUp(Fire1)", [] { return RuskelInput::GetButtonUp("Fire1"); }, [] { return Input::GetButtonUp("Fire1"); });
        Same("GetKey(97)", [] { return RuskelInput::GetKey(97); }, [] { return Input::GetKeyInt(97); });
        Same("GetKeyDown(97)", [] { return RuskelInput::GetKeyDown(97); }, [] { return Input::GetKeyDownInt(97); });
        Same("GetKeyUp(97)", [] { return RuskelInput::GetKeyUp(97); }, [] { return Input::GetKeyUpInt(97); });
        Same("GetKey(a)", [] { return RuskelInput::GetKey(std::string("a")); }, [] { return Input::GetKeyString("a"); });
        Same("GetKeyDown(a)", [] { return RuskelInput::GetKeyDown(std::string("a")); }, [] { return Input::GetKeyDownString("a"); });
        Same("GetKeyUp(a)", [] { return RuskelInput::GetKeyUp(std::string("a")); }, [] { return Input::GetKeyUpString("a"); });
        Same("anyKey", [] { return RuskelInput::get_anyKey(); }, [] { return Input::get_anyKey(); });
        Same("anyKeyDown", [] { return RuskelInput::get_anyKeyDown(); }, [] { return Input::get_anyKeyDown(); });
        Same("touchCount", [] { return RuskelInput::get_touchCount(); }, [] { return Input::get_touchCount(); });
        // The two sides return different element types, so the engine's touches are converted with
        // FromEngine before both are written out by the same Describe.
        Same("touches", [] { return Describe(RuskelInput::get_touches()); }, [] { return DescribeEngine(Input::GetAllTouches()); });
        Same("GetTouch(0)", [] { return Describe(RuskelInput::GetTouch(0)); },
             [] { return Describe(Ruskel2::InputTouch::FromEngine(Input::GetTouch(0))); });
        for (int32_t button = 0; button < 2; ++button)
        {
            const std::string b = std::to_string(button);
            Same("GetMouseButton(" + b + ")", [&] { return RuskelInput::GetMouseButton(button); }, [&] { return Input::GetMouseButton(button); });
            Same("GetMouseButtonDown(" + b + ")", [&] { return RuskelInput::GetMouseButtonDown(button); },
                 [&] { return Input::GetMouseButtonDown(button); });
            Same("GetMouseButtonUp(" + b + ")", [&] { return RuskelInput::GetMouseButtonUp(button); },
                 [&] { return Input::GetMouseButtonUp(button); });
        }
        Same("mousePosition", [] { return Describe(RuskelInput::get_mousePosition()); }, [] { return Describe(Input::get_mousePosition()); });
        Same("mouseScrollDelta", [] { return Describe(RuskelInput::get_mouseScrollDelta()); },
             [] { return Describe(Input::get_mouseScrollDelta()); });
    }

private:
    static std::string Describe(const std::string& text) { return text; }
    // False becomes the empty string, as 0 and zero vectors do below, and Same takes an empty
    // answer as nothing to report.
    static std::string Describe(bool value) { return value ? "true" : ""; }
    static std::string Describe(int32_t value) { return value != 0 ? std::to_string(value) : ""; }
    static std::string Describe(float value)
    {
        // Streams print six significant digits by default, so 0.1234567 and 0.1234568 both read
        // 0.123457 and count as equal.
        std::ostringstream text;
        text << value;
        return value != 0.0f ? text.str() : "";
    }
    static std::string Describe(QuarnEngine::Vector3 v)
    {
        std::ostringstream text;
        text << v.x << "," << v.y << "," << v.z;
        return v.x != 0.0f || v.y != 0.0f || v.z != 0.0f ? text.str() : "";
    }
    static std::string Describe(QuarnEngine::Vector2 v) { return Describe(QuarnEngine::Vector3(v.x, v.y, 0.0f)); }
    static std::string Describe(const Ruskel2::InputTouch& t)
    {
        std::ostringstream text;
        text << "phase " << static_cast<int>(t.phase) << " dt " << t.deltaTime << " finger " << t.fingerId << " taps " << t.tapCount
             << " at " << t.position.x << "," << t.position.y << " raw " << t.rawPosition.x << "," << t.rawPosition.y;
        return text.str();
    }
    static std::string Describe(const scripting::Ref<Ruskel2::InputTouch::TouchArray>& touches)
    {
        std::string text;
        for (int32_t i = 0; i < touches->Length(); ++i)
            text += Describe((*touches)[i]) + ";";
        return text;
    }
    static std::string DescribeEngine(const scripting::Ref<scripting::Array<QuarnEngine::Touch>>& touches)
    {
        std::string text;
        for (int32_t i = 0; i < touches->Length(); ++i)
            text += Describe(Ruskel2::InputTouch::FromEngine((*touches)[i])) + ";";
        return text;
    }

    // The answer as text, or the exception it raised.
    template<class F>
    static std::string Answer(F query)
    {
        try
        {
            // The query's return type picks the Describe overload at compile time. Only
            // System::Exception is turned into text; another C++ exception passes through to
            // whoever called Update.
            return Describe(query());
        }
        catch (const System::Exception& e)
        {
            return "raised " + e.GetClassName() + ": " + e.GetMessage();
        }
    }

    template<class F, class G>
    static void Same(const std::string& name, F facade, G engine)
    {
        // The facade is asked first, then the engine, within the same Update, so both see one
        // frame's input. For example, an empty facade answer against the engine's "true" for
        // GetButton(Fire1) adds a mismatch line and a sighting. Two empty answers add nothing.
        const std::string viaFacade = Answer(facade);
        const std::string viaEngine = Answer(engine);
        if (viaFacade != viaEngine)
            touchtests::FacadeMismatches().push_back(name + ": facade '" + viaFacade + "', engine '" + viaEngine + "'");
        if (!viaEngine.empty())
            touchtests::FacadeSightings().push_back(name + " " + viaEngine);
    }
};

// Reads RuskelInput.touches twice in every Update.
class TouchArrayProbe : public QuarnEngine::ScriptBehaviour
{
public:
    void Update()
    {
        // Holding the reference keeps the first array alive during the second call, so equal
        // addresses mean one object and not a reused block of memory.
        const scripting::Ref<Ruskel2::InputTouch::TouchArray> touches = Ruskel2::RuskelInput::get_touches();
        const bool sameWithinFrame = Ruskel2::RuskelInput::get_touches().Get() == touches.Get();
        // True needs both: one array within this Update, and the same array as in the Update
        // before. The first Update has no previous array, so its reading is false whatever the
        // facade does.
        touchtests::TouchArrayReadings().push_back({touches->Length(), sameWithinFrame && touches.Get() == m_Previous.Get()});
        m_Previous = touches;
    }

private:
    scripting::Ref<Ruskel2::InputTouch::TouchArray> m_Previous;
};
} // namespace TouchControlsTests

// Names the base and no methods, since the hooks are overrides of the base's virtual functions.
// The probes with a plain Update below have to bind it by name.
SCRIPT_REGISTER_CLASS(TouchControlsTests::HookProbe, "TouchControlsTests.dll", "TouchControlsTests", "HookProbe")
{
    c.Base<Ruskel2::Internal::KitComponent>();
}

SCRIPT_REGISTER_CLASS(TouchControlsTests::FacadeProbe, "TouchControlsTests.dll", "TouchControlsTests", "FacadeProbe")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&TouchControlsTests::FacadeProbe::Update>("Update");
}

SCRIPT_REGISTER_CLASS(TouchControlsTests::TouchArrayProbe, "TouchControlsTests.dll", "TouchControlsTests", "TouchArrayProbe")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&TouchControlsTests::TouchArrayProbe::Update>("Update");
}
