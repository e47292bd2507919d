/*
 * Keeps one program-wide pointer; setting another replaces it without deleting the earlier system.
 */
#include "Platform/Shell/GameControllerSystem.h"

namespace
{
GameControllerSystem* g_System = nullptr;
}

void SetGameControllerSystem(GameControllerSystem* system) { g_System = system; }
GameControllerSystem* GetGameControllerSystem() { return g_System; }
