#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/Value.h"
#include "Scripts/Engine/AnimationCurve.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"

namespace VitraneToolkit
{
#define VITRANE_CURVE_FUNCTION_FIELDS(FIELD) FIELD(public, scripting::Ref<QuarnEngine::AnimationCurve>, curve, VitraneCurveFunction::DefaultCurve())

// A curve from a bar fraction to a parameter of the transform renderers: the curve is read at the
// fraction clamped to 0..1 (its result is not clamped, so a curve may overshoot), and the result t
// moves the parameter from startValue to endValue. Two functions are equal when they are of the same
// class and have the same hash code, which only the start and end values enter (never the curve).
class VitraneCurveFunction : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(VitraneCurveFunction, VITRANE_CURVE_FUNCTION_FIELDS);
    VitraneCurveFunction();
    ~VitraneCurveFunction() override;

    // A straight line from (0, 0) to (1, 1): keys (0, 0, 0, 1) and (1, 1, 1, 0).
    static scripting::Ref<QuarnEngine::AnimationCurve> DefaultCurve();
    // t for the fraction.
    float Progress(float fraction);
    // The base has no values: 8993 + 23 x 0 + 0.
    virtual int32_t GetHashCode() const;
    bool EqualsObject(const scripting::Value& other) const;

protected:
    // 8993 + 23 x the start's hash + the end's hash, wrapping.
    static int32_t HashOf(int32_t startHash, int32_t endHash);
    static int32_t HashOf(float value);
    // hash(x) XOR (hash(y) << 2).
    static int32_t HashOf(const QuarnEngine::Vector2& value);
};

#define VITRANE_TRANSLATE_FUNCTION_FIELDS(FIELD)          \
    FIELD(public, QuarnEngine::Vector2, startValue, )     \
    FIELD(public, QuarnEngine::Vector2, endValue, )

class VitraneTranslateFunction final : public VitraneCurveFunction
{
    SCRIPT_DECLARE_FIELDS(VitraneTranslateFunction, VITRANE_TRANSLATE_FUNCTION_FIELDS);
    ~VitraneTranslateFunction() override;
    QuarnEngine::Vector2 Evaluate(float fraction);
    int32_t GetHashCode() const override;
};

#define VITRANE_ROTATE_FUNCTION_FIELDS(FIELD)     \
    FIELD(public, float, startValue, 0.0f)        \
    FIELD(public, float, endValue, 0.0f)

// Angles in degrees about the z axis.
class VitraneRotateFunction final : public VitraneCurveFunction
{
    SCRIPT_DECLARE_FIELDS(VitraneRotateFunction, VITRANE_ROTATE_FUNCTION_FIELDS);
    ~VitraneRotateFunction() override;
    QuarnEngine::Quaternion Evaluate(float fraction);
    // The angle the rotation is made from.
    float Angle(float fraction);
    int32_t GetHashCode() const override;
};

#define VITRANE_SCALE_FUNCTION_FIELDS(FIELD)                                                  \
    FIELD(public, QuarnEngine::Vector2, startValue, (QuarnEngine::Vector2(1.0f, 1.0f)))       \
    FIELD(public, QuarnEngine::Vector2, endValue, (QuarnEngine::Vector2(1.0f, 1.0f)))

// The scale as (x, y, 1).
class VitraneScaleFunction final : public VitraneCurveFunction
{
    SCRIPT_DECLARE_FIELDS(VitraneScaleFunction, VITRANE_SCALE_FUNCTION_FIELDS);
    ~VitraneScaleFunction() override;
    QuarnEngine::Vector3 Evaluate(float fraction);
    int32_t GetHashCode() const override;
};
} // namespace VitraneToolkit
