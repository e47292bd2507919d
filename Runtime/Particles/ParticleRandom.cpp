/*
 * Steps a plain uint32_t counter, which wraps to 0 after its maximum.
 */
#include "Runtime/Particles/ParticleRandom.h"

namespace
{
uint32_t g_ParticleAutoSeed = 4919;
}

uint32_t NextAutoRandomSeed() { return ++g_ParticleAutoSeed; }

void ResetAutoRandomSeedForTests() { g_ParticleAutoSeed = 4919; }
