// The peer layer under loss and under garbage: reliable ordered delivery with a tenth of the datagrams
// dropped, and a listening peer hit by random datagrams while a partner keeps calling it.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <random>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Platform/PeerKit/BitStream.h"
#include "Platform/PeerKit/MessageIdentifiers.h"
#include "Platform/PeerKit/Peer.h"
#include "Tests/Networking/PeerKitTestSupport.h"

using namespace PeerKit;
using peerkit_test::LoopbackAddress;
using peerkit_test::PortOf;
using peerkit_test::ReceivedPackets;

namespace
{
constexpr uint8_t kRobustnessMessage = 220;

std::vector<uint8_t> RobustnessMessage(uint32_t sequence)
{
    BitStream message;
    message.Write(kRobustnessMessage);
    message.Write(sequence);
    std::vector<uint8_t> bytes(message.GetData(), message.GetData() + message.GetNumberOfBytesUsed());
    bytes.resize(64, static_cast<uint8_t>(sequence));
    return bytes;
}

uint32_t RobustnessSequence(const Packet& packet)
{
    BitStream stream(packet.data + 1, packet.length - 1, false);
    uint32_t sequence = 0;
    stream.Read(sequence);
    return sequence;
}
} // namespace

TEST(PeerKitRobustness, ReliableOrderedMessagesAllArriveOnceInOrderWithATenthDropped)
{
    Peer server, client;
    ReceivedPackets serverPackets(server), clientPackets(client);
    ASSERT_TRUE(peerkit_test::ConnectPair(server, client, serverPackets, clientPackets));
    server.SetIncomingDropRate(0.1, 7);
    client.SetIncomingDropRate(0.1, 11);
    constexpr uint32_t kCount = 5000;
    const SystemAddress to = LoopbackAddress(PortOf(server));
    for (uint32_t i = 0; i < kCount; ++i)
    {
        const std::vector<uint8_t> bytes = RobustnessMessage(i);
        ASSERT_TRUE(client.Send(bytes.data(), static_cast<uint32_t>(bytes.size()), kPriorityHigh, kReliableOrdered, 0, to, false));
    }
    ASSERT_TRUE(serverPackets.WaitForCount(kRobustnessMessage, kCount, 60000));
    std::vector<uint32_t> sequence;
    for (const Packet* packet : serverPackets.All())
        if (packet->data[0] == kRobustnessMessage)
        {
            EXPECT_EQ(packet->length, 64u);
            sequence.push_back(RobustnessSequence(*packet));
        }
    ASSERT_EQ(sequence.size(), kCount);
    for (uint32_t i = 0; i < kCount; ++i)
        ASSERT_EQ(sequence[i], i);
    // Nothing arrives twice later either.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    serverPackets.Drain();
    EXPECT_EQ(serverPackets.Count(kRobustnessMessage), kCount);
}

namespace
{
int g_RobustnessCalls = 0;
void RobustnessCall(RemoteCallParameters*) { ++g_RobustnessCalls; }
} // namespace

TEST(PeerKitRobustness, RandomDatagramsLeaveTheListeningPeerUpAndItsCallsArriving)
{
    Peer server, client;
    ReceivedPackets serverPackets(server), clientPackets(client);
    ASSERT_TRUE(peerkit_test::ConnectPair(server, client, serverPackets, clientPackets));
    server.RegisterAsRemoteProcedureCall("Keep", &RobustnessCall);

    const int raw = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(raw, 0);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(PortOf(server));
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> length(0, 1500), byte(0, 255);
    std::vector<uint8_t> datagram;
    constexpr int kDatagrams = 10000;
    constexpr int kCalls = 200;
    g_RobustnessCalls = 0;
    int calls = 0;
    for (int i = 0; i < kDatagrams; ++i)
    {
        datagram.resize(static_cast<size_t>(length(random)));
        for (uint8_t& b : datagram)
            b = static_cast<uint8_t>(byte(random));
        sendto(raw, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&target), sizeof(target));
        if (i % (kDatagrams / kCalls) == 0)
        {
            BitStream parameters;
            parameters.Write(static_cast<uint32_t>(i));
            const uint64_t now = GetTime();
            ASSERT_TRUE(client.RPC("Keep", &parameters, kPriorityHigh, kReliableOrdered, 0, LoopbackAddress(PortOf(server)), false, &now));
            ++calls;
        }
        if (i % 500 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    close(raw);
    ASSERT_TRUE(serverPackets.WaitForCount(kMsgRemoteCall, static_cast<size_t>(calls), 20000));
    for (const Packet* packet : serverPackets.All())
        if (peerkit_test::MessageIDOf(*packet) == kMsgRemoteCall)
            EXPECT_EQ(server.HandleRemoteCall(*packet), "");
    EXPECT_EQ(g_RobustnessCalls, calls);
    EXPECT_TRUE(server.IsActive());
    EXPECT_TRUE(server.IsConnected(serverPackets.All()[0]->systemAddress));
    // Only the real partner ever connected.
    EXPECT_EQ(serverPackets.Count(kMsgNewIncomingConnection), 1u);
}
