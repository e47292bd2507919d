#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/Networking/Transport/ConnectionSlot.h"
#include "Runtime/Networking/Transport/PacketFormat.h"
#include "Runtime/Networking/Transport/TimerWheel.h"
#include "Runtime/Networking/Transport/TransportConfig.h"
#include "Runtime/Networking/Transport/TransportConnection.h"
#include "Runtime/Networking/Transport/TransportRandom.h"
#include "Runtime/Networking/Transport/TransportTypes.h"
#include "Runtime/Threads/Mutex.h"

class MessageBus;
class TransportHost;
class TransportLibrary;
class UdpSocket;
struct MessageEvent;
struct PacketBuffer;
struct sockaddr;

// A host's place in the hand-over between the script thread and the worker.
enum TransportHostState : int32_t
{
    kHostPendingAdd = 0,
    kHostBeingAdded = 1,
    kHostBeingRemoved = 2,
    kHostRunning = 3,
};

// Registration states of a host's relay record.
enum HostRelayState : int32_t
{
    kHostRelayIdle = 1,
    kHostRelayEnded = 3,
    kHostRelayRegistering = 4,
    kHostRelayConnectedWaiting = 8,
    kHostRelayRegistered = 12,
};

// A host's record adds its registration state, the time of its last request or keep-alive and the
// relay's address. Both threads read and write it: its lock covers every field but the state, which
// the worker reads unlocked on every update.
struct HostRelayRecord : RelayRecord
{
    Mutex lock;
    std::atomic<int32_t> state{kHostRelayIdle};
    uint32_t lastRequestTime = 0;
    sockaddr_storage relayAddress{};
    socklen_t relayAddressLength = 0;
};

// What the worker dropped or turned away of a host's traffic without a line in the log. The worker
// counts; any thread may read.
struct HostTrafficCounters
{
    std::atomic<uint64_t> emptyDatagrams{0};
    // Requesters that answered the host's handshake ping when every slot had been taken since; each
    // is told that the host has no room.
    std::atomic<uint64_t> answersWithoutRoom{0};
    // Relayed handshakes that gave their place in the full table to a newer request.
    std::atomic<uint64_t> relayedHandshakesEvicted{0};
    // Requesters that answered the host's handshake ping from a source, or an address, that already
    // held as many connections as the host takes in from one; each is told that the host has no room.
    std::atomic<uint64_t> answersOverCap{0};
    // Connections closed because their requester, from the same source and connection id, had begun
    // its connection again in a new session.
    std::atomic<uint64_t> connectionsReplaced{0};
};

// What the host told a requester when it answered its connect request, and all it needs to take the
// requester in once the requester answers back: who and where the requester is, the connection id and
// session it was given, and the route back when the request came through a relay.
struct HandshakeAnswer
{
    sockaddr_storage address{};
    socklen_t addressLength = 0;
    uint16_t peerSession = 0;
    uint16_t peerConnectionId = 0;
    uint16_t name = 0; // the connection id the requester was given
    uint16_t ownSession = 0;
    uint16_t packetId = 0; // of the answering ping
    bool relayed = false;
    uint16_t ownNode = 0;
    uint16_t peerNode = 0;
    uint64_t networkId = 0;
};

// A relayed handshake waiting for its requester: the route back through the relay is not in the
// requester's answer, so it is kept here.
struct RelayedHandshake
{
    HandshakeAnswer answer;
    uint32_t answeredTime = 0;
    bool used = false;
};

// A peer whose connection this host closed, so that its late pings do not open the connection again.
struct ClosedPeer
{
    uint64_t key = 0; // 0: none
    uint32_t time = 0;
};

// A system packet waiting for the end of its receive batch.
struct TransportRequest
{
    TransportConnection* connection = nullptr; // null for a request to connection 0
    PacketBuffer* packet = nullptr;            // one reference held
    uint32_t arrival = 0;
};

// A bounded list of requests per receive batch; entries beyond the bound are dropped.
template<int Capacity>
struct TransportRequestList
{
    TransportRequest entries[Capacity];
    int count = 0;
    bool Full() const { return count >= Capacity; }
};

constexpr int kConnectRequestListSize = 50;
constexpr int kDisconnectListSize = 50;
constexpr int kPingListSize = 200;
constexpr int kRelayedHandshakeCapacity = 256;
constexpr int kClosedPeerMemory = 64;

// The worker's side of a host: its socket, the request lists of a receive batch, the timers, and
// everything the worker does with the host's connections.
class HostReactor
{
public:
    HostReactor(TransportHost& host, TransportLibrary& library);
    ~HostReactor();
    HostReactor(const HostReactor&) = delete;
    HostReactor& operator=(const HostReactor&) = delete;

    // Binds the host's socket; false when it could not be made.
    bool Open(const char* address, int port);
    void CloseSocket();
    UdpSocket* GetSocket() const { return m_Socket; }
    int GetDescriptor() const;
    TimerWheel& GetTimers() { return m_Timers; }

    // Reads up to budget datagrams and handles each; answers how many were read.
    int ReceiveBatch(int budget);
    // One datagram handled as a batch of its own read from the socket (tests and fuzzing hand datagrams
    // in). The caller keeps its reference.
    void ReceiveOnePacket(PacketBuffer* packet);
    // The update tick: due timers, the relay registration, then one round over the connections.
    void Update();

    // Releases what a connection holds, unlinks its timers, resets it, publishes 3 and queues the
    // Disconnected event; the slot's pending reason goes with it.
    void CloseConnection(TransportConnection& connection, TransportError reason);
    // Everything a connection holds, without changing its state (also the host's destruction).
    void ReleaseConnectionResources(TransportConnection& connection);

    bool m_Active = false; // linked into the worker's active list

private:
    // Datagrams out: one send through the socket (tests may watch them).
    bool SendDatagram(const uint8_t* bytes, size_t length, const sockaddr_storage& address, socklen_t addressLength);
    // A system packet of a connection, written at bytes + kRelayPrefixSize: prefixed when relayed.
    void SendConnectionPacket(TransportConnection& connection, uint8_t* bytes, size_t length);
    bool FromPeer(const TransportConnection& connection, const PacketBuffer* packet) const;

    // The checks every datagram passes, then its handling. The caller keeps its reference.
    void ProcessPacket(PacketBuffer* packet);
    // Connect requests, then disconnects, then pings gathered by the batch; empties the lists.
    void ProcessRequestLists();
    void HandleBroadcast(PacketBuffer* packet);
    void HandleRelayPacket(uint8_t type, PacketBuffer* packet);
    void HandleRelayReply(PacketBuffer* packet);
    void HandleRelayNotice(PacketBuffer* packet);
    void UpdateRelayHost();
    void HandleConnectRequest(TransportRequest& request);
    void HandleDisconnect(TransportRequest& request);
    void HandlePing(TransportRequest& request);
    bool ArrivePing(TransportConnection& connection, PacketBuffer* packet);
    template<int Capacity>
    void Queue(TransportRequestList<Capacity>& list, TransportConnection* connection, PacketBuffer* packet);
    template<int Capacity>
    void ReleaseRequests(TransportRequestList<Capacity>& list);
    void HandleConnectRequests();
    // Whether the connection is the one a packet from this source with this session belongs to.
    bool Serves(const TransportConnection& connection, const PacketBuffer* packet, uint16_t session) const;
    // The connection a packet addressed to id belongs to: the slot of that id, or the connection that
    // was accepted under that id after the slot had gone to another peer.
    TransportConnection& Addressee(uint16_t id, const PacketBuffer* packet, uint16_t session);

    // Handshakes (ConnectionAccept.cpp). A request is answered with a ping and no slot; the slot is
    // taken when the requester answers that ping, so requests that nobody answers hold nothing.
    // The next free default slot after the last one named, or 0 when none is free.
    uint16_t NextFreeName();
    // The answer's session and ping id for the epoch, from the host's key: the same request gets the
    // same answer, and only an answer the host gave can be shown back to it.
    void DeriveAnswer(HandshakeAnswer& answer, uint32_t epoch) const;
    uint32_t AnswerEpoch(uint32_t time) const { return time / m_AnswerLifetime; }
    void SendHandshakePing(const HandshakeAnswer& answer);
    // A system packet to a requester, written at bytes + kRelayPrefixSize: prefixed when relayed.
    void SendToRequester(const HandshakeAnswer& answer, uint8_t* bytes, size_t length);
    RelayedHandshake* FindRelayedHandshake(const sockaddr_storage& address, uint16_t session, uint16_t connectionId);
    RelayedHandshake& KeepRelayedHandshake(const HandshakeAnswer& asked);
    // A ping that answers one of the host's handshake pings: the connection that took the requester
    // in, or null when the ping answers nothing the host gave (or no slot is left).
    TransportConnection* TakeAnswer(const SystemHeader& header, PacketBuffer* packet);
    // Takes the requester in. Null when it is not: waitForRoom is then set when nothing was sent,
    // since the slot it was named is about to be free (its connection has closed, and the script has
    // yet to hear of it) and its next ping may take it.
    TransportConnection* Adopt(const HandshakeAnswer& answer, bool& waitForRoom);
    // The live connection this side took in from the requester's source under the requester's
    // connection id, or null.
    TransportConnection* AcceptedFrom(const HandshakeAnswer& answer);
    // Whether the requester's source, or its network address, already holds as many connections as
    // the host takes in from one.
    bool AcceptCapReached(const HandshakeAnswer& answer);
    // A free default slot for an accepted requester, reserved; null when none is left.
    TransportConnection* ReserveAcceptSlot();
    uint64_t PeerKey(const sockaddr_storage& address, uint16_t session) const;
    void RememberClosed(const TransportConnection& connection);
    bool ClosedRecently(const sockaddr_storage& address, uint16_t session) const;

    // Connections.
    void StartConnecting(TransportConnection& connection);
    void ConnectAttempt(TransportConnection& connection);
    void RouteRequest(TransportConnection& connection);
    void SendPing(TransportConnection& connection);
    void KeepAlive(TransportConnection& connection);
    void Promote(TransportConnection& connection, uint16_t packetId);
    void SendDisconnectAndClose(TransportConnection& connection);
    void DropQueuedMessages(TransportConnection& connection);
    bool QueueNotice(TransportConnection& connection);
    // The packet-id window; lost is the count of ids skipped (-1 for an id far ahead).
    bool AcceptPacketId(TransportConnection& connection, uint16_t id, int32_t& lost);
    void CountReceivedPacket(TransportConnection& connection, int32_t lost);
    void UpdateOwnPercentages(TransportConnection& connection);

    // Delivery.
    void SendStep(TransportConnection& connection);
    bool WriteMessage(TransportConnection& connection, MessageEvent*& message);
    void CombineMessages(TransportConnection& connection, MessageEvent* message);
    MessageEvent* NextOutgoing(TransportConnection& connection);
    void SendBuiltPacket(TransportConnection& connection);
    bool AckRuleAllows(TransportConnection& connection);
    uint32_t ResendTimeout(const TransportConnection& connection, uint8_t type) const;
    void Resend(MessageEvent* message);
    bool RefillAndSpend(TransportConnection& connection, uint32_t length);
    void HandleUserPacket(TransportConnection& connection, PacketBuffer* packet);
    void ApplyAcknowledgements(TransportConnection& connection, uint16_t acknowledged, uint64_t mask);
    bool AcceptReliableId(TransportConnection& connection, uint16_t id);
    void Deliver(MessageEvent* event);
    void HandOver(TransportConnection& connection, MessageEvent* event);
    void Reorder(TransportConnection& connection, MessageEvent* event, uint8_t sequence);
    void Malformed(TransportConnection& connection);

    TransportHost& m_Host;
    TransportLibrary& m_Library;
    UdpSocket* m_Socket = nullptr;
    uint32_t m_ReceiveSize = 0;
    TimerWheel m_Timers;
    uint32_t m_Now = 0; // the time of the batch or update being run
    TransportRequestList<kConnectRequestListSize> m_ConnectRequests;
    TransportRequestList<kDisconnectListSize> m_Disconnects;
    TransportRequestList<kPingListSize> m_Pings;
    PacketBuffer* m_Spare = nullptr;
    uint32_t m_RoundRobin = 0;

    // Handshakes: the key of the answers (from the system's random source), how long an answer is
    // honoured at least (the default configuration's DisconnectTimeout; at most twice that), the next
    // default slot to name, and how many connections are known to their peers by another slot's id.
    uint8_t m_HandshakeKey[16] = {};
    uint32_t m_AnswerLifetime = 1;
    uint32_t m_NextName = 0;
    uint32_t m_AliasCount = 0;
    std::vector<RelayedHandshake> m_RelayedHandshakes; // made at the first relayed request
    XorShiftRandom m_EvictionRandom;
    ClosedPeer m_ClosedPeers[kClosedPeerMemory];
    uint32_t m_NextClosed = 0;
};

// A host: one UDP socket with its connection slots, connections, channel records and event pools.
class TransportHost
{
public:
    // A host for the topology bound to the address (null: every interface) and port; null when a
    // part of it could not be made (the reason is reported). credentials null: the zero block.
    static TransportHost* Create(TransportLibrary& library, const TransportHostTopology& topology, const char* address, int port,
                                 const BroadcastCredentials* credentials);
    ~TransportHost();
    TransportHost(const TransportHost&) = delete;
    TransportHost& operator=(const TransportHost&) = delete;

    const CompiledHostTopology& GetTopology() const { return m_Topology; }
    uint32_t GetInstanceTag() const { return m_InstanceTag; }
    int32_t GetHostId() const { return m_HostId; }
    void SetHostId(int32_t id) { m_HostId = id; }
    HostReactor& GetReactor() { return *m_Reactor; }
    TransportLibrary& GetLibrary() { return m_Library; }
    const BroadcastCredentials& GetBroadcastCredentials() const { return m_Credentials; }
    uint32_t GetSlotCount() const { return m_Topology.totalSlots; }
    ConnectionSlot& GetSlot(uint32_t id) { return m_Slots[id]; }
    TransportConnection& GetConnection(uint32_t id) { return m_Connections[id]; }
    HostRelayRecord& GetRelay() { return m_Relay; }
    HostTrafficCounters& GetCounters() { return m_Counters; }
    MessageBus& GetReceivedEventBus() { return *m_ReceivedEvents; }
    MessageBus& GetSentEventBus() { return *m_SentEvents; }
    // The port the socket is bound to, or -1.
    int GetBoundPort() const;

    int32_t LoadState() const { return m_State.load(std::memory_order_seq_cst); }
    void StoreState(int32_t state) { m_State.store(state, std::memory_order_seq_cst); }
    // Script thread only.
    bool m_Removed = false;

    // Worker: queues an event for the script thread. Script thread: takes the next one, or null.
    void DeliverEvent(MessageEvent* event);
    MessageEvent* TakeEvent();
    int32_t QueuedEventCount() const;
    // Waits up to timeoutMs for an event to be queued; true when one is. For tests.
    bool WaitForEvent(int timeoutMs);

    // Script thread: the operations of the script interface on this host. Each reports through error
    // and its result, never by exception.
    // A free slot for the exception connection id (0: any default one), reserved; 0 when none.
    uint16_t ReserveSlot(int exceptionConnectionId);
    int Connect(const char* address, int port, int exceptionConnectionId, TransportError& error);
    int ConnectEndPoint(const sockaddr* address, int length, int exceptionConnectionId, TransportError& error);
    int ConnectToNetworkPeer(const char* relayAddress, int relayPort, int exceptionConnectionId, int peerNodeId, uint64_t networkId,
                             uint64_t sourceId, uint16_t nodeId, int bytesPerSecond, float bucketSizeFactor, TransportError& error);
    bool Disconnect(int connectionId, TransportError& error);
    bool Send(int connectionId, int channelId, const uint8_t* data, int size, TransportError& error);
    TransportEventType Receive(int& connectionId, int& channelId, uint8_t* buffer, int bufferSize, int& receivedSize,
                               TransportError& error);
    std::string GetConnectionInfo(int connectionId, int& port, uint64_t& network, uint16_t& node, TransportError& error);
    void ConnectAsNetworkHost(const char* relayAddress, int relayPort, uint64_t networkId, uint64_t sourceId, uint16_t nodeId,
                              TransportError& error);
    TransportEventType ReceiveRelayEvent(TransportError& error);

    // Worker: a connection back to its reset values.
    void ResetConnection(TransportConnection& connection);
    // Script thread: a slot's fragment tables and state-update hand-overs emptied, its fragment ids
    // back to their start.
    void ClearSlotReceiveRecords(ConnectionSlot& slot);

private:
    TransportHost(TransportLibrary& library);
    bool Build(const TransportHostTopology& topology, const char* address, int port);
    bool ValidConnectionId(int connectionId) const { return connectionId >= 1 && static_cast<uint32_t>(connectionId) < m_Topology.totalSlots; }
    // The reading side of Receive.
    enum class ReadResult
    {
        Delivered,
        TooLarge,
        Skip, // nothing to give: take the next event
    };
    ReadResult ReadMessage(MessageEvent* event, int& connectionId, int& channelId, uint8_t* buffer, int bufferSize, int& receivedSize);
    ReadResult ReadFragment(MessageEvent* event, bool fresh, uint8_t* buffer, int bufferSize, int& receivedSize);
    int SendFragments(ConnectionSlot& slot, int channelId, const QosTypeInfo& qos, const uint8_t* data, int size, int32_t free,
                      TransportError& error);

    MessageEvent* m_CurrentEvent = nullptr; // script thread: the event being read across calls

    TransportLibrary& m_Library;
    CompiledHostTopology m_Topology;
    uint32_t m_InstanceTag = 0;
    std::unique_ptr<ConnectionSlot[]> m_Slots;
    std::unique_ptr<TransportConnection[]> m_Connections;
    std::unique_ptr<SlotChannelRecord[]> m_SlotChannels;
    std::unique_ptr<WorkerChannelRecord[]> m_WorkerChannels;
    std::vector<LinkQueue*> m_OutgoingQueues;
    HostReactor* m_Reactor = nullptr;
    int32_t m_HostId = -1;
    std::atomic<int32_t> m_State{kHostPendingAdd};
    HostRelayRecord m_Relay;
    HostTrafficCounters m_Counters;
    MessageBus* m_ReceivedEvents = nullptr;
    MessageBus* m_SentEvents = nullptr;
    BroadcastCredentials m_Credentials;

    // The bounded wait of the tests: the worker only takes the lock when someone waits.
    std::atomic<int32_t> m_EventWaiters{0};
    std::mutex m_EventWaitLock;
    std::condition_variable m_EventWait;

    friend class HostReactor;
};
