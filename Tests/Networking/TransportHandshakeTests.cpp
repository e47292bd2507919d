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
    void Open(uint16_t slots)
    {
        m_HostId = m_Library.AddHost(MakeTopology(slots, {QosType::Reliable, QosType::Unreliable}), "127.0.0.1", 0, 0, 0);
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
    // The next system packet of the type that reached the requester (type 0 when none did); the
    // packets before it are passed over.
    static SystemHeader Received(const RawUdpSocket& requester, uint8_t type, std::vector<uint8_t>* bytes = nullptr)
    {
        std::vector<uint8_t> datagram;
        while (requester.Receive(datagram, 0))
        {
            if (datagram.size() < kSystemHeaderSize || ReadU16BE(datagram.data()) != 0 || datagram[2] != type)
                continue;
            if (bytes != nullptr)
                *bytes = datagram;
            return ReadSystemHeader(datagram.data());
        }
        return SystemHeader();
    }
    // The host's answer to a request of the requester (what reached the requester before is passed over).
    SystemHeader Ask(const RawUdpSocket& requester, uint16_t session, uint16_t sender = 7)
    {
        for (std::vector<uint8_t> earlier; requester.Receive(earlier, 0);)
        {
        }
        From(requester, HandshakeRequest(*m_Host, session, sender));
        return Received(requester, kSystemPing);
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
    constexpr int kClients = 3;
    constexpr uint32_t kPassMs = 10;
    // The flood runs half a second before the clients ask; a client gives up after 1800 passes.
    constexpr int kClientsStart = 50;
    constexpr int kLastPass = kClientsStart + 1900;
    // Once all have connected, the flood goes on for this long.
    constexpr int kPassesConnected = 100;
    for (const Flood& flood : floods)
    {
        SCOPED_TRACE(testing::Message() << flood.sockets << " sockets, " << flood.perSecond << " a second");
        ManualTransportClock clock;
        XorShiftRandom loss;
        loss.Seed(1000u + static_cast<uint32_t>(flood.sockets));
        TransportLibraryOptions options = SinglePassOptions(clock);
        options.receiveFilter = &FloodLoss;
        options.hookUser = &loss;
        TransportLibrary library(options);
        const int server = library.AddHost(FloodSoakTopology(), "127.0.0.1", 0, 0, 0);
        ASSERT_GE(server, 0);
        int clients[kClients];
        for (int& client : clients)
        {
            client = library.AddHost(FloodSoakTopology(), "127.0.0.1", 0, 0, 0);
            ASSERT_GE(client, 0);
        }
        library.RunWorkerPass();
        const int serverPort = library.GetHostPort(server);
        TransportHost& acceptor = *library.FindHost(server);
        std::vector<std::unique_ptr<RawUdpSocket>> forgers;
        for (int i = 0; i < flood.sockets; ++i)
            forgers.push_back(std::make_unique<RawUdpSocket>());
        XorShiftRandom forged;
        forged.Seed(77u);
        std::vector<uint8_t> request(kConnectRequestSize);
        bool connected[kClients] = {};
        int connectedOnServer = 0;
        int mostSlotsInUse = 0;
        int allConnectedAt = -1;
        LogCapture capture;
        for (int pass = 0, sent = 0; pass < kLastPass && (allConnectedAt < 0 || pass < allConnectedAt + kPassesConnected); ++pass)
        {
            if (pass == kClientsStart)
                for (int client : clients)
                {
                    TransportError error = TransportError::Ok;
                    ASSERT_NE(library.Connect(client, "127.0.0.1", serverPort, 0, error), 0);
                }
            for (const int due = flood.perSecond * (pass + 1) / 100; sent < due; ++sent)
            {
                SystemHeader header;
                header.packetId = static_cast<uint16_t>(forged.Next());
                header.session = static_cast<uint16_t>(forged.Next() | 1u);
                header.senderConnectionId = static_cast<uint16_t>(1 + forged.Next() % 8);
                WriteConnectRequest(request.data(), header, acceptor.GetTopology().configs[0].checksum, nullptr);
                ASSERT_TRUE(forgers[static_cast<size_t>(sent % flood.sockets)]->SendTo(serverPort, request));
            }
            clock.now += kPassMs;
            library.RunWorkerPass();
            int inUse = 0;
            for (uint32_t id = 1; id < acceptor.GetSlotCount(); ++id)
                inUse += acceptor.GetSlot(id).LoadState() != kSlotFree ? 1 : 0;
            mostSlotsInUse = std::max(mostSlotsInUse, inUse);
            for (ReceivedTransportEvent event; (event = ReceiveOne(library, server)).type != TransportEventType::NoEvent;)
            {
                ASSERT_NE(event.type, TransportEventType::Disconnected) << "pass " << pass;
                connectedOnServer += event.type == TransportEventType::Connected ? 1 : 0;
            }
            for (int c = 0; c < kClients; ++c)
                for (ReceivedTransportEvent event; (event = ReceiveOne(library, clients[c])).type != TransportEventType::NoEvent;)
                {
                    ASSERT_NE(event.type, TransportEventType::Disconnected) << "client " << c << ", pass " << pass;
                    connected[c] |= event.type == TransportEventType::Connected;
                }
            if (allConnectedAt < 0 && connectedOnServer == kClients && connected[0] && connected[1] && connected[2])
                allConnectedAt = pass;
        }
        for (int c = 0; c < kClients; ++c)
            EXPECT_TRUE(connected[c]) << "client " << c;
        EXPECT_EQ(connectedOnServer, kClients);
        EXPECT_LE(mostSlotsInUse, kClients) << "a forged request never holds a slot";
        EXPECT_EQ(capture.printed.find("Warning: no free slot for incoming connection\n"), std::string::npos);
    }
}
