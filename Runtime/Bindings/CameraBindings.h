#pragma once
#include "Platform/ScriptRuntime/ScriptObject.h"

struct Ray;
struct Vector3f;

// Signatures of the native implementations behind QuarnEngine.Camera. The implementations come with
// the camera bindings; until they are registered, the script side's calls raise the missing-method
// error.
namespace camera_bindings
{
using Wrapper = scripting::ScriptObject*;

// The main camera's script object, or null.
using CameraGetMain = scripting::Ref<scripting::ScriptObject> (*)();
// The ray from the camera through the screen point (pixels; z is not used), written to out.
using CameraScreenPointToRay = void (*)(Wrapper self, const Vector3f* point, Ray* out);
// The world point in screen pixels from the bottom left, with its depth before the camera in z.
using CameraWorldToScreenPoint = Vector3f (*)(Wrapper self, const Vector3f* point);
} // namespace camera_bindings
