#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Platform/Shell/PlatformQueries.h"
#include "Runtime/Input/TouchTracking.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"

namespace scripting
{
template<class T>
class Array;
}

// Signatures of the native implementations behind QuarnEngine.Input and QuarnEngine.LocationService.
// Key codes outside 0 to 569, unknown key names, mouse buttons outside 0 to 6 and touch indices outside
// the frame's touches raise System.ArgumentException; unknown axis and button names read 0 and false.
namespace input_bindings
{
using InputKeyByCode = bool (*)(int32_t keyCode);
using InputKeyByName = bool (*)(const char* name);
using InputAxisByName = float (*)(const char* axisName);
using InputButtonByName = bool (*)(const char* buttonName);
using InputMouseButton = bool (*)(int32_t button);
using InputGetJoystickNames = scripting::Ref<scripting::Array<std::string>> (*)();
using InputAction = void (*)();
using InputGetVector3 = void (*)(Vector3f* out);
using InputGetVector2 = void (*)(Vector2f* out);
using InputSetVector2 = void (*)(const Vector2f* value);
using InputGetBool = bool (*)();
using InputSetBool = void (*)(bool value);
using InputGetInt = int32_t (*)();
using InputSetInt = void (*)(int32_t value);
using InputGetString = std::string (*)();
using InputGetTouch = TouchValue (*)(int32_t index);

using LocationGetStatus = int32_t (*)();
using LocationGetLastData = LocationRecord (*)();
using LocationStart = void (*)(float desiredAccuracy, float updateDistance);
using LocationStop = void (*)();
} // namespace input_bindings
