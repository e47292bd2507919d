/*
 * Keeps one process-wide xorshift state, seeds it from the clock during static initialisation, and
 * offers step functions that work on it or on a caller's own state.
 */
#include "Runtime/Utilities/GlobalRandom.h"

#include <bit>
#include <ctime>

namespace
{
RandomState g_State;

struct SeedAtLoad
{
    SeedAtLoad() { SeedGlobalRandomFromClock(); }
} g_SeedAtLoad;
}

RandomState& GetGlobalRandomState() { return g_State; }

void SeedRandomState(RandomState& state, uint32_t seed)
{
    state.x = seed;
    // The added 1 keeps the state from being all zero, where xorshift would stay forever: seed 0
    // gives y = 1.
    state.y = state.x * 1812433253u + 1u;
    state.z = state.y * 1812433253u + 1u;
    state.w = state.z * 1812433253u + 1u;
}

void SeedGlobalRandomFromClock()
{
    SeedRandomState(g_State, static_cast<uint32_t>(std::time(nullptr)));
}

uint32_t RandomNextWord(RandomState& state)
{
    // Taken from the old x before the words move down one place.
    const uint32_t t = state.x ^ (state.x << 11);
    state.x = state.y;
    state.y = state.z;
    state.z = state.w;
    state.w = state.w ^ (state.w >> 19) ^ t ^ (t >> 8);
    return state.w;
}

float RandomNextFloat(RandomState& state)
{
    // 1.1920930e-7: one unit in the last place above 2^-23, so that 0x7FFFFF maps to exactly 1.
    constexpr float kScale = std::bit_cast<float>(0x34000001u);
    return static_cast<float>(RandomNextWord(state) & 0x7FFFFFu) * kScale;
}
