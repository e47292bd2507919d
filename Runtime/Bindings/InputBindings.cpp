// Native implementations of QuarnEngine.Input and QuarnEngine.LocationService. The argument checks and
// key-code ranges live with the input manager (InputScriptChecks.h); these read its state.
#include "Runtime/Bindings/InputBindings.h"

#include <vector>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/Shell/LocationService.h"
#include "Runtime/Bindings/BindingRegistration.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/InputScriptChecks.h"

using namespace input_bindings;

namespace
{
std::string InputName(const char* name) { return name != nullptr ? std::string(name) : std::string(); }

bool Input_GetKeyInt(int32_t code) { return ScriptGetKey(code, kKeyQueryHeldOrDown); }
bool Input_GetKeyString(const char* name) { return ScriptGetKey(InputName(name), kKeyQueryHeldOrDown); }
bool Input_GetKeyUpInt(int32_t code) { return ScriptGetKey(code, kKeyQueryUp); }
bool Input_GetKeyUpString(const char* name) { return ScriptGetKey(InputName(name), kKeyQueryUp); }
bool Input_GetKeyDownInt(int32_t code) { return ScriptGetKey(code, kKeyQueryDown); }
bool Input_GetKeyDownString(const char* name) { return ScriptGetKey(InputName(name), kKeyQueryDown); }

template<class T, T (InputManager::*Query)(const std::string&) const>
T InputQueryByName(const char* name)
{
    const InputManager* input = GetInputManager();
    return input != nullptr ? (input->*Query)(InputName(name)) : T();
}

bool Input_GetMouseButton(int32_t button) { return ScriptGetMouseButton(button, kKeyQueryHeldOrDown); }
bool Input_GetMouseButtonDown(int32_t button) { return ScriptGetMouseButton(button, kKeyQueryDown); }
bool Input_GetMouseButtonUp(int32_t button) { return ScriptGetMouseButton(button, kKeyQueryUp); }

scripting::Ref<scripting::Array<std::string>> Input_GetJoystickNames()
{
    std::vector<std::string> names;
    GetJoystickNames(names);
    auto array = scripting::Array<std::string>::New(static_cast<int32_t>(names.size()));
    for (size_t i = 0; i < names.size(); ++i)
        (*array)[static_cast<int32_t>(i)] = names[i];
    return array;
}

// Does nothing on this platform.
void Input_ResetInputAxes() {}

void Input_GetMousePosition(Vector3f* out)
{
    const InputManager* input = GetInputManager();
    const Vector2f position = input != nullptr ? input->GetMousePosition() : Vector2f(0.0f, 0.0f);
    *out = Vector3f(position.x, position.y, 0.0f);
}

void Input_GetMouseScrollDelta(Vector2f* out)
{
    const InputManager* input = GetInputManager();
    *out = input != nullptr ? input->GetScrollDelta() : Vector2f(0.0f, 0.0f);
}

bool Input_GetMousePresent() { return false; }

bool Input_GetSimulateMouseWithTouches()
{
    const InputManager* input = GetInputManager();
    return input != nullptr && input->GetSimulateMouseWithTouches();
}

void Input_SetSimulateMouseWithTouches(bool simulate)
{
    if (InputManager* input = GetInputManager())
        input->SetSimulateMouseWithTouches(simulate);
}

bool Input_GetAnyKey()
{
    const InputManager* input = GetInputManager();
    return input != nullptr && input->AnyKey();
}

bool Input_GetAnyKeyDown()
{
    const InputManager* input = GetInputManager();
    return input != nullptr && input->AnyKeyDown();
}

void Input_GetAcceleration(Vector3f* out) { *out = GetAcceleration(); }
TouchValue Input_GetTouch(int32_t index) { return ScriptGetTouch(index); }
int32_t Input_GetTouchCount() { return static_cast<int32_t>(GetActiveTouchCount()); }
int32_t Input_GetDeviceOrientation() { return GetDeviceOrientation(); }

void Input_SetIMECompositionMode(int32_t mode)
{
    if (InputManager* input = GetInputManager())
        input->SetIMECompositionMode(mode);
}

std::string Input_GetCompositionString()
{
    const InputManager* input = GetInputManager();
    return input != nullptr ? input->GetCompositionString() : std::string();
}

void Input_SetCompositionCursorPos(const Vector2f* position)
{
    if (InputManager* input = GetInputManager())
        input->SetCompositionCursorPos(*position);
}

int32_t LocationService_GetStatus() { return LocationServiceStatus(); }

LocationRecord LocationService_GetLastData()
{
    if (LocationServiceStatus() != kLocationServiceRunning)
        LogPrintf("Location service updates are not enabled. Check LocationService.status before querying last location.\n");
    return GetLocationData();
}

void LocationService_Start(float desiredAccuracy, float updateDistance)
{
    SetLocationDesiredAccuracy(desiredAccuracy);
    SetLocationDistanceFilter(updateDistance);
    StartLocationService();
}

void LocationService_Stop() { StopLocationService(); }
} // namespace

QUARN_INTERNAL_CALLS_OF(QuarnEngine_Input)
{
    RegisterBinding<InputKeyByCode>("QuarnEngine.Input::GetKeyInt", &Input_GetKeyInt);
    RegisterBinding<InputKeyByName>("QuarnEngine.Input::GetKeyString", &Input_GetKeyString);
    RegisterBinding<InputKeyByCode>("QuarnEngine.Input::GetKeyUpInt", &Input_GetKeyUpInt);
    RegisterBinding<InputKeyByName>("QuarnEngine.Input::GetKeyUpString", &Input_GetKeyUpString);
    RegisterBinding<InputKeyByCode>("QuarnEngine.Input::GetKeyDownInt", &Input_GetKeyDownInt);
    RegisterBinding<InputKeyByName>("QuarnEngine.Input::GetKeyDownString", &Input_GetKeyDownString);
    RegisterBinding<InputAxisByName>("QuarnEngine.Input::GetAxis", &InputQueryByName<float, &InputManager::GetAxis>);
    RegisterBinding<InputAxisByName>("QuarnEngine.Input::GetAxisRaw", &InputQueryByName<float, &InputManager::GetAxisRaw>);
    RegisterBinding<InputButtonByName>("QuarnEngine.Input::GetButton", &InputQueryByName<bool, &InputManager::GetButton>);
    RegisterBinding<InputButtonByName>("QuarnEngine.Input::GetButtonDown", &InputQueryByName<bool, &InputManager::GetButtonDown>);
    RegisterBinding<InputButtonByName>("QuarnEngine.Input::GetButtonUp", &InputQueryByName<bool, &InputManager::GetButtonUp>);
    RegisterBinding<InputGetJoystickNames>("QuarnEngine.Input::GetJoystickNames", &Input_GetJoystickNames);
    RegisterBinding<InputMouseButton>("QuarnEngine.Input::GetMouseButton", &Input_GetMouseButton);
    RegisterBinding<InputMouseButton>("QuarnEngine.Input::GetMouseButtonDown", &Input_GetMouseButtonDown);
    RegisterBinding<InputMouseButton>("QuarnEngine.Input::GetMouseButtonUp", &Input_GetMouseButtonUp);
    RegisterBinding<InputAction>("QuarnEngine.Input::ResetInputAxes", &Input_ResetInputAxes);
    RegisterBinding<InputGetVector3>("QuarnEngine.Input::INTERNAL_get_mousePosition", &Input_GetMousePosition);
    RegisterBinding<InputGetVector2>("QuarnEngine.Input::INTERNAL_get_mouseScrollDelta", &Input_GetMouseScrollDelta);
    RegisterBinding<InputGetBool>("QuarnEngine.Input::get_mousePresent", &Input_GetMousePresent);
    RegisterBinding<InputGetBool>("QuarnEngine.Input::get_simulateMouseWithTouches", &Input_GetSimulateMouseWithTouches);
    RegisterBinding<InputSetBool>("QuarnEngine.Input::set_simulateMouseWithTouches", &Input_SetSimulateMouseWithTouches);
    RegisterBinding<InputGetBool>("QuarnEngine.Input::get_anyKey", &Input_GetAnyKey);
    RegisterBinding<InputGetBool>("QuarnEngine.Input::get_anyKeyDown", &Input_GetAnyKeyDown);
    RegisterBinding<InputGetVector3>("QuarnEngine.Input::INTERNAL_get_acceleration", &Input_GetAcceleration);
    RegisterBinding<InputGetTouch>("QuarnEngine.Input::GetTouch", &Input_GetTouch);
    RegisterBinding<InputGetInt>("QuarnEngine.Input::get_touchCount", &Input_GetTouchCount);
    RegisterBinding<InputGetInt>("QuarnEngine.Input::get_deviceOrientation", &Input_GetDeviceOrientation);
    RegisterBinding<InputSetInt>("QuarnEngine.Input::set_imeCompositionMode", &Input_SetIMECompositionMode);
    RegisterBinding<InputGetString>("QuarnEngine.Input::get_compositionString", &Input_GetCompositionString);
    RegisterBinding<InputSetVector2>("QuarnEngine.Input::INTERNAL_set_compositionCursorPos", &Input_SetCompositionCursorPos);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_LocationService)
{
    RegisterBinding<LocationGetStatus>("QuarnEngine.LocationService::get_status", &LocationService_GetStatus);
    RegisterBinding<LocationGetLastData>("QuarnEngine.LocationService::get_lastData", &LocationService_GetLastData);
    RegisterBinding<LocationStart>("QuarnEngine.LocationService::Start", &LocationService_Start);
    RegisterBinding<LocationStop>("QuarnEngine.LocationService::Stop", &LocationService_Stop);
}
