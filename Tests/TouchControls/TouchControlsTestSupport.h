#pragma once
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Kits/TouchControls/Internal/KitComponent.h"

class SceneHarness;
class SceneWriter;
namespace QuarnEngine
{
class GameObject;
}
namespace Ruskel2
{
class InputRig;
}

// What the tests of the touch-control kit share: an engine cursor that keeps and records its state,
// and the script components they put into harness scenes, in "TouchControlsTests.dll".
namespace touchtests
{
// The engine's cursor on this platform is always free and visible; the tests need one that keeps what
// it is given. Its natives are registered under the wrappers' full signatures, which resolve before
// the engine's own registrations.
struct CursorRecord
{
    int lockState = 0;
    bool visible = true;
    std::vector<std::string> calls;
};
CursorRecord& Cursor();
// Registers the recording cursor (again) and clears the record: free, visible.
void InstallRecordingCursor();

// The unscaled frame time and the screen the kit reads, settable for tests that drive the kit's
// plain objects frame by frame without a scene. While a scope lives, the kit reads its values;
// otherwise the engine's. The stand-ins are registered under the wrappers' full signatures.
class ScopedFrameTime
{
public:
    explicit ScopedFrameTime(float seconds);
    ~ScopedFrameTime();
    void Set(float seconds);
};
class ScopedScreen
{
public:
    ScopedScreen(int width, int height, float dpi);
    ~ScopedScreen();
};
// The scroll wheel, the acceleration, mouse presence and the engine's two mouse-movement axes, settable
// while a scope lives (no scroll, no acceleration, a mouse present, no movement until set).
class ScopedDevices
{
public:
    ScopedDevices();
    ~ScopedDevices();
    void SetScrollDelta(float x, float y);
    void SetAcceleration(float x, float y, float z);
    void SetMousePresent(bool present);
    void SetMouseMovement(float x, float y);
};
// The joystick names the engine reports, settable while a scope lives (entries may be empty).
class ScopedJoystickNames
{
public:
    explicit ScopedJoystickNames(std::vector<std::string> names = {});
    ~ScopedJoystickNames();
    void Set(std::vector<std::string> names);
};
void InstallSettableClockAndScreen();

// The lifecycle hooks a HookProbe saw, in order: "OnInit", "OnEnable", "OnDisable", "OnDestroy".
std::vector<std::string>& HookCalls();
// The last HookProbe that woke up.
scripting::Ref<Ruskel2::Internal::KitComponent>& LastHookProbe();

// What FacadeProbe found in its updates: one line per query that answered differently through the
// facade than through the engine, and one line per query that answered something other than
// false, 0 or nothing (so that a test sees the input arrived).
std::vector<std::string>& FacadeMismatches();
std::vector<std::string>& FacadeSightings();

// What TouchArrayProbe saw in each Update: the length of RuskelInput.touches and whether it was the
// same array object as in the previous Update.
struct TouchArrayReading
{
    int length;
    bool sameAsBefore;
};
std::vector<TouchArrayReading>& TouchArrayReadings();

// The harness opens no view that would lay itself out, so the screen manager never learns the
// screen's size; it is told here what the view would tell it, from the window the harness opened.
void LayOutView(SceneHarness& harness);

// The script side's game object of a scene object found by name, active or not; null when none.
scripting::Ref<QuarnEngine::GameObject> FindSceneObject(const std::string& name);
// The InputRig on that scene object; null when there is no object or no rig on it.
scripting::Ref<Ruskel2::InputRig> FindSceneRig(const std::string& name);

// A game object "Probe" with the named script of "TouchControlsTests.dll".
void AddProbe(SceneWriter& scene, const std::string& className);
// A game object "Rig" with an InputRig.
void AddRig(SceneWriter& scene, const std::string& objectName = "Rig");
} // namespace touchtests
