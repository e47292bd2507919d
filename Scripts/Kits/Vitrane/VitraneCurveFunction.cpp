/*
 * Turns a fraction into a position, a rotation or a scale by way of an animation curve. Progress
 * evaluates the curve, and each derived type uses the result to blend from its start value to its
 * end value. The hash helpers reduce those two values to one integer, on which equality rests.
 */
#include "Scripts/Kits/Vitrane/VitraneCurveFunction.h"

#include <cstring>
#include <typeinfo>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Kits/Vitrane/VitraneMath.h"
#include "Scripts/Kits/Vitrane/VitraneLibrary.h"

namespace VitraneToolkit
{
using QuarnEngine::Vector2;

VitraneCurveFunction::VitraneCurveFunction() = default;
VitraneCurveFunction::~VitraneCurveFunction() = default;

// The first key's outgoing and the second's incoming tangent are both 1, so the curve is a
// straight line from 0 to 1: 0.25 gives 0.25. Each call makes a new curve, so editing one does not
// alter another.
scripting::Ref<QuarnEngine::AnimationCurve> VitraneCurveFunction::DefaultCurve()
{
    auto keys = QuarnEngine::KeyframeArray::New(2);
    (*keys)[0] = QuarnEngine::Keyframe(0.0f, 0.0f, 0.0f, 1.0f);
    (*keys)[1] = QuarnEngine::Keyframe(1.0f, 1.0f, 1.0f, 0.0f);
    return scripting::MakeRef<QuarnEngine::AnimationCurve>(keys);
}

// Throws if there is no curve. The curve's result is not limited, so a curve that rises above 1
// carries the blend past the end value.
float VitraneCurveFunction::Progress(float fraction)
{
    if (!curve)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    return curve->Evaluate(VitraneMath::Unit(fraction));
}

int32_t VitraneCurveFunction::GetHashCode() const { return HashOf(0, 0); }

// Equal means the same exact type and the same hash. The type test is needed because translate and
// scale functions compute their hashes in the same way.
bool VitraneCurveFunction::EqualsObject(const scripting::Value& other) const
{
    if (other.GetKind() != scripting::ValueKind::Object)
        return false;
    const auto* that = dynamic_cast<const VitraneCurveFunction*>(other.GetObject());
    return that != nullptr && typeid(*that) == typeid(*this) && that->GetHashCode() == GetHashCode();
}

// Worked in unsigned numbers so that overflow wraps, where signed overflow would be undefined.
// Hashes 1 and 2 give 8993 + 23 + 2 = 9018.
int32_t VitraneCurveFunction::HashOf(int32_t startHash, int32_t endHash)
{
    return static_cast<int32_t>(8993u + 23u * static_cast<uint32_t>(startHash) + static_cast<uint32_t>(endHash));
}

// Copies the bit pattern instead of converting, so 0.25 and 0.5 stay distinct; 0 and -0 differ as
// well.
int32_t VitraneCurveFunction::HashOf(float value)
{
    int32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

int32_t VitraneCurveFunction::HashOf(const Vector2& value)
{
    // The shift makes the order of the parts count: (1, 0) and (0, 1) would otherwise hash alike.
    return static_cast<int32_t>(static_cast<uint32_t>(HashOf(value.x)) ^ (static_cast<uint32_t>(HashOf(value.y)) << 2));
}

VitraneTranslateFunction::~VitraneTranslateFunction() = default;
Vector2 VitraneTranslateFunction::Evaluate(float fraction)
{
    const float t = Progress(fraction);
    return Vector2(startValue.x + t * (endValue.x - startValue.x), startValue.y + t * (endValue.y - startValue.y));
}
int32_t VitraneTranslateFunction::GetHashCode() const { return HashOf(HashOf(startValue), HashOf(endValue)); }

VitraneRotateFunction::~VitraneRotateFunction() = default;
// Blends the angle as a number, not between two rotations, so spans of more than half a turn work:
// from 0 to 720, a progress of 0.5 gives 360.
float VitraneRotateFunction::Angle(float fraction) { return startValue + Progress(fraction) * (endValue - startValue); }
QuarnEngine::Quaternion VitraneRotateFunction::Evaluate(float fraction) { return QuarnEngine::Quaternion::Euler(0.0f, 0.0f, Angle(fraction)); }
int32_t VitraneRotateFunction::GetHashCode() const { return HashOf(HashOf(startValue), HashOf(endValue)); }

VitraneScaleFunction::~VitraneScaleFunction() = default;
QuarnEngine::Vector3 VitraneScaleFunction::Evaluate(float fraction)
{
    const float t = Progress(fraction);
    // Only x and y are blended; z stays 1 so the flat image keeps an invertible transform as long
    // as x and y are not 0.
    return QuarnEngine::Vector3(startValue.x + t * (endValue.x - startValue.x), startValue.y + t * (endValue.y - startValue.y), 1.0f);
}
int32_t VitraneScaleFunction::GetHashCode() const { return HashOf(HashOf(startValue), HashOf(endValue)); }
} // namespace VitraneToolkit

// Evaluate is not registered here, since its return type differs between the derived types.
SCRIPT_REGISTER_DECLARED_CLASS(VitraneToolkit::VitraneCurveFunction, VitraneToolkit::kVitraneLibrary, "VitraneCurveFunction", VITRANE_CURVE_FUNCTION_FIELDS)
{
    using VitraneToolkit::VitraneCurveFunction;
    c.Flags(scripting::kClassSerializable);
    c.Method<&VitraneCurveFunction::GetHashCode>("GetHashCode");
    c.Method<&VitraneCurveFunction::EqualsObject>("Equals");
}

// The type name is also turned into the registered name, so renaming a class changes the name the
// runtime knows it by.
#define VITRANE_REGISTER_CURVE_FUNCTION(Type, FIELDS)                                              \
    SCRIPT_REGISTER_DECLARED_CLASS(VitraneToolkit::Type, VitraneToolkit::kVitraneLibrary, #Type, FIELDS) \
    {                                                                                              \
        c.Base<VitraneToolkit::VitraneCurveFunction>();                                            \
        c.Flags(scripting::kClassSerializable);                                                    \
        c.Method<&VitraneToolkit::Type::Evaluate>("Evaluate");                                     \
    }
VITRANE_REGISTER_CURVE_FUNCTION(VitraneTranslateFunction, VITRANE_TRANSLATE_FUNCTION_FIELDS)
VITRANE_REGISTER_CURVE_FUNCTION(VitraneRotateFunction, VITRANE_ROTATE_FUNCTION_FIELDS)
VITRANE_REGISTER_CURVE_FUNCTION(VitraneScaleFunction, VITRANE_SCALE_FUNCTION_FIELDS)
#undef VITRANE_REGISTER_CURVE_FUNCTION
