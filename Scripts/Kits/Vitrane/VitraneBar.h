#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace VitraneToolkit
{
#define VITRANE_BAR_FIELDS(FIELD)                                                                                   \
    FIELD(public, int32_t, currentValue, 50, .Attr<QuarnEngine::FormerlySerializedAsAttribute>("valueCurrent"))     \
    FIELD(public, int32_t, minValue, 0)                                                                             \
    FIELD(public, int32_t, maxValue, 100)                                                                           \
    FIELD(public, bool, animated, false)                                                                            \
    FIELD(public, float, animatedFraction, 0.0f)

// The value a bar shows: an integer stored as last set (unclamped) and clamped into minValue..maxValue
// when read, and its fraction of the range for the renderers. While animated is set (an animation clip
// drives animatedFraction), every frame turns the fraction back into the value. Nothing ties the fields
// together: the minimum may exceed the maximum, and the clamp then tests the minimum first.
class VitraneBar final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(VitraneBar, VITRANE_BAR_FIELDS);
    VitraneBar();
    ~VitraneBar() override;

    int32_t get_Value() const;
    void set_Value(int32_t value) { currentValue = value; }
    // 0 for an empty range; otherwise the value's (or, animated, animatedFraction's) place in the range,
    // clamped to 0..1.
    float get_Fraction() const;
    // minValue + range x fraction, rounded halves away from zero and saturated to int32 (NaN counts as
    // 0), stored unclamped.
    void set_Fraction(float fraction);
    void Update();
    void SetValue(int32_t value) { set_Value(value); }
    void SetMin(int32_t value) { minValue = value; }
    void SetMax(int32_t value) { maxValue = value; }
    void SetFraction(float fraction) { set_Fraction(fraction); }
    // Both end on the range's grid and inside it: the sum is written, then the fraction read back
    // (clamped) and written again.
    void AddFraction(float delta);
    void AddValue(int32_t amount);

    // The clamp every read uses: below the minimum gives the minimum, else above the maximum gives the
    // maximum.
    int32_t Clamp(int32_t value) const;
};
} // namespace VitraneToolkit
