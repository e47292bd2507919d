/*
 * Keeps the client side of the networked scene: which connection is ready, which player slots are
 * local, and which objects the server has spawned. RegisterClientHandlers binds message kinds to
 * the Handle methods, which read a message, look its object up by id in one shared table, and
 * create, update or remove that object. A spawn phase message with state 0 opens the initial
 * burst, during which spawned objects are placed but not started; the closing phase starts them
 * together. Ownership messages may come before their object, so unmatched ones wait in a list and
 * are claimed when the object starts. All of this lives in a single process-wide state that Reset
 * clears.
 */
#include "Scripts/Networking/ClientWorld.h"

#include "Scripts/Networking/LoopbackClient.h"
#include "Scripts/Networking/NetworkAnimator.h"

#include <map>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Networking/LoopbackClient.h"
#include "Scripts/Networking/NetworkClientLink.h"
#include "Scripts/Networking/NetworkDataReader.h"
#include "Scripts/Networking/NetworkIdentity.h"
#include "Scripts/Networking/NetworkLogLevel.h"
#include "Scripts/Networking/NetworkNames.h"
#include "Scripts/Networking/NetworkPeerConnection.h"
#include "Scripts/Networking/NetworkServerHub.h"

namespace QuarnEngine::Networking
{
namespace
{
// Everything the static ClientWorld methods share. Any of them may change it, so the effect of one
// message depends on those handled before it.
struct ClientWorldState
{
    // Indexed by slot id. Unused positions hold an empty LocalPlayerSlot instead of null, so the
    // list can grow past a gap and still be indexed directly.
    std::vector<scripting::Ref<LocalPlayerSlot>> localPlayers;
    scripting::Ref<NetworkPeerConnection> readyConnection;
    // Inactive scene objects that the server has not spawned yet, keyed by scene id.
    // TakeSceneObject removes an entry when it is used, and HandleDestroy puts one back.
    std::map<SceneObjectId, scripting::Ref<NetworkIdentity>, SceneObjectIdLess> waitingSceneObjects;
    bool hasWaitingSceneObjects = false;
    // Whenever this is true, readyConnection is not null: the two are set together and cleared
    // together. RequestPlayer relies on that when it is called without a connection.
    bool ready = false;
    // False until a closing spawn phase message arrives. While it is false, PlaceSpawnedObject
    // leaves starting the object to HandleSpawnPhase.
    bool spawnFinished = false;
    scripting::Ref<NetworkObjectTable> table = scripting::MakeRef<NetworkObjectTable>();
    // The payload objects from here to owner are reused for each incoming message instead of being
    // allocated. Their fields are valid only until the next message that reads into the same
    // object, so nothing may hold on to one after its handler returns. The destroy payload also
    // serves hide messages.
    scripting::Ref<SceneSpawnPayload> sceneSpawn = scripting::MakeRef<SceneSpawnPayload>();
    scripting::Ref<SpawnPhasePayload> spawnPhase = scripting::MakeRef<SpawnPhasePayload>();
    scripting::Ref<DestroyPayload> destroy = scripting::MakeRef<DestroyPayload>();
    scripting::Ref<SpawnPayload> spawn = scripting::MakeRef<SpawnPayload>();
    scripting::Ref<OwnerPayload> owner = scripting::MakeRef<OwnerPayload>();
    // Owner messages whose object was not in the table when they arrived, in order of arrival.
    std::vector<PendingOwnership> pendingOwnerships;
};

// One client world per process, kept for the whole process.
ClientWorldState& World()
{
    // Allocated once on first use and not deleted, so its references are not released by static
    // destruction at process exit, when the systems they depend on may already be gone.
    static auto* state = new ClientWorldState();
    return *state;
}

// The level is tested here, after the caller has built the text, so the string work is paid even
// when the level is off. Avoid costly formatting in arguments on frequent paths.
void WorldDebug(const std::string& text)
{
    if (NetworkLogLevel::DebugEnabled())
        NetworkLogLevel::WriteNote(text);
}

void WorldTrace(const std::string& text)
{
    if (NetworkLogLevel::TraceEnabled())
        NetworkLogLevel::WriteNote(text);
}

void WorldWarning(const std::string& text)
{
    if (NetworkLogLevel::WarningsEnabled())
        NetworkLogLevel::WriteWarning(text);
}

void WorldError(const std::string& text)
{
    if (NetworkLogLevel::ErrorsEnabled())
        NetworkLogLevel::WriteError(text);
}

bool WorldAlive(const scripting::Ref<Object>& object) { return Object::OperatorBool(object); }

std::string WorldConnectionText(const scripting::Ref<NetworkPeerConnection>& connection)
{
    return connection != nullptr ? connection->ToString() : std::string("(no connection)");
}

// The lambda captures the plain function pointer by value, so the handler depends on no object's
// lifetime and can outlive the link registration call.
scripting::Ref<MessageHandler> WorldHandler(void (*handler)(const scripting::Ref<NetworkMessage>&))
{
    return MessageHandler::FromFunction([handler](scripting::Ref<NetworkMessage> message) { handler(message); });
}
} // namespace

// The list is returned by reference to the live state. References to its elements become invalid
// when RequestPlayer or RegisterPlayerSlot grows it.
const std::vector<scripting::Ref<LocalPlayerSlot>>& ClientWorld::LocalPlayers() { return World().localPlayers; }
bool ClientWorld::Ready() { return World().ready; }
const scripting::Ref<NetworkPeerConnection>& ClientWorld::ReadyConnection() { return World().readyConnection; }
NetworkObjectMap& ClientWorld::Objects() { return World().table->Objects(); }
NetworkObjectTable& ClientWorld::Table() { return *World().table; }
bool ClientWorld::SpawnFinished() { return World().spawnFinished; }
const std::vector<PendingOwnership>& ClientWorld::PendingOwnerships() { return World().pendingOwnerships; }

// Returns the state to that of a client that never connected. The reused payloads are left alone
// because handlers read a message into them before using their fields.
void ClientWorld::Reset()
{
    ClientWorldState& world = World();
    world.localPlayers.clear();
    world.readyConnection = nullptr;
    world.waitingSceneObjects.clear();
    world.hasWaitingSceneObjects = false;
    world.ready = false;
    world.spawnFinished = false;
    // The table is emptied, not replaced, so a reference obtained from Table() still points at the
    // table in use.
    world.table->ForgetAllObjects();
    world.pendingOwnerships.clear();
}

// Succeeds once per ready period: a second call returns false, even with the same connection,
// until ForgetReadyConnection or Reset clears the flag. Both refusals leave the state unchanged.
bool ClientWorld::DeclareReady(const scripting::Ref<NetworkPeerConnection>& connection)
{
    ClientWorldState& world = World();
    if (world.ready)
    {
        WorldError("DeclareReady: the client is already ready");
        return false;
    }
    WorldDebug("DeclareReady on " + WorldConnectionText(connection));
    if (connection == nullptr)
    {
        WorldError("DeclareReady: no connection");
        return false;
    }
    connection->Send(NetworkMessageKind::ClientReady, scripting::MakeRef<ReadyPayload>());
    world.ready = true;
    world.readyConnection = connection;
    connection->isReady = true;
    return true;
}

bool ClientWorld::RequestPlayer(int16_t slotId) { return RequestPlayer(nullptr, slotId); }

// Asks the server for a player in the given slot. True means only that the request was sent; the
// slot is filled later, when RegisterPlayerSlot runs for the object the server assigns. Accepted
// ids run from 0 to kMaxSlotId inclusive, and those above kUsualMaxSlotId merely log a warning.
bool ClientWorld::RequestPlayer(const scripting::Ref<NetworkPeerConnection>& connection, int16_t slotId)
{
    ClientWorldState& world = World();
    if (slotId < 0)
    {
        WorldError("RequestPlayer: player slot id " + std::to_string(slotId) + " is negative");
        return false;
    }
    if (slotId > kMaxSlotId)
    {
        WorldError("RequestPlayer: player slot id " + std::to_string(slotId) + " is above the maximum " + std::to_string(kMaxSlotId));
        return false;
    }
    if (slotId > kUsualMaxSlotId)
        WorldWarning("RequestPlayer: player slot id " + std::to_string(slotId) + " is unusually high");
    // Grows the list until slotId is a valid index. With an empty list and slotId 2, three empty
    // slots are added, at 0, 1 and 2.
    while (static_cast<int32_t>(world.localPlayers.size()) <= slotId)
        world.localPlayers.push_back(scripting::MakeRef<LocalPlayerSlot>());
    // A connection passed in becomes the ready connection at once, replacing any earlier one, and
    // no ClientReady message is sent. A later DeclareReady is then refused because ready is
    // already set.
    if (connection != nullptr)
    {
        world.ready = true;
        world.readyConnection = connection;
    }
    else if (!world.ready)
    {
        WorldError("RequestPlayer: the client is not ready");
        return false;
    }
    scripting::Ref<LocalPlayerSlot> existing;
    // A slot counts as taken only if the connection knows it, it is in use and its game object is
    // still alive. A slot whose object has been destroyed can therefore be requested again.
    if (world.readyConnection->TryGetPlayerSlot(slotId, existing) && existing->IsUsed() && WorldAlive(scripting::Ref<Object>(existing->gameObject)))
    {
        WorldError("RequestPlayer: player slot " + std::to_string(slotId) + " is already taken");
        return false;
    }
    WorldDebug("RequestPlayer " + std::to_string(slotId) + " on " + WorldConnectionText(world.readyConnection));
    scripting::Ref<AddPlayerPayload> payload = scripting::MakeRef<AddPlayerPayload>();
    payload->playerSlotId = slotId;
    world.readyConnection->Send(NetworkMessageKind::PlayerAdd, payload);
    return true;
}

// Gives up a local player: tells the server, clears the slot on the connection and in the local
// list, then destroys the player's object. Without a ready connection, or when that connection
// does not know the slot, it logs an error and returns false.
bool ClientWorld::ReleasePlayer(int16_t slotId)
{
    ClientWorldState& world = World();
    WorldDebug("ReleasePlayer " + std::to_string(slotId) + " on " + WorldConnectionText(world.readyConnection));
    scripting::Ref<LocalPlayerSlot> slot;
    if (world.readyConnection != nullptr && world.readyConnection->TryGetPlayerSlot(slotId, slot))
    {
        scripting::Ref<RemovePlayerPayload> payload = scripting::MakeRef<RemovePlayerPayload>();
        payload->playerSlotId = slotId;
        world.readyConnection->Send(NetworkMessageKind::PlayerRemove, payload);
        world.readyConnection->ClearPlayerSlot(slotId);
        // The connection's slots and this list are separate, so an id known to one may lie outside
        // the other. The entry is replaced by an empty slot, not erased, because erasing would
        // shift the index of every later player.
        if (slotId >= 0 && slotId < static_cast<int32_t>(world.localPlayers.size()))
            world.localPlayers[static_cast<size_t>(slotId)] = scripting::MakeRef<LocalPlayerSlot>();
        // The local slot reference still leads to the game object here, although both lists have
        // already let go of the slot.
        Object::Destroy(scripting::Ref<Object>(slot->gameObject));
        return true;
    }
    WorldError("ReleasePlayer: no player slot " + std::to_string(slotId));
    return false;
}

// Binds an identity to a local slot, replacing whatever the slot held. HandleOwner calls it when
// the object is already known, ClaimPendingOwnership when the object arrives later. Negative ids
// are ignored.
void ClientWorld::RegisterPlayerSlot(NetworkIdentity& identity, int16_t slotId)
{
    ClientWorldState& world = World();
    if (NetworkLogLevel::DebugEnabled())
        NetworkLogLevel::WriteWarning("Local player slot " + std::to_string(slotId));
    if (slotId < 0)
        return;
    if (slotId >= static_cast<int32_t>(world.localPlayers.size()))
    {
        WorldWarning("Local player slot " + std::to_string(slotId) + " is past the list; the list grows");
        while (static_cast<int32_t>(world.localPlayers.size()) <= slotId)
            world.localPlayers.push_back(scripting::MakeRef<LocalPlayerSlot>());
    }
    scripting::Ref<LocalPlayerSlot> slot = scripting::MakeRef<LocalPlayerSlot>(identity.get_gameObject(), slotId);
    slot->identity = scripting::Ref<NetworkIdentity>(&identity);
    // The list and the ready connection receive the same slot object, so a change made through one
    // is visible through the other.
    world.localPlayers[static_cast<size_t>(slotId)] = slot;
    if (world.readyConnection != nullptr)
        world.readyConnection->SetPlayerSlot(slot);
}

// Clears readiness only if the given connection is the current one. Dropping an older connection
// after a new one became ready has no effect.
void ClientWorld::ForgetReadyConnection(NetworkPeerConnection* connection)
{
    ClientWorldState& world = World();
    if (connection != nullptr && connection == world.readyConnection.Get() && world.ready)
    {
        world.ready = false;
        world.readyConnection = nullptr;
    }
}

void ClientWorld::AddSpawnablePrefab(const scripting::Ref<GameObject>& prefab) { NetworkObjectTable::AddPrefab(prefab); }
void ClientWorld::DestroyClientObjects() { World().table->DestroyAllObjects(); }

// Passes spawnFinished along so the table knows whether the object came during the initial burst
// or after it.
void ClientWorld::RecordClientObject(NetworkObjectId id, const scripting::Ref<GameObject>& object)
{
    World().table->RecordObject(id, object, World().spawnFinished, false);
}

scripting::Ref<GameObject> ClientWorld::LookupClientObject(NetworkObjectId id) { return World().table->FindGameObject(id); }

// Rebuilds the waiting map from scratch at the start of a spawn phase. An object qualifies if it
// has a scene id, is inactive and does not carry one of the excluded hide flag values.
void ClientWorld::CollectSceneObjects()
{
    ClientWorldState& world = World();
    world.waitingSceneObjects.clear();
    world.hasWaitingSceneObjects = true;
    const scripting::Ref<scripting::Array<scripting::Ref<NetworkIdentity>>> identities = Resources::FindObjectsOfTypeAll<NetworkIdentity>();
    if (identities == nullptr)
        return;
    for (int32_t i = 0; i < identities->Length(); ++i)
    {
        const scripting::Ref<NetworkIdentity> identity = (*identities)[i];
        if (identity == nullptr || identity->SceneId().IsEmpty())
            continue;
        const scripting::Ref<GameObject> object = identity->get_gameObject();
        if (object == nullptr || object->get_activeSelf())
            continue;
        const int32_t flags = static_cast<int32_t>(object->get_hideFlags());
        // Compares the whole flags value, not single bits, so other combinations are kept.
        if (flags == 8 || flags == 61)
            continue;
        // If two identities share a scene id, the later one in the array replaces the earlier.
        world.waitingSceneObjects[identity->SceneId()] = identity;
        WorldDebug("Waiting scene object " + identity->SceneId().ToString());
    }
}

// Hands out a waiting object and removes it from the map, so one scene object cannot be spawned
// under two object ids. Returns null if the scene id is not waiting.
scripting::Ref<NetworkIdentity> ClientWorld::TakeSceneObject(SceneObjectId sceneId)
{
    ClientWorldState& world = World();
    const auto found = world.waitingSceneObjects.find(sceneId);
    if (found == world.waitingSceneObjects.end())
        return nullptr;
    // The reference is copied before the erase, which destroys the map node that found points to.
    scripting::Ref<NetworkIdentity> identity = found->second;
    world.waitingSceneObjects.erase(found);
    return identity;
}

// Common end of every remote spawn. With a null newObject it only moves the object and applies its
// state, which is how HandleSpawn refreshes an object it already knows. Otherwise it also
// activates the object, gives it its id and records it.
void ClientWorld::PlaceSpawnedObject(NetworkIdentity& identity, Vector3 position, const scripting::Ref<NetworkBytes>& initialState,
                                     NetworkObjectId objectId, const scripting::Ref<GameObject>& newObject)
{
    identity.get_transform()->set_position(position);
    // State is applied before activation and StartOnClient, so code that runs there already sees
    // the server's values. The true marks a full initial state; HandleStateUpdate passes false.
    if (initialState != nullptr && initialState->Length() > 0)
        identity.ReadState(scripting::MakeRef<NetworkDataReader>(initialState), true);
    if (newObject == nullptr)
        return;
    newObject->SetActive(true);
    // The id must be set before ClaimPendingOwnership below, which matches on the identity's
    // ObjectId.
    identity.SetObjectId(objectId);
    RecordClientObject(objectId, newObject);
    // During the initial burst the object stays unstarted, and HandleSpawnPhase starts it once the
    // rest of the burst is in place.
    if (World().spawnFinished)
    {
        identity.StartOnClient();
        ClaimPendingOwnership(identity);
    }
}

// Applies an owner message that came before its object. If object 12 was assigned to slot 0 while
// unknown, HandleOwner stored the pair (12, 0); when object 12 starts, this finds the pair, marks
// it as local player 0 and registers the slot. At most one entry is handled per call.
void ClientWorld::ClaimPendingOwnership(NetworkIdentity& identity)
{
    ClientWorldState& world = World();
    for (size_t i = 0; i < world.pendingOwnerships.size(); ++i)
    {
        const PendingOwnership pending = world.pendingOwnerships[i];
        if (!(pending.objectId == identity.ObjectId()))
            continue;
        identity.SetConnectionToServer(world.readyConnection);
        identity.MarkLocalPlayer(pending.slotId);
        WorldTrace("Pending owner of " + identity.get_gameObject()->get_name() + " claimed");
        if (world.readyConnection == nullptr || world.readyConnection->connectionId < 0)
        {
            WorldError("Pending ownership of " + identity.ObjectId().ToString() + " on a loopback connection");
            return;
        }
        RegisterPlayerSlot(identity, pending.slotId);
        // Erasing shifts the later entries down, which is harmless because the method returns
        // right away instead of continuing the loop.
        world.pendingOwnerships.erase(world.pendingOwnerships.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

// Chooses the handlers for a link. A loopback client shares its objects with the server in the
// same process, so its handlers only adjust visibility or forget ids, and state, ownership and
// spawn phase messages get no handler here. Because registration is IfAbsent, a handler already on
// the link for a kind stays in place.
void ClientWorld::RegisterClientHandlers(NetworkClientLink& link, bool loopback)
{
    if (loopback)
    {
        link.RegisterHandlerIfAbsent(NetworkMessageKind::DestroyObject, WorldHandler(&HandleLoopbackDestroy));
        link.RegisterHandlerIfAbsent(NetworkMessageKind::HideObject, WorldHandler(&HandleLoopbackHide));
        link.RegisterHandlerIfAbsent(NetworkMessageKind::SpawnObject, WorldHandler(&HandleLoopbackSpawn));
        link.RegisterHandlerIfAbsent(NetworkMessageKind::SpawnSceneObject, WorldHandler(&HandleLoopbackSceneSpawn));
    }
    else
    {
        link.RegisterHandlerIfAbsent(NetworkMessageKind::SpawnObject, WorldHandler(&HandleSpawn));
        link.RegisterHandlerIfAbsent(NetworkMessageKind::SpawnSceneObject, WorldHandler(&HandleSceneSpawn));
        link.RegisterHandlerIfAbsent(NetworkMessageKind::SpawnPhase, WorldHandler(&HandleSpawnPhase));
        link.RegisterHandlerIfAbsent(NetworkMessageKind::DestroyObject, WorldHandler(&HandleDestroy));
        // For a remote client, hiding is the same as destroying: the object leaves the table, and
        // the server has to spawn it again to bring it back.
        link.RegisterHandlerIfAbsent(NetworkMessageKind::HideObject, WorldHandler(&HandleDestroy));
        link.RegisterHandlerIfAbsent(NetworkMessageKind::ObjectStateUpdate, WorldHandler(&HandleStateUpdate));
        link.RegisterHandlerIfAbsent(NetworkMessageKind::AssignOwner, WorldHandler(&HandleOwner));
        link.RegisterHandlerIfAbsent(NetworkMessageKind::ClientListUpdate, WorldHandler(&HandleListUpdateMessage));
        link.RegisterHandlerIfAbsent(NetworkMessageKind::AnimState, MessageHandler::FromFunction(&NetworkAnimator::HandleClientState));
        link.RegisterHandlerIfAbsent(NetworkMessageKind::AnimParams, MessageHandler::FromFunction(&NetworkAnimator::HandleClientParams));
    }
    // Calls, events and animation triggers are needed by both kinds of client.
    link.RegisterHandlerIfAbsent(NetworkMessageKind::ClientCall, WorldHandler(&HandleCall));
    link.RegisterHandlerIfAbsent(NetworkMessageKind::ClientEvent, WorldHandler(&HandleEventCall));
    link.RegisterHandlerIfAbsent(NetworkMessageKind::AnimTrigger, MessageHandler::FromFunction(&NetworkAnimator::HandleClientTrigger));
}

// Resolves a spawn in a fixed order: an object already in the table is refreshed, otherwise a
// registered prefab is copied, otherwise the asset's spawn handler makes the object. A prefab thus
// wins over a handler for the same asset. A message without a valid asset id is dropped even if
// the object is known.
void ClientWorld::HandleSpawn(const scripting::Ref<NetworkMessage>& message)
{
    const scripting::Ref<SpawnPayload> payload = World().spawn;
    message->ReadPayload(payload);
    if (!payload->assetId.IsValid())
    {
        WorldError("Spawn of object " + payload->objectId.ToString() + " without an asset id");
        return;
    }
    WorldDebug("Spawn " + payload->objectId.ToString() + " asset " + payload->assetId.ToString());
    scripting::Ref<NetworkIdentity> identity;
    if (World().table->TryGetIdentity(payload->objectId, identity))
    {
        // The null keeps a known object from being activated, recorded and started a second time.
        PlaceSpawnedObject(*identity, payload->position, payload->initialState, payload->objectId, nullptr);
        return;
    }
    scripting::Ref<GameObject> prefab;
    if (NetworkObjectTable::TryGetPrefab(payload->assetId, prefab))
    {
        const scripting::Ref<GameObject> copy =
            scripting::RefCast<GameObject>(Object::Instantiate(scripting::Ref<Object>(prefab), payload->position, Quaternion::get_identity()));
        const scripting::Ref<NetworkIdentity> copyIdentity = copy != nullptr ? copy->GetComponent<NetworkIdentity>() : nullptr;
        if (copyIdentity == nullptr)
        {
            WorldError("Spawn: the copy of asset " + payload->assetId.ToString() + " has no NetworkIdentity");
            return;
        }
        PlaceSpawnedObject(*copyIdentity, payload->position, payload->initialState, payload->objectId, copy);
        return;
    }
    scripting::Ref<SpawnHandler> handler;
    if (NetworkObjectTable::TryGetSpawnHandler(payload->assetId, handler) && handler != nullptr)
    {
        const scripting::Ref<GameObject> made = handler->Invoke(payload->position, payload->assetId);
        // A handler may return nothing or an object that is already destroyed; both end the spawn
        // with a warning.
        if (!WorldAlive(scripting::Ref<Object>(made)))
        {
            WorldWarning("Spawn handler of asset " + payload->assetId.ToString() + " made no object");
            return;
        }
        const scripting::Ref<NetworkIdentity> madeIdentity = made->GetComponent<NetworkIdentity>();
        if (madeIdentity == nullptr)
        {
            WorldError("Spawn handler of asset " + payload->assetId.ToString() + " made an object without NetworkIdentity");
            return;
        }
        // An object made by a handler need not carry this asset id itself. HandleDestroy later
        // uses the identity's asset id to find the matching unspawn handler.
        madeIdentity->AssignRuntimeAssetId(payload->assetId);
        PlaceSpawnedObject(*madeIdentity, payload->position, payload->initialState, payload->objectId, made);
        return;
    }
    WorldError("Spawn: no prefab or spawn handler for asset " + payload->assetId.ToString() + " of object " + payload->objectId.ToString());
}

// Spawns an object that is already part of the scene, so nothing is instantiated: it is found by
// object id if known, otherwise taken from the waiting map by scene id.
void ClientWorld::HandleSceneSpawn(const scripting::Ref<NetworkMessage>& message)
{
    const scripting::Ref<SceneSpawnPayload> payload = World().sceneSpawn;
    message->ReadPayload(payload);
    WorldDebug("Scene spawn " + payload->objectId.ToString() + " scene id " + payload->sceneId.ToString());
    scripting::Ref<NetworkIdentity> identity;
    if (World().table->TryGetIdentity(payload->objectId, identity))
    {
        // Unlike HandleSpawn, this passes the object itself, so a known scene object is also
        // activated and recorded again.
        PlaceSpawnedObject(*identity, payload->position, payload->initialState, payload->objectId, identity->get_gameObject());
        return;
    }
    identity = TakeSceneObject(payload->sceneId);
    if (identity == nullptr)
    {
        WorldError("Scene spawn: no scene object " + payload->sceneId.ToString());
        return;
    }
    WorldDebug("Scene spawn " + payload->objectId.ToString() + " scene id " + payload->sceneId.ToString() + " " + identity->get_gameObject()->get_name());
    PlaceSpawnedObject(*identity, payload->position, payload->initialState, payload->objectId, identity->get_gameObject());
}

// State 0 opens the initial burst by collecting scene objects and holding back starts; any other
// value closes it. For example, state 0, three spawns and state 1 lead to three placed objects,
// all started when state 1 arrives.
void ClientWorld::HandleSpawnPhase(const scripting::Ref<NetworkMessage>& message)
{
    const scripting::Ref<SpawnPhasePayload> payload = World().spawnPhase;
    message->ReadPayload(payload);
    WorldDebug("Spawn phase " + std::to_string(payload->state));
    if (payload->state == 0)
    {
        CollectSceneObjects();
        World().spawnFinished = false;
        return;
    }
    // Starting an object may record further ones: the identities are taken first.
    std::vector<scripting::Ref<NetworkIdentity>> waiting;
    // Identities that already run as client are skipped, so an object that survived from an
    // earlier phase is not started twice.
    for (const auto& [id, identity] : World().table->Objects())
        if (identity != nullptr && WorldAlive(scripting::Ref<Object>(identity)) && !identity->IsClient())
            waiting.push_back(identity);
    for (const scripting::Ref<NetworkIdentity>& identity : waiting)
    {
        identity->StartOnClient();
        ClaimPendingOwnership(*identity);
    }
    // From here on, PlaceSpawnedObject starts each new object immediately.
    World().spawnFinished = true;
}

scripting::Ref<LoopbackClient> ClientWorld::StartLoopbackClient()
{
    scripting::Ref<LoopbackClient> client = scripting::MakeRef<LoopbackClient>();
    NetworkServerInstance& server = NetworkServerHub::Instance();
    server.ShowExistingObjectsToLocalClient();
    client->AttachToLocalServer();
    return client;
}

// Drops the id from the table without running an unspawn handler or issuing Object::Destroy as
// HandleDestroy does, because the object belongs to the server in the same process.
void ClientWorld::HandleLoopbackDestroy(const scripting::Ref<NetworkMessage>& message)
{
    const scripting::Ref<DestroyPayload> payload = World().destroy;
    message->ReadPayload(payload);
    WorldDebug("Local client: destroy " + payload->objectId.ToString());
    World().table->ForgetObject(payload->objectId);
}

void ClientWorld::HandleLoopbackHide(const scripting::Ref<NetworkMessage>& message)
{
    const scripting::Ref<DestroyPayload> payload = World().destroy;
    message->ReadPayload(payload);
    WorldDebug("Local client: hide " + payload->objectId.ToString());
    scripting::Ref<NetworkIdentity> identity;
    if (World().table->TryGetIdentity(payload->objectId, identity))
        identity->SetLocalVisibility(false);
}

// Only the object id is used. The position and state in the message are not applied, since the
// server's own object already has them.
void ClientWorld::HandleLoopbackSpawn(const scripting::Ref<NetworkMessage>& message)
{
    const scripting::Ref<SpawnPayload> payload = World().spawn;
    message->ReadPayload(payload);
    scripting::Ref<NetworkIdentity> identity;
    if (World().table->TryGetIdentity(payload->objectId, identity))
        identity->SetLocalVisibility(true);
}

void ClientWorld::HandleLoopbackSceneSpawn(const scripting::Ref<NetworkMessage>& message)
{
    const scripting::Ref<SceneSpawnPayload> payload = World().sceneSpawn;
    message->ReadPayload(payload);
    scripting::Ref<NetworkIdentity> identity;
    if (World().table->TryGetIdentity(payload->objectId, identity))
        identity->SetLocalVisibility(true);
}

// Removes an object for a remote client. The unspawn handler for its asset goes first; if none
// takes it, a scene object is deactivated for reuse and any other object is destroyed. An unknown
// id is ignored.
void ClientWorld::HandleDestroy(const scripting::Ref<NetworkMessage>& message)
{
    const scripting::Ref<DestroyPayload> payload = World().destroy;
    message->ReadPayload(payload);
    WorldDebug("Destroy " + payload->objectId.ToString());
    scripting::Ref<NetworkIdentity> identity;
    if (!World().table->TryGetIdentity(payload->objectId, identity))
    {
        if (NetworkLogLevel::DebugEnabled())
            NetworkLogLevel::WriteWarning("Destroy of unknown object " + payload->objectId.ToString());
        return;
    }
    // Runs before any teardown, so the object's components can react while it is still intact.
    identity->NotifyNetworkDestroy();
    const scripting::Ref<GameObject> object = identity->get_gameObject();
    if (!NetworkObjectTable::RunUnspawnHandler(identity->AssetId(), object))
    {
        if (!identity->SceneId().IsEmpty())
        {
            object->SetActive(false);
            // Back in the waiting map, the object can be found by a later scene spawn message with
            // the same scene id, without a new spawn phase.
            World().waitingSceneObjects[identity->SceneId()] = identity;
            World().hasWaitingSceneObjects = true;
        }
        else
        {
            Object::Destroy(scripting::Ref<Object>(object));
        }
    }
    World().table->ForgetObject(payload->objectId);
}

// The reader stands just after the object id, and ReadState consumes the rest. For an unknown
// object the remainder is left unread and the update is lost.
void ClientWorld::HandleStateUpdate(const scripting::Ref<NetworkMessage>& message)
{
    const NetworkObjectId id = message->reader->ReadObjectId();
    WorldTrace("State update of " + id.ToString() + " on channel " + std::to_string(message->channelId));
    scripting::Ref<NetworkIdentity> identity;
    if (World().table->TryGetIdentity(id, identity))
        identity->ReadState(message->reader, false);
    else
        WorldWarning("State update of unknown object " + id.ToString());
}

// The hash comes before the object id on the wire, as in HandleEventCall; HandleListUpdateMessage
// has them the other way round. Changing the read order would garble both values and the arguments
// that follow.
void ClientWorld::HandleCall(const scripting::Ref<NetworkMessage>& message)
{
    // Hashes are signed on this side, so the cast keeps the bits: 4294967295 becomes -1.
    const int32_t hash = static_cast<int32_t>(message->reader->ReadCompactUInt32());
    const NetworkObjectId id = message->reader->ReadObjectId();
    WorldDebug("Remote call " + std::to_string(hash) + " on " + id.ToString());
    scripting::Ref<NetworkIdentity> identity;
    if (World().table->TryGetIdentity(id, identity))
        identity->HandleRemoteCall(hash, message->reader);
    else
        WorldWarning("Remote call for unknown object " + id.ToString());
}

void ClientWorld::HandleEventCall(const scripting::Ref<NetworkMessage>& message)
{
    const int32_t hash = static_cast<int32_t>(message->reader->ReadCompactUInt32());
    const NetworkObjectId id = message->reader->ReadObjectId();
    WorldDebug("Event on " + id.ToString());
    scripting::Ref<NetworkIdentity> identity;
    if (World().table->TryGetIdentity(id, identity))
        identity->HandleEvent(hash, message->reader);
    else
        WorldWarning("Event for unknown object " + id.ToString());
}

void ClientWorld::HandleListUpdateMessage(const scripting::Ref<NetworkMessage>& message)
{
    const NetworkObjectId id = message->reader->ReadObjectId();
    const int32_t hash = static_cast<int32_t>(message->reader->ReadCompactUInt32());
    WorldDebug("List update on " + id.ToString());
    scripting::Ref<NetworkIdentity> identity;
    if (World().table->TryGetIdentity(id, identity))
        identity->HandleListUpdate(hash, message->reader);
    else
        WorldWarning("List update for unknown object " + id.ToString());
}

// Makes an object the local player of a slot. The slot's previous identity loses its local player
// mark first, so two objects do not both claim it.
void ClientWorld::HandleOwner(const scripting::Ref<NetworkMessage>& message)
{
    const scripting::Ref<OwnerPayload> payload = World().owner;
    message->ReadPayload(payload);
    WorldDebug("Owner message on connection " + std::to_string(message->connection->connectionId) + " for " + payload->objectId.ToString());
    scripting::Ref<LocalPlayerSlot> slot;
    if (message->connection->TryGetPlayerSlot(payload->playerSlotId, slot) && slot->identity != nullptr)
        slot->identity->ClearLocalPlayer();
    scripting::Ref<NetworkIdentity> identity;
    if (World().table->TryGetIdentity(payload->objectId, identity))
    {
        identity->SetConnectionToServer(scripting::Ref<NetworkPeerConnection>(message->connection));
        identity->MarkLocalPlayer(payload->playerSlotId);
        RegisterPlayerSlot(*identity, payload->playerSlotId);
        return;
    }
    // The object has not been spawned yet. The pair waits here until ClaimPendingOwnership finds
    // an identity with this id, either at the closing spawn phase or on a later spawn.
    World().pendingOwnerships.push_back(PendingOwnership{payload->objectId, payload->playerSlotId});
}
} // namespace QuarnEngine::Networking

SCRIPT_REGISTER_CLASS(QuarnEngine::Networking::ClientWorld, QuarnEngine::Networking::kNetworkingAssembly,
                      QuarnEngine::Networking::kNetworkingNamespace, "ClientWorld")
{
    using QuarnEngine::Networking::ClientWorld;
    // Only what is listed here is registered for scripts. RequestPlayer, the message handlers and
    // Reset are not, so they are reachable from C++ alone through this class.
    c.Property<&ClientWorld::Ready>("Ready").Method<&ClientWorld::DeclareReady>("DeclareReady");
    c.Method<&ClientWorld::ReleasePlayer>("ReleasePlayer").Method<&ClientWorld::AddSpawnablePrefab>("AddSpawnablePrefab");
    c.Method<&ClientWorld::DestroyClientObjects>("DestroyClientObjects").Method<&ClientWorld::LookupClientObject>("LookupClientObject");
}
