/*
 * Builds one host's slots, connections, queues and reactor, carries events between the worker and
 * the script thread, and tears everything down. Create either returns a host whose reactor has
 * opened its socket or deletes it and returns null. Slots and connections share an index: slot i
 * and connection i use the same configuration, and each has its own stretch of a shared channel
 * array. DeliverEvent and TakeEvent are the two ends of the received-event queue. The destructor
 * touches records the worker also uses, so the worker must have let go of the host before it runs.
 */
#include "Runtime/Networking/Transport/TransportHost.h"

#include <chrono>

#include "Runtime/Networking/Transport/MessageBus.h"
#include "Runtime/Networking/Transport/TransportLibrary.h"
#include "Runtime/Networking/Transport/TransportLog.h"
#include "Runtime/Networking/Transport/TransportRandom.h"
#include "Runtime/Networking/Transport/UdpSocket.h"

namespace
{
// Link nodes each outgoing queue starts with; more are made when a queue holds more messages.
constexpr int kOutgoingQueueLinkNodes = 16;
} // namespace

TransportHost::TransportHost(TransportLibrary& library) : m_Library(library) {}

TransportHost* TransportHost::Create(TransportLibrary& library, const TransportHostTopology& topology, const char* address, int port,
                                     const BroadcastCredentials* credentials)
{
    TransportHost* host = new TransportHost(library);
    // Assigned into the host's own member, so with null that member keeps its initial value.
    if (credentials != nullptr)
        host->m_Credentials = *credentials;
    if (!host->Build(topology, address, port))
    {
        delete host;
        return nullptr;
    }
    return host;
}

// The order matters: the topology gives the sizes of the arrays, the arrays must exist before the
// loop links them, and the socket is opened last, when the rest of the host is ready for it. A
// false result makes Create delete the host.
bool TransportHost::Build(const TransportHostTopology& topology, const char* address, int port)
{
    if (!CompileHostTopology(topology, m_Topology))
        return false;
    m_InstanceTag = TransportRandom();
    const uint32_t slots = m_Topology.totalSlots;
    m_Slots.reset(new ConnectionSlot[slots]);
    m_Connections.reset(new TransportConnection[slots]);
    m_SlotChannels.reset(new SlotChannelRecord[m_Topology.totalChannels]);
    m_WorkerChannels.reset(new WorkerChannelRecord[m_Topology.totalChannels]);
    m_OutgoingQueues.assign(slots, nullptr);
    // Running start of each slot's stretch in the two channel arrays. If the first three slots had
    // 2, 0 and 3 channels, they would get index 0, null and index 2. A slot without channels gets
    // null because the base may by then equal totalChannels, one past the last record.
    uint32_t channelBase = 0;
    for (uint32_t id = 0; id < slots; ++id)
    {
        const CompiledConnectionConfig& config = m_Topology.ConfigForSlot(id);
        m_OutgoingQueues[id] = new LinkQueue(kOutgoingQueueLinkNodes);
        ConnectionSlot& slot = m_Slots[id];
        slot.id = static_cast<uint16_t>(id);
        slot.config = &config;
        slot.channels = config.channelCount != 0 ? &m_SlotChannels[channelBase] : nullptr;
        slot.outgoing = m_OutgoingQueues[id];
        TransportConnection& connection = m_Connections[id];
        connection.connectionId = static_cast<uint16_t>(id);
        connection.config = &config;
        connection.slot = &slot;
        connection.channels = config.channelCount != 0 ? &m_WorkerChannels[channelBase] : nullptr;
        // Needs connectionId and config, both set just above: the reset reads its attempts,
        // intervals and ack width from the configuration and derives wireId from the id.
        ResetConnection(connection);
        channelBase += config.channelCount;
    }
    m_ReceivedEvents = CreateEventBus("ReceivedEventBus", m_Topology.receivedPoolSize);
    m_SentEvents = CreateEventBus("SentEventBus", m_Topology.sentMessagePoolSize);
    // The host's own relay registration belongs to no connection, so it takes its attempt limit
    // from configuration 0.
    m_Relay.attemptsLeft = m_Topology.configs[0].config.maxConnectionAttempt;
    m_Reactor = new HostReactor(*this, m_Library);
    return m_Reactor->Open(address, port);
}

// Keeps only what ties the connection to its place, such as its id, configuration, slot and
// channels. It releases nothing, so packets or events the connection holds must be released
// beforehand, as HostReactor::CloseConnection does.
void TransportHost::ResetConnection(TransportConnection& connection)
{
    const TransportConnectionConfig& config = connection.config->config;
    const uint32_t now = m_Library.Now();
    connection.connectAttemptsLeft = config.maxConnectionAttempt;
    connection.relay = ConnectionRelayRecord();
    connection.relay.attemptsLeft = config.maxConnectionAttempt;
    connection.roundTripTime = 0;
    connection.lastPeerPingClock = 0;
    connection.lastPeerPingArrival = 0;
    connection.receivedBytes = 0;
    connection.droppedBytes = 0;
    connection.expectedPackets = 0;
    connection.lostPackets = 0;
    connection.ownOverflowPercent = 0;
    connection.ownLossPercent = 0;
    connection.peerOverflowPercent = 0;
    connection.peerLossPercent = 0;
    connection.reducedPingsLeft = 32;
    connection.sendInterval = config.minUpdateTimeout;
    connection.nextSendTime = now;
    connection.headerSize = static_cast<uint32_t>(UserHeaderSize(config.ackWidth));
    connection.headerOffset = 0;
    // The ack width decides how many sent packets are tracked: 64 for a width of 2, otherwise 32.
    connection.sent.capacity = config.ackWidth == 2 ? 64 : 32;
    // Back to the connection's own id; an accepted connection may have been known to its peer by
    // another slot's id.
    connection.wireId = connection.connectionId;
    connection.accepted = false;
    connection.peerConnectionId = 0;
    connection.peerSession = 0;
    connection.peerAddress = sockaddr_storage{};
    connection.peerAddressLength = 0;
    connection.packetWindow = PacketIdWindow();
    // The packet id start and the session are drawn anew at each reset, so the next use of this
    // slot does not carry on the numbering of the last one.
    connection.packetIdCounter = static_cast<uint16_t>(TransportRandom());
    connection.ownSession = NewTransportSessionId();
    connection.lastSentReliableId = 0;
    connection.lastReceivedReliableId = 0;
    connection.receivedMask = ~0ull;
    connection.ackRepeatsLeft = 0;
    connection.lastAckTime = now;
    connection.rateLimiter = RateLimiter();
}

// Every event and packet is released before the queues and event buses are deleted, because the
// events belong to those buses' pools.
TransportHost::~TransportHost()
{
    // The event being read across calls has already left the queue, so the loop below would not
    // find it.
    if (m_CurrentEvent != nullptr)
        ReleaseMessageEvent(m_CurrentEvent);
    while (MessageEvent* event = TakeEvent())
        ReleaseMessageEvent(event);
    if (m_Reactor != nullptr && m_Connections)
        for (uint32_t id = 0; id < m_Topology.totalSlots; ++id)
            m_Reactor->ReleaseConnectionResources(m_Connections[id]);
    if (m_Slots)
    {
        for (uint32_t id = 0; id < m_Topology.totalSlots; ++id)
        {
            // The slot only borrows its queue. The events are drained here, and the queue itself
            // is deleted later through m_OutgoingQueues.
            ConnectionSlot& slot = m_Slots[id];
            if (slot.outgoing != nullptr)
                while (void* item = slot.outgoing->Pop())
                    ReleaseMessageEvent(static_cast<MessageEvent*>(item));
        }
    }
    if (m_SlotChannels)
    {
        for (uint32_t i = 0; i < m_Topology.totalChannels; ++i)
        {
            SlotChannelRecord& record = m_SlotChannels[i];
            // The exchange empties the hand-over while taking its event, so the event has one
            // owner and is released once.
            for (std::atomic<MessageEvent*>* handOver : {&record.incomingStateUpdate, &record.outgoingStateUpdate})
                if (MessageEvent* event = handOver->exchange(nullptr))
                    ReleaseMessageEvent(event);
            for (SlotChannelRecord::Fragment& fragment : record.fragments)
                if (fragment.packet != nullptr)
                    ReleasePacket(fragment.packet);
            for (MessageEvent* parked : record.parkedFragments)
                ReleaseMessageEvent(parked);
        }
    }
    delete m_Reactor;
    for (LinkQueue* queue : m_OutgoingQueues)
        delete queue;
    delete m_ReceivedEvents;
    delete m_SentEvents;
}

// Without a reactor or a socket the answer is -1.
int TransportHost::GetBoundPort() const { return m_Reactor != nullptr && m_Reactor->GetSocket() != nullptr ? m_Reactor->GetSocket()->GetLocalPort() : -1; }

void TransportHost::DeliverEvent(MessageEvent* event)
{
    // The push comes before the waiter check, and WaitForEvent counts itself before it looks at
    // the queue. In either order one side notices the other, so the lock is skipped when nobody
    // waits.
    m_ReceivedEvents->GetQueue().Push(event);
    if (m_EventWaiters.load(std::memory_order_seq_cst) > 0)
    {
        // The lock keeps the notification from falling between a waiter's look at the queue and
        // its going to sleep, where it would be lost.
        std::lock_guard<std::mutex> lock(m_EventWaitLock);
        m_EventWait.notify_all();
    }
}

MessageEvent* TransportHost::TakeEvent() { return static_cast<MessageEvent*>(m_ReceivedEvents->GetQueue().Pop()); }

int32_t TransportHost::QueuedEventCount() const { return m_ReceivedEvents->GetQueue().Count(); }

// Leaves the event in the queue for TakeEvent. An event that is already queued ends the wait at
// once, and a timeout of 0 just checks.
bool TransportHost::WaitForEvent(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_EventWaitLock);
    m_EventWaiters.fetch_add(1, std::memory_order_seq_cst);
    const bool arrived = m_EventWait.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return QueuedEventCount() > 0; });
    m_EventWaiters.fetch_sub(1, std::memory_order_seq_cst);
    return arrived;
}
