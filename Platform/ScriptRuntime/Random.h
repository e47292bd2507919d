#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"

namespace System
{
// A seedable pseudo-random generator private to its holder, apart from the engine's shared one.
// Equal seeds give equal sequences on every platform: the draws are a 64-bit counter passed
// through a fixed mixing function.
class Random : public scripting::ScriptObject
{
public:
    // Seeded from the clock: two generators made in a row still get different seeds.
    Random();
    explicit Random(int32_t seed);
    ~Random() override;

    // 0 to 2147483646.
    int32_t Next();
    // minValue <= n < maxValue; minValue when the two are equal. A minValue above maxValue raises
    // System.ArgumentOutOfRangeException.
    int32_t Next(int32_t minValue, int32_t maxValue);
    // [0, 1), from 53 random bits.
    double NextDouble();

private:
    uint64_t NextBits();

    uint64_t m_State = 0;
};
} // namespace System
