// Soak: a client link and a raw host on loopback with a lossy relay of the test's own between them
// (a seeded 10 % of datagrams dropped, a few doubled), 5000 framed messages on the reliable channel
// each way on a sequenced reliable channel. Every message is dispatched once and in order; messages the batcher refuses are offered
// again, so none is lost.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "LossyRelayTestSupport.h"
#include "Runtime/Networking/Transport/TransportLibrary.h"
#include "Scripts/Engine/NetworkTransport.h"
#include "Scripts/Networking/NetworkClientLink.h"
#include "Scripts/Networking/NetworkClock.h"

namespace
{
namespace qnet = QuarnEngine::Networking;
using scripting::MakeRef;
using scripting::Ref;

constexpr int kSoakMessages = 5000;
constexpr int16_t kSoakKind = 60;
// The soak takes about ten seconds of the wall clock on a quiet machine, sanitized or not; the limit
// leaves room for a busy one.
constexpr std::chrono::seconds kSoakWait{240};

// Seconds since the soak began: a float count since the machine started would lose the batcher's
// hundredths of a second on a machine that has been up for days.
std::chrono::steady_clock::time_point g_SoakStart;
float SoakClock() { return std::chrono::duration<float>(std::chrono::steady_clock::now() - g_SoakStart).count(); }

std::vector<uint8_t> SoakFrame(uint32_t sequence)
{
    return {4, 0, static_cast<uint8_t>(kSoakKind), 0, static_cast<uint8_t>(sequence), static_cast<uint8_t>(sequence >> 8),
            static_cast<uint8_t>(sequence >> 16), static_cast<uint8_t>(sequence >> 24)};
}
} // namespace

TEST(NetworkLinkSoak, FramedMessagesArriveOnceAndInOrderThroughLoss)
{
    g_SoakStart = std::chrono::steady_clock::now();
    qnet::SetNetworkClockSource(&SoakClock);
    qnet::NetworkTransport::Init();
    Ref<qnet::ConnectionConfig> config = MakeRef<qnet::ConnectionConfig>();
    // Reliable and in order: the sequenced reliable type (plain Reliable delivers once, in any order).
    config->AddChannel(qnet::QosType::ReliableSequenced);
    config->AddChannel(qnet::QosType::Unreliable);
    config->ResendTimeout = 100;
    config->DisconnectTimeout = 10000;
    config->MaxSentMessageQueueSize = 512;
    // The relay's loss (and what a slow reader overflows) is the soak's own, not a congested network's:
    // above the default 5 % thresholds the transport would widen the link's send interval by an eighth
    // at every ping, so that the longer the soak ran on the wall clock (a busy machine), the slower it
    // sent, until the interval passed the disconnect timeout and the link was dropped with messages
    // still queued.
    config->NetworkDropThreshold = 100;
    config->OverflowDropThreshold = 100;
    Ref<qnet::HostTopology> topology = MakeRef<qnet::HostTopology>(config, 4);
    topology->ReceivedMessagePoolSize = 1024;
    const int32_t server = qnet::NetworkTransport::AddHost(topology, 0, "127.0.0.1");
    ASSERT_GE(server, 0);
    // A seeded 10 % dropped, 2 % sent twice.
    LossyLoopbackRelay relay(TransportLibrary::Get()->GetHostPort(server), 20261228, 10, 98);

    Ref<qnet::NetworkClientLink> link = MakeRef<qnet::NetworkClientLink>();
    link->Configure(topology);
    std::vector<uint32_t> toClient;
    link->RegisterHandler(kSoakKind, qnet::MessageHandler::FromFunction([&toClient](Ref<qnet::NetworkMessage> message) {
        toClient.push_back(message->reader->ReadUInt32());
    }));
    link->ConnectTo("127.0.0.1", relay.Port());

    Ref<qnet::NetworkTransport::Bytes> buffer = qnet::NetworkTransport::Bytes::New(4096);
    Ref<qnet::NetworkTransport::Bytes> outgoing = qnet::NetworkTransport::Bytes::New(8);
    std::vector<uint32_t> toServer;
    int32_t peer = 0;
    uint32_t nextToServer = 0;
    uint32_t nextToClient = 0;
    bool failed = false;
    // The soak goes at the transport's pace (its resends wait on the wall clock), however many steps
    // that takes, until every message has arrived both ways.
    const auto deadline = std::chrono::steady_clock::now() + kSoakWait;
    while (!failed && (toServer.size() < kSoakMessages || toClient.size() < kSoakMessages) && std::chrono::steady_clock::now() < deadline)
    {
        relay.Pump();
        link->Update();
        for (;;)
        {
            int32_t connection = 0, channel = 0, received = 0;
            uint8_t error = 0;
            const auto type = qnet::NetworkTransport::ReceiveFromHost(server, connection, channel, buffer, buffer->Length(), received, error);
            if (type == qnet::TransportEventType::NoEvent)
                break;
            if (type == qnet::TransportEventType::Connected)
                peer = connection;
            if (type == qnet::TransportEventType::Disconnected)
                failed = true;
            // A data event is a batch of whole frames.
            for (int32_t offset = 0; type == qnet::TransportEventType::Data && offset + 8 <= received; offset += 8)
                toServer.push_back(static_cast<uint32_t>(buffer->Data()[offset + 4]) | static_cast<uint32_t>(buffer->Data()[offset + 5]) << 8 |
                                   static_cast<uint32_t>(buffer->Data()[offset + 6]) << 16 |
                                   static_cast<uint32_t>(buffer->Data()[offset + 7]) << 24);
        }
        if (link->IsConnected() && peer > 0)
        {
            // A refused message is offered again on a later step.
            for (int burst = 0; burst < 20 && nextToServer < kSoakMessages; ++burst)
            {
                const std::vector<uint8_t> frame = SoakFrame(nextToServer);
                if (!link->Connection()->SendBytes(frame.data(), 8, 0))
                    break;
                ++nextToServer;
            }
            for (int burst = 0; burst < 20 && nextToClient < kSoakMessages; ++burst)
            {
                const std::vector<uint8_t> frame = SoakFrame(nextToClient);
                std::copy(frame.begin(), frame.end(), outgoing->begin());
                uint8_t error = 0;
                if (!qnet::NetworkTransport::Send(server, peer, 0, outgoing, 8, error))
                    break;
                ++nextToClient;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(failed);
    ASSERT_EQ(toServer.size(), static_cast<size_t>(kSoakMessages));
    ASSERT_EQ(toClient.size(), static_cast<size_t>(kSoakMessages));
    for (uint32_t i = 0; i < kSoakMessages; ++i)
    {
        ASSERT_EQ(toServer[i], i);
        ASSERT_EQ(toClient[i], i);
    }
    link->Shutdown();
    qnet::NetworkTransport::RemoveHost(server);
    qnet::SetNetworkClockSource(nullptr);
}
