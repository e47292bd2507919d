#pragma once
#include <cstdint>
#include <string>

#include "Runtime/Utilities/dynamic_array.h"

class AwakeFromLoadQueue;
class Object;

// The level now loaded. One per process, made by the start-up pass and destroyed by the clean-up pass.
struct CurrentLevel
{
    CurrentLevel();

    int32_t levelIndex;       // build index; -1 before the first scene and for a scene from a bundle
    std::string levelPath;    // the level file
    dynamic_array<int32_t> keepAcrossLoads; // instance IDs that survive single-scene loads
    bool fromAssetBundle;
    std::string loadedBundleSceneName;
    std::string pendingBundleSceneName; // a bundle scene whose load was asked for
};

// Null before the start-up pass and after the clean-up pass.
CurrentLevel* GetCurrentLevel();

// Load modes of a scene load.
enum LevelLoadMode : int32_t
{
    kLoadSingleScene = 0,
    kLoadAdditiveScene = 1,
    kLoadMainData = 2,
};

// The level file, shared-assets file and build index of a level named by scripts: an open bundle scene
// of that name (index -1 only), else a scene of the build settings whose level file exists. False, with
// an error naming the level, when neither is; nothing is changed then.
bool ResolveLevelLoad(const std::string& name, int32_t index, std::string& levelPath, std::string& sharedAssetsPath,
                      int32_t& resolvedIndex);
// An open asset bundle holds a scene of that name.
bool IsStreamedSceneAvailable(const std::string& name);
// Forgets the kept objects and the bundle scene and records the index.
void ResetCurrentLevel(int32_t index);
// The object survives single-scene loads (null appends 0, which is dropped at the next load).
void KeepAcrossLevelLoads(Object* object);

// The main-thread half of the three load modes, given the objects the loader thread collected.
void LoadLevelOnMainThread(int32_t index, const std::string& path, AwakeFromLoadQueue& queue);
void IntegrateAdditiveScene(const std::string& path, AwakeFromLoadQueue& queue, int32_t mode);
void IntegrateMainData(AwakeFromLoadQueue& queue);
// What follows every single-scene load once its objects are awake.
void AfterLevelLoad();
// Destroys the scene's game objects and level managers; prints the time it took.
void DestroyWorld();

bool IsLoadingLevel();
int32_t GetLoadedLevelIndex();
std::string GetLoadedLevelName();
int32_t GetLevelCount();
