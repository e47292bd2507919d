#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"

class Matrix4x4f;
struct ColorRGBAf;
struct Ray;
struct Rectf;
struct Vector3f;

// Signatures of the native implementations behind QuarnEngine.Camera and QuarnEngine.Light.
namespace camera_bindings
{
using Wrapper = scripting::ScriptObject*;
using ArrayRef = scripting::Ref<scripting::ScriptObject>;

// The main camera's script object, or null.
using CameraGetMain = scripting::Ref<scripting::ScriptObject> (*)();
// The ray from the camera through the screen point (pixels; z is not used), written to out.
using CameraScreenPointToRay = void (*)(Wrapper self, const Vector3f* point, Ray* out);

using CameraGetFloat = float (*)(Wrapper self);
using CameraSetFloat = void (*)(Wrapper self, float value);
using CameraGetInt = int32_t (*)(Wrapper self);
using CameraSetInt = void (*)(Wrapper self, int32_t value);
using CameraGetBool = bool (*)(Wrapper self);
using CameraSetBool = void (*)(Wrapper self, bool value);
using CameraSetColor = void (*)(Wrapper self, const ColorRGBAf* value);
using CameraGetRect = void (*)(Wrapper self, Rectf* out);
using CameraGetObject = Wrapper (*)(Wrapper self);
using CameraSetObject = void (*)(Wrapper self, Wrapper value);
using CameraGetMatrix = void (*)(Wrapper self, Matrix4x4f* out);
using CameraSetMatrix = void (*)(Wrapper self, const Matrix4x4f* value);
using CameraAction = void (*)(Wrapper self);
using CameraMapPoint = Vector3f (*)(Wrapper self, const Vector3f* point);
using CameraGetAll = ArrayRef (*)();
using CameraGetCount = int32_t (*)();
// Fills the given QuarnEngine.Camera[] and answers the number of cameras written.
using CameraFillAll = int32_t (*)(Wrapper cameras);
// The game object hit along the ray within the distance; the layer-mask argument is not used.
using CameraRaycast = Wrapper (*)(Wrapper self, const Ray* ray, float distance, int32_t layerMask);

// QuarnEngine.Light.
using LightGetColor = void (*)(Wrapper self, ColorRGBAf* out);
} // namespace camera_bindings
