// Connections between two loopback hosts on a clock moved by hand: the handshake and its checks,
// pings, the adaptive send interval, time-outs and disconnects.
#include <gtest/gtest.h>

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
