/*
 * Implements rotations for scripts, partly in plain arithmetic here and partly through native
 * calls. Products, vector rotation, angles and comparisons are computed from the four components;
 * axis, look, interpolation, inverse and Euler conversions copy their arguments to native types,
 * call through a slot and convert the result back. The public Euler members work in degrees and
 * scale to or from radians around the two Internal_ methods. RotateTowards joins both halves: it
 * measures with Angle, then interpolates with UnclampedSlerp.
 */
#include "Scripts/Engine/Quaternion.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/TextFormatting.h"
#include "Runtime/Bindings/MathBindings.h"
#include "Scripts/Engine/EngineString.h"
#include "Scripts/Engine/Internal/ValueTypeSupport.h"
#include "Scripts/Engine/Mathf.h"

namespace QuarnEngine
{
namespace
{
constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kRadiansPerDegree = 0.017453292f;
// A limit on the dot product, not on an angle. For unit rotations it lets about 0.16 degrees pass
// as equal, because the dot product is the cosine of half the angle between them.
constexpr float kEqualityThreshold = 0.999999f;

using detail::AsNative;

Quaternion FromNative(const Quaternionf& q) { return AsNative<Quaternion>(q); }
}

// The order of the operands matters, as the cross terms change sign when they are swapped. Two
// quarter turns about z, each (0, 0, 0.7071, 0.7071), give z = 0.5 + 0.5 = 1 and w = 0.5 - 0.5 =
// 0, a half turn.
Quaternion Quaternion::Multiply(const Quaternion& lhs, const Quaternion& rhs)
{
    return Quaternion(lhs.w * rhs.x + lhs.x * rhs.w + lhs.y * rhs.z - lhs.z * rhs.y,
                      lhs.w * rhs.y + lhs.y * rhs.w + lhs.z * rhs.x - lhs.x * rhs.z,
                      lhs.w * rhs.z + lhs.z * rhs.w + lhs.x * rhs.y - lhs.y * rhs.x,
                      lhs.w * rhs.w - lhs.x * rhs.x - lhs.y * rhs.y - lhs.z * rhs.z);
}

// Applies the rotation matrix built from q, which is a pure rotation only for a unit q. A quarter
// turn about z takes (1, 0, 0) to (0, 1, 0). An all-zero q makes each product vanish and returns p
// unchanged.
Vector3 Quaternion::MultiplyVector(const Quaternion& q, const Vector3& p)
{
    // The doubled components are shared by the nine matrix entries below.
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    return Vector3((1.0f - (q.y * y2 + q.z * z2)) * p.x + (q.x * y2 - q.w * z2) * p.y + (q.x * z2 + q.w * y2) * p.z,
                   (q.x * y2 + q.w * z2) * p.x + (1.0f - (q.x * x2 + q.z * z2)) * p.y + (q.y * z2 - q.w * x2) * p.z,
                   (q.x * z2 - q.w * y2) * p.x + (q.y * z2 + q.w * x2) * p.y + (1.0f - (q.x * x2 + q.y * y2)) * p.z);
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b)
{
    // Abs makes q and its negation count as the same rotation. Min keeps a dot product that
    // rounding has pushed just above 1 inside the range of Acos, which would otherwise give NaN.
    // Identity against a quarter turn: 0.7071 gives 0.7854 radians, doubled and scaled to 90
    // degrees.
    return Mathf::Acos(Mathf::Min(Mathf::Abs(Dot(a, b)), 1.0f)) * 2.0f * kDegreesPerRadian;
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta)
{
    const float angle = Angle(from, to);
    // Keeps the division below from dividing by zero when the two rotations already agree.
    if (angle == 0.0f)
        return to;
    // Turns the step into a fraction of the whole angle: 30 of 90 degrees gives t = 1/3, and 120
    // of 90 is cut to 1 so the target is not passed. There is no lower limit here, so a negative
    // step gives a negative t.
    return UnclampedSlerp(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

Vector3 Quaternion::get_eulerAngles() const
{
    return Internal_ToEulerRad(*this) * kDegreesPerRadian;
}

// Replaces all four components; nothing of the former rotation is kept.
void Quaternion::set_eulerAngles(const Vector3& value)
{
    *this = Internal_FromEulerRad(value * kRadiansPerDegree);
}

Quaternion Quaternion::Euler(float x, float y, float z)
{
    return Internal_FromEulerRad(Vector3(x, y, z) * kRadiansPerDegree);
}

Quaternion Quaternion::Euler(const Vector3& euler)
{
    return Internal_FromEulerRad(euler * kRadiansPerDegree);
}

// The angle is handed over as given, without the scaling to radians that Euler does.
Quaternion Quaternion::AngleAxis(float angle, const Vector3& axis)
{
    // A function-local static is built on the first call and reused by later ones. The other
    // native members below follow the same pattern.
    static scripting::InternalCallSlot<math_bindings::QuaternionAngleAxis> s_Call(
        "QuarnEngine.Quaternion::INTERNAL_CALL_AngleAxis(System.Single,QuarnEngine.Vector3&)");
    // The native takes the vector by address, so it needs a named local that lives until the call
    // returns.
    const Vector3f a = AsNative<Vector3f>(axis);
    return FromNative(s_Call.Get()(angle, &a));
}

Quaternion Quaternion::FromToRotation(const Vector3& fromDirection, const Vector3& toDirection)
{
    static scripting::InternalCallSlot<math_bindings::QuaternionFromVectors> s_Call(
        "QuarnEngine.Quaternion::INTERNAL_CALL_FromToRotation(QuarnEngine.Vector3&,QuarnEngine.Vector3&)");
    const Vector3f from = AsNative<Vector3f>(fromDirection);
    const Vector3f to = AsNative<Vector3f>(toDirection);
    return FromNative(s_Call.Get()(&from, &to));
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& upwards)
{
    static scripting::InternalCallSlot<math_bindings::QuaternionFromVectors> s_Call(
        "QuarnEngine.Quaternion::INTERNAL_CALL_LookRotation(QuarnEngine.Vector3&,QuarnEngine.Vector3&)");
    const Vector3f f = AsNative<Vector3f>(forward);
    const Vector3f u = AsNative<Vector3f>(upwards);
    return FromNative(s_Call.Get()(&f, &u));
}

Quaternion Quaternion::LookRotation(const Vector3& forward)
{
    // Fills in the world's up direction from Vector3 as the second vector.
    return LookRotation(forward, Vector3::get_up());
}

namespace
{
// Common path of Slerp, UnclampedSlerp and Lerp. They share one call type and differ only in the
// slot passed in, so each keeps its own static slot and passes it by reference.
Quaternion Interpolate(scripting::InternalCallSlot<math_bindings::QuaternionInterpolate>& slot, const Quaternion& a, const Quaternion& b,
                       float t)
{
    const Quaternionf qa = AsNative<Quaternionf>(a);
    const Quaternionf qb = AsNative<Quaternionf>(b);
    return FromNative(slot.Get()(&qa, &qb, t));
}
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t)
{
    static scripting::InternalCallSlot<math_bindings::QuaternionInterpolate> s_Call(
        "QuarnEngine.Quaternion::INTERNAL_CALL_Slerp(QuarnEngine.Quaternion&,QuarnEngine.Quaternion&,System.Single)");
    return Interpolate(s_Call, a, b, t);
}

Quaternion Quaternion::UnclampedSlerp(const Quaternion& a, const Quaternion& b, float t)
{
    static scripting::InternalCallSlot<math_bindings::QuaternionInterpolate> s_Call(
        "QuarnEngine.Quaternion::INTERNAL_CALL_UnclampedSlerp(QuarnEngine.Quaternion&,QuarnEngine.Quaternion&,System.Single)");
    return Interpolate(s_Call, a, b, t);
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t)
{
    static scripting::InternalCallSlot<math_bindings::QuaternionInterpolate> s_Call(
        "QuarnEngine.Quaternion::INTERNAL_CALL_Lerp(QuarnEngine.Quaternion&,QuarnEngine.Quaternion&,System.Single)");
    return Interpolate(s_Call, a, b, t);
}

Quaternion Quaternion::Inverse(const Quaternion& rotation)
{
    static scripting::InternalCallSlot<math_bindings::QuaternionUnary> s_Call(
        "QuarnEngine.Quaternion::INTERNAL_CALL_Inverse(QuarnEngine.Quaternion&)");
    const Quaternionf q = AsNative<Quaternionf>(rotation);
    return FromNative(s_Call.Get()(&q));
}

// Works in radians; get_eulerAngles scales the result to degrees.
Vector3 Quaternion::Internal_ToEulerRad(const Quaternion& rotation)
{
    static scripting::InternalCallSlot<math_bindings::QuaternionToEulerRad> s_Call(
        "QuarnEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad(QuarnEngine.Quaternion&)");
    const Quaternionf q = AsNative<Quaternionf>(rotation);
    return AsNative<Vector3>(s_Call.Get()(&q));
}

Quaternion Quaternion::Internal_FromEulerRad(const Vector3& euler)
{
    static scripting::InternalCallSlot<math_bindings::QuaternionFromEulerRad> s_Call(
        "QuarnEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad(QuarnEngine.Vector3&)");
    const Vector3f e = AsNative<Vector3f>(euler);
    return FromNative(s_Call.Get()(&e));
}

// Unlike Angle, this takes no absolute value: a unit q and its negation have a dot product of -1
// and compare unequal, though Angle puts them 0 apart.
bool Quaternion::OperatorEqual(const Quaternion& a, const Quaternion& b) { return Dot(a, b) > kEqualityThreshold; }
// Written as its own comparison because negating OperatorEqual would answer true for a NaN, where
// this answers false.
bool Quaternion::OperatorNotEqual(const Quaternion& a, const Quaternion& b) { return Dot(a, b) <= kEqualityThreshold; }

bool Quaternion::EqualsObject(const scripting::Value& other) const
{
    // The pointer is null when the value holds no Quaternion, so it has to be tested before the
    // components are read.
    const Quaternion* q = detail::UnboxedAs<Quaternion>(other);
    return q != nullptr && detail::FloatEquals(x, q->x) && detail::FloatEquals(y, q->y) && detail::FloatEquals(z, q->z) &&
           detail::FloatEquals(w, q->w);
}

int32_t Quaternion::GetHashCode() const
{
    // The differing shifts make the hash depend on which component holds a value: 1.0f has the
    // bits 0x3F800000, so (1, 0, 0, 0) hashes to that and the identity to 0x1FC00000.
    return detail::FloatBits(x) ^ (detail::FloatBits(y) << 2) ^ (detail::FloatBits(z) >> 2) ^ (detail::FloatBits(w) >> 1);
}

std::string Quaternion::ToString() const
{
    return EngineString::Format(detail::kFourValueFormat, {x, y, z, w});
}

std::string Quaternion::ToString(const std::string& format) const
{
    // Each number becomes text first, so the shared four-value template only puts the finished
    // pieces in place.
    return EngineString::Format(detail::kFourValueFormat, {scripting::FormatNumber(x, format), scripting::FormatNumber(y, format),
                                                           scripting::FormatNumber(z, format), scripting::FormatNumber(w, format)});
}
} // namespace QuarnEngine

using QuarnEngine::Quaternion;
using QuarnEngine::Vector3;

SCRIPT_REGISTER_CLASS(Quaternion, "QuarnEngine.dll", "QuarnEngine", "Quaternion")
{
    c.Field("x", &Quaternion::x).Field("y", &Quaternion::y).Field("z", &Quaternion::z).Field("w", &Quaternion::w);
    c.Constructor<float, float, float, float>();
    c.Property<&Quaternion::get_identity>("identity");
    c.Method<&Quaternion::Dot>("Dot").Method<&Quaternion::Multiply>("Multiply").Method<&Quaternion::MultiplyVector>("MultiplyVector");
    c.Method<&Quaternion::Angle>("Angle").Method<&Quaternion::RotateTowards>("RotateTowards");
    c.Property<&Quaternion::get_eulerAngles, &Quaternion::set_eulerAngles>("eulerAngles");
    // The casts pick one overload each; without them the address of Euler would be ambiguous.
    // LookRotation and ToString need the same.
    c.Method<static_cast<Quaternion (*)(float, float, float)>(&Quaternion::Euler)>("Euler");
    c.Method<static_cast<Quaternion (*)(const Vector3&)>(&Quaternion::Euler)>("Euler");
    c.Method<&Quaternion::AngleAxis>("AngleAxis").Method<&Quaternion::FromToRotation>("FromToRotation");
    c.Method<static_cast<Quaternion (*)(const Vector3&, const Vector3&)>(&Quaternion::LookRotation)>("LookRotation");
    c.Method<static_cast<Quaternion (*)(const Vector3&)>(&Quaternion::LookRotation)>("LookRotation");
    c.Method<&Quaternion::Slerp>("Slerp").Method<&Quaternion::UnclampedSlerp>("UnclampedSlerp").Method<&Quaternion::Lerp>("Lerp");
    c.Method<&Quaternion::Inverse>("Inverse");
    c.Method<&Quaternion::Internal_ToEulerRad>("Internal_ToEulerRad").Method<&Quaternion::Internal_FromEulerRad>("Internal_FromEulerRad");
    c.Method<&Quaternion::OperatorEqual>("OperatorEqual").Method<&Quaternion::OperatorNotEqual>("OperatorNotEqual");
    c.Method<&Quaternion::EqualsObject>("EqualsObject").Method<&Quaternion::GetHashCode>("GetHashCode");
    c.Method<static_cast<std::string (Quaternion::*)() const>(&Quaternion::ToString)>("ToString");
    c.Method<static_cast<std::string (Quaternion::*)(const std::string&) const>(&Quaternion::ToString)>("ToString");
}
