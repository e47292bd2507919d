/*
 * Keeps a latch for a requested stop and answers true for damaged player data too, which clearing
 * leaves alone.
 */
#include "Runtime/PlayerLifecycle/PlayerFailureStop.h"

#include "Runtime/PlayerLifecycle/PlayerDataCheck.h"

namespace
{
bool g_PlayerFailureStop = false;
}

void RequestPlayerFailureStop() { g_PlayerFailureStop = true; }
bool IsPlayerFailureStopRequested() { return g_PlayerFailureStop || IsPlayerDataDamaged(); }
void ClearPlayerFailureStop() { g_PlayerFailureStop = false; }
