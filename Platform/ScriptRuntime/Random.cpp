/*
 * Turns a 64-bit state into pseudo-random numbers and registers the generator with the script
 * runtime. Both constructors only set the state; each draw goes through NextBits, which advances
 * it, so the order of calls decides the sequence. The ranged Next scales a NextDouble result.
 */
#include "Platform/ScriptRuntime/Random.h"

#include <atomic>
#include <chrono>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"

namespace System
{
namespace
{
uint32_t RandomClockSeed()
{
    // The clock alone repeats for generators made within one tick; the counter separates them.
    static std::atomic<uint32_t> s_Made{0};
    const auto ticks = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    const uint32_t made = s_Made.fetch_add(1, std::memory_order_relaxed);
    // The multiplier is odd, so different counter values give different products modulo 2^32.
    return static_cast<uint32_t>(ticks ^ (ticks >> 32)) ^ (made * 0x9E3779B9u);
}
} // namespace

Random::Random() : m_State(RandomClockSeed()) {}

Random::Random(int32_t seed) : m_State(static_cast<uint32_t>(seed)) {}

Random::~Random() = default;

int32_t Random::Next()
{
    for (;;)
    {
        const auto value = static_cast<uint32_t>(NextBits() >> 33);
        // The shift leaves 31 bits, 0 to 2147483647; the top value is drawn again, which keeps the
        // others equally likely.
        if (value != 0x7FFFFFFFu)
            return static_cast<int32_t>(value);
    }
}

int32_t Random::Next(int32_t minValue, int32_t maxValue)
{
    if (minValue > maxValue)
        throw ArgumentOutOfRangeException("minValue", "'minValue' cannot be greater than maxValue.");
    // Widened first: from -2147483648 to 2147483647 the range is 4294967295, too large for
    // int32_t.
    const int64_t range = static_cast<int64_t>(maxValue) - minValue;
    return static_cast<int32_t>(minValue + static_cast<int64_t>(NextDouble() * static_cast<double>(range)));
}

double Random::NextDouble()
{
    // The largest draw is (2^53 - 1) / 2^53, still below 1.
    return static_cast<double>(NextBits() >> 11) / 9007199254740992.0;
}

uint64_t Random::NextBits()
{
    m_State += 0x9E3779B97F4A7C15ull;
    uint64_t z = m_State;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
} // namespace System

SCRIPT_REGISTER_CLASS(System::Random, "corlib.dll", "System", "Random")
{
    c.Constructor<int32_t>();
    c.Method<static_cast<int32_t (System::Random::*)()>(&System::Random::Next)>("Next");
    c.Method<static_cast<int32_t (System::Random::*)(int32_t, int32_t)>(&System::Random::Next)>("Next");
    c.Method<&System::Random::NextDouble>("NextDouble");
}
