// The accepting side of the handshake. A connect request is answered with a ping that names a free
// slot and carries a session derived from the host's secret key, and nothing is kept: the slot is
// taken only when the requester answers that ping with the session shown back, which a sender that
// forged its source address never sees. So no number of forged requests, from however many sources,
// holds a slot or pushes a good request out. Requests through a relay are the exception in one
// respect: the route back is not in the requester's answer, so they wait in a bounded table of their
// own, from which a full table gives way at random.
//
// A requester is told apart by its source (a socket address, or one node of a relay) and its own
// connection id. A request from a source and id this side has taken in already is a repeat, answered
// by that connection, when it shows the same session; in another session it is the requester beginning
// that connection again, and its answer takes the old connection's place. A source holds no more
// connections than the host takes from one (and an address, whatever its ports, no more than it takes
// from one address), so that a sender that does see the host's answers holds what one peer holds,
// however often it asks.
#include <cstring>
#include <netinet/in.h>

#include "Runtime/Networking/Transport/MessageBus.h"
#include "Runtime/Networking/Transport/SipHash.h"
#include "Runtime/Networking/Transport/TransportHost.h"
#include "Runtime/Networking/Transport/TransportLibrary.h"
#include "Runtime/Networking/Transport/TransportLog.h"
#include "Runtime/Networking/Transport/UdpSocket.h"

namespace
{
// What keeps the keyed hashes of the different uses apart.
enum AcceptHashUse : uint8_t
{
    kAcceptHashDirect = 1,
    kAcceptHashRelayed = 2,
    kAcceptHashClosedPeer = 3,
};

// The bytes a keyed hash of a peer covers: the use, the epoch, the source address and port, the
// peer's session and its connection id. Answers the length (at most kAcceptPeerBytes).
constexpr size_t kAcceptPeerBytes = 28;
size_t WriteAcceptPeerBytes(uint8_t* out, AcceptHashUse use, uint32_t epoch, const sockaddr_storage& address, uint16_t session,
                            uint16_t connectionId)
{
    std::memset(out, 0, kAcceptPeerBytes);
    out[0] = use;
    WriteU32BE(out + 1, epoch);
    out[5] = static_cast<uint8_t>(address.ss_family);
    if (address.ss_family == AF_INET)
    {
        const sockaddr_in& ip4 = reinterpret_cast<const sockaddr_in&>(address);
        std::memcpy(out + 6, &ip4.sin_port, 2);
        std::memcpy(out + 8, &ip4.sin_addr, 4);
    }
    else if (address.ss_family == AF_INET6)
    {
        const sockaddr_in6& ip6 = reinterpret_cast<const sockaddr_in6&>(address);
        std::memcpy(out + 6, &ip6.sin6_port, 2);
        std::memcpy(out + 8, &ip6.sin6_addr, 16);
    }
    WriteU16BE(out + 24, session);
    WriteU16BE(out + 26, connectionId);
    return kAcceptPeerBytes;
}

// Whether a connection is with the requester's source: its socket address and, through a relay, its
// node there.
bool AcceptSameSource(const TransportConnection& connection, const HandshakeAnswer& answer)
{
    const bool relayed = connection.relay.state == kRelayRouted;
    if (relayed != answer.relayed || !SameSocketAddress(connection.peerAddress, answer.address))
        return false;
    return !relayed || (connection.relay.peerNode == answer.peerNode && connection.relay.networkId == answer.networkId);
}

// Whether the connection is one this side took in and still holds.
bool AcceptedAndLive(const TransportConnection& connection)
{
    const int32_t state = connection.slot->LoadState();
    return (state == kSlotAccepted || state == kSlotConnectedWaiting || state == kSlotConnected) && connection.accepted;
}
} // namespace

uint16_t HostReactor::NextFreeName()
{
    const uint32_t first = m_Host.GetTopology().SpecialCount() + 1;
    const uint32_t slots = m_Host.GetSlotCount();
    if (first >= slots)
        return 0;
    // Round the default slots, so that requests arriving together are given different ids.
    const uint32_t span = slots - first;
    for (uint32_t step = 0; step < span; ++step)
    {
        const uint32_t offset = (m_NextName + step) % span;
        if (m_Host.GetSlot(first + offset).LoadState() == kSlotFree)
        {
            m_NextName = (offset + 1) % span;
            return static_cast<uint16_t>(first + offset);
        }
    }
    return 0;
}

void HostReactor::DeriveAnswer(HandshakeAnswer& answer, uint32_t epoch) const
{
    uint8_t bytes[kAcceptPeerBytes + 12];
    size_t length = WriteAcceptPeerBytes(bytes, answer.relayed ? kAcceptHashRelayed : kAcceptHashDirect, epoch, answer.address,
                                         answer.peerSession, answer.peerConnectionId);
    if (answer.relayed)
    {
        WriteU16BE(bytes + length, answer.ownNode);
        WriteU16BE(bytes + length + 2, answer.peerNode);
        WriteU64LE(bytes + length + 4, answer.networkId);
        length += 12;
    }
    const uint64_t hash = SipHash24(m_HandshakeKey, bytes, length);
    answer.ownSession = static_cast<uint16_t>(hash | 1u);
    answer.packetId = static_cast<uint16_t>(hash >> 16);
}

void HostReactor::SendToRequester(const HandshakeAnswer& answer, uint8_t* bytes, size_t length)
{
    if (answer.relayed)
    {
        WriteU16BE(bytes, answer.ownNode);
        WriteU16BE(bytes + 2, answer.peerNode);
        SendDatagram(bytes, length + kRelayPrefixSize, answer.address, answer.addressLength);
        return;
    }
    SendDatagram(bytes + kRelayPrefixSize, length, answer.address, answer.addressLength);
}

void HostReactor::SendHandshakePing(const HandshakeAnswer& answer)
{
    // The ping a connection just accepted sends: nothing heard from the peer yet.
    uint8_t bytes[kRelayPrefixSize + kPingPacketSize];
    SystemHeader header;
    header.packetId = answer.packetId;
    header.session = answer.ownSession;
    header.senderConnectionId = answer.name;
    header.receiverConnectionId = answer.peerConnectionId;
    PingFields ping;
    ping.sendTime = m_Now;
    ping.holdTime = m_Now;
    ping.echoSession = answer.peerSession;
    const size_t length = WritePingPacket(bytes + kRelayPrefixSize, header, ping);
    SendToRequester(answer, bytes, length);
}

void HostReactor::HandleConnectRequest(TransportRequest& request)
{
    PacketBuffer* packet = request.packet;
    const uint8_t* bytes = packet->Bytes();
    const bool relayed = bytes[2] == kSystemRelayedConnectRequest;
    if (packet->length < (relayed ? kRelayedConnectRequestSize : kConnectRequestSize))
    {
        TransportPrint("Warning: malformed connect request received\n");
        return;
    }
    const SystemHeader header = ReadSystemHeader(bytes);
    HandshakeAnswer answer;
    answer.address = packet->address;
    answer.addressLength = packet->addressLength;
    answer.peerSession = header.session;
    answer.peerConnectionId = header.senderConnectionId;
    answer.relayed = relayed;
    if (relayed)
    {
        // This side's node is the one the requester asked for, and the requester's its own.
        answer.ownNode = ReadU16BE(bytes + 21);
        answer.peerNode = ReadU16BE(bytes + 19);
        answer.networkId = ReadU64LE(bytes + 23);
    }
    // A repeat of a request this side took in already: the connection answers it.
    TransportConnection* held = AcceptedFrom(answer);
    if (held != nullptr && held->peerSession == answer.peerSession)
    {
        SendPing(*held);
        return;
    }
    answer.name = NextFreeName();
    // A requester beginning its connection again is named the slot of the old one when no other is
    // free: that one is free once the answer has closed it.
    if (answer.name == 0 && held != nullptr)
        answer.name = held->connectionId;
    if (answer.name == 0)
    {
        TransportPrint("Warning: no free slot for incoming connection\n");
        return;
    }
    TransportError reason = TransportError::Ok;
    if (ReadU32BE(bytes + 11) != kTransportProtocolVersion)
        reason = TransportError::ProtocolVersionMismatch;
    // Every slot a request can take has the default configuration.
    if (ReadU32BE(bytes + 15) != m_Host.GetTopology().configs[0].checksum)
        reason = TransportError::ChannelConfigMismatch;
    if (reason != TransportError::Ok)
    {
        uint8_t refusal[kRelayPrefixSize + kDisconnectPacketSize];
        const size_t length = WriteDisconnectPacket(refusal + kRelayPrefixSize, 0, 0, header.senderConnectionId, static_cast<uint8_t>(reason));
        SendToRequester(answer, refusal, length);
        return;
    }
    if (relayed)
    {
        SendHandshakePing(KeepRelayedHandshake(answer).answer);
        return;
    }
    DeriveAnswer(answer, AnswerEpoch(m_Now));
    SendHandshakePing(answer);
}

RelayedHandshake* HostReactor::FindRelayedHandshake(const sockaddr_storage& address, uint16_t session, uint16_t connectionId)
{
    for (RelayedHandshake& waiting : m_RelayedHandshakes)
    {
        if (!waiting.used || waiting.answer.peerSession != session || waiting.answer.peerConnectionId != connectionId ||
            !SameSocketAddress(waiting.answer.address, address))
            continue;
        if (TransportTimeAfter(m_Now, waiting.answeredTime + m_AnswerLifetime))
        {
            waiting.used = false;
            return nullptr;
        }
        return &waiting;
    }
    return nullptr;
}

RelayedHandshake& HostReactor::KeepRelayedHandshake(const HandshakeAnswer& asked)
{
    // A repeated request is answered as the first one was.
    RelayedHandshake* waiting = FindRelayedHandshake(asked.address, asked.peerSession, asked.peerConnectionId);
    if (waiting != nullptr && waiting->answer.ownNode == asked.ownNode && waiting->answer.peerNode == asked.peerNode &&
        waiting->answer.networkId == asked.networkId)
    {
        waiting->answeredTime = m_Now;
        return *waiting;
    }
    if (m_RelayedHandshakes.empty())
        m_RelayedHandshakes.resize(kRelayedHandshakeCapacity);
    RelayedHandshake* place = nullptr;
    for (RelayedHandshake& waiting : m_RelayedHandshakes)
        if (!waiting.used || TransportTimeAfter(m_Now, waiting.answeredTime + m_AnswerLifetime))
        {
            place = &waiting;
            break;
        }
    // A full table gives up one at random, so that a flood of requests cannot know which one goes.
    if (place == nullptr)
    {
        place = &m_RelayedHandshakes[m_EvictionRandom.Next() % m_RelayedHandshakes.size()];
        m_Host.GetCounters().relayedHandshakesEvicted.fetch_add(1, std::memory_order_relaxed);
    }
    place->answer = asked;
    DeriveAnswer(place->answer, AnswerEpoch(m_Now));
    place->answeredTime = m_Now;
    place->used = true;
    return *place;
}

TransportConnection* HostReactor::TakeAnswer(const SystemHeader& header, PacketBuffer* packet)
{
    if (packet->length != kPingPacketSize || header.receiverConnectionId <= m_Host.GetTopology().SpecialCount())
        return nullptr;
    const uint16_t shown = ReadPingFields(packet->Bytes()).echoSession;
    if (RelayedHandshake* waiting = FindRelayedHandshake(packet->address, header.session, header.senderConnectionId))
    {
        const HandshakeAnswer answer = waiting->answer;
        if (answer.ownSession != shown || answer.name != header.receiverConnectionId)
            return nullptr;
        bool waitForRoom = false;
        TransportConnection* taken = Adopt(answer, waitForRoom);
        // The route back is kept while the requester may try again.
        if (!waitForRoom)
            waiting->used = false;
        return taken;
    }
    HandshakeAnswer answer;
    answer.address = packet->address;
    answer.addressLength = packet->addressLength;
    answer.peerSession = header.session;
    answer.peerConnectionId = header.senderConnectionId;
    answer.name = header.receiverConnectionId;
    // An answer is honoured in the epoch it was given and the next one.
    const uint32_t epoch = AnswerEpoch(m_Now);
    DeriveAnswer(answer, epoch);
    if (answer.ownSession != shown)
    {
        DeriveAnswer(answer, epoch - 1);
        if (answer.ownSession != shown)
            return nullptr;
    }
    if (ClosedRecently(answer.address, answer.peerSession))
        return nullptr;
    bool waitForRoom = false;
    return Adopt(answer, waitForRoom);
}

TransportConnection* HostReactor::AcceptedFrom(const HandshakeAnswer& answer)
{
    const uint32_t slots = m_Host.GetSlotCount();
    for (uint32_t id = m_Host.GetTopology().SpecialCount() + 1; id < slots; ++id)
    {
        TransportConnection& connection = m_Host.GetConnection(id);
        if (AcceptedAndLive(connection) && connection.peerConnectionId == answer.peerConnectionId && AcceptSameSource(connection, answer))
            return &connection;
    }
    return nullptr;
}

bool HostReactor::AcceptCapReached(const HandshakeAnswer& answer)
{
    const CompiledHostTopology& topology = m_Host.GetTopology();
    const uint32_t perSource = topology.maxConnectionsPerSource;
    // Through a relay every requester has the relay's address.
    const uint32_t perAddress = answer.relayed ? 0 : topology.maxConnectionsPerAddress;
    if (perSource == 0 && perAddress == 0)
        return false;
    uint32_t fromSource = 0;
    uint32_t fromAddress = 0;
    const uint32_t slots = m_Host.GetSlotCount();
    for (uint32_t id = topology.SpecialCount() + 1; id < slots; ++id)
    {
        const TransportConnection& connection = m_Host.GetConnection(id);
        if (!AcceptedAndLive(connection))
            continue;
        fromSource += AcceptSameSource(connection, answer) ? 1 : 0;
        fromAddress += connection.relay.state != kRelayRouted && SameNetworkAddress(connection.peerAddress, answer.address) ? 1 : 0;
    }
    return (perSource != 0 && fromSource >= perSource) || (perAddress != 0 && fromAddress >= perAddress);
}

TransportConnection* HostReactor::ReserveAcceptSlot()
{
    const uint32_t slots = m_Host.GetSlotCount();
    for (uint32_t id = m_Host.GetTopology().SpecialCount() + 1; id < slots; ++id)
        if (m_Host.GetSlot(id).TryReserve())
            return &m_Host.GetConnection(id);
    return nullptr;
}

TransportConnection* HostReactor::Adopt(const HandshakeAnswer& answer, bool& waitForRoom)
{
    waitForRoom = false;
    HostTrafficCounters& counters = m_Host.GetCounters();
    if (TransportConnection* held = AcceptedFrom(answer))
    {
        // In already, under the id of another answer of the same session: this one names nothing.
        if (held->peerSession == answer.peerSession)
            return nullptr;
        // The requester's side began the connection again: the old one is over for it, as its
        // keep-alive time-out would tell in the end.
        CloseConnection(*held, TransportError::TimedOut);
        counters.connectionsReplaced.fetch_add(1, std::memory_order_relaxed);
    }
    const bool capReached = AcceptCapReached(answer);
    // The slot the requester was named, or, when that one has gone to another peer since, any free
    // one: the requester keeps addressing this side by the id it was given.
    TransportConnection* taken = nullptr;
    if (!capReached)
        taken = m_Host.GetSlot(answer.name).TryReserve() ? &m_Host.GetConnection(answer.name) : ReserveAcceptSlot();
    if (taken == nullptr)
    {
        if (!capReached && m_Host.GetSlot(answer.name).LoadState() == kSlotDisconnected)
        {
            waitForRoom = true;
            return nullptr;
        }
        // The requester took the answer for this side's word: it hears that no room is left.
        uint8_t bytes[kRelayPrefixSize + kDisconnectPacketSize];
        const size_t length = WriteDisconnectPacket(bytes + kRelayPrefixSize, answer.ownSession, answer.name, answer.peerConnectionId,
                                                    static_cast<uint8_t>(TransportError::OutOfResources));
        SendToRequester(answer, bytes, length);
        (capReached ? counters.answersOverCap : counters.answersWithoutRoom).fetch_add(1, std::memory_order_relaxed);
        return nullptr;
    }
    TransportConnection& connection = *taken;
    DropQueuedMessages(connection);
    connection.wireId = answer.name;
    connection.accepted = true;
    if (answer.name != connection.connectionId)
        ++m_AliasCount;
    connection.lastReceivedTime = m_Now;
    connection.peerAddress = answer.address;
    connection.peerAddressLength = answer.addressLength;
    if (answer.relayed)
    {
        connection.relay.ownNode = answer.ownNode;
        connection.relay.peerNode = answer.peerNode;
        connection.relay.networkId = answer.networkId;
        connection.relay.state = kRelayRouted;
    }
    connection.peerConnectionId = answer.peerConnectionId;
    connection.peerSession = answer.peerSession;
    connection.ownSession = answer.ownSession;
    // The pings that follow carry the ids after the answer's.
    connection.packetIdCounter = answer.packetId;
    if (connection.timerList == kTimerListNone)
        m_Timers.AddPing(connection, connection.config->config.minUpdateTimeout);
    connection.slot->PublishState(kSlotAccepted);
    return &connection;
}

uint64_t HostReactor::PeerKey(const sockaddr_storage& address, uint16_t session) const
{
    uint8_t bytes[kAcceptPeerBytes];
    const size_t length = WriteAcceptPeerBytes(bytes, kAcceptHashClosedPeer, 0, address, session, 0);
    return SipHash24(m_HandshakeKey, bytes, length) | 1u;
}

void HostReactor::RememberClosed(const TransportConnection& connection)
{
    if (connection.peerSession == 0)
        return;
    m_ClosedPeers[m_NextClosed] = ClosedPeer{PeerKey(connection.peerAddress, connection.peerSession), m_Now};
    m_NextClosed = (m_NextClosed + 1) % kClosedPeerMemory;
}

bool HostReactor::ClosedRecently(const sockaddr_storage& address, uint16_t session) const
{
    // As long as its answer could still be honoured.
    const uint64_t key = PeerKey(address, session);
    for (const ClosedPeer& closed : m_ClosedPeers)
        if (closed.key == key && !TransportTimeAfter(m_Now, closed.time + 2 * m_AnswerLifetime))
            return true;
    return false;
}
