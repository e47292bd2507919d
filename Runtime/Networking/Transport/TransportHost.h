#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "Runtime/Networking/Transport/ConnectionSlot.h"
#include "Runtime/Networking/Transport/PacketFormat.h"
#include "Runtime/Networking/Transport/TransportConfig.h"
#include "Runtime/Networking/Transport/TransportConnection.h"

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

struct HostRelayRecord
{
    uint64_t networkId = ~0ull;
    uint64_t sourceId = ~0ull;
    uint16_t nodeId = 0;
    std::atomic<int32_t> state{kHostRelayIdle};
    uint8_t attemptsLeft = 0;
    uint16_t assignedNode = 0;
    uint32_t lastRequestTime = 0;
    sockaddr_storage relayAddress{};
    socklen_t relayAddressLength = 0;
};

// A system packet waiting for the end of its receive batch.
struct TransportRequest
{
    TransportConnection* connection = nullptr; // null for a request to connection 0
    PacketBuffer* packet = nullptr;            // one reference held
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

// The worker's side of a host: its socket, the request lists of a receive batch and the timers.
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

    // Reads up to budget datagrams and handles each; answers how many were read.
    int ReceiveBatch(int budget);
    // The checks every datagram passes, then its handling. Takes one reference of the packet.
    void ProcessPacket(PacketBuffer* packet);
    // Connect requests, then disconnects, then pings gathered by the batch; empties the lists.
    void ProcessRequestLists();
    // The update tick.
    void Update();

    bool m_Active = false; // linked into the worker's active list

private:
    void HandleBroadcast(PacketBuffer* packet);
    void HandleUserPacket(TransportConnection& connection, PacketBuffer* packet);
    void HandleRelayPacket(uint8_t type, PacketBuffer* packet);
    void HandleConnectRequest(TransportRequest& request);
    void HandleDisconnect(TransportRequest& request);
    void HandlePing(TransportRequest& request);
    template<int Capacity>
    void Queue(TransportRequestList<Capacity>& list, TransportConnection* connection, PacketBuffer* packet);

    TransportHost& m_Host;
    TransportLibrary& m_Library;
    UdpSocket* m_Socket = nullptr;
    uint32_t m_ReceiveSize = 0;
    TransportRequestList<kConnectRequestListSize> m_ConnectRequests;
    TransportRequestList<kDisconnectListSize> m_Disconnects;
    TransportRequestList<kPingListSize> m_Pings;
    PacketBuffer* m_Spare = nullptr;
    uint32_t m_RoundRobin = 0;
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

private:
    TransportHost(TransportLibrary& library);
    bool Build(const TransportHostTopology& topology, const char* address, int port);
    void ResetConnection(TransportConnection& connection);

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
    MessageBus* m_ReceivedEvents = nullptr;
    MessageBus* m_SentEvents = nullptr;
    BroadcastCredentials m_Credentials;

    // The bounded wait of the tests: the worker only takes the lock when someone waits.
    std::atomic<int32_t> m_EventWaiters{0};
    std::mutex m_EventWaitLock;
    std::condition_variable m_EventWait;

    friend class HostReactor;
};
