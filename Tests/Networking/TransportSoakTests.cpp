// Two hosts on loopback with the real worker thread, losing a tenth of their datagrams and doubling
// a few: every reliable message still arrives exactly once, the sequenced ones in order.
#include <array>

#include <gtest/gtest.h>

#include "Runtime/Networking/Transport/PacketFormat.h"
#include "Runtime/Networking/Transport/TransportHost.h"
#include "Runtime/Networking/Transport/TransportRandom.h"
#include "Tests/Networking/TransportTestSupport.h"

namespace
{
constexpr int kSoakMessages = 5000;
constexpr int kSoakChannels = 4;
const QosType kSoakTypes[kSoakChannels] = {QosType::Reliable, QosType::ReliableSequenced, QosType::ReliableFragmented,
                                           QosType::AllCostReliable};

// Runs on the worker thread only.
int SoakLoss(void* user, int, const uint8_t*, size_t)
{
    XorShiftRandom& random = *static_cast<XorShiftRandom*>(user);
    const uint32_t draw = random.Next() % 100;
    return draw < 10 ? 0 : draw < 12 ? 2 : 1;
}

std::vector<uint8_t> SoakMessage(int channel, int index)
{
    std::vector<uint8_t> bytes(channel == 2 ? 300 : 16 + index % 24, static_cast<uint8_t>(index));
    bytes[0] = static_cast<uint8_t>(channel);
    WriteU32BE(bytes.data() + 1, static_cast<uint32_t>(index));
    return bytes;
}
} // namespace

TEST(TransportSoak, EveryReliableMessageArrivesOnceThroughLoss)
{
    TransportHostTopology topology = MakeTopology(kSoakChannels, {kSoakTypes[0], kSoakTypes[1], kSoakTypes[2], kSoakTypes[3]}, true);
    TransportConnectionConfig& config = topology.defaultConfig;
    config.InitFragmentSize(100);
    config.InitAckDelay(5);
    // Loss is the test's own: the send interval does not have to give way to it.
    config.InitNetworkDropThreshold(100);
    config.InitOverflowDropThreshold(100);
    config.InitDisconnectTimeout(10000);
    // One host connects to the other once per channel.
    topology.InitMaxConnectionsPerSource(kSoakChannels);
    TransportPair pair(topology, topology, true);
    XorShiftRandom random;
    random.Seed(20240611);

    // One connection per channel, each with its own window.
    std::array<int, kSoakChannels> onA{};
    TransportError error = TransportError::Ok;
    for (int channel = 0; channel < kSoakChannels; ++channel)
        onA[channel] = pair.Library().Connect(pair.HostA(), "127.0.0.1", pair.PortB(), 0, error);
    int connected = 0;
    for (int step = 0; step < 20000 && connected < 2 * kSoakChannels; ++step)
    {
        for (int host : {pair.HostA(), pair.HostB()})
            for (ReceivedTransportEvent event; (event = ReceiveOne(pair.Library(), host)).type != TransportEventType::NoEvent;)
                connected += event.type == TransportEventType::Connected ? 1 : 0;
        pair.Library().FindHost(pair.HostB())->WaitForEvent(2);
    }
    ASSERT_EQ(connected, 2 * kSoakChannels);
    pair.SetFilter(&SoakLoss, &random);

    std::array<int, kSoakChannels> sent{};
    std::array<int, kSoakChannels> delivered{};
    std::array<std::vector<int>, kSoakChannels> received;
    std::array<int, kSoakChannels> lastSequenced{};
    lastSequenced.fill(-1);
    int arrived = 0;
    int duplicates = 0;
    int outOfOrder = 0;
    for (auto& counts : received)
        counts.assign(kSoakMessages, 0);
    for (int step = 0; step < 400000 && arrived < kSoakChannels * kSoakMessages; ++step)
    {
        for (int channel = 0; channel < kSoakChannels; ++channel)
        {
            // Within the queue's 1024 places, so that no send is refused for room.
            while (sent[channel] < kSoakMessages && sent[channel] - delivered[channel] < 300)
            {
                const std::vector<uint8_t> message = SoakMessage(channel, sent[channel]);
                ASSERT_TRUE(pair.Library().Send(pair.HostA(), onA[channel], channel, message.data(), static_cast<int>(message.size()), error))
                    << static_cast<int>(error);
                ++sent[channel];
            }
        }
        bool any = false;
        for (ReceivedTransportEvent event; (event = ReceiveOne(pair.Library(), pair.HostB())).type != TransportEventType::NoEvent;)
        {
            ASSERT_EQ(event.type, TransportEventType::Data);
            ASSERT_GE(event.bytes.size(), 5u);
            const int channel = event.channelId;
            const int index = static_cast<int>(ReadU32BE(event.bytes.data() + 1));
            ASSERT_EQ(event.bytes, SoakMessage(channel, index));
            any = true;
            if (received[channel][index]++ > 0)
            {
                ++duplicates;
            }
            else
            {
                ++arrived;
                ++delivered[channel];
            }
            if (kSoakTypes[channel] == QosType::ReliableSequenced)
            {
                outOfOrder += index != lastSequenced[channel] + 1 ? 1 : 0;
                lastSequenced[channel] = index;
            }
        }
        while (ReceiveOne(pair.Library(), pair.HostA()).type != TransportEventType::NoEvent)
        {
        }
        if (!any)
            pair.Library().FindHost(pair.HostB())->WaitForEvent(2);
    }
    EXPECT_EQ(arrived, kSoakChannels * kSoakMessages);
    EXPECT_EQ(duplicates, 0);
    EXPECT_EQ(outOfOrder, 0);
}
