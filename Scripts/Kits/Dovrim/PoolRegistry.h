#pragma once
#include <map>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Dictionary.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Kits/Dovrim/InstanceHooks.h"

namespace ObjectPool
{
class SpawnPool;

// The spawn pools by name (exact, case-sensitive), read-only to everyone but the pools themselves:
// a pool registers at the end of its wake step and unregisters in its teardown. Code that waits for
// a pool of a name adds a created callback, which fires every time a pool registers under that name.
// Main thread only.
class PoolRegistry final : public scripting::ScriptObject
{
public:
    using PoolMap = scripting::Dictionary<std::string, scripting::Ref<SpawnPool>>;
    // An entry emptied by removals stays, holding null.
    using CallbackMap = std::map<std::string, scripting::Ref<PoolCreatedCallback>>;

    PoolRegistry();
    ~PoolRegistry() override;

    // A new object named poolName + "Pool" carrying a new pool; registered unless the name was taken.
    scripting::Ref<SpawnPool> Create(const std::string& poolName);
    // A new pool on the owner, named by the requested name for the duration of its wake; none when
    // CheckPoolName refuses the name. The owner keeps its own name.
    scripting::Ref<SpawnPool> Create(const std::string& poolName, const scripting::Ref<QuarnEngine::GameObject>& owner);
    // False (and an info line) when a pool of the cleaned name exists.
    bool CheckPoolName(const std::string& poolName);
    // Destroys the pool's game object later in the frame; the pool leaves the registry then.
    bool Destroy(const std::string& poolName);
    // Destroys every pool component and empties the registry at once.
    void DestroyAll();

    void AddCreatedCallback(const std::string& poolName, const scripting::Ref<PoolCreatedCallback>& callback);
    // A name without entry raises KeyNotFoundException.
    void RemoveCreatedCallback(const std::string& poolName, const scripting::Ref<PoolCreatedCallback>& callback);

    // Called by the pools themselves.
    void Register(const scripting::Ref<SpawnPool>& pool);
    bool Unregister(const scripting::Ref<SpawnPool>& pool);

    // Read access.
    int32_t get_Count() const { return pools->Count(); }
    bool Contains(const std::string& poolName) const;
    bool TryGet(const std::string& poolName, scripting::Ref<SpawnPool>& pool) const;
    // An unregistered name raises KeyNotFoundException naming it and listing the registry.
    scripting::Ref<SpawnPool> Get(const std::string& poolName) const;
    std::vector<scripting::KeyValuePair<std::string, scripting::Ref<SpawnPool>>> Entries() const { return pools->Entries(); }
    bool get_IsReadOnly() const { return true; }
    std::string ToString() const;

    // The changing members of a map: each raises NotImplementedException.
    void Add(const std::string& poolName, const scripting::Ref<SpawnPool>& pool);
    bool Remove(const std::string& poolName);
    void Set(const std::string& poolName, const scripting::Ref<SpawnPool>& pool);
    void Clear();
    bool ContainsPair(const std::string& poolName, const scripting::Ref<SpawnPool>& pool) const;
    void CopyTo(const scripting::Ref<scripting::Array<scripting::Ref<SpawnPool>>>& array, int32_t index) const;
    std::vector<std::string> Keys() const;
    std::vector<scripting::Ref<SpawnPool>> Values() const;

    const CallbackMap& GetCreatedCallbacks() const { return createdCallbacks; }

private:
    CallbackMap createdCallbacks;
    scripting::Ref<PoolMap> pools;
};

// The kit's static entry point: Dovrim::Pools() is the one registry, made on first use.
class Dovrim final : public scripting::ScriptObject
{
public:
    static const scripting::Ref<PoolRegistry>& Pools();
};

// The names joined with the kit's separator inside its format text; shared by the registry and the
// prefab dictionary.
std::string FormatNames(const std::vector<std::string>& names);
// A group's name with every "Pool" and then every "(Clone)" taken out.
std::string PoolNameFromGroupName(const std::string& groupName);
// Logs through the script log with no context object: 0 info, 1 warning, 2 error.
void PoolLog(int32_t level, const std::string& text);
// Raises NotImplementedException with the message.
[[noreturn]] void RefuseChange(const char* message);
} // namespace ObjectPool
