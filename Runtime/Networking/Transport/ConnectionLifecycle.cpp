// The worker's side of a connection's life: connect attempts, accepting, pings with their statistics,
// promotion, keep-alive, disconnects and closing.
#include <algorithm>

#include "Runtime/Networking/Transport/MessageBus.h"
#include "Runtime/Networking/Transport/TransportHost.h"
#include "Runtime/Networking/Transport/TransportLibrary.h"
#include "Runtime/Networking/Transport/TransportLog.h"
#include "Runtime/Networking/Transport/UdpSocket.h"

namespace
{
uint8_t TransportPercent(int32_t part, int32_t whole)
{
    if (part <= 0 || whole <= 0)
        return 0;
    const float percent = static_cast<float>(part) / static_cast<float>(whole) * 100.0f;
    return static_cast<uint8_t>(std::min(percent, 100.0f));
}

std::string PeerText(const TransportConnection& connection)
{
    return SocketAddressToText(reinterpret_cast<const sockaddr*>(&connection.peerAddress), connection.peerAddressLength);
}
} // namespace

bool HostReactor::QueueNotice(TransportConnection& connection)
{
    MessageEvent* event = m_Host.GetReceivedEventBus().TakeEvent();
    if (event == nullptr)
    {
        TransportReportError("no free events for connection {%d}", connection.connectionId);
        return false;
    }
    event->hostTag = m_Host.GetInstanceTag();
    event->hostId = m_Host.GetHostId();
    event->connectionId = connection.connectionId;
    event->channelId = 255;
    m_Host.DeliverEvent(event);
    return true;
}

void HostReactor::DropQueuedMessages(TransportConnection& connection)
{
    while (void* item = connection.slot->outgoing->Pop())
        ReleaseMessageEvent(static_cast<MessageEvent*>(item));
}

void HostReactor::ReleaseConnectionResources(TransportConnection& connection)
{
    if (connection.building != nullptr)
    {
        ReleasePacket(connection.building);
        connection.building = nullptr;
    }
    for (MessageEvent** held : {&connection.pending, &connection.pendingAfter})
    {
        if (*held != nullptr)
            ReleaseMessageEvent(*held);
        *held = nullptr;
    }
    SentWindow& sent = connection.sent;
    for (uint32_t place = 0; place < SentWindow::kMaxPlaces; ++place)
    {
        if (MessageEvent* message = sent.entries[place])
        {
            m_Timers.Remove(message);
            ReleaseMessageEvent(message);
            sent.entries[place] = nullptr;
        }
        sent.acknowledged[place] = false;
    }
    sent.count = 0;
    sent.head = 0;
    const uint8_t channels = connection.config->channelCount;
    for (uint8_t channel = 0; channel < channels; ++channel)
    {
        SlotChannelRecord& shared = connection.slot->channels[channel];
        for (std::atomic<MessageEvent*>* handOver : {&shared.outgoingStateUpdate, &shared.incomingStateUpdate})
            if (MessageEvent* event = handOver->exchange(nullptr))
                ReleaseMessageEvent(event);
        WorkerChannelRecord& record = connection.channels[channel];
        for (MessageEvent*& held : record.reorder)
        {
            if (held != nullptr)
                ReleaseMessageEvent(held);
            held = nullptr;
        }
        record = WorkerChannelRecord();
    }
    DropQueuedMessages(connection);
}

void HostReactor::CloseConnection(TransportConnection& connection, TransportError reason)
{
    RememberClosed(connection);
    if (connection.wireId != connection.connectionId && m_AliasCount > 0)
        --m_AliasCount;
    ReleaseConnectionResources(connection);
    m_Timers.Remove(connection);
    ConnectionSlot& slot = *connection.slot;
    slot.pendingReason.store(static_cast<uint8_t>(reason), std::memory_order_seq_cst);
    m_Host.ResetConnection(connection);
    slot.PublishState(kSlotDisconnected);
    QueueNotice(connection);
}

void HostReactor::StartConnecting(TransportConnection& connection)
{
    DropQueuedMessages(connection);
    ConnectAttempt(connection);
}

void HostReactor::ConnectAttempt(TransportConnection& connection)
{
    if (connection.relay.state == kRelayRequestingRoute)
    {
        RouteRequest(connection);
        return;
    }
    const TransportConnectionConfig& config = connection.config->config;
    if (connection.connectAttemptsLeft > 0)
        --connection.connectAttemptsLeft;
    if (connection.connectAttemptsLeft == 0)
    {
        TransportPrint("Log: cannot connect after %d attempt address {%s}\n", config.maxConnectionAttempt, PeerText(connection).c_str());
        CloseConnection(connection, TransportError::TimedOut);
        return;
    }
    uint8_t bytes[kRelayPrefixSize + kRelayedConnectRequestSize];
    SystemHeader header;
    header.packetId = ++connection.packetIdCounter;
    header.session = connection.ownSession;
    header.senderConnectionId = connection.connectionId;
    header.receiverConnectionId = connection.peerConnectionId;
    ConnectRequestRelayFields relay{connection.relay.ownNode, connection.relay.peerNode, connection.relay.networkId};
    const bool relayed = connection.relay.state == kRelayRouted;
    const size_t length = WriteConnectRequest(bytes + kRelayPrefixSize, header, connection.config->checksum, relayed ? &relay : nullptr);
    SendConnectionPacket(connection, bytes, length);
    m_Timers.AddConnection(connection, config.connectTimeout);
}

void HostReactor::RouteRequest(TransportConnection& connection)
{
    const TransportConnectionConfig& config = connection.config->config;
    if (connection.relay.attemptsLeft > 0)
        --connection.relay.attemptsLeft;
    if (connection.relay.attemptsLeft == 0)
    {
        TransportPrint("Log: cannot connect to relay server after %d attempt to address {%s}\n", config.maxConnectionAttempt,
                       PeerText(connection).c_str());
        CloseConnection(connection, TransportError::TimedOut);
        return;
    }
    uint8_t bytes[kRelayConnectRequestSize];
    const size_t length = WriteRelayConnectRequest(bytes, connection.relay.networkId, connection.relay.sourceId, connection.relay.nodeId,
                                                   connection.connectionId);
    SendDatagram(bytes, length, connection.peerAddress, connection.peerAddressLength);
    m_Timers.AddConnection(connection, config.relayConnectInterval);
}

void HostReactor::HandleDisconnect(TransportRequest& request)
{
    TransportConnection& connection = *request.connection;
    const int32_t state = connection.slot->LoadState();
    if (state == kSlotFree || state == kSlotReserved || state == kSlotDisconnected)
        return;
    if (request.packet->length < kDisconnectPacketSize)
    {
        TransportPrint("Warning: malformed disconnect received\n");
        return;
    }
    TransportError reason = TransportError::Ok;
    switch (request.packet->Bytes()[15])
    {
    case 0:
        break;
    case 4:
        TransportPrint("Log: Connected peer has not got free resources\n");
        reason = TransportError::OutOfResources;
        break;
    case 9:
        TransportPrint("Log: Library version mismatch\n");
        reason = TransportError::ProtocolVersionMismatch;
        break;
    case 10:
        TransportPrint("Log: Channel configuration mismatch\n");
        reason = TransportError::ChannelConfigMismatch;
        break;
    default:
        TransportPrint("Error: Hack attack in disconnect packet\n");
        reason = TransportError::MalformedMessage;
        break;
    }
    CloseConnection(connection, reason);
}

bool HostReactor::AcceptPacketId(TransportConnection& connection, uint16_t id, int32_t& lost)
{
    PacketIdWindow& window = connection.packetWindow;
    lost = 0;
    if (!window.active)
        return true;
    const uint16_t ahead = static_cast<uint16_t>(id - window.last);
    if (ahead >= 1 && ahead <= 32)
    {
        lost = ahead - 1;
        window.mask = (ahead == 32 ? 0u : window.mask << ahead) | 1u;
        window.last = id;
        return true;
    }
    if (ahead >= 33 && ahead <= 32766)
    {
        lost = -1;
        return true;
    }
    // The newest id again, or an older one: within the mask it counts once.
    const uint16_t behind = static_cast<uint16_t>(window.last - id);
    if (behind <= 31)
    {
        if ((window.mask >> behind) & 1u)
            return false;
        window.mask |= 1u << behind;
        lost = -1;
    }
    return true;
}

void HostReactor::CountReceivedPacket(TransportConnection& connection, int32_t lost)
{
    connection.expectedPackets += lost + 1;
    connection.lostPackets += lost;
    connection.lastReceivedTime = m_Now;
}

bool HostReactor::ArrivePing(TransportConnection& connection, PacketBuffer* packet)
{
    int32_t lost = 0;
    if (!AcceptPacketId(connection, ReadU16BE(packet->Bytes() + kSystemPacketIdOffset), lost))
    {
        TransportPrint("Warning: Packet has been already received, connection {%d}\n", connection.connectionId);
        return false;
    }
    CountReceivedPacket(connection, lost);
    if (packet->length != kPingPacketSize)
    {
        TransportPrint("Warning: malformed ping received\n");
        return false;
    }
    return true;
}

void HostReactor::UpdateOwnPercentages(TransportConnection& connection)
{
    if (connection.receivedBytes == 0)
    {
        connection.ownOverflowPercent = 0;
        return;
    }
    connection.ownOverflowPercent = TransportPercent(static_cast<int32_t>(std::min<uint32_t>(connection.droppedBytes, INT32_MAX)),
                                                     static_cast<int32_t>(std::min<uint32_t>(connection.receivedBytes, INT32_MAX)));
    connection.receivedBytes = 0;
    connection.droppedBytes = 0;
    if (connection.expectedPackets > 100)
    {
        connection.ownLossPercent = TransportPercent(connection.lostPackets, connection.expectedPackets);
        connection.lostPackets = 0;
        connection.expectedPackets = 0;
    }
}

void HostReactor::SendPing(TransportConnection& connection)
{
    UpdateOwnPercentages(connection);
    uint8_t bytes[kRelayPrefixSize + kPingPacketSize];
    SystemHeader header;
    header.packetId = ++connection.packetIdCounter;
    header.session = connection.ownSession;
    header.senderConnectionId = connection.wireId;
    header.receiverConnectionId = connection.peerConnectionId;
    PingFields ping;
    ping.sendTime = m_Now;
    ping.echoTime = connection.lastPeerPingClock;
    ping.holdTime = m_Now - connection.lastPeerPingArrival;
    ping.overflowPercent = connection.ownOverflowPercent;
    ping.lossPercent = connection.ownLossPercent;
    ping.echoSession = connection.peerSession;
    const size_t length = WritePingPacket(bytes + kRelayPrefixSize, header, ping);
    SendConnectionPacket(connection, bytes, length);
}

void HostReactor::Promote(TransportConnection& connection, uint16_t packetId)
{
    ConnectionSlot& slot = *connection.slot;
    const bool relayed = connection.relay.state == kRelayRouted;
    if (relayed)
    {
        connection.headerSize += static_cast<uint32_t>(kRelayPrefixSize);
        connection.headerOffset = static_cast<uint32_t>(kRelayPrefixSize);
    }
    connection.packetWindow.active = true;
    connection.packetWindow.last = packetId;
    connection.packetWindow.mask = ~0u;
    slot.peerAddress = connection.peerAddress;
    slot.peerAddressLength = connection.peerAddressLength;
    slot.networkId = connection.relay.networkId;
    slot.peerNode = connection.relay.peerNode;
    slot.relayed.store(relayed, std::memory_order_relaxed);
    slot.PublishState(kSlotConnectedWaiting);
    QueueNotice(connection);
}

void HostReactor::HandlePing(TransportRequest& request)
{
    TransportConnection& connection = *request.connection;
    const int32_t state = connection.slot->LoadState();
    if (state != kSlotConnecting && state != kSlotAccepted && state != kSlotConnectedWaiting && state != kSlotConnected)
        return;
    const uint8_t* bytes = request.packet->Bytes();
    const PingFields ping = ReadPingFields(bytes);
    if (ping.echoSession != connection.ownSession)
        return;
    const TransportConnectionConfig& config = connection.config->config;
    if (state == kSlotConnecting || state == kSlotAccepted)
    {
        const SystemHeader header = ReadSystemHeader(bytes);
        m_Timers.Remove(connection);
        if (connection.peerConnectionId == 0)
        {
            connection.peerConnectionId = header.senderConnectionId;
            connection.peerSession = header.session;
        }
        SendPing(connection);
        m_Timers.AddPing(connection, config.reducedPingTimeout);
        Promote(connection, header.packetId);
    }
    connection.lastPeerPingClock = ping.sendTime;
    connection.lastPeerPingArrival = request.arrival;
    if (ping.echoTime != 0)
    {
        const int64_t sample = static_cast<int64_t>(static_cast<int32_t>(request.arrival - ping.echoTime)) - static_cast<int64_t>(ping.holdTime);
        const double positive = sample > 0 ? static_cast<double>(sample) : 0.0;
        connection.roundTripTime = static_cast<uint32_t>(0.875 * connection.roundTripTime + 0.125 * positive);
    }
    connection.peerOverflowPercent = ping.overflowPercent;
    connection.peerLossPercent = ping.lossPercent;
    const uint32_t interval = connection.sendInterval;
    if (connection.peerOverflowPercent > config.overflowDropThreshold || connection.peerLossPercent > config.networkDropThreshold)
    {
        const uint32_t grown = static_cast<uint32_t>(1.125 * interval);
        connection.sendInterval = grown == interval ? interval * 2 : grown;
    }
    else
    {
        connection.sendInterval = std::max(static_cast<uint32_t>(0.875 * interval), config.minUpdateTimeout);
    }
    if (connection.sendInterval > config.disconnectTimeout)
    {
        TransportReportError("aissp: not update stats");
        CloseConnection(connection, TransportError::TimedOut);
    }
}

void HostReactor::KeepAlive(TransportConnection& connection)
{
    const int32_t state = connection.slot->LoadState();
    if (state != kSlotConnecting && state != kSlotAccepted && state != kSlotConnectedWaiting && state != kSlotConnected)
        return;
    const TransportConnectionConfig& config = connection.config->config;
    if (TransportTimeAfter(m_Now, connection.lastReceivedTime + config.disconnectTimeout) || connection.roundTripTime > config.disconnectTimeout)
    {
        TransportPrint("Log: connection {%d} has been disconnected by timeout; address {%s}\n", connection.connectionId,
                       PeerText(connection).c_str());
        TransportReportError("aissp: time {%d} lastRecTime {%d} DisTme {%d}, rtt {%d} ", static_cast<int>(m_Now),
                             static_cast<int>(connection.lastReceivedTime), static_cast<int>(config.disconnectTimeout),
                             static_cast<int>(connection.roundTripTime));
        CloseConnection(connection, TransportError::TimedOut);
        return;
    }
    SendPing(connection);
    uint32_t timeout = config.pingTimeout;
    if (state == kSlotAccepted)
    {
        timeout = config.reducedPingTimeout;
    }
    else if (connection.reducedPingsLeft > 0)
    {
        --connection.reducedPingsLeft;
        timeout = config.reducedPingTimeout;
    }
    m_Timers.AddPing(connection, timeout);
}

// Called only for a connection in state 2 (disconnect requested), which only this thread moves on:
// a connection in any other state never gets here, so there is no wrong-state case to log.
void HostReactor::SendDisconnectAndClose(TransportConnection& connection)
{
    uint8_t bytes[kRelayPrefixSize + kDisconnectPacketSize];
    const size_t length =
        WriteDisconnectPacket(bytes + kRelayPrefixSize, connection.ownSession, connection.wireId, connection.peerConnectionId, 0);
    SendConnectionPacket(connection, bytes, length);
    CloseConnection(connection, TransportError::Ok);
}
