/*
 * Holds the one global random state and seeds it from the clock during static initialisation,
 * before main runs.
 */
#include "Runtime/Misc/GlobalRandom.h"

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
    // Seed 0 gives x = 0 but y = 1, so the words are never all zero.
    state.x = seed;
    state.y = state.x * 1812433253u + 1u;
    state.z = state.y * 1812433253u + 1u;
    state.w = state.z * 1812433253u + 1u;
}

void SeedGlobalRandomFromClock()
{
    SeedRandomState(g_State, static_cast<uint32_t>(std::time(nullptr)));
}
