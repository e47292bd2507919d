#pragma once
#include <cstdint>
#include <map>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Networking/NetworkIds.h"
#include "Scripts/Networking/NetworkMessage.h"

namespace QuarnEngine
{
class GameObject;
}

namespace QuarnEngine::Networking
{
class NetworkIdentity;

struct NetworkObjectIdLess
{
    bool operator()(const NetworkObjectId& a, const NetworkObjectId& b) const { return a.value < b.value; }
};
struct NetworkAssetIdLess
{
    bool operator()(const NetworkAssetId& a, const NetworkAssetId& b) const { return a.bytes < b.bytes; }
};

using NetworkObjectMap = std::map<NetworkObjectId, scripting::Ref<NetworkIdentity>, NetworkObjectIdLess>;

// The networked objects of one side by object id, and for the whole process the prefabs and spawn
// callbacks by which a client makes the objects of spawn messages.
class NetworkObjectTable final : public scripting::ScriptObject
{
public:
    NetworkObjectTable();
    ~NetworkObjectTable() override;

    // An entry without identity for a null object; the identity's side flags are only ever set here.
    void RecordObject(NetworkObjectId id, const scripting::Ref<GameObject>& object, bool client, bool server);
    scripting::Ref<GameObject> FindGameObject(NetworkObjectId id) const;
    bool TryGetIdentity(NetworkObjectId id, scripting::Ref<NetworkIdentity>& identity) const;
    bool ForgetObject(NetworkObjectId id);
    void ForgetAllObjects();
    // Scene objects are deactivated (they can be spawned again), the others destroyed.
    void DestroyAllObjects();
    NetworkObjectMap& Objects() { return m_Objects; }

    static void AddPrefab(const scripting::Ref<GameObject>& prefab);
    static bool TryGetPrefab(const NetworkAssetId& assetId, scripting::Ref<GameObject>& prefab);
    static void AddSpawnHandler(const NetworkAssetId& assetId, const scripting::Ref<SpawnHandler>& spawn,
                                const scripting::Ref<UnspawnHandler>& unspawn);
    static bool TryGetSpawnHandler(const NetworkAssetId& assetId, scripting::Ref<SpawnHandler>& handler);
    static bool RunUnspawnHandler(const NetworkAssetId& assetId, const scripting::Ref<GameObject>& object);
    // Drops every prefab and spawn handler (a program that loads other data, and tests).
    static void ClearPrefabs();

private:
    NetworkObjectMap m_Objects;
};
} // namespace QuarnEngine::Networking
