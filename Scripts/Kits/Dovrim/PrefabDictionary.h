#pragma once
#include <string>
#include <utility>
#include <vector>

#include "Platform/ScriptRuntime/Dictionary.h"
#include "Scripts/Engine/Transform.h"

namespace ObjectPool
{
using PrefabMap = scripting::Dictionary<std::string, scripting::Ref<QuarnEngine::Transform>>;

// A live, read-only view of a prefab dictionary's map: every call reads the map as it is then, so a
// view a caller keeps shows later additions, removals and clearing. Changing the map while ForEach
// walks it raises InvalidOperationException, as the map's own enumeration does.
template<class Item>
class PrefabMapView final : public scripting::ScriptObject
{
public:
    using Select = Item (*)(const std::string& name, const scripting::Ref<QuarnEngine::Transform>& prefab);
    PrefabMapView(scripting::Ref<PrefabMap> map, Select select) : m_Map(std::move(map)), m_Select(select) {}

    int32_t get_Count() const { return m_Map->Count(); }
    // Each item in the map's order.
    template<class Function>
    void ForEach(Function&& function) const
    {
        m_Map->ForEach([&](const std::string& name, const scripting::Ref<QuarnEngine::Transform>& prefab) { function(m_Select(name, prefab)); });
    }
    // The items the map holds now, in its order.
    std::vector<Item> Items() const
    {
        std::vector<Item> items;
        ForEach([&](const Item& item) { items.push_back(item); });
        return items;
    }

private:
    scripting::Ref<PrefabMap> m_Map;
    Select m_Select;
};

// A spawn pool's prefabs by name (exact, case-sensitive), filled as the pool makes prefab pools.
// Read-only to everyone else: its changing map members raise NotImplementedException.
class PrefabDictionary final : public scripting::ScriptObject
{
public:
    using PrefabEntry = scripting::KeyValuePair<std::string, scripting::Ref<QuarnEngine::Transform>>;
    using NameView = PrefabMapView<std::string>;
    using PrefabView = PrefabMapView<scripting::Ref<QuarnEngine::Transform>>;
    using EntryView = PrefabMapView<PrefabEntry>;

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
    // The names, the prefabs and the (name, prefab) pairs, as live views of the map.
    const scripting::Ref<NameView>& Names() const { return names; }
    const scripting::Ref<PrefabView>& Prefabs() const { return prefabViews; }
    const scripting::Ref<EntryView>& Entries() const { return entries; }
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
    scripting::Ref<NameView> names;
    scripting::Ref<PrefabView> prefabViews;
    scripting::Ref<EntryView> entries;
};
} // namespace ObjectPool
