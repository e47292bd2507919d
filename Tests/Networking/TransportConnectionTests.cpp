// Connections between two loopback hosts on a clock moved by hand: the handshake and its checks,
// pings, the adaptive send interval, time-outs and disconnects.
#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/Networking/Transport/MessageBus.h"
#include "Runtime/Networking/Transport/PacketFormat.h"
#include "Runtime/Networking/Transport/TransportHost.h"
#include "Tests/Networking/TransportTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
TransportHostTopology ConnectionTopology() { return MakeTopology(4, {QosType::Reliable, QosType::Unreliable}); }

bool IsSystemPacket(const SentDatagram& datagram, uint8_t type)
{
    return datagram.bytes.size() >= 3 && datagram.bytes[0] == 0 && datagram.bytes[1] == 0 && datagram.bytes[2] == type;
}

// A ping from the peer of a connection of host, as the peer would send it.
std::vector<uint8_t> PeerPing(TransportHost& host, int connectionId, uint8_t lossPercent, uint32_t now)
{
    TransportConnection& connection = host.GetConnection(connectionId);
    SystemHeader header;
    header.packetId = static_cast<uint16_t>(connection.packetWindow.last + 1);
    header.session = connection.peerSession;
    header.senderConnectionId = connection.peerConnectionId;
    header.receiverConnectionId = static_cast<uint16_t>(connectionId);
    PingFields ping;
    ping.sendTime = now;
    ping.lossPercent = lossPercent;
    ping.echoSession = connection.ownSession;
    std::vector<uint8_t> bytes(kPingPacketSize);
    WritePingPacket(bytes.data(), header, ping);
    return bytes;
}

// A connect request as a requester of the acceptor's configuration sends it.
std::vector<uint8_t> ConnectRequest(const TransportHost& acceptor, uint16_t session, uint16_t sender)
{
    std::vector<uint8_t> request(kConnectRequestSize);
    SystemHeader header;
    header.packetId = 5;
    header.session = session;
    header.senderConnectionId = sender;
    WriteConnectRequest(request.data(), header, acceptor.GetTopology().configs[0].checksum, nullptr);
    return request;
}

// Whether the slot waits, half-open, for a peer on the port (any port: -1).
bool HalfOpenFor(TransportHost& host, uint32_t id, int port)
{
    const TransportConnection& connection = host.GetConnection(id);
    return host.GetSlot(id).LoadState() == kSlotAccepted &&
           (port < 0 || (connection.peerAddress.ss_family == AF_INET &&
                         ntohs(reinterpret_cast<const sockaddr_in&>(connection.peerAddress).sin_port) == port));
}

// The first slot half-open for the port, or 0.
int HalfOpenSlotOf(TransportHost& host, int port)
{
    for (uint32_t id = 1; id < host.GetSlotCount(); ++id)
        if (HalfOpenFor(host, id, port))
            return static_cast<int>(id);
    return 0;
}

int HalfOpenCount(TransportHost& host, int port = -1)
{
    int count = 0;
    for (uint32_t id = 1; id < host.GetSlotCount(); ++id)
        count += HalfOpenFor(host, id, port) ? 1 : 0;
    return count;
}
} // namespace

TEST(TransportConnection, HandshakeConnectsBothSidesAndPingsSlowDownAfterThirtyTwo)
{
    TransportPair pair(ConnectionTopology(), ConnectionTopology());
    int onA = 0;
    int onB = 0;
    ASSERT_TRUE(pair.Connect(onA, onB));
    EXPECT_EQ(pair.Library().FindHost(pair.HostA())->GetSlot(onA).LoadState(), kSlotConnected);
    EXPECT_EQ(pair.Library().FindHost(pair.HostB())->GetSlot(onB).LoadState(), kSlotConnected);

    pair.Pump(600);
    std::vector<uint32_t> pings;
    for (const SentDatagram& datagram : pair.Sent(pair.HostA()))
        if (IsSystemPacket(datagram, kSystemPing))
            pings.push_back(datagram.time);
    ASSERT_GE(pings.size(), 38u);
    // The promotion's ping, then 33 waits of the reduced time-out (the 32 reduced keep-alives and
    // the one after them), then the regular one.
    for (size_t i = 1; i <= 33; ++i)
        EXPECT_NEAR(static_cast<double>(pings[i] - pings[i - 1]), 100.0, 20.0) << i;
    for (size_t i = 34; i < pings.size(); ++i)
        EXPECT_NEAR(static_cast<double>(pings[i] - pings[i - 1]), 500.0, 20.0) << i;
    EXPECT_EQ(pair.Library().FindHost(pair.HostA())->GetSlot(onA).LoadState(), kSlotConnected);
}

TEST(TransportConnection, ChecksumMismatchRefusesTheRequesterAndFreesTheSlot)
{
    TransportHostTopology other = ConnectionTopology();
    other.defaultConfig.InitPingTimeout(400);
    TransportPair pair(other, ConnectionTopology());
    TransportError error = TransportError::Ok;
    const int connection = pair.Library().Connect(pair.HostA(), "127.0.0.1", pair.PortB(), 0, error);
    ASSERT_NE(connection, 0);
    LogCapture capture;
    ReceivedTransportEvent event;
    ASSERT_TRUE(pair.PumpUntil(pair.HostA(), TransportEventType::Disconnected, event));
    EXPECT_EQ(event.connectionId, connection);
    EXPECT_EQ(event.error, TransportError::ChannelConfigMismatch);
    EXPECT_NE(capture.printed.find("Log: Channel configuration mismatch\n"), std::string::npos);
    TransportHost* acceptor = pair.Library().FindHost(pair.HostB());
    for (uint32_t id = 1; id <= 4; ++id)
        EXPECT_EQ(acceptor->GetSlot(id).LoadState(), kSlotFree) << id;
    EXPECT_EQ(ReceiveOne(pair.Library(), pair.HostB()).type, TransportEventType::NoEvent);
    EXPECT_EQ(pair.Library().FindHost(pair.HostA())->GetSlot(connection).LoadState(), kSlotFree) << "reading the event frees it";
}

TEST(TransportConnection, ProtocolVersionMismatchOnBothSides)
{
    TransportPair pair(ConnectionTopology(), ConnectionTopology());
    RawUdpSocket peer;
    TransportHost* acceptor = pair.Library().FindHost(pair.HostB());

    // A request of another version is refused with reason 9, addressed to the requester's id.
    std::vector<uint8_t> request(kConnectRequestSize);
    SystemHeader header;
    header.packetId = 5;
    header.session = 0x2223;
    header.senderConnectionId = 3;
    WriteConnectRequest(request.data(), header, acceptor->GetTopology().configs[0].checksum, nullptr);
    WriteU32BE(request.data() + 11, 0x00010002);
    ASSERT_TRUE(peer.SendTo(pair.PortB(), request));
    pair.Pump(3);
    std::vector<uint8_t> answer;
    ASSERT_TRUE(peer.Receive(answer, 1000));
    ASSERT_EQ(answer.size(), kDisconnectPacketSize);
    EXPECT_EQ(answer[2], kSystemDisconnect);
    EXPECT_EQ(answer[15], 9);
    EXPECT_EQ(ReadSystemHeader(answer.data()).receiverConnectionId, 3);
    EXPECT_EQ(ReadSystemHeader(answer.data()).senderConnectionId, 0);
    EXPECT_EQ(ReadSystemHeader(answer.data()).session, 0);

    // A requester refused that way reads the reason with its Disconnected event.
    TransportError error = TransportError::Ok;
    const int connection = pair.Library().Connect(pair.HostA(), "127.0.0.1", peer.Port(), 0, error);
    pair.Pump(2);
    std::vector<uint8_t> sent;
    ASSERT_TRUE(peer.Receive(sent, 1000));
    ASSERT_EQ(sent.size(), kConnectRequestSize);
    const SystemHeader asked = ReadSystemHeader(sent.data());
    EXPECT_EQ(asked.senderConnectionId, connection);
    EXPECT_EQ(ReadU32BE(sent.data() + 11), kTransportProtocolVersion);
    std::vector<uint8_t> refusal(kDisconnectPacketSize);
    WriteDisconnectPacket(refusal.data(), 0, 0, asked.senderConnectionId, 9);
    ASSERT_TRUE(peer.SendTo(pair.PortA(), refusal));
    ReceivedTransportEvent event;
    ASSERT_TRUE(pair.PumpUntil(pair.HostA(), TransportEventType::Disconnected, event));
    EXPECT_EQ(event.error, TransportError::ProtocolVersionMismatch);
}

TEST(TransportConnection, UnansweredConnectGivesUpAfterNineRequests)
{
    TransportPair pair(ConnectionTopology(), ConnectionTopology());
    RawUdpSocket silent;
    TransportError error = TransportError::Ok;
    const uint32_t start = pair.Now();
    const int connection = pair.Library().Connect(pair.HostA(), "127.0.0.1", silent.Port(), 0, error);
    ASSERT_NE(connection, 0);
    LogCapture capture;
    ReceivedTransportEvent event;
    ASSERT_TRUE(pair.PumpUntil(pair.HostA(), TransportEventType::Disconnected, event, 300, 100));
    EXPECT_EQ(event.error, TransportError::TimedOut);
    EXPECT_NEAR(static_cast<double>(pair.Now() - start), 18000.0, 300.0);
    EXPECT_NE(capture.printed.find("Log: cannot connect after 10 attempt address {127.0.0.1:" + std::to_string(silent.Port()) + "}\n"),
              std::string::npos);
    std::vector<uint32_t> requests;
    for (const SentDatagram& datagram : pair.Sent(pair.HostA()))
        if (IsSystemPacket(datagram, kSystemConnectRequest) && datagram.toPort == silent.Port())
            requests.push_back(datagram.time);
    ASSERT_EQ(requests.size(), 9u);
    for (size_t i = 1; i < requests.size(); ++i)
        EXPECT_NEAR(static_cast<double>(requests[i] - requests[i - 1]), 2000.0, 100.0) << i;
}

TEST(TransportConnection, SendIntervalFollowsThePeersLoss)
{
    TransportPair pair(ConnectionTopology(), ConnectionTopology());
    int onA = 0;
    int onB = 0;
    ASSERT_TRUE(pair.Connect(onA, onB));
    TransportHost* host = pair.Library().FindHost(pair.HostA());
    TransportConnection& connection = host->GetConnection(onA);
    ASSERT_EQ(connection.sendInterval, 10u);
    const sockaddr_in from = LoopbackAddress(pair.PortB());
    auto inject = [&](uint8_t loss) {
        const std::vector<uint8_t> ping = PeerPing(*host, onA, loss, pair.Now());
        pair.Library().ProcessDatagram(pair.HostA(), ping.data(), ping.size(), reinterpret_cast<const sockaddr*>(&from), sizeof(from));
        return connection.sendInterval;
    };
    EXPECT_EQ(inject(6), 11u);
    EXPECT_EQ(inject(6), 12u);
    EXPECT_EQ(inject(6), 13u);
    EXPECT_EQ(inject(5), 11u) << "at the threshold it shrinks again, by 7/8";
    EXPECT_EQ(inject(0), 10u) << "never below the update time-out";
    connection.sendInterval = 7;
    EXPECT_EQ(inject(6), 14u) << "growth that truncates to nothing doubles";
    EXPECT_EQ(connection.peerLossPercent, 6);

    // A ping from another address is not the peer's.
    const sockaddr_in stranger = LoopbackAddress(pair.PortB() == 40000 ? 40001 : 40000);
    const std::vector<uint8_t> ping = PeerPing(*host, onA, 60, pair.Now());
    pair.Library().ProcessDatagram(pair.HostA(), ping.data(), ping.size(), reinterpret_cast<const sockaddr*>(&stranger), sizeof(stranger));
    EXPECT_EQ(connection.sendInterval, 14u);
}

TEST(TransportConnection, SilentPeerTimesOutAndScriptDisconnectReachesThePeer)
{
    TransportPair pair(ConnectionTopology(), ConnectionTopology());
    int onA = 0;
    int onB = 0;
    ASSERT_TRUE(pair.Connect(onA, onB));
    TransportError error = TransportError::Ok;
    EXPECT_TRUE(pair.Library().Disconnect(pair.HostA(), onA, error));
    ReceivedTransportEvent event;
    ASSERT_TRUE(pair.PumpUntil(pair.HostB(), TransportEventType::Disconnected, event));
    EXPECT_EQ(event.connectionId, onB);
    EXPECT_EQ(event.error, TransportError::Ok);
    ASSERT_TRUE(pair.PumpUntil(pair.HostA(), TransportEventType::Disconnected, event));
    EXPECT_EQ(event.error, TransportError::Ok);
    EXPECT_FALSE(pair.Library().Disconnect(pair.HostA(), onA, error));
    EXPECT_EQ(error, TransportError::InvalidConnection);

    ASSERT_TRUE(pair.Connect(onA, onB));
    // Everything A receives is lost from now on.
    int hostA = pair.HostA();
    pair.SetFilter([](void* user, int hostId, const uint8_t*, size_t) { return hostId == *static_cast<int*>(user) ? 0 : 1; }, &hostA);
    const uint32_t silentSince = pair.Now();
    LogCapture capture;
    ASSERT_TRUE(pair.PumpUntil(pair.HostA(), TransportEventType::Disconnected, event, 400));
    EXPECT_EQ(event.error, TransportError::TimedOut);
    EXPECT_GE(pair.Now() - silentSince, 2000u);
    EXPECT_LE(pair.Now() - silentSince, 2700u);
    EXPECT_NE(capture.printed.find("Log: connection {" + std::to_string(onA) + "} has been disconnected by timeout; address {127.0.0.1:"),
              std::string::npos);
}

TEST(TransportConnection, ReservationTextsAndAddressFailures)
{
    TransportHostTopology topology = ConnectionTopology();
    topology.AddSpecialConnectionConfigWrapper(topology.defaultConfig);
    TransportPair pair(topology, ConnectionTopology());
    TransportError error = TransportError::Ok;
    LogCapture capture;
    EXPECT_EQ(pair.Library().Connect(pair.HostA(), "127.0.0.1", pair.PortB(), 1, error), 1);
    EXPECT_EQ(pair.Library().Connect(pair.HostA(), "127.0.0.1", pair.PortB(), 1, error), 0);
    EXPECT_EQ(error, TransportError::OutOfResources);
    EXPECT_EQ(pair.Library().Connect(pair.HostA(), "127.0.0.1", pair.PortB(), 2, error), 0);
    EXPECT_EQ(capture.messages, (std::vector<std::string>{" Connection {1} has been already in use", "No free connection",
                                                          "connection Id {2} greater then registered amount of connection exceptions",
                                                          "No free connection"}));
    capture.messages.clear();
    error = TransportError::Ok;
    EXPECT_EQ(pair.Library().Connect(pair.HostA(), "localhost", 7777, 0, error), 0) << "no name is looked up";
    EXPECT_EQ(error, TransportError::InvalidOperation);
    EXPECT_EQ(capture.Count("Wrong ip address {localhost} or port {7777}"), 1u);
    TransportHost* host = pair.Library().FindHost(pair.HostA());
    for (uint32_t id = 2; id <= 5; ++id)
        EXPECT_EQ(host->GetSlot(id).LoadState(), kSlotFree) << id;
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(pair.Library().Connect(pair.HostA(), "127.0.0.1", pair.PortB(), 0, error), 0);
    EXPECT_EQ(pair.Library().Connect(pair.HostA(), "127.0.0.1", pair.PortB(), 0, error), 0);
    EXPECT_EQ(error, TransportError::OutOfResources);
    EXPECT_FALSE(pair.Library().Disconnect(pair.HostA(), 2, error)) << "a connecting connection cannot be disconnected";
    EXPECT_EQ(error, TransportError::InvalidConnection);
}

TEST(TransportConnection, RepeatedRequestIsAnsweredByTheSlotItTook)
{
    TransportPair pair(ConnectionTopology(), ConnectionTopology());
    RawUdpSocket requester;
    TransportHost* acceptor = pair.Library().FindHost(pair.HostB());
    std::vector<uint8_t> request(kConnectRequestSize);
    SystemHeader header;
    header.packetId = 5;
    header.session = 0x4441;
    header.senderConnectionId = 2;
    WriteConnectRequest(request.data(), header, acceptor->GetTopology().configs[0].checksum, nullptr);
    for (int repeat = 0; repeat < 3; ++repeat)
    {
        ASSERT_TRUE(requester.SendTo(pair.PortB(), request));
        pair.Pump(1, 1);
    }
    int accepted = 0;
    for (uint32_t id = 1; id <= 4; ++id)
        accepted += acceptor->GetSlot(id).LoadState() == kSlotAccepted ? 1 : 0;
    EXPECT_EQ(accepted, 1);
    int pings = 0;
    std::vector<uint8_t> answer;
    while (requester.Receive(answer, 0))
        pings += answer.size() == kPingPacketSize && answer[2] == kSystemPing ? 1 : 0;
    EXPECT_GE(pings, 3) << "each request is answered by a ping";
}

// A host of four slots keeps at most two half-open at once and one for each source address; a newer
// request from another address takes the oldest once that has waited a young connection's ping
// interval, and its peer hears that the host has no room.
TEST(TransportConnection, HalfOpenSlotsAreCappedPerSourceAndInAll)
{
    ManualTransportClock clock;
    TransportLibrary library(SinglePassOptions(clock));
    const int hostId = library.AddHost(ConnectionTopology(), "127.0.0.1", 0, 0, 0);
    ASSERT_GE(hostId, 0);
    TransportHost& host = *library.FindHost(hostId);
    const HostTrafficCounters& counters = host.GetCounters();
    // Requesters on real ports, so that what the host answers can be read.
    RawUdpSocket first;
    RawUdpSocket second;
    RawUdpSocket third;
    RawUdpSocket fourth;
    auto from = [&](const RawUdpSocket& requester, const std::vector<uint8_t>& bytes) {
        const sockaddr_in address = LoopbackAddress(requester.Port());
        ASSERT_TRUE(library.ProcessDatagram(hostId, bytes.data(), bytes.size(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)));
    };

    from(first, ConnectRequest(host, 0x1001, 7));
    const int firstSlot = HalfOpenSlotOf(host, first.Port());
    ASSERT_NE(firstSlot, 0);
    from(first, ConnectRequest(host, 0x1003, 8));
    EXPECT_EQ(HalfOpenCount(host), 1) << "one source, one half-open slot";
    EXPECT_EQ(counters.refusedConnectRequests.load(), 1u);
    clock.now += 10;
    from(second, ConnectRequest(host, 0x2001, 7));
    ASSERT_NE(HalfOpenSlotOf(host, second.Port()), 0);
    {
        LogCapture capture;
        from(third, ConnectRequest(host, 0x3001, 7));
        EXPECT_EQ(capture.printed, "Warning: no free slot for incoming connection\n") << "two are half-open, neither has waited long";
    }
    EXPECT_EQ(HalfOpenSlotOf(host, third.Port()), 0);

    clock.now += 100;
    from(third, ConnectRequest(host, 0x3001, 7));
    EXPECT_EQ(HalfOpenSlotOf(host, third.Port()), firstSlot) << "the oldest half-open slot went to the newer request";
    EXPECT_EQ(HalfOpenSlotOf(host, first.Port()), 0);
    EXPECT_EQ(counters.replacedHalfOpen.load(), 1u);
    EXPECT_EQ(host.QueuedEventCount(), 0) << "the script never saw the connection that lost its slot";
    bool told = false;
    std::vector<uint8_t> answer;
    while (first.Receive(answer, 0))
        told |= answer.size() == kDisconnectPacketSize && answer[2] == kSystemDisconnect && answer[15] == 4 &&
                ReadSystemHeader(answer.data()).receiverConnectionId == 7;
    EXPECT_TRUE(told) << "the first requester hears that the host has no room";

    // A peer that answers is no longer half-open, and its slot no longer counts.
    const int secondSlot = HalfOpenSlotOf(host, second.Port());
    from(second, PeerPing(host, secondSlot, 0, clock.now));
    EXPECT_EQ(host.GetSlot(secondSlot).LoadState(), kSlotConnectedWaiting);
    from(fourth, ConnectRequest(host, 0x4001, 7));
    EXPECT_NE(HalfOpenSlotOf(host, fourth.Port()), 0);
    EXPECT_EQ(counters.replacedHalfOpen.load(), 1u) << "a free slot was left";
}

// One socket floods a host of four slots with connect requests, each of a new session, faster than
// half-open slots time out; three good clients beside it all connect, long before their attempts run
// out, and the flood never holds more than its one slot.
TEST(TransportConnection, ForgedRequestFloodLeavesRoomForGoodClients)
{
    ManualTransportClock clock;
    TransportLibrary library(SinglePassOptions(clock));
    const int server = library.AddHost(ConnectionTopology(), "127.0.0.1", 0, 0, 0);
    ASSERT_GE(server, 0);
    constexpr int kClients = 3;
    int clients[kClients];
    for (int& client : clients)
    {
        client = library.AddHost(ConnectionTopology(), "127.0.0.1", 0, 0, 0);
        ASSERT_GE(client, 0);
    }
    library.RunWorkerPass();
    const int serverPort = library.GetHostPort(server);
    TransportHost& acceptor = *library.FindHost(server);
    RawUdpSocket forger;
    uint16_t session = 1;
    bool connected[kClients] = {};
    int connectedOnServer = 0;
    int mostHeldByForger = 0;
    LogCapture capture;
    // The flood starts half a second before the clients, so that its slots do not time out just as
    // the clients ask again. A client asks every 200 passes and gives up after 1800.
    constexpr int kClientsStart = 50;
    for (int pass = 0; pass < 1200 && connectedOnServer < kClients; ++pass)
    {
        if (pass == kClientsStart)
            for (int client : clients)
            {
                TransportError error = TransportError::Ok;
                ASSERT_NE(library.Connect(client, "127.0.0.1", serverPort, 0, error), 0);
            }
        for (int i = 0; i < 5; ++i)
        {
            session = static_cast<uint16_t>(session + 2);
            ASSERT_TRUE(forger.SendTo(serverPort, ConnectRequest(acceptor, session, 1)));
        }
        clock.now += 10;
        library.RunWorkerPass();
        mostHeldByForger = std::max(mostHeldByForger, HalfOpenCount(acceptor, forger.Port()));
        ReceivedTransportEvent event;
        // Reading the Disconnected events of the forger's timed-out slots frees them.
        while ((event = ReceiveOne(library, server)).type != TransportEventType::NoEvent)
            connectedOnServer += event.type == TransportEventType::Connected ? 1 : 0;
        for (int c = 0; c < kClients; ++c)
            while ((event = ReceiveOne(library, clients[c])).type != TransportEventType::NoEvent)
            {
                ASSERT_NE(event.type, TransportEventType::Disconnected) << "client " << c;
                connected[c] |= event.type == TransportEventType::Connected;
            }
    }
    for (int c = 0; c < kClients; ++c)
        EXPECT_TRUE(connected[c]) << "client " << c;
    EXPECT_EQ(connectedOnServer, kClients);
    EXPECT_LE(mostHeldByForger, 1);
    EXPECT_GT(acceptor.GetCounters().refusedConnectRequests.load(), 1000u) << "the flood was turned away";
}
