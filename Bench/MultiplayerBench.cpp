// The high-level client link against the transport surface it stands on, over loopback:
//  - 32-byte framed messages from a client link through its reliable batcher to a raw host,
//    beside the same messages sent one by one with NetworkTransport.Send, with the plain UDP
//    echo of 32 bytes timed in the same iterations;
//  - one framed message's round trip: the link sends, the raw host sends it back, the link
//    dispatches it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include <benchmark/benchmark.h>

#include "Bench/PairedTiming.h"
#include "Runtime/Bindings/RegistrationLists.h"
#include "Runtime/Core/EngineCore.h"
#include "Runtime/Networking/Transport/TransportHost.h"
#include "Runtime/Networking/Transport/TransportLibrary.h"
#include "Scripts/Engine/NetworkTransport.h"
#include "Scripts/Networking/NetworkClientLink.h"
#include "Scripts/Networking/NetworkClock.h"

namespace
{
namespace qnet = QuarnEngine::Networking;
using scripting::MakeRef;
using scripting::Ref;

constexpr int kMultiplayerMessages = 64;
constexpr int16_t kBenchKind = 50;

float MultiplayerBenchClock()
{
    return std::chrono::duration<float>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct MultiplayerSocket
{
    int descriptor = -1;
    int port = -1;
    MultiplayerSocket()
    {
        descriptor = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        ::getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ~MultiplayerSocket() { ::close(descriptor); }
    void SendTo(int toPort, const uint8_t* bytes, size_t size) const
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(toPort));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::sendto(descriptor, bytes, size, 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
    }
    bool Receive(uint8_t* buffer, size_t size) const
    {
        pollfd wait{descriptor, POLLIN, 0};
        return ::poll(&wait, 1, 1000) > 0 && ::recvfrom(descriptor, buffer, size, 0, nullptr, nullptr) > 0;
    }
};

// A raw server host and a client link connected to it.
struct MultiplayerPair
{
    int32_t server = -1;
    int32_t peer = 0;
    Ref<qnet::NetworkClientLink> link = MakeRef<qnet::NetworkClientLink>();
    Ref<qnet::NetworkTransport::Bytes> buffer = qnet::NetworkTransport::Bytes::New(4096);
    int dispatched = 0;

    MultiplayerPair()
    {
        qnet::NetworkTransport::Init();
        Ref<qnet::ConnectionConfig> config = MakeRef<qnet::ConnectionConfig>();
        config->AddChannel(qnet::QosType::Reliable);
        config->AddChannel(qnet::QosType::Unreliable);
        config->MaxSentMessageQueueSize = 1024;
        Ref<qnet::HostTopology> topology = MakeRef<qnet::HostTopology>(config, 4);
        topology->ReceivedMessagePoolSize = 1024;
        server = qnet::NetworkTransport::AddHost(topology, 0, "127.0.0.1");
        link->Configure(topology);
        link->RegisterHandler(kBenchKind, qnet::MessageHandler::FromFunction([this](Ref<qnet::NetworkMessage>) { ++dispatched; }));
        link->ConnectTo("127.0.0.1", TransportLibrary::Get()->GetHostPort(server));
        for (int i = 0; i < 500 && !(link->IsConnected() && peer > 0); ++i)
        {
            link->Update();
            int32_t connection = 0;
            int32_t channel = 0;
            int32_t received = 0;
            if (Next(connection, channel, received) == qnet::TransportEventType::Connected)
                peer = connection;
            usleep(2000);
        }
    }
    ~MultiplayerPair()
    {
        link->Disconnect();
        link->Shutdown();
        qnet::NetworkTransport::RemoveHost(server);
    }
    qnet::TransportEventType Next(int32_t& connection, int32_t& channel, int32_t& received)
    {
        uint8_t error = 0;
        return qnet::NetworkTransport::ReceiveFromHost(server, connection, channel, buffer, buffer->Length(), received, error);
    }
    // Waits for the server to read count framed messages (data events of whole frames).
    bool ServerReads(int count, int frameSize)
    {
        int frames = 0;
        TransportHost* host = TransportLibrary::Get()->FindHost(server);
        for (int idle = 0; frames < count && idle < 200;)
        {
            int32_t connection = 0, channel = 0, received = 0;
            if (Next(connection, channel, received) == qnet::TransportEventType::Data)
            {
                frames += received / frameSize;
                idle = 0;
                continue;
            }
            link->Update();
            if (host->QueuedEventCount() == 0 && !host->WaitForEvent(5))
                ++idle;
        }
        return frames >= count;
    }
};

std::vector<uint8_t> BenchFrame(size_t size)
{
    std::vector<uint8_t> frame(size, 0x33);
    frame[0] = static_cast<uint8_t>(size - 4);
    frame[1] = 0;
    frame[2] = static_cast<uint8_t>(kBenchKind);
    frame[3] = 0;
    return frame;
}

void ClientLinkMessagesBesideTransportSend(benchmark::State& state)
{
    MultiplayerPair pair;
    if (!pair.link->IsConnected() || pair.peer <= 0)
    {
        state.SkipWithError("the link did not connect");
        return;
    }
    const std::vector<uint8_t> frame = BenchFrame(32);
    Ref<qnet::NetworkTransport::Bytes> single = qnet::NetworkTransport::Bytes::New(32);
    std::copy(frame.begin(), frame.end(), single->begin());
    MultiplayerSocket plainSender;
    MultiplayerSocket plainEcho;
    uint8_t scratch[2048];
    int64_t lost = 0;
    double echoSeconds = 0.0;
    PairedTiming timing(true);
    for (auto _ : state)
    {
        timing.Workload([&] {
            for (int i = 0; i < kMultiplayerMessages; ++i)
                pair.link->Connection()->SendBytes(frame.data(), 32, 0);
            if (!pair.ServerReads(kMultiplayerMessages, 32))
                ++lost;
        });
        timing.Baseline([&] {
            uint8_t error = 0;
            for (int i = 0; i < kMultiplayerMessages; ++i)
                qnet::NetworkTransport::Send(pair.link->HostId(), pair.link->Connection()->connectionId, 0, single, 32, error);
            if (!pair.ServerReads(kMultiplayerMessages, 32))
                ++lost;
        });
        const auto start = std::chrono::steady_clock::now();
        plainSender.SendTo(plainEcho.port, frame.data(), 32);
        if (plainEcho.Receive(scratch, sizeof(scratch)))
            plainEcho.SendTo(plainSender.port, frame.data(), 32);
        if (!plainSender.Receive(scratch, sizeof(scratch)))
            ++lost;
        echoSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    timing.Report(state);
    const double messages = static_cast<double>(state.iterations()) * kMultiplayerMessages;
    state.counters["workload_messages_per_s"] = timing.WorkloadSeconds() > 0 ? messages / timing.WorkloadSeconds() : 0.0;
    state.counters["baseline_messages_per_s"] = timing.BaselineSeconds() > 0 ? messages / timing.BaselineSeconds() : 0.0;
    state.counters["plain_echo_us"] = state.iterations() > 0 ? echoSeconds * 1e6 / static_cast<double>(state.iterations()) : 0.0;
    state.counters["lost"] = static_cast<double>(lost);
}

void ClientLinkRoundTrip(benchmark::State& state)
{
    MultiplayerPair pair;
    if (!pair.link->IsConnected() || pair.peer <= 0)
    {
        state.SkipWithError("the link did not connect");
        return;
    }
    const std::vector<uint8_t> frame = BenchFrame(32);
    Ref<qnet::NetworkTransport::Bytes> echo = qnet::NetworkTransport::Bytes::New(32);
    std::copy(frame.begin(), frame.end(), echo->begin());
    int64_t lost = 0;
    for (auto _ : state)
    {
        const int before = pair.dispatched;
        pair.link->Connection()->SendBytes(frame.data(), 32, 0);
        if (!pair.ServerReads(1, 32))
        {
            ++lost;
            continue;
        }
        uint8_t error = 0;
        qnet::NetworkTransport::Send(pair.server, pair.peer, 0, echo, 32, error);
        TransportHost* clientHost = TransportLibrary::Get()->FindHost(pair.link->HostId());
        for (int i = 0; i < 2000 && pair.dispatched == before; ++i)
        {
            pair.link->Update();
            if (pair.dispatched == before && clientHost->QueuedEventCount() == 0)
                clientHost->WaitForEvent(5);
        }
        if (pair.dispatched == before)
            ++lost;
    }
    state.counters["lost"] = static_cast<double>(lost);
}

BENCHMARK(ClientLinkMessagesBesideTransportSend)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(ClientLinkRoundTrip)->UseRealTime()->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    StartEngineCore(argc, argv);
    RegisterInternalCalls();
    // No player loop runs here: the batchers' flush delay reads a steady clock.
    qnet::SetNetworkClockSource(&MultiplayerBenchClock);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopEngineCore();
    return 0;
}
