/*
 * Stores a bar's value as a plain integer and derives the rest on demand: reads go through Clamp,
 * and fractions are worked out from the current limits. Writes convert a fraction back to an
 * integer without clamping, so the stored number can lie outside the range until an Add method
 * settles it. While animated is set the flow reverses, and Update overwrites currentValue from
 * animatedFraction.
 */
#include "Scripts/Kits/Vitrane/VitraneBar.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/AnnotationAttributes.h"
#include "Scripts/Kits/Vitrane/VitraneMath.h"
#include "Scripts/Kits/Vitrane/VitraneLibrary.h"

namespace VitraneToolkit
{
VitraneBar::VitraneBar() = default;
VitraneBar::~VitraneBar() = default;

int32_t VitraneBar::Clamp(int32_t value) const
{
    if (value < minValue)
        return minValue;
    if (value > maxValue)
        return maxValue;
    return value;
}

int32_t VitraneBar::get_Value() const { return Clamp(currentValue); }

float VitraneBar::get_Fraction() const
{
    // Keeps the division below from dividing by zero; it also makes an animated bar with an empty
    // range read 0.
    if (maxValue == minValue)
        return 0.0f;
    float x = animatedFraction;
    if (!animated)
    {
        // The differences in 64 bits: a range spanning more than int32 does not wrap.
        const int64_t offset = static_cast<int64_t>(get_Value()) - minValue;
        const int64_t range = static_cast<int64_t>(maxValue) - minValue;
        x = static_cast<float>(offset) / static_cast<float>(range);
    }
    return VitraneMath::Unit(x);
}

void VitraneBar::set_Fraction(float fraction)
{
    const float range = static_cast<float>(static_cast<int64_t>(maxValue) - minValue);
    currentValue = VitraneMath::RoundToInt(range * VitraneMath::Number(fraction) + static_cast<float>(minValue));
}

void VitraneBar::Update()
{
    if (!animated)
        return;
    const float range = static_cast<float>(static_cast<int64_t>(maxValue) - minValue);
    // Truncates where set_Fraction rounds: over 0..100, a fraction of 0.999 gives 99 here but 100
    // there.
    currentValue = VitraneMath::AddSaturated(minValue, VitraneMath::TruncToInt(VitraneMath::Number(animatedFraction) * range));
}

void VitraneBar::AddFraction(float delta)
{
    set_Fraction(get_Fraction() + delta);
    // Over 0..100, 90 plus a delta of 0.25 first stores 115; this reads back as 1 and stores 100.
    set_Fraction(VitraneMath::Unit(get_Fraction()));
}

void VitraneBar::AddValue(int32_t amount)
{
    // Starts from the clamped value, so a stored 150 in 0..100 with amount -10 gives 90, not 140.
    currentValue = VitraneMath::AddSaturated(get_Value(), amount);
    set_Fraction(VitraneMath::Unit(get_Fraction()));
}
} // namespace VitraneToolkit

SCRIPT_REGISTER_DECLARED_CLASS(VitraneToolkit::VitraneBar, VitraneToolkit::kVitraneLibrary, "VitraneBar", VITRANE_BAR_FIELDS)
{
    using VitraneToolkit::VitraneBar;
    c.Base<QuarnEngine::ScriptBehaviour>();
    // Not symmetric: writing 150 to a 0..100 bar reads back 100.
    c.Property<&VitraneBar::get_Value, &VitraneBar::set_Value>("Value");
    c.Property<&VitraneBar::get_Fraction, &VitraneBar::set_Fraction>("Fraction");
    c.Method<&VitraneBar::Update>("Update");
    c.Method<&VitraneBar::SetValue>("SetValue");
    c.Method<&VitraneBar::SetMin>("SetMin");
    c.Method<&VitraneBar::SetMax>("SetMax");
    c.Method<&VitraneBar::SetFraction>("SetFraction");
    c.Method<&VitraneBar::AddFraction>("AddFraction");
    c.Method<&VitraneBar::AddValue>("AddValue");
}
