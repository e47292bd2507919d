#pragma once
#include <cstdint>
#include <vector>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/Enumerator.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector3.h"

namespace ObjectPool
{
class SpawnPool;
using TransformList = scripting::List<scripting::Ref<QuarnEngine::Transform>>;

#define PREFAB_POOL_FIELDS(FIELD)                                                                  \
    FIELD(public, scripting::Ref<QuarnEngine::Transform>, prefab, )                                \
    FIELD(protected, scripting::Ref<QuarnEngine::GameObject>, prefabObject, )                      \
    FIELD(public, int32_t, preloadAmount, 1)                                                       \
    FIELD(public, bool, preloadOverFrames, false)                                                  \
    FIELD(public, int32_t, preloadFrameCount, 2)                                                   \
    FIELD(public, float, preloadWaitSeconds, 0.0f)                                                 \
    FIELD(public, bool, limitInstances, false)                                                     \
    FIELD(public, int32_t, limitAmount, 100)                                                       \
    FIELD(public, bool, limitReuseOldest, false)                                                   \
    FIELD(public, bool, cullingEnabled, false)                                                     \
    FIELD(public, int32_t, cullAbove, 50)                                                          \
    FIELD(public, int32_t, cullWaitSeconds, 60)                                                    \
    FIELD(public, int32_t, cullPerPassLimit, 5)                                                    \
    FIELD(public, bool, logActivity, false)                                                        \
    FIELD(protected, bool, silenceLogging, false)                                                  \
    FIELD(protected, bool, cullRunning, false)                                                     \
    FIELD(protected, scripting::Ref<TransformList>, spawned, TransformList::New())                 \
    FIELD(protected, scripting::Ref<TransformList>, despawned, TransformList::New())               \
    FIELD(protected, bool, preloadDone, false)

// The instances of one prefab for one spawn pool: those handed out (spawned, oldest first) and the
// inactive ones waiting for reuse (despawned, longest-waiting first). It caps their number, fills
// itself in advance and destroys surplus inactive instances after a delay. Configured in data inside
// a spawn pool's option list, or made by code and handed to SpawnPool::CreatePrefabPool. Its timed
// work runs as coroutines of the owning spawn pool. Main thread only.
class PrefabPool final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(PrefabPool, PREFAB_POOL_FIELDS);
    PrefabPool();
    explicit PrefabPool(const scripting::Ref<QuarnEngine::Transform>& prefabTransform);
    ~PrefabPool() override;

    // Completes an object read from data: its prefab object, and fresh lists.
    void PrepareFromData();

    scripting::Ref<QuarnEngine::Transform> SpawnInstance(QuarnEngine::Vector3 position, QuarnEngine::Quaternion rotation);
    // None at the cap. The zero vector and the identity stand for the group's placement.
    scripting::Ref<QuarnEngine::Transform> CreateInstance(QuarnEngine::Vector3 position, QuarnEngine::Quaternion rotation);
    scripting::Ref<QuarnEngine::Transform> CreateInstance();
    bool DespawnInstance(const scripting::Ref<QuarnEngine::Transform>& instance, bool sendMessage);
    bool DespawnInstance(const scripting::Ref<QuarnEngine::Transform>& instance);
    void AdoptInstance(const scripting::Ref<QuarnEngine::Transform>& instance, bool fileAsDespawned);
    void PreloadInstances();
    // Destroys every instance, spawned or not, and lets go of the prefab and the owner.
    void Teardown();
    bool Holds(const scripting::Ref<QuarnEngine::Transform>& instance);
    void NumberInstance(const scripting::Ref<QuarnEngine::Transform>& instance);
    static void ApplyLayer(const scripting::Ref<QuarnEngine::Transform>& transform, int32_t layer);

    int32_t get_TotalCount() const { return spawned->Count() + despawned->Count(); }
    bool get_ShouldLog() const;
    // Copies: changing them does not change the pool.
    scripting::Ref<TransformList> get_spawned() const;
    scripting::Ref<TransformList> get_despawned() const;
    scripting::Ref<QuarnEngine::GameObject> get_prefabObject() const { return prefabObject; }
    bool get_preloadDone() const { return preloadDone; }
    void set_preloadDone(bool value) { preloadDone = value; }
    bool get_cullRunning() const { return cullRunning; }
    SpawnPool* get_ownerPool() const { return ownerPool; }

    // Run on the owning spawn pool.
    scripting::Ref<scripting::IEnumerator> PreloadLoop();
    scripting::Ref<scripting::IEnumerator> CullLoop();

private:
    friend class SpawnPool;
    // The owning pool: set by SpawnPool::CreatePrefabPool, cleared at teardown. A back-pointer: the
    // spawn pool owns this object and outlives its link to it.
    SpawnPool* ownerPool = nullptr;
    std::string Describe() const;
    void LogIfAllowed(const std::string& text) const;
};
} // namespace ObjectPool
