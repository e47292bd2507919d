/*
 * Passes each request for a random value to the native generator through a slot of its own.
 * Scalars come back as return values, while vectors are written by the native into a local that is
 * then converted to the script type. No state but the slots is kept here, so the order of calls
 * alone decides which value a caller sees after seeding.
 */
#include "Scripts/Engine/Random.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Runtime/Bindings/MathBindings.h"
#include "Scripts/Engine/Internal/ValueTypeSupport.h"

namespace QuarnEngine
{
void Random::set_seed(int32_t seed)
{
    static scripting::InternalCallSlot<math_bindings::RandomSetSeed> s_Call("QuarnEngine.Random::set_seed(System.Int32)");
    s_Call.Get()(seed);
}

float Random::get_value()
{
    static scripting::InternalCallSlot<math_bindings::RandomGetValue> s_Call("QuarnEngine.Random::get_value()");
    return s_Call.Get()();
}

// The argument types choose the overload: Range(0, 3) draws an integer from 0, 1 and 2, while
// Range(0.0f, 3.0f) draws a float that may be 3. Mixing an int with a float is ambiguous and does
// not compile.
float Random::Range(float min, float max)
{
    static scripting::InternalCallSlot<math_bindings::RandomRangeFloat> s_Call("QuarnEngine.Random::Range(System.Single,System.Single)");
    return s_Call.Get()(min, max);
}

int32_t Random::Range(int32_t min, int32_t max)
{
    // The integer form reaches native code under another name, RandomRangeInt, so the signature
    // text lives there.
    return RandomRangeInt(min, max);
}

int32_t Random::RandomRangeInt(int32_t min, int32_t max)
{
    static scripting::InternalCallSlot<math_bindings::RandomRangeInt> s_Call("QuarnEngine.Random::RandomRangeInt(System.Int32,System.Int32)");
    return s_Call.Get()(min, max);
}

Vector3 Random::get_insideUnitSphere()
{
    static scripting::InternalCallSlot<math_bindings::RandomVector3> s_Call(
        "QuarnEngine.Random::INTERNAL_get_insideUnitSphere(QuarnEngine.Vector3&)");
    // Out parameter: the native fills this local through its address, and the zeros are only its
    // starting value.
    Vector3f point(0.0f, 0.0f, 0.0f);
    s_Call.Get()(&point);
    return detail::AsNative<Vector3>(point);
}

Vector3 Random::get_onUnitSphere()
{
    static scripting::InternalCallSlot<math_bindings::RandomVector3> s_Call("QuarnEngine.Random::INTERNAL_get_onUnitSphere(QuarnEngine.Vector3&)");
    Vector3f point(0.0f, 0.0f, 0.0f);
    s_Call.Get()(&point);
    return detail::AsNative<Vector3>(point);
}

Vector2 Random::get_randomUnitCircle()
{
    static scripting::InternalCallSlot<math_bindings::RandomVector2> s_Call("QuarnEngine.Random::GetRandomUnitCircle(QuarnEngine.Vector2&)");
    Vector2f point(0.0f, 0.0f);
    s_Call.Get()(&point);
    return detail::AsNative<Vector2>(point);
}
} // namespace QuarnEngine

using QuarnEngine::Random;

SCRIPT_REGISTER_CLASS(Random, "QuarnEngine.dll", "QuarnEngine", "Random")
{
    // Registered as a plain method rather than as a property, since there is no getter to pair it
    // with.
    c.Method<&Random::set_seed>("set_seed");
    c.Property<&Random::get_value>("value");
    c.Method<static_cast<float (*)(float, float)>(&Random::Range)>("Range");
    c.Method<static_cast<int32_t (*)(int32_t, int32_t)>(&Random::Range)>("Range");
    c.Method<&Random::RandomRangeInt>("RandomRangeInt", scripting::kMethodPrivate);
    c.Property<&Random::get_insideUnitSphere>("insideUnitSphere").Property<&Random::get_onUnitSphere>("onUnitSphere");
    c.Property<&Random::get_randomUnitCircle>("randomUnitCircle");
}
