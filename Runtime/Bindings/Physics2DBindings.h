#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Runtime/Math/Vector2f.h"

struct Ray;
struct Vector3f;

// Signatures of the native implementations behind QuarnEngine.Physics2D, QuarnEngine.Rigidbody2D, the
// 2D collider and joint classes and QuarnEngine.PointEffector2D. Value types cross by pointer (the
// INTERNAL_get_ forms write through it); booleans cross as int32_t; engine objects given as arguments
// cross as their wrappers and come back as wrappers (null for none); arrays come back as new script
// arrays, empty (never null) when nothing was found. Every component member raises
// System.NullReferenceException with an empty message for a null or destroyed receiver.
namespace physics2d_bindings
{
using Wrapper = scripting::ScriptObject*;
using ArrayRef = scripting::Ref<scripting::ScriptObject>;

// QuarnEngine.RaycastHit2D as the script side lays it out: 40 bytes, the collider as its script object.
struct ScriptRaycastHit2D
{
    Vector2f centroid;
    Vector2f point;
    Vector2f normal;
    float distance;
    float fraction;
    scripting::Ref<scripting::ScriptObject> collider;
};

// QuarnEngine.Physics2D.
using SetGravityFn = void (*)(const Vector2f* gravity);
using IgnoreCollisionFn = void (*)(Wrapper colliderA, Wrapper colliderB, int32_t ignore);
using LinecastFn = int32_t (*)(const Vector2f* start, const Vector2f* end, int32_t layerMask, float minDepth, float maxDepth,
                               ScriptRaycastHit2D* hit);
using LinecastAllFn = ArrayRef (*)(const Vector2f* start, const Vector2f* end, int32_t layerMask, float minDepth, float maxDepth);
using RaycastFn = int32_t (*)(const Vector2f* origin, const Vector2f* direction, float distance, int32_t layerMask, float minDepth,
                              float maxDepth, ScriptRaycastHit2D* hit);
using RaycastAllFn = ArrayRef (*)(const Vector2f* origin, const Vector2f* direction, float distance, int32_t layerMask, float minDepth,
                                  float maxDepth);
using CircleCastFn = int32_t (*)(const Vector2f* origin, float radius, const Vector2f* direction, float distance, int32_t layerMask,
                                 float minDepth, float maxDepth, ScriptRaycastHit2D* hit);
using GetRayIntersectionFn = int32_t (*)(const Ray* ray, float distance, int32_t layerMask, ScriptRaycastHit2D* hit);
using OverlapPointFn = Wrapper (*)(const Vector2f* point, int32_t layerMask, float minDepth, float maxDepth);
using OverlapPointAllFn = ArrayRef (*)(const Vector2f* point, int32_t layerMask, float minDepth, float maxDepth);
using OverlapCircleFn = Wrapper (*)(const Vector2f* point, float radius, int32_t layerMask, float minDepth, float maxDepth);
using OverlapCircleAllFn = ArrayRef (*)(const Vector2f* point, float radius, int32_t layerMask, float minDepth, float maxDepth);
using OverlapAreaAllFn = ArrayRef (*)(const Vector2f* pointA, const Vector2f* pointB, int32_t layerMask, float minDepth, float maxDepth);

// Component members.
using GetVector2 = void (*)(Wrapper self, Vector2f* out);
using SetVector2 = void (*)(Wrapper self, const Vector2f* value);
using GetFloat = float (*)(Wrapper self);
using SetFloat = void (*)(Wrapper self, float value);
using GetBool = int32_t (*)(Wrapper self);
using SetBool = void (*)(Wrapper self, int32_t value);
using GetInt = int32_t (*)(Wrapper self);
using SetInt = void (*)(Wrapper self, int32_t value);
using GetWrapper = Wrapper (*)(Wrapper self);
using SetWrapper = void (*)(Wrapper self, Wrapper value);
using Action = void (*)(Wrapper self);
// The INTERNAL_CALL_ forms take the component as their first argument.
using CallVector2 = void (*)(Wrapper self, const Vector2f* value);
using CallFloat = void (*)(Wrapper self, float value);
using AddForceFn = void (*)(Wrapper self, const Vector2f* force, int32_t mode);
using AddForceAtPositionFn = void (*)(Wrapper self, const Vector2f* force, const Vector2f* position, int32_t mode);
using AddTorqueFn = void (*)(Wrapper self, float torque, int32_t mode);
// Point lists: arrays of QuarnEngine.Vector2.
using GetPointsFn = ArrayRef (*)(Wrapper self);
using SetPointsFn = void (*)(Wrapper self, Wrapper points);
using GetPathFn = ArrayRef (*)(Wrapper self, int32_t index);
using SetPathFn = void (*)(Wrapper self, int32_t index, Wrapper points);
using CreatePrimitiveFn = void (*)(Wrapper self, int32_t sides, const Vector2f* scale, const Vector2f* offset);
} // namespace physics2d_bindings
