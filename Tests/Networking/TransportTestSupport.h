#pragma once
// Fixtures of the transport's tests: a clock moved by hand, topologies in one line, raw loopback
// sockets, and the datagrams the tests send, built byte by byte.
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <string>
#include <vector>

#include "Runtime/Networking/Transport/TransportConfig.h"
#include "Runtime/Networking/Transport/TransportLibrary.h"
#include "Tests/Support/LoopbackAddress.h"

// A millisecond clock for libraries without a worker thread.
struct ManualTransportClock
{
    uint32_t now = 1000;
    static uint32_t Read(void* self) { return static_cast<ManualTransportClock*>(self)->now; }
};

TransportLibraryOptions SinglePassOptions(ManualTransportClock& clock);

TransportHostTopology MakeTopology(uint16_t connections, std::initializer_list<QosType> channels, bool longAcks = false);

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

struct ReceivedTransportEvent
{
    TransportEventType type = TransportEventType::NoEvent;
    int connectionId = -1;
    int channelId = -1;
    int receivedSize = -1;
    TransportError error = TransportError::Ok;
    std::vector<uint8_t> bytes;
};

// One ReceiveFromHost with a buffer of bufferSize bytes.
ReceivedTransportEvent ReceiveOne(TransportLibrary& library, int hostId, int bufferSize = 4096);

// A datagram a host sent, as the send observer saw it, with the manual clock's time.
struct SentDatagram
{
    int hostId = -1;
    uint32_t time = 0;
    std::vector<uint8_t> bytes;
    int toPort = -1;
};

// Two hosts of one library on 127.0.0.1, on the test's thread with a clock moved by hand (or on the
// worker thread), watching what they send and dropping or doubling what they receive on request.
class TransportPair
{
public:
    explicit TransportPair(const TransportHostTopology& first, const TransportHostTopology& second, bool workerThread = false);
    ~TransportPair();

    TransportLibrary& Library() { return *m_Library; }
    int HostA() const { return m_HostA; }
    int HostB() const { return m_HostB; }
    int PortA() const { return m_PortA; }
    int PortB() const { return m_PortB; }
    // The hand-moved clock (single-pass pairs).
    uint32_t Now() const { return m_ThreadClock.load(); }

    // Runs passes, moving the clock by stepMs before each.
    void Pump(int passes = 1, uint32_t stepMs = 10);
    // Connects A to B and pumps until both read Connected; the two connection ids, or false.
    bool Connect(int& connectionOnA, int& connectionOnB, int maxPasses = 200);
    // Pumps until host reads an event of that type (others are kept in order for Take).
    bool PumpUntil(int hostId, TransportEventType type, ReceivedTransportEvent& event, int maxPasses = 400, uint32_t stepMs = 10);

    std::vector<SentDatagram> Sent(int hostId);
    void ClearSent();
    // Decides per received datagram of a host: 0 drop, 1 keep, 2 double. Null: keep every one.
    using Filter = int (*)(void* user, int hostId, const uint8_t* bytes, size_t length);
    void SetFilter(Filter filter, void* user);

private:
    static uint32_t ReadClock(void* self);
    static int FilterHook(void* self, int hostId, const uint8_t* bytes, size_t length);
    static void ObserveHook(void* self, int hostId, const uint8_t* bytes, size_t length, const sockaddr* to);

    std::atomic<uint32_t> m_ThreadClock{1000};
    bool m_WorkerThread = false;
    std::unique_ptr<TransportLibrary> m_Library;
    int m_HostA = -1;
    int m_HostB = -1;
    int m_PortA = -1;
    int m_PortB = -1;
    std::mutex m_Lock;
    std::vector<SentDatagram> m_Sent;
    std::atomic<Filter> m_Filter{nullptr};
    std::atomic<void*> m_FilterUser{nullptr};
};

// A relay of the tests' own on a loopback socket: it registers hosts (answering their connect
// requests with the node they asked for, or as told), routes connections to the host of their
// network, and forwards prefixed packets by node id.
class TestRelay
{
public:
    TestRelay();
    int Port() const { return m_Socket.Port(); }
    // Handles every datagram waiting; answers how many.
    int Pump();
    // Replies to host registrations with these nodes instead (target, assigned); -1: the asked node.
    int hostTargetNode = -1;
    int hostAssignedNode = -1;
    // A non-zero error byte in route replies.
    uint8_t routeError = 0;
    // The node route replies name as the target; 0: the registered host's.
    uint16_t routeTargetNode = 0;
    bool answer = true;
    int registrations = 0;
    int routeRequests = 0;
    int keepAlives = 0;
    int forwarded = 0;
    std::vector<size_t> forwardedLengths;
    // Sends a disconnect notice for the network to the registered host.
    void SendNotice(uint64_t networkId);

private:
    RawUdpSocket m_Socket;
    struct Node
    {
        uint16_t node;
        sockaddr_in address;
    };
    std::vector<Node> m_Nodes;
    uint16_t m_HostNode = 0;
    uint16_t m_NextNode = 100;
    sockaddr_in m_HostAddress{};
};
