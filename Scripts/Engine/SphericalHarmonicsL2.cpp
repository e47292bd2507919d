/*
 * Implements the 27-coefficient lighting value and registers it with the script runtime. Indexing,
 * scaling, adding, comparing and hashing work directly on the array. Clearing and adding lights go
 * through wrapper slots to native code, which receives a pointer to the value's own memory and
 * changes it in place, so the script struct and the native one must keep the same layout. The
 * public light methods call the INTERNAL_CALL ones, where colours and directions are converted to
 * native types.
 */
#include "Scripts/Engine/SphericalHarmonicsL2.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/Bindings/ShaderBindings.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Math/Vector3f.h"
#include "Scripts/Engine/Internal/ValueTypeSupport.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine::Rendering
{
namespace
{
// HarmonicsAsNative reinterprets the pointer instead of copying, so a larger native struct would
// be accessed past the end of this one. Only the sizes are compared; the order of the coefficients
// has to be kept equal by hand.
static_assert(sizeof(SphericalHarmonicsL2) == sizeof(::SphericalHarmonicsL2), "the script value and the native one share their layout");

// Each slot pairs a native function type with the full signature text of a script call. A change
// to a call's parameters has to be made in both.
struct HarmonicsWrapperSlots
{
    detail::WrapperSlot<shader_bindings::HarmonicsClear> clear{
        "QuarnEngine.Rendering.SphericalHarmonicsL2::INTERNAL_CALL_ClearInternal(QuarnEngine.Rendering.SphericalHarmonicsL2&)"};
    detail::WrapperSlot<shader_bindings::HarmonicsAddAmbient> addAmbient{
        "QuarnEngine.Rendering.SphericalHarmonicsL2::INTERNAL_CALL_AddAmbientLightInternal(QuarnEngine.Color&,"
        "QuarnEngine.Rendering.SphericalHarmonicsL2&)"};
    detail::WrapperSlot<shader_bindings::HarmonicsAddDirectional> addDirectional{
        "QuarnEngine.Rendering.SphericalHarmonicsL2::INTERNAL_CALL_AddDirectionalLightInternal(QuarnEngine.Vector3&,QuarnEngine.Color&,"
        "QuarnEngine.Rendering.SphericalHarmonicsL2&)"};
};
HarmonicsWrapperSlots g_HarmonicsSlots;

// The element of a channel's coefficient; throws, before anything is read or written, when it is
// outside the 27. Computed in 64 bits so that no pair of 32-bit arguments wraps into range.
int32_t HarmonicsElementIndex(int32_t rgb, int32_t coefficient)
{
    // With rgb 477218589 and coefficient 0 the product is 4294967301, which 32 bits would wrap to
    // 5; here it stays large and is refused. Only the sum is tested, so (0, 9) is accepted and
    // means element 9, the first green coefficient.
    const int64_t index = static_cast<int64_t>(rgb) * SphericalHarmonicsL2::kCoefficientsPerChannel + coefficient;
    if (index < 0 || index >= SphericalHarmonicsL2::kCoefficientCount)
        throw System::IndexOutOfRangeException("Invalid index!");
    return static_cast<int32_t>(index);
}

::SphericalHarmonicsL2* HarmonicsAsNative(SphericalHarmonicsL2& sh) { return reinterpret_cast<::SphericalHarmonicsL2*>(&sh); }
} // namespace

float SphericalHarmonicsL2::get_Item(int32_t rgb, int32_t coefficient) const { return coefficients[HarmonicsElementIndex(rgb, coefficient)]; }

void SphericalHarmonicsL2::set_Item(int32_t rgb, int32_t coefficient, float value)
{
    coefficients[HarmonicsElementIndex(rgb, coefficient)] = value;
}

// The first pair of parentheses gets the native function from the slot, the second calls it.
void SphericalHarmonicsL2::INTERNAL_CALL_ClearInternal(SphericalHarmonicsL2& sh) { g_HarmonicsSlots.clear()(HarmonicsAsNative(sh)); }
void SphericalHarmonicsL2::Clear() { INTERNAL_CALL_ClearInternal(*this); }

void SphericalHarmonicsL2::INTERNAL_CALL_AddAmbientLightInternal(Color& color, SphericalHarmonicsL2& sh)
{
    // The colour is converted into a local, so native code sees its own type and the caller's
    // colour is not written. The harmonics are passed without a copy because they are the output.
    const ColorRGBAf value = detail::AsNative<ColorRGBAf>(color);
    g_HarmonicsSlots.addAmbient()(&value, HarmonicsAsNative(sh));
}

void SphericalHarmonicsL2::AddAmbientLight(Color color) { INTERNAL_CALL_AddAmbientLightInternal(color, *this); }

void SphericalHarmonicsL2::INTERNAL_CALL_AddDirectionalLightInternal(Vector3& direction, Color& color, SphericalHarmonicsL2& sh)
{
    const Vector3f nativeDirection = detail::AsNative<Vector3f>(direction);
    const ColorRGBAf nativeColor = detail::AsNative<ColorRGBAf>(color);
    g_HarmonicsSlots.addDirectional()(&nativeDirection, &nativeColor, HarmonicsAsNative(sh));
}

void SphericalHarmonicsL2::AddDirectionalLight(Vector3 direction, Color color, float intensity)
{
    // The doubling happens only here: intensity 0.5 passes the colour on unchanged, 1 doubles it,
    // and a direct call of the internal method applies no factor. The result needs a named
    // variable because that method takes its colour by non-const reference.
    Color scaled = color * (2.0f * intensity);
    INTERNAL_CALL_AddDirectionalLightInternal(direction, scaled, *this);
}

SphericalHarmonicsL2 SphericalHarmonicsL2::Multiply(const SphericalHarmonicsL2& sh, float factor)
{
    // Starts as zeros and is returned by value, so the operand is untouched and may also be the
    // variable that receives the result.
    SphericalHarmonicsL2 result;
    for (int32_t i = 0; i < kCoefficientCount; ++i)
        result.coefficients[i] = sh.coefficients[i] * factor;
    return result;
}

SphericalHarmonicsL2 SphericalHarmonicsL2::Multiply(float factor, const SphericalHarmonicsL2& sh) { return Multiply(sh, factor); }

SphericalHarmonicsL2 SphericalHarmonicsL2::Add(const SphericalHarmonicsL2& a, const SphericalHarmonicsL2& b)
{
    SphericalHarmonicsL2 result;
    for (int32_t i = 0; i < kCoefficientCount; ++i)
        result.coefficients[i] = a.coefficients[i] + b.coefficients[i];
    return result;
}

bool SphericalHarmonicsL2::OperatorEqual(const SphericalHarmonicsL2& a, const SphericalHarmonicsL2& b)
{
    // Stops at the first difference. A NaN differs from everything, so a value that contains one
    // is not equal even to itself.
    for (int32_t i = 0; i < kCoefficientCount; ++i)
        if (a.coefficients[i] != b.coefficients[i])
            return false;
    return true;
}

bool SphericalHarmonicsL2::OperatorNotEqual(const SphericalHarmonicsL2& a, const SphericalHarmonicsL2& b) { return !OperatorEqual(a, b); }

bool SphericalHarmonicsL2::EqualsObject(const scripting::Value& other) const
{
    const SphericalHarmonicsL2* sh = detail::UnboxedAs<SphericalHarmonicsL2>(other);
    // The null test comes first, so a value of another type ends the expression before the pointer
    // is read.
    return sh != nullptr && OperatorEqual(*this, *sh);
}

int32_t SphericalHarmonicsL2::GetHashCode() const
{
    // Wrapping arithmetic: unsigned, then back to the signed pattern.
    uint32_t hash = 17;
    // Multiplying before adding makes the position of a coefficient count: the first step gives 17
    // * 23 = 391 plus the bits of element 0, and the next multiplies that sum by 23 again.
    for (float coefficient : coefficients)
        hash = hash * 23u + static_cast<uint32_t>(detail::FloatBits(coefficient));
    return static_cast<int32_t>(hash);
}
} // namespace QuarnEngine::Rendering

SCRIPT_REGISTER_CLASS(QuarnEngine::Rendering::SphericalHarmonicsL2, "QuarnEngine.dll", "QuarnEngine.Rendering", "SphericalHarmonicsL2")
{
    using QuarnEngine::Rendering::SphericalHarmonicsL2;
    using Harmonics = const SphericalHarmonicsL2&;
    c.Method<&SphericalHarmonicsL2::get_Item>("get_Item", scripting::kMethodPublic | scripting::kMethodSpecialName);
    c.Method<&SphericalHarmonicsL2::set_Item>("set_Item", scripting::kMethodPublic | scripting::kMethodSpecialName);
    c.Method<&SphericalHarmonicsL2::INTERNAL_CALL_ClearInternal>("INTERNAL_CALL_ClearInternal", scripting::kMethodPrivate);
    c.Method<&SphericalHarmonicsL2::Clear>("Clear");
    c.Method<&SphericalHarmonicsL2::INTERNAL_CALL_AddAmbientLightInternal>("INTERNAL_CALL_AddAmbientLightInternal", scripting::kMethodPrivate);
    c.Method<&SphericalHarmonicsL2::AddAmbientLight>("AddAmbientLight");
    c.Method<&SphericalHarmonicsL2::INTERNAL_CALL_AddDirectionalLightInternal>("INTERNAL_CALL_AddDirectionalLightInternal",
                                                                               scripting::kMethodPrivate);
    c.Method<&SphericalHarmonicsL2::AddDirectionalLight>("AddDirectionalLight");
    // Multiply is overloaded, so the cast is needed to say which version each registration means.
    c.Method<static_cast<SphericalHarmonicsL2 (*)(Harmonics, float)>(&SphericalHarmonicsL2::Multiply)>("Multiply");
    c.Method<static_cast<SphericalHarmonicsL2 (*)(float, Harmonics)>(&SphericalHarmonicsL2::Multiply)>("Multiply");
    c.Method<&SphericalHarmonicsL2::Add>("Add");
    c.Method<&SphericalHarmonicsL2::OperatorEqual>("OperatorEqual").Method<&SphericalHarmonicsL2::OperatorNotEqual>("OperatorNotEqual");
    c.Method<&SphericalHarmonicsL2::EqualsObject>("EqualsObject").Method<&SphericalHarmonicsL2::GetHashCode>("GetHashCode");
}
