#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/TransferUtility.h"

namespace scripting
{
class ScriptClass;
class ScriptObject;
template<class T>
class Ref;
}

// One asset of the resource folders and the objects it depends on, in stored order.
struct ResourceManager_Dependency
{
    PPtr<Object> m_Object;
    std::vector<PPtr<Object>> m_Dependencies;

    static const char* GetTypeString() { return "ResourceManager_Dependency"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Object, "m_Object");
        transfer.Transfer(m_Dependencies, "m_Dependencies");
    }
};

// The assets scripts load by path (global manager slot 12): for every asset of the build's resource
// folders its lower-case path without extension and a reference, and the objects each depends on.
// Read with the global managers and never changed afterwards, so lookups take no lock. Entries are
// references only: they do not keep their assets loaded. Main thread.
class ResourceManager : public GlobalGameManager
{
    QUARN_DECLARE_OBJECT_CLASS(ResourceManager, GlobalGameManager)
    DECLARE_TRANSFER_PASSES(override)

    // Paths compared byte by byte; entries of one path keep the order in which they were read.
    using Container = std::multimap<std::string, PPtr<Object>>;
    using Range = std::pair<Container::const_iterator, Container::const_iterator>;

    explicit ResourceManager(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~ResourceManager() override;

    bool AssetFlag() const override { return true; }

    // The entries whose path equals the path with ASCII letters lowered, in container order.
    Range FindPath(const std::string& path) const;
    Range AllEntries() const { return {m_Container.begin(), m_Container.end()}; }

    // Loads what the object depends on: every script class first, then everything, each dependency
    // before its own dependencies. The object itself is not loaded. Cycles end.
    void PreloadDependencies(int32_t instanceID) const;
    // Appends the object, then its dependencies depth first, each once.
    void CollectDependencies(int32_t instanceID, std::vector<int32_t>& list) const;
    // Orders the dependency records by their object's instance ID, for the binary search.
    void SortDependentAssets();

    // What a lookup gives for a resolved entry: the object itself, something it holds (a game object's
    // component), or null when the entry does not match.
    using Match = Object* (*)(Object* object, void* userData);
    // The entries of the path (without case) in container order: each one whose object resolves has its
    // dependencies loaded first (scripts first), then the first match is given. Null when none matches.
    Object* LoadResource(const std::string& path, Match match, void* userData) const;
    // Every entry in the folder (the folder itself, what lies below it, everything for the empty
    // folder), in container order, loaded as above; the matches in that order.
    std::vector<Object*> LoadAllResources(const std::string& folder, Match match, void* userData) const;

    // The object's dependency record, or null when it has none.
    const ResourceManager_Dependency* FindDependencies(int32_t instanceID) const;

    void AddEntry(const std::string& path, int32_t instanceID) { m_Container.emplace(path, PPtr<Object>(instanceID)); }
    void AddDependencies(const ResourceManager_Dependency& record) { m_DependentAssets.push_back(record); }

private:
    template<class Visit>
    void WalkDependencies(int32_t instanceID, Visit visit) const;

    Container m_Container;
    std::vector<ResourceManager_Dependency> m_DependentAssets;
};

// The resource manager of global manager slot 12, or null.
ResourceManager* GetResourceManager();

// The script API's loads by path. A null path stands for the null script string; a type matches an
// object whose script object is of the type or derives from it (interfaces count), and else a game
// object's first component of the type.
// The first match at the path (any letter case), or null. A null type raises
// System.NullReferenceException "(null)"; a null path reads as the empty path.
scripting::ScriptObject* LoadResourceForScript(const char* path, const scripting::ScriptClass* type);
// A new array of the type (of its nearest base with an array class when the scripts use none of the
// type) with every match in the folder, in path order. A null path raises
// System.ArgumentException "Input path is null.", then a null type System.NullReferenceException "(null)".
scripting::Ref<scripting::ScriptObject> LoadAllResourcesForScript(const char* path, const scripting::ScriptClass* type);
// Starts loading the resources of the path (every resource for the empty path) with their dependencies
// and answers a new QuarnEngine.ResourceRequest holding the operation, the path and the type; null when
// that class is not known.
scripting::Ref<scripting::ScriptObject> LoadResourceAsyncForScript(const char* path, const scripting::ScriptClass* type);
