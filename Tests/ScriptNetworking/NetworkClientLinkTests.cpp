// The client link against a raw transport host on 127.0.0.1: connecting, the per-update event
// limit, the host going with the link's shutdown, error reports through kind 34, name resolution of
// a numeric text, and the address checks.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "PollUntil.h"
#include "Runtime/Networking/Transport/TransportHost.h"
#include "Runtime/Networking/Transport/TransportLibrary.h"
#include "Scripts/Engine/NetworkTransport.h"
#include "Scripts/Networking/NetworkClientLink.h"
#include "Scripts/Networking/ScriptChannelTable.h"
#include "Tests/Support/LogCapture.h"

namespace
{
namespace qnet = QuarnEngine::Networking;
using scripting::MakeRef;
using scripting::Ref;

// A raw server host of the script surface, with a roomy outgoing queue.
struct RawServerHost
{
    int32_t hostId = -1;
    int32_t port = -1;
    int32_t peer = 0;
    Ref<qnet::NetworkTransport::Bytes> buffer = qnet::NetworkTransport::Bytes::New(2048);

    RawServerHost()
    {
        qnet::NetworkTransport::Init();
        Ref<qnet::ConnectionConfig> config = MakeRef<qnet::ConnectionConfig>();
        config->AddChannel(qnet::QosType::Reliable);
        config->AddChannel(qnet::QosType::Unreliable);
        config->MaxSentMessageQueueSize = 1024;
        hostId = qnet::NetworkTransport::AddHost(MakeRef<qnet::HostTopology>(config, 4), 0, "127.0.0.1");
        port = TransportLibrary::Get()->GetHostPort(hostId);
    }
    ~RawServerHost() { qnet::NetworkTransport::RemoveHost(hostId); }
    // Reads the server's events; remembers the connection that arrived.
    void Poll()
    {
        for (;;)
        {
            int32_t connection = 0, channel = 0, received = 0;
            uint8_t error = 0;
            const auto type = qnet::NetworkTransport::ReceiveFromHost(hostId, connection, channel, buffer, buffer->Length(), received, error);
            if (type == qnet::TransportEventType::NoEvent)
                return;
            if (type == qnet::TransportEventType::Connected)
                peer = connection;
        }
    }
};

// Updates the link (and polls the server) until the condition holds.
template<class Condition>
bool PumpLink(qnet::NetworkClientLink& link, RawServerHost& server, Condition condition)
{
    return PollUntil(
        [&] {
            link.Update();
            server.Poll();
            return condition();
        },
        std::chrono::milliseconds(10));
}

// A link that only counts the frames' updates it gets.
class UpdateCountingLink : public qnet::NetworkClientLink
{
public:
    void Update() override { ++updates; }
    int updates = 0;
};

std::vector<uint8_t> LinkFrame(int16_t type, uint8_t value)
{
    return {1, 0, static_cast<uint8_t>(type & 0xFF), static_cast<uint8_t>(static_cast<uint16_t>(type) >> 8), value};
}
} // namespace

TEST(NetworkClientLink, ConnectsToARawHostAndHandlesAtMostFiveHundredEventsPerUpdate)
{
    RawServerHost server;
    ASSERT_GE(server.hostId, 0);
    Ref<qnet::NetworkClientLink> link = MakeRef<qnet::NetworkClientLink>();
    int connectedCalls = 0;
    int frames = 0;
    link->RegisterHandler(qnet::NetworkMessageKind::PeerConnected,
                          qnet::MessageHandler::FromFunction([&connectedCalls](Ref<qnet::NetworkMessage>) { ++connectedCalls; }));
    link->RegisterHandler(50, qnet::MessageHandler::FromFunction([&frames](Ref<qnet::NetworkMessage>) { ++frames; }));
    // Room for 600 waiting events on the client's host.
    Ref<qnet::ConnectionConfig> config = MakeRef<qnet::ConnectionConfig>();
    config->AddChannel(qnet::QosType::Reliable);
    config->AddChannel(qnet::QosType::Unreliable);
    Ref<qnet::HostTopology> topology = MakeRef<qnet::HostTopology>(config, 8);
    topology->ReceivedMessagePoolSize = 1024;
    link->Configure(topology);
    link->ConnectTo("localhost", server.port);
    EXPECT_EQ(link->State(), qnet::NetworkClientState::HostResolved);
    EXPECT_EQ(link->ServerAddress(), "127.0.0.1");
    ASSERT_TRUE(PumpLink(*link, server, [&] { return link->IsConnected() && server.peer > 0; }));
    EXPECT_EQ(connectedCalls, 1);
    EXPECT_TRUE(qnet::NetworkClientLink::Active());

    // 600 framed messages from the server on the unreliable channel wait as 600 data events.
    const std::vector<uint8_t> frame = LinkFrame(50, 7);
    Ref<qnet::NetworkTransport::Bytes> bytes = qnet::NetworkTransport::Bytes::New(static_cast<int32_t>(frame.size()));
    std::copy(frame.begin(), frame.end(), bytes->begin());
    int sent = 0;
    for (int attempt = 0; sent < 600 && attempt < 100000; ++attempt)
    {
        uint8_t error = 0;
        if (qnet::NetworkTransport::Send(server.hostId, server.peer, 1, bytes, bytes->Length(), error))
            ++sent;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(sent, 600);
    TransportHost* clientHost = TransportLibrary::Get()->FindHost(link->HostId());
    ASSERT_TRUE(PollUntil([&] { return clientHost->QueuedEventCount() >= 600; }, std::chrono::milliseconds(10)))
        << clientHost->QueuedEventCount();
    link->Update();
    EXPECT_EQ(frames, 500);
    link->Update();
    EXPECT_EQ(frames, 600);

    link->Disconnect();
    EXPECT_EQ(link->State(), qnet::NetworkClientState::Disconnected);
    EXPECT_EQ(link->Connection(), nullptr);
    link->Shutdown();
    EXPECT_FALSE(qnet::NetworkClientLink::Active());
}

// A link shut down while still connected takes its host along: nothing of it is left to time out.
TEST(NetworkClientLink, ShutdownRemovesTheLinksHostEvenWhileConnected)
{
    RawServerHost server;
    Ref<qnet::NetworkClientLink> link = MakeRef<qnet::NetworkClientLink>();
    link->ConnectTo("127.0.0.1", server.port);
    ASSERT_TRUE(PumpLink(*link, server, [&] { return link->IsConnected() && server.peer > 0; }));
    const int32_t hostId = link->HostId();
    ASSERT_NE(TransportLibrary::Get()->FindHost(hostId), nullptr);
    link->Shutdown();
    EXPECT_EQ(link->HostId(), -1);
    // The transport's thread destroys the host later; until then it is marked for removal.
    const TransportHost* host = TransportLibrary::Get()->FindHost(hostId);
    EXPECT_TRUE(host == nullptr || host->LoadState() == kHostBeingRemoved);
}

TEST(NetworkClientLink, RefusedHostsReportThroughTheLinkErrorKind)
{
    // Simulation is refused: no host, Failed, and the next Update reports.
    Ref<qnet::NetworkClientLink> silent = MakeRef<qnet::NetworkClientLink>();
    silent->ConnectWithSimulation("127.0.0.1", 9, 30, 0.0f);
    EXPECT_EQ(silent->State(), qnet::NetworkClientState::Failed);
    silent->Update();
    EXPECT_EQ(silent->State(), qnet::NetworkClientState::Disconnected);

    Ref<qnet::NetworkClientLink> reporting = MakeRef<qnet::NetworkClientLink>();
    int32_t reported = -1;
    reporting->RegisterHandler(qnet::NetworkMessageKind::LinkError, qnet::MessageHandler::FromFunction([&reported](Ref<qnet::NetworkMessage> message) {
        Ref<qnet::ErrorCodePayload> payload = MakeRef<qnet::ErrorCodePayload>();
        message->ReadPayload(payload);
        reported = payload->errorCode;
    }));
    reporting->ConnectWithSimulation("127.0.0.1", 9, 30, 0.0f);
    reporting->Update();
    EXPECT_EQ(reported, static_cast<int32_t>(qnet::TransportError::InvalidOperation));
    silent->Shutdown();
    reporting->Shutdown();
}

TEST(NetworkClientLink, NumericTextsGoThroughTheResolver)
{
    RawServerHost server;
    Ref<qnet::NetworkClientLink> link = MakeRef<qnet::NetworkClientLink>();
    link->ConnectTo("127.0.0.2", server.port);
    EXPECT_EQ(link->State(), qnet::NetworkClientState::ResolvingHost);
    ASSERT_TRUE(PumpLink(*link, server, [&] { return link->State() != qnet::NetworkClientState::ResolvingHost; }));
    EXPECT_EQ(link->ServerAddress(), "127.0.0.2");
    link->Shutdown();
}

TEST(NetworkClientLink, AddressChecksAndSimulatorDelays)
{
    for (const char* text : {"", "::1", "fe80::1", "ABCD:ef01::"})
        EXPECT_TRUE(qnet::NetworkClientLink::IsValidIpv6Address(text)) << text;
    for (const char* text : {"::g", "127.0.0.1", "host:80"})
        EXPECT_FALSE(qnet::NetworkClientLink::IsValidIpv6Address(text)) << text;
    int32_t minimum = 0, maximum = 0;
    qnet::NetworkClientLink::SimulatorTimeouts(5, minimum, maximum);
    EXPECT_EQ(minimum, 1);
    qnet::NetworkClientLink::SimulatorTimeouts(30, minimum, maximum);
    EXPECT_EQ(minimum, 9);
    EXPECT_EQ(maximum, 90);
}

TEST(NetworkClientLink, PeerListAndScriptChannelHandlers)
{
    Ref<qnet::NetworkClientLink> link = MakeRef<qnet::NetworkClientLink>();
    link->RegisterSystemHandlers(false);
    Ref<qnet::NetworkPeerConnection> connection = MakeRef<qnet::NetworkPeerConnection>();
    // A peer list of one peer, then script channels while no table is installed.
    Ref<qnet::PeerListPayload> peers = MakeRef<qnet::PeerListPayload>();
    peers->peers = qnet::PeerListPayload::PeerArray::New(1);
    (*peers->peers)[0] = MakeRef<qnet::PeerInfoPayload>();
    (*peers->peers)[0]->address = "127.0.0.1";
    (*peers->peers)[0]->port = 7777;
    Ref<qnet::NetworkDataWriter> writer = MakeRef<qnet::NetworkDataWriter>();
    writer->BeginMessage(qnet::NetworkMessageKind::PeerList);
    peers->Serialize(writer);
    writer->EndMessage();
    std::vector<uint8_t> block(writer->Data(), writer->Data() + writer->FullPosition());
    const std::vector<uint8_t> channels = {3, 0, qnet::NetworkMessageKind::ScriptChannels, 0, 0, 0, 0};
    block.insert(block.end(), channels.begin(), channels.end());
    Ref<qnet::NetworkBytes> bytes = qnet::NetworkBytes::New(static_cast<int32_t>(block.size()));
    std::copy(block.begin(), block.end(), bytes->begin());
    ASSERT_EQ(qnet::ScriptChannelTable::Installed(), nullptr);
    LogCapture capture;
    connection->DispatchMessages(link->Handlers().AllHandlers(), MakeRef<qnet::NetworkDataReader>(bytes), static_cast<int32_t>(block.size()), 0);
    ASSERT_NE(link->Peers(), nullptr);
    ASSERT_EQ(link->Peers()->Length(), 1);
    EXPECT_EQ((*link->Peers())[0]->port, 7777);
    // Without a table the check is skipped: no error.
    EXPECT_TRUE(capture.messages.empty());
    link->Shutdown();
}

TEST(NetworkClientLink, AHandlerMayDisconnectTheLinkWhileItsBlockIsDispatched)
{
    RawServerHost server;
    Ref<qnet::NetworkClientLink> link = MakeRef<qnet::NetworkClientLink>();
    int frames = 0;
    qnet::NetworkClientLink* raw = link.Get();
    link->RegisterHandler(51, qnet::MessageHandler::FromFunction([&frames, raw](Ref<qnet::NetworkMessage>) {
        ++frames;
        raw->Disconnect();
    }));
    link->ConnectTo("127.0.0.1", server.port);
    ASSERT_TRUE(PumpLink(*link, server, [&] { return link->IsConnected() && server.peer > 0; }));
    // Two frames in one message: the first handler's disconnect lets the connection go mid-block.
    std::vector<uint8_t> block = LinkFrame(51, 1);
    const std::vector<uint8_t> second = LinkFrame(51, 2);
    block.insert(block.end(), second.begin(), second.end());
    Ref<qnet::NetworkTransport::Bytes> bytes = qnet::NetworkTransport::Bytes::New(static_cast<int32_t>(block.size()));
    std::copy(block.begin(), block.end(), bytes->begin());
    uint8_t error = 0;
    ASSERT_TRUE(qnet::NetworkTransport::Send(server.hostId, server.peer, 0, bytes, bytes->Length(), error));
    ASSERT_TRUE(PumpLink(*link, server, [&] { return frames > 0; }));
    EXPECT_EQ(link->State(), qnet::NetworkClientState::Disconnected);
    EXPECT_EQ(link->Connection(), nullptr);
    link->Shutdown();
}

// The frame's walk goes by index: an empty entry is removed where it stands and the walk goes on at
// the next index, so the link that moved into its place waits for the next frame.
TEST(NetworkClientLink, UpdateAllRemovesAnEmptyEntryAndGoesOnAtTheNextIndex)
{
    std::vector<Ref<qnet::NetworkClientLink>>& links = qnet::NetworkClientLink::AllLinks();
    const std::vector<Ref<qnet::NetworkClientLink>> others = links;
    Ref<UpdateCountingLink> link = MakeRef<UpdateCountingLink>();
    links = {nullptr, link};
    qnet::NetworkClientLink::UpdateAll();
    EXPECT_EQ(link->updates, 0) << "not in the frame that removed the entry before it";
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0], link);
    qnet::NetworkClientLink::UpdateAll();
    EXPECT_EQ(link->updates, 1);
    links = others;
}
