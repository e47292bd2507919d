#pragma once
#include <cstdint>

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"

namespace scripting
{
class ScriptObject;
}

// Signatures of the native implementations behind the script-side math types. The script side
// resolves each registration string into exactly this type, so a change here fails to compile on
// both sides. Value types arrive by address (the script side passes copies) and return by value.
namespace math_bindings
{
using Vector3RotateTowards = Vector3f (*)(const Vector3f* current, const Vector3f* target, float maxRadiansDelta, float maxMagnitudeDelta);

using QuaternionAngleAxis = Quaternionf (*)(float angleDegrees, const Vector3f* axis);
using QuaternionFromVectors = Quaternionf (*)(const Vector3f* a, const Vector3f* b);
using QuaternionInterpolate = Quaternionf (*)(const Quaternionf* a, const Quaternionf* b, float t);
using QuaternionUnary = Quaternionf (*)(const Quaternionf* rotation);
using QuaternionToEulerRad = Vector3f (*)(const Quaternionf* rotation);
using QuaternionFromEulerRad = Quaternionf (*)(const Vector3f* euler);

using MatrixUnary = Matrix4x4f (*)(const Matrix4x4f* m);
using MatrixInvert = bool (*)(const Matrix4x4f* in, Matrix4x4f* out);
using MatrixIsIdentity = bool (*)(const Matrix4x4f* m);
using MatrixTRS = Matrix4x4f (*)(const Vector3f* position, const Quaternionf* rotation, const Vector3f* scale);
using MatrixOrtho = Matrix4x4f (*)(float left, float right, float bottom, float top, float zNear, float zFar);
using MatrixPerspective = Matrix4x4f (*)(float fov, float aspect, float zNear, float zFar);

using BoundsContains = bool (*)(const AABB* box, const Vector3f* point);
using BoundsSqrDistance = float (*)(const AABB* box, const Vector3f* point);
using BoundsIntersectRay = bool (*)(const Ray* ray, const AABB* box, float* distance);
using BoundsClosestPoint = Vector3f (*)(const AABB* box, const Vector3f* point);

// The plane array is the script array object (QuarnEngine.Plane[]).
using GeometryExtractPlanes = void (*)(scripting::ScriptObject* planes, const Matrix4x4f* matrix);
using GeometryTestPlanesAABB = bool (*)(scripting::ScriptObject* planes, const AABB* box);

using MathfNextPowerOfTwo = int32_t (*)(int32_t value);
using MathfPerlinNoise = float (*)(float x, float y);

using RandomSetSeed = void (*)(int32_t seed);
using RandomGetValue = float (*)();
using RandomRangeFloat = float (*)(float min, float max);
using RandomRangeInt = int32_t (*)(int32_t min, int32_t max);
using RandomVector3 = void (*)(Vector3f* out);
using RandomVector2 = void (*)(Vector2f* out);
} // namespace math_bindings
