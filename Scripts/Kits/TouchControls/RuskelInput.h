#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Delegate.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Kits/TouchControls/InputTouch.h"

namespace Ruskel2
{
class InputRig;

// Only Disabled counts as not mobile.
enum class MobileMode : int32_t
{
    Automatic = 0,
    Enabled = 1,
    Disabled = 2,
};

// The static input entry of game scripts, the kit's components and the state actions. It mirrors the
// engine's input member for member: with an active rig the rig answers (falling back to the engine
// where it has nothing of its own), without one the engine's Input does. A destroyed rig counts as
// none. Main thread only.
class RuskelInput : public scripting::ScriptObject
{
public:
    using ChangeHandler = scripting::Delegate<void()>;

    static float GetAxis(const std::string& name);
    // The rig keeps in cachedId where it found the axis; the engine ignores it.
    static float GetAxis(const std::string& name, int32_t& cachedId);
    static float GetAxisRaw(const std::string& name);
    static float GetAxisRaw(const std::string& name, int32_t& cachedId);
    static bool GetButton(const std::string& name);
    static bool GetButton(const std::string& name, int32_t& cachedId);
    static bool GetButtonDown(const std::string& name);
    static bool GetButtonDown(const std::string& name, int32_t& cachedId);
    static bool GetButtonUp(const std::string& name);
    static bool GetButtonUp(const std::string& name, int32_t& cachedId);
    static bool GetKey(int32_t keyCode);
    static bool GetKeyDown(int32_t keyCode);
    static bool GetKeyUp(int32_t keyCode);
    // Obsolete, and registered with their notes, which name the key-code form to use instead.
    static bool GetKey(const std::string& keyName);
    static bool GetKeyDown(const std::string& keyName);
    static bool GetKeyUp(const std::string& keyName);
    static bool get_anyKey();
    static bool get_anyKeyDown();
    static int32_t get_touchCount();
    // Without touches the one shared empty array; without a rig the engine's touches converted into
    // an array that is reused (and overwritten) while the count stays the same.
    static scripting::Ref<InputTouch::TouchArray> get_touches();
    static InputTouch GetTouch(int32_t index);
    static bool GetMouseButton(int32_t button);
    static bool GetMouseButtonDown(int32_t button);
    static bool GetMouseButtonUp(int32_t button);
    static QuarnEngine::Vector3 get_mousePosition();
    static QuarnEngine::Vector2 get_mouseScrollDelta();
    // The active rig's axes and keys, then always the engine's.
    static void ResetInputAxes();

    // Without a rig the engine's setting; with one the value saved for when no rig is active (the
    // engine's setting then stays off).
    static bool get_simulateMouseWithTouches();
    static void set_simulateMouseWithTouches(bool simulate);

    static scripting::Ref<InputRig> GetActiveRig();
    // Deactivates the old rig, activates the new one (none allowed), tells the listeners and re-applies
    // the cursor state. Setting the active rig again deactivates and reactivates it.
    static void SetActiveRig(const scripting::Ref<InputRig>& rig);

    // Tells the listeners and re-applies the cursor state even when the mode does not change.
    static void SetMobileMode(MobileMode mode);
    static MobileMode GetMobileMode() { return s_MobileMode; }
    static bool IsInMobileMode();
    static bool IsMobilePlatform() { return true; }
    // Obsolete, registered with a note naming IsInMobileMode.
    static bool get_isInMobileMode() { return IsInMobileMode(); }
    // Asks the active rig's tilt source to take the current attitude as neutral; nothing without a rig.
    static void CalibrateTilt();

    static void add_onMobileModeChange(const scripting::Ref<ChangeHandler>& handler);
    static void remove_onMobileModeChange(const scripting::Ref<ChangeHandler>& handler);
    static void add_onActiveRigChange(const scripting::Ref<ChangeHandler>& handler);
    static void remove_onActiveRigChange(const scripting::Ref<ChangeHandler>& handler);

    static scripting::Ref<ChangeHandler> onMobileModeChange;
    static scripting::Ref<ChangeHandler> onActiveRigChange;

private:
    // The live active rig, or null.
    static InputRig* LiveRig();

    static MobileMode s_MobileMode;
    static bool s_SavedMouseSimulation;
    static scripting::Ref<InputRig> s_ActiveRig;
};
} // namespace Ruskel2
