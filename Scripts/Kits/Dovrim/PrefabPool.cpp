/*
 * Recycles the instances of one prefab by moving them between a spawned and a despawned list.
 * SpawnInstance takes the first despawned instance or, with none waiting, calls CreateInstance;
 * DespawnInstance files an instance as despawned and may start the cull loop. The owning spawn
 * pool instantiates, discards and runs the coroutines, so spawning and creating raise until it is
 * set and again after Teardown. Preloading creates instances and despawns them straight away, in
 * one go or over frames.
 */
#include "Scripts/Kits/Dovrim/PrefabPool.h"

#include <cstdio>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/YieldInstruction.h"
#include "Scripts/Kits/Dovrim/Internal/DovrimTexts.h"
#include "Scripts/Kits/Dovrim/PoolRegistry.h"
#include "Scripts/Kits/Dovrim/SpawnPool.h"
#include "Scripts/Kits/Dovrim/DovrimLibrary.h"

namespace ObjectPool
{
namespace
{
// A null reference counts as no rect, since dynamic_cast of a null pointer gives null.
bool IsRect(const scripting::Ref<QuarnEngine::Transform>& transform)
{
    return dynamic_cast<QuarnEngine::RectTransform*>(transform.Get()) != nullptr;
}
} // namespace

PrefabPool::PrefabPool() = default;

// A null or destroyed prefab raises nothing here; prefabObject is just left unset.
PrefabPool::PrefabPool(const scripting::Ref<QuarnEngine::Transform>& prefabTransform) : prefab(prefabTransform)
{
    if (IsAlive(prefab))
        prefabObject = prefab->get_gameObject();
}

PrefabPool::~PrefabPool() = default;

// Derives the prefab's game object again and starts both lists afresh. Instances filed in the
// earlier lists are forgotten, not destroyed, so this belongs before the first spawn.
void PrefabPool::PrepareFromData()
{
    prefabObject = IsAlive(prefab) ? prefab->get_gameObject() : nullptr;
    spawned = TransformList::New();
    despawned = TransformList::New();
}

std::string PrefabPool::Describe() const
{
    const std::string pool = ownerPool != nullptr ? ownerPool->poolName : std::string("(no pool)");
    return "Pool \"" + pool + "\", prefab \"" + NameOrNone(prefab) + "\"";
}

// silenceLogging wins over both switches; preloading raises it so that its bulk creating and
// despawning stays out of the log. Without it, either the owner's switch or this pool's own is
// enough.
bool PrefabPool::get_ShouldLog() const
{
    return !silenceLogging && ((ownerPool != nullptr && ownerPool->logActivity) || logActivity);
}

void PrefabPool::LogIfAllowed(const std::string& text) const
{
    if (get_ShouldLog())
        PoolLog(0, Describe() + ": " + text);
}

// Hands out a copy, so a caller may change it, or spawn and despawn while walking it, without
// touching the pool's own list.
scripting::Ref<TransformList> PrefabPool::get_spawned() const
{
    scripting::Ref<TransformList> copy = TransformList::New();
    for (const scripting::Ref<QuarnEngine::Transform>& instance : spawned->Items())
        copy->Add(instance);
    return copy;
}

scripting::Ref<TransformList> PrefabPool::get_despawned() const
{
    scripting::Ref<TransformList> copy = TransformList::New();
    for (const scripting::Ref<QuarnEngine::Transform>& instance : despawned->Items())
        copy->Add(instance);
    return copy;
}

scripting::Ref<QuarnEngine::Transform> PrefabPool::SpawnInstance(QuarnEngine::Vector3 position, QuarnEngine::Quaternion rotation)
{
    if (ownerPool == nullptr)
        throw System::InvalidOperationException("A prefab pool spawns only once it belongs to a spawn pool (SpawnPool.CreatePrefabPool).");
    // At the cap, the oldest handed-out instance is taken back and handed out again. With a cap of 0 or
    // below and nothing spawned, reading the oldest raises the list's index error.
    if (limitInstances && limitReuseOldest && spawned->Count() >= limitAmount)
    {
        // Kept in a local reference because DespawnInstance takes the entry out of the list. With
        // a limit of 3 and A, B, C spawned, A is despawned and, if nothing else was waiting,
        // picked again below, leaving B, C, A.
        scripting::Ref<QuarnEngine::Transform> oldest = (*spawned)[0];
        LogIfAllowed("reusing the oldest instance \"" + NameOrNone(oldest) + "\" at the limit.");
        DespawnInstance(oldest, true);
        // DespawnInstance changes only this prefab pool's lists, so the owner has to be told
        // separately.
        ownerPool->RemoveFromSpawned(oldest);
    }
    // CreateInstance gives null at the limit, and that null goes on to the caller.
    if (despawned->Count() == 0)
        return CreateInstance(position, rotation);

    scripting::Ref<QuarnEngine::Transform> instance = (*despawned)[0];
    despawned->RemoveAt(0);
    spawned->Add(instance);
    // A dead entry raises after it was filed as spawned, where it stays.
    if (!IsAlive(instance))
        throw QuarnEngine::DestroyedObjectException(Texts::kReusedInstanceDestroyed);
    LogIfAllowed("spawning \"" + NameOrNone(instance) + "\".");
    // Placed before it is activated, so it does not become active at the spot where it was
    // despawned.
    instance->set_position(position);
    instance->set_rotation(rotation);
    instance->get_gameObject()->SetActive(true);
    return instance;
}

scripting::Ref<QuarnEngine::Transform> PrefabPool::CreateInstance()
{
    return CreateInstance(QuarnEngine::Vector3::get_zero(), QuarnEngine::Quaternion::get_identity());
}

scripting::Ref<QuarnEngine::Transform> PrefabPool::CreateInstance(QuarnEngine::Vector3 position, QuarnEngine::Quaternion rotation)
{
    if (ownerPool == nullptr)
        throw System::InvalidOperationException("A prefab pool creates instances only once it belongs to a spawn pool (SpawnPool.CreatePrefabPool).");
    // The limit counts spawned and despawned instances together, as both exist in the scene.
    if (limitInstances && get_TotalCount() >= limitAmount)
    {
        LogIfAllowed("the limit of instances is reached; none is created.");
        return nullptr;
    }
    const scripting::Ref<QuarnEngine::Transform> group = ownerPool->group;
    if (IsAlive(group))
    {
        // A zero position and an identity rotation each count as "not given" and take the group's
        // value: asked for (0, 0, 0) with the group at (5, 0, 2), the instance is made at (5, 0,
        // 2).
        if (position == QuarnEngine::Vector3::get_zero())
            position = group->get_position();
        if (rotation == QuarnEngine::Quaternion::get_identity())
            rotation = group->get_rotation();
    }
    // An instantiation that gives no game object (a hook's answer) raises here, reading its transform.
    const scripting::Ref<QuarnEngine::GameObject> made = ownerPool->Instantiate(prefabObject, position, rotation);
    scripting::Ref<QuarnEngine::Transform> instance = made->get_transform();
    // Has to come before the instance is filed, since the number is the current total plus one.
    NumberInstance(instance);
    if (!ownerPool->noReparent && IsAlive(group))
        instance->SetParent(group, !IsRect(instance));
    // Set after parenting, so the local scale of one is relative to the final parent.
    if (ownerPool->scaleToOne)
        instance->set_localScale(QuarnEngine::Vector3(1.0f, 1.0f, 1.0f));
    if (ownerPool->useGroupLayer)
        ApplyLayer(instance, ownerPool->get_gameObject()->get_layer());
    spawned->Add(instance);
    LogIfAllowed("created \"" + NameOrNone(instance) + "\".");
    return instance;
}

bool PrefabPool::DespawnInstance(const scripting::Ref<QuarnEngine::Transform>& instance)
{
    return DespawnInstance(instance, true);
}

bool PrefabPool::DespawnInstance(const scripting::Ref<QuarnEngine::Transform>& instance, bool sendMessage)
{
    LogIfAllowed("despawning \"" + NameOrNone(instance) + "\".");
    // Refiled before the message goes out, so a receiver that asks the pool already finds the
    // instance despawned.
    spawned->Remove(instance);
    despawned->Add(instance);
    if (IsAlive(instance))
    {
        const scripting::Ref<QuarnEngine::GameObject> gameObject = instance->get_gameObject();
        if (sendMessage)
            gameObject->BroadcastMessage(Texts::kDespawnedMessage, scripting::Value(static_cast<scripting::ScriptObject*>(ownerPool)),
                                         QuarnEngine::SendMessageOptions::DontRequireReceiver);
        gameObject->SetActive(false);
    }
    // The flag keeps it to one cull loop at a time. With cullAbove at 10, a despawn at a total of
    // 11 starts the loop and one at 10 does not.
    if (!cullRunning && cullingEnabled && get_TotalCount() > cullAbove && ownerPool != nullptr)
    {
        cullRunning = true;
        ownerPool->StartCoroutine_Auto(CullLoop());
    }
    return true;
}

// Checks neither the limit nor the cull threshold, and sends no despawn message. An instance filed
// as spawned keeps its active state.
void PrefabPool::AdoptInstance(const scripting::Ref<QuarnEngine::Transform>& instance, bool fileAsDespawned)
{
    NumberInstance(instance);
    if (fileAsDespawned)
    {
        instance->get_gameObject()->SetActive(false);
        despawned->Add(instance);
    }
    else
    {
        spawned->Add(instance);
    }
}

void PrefabPool::PreloadInstances()
{
    if (preloadDone)
    {
        PoolLog(0, Describe() + ": preloading was done already.");
        return;
    }
    // Set ahead of the checks, so an attempt without a prefab counts as done too.
    preloadDone = true;
    if (!IsAlive(prefab))
    {
        PoolLog(2, Describe() + ": cannot preload without a prefab.");
        return;
    }
    if (limitInstances && limitAmount < preloadAmount)
    {
        PoolLog(1, Describe() + ": the preload amount is above the limit of instances; it is lowered to the limit.");
        preloadAmount = limitAmount;
    }
    if (cullingEnabled && cullAbove < preloadAmount)
        PoolLog(1, Describe() + ": the cull threshold is below the preload amount, so culling will destroy preloaded instances.");
    if (!preloadOverFrames)
    {
        silenceLogging = true;
        // Creation never gives nothing here: the amount was lowered to the cap above, and an
        // instantiation that gives no object raises.
        while (get_TotalCount() < preloadAmount)
            DespawnInstance(CreateInstance(), false);
        silenceLogging = false;
        return;
    }
    // Keeps at least one instance in each batch: 5 instances over 8 frames become 5 batches of 1,
    // where 5 / 8 would round down to 0 and leave all of them to the last batch.
    if (preloadFrameCount > preloadAmount)
    {
        PoolLog(1, Describe() + ": more preload frames than instances; the frame count is lowered to the preload amount.");
        preloadFrameCount = preloadAmount;
    }
    ownerPool->StartCoroutine_Auto(PreloadLoop());
}

scripting::Ref<scripting::IEnumerator> PrefabPool::PreloadLoop()
{
    co_yield scripting::MakeRef<QuarnEngine::WaitForSeconds>(preloadWaitSeconds);
    // Counted after the wait, so instances made in the meantime reduce what is left to create.
    const int32_t amount = preloadAmount - get_TotalCount();
    // A batch count of 0 or less creates nothing (and must not divide).
    if (amount <= 0 || preloadFrameCount <= 0)
        co_return;
    const int32_t batches = preloadFrameCount;
    const int32_t perBatch = amount / batches;
    // The last batch takes what the division leaves over: 10 instances in 3 batches give 3, 3 and
    // 4.
    const int32_t remainder = amount - perBatch * batches;
    silenceLogging = true;
    for (int32_t i = 0; i < batches; ++i)
    {
        const int32_t size = perBatch + (i == batches - 1 ? remainder : 0);
        for (int32_t n = 0; n < size; ++n)
        {
            // Spawns between frames can use up the limit, so null is possible here, unlike in the
            // preload done in one go.
            if (const scripting::Ref<QuarnEngine::Transform> instance = CreateInstance())
                DespawnInstance(instance, false);
            co_yield nullptr;
        }
        if (get_TotalCount() > preloadAmount)
            break;
    }
    silenceLogging = false;
}

scripting::Ref<scripting::IEnumerator> PrefabPool::CullLoop()
{
    LogIfAllowed("culling in " + std::to_string(cullWaitSeconds) + " seconds.");
    co_yield scripting::MakeRef<QuarnEngine::WaitForSeconds>(static_cast<float>(cullWaitSeconds));
    // Only despawned instances are culled, longest-waiting first; while handed-out instances alone keep
    // the total up, each pass finds nothing and the loop waits again.
    while (get_TotalCount() > cullAbove)
    {
        // With a total of 12, cullAbove at 8, a pass limit of 3 and enough despawned, the first
        // pass removes 3 and the next, after another wait, the last 1.
        for (int32_t pass = 0; pass < cullPerPassLimit; ++pass)
        {
            if (get_TotalCount() <= cullAbove)
                break;
            if (despawned->Count() == 0)
            {
                LogIfAllowed("nothing despawned to cull; trying again in " + std::to_string(cullWaitSeconds) + " seconds.");
                break;
            }
            const scripting::Ref<QuarnEngine::Transform> instance = (*despawned)[0];
            despawned->RemoveAt(0);
            // A destroyed entry has nothing to discard, but removing it from the list still lowers
            // the total.
            if (IsAlive(instance))
                ownerPool->Discard(instance->get_gameObject());
            LogIfAllowed("culled an instance to keep " + std::to_string(cullAbove) + "; now " + std::to_string(get_TotalCount()) + ".");
        }
        co_yield scripting::MakeRef<QuarnEngine::WaitForSeconds>(static_cast<float>(cullWaitSeconds));
    }
    LogIfAllowed("culling done.");
    // Lowered only at the end, which lets a later despawn start a new loop.
    cullRunning = false;
    co_yield nullptr;
}

void PrefabPool::Teardown()
{
    LogIfAllowed("tearing down.");
    // Each list is copied for the walk, so a discard that changes the list cannot upset it.
    // Nothing is discarded through an owner that is itself gone.
    for (const scripting::Ref<TransformList>& list : {despawned, spawned})
        for (const scripting::Ref<QuarnEngine::Transform>& instance : std::vector(list->Items()))
            if (IsAlive(instance) && ownerPool != nullptr && IsAlive(scripting::Ref<SpawnPool>(ownerPool)))
                ownerPool->Discard(instance->get_gameObject());
    despawned->Clear();
    spawned->Clear();
    prefab = nullptr;
    prefabObject = nullptr;
    // Cleared last, because the log line and the discarding above still need the owner.
    ownerPool = nullptr;
}

// A lost prefab is logged as an error, but the answer still comes from the two lists.
bool PrefabPool::Holds(const scripting::Ref<QuarnEngine::Transform>& instance)
{
    if (!IsAlive(prefabObject))
        PoolLog(2, Describe() + ": the prefab pool has lost its prefab.");
    return spawned->Contains(instance) || despawned->Contains(instance);
}

// Appends at least three digits: the fifth instance gets "005", the thousandth "1000". Numbers can
// repeat, because culling one of five brings the total to 4 and the next instance is "005" again.
void PrefabPool::NumberInstance(const scripting::Ref<QuarnEngine::Transform>& instance)
{
    char number[16];
    std::snprintf(number, sizeof number, "%03d", get_TotalCount() + 1);
    instance->set_name(instance->get_name() + number);
}

// Walks the whole hierarchy below the transform, as setting a layer affects one object only.
void PrefabPool::ApplyLayer(const scripting::Ref<QuarnEngine::Transform>& transform, int32_t layer)
{
    transform->get_gameObject()->set_layer(layer);
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
        ApplyLayer(transform->GetChild(i), layer);
}
} // namespace ObjectPool

SCRIPT_REGISTER_DECLARED_CLASS(ObjectPool::PrefabPool, ObjectPool::kObjectPoolLibrary, "PrefabPool", PREFAB_POOL_FIELDS)
{
    using ObjectPool::PrefabPool;
    c.Flags(scripting::kClassSerializable);
    c.Method<&PrefabPool::PrepareFromData>("PrepareFromData");
    c.Method<&PrefabPool::PreloadInstances>("PreloadInstances");
    c.Method<&PrefabPool::Teardown>("Teardown");
    c.Method<&PrefabPool::Holds>("Holds");
    c.Property<&PrefabPool::get_TotalCount>("TotalCount");
    // Registered with a setter, unlike TotalCount, which follows from the lists.
    c.Property<&PrefabPool::get_preloadDone, &PrefabPool::set_preloadDone>("PreloadDone");
}
