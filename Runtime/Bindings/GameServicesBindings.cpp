// The game-services bindings' forwarding to the shell's bridge.
#include "Runtime/Bindings/GameServicesBindings.h"

namespace
{
GameCenterBridge* g_GameCenterBridge = nullptr;
} // namespace

void SetGameCenterBridge(GameCenterBridge* bridge) { g_GameCenterBridge = bridge; }
GameCenterBridge* GetGameCenterBridge() { return g_GameCenterBridge; }
