/*
 * Keeps one hook table and hands it out by reference.
 */
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"

namespace
{
PlayerLoopHooks g_PlayerLoopHooks;
}

PlayerLoopHooks& GetPlayerLoopHooks() { return g_PlayerLoopHooks; }
