#include "Tests/Support/TransportFlooder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Runtime/Networking/Transport/PacketFormat.h"
#include "Tests/Support/LoopbackAddress.h"

TransportFlooder::TransportFlooder(int hostPort, uint32_t checksum, const Plan& plan, uint32_t seed)
    : m_HostPort(hostPort), m_Checksum(checksum), m_Plan(plan), m_Random(seed)
{
    for (int i = 0; i < plan.sockets; ++i)
    {
        const int descriptor = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address = LoopbackAddress(0);
        ::bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        ::getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length);
        m_Sockets.push_back(descriptor);
        m_Ports.push_back(ntohs(address.sin_port));
    }
}

TransportFlooder::~TransportFlooder()
{
    for (int descriptor : m_Sockets)
        ::close(descriptor);
}

bool TransportFlooder::IsFloodPort(int port) const
{
    for (int own : m_Ports)
        if (own == port)
            return true;
    return false;
}

void TransportFlooder::Pump(uint32_t nowMs)
{
    if (!m_Started)
    {
        m_Started = true;
        m_Start = nowMs;
    }
    const sockaddr_in host = LoopbackAddress(m_HostPort);
    // One request at the start, then one each time the rate has come round.
    const uint64_t due = uint64_t(nowMs - m_Start) * static_cast<uint64_t>(m_Plan.perSecond) / 1000 + 1;
    while (static_cast<uint64_t>(requestsSent) < due && (m_Plan.requests == 0 || requestsSent < m_Plan.requests))
    {
        uint8_t request[kConnectRequestSize];
        SystemHeader header;
        header.packetId = static_cast<uint16_t>(m_Random());
        header.session = static_cast<uint16_t>(m_Random() | 1u);
        header.senderConnectionId = static_cast<uint16_t>(1 + m_Random() % 8);
        WriteConnectRequest(request, header, m_Checksum, nullptr);
        const int socket = m_Sockets[static_cast<size_t>(requestsSent) % m_Sockets.size()];
        ::sendto(socket, request, sizeof(request), 0, reinterpret_cast<const sockaddr*>(&host), sizeof(host));
        ++requestsSent;
    }
    uint8_t bytes[2048];
    for (size_t s = 0; s < m_Sockets.size(); ++s)
        for (ssize_t size; (size = ::recv(m_Sockets[s], bytes, sizeof(bytes), 0)) >= 0;)
        {
            if (static_cast<size_t>(size) < kSystemHeaderSize || ReadU16BE(bytes) != 0)
                continue;
            if (bytes[2] == kSystemDisconnect)
                ++refusals;
            else if (bytes[2] == kSystemPing && static_cast<size_t>(size) == kPingPacketSize)
                Answer(static_cast<int>(s), bytes, nowMs);
        }
}

void TransportFlooder::Answer(int socket, const uint8_t* ping, uint32_t nowMs)
{
    const SystemHeader heard = ReadSystemHeader(ping);
    const PingFields fields = ReadPingFields(ping);
    if (m_Plan.answers == Answers::None)
        return;
    if (m_Plan.answers == Answers::Handshake &&
        !m_Answered.insert({socket, (uint32_t(heard.senderConnectionId) << 16) | heard.session}).second)
        return;
    // Back to the connection that pinged, in the session the host named, showing the host's session.
    SystemHeader header;
    header.packetId = ++m_PacketId;
    header.session = fields.echoSession;
    header.senderConnectionId = heard.receiverConnectionId;
    header.receiverConnectionId = heard.senderConnectionId;
    PingFields answer;
    answer.sendTime = nowMs | 1u;
    answer.echoTime = fields.sendTime;
    answer.echoSession = heard.session;
    uint8_t bytes[kPingPacketSize];
    WritePingPacket(bytes, header, answer);
    const sockaddr_in host = LoopbackAddress(m_HostPort);
    ::sendto(m_Sockets[static_cast<size_t>(socket)], bytes, sizeof(bytes), 0, reinterpret_cast<const sockaddr*>(&host), sizeof(host));
    ++pingsAnswered;
}
