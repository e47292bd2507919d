// The accepting side of the handshake, on a clock moved by hand: a request is answered without taking
// a slot, a slot is taken only by the answer that shows the host's session back, and floods of forged
// requests from many sockets keep no good client out.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <netinet/in.h>

#include "Runtime/Networking/Transport/MessageBus.h"
#include "Runtime/Networking/Transport/PacketFormat.h"
#include "Runtime/Networking/Transport/TransportHost.h"
#include "Runtime/Networking/Transport/TransportRandom.h"
#include "Tests/Networking/TransportTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TransportFlooder.h"

namespace
{
// A connect request as a requester of the host's configuration sends it.
std::vector<uint8_t> HandshakeRequest(const TransportHost& host, uint16_t session, uint16_t sender,
                                      const ConnectRequestRelayFields* relay = nullptr)
{
    std::vector<uint8_t> request(relay != nullptr ? kRelayedConnectRequestSize : kConnectRequestSize);
    SystemHeader header;
    header.packetId = 5;
    header.session = session;
    header.senderConnectionId = sender;
    WriteConnectRequest(request.data(), header, host.GetTopology().configs[0].checksum, relay);
    return request;
}

// The ping a requester sends back on hearing the host's answer (echoTime 0: it has kept no clock of
// the host's yet), or a later one of its keep-alive pings.
std::vector<uint8_t> AnswerBack(const SystemHeader& answer, uint16_t session, uint32_t echoTime = 0)
{
    SystemHeader header;
    header.packetId = 6;
    header.session = session;
    header.senderConnectionId = answer.receiverConnectionId;
    header.receiverConnectionId = answer.senderConnectionId;
    PingFields ping;
    ping.sendTime = 77;
    ping.echoTime = echoTime;
    ping.echoSession = answer.session;
    std::vector<uint8_t> bytes(kPingPacketSize);
    WritePingPacket(bytes.data(), header, ping);
    return bytes;
}

// A user packet of a host with short acknowledgements, holding one message of one byte on channel 1
// (unreliable).
std::vector<uint8_t> HandshakeUserMessage(uint16_t receiver, uint16_t packetId, uint16_t session, uint8_t payload)
{
    std::vector<uint8_t> bytes = UserDatagram(receiver, packetId, session, 16);
    bytes[12] = 1;
    WriteU16BE(bytes.data() + 13, 4);
    bytes[15] = payload;
    return bytes;
}

// One host of a library on the test's thread; requesters are raw sockets whose datagrams are handed
// to the host as from their ports, so that what the host answers can be read from them.
class TransportHandshake : public ::testing::Test
{
protected:
    // A host of its own each time (the hosts opened before stay).
    void Open(uint16_t slots, uint16_t perSource = 1, uint16_t perAddress = 0)
    {
        TransportHostTopology topology = MakeTopology(slots, {QosType::Reliable, QosType::Unreliable});
        topology.InitMaxConnectionsPerSource(perSource);
        topology.InitMaxConnectionsPerAddress(perAddress);
        m_HostId = m_Library.AddHost(topology, "127.0.0.1", 0, 0, 0);
        ASSERT_GE(m_HostId, 0);
        m_Host = m_Library.FindHost(m_HostId);
        m_Library.RunWorkerPass();
    }
    void From(const RawUdpSocket& requester, const std::vector<uint8_t>& bytes)
    {
        const sockaddr_in address = LoopbackAddress(requester.Port());
        ASSERT_TRUE(
            m_Library.ProcessDatagram(m_HostId, bytes.data(), bytes.size(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)));
    }
    // The next system packet of the type that reached the requester (type 0 when none did), behind
    // the relay prefix when there is one; the packets before it are passed over.
    static SystemHeader Received(const RawUdpSocket& requester, uint8_t type, std::vector<uint8_t>* bytes = nullptr, size_t prefix = 0)
    {
        std::vector<uint8_t> datagram;
        while (requester.Receive(datagram, 0))
        {
            if (datagram.size() < prefix + kSystemHeaderSize || ReadU16BE(datagram.data() + prefix) != 0 || datagram[prefix + 2] != type)
                continue;
            if (bytes != nullptr)
                *bytes = datagram;
            return ReadSystemHeader(datagram.data() + prefix);
        }
        return SystemHeader();
    }
    // The host's answer to a request of the requester (what reached the requester before is passed
    // over), through a relay when a route is given.
    SystemHeader Ask(const RawUdpSocket& requester, uint16_t session, uint16_t sender = 7, const ConnectRequestRelayFields* route = nullptr)
    {
        for (std::vector<uint8_t> earlier; requester.Receive(earlier, 0);)
        {
        }
        From(requester, HandshakeRequest(*m_Host, session, sender, route));
        return Received(requester, kSystemPing, nullptr, route != nullptr ? kRelayPrefixSize : 0);
    }
    int SlotsInUse() const
    {
        int used = 0;
        for (uint32_t id = 1; id < m_Host->GetSlotCount(); ++id)
            used += m_Host->GetSlot(id).LoadState() != kSlotFree ? 1 : 0;
        return used;
    }
    // Reads the host's events; answers how many were of the type.
    int ReadEvents(TransportEventType type)
    {
        int count = 0;
        for (ReceivedTransportEvent event; (event = ReceiveOne(m_Library, m_HostId)).type != TransportEventType::NoEvent;)
            count += event.type == type ? 1 : 0;
        return count;
    }

    ManualTransportClock m_Clock;
    TransportLibrary m_Library{SinglePassOptions(m_Clock)};
    int m_HostId = -1;
    TransportHost* m_Host = nullptr;
};
} // namespace

TEST_F(TransportHandshake, RequestsHoldNoSlotAndARepeatIsAnsweredAlike)
{
    Open(4);
    RawUdpSocket requester;
    const SystemHeader answer = Ask(requester, 0x4441);
    ASSERT_EQ(answer.type, kSystemPing);
    EXPECT_EQ(answer.receiverConnectionId, 7);
    EXPECT_EQ(answer.session & 1, 1);
    const uint16_t given = answer.senderConnectionId;
    EXPECT_GE(given, 1);
    EXPECT_LE(given, 4);
    EXPECT_EQ(SlotsInUse(), 0) << "an answered request holds no slot";
    for (int repeat = 0; repeat < 2; ++repeat)
    {
        const SystemHeader again = Ask(requester, 0x4441);
        EXPECT_EQ(again.session, answer.session);
        EXPECT_EQ(again.packetId, answer.packetId);
    }
    RawUdpSocket other;
    const SystemHeader toOther = Ask(other, 0x4441);
    EXPECT_NE(toOther.senderConnectionId, 0);
    EXPECT_EQ(SlotsInUse(), 0);
    EXPECT_EQ(ReadEvents(TransportEventType::Disconnected), 0) << "the script hears nothing of requests";

    // The answer takes the slot it names; the requester is pinged back in that session, the ping ids
    // going on from the answer's.
    From(requester, AnswerBack(answer, 0x4441));
    EXPECT_EQ(m_Host->GetSlot(given).LoadState(), kSlotConnectedWaiting);
    EXPECT_EQ(SlotsInUse(), 1);
    const SystemHeader back = Received(requester, kSystemPing);
    EXPECT_EQ(back.senderConnectionId, given);
    EXPECT_EQ(back.session, answer.session);
    EXPECT_EQ(back.packetId, static_cast<uint16_t>(answer.packetId + 1));
    EXPECT_EQ(ReadEvents(TransportEventType::Connected), 1);
}

// Connect requests beyond the fifty that one receive batch holds are dropped without a word: of sixty
// that arrive together, the first fifty are answered.
TEST_F(TransportHandshake, AReceiveBatchAnswersItsFirstFiftyConnectRequests)
{
    Open(4);
    const int port = m_Library.GetHostPort(m_HostId);
    std::vector<std::unique_ptr<RawUdpSocket>> requesters;
    for (int i = 0; i < 60; ++i)
    {
        requesters.push_back(std::make_unique<RawUdpSocket>());
        ASSERT_TRUE(requesters.back()->SendTo(port, HandshakeRequest(*m_Host, 0x4441, 7)));
    }
    LogCapture capture;
    m_Library.RunWorkerPass();
    std::vector<int> answered;
    for (size_t i = 0; i < requesters.size(); ++i)
        if (Received(*requesters[i], kSystemPing).type == kSystemPing)
            answered.push_back(static_cast<int>(i));
    ASSERT_EQ(answered.size(), 50u);
    EXPECT_EQ(answered.back(), 49) << "the first fifty to arrive";
    EXPECT_TRUE(capture.printed.empty());
    EXPECT_EQ(SlotsInUse(), 0);
}

// What a sender that never saw the host's answer can send does not take a slot; the answer does, for
// at least DisconnectTimeout (2000 ms) after it was given and never after twice that.
TEST_F(TransportHandshake, OnlyAnAnswerShowingTheHostsSessionTakesASlot)
{
    Open(4);
    enum class Sent
    {
        Answer,
        AnotherSessionShown,
        FromAnotherPort,
        UserPacket,
        LongerPing,
    };
    struct Case
    {
        const char* what;
        Sent sent;
        uint32_t delay;
        bool taken;
    };
    const Case cases[] = {
        {"the answer", Sent::Answer, 0, true},
        {"another session shown", Sent::AnotherSessionShown, 0, false},
        {"from another port", Sent::FromAnotherPort, 0, false},
        {"a user packet in the requester's own session", Sent::UserPacket, 0, false},
        {"a ping one byte long", Sent::LongerPing, 0, false},
        {"the answer a DisconnectTimeout late", Sent::Answer, 2000, true},
        {"the answer twice DisconnectTimeout late", Sent::Answer, 4000, false},
    };
    uint16_t session = 0x1001;
    for (const Case& c : cases)
    {
        session = static_cast<uint16_t>(session + 2);
        RawUdpSocket requester;
        RawUdpSocket stranger;
        const SystemHeader answer = Ask(requester, session);
        ASSERT_EQ(answer.type, kSystemPing) << c.what;
        m_Clock.now += c.delay;
        const int before = SlotsInUse();
        switch (c.sent)
        {
        case Sent::Answer:
            From(requester, AnswerBack(answer, session));
            break;
        case Sent::AnotherSessionShown:
        {
            SystemHeader guessed = answer;
            guessed.session = static_cast<uint16_t>(answer.session ^ 2);
            From(requester, AnswerBack(guessed, session));
            break;
        }
        case Sent::FromAnotherPort:
            From(stranger, AnswerBack(answer, session));
            break;
        case Sent::UserPacket:
            From(requester, HandshakeUserMessage(answer.senderConnectionId, 6, session, 0x55));
            break;
        case Sent::LongerPing:
        {
            std::vector<uint8_t> longer = AnswerBack(answer, session);
            longer.push_back(0);
            From(requester, longer);
            break;
        }
        }
        EXPECT_EQ(SlotsInUse(), before + (c.taken ? 1 : 0)) << c.what;
    }
    EXPECT_EQ(ReadEvents(TransportEventType::Connected), 2);
    EXPECT_EQ(ReadEvents(TransportEventType::Data), 0);
}

// A connection this host closed is not opened again by its peer, which did not hear of it and pings on.
TEST_F(TransportHandshake, ClosedConnectionIsNotReopenedByItsPeersPings)
{
    Open(4);
    RawUdpSocket requester;
    const SystemHeader answer = Ask(requester, 0x5551);
    From(requester, AnswerBack(answer, 0x5551));
    const int connection = answer.senderConnectionId;
    ASSERT_EQ(ReadEvents(TransportEventType::Connected), 1);
    TransportError error = TransportError::Ok;
    ASSERT_TRUE(m_Library.Disconnect(m_HostId, connection, error));
    m_Clock.now += 10;
    m_Library.RunWorkerPass();
    ASSERT_EQ(ReadEvents(TransportEventType::Disconnected), 1);
    ASSERT_EQ(SlotsInUse(), 0);

    for (int ping = 0; ping < 3; ++ping)
    {
        m_Clock.now += 100;
        From(requester, AnswerBack(answer, 0x5551, 1000));
        From(requester, AnswerBack(answer, 0x5551));
    }
    EXPECT_EQ(SlotsInUse(), 0);
    EXPECT_EQ(ReadEvents(TransportEventType::Connected), 0);

    // The same requester connecting again, in a new session, is taken in.
    const SystemHeader again = Ask(requester, 0x5553);
    From(requester, AnswerBack(again, 0x5553));
    EXPECT_EQ(SlotsInUse(), 1);
}

// Two requesters given the same id (a third request came between them): the one answering first takes
// that slot, the other another one, and each one's traffic, addressed to the id it was given, reaches
// its own connection both ways. When no slot is left for a requester that answers, it hears so.
TEST_F(TransportHandshake, RequesterWhoseSlotWasTakenMeanwhileIsAcceptedOnAnother)
{
    Open(2);
    RawUdpSocket first;
    RawUdpSocket silent;
    RawUdpSocket second;
    RawUdpSocket late;
    const SystemHeader toFirst = Ask(first, 0x1001);
    ASSERT_EQ(Ask(silent, 0x2001).type, kSystemPing);
    const SystemHeader toSecond = Ask(second, 0x3001);
    const SystemHeader toLate = Ask(late, 0x4001);
    const uint16_t given = toFirst.senderConnectionId;
    ASSERT_EQ(toSecond.senderConnectionId, given);
    ASSERT_NE(toLate.senderConnectionId, given);

    From(second, AnswerBack(toSecond, 0x3001));
    From(first, AnswerBack(toFirst, 0x1001));
    const int onSecond = given;
    const int onFirst = 3 - given;
    EXPECT_EQ(m_Host->GetSlot(onSecond).LoadState(), kSlotConnectedWaiting);
    EXPECT_EQ(m_Host->GetSlot(onFirst).LoadState(), kSlotConnectedWaiting);
    EXPECT_EQ(Received(first, kSystemPing).senderConnectionId, given) << "the host's pings name the id the requester knows";
    EXPECT_EQ(ReadEvents(TransportEventType::Connected), 2);

    From(first, HandshakeUserMessage(given, 7, 0x1001, 'F'));
    From(second, HandshakeUserMessage(given, 7, 0x3001, 'S'));
    ReceivedTransportEvent event = ReceiveOne(m_Library, m_HostId);
    ASSERT_EQ(event.type, TransportEventType::Data);
    EXPECT_EQ(event.connectionId, onFirst);
    EXPECT_EQ(event.bytes, std::vector<uint8_t>{'F'});
    event = ReceiveOne(m_Library, m_HostId);
    ASSERT_EQ(event.type, TransportEventType::Data);
    EXPECT_EQ(event.connectionId, onSecond);
    EXPECT_EQ(event.bytes, std::vector<uint8_t>{'S'});

    TransportError error = TransportError::Ok;
    const uint8_t reply[] = {'r'};
    ASSERT_TRUE(m_Library.Send(m_HostId, onFirst, 1, reply, 1, error));
    m_Clock.now += 10;
    m_Library.RunWorkerPass();
    std::vector<uint8_t> datagram;
    bool replied = false;
    while (first.Receive(datagram, 0))
        replied |= datagram.size() > 12 && ReadU16BE(datagram.data()) == 7 && datagram.back() == 'r';
    EXPECT_TRUE(replied) << "the script's message on the other slot reaches the first requester";

    std::vector<uint8_t> refusal;
    From(late, AnswerBack(toLate, 0x4001));
    ASSERT_EQ(Received(late, kSystemDisconnect, &refusal).receiverConnectionId, 7);
    EXPECT_EQ(refusal[15], static_cast<uint8_t>(TransportError::OutOfResources));
    EXPECT_EQ(m_Host->GetCounters().answersWithoutRoom.load(), 1u);

    // The first requester's disconnect, addressed to its id, closes its own connection only.
    std::vector<uint8_t> leaving(kDisconnectPacketSize);
    WriteDisconnectPacket(leaving.data(), 0x1001, 7, given, 0);
    From(first, leaving);
    event = ReceiveOne(m_Library, m_HostId);
    EXPECT_EQ(event.type, TransportEventType::Disconnected);
    EXPECT_EQ(event.connectionId, onFirst);
    EXPECT_EQ(m_Host->GetSlot(onSecond).LoadState(), kSlotConnected);
}

// Relayed requests wait in a table of their own: a full one gives way at random, and a request that
// got its place is answered through the relay and taken in with its route.
TEST_F(TransportHandshake, RelayedRequestsWaitInABoundedTable)
{
    Open(4);
    RawUdpSocket relay;
    constexpr int kRequests = kRelayedHandshakeCapacity + 44;
    for (int i = 0; i < kRequests; ++i)
    {
        const ConnectRequestRelayFields route{static_cast<uint16_t>(100 + i), 5, 42};
        From(relay, HandshakeRequest(*m_Host, static_cast<uint16_t>(2 * i + 1), 1, &route));
    }
    EXPECT_EQ(m_Host->GetCounters().relayedHandshakesEvicted.load(), 44u);
    std::vector<uint8_t> datagram;
    while (relay.Receive(datagram, 0))
    {
    }

    const ConnectRequestRelayFields route{900, 5, 42};
    From(relay, HandshakeRequest(*m_Host, 0x7777, 3, &route));
    ASSERT_TRUE(relay.Receive(datagram, 0));
    ASSERT_EQ(datagram.size(), kRelayPrefixSize + kPingPacketSize);
    EXPECT_EQ(ReadU16BE(datagram.data()), 5) << "from this side's node";
    EXPECT_EQ(ReadU16BE(datagram.data() + 2), 900) << "to the requester's";
    const SystemHeader answer = ReadSystemHeader(datagram.data() + kRelayPrefixSize);
    EXPECT_EQ(answer.receiverConnectionId, 3);

    From(relay, AnswerBack(answer, 0x7777));
    const TransportConnection& taken = m_Host->GetConnection(answer.senderConnectionId);
    EXPECT_EQ(m_Host->GetSlot(answer.senderConnectionId).LoadState(), kSlotConnectedWaiting);
    EXPECT_EQ(taken.relay.state, kRelayRouted);
    EXPECT_EQ(taken.relay.ownNode, 5);
    EXPECT_EQ(taken.relay.peerNode, 900);
    EXPECT_EQ(taken.relay.networkId, 42u);
    EXPECT_EQ(SlotsInUse(), 1);
}

// A source and the id it asks under are one connection of the requester's: a repeated request is
// answered by the connection it holds, even with no slot free, and a request in a new session is that
// connection begun again, whose answer takes the old one's place. The old session's late pings do not
// bring the old one back. Directly and through a relay.
TEST_F(TransportHandshake, RepeatAndNewSessionFromTheSameSourceAndId)
{
    const ConnectRequestRelayFields route{100, 5, 42};
    for (const ConnectRequestRelayFields* through : {static_cast<const ConnectRequestRelayFields*>(nullptr), &route})
    {
        SCOPED_TRACE(through != nullptr ? "through a relay" : "directly");
        Open(2);
        RawUdpSocket requester;
        RawUdpSocket other;
        const SystemHeader first = Ask(requester, 0x1001, 7, through);
        From(requester, AnswerBack(first, 0x1001));
        const uint16_t held = first.senderConnectionId;
        From(other, AnswerBack(Ask(other, 0x2001), 0x2001));
        ASSERT_EQ(SlotsInUse(), 2);
        ASSERT_EQ(ReadEvents(TransportEventType::Connected), 2);

        LogCapture capture;
        const SystemHeader repeat = Ask(requester, 0x1001, 7, through);
        ASSERT_EQ(repeat.type, kSystemPing) << "answered with every slot taken";
        EXPECT_EQ(repeat.senderConnectionId, held);
        EXPECT_EQ(repeat.session, first.session);
        EXPECT_EQ(repeat.packetId, static_cast<uint16_t>(first.packetId + 2)) << "by the connection, after its ping on taking it in";
        EXPECT_EQ(SlotsInUse(), 2);
        EXPECT_EQ(capture.printed, "");

        // Begun again in a new session: named the old slot, since no other is free. The answer closes
        // the old connection, as its time-out would have, and waits, saying nothing, until the script
        // has heard of it; the requester's next ping then takes the slot.
        const SystemHeader again = Ask(requester, 0x1003, 7, through);
        ASSERT_EQ(again.type, kSystemPing);
        EXPECT_EQ(again.senderConnectionId, held);
        EXPECT_NE(again.session, first.session);
        From(requester, AnswerBack(again, 0x1003));
        std::vector<uint8_t> datagram;
        EXPECT_FALSE(requester.Receive(datagram, 0)) << "neither refused nor taken in yet";
        ReceivedTransportEvent event = ReceiveOne(m_Library, m_HostId);
        EXPECT_EQ(event.type, TransportEventType::Disconnected);
        EXPECT_EQ(event.connectionId, held);
        EXPECT_EQ(event.error, TransportError::TimedOut);
        m_Clock.now += 100;
        From(requester, AnswerBack(again, 0x1003, 1000));
        EXPECT_EQ(m_Host->GetSlot(held).LoadState(), kSlotConnectedWaiting);
        EXPECT_EQ(m_Host->GetConnection(held).peerSession, 0x1003);
        EXPECT_EQ(m_Host->GetConnection(held).relay.state, through != nullptr ? kRelayRouted : kRelayNone);
        EXPECT_EQ(ReadEvents(TransportEventType::Connected), 1);

        // The old session's pings, still showing the old answer, are the old connection's.
        From(requester, AnswerBack(first, 0x1001, 1000));
        EXPECT_EQ(m_Host->GetConnection(held).peerSession, 0x1003);
        EXPECT_EQ(ReadEvents(TransportEventType::Disconnected), 0);
        EXPECT_EQ(m_Host->GetCounters().connectionsReplaced.load(), 1u);
        EXPECT_EQ(m_Host->GetCounters().answersWithoutRoom.load(), 0u);
    }
}

// What one source and one address may hold. Another id from a socket that holds a connection is a
// second connection, which the default refuses; the sockets of one address are sources of their own,
// all taken in unless the host caps the address. Through a relay each node is a source of its own, and
// the relay's address counts for nobody. A requester over a cap hears that the host has no room.
TEST_F(TransportHandshake, ConnectionsPerSourceAndPerAddressAreCapped)
{
    struct Asking
    {
        int socket;
        uint16_t id;
        uint16_t node; // through the relay (socket 0) from this node; 0: directly
        bool taken;
    };
    struct Case
    {
        const char* what;
        uint16_t perSource;
        uint16_t perAddress;
        std::vector<Asking> asking;
    };
    const Case cases[] = {
        {"a second id from one socket, by default", 1, 0, {{0, 7, 0, true}, {0, 8, 0, false}}},
        {"two per source", 2, 0, {{0, 7, 0, true}, {0, 8, 0, true}, {0, 9, 0, false}}},
        {"no cap per source", 0, 0, {{0, 7, 0, true}, {0, 8, 0, true}, {0, 9, 0, true}, {0, 10, 0, true}}},
        {"the sockets of one address, by default", 1, 0, {{0, 7, 0, true}, {1, 7, 0, true}, {2, 7, 0, true}, {3, 7, 0, true}}},
        {"two per address", 1, 2, {{0, 7, 0, true}, {1, 7, 0, true}, {2, 7, 0, false}, {0, 8, 0, false}}},
        {"nodes of one relay", 1, 1, {{0, 7, 100, true}, {0, 7, 101, true}, {0, 8, 101, false}, {1, 7, 0, true}}},
    };
    uint16_t session = 0x3001;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Open(4, c.perSource, c.perAddress);
        RawUdpSocket sockets[4];
        uint64_t refused = 0;
        for (const Asking& asking : c.asking)
        {
            session = static_cast<uint16_t>(session + 2);
            const RawUdpSocket& from = sockets[asking.socket];
            const ConnectRequestRelayFields route{asking.node, 5, 42};
            From(from, HandshakeRequest(*m_Host, session, asking.id, asking.node != 0 ? &route : nullptr));
            std::vector<uint8_t> datagram;
            ASSERT_TRUE(from.Receive(datagram, 0));
            const size_t prefix = asking.node != 0 ? kRelayPrefixSize : 0;
            ASSERT_EQ(datagram.size(), prefix + kPingPacketSize);
            const int before = SlotsInUse();
            From(from, AnswerBack(ReadSystemHeader(datagram.data() + prefix), session));
            EXPECT_EQ(SlotsInUse(), before + (asking.taken ? 1 : 0)) << "socket " << asking.socket << ", id " << asking.id;
            refused += asking.taken ? 0 : 1;
            ASSERT_TRUE(from.Receive(datagram, 0));
            ASSERT_GT(datagram.size(), prefix + 2);
            EXPECT_EQ(datagram[prefix + 2], asking.taken ? kSystemPing : kSystemDisconnect);
            if (!asking.taken)
                EXPECT_EQ(datagram[prefix + 15], static_cast<uint8_t>(TransportError::OutOfResources));
        }
        EXPECT_EQ(m_Host->GetCounters().answersOverCap.load(), refused);
        EXPECT_EQ(m_Host->GetCounters().answersWithoutRoom.load(), 0u);
    }
}

// The host's own connection to a socket is not one the socket asked for: it leaves the socket its
// connection to ask for.
TEST_F(TransportHandshake, OwnConnectionToASourceLeavesItsCapAlone)
{
    Open(4);
    RawUdpSocket peer;
    TransportError error = TransportError::Ok;
    const int outgoing = m_Library.Connect(m_HostId, "127.0.0.1", peer.Port(), 0, error);
    ASSERT_GT(outgoing, 0);
    m_Clock.now += 10;
    m_Library.RunWorkerPass();
    const SystemHeader answer = Ask(peer, 0x6001);
    From(peer, AnswerBack(answer, 0x6001));
    EXPECT_EQ(m_Host->GetSlot(answer.senderConnectionId).LoadState(), kSlotConnectedWaiting);
    EXPECT_EQ(m_Host->GetSlot(outgoing).LoadState(), kSlotConnecting);
    EXPECT_EQ(m_Host->GetCounters().answersOverCap.load(), 0u);
}

namespace
{
// Both sides as the object soak configures them.
TransportHostTopology FloodSoakTopology()
{
    TransportHostTopology topology = MakeTopology(8, {QosType::ReliableSequenced, QosType::Unreliable});
    topology.defaultConfig.InitResendTimeout(100);
    topology.defaultConfig.InitDisconnectTimeout(20000);
    topology.defaultConfig.InitMaxSentMessageQueueSize(1024);
    topology.receivedPoolSize = 1024;
    return topology;
}

// The soak's loss: a seeded tenth of every datagram any host of the library receives.
int FloodLoss(void* user, int, const uint8_t*, size_t) { return static_cast<XorShiftRandom*>(user)->Next() % 10 == 0 ? 0 : 1; }

constexpr int kFloodClients = 3;

// What the soak's server and its three clients saw beside a flood.
struct FloodSoakOutcome
{
    bool connected[kFloodClients] = {};
    bool clientDropped = false;
    int goodOnServer = 0;        // the clients' connections the server read Connected for
    int goodDroppedOnServer = 0; // and Disconnected
    int floodDisconnectedOnServer = 0;
    int mostSlotsInUse = 0;
    int mostHeldByFlood = 0;
};

// The soak's server and three clients, hosts of one library on a clock moved by hand, through a tenth
// of loss. The flood (its sockets named by isFlood) runs half a second before the clients ask, until
// they give up (after 1800 passes of 10 ms) or have been connected for a second.
template<class FloodStep, class IsFlood>
FloodSoakOutcome RunBesideFlood(uint32_t lossSeed, const FloodStep& flood, const IsFlood& isFlood)
{
    constexpr uint32_t kPassMs = 10;
    constexpr int kClientsStart = 50;
    constexpr int kLastPass = kClientsStart + 1900;
    constexpr int kPassesConnected = 100;
    FloodSoakOutcome outcome;
    ManualTransportClock clock;
    XorShiftRandom loss;
    loss.Seed(lossSeed);
    TransportLibraryOptions options = SinglePassOptions(clock);
    options.receiveFilter = &FloodLoss;
    options.hookUser = &loss;
    TransportLibrary library(options);
    const int server = library.AddHost(FloodSoakTopology(), "127.0.0.1", 0, 0, 0);
    int clients[kFloodClients];
    for (int& client : clients)
        client = library.AddHost(FloodSoakTopology(), "127.0.0.1", 0, 0, 0);
    library.RunWorkerPass();
    const int serverPort = library.GetHostPort(server);
    TransportHost& acceptor = *library.FindHost(server);
    std::vector<bool> goodConnection(acceptor.GetSlotCount(), false);
    int allConnectedAt = -1;
    for (int pass = 0; pass < kLastPass && (allConnectedAt < 0 || pass < allConnectedAt + kPassesConnected); ++pass)
    {
        if (pass == kClientsStart)
            for (int client : clients)
            {
                TransportError error = TransportError::Ok;
                library.Connect(client, "127.0.0.1", serverPort, 0, error);
            }
        flood(serverPort, acceptor.GetTopology().configs[0].checksum, clock.now);
        clock.now += kPassMs;
        library.RunWorkerPass();
        int inUse = 0;
        int heldByFlood = 0;
        for (uint32_t id = 1; id < acceptor.GetSlotCount(); ++id)
        {
            if (acceptor.GetSlot(id).LoadState() == kSlotFree)
                continue;
            ++inUse;
            const TransportConnection& connection = acceptor.GetConnection(id);
            if (connection.peerAddressLength != 0 && isFlood(ntohs(reinterpret_cast<const sockaddr_in&>(connection.peerAddress).sin_port)))
                ++heldByFlood;
        }
        outcome.mostSlotsInUse = std::max(outcome.mostSlotsInUse, inUse);
        outcome.mostHeldByFlood = std::max(outcome.mostHeldByFlood, heldByFlood);
        for (ReceivedTransportEvent event; (event = ReceiveOne(library, server)).type != TransportEventType::NoEvent;)
        {
            if (event.type == TransportEventType::Connected)
            {
                int port = -1;
                uint64_t network = 0;
                uint16_t node = 0;
                TransportError error = TransportError::Ok;
                library.GetConnectionInfo(server, event.connectionId, port, network, node, error);
                goodConnection[static_cast<size_t>(event.connectionId)] = !isFlood(port);
                outcome.goodOnServer += isFlood(port) ? 0 : 1;
            }
            else if (event.type == TransportEventType::Disconnected)
            {
                const bool good = goodConnection[static_cast<size_t>(event.connectionId)];
                outcome.goodDroppedOnServer += good ? 1 : 0;
                outcome.floodDisconnectedOnServer += good ? 0 : 1;
            }
        }
        for (int c = 0; c < kFloodClients; ++c)
            for (ReceivedTransportEvent event; (event = ReceiveOne(library, clients[c])).type != TransportEventType::NoEvent;)
            {
                outcome.clientDropped |= event.type == TransportEventType::Disconnected;
                outcome.connected[c] |= event.type == TransportEventType::Connected;
            }
        if (allConnectedAt < 0 && outcome.goodOnServer == kFloodClients && outcome.connected[0] && outcome.connected[1] &&
            outcome.connected[2])
            allConnectedAt = pass;
    }
    return outcome;
}
} // namespace

// Forged connect requests from many sockets, each of a new session, and the soak's three good clients
// connecting through a tenth of loss: every client connects and stays, and no forged request ever
// holds a slot.
TEST(TransportHandshakeFlood, ForgedFloodsKeepNoGoodClientOut)
{
    struct Flood
    {
        int sockets;
        int perSecond;
    };
    const Flood floods[] = {{4, 100}, {8, 200}, {8, 2000}, {64, 5000}};
    for (const Flood& flood : floods)
    {
        SCOPED_TRACE(testing::Message() << flood.sockets << " sockets, " << flood.perSecond << " a second");
        const TransportFlooder::Plan plan{flood.sockets, flood.perSecond, 0, TransportFlooder::Answers::None};
        std::unique_ptr<TransportFlooder> forger;
        const auto step = [&](int port, uint32_t checksum, uint32_t now) {
            if (forger == nullptr)
                forger = std::make_unique<TransportFlooder>(port, checksum, plan, 77u);
            forger->Pump(now);
        };
        const auto isFlood = [&](int port) { return forger != nullptr && forger->IsFloodPort(port); };
        LogCapture capture;
        const FloodSoakOutcome outcome = RunBesideFlood(1000u + static_cast<uint32_t>(flood.sockets), step, isFlood);
        for (int c = 0; c < kFloodClients; ++c)
            EXPECT_TRUE(outcome.connected[c]) << "client " << c;
        EXPECT_FALSE(outcome.clientDropped);
        EXPECT_EQ(outcome.goodOnServer, kFloodClients);
        EXPECT_EQ(outcome.goodDroppedOnServer + outcome.floodDisconnectedOnServer, 0);
        EXPECT_LE(outcome.mostSlotsInUse, kFloodClients) << "a forged request never holds a slot";
        EXPECT_EQ(capture.printed.find("Warning: no free slot for incoming connection\n"), std::string::npos);
    }
}

// One socket that hears the host's answers and asks again and again, each time in a new session and
// from one of several ids, beside the soak's three clients: it holds one slot at a time, whether it
// answers only the handshake ping or every ping, and every client gets in and stays.
TEST(TransportHandshakeFlood, OneAnsweringSocketHoldsOneSlot)
{
    using Answers = TransportFlooder::Answers;
    struct Case
    {
        const char* what;
        TransportFlooder::Plan plan;
    };
    const Case cases[] = {
        {"8 requests in 80 ms, each answered, then silence", {1, 100, 8, Answers::Handshake}},
        {"10 a second, only the handshake ping answered", {1, 10, 0, Answers::Handshake}},
        {"10 a second, every ping answered", {1, 10, 0, Answers::Every}},
        {"100 a second, every ping answered", {1, 100, 0, Answers::Every}},
    };
    uint32_t seed = 300;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TransportFlooder> flooder;
        const auto step = [&](int port, uint32_t checksum, uint32_t now) {
            if (flooder == nullptr)
                flooder = std::make_unique<TransportFlooder>(port, checksum, c.plan, seed);
            flooder->Pump(now);
        };
        const auto isFlood = [&](int port) { return flooder != nullptr && flooder->IsFloodPort(port); };
        const FloodSoakOutcome outcome = RunBesideFlood(++seed, step, isFlood);
        for (int client = 0; client < kFloodClients; ++client)
            EXPECT_TRUE(outcome.connected[client]) << "client " << client;
        EXPECT_FALSE(outcome.clientDropped);
        EXPECT_EQ(outcome.goodOnServer, kFloodClients);
        EXPECT_EQ(outcome.goodDroppedOnServer, 0);
        EXPECT_EQ(outcome.mostHeldByFlood, 1) << "the socket holds a slot, and never more than one";
        EXPECT_GT(flooder->refusals, 0) << "its later handshakes are told there is no room for them";
    }
}
