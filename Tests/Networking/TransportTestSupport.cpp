#include "Tests/Networking/TransportTestSupport.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Runtime/Networking/Transport/PacketFormat.h"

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

sockaddr_in LoopbackAddress(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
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
