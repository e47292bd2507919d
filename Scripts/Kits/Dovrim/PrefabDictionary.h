#pragma once
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Dictionary.h"
#include "Scripts/Engine/Transform.h"

namespace ObjectPool
{
// A spawn pool's prefabs by name (exact, case-sensitive), filled as the pool makes prefab pools.
// Read-only to everyone else: its changing map members raise NotImplementedException.
class PrefabDictionary final : public scripting::ScriptObject
{
public:
    using PrefabMap = scripting::Dictionary<std::string, scripting::Ref<QuarnEngine::Transform>>;

    PrefabDictionary();
    ~PrefabDictionary() override;

    // For the spawn pool. A name already present raises the map's duplicate-key ArgumentException.
    void AddPrefab(const std::string& prefabName, const scripting::Ref<QuarnEngine::Transform>& prefab);
    bool RemovePrefab(const std::string& prefabName);
    void ClearAll();

    int32_t get_Count() const { return prefabs->Count(); }
    bool Contains(const std::string& prefabName) const;
    bool TryGet(const std::string& prefabName, scripting::Ref<QuarnEngine::Transform>& prefab) const;
    // A missing name raises KeyNotFoundException naming it and listing the names.
    scripting::Ref<QuarnEngine::Transform> Get(const std::string& prefabName) const;
    std::vector<std::string> Names() const { return prefabs->Keys(); }
    std::vector<scripting::Ref<QuarnEngine::Transform>> Prefabs() const { return prefabs->Values(); }
    std::vector<scripting::KeyValuePair<std::string, scripting::Ref<QuarnEngine::Transform>>> Entries() const { return prefabs->Entries(); }
    bool get_IsReadOnly() const { return true; }
    std::string ToString() const;

    // The changing members of a map: each raises NotImplementedException.
    void Add(const std::string& prefabName, const scripting::Ref<QuarnEngine::Transform>& prefab);
    bool Remove(const std::string& prefabName);
    void Set(const std::string& prefabName, const scripting::Ref<QuarnEngine::Transform>& prefab);
    void Clear();
    bool ContainsPair(const std::string& prefabName, const scripting::Ref<QuarnEngine::Transform>& prefab) const;
    void CopyTo(const scripting::Ref<scripting::Array<scripting::Ref<QuarnEngine::Transform>>>& array, int32_t index) const;

private:
    scripting::Ref<PrefabMap> prefabs;
};
} // namespace ObjectPool
