// The high-level client link against the transport surface it stands on, over loopback:
//  - 32-byte framed messages from a client link through its reliable batcher to a raw host,
//    beside the same messages sent one by one with NetworkTransport.Send, with the plain UDP
//    echo of 32 bytes timed in the same iterations;
//  - one framed message's round trip: the link sends, the raw host sends it back, the link
//    dispatches it;
//  - one server frame of the server hub on the headless player flushing 200 spawned objects of two
//    dirty behaviours each to 4 ready raw clients, beside sending the same bytes, in packets of the
//    same size, with NetworkTransport.Send alone;
//  - one server frame of 100 moving objects, each with a NetworkTransform, to 3 ready raw clients,
//    beside the same bytes sent with NetworkTransport.Send alone;
//  - in host mode, one message's round trip from the host's own client through its loopback
//    connection to the server's handler and back to the client's next update.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <vector>

#include <benchmark/benchmark.h>

#include "Bench/PairedTiming.h"
#include "Runtime/Bindings/RegistrationLists.h"
#include "Runtime/Core/EngineCore.h"
#include "Runtime/Networking/Transport/TransportHost.h"
#include "Runtime/Networking/Transport/TransportLibrary.h"
#include "Scripts/Engine/NetworkTransport.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Networking/ChannelBatcher.h"
#include "Scripts/Networking/ClientWorld.h"
#include "Scripts/Networking/LoopbackClient.h"
#include "Scripts/Networking/NetworkPayloads.h"
#include "Scripts/Networking/NetworkBehaviour.h"
#include "Scripts/Networking/NetworkClientLink.h"
#include "Scripts/Networking/NetworkClock.h"
#include "Scripts/Networking/NetworkDataWriter.h"
#include "Scripts/Networking/NetworkIdentity.h"
#include "Scripts/Networking/NetworkServerHub.h"
#include "Scripts/Networking/NetworkTransform.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace MultiplayerBenchGame
{
// Two int32 fields behind a dirty mask: the state of a moving object.
class BenchMover final : public QuarnEngine::Networking::NetworkBehaviour
{
public:
    // The mask goes out before the fields, so the bytes themselves tell which fields follow. With
    // dirty bits 2 it writes the mask 2 and then y alone, and answers true. With nothing dirty it
    // still writes a mask of 0 but answers false.
    bool WriteState(const scripting::Ref<QuarnEngine::Networking::NetworkDataWriter>& writer, bool initial) override
    {
        // A first write ignores the dirty bits and sends both fields, since the receiver has no
        // earlier values to keep.
        const uint32_t dirty = initial ? 3u : DirtyBits();
        writer->WriteCompactUInt32(dirty);
        if (dirty & 1u)
            writer->WriteInt32(x);
        if (dirty & 2u)
            writer->WriteInt32(y);
        return dirty != 0;
    }
    // Zero asks for no pause between two sends. The benchmark frames move the hub's clock by a
    // whole second, which is longer than this.
    float SyncInterval() override { return 0.0f; }
    int32_t x = 0;
    int32_t y = 0;
};
} // namespace MultiplayerBenchGame

SCRIPT_REGISTER_CLASS(MultiplayerBenchGame::BenchMover, "MultiplayerBench.dll", "MultiplayerBenchGame", "BenchMover")
{
    c.Base<QuarnEngine::Networking::NetworkBehaviour>();
}

namespace
{
namespace qnet = QuarnEngine::Networking;
using scripting::MakeRef;
using scripting::Ref;

// Messages in one timed half. At 32 bytes they come to 2048 bytes, so they fit the 4096-byte
// receive buffer even if they arrive in a single event.
constexpr int kMultiplayerMessages = 64;
// Has to fit in one byte, because BenchFrame writes only the low byte of the kind and sets the
// high one to zero.
constexpr int16_t kBenchKind = 50;

float MultiplayerBenchClock()
{
    return std::chrono::duration<float>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A loopback UDP socket that owns its descriptor and closes it when destroyed. A copy would close
// the same descriptor a second time, so it has to be used where it was made.
struct MultiplayerSocket
{
    int descriptor = -1;
    int port = -1;
    MultiplayerSocket()
    {
        descriptor = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // The port stays zero from the initializer, which makes the system choose a free one. The
        // number is known only after the bind, and getsockname reads it back.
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
    // Waits at most 1000 ms, so a lost datagram cannot hang the benchmark. A timeout, an error and
    // an empty datagram all answer false.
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
        // The first channel added is the one the benchmarks address as channel 0, so their
        // messages are reliable. Changing the order of these two calls would change what they
        // measure.
        config->AddChannel(qnet::QosType::Reliable);
        config->AddChannel(qnet::QosType::Unreliable);
        config->MaxSentMessageQueueSize = 1024;
        Ref<qnet::HostTopology> topology = MakeRef<qnet::HostTopology>(config, 4);
        topology->ReceivedMessagePoolSize = 1024;
        // Port 0 leaves the choice to the system, so the link has to ask for the real port with
        // GetHostPort before it connects.
        server = qnet::NetworkTransport::AddHost(topology, 0, "127.0.0.1");
        link->Configure(topology);
        // The handler captures this, so the pair must stay at its address for as long as the link
        // can dispatch messages.
        link->RegisterHandler(kBenchKind, qnet::MessageHandler::FromFunction([this](Ref<qnet::NetworkMessage>) { ++dispatched; }));
        link->ConnectTo("127.0.0.1", TransportLibrary::Get()->GetHostPort(server));
        // Both ends live on this thread, so the loop drives them in turn: the link's update, then
        // one event of the server. It gives up after 500 rounds of 2 ms, about a second, without
        // reporting it; callers must check IsConnected and peer before they use the pair.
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
        // The link is taken down first, while the server host it is connected to still exists.
        link->Disconnect();
        link->Shutdown();
        qnet::NetworkTransport::RemoveHost(server);
    }
    // Takes one event off the server host. The data lands in the shared buffer and the next call
    // overwrites it, so a caller that needs the bytes must use them before calling again.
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
        // Only fruitless waits of 5 ms count as idle, and a data event sets the count back to
        // zero. The loop therefore ends after about a second of silence, however long a steady
        // flow of frames takes.
        for (int idle = 0; frames < count && idle < 200;)
        {
            int32_t connection = 0, channel = 0, received = 0;
            if (Next(connection, channel, received) == qnet::TransportEventType::Data)
            {
                // One event can carry several batched frames: 96 bytes of 32-byte frames count as
                // 3. The division drops a remainder, so the count is right only when events hold
                // whole frames of this size.
                frames += received / frameSize;
                idle = 0;
                continue;
            }
            // Frames that the link's batcher still holds leave through its update, so the wait has
            // to keep driving the sender as well as reading the server.
            link->Update();
            // The thread sleeps only when no event is queued. After an event of another kind it
            // goes straight back to read the next one.
            if (host->QueuedEventCount() == 0 && !host->WaitForEvent(5))
                ++idle;
        }
        return frames >= count;
    }
};

// Builds a frame of a two-byte payload size, a two-byte kind and filler, low bytes first. For 32
// bytes the size field is 32 - 4 = 28. Only the low size byte is filled, so the size must lie
// between 4 and 259.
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
    // The transport takes a script array where the link takes a plain pointer. The array is filled
    // once here, so neither its allocation nor the copy falls into the baseline's time.
    Ref<qnet::NetworkTransport::Bytes> single = qnet::NetworkTransport::Bytes::New(32);
    std::copy(frame.begin(), frame.end(), single->begin());
    MultiplayerSocket plainSender;
    MultiplayerSocket plainEcho;
    uint8_t scratch[2048];
    // Counts failed waits, not messages: an iteration adds at most 3, one for each timed half and
    // one for the plain echo.
    int64_t lost = 0;
    double echoSeconds = 0.0;
    PairedTiming timing(true);
    for (auto _ : state)
    {
        // Each half lasts until the server has read its 64 frames, so it measures delivery and not
        // just the hand-over. It also leaves no frames behind for the other half to count, as long
        // as nothing is lost.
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
        // The echo is two datagrams, out and back, with both sockets served by this thread. It is
        // timed by hand because it belongs to neither half of the pair. When the first datagram is
        // lost nothing is sent back, and the second wait then runs out too.
        const auto start = std::chrono::steady_clock::now();
        plainSender.SendTo(plainEcho.port, frame.data(), 32);
        if (plainEcho.Receive(scratch, sizeof(scratch)))
            plainEcho.SendTo(plainSender.port, frame.data(), 32);
        if (!plainSender.Receive(scratch, sizeof(scratch)))
            ++lost;
        echoSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    timing.Report(state);
    // Messages sent in one of the two halves over the whole run; 10 iterations make 640. Both
    // rates divide this same number by the time of their own half.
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
        // The link's handler raises the counter, so a change from this value is the sign that the
        // answer has come back.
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
        // Each of the 2000 tries waits 5 ms at most, so a lost answer ends the loop after about
        // ten seconds.
        for (int i = 0; i < 2000 && pair.dispatched == before; ++i)
        {
            pair.link->Update();
            // The counter is checked again because the update just above may have dispatched the
            // answer. Without the check a finished round trip could still wait up to 5 ms for an
            // event that is not coming.
            if (pair.dispatched == before && clientHost->QueuedEventCount() == 0)
                clientHost->WaitForEvent(5);
        }
        if (pair.dispatched == before)
            ++lost;
    }
    state.counters["lost"] = static_cast<double>(lost);
}

constexpr int kHubObjects = 200;
constexpr int kHubClients = 4;

// The clock the hub's flushes read; each iteration moves it on so that every behaviour is due.
float g_HubBenchNow = 0.0f;

// What the batchers of the hub's connections hand to the transport in one frame, kept to be sent
// again by the baseline.
struct HubBenchPacket
{
    int32_t hostId, connectionId;
    uint8_t channel;
    Ref<qnet::NetworkTransport::Bytes> bytes;
    int32_t length;
};
std::vector<HubBenchPacket> g_HubBenchPackets;
// True only inside the timed workload of HubBenchFrames. Connecting and spawning also send through
// HubBenchSend, and their packets must not be sent again by the baseline.
bool g_HubBenchRecording = false;

// Stands between the batchers and the transport while a hub benchmark runs. Every packet is passed
// on unchanged; while recording is on, a copy is kept along with its host, connection and channel,
// so that the baseline can repeat the exact sequence.
bool HubBenchSend(int32_t hostId, int32_t connectionId, uint8_t channel, const Ref<scripting::Array<uint8_t>>& bytes, int32_t length, uint8_t& error)
{
    if (g_HubBenchRecording)
    {
        // A copy of its own, of just the used length, keeps later writes to the batcher's array
        // from changing what the baseline sends.
        Ref<qnet::NetworkTransport::Bytes> copy = qnet::NetworkTransport::Bytes::New(length);
        std::copy(bytes->Data(), bytes->Data() + length, copy->Data());
        g_HubBenchPackets.push_back({hostId, connectionId, channel, copy, length});
    }
    return qnet::NetworkTransport::Send(hostId, connectionId, channel, bytes, length, error);
}

// Raw client hosts: each reads what reaches it and counts the bytes.
struct HubBenchClient
{
    int32_t host = -1;
    Ref<qnet::NetworkTransport::Bytes> buffer = qnet::NetworkTransport::Bytes::New(4096);
    int64_t bytes = 0;
    bool connected = false;
    // Reads until the host has no event left. The byte count keeps growing from call to call, and
    // only HubBenchSendSpawns sets it back to zero.
    void Drain()
    {
        for (;;)
        {
            int32_t connection = 0, channel = 0, received = 0;
            uint8_t error = 0;
            const auto type = qnet::NetworkTransport::ReceiveFromHost(host, connection, channel, buffer, buffer->Length(), received, error);
            if (type == qnet::TransportEventType::NoEvent)
                return;
            if (type == qnet::TransportEventType::Connected)
                connected = true;
            if (type == qnet::TransportEventType::Data)
                bytes += received;
        }
    }
};

// The expected figure is a running total over all clients since their counts were last reset, not
// the size of one frame. It polls up to 400 times with 250 microseconds between, so it sleeps for
// about a tenth of a second before it answers false.
bool HubBenchDelivered(std::vector<HubBenchClient>& clients, int64_t expected)
{
    for (int idle = 0; idle < 400; ++idle)
    {
        int64_t total = 0;
        for (HubBenchClient& client : clients)
        {
            client.Drain();
            total += client.bytes;
        }
        if (total >= expected)
            return true;
        usleep(250);
    }
    return false;
}

// Listens with the server hub and connects count raw client hosts to it; ready holds the server's
// connections to them once all are in.
// The player and the hub's clock and sender for a hub benchmark; false (the benchmark skipped) when the
// player does not start.
bool HubBenchStart(benchmark::State& state, SceneHarness& harness)
{
    // On failure neither the clock nor the sender has been replaced, so the caller just returns
    // and does not call HubBenchStop.
    if (!harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); }))
    {
        state.SkipWithError("the player did not start");
        return false;
    }
    qnet::SetNetworkClockSource([] { return g_HubBenchNow; });
    qnet::SetBatcherTransportSend(&HubBenchSend);
    return true;
}

// The spawns go out, and the clients take them in, before the timed frames.
void HubBenchSendSpawns(std::vector<HubBenchClient>& clients)
{
    // The hub's clock stands still unless a benchmark moves it. A whole second makes what is
    // waiting due before the update sends it.
    g_HubBenchNow += 1.0f;
    qnet::NetworkServerHub::Update();
    for (HubBenchClient& client : clients)
    {
        usleep(20000);
        client.Drain();
        // Spawn bytes are dropped from the count, so the timed frames start from zero.
        client.bytes = 0;
    }
}

// Undoes HubBenchStart and HubBenchConnect.
void HubBenchStop(std::vector<HubBenchClient>& clients, SceneHarness& harness)
{
    qnet::NetworkServerHub::Shutdown();
    qnet::NetworkServerHub::Objects().clear();
    for (HubBenchClient& client : clients)
        qnet::NetworkTransport::RemoveHost(client.host);
    qnet::SetBatcherTransportSend(nullptr);
    // Benchmarks that run after this one need a clock that moves by itself, because a link's
    // batcher reads it for its flush delay. The hub's own clock would stay at its last value.
    qnet::SetNetworkClockSource(&MultiplayerBenchClock);
    harness.Stop();
}

void HubBenchConnect(int count, std::vector<HubBenchClient>& clients, std::vector<Ref<qnet::NetworkPeerConnection>>& ready)
{
    Ref<qnet::ConnectionConfig> config = MakeRef<qnet::ConnectionConfig>();
    config->AddChannel(qnet::QosType::Reliable);
    config->AddChannel(qnet::QosType::Unreliable);
    config->MaxSentMessageQueueSize = 4096;
    // The server and the clients are built from this one topology, so both sides agree on the
    // channels and their order.
    Ref<qnet::HostTopology> topology = MakeRef<qnet::HostTopology>(config, 8);
    topology->ReceivedMessagePoolSize = 4096;
    qnet::NetworkServerHub::Configure(topology);
    qnet::NetworkServerHub::ListenOnPort(0, "127.0.0.1");
    const int32_t port = TransportLibrary::Get()->GetHostPort(qnet::NetworkServerHub::Instance().HostId());
    clients.resize(static_cast<size_t>(count));
    for (HubBenchClient& client : clients)
    {
        client.host = qnet::NetworkTransport::AddHost(topology, 0, "127.0.0.1");
        uint8_t error = 0;
        qnet::NetworkTransport::Connect(client.host, "127.0.0.1", port, 0, error);
    }
    // Server and clients are driven in turn on this thread until enough connections exist or 2000
    // rounds have passed. A shortfall is not reported here; callers compare the size of ready with
    // the count they asked for.
    for (int i = 0; i < 2000 && ready.size() < static_cast<size_t>(count); ++i)
    {
        g_HubBenchNow += 0.01f;
        qnet::NetworkServerHub::Update();
        for (HubBenchClient& client : clients)
            client.Drain();
        // The list is rebuilt each round, so a connection is not listed twice and one that has
        // gone does not stay. The server's list can hold null entries, which are skipped.
        ready.clear();
        for (const Ref<qnet::NetworkPeerConnection>& connection : qnet::NetworkServerHub::RemoteConnections())
            if (connection != nullptr)
                ready.push_back(connection);
        usleep(1000);
    }
}

// The timed server frames: change() makes the objects' new state outside the timing, then the
// workload is beforeUpdate(), the hub's object update and the flush of every ready connection, beside
// sending the same packets with NetworkTransport.Send alone. frameMessages is the state messages of
// one frame.
void HubBenchFrames(benchmark::State& state, std::vector<HubBenchClient>& clients, const std::vector<Ref<qnet::NetworkPeerConnection>>& ready,
                    int64_t frameMessages, const std::function<void()>& change, const std::function<void()>& beforeUpdate)
{
    int64_t lost = 0;
    int64_t frameBytes = 0;
    PairedTiming timing(true);
    for (auto _ : state)
    {
        change();
        g_HubBenchNow += 1.0f;
        g_HubBenchPackets.clear();
        // Bytes the clients have read before this frame. HubBenchDelivered compares totals, so the
        // frame's own bytes are added to this figure.
        int64_t before = 0;
        for (HubBenchClient& client : clients)
            before += client.bytes;
        timing.Workload([&] {
            g_HubBenchRecording = true;
            beforeUpdate();
            qnet::NetworkServerInstance& server = qnet::NetworkServerHub::Instance();
            // The object update comes before the flush, so the state it hands to the connections
            // leaves within this frame. Packets sent after recording stops would be missing from
            // the baseline.
            server.UpdateObjects();
            for (const Ref<qnet::NetworkPeerConnection>& connection : ready)
                connection->FlushAllChannels();
            g_HubBenchRecording = false;
        });
        int64_t sent = 0;
        for (const HubBenchPacket& packet : g_HubBenchPackets)
            sent += packet.length;
        // Waiting here, outside both timings, keeps the workload's packets from still being in
        // flight when the baseline starts.
        if (!HubBenchDelivered(clients, before + sent))
            ++lost;
        frameBytes = sent;
        // The baseline sends the same bytes once more, so the target moves on. With 1000 bytes
        // read before and a frame of 500, the workload is complete at 1500 and the baseline at
        // 2000.
        before += sent;
        timing.Baseline([&] {
            for (const HubBenchPacket& packet : g_HubBenchPackets)
            {
                uint8_t error = 0;
                qnet::NetworkTransport::Send(packet.hostId, packet.connectionId, packet.channel, packet.bytes, packet.length, error);
            }
        });
        if (!HubBenchDelivered(clients, before + sent))
            ++lost;
    }
    timing.Report(state);
    const double frames = static_cast<double>(state.iterations());
    state.counters["frame_bytes"] = static_cast<double>(frameBytes);
    // With 200 objects and 4 clients a frame is 800 messages, so 10 frames count as 8000. The byte
    // rates below take the size of the last frame for all of them.
    state.counters["workload_messages_per_s"] = timing.WorkloadSeconds() > 0 ? frames * static_cast<double>(frameMessages) / timing.WorkloadSeconds() : 0.0;
    state.counters["workload_bytes_per_s"] = timing.WorkloadSeconds() > 0 ? frames * static_cast<double>(frameBytes) / timing.WorkloadSeconds() : 0.0;
    state.counters["baseline_bytes_per_s"] = timing.BaselineSeconds() > 0 ? frames * static_cast<double>(frameBytes) / timing.BaselineSeconds() : 0.0;
    state.counters["lost"] = static_cast<double>(lost);
}

void HubFrameBesideTransportSend(benchmark::State& state)
{
    SceneHarness harness;
    if (!HubBenchStart(state, harness))
        return;
    std::vector<HubBenchClient> clients;
    std::vector<Ref<qnet::NetworkPeerConnection>> ready;
    HubBenchConnect(kHubClients, clients, ready);
    std::vector<Ref<MultiplayerBenchGame::BenchMover>> movers;
    for (int i = 0; i < kHubObjects; ++i)
    {
        const Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New("Mover");
        object->AddComponent<qnet::NetworkIdentity>();
        // Two behaviours per object make 400 movers, yet the frame is counted as one message per
        // object and client, 200 * 4.
        movers.push_back(object->AddComponent<MultiplayerBenchGame::BenchMover>());
        movers.push_back(object->AddComponent<MultiplayerBenchGame::BenchMover>());
        qnet::NetworkServerHub::Spawn(object);
    }
    for (const Ref<qnet::NetworkPeerConnection>& connection : ready)
        qnet::NetworkServerHub::MarkReady(connection);
    if (ready.size() != static_cast<size_t>(kHubClients))
    {
        state.SkipWithError("the raw clients did not connect");
        HubBenchStop(clients, harness);
        return;
    }
    HubBenchSendSpawns(clients);

    // Goes up with each mover, not with each frame: the first frame hands out 1 to 400 and the
    // second 401 to 800. A mover therefore gets a new value in every frame.
    int32_t step = 0;
    HubBenchFrames(state, clients, ready, static_cast<int64_t>(kHubObjects) * kHubClients,
                   [&] {
                       for (const Ref<MultiplayerBenchGame::BenchMover>& mover : movers)
                       {
                           mover->x = ++step;
                           mover->y = step;
                           // Bits 1 and 2 together, the two fields that WriteState tests for.
                           // Assigning x and y does not mark them by itself.
                           mover->SetDirtyBits(3);
                       }
                   },
                   [] {});
    HubBenchStop(clients, harness);
}

// One server frame of 100 moving objects, each with a NetworkTransform that finds its own movement,
// to 3 ready raw clients.
void TransformFrameToRawClients(benchmark::State& state)
{
    constexpr int kMovingObjects = 100;
    constexpr int kTransformClients = 3;
    SceneHarness harness;
    if (!HubBenchStart(state, harness))
        return;
    std::vector<HubBenchClient> clients;
    std::vector<Ref<qnet::NetworkPeerConnection>> ready;
    HubBenchConnect(kTransformClients, clients, ready);
    std::vector<Ref<qnet::NetworkTransform>> transforms;
    for (int i = 0; i < kMovingObjects; ++i)
    {
        const Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New("Moving");
        object->AddComponent<qnet::NetworkIdentity>();
        transforms.push_back(object->AddComponent<qnet::NetworkTransform>());
        transforms.back()->m_SyncKind = qnet::TransformSyncKind::Transform;
        qnet::NetworkServerHub::Spawn(object);
    }
    for (const Ref<qnet::NetworkPeerConnection>& connection : ready)
        qnet::NetworkServerHub::MarkReady(connection);
    const auto cleanUp = [&] { HubBenchStop(clients, harness); };
    if (ready.size() != static_cast<size_t>(kTransformClients))
    {
        state.SkipWithError("the raw clients did not connect");
        cleanUp();
        return;
    }
    HubBenchSendSpawns(clients);

    int32_t step = 0;
    // Each step shifts x by 0.5 and turns the object by one degree, wrapping at 360, while y keeps
    // the objects apart. At step 361 x is 180.5 and the angle is 1, so position differs from the
    // step before even where the angle wraps.
    const auto move = [&] {
        ++step;
        for (size_t i = 0; i < transforms.size(); ++i)
        {
            const Ref<QuarnEngine::Transform> moved = transforms[i]->get_transform();
            moved->set_position(QuarnEngine::Vector3(0.5f * static_cast<float>(step), static_cast<float>(i), 0.0f));
            moved->set_rotation(QuarnEngine::Quaternion::Euler(0.0f, 0.0f, static_cast<float>(step % 360)));
        }
    };
    // Called by hand because the benchmark drives the frames itself. Here the transforms compare
    // their state with what they last had and set their dirty bits.
    const auto detect = [&] {
        for (const Ref<qnet::NetworkTransform>& transform : transforms)
            transform->FixedUpdate();
    };
    // Every object must find its move, or the frame would time an idle hub.
    move();
    detect();
    for (const Ref<qnet::NetworkTransform>& transform : transforms)
        if (transform->DirtyBits() == 0)
        {
            state.SkipWithError("a moved transform was not marked to send");
            cleanUp();
            return;
        }
    // The move is passed as the untimed change and the detection as beforeUpdate, so the cost of
    // finding the movement counts towards the frame while the cost of moving does not.
    HubBenchFrames(state, clients, ready, static_cast<int64_t>(kMovingObjects) * kTransformClients, move, detect);
    cleanUp();
}

void HostLoopbackRoundTrip(benchmark::State& state)
{
    SceneHarness harness;
    if (!harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); }))
    {
        state.SkipWithError("the player did not start");
        return;
    }
    if (!qnet::NetworkServerHub::ListenOnPort(0, "127.0.0.1"))
    {
        state.SkipWithError("the server did not listen");
        harness.Stop();
        return;
    }
    // The server answers each message on the connection it came from.
    qnet::NetworkServerHub::RegisterHandler(kBenchKind, qnet::MessageHandler::FromFunction([](Ref<qnet::NetworkMessage> message) {
        // The answer carries the number that was read back from the request, so the handler does a
        // full read and a full write for each message.
        Ref<qnet::NumberPayload> answer = MakeRef<qnet::NumberPayload>(static_cast<int32_t>(message->reader->ReadCompactUInt32()));
        message->connection->Send(kBenchKind, answer);
    }));
    const Ref<qnet::LoopbackClient> client = qnet::ClientWorld::StartLoopbackClient();
    int64_t answers = 0;
    // The handler counts into a local variable, so the client has to be shut down before this
    // function returns.
    client->RegisterHandler(kBenchKind, qnet::MessageHandler::FromFunction([&answers](Ref<qnet::NetworkMessage>) { ++answers; }));
    // Anything the start left queued for the client is taken in here, outside the timed loop.
    client->Update();
    const Ref<qnet::NumberPayload> payload = MakeRef<qnet::NumberPayload>(7);
    for (auto _ : state)
    {
        client->Connection()->Send(kBenchKind, payload);
        // A single update has to deliver the answer, with no waiting or retry. The check after the
        // loop depends on this: 1000 iterations must give exactly 1000 answers, or the run is
        // marked as failed.
        client->Update();
    }
    if (answers != static_cast<int64_t>(state.iterations()))
        state.SkipWithError("answers were lost");
    state.SetItemsProcessed(answers);
    client->Disconnect();
    client->Shutdown();
    qnet::NetworkServerHub::Shutdown();
    qnet::ClientWorld::Reset();
    harness.Stop();
}

// These benchmarks spend part of their time blocked in waits, which processor time would leave
// out. Real time therefore decides both the reported figure and the number of iterations.
BENCHMARK(ClientLinkMessagesBesideTransportSend)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(HubFrameBesideTransportSend)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(TransformFrameToRawClients)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(ClientLinkRoundTrip)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(HostLoopbackRoundTrip)->UseRealTime()->Unit(benchmark::kMicrosecond);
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
