#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"

struct AABB;
struct Ray;

// Signatures of the native implementations behind QuarnEngine.Physics, QuarnEngine.Rigidbody, the 3D
// collider classes, QuarnEngine.Joint, QuarnEngine.SpringJoint and QuarnEngine.CharacterController.
// Value types cross by pointer (the INTERNAL_get_ forms write through it); booleans cross as int32_t;
// engine objects cross as their wrappers and come back as wrappers (null for none). Every component
// member raises System.NullReferenceException with an empty message for a null or destroyed receiver.
namespace physics_bindings
{
using Wrapper = scripting::ScriptObject*;
using ArrayRef = scripting::Ref<scripting::ScriptObject>;

// QuarnEngine.RaycastHit as the script side lays it out: 48 bytes, the collider as its script object.
struct ScriptRaycastHit
{
    Vector3f point;
    Vector3f normal;
    int32_t faceID;
    float distance;
    Vector2f uv;
    scripting::Ref<scripting::ScriptObject> collider;
};

// QuarnEngine.Physics. The casts turn their direction into a unit vector and answer no hit (false, an
// empty array) for one not longer than 1e-5; the forms with a hit clear its collider first and fill
// everything on a hit.
using GetGravityFn = void (*)(Vector3f* gravity);
using SetGravityFn = void (*)(const Vector3f* gravity);
using RaycastFn = int32_t (*)(const Vector3f* origin, const Vector3f* direction, ScriptRaycastHit* hit, float distance, int32_t layerMask);
using CapsuleCastFn = int32_t (*)(const Vector3f* point1, const Vector3f* point2, float radius, const Vector3f* direction, ScriptRaycastHit* hit,
                                  float distance, int32_t layerMask);
using RaycastTestFn = int32_t (*)(const Vector3f* origin, const Vector3f* direction, float distance, int32_t layerMask);
using RaycastAllFn = ArrayRef (*)(const Vector3f* origin, const Vector3f* direction, float distance, int32_t layerMask);
using OverlapSphereFn = ArrayRef (*)(const Vector3f* centre, float radius, int32_t layerMask);
using CheckSphereFn = int32_t (*)(const Vector3f* centre, float radius, int32_t layerMask);
using IgnoreCollisionFn = void (*)(Wrapper collider1, Wrapper collider2, int32_t ignore);

// Component members.
using GetVector3 = void (*)(Wrapper self, Vector3f* out);
using SetVector3 = void (*)(Wrapper self, const Vector3f* value);
using GetQuaternion = void (*)(Wrapper self, Quaternionf* out);
using SetQuaternion = void (*)(Wrapper self, const Quaternionf* value);
using GetFloat = float (*)(Wrapper self);
using SetFloat = void (*)(Wrapper self, float value);
using GetBool = int32_t (*)(Wrapper self);
using SetBool = void (*)(Wrapper self, int32_t value);
using GetInt = int32_t (*)(Wrapper self);
using SetInt = void (*)(Wrapper self, int32_t value);
using GetWrapper = Wrapper (*)(Wrapper self);
using SetWrapper = void (*)(Wrapper self, Wrapper value);
using GetBounds = void (*)(Wrapper self, AABB* out);
// The INTERNAL_CALL_ forms take the component as their first argument.
using CallAction = void (*)(Wrapper self);
using CallTest = int32_t (*)(Wrapper self);
using CallVector3 = void (*)(Wrapper self, const Vector3f* value);
using CallQuaternion = void (*)(Wrapper self, const Quaternionf* value);
using ForceFn = void (*)(Wrapper self, const Vector3f* force, int32_t mode);
using ForceAtPositionFn = void (*)(Wrapper self, const Vector3f* force, const Vector3f* position, int32_t mode);
using ExplosionForceFn = void (*)(Wrapper self, float force, const Vector3f* position, float radius, float upwardsModifier, int32_t mode);
using ColliderRaycastFn = int32_t (*)(Wrapper self, const Ray* ray, ScriptRaycastHit* hit, float maxDistance);
using MoveFn = int32_t (*)(Wrapper self, const Vector3f* motion);
} // namespace physics_bindings
