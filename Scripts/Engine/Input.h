#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/Engine/LocationService.h"
#include "Scripts/Engine/Touch.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"

namespace QuarnEngine
{
// Key codes 1 to 569; 0 is no key. Only the codes the engine itself names are listed.
enum class KeyCode : int32_t
{
    None = 0,
    Mouse0 = 323,
    Mouse1 = 324,
    Mouse2 = 325,
    Mouse3 = 326,
    Mouse4 = 327,
    Mouse5 = 328,
    Mouse6 = 329,
};

enum class IMECompositionMode : int32_t
{
    Auto = 0,
    On = 1,
    Off = 2,
};

// Keys, virtual axes and buttons, the mouse, touches, the accelerometer, the device orientation and
// the text composition state, filled once per frame by the platform layer. Unknown key codes and
// names, mouse buttons outside 0 to 6 and touch indices outside the frame's touches raise
// System.ArgumentException on the native side.
class Input : public scripting::ScriptObject
{
public:
    static bool GetKeyInt(int32_t key);
    static bool GetKeyString(const std::string& name);
    static bool GetKeyDownInt(int32_t key);
    static bool GetKeyDownString(const std::string& name);
    static bool GetKeyUpInt(int32_t key);
    static bool GetKeyUpString(const std::string& name);
    static bool GetKey(KeyCode key);
    static bool GetKey(const std::string& name);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyDown(const std::string& name);
    static bool GetKeyUp(KeyCode key);
    static bool GetKeyUp(const std::string& name);
    static float GetAxis(const std::string& axisName);
    static float GetAxisRaw(const std::string& axisName);
    static bool GetButton(const std::string& buttonName);
    static bool GetButtonDown(const std::string& buttonName);
    static bool GetButtonUp(const std::string& buttonName);
    static scripting::Ref<scripting::Array<std::string>> GetJoystickNames();
    static bool GetMouseButton(int32_t button);
    static bool GetMouseButtonDown(int32_t button);
    static bool GetMouseButtonUp(int32_t button);
    static void ResetInputAxes();
    static void INTERNAL_get_mousePosition(Vector3& value);
    static Vector3 get_mousePosition();
    static void INTERNAL_get_mouseScrollDelta(Vector2& value);
    static Vector2 get_mouseScrollDelta();
    static bool get_mousePresent();
    static bool get_simulateMouseWithTouches();
    static void set_simulateMouseWithTouches(bool simulate);
    static bool get_anyKey();
    static bool get_anyKeyDown();
    static void INTERNAL_get_acceleration(Vector3& value);
    static Vector3 get_acceleration();
    static int32_t get_touchCount();
    static Touch GetTouch(int32_t index);
    // A new array of this frame's touches; empty, never null, without any.
    static scripting::Ref<scripting::Array<Touch>> GetAllTouches();
    // Always true; asks nothing of the native side.
    static bool get_touchSupported();
    // The one location service, made on first request.
    static scripting::Ref<LocationService> get_location();
    static int32_t get_deviceOrientation();
    static void set_imeCompositionMode(IMECompositionMode mode);
    static std::string get_compositionString();
    static void INTERNAL_set_compositionCursorPos(Vector2& value);
    static void set_compositionCursorPos(Vector2 value);

    static scripting::Ref<LocationService> s_LocationServiceInstance;
};
} // namespace QuarnEngine
