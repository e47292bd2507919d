#pragma once
#include <cstdint>
#include <set>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/Dictionary.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace Quarn::Game
{
using EffectCopyList = scripting::List<scripting::Ref<QuarnEngine::GameObject>>;
using EffectCopiesByPrefab = scripting::Dictionary<int32_t, scripting::Ref<EffectCopyList>>;
using EffectIndexByPrefab = scripting::Dictionary<int32_t, int32_t>;

#define EFFECT_PRELOAD_POOL_FIELDS(FIELD)                                                                  \
    FIELD(public, scripting::Ref<QuarnEngine::GameObjectArray>, prefabs, QuarnEngine::GameObjectArray::New(0)) \
    FIELD(public, scripting::Ref<scripting::Array<int32_t>>, preloadCounts, scripting::Array<int32_t>::New(0)) \
    FIELD(public, bool, hideCopies, false)                                                                 \
    FIELD(public, bool, parentCopies, true)                                                                \
    FIELD(public, bool, reuseInactiveOnly, false)                                                          \
    FIELD(public, bool, growWhenExhausted, false)                                                          \
    FIELD(private, bool, preloadDone, false)                                                               \
    FIELD(private, scripting::Ref<EffectCopiesByPrefab>, copiesByPrefab, EffectCopiesByPrefab::New())      \
    FIELD(private, scripting::Ref<EffectIndexByPrefab>, nextIndexByPrefab, EffectIndexByPrefab::New())

// Inactive copies of effect prefabs made ahead of use and handed out in turn, per prefab (keyed by
// its instance ID). The pool that awoke last is the current one, and the static operations work on
// it. Copies are made so that their effect components never destroy them: lifetime watchers return
// them to a spawn pool and light fades leave them alive. Main thread only.
class EffectPreloadPool final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(EffectPreloadPool, EFFECT_PRELOAD_POOL_FIELDS);

    EffectPreloadPool() = default;
    ~EffectPreloadPool() override;

    void Awake();
    // Preloads the listed prefabs into the current pool, which need not be this one.
    void Start();

    // The current pool: null before any pool awoke; a destroyed current pool stays here and compares
    // equal to null until another pool awakes.
    static scripting::Ref<EffectPreloadPool> get_Instance();

    // The next copy of the prefab, activated when asked. With reuseInactiveOnly, copies still active
    // are passed over; when all are, growWhenExhausted makes one more, else none is given. A copy
    // destroyed elsewhere is handed out as it is (null-equal) without reuseInactiveOnly. An unknown
    // prefab logs an error, one preloaded with no copies a warning (once), and both give null.
    static scripting::Ref<QuarnEngine::GameObject> GetNext(const scripting::Ref<QuarnEngine::GameObject>& prefab, bool activate);
    // Registers the prefab when new (an existing entry keeps its next index) and adds count copies.
    static void Preload(const scripting::Ref<QuarnEngine::GameObject>& prefab, int32_t count);
    // Destroys every copy of the prefab, last first, and forgets it.
    static void Unload(const scripting::Ref<QuarnEngine::GameObject>& prefab);
    static bool IsPreloadDone();
    static void AdvanceIndex(int32_t prefabId);

    // Read access for tests and tools: the copies of a prefab (null when unknown) and its next index
    // (-1 when unknown).
    scripting::Ref<EffectCopyList> CopiesOf(const scripting::Ref<QuarnEngine::GameObject>& prefab) const;
    int32_t NextIndexOf(const scripting::Ref<QuarnEngine::GameObject>& prefab) const;

private:
    static EffectPreloadPool* Current(bool logWhenNone);
    scripting::Ref<QuarnEngine::GameObject> TakeNext(const scripting::Ref<QuarnEngine::GameObject>& prefab, bool activate);
    void AddCopies(const scripting::Ref<QuarnEngine::GameObject>& prefab, int32_t count);
    void RemoveCopies(const scripting::Ref<QuarnEngine::GameObject>& prefab);
    void Step(int32_t prefabId);

    static scripting::Ref<EffectPreloadPool> s_Instance;
    // Prefabs preloaded without copies that GetNext has already warned about.
    std::set<int32_t> m_WarnedEmpty;
};
} // namespace Quarn::Game
