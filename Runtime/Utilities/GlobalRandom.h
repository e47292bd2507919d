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

// One xorshift-128 step; returns the new w, the output word.
uint32_t RandomNextWord(RandomState& state);
// The low 23 bits of the next output word times the float one step above 2^-23, so that both 0
// and 1 can come out.
float RandomNextFloat(RandomState& state);
