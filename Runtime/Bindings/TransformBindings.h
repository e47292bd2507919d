#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"

class Matrix4x4f;
struct Rectf;
struct Vector2f;
struct Quaternionf;
struct Vector3f;

// Signatures of the native implementations behind QuarnEngine.Transform and QuarnEngine.RectTransform. Value types cross by pointer:
// INTERNAL_get_X writes through it, INTERNAL_set_X and the INTERNAL_CALL_ forms read from it.
namespace transform_bindings
{
using Wrapper = scripting::ScriptObject*;

using GetVector3 = void (*)(Wrapper self, Vector3f* out);
using SetVector3 = void (*)(Wrapper self, const Vector3f* value);
using GetQuaternion = void (*)(Wrapper self, Quaternionf* out);
using SetQuaternion = void (*)(Wrapper self, const Quaternionf* value);
using GetMatrix = void (*)(Wrapper self, Matrix4x4f* out);
using GetTransform = Wrapper (*)(Wrapper self);
using SetTransform = void (*)(Wrapper self, Wrapper parent);
using SetParentFn = void (*)(Wrapper self, Wrapper parent, int32_t worldPositionStays);
using RotateAroundFn = void (*)(Wrapper self, const Vector3f* axis, float angle);
using LookAtFn = void (*)(Wrapper self, const Vector3f* worldPosition, const Vector3f* worldUp);
using MapVector3 = Vector3f (*)(Wrapper self, const Vector3f* value);
using GetInt = int32_t (*)(Wrapper self);
using SetInt = void (*)(Wrapper self, int32_t value);
using Action = void (*)(Wrapper self);
using FindFn = Wrapper (*)(Wrapper self, const char* path);
using IsChildOfFn = int32_t (*)(Wrapper self, Wrapper parent);
using GetChildFn = Wrapper (*)(Wrapper self, int32_t index);
// QuarnEngine.RectTransform.
using GetRectFn = void (*)(Wrapper self, Rectf* out);
using GetVector2 = void (*)(Wrapper self, Vector2f* out);
using SetVector2 = void (*)(Wrapper self, const Vector2f* value);
} // namespace transform_bindings
