#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Networking/NetworkIds.h"
#include "Scripts/Networking/NetworkMessage.h"
#include "Scripts/Networking/NetworkObjectTable.h"
#include "Scripts/Networking/NetworkPayloads.h"

namespace QuarnEngine::Networking
{
class LocalPlayerSlot;
class LoopbackClient;
class NetworkClientLink;
class NetworkIdentity;
class NetworkPeerConnection;

// An owner message whose object has not been spawned yet.
struct PendingOwnership
{
    NetworkObjectId objectId;
    int16_t slotId = -1;
};

struct SceneObjectIdLess
{
    bool operator()(const SceneObjectId& a, const SceneObjectId& b) const { return a.value < b.value; }
};

// The client side of the object model, one per process: readiness, the local player slots, and the
// spawn, destroy, state and call messages of the server turned into objects and calls on them.
class ClientWorld final : public scripting::ScriptObject
{
public:
    static constexpr int16_t kMaxSlotId = 32;
    static constexpr int16_t kUsualMaxSlotId = 16;

    static const std::vector<scripting::Ref<LocalPlayerSlot>>& LocalPlayers();
    static bool Ready();
    static const scripting::Ref<NetworkPeerConnection>& ReadyConnection();
    static NetworkObjectMap& Objects();
    static NetworkObjectTable& Table();
    static bool SpawnFinished();
    static const std::vector<PendingOwnership>& PendingOwnerships();
    // Everything back to the start (a program that leaves the game, and tests).
    static void Reset();

    static bool DeclareReady(const scripting::Ref<NetworkPeerConnection>& connection);
    static bool RequestPlayer(int16_t slotId);
    static bool RequestPlayer(const scripting::Ref<NetworkPeerConnection>& connection, int16_t slotId);
    static bool ReleasePlayer(int16_t slotId);
    static void RegisterPlayerSlot(NetworkIdentity& identity, int16_t slotId);
    static void ForgetReadyConnection(NetworkPeerConnection* connection);
    // The host's own client on this process's server.
    static scripting::Ref<LoopbackClient> StartLoopbackClient();

    static void AddSpawnablePrefab(const scripting::Ref<GameObject>& prefab);
    static void DestroyClientObjects();
    static void RecordClientObject(NetworkObjectId id, const scripting::Ref<GameObject>& object);
    static scripting::Ref<GameObject> LookupClientObject(NetworkObjectId id);
    static void CollectSceneObjects();
    static scripting::Ref<NetworkIdentity> TakeSceneObject(SceneObjectId sceneId);
    static void PlaceSpawnedObject(NetworkIdentity& identity, Vector3 position, const scripting::Ref<NetworkBytes>& initialState,
                                   NetworkObjectId objectId, const scripting::Ref<GameObject>& newObject);
    static void ClaimPendingOwnership(NetworkIdentity& identity);
    // The remote set without loopback; the loopback handlers join with the host's own client.
    static void RegisterClientHandlers(NetworkClientLink& link, bool loopback);

    static void HandleSpawn(const scripting::Ref<NetworkMessage>& message);
    static void HandleSceneSpawn(const scripting::Ref<NetworkMessage>& message);
    static void HandleSpawnPhase(const scripting::Ref<NetworkMessage>& message);
    static void HandleDestroy(const scripting::Ref<NetworkMessage>& message);
    static void HandleLoopbackDestroy(const scripting::Ref<NetworkMessage>& message);
    static void HandleLoopbackHide(const scripting::Ref<NetworkMessage>& message);
    static void HandleLoopbackSpawn(const scripting::Ref<NetworkMessage>& message);
    static void HandleLoopbackSceneSpawn(const scripting::Ref<NetworkMessage>& message);
    static void HandleStateUpdate(const scripting::Ref<NetworkMessage>& message);
    static void HandleCall(const scripting::Ref<NetworkMessage>& message);
    static void HandleEventCall(const scripting::Ref<NetworkMessage>& message);
    static void HandleListUpdateMessage(const scripting::Ref<NetworkMessage>& message);
    static void HandleOwner(const scripting::Ref<NetworkMessage>& message);
};
} // namespace QuarnEngine::Networking
