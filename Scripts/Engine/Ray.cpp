/*
 * Builds rays with a unit direction, prints them and registers them for scripts.
 */
#include "Scripts/Engine/Ray.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/EngineString.h"

namespace QuarnEngine
{
// A direction of (0, 0, 5) is stored as (0, 0, 1), so PointAt(2) lies 2 units away. Assigning the
// direction field later skips this step.
Ray::Ray(const Vector3& inOrigin, const Vector3& inDirection) : origin(inOrigin), direction(Vector3::Normalize(inDirection)) {}

std::string Ray::ToString() const
{
    // Boxing lets each vector fill one placeholder as a whole.
    return EngineString::Format("origin {0}, direction {1}", {scripting::Box(origin), scripting::Box(direction)});
}
} // namespace QuarnEngine

using QuarnEngine::Ray;
using QuarnEngine::Vector3;

SCRIPT_REGISTER_CLASS(Ray, "QuarnEngine.dll", "QuarnEngine", "Ray")
{
    c.Field("origin", &Ray::origin).Field("direction", &Ray::direction);
    c.Constructor<const Vector3&, const Vector3&>();
    c.Method<&Ray::get_origin>("get_origin").Method<&Ray::get_direction>("get_direction");
    c.Method<&Ray::PointAt>("PointAt").Method<&Ray::ToString>("ToString");
}
