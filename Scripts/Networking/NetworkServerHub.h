/*
 * Declares the server side of the networking layer as two classes. NetworkServerInstance holds
 * what belongs to one server: transport ids, handler and connection tables, topology, receive
 * buffer, loopback clients and send settings. NetworkServerHub is a set of static functions, many
 * with the same names and parameters as the instance's, so that other code reaches the server
 * without holding a reference to it. Spawned objects are reached through the table the hub hands
 * out, and the two activity flags are read through the hub but can be changed only by the hub and
 * its friend, the instance.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/NetworkTransportConfig.h"
#include "Scripts/Networking/ConnectionTable.h"
#include "Scripts/Networking/NetworkIds.h"
#include "Scripts/Networking/NetworkObjectTable.h"
#include "Scripts/Networking/NetworkPeerConnection.h"

namespace QuarnEngine::Networking
{
class LocalPlayerSlot;
// Named below only inside Ref, so a declaration is enough for this header; code that dereferences
// an entry of LoopbackClients() needs the full type.
class LoopbackClient;
class MatchConnectInfo;
class NetworkIdentity;
class NetworkPayload;
class RemovePlayerPayload;

// The one server of a process: a transport host, its connections, the objects spawned on the
// server and who sees them, player slots and readiness. NetworkServerHub is the static facade; its
// entries make the instance on first use.
class NetworkServerInstance final : public scripting::ScriptObject
{
public:
    static constexpr int32_t kReceiveBufferSize = 49152;
    static constexpr int32_t kMaxEventsPerPoll = 500;
    // Slot ids are passed as int16_t and this bound is an int32_t. A comparison widens the id with
    // its sign, so a test against this bound alone says nothing about negative ids.
    static constexpr int32_t kMaxSlotId = 32;

    NetworkServerInstance();
    ~NetworkServerInstance() override;

    bool Configure(const scripting::Ref<HostTopology>& topology);
    // An empty address listens on every interface.
    bool ListenOnPort(int32_t port, const std::string& address = std::string());
    // The relay's port is the second argument and the local one the last. Both are int32_t, so the
    // compiler accepts them swapped.
    bool ListenThroughRelay(const std::string& relayAddress, int32_t relayPort, Types::NetworkID network, Types::SourceID source,
                            Types::NodeID node, int32_t listenPort);
    void PollTransport();
    void UpdateObjects();
    void PruneDestroyedObjects();
    void DisconnectAll();

    // The one error entry without a connection argument; the three below take the connection
    // concerned as a raw pointer, which conveys no ownership.
    void RaiseConnectError(int32_t error);
    void RaiseDataError(NetworkPeerConnection* connection, int32_t error);
    void RaiseDisconnectError(NetworkPeerConnection* connection, int32_t error);
    void RaiseError(NetworkPeerConnection* connection, int32_t error);

    bool BroadcastToAll(int16_t kind, const scripting::Ref<NetworkPayload>& payload);
    bool BroadcastToReady(const scripting::Ref<GameObject>& context, int16_t kind, const scripting::Ref<NetworkPayload>& payload);
    bool BroadcastToObservers(const scripting::Ref<GameObject>& context, int16_t kind, const scripting::Ref<NetworkPayload>& payload);
    // Unlike the payload broadcasts above, these two take content that is already serialised, need
    // the channel named by the caller and return nothing, so the return tells the caller of no
    // failure.
    void BroadcastWriterToReady(const scripting::Ref<GameObject>& context, const scripting::Ref<NetworkDataWriter>& writer, int32_t channel);
    // The pointer carries no length, so count must not exceed the number of bytes readable at it.
    void BroadcastBytesToReady(const scripting::Ref<GameObject>& context, const uint8_t* bytes, int32_t count, int32_t channel);

    // Static, so an id can be checked before there is a server instance.
    static bool ValidateSlotId(int16_t slotId);
    bool AttachPlayer(const scripting::Ref<NetworkPeerConnection>& connection, const scripting::Ref<GameObject>& player, int16_t slotId);
    bool SwapPlayer(const scripting::Ref<NetworkPeerConnection>& connection, const scripting::Ref<GameObject>& player, int16_t slotId);
    // The identity is a reference, so the caller must have found it on the player beforehand; a
    // player without one cannot be expressed here.
    void CompletePlayerAttach(const scripting::Ref<NetworkPeerConnection>& connection, NetworkIdentity& identity,
                              const scripting::Ref<GameObject>& player);
    // Only for the host's own client: the player is the server's object, shown to it directly.
    bool AttachLoopbackPlayer(const scripting::Ref<NetworkPeerConnection>& connection, NetworkIdentity& identity,
                              const scripting::Ref<LocalPlayerSlot>& slot);

    // Host mode. The loopback connection ids are -1, -2, ...
    int32_t AddLoopbackClient(const scripting::Ref<LoopbackClient>& client);
    // Once a server session: the server's objects become the host client's.
    void ShowExistingObjectsToLocalClient();
    // The host client's messages run the server's handlers inside the sending call.
    bool DeliverToServer(NetworkPeerConnection* loopback, int16_t kind, const scripting::Ref<NetworkPayload>& payload, int32_t channel);
    // The raw form has no kind parameter, so the kind can only come from the bytes themselves. The
    // pointer and count follow the same rule as in BroadcastBytesToReady.
    bool DeliverBytesToServer(NetworkPeerConnection* loopback, const uint8_t* bytes, int32_t count, int32_t channel);
    // Hands out the live vector, not a copy. A loop over it must not run code that adds a client,
    // because growth of the vector invalidates the loop's iterators.
    const std::vector<scripting::Ref<LoopbackClient>>& LoopbackClients() const { return m_LoopbackClients; }

    void MarkReady(const scripting::Ref<NetworkPeerConnection>& connection);
    void MarkNotReady(const scripting::Ref<NetworkPeerConnection>& connection);
    void MarkAllNotReady();
    // The handlers share one signature: a message that carries the reader to take the content from
    // and the connection it came in on. NetworkTransform::HandleClientTransform has the same shape
    // and allows for a null connection.
    void ReadyHandler(const scripting::Ref<NetworkMessage>& message);
    void RemovePlayerHandler(const scripting::Ref<NetworkMessage>& message);
    void CommandHandler(const scripting::Ref<NetworkMessage>& message);

    // Both arguments are references, so the identity and the connection must exist for the length
    // of the call.
    void RevealTo(NetworkIdentity& identity, NetworkPeerConnection& connection);
    void ConcealFrom(NetworkIdentity& identity, NetworkPeerConnection& connection);
    void SendSpawn(NetworkIdentity& identity, NetworkPeerConnection* connection);
    void Spawn(const scripting::Ref<GameObject>& object);
    bool SpawnSceneObjects();
    void Destroy(const scripting::Ref<GameObject>& object);
    void Despawn(NetworkIdentity& identity, bool destroyObject);
    void DestroyConnectionPlayers(const scripting::Ref<NetworkPeerConnection>& connection);
    void SendScriptChannels(const scripting::Ref<NetworkPeerConnection>& connection);
    void SendPeerList(NetworkPeerConnection* newConnection);

    int32_t HostId() const { return m_HostId; }
    int32_t ListenPort() const { return m_ListenPort; }
    int32_t ChannelCount() const;
    // This accessor and Connections() dereference their Ref without a test, so both tables must be
    // set for as long as the instance can be reached.
    MessageHandlerTable& Handlers() { return *m_Handlers; }
    ConnectionTable& Connections() { return *m_Connections; }
    // Returned by value: the caller loops over its own list, so a connection added to or dropped
    // from the table meanwhile does not disturb the loop. The list does not follow later changes
    // either.
    std::vector<scripting::Ref<NetworkPeerConnection>> RemoteConnections() const;
    std::vector<scripting::Ref<NetworkPeerConnection>> LoopbackConnections() const;
    void SetSendPeerList(bool value) { m_SendPeerList = value; }
    int32_t UpdateCount() const { return m_UpdateCount; }

private:
    void InstallDefaultHandlers(bool withRemovePlayer);
    void DefaultTopology();
    std::vector<scripting::Ref<NetworkPeerConnection>> AllConnections() const;

    // The host id, port and relay slot start at -1, so HostId() and ListenPort() return -1 until
    // something stores a value.
    int32_t m_HostId = -1;
    int32_t m_ListenPort = -1;
    int32_t m_RelaySlot = -1;
    scripting::Ref<MessageHandlerTable> m_Handlers;
    scripting::Ref<ConnectionTable> m_Connections;
    scripting::Ref<HostTopology> m_Topology;
    scripting::Ref<scripting::Array<uint8_t>> m_ReceiveBuffer;
    scripting::Ref<NetworkDataReader> m_ReceiveReader;
    bool m_SendPeerList = true;
    float m_MaxDelay = 0.1f;
    std::vector<scripting::Ref<LoopbackClient>> m_LoopbackClients;
    // Holds ids rather than Refs, so being listed here does not keep an object alive.
    std::vector<NetworkObjectId> m_RemovalList;
    int32_t m_UpdateCount = 0;
};

// The static front of the server; it has no per-object state. Since its entries can create the
// instance, code that must not bring a server into being as a side effect should ask HasInstance()
// before it calls Instance().
class NetworkServerHub final : public scripting::ScriptObject
{
public:
    // Set once listening; the server-active flag the engine's scripts read.
    static bool Active();
    // NetworkTransform::ReadState drops incoming state on a server while this is true, because the
    // object it would write to is then the server's own.
    static bool LoopbackViewActive();
    // The instance, made on first use.
    static NetworkServerInstance& Instance();
    static bool HasInstance();
    static NetworkObjectTable& Table();
    // A reference to the table's own map, so a change made through it is seen by every other user
    // of the table.
    static NetworkObjectMap& Objects() { return Table().Objects(); }
    static std::vector<scripting::Ref<NetworkPeerConnection>> RemoteConnections();
    static std::vector<scripting::Ref<NetworkPeerConnection>> LoopbackConnections();
    static int32_t ChannelCount();

    static bool Configure(const scripting::Ref<ConnectionConfig>& config, int32_t maxConnections);
    static bool Configure(const scripting::Ref<HostTopology>& topology);
    static void SetSendPeerList(bool value);
    static bool Listen(int32_t port);
    static bool Listen(const scripting::Ref<MatchConnectInfo>& info, int32_t port);
    static bool ListenOnPort(int32_t port);
    // Only on the interface of the address (a test's or a LAN game's own).
    static bool ListenOnPort(int32_t port, const std::string& address);
    static bool ListenThroughRelay(const std::string& relayAddress, int32_t relayPort, Types::NetworkID network, Types::SourceID source,
                                   Types::NodeID node, int32_t listenPort);
    static void Shutdown();
    static void RegisterHandler(int16_t kind, const scripting::Ref<MessageHandler>& handler);

    static bool BroadcastToAll(int16_t kind, const scripting::Ref<NetworkPayload>& payload);
    static bool BroadcastToReady(const scripting::Ref<GameObject>& context, int16_t kind, const scripting::Ref<NetworkPayload>& payload);
    static bool BroadcastToObservers(const scripting::Ref<GameObject>& context, int16_t kind, const scripting::Ref<NetworkPayload>& payload);
    static void BroadcastWriterToReady(const scripting::Ref<GameObject>& context, const scripting::Ref<NetworkDataWriter>& writer, int32_t channel);
    static void BroadcastBytesToReady(const scripting::Ref<GameObject>& context, const uint8_t* bytes, int32_t count, int32_t channel);

    static bool AttachPlayer(const scripting::Ref<NetworkPeerConnection>& connection, const scripting::Ref<GameObject>& player, int16_t slotId);
    static bool SwapPlayer(const scripting::Ref<NetworkPeerConnection>& connection, const scripting::Ref<GameObject>& player, int16_t slotId);
    static void MarkReady(const scripting::Ref<NetworkPeerConnection>& connection);
    static void MarkNotReady(const scripting::Ref<NetworkPeerConnection>& connection);
    static void MarkAllNotReady();
    static void Spawn(const scripting::Ref<GameObject>& object);
    static void Destroy(const scripting::Ref<GameObject>& object);
    static void DestroyConnectionPlayers(const scripting::Ref<NetworkPeerConnection>& connection);
    // The id may name no live object. HandleClientTransform passes an id straight from a message
    // and tests the result for being alive before using it; other callers with ids from messages
    // need the same test.
    static scripting::Ref<GameObject> FindObject(NetworkObjectId id);
    static bool SpawnSceneObjects();
    static void RevealTo(NetworkIdentity& identity, NetworkPeerConnection& connection);
    static void ConcealFrom(NetworkIdentity& identity, NetworkPeerConnection& connection);
    static void RecordServerObject(NetworkObjectId id, const scripting::Ref<GameObject>& object);
    // The per-frame entry: the instance's PollTransport when there is one.
    static void Update();

private:
    // Lets the instance reach the two private setters below while scripts can only read the flags.
    friend class NetworkServerInstance;
    static void SetActive(bool active);
    // Takes no value, unlike SetActive, so a caller can ask for the flag to be set but has no
    // argument with which to clear it.
    static void SetLoopbackViewActive();
};
} // namespace QuarnEngine::Networking
