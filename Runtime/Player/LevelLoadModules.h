#pragma once
#include <string>

// The steps of a level load that belong to modules outside the player's own code: each module stores
// its function here when it starts and clears it when it stops. An empty slot is a module this build
// does not have, and the level loader passes over it.
struct LevelLoadModules
{
    // Loader thread, at the start of every scene read: the procedural-material system's loading
    // generation moves on.
    void (*advanceProceduralLoadingGeneration)() = nullptr;
    // Main thread: whether the procedural-material system has no work of the current loading
    // generation left; a load operation completes only then.
    bool (*proceduralLoadingIdle)() = nullptr;
    // Main thread, from the preload manager's step while that work is left: one step of the system
    // (stopping: the preload manager is being stopped, and queued work is dropped).
    void (*proceduralLoadingStep)(bool stopping) = nullptr;
    // The on-screen keyboard is hidden before a single-scene switch.
    void (*hideKeyboard)() = nullptr;
    // The audio module, before the previous scene is destroyed. Empty in the player: the module's
    // step walks a registry of objects that nothing fills.
    void (*audioBeforeUnload)() = nullptr;
    // The temporary render-texture pool frees every texture not used this frame.
    void (*releaseUnusedTemporaryRenderTextures)() = nullptr;
    // Empties the lookup cache that depends on the device's cached render state. Empty in the
    // player: nothing in this build keeps such a cache.
    void (*clearRenderStateLookupCache)() = nullptr;
    // The script runtime's clean-up after a load. Empty in the player: script objects go when their
    // last reference does, so nothing is left to collect.
    void (*scriptRuntimeAfterLoad)() = nullptr;
    // The particle module's renderer step.
    void (*particleRendererStep)() = nullptr;
    // The physics manager's after-load step. Empty in the player: the 3D physics manager has none
    // (its scene is reset on the world-destroyed list).
    void (*physicsAfterLoad)() = nullptr;
    // The quality settings apply the current level again.
    void (*applyQualityLevel)() = nullptr;
    // The global-illumination runtime loads the illumination data of the level file.
    void (*loadIllumination)(const std::string& levelPath) = nullptr;
};

// The process's slots; all empty at start. Main thread, except the loader-thread slot; the procedural
// slots are set before any load starts.
LevelLoadModules& GetLevelLoadModules();
