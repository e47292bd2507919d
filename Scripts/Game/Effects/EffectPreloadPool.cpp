/*
 * Keeps ready-made inactive copies of effect prefabs and hands them out in rotation. The static
 * calls find the current pool and forward to its private methods, which work on two dictionaries
 * keyed by the prefab's ID: one holds the copies, the other the index to hand out next. Both gain
 * and lose a key together, so a check on one covers the other. Awake makes a pool current, and
 * Start then fills the current pool from the configured lists.
 */
#include "Scripts/Game/Effects/EffectPreloadPool.h"

#include <string>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Effects/EffectLifetime.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::Game
{
using QuarnEngine::GameObject;
using QuarnEngine::Object;
using scripting::Ref;

namespace
{
bool PreloadAlive(const Ref<Object>& object) { return Object::OperatorBool(object); }
// Levels as used here: 0 for a note, 1 for a warning, 2 for an error.
void PreloadLog(int32_t level, const std::string& text, const Ref<Object>& context) { QuarnEngine::Debug::Internal_Log(level, text, context); }
} // namespace

// Nothing here clears this when the pool is destroyed, so test it with PreloadAlive before use, as
// Current does.
Ref<EffectPreloadPool> EffectPreloadPool::s_Instance;

EffectPreloadPool::~EffectPreloadPool() = default;

void EffectPreloadPool::Awake()
{
    // Must run before the assignment below, or a pool would find itself and warn each time. The
    // newcomer still takes over; copies held by the earlier pool stay there, out of reach of the
    // static calls.
    if (PreloadAlive(s_Instance))
        PreloadLog(1, Texts::kSecondPreloadPool, Ref<Object>(get_gameObject()));
    s_Instance = Ref<EffectPreloadPool>(this);
}

void EffectPreloadPool::Start()
{
    preloadDone = false;
    // A null array counts as empty. The two arrays are paired by index: with 3 prefabs and 2
    // counts, entry 2 is logged and skipped, while surplus counts are ignored.
    const int32_t prefabCount = prefabs ? prefabs->Length() : 0;
    const int32_t countCount = preloadCounts ? preloadCounts->Length() : 0;
    for (int32_t i = 0; i < prefabCount; ++i)
    {
        const Ref<GameObject>& prefab = (*prefabs)[i];
        if (!PreloadAlive(prefab))
            PreloadLog(1, Texts::kMissingPreloadEntry + std::to_string(i) + Texts::kMissingPreloadPrefab, Ref<Object>(get_gameObject()));
        else if (i >= countCount)
            PreloadLog(1, Texts::kMissingPreloadEntry + std::to_string(i) + Texts::kMissingPreloadCount, Ref<Object>(get_gameObject()));
        else
            Preload(prefab, (*preloadCounts)[i]);
    }
    // Set even when entries were skipped, so it means that the pass has ended, not that each
    // prefab has copies. It belongs to this pool, whereas IsPreloadDone reads the current one.
    preloadDone = true;
}

Ref<EffectPreloadPool> EffectPreloadPool::get_Instance()
{
    return s_Instance;
}

EffectPreloadPool* EffectPreloadPool::Current(bool logWhenNone)
{
    if (PreloadAlive(s_Instance))
        return s_Instance.Get();
    if (logWhenNone)
        PreloadLog(2, Texts::kNoCurrentPreloadPool, nullptr);
    return nullptr;
}

Ref<GameObject> EffectPreloadPool::GetNext(const Ref<GameObject>& prefab, bool activate)
{
    EffectPreloadPool* pool = Current(true);
    return pool != nullptr ? pool->TakeNext(prefab, activate) : nullptr;
}

void EffectPreloadPool::Preload(const Ref<GameObject>& prefab, int32_t count)
{
    if (EffectPreloadPool* pool = Current(true))
        pool->AddCopies(prefab, count);
}

void EffectPreloadPool::Unload(const Ref<GameObject>& prefab)
{
    if (EffectPreloadPool* pool = Current(true))
        pool->RemoveCopies(prefab);
}

bool EffectPreloadPool::IsPreloadDone()
{
    // Asking without a current pool logs an error on each call and answers false.
    EffectPreloadPool* pool = Current(true);
    return pool != nullptr && pool->preloadDone;
}

void EffectPreloadPool::AdvanceIndex(int32_t prefabId)
{
    if (EffectPreloadPool* pool = Current(true))
        pool->Step(prefabId);
}

// Moves the hand-out index on by one and wraps at the end: with 3 copies, 2 becomes 3 and then 0.
// An empty list stays at 0. The ID must already be registered, which TakeNext checks first.
void EffectPreloadPool::Step(int32_t prefabId)
{
    int32_t next = nextIndexByPrefab->Get(prefabId) + 1;
    if (next >= copiesByPrefab->Get(prefabId)->Count())
        next = 0;
    nextIndexByPrefab->Set(prefabId, next);
}

Ref<GameObject> EffectPreloadPool::TakeNext(const Ref<GameObject>& prefab, bool activate)
{
    const Ref<Object> context(this);
    if (!PreloadAlive(prefab))
    {
        PreloadLog(2, Texts::kNullPreloadPrefab, context);
        return nullptr;
    }
    const int32_t id = prefab->GetObjectId();
    if (!nextIndexByPrefab->ContainsKey(id))
    {
        PreloadLog(2, Texts::kUnregisteredPrefab + prefab->get_name() + Texts::kPrefabIdOpen + std::to_string(id) + Texts::kPrefabIdClose, context);
        return nullptr;
    }
    const Ref<EffectCopyList>& copies = copiesByPrefab->Get(id);
    if (copies->Count() == 0)
    {
        // The insert succeeds only the first time, which limits the warning to one per prefab
        // until AddCopies or RemoveCopies erases the ID.
        if (m_WarnedEmpty.insert(id).second)
            PreloadLog(1, Texts::kEmptyPrefabOpen + prefab->get_name() + Texts::kEmptyPrefabClose, context);
        return nullptr;
    }
    const int32_t start = nextIndexByPrefab->Get(id);
    Ref<GameObject> candidate;
    // Plain rotation takes the copy whose turn it is, even if it is still active, so a small pool
    // cuts running effects short.
    if (!reuseInactiveOnly)
    {
        candidate = (*copies)[start];
        Step(id);
    }
    else
    {
        // Visits each copy at most once, beginning at the stored index. With 3 copies and start 1
        // it looks at 1, 2 and 0, and coming back to 1 ends the search. A single copy returns to
        // its start at once.
        int32_t i = start;
        for (;;)
        {
            const Ref<GameObject> copy = (*copies)[i];
            // Stepping before the test leaves the stored index just past a copy that is accepted,
            // so the next search begins there.
            Step(id);
            i = nextIndexByPrefab->Get(id);
            if (PreloadAlive(copy) && !copy->get_activeSelf())
            {
                candidate = copy;
                break;
            }
            if (i != start)
                continue;
            if (!growWhenExhausted)
            {
                PreloadLog(1, Texts::kExhaustedOpen + prefab->get_name() + Texts::kExhaustedClose, context);
                return nullptr;
            }
            PreloadLog(0, Texts::kGrowOpen + prefab->get_name() + Texts::kGrowClose, context);
            // AddCopies appends to this same list, which makes the last element the new copy. The
            // stored index is back at start and does not move: if copies 0 to 2 are busy and start
            // is 1, copy 3 is returned and the next search begins at 1 again.
            AddCopies(prefab, 1);
            candidate = (*copies)[copies->Count() - 1];
            break;
        }
    }
    // Without activate the copy is returned in its present state, which in plain rotation may
    // already be active.
    if (activate && PreloadAlive(candidate))
        candidate->SetActive(true);
    return candidate;
}

void EffectPreloadPool::AddCopies(const Ref<GameObject>& prefab, int32_t count)
{
    if (!PreloadAlive(prefab))
    {
        PreloadLog(2, Texts::kNullPreloadPrefab, Ref<Object>(this));
        return;
    }
    const int32_t id = prefab->GetObjectId();
    // Registration happens before the loop, so a count of 0 or less still makes the prefab known,
    // only without copies.
    if (!copiesByPrefab->ContainsKey(id))
    {
        copiesByPrefab->Add(id, EffectCopyList::New());
        nextIndexByPrefab->Add(id, 0);
    }
    const Ref<EffectCopyList> copies = copiesByPrefab->Get(id);
    for (int32_t n = 0; n < count; ++n)
    {
        const Ref<GameObject> copy = Object::Instantiate(prefab);
        copy->SetActive(false);
        const Ref<QuarnEngine::Transform> copyTransform = copy->get_transform();
        if (const auto watchers = copyTransform->GetComponentsInDescendants<ParticleLifetimeWatcher>(true))
            for (int32_t i = 0; i < watchers->Length(); ++i)
                (*watchers)[i]->returnToPool = true;
        if (const auto fades = copyTransform->GetComponentsInDescendants<LightIntensityFade>(true))
            for (int32_t i = 0; i < fades->Length(); ++i)
                (*fades)[i]->destroyWhenDone = false;
        copies->Add(copy);
        if (hideCopies)
            copy->set_hideFlags(QuarnEngine::HideFlags::HideInHierarchy);
        if (parentCopies)
            copyTransform->set_parent(get_transform());
    }
    if (copies->Count() > 0)
        m_WarnedEmpty.erase(id);
}

void EffectPreloadPool::RemoveCopies(const Ref<GameObject>& prefab)
{
    if (!PreloadAlive(prefab))
    {
        PreloadLog(2, Texts::kNullPreloadPrefab, Ref<Object>(this));
        return;
    }
    const int32_t id = prefab->GetObjectId();
    if (!copiesByPrefab->ContainsKey(id))
    {
        PreloadLog(1, Texts::kUnloadUnregisteredPrefab + prefab->get_name() + Texts::kPrefabIdOpen + std::to_string(id) + Texts::kPrefabIdClose,
                   Ref<Object>(get_gameObject()));
        return;
    }
    const Ref<EffectCopyList> copies = copiesByPrefab->Get(id);
    // Going backwards means that a removal never shifts the entries still to be visited.
    for (int32_t i = copies->Count() - 1; i >= 0; --i)
    {
        // Held by value because the list entry is removed before Destroy is called.
        const Ref<GameObject> copy = (*copies)[i];
        copies->RemoveAt(i);
        Object::Destroy(Ref<Object>(copy));
    }
    // All records of the prefab go together; a later Preload starts afresh at index 0.
    copiesByPrefab->Remove(id);
    nextIndexByPrefab->Remove(id);
    m_WarnedEmpty.erase(id);
}

Ref<EffectCopyList> EffectPreloadPool::CopiesOf(const Ref<GameObject>& prefab) const
{
    Ref<EffectCopyList> copies;
    if (PreloadAlive(prefab))
        copiesByPrefab->TryGetValue(prefab->GetObjectId(), copies);
    return copies;
}

int32_t EffectPreloadPool::NextIndexOf(const Ref<GameObject>& prefab) const
{
    // A miss returns a literal -1, so the result does not depend on what the failed lookup leaves
    // in index.
    int32_t index = -1;
    if (!PreloadAlive(prefab) || !nextIndexByPrefab->TryGetValue(prefab->GetObjectId(), index))
        return -1;
    return index;
}
} // namespace Quarn::Game

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::Game::EffectPreloadPool, FsmStoredNames::kGameScriptsLibrary, "EffectPreloadPool", EFFECT_PRELOAD_POOL_FIELDS)
{
    using Quarn::Game::EffectPreloadPool;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&EffectPreloadPool::Awake>("Awake");
    c.Method<&EffectPreloadPool::Start>("Start");
    c.Method<&EffectPreloadPool::GetNext>("GetNext");
    c.Method<&EffectPreloadPool::Preload>("Preload");
    c.Method<&EffectPreloadPool::Unload>("Unload");
    c.Method<&EffectPreloadPool::IsPreloadDone>("IsPreloadDone");
}
