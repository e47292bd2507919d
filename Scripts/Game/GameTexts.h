#pragma once
// The game scripts' fixed texts: log lines, pool and coroutine names, menu labels. Kept in one place
// so that a wording changes once.

namespace Quarn::Game::Texts
{
// Effect lifetime components.
inline constexpr const char* kEffectPoolName = "Effects";
inline constexpr const char* kWatchLoopRoutine = "WatchLoop";
inline constexpr const char* kRestartLoopRoutine = "RestartLoop";
inline constexpr const char* kUnlockEditingMenu = "Unlock editing";
inline constexpr const char* kNoEffectPoolPrefix = "ParticleLifetimeWatcher: no spawn pool is registered under \"";
inline constexpr const char* kNoEffectPoolSuffix = "\"; the effect stays as it is.";

// Effect preload pool.
inline constexpr const char* kSecondPreloadPool = "A second EffectPreloadPool awoke; it replaces the current one.";
inline constexpr const char* kUnregisteredPrefab = "EffectPreloadPool: the prefab \"";
inline constexpr const char* kUnloadUnregisteredPrefab = "EffectPreloadPool cannot unload the prefab \"";
inline constexpr const char* kPrefabIdOpen = "\" (instance ID ";
inline constexpr const char* kPrefabIdClose = ") was never preloaded.";
inline constexpr const char* kExhaustedOpen = "EffectPreloadPool: every copy of \"";
inline constexpr const char* kExhaustedClose = "\" is in use.";
inline constexpr const char* kGrowOpen = "EffectPreloadPool: every copy of \"";
inline constexpr const char* kGrowClose = "\" is in use; one more copy is made.";
inline constexpr const char* kEmptyPrefabOpen = "EffectPreloadPool: the prefab \"";
inline constexpr const char* kEmptyPrefabClose = "\" was preloaded without copies; nothing can be handed out.";
inline constexpr const char* kNoCurrentPreloadPool = "EffectPreloadPool: no pool is current.";
inline constexpr const char* kNullPreloadPrefab = "EffectPreloadPool: no prefab was given.";
inline constexpr const char* kMissingPreloadEntry = "EffectPreloadPool: entry ";
inline constexpr const char* kMissingPreloadPrefab = " of the prefabs is empty; it is skipped.";
inline constexpr const char* kMissingPreloadCount = " of the prefabs has no preload count; it is skipped.";
} // namespace Quarn::Game::Texts
