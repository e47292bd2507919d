#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Kits/Tessik/TessikTypes.h"

namespace System
{
class Random;
}

namespace Tessik
{
#define TESSIK_INT_SPAN_FIELDS(FIELD) \
    FIELD(public, int32_t, Min, 0)    \
    FIELD(public, int32_t, Max, 0)

// An inclusive range of integers, drawn with the generation's random source.
class IntSpan final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(IntSpan, TESSIK_INT_SPAN_FIELDS);
    IntSpan() = default;
    IntSpan(int32_t min, int32_t max) : Min(min), Max(max) {}
    ~IntSpan() override;

    // Uniform over [Min, Max]. A Max below Min is first raised to Min, and stays so.
    int32_t GetRandom(System::Random& random);
    int32_t GetRandom(const scripting::Ref<System::Random>& random);
};

#define TESSIK_FLOAT_SPAN_FIELDS(FIELD) \
    FIELD(public, float, Min, 0.0f)     \
    FIELD(public, float, Max, 0.0f)

// A range of floats, drawn with the generation's random source.
class FloatSpan final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(FloatSpan, TESSIK_FLOAT_SPAN_FIELDS);
    FloatSpan() = default;
    FloatSpan(float min, float max) : Min(min), Max(max) {}
    ~FloatSpan() override;

    // Min + (Max - Min) * d with d in [0, 1). A reversed range is first swapped in place.
    float GetRandom(System::Random& random);
    float GetRandom(const scripting::Ref<System::Random>& random);
};

using IntSpanList = scripting::List<scripting::Ref<IntSpan>>;
} // namespace Tessik
