/*
 * Builds a plane from a normal and a point, intersects rays with it, and registers both for
 * scripts.
 */
#include "Scripts/Engine/Plane.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Mathf.h"

namespace QuarnEngine
{
static_assert(sizeof(Plane) == 16, "planes cross to native code as 16-byte records");

Plane::Plane(const Vector3& inNormal, const Vector3& inPoint)
    : normal(Vector3::Normalize(inNormal)), distance(-Vector3::Dot(inNormal, inPoint))
{
}

bool Plane::Raycast(const Ray& ray, float& enter) const
{
    const float d = Vector3::Dot(ray.direction, normal);
    // A ray parallel to the plane, even one lying in it, counts as a miss; this also keeps the
    // division below away from zero.
    if (Mathf::NearlyEqual(d, 0.0f))
    {
        enter = 0.0f;
        return false;
    }
    // With normal (0, 1, 0), distance -2, origin (0, 5, 0) and direction (0, -1, 0), this is (-5 +
    // 2) / -1 = 3. A plane behind the origin leaves a negative enter and returns false.
    enter = (-Vector3::Dot(ray.origin, normal) - distance) / d;
    return enter > 0.0f;
}
} // namespace QuarnEngine

using QuarnEngine::Plane;
using QuarnEngine::Vector3;

SCRIPT_REGISTER_CLASS(Plane, "QuarnEngine.dll", "QuarnEngine", "Plane")
{
    c.Field("normal", &Plane::normal).Field("distance", &Plane::distance);
    c.Constructor<const Vector3&, const Vector3&>();
    c.Method<&Plane::get_normal>("get_normal").Method<&Plane::get_distance>("get_distance");
    c.Method<&Plane::Raycast>("Raycast");
}
