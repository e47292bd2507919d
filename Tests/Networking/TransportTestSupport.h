#pragma once
// Fixtures of the transport's tests: a clock moved by hand, topologies in one line, raw loopback
// sockets, and the datagrams the tests send, built byte by byte.
#include <cstdint>
#include <initializer_list>
#include <netinet/in.h>
#include <string>
#include <vector>

#include "Runtime/Networking/Transport/TransportConfig.h"
#include "Runtime/Networking/Transport/TransportLibrary.h"

// A millisecond clock for libraries without a worker thread.
struct ManualTransportClock
{
    uint32_t now = 1000;
    static uint32_t Read(void* self) { return static_cast<ManualTransportClock*>(self)->now; }
};

TransportLibraryOptions SinglePassOptions(ManualTransportClock& clock);

TransportHostTopology MakeTopology(uint16_t connections, std::initializer_list<QosType> channels, bool longAcks = false);

sockaddr_in LoopbackAddress(int port);

// A plain datagram socket on 127.0.0.1 with an ephemeral port.
class RawUdpSocket
{
public:
    RawUdpSocket();
    ~RawUdpSocket();
    RawUdpSocket(const RawUdpSocket&) = delete;
    RawUdpSocket& operator=(const RawUdpSocket&) = delete;

    int Port() const { return m_Port; }
    int Descriptor() const { return m_Descriptor; }
    bool SendTo(int port, const std::vector<uint8_t>& bytes) const;
    // One datagram within timeoutMs, or false.
    bool Receive(std::vector<uint8_t>& bytes, int timeoutMs, sockaddr_in* from = nullptr) const;

private:
    int m_Descriptor = -1;
    int m_Port = -1;
};

// Datagrams of the wire format.
std::vector<uint8_t> BroadcastDatagram(size_t length, uint16_t port = 0);
std::vector<uint8_t> SystemDatagram(uint8_t type, size_t length, uint16_t session, uint16_t sender, uint16_t receiver);
std::vector<uint8_t> UserDatagram(uint16_t connectionId, uint16_t packetId, uint16_t session, size_t length);
