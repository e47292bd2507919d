#include "Scripts/Kits/Tessik/Spans.h"

#include <utility>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Random.h"

namespace Tessik
{
IntSpan::~IntSpan() = default;

int32_t IntSpan::GetRandom(System::Random& random)
{
    if (Max < Min)
        Max = Min;
    // The draw's upper bound is exclusive; one past Max keeps Max reachable. At the top of the
    // integer range that would overflow, so the range is drawn one lower and shifted up (the whole
    // integer range, which no draw of the source covers, then misses its top value).
    if (Max == INT32_MAX)
        return Min == INT32_MIN ? random.Next(Min, Max) : random.Next(Min - 1, Max) + 1;
    return random.Next(Min, Max + 1);
}

int32_t IntSpan::GetRandom(const scripting::Ref<System::Random>& random)
{
    return GetRandom(*random);
}

FloatSpan::~FloatSpan() = default;

float FloatSpan::GetRandom(System::Random& random)
{
    if (Min > Max)
        std::swap(Min, Max);
    return Min + (Max - Min) * static_cast<float>(random.NextDouble());
}

float FloatSpan::GetRandom(const scripting::Ref<System::Random>& random)
{
    return GetRandom(*random);
}
} // namespace Tessik

SCRIPT_REGISTER_DECLARED_CLASS(Tessik::IntSpan, Tessik::kTessikLibrary, "IntSpan", TESSIK_INT_SPAN_FIELDS)
{
    using Tessik::IntSpan;
    c.Flags(scripting::kClassSerializable);
    c.Constructor<int32_t, int32_t>();
    c.Method<static_cast<int32_t (IntSpan::*)(const scripting::Ref<System::Random>&)>(&IntSpan::GetRandom)>("GetRandom");
}

SCRIPT_REGISTER_DECLARED_CLASS(Tessik::FloatSpan, Tessik::kTessikLibrary, "FloatSpan", TESSIK_FLOAT_SPAN_FIELDS)
{
    using Tessik::FloatSpan;
    c.Flags(scripting::kClassSerializable);
    c.Constructor<float, float>();
    c.Method<static_cast<float (FloatSpan::*)(const scripting::Ref<System::Random>&)>(&FloatSpan::GetRandom)>("GetRandom");
}
