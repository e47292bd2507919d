/*
 * Implements the integer grid point's arithmetic and registers it for scripts. Differences, sums
 * and squares go through the header's wrapping helpers, scaling by a float goes through
 * K2KHelper's truncation, and division rejects its two undefined cases with script exceptions. The
 * C++ operators in the header and the script operators registered at the end call the same static
 * functions, so both sides get identical results.
 */
#include "Scripts/Kits/Skarvik/K2KPoint.h"

#include <cmath>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Kits/Skarvik/K2KHelper.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Skarvik
{
// From (1, 2) to (4, 6) the differences are 3 and 4, giving 25. The result is a true squared
// distance only while it fits in int32: two points 65536 apart on X alone wrap to 0.
int32_t K2KPoint::SqrDistance(const K2KPoint& a, const K2KPoint& b)
{
    const int32_t dx = WrapSubtract(b.X, a.X);
    const int32_t dy = WrapSubtract(b.Y, a.Y);
    return WrapAdd(WrapMultiply(dx, dx), WrapMultiply(dy, dy));
}

float K2KPoint::get_Magnitude() const
{
    // The squares are summed in 32 bits and only then widened, so the length holds while X*X + Y*Y
    // fits in int32; (3, 4) gives 5.
    const double squares = static_cast<double>(WrapAdd(WrapMultiply(X, X), WrapMultiply(Y, Y)));
    return static_cast<float>(std::sqrt(squares));
}

QuarnEngine::Vector3 K2KPoint::ToVector3() const
{
    return QuarnEngine::Vector3(static_cast<float>(X), static_cast<float>(Y), 0.0f);
}

K2KPoint K2KPoint::Multiply(const K2KPoint& a, float f)
{
    return K2KPoint(K2KHelper::TruncateToInt(static_cast<float>(a.X) * f), K2KHelper::TruncateToInt(static_cast<float>(a.Y) * f));
}

K2KPoint K2KPoint::Divide(const K2KPoint& a, int32_t n)
{
    // Both checks must come before the division, because C++ leaves these two integer divisions
    // undefined. Otherwise the quotient drops its fraction: (-7, 7) / 2 is (-3, 3).
    if (n == 0)
        throw System::ArgumentOutOfRangeException("A K2KPoint cannot be divided by zero");
    if (n == -1 && (a.X == INT32_MIN || a.Y == INT32_MIN))
        throw System::OverflowException("The K2KPoint's quotient does not fit in 32 bits");
    return K2KPoint(a.X / n, a.Y / n);
}

bool K2KPoint::EqualsObject(const scripting::Value& other) const
{
    // The cast below is unchecked, so the value's kind and exact class have to match first.
    if (other.GetKind() != scripting::ValueKind::Struct || other.GetClass() != scripting::ClassOf<K2KPoint>())
        return false;
    const K2KPoint* point = static_cast<const K2KPoint*>(other.GetStructData());
    return OperatorEqual(*this, *point);
}

std::string K2KPoint::ToString() const
{
    return "(" + std::to_string(X) + ", " + std::to_string(Y) + ")";
}
} // namespace Skarvik

SCRIPT_REGISTER_CLASS(Skarvik::K2KPoint, FsmStoredNames::kBreakableSpritesKit.assembly, FsmStoredNames::kBreakableSpritesKit.nameSpace,
                      "K2KPoint")
{
    using Skarvik::K2KPoint;
    c.Field("X", &K2KPoint::X).Field("Y", &K2KPoint::Y);
    c.Constructor<int32_t, int32_t>();
    c.Method<&K2KPoint::SqrDistance>("SqrDistance");
    c.Property<&K2KPoint::get_Magnitude>("Magnitude");
    c.Method<&K2KPoint::ToVector3>("ToVector3");
    // The op_ names are those .NET gives to overloaded operators, which lets scripts write a + b
    // or a == b.
    c.Method<&K2KPoint::Add>("op_Addition").Method<&K2KPoint::Subtract>("op_Subtraction");
    c.Method<&K2KPoint::Multiply>("op_Multiply").Method<&K2KPoint::Divide>("op_Division");
    c.Method<&K2KPoint::OperatorEqual>("op_Equality").Method<&K2KPoint::OperatorNotEqual>("op_Inequality");
    // Equal points have equal hashes, as Equals needs, but the hash ignores order: (1, 2) and (2,
    // 1) both give 3.
    c.Method<&K2KPoint::EqualsObject>("Equals").Method<&K2KPoint::GetHashCode>("GetHashCode");
    c.Method<&K2KPoint::ToString>("ToString");
}
