/*
 * Defines the wording as inline constexpr pointers to string literals, so the files that include
 * it share the constants and no source file has to define them. Longer log lines are split into
 * pieces to be joined around a name or a number, and the spaces, quotes and full stops belong to
 * the pieces. Other strings are templates with numbered places, or names that must equal a
 * spelling used elsewhere. As the pieces are plain const char*, a join with + needs a std::string
 * on one side.
 */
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

// Effect preload pool.
inline constexpr const char* kSecondPreloadPool = "A second EffectPreloadPool awoke; it replaces the current one.";
// Opens a line that goes on with the prefab's name, kPrefabIdOpen, the ID and kPrefabIdClose. For
// a prefab Fire with ID 12 it reads: EffectPreloadPool: the prefab "Fire" (instance ID 12) was
// never preloaded.
inline constexpr const char* kUnregisteredPrefab = "EffectPreloadPool: the prefab \"";
inline constexpr const char* kUnloadUnregisteredPrefab = "EffectPreloadPool cannot unload the prefab \"";
// Begins with the quote that closes the prefab's name, so the opening piece must end with the
// other one.
inline constexpr const char* kPrefabIdOpen = "\" (instance ID ";
inline constexpr const char* kPrefabIdClose = ") was never preloaded.";
inline constexpr const char* kExhaustedOpen = "EffectPreloadPool: every copy of \"";
inline constexpr const char* kExhaustedClose = "\" is in use.";
// The same text as kExhaustedOpen; only the closing piece tells a refused request from one that
// makes another copy, so the two openings and closings must not be mixed.
inline constexpr const char* kGrowOpen = "EffectPreloadPool: every copy of \"";
inline constexpr const char* kGrowClose = "\" is in use; one more copy is made.";
inline constexpr const char* kEmptyPrefabOpen = "EffectPreloadPool: the prefab \"";
inline constexpr const char* kEmptyPrefabClose = "\" was preloaded without copies; nothing can be handed out.";
inline constexpr const char* kNoCurrentPreloadPool = "EffectPreloadPool: no pool is current.";
inline constexpr const char* kNullPreloadPrefab = "EffectPreloadPool: no prefab was given.";
// Takes the entry's number and then one of the two endings below, which bring their own leading
// space: "entry 3 of the prefabs is empty; it is skipped."
inline constexpr const char* kMissingPreloadEntry = "EffectPreloadPool: entry ";
inline constexpr const char* kMissingPreloadPrefab = " of the prefabs is empty; it is skipped.";
inline constexpr const char* kMissingPreloadCount = " of the prefabs has no preload count; it is skipped.";

// Pooled spawners and the pool loggers. The logged pool is the one LoggingInstanceHooks hooks on its
// own and RuntimePoolSpawner spawns its named prefab from.
inline constexpr const char* kRuntimePoolName = "RuntimeRow";
inline constexpr const char* kLoggedPoolName = "Logged";
inline constexpr const char* kLoggedPrefabName = "Marker";
inline constexpr const char* kLoggedInstanceName = "Logged marker";
// The hook prefixes end in a space and are followed by the object's name and kHookSuffix.
inline constexpr const char* kGlobalInstantiatePrefix = "Instantiated by the global hook: ";
inline constexpr const char* kGlobalDestroyPrefix = "Destroyed by the global hook: ";
inline constexpr const char* kPoolInstantiatePrefix = "Instantiated by the pool's own hook: ";
inline constexpr const char* kHookSuffix = ".";
// Equal to kLoggedPoolName but a constant of its own: PoolCreatedLogger waits for this name while
// LoggingInstanceHooks looks up the other, so changing one alone makes them follow different
// pools.
inline constexpr const char* kCreatedPoolName = "Logged";
inline constexpr const char* kPoolCreatedPrefix = "Pool created: ";
// Place {0} takes the name of the object that carries the logger and {1} the pool's name;
// PoolLoggerNotice passes them in this order.
inline constexpr const char* kSpawnNoticeFormat = "{0} was spawned by the pool {1}.";
inline constexpr const char* kDespawnNoticeFormat = "{0} was despawned by the pool {1}.";

// Debug and screen components.
inline constexpr const char* kDebugButtonCaption = "Send a message";
inline constexpr const char* kDebugButtonMessage = "LogFirstMessage";
inline constexpr const char* kDebugFirstLog = "DebugMessageButton: the first message arrived.";
inline constexpr const char* kDebugSecondLog = "DebugMessageButton: the second message arrived.";
inline constexpr const char* kArgumentStartMessage = "OnDemoStarted";
inline constexpr const char* kArgumentIntegerCaption = "Send 100";
inline constexpr const char* kArgumentIntegerMessage = "OnDemoInteger";
inline constexpr const char* kArgumentTextCaption = "Send a text";
inline constexpr const char* kArgumentTextMessage = "OnDemoText";
inline constexpr const char* kArgumentFirstText = "first";
inline constexpr const char* kArgumentSecondText = "second";
inline constexpr const char* kArgumentSeparator = ", ";
inline constexpr const char* kFramesPerSecondNoText = "FramesPerSecondLabel needs a screen text on its object; it switches itself off.";
inline constexpr const char* kFramesPerSecondPrefix = "FPS: ";
// In .NET number formatting F1 means fixed point with one decimal, so 59.94 is shown as 59.9.
inline constexpr const char* kFramesPerSecondFormat = "F1";

// Effect browser.
inline constexpr const char* kPruneSpawnedRoutine = "PruneSpawned";
inline constexpr const char* kBrowserCameraAxis = "Vertical";
inline constexpr const char* kBrowserCounterFormat = "{0} / {1}";
inline constexpr const char* kBrowserCounterNumberFormat = "D";

// Effect showcase panel.
inline constexpr const char* kShowcaseDefaultInterval = "0.3";
// Spelled like the RepeatSpawn method that both showcase classes declare; the compiler does not
// tie the two together.
inline constexpr const char* kRepeatSpawnRoutine = "RepeatSpawn";
// The set is negated: it matches a character that is neither a digit nor a point, such as the "s"
// in "0.3s".
inline constexpr const char* kShowcaseIntervalPattern = "[^0-9.]";
inline constexpr const char* kShowcaseTitle = "Effect:";
inline constexpr const char* kShowcasePrevious = "<";
inline constexpr const char* kShowcaseNext = ">";
inline constexpr const char* kShowcaseHint = "Click the ground to spawn";
inline constexpr const char* kShowcaseOrbitOn = "Orbit: on";
inline constexpr const char* kShowcaseOrbitOff = "Orbit: off";
inline constexpr const char* kShowcaseRepeatOn = "Repeat: on";
inline constexpr const char* kShowcaseRepeatOff = "Repeat: off";
inline constexpr const char* kShowcaseGroundShown = "Floor: on";
inline constexpr const char* kShowcaseGroundHidden = "Floor: off";
inline constexpr const char* kShowcaseSlowOn = "Slow: on";
inline constexpr const char* kShowcaseSlowOff = "Slow: off";
// Effects whose names hold one of these get the alternate ground.
inline constexpr const char* kShowcaseAlternateA = "Water";
inline constexpr const char* kShowcaseAlternateB = "Ice";
// The prefixes of the spawn-height table, in lookup order; the 18th and 19th are whole effect names.
inline constexpr const char* kSpawnHeightPrefixes[24] = {
    "Aura", "Beam", "Blast", "Bolt", "Burst", "Cloud", "Dust", "Ember", "Flame", "Flash", "Glow", "Halo",
    "Lightning", "Mist", "Portal", "Ring", "Shock", "Splash", "Puddle", "Spark", "Smoke", "Swirl", "Tornado", "Wave"};
} // namespace Quarn::Game::Texts
