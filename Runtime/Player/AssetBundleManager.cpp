#include "Runtime/Player/AssetBundleManager.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Core/StartupTable.h"
#include "Runtime/Files/PathString.h"
#include "Runtime/Player/ArchivePaths.h"
#include "Runtime/Player/AssetBundle.h"
#include "Runtime/Serialize/PersistentManager.h"

namespace
{
// Order 1: made after the order-0 entries start and destroyed before they are cleaned up.
LabelledStatic<AssetBundleManager> g_AssetBundleManager(kMemResource, "AssetBundle", "AssetBundleManager",
                                                        kCreateInStartupPass, 1);

bool NameBefore(const std::pair<std::string, AssetBundle*>& entry, const std::string& name)
{
    return std::strcmp(entry.first.c_str(), name.c_str()) < 0;
}

// Where an object stands in the loading order.
struct PreloadOrderEntry
{
    int32_t instanceID;
    int32_t fileIndex; // -1: in no file
    int64_t localID;
    int32_t scriptMark; // -1 for scripts, which go first
};

PreloadOrderEntry MakePreloadOrderEntry(PersistentManager* manager, int32_t instanceID)
{
    PreloadOrderEntry entry{instanceID, -1, 0, 0};
    if (manager == nullptr)
        return entry;
    GlobalIdentifier global;
    if (manager->InstanceIDToGlobalIdentifier(instanceID, global))
    {
        entry.fileIndex = global.streamIndex;
        entry.localID = global.pathID;
    }
    if (manager->GetSerializedClassID(instanceID) == ClassIDs::ScriptAsset)
        entry.scriptMark = -1;
    return entry;
}

bool IsStoredScript(PersistentManager* manager, int32_t instanceID)
{
    return manager != nullptr && manager->GetSerializedClassID(instanceID) == ClassIDs::ScriptAsset;
}
}

AssetBundleManager& GetAssetBundleManager() { return g_AssetBundleManager.GetOrCreate(); }

AssetBundleManager* GetAssetBundleManagerPtr() { return g_AssetBundleManager.Get(); }

void AssetBundleManager::RegisterBundle(AssetBundle& bundle)
{
    UnregisterBundle(bundle);
    const std::string& name = bundle.GetAssetBundleName();
    auto it = std::lower_bound(m_Bundles.begin(), m_Bundles.end(), name, &NameBefore);
    if (it != m_Bundles.end() && it->first == name)
        it->second = &bundle;
    else
        m_Bundles.insert(it, {name, &bundle});
}

bool AssetBundleManager::RegisterStreamedScenes(AssetBundle& bundle)
{
    bool entered = false;
    for (const std::string& scene : bundle.GetStreamedSceneNames())
    {
        m_StreamedScenes[scene] = &bundle;
        entered = true;
    }
    return entered;
}

void AssetBundleManager::UnregisterBundle(AssetBundle& bundle)
{
    m_Bundles.erase(std::remove_if(m_Bundles.begin(), m_Bundles.end(), [&](const auto& entry) { return entry.second == &bundle; }),
                    m_Bundles.end());
    for (auto it = m_StreamedScenes.begin(); it != m_StreamedScenes.end();)
        it = it->second == &bundle ? m_StreamedScenes.erase(it) : std::next(it);
}

AssetBundle* AssetBundleManager::FindBundle(const std::string& name) const
{
    auto it = std::lower_bound(m_Bundles.begin(), m_Bundles.end(), name, &NameBefore);
    return it != m_Bundles.end() && it->first == name ? it->second : nullptr;
}

void AssetBundleManager::CollectClosure(const std::vector<std::string>& archiveNames, const std::vector<int32_t>& list,
                                        std::vector<int32_t>& visited) const
{
    // An explicit stack: the chains come from files and may be long.
    struct Frame
    {
        std::vector<int32_t> list;
        const std::vector<std::string>* names;
        size_t next;
    };
    std::set<int32_t> seen;
    std::vector<Frame> stack;
    stack.push_back(Frame{list, &archiveNames, 0});
    while (!stack.empty())
    {
        Frame& top = stack.back();
        if (top.next >= top.list.size())
        {
            stack.pop_back();
            continue;
        }
        const int32_t instanceID = top.list[top.next++];
        const std::vector<std::string>* names = top.names;
        if (!seen.insert(instanceID).second)
            continue;
        for (const std::string& name : *names)
        {
            AssetBundle* bundle = FindBundle(name);
            std::vector<int32_t> found;
            if (bundle != nullptr && bundle->CollectPreloadForAsset(instanceID, found))
            {
                stack.push_back(Frame{std::move(found), &bundle->GetDependencies(), 0}); // top is gone now
                break;
            }
        }
    }
    visited.assign(seen.begin(), seen.end());
}

void AssetBundleManager::ResolvePreloadOrder(const std::vector<std::string>& archiveNames,
                                             std::vector<int32_t>& instanceIDs, bool scriptsOnly) const
{
    if (instanceIDs.empty())
        return;
    PersistentManager* manager = GetPersistentManagerPtr();
    std::vector<int32_t> ids;
    if (archiveNames.empty())
        ids = instanceIDs;
    else
        CollectClosure(archiveNames, instanceIDs, ids);
    std::vector<PreloadOrderEntry> entries;
    entries.reserve(ids.size());
    for (int32_t instanceID : ids)
        if (!scriptsOnly || IsStoredScript(manager, instanceID))
            entries.push_back(MakePreloadOrderEntry(manager, instanceID));
    // Scripts first, then every file front to back.
    std::stable_sort(entries.begin(), entries.end(), [](const PreloadOrderEntry& a, const PreloadOrderEntry& b) {
        if (a.scriptMark != b.scriptMark)
            return a.scriptMark < b.scriptMark;
        if (a.fileIndex != b.fileIndex)
            return a.fileIndex < b.fileIndex;
        return a.localID < b.localID;
    });
    instanceIDs.clear();
    for (const PreloadOrderEntry& entry : entries)
        instanceIDs.push_back(entry.instanceID);
}

std::string AssetBundleManager::GetStreamedScenePath(const std::string& sceneName) const
{
    auto it = m_StreamedScenes.find(sceneName);
    if (it == m_StreamedScenes.end())
        return std::string();
    return JoinPath(ArchiveRootForSource(it->second->GetSourcePath()), "BuildPlayer-" + sceneName);
}
