#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/Player/LoadOperation.h"
#include "Runtime/Utilities/dynamic_array.h"

// Loads a scene: on the loader thread the assets its preload data lists, the rest of its shared-assets
// file and the level file's objects; on the main thread, once all of that is integrated and activation
// is allowed, the level loader replaces the scene, adds to it, or installs the first scene.
class LoadSceneOperation : public LoadOperation
{
public:
    LoadSceneOperation(const std::string& levelPath, const std::string& sharedAssetsPath, int32_t levelIndex,
                       int32_t mode, bool mustCompleteNextFrame);
    ~LoadSceneOperation() override;

    bool GetAllowSceneActivation() override { return m_AllowSceneActivation.load(); }
    void SetAllowSceneActivation(bool allow) override { m_AllowSceneActivation.store(allow); }
    bool RequiresImmediateCompletion() override { return m_MustCompleteNextFrame; }

    void RunOnLoaderThread() override;
    void FinishOnMainThread() override;

    int32_t GetMode() const { return m_Mode; }
    int32_t GetLevelIndex() const { return m_LevelIndex; }
    const std::string& GetLevelPath() const { return m_LevelPath; }
    const std::string& GetSharedAssetsPath() const { return m_SharedAssetsPath; }
    // The level file could not be read: the scene in place is left as it is.
    bool HasLevelFileError() const { return m_LevelFileError; }

private:
    void ReadPreloadData();
    // The level file's objects this mode reads, and the positions of those that wake with the scene.
    void CollectLevelObjects(std::vector<int64_t>& pathIDs, std::vector<size_t>& awakePositions);
    void CloseLoadedSceneFiles();
    void ReleaseLoadData();

    std::atomic<bool> m_AllowSceneActivation{true};
    dynamic_array<int32_t> m_PreloadList;
    int32_t m_LevelIndex;
    std::string m_LevelPath;
    std::string m_SharedAssetsPath;
    int32_t m_Mode;
    bool m_MustCompleteNextFrame;
    bool m_LevelFileError = false; // loader thread, read on the main thread after the state change
    AwakeFromLoadQueue m_AwakeQueue;
};

// Queues the scene load (and, for a single-scene load, an unused-asset collection behind it); one
// reference for the caller.
LoadSceneOperation* CreateLoadSceneOperation(const std::string& levelPath, const std::string& sharedAssetsPath,
                                             int32_t levelIndex, int32_t mode, bool mustCompleteNextFrame);

// Appends every live game object that is neither loaded from a file nor marked not to be saved (hide
// flag 4): the scene that a single-scene load replaces.
void CollectSceneGameObjects(std::vector<int32_t>& instanceIDs);
