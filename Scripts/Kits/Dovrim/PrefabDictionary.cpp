/*
 * Keeps a spawn pool's prefabs in one map with three live views over it. AddPrefab, RemovePrefab
 * and ClearAll change that map on the spawn pool's behalf, the lookups read it, and the general
 * map members refuse with an exception. The views hold the same map object, so a change shows in
 * them at once.
 */
#include "Scripts/Kits/Dovrim/PrefabDictionary.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Kits/Dovrim/DovrimLibrary.h"
#include "Scripts/Kits/Dovrim/Internal/DovrimTexts.h"
#include "Scripts/Kits/Dovrim/PoolRegistry.h"
#include "Scripts/Kits/Dovrim/SpawnPool.h"

namespace ObjectPool
{
// The map must stay declared before the views, because members are initialised in declaration
// order and each view takes its reference from it. The lambdas capture nothing, which is what lets
// them convert to the view's plain function pointer.
PrefabDictionary::PrefabDictionary()
    : prefabs(PrefabMap::New()),
      names(scripting::MakeRef<NameView>(prefabs, [](const std::string& name, const scripting::Ref<QuarnEngine::Transform>&) { return name; })),
      prefabViews(scripting::MakeRef<PrefabView>(prefabs, [](const std::string&, const scripting::Ref<QuarnEngine::Transform>& prefab) {
          return prefab;
      })),
      entries(scripting::MakeRef<EntryView>(prefabs, [](const std::string& name, const scripting::Ref<QuarnEngine::Transform>& prefab) {
          return PrefabEntry{name, prefab};
      }))
{
}
PrefabDictionary::~PrefabDictionary() = default;

void PrefabDictionary::AddPrefab(const std::string& prefabName, const scripting::Ref<QuarnEngine::Transform>& prefab)
{
    prefabs->Add(prefabName, prefab);
}

bool PrefabDictionary::RemovePrefab(const std::string& prefabName)
{
    return prefabs->Remove(prefabName);
}

// Empties the map in place. Putting a new map here instead would leave the views, and callers who
// keep one, reading the old map.
void PrefabDictionary::ClearAll()
{
    prefabs->Clear();
}

bool PrefabDictionary::Contains(const std::string& prefabName) const
{
    return prefabs->ContainsKey(prefabName);
}

bool PrefabDictionary::TryGet(const std::string& prefabName, scripting::Ref<QuarnEngine::Transform>& prefab) const
{
    return prefabs->TryGetValue(prefabName, prefab);
}

// Goes through TryGetValue rather than the map's own indexing, so that the exception can list the
// names present.
scripting::Ref<QuarnEngine::Transform> PrefabDictionary::Get(const std::string& prefabName) const
{
    scripting::Ref<QuarnEngine::Transform> prefab;
    if (!prefabs->TryGetValue(prefabName, prefab))
        throw System::Collections::Generic::KeyNotFoundException("No prefab named \"" + prefabName + "\" has a prefab pool. Prefabs: " + ToString());
    return prefab;
}

std::string PrefabDictionary::ToString() const
{
    return FormatNames(prefabs->Keys());
}

// RefuseChange never returns, so the members with a bool result need no return statement.
void PrefabDictionary::Add(const std::string&, const scripting::Ref<QuarnEngine::Transform>&) { RefuseChange(Texts::kReadOnlyMap); }
bool PrefabDictionary::Remove(const std::string&) { RefuseChange(Texts::kReadOnlyMap); }
void PrefabDictionary::Set(const std::string&, const scripting::Ref<QuarnEngine::Transform>&) { RefuseChange(Texts::kReadOnlySet); }
void PrefabDictionary::Clear() { RefuseChange(Texts::kReadOnlyMap); }
// Only reads by its signature, yet is refused like the changing members; Contains and TryGet are
// the lookups that answer.
bool PrefabDictionary::ContainsPair(const std::string&, const scripting::Ref<QuarnEngine::Transform>&) const { RefuseChange(Texts::kReadOnlyMap); }
void PrefabDictionary::CopyTo(const scripting::Ref<scripting::Array<scripting::Ref<QuarnEngine::Transform>>>&, int32_t) const
{
    RefuseChange(Texts::kReadOnlyMap);
}
} // namespace ObjectPool

SCRIPT_REGISTER_CLASS(ObjectPool::PrefabDictionary, ObjectPool::kObjectPoolLibrary.assembly, ObjectPool::kObjectPoolLibrary.nameSpace,
                      "PrefabDictionary")
{
    using ObjectPool::PrefabDictionary;
    // Only reading members are registered; the refusing ones and the spawn pool's own three are
    // left out.
    c.Property<&PrefabDictionary::get_Count>("Count");
    c.Property<&PrefabDictionary::get_IsReadOnly>("IsReadOnly");
    c.Method<&PrefabDictionary::Contains>("Contains");
    c.Method<&PrefabDictionary::Get>("Get");
    c.Method<&PrefabDictionary::ToString>("ToString");
}
