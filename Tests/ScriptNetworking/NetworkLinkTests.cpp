// The links' building blocks: channel batching against a recording transport send, the connection's
// dispatch of received blocks and its player slots, the handler table, and the connection table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Scripts/Engine/NetworkTransport.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Networking/ChannelBatcher.h"
#include "Scripts/Networking/ConnectionTable.h"
#include "Scripts/Networking/NetworkClock.h"
#include "Scripts/Networking/NetworkLogLevel.h"
#include "Scripts/Networking/NetworkPeerConnection.h"
#include "Scripts/Networking/NetworkPayloads.h"
#include "Tests/Support/LogCapture.h"

namespace
{
namespace qnet = QuarnEngine::Networking;
using scripting::MakeRef;
using scripting::Ref;

// What the batchers handed to the transport; refuseWith non-zero makes every send fail with it.
struct LinkSendRecord
{
    // Accepted sends only, in the order they were made: a refused send leaves no entry, so the
    // vector shows exactly what would have gone out.
    std::vector<int32_t> lengths;
    uint8_t refuseWith = 0;
    int offered = 0; // sends offered to a test's own transport
};
LinkSendRecord g_LinkSends;
// The time LinkClock reports. SetUp does not reset it, so tests move it by a step and do not rely
// on its absolute value.
float g_LinkNow = 100.0f;

// Stands in for the transport. It writes the error code on both paths, and a refusal returns
// before the length is noted.
bool RecordLinkSend(int32_t, int32_t, uint8_t, const Ref<scripting::Array<uint8_t>>&, int32_t length, uint8_t& error)
{
    if (g_LinkSends.refuseWith != 0)
    {
        error = g_LinkSends.refuseWith;
        return false;
    }
    error = 0;
    g_LinkSends.lengths.push_back(length);
    return true;
}

float LinkClock() { return g_LinkNow; }

class NetworkLinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The record is a global and outlives each fixture, so lengths and a refusal code from the
        // previous test must be dropped here.
        g_LinkSends = LinkSendRecord();
        qnet::SetBatcherTransportSend(&RecordLinkSend);
        qnet::SetNetworkClockSource(&LinkClock);
    }
    void TearDown() override
    {
        // Both hooks belong to the process and not to a batcher, so a later test would still run
        // on the recorder and the fake clock if they stayed set.
        qnet::SetBatcherTransportSend(nullptr);
        qnet::SetNetworkClockSource(nullptr);
    }
    // Sends size bytes of one filler value; the tests look at packet lengths and at what SendBytes
    // returns, so the content does not matter.
    static bool SendSized(qnet::ChannelBatcher& batcher, int32_t size)
    {
        std::vector<uint8_t> bytes(static_cast<size_t>(size), 0x42);
        return batcher.SendBytes(bytes.data(), size);
    }
};

// Builds one message as it stands in a received block: payload size, then kind, both 16 bits with
// the low byte first, then the payload. The size leaves out the four header bytes, so Frame(40,
// {1, 2}) is 02 00 28 00 01 02.
std::vector<uint8_t> Frame(int16_t type, const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> frame = {static_cast<uint8_t>(payload.size() & 0xFF), static_cast<uint8_t>(payload.size() >> 8),
                                  static_cast<uint8_t>(type & 0xFF), static_cast<uint8_t>(static_cast<uint16_t>(type) >> 8)};
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

Ref<qnet::NetworkDataReader> BlockReader(const std::vector<uint8_t>& block)
{
    Ref<qnet::NetworkBytes> bytes = qnet::NetworkBytes::New(static_cast<int32_t>(block.size()));
    // An empty vector may return a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!block.empty())
        std::memcpy(bytes->Data(), block.data(), block.size());
    return MakeRef<qnet::NetworkDataReader>(bytes);
}
} // namespace

// Follows one batcher from start to end, so each step depends on the bytes the earlier ones left
// in the current packet.
TEST_F(NetworkLinkTest, BatchingBySizeAndDelay)
{
    Ref<qnet::ChannelBatcher> batcher = MakeRef<qnet::ChannelBatcher>(0, 1, 1500, 0, false);
    // The usable size is 100 below the 1500 passed in, and the limits below are measured against
    // 1400.
    EXPECT_EQ(batcher->MaxPacketSize(), 1400);
    // 1401 bytes go alone; 1390 buffered bytes do not take 10 more (not below 1400).
    EXPECT_TRUE(SendSized(*batcher, 1401));
    EXPECT_EQ(g_LinkSends.lengths, std::vector<int32_t>({1401}));
    EXPECT_TRUE(SendSized(*batcher, 1390));
    EXPECT_EQ(g_LinkSends.lengths.size(), 1u);
    EXPECT_TRUE(SendSized(*batcher, 10));
    EXPECT_EQ(g_LinkSends.lengths, std::vector<int32_t>({1401, 1390}));
    // 1390 + 10 is 1400, which no longer fits, so the full packet went out and the 10 bytes opened
    // a new one at position 0.
    EXPECT_EQ(batcher->CurrentPacket().position, 10);
    // A message sent alone hands over what waits first, so it does not overtake it.
    EXPECT_TRUE(SendSized(*batcher, 1500));
    EXPECT_EQ(g_LinkSends.lengths, std::vector<int32_t>({1401, 1390, 10, 1500}));
    // The periodic check sends a waiting packet once the delay since the last flush has passed.
    EXPECT_TRUE(SendSized(*batcher, 20));
    // The clock has stood at one value since the start, yet this check sends: the packets pushed
    // out by size did not restart the delay. The check itself does, which is why the 30 bytes
    // below stay until the clock moves.
    batcher->CheckFlush();
    EXPECT_EQ(g_LinkSends.lengths.back(), 20);
    EXPECT_TRUE(SendSized(*batcher, 30));
    batcher->CheckFlush();
    EXPECT_EQ(g_LinkSends.lengths.back(), 20);
    g_LinkNow += 0.02f;
    batcher->CheckFlush();
    EXPECT_EQ(g_LinkSends.lengths.back(), 30);
    // A maximum delay of 0 hands every message over at once.
    batcher->SetMaxDelay(0.0f);
    // No CheckFlush follows: the 7 bytes have to leave within the send call itself.
    EXPECT_TRUE(SendSized(*batcher, 7));
    EXPECT_EQ(g_LinkSends.lengths.back(), 7);
}

TEST_F(NetworkLinkTest, ReliableBatcherQueuesRefusedPacketsUpToSixteen)
{
    // The shared count covers every batcher in the process, so the test compares against the value
    // it found and not against zero.
    const int32_t sharedBefore = qnet::ChannelBatcher::SharedPendingCount();
    Ref<qnet::ChannelBatcher> batcher = MakeRef<qnet::ChannelBatcher>(0, 1, 1500, 0, true);
    g_LinkSends.refuseWith = static_cast<uint8_t>(qnet::TransportError::OutOfResources);
    // This message only fills the current packet, so the transport is not asked yet. Each later
    // one finds 1000 + 1000 over the limit and pushes the packet before it to the transport, which
    // refuses it into the queue. After 16 more, 16 packets are queued and a seventeenth is still
    // being filled.
    EXPECT_TRUE(SendSized(*batcher, 1000));
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(SendSized(*batcher, 1000)) << i;
    EXPECT_EQ(batcher->PendingCount(), 16u);
    EXPECT_EQ(qnet::ChannelBatcher::SharedPendingCount(), sharedBefore + 16);
    {
        LogCapture capture;
        // This message would need a seventeenth place in the queue. Both attempts fail, but the
        // error is logged for the first one only, so a blocked channel does not flood the log.
        EXPECT_FALSE(SendSized(*batcher, 1000));
        EXPECT_FALSE(SendSized(*batcher, 1000));
        size_t errors = 0;
        for (const std::string& message : capture.messages)
            errors += message.find("pending queue full") != std::string::npos ? 1 : 0;
        EXPECT_EQ(errors, 1u);
        EXPECT_TRUE(batcher->IsBlocked());
    }
    // The transport takes one queued packet: 15 left, and a message that needs a new packet fits.
    g_LinkSends.refuseWith = 0;
    // A lambda passed as a plain function pointer cannot capture, so its counter lives in the
    // global record. It accepts the first packet and refuses the rest, which ends the flush after
    // one.
    qnet::SetBatcherTransportSend([](int32_t, int32_t, uint8_t, const Ref<scripting::Array<uint8_t>>&, int32_t length, uint8_t& error) {
        if (g_LinkSends.offered++ == 0)
        {
            error = 0;
            g_LinkSends.lengths.push_back(length);
            return true;
        }
        error = static_cast<uint8_t>(qnet::TransportError::OutOfResources);
        return false;
    });
    // Running out of transport resources again is not a failure of the flush: it returns true with
    // packets still queued.
    EXPECT_TRUE(batcher->FlushPending());
    EXPECT_EQ(batcher->PendingCount(), 15u);
    // The current packet still holds 1000 bytes from before the block, so this message pushes it
    // into the place just freed: 15 + 1 = 16.
    EXPECT_TRUE(SendSized(*batcher, 1000));
    EXPECT_EQ(batcher->PendingCount(), 16u);
    // Draining: the warning comes when the queue falls to 7.
    qnet::SetBatcherTransportSend(&RecordLinkSend);
    {
        LogCapture capture;
        // The queue runs from 16 to 0 in one call and passes 7 once, so exactly one warning is
        // expected.
        EXPECT_TRUE(batcher->FlushPending());
        size_t warnings = 0;
        for (const std::string& message : capture.messages)
            warnings += message.find("drained to 7") != std::string::npos ? 1 : 0;
        EXPECT_EQ(warnings, 1u);
    }
    EXPECT_EQ(batcher->PendingCount(), 0u);
    EXPECT_FALSE(batcher->IsBlocked());
    // Disposing a batcher with queued packets gives its share of the pending count back.
    g_LinkSends.refuseWith = static_cast<uint8_t>(qnet::TransportError::OutOfResources);
    // The flush emptied the queue but not the current packet, which still holds 1000 bytes. So the
    // first of these sends already queues a packet, and four sends give four.
    for (int i = 0; i < 4; ++i)
        SendSized(*batcher, 1000);
    EXPECT_EQ(qnet::ChannelBatcher::SharedPendingCount(), sharedBefore + 4);
    batcher->Dispose();
    EXPECT_EQ(qnet::ChannelBatcher::SharedPendingCount(), sharedBefore);
    // Packets go back to the free list of their own size.
    EXPECT_GT(qnet::ChannelBatcher::FreePacketCount(1400), 0u);
    // The free lists are shared too: this holds as long as no test in the same process has
    // released packets of 400 bytes.
    EXPECT_EQ(qnet::ChannelBatcher::FreePacketCount(400), 0u);
}

// Pins the numeric codes themselves, so renumbering the QoS values shows up here even if the names
// stay the same.
TEST_F(NetworkLinkTest, ReliableQosCodes)
{
    for (int32_t code : {3, 4, 5, 7, 8})
        EXPECT_TRUE(qnet::NetworkPeerConnection::IsReliableQos(code)) << code;
    for (int32_t code : {0, 1, 2, 6, 9})
        EXPECT_FALSE(qnet::NetworkPeerConnection::IsReliableQos(code)) << code;
}

TEST_F(NetworkLinkTest, DispatchStopsAtAnUnregisteredKindOrAMalformedFrame)
{
    Ref<qnet::MessageHandlerTable> table = MakeRef<qnet::MessageHandlerTable>();
    std::vector<int16_t> seen;
    // Only a one-byte payload sets off the read past the end, as ReadUInt32 wants four bytes; the
    // two-byte and empty payloads used elsewhere in this test just get noted.
    table->RegisterIfAbsent(40, qnet::MessageHandler::FromFunction([&seen](Ref<qnet::NetworkMessage> message) {
        seen.push_back(message->kind);
        // A payload read past its end ends the block.
        if (message->reader->Remaining() == 1)
            message->reader->ReadUInt32();
    }));
    Ref<qnet::NetworkPeerConnection> connection = MakeRef<qnet::NetworkPeerConnection>();
    connection->connectionId = 7;

    // Three frames in a row, 6 + 5 + 4 = 15 bytes: kind 40, the unregistered kind 41, then kind 40
    // again. The last would be handled if dispatch skipped over the unknown one.
    std::vector<uint8_t> block = Frame(40, {1, 2});
    const std::vector<uint8_t> unknown = Frame(41, {3});
    block.insert(block.end(), unknown.begin(), unknown.end());
    const std::vector<uint8_t> third = Frame(40, {});
    block.insert(block.end(), third.begin(), third.end());
    {
        LogCapture capture;
        connection->DispatchMessages(table->AllHandlers(), BlockReader(block), static_cast<int32_t>(block.size()), 0);
        EXPECT_EQ(seen, std::vector<int16_t>({40}));
        ASSERT_EQ(capture.messages.size(), 1u);
        EXPECT_NE(capture.messages[0].find("41"), std::string::npos);
        EXPECT_NE(capture.messages[0].find("connection 7"), std::string::npos);
    }
    // Each row breaks at a different point: three of four header bytes, a size of 9 with one byte
    // behind it, and a valid frame whose handler reads too far. Only the last reaches the handler,
    // and each logs one message.
    const struct
    {
        const char* name;
        std::vector<uint8_t> block;
        size_t dispatched;
    } malformed[] = {
        {"header cut short", {0x02, 0x00, 40}, 0},
        {"payload past the block", {0x09, 0x00, 40, 0x00, 1}, 0},
        {"handler reads past its payload", Frame(40, {9}), 1},
    };
    for (const auto& entry : malformed)
    {
        // The handler holds a reference to this vector, so it is emptied before each row to count
        // that row's calls alone.
        seen.clear();
        LogCapture capture;
        connection->DispatchMessages(table->AllHandlers(), BlockReader(entry.block), static_cast<int32_t>(entry.block.size()), 0);
        EXPECT_EQ(seen.size(), entry.dispatched) << entry.name;
        EXPECT_EQ(capture.messages.size(), 1u) << entry.name;
    }
    // A block that exactly fills the received size ends without reading beyond it.
    seen.clear();
    std::vector<uint8_t> two = Frame(40, {1, 2});
    two.insert(two.end(), third.begin(), third.end());
    // The reader is kept in a variable so its position can be checked afterwards: 6 + 4 = 10 bytes
    // read, with no attempt at a third header.
    Ref<qnet::NetworkDataReader> reader = BlockReader(two);
    connection->DispatchMessages(table->AllHandlers(), reader, static_cast<int32_t>(two.size()), 0);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(reader->Position(), two.size());
}

TEST_F(NetworkLinkTest, HandlerRegistrationAndPlayerSlots)
{
    Ref<qnet::MessageHandlerTable> table = MakeRef<qnet::MessageHandlerTable>();
    int first = 0, second = 0;
    Ref<qnet::MessageHandler> one = qnet::MessageHandler::FromFunction([&first](Ref<qnet::NetworkMessage>) { ++first; });
    Ref<qnet::MessageHandler> two = qnet::MessageHandler::FromFunction([&second](Ref<qnet::NetworkMessage>) { ++second; });
    {
        LogCapture capture;
        // Register refuses kind 5 with one logged message and leaves the table unchanged, while
        // RegisterIfAbsent accepts the same kind below.
        table->Register(5, one);
        EXPECT_EQ(table->Find(5), nullptr);
        EXPECT_EQ(capture.messages.size(), 1u);
    }
    table->RegisterIfAbsent(5, one);
    // The kind is taken by now, so this call changes nothing and the first handler keeps running.
    table->RegisterIfAbsent(5, two);
    EXPECT_TRUE(table->InvokeEmpty(5, nullptr));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    table->Register(32, one);
    // For kind 32 Register accepts the handler, and a second call replaces the first instead of
    // adding to it.
    table->Register(32, two);
    EXPECT_TRUE(table->InvokeEmpty(32, nullptr));
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(table->InvokeEmpty(33, nullptr));

    Ref<qnet::NetworkPeerConnection> connection = MakeRef<qnet::NetworkPeerConnection>();
    Ref<qnet::LocalPlayerSlot> slot = MakeRef<qnet::LocalPlayerSlot>();
    slot->slotId = 3;
    connection->SetPlayerSlot(slot);
    // The slot id is the index into the list, so storing id 3 grows it to four entries. The gap is
    // filled with placeholders whose id is -1, not with null.
    ASSERT_EQ(connection->PlayerSlots().size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(connection->PlayerSlots()[static_cast<size_t>(i)]->slotId, -1);
    Ref<qnet::LocalPlayerSlot> found;
    EXPECT_TRUE(connection->TryGetPlayerSlot(3, found));
    EXPECT_EQ(found, slot);
    // A failed lookup also clears the out parameter, which still held the slot found just before.
    EXPECT_FALSE(connection->TryGetPlayerSlot(-1, found));
    EXPECT_EQ(found, nullptr);
    {
        LogCapture capture;
        // Id 9 is beyond the four entries: it is logged and the list stays as it was.
        connection->ClearPlayerSlot(9);
        EXPECT_EQ(capture.messages.size(), 1u);
    }
    connection->ClearPlayerSlot(3);
    EXPECT_FALSE(connection->TryGetPlayerSlot(3, found));

    // No channels before Initialize: every send fails with the warning; a disconnect without a
    // host clears the address and the ready flag and makes no transport call.
    EXPECT_FALSE(connection->Send(40, MakeRef<qnet::BlankPayload>()));
    connection->address = "127.0.0.1";
    connection->isReady = true;
    connection->Disconnect();
    EXPECT_TRUE(connection->address.empty());
    EXPECT_FALSE(connection->isReady);
    EXPECT_TRUE(g_LinkSends.lengths.empty());
}

TEST_F(NetworkLinkTest, ConnectionChannelsFollowTheTopology)
{
    Ref<qnet::ConnectionConfig> config = MakeRef<qnet::ConnectionConfig>();
    config->AddChannel(qnet::QosType::AllCostReliable);
    config->AddChannel(qnet::QosType::Unreliable);
    Ref<qnet::NetworkPeerConnection> connection = MakeRef<qnet::NetworkPeerConnection>();
    // One channel is built per configured entry, in the order they were added, and each takes its
    // reliability from its QoS type.
    connection->Initialize("127.0.0.1", 2, 3, MakeRef<qnet::HostTopology>(config, 4));
    ASSERT_EQ(connection->ChannelCount(), 2);
    EXPECT_TRUE(connection->Channel(0)->IsReliable());
    EXPECT_FALSE(connection->Channel(1)->IsReliable());
    // Without a zero delay the small message would wait in its packet and the recorder would stay
    // empty.
    connection->SetChannelMaxDelay(0.0f);
    Ref<qnet::NumberPayload> number = MakeRef<qnet::NumberPayload>(7);
    EXPECT_TRUE(connection->Send(44, number));
    // Four header bytes, size and kind, plus one byte for the number 7.
    EXPECT_EQ(g_LinkSends.lengths, std::vector<int32_t>({5}));
    {
        LogCapture capture;
        // Two channels have the indices 0 and 1, so 2 is the first invalid one.
        EXPECT_FALSE(connection->SendBytes(nullptr, 0, 2));
        EXPECT_EQ(capture.messages.size(), 1u);
    }
    connection->Dispose();
    // Dispose drops the channels, so the same Send that worked above now fails.
    EXPECT_EQ(connection->ChannelCount(), 0);
    EXPECT_FALSE(connection->Send(44, number));
}

TEST_F(NetworkLinkTest, ConnectionTableIds)
{
    Ref<qnet::ConnectionTable> table = MakeRef<qnet::ConnectionTable>();
    Ref<qnet::NetworkPeerConnection> c = MakeRef<qnet::NetworkPeerConnection>();
    Ref<qnet::NetworkPeerConnection> d = MakeRef<qnet::NetworkPeerConnection>();
    EXPECT_EQ(table->Add(5, c), 5);
    // The table is indexed by id: adding at 5 makes six places, and Count includes the five empty
    // ones.
    EXPECT_EQ(table->Count(), 6);
    {
        LogCapture capture;
        // An empty place inside the range is an ordinary answer and is not logged. Get past the
        // end is logged, while Peek stays silent for the same id.
        EXPECT_EQ(table->Get(3), nullptr);
        EXPECT_TRUE(capture.messages.empty());
        // A taken id is refused and the first connection keeps its place.
        EXPECT_EQ(table->Add(5, d), -1);
        EXPECT_EQ(table->Get(5), c);
        EXPECT_EQ(table->Get(6), nullptr);
        EXPECT_EQ(capture.messages.size(), 2u);
        EXPECT_EQ(table->Peek(6), nullptr);
        EXPECT_EQ(table->Add(-3, d), -1);
        EXPECT_EQ(capture.messages.size(), 3u);
    }
    // With no loopback connection added yet, removing -1 must not move the loopback index.
    table->Remove(-1);
    EXPECT_EQ(table->LoopbackIndex(), 0);
    // Loopback ids count down from -1, and the table writes the id into the connection itself.
    EXPECT_EQ(table->AddLoopback(c), -1);
    EXPECT_EQ(c->connectionId, -1);
    EXPECT_EQ(table->AddLoopback(d), -2);
    table->Remove(-1);
    EXPECT_EQ(table->Get(-2), d);
    EXPECT_EQ(table->Get(-1), nullptr);
    // Removing -1 does not renumber the rest: the second connection keeps -2, and the index stays
    // at the lowest id in use.
    EXPECT_EQ(table->LoopbackIndex(), -2);
}

TEST(NetworkClock, ReadsTheEngineTimeUnlessReplaced)
{
    qnet::SetNetworkClockSource(nullptr);
    // An exact comparison of two reads works because the engine time stays the same within a
    // frame.
    EXPECT_EQ(qnet::NetworkTimeNow(), QuarnEngine::Time::get_time());
    qnet::SetNetworkClockSource([] { return 42.5f; });
    EXPECT_EQ(qnet::NetworkTimeNow(), 42.5f);
    // This test has no fixture to restore the clock, so it puts the engine time back itself.
    qnet::SetNetworkClockSource(nullptr);
}
