// The checks every datagram passes before a host hands it on, through the one-datagram entry of a
// library whose worker runs on the test's own thread.
#include <gtest/gtest.h>

#include "Runtime/Networking/Transport/MessageBus.h"
#include "Runtime/Networking/Transport/PacketFormat.h"
#include "Runtime/Networking/Transport/TransportHost.h"
#include "Tests/Networking/TransportTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Hands hand-built datagrams to ProcessDatagram as if they came from a loopback port, and judges
// the outcome by the text LogCapture collects and by the host's event queue. SetUp gives each test
// a fresh library with one host, id 0, of 8 connection slots. Tests that need a session or a slot
// state write it straight into the connection and slot instead of running a handshake. An event
// taken from the queue must go back through ReleaseMessageEvent.
class TransportReceiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Library.reset(new TransportLibrary(SinglePassOptions(m_Clock)));
        m_HostId = m_Library->AddHost(MakeTopology(8, {QosType::Reliable, QosType::Unreliable}), "127.0.0.1", 0, 0, 0);
        // A fatal failure in SetUp keeps the test body from running, so no test meets a null
        // m_Host.
        ASSERT_EQ(m_HostId, 0);
        m_Host = m_Library->FindHost(m_HostId);
    }

    // The entry returns true for dropped datagrams too, so passing here does not mean the datagram
    // was accepted; callers check the log or the queue for that.
    void Feed(const std::vector<uint8_t>& bytes, int fromPort = 40000)
    {
        const sockaddr_in from = LoopbackAddress(fromPort);
        ASSERT_TRUE(m_Library->ProcessDatagram(m_HostId, bytes.data(), bytes.size(), reinterpret_cast<const sockaddr*>(&from),
                                               sizeof(from)));
    }

    // Declared ahead of m_Library so that it is destroyed after it, as the library's options are
    // built from this clock.
    ManualTransportClock m_Clock;
    std::unique_ptr<TransportLibrary> m_Library;
    int m_HostId = -1;
    TransportHost* m_Host = nullptr;
};
} // namespace

TEST_F(TransportReceiveTest, MalformedDatagramsAreDroppedWithTheirWarnings)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> datagram;
        const char* printed;
    };
    // An empty printed text expects a drop without a line. The sizes sit at the edges: connection
    // 9 is one past the 8 slots, an 11-byte request is too short while 12 bytes get as far as the
    // type check, and 48 bytes are one short of the smallest broadcast accepted below.
    const Case cases[] = {
        {"five bytes", std::vector<uint8_t>(5, 0), "Warning: Received packet has size less than Packet header, possible hack attack\n"},
        {"empty", {}, ""},
        {"user packet past the slots", UserDatagram(9, 1, 1, 20), "Warning: wrong connectionId in received user packet\n"},
        {"header-only user packet", UserDatagram(8, 1, 1, 6), ""},
        {"short connect request", SystemDatagram(kSystemConnectRequest, 11, 1, 1, 0),
         "Warning: received system packet has size less than system message header, possible hack attack\n"},
        {"request for a connection past the slots", SystemDatagram(kSystemConnectRequest, 19, 1, 1, 9),
         "Warning: received system packet has wrong connection id\n"},
        {"unknown type", SystemDatagram(8, 12, 1, 1, 0), "Warning: received unknown type of system request\n"},
        {"short broadcast", BroadcastDatagram(48), ""},
        {"ping for connection 0", SystemDatagram(kSystemPing, 27, 1, 1, 0), ""},
        {"disconnect for a free slot", SystemDatagram(kSystemDisconnect, 16, 1, 1, 3), ""},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case, so that the comparison covers this datagram's output alone.
        LogCapture capture;
        Feed(c.datagram);
        EXPECT_EQ(capture.printed, c.printed) << c.name;
        EXPECT_TRUE(capture.messages.empty()) << c.name;
        EXPECT_EQ(m_Host->QueuedEventCount(), 0) << c.name;
    }
}

TEST_F(TransportReceiveTest, AllZeroBroadcastBecomesABroadcastEvent)
{
    std::vector<uint8_t> datagram = BroadcastDatagram(49, 7777);
    // Sent from port 41000 while the packet names 7777, so the port check below can tell the two
    // apart.
    Feed(datagram, 41000);
    ASSERT_EQ(m_Host->QueuedEventCount(), 1);
    MessageEvent* event = m_Host->TakeEvent();
    ASSERT_NE(event, nullptr);
    // A broadcast event carries connection 0 and channel 255; its length is what follows the first
    // 49 bytes, here 49 - 49 = 0.
    EXPECT_EQ(event->connectionId, 0);
    EXPECT_EQ(event->channelId, 255);
    EXPECT_EQ(event->length, 0);
    EXPECT_EQ(event->hostId, m_HostId);
    EXPECT_EQ(event->hostTag, m_Host->GetInstanceTag());
    ASSERT_NE(event->packet, nullptr);
    const sockaddr_in* sender = reinterpret_cast<const sockaddr_in*>(&event->packet->address);
    EXPECT_EQ(ntohs(sender->sin_port), 7777) << "the sender is known by the port its packet names";
    ReleaseMessageEvent(event);

    datagram = BroadcastDatagram(60);
    // The payload starts at byte 49, so byte 55 arrives as data[6] and 60 bytes give a length of
    // 11.
    datagram[55] = 42;
    Feed(datagram);
    event = m_Host->TakeEvent();
    ASSERT_NE(event, nullptr);
    ASSERT_EQ(event->length, 11);
    EXPECT_EQ(event->data[6], 42);
    ReleaseMessageEvent(event);
}

TEST_F(TransportReceiveTest, BroadcastCredentialsAreAHostSetting)
{
    BroadcastCredentials credentials;
    credentials.key[0] = 0x5A;
    credentials.words[1] = 0x01020304;
    const int keyed = m_Library->AddHost(MakeTopology(2, {QosType::Unreliable}), "127.0.0.1", 0, 0, 0, &credentials);
    ASSERT_EQ(keyed, 1);
    TransportHost* host = m_Library->FindHost(keyed);
    const sockaddr_in from = LoopbackAddress(40000);

    std::vector<uint8_t> zero = BroadcastDatagram(49);
    LogCapture capture;
    // Called directly because Feed is bound to the fixture's first host.
    m_Library->ProcessDatagram(keyed, zero.data(), zero.size(), reinterpret_cast<const sockaddr*>(&from), sizeof(from));
    EXPECT_EQ(capture.printed, "incoming broadcast packet has wrong credentials");
    EXPECT_EQ(host->QueuedEventCount(), 0);

    std::vector<uint8_t> matching = zero;
    // The key starts at byte 5 and words[1] lies big-endian in bytes 45 to 48, right before the
    // payload. Nothing else differs from the refused datagram.
    matching[5] = 0x5A;
    WriteU32BE(matching.data() + 45, 0x01020304);
    m_Library->ProcessDatagram(keyed, matching.data(), matching.size(), reinterpret_cast<const sockaddr*>(&from), sizeof(from));
    EXPECT_EQ(host->QueuedEventCount(), 1);
    Feed(matching);
    EXPECT_EQ(m_Host->QueuedEventCount(), 0) << "a host on the zero block refuses other credentials";
}

TEST_F(TransportReceiveTest, SystemPacketsForAKnownSessionMustCarryIt)
{
    TransportConnection& connection = m_Host->GetConnection(2);
    connection.peerSession = 0x1235;
    m_Host->GetSlot(2).PublishState(kSlotConnected);
    LogCapture capture;
    Feed(SystemDatagram(kSystemPing, 27, 0x4321, 5, 2));
    EXPECT_EQ(capture.printed, "Warning: received system packet belongs to wrong session\n");
    // Cleared so that the last check covers just the two datagrams that follow: one with the
    // session of slot 2, one for the untouched slot 3.
    capture.printed.clear();
    Feed(SystemDatagram(kSystemPing, 27, 0x1235, 5, 2));
    Feed(SystemDatagram(kSystemConnectRequest, 19, 0x7777, 5, 3));
    EXPECT_EQ(capture.printed, "") << "a slot that knows no session yet takes any";
}

TEST_F(TransportReceiveTest, EveryDatagramLengthOfEveryKindIsSafe)
{
    // The lengths around each layout's bound, for each kind of packet, against slots in every state.
    const int32_t states[] = {kSlotFree, kSlotConnecting, kSlotAccepted, kSlotConnectedWaiting, kSlotConnected};
    for (uint32_t id = 1; id <= 5; ++id)
    {
        m_Host->GetSlot(id).PublishState(states[id - 1]);
        // Slots 3 to 5 hold the session the datagrams below carry, so these get past the session
        // check; slots 1 and 2 know none yet.
        m_Host->GetConnection(id).peerSession = id >= 3 ? 0x0101 : 0;
    }
    LogCapture capture;
    // Receivers 0 to 6 cover connection 0, the five prepared states and a slot left alone. Results
    // are not compared: the test asks that each call returns true and that no length leads to a
    // crash.
    for (uint8_t type : {1, 2, 3, 4, 5, 6, 7, 9, 200})
        for (size_t length = 0; length <= 64; ++length)
            for (uint16_t receiver = 0; receiver <= 6; ++receiver)
                Feed(SystemDatagram(type, length, 0x0101, 1, receiver));
    for (uint16_t connection = 1; connection <= 9; ++connection)
        for (size_t length = 0; length <= 40; ++length)
            Feed(UserDatagram(connection, 1, 0x0101, length));
    // TakeEvent returns null once the queue is empty, which ends the loop.
    while (MessageEvent* event = m_Host->TakeEvent())
        ReleaseMessageEvent(event);
}
