/*
 * Holds the one environment; setting it copies over the values earlier references see.
 */
#include "Runtime/Core/PlayEnvironment.h"

namespace
{
PlayEnvironment g_PlayEnvironment;
}

const PlayEnvironment& GetPlayEnvironment() { return g_PlayEnvironment; }
void SetPlayEnvironment(const PlayEnvironment& environment) { g_PlayEnvironment = environment; }
