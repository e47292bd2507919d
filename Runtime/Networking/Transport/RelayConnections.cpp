// The worker's side of relay connections: the host's registration with its keep-alive, and the
// relay's replies and notices. Replies and notices count only when they come from the relay address
// the host or the connection talks to.
#include "Runtime/Networking/Transport/MessageBus.h"
#include "Runtime/Networking/Transport/TransportHost.h"
#include "Runtime/Networking/Transport/TransportLibrary.h"
#include "Runtime/Networking/Transport/TransportLog.h"
#include "Runtime/Networking/Transport/UdpSocket.h"

namespace
{
bool FromRelay(const sockaddr_storage& relay, socklen_t relayLength, const PacketBuffer* packet)
{
    // A length of 0 means no relay address has been set, and then no sender matches.
    return relayLength != 0 && SameSocketAddress(relay, packet->address);
}
} // namespace

// Sends at most one datagram per call: a registration request while the host is registering, or a
// keep-alive once the relay has accepted it. In other states it returns before taking the lock.
void HostReactor::UpdateRelayHost()
{
    HostRelayRecord& relay = m_Host.GetRelay();
    const int32_t state = relay.state.load(std::memory_order_seq_cst);
    if (state != kHostRelayRegistering && state != kHostRelayConnectedWaiting && state != kHostRelayRegistered)
        return;
    Mutex::AutoLock lock(relay.lock);
    const TransportConnectionConfig& config = m_Host.GetTopology().configs[0].config;
    if (state == kHostRelayRegistering)
    {
        // Subtracting before the signed cast keeps the test right when a 32-bit clock wraps: now 5
        // and last 0xFFFFFFFB give 10. An elapsed time equal to the interval still waits, so an
        // interval of 100 sends at 101.
        if (static_cast<int32_t>(m_Now - relay.lastRequestTime) <= static_cast<int32_t>(config.relayConnectInterval))
            return;
        // The attempt is used up before the send. Starting from 3, two passes send (3 to 2, 2 to
        // 1) and the third reaches 0 and ends the registration, which leaves the last request a
        // full interval to be answered.
        if (relay.attemptsLeft > 0)
            --relay.attemptsLeft;
        if (relay.attemptsLeft == 0)
        {
            relay.state.store(kHostRelayEnded, std::memory_order_seq_cst);
            return;
        }
        relay.lastRequestTime = m_Now;
        uint8_t bytes[kRelayConnectRequestSize];
        // Connection id 0 asks for the host itself rather than for a connection; HandleRelayReply
        // treats a reply with id 0 as the host's.
        const size_t length = WriteRelayConnectRequest(bytes, relay.networkId, relay.sourceId, relay.nodeId, 0);
        SendDatagram(bytes, length, relay.relayAddress, relay.relayAddressLength);
    }
    else if (state == kHostRelayConnectedWaiting || state == kHostRelayRegistered)
    {
        // The time stamp is shared with registration, so the first keep-alive is timed from the
        // last request, not from the relay's reply.
        if (static_cast<int32_t>(m_Now - relay.lastRequestTime) <= static_cast<int32_t>(config.relayKeepAliveInterval))
            return;
        relay.lastRequestTime = m_Now;
        uint8_t bytes[kRelayKeepAliveSize];
        // Uses the node the relay assigned in its reply, not the nodeId the host sent when
        // registering.
        const size_t length = WriteRelayKeepAlive(bytes, relay.ownNode);
        SendDatagram(bytes, length, relay.relayAddress, relay.relayAddressLength);
    }
}

void HostReactor::HandleRelayPacket(uint8_t type, PacketBuffer* packet)
{
    // Every type other than a relay connect is taken as a notice, so the caller must pass in relay
    // types only.
    if (type == kSystemRelayConnect)
        HandleRelayReply(packet);
    else
        HandleRelayNotice(packet);
}

// Handles replies for the host (id 0) and for its connections. The sender is checked before the
// length, so a datagram from another address is dropped without a log line. The host's relay lock
// is held throughout, even when the reply concerns a connection.
void HostReactor::HandleRelayReply(PacketBuffer* packet)
{
    const uint8_t* bytes = packet->Bytes();
    const uint16_t connectionId = ReadU16BE(bytes + 4);
    HostRelayRecord& hostRelay = m_Host.GetRelay();
    Mutex::AutoLock lock(hostRelay.lock);
    const uint32_t slots = m_Host.GetSlotCount();
    // Id 0 and ids past the last slot both give null. With 8 slots, ids 1 to 7 pick a connection,
    // while 0 and 8 are checked against the host's relay address instead.
    TransportConnection* connection = connectionId != 0 && connectionId < slots ? &m_Host.GetConnection(connectionId) : nullptr;
    // A reserved slot's connection is the script thread's until it is published.
    if (connection != nullptr && connection->slot->LoadState() == kSlotReserved)
        return;
    const bool fromRelay = connection != nullptr ? FromRelay(connection->peerAddress, connection->peerAddressLength, packet)
                                                 : FromRelay(hostRelay.relayAddress, hostRelay.relayAddressLength, packet);
    if (!fromRelay)
        return;
    // The length must match exactly: 2 bytes of id 0, type, error, then connection id, target node
    // and assigned node make 10.
    if (packet->length != kRelayConnectReplySize)
    {
        TransportPrint("Log: malformed connection packet from relay come in\n");
        return;
    }
    const uint8_t error = bytes[3];
    const uint16_t targetNode = ReadU16BE(bytes + 6);
    const uint16_t assignedNode = ReadU16BE(bytes + 8);
    if (connectionId == 0)
    {
        // Requests are repeated, so several replies may arrive; after the first has settled the
        // state, later ones are ignored and can't change the node.
        if (hostRelay.state.load(std::memory_order_seq_cst) != kHostRelayRegistering)
            return;
        if (error != 0)
        {
            TransportPrint("Error: host connection request failed with error code {%d}\n", error);
            hostRelay.state.store(kHostRelayEnded, std::memory_order_seq_cst);
            return;
        }
        // For the host's own registration both node fields must name the same node; a mismatch
        // ends the registration like an error code does.
        if (targetNode != assignedNode)
        {
            TransportPrint("Error: host connection request failed host nodeid assignment\n");
            hostRelay.state.store(kHostRelayEnded, std::memory_order_seq_cst);
            return;
        }
        // Stored before the state changes, because the new state is what lets UpdateRelayHost send
        // keep-alives with this node.
        hostRelay.ownNode = assignedNode;
        hostRelay.state.store(kHostRelayConnectedWaiting, std::memory_order_seq_cst);
        return;
    }
    // Only a nonzero id beyond the slots gets here, since id 0 was dealt with above.
    if (connection == nullptr)
    {
        TransportPrint("Log: malformed connection packet from relay come in, connection id is not in the allowed range\n");
        return;
    }
    // Only a connection still setting up its route through the relay takes a reply.
    if (connection->slot->LoadState() != kSlotConnecting || connection->relay.state == kRelayNone)
    {
        TransportPrint("Error: receive relay packet for connection {%d} which in the wrong state {%d}\n", connectionId,
                       connection->relay.state);
        return;
    }
    // Tested before the routed check, so an error closes the connection even if an earlier reply
    // had already set its route, as long as its slot is still connecting.
    if (error != 0)
    {
        TransportPrint("Error: relay connection request for connection {%d} failed with error code {%d}\n", connectionId, error);
        // The pending reason of a connection still asking for its route is Ok, which would tell the
        // script a plain disconnect: a route the relay refused reaches it as a lack of resources.
        CloseConnection(*connection, TransportError::OutOfResources);
        return;
    }
    // A repeated reply leaves the route from the first one as it is.
    if (connection->relay.state == kRelayRouted)
        return;
    connection->relay.ownNode = assignedNode;
    // A peer node that is already known is kept; the reply's target node only fills in a 0.
    if (connection->relay.peerNode == 0)
        connection->relay.peerNode = targetNode;
    connection->relay.state = kRelayRouted;
}

// Ends the host's registration when the relay reports its network as disconnected. Sender, length,
// state and network id must all fit before anything changes.
void HostReactor::HandleRelayNotice(PacketBuffer* packet)
{
    HostRelayRecord& relay = m_Host.GetRelay();
    Mutex::AutoLock lock(relay.lock);
    if (!FromRelay(relay.relayAddress, relay.relayAddressLength, packet))
        return;
    // Two bytes of id 0, the type and the 8-byte network id make 11.
    if (packet->length != kRelayDisconnectNoticeSize)
    {
        TransportPrint("Log: malformed disconnection packet from relay come in\n");
        return;
    }
    const int32_t state = relay.state.load(std::memory_order_seq_cst);
    // A host that is still registering also ends up here, so a notice doesn't stop its attempts;
    // an error reply or running out of attempts does.
    if (state != kHostRelayConnectedWaiting && state != kHostRelayRegistered)
    {
        TransportPrint("Log: host has been already disconnected\n");
        return;
    }
    // Little-endian, the same order in which WriteRelayConnectRequest sends the network id.
    const uint64_t networkId = ReadU64LE(packet->Bytes() + 3);
    if (networkId != relay.networkId)
    {
        TransportPrint("Log: disconnection packet for network {%llX} doesn't match host network {%llX}\n",
                       static_cast<unsigned long long>(networkId), static_cast<unsigned long long>(relay.networkId));
        return;
    }
    // From here on UpdateRelayHost returns early, so the keep-alives stop. The connections
    // themselves aren't touched here.
    relay.state.store(kHostRelayEnded, std::memory_order_seq_cst);
}
