#include <gtest/gtest.h>

#include "Runtime/Core/Crc32.h"
#include "Runtime/Networking/Transport/PacketFormat.h"
#include "Runtime/Networking/Transport/TransportConfig.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// The checksum's input, laid out by hand from the field list.
uint32_t ExpectedChecksum(const TransportConnectionConfig& config)
{
    std::vector<uint8_t> bytes(config.channels.begin(), config.channels.end());
    auto put16 = [&bytes](uint16_t value) {
        bytes.push_back(static_cast<uint8_t>(value >> 8));
        bytes.push_back(static_cast<uint8_t>(value));
    };
    auto put32 = [&bytes](uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<uint8_t>(value >> shift));
    };
    put16(config.packetSize);
    put16(config.fragmentSize);
    for (uint32_t value : {config.resendTimeout, config.disconnectTimeout, config.connectTimeout, config.minUpdateTimeout,
                           config.pingTimeout, config.reducedPingTimeout, config.relayConnectInterval, config.relayKeepAliveInterval,
                           config.allCostTimeout})
        put32(value);
    bytes.push_back(static_cast<uint8_t>(config.ackWidth));
    bytes.push_back(static_cast<uint8_t>(config.isAcksLong));
    const uint32_t crc = ComputeCrc32(bytes.data(), bytes.size());
    return ((crc & 0xFF) << 24) | ((crc & 0xFF00) << 8) | ((crc >> 8) & 0xFF00) | (crc >> 24);
}
} // namespace

TEST(TransportConfig, QosTableFollowsTheHeaderRule)
{
    for (int type = 0; type <= 8; ++type)
    {
        const QosTypeInfo* info = LookupQosType(type);
        ASSERT_NE(info, nullptr);
        const int expected = 3 + ((info->flags & kQosReliable) ? 2 : 0) + ((info->flags & kQosFragmented) ? 3 : 0) +
                             ((info->flags & (kQosSequenced | kQosStateUpdate)) ? 1 : 0);
        EXPECT_EQ(info->headerSize, expected) << type;
    }
    EXPECT_EQ(LookupQosType(static_cast<int>(QosType::AllCostReliable))->flags, kQosReliable | kQosAllCost);
    LogCapture capture;
    EXPECT_EQ(LookupQosType(9), nullptr);
    EXPECT_EQ(LookupQosType(-1), nullptr);
    EXPECT_EQ(capture.printed, "Error: wrong qos type: {9}\nError: wrong qos type: {-1}\n");
}

TEST(TransportConfig, AddChannelStopsAtTheLimitAndRefusesUnknownTypes)
{
    TransportConnectionConfig config;
    LogCapture capture;
    EXPECT_EQ(config.AddChannel(9), 0);
    EXPECT_TRUE(config.channels.empty()) << "a type without a table row is not added";
    EXPECT_EQ(capture.printed, "Error: wrong qos type: {9}\n");
    for (int i = 0; i < 254; ++i)
        config.AddChannel(static_cast<int>(QosType::Unreliable));
    EXPECT_EQ(config.AddChannel(static_cast<int>(QosType::StateUpdate)), 254);
    EXPECT_TRUE(capture.messages.empty());
    EXPECT_EQ(config.AddChannel(static_cast<int>(QosType::Reliable)), 0);
    EXPECT_EQ(config.channels.size(), 255u);
    EXPECT_EQ(capture.Count("exceeded channel limit, maximum allowed channels is 255"), 1u);
    EXPECT_EQ(config.ackWidth, 0u) << "the refused reliable channel changes nothing";
}

TEST(TransportConfig, PacketSizeBelowTheSmallestMtuIsRefused)
{
    TransportConnectionConfig config;
    LogCapture capture;
    EXPECT_FALSE(config.InitPacketSize(17));
    EXPECT_EQ(config.packetSize, 1500);
    EXPECT_EQ(capture.Count("Packet size {17} is too small, min MTU {18}"), 1u);
    EXPECT_TRUE(config.InitPacketSize(18));
    EXPECT_EQ(config.packetSize, 18);
}

TEST(TransportConfig, AcknowledgementWidthFollowsReliableChannelsAndLongAcks)
{
    struct Case
    {
        const char* name;
        bool longFirst;
        std::vector<QosType> channels;
        bool longAfter;
        uint32_t width;
    };
    const Case cases[] = {
        {"unreliable only", false, {QosType::Unreliable, QosType::StateUpdate, QosType::UnreliableSequenced}, false, 0},
        {"unreliable with long acks", false, {QosType::UnreliableFragmented}, true, 0},
        {"one reliable", false, {QosType::Unreliable, QosType::Reliable}, false, 1},
        {"reliable then long acks", false, {QosType::Reliable}, true, 2},
        {"long acks then reliable", true, {QosType::Unreliable, QosType::AllCostReliable}, false, 2},
    };
    for (const Case& c : cases)
    {
        TransportConnectionConfig config;
        if (c.longFirst)
            config.InitIsAcksLong(true);
        for (QosType type : c.channels)
            config.AddChannel(static_cast<int>(type));
        if (c.longAfter)
            config.InitIsAcksLong(true);
        EXPECT_EQ(config.ackWidth, c.width) << c.name;
    }
}

TEST(TransportConfig, ChecksumCoversTheChannelsAndTimingsOnly)
{
    TransportConnectionConfig a;
    a.AddChannel(static_cast<int>(QosType::Reliable));
    a.AddChannel(static_cast<int>(QosType::Unreliable));
    a.InitPacketSize(1400);
    a.InitPingTimeout(250);
    EXPECT_EQ(ComputeChannelConfigChecksum(a), ExpectedChecksum(a));

    TransportConnectionConfig b = a;
    b.InitAckDelay(99);
    b.InitNetworkDropThreshold(50);
    b.InitMaxCombinedReliableMessageCount(3);
    b.InitMaxSentMessageQueueSize(7);
    EXPECT_EQ(ComputeChannelConfigChecksum(a), ComputeChannelConfigChecksum(b));

    TransportConnectionConfig swapped;
    swapped.AddChannel(static_cast<int>(QosType::Unreliable));
    swapped.AddChannel(static_cast<int>(QosType::Reliable));
    swapped.InitPacketSize(1400);
    swapped.InitPingTimeout(250);
    EXPECT_NE(ComputeChannelConfigChecksum(a), ComputeChannelConfigChecksum(swapped));

    TransportConnectionConfig otherTimeout = a;
    otherTimeout.relayKeepAliveInterval = 5001;
    EXPECT_NE(ComputeChannelConfigChecksum(a), ComputeChannelConfigChecksum(otherTimeout));
}

TEST(TransportConfig, TopologyCompilesSlotsChannelsAndTimerRange)
{
    TransportHostTopology topology;
    topology.maxDefaultConnections = 8;
    topology.defaultConfig.AddChannel(static_cast<int>(QosType::Reliable));
    topology.defaultConfig.AddChannel(static_cast<int>(QosType::Unreliable));
    CompiledHostTopology compiled;
    ASSERT_TRUE(CompileHostTopology(topology, compiled));
    EXPECT_EQ(compiled.totalSlots, 9u);
    EXPECT_EQ(compiled.totalChannels, 18u);
    EXPECT_EQ(compiled.configs[0].largestTimeout, 5010u);
    EXPECT_EQ(compiled.largestTimeout, 5010u);
    EXPECT_EQ(compiled.largestPacketSize, 1500);
    EXPECT_EQ(compiled.smallestMinUpdateTimeout, 10u);

    TransportConnectionConfig special;
    special.AddChannel(static_cast<int>(QosType::StateUpdate));
    special.InitPacketSize(1800);
    special.InitMinUpdateTimeout(0);
    special.InitDisconnectTimeout(9000);
    EXPECT_EQ(topology.AddSpecialConnectionConfigWrapper(special), 1);
    EXPECT_EQ(topology.AddSpecialConnectionConfigWrapper(topology.defaultConfig), 2);
    ASSERT_TRUE(CompileHostTopology(topology, compiled));
    EXPECT_EQ(compiled.totalSlots, 11u);
    EXPECT_EQ(compiled.totalChannels, 18u + 1u + 2u);
    EXPECT_EQ(compiled.largestPacketSize, 1800);
    EXPECT_EQ(compiled.smallestMinUpdateTimeout, 1u) << "a zero update time-out still gives the timers a unit";
    EXPECT_EQ(compiled.largestTimeout, 9000u);
    EXPECT_EQ(&compiled.ConfigForSlot(1), &compiled.configs[1]);
    EXPECT_EQ(&compiled.ConfigForSlot(2), &compiled.configs[2]);
    EXPECT_EQ(&compiled.ConfigForSlot(3), &compiled.configs[0]);
    EXPECT_EQ(&compiled.ConfigForSlot(0), &compiled.configs[0]);
}

TEST(TransportConfig, SpecialConfigurationsStopWhereConnectionIdsEnd)
{
    TransportHostTopology topology;
    topology.maxDefaultConnections = 65533;
    LogCapture capture;
    EXPECT_EQ(topology.AddSpecialConnectionConfigWrapper(topology.defaultConfig), 1);
    EXPECT_EQ(topology.AddSpecialConnectionConfigWrapper(topology.defaultConfig), 2);
    EXPECT_TRUE(capture.messages.empty());
    EXPECT_EQ(topology.AddSpecialConnectionConfigWrapper(topology.defaultConfig), 2);
    EXPECT_EQ(capture.Count("exceeded special config limit, maximum allowed channels is 65535"), 1u);
    CompiledHostTopology compiled;
    ASSERT_TRUE(CompileHostTopology(topology, compiled));
    EXPECT_EQ(compiled.totalSlots, 65536u) << "the last connection id is 65535";
}

TEST(TransportPacketFormat, SystemPacketsAreLaidOutByteForByte)
{
    uint8_t packet[64] = {};
    SystemHeader header;
    header.packetId = 0x0102;
    header.session = 0x0305;
    header.senderConnectionId = 7;
    header.receiverConnectionId = 0x0A0B;
    ConnectRequestRelayFields relay{0x1122, 0x3344, 0x0807060504030201ull};
    ASSERT_EQ(WriteConnectRequest(packet, header, 0xDEADBEEF, &relay), kRelayedConnectRequestSize);
    const uint8_t expectedRequest[] = {0, 0, 2, 1, 2, 3, 5, 0, 7, 0x0A, 0x0B, 0, 1, 0, 1, 0xDE, 0xAD, 0xBE, 0xEF, 0x11, 0x22, 0x33, 0x44,
                                       1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(std::vector<uint8_t>(packet, packet + kRelayedConnectRequestSize),
              std::vector<uint8_t>(std::begin(expectedRequest), std::end(expectedRequest)));

    ASSERT_EQ(WriteDisconnectPacket(packet, 0x0305, 7, 9, 10), kDisconnectPacketSize);
    const uint8_t expectedDisconnect[] = {0, 0, 3, 0, 0, 3, 5, 0, 7, 0, 9, 1, 0, 1, 0, 10};
    EXPECT_EQ(std::vector<uint8_t>(packet, packet + kDisconnectPacketSize),
              std::vector<uint8_t>(std::begin(expectedDisconnect), std::end(expectedDisconnect)));

    PingFields ping{0x01020304, 0x05060708, 0x090A0B0C, 3, 6, 0xA1B3};
    ASSERT_EQ(WritePingPacket(packet, header, ping), kPingPacketSize);
    EXPECT_EQ(packet[2], kSystemPing);
    EXPECT_EQ(packet[25], 0xB3) << "the echoed session goes in LE order";
    EXPECT_EQ(packet[26], 0xA1);
    const PingFields read = ReadPingFields(packet);
    EXPECT_EQ(read.sendTime, ping.sendTime);
    EXPECT_EQ(read.echoTime, ping.echoTime);
    EXPECT_EQ(read.holdTime, ping.holdTime);
    EXPECT_EQ(read.lossPercent, 6);
    EXPECT_EQ(read.echoSession, 0xA1B3);

    ASSERT_EQ(WriteRelayConnectRequest(packet, 0x0807060504030201ull, 0x1112131415161718ull, 0x2122, 0x3132), kRelayConnectRequestSize);
    const uint8_t expectedRelay[] = {0, 0, 5, 0, 1, 1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 0x18, 0x17, 0x16, 0x15, 0x14, 0x13, 0x12, 0x11,
                                     0x21, 0x22, 0x31, 0x32};
    EXPECT_EQ(std::vector<uint8_t>(packet, packet + kRelayConnectRequestSize),
              std::vector<uint8_t>(std::begin(expectedRelay), std::end(expectedRelay)));
}
