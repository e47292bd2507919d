// Messages through channels between two loopback hosts on a clock moved by hand: the checks of Send,
// fragments, state updates, combining, ordering, reliability, the reading side, and what malformed
// traffic does to a connection.
#include <gtest/gtest.h>

#include "Runtime/Networking/Transport/MessageBus.h"
#include "Runtime/Networking/Transport/PacketFormat.h"
#include "Runtime/Networking/Transport/TransportHost.h"
#include "Tests/Networking/TransportTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Channel ids of the delivery topology.
enum DeliveryChannel : int
{
    kChannelReliable = 0,
    kChannelUnreliable = 1,
    kChannelFragmented = 2,
    kChannelSequenced = 3,
    kChannelState = 4,
    kChannelUnreliableFragmented = 5,
};

TransportHostTopology DeliveryTopology(bool longAcks = false)
{
    return MakeTopology(4,
                        {QosType::Reliable, QosType::Unreliable, QosType::ReliableFragmented, QosType::ReliableSequenced,
                         QosType::StateUpdate, QosType::UnreliableFragmented},
                        longAcks);
}

std::vector<uint8_t> Payload(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 7);
    return bytes;
}

class TransportDeliveryTest : public ::testing::Test
{
protected:
    void Start(const TransportHostTopology& topology)
    {
        m_Pair.reset(new TransportPair(topology, topology));
        ASSERT_TRUE(m_Pair->Connect(m_OnA, m_OnB));
    }
    void SetUp() override { Start(DeliveryTopology()); }

    bool Send(int channel, const std::vector<uint8_t>& bytes, TransportError* failure = nullptr)
    {
        TransportError error = TransportError::Ok;
        const bool sent = m_Pair->Library().Send(m_Pair->HostA(), m_OnA, channel, bytes.data(), static_cast<int>(bytes.size()), error);
        if (failure != nullptr)
            *failure = error;
        return sent;
    }
    // Every Data event B reads within the passes.
    std::vector<ReceivedTransportEvent> Collect(int passes = 20, int bufferSize = 4096)
    {
        std::vector<ReceivedTransportEvent> events;
        for (int pass = 0; pass < passes; ++pass)
        {
            m_Pair->Pump(1);
            for (ReceivedTransportEvent event; (event = ReceiveOne(m_Pair->Library(), m_Pair->HostB(), bufferSize)).type != TransportEventType::NoEvent;)
                if (event.type == TransportEventType::Data)
                    events.push_back(event);
        }
        return events;
    }
    TransportHost& HostB() { return *m_Pair->Library().FindHost(m_Pair->HostB()); }
    // A user packet to B's connection as A would send it, with these messages after the header.
    std::vector<uint8_t> PacketToB(const std::vector<uint8_t>& messages)
    {
        TransportConnection& connection = HostB().GetConnection(m_OnB);
        std::vector<uint8_t> packet(12);
        WriteU16BE(packet.data(), static_cast<uint16_t>(m_OnB));
        WriteU16BE(packet.data() + 2, static_cast<uint16_t>(connection.packetWindow.last + 1));
        WriteU16BE(packet.data() + 4, connection.peerSession);
        WriteU16BE(packet.data() + 6, connection.lastSentReliableId);
        packet.insert(packet.end(), messages.begin(), messages.end());
        return packet;
    }
    void InjectToB(const std::vector<uint8_t>& packet)
    {
        const sockaddr_in from = LoopbackAddress(m_Pair->PortA());
        m_Pair->Library().ProcessDatagram(m_Pair->HostB(), packet.data(), packet.size(), reinterpret_cast<const sockaddr*>(&from), sizeof(from));
    }

    std::unique_ptr<TransportPair> m_Pair;
    int m_OnA = 0;
    int m_OnB = 0;
};

// Every user packet A sent: the messages in it as (channel, length field).
std::vector<std::pair<uint8_t, uint16_t>> MessagesOf(const SentDatagram& datagram, size_t header)
{
    std::vector<std::pair<uint8_t, uint16_t>> messages;
    const std::vector<uint8_t>& bytes = datagram.bytes;
    if (bytes.size() < header || (bytes[0] == 0 && bytes[1] == 0))
        return messages;
    for (size_t offset = header; offset + 3 <= bytes.size();)
    {
        const uint16_t field = ReadU16BE(bytes.data() + offset + 1);
        messages.push_back({bytes[offset], field});
        const size_t length = field & 0x7FFF;
        if (length == 0)
            break;
        offset += length;
    }
    return messages;
}

int DropEveryOtherUserPacketOfB(void* user, int hostId, const uint8_t* bytes, size_t)
{
    int* state = static_cast<int*>(user);
    if (hostId != state[0] || (bytes[0] == 0 && bytes[1] == 0))
        return 1;
    return state[1]-- > 0 ? 0 : 1;
}
} // namespace

TEST_F(TransportDeliveryTest, SendRefusesWhatItCannotQueue)
{
    struct Case
    {
        const char* name;
        int connection;
        int channel;
        int size;
        bool nullData;
        TransportError error;
        const char* message;
    };
    const Case cases[] = {
        {"empty", 1, 0, 0, false, TransportError::MalformedMessage, "Cannot send message of 0 bytes length"},
        {"too long", 1, 0, 65528, false, TransportError::MessageTooLarge, "Max message size cannot be greater than 65527"},
        {"no data", 1, 0, 10, true, TransportError::InvalidOperation, "Data buffer is not initialized"},
        {"no connection", 9, 0, 10, false, TransportError::InvalidConnection, nullptr},
        {"connection 0", 0, 0, 10, false, TransportError::InvalidConnection, nullptr},
        {"no channel", 1, 6, 10, false, TransportError::InvalidChannel, "Wrong channelId {6} for connectionId {1}"},
        {"not connected", 2, 0, 10, false, TransportError::InvalidConnection, "Attempt to send to not connected connection {2}"},
        {"beyond the packet", 1, kChannelReliable, 1501, false, TransportError::MessageTooLarge,
         "Channel {0} for connection {1} does not support fragmented messages; MTU: {1500}, message length: {1501} "},
        {"beyond an empty packet", 1, kChannelReliable, 1484, false, TransportError::MessageTooLarge,
         "Channel {0} for connection {1} does not support fragmented messages; MTU: {1500}, message length: {1484} "},
    };
    ASSERT_EQ(m_OnA, 1);
    const std::vector<uint8_t> bytes(70000, 1);
    for (const Case& c : cases)
    {
        LogCapture capture;
        TransportError error = TransportError::Ok;
        EXPECT_FALSE(m_Pair->Library().Send(m_Pair->HostA(), c.connection, c.channel, c.nullData ? nullptr : bytes.data(), c.size, error))
            << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        if (c.message != nullptr)
            EXPECT_EQ(capture.messages, std::vector<std::string>{c.message}) << c.name;
        else
            EXPECT_TRUE(capture.messages.empty()) << c.name;
    }
    // The longest message an empty packet holds: connection header 12, channel header 5.
    EXPECT_TRUE(Send(kChannelReliable, Payload(1483, 3)));
    const std::vector<ReceivedTransportEvent> events = Collect();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].bytes, Payload(1483, 3));
}

TEST_F(TransportDeliveryTest, FullQueueRefusesMore)
{
    TransportHostTopology topology = DeliveryTopology();
    topology.defaultConfig.InitMaxSentMessageQueueSize(3);
    Start(topology);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Send(kChannelUnreliable, Payload(8, static_cast<uint8_t>(i))));
    LogCapture capture;
    TransportError error = TransportError::Ok;
    EXPECT_FALSE(Send(kChannelUnreliable, Payload(8, 9), &error));
    EXPECT_EQ(error, TransportError::OutOfResources);
    EXPECT_EQ(capture.Count("no free events for message"), 1u);
    EXPECT_EQ(Collect().size(), 3u);
    EXPECT_FALSE(Send(kChannelFragmented, Payload(2000, 1), &error)) << "four fragments need four places";
    EXPECT_EQ(error, TransportError::OutOfResources);
    EXPECT_EQ(capture.Count("no free events for long message"), 1u);
}

TEST_F(TransportDeliveryTest, FragmentedMessageLeavesInPiecesAndArrivesWhole)
{
    const std::vector<uint8_t> message = Payload(3000, 11);
    ASSERT_TRUE(Send(kChannelFragmented, message));
    EXPECT_EQ(m_Pair->Library().FindHost(m_Pair->HostA())->GetSlot(m_OnA).outgoing->Count(), 6);
    const std::vector<ReceivedTransportEvent> events = Collect();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].channelId, kChannelFragmented);
    EXPECT_EQ(events[0].receivedSize, 3000);
    EXPECT_EQ(events[0].bytes, message);
}

TEST_F(TransportDeliveryTest, OnlyTheNewestStateUpdateIsDelivered)
{
    ASSERT_TRUE(Send(kChannelState, Payload(12, 1)));
    ASSERT_TRUE(Send(kChannelState, Payload(12, 2)));
    ASSERT_TRUE(Send(kChannelState, Payload(12, 3)));
    const std::vector<ReceivedTransportEvent> events = Collect();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].channelId, kChannelState);
    EXPECT_EQ(events[0].bytes, Payload(12, 3));
}

TEST_F(TransportDeliveryTest, SmallReliableMessagesTravelCombined)
{
    m_Pair->ClearSent();
    ASSERT_TRUE(Send(kChannelReliable, Payload(40, 1)));
    ASSERT_TRUE(Send(kChannelReliable, Payload(40, 2)));
    const std::vector<ReceivedTransportEvent> events = Collect();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].bytes, Payload(40, 1));
    EXPECT_EQ(events[1].bytes, Payload(40, 2));
    int combined = 0;
    for (const SentDatagram& datagram : m_Pair->Sent(m_Pair->HostA()))
        for (const auto& message : MessagesOf(datagram, 12))
            if (message.first == kChannelReliable)
            {
                EXPECT_NE(message.second & 0x8000, 0) << "one combined message";
                EXPECT_EQ(message.second & 0x7FFF, 5 + 1 + 40 + 1 + 40);
                ++combined;
            }
    EXPECT_EQ(combined, 1);
}

TEST_F(TransportDeliveryTest, SequencedMessageWaitsForItsPredecessor)
{
    // The first user packet B receives is lost: it carries the first message.
    int drop[2] = {m_Pair->HostB(), 1};
    m_Pair->SetFilter(&DropEveryOtherUserPacketOfB, drop);
    ASSERT_TRUE(Send(kChannelSequenced, Payload(20, 1)));
    m_Pair->Pump(2);
    ASSERT_TRUE(Send(kChannelSequenced, Payload(20, 2)));
    m_Pair->Pump(2);
    EXPECT_EQ(ReceiveOne(m_Pair->Library(), m_Pair->HostB()).type, TransportEventType::NoEvent) << "the second waits";
    const std::vector<ReceivedTransportEvent> events = Collect(200);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].bytes, Payload(20, 1));
    EXPECT_EQ(events[1].bytes, Payload(20, 2));
}

TEST_F(TransportDeliveryTest, DuplicateIsDeliveredOnceAndAcknowledgedAgain)
{
    // A's first packets after the message lose their acknowledgements: A sends the message again.
    int dropAcks[2] = {m_Pair->HostA(), 1000000};
    m_Pair->SetFilter(&DropEveryOtherUserPacketOfB, dropAcks);
    ASSERT_TRUE(Send(kChannelReliable, Payload(30, 4)));
    std::vector<ReceivedTransportEvent> events = Collect(300);
    ASSERT_EQ(events.size(), 1u);
    TransportHost& sender = *m_Pair->Library().FindHost(m_Pair->HostA());
    EXPECT_EQ(sender.GetConnection(m_OnA).sent.count, 1u) << "never acknowledged so far";
    int copies = 0;
    for (const SentDatagram& datagram : m_Pair->Sent(m_Pair->HostA()))
        for (const auto& message : MessagesOf(datagram, 12))
            copies += message.first == kChannelReliable ? 1 : 0;
    EXPECT_GE(copies, 2) << "resent";
    m_Pair->ClearSent();
    m_Pair->SetFilter(nullptr, nullptr);
    events = Collect(300);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(sender.GetConnection(m_OnA).sent.count, 0u) << "acknowledged at last";
}

TEST_F(TransportDeliveryTest, FullWindowHoldsTheThirtyThirdMessage)
{
    int dropAcks[2] = {m_Pair->HostA(), 1000000};
    m_Pair->SetFilter(&DropEveryOtherUserPacketOfB, dropAcks);
    for (int i = 0; i < 33; ++i)
        ASSERT_TRUE(Send(kChannelSequenced, Payload(20, static_cast<uint8_t>(i))));
    std::vector<ReceivedTransportEvent> events = Collect(100);
    TransportHost& sender = *m_Pair->Library().FindHost(m_Pair->HostA());
    EXPECT_EQ(events.size(), 32u);
    EXPECT_EQ(sender.GetConnection(m_OnA).sent.count, 32u);
    EXPECT_NE(sender.GetConnection(m_OnA).pending, nullptr) << "the 33rd waits for a place";
    m_Pair->SetFilter(nullptr, nullptr);
    events = Collect(300);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].bytes, Payload(20, 32));
}

TEST_F(TransportDeliveryTest, SmallBufferKeepsTheMessageForTheNextCall)
{
    ASSERT_TRUE(Send(kChannelUnreliable, Payload(20, 5)));
    m_Pair->Pump(3);
    ReceivedTransportEvent event = ReceiveOne(m_Pair->Library(), m_Pair->HostB(), 10);
    EXPECT_EQ(event.type, TransportEventType::Data);
    EXPECT_EQ(event.receivedSize, 20);
    EXPECT_EQ(event.error, TransportError::MessageTooLarge);
    event = ReceiveOne(m_Pair->Library(), m_Pair->HostB(), 20);
    EXPECT_EQ(event.type, TransportEventType::Data);
    EXPECT_EQ(event.error, TransportError::Ok);
    EXPECT_EQ(event.bytes, Payload(20, 5));
    EXPECT_EQ(ReceiveOne(m_Pair->Library(), m_Pair->HostB()).type, TransportEventType::NoEvent);

    // The same for a part of a combined message and for an assembled one.
    ASSERT_TRUE(Send(kChannelReliable, Payload(30, 1)));
    ASSERT_TRUE(Send(kChannelReliable, Payload(40, 2)));
    ASSERT_TRUE(Send(kChannelFragmented, Payload(900, 3)));
    m_Pair->Pump(5);
    const std::pair<size_t, uint8_t> expected[] = {{30, 1}, {40, 2}, {900, 3}};
    for (const auto& [size, seed] : expected)
    {
        event = ReceiveOne(m_Pair->Library(), m_Pair->HostB(), 25);
        EXPECT_EQ(event.receivedSize, static_cast<int>(size));
        EXPECT_EQ(event.error, TransportError::MessageTooLarge);
        event = ReceiveOne(m_Pair->Library(), m_Pair->HostB(), 1000);
        EXPECT_EQ(event.bytes, Payload(size, seed));
    }
}

TEST_F(TransportDeliveryTest, MalformedTrafficClosesTheConnection)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> messages;
        const char* printed;
    };
    const Case cases[] = {
        {"unknown channel", {9, 0, 4, 0},
         "Warning: Received packet contains message for non-existing channel. Possible hack attack, connection will be closed. Connection "
         "{1}, channel {9}\n"},
        {"length past the end", {kChannelUnreliable, 0, 9, 1, 2},
         "Warning: this packet is not well formed. Possible hack attack, connection will be closed. Connection {1}\n"},
        {"length below the header", {kChannelReliable, 0, 4, 0},
         "Warning: this packet is not well formed. Possible hack attack, connection will be closed. Connection {1}\n"},
        {"bytes left over", {kChannelUnreliable, 0, 4, 7, 1, 2},
         "Warning: this packet is not well formed. Possible hack attack, connection will be closed. Connection {1}\n"},
    };
    for (const Case& c : cases)
    {
        Start(DeliveryTopology());
        ASSERT_EQ(m_OnB, 1);
        LogCapture capture;
        InjectToB(PacketToB(c.messages));
        EXPECT_EQ(capture.printed, c.printed) << c.name;
        ReceivedTransportEvent event;
        for (int i = 0; i < 3 && event.type != TransportEventType::Disconnected; ++i)
            event = ReceiveOne(m_Pair->Library(), m_Pair->HostB());
        EXPECT_EQ(event.type, TransportEventType::Disconnected) << c.name;
        EXPECT_EQ(event.error, TransportError::MalformedMessage) << c.name;
    }
    Start(DeliveryTopology());
    LogCapture capture;
    std::vector<uint8_t> shortAcks = PacketToB({});
    shortAcks.resize(10);
    InjectToB(shortAcks);
    EXPECT_EQ(capture.printed, "Warning: received packet too short to hold regular acks, connection {1} will be closed\n");
}

TEST_F(TransportDeliveryTest, OddAcknowledgementsAndFragmentsAreIgnored)
{
    TransportConnection& connection = HostB().GetConnection(m_OnB);
    LogCapture capture;
    std::vector<uint8_t> packet = PacketToB({});
    WriteU16BE(packet.data() + 6, static_cast<uint16_t>(connection.lastSentReliableId - 600));
    InjectToB(packet);
    EXPECT_NE(capture.printed.find("Warning: Incoming message has out of window acknowledged id; connection {1} ack Id {"), std::string::npos);

    // Fragments of channel 5: header 6 bytes (channel, length, id, index, count), then the bytes.
    const std::vector<uint8_t> badIndex = {kChannelUnreliableFragmented, 0, 8, 1, 3, 2, 0xAA, 0xBB};
    const std::vector<uint8_t> badCount = {kChannelUnreliableFragmented, 0, 8, 2, 0, 200, 0xAA, 0xBB};
    const std::vector<uint8_t> single = {kChannelUnreliableFragmented, 0, 8, 3, 0, 1, 0xCC, 0xDD};
    InjectToB(PacketToB(badIndex));
    InjectToB(PacketToB(badCount));
    InjectToB(PacketToB(single));
    // A combined message whose second part claims more than is left.
    const std::vector<uint8_t> combined = {kChannelUnreliable, 0x80, 9, 2, 0x11, 0x22, 5, 0x33, 0x44};
    InjectToB(PacketToB(combined));
    ReceivedTransportEvent event = ReceiveOne(m_Pair->Library(), m_Pair->HostB());
    ASSERT_EQ(event.type, TransportEventType::Data);
    EXPECT_EQ(event.bytes, (std::vector<uint8_t>{0xCC, 0xDD}));
    event = ReceiveOne(m_Pair->Library(), m_Pair->HostB());
    ASSERT_EQ(event.type, TransportEventType::Data);
    EXPECT_EQ(event.bytes, (std::vector<uint8_t>{0x11, 0x22}));
    EXPECT_EQ(ReceiveOne(m_Pair->Library(), m_Pair->HostB()).type, TransportEventType::NoEvent) << "the rest is discarded";
    EXPECT_EQ(HostB().GetSlot(m_OnB).LoadState(), kSlotConnected);
}

TEST_F(TransportDeliveryTest, ReliableFragmentsAssembleInSendOrderUnreliableOnesGiveWay)
{
    TransportConnection& connection = HostB().GetConnection(m_OnB);
    uint16_t reliableId = connection.lastReceivedReliableId;
    auto reliable = [&reliableId](uint8_t message, uint8_t index, uint8_t count, uint8_t byte) {
        std::vector<uint8_t> bytes = {kChannelFragmented, 0, 9, 0, 0, message, index, count, byte};
        WriteU16BE(bytes.data() + 3, ++reliableId);
        return bytes;
    };
    auto unreliable = [](uint8_t message, uint8_t index, uint8_t count, uint8_t byte) {
        return std::vector<uint8_t>{kChannelUnreliableFragmented, 0, 7, message, index, count, byte};
    };
    // The second message's only fragment comes before the first message's last one.
    InjectToB(PacketToB(reliable(1, 0, 2, 'a')));
    InjectToB(PacketToB(reliable(2, 0, 1, 'c')));
    EXPECT_EQ(ReceiveOne(m_Pair->Library(), m_Pair->HostB()).type, TransportEventType::NoEvent);
    InjectToB(PacketToB(reliable(1, 1, 2, 'b')));
    EXPECT_EQ(ReceiveOne(m_Pair->Library(), m_Pair->HostB()).bytes, (std::vector<uint8_t>{'a', 'b'}));
    EXPECT_EQ(ReceiveOne(m_Pair->Library(), m_Pair->HostB()).bytes, (std::vector<uint8_t>{'c'}));

    // An unreliable channel gives up a message for a newer one; ids wrap from 255 to 1, so after
    // 255 it is 1 that is newer.
    InjectToB(PacketToB(unreliable(255, 0, 2, 'p')));
    InjectToB(PacketToB(unreliable(1, 0, 1, 'q')));
    EXPECT_EQ(ReceiveOne(m_Pair->Library(), m_Pair->HostB()).bytes, (std::vector<uint8_t>{'q'}));
    InjectToB(PacketToB(unreliable(3, 0, 2, 'x')));
    InjectToB(PacketToB(unreliable(2, 0, 1, 'y')));
    InjectToB(PacketToB(unreliable(4, 0, 1, 'z')));
    EXPECT_EQ(ReceiveOne(m_Pair->Library(), m_Pair->HostB()).bytes, (std::vector<uint8_t>{'z'})) << "the older one was dropped";
    EXPECT_EQ(ReceiveOne(m_Pair->Library(), m_Pair->HostB()).type, TransportEventType::NoEvent);
}
