#pragma once
#include <cstdint>

// The state behind the script-side random generator: four 32-bit words.
struct RandomState
{
    uint32_t x, y, z, w;
};

RandomState& GetGlobalRandomState();
// Expands one seed word into the four state words (each the previous × 1812433253 + 1).
void SeedRandomState(RandomState& state, uint32_t seed);
// Runs once when the program loads, from the wall clock in whole seconds.
void SeedGlobalRandomFromClock();
