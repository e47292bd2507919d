/*
 * Implements the out-of-line part of the four-float vector and registers the type with the script
 * runtime. Arithmetic, dot product and squared length sit inline in the header, and the tolerant
 * comparison here is built from them. The exact comparison and the hash both work on the
 * individual components and have to stay consistent with each other.
 */
#include "Scripts/Engine/Vector4.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/EngineString.h"
#include "Scripts/Engine/Internal/ValueTypeSupport.h"
#include "Scripts/Engine/Vector2.h"

namespace QuarnEngine
{
namespace
{
// The float just below 1e-10 (bits 0x2EDBE6FE), not 1e-10f itself (0x2EDBE6FF).
constexpr float kEqualityThreshold = 9.99999944e-11f;
}

Vector4::Vector4(const Vector2& v) : x(v.x), y(v.y), z(0.0f), w(0.0f) {}
// Gives the same result as the converting constructor above, under a name that can be registered;
// the registration below lists only the four-float constructor.
Vector4 Vector4::FromVector2(const Vector2& v) { return Vector4(v.x, v.y, 0.0f, 0.0f); }

float Vector4::get_Item(int32_t index) const
{
    switch (index)
    {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    case 3: return w;
    default: throw System::IndexOutOfRangeException("Invalid Vector4 index!");
    }
}

void Vector4::set_Item(int32_t index, float value)
{
    switch (index)
    {
    case 0: x = value; break;
    case 1: y = value; break;
    case 2: z = value; break;
    case 3: w = value; break;
    default: throw System::IndexOutOfRangeException("Invalid Vector4 index!");
    }
}

// A difference of 1e-6 in w alone squares to 1e-12 and still counts as equal here, while
// EqualsObject tells the two apart.
bool Vector4::OperatorEqual(const Vector4& a, const Vector4& b) { return (a - b).get_sqrMagnitude() < kEqualityThreshold; }

bool Vector4::EqualsObject(const scripting::Value& other) const
{
    const Vector4* v = detail::UnboxedAs<Vector4>(other);
    return v != nullptr && detail::FloatEquals(x, v->x) && detail::FloatEquals(y, v->y) && detail::FloatEquals(z, v->z) &&
           detail::FloatEquals(w, v->w);
}

int32_t Vector4::GetHashCode() const
{
    // Each component gets a different shift, so exchanging two unequal components generally
    // changes the hash. A component added to EqualsObject or dropped from it needs the same change
    // here.
    return detail::FloatBits(x) ^ (detail::FloatBits(y) << 2) ^ (detail::FloatBits(z) >> 2) ^ (detail::FloatBits(w) >> 1);
}

std::string Vector4::ToString() const
{
    return EngineString::Format(detail::kFourValueFormat, {x, y, z, w});
}
} // namespace QuarnEngine

using QuarnEngine::Vector4;

SCRIPT_REGISTER_CLASS(Vector4, "QuarnEngine.dll", "QuarnEngine", "Vector4")
{
    c.Field("x", &Vector4::x).Field("y", &Vector4::y).Field("z", &Vector4::z).Field("w", &Vector4::w);
    c.Constructor<float, float, float, float>();
    c.Method<&Vector4::get_Item>("get_Item").Method<&Vector4::set_Item>("set_Item");
    c.Property<&Vector4::get_zero>("zero").Method<&Vector4::FromVector2>("FromVector2");
    c.Method<&Vector4::Subtract>("Subtract").Method<&Vector4::Divide>("Divide").Method<&Vector4::Dot>("Dot");
    c.Property<&Vector4::get_sqrMagnitude>("sqrMagnitude").Method<&Vector4::SqrMagnitude>("SqrMagnitude");
    c.Method<&Vector4::OperatorEqual>("OperatorEqual");
    c.Method<&Vector4::EqualsObject>("EqualsObject").Method<&Vector4::GetHashCode>("GetHashCode");
    c.Method<&Vector4::ToString>("ToString");
}
