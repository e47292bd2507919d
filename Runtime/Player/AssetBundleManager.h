#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class AssetBundle;

// The loaded bundles by name, and the scenes streamed from bundles. One per process. Main thread.
class AssetBundleManager
{
public:
    // Enters a bundle under its name; a later bundle of the same name takes the name over.
    void RegisterBundle(AssetBundle& bundle);
    // Enters the scenes of a streamed-scene bundle's source under their names (a later bundle takes
    // a name over); true when it entered any.
    bool RegisterStreamedScenes(AssetBundle& bundle);
    // Removes the bundle wherever it is entered.
    void UnregisterBundle(AssetBundle& bundle);
    // The bundle of exactly this name (case-sensitive), or null.
    AssetBundle* FindBundle(const std::string& name) const;

    // Puts the instance IDs into loading order: scripts first, then by file and by place in the file.
    // With archive names, the dependencies those bundles record for each listed object are added, and
    // theirs in turn. With scriptsOnly only scripts are kept.
    void ResolvePreloadOrder(const std::vector<std::string>& archiveNames, std::vector<int32_t>& instanceIDs,
                             bool scriptsOnly) const;
    // The path of a scene streamed from a bundle; empty when no bundle holds it.
    std::string GetStreamedScenePath(const std::string& sceneName) const;

private:
    void CollectClosure(const std::vector<std::string>& archiveNames, const std::vector<int32_t>& list,
                        std::vector<int32_t>& visited) const;

    std::vector<std::pair<std::string, AssetBundle*>> m_Bundles; // sorted by name with strcmp
    std::map<std::string, AssetBundle*> m_StreamedScenes;
};

// Made by the start-up pass (or on first use), destroyed by the clean-up pass.
AssetBundleManager& GetAssetBundleManager();
// Null when the manager does not exist.
AssetBundleManager* GetAssetBundleManagerPtr();
