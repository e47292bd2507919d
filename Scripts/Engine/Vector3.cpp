/*
 * Implements the script-facing three-float vector: component access, lengths, interpolation,
 * damping, projection, comparison and text, then registers them with the script runtime. Most
 * operations compute in plain C++ on value copies, while RotateTowards hands its work to a native
 * function. The length helpers build on one another: ClampMagnitude and Angle go through
 * Normalize, and DampTowards goes through ClampMagnitude, so a change to the normalising threshold
 * reaches all of them. Two kinds of equality live side by side, a tolerant one for the operators
 * and an exact one that belongs with the hash code.
 */
#include "Scripts/Engine/Vector3.h"

#include <cmath>
#include <limits>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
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
// Lengths at or below this count as having no direction, which keeps Normalize from dividing by
// zero or by a tiny, noisy length.
constexpr float kNormalizeThreshold = 1e-5f;
// The float just below 1e-10 (bits 0x2EDBE6FE), not 1e-10f itself (0x2EDBE6FF).
constexpr float kEqualityThreshold = 9.99999944e-11f;
constexpr float kDegreesPerRadian = 57.29578f;
// Floor for the smoothing time, so that 2 / smoothTime in DampTowards stays finite when a caller
// passes zero or a negative time.
constexpr float kMinSmoothTime = 1e-4f;
// Square and cubic coefficients of the polynomial that stands in for exp(x) in DampTowards.
constexpr float kDampingA = 0.48f;
constexpr float kDampingB = 0.235f;
}

float Vector3::get_Item(int32_t index) const
{
    switch (index)
    {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    default: throw System::IndexOutOfRangeException("Invalid Vector3 index!");
    }
}

void Vector3::set_Item(int32_t index, float value)
{
    switch (index)
    {
    case 0: x = value; break;
    case 1: y = value; break;
    case 2: z = value; break;
    default: throw System::IndexOutOfRangeException("Invalid Vector3 index!");
    }
}

// Each component reads only its own counterpart, so passing the vector itself as the scale also
// works and squares every component.
void Vector3::ScaleInPlace(const Vector3& scale)
{
    x *= scale.x;
    y *= scale.y;
    z *= scale.z;
}

// Works per component, so the result can differ from both inputs: (1, 5, 0) and (3, 2, 0) give (1,
// 2, 0).
Vector3 Vector3::Min(const Vector3& a, const Vector3& b)
{
    return Vector3(Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z));
}

Vector3 Vector3::Max(const Vector3& a, const Vector3& b)
{
    return Vector3(Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z));
}

float Vector3::get_magnitude() const { return std::sqrt(x * x + y * y + z * z); }
float Vector3::Magnitude(const Vector3& v) { return v.get_magnitude(); }
float Vector3::Distance(const Vector3& a, const Vector3& b) { return (a - b).get_magnitude(); }

void Vector3::Normalize()
{
    *this = Normalize(*this);
}

Vector3 Vector3::Normalize(const Vector3& v)
{
    // A NaN length fails the comparison below and therefore also yields zero instead of spreading.
    const float length = v.get_magnitude();
    if (length > kNormalizeThreshold)
        return v / length;
    return get_zero();
}

Vector3 Vector3::get_normalized() const { return Normalize(*this); }

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength)
{
    // Comparing squares spares a square root for vectors already within the limit. An infinite
    // limit squares to infinity, so a finite vector comes back untouched, which the short form of
    // DampTowards relies on. With (3, 4, 0) and a limit of 2, 25 > 4 holds and the result is (0.6,
    // 0.8, 0) * 2 = (1.2, 1.6, 0).
    if (v.get_sqrMagnitude() > maxLength * maxLength)
        return v.get_normalized() * maxLength;
    return v;
}

Vector3 Vector3::Lerp(const Vector3& a, const Vector3& b, float t)
{
    t = Mathf::ClampUnit(t);
    return Vector3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta)
{
    const Vector3 d = target - current;
    const float distance = d.get_magnitude();
    // The zero test matters when maxDistanceDelta is negative: the first test then fails even for
    // coinciding points, and the division below would be 0 / 0. Returning target itself makes the
    // arrival exact, with no rounding left over.
    if (maxDistanceDelta >= distance || distance == 0.0f)
        return target;
    // From the origin to (3, 4, 0) with a step of 2 the distance is 5, giving (1.2, 1.6, 0). A
    // negative step moves away from the target.
    return Vector3(current.x + d.x / distance * maxDistanceDelta, current.y + d.y / distance * maxDistanceDelta,
                   current.z + d.z / distance * maxDistanceDelta);
}

Vector3 Vector3::DampTowards(const Vector3& current, const Vector3& target, Vector3& currentVelocity, float smoothTime, float maxSpeed,
                             float deltaTime)
{
    // The floor also keeps maxSpeed * smoothTime from becoming infinity times zero, a NaN, when
    // the speed is unlimited.
    smoothTime = Mathf::Max(kMinSmoothTime, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates exp(-x), the decay over this step. For smoothTime 1 and deltaTime 0.5, omega is
    // 2, x is 1 and k is 1 / 2.715, about 0.368.
    const float k = 1.0f / (1.0f + x + x * (x * kDampingA) + x * (x * (x * kDampingB)));
    // Limiting the offset limits the speed. When it is cut, newTarget is a nearer point on the
    // line to the real target; otherwise it equals the target apart from rounding.
    const Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    const Vector3 newTarget = current - change;
    const Vector3 temp((currentVelocity.x + omega * change.x) * deltaTime, (currentVelocity.y + omega * change.y) * deltaTime,
                       (currentVelocity.z + omega * change.z) * deltaTime);
    // The velocity must be updated from its old value after temp has been taken from it.
    // Continuing the numbers above along one axis, from 0 at rest towards 10: change is -10, temp
    // is -10, the velocity becomes 20 * 0.368 = 7.37 and the output 10 - 20 * 0.368 = 2.63.
    currentVelocity = (currentVelocity - omega * temp) * k;
    Vector3 output = newTarget + (change + temp) * k;
    // Measured against the real target, not the shortened one: a positive dot product means the
    // output lies beyond the target as seen from current.
    if (Dot(target - current, output - target) > 0.0f)
    {
        // Past the target: stop on it. A frame without time never gets here (its output is the
        // current value), so the quotient is zero for every finite target.
        output = target;
        currentVelocity = Vector3((target.x - target.x) / deltaTime, (target.y - target.y) / deltaTime, (target.z - target.z) / deltaTime);
    }
    return output;
}

Vector3 Vector3::DampTowards(const Vector3& current, const Vector3& target, Vector3& currentVelocity, float smoothTime)
{
    return DampTowards(current, target, currentVelocity, smoothTime, std::numeric_limits<float>::infinity(), detail::FrameDeltaTime());
}

Vector3 Vector3::RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta, float maxMagnitudeDelta)
{
    static scripting::InternalCallSlot<math_bindings::Vector3RotateTowards> s_Call(
        "QuarnEngine.Vector3::INTERNAL_CALL_RotateTowards(QuarnEngine.Vector3&,QuarnEngine.Vector3&,System.Single,System.Single)");
    // The native function takes pointers to its own vector type, so it gets the addresses of local
    // copies that live until the call returns.
    const Vector3f from = detail::AsNative<Vector3f>(current);
    const Vector3f to = detail::AsNative<Vector3f>(target);
    return detail::AsNative<Vector3>(s_Call.Get()(&from, &to, maxRadiansDelta, maxMagnitudeDelta));
}

float Vector3::Angle(const Vector3& from, const Vector3& to)
{
    // Rounding can push the dot product of two unit vectors slightly past 1 or -1, where acos
    // returns NaN. A vector too short to normalise gives a dot product of 0 and hence 90 degrees.
    const float c = Mathf::Clamp(Dot(from.get_normalized(), to.get_normalized()), -1.0f, 1.0f);
    return std::acos(c) * kDegreesPerRadian;
}

Vector3 Vector3::Reflect(const Vector3& inDirection, const Vector3& inNormal)
{
    // With direction (1, -1, 0) and normal (0, 1, 0) the dot product is -1, f is 2 and the result
    // is (1, 1, 0).
    const float f = -2.0f * Dot(inNormal, inDirection);
    return inDirection + inNormal * f;
}

Vector3 Vector3::Project(const Vector3& vector, const Vector3& onNormal)
{
    // Dividing by the squared length lets the normal have any length: (3, 4, 0) onto (2, 0, 0) has
    // s = 4 and d = 6, so x = 2 * 6 / 4 = 3. The check below keeps a zero normal out of that
    // division.
    const float s = Dot(onNormal, onNormal);
    if (s < Mathf::epsilon)
        return get_zero();
    const float d = Dot(vector, onNormal);
    return Vector3(onNormal.x * d / s, onNormal.y * d / s, onNormal.z * d / s);
}

bool Vector3::OperatorEqual(const Vector3& a, const Vector3& b) { return (a - b).get_sqrMagnitude() < kEqualityThreshold; }
// Written as its own comparison because negating OperatorEqual would turn true for a NaN. Equal
// infinite components subtract to NaN as well, so both operators are false for them.
bool Vector3::OperatorNotEqual(const Vector3& a, const Vector3& b) { return (a - b).get_sqrMagnitude() >= kEqualityThreshold; }

bool Vector3::EqualsObject(const scripting::Value& other) const
{
    const Vector3* v = detail::UnboxedAs<Vector3>(other);
    // The null test has to come first, since a value that does not unbox gives no vector to read.
    return v != nullptr && detail::FloatEquals(x, v->x) && detail::FloatEquals(y, v->y) && detail::FloatEquals(z, v->z);
}

int32_t Vector3::GetHashCode() const
{
    // The shifts make the hash depend on component order: the bits of 1.0f, 0x3F800000, contribute
    // differently as x, y or z. Vectors that are only equal under the tolerant operator can hash
    // differently, so keyed lookups need EqualsObject.
    return detail::FloatBits(x) ^ (detail::FloatBits(y) << 2) ^ (detail::FloatBits(z) >> 2);
}

std::string Vector3::ToString() const
{
    return EngineString::Format("({0}, {1}, {2})", {x, y, z});
}

std::string Vector3::ToString(const std::string& format) const
{
    // The format applies to each number on its own; the surrounding parentheses and commas are
    // fixed.
    return EngineString::Format("({0}, {1}, {2})", {scripting::FormatNumber(x, format), scripting::FormatNumber(y, format),
                                                    scripting::FormatNumber(z, format)});
}
} // namespace QuarnEngine

using QuarnEngine::Vector3;

// The quoted names are what scripts see. Overloaded methods need a static_cast to pick one
// signature, and both forms are registered under the same name. The C++ operators have no entries
// of their own; the named methods they forward to do.
SCRIPT_REGISTER_CLASS(Vector3, "QuarnEngine.dll", "QuarnEngine", "Vector3")
{
    c.Field("x", &Vector3::x).Field("y", &Vector3::y).Field("z", &Vector3::z);
    c.Constructor<float, float, float>().Constructor<float, float>();
    c.Method<&Vector3::Set>("Set");
    c.Method<&Vector3::get_Item>("get_Item").Method<&Vector3::set_Item>("set_Item");
    c.Property<&Vector3::get_zero>("zero").Property<&Vector3::get_one>("one");
    c.Property<&Vector3::get_forward>("forward").Property<&Vector3::get_back>("back");
    c.Property<&Vector3::get_up>("up").Property<&Vector3::get_down>("down");
    c.Property<&Vector3::get_left>("left").Property<&Vector3::get_right>("right");
    c.Method<&Vector3::Add>("Add").Method<&Vector3::Subtract>("Subtract").Method<&Vector3::Negate>("Negate");
    c.Method<&Vector3::Multiply>("Multiply").Method<&Vector3::MultiplyScalarFirst>("MultiplyScalarFirst");
    c.Method<&Vector3::Divide>("Divide").Method<&Vector3::Scale>("Scale").Method<&Vector3::ScaleInPlace>("ScaleInPlace");
    c.Method<&Vector3::Min>("Min").Method<&Vector3::Max>("Max");
    c.Method<&Vector3::Dot>("Dot").Method<&Vector3::Cross>("Cross");
    c.Property<&Vector3::get_magnitude>("magnitude").Method<&Vector3::Magnitude>("Magnitude");
    c.Property<&Vector3::get_sqrMagnitude>("sqrMagnitude").Method<&Vector3::SqrMagnitude>("SqrMagnitude");
    c.Method<&Vector3::Distance>("Distance");
    c.Method<static_cast<void (Vector3::*)()>(&Vector3::Normalize)>("Normalize");
    c.Method<static_cast<Vector3 (*)(const Vector3&)>(&Vector3::Normalize)>("Normalize");
    c.Property<&Vector3::get_normalized>("normalized").Method<&Vector3::ClampMagnitude>("ClampMagnitude");
    c.Method<&Vector3::Lerp>("Lerp").Method<&Vector3::MoveTowards>("MoveTowards");
    c.Method<static_cast<Vector3 (*)(const Vector3&, const Vector3&, Vector3&, float, float, float)>(&Vector3::DampTowards)>(
        "DampTowards");
    c.Method<static_cast<Vector3 (*)(const Vector3&, const Vector3&, Vector3&, float)>(&Vector3::DampTowards)>("DampTowards");
    c.Method<&Vector3::RotateTowards>("RotateTowards");
    c.Method<&Vector3::Angle>("Angle").Method<&Vector3::Reflect>("Reflect").Method<&Vector3::Project>("Project");
    c.Method<&Vector3::OperatorEqual>("OperatorEqual").Method<&Vector3::OperatorNotEqual>("OperatorNotEqual");
    c.Method<&Vector3::EqualsObject>("EqualsObject").Method<&Vector3::GetHashCode>("GetHashCode");
    c.Method<static_cast<std::string (Vector3::*)() const>(&Vector3::ToString)>("ToString");
    c.Method<static_cast<std::string (Vector3::*)(const std::string&) const>(&Vector3::ToString)>("ToString");
}
