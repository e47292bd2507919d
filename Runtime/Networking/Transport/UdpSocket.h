#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/socket.h>

// The transport's socket wrapper. Sends never raise a broken-pipe signal (MSG_NOSIGNAL on each send).
class Socket
{
public:
    explicit Socket(int descriptor);
    virtual ~Socket();
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    int GetDescriptor() const { return m_Descriptor; }
    // Closes the descriptor now; the destructor then has nothing left to close.
    void Close();

protected:
    int m_Descriptor;
    int m_SendFlags = 0;
    int m_ReceiveFlags = 0;
};

class UdpSocket : public Socket
{
public:
    // Takes the descriptor and switches it to non-blocking; a failure leaves the socket invalid.
    UdpSocket(int descriptor, int family);
    ~UdpSocket() override;

    bool IsValid() const { return m_Valid; }
    int GetFamily() const { return m_Family; }
    // The bound port, or -1.
    int GetLocalPort() const;

    // One datagram to the address; true when more than 0 bytes left. A would-block failure is silent.
    bool SendTo(const void* data, size_t size, const sockaddr* address, socklen_t addressLength);
    // One datagram of at most capacity bytes: its length, which is 0 for an empty datagram, or -1 when
    // none is waiting (silent) or on failure (reported).
    ptrdiff_t ReceiveFrom(void* data, size_t capacity, sockaddr_storage* from, socklen_t* fromLength);

private:
    bool m_Valid = false;
    int m_Family = 0;
};

// Binds a datagram socket to the address (null: every interface) and port; the descriptor is closed
// on exec, so no program the process starts holds the port. The descriptor and its family, or -1
// after printing why.
int BindUdpSocket(const char* address, int port, int* family);

// A numeric peer address for a host of the given family (an IPv4 text on an IPv6 host becomes the
// mapped address). False after printing why; host names are never looked up.
bool ResolvePeerAddress(const char* address, int port, int family, sockaddr_storage* out, socklen_t* outLength);

// The same family, port and address bytes.
bool SameSocketAddress(const sockaddr_storage& a, const sockaddr_storage& b);
// The same family and address bytes, whatever the ports.
bool SameNetworkAddress(const sockaddr_storage& a, const sockaddr_storage& b);

// "host:port" in numeric form, "xxxx:xx" when the address cannot be shown.
std::string SocketAddressToText(const sockaddr* address, socklen_t length);
// The numeric host text and port; port -1 when the address cannot be shown.
void SocketAddressToHostAndPort(const sockaddr* address, socklen_t length, std::string& host, int& port);
