#include "Tests/Networking/TransportTestSupport.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Runtime/Networking/Transport/PacketFormat.h"
#include "Runtime/Networking/Transport/TransportHost.h"

#include <algorithm>

TransportLibraryOptions SinglePassOptions(ManualTransportClock& clock)
{
    TransportLibraryOptions options;
    options.startWorker = false;
    options.clock = &ManualTransportClock::Read;
    options.clockUser = &clock;
    return options;
}

TransportHostTopology MakeTopology(uint16_t connections, std::initializer_list<QosType> channels, bool longAcks)
{
    TransportHostTopology topology;
    topology.maxDefaultConnections = connections;
    for (QosType type : channels)
        topology.defaultConfig.AddChannel(static_cast<int>(type));
    topology.defaultConfig.InitIsAcksLong(longAcks);
    return topology;
}

RawUdpSocket::RawUdpSocket()
{
    m_Descriptor = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address = LoopbackAddress(0);
    if (m_Descriptor < 0 || ::bind(m_Descriptor, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
        return;
    socklen_t length = sizeof(address);
    ::getsockname(m_Descriptor, reinterpret_cast<sockaddr*>(&address), &length);
    m_Port = ntohs(address.sin_port);
}

RawUdpSocket::~RawUdpSocket()
{
    if (m_Descriptor >= 0)
        ::close(m_Descriptor);
}

bool RawUdpSocket::SendTo(int port, const std::vector<uint8_t>& bytes) const
{
    const sockaddr_in address = LoopbackAddress(port);
    return ::sendto(m_Descriptor, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) ==
           static_cast<ssize_t>(bytes.size());
}

bool RawUdpSocket::Receive(std::vector<uint8_t>& bytes, int timeoutMs, sockaddr_in* from) const
{
    pollfd wait{m_Descriptor, POLLIN, 0};
    if (::poll(&wait, 1, timeoutMs) <= 0)
        return false;
    bytes.resize(65536);
    sockaddr_in source{};
    socklen_t length = sizeof(source);
    const ssize_t received = ::recvfrom(m_Descriptor, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&source), &length);
    if (received < 0)
        return false;
    bytes.resize(static_cast<size_t>(received));
    if (from != nullptr)
        *from = source;
    return true;
}

std::vector<uint8_t> BroadcastDatagram(size_t length, uint16_t port)
{
    std::vector<uint8_t> bytes(length, 0);
    if (length > 4)
    {
        bytes[2] = kSystemBroadcast;
        WriteU16BE(bytes.data() + 3, port);
    }
    return bytes;
}

std::vector<uint8_t> SystemDatagram(uint8_t type, size_t length, uint16_t session, uint16_t sender, uint16_t receiver)
{
    std::vector<uint8_t> bytes(std::max<size_t>(length, kSystemHeaderSize), 0);
    SystemHeader header;
    header.type = type;
    header.session = session;
    header.senderConnectionId = sender;
    header.receiverConnectionId = receiver;
    WriteSystemHeader(bytes.data(), header);
    bytes.resize(length);
    return bytes;
}

std::vector<uint8_t> UserDatagram(uint16_t connectionId, uint16_t packetId, uint16_t session, size_t length)
{
    std::vector<uint8_t> bytes(std::max<size_t>(length, kUserHeaderBaseSize), 0);
    WriteU16BE(bytes.data(), connectionId);
    WriteU16BE(bytes.data() + 2, packetId);
    WriteU16BE(bytes.data() + 4, session);
    bytes.resize(length);
    return bytes;
}

ReceivedTransportEvent ReceiveOne(TransportLibrary& library, int hostId, int bufferSize)
{
    ReceivedTransportEvent event;
    std::vector<uint8_t> buffer(static_cast<size_t>(std::max(bufferSize, 1)));
    event.type = library.ReceiveFromHost(hostId, event.connectionId, event.channelId, buffer.data(), bufferSize, event.receivedSize, event.error);
    if (event.type == TransportEventType::Data && event.error == TransportError::Ok)
        event.bytes.assign(buffer.begin(), buffer.begin() + event.receivedSize);
    return event;
}

TransportPair::TransportPair(const TransportHostTopology& first, const TransportHostTopology& second, bool workerThread)
    : m_WorkerThread(workerThread)
{
    TransportLibraryOptions options;
    options.startWorker = workerThread;
    if (!workerThread)
    {
        options.clock = &TransportPair::ReadClock;
        options.clockUser = this;
    }
    options.receiveFilter = &TransportPair::FilterHook;
    options.sendObserver = &TransportPair::ObserveHook;
    options.hookUser = this;
    m_Library.reset(new TransportLibrary(options));
    m_HostA = m_Library->AddHost(first, "127.0.0.1", 0, 0, 0);
    m_HostB = m_Library->AddHost(second, "127.0.0.1", 0, 0, 0);
    m_PortA = m_Library->GetHostPort(m_HostA);
    m_PortB = m_Library->GetHostPort(m_HostB);
    Pump(1);
}

TransportPair::~TransportPair() { m_Library.reset(); }

uint32_t TransportPair::ReadClock(void* self) { return static_cast<TransportPair*>(self)->m_ThreadClock.load(); }

int TransportPair::FilterHook(void* self, int hostId, const uint8_t* bytes, size_t length)
{
    TransportPair* pair = static_cast<TransportPair*>(self);
    Filter filter = pair->m_Filter.load();
    return filter != nullptr ? filter(pair->m_FilterUser.load(), hostId, bytes, length) : 1;
}

void TransportPair::ObserveHook(void* self, int hostId, const uint8_t* bytes, size_t length, const sockaddr* to)
{
    TransportPair* pair = static_cast<TransportPair*>(self);
    SentDatagram datagram;
    datagram.hostId = hostId;
    datagram.time = pair->m_ThreadClock.load();
    datagram.bytes.assign(bytes, bytes + length);
    if (to->sa_family == AF_INET)
        datagram.toPort = ntohs(reinterpret_cast<const sockaddr_in*>(to)->sin_port);
    std::lock_guard<std::mutex> lock(pair->m_Lock);
    pair->m_Sent.push_back(std::move(datagram));
}

void TransportPair::Pump(int passes, uint32_t stepMs)
{
    for (int i = 0; i < passes; ++i)
    {
        if (m_WorkerThread)
        {
            TransportHost* host = m_Library->FindHost(m_HostA);
            if (host != nullptr)
                host->WaitForEvent(static_cast<int>(stepMs));
            m_Library->Sync();
            continue;
        }
        m_ThreadClock.fetch_add(stepMs);
        m_Library->RunWorkerPass();
    }
}

bool TransportPair::PumpUntil(int hostId, TransportEventType type, ReceivedTransportEvent& event, int maxPasses, uint32_t stepMs)
{
    for (int pass = 0; pass < maxPasses; ++pass)
    {
        for (;;)
        {
            event = ReceiveOne(*m_Library, hostId);
            if (event.type == type)
                return true;
            if (event.type == TransportEventType::NoEvent)
                break;
        }
        Pump(1, stepMs);
    }
    return false;
}

bool TransportPair::Connect(int& connectionOnA, int& connectionOnB, int maxPasses)
{
    TransportError error = TransportError::Ok;
    connectionOnA = m_Library->Connect(m_HostA, "127.0.0.1", m_PortB, 0, error);
    if (connectionOnA == 0 || error != TransportError::Ok)
        return false;
    bool connectedA = false;
    bool connectedB = false;
    for (int pass = 0; pass < maxPasses && !(connectedA && connectedB); ++pass)
    {
        Pump(1);
        ReceivedTransportEvent event;
        while ((event = ReceiveOne(*m_Library, m_HostA)).type != TransportEventType::NoEvent)
            connectedA |= event.type == TransportEventType::Connected && event.connectionId == connectionOnA;
        while ((event = ReceiveOne(*m_Library, m_HostB)).type != TransportEventType::NoEvent)
        {
            if (event.type == TransportEventType::Connected)
            {
                connectedB = true;
                connectionOnB = event.connectionId;
            }
        }
    }
    return connectedA && connectedB;
}

std::vector<SentDatagram> TransportPair::Sent(int hostId)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    std::vector<SentDatagram> result;
    for (const SentDatagram& datagram : m_Sent)
        if (datagram.hostId == hostId)
            result.push_back(datagram);
    return result;
}

void TransportPair::ClearSent()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Sent.clear();
}

void TransportPair::SetFilter(Filter filter, void* user)
{
    m_FilterUser.store(user);
    m_Filter.store(filter);
}

TestRelay::TestRelay() = default;

int TestRelay::Pump()
{
    int handled = 0;
    std::vector<uint8_t> bytes;
    sockaddr_in from{};
    while (m_Socket.Receive(bytes, 0, &from))
    {
        ++handled;
        if (bytes.size() < 4)
            continue;
        const uint16_t first = ReadU16BE(bytes.data());
        if (first == 0 && bytes[2] == kSystemRelayConnect && bytes.size() == kRelayConnectRequestSize)
        {
            const uint16_t node = ReadU16BE(bytes.data() + 23);
            const uint16_t connection = ReadU16BE(bytes.data() + 25);
            std::vector<uint8_t> reply(kRelayConnectReplySize, 0);
            reply[2] = kSystemRelayConnect;
            WriteU16BE(reply.data() + 4, connection);
            if (connection == 0)
            {
                ++registrations;
                const uint16_t assigned = hostAssignedNode >= 0 ? static_cast<uint16_t>(hostAssignedNode) : node;
                WriteU16BE(reply.data() + 6, hostTargetNode >= 0 ? static_cast<uint16_t>(hostTargetNode) : assigned);
                WriteU16BE(reply.data() + 8, assigned);
                m_HostNode = assigned;
                m_HostAddress = from;
                m_Nodes.push_back({assigned, from});
            }
            else
            {
                ++routeRequests;
                const uint16_t assigned = m_NextNode++;
                reply[3] = routeError;
                WriteU16BE(reply.data() + 6, routeTargetNode != 0 ? routeTargetNode : m_HostNode);
                WriteU16BE(reply.data() + 8, assigned);
                m_Nodes.push_back({assigned, from});
            }
            if (answer)
                ::sendto(m_Socket.Descriptor(), reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), sizeof(from));
            continue;
        }
        if (first == 0 && bytes[2] == kSystemRelayKeepAlive)
        {
            ++keepAlives;
            continue;
        }
        if (first == 0)
            continue;
        const uint16_t peer = ReadU16BE(bytes.data() + 2);
        for (const Node& node : m_Nodes)
        {
            if (node.node != peer)
                continue;
            ++forwarded;
            forwardedLengths.push_back(bytes.size() - kRelayPrefixSize);
            ::sendto(m_Socket.Descriptor(), bytes.data() + kRelayPrefixSize, bytes.size() - kRelayPrefixSize, 0,
                     reinterpret_cast<const sockaddr*>(&node.address), sizeof(node.address));
            break;
        }
    }
    return handled;
}

void TestRelay::SendNotice(uint64_t networkId)
{
    std::vector<uint8_t> notice(kRelayDisconnectNoticeSize, 0);
    notice[2] = kSystemRelayDisconnect;
    WriteU64LE(notice.data() + 3, networkId);
    ::sendto(m_Socket.Descriptor(), notice.data(), notice.size(), 0, reinterpret_cast<const sockaddr*>(&m_HostAddress), sizeof(m_HostAddress));
}
