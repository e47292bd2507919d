#include "Runtime/Networking/Transport/TransportHost.h"

#include <algorithm>
#include <cstring>
#include <netinet/in.h>

#include "Runtime/Networking/Transport/MessageBus.h"
#include "Runtime/Networking/Transport/TransportLibrary.h"
#include "Runtime/Networking/Transport/TransportLog.h"
#include "Runtime/Networking/Transport/UdpSocket.h"

HostReactor::HostReactor(TransportHost& host, TransportLibrary& library) : m_Host(host), m_Library(library) {}

HostReactor::~HostReactor()
{
    for (TransportRequest& request : m_ConnectRequests.entries)
        if (request.packet != nullptr)
            ReleasePacket(request.packet);
    for (TransportRequest& request : m_Disconnects.entries)
        if (request.packet != nullptr)
            ReleasePacket(request.packet);
    for (TransportRequest& request : m_Pings.entries)
        if (request.packet != nullptr)
            ReleasePacket(request.packet);
    if (m_Spare != nullptr)
        ReleasePacket(m_Spare);
    delete m_Socket;
}

bool HostReactor::Open(const char* address, int port)
{
    int family = 0;
    const int descriptor = BindUdpSocket(address, port, &family);
    if (descriptor < 0)
        return false;
    m_Socket = new UdpSocket(descriptor, family);
    if (!m_Socket->IsValid())
        return false;
    MessageBus& buffers = m_Library.GetReceivedMessagesBus();
    // Datagrams are read into the pool's buffers: a configured size beyond them is cut to their size.
    m_ReceiveSize = std::min<uint32_t>(m_Host.GetTopology().largestPacketSize, buffers.GetPacketCapacity());
    m_Spare = buffers.TakePacket(m_ReceiveSize);
    const CompiledHostTopology& topology = m_Host.GetTopology();
    m_Timers.Init(topology.largestTimeout, topology.smallestMinUpdateTimeout, m_Library.Now());
    FillSystemRandom(m_HandshakeKey, sizeof(m_HandshakeKey));
    m_EvictionRandom.SeedFromSystem();
    m_AnswerLifetime = std::max<uint32_t>(1, topology.configs[0].config.disconnectTimeout);
    return m_Spare != nullptr;
}

void HostReactor::CloseSocket()
{
    if (m_Socket != nullptr)
        m_Socket->Close();
}

int HostReactor::GetDescriptor() const { return m_Socket != nullptr ? m_Socket->GetDescriptor() : -1; }

int HostReactor::ReceiveBatch(int budget)
{
    MessageBus& buffers = m_Library.GetReceivedMessagesBus();
    const TransportLibraryOptions& options = m_Library.GetOptions();
    m_Now = m_Library.Now();
    int read = 0;
    while (read < budget)
    {
        PacketBuffer* packet = buffers.TakePacket(m_ReceiveSize);
        if (packet == nullptr)
        {
            TransportPrint("Error: insufficient buffers number for received messages\n");
            if (m_Socket->ReceiveFrom(m_Spare->Bytes(), m_ReceiveSize, &m_Spare->address, &m_Spare->addressLength) < 0)
                break;
            ++read;
            continue;
        }
        const ptrdiff_t received = m_Socket->ReceiveFrom(packet->Bytes(), m_ReceiveSize, &packet->address, &packet->addressLength);
        if (received < 0)
        {
            ReleasePacket(packet);
            break;
        }
        ++read;
        const size_t length = static_cast<size_t>(received);
        packet->length = static_cast<uint16_t>(length);
        const int times = options.receiveFilter != nullptr ? options.receiveFilter(options.hookUser, m_Host.GetHostId(), packet->Bytes(), length) : 1;
        for (int i = 0; i < times; ++i)
            ProcessPacket(packet);
        ReleasePacket(packet);
    }
    ProcessRequestLists();
    return read;
}

void HostReactor::ReceiveOnePacket(PacketBuffer* packet)
{
    m_Now = m_Library.Now();
    ProcessPacket(packet);
    ProcessRequestLists();
}

// A request beyond the list's capacity for this receive batch is dropped silently; its sender asks again.
template<int Capacity>
void HostReactor::Queue(TransportRequestList<Capacity>& list, TransportConnection* connection, PacketBuffer* packet)
{
    if (list.Full())
        return;
    RetainPacket(packet);
    list.entries[list.count++] = TransportRequest{connection, packet, m_Now};
}

template<int Capacity>
void HostReactor::ReleaseRequests(TransportRequestList<Capacity>& list)
{
    for (int i = 0; i < list.count; ++i)
    {
        ReleasePacket(list.entries[i].packet);
        list.entries[i] = TransportRequest();
    }
    list.count = 0;
}

bool HostReactor::Serves(const TransportConnection& connection, const PacketBuffer* packet, uint16_t session) const
{
    const int32_t state = connection.slot->LoadState();
    if (state == kSlotFree || state == kSlotReserved || state == kSlotDisconnectRequested || state == kSlotDisconnected)
        return false;
    return FromPeer(connection, packet) && (connection.peerSession == 0 || connection.peerSession == session);
}

TransportConnection& HostReactor::Addressee(uint16_t id, const PacketBuffer* packet, uint16_t session)
{
    TransportConnection& named = m_Host.GetConnection(id);
    if (m_AliasCount == 0 || Serves(named, packet, session))
        return named;
    const uint32_t slots = m_Host.GetSlotCount();
    for (uint32_t other = 1; other < slots; ++other)
    {
        TransportConnection& connection = m_Host.GetConnection(other);
        if (other != id && connection.wireId == id && Serves(connection, packet, session))
            return connection;
    }
    return named;
}

void HostReactor::ProcessPacket(PacketBuffer* packet)
{
    const uint8_t* bytes = packet->Bytes();
    const size_t length = packet->length;
    // An empty datagram says nothing and comes from nobody in particular: dropped without a line, so a
    // flood of them costs a count and no log.
    if (length == 0)
    {
        m_Host.GetCounters().emptyDatagrams.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    if (length <= kMaxRejectedPacketLength)
    {
        TransportPrint("Warning: Received packet has size less than Packet header, possible hack attack\n");
        return;
    }
    const uint16_t connectionId = ReadU16BE(bytes);
    const uint32_t slots = m_Host.GetSlotCount();
    if (connectionId != 0)
    {
        if (connectionId >= slots)
        {
            TransportPrint("Warning: wrong connectionId in received user packet\n");
            return;
        }
        HandleUserPacket(Addressee(connectionId, packet, ReadU16BE(bytes + 4)), packet);
        return;
    }
    const uint8_t type = bytes[2];
    if (type == kSystemBroadcast)
    {
        HandleBroadcast(packet);
        return;
    }
    if (type == kSystemRelayConnect || type == kSystemRelayDisconnect)
    {
        HandleRelayPacket(type, packet);
        return;
    }
    if (length < kMinSystemRequestSize)
    {
        TransportPrint("Warning: received system packet has size less than system message header, possible hack attack\n");
        return;
    }
    const SystemHeader header = ReadSystemHeader(bytes);
    if (header.receiverConnectionId >= slots)
    {
        TransportPrint("Warning: received system packet has wrong connection id\n");
        return;
    }
    TransportConnection* connection = nullptr;
    if (header.receiverConnectionId != 0)
    {
        connection = &Addressee(header.receiverConnectionId, packet, header.session);
        // A ping to a connection that is not there may be a requester answering the host's handshake
        // ping, which takes it in.
        TransportConnection* adopted =
            type == kSystemPing && !Serves(*connection, packet, header.session) ? TakeAnswer(header, packet) : nullptr;
        if (adopted != nullptr)
            connection = adopted;
        const int32_t state = connection->slot->LoadState();
        // A reserved slot belongs to the script thread until it publishes the connection.
        if (state == kSlotFree || state == kSlotReserved || state == kSlotDisconnectRequested || state == kSlotDisconnected)
            return;
        if (!FromPeer(*connection, packet))
            return;
        if (connection->peerSession != 0 && connection->peerSession != header.session)
        {
            TransportPrint("Warning: received system packet belongs to wrong session\n");
            return;
        }
    }
    switch (type)
    {
    case kSystemPing:
        if (connection != nullptr && ArrivePing(*connection, packet))
            Queue(m_Pings, connection, packet);
        return;
    case kSystemDisconnect:
        if (connection != nullptr)
            Queue(m_Disconnects, connection, packet);
        return;
    case kSystemConnectRequest:
    case kSystemRelayedConnectRequest:
        Queue(m_ConnectRequests, connection, packet);
        return;
    default:
        TransportPrint("Warning: received unknown type of system request\n");
        return;
    }
}

void HostReactor::HandleBroadcast(PacketBuffer* packet)
{
    if (packet->length < kBroadcastHeaderSize)
        return;
    const uint8_t* bytes = packet->Bytes();
    const BroadcastCredentials& credentials = m_Host.GetBroadcastCredentials();
    if (std::memcmp(bytes + 5, credentials.key, kBroadcastKeySize) != 0 || ReadU32BE(bytes + 41) != credentials.words[0] ||
        ReadU32BE(bytes + 45) != credentials.words[1])
    {
        TransportPrint("incoming broadcast packet has wrong credentials");
        return;
    }
    // The broadcaster names the port its host listens on; the datagram may have left another one.
    if (packet->address.ss_family == AF_INET)
        std::memcpy(&reinterpret_cast<sockaddr_in*>(&packet->address)->sin_port, bytes + 3, 2);
    else if (packet->address.ss_family == AF_INET6)
        std::memcpy(&reinterpret_cast<sockaddr_in6*>(&packet->address)->sin6_port, bytes + 3, 2);
    MessageBus& events = m_Host.GetReceivedEventBus();
    if (m_Host.QueuedEventCount() >= static_cast<int32_t>(events.GetCapacity()))
        return;
    MessageEvent* event = events.TakeEvent();
    if (event == nullptr)
        return;
    RetainPacket(packet);
    event->packet = packet;
    event->data = packet->Bytes() + kBroadcastHeaderSize;
    event->length = static_cast<uint16_t>(packet->length - kBroadcastHeaderSize);
    event->hostTag = m_Host.GetInstanceTag();
    event->hostId = m_Host.GetHostId();
    event->connectionId = 0;
    event->channelId = 255;
    m_Host.DeliverEvent(event);
}

void HostReactor::HandleConnectRequests()
{
    for (int i = 0; i < m_ConnectRequests.count; ++i)
        HandleConnectRequest(m_ConnectRequests.entries[i]);
    ReleaseRequests(m_ConnectRequests);
}

void HostReactor::ProcessRequestLists()
{
    HandleConnectRequests();
    for (int i = 0; i < m_Disconnects.count; ++i)
        HandleDisconnect(m_Disconnects.entries[i]);
    for (int i = 0; i < m_Pings.count; ++i)
        HandlePing(m_Pings.entries[i]);
    ReleaseRequests(m_Disconnects);
    ReleaseRequests(m_Pings);
}

bool HostReactor::FromPeer(const TransportConnection& connection, const PacketBuffer* packet) const
{
    // A connection answers only the address it talks to (the relay's, when relayed). One whose
    // address is not known yet takes any.
    if (connection.peerAddressLength == 0)
        return true;
    return SameSocketAddress(connection.peerAddress, packet->address);
}

bool HostReactor::SendDatagram(const uint8_t* bytes, size_t length, const sockaddr_storage& address, socklen_t addressLength)
{
    const TransportLibraryOptions& options = m_Library.GetOptions();
    if (options.sendObserver != nullptr)
        options.sendObserver(options.hookUser, m_Host.GetHostId(), bytes, length, reinterpret_cast<const sockaddr*>(&address));
    if (m_Socket == nullptr || m_Socket->GetDescriptor() < 0)
        return false;
    return m_Socket->SendTo(bytes, length, reinterpret_cast<const sockaddr*>(&address), addressLength);
}

void HostReactor::SendConnectionPacket(TransportConnection& connection, uint8_t* bytes, size_t length)
{
    if (connection.relay.state == kRelayRouted)
    {
        WriteU16BE(bytes, connection.relay.ownNode);
        WriteU16BE(bytes + 2, connection.relay.peerNode);
        SendDatagram(bytes, length + kRelayPrefixSize, connection.peerAddress, connection.peerAddressLength);
        return;
    }
    SendDatagram(bytes + kRelayPrefixSize, length, connection.peerAddress, connection.peerAddressLength);
}

void HostReactor::Update()
{
    m_Now = m_Library.Now();
    for (int32_t slot = m_Timers.DueSlot(m_Now); slot >= 0; slot = m_Timers.DueSlot(m_Now))
    {
        while (TransportConnection* connection = m_Timers.TakeConnect(slot))
        {
            if (connection->slot->LoadState() == kSlotConnecting)
                ConnectAttempt(*connection);
        }
        while (TransportConnection* connection = m_Timers.TakePing(slot))
            KeepAlive(*connection);
        while (MessageEvent* message = m_Timers.TakeResend(slot))
            Resend(message);
        m_Timers.AdvanceSlot();
    }
    UpdateRelayHost();
    const uint32_t slots = m_Host.GetSlotCount();
    if (slots <= 1)
        return;
    // One round over the connections, each time starting one further on.
    m_RoundRobin = m_RoundRobin % (slots - 1) + 1;
    for (uint32_t step = 0; step < slots - 1; ++step)
    {
        const uint32_t id = (m_RoundRobin - 1 + step) % (slots - 1) + 1;
        TransportConnection& connection = m_Host.GetConnection(id);
        switch (connection.slot->LoadState())
        {
        case kSlotConnected:
            SendStep(connection);
            break;
        case kSlotConnecting:
            if (connection.timerList == kTimerListNone)
                StartConnecting(connection);
            break;
        case kSlotDisconnectRequested:
            SendDisconnectAndClose(connection);
            break;
        default:
            break;
        }
    }
}
