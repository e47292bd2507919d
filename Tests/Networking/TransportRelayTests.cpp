// Relay connections through a small relay of the tests' own on a loopback socket, on a clock moved
// by hand: host registration, route requests, relayed traffic and the relay's failures.
#include <gtest/gtest.h>

#include "Runtime/Networking/Transport/MessageBus.h"
#include "Runtime/Networking/Transport/PacketFormat.h"
#include "Runtime/Networking/Transport/TransportHost.h"
#include "Tests/Networking/TransportTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Runs two hosts and a relay on one thread: B registers with ConnectAsNetworkHost, A asks for a
// route with ConnectToNetworkPeer, and their traffic then passes through the relay's port.
// Requests and answers move only while the fixture's Pump runs, so a call that returns Ok has
// merely started something. The relay's fields script its answers, such as answer and routeError,
// and count what reached it. Registration results are read with RelayEvent, apart from the
// connection events that Await and ReceiveOne deliver. A and B have to name the same network, this
// one.
constexpr uint64_t kRelayNetwork = 0x1122334455667788ull;

TransportHostTopology RelayTopology() { return MakeTopology(4, {QosType::Reliable, QosType::Unreliable}); }

class TransportRelayTest : public ::testing::Test
{
protected:
    TransportPair m_Pair{RelayTopology(), RelayTopology()};
    TestRelay m_Relay;

    void Pump(int passes, uint32_t stepMs = 10)
    {
        // The hosts go first and the relay second, so an answer the relay gives in one pass is
        // read by a host in the next at the earliest.
        for (int i = 0; i < passes; ++i)
        {
            m_Pair.Pump(1, stepMs);
            m_Relay.Pump();
        }
    }
    TransportEventType RelayEvent(int hostId)
    {
        // Starts as something other than Ok, so the check below also proves that the call sets it,
        // even when there is no event.
        TransportError error = TransportError::InvalidOperation;
        const TransportEventType type = m_Pair.Library().ReceiveRelayEventFromHost(hostId, error);
        EXPECT_EQ(error, TransportError::Ok);
        return type;
    }
    void RegisterB(uint16_t node = 7)
    {
        TransportError error = TransportError::Ok;
        m_Pair.Library().ConnectAsNetworkHost(m_Pair.HostB(), "127.0.0.1", m_Relay.Port(), kRelayNetwork, 42, node, error);
        ASSERT_EQ(error, TransportError::Ok);
    }
    // Pumps until host reads the event, handing the relay its datagrams in between.
    bool Await(int hostId, TransportEventType type, ReceivedTransportEvent& event, int passes = 1200)
    {
        for (int i = 0; i < passes; ++i)
        {
            // Empties the host's queue before time moves on. Events of other types are thrown
            // away, so a test that needs one of them must await it first. The default 1200 passes
            // of 10 ms allow 12 seconds of the test's clock.
            for (;;)
            {
                event = ReceiveOne(m_Pair.Library(), hostId);
                if (event.type == type)
                    return true;
                if (event.type == TransportEventType::NoEvent)
                    break;
            }
            Pump(1);
        }
        return false;
    }
};
} // namespace

TEST_F(TransportRelayTest, RegisteredHostAcceptsAPeerThroughTheRelay)
{
    RegisterB();
    EXPECT_EQ(RelayEvent(m_Pair.HostB()), TransportEventType::NoEvent);
    Pump(3);
    EXPECT_EQ(m_Relay.registrations, 1);
    EXPECT_EQ(RelayEvent(m_Pair.HostB()), TransportEventType::Connected);
    // The registration is reported once, not at every read.
    EXPECT_EQ(RelayEvent(m_Pair.HostB()), TransportEventType::NoEvent);
    TransportError error = TransportError::Ok;
    m_Pair.Library().ConnectAsNetworkHost(m_Pair.HostB(), "127.0.0.1", m_Relay.Port(), kRelayNetwork, 42, 7, error);
    EXPECT_EQ(error, TransportError::OutOfResources) << "a registration is running";

    const int connection =
        m_Pair.Library().ConnectToNetworkPeer(m_Pair.HostA(), "127.0.0.1", m_Relay.Port(), 0, 0, kRelayNetwork, 43, 0, 0, 0.0f, error);
    ASSERT_NE(connection, 0);
    ReceivedTransportEvent event;
    ASSERT_TRUE(Await(m_Pair.HostA(), TransportEventType::Connected, event));
    EXPECT_EQ(m_Relay.routeRequests, 1);
    TransportConnection& onA = m_Pair.Library().FindHost(m_Pair.HostA())->GetConnection(connection);
    EXPECT_EQ(onA.relay.peerNode, 7) << "peer node 0 takes the relay's target node";
    EXPECT_EQ(onA.relay.ownNode, 100);
    ASSERT_TRUE(Await(m_Pair.HostB(), TransportEventType::Connected, event));
    const int onB = event.connectionId;

    int port = 0;
    uint64_t network = 0;
    uint16_t node = 0;
    // Both ends report the relay's address and port, not each other's; the peer is told by its
    // node: 7 for B as seen from A, and 100 for A as seen from B.
    EXPECT_EQ(m_Pair.Library().GetConnectionInfo(m_Pair.HostA(), connection, port, network, node, error), "127.0.0.1");
    EXPECT_EQ(port, m_Relay.Port());
    EXPECT_EQ(network, kRelayNetwork);
    EXPECT_EQ(node, 7);
    EXPECT_EQ(m_Pair.Library().GetConnectionInfo(m_Pair.HostB(), onB, port, network, node, error), "127.0.0.1");
    EXPECT_EQ(network, kRelayNetwork);
    EXPECT_EQ(node, 100);

    // The same message direct and relayed: the relayed packet is 4 bytes longer on the wire.
    const std::vector<uint8_t> message(64, 0x5A);
    m_Relay.forwardedLengths.clear();
    // Forgets the handshake's datagrams, so that the search below sees just what A sends from here
    // on.
    m_Pair.ClearSent();
    ASSERT_TRUE(m_Pair.Library().Send(m_Pair.HostA(), connection, 1, message.data(), 64, error));
    ASSERT_TRUE(Await(m_Pair.HostB(), TransportEventType::Data, event));
    EXPECT_EQ(event.bytes, message);
    size_t relayedLength = 0;
    for (const SentDatagram& datagram : m_Pair.Sent(m_Pair.HostA()))
        if (datagram.bytes.size() > 12 + 67)
            relayedLength = datagram.bytes.size();
    EXPECT_EQ(relayedLength, kRelayPrefixSize + 12 + 3 + 64);

    // Keep-alives go to the relay while registered; a disconnect notice for its network ends it.
    Pump(60, 100);
    // Sixty passes of 100 ms are 6 seconds of clock, enough for at least one keep-alive.
    EXPECT_GE(m_Relay.keepAlives, 1);
    m_Relay.SendNotice(kRelayNetwork + 1);
    LogCapture capture;
    Pump(2);
    EXPECT_NE(capture.printed.find("Log: disconnection packet for network {1122334455667789} doesn't match host network {1122334455667788}\n"),
              std::string::npos);
    // The registration has outlived the notice for the other network; this one names its own and
    // ends it.
    m_Relay.SendNotice(kRelayNetwork);
    Pump(2);
    EXPECT_EQ(RelayEvent(m_Pair.HostB()), TransportEventType::Disconnected);
    EXPECT_EQ(m_Pair.Library().FindHost(m_Pair.HostB())->GetRelay().state.load(), kHostRelayIdle);
}

TEST_F(TransportRelayTest, NodeMismatchEndsTheRegistration)
{
    // The answer carries two different nodes, neither of them the 7 that RegisterB passes, so the
    // registration fails although the relay replied.
    m_Relay.hostTargetNode = 5;
    m_Relay.hostAssignedNode = 6;
    RegisterB();
    LogCapture capture;
    Pump(3);
    EXPECT_EQ(capture.printed, "Error: host connection request failed host nodeid assignment\n");
    // A registration that fails gives Disconnected as its first event, with no Connected before
    // it.
    EXPECT_EQ(RelayEvent(m_Pair.HostB()), TransportEventType::Disconnected);
}

TEST_F(TransportRelayTest, UnansweredRegistrationEndsAfterNineRequests)
{
    m_Relay.answer = false;
    const uint32_t start = m_Pair.Now();
    RegisterB();
    TransportEventType type = TransportEventType::NoEvent;
    // Bounded by the hand-moved clock: 60 seconds leave room for the expected 45, and a host that
    // never gives up still ends the loop.
    while (type == TransportEventType::NoEvent && m_Pair.Now() - start < 60000)
    {
        Pump(1);
        type = RelayEvent(m_Pair.HostB());
    }
    EXPECT_EQ(type, TransportEventType::Disconnected);
    EXPECT_EQ(m_Relay.registrations, 9);
    // Nine requests over 45000 ms come to 5000 ms each, the wait after the last included. The 300
    // ms of slack equal 30 passes.
    EXPECT_NEAR(static_cast<double>(m_Pair.Now() - start), 45000.0, 300.0);
}

TEST_F(TransportRelayTest, RefusedRouteFailsTheConnection)
{
    RegisterB();
    Pump(3);
    m_Relay.routeError = 3;
    TransportError error = TransportError::Ok;
    const int connection =
        m_Pair.Library().ConnectToNetworkPeer(m_Pair.HostA(), "127.0.0.1", m_Relay.Port(), 0, 9, kRelayNetwork, 43, 0, 0, 0.0f, error);
    LogCapture capture;
    ReceivedTransportEvent event;
    // Twenty passes are 200 ms, far below the 45 seconds an unanswered request takes, so a timeout
    // cannot be what ends the connection.
    ASSERT_TRUE(Await(m_Pair.HostA(), TransportEventType::Disconnected, event, 20));
    EXPECT_EQ(event.connectionId, connection);
    // The relay's code 3 appears only in the log; the caller gets OutOfResources, where a silent
    // relay gives TimedOut.
    EXPECT_EQ(event.error, TransportError::OutOfResources);
    EXPECT_NE(capture.printed.find("Error: relay connection request for connection {1} failed with error code {3}\n"), std::string::npos);
}

TEST_F(TransportRelayTest, GivenPeerNodeIsKeptAndStrangersAreIgnored)
{
    RegisterB();
    Pump(3);
    TransportError error = TransportError::Ok;
    const int connection =
        m_Pair.Library().ConnectToNetworkPeer(m_Pair.HostA(), "127.0.0.1", m_Relay.Port(), 0, 9, kRelayNetwork, 43, 0, 0, 0.0f, error);
    Pump(2);
    TransportConnection& onA = m_Pair.Library().FindHost(m_Pair.HostA())->GetConnection(connection);
    // Two passes suffice for the request and its answer. B is registered as node 7, yet the 9
    // given by the caller stays; only a peer node of 0 is filled in from the relay.
    EXPECT_EQ(onA.relay.state, kRelayRouted);
    EXPECT_EQ(onA.relay.peerNode, 9);

    // Replies and notices from anywhere but the relay change nothing, silently.
    RawUdpSocket stranger;
    std::vector<uint8_t> reply(kRelayConnectReplySize, 0);
    reply[2] = kSystemRelayConnect;
    reply[3] = 1;
    // The reply names A's real connection and the notice B's real network, so both would concern
    // live state if they came from the relay. The connection id is big-endian, the network id
    // little-endian.
    WriteU16BE(reply.data() + 4, static_cast<uint16_t>(connection));
    std::vector<uint8_t> notice(kRelayDisconnectNoticeSize, 0);
    notice[2] = kSystemRelayDisconnect;
    WriteU64LE(notice.data() + 3, kRelayNetwork);
    LogCapture capture;
    ASSERT_TRUE(stranger.SendTo(m_Pair.PortA(), reply));
    ASSERT_TRUE(stranger.SendTo(m_Pair.PortB(), notice));
    Pump(2);
    EXPECT_EQ(capture.printed, "");
    // Routed is not yet connected: the slot stays in kSlotConnecting, and the stranger's reply has
    // not failed it.
    EXPECT_EQ(m_Pair.Library().FindHost(m_Pair.HostA())->GetSlot(connection).LoadState(), kSlotConnecting);
    // Nothing has read B's relay events since it registered, so its Connected is still waiting
    // here.
    EXPECT_EQ(RelayEvent(m_Pair.HostB()), TransportEventType::Connected);
}

TEST_F(TransportRelayTest, UnroutedPeerGivesUpAfterItsAttempts)
{
    m_Relay.answer = false;
    TransportError error = TransportError::Ok;
    const uint32_t start = m_Pair.Now();
    m_Pair.Library().ConnectToNetworkPeer(m_Pair.HostA(), "127.0.0.1", m_Relay.Port(), 0, 0, kRelayNetwork, 43, 0, 0, 0.0f, error);
    LogCapture capture;
    ReceivedTransportEvent event;
    // 6000 passes of 10 ms are 60 seconds, beyond the 45 after which the attempt is expected to
    // end.
    for (int i = 0; i < 6000 && event.type != TransportEventType::Disconnected; ++i)
    {
        Pump(1);
        event = ReceiveOne(m_Pair.Library(), m_Pair.HostA());
    }
    EXPECT_EQ(event.type, TransportEventType::Disconnected);
    EXPECT_EQ(event.error, TransportError::TimedOut);
    // The relay sees nine requests while the log line below speaks of 10 attempts; the test holds
    // both numbers. The text searched for stops at the colon because the port is known only at run
    // time.
    EXPECT_EQ(m_Relay.routeRequests, 9);
    EXPECT_NEAR(static_cast<double>(m_Pair.Now() - start), 45000.0, 300.0);
    EXPECT_NE(capture.printed.find("Log: cannot connect to relay server after 10 attempt to address {127.0.0.1:"), std::string::npos);
}
