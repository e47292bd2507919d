/*
 * Implements the box arithmetic, the native box queries and the script registration of Bounds.
 * Growing and setting corners both end in SetFromMinMax, which turns two corners back into centre
 * and half size; Inflate changes only the half size. The public queries forward to static
 * Internal_ functions, which convert box, point and ray to native types, call the engine through a
 * slot and convert a returned vector back.
 */
#include "Scripts/Engine/Bounds.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Runtime/Bindings/MathBindings.h"
#include "Scripts/Engine/EngineString.h"
#include "Scripts/Engine/Internal/ValueTypeSupport.h"

namespace QuarnEngine
{
namespace
{
using detail::AsNative;
// The second number printed is the half size: a box of size 2 on each axis shows extents of 1.
const char* const kBoundsFormat = "center {0}, extents {1}";
}

void Bounds::SetFromMinMax(const Vector3& min, const Vector3& max)
{
    // The half size comes first because the centre is built from it. Corners (0,0,0) and (4,2,2)
    // give extents (2,1,1) and centre (2,1,1). A min above its max gives a negative extent, which
    // is not corrected.
    extents = (max - min) * 0.5f;
    center = min + extents;
}

void Bounds::GrowToInclude(const Vector3& point)
{
    // The old corners take part, so even a box of zero size keeps its centre inside. Centre 0 with
    // extents 1, grown to (3,0,0), spans -1 to 3 in x and ends with centre (1,0,0) and extents
    // (2,1,1).
    SetFromMinMax(Vector3::Min(get_min(), point), Vector3::Max(get_max(), point));
}

void Bounds::GrowToInclude(const Bounds& other)
{
    // Two opposite corners are enough, because minimum and maximum are taken on each axis
    // separately.
    GrowToInclude(other.get_min());
    GrowToInclude(other.get_max());
}

void Bounds::Inflate(float amount)
{
    // The amount is added to the full size, half on each side: Inflate(2) takes a size of 2 to 4
    // and leaves the centre alone. A negative amount shrinks the box and can push the extents
    // below 0.
    const float half = amount * 0.5f;
    extents = extents + Vector3(half, half, half);
}

void Bounds::Inflate(const Vector3& amount)
{
    extents = extents + amount * 0.5f;
}

bool Bounds::Overlaps(const Bounds& other) const
{
    const Vector3 min = get_min(), max = get_max();
    const Vector3 otherMin = other.get_min(), otherMax = other.get_max();
    // The boxes overlap unless a gap separates them on some axis. Ranges 0 to 1 and 1 to 2 meet at
    // 1 and pass, because the comparisons include equality.
    return min.x <= otherMax.x && max.x >= otherMin.x && min.y <= otherMax.y && max.y >= otherMin.y && min.z <= otherMax.z &&
           max.z >= otherMin.z;
}

bool Bounds::Contains(const Vector3& point) const { return Internal_Contains(*this, point); }
float Bounds::SqrDistance(const Vector3& point) const { return Internal_SqrDistance(*this, point); }

bool Bounds::IntersectRay(const Ray& ray) const
{
    // The native call needs somewhere to write the distance, which this overload does not return.
    float distance;
    return Internal_IntersectRay(ray, *this, distance);
}

bool Bounds::IntersectRay(const Ray& ray, float& distance) const { return Internal_IntersectRay(ray, *this, distance); }
Vector3 Bounds::ClosestPoint(const Vector3& point) const { return Internal_GetClosestPoint(*this, point); }

bool Bounds::Internal_Contains(const Bounds& box, const Vector3& point)
{
    // The static slot is created on the first call and kept for later ones. Its text must name a
    // native function that has the signature in the template argument.
    static scripting::InternalCallSlot<math_bindings::BoundsContains> s_Call(
        "QuarnEngine.Bounds::INTERNAL_CALL_Internal_Contains(QuarnEngine.Bounds&,QuarnEngine.Vector3&)");
    const AABB b = AsNative<AABB>(box);
    const Vector3f p = AsNative<Vector3f>(point);
    return s_Call.Get()(&b, &p);
}

float Bounds::Internal_SqrDistance(const Bounds& box, const Vector3& point)
{
    static scripting::InternalCallSlot<math_bindings::BoundsSqrDistance> s_Call(
        "QuarnEngine.Bounds::INTERNAL_CALL_Internal_SqrDistance(QuarnEngine.Bounds&,QuarnEngine.Vector3&)");
    const AABB b = AsNative<AABB>(box);
    const Vector3f p = AsNative<Vector3f>(point);
    return s_Call.Get()(&b, &p);
}

bool Bounds::Internal_IntersectRay(const Ray& ray, const Bounds& box, float& distance)
{
    static scripting::InternalCallSlot<math_bindings::BoundsIntersectRay> s_Call(
        "QuarnEngine.Bounds::INTERNAL_CALL_Internal_IntersectRay(QuarnEngine.Ray&,QuarnEngine.Bounds&,System.Single&)");
    // The leading colons select the native ray type rather than the script struct of the same
    // name. Here the ray comes before the box, unlike in the other queries.
    const ::Ray r = AsNative<::Ray>(ray);
    const AABB b = AsNative<AABB>(box);
    return s_Call.Get()(&r, &b, &distance);
}

Vector3 Bounds::Internal_GetClosestPoint(const Bounds& box, const Vector3& point)
{
    static scripting::InternalCallSlot<math_bindings::BoundsClosestPoint> s_Call(
        "QuarnEngine.Bounds::INTERNAL_CALL_Internal_GetClosestPoint(QuarnEngine.Bounds&,QuarnEngine.Vector3&)");
    const AABB b = AsNative<AABB>(box);
    const Vector3f p = AsNative<Vector3f>(point);
    // AsNative works in this direction too, turning the native vector into a script one.
    return AsNative<Vector3>(s_Call.Get()(&b, &p));
}

bool Bounds::OperatorEqual(const Bounds& a, const Bounds& b)
{
    return a.center == b.center && a.extents == b.extents;
}

bool Bounds::EqualsObject(const scripting::Value& other) const
{
    const Bounds* b = detail::UnboxedAs<Bounds>(other);
    // Each vector is boxed so that Vector3's own object equality decides, not its == operator as
    // in OperatorEqual.
    return b != nullptr && center.EqualsObject(scripting::Box(b->center)) && extents.EqualsObject(scripting::Box(b->extents));
}

int32_t Bounds::GetHashCode() const
{
    // Without the shift, a box whose centre equals its extents would hash to 0, since equal terms
    // cancel under XOR.
    return center.GetHashCode() ^ (extents.GetHashCode() << 2);
}

std::string Bounds::ToString() const
{
    return EngineString::Format(kBoundsFormat, {scripting::Box(center), scripting::Box(extents)});
}

std::string Bounds::ToString(const std::string& format) const
{
    // The vectors are turned into text first, because the caller's format applies to their numbers
    // and not to the surrounding sentence.
    return EngineString::Format(kBoundsFormat, {center.ToString(format), extents.ToString(format)});
}
} // namespace QuarnEngine

using QuarnEngine::Bounds;
using QuarnEngine::Vector3;

SCRIPT_REGISTER_CLASS(Bounds, "QuarnEngine.dll", "QuarnEngine", "Bounds")
{
    c.Field("center", &Bounds::center).Field("extents", &Bounds::extents);
    // The second argument is the full size, not the extents.
    c.Constructor<const Vector3&, const Vector3&>();
    // These accessors are registered as plain methods, as the names center and extents already
    // belong to the fields.
    c.Method<&Bounds::get_center>("get_center").Method<&Bounds::set_center>("set_center");
    c.Method<&Bounds::get_extents>("get_extents").Method<&Bounds::set_extents>("set_extents");
    c.Property<&Bounds::get_size, &Bounds::set_size>("size");
    c.Property<&Bounds::get_min, &Bounds::set_min>("min").Property<&Bounds::get_max, &Bounds::set_max>("max");
    c.Method<&Bounds::SetFromMinMax>("SetFromMinMax");
    // The casts select one overload each; both are registered under the same script name.
    c.Method<static_cast<void (Bounds::*)(const Vector3&)>(&Bounds::GrowToInclude)>("GrowToInclude");
    c.Method<static_cast<void (Bounds::*)(const Bounds&)>(&Bounds::GrowToInclude)>("GrowToInclude");
    c.Method<static_cast<void (Bounds::*)(float)>(&Bounds::Inflate)>("Inflate");
    c.Method<static_cast<void (Bounds::*)(const Vector3&)>(&Bounds::Inflate)>("Inflate");
    c.Method<&Bounds::Overlaps>("Overlaps");
    c.Method<&Bounds::Contains>("Contains").Method<&Bounds::SqrDistance>("SqrDistance");
    c.Method<static_cast<bool (Bounds::*)(const QuarnEngine::Ray&) const>(&Bounds::IntersectRay)>("IntersectRay");
    c.Method<static_cast<bool (Bounds::*)(const QuarnEngine::Ray&, float&) const>(&Bounds::IntersectRay)>("IntersectRay");
    c.Method<&Bounds::ClosestPoint>("ClosestPoint");
    c.Method<&Bounds::Internal_Contains>("Internal_Contains", scripting::kMethodPrivate);
    c.Method<&Bounds::Internal_SqrDistance>("Internal_SqrDistance", scripting::kMethodPrivate);
    c.Method<&Bounds::Internal_IntersectRay>("Internal_IntersectRay", scripting::kMethodPrivate);
    c.Method<&Bounds::Internal_GetClosestPoint>("Internal_GetClosestPoint", scripting::kMethodPrivate);
    c.Method<&Bounds::OperatorEqual>("OperatorEqual").Method<&Bounds::OperatorNotEqual>("OperatorNotEqual");
    c.Method<&Bounds::EqualsObject>("EqualsObject").Method<&Bounds::GetHashCode>("GetHashCode");
    c.Method<static_cast<std::string (Bounds::*)() const>(&Bounds::ToString)>("ToString");
    c.Method<static_cast<std::string (Bounds::*)(const std::string&) const>(&Bounds::ToString)>("ToString");
}
