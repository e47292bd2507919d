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
    // Connect requests from a source address that already held its share of half-open slots.
    std::atomic<uint64_t> refusedConnectRequests{0};
    // Half-open connections whose slot went to a newer request from another address.
    std::atomic<uint64_t> replacedHalfOpen{0};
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
    uint32_t QueuedFrom(const TransportRequestList<Capacity>& list, const sockaddr_storage& address) const;
    // A free slot for an incoming request, reserved; null when none is left.
    TransportConnection* ReserveAcceptSlot();
    // A half-open connection gives its slot up for a newer request; the slot comes back reserved.
    void ReplaceHalfOpen(TransportConnection& connection);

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
    // Half-open connections (a request answered, the peer not heard from since): at most this many at
    // once, and at most m_HalfOpenPerAddress from one source address (address and port).
    uint32_t m_HalfOpenLimit = 1;
    uint32_t m_HalfOpenPerAddress = 1;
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
