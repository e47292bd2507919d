// The script interface's operations on hosts and connections: slot reservation, connecting directly,
// to an end point or through a relay, disconnecting, connection information and the host's relay
// registration; and the library's entries for them, which check the host first.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <netinet/in.h>

#include "Runtime/Networking/Transport/MessageBus.h"
#include "Runtime/Networking/Transport/TransportHost.h"
#include "Runtime/Networking/Transport/TransportLibrary.h"
#include "Runtime/Networking/Transport/TransportLog.h"
#include "Runtime/Networking/Transport/UdpSocket.h"

// Claims a slot and returns its id, with 0 as the failure value, so slot 0 is never handed out.
// With 2 specials and 10 slots in total, an exceptionConnectionId of 0 tries slots 3 to 9, while 2
// tries slot 2 alone. After a success the caller must publish a new state, either connecting or
// free, or the slot stays reserved.
uint16_t TransportHost::ReserveSlot(int exceptionConnectionId)
{
    const uint32_t specials = m_Topology.SpecialCount();
    if (exceptionConnectionId == 0)
    {
        // Starts behind the special slots, which are taken only when a caller names them. The
        // lowest slot that can be reserved wins, so freed ids are soon used again.
        for (uint32_t id = specials + 1; id < m_Topology.totalSlots; ++id)
            if (m_Slots[id].TryReserve())
                return static_cast<uint16_t>(id);
        return 0;
    }
    if (exceptionConnectionId < 0 || static_cast<uint32_t>(exceptionConnectionId) > specials)
    {
        TransportReportError("connection Id {%d} greater then registered amount of connection exceptions", exceptionConnectionId);
        return 0;
    }
    // The id lies between 1 and specials here. A special slot in use is a failure: there is no
    // fallback to an ordinary one.
    if (!m_Slots[exceptionConnectionId].TryReserve())
    {
        TransportReportError(" Connection {%d} has been already in use", exceptionConnectionId);
        return 0;
    }
    return static_cast<uint16_t>(exceptionConnectionId);
}

// Returns the new connection id, or 0 with error set; on success error is left as the caller
// passed it. A returned id means only that the attempt was started, since the slot is then in the
// connecting state and not yet connected.
int TransportHost::Connect(const char* address, int port, int exceptionConnectionId, TransportError& error)
{
    const uint16_t id = ReserveSlot(exceptionConnectionId);
    if (id == 0)
    {
        TransportReportWarning("No free connection");
        error = TransportError::OutOfResources;
        return 0;
    }
    TransportConnection& connection = m_Connections[id];
    const int family = m_Reactor->GetSocket()->GetFamily();
    // The name is resolved straight into the connection's record, which is why the slot has to be
    // reserved first.
    if (!ResolvePeerAddress(address, port, family, &connection.peerAddress, &connection.peerAddressLength))
    {
        // Undoes the reservation. Without this, every failed lookup would use up one more slot
        // until none were left.
        connection.peerAddressLength = 0;
        m_Slots[id].PublishState(kSlotFree);
        TransportReportError("Wrong ip address {%s} or port {%d}", address != nullptr ? address : "", port);
        error = TransportError::InvalidOperation;
        return 0;
    }
    // Published last, once the peer address and its length are in the record that the connecting
    // state refers to.
    m_Slots[id].PublishState(kSlotConnecting);
    return id;
}

// Works like Connect, but takes a ready socket address and checks it before reserving, so a
// refused address leaves no slot to give back.
int TransportHost::ConnectEndPoint(const sockaddr* address, int length, int exceptionConnectionId, TransportError& error)
{
    // The address is a Linux socket address: its family says which, and its length must hold it.
    const int family = address != nullptr && length >= static_cast<int>(sizeof(sa_family_t)) ? address->sa_family : -1;
    // A null address or a length too short for the family field gave -1 above, which matches
    // neither family. A length larger than the structure is accepted.
    const bool valid = (family == AF_INET && length >= static_cast<int>(sizeof(sockaddr_in))) ||
                       (family == AF_INET6 && length >= static_cast<int>(sizeof(sockaddr_in6)));
    const int hostFamily = m_Reactor->GetSocket()->GetFamily();
    // An IPv6 peer needs an IPv6 socket. The opposite mix, an IPv4 peer on an IPv6 socket, is let
    // through and mapped below.
    if (!valid || (family == AF_INET6 && hostFamily != AF_INET6))
    {
        TransportReportWarning("Invalid sockaddr object");
        error = TransportError::InvalidOperation;
        return 0;
    }
    const uint16_t id = ReserveSlot(exceptionConnectionId);
    if (id == 0)
    {
        TransportReportWarning("No free connection");
        error = TransportError::OutOfResources;
        return 0;
    }
    TransportConnection& connection = m_Connections[id];
    // The mapping below writes only some of the fields. The first ten address bytes must be zero
    // in a mapped address, and nothing of an earlier peer in this slot may remain.
    connection.peerAddress = sockaddr_storage{};
    if (family == AF_INET && hostFamily == AF_INET6)
    {
        // A dual-stack host reaches an IPv4 peer at its mapped address.
        const sockaddr_in& v4 = *reinterpret_cast<const sockaddr_in*>(address);
        sockaddr_in6& v6 = reinterpret_cast<sockaddr_in6&>(connection.peerAddress);
        v6.sin6_family = AF_INET6;
        // Both structures hold the port in network byte order, so it is copied without swapping.
        v6.sin6_port = v4.sin_port;
        v6.sin6_addr.s6_addr[10] = 0xFF;
        v6.sin6_addr.s6_addr[11] = 0xFF;
        // Ten zero bytes, two of 0xFF and then the four IPv4 bytes, still in network order, make
        // up the 16 bytes of the mapped address.
        std::memcpy(&v6.sin6_addr.s6_addr[12], &v4.sin_addr, 4);
        connection.peerAddressLength = sizeof(sockaddr_in6);
    }
    else
    {
        // Copies the size of the family's structure instead of the caller's length, so surplus
        // bytes are ignored and the storage cannot be overrun.
        const size_t bytes = family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
        std::memcpy(&connection.peerAddress, address, bytes);
        connection.peerAddressLength = static_cast<socklen_t>(bytes);
    }
    m_Slots[id].PublishState(kSlotConnecting);
    return id;
}

// The peer address stored here is the relay's; the real peer is named only by the ids in the relay
// record. The rate limit and the relay record are both filled in before the slot is published as
// connecting.
int TransportHost::ConnectToNetworkPeer(const char* relayAddress, int relayPort, int exceptionConnectionId, int peerNodeId, uint64_t networkId,
                                        uint64_t sourceId, uint16_t nodeId, int bytesPerSecond, float bucketSizeFactor, TransportError& error)
{
    const uint16_t id = ReserveSlot(exceptionConnectionId);
    if (id == 0)
    {
        TransportReportWarning("No free connection");
        error = TransportError::OutOfResources;
        return 0;
    }
    TransportConnection& connection = m_Connections[id];
    if (!ResolvePeerAddress(relayAddress, relayPort, m_Reactor->GetSocket()->GetFamily(), &connection.peerAddress,
                            &connection.peerAddressLength))
    {
        connection.peerAddressLength = 0;
        m_Slots[id].PublishState(kSlotFree);
        TransportReportError("Wrong ip address {%s} or port {%d}", relayAddress != nullptr ? relayAddress : "", relayPort);
        error = TransportError::InvalidOperation;
        return 0;
    }
    RateLimiter& limiter = connection.rateLimiter;
    // The slot may have served an earlier connection, so its old limit is cleared first. With
    // bytesPerSecond at 0 or below, the limiter keeps its default values.
    limiter = RateLimiter();
    if (bytesPerSecond > 0)
    {
        // Computed in double, so a large product does not overflow an integer: 1000 bytes per
        // second with a factor of 1.5 gives a bucket of 1500.
        const double bucket = static_cast<double>(bytesPerSecond) * static_cast<double>(bucketSizeFactor);
        limiter.rate = static_cast<uint32_t>(bytesPerSecond);
        // NaN, infinity and anything below 1 become 1, so the bucket is never empty by definition.
        // The upper cap is the largest uint32_t, because converting a greater double would be
        // undefined.
        limiter.bucket = std::isfinite(bucket) && bucket >= 1.0 ? static_cast<uint32_t>(std::min(bucket, 4294967295.0)) : 1u;
        // The bucket starts full, and refilling counts from the present time.
        limiter.tokens = limiter.bucket;
        limiter.lastRefill = m_Library.Now();
    }
    ConnectionRelayRecord& relay = connection.relay;
    relay.networkId = networkId;
    relay.sourceId = sourceId;
    relay.nodeId = nodeId;
    relay.peerNode = static_cast<uint16_t>(peerNodeId);
    // Set before the slot is published, so a connecting slot of this kind already shows that a
    // route has to be requested.
    relay.state = kRelayRequestingRoute;
    m_Slots[id].PublishState(kSlotConnecting);
    return id;
}

// Only asks for the disconnect by moving the slot from connected to disconnect requested. A second
// call, or one on a slot that is still connecting, finds another state and gets InvalidConnection.
bool TransportHost::Disconnect(int connectionId, TransportError& error)
{
    if (ValidConnectionId(connectionId))
    {
        int32_t expected = kSlotConnected;
        // Test and change are one atomic step, so a state change on another thread cannot slip in
        // between. The strong form matters because there is no retry loop: a spurious failure
        // would be reported as an invalid connection.
        if (m_Slots[connectionId].state.compare_exchange_strong(expected, kSlotDisconnectRequested, std::memory_order_seq_cst))
            return true;
    }
    error = TransportError::InvalidConnection;
    return false;
}

// Answers from the slot's own copy of the peer data, not from the connection record that the
// connect calls fill. On failure the string is empty and port, network and node are left
// unchanged.
std::string TransportHost::GetConnectionInfo(int connectionId, int& port, uint64_t& network, uint16_t& node, TransportError& error)
{
    // The id is checked first because it indexes the slot table in the second test.
    if (!ValidConnectionId(connectionId) || m_Slots[connectionId].LoadState() != kSlotConnected)
    {
        error = TransportError::InvalidConnection;
        return std::string();
    }
    const ConnectionSlot& slot = m_Slots[connectionId];
    std::string host;
    SocketAddressToHostAndPort(reinterpret_cast<const sockaddr*>(&slot.peerAddress), slot.peerAddressLength, host, port);
    network = slot.networkId;
    node = slot.peerNode;
    return host;
}

// Sends nothing itself: it fills the host's relay record and sets the registering state. The
// outcome is collected later through ReceiveRelayEvent.
void TransportHost::ConnectAsNetworkHost(const char* relayAddress, int relayPort, uint64_t networkId, uint64_t sourceId, uint16_t nodeId,
                                         TransportError& error)
{
    HostRelayRecord& relay = m_Relay;
    // Held from the state test to the final store, so the record cannot change under another
    // holder of the lock in between.
    Mutex::AutoLock lock(relay.lock);
    const int32_t state = relay.state.load(std::memory_order_seq_cst);
    // Any state but idle is refused, including the ended one: ReceiveRelayEvent must first report
    // that end and reset the record.
    if (state != kHostRelayIdle)
    {
        TransportReportWarning("Network host has been already existed state={%d}", state);
        error = TransportError::OutOfResources;
        return;
    }
    // Resolved into locals, so a failed lookup leaves the record untouched and idle, and the
    // caller can try again.
    sockaddr_storage address{};
    socklen_t length = 0;
    if (!ResolvePeerAddress(relayAddress, relayPort, m_Reactor->GetSocket()->GetFamily(), &address, &length))
    {
        error = TransportError::InvalidOperation;
        return;
    }
    const TransportConnectionConfig& config = m_Topology.configs[0].config;
    relay.relayAddress = address;
    relay.relayAddressLength = length;
    relay.networkId = networkId;
    relay.sourceId = sourceId;
    relay.nodeId = nodeId;
    // Set back by one interval, so a full interval already counts as passed. With a time of 5000
    // and an interval of 300 this stores 4700.
    relay.lastRequestTime = m_Library.Now() - config.relayConnectInterval;
    relay.attemptsLeft = config.maxConnectionAttempt;
    relay.state.store(kHostRelayRegistering, std::memory_order_seq_cst);
}

// Turns the relay state into events that are reported once: each reported event also moves the
// state on, so the next call does not see it again. All other states give NoEvent.
TransportEventType TransportHost::ReceiveRelayEvent(TransportError& error)
{
    error = TransportError::Ok;
    HostRelayRecord& relay = m_Relay;
    Mutex::AutoLock lock(relay.lock);
    const int32_t state = relay.state.load(std::memory_order_seq_cst);
    if (state == kHostRelayConnectedWaiting)
    {
        relay.state.store(kHostRelayRegistered, std::memory_order_seq_cst);
        return TransportEventType::Connected;
    }
    if (state == kHostRelayEnded)
    {
        // The assignment resets just the base part of the record; the attempts and the state are
        // set separately below.
        static_cast<RelayRecord&>(relay) = RelayRecord();
        relay.attemptsLeft = m_Topology.configs[0].config.maxConnectionAttempt;
        // Idle is the state ConnectAsNetworkHost requires, so the host can register again from
        // here on.
        relay.state.store(kHostRelayIdle, std::memory_order_seq_cst);
        return TransportEventType::Disconnected;
    }
    return TransportEventType::NoEvent;
}

// Returns 0, which is never a valid connection id, when the host is missing. Otherwise the host's
// own result and error pass through unchanged.
int TransportLibrary::Connect(int hostId, const char* address, int port, int exceptionConnectionId, TransportError& error)
{
    TransportHost* host = CheckHost(hostId);
    if (host == nullptr)
    {
        error = TransportError::InvalidHost;
        return 0;
    }
    return host->Connect(address, port, exceptionConnectionId, error);
}

int TransportLibrary::ConnectEndPoint(int hostId, const sockaddr* address, int length, int exceptionConnectionId, TransportError& error)
{
    TransportHost* host = CheckHost(hostId);
    if (host == nullptr)
    {
        error = TransportError::InvalidHost;
        return 0;
    }
    return host->ConnectEndPoint(address, length, exceptionConnectionId, error);
}

int TransportLibrary::ConnectToNetworkPeer(int hostId, const char* relayAddress, int relayPort, int exceptionConnectionId, int peerNodeId,
                                           uint64_t networkId, uint64_t sourceId, uint16_t nodeId, int bytesPerSecond, float bucketSizeFactor,
                                           TransportError& error)
{
    TransportHost* host = CheckHost(hostId);
    if (host == nullptr)
    {
        error = TransportError::InvalidHost;
        return 0;
    }
    return host->ConnectToNetworkPeer(relayAddress, relayPort, exceptionConnectionId, peerNodeId, networkId, sourceId, nodeId,
                                      bytesPerSecond, bucketSizeFactor, error);
}

bool TransportLibrary::Disconnect(int hostId, int connectionId, TransportError& error)
{
    TransportHost* host = CheckHost(hostId);
    if (host == nullptr)
    {
        error = TransportError::InvalidHost;
        return false;
    }
    return host->Disconnect(connectionId, error);
}

bool TransportLibrary::Send(int hostId, int connectionId, int channelId, const uint8_t* data, int size, TransportError& error)
{
    TransportHost* host = CheckHost(hostId);
    if (host == nullptr)
    {
        error = TransportError::InvalidHost;
        return false;
    }
    return host->Send(connectionId, channelId, data, size, error);
}

TransportEventType TransportLibrary::ReceiveFromHost(int hostId, int& connectionId, int& channelId, uint8_t* buffer, int bufferSize,
                                                     int& receivedSize, TransportError& error)
{
    error = TransportError::Ok;
    // Runs before the host is looked up, so each receive call also moves the hand-over of hosts
    // along. When there is no host, the answer is NoEvent with error still Ok, not InvalidHost.
    if (!Sync())
        return TransportEventType::NoEvent;
    TransportHost* host = CheckHost(hostId);
    if (host == nullptr)
    {
        error = TransportError::InvalidHost;
        return TransportEventType::NoEvent;
    }
    return host->Receive(connectionId, channelId, buffer, bufferSize, receivedSize, error);
}

std::string TransportLibrary::GetConnectionInfo(int hostId, int connectionId, int& port, uint64_t& network, uint16_t& node,
                                                TransportError& error)
{
    TransportHost* host = CheckHost(hostId);
    if (host == nullptr)
    {
        error = TransportError::InvalidHost;
        return std::string();
    }
    return host->GetConnectionInfo(connectionId, port, network, node, error);
}

void TransportLibrary::ConnectAsNetworkHost(int hostId, const char* relayAddress, int relayPort, uint64_t networkId, uint64_t sourceId,
                                            uint16_t nodeId, TransportError& error)
{
    TransportHost* host = CheckHost(hostId);
    if (host == nullptr)
    {
        TransportReportError("Host doesn't exist");
        error = TransportError::InvalidChannel;
        return;
    }
    host->ConnectAsNetworkHost(relayAddress, relayPort, networkId, sourceId, nodeId, error);
}

// Unlike ReceiveFromHost, this does not call Sync. The error is written on both paths, since
// ReceiveRelayEvent sets it to Ok itself.
TransportEventType TransportLibrary::ReceiveRelayEventFromHost(int hostId, TransportError& error)
{
    TransportHost* host = CheckHost(hostId);
    if (host == nullptr)
    {
        error = TransportError::InvalidHost;
        return TransportEventType::NoEvent;
    }
    return host->ReceiveRelayEvent(error);
}
