/*
 * Wraps non-blocking UDP sockets and the address work around them: binding, sending and receiving
 * single datagrams, parsing numeric peers and comparing or printing addresses. BindUdpSocket
 * yields a raw descriptor and its family, which fit the UdpSocket constructor; the object then
 * owns the descriptor until Close or destruction. The same family belongs in ResolvePeerAddress,
 * so that a peer's address has the form the socket can send to. Failures are reported here through
 * the transport log, and callers see only false, -1 or an invalid socket.
 */
#include "Runtime/Networking/Transport/UdpSocket.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include "Runtime/Networking/Transport/TransportLog.h"

namespace
{
// Takes the error number as an argument because errno may change before the text is built.
void ReportSocketFailure(const char* what, int error)
{
    TransportReportError("Socket: %s, error: %s(%d)", what, std::strerror(error), error);
}

// These codes mean "nothing to do right now" on a non-blocking socket, so send and receive keep
// them out of the log.
bool IsWouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINPROGRESS; }
} // namespace

Socket::Socket(int descriptor) : m_Descriptor(descriptor) {}

Socket::~Socket() { Close(); }

void Socket::Close()
{
    // Descriptor 0 is valid, hence the test against negative values. Resetting to -1 makes a
    // second Close harmless; without it, the later call could close an unrelated descriptor that
    // had been given the same number.
    if (m_Descriptor >= 0)
        ::close(m_Descriptor);
    m_Descriptor = -1;
}

// The base class owns the descriptor before this body runs, so it is closed on destruction even
// when the switch to non-blocking fails and m_Valid stays false.
UdpSocket::UdpSocket(int descriptor, int family) : Socket(descriptor), m_Family(family)
{
    // Linux has no per-socket switch for broken pipes: every send asks for none.
    m_SendFlags = MSG_NOSIGNAL;
    const int flags = ::fcntl(descriptor, F_GETFL, 0);
    // The flags are read first and O_NONBLOCK is added to them, since F_SETFL replaces the whole
    // set and would drop the others.
    if (flags == -1 || ::fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) == -1)
    {
        ReportSocketFailure("failed to set blocking mode", errno);
        TransportPrint("Error: cannot set socket in non block mode\n");
        return;
    }
    m_Valid = true;
}

UdpSocket::~UdpSocket() { m_Valid = false; }

int UdpSocket::GetLocalPort() const
{
    // sockaddr_storage is large enough for either family; ss_family then tells which port field to
    // read. Ports are stored in network byte order, hence ntohs.
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    if (m_Descriptor < 0 || ::getsockname(m_Descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return -1;
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port);
    return -1;
}

bool UdpSocket::SendTo(const void* data, size_t size, const sockaddr* address, socklen_t addressLength)
{
    const ssize_t sent = ::sendto(m_Descriptor, data, size, m_SendFlags, address, addressLength);
    if (sent > 0)
        return true;
    // errno is copied at once, before another call can overwrite it.
    const int error = errno;
    if (sent < 0 && IsWouldBlock(error))
        return false;
    ReportSocketFailure("Cannot send", error);
    return false;
}

// fromLength is both input and output for recvfrom: it enters as the room in from and leaves as
// the sender's address length, so it has to be reset before each call.
ptrdiff_t UdpSocket::ReceiveFrom(void* data, size_t capacity, sockaddr_storage* from, socklen_t* fromLength)
{
    *fromLength = sizeof(sockaddr_storage);
    const ssize_t received = ::recvfrom(m_Descriptor, data, capacity, m_ReceiveFlags, reinterpret_cast<sockaddr*>(from), fromLength);
    // A datagram socket reads 0 bytes only for a datagram that carried none: it is no failure.
    if (received >= 0)
        return received;
    const int error = errno;
    if (!IsWouldBlock(error))
        ReportSocketFailure("Cannot receive", error);
    return -1;
}

// Walks the resolved addresses until one yields a usable socket, then binds that one only; a
// failed bind ends the call without trying the rest. The result list is freed on each path after a
// successful lookup, and only once used is no longer needed, because used points into it. On
// success the caller owns the descriptor.
int BindUdpSocket(const char* address, int port, int* family)
{
    addrinfo hints{};
    // With a null address, AI_PASSIVE makes getaddrinfo return the wildcard address, which accepts
    // traffic on every interface.
    hints.ai_flags = AI_PASSIVE;
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    const std::string service = std::to_string(port);
    addrinfo* results = nullptr;
    const int status = ::getaddrinfo(address, service.c_str(), &hints, &results);
    if (status != 0)
    {
        TransportPrint("getaddrinfo: %s\n", ::gai_strerror(status));
        return -1;
    }
    int descriptor = -1;
    const addrinfo* used = nullptr;
    for (const addrinfo* result = results; result != nullptr; result = result->ai_next)
    {
        const int candidate = ::socket(result->ai_family, result->ai_socktype | SOCK_CLOEXEC, result->ai_protocol);
        if (candidate < 0)
            continue;
        if (result->ai_family == AF_INET6 && candidate > 0)
        {
            // Clearing IPV6_V6ONLY lets one IPv6 socket serve IPv4 peers too; they then appear as
            // mapped addresses, the form ResolvePeerAddress builds.
            const int off = 0;
            if (::setsockopt(candidate, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof(off)) != 0)
            {
                TransportPrint("Cannot switch socket in dual mode");
                ::close(candidate);
                continue;
            }
        }
        descriptor = candidate;
        used = result;
        break;
    }
    if (descriptor < 0)
    {
        ::freeaddrinfo(results);
        TransportPrint("Error: cannot bind socket\n");
        return -1;
    }
    if (::bind(descriptor, used->ai_addr, used->ai_addrlen) != 0)
    {
        TransportPrint("Socket: bind failed, error: Only one usage of each socket address (protocol/network address/port) is normally "
                       "permitted.");
        ::close(descriptor);
        ::freeaddrinfo(results);
        return -1;
    }
    *family = used->ai_family;
    ::freeaddrinfo(results);
    return descriptor;
}

namespace
{
bool ResolveNumeric(const char* address, const std::string& service, int family, sockaddr_storage* out, socklen_t* outLength,
                    bool reportFailure)
{
    addrinfo hints{};
    // AI_NUMERICHOST makes getaddrinfo reject anything but a literal address, so the call can't
    // stall on a name lookup.
    hints.ai_flags = AI_NUMERICHOST;
    hints.ai_family = family;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* results = nullptr;
    const int status = ::getaddrinfo(address, service.c_str(), &hints, &results);
    // The length is checked before the copy below, which would otherwise run past the end of out.
    // On failure out and outLength stay untouched.
    if (status != 0 || results == nullptr || results->ai_addrlen > sizeof(sockaddr_storage))
    {
        if (reportFailure)
            TransportPrint("getaddrinfo: %s\n", status != 0 ? ::gai_strerror(status) : "no address");
        if (results != nullptr)
            ::freeaddrinfo(results);
        return false;
    }
    std::memset(out, 0, sizeof(*out));
    std::memcpy(out, results->ai_addr, results->ai_addrlen);
    *outLength = results->ai_addrlen;
    ::freeaddrinfo(results);
    return true;
}
} // namespace

bool ResolvePeerAddress(const char* address, int port, int family, sockaddr_storage* out, socklen_t* outLength)
{
    // Null has to stop here: getaddrinfo would take it for the loopback address, and the string
    // concatenation below must not receive it.
    if (address == nullptr)
        return false;
    const std::string service = std::to_string(port);
    if (family == AF_INET6)
    {
        if (ResolveNumeric(address, service, AF_INET6, out, outLength, false))
            return true;
        const std::string mapped = std::string("::FFFF:") + address;
        return ResolveNumeric(mapped.c_str(), service, AF_INET6, out, outLength, true);
    }
    if (family == AF_INET)
        return ResolveNumeric(address, service, AF_INET, out, outLength, true);
    TransportPrint("invalid address {%s} or port {%d}\n", address, port);
    return false;
}

// The numeric flags keep getnameinfo from looking up host or service names, so the port text is
// digits that atoi can read.
void SocketAddressToHostAndPort(const sockaddr* address, socklen_t length, std::string& host, int& port)
{
    char hostText[NI_MAXHOST] = {};
    char serviceText[NI_MAXSERV] = {};
    const int status = ::getnameinfo(address, length, hostText, sizeof(hostText), serviceText, sizeof(serviceText),
                                     NI_NUMERICHOST | NI_NUMERICSERV);
    if (status != 0)
    {
        TransportPrint("getnameinfo: %s\n", ::gai_strerror(status));
        host.clear();
        port = -1;
        return;
    }
    host = hostText;
    port = std::atoi(serviceText);
}

std::string SocketAddressToText(const sockaddr* address, socklen_t length)
{
    std::string host;
    int port = -1;
    SocketAddressToHostAndPort(address, length, host, port);
    if (port < 0)
        return "xxxx:xx";
    return host + ":" + std::to_string(port);
}

// Families are compared first, so an IPv4 address and its IPv6 mapped form count as different.
// Families other than these two never match, even with themselves.
bool SameNetworkAddress(const sockaddr_storage& a, const sockaddr_storage& b)
{
    if (a.ss_family != b.ss_family)
        return false;
    if (a.ss_family == AF_INET)
        return reinterpret_cast<const sockaddr_in&>(a).sin_addr.s_addr == reinterpret_cast<const sockaddr_in&>(b).sin_addr.s_addr;
    if (a.ss_family == AF_INET6)
        return std::memcmp(&reinterpret_cast<const sockaddr_in6&>(a).sin6_addr, &reinterpret_cast<const sockaddr_in6&>(b).sin6_addr,
                           sizeof(in6_addr)) == 0;
    return false;
}

bool SameSocketAddress(const sockaddr_storage& a, const sockaddr_storage& b)
{
    if (!SameNetworkAddress(a, b))
        return false;
    if (a.ss_family == AF_INET)
        return reinterpret_cast<const sockaddr_in&>(a).sin_port == reinterpret_cast<const sockaddr_in&>(b).sin_port;
    // IPv6 is the only family left here, as SameNetworkAddress has refused everything but IPv4 and
    // IPv6. Both ports are in network order, so they compare without conversion.
    return reinterpret_cast<const sockaddr_in6&>(a).sin6_port == reinterpret_cast<const sockaddr_in6&>(b).sin6_port;
}
