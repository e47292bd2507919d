#pragma once
#include "Platform/ScriptRuntime/DeclaredFields.h"

namespace ObjectPool
{
// The assembly and namespace the kit's classes register under; stored scenes name them by it. The
// state machine's list of stored libraries spells the same texts.
inline constexpr scripting::ScriptLibrary kObjectPoolLibrary{"Quarn.Kits.ObjectPool.dll", "Quarn.Kits.ObjectPool"};
// The messages broadcast to a pooled instance and all its descendants, with the spawn pool as the
// argument, when it is taken from its pool and when it goes back; components that answer them name
// their methods so.
inline constexpr const char* kSpawnedMessageName = "OnSpawnedFromPool";
inline constexpr const char* kDespawnedMessageName = "OnDespawnedToPool";
} // namespace ObjectPool
