/*
 * Implements the two-float vector's length, interpolation, comparison and text functions, and
 * registers the type for scripts. get_magnitude underlies Distance, Normalize and MoveTowards, and
 * Normalize in turn serves ClampMagnitude and Angle through get_normalized. There are two kinds of
 * equality: the operators allow a small distance, while EqualsObject compares component by
 * component and is the one to pair with GetHashCode.
 */
#include "Scripts/Engine/Vector2.h"

#include <cmath>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/TextFormatting.h"
#include "Scripts/Engine/EngineString.h"
#include "Scripts/Engine/Internal/ValueTypeSupport.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Vector3.h"

namespace QuarnEngine
{
namespace
{
// Compared with a length, whereas kEqualityThreshold is compared with a squared length; the two
// are not interchangeable.
constexpr float kNormalizeThreshold = 1e-5f;
// The float just below 1e-10 (bits 0x2EDBE6FE), not 1e-10f itself (0x2EDBE6FF).
constexpr float kEqualityThreshold = 9.99999944e-11f;
constexpr float kDegreesPerRadian = 57.29578f;
}

Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y) {}
Vector2::operator Vector3() const { return Vector3(x, y, 0.0f); }
Vector2 Vector2::FromVector3(const Vector3& v) { return Vector2(v.x, v.y); }
Vector3 Vector2::ToVector3(const Vector2& v) { return Vector3(v.x, v.y, 0.0f); }

float Vector2::get_Item(int32_t index) const
{
    switch (index)
    {
    case 0: return x;
    case 1: return y;
    default: throw System::IndexOutOfRangeException("Invalid Vector2 index!");
    }
}

void Vector2::set_Item(int32_t index, float value)
{
    switch (index)
    {
    case 0: x = value; break;
    case 1: y = value; break;
    default: throw System::IndexOutOfRangeException("Invalid Vector2 index!");
    }
}

void Vector2::ScaleInPlace(const Vector2& scale)
{
    x *= scale.x;
    y *= scale.y;
}

Vector2 Vector2::Min(const Vector2& a, const Vector2& b) { return Vector2(Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)); }
Vector2 Vector2::Max(const Vector2& a, const Vector2& b) { return Vector2(Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)); }
float Vector2::get_magnitude() const { return std::sqrt(x * x + y * y); }
float Vector2::Distance(const Vector2& a, const Vector2& b) { return (a - b).get_magnitude(); }

void Vector2::Normalize()
{
    const float length = get_magnitude();
    // (3, 4) has length 5 and becomes (0.6, 0.8). A NaN length fails this test as well, so a
    // vector with a NaN component ends up zero.
    if (length > kNormalizeThreshold)
        *this = *this / length;
    else
        *this = get_zero();
}

Vector2 Vector2::get_normalized() const
{
    Vector2 copy = *this;
    copy.Normalize();
    return copy;
}

Vector2 Vector2::ClampMagnitude(const Vector2& v, float maxLength)
{
    // Comparing squares avoids the square root for vectors already short enough, which come back
    // unchanged. With (3, 4) and a maximum of 2, 25 > 4, so the result is (0.6, 0.8) * 2 = (1.2,
    // 1.6).
    if (v.get_sqrMagnitude() > maxLength * maxLength)
        return v.get_normalized() * maxLength;
    return v;
}

Vector2 Vector2::Lerp(const Vector2& a, const Vector2& b, float t)
{
    t = Mathf::ClampUnit(t);
    // From (0, 0) to (10, 20) with t = 0.25 this gives (2.5, 5). At t = 1 it computes a + (b - a),
    // which rounding can leave slightly off b.
    return Vector2(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
}

Vector2 Vector2::MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta)
{
    const Vector2 d = target - current;
    const float distance = d.get_magnitude();
    // Returning target itself makes arrival exact, so repeated steps end on it and don't circle
    // around it. The zero test matters for a negative step, which passes the first test and would
    // then divide by zero.
    if (maxDistanceDelta >= distance || distance == 0.0f)
        return target;
    // From (0, 0) towards (3, 4) with a step of 2, the distance is 5 and the result is (1.2, 1.6).
    // A negative step moves away from the target.
    return Vector2(current.x + d.x / distance * maxDistanceDelta, current.y + d.y / distance * maxDistanceDelta);
}

float Vector2::Angle(const Vector2& from, const Vector2& to)
{
    // Rounding can push the dot product of two unit vectors just past 1, where acos returns NaN,
    // hence the clamp. A zero vector stays zero when normalized, so the product is 0 and the angle
    // 90.
    const float c = Mathf::Clamp(Dot(from.get_normalized(), to.get_normalized()), -1.0f, 1.0f);
    return std::acos(c) * kDegreesPerRadian;
}

// (0, 0) and (0.000005, 0) are equal, as 2.5e-11 is below the threshold; at 0.00002 the square is
// 4e-10 and they differ. Equality does not carry over: 0 equals 0.000008 and that equals 0.000016,
// yet 0 and 0.000016 differ.
bool Vector2::OperatorEqual(const Vector2& a, const Vector2& b) { return (a - b).get_sqrMagnitude() < kEqualityThreshold; }
// Not the same as negating OperatorEqual: with a NaN difference both comparisons are false, and a
// negation would return true. Subtracting equal infinities also gives NaN.
bool Vector2::OperatorNotEqual(const Vector2& a, const Vector2& b) { return (a - b).get_sqrMagnitude() >= kEqualityThreshold; }

bool Vector2::EqualsObject(const scripting::Value& other) const
{
    // Vectors that differ slightly can be equal under the operator and still unequal here.
    const Vector2* v = detail::UnboxedAs<Vector2>(other);
    return v != nullptr && detail::FloatEquals(x, v->x) && detail::FloatEquals(y, v->y);
}

int32_t Vector2::GetHashCode() const
{
    // Without the shift, any vector with x equal to y would hash to 0, and swapping x and y would
    // not change the code. Vectors equal only by the tolerant operator can have different codes.
    return detail::FloatBits(x) ^ (detail::FloatBits(y) << 2);
}

std::string Vector2::ToString() const
{
    return EngineString::Format("({0}, {1})", {x, y});
}

std::string Vector2::ToString(const std::string& format) const
{
    // The format applies to each component separately; the finished texts then go into the same
    // pattern as above.
    return EngineString::Format("({0}, {1})", {scripting::FormatNumber(x, format), scripting::FormatNumber(y, format)});
}
} // namespace QuarnEngine

using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

SCRIPT_REGISTER_CLASS(Vector2, "QuarnEngine.dll", "QuarnEngine", "Vector2")
{
    c.Field("x", &Vector2::x).Field("y", &Vector2::y);
    c.Constructor<float, float>();
    c.Method<&Vector2::get_Item>("get_Item").Method<&Vector2::set_Item>("set_Item");
    c.Property<&Vector2::get_zero>("zero").Property<&Vector2::get_one>("one");
    c.Property<&Vector2::get_up>("up").Property<&Vector2::get_right>("right");
    c.Method<&Vector2::FromVector3>("FromVector3").Method<&Vector2::ToVector3>("ToVector3");
    // The C++ operators in the header forward to these named functions, so a change to one affects
    // scripts and C++ callers alike.
    c.Method<&Vector2::Add>("Add").Method<&Vector2::Subtract>("Subtract").Method<&Vector2::Negate>("Negate");
    c.Method<&Vector2::Multiply>("Multiply").Method<&Vector2::MultiplyScalarFirst>("MultiplyScalarFirst");
    c.Method<&Vector2::Divide>("Divide").Method<&Vector2::Scale>("Scale").Method<&Vector2::ScaleInPlace>("ScaleInPlace");
    c.Method<&Vector2::Min>("Min").Method<&Vector2::Max>("Max").Method<&Vector2::Dot>("Dot");
    c.Property<&Vector2::get_magnitude>("magnitude").Property<&Vector2::get_sqrMagnitude>("sqrMagnitude");
    // SqrMagnitude has a static and a member overload, so the cast is needed to say which address
    // is meant; the two ToString overloads below need it for the same reason.
    c.Method<static_cast<float (*)(const Vector2&)>(&Vector2::SqrMagnitude)>("SqrMagnitude");
    c.Method<static_cast<float (Vector2::*)() const>(&Vector2::SqrMagnitude)>("SqrMagnitude");
    c.Method<&Vector2::Distance>("Distance").Method<&Vector2::Normalize>("Normalize");
    c.Property<&Vector2::get_normalized>("normalized").Method<&Vector2::ClampMagnitude>("ClampMagnitude");
    c.Method<&Vector2::Lerp>("Lerp").Method<&Vector2::MoveTowards>("MoveTowards").Method<&Vector2::Angle>("Angle");
    c.Method<&Vector2::OperatorEqual>("OperatorEqual").Method<&Vector2::OperatorNotEqual>("OperatorNotEqual");
    c.Method<&Vector2::EqualsObject>("EqualsObject").Method<&Vector2::GetHashCode>("GetHashCode");
    c.Method<static_cast<std::string (Vector2::*)() const>(&Vector2::ToString)>("ToString");
    c.Method<static_cast<std::string (Vector2::*)(const std::string&) const>(&Vector2::ToString)>("ToString");
}
