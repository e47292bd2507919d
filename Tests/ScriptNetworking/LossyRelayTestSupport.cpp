/*
 * Passes UDP datagrams between a client and a server through a single socket. The constructor
 * binds it to a port the system picks and reads that port back; Pump then empties it, telling the
 * two sides apart by source port. One random number is drawn for each datagram, dropped or not, so
 * with one seed the fate of the nth arrival stays the same.
 */
#include "LossyRelayTestSupport.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Tests/Support/LoopbackAddress.h"

LossyLoopbackRelay::LossyLoopbackRelay(int serverPort, uint32_t seed, uint32_t dropBelow, uint32_t doubleFrom)
    : m_ServerPort(serverPort), m_DropBelow(dropBelow), m_DoubleFrom(doubleFrom), m_Random(seed)
{
    m_Socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address = LoopbackAddress(0);
    ::bind(m_Socket, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    ::getsockname(m_Socket, reinterpret_cast<sockaddr*>(&address), &length);
    m_Port = ntohs(address.sin_port);
}

LossyLoopbackRelay::~LossyLoopbackRelay()
{
    ::close(m_Socket);
}

void LossyLoopbackRelay::Pump()
{
    uint8_t bytes[2048];
    for (;;)
    {
        pollfd wait{m_Socket, POLLIN, 0};
        if (::poll(&wait, 1, 0) <= 0)
            return;
        sockaddr_in from{};
        socklen_t fromLength = sizeof(from);
        const ssize_t size = ::recvfrom(m_Socket, bytes, sizeof(bytes), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (size <= 0)
            return;
        const bool fromServer = ntohs(from.sin_port) == m_ServerPort;
        if (!fromServer)
            m_Client = from;
        const uint32_t roll = m_Random() % 100;
        if (roll < m_DropBelow)
            continue;
        // With dropBelow 10 and doubleFrom 90, a roll of 5 was dropped above, 50 goes out once and
        // 95 twice.
        const int copies = roll >= m_DoubleFrom ? 2 : 1;
        const sockaddr_in to = fromServer ? m_Client : LoopbackAddress(m_ServerPort);
        for (int i = 0; i < copies; ++i)
            ::sendto(m_Socket, bytes, static_cast<size_t>(size), 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
    }
}
