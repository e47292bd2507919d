// The legacy multiplayer layer on loopback: reliable ordered 64-byte messages per second from one
// peer to another, the round trip of one timestamped call answered by a call back, and the network
// manager's remote calls from a server to a raw peer (per second, and one call's round trip), each
// beside the peer layer's own send and the same traffic over a plain UDP socket pair that echoes (the
// floor any layer over UDP stands on).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <benchmark/benchmark.h>

#include "Bench/PairedTiming.h"
#include "Platform/PeerKit/BitStream.h"
#include "Platform/PeerKit/MessageIdentifiers.h"
#include "Platform/PeerKit/Peer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Core/EngineCore.h"
#include "Runtime/Networking/Legacy/LegacyMessageIDs.h"
#include "Runtime/Networking/Legacy/NetworkManager.h"
#include "Runtime/Networking/Legacy/NetworkMessageInfo.h"
#include "Runtime/Networking/Legacy/NetworkView.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Scripting/ScriptAssetCache.h"
#include "Tests/Support/LegacyNetworkProbe.h"

namespace
{
using namespace PeerKit;

constexpr uint8_t kBenchMessage = 230;

SystemAddress BenchLoopback(uint16_t port) { return SystemAddress(htonl(INADDR_LOOPBACK), port); }

uint8_t BenchID(const Packet& packet)
{
    return packet.length >= 10 && packet.data[0] == kMsgTimestamp ? packet.data[9] : packet.data[0];
}

// Waits for the next packet with the ID, dropping others; false after two seconds.
bool BenchWaitFor(Peer& peer, uint8_t id, Packet** kept = nullptr)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < deadline)
    {
        Packet* packet = peer.Receive();
        if (packet == nullptr)
        {
            std::this_thread::yield();
            continue;
        }
        if (BenchID(*packet) == id)
        {
            if (kept != nullptr)
                *kept = packet;
            else
                peer.DeallocatePacket(packet);
            return true;
        }
        peer.DeallocatePacket(packet);
    }
    return false;
}

struct BenchPair
{
    Peer server, client;
    SystemAddress serverAddress, clientAddress;

    bool Connect()
    {
        if (!server.Startup(4, 1, 0, "127.0.0.1") || !client.Startup(4, 1, 0, "127.0.0.1"))
            return false;
        server.SetMaximumIncomingConnections(4);
        serverAddress = BenchLoopback(server.GetInternalID().port);
        clientAddress = BenchLoopback(client.GetInternalID().port);
        return client.Connect("127.0.0.1", serverAddress.port, nullptr, 0) && BenchWaitFor(client, kMsgConnectionRequestAccepted) &&
               BenchWaitFor(server, kMsgNewIncomingConnection);
    }
};

// Two UDP sockets on loopback; the second one's thread echoes everything back.
struct BenchUdpPair
{
    int sender = -1, echoer = -1;
    sockaddr_in echoAddress{};
    std::thread echo;
    bool stop = false;

    BenchUdpPair()
    {
        sender = socket(AF_INET, SOCK_DGRAM, 0);
        echoer = socket(AF_INET, SOCK_DGRAM, 0);
        echoAddress.sin_family = AF_INET;
        echoAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(echoer, reinterpret_cast<sockaddr*>(&echoAddress), sizeof(echoAddress));
        socklen_t length = sizeof(echoAddress);
        getsockname(echoer, reinterpret_cast<sockaddr*>(&echoAddress), &length);
        timeval timeout{0, 200000};
        setsockopt(echoer, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
        setsockopt(sender, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
        echo = std::thread([this] {
            uint8_t buffer[2048];
            while (!__atomic_load_n(&stop, __ATOMIC_ACQUIRE))
            {
                sockaddr_in from{};
                socklen_t fromLength = sizeof(from);
                const ssize_t got = recvfrom(echoer, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
                if (got > 0)
                    sendto(echoer, buffer, static_cast<size_t>(got), 0, reinterpret_cast<sockaddr*>(&from), fromLength);
            }
        });
    }
    ~BenchUdpPair()
    {
        __atomic_store_n(&stop, true, __ATOMIC_RELEASE);
        echo.join();
        close(sender);
        close(echoer);
    }
    // Sends count datagrams of the size and takes their echoes back.
    void Exchange(int count, size_t size)
    {
        uint8_t buffer[2048] = {};
        for (int i = 0; i < count; ++i)
            sendto(sender, buffer, size, 0, reinterpret_cast<const sockaddr*>(&echoAddress), sizeof(echoAddress));
        for (int i = 0; i < count; ++i)
            if (recv(sender, buffer, sizeof(buffer), 0) <= 0)
                break;
    }
};

// 1000 reliable ordered 64-byte messages, all received, beside 1000 echoed UDP datagrams (in
// batches of 50, so the socket buffers never overflow).
void BM_ReliableOrderedMessages(benchmark::State& state)
{
    BenchPair pair;
    if (!pair.Connect())
    {
        state.SkipWithError("peers did not connect on loopback");
        return;
    }
    BenchUdpPair udp;
    uint8_t message[64] = {kBenchMessage};
    PairedTiming timing;
    constexpr int kMessages = 1000;
    for (auto _ : state)
    {
        timing.Workload([&] {
            for (int i = 0; i < kMessages; ++i)
                pair.client.Send(message, sizeof(message), kPriorityHigh, kReliableOrdered, 0, pair.serverAddress, false);
            for (int i = 0; i < kMessages; ++i)
                if (!BenchWaitFor(pair.server, kBenchMessage))
                    break;
        });
        timing.Baseline([&] {
            for (int i = 0; i < kMessages / 50; ++i)
                udp.Exchange(50, sizeof(message));
        });
    }
    timing.Report(state);
    state.counters["messages_per_s"] = kMessages * static_cast<double>(state.iterations()) / timing.WorkloadSeconds();
}
BENCHMARK(BM_ReliableOrderedMessages)->Unit(benchmark::kMillisecond)->UseRealTime();

void BenchEcho(RemoteCallParameters* parameters)
{
    const uint64_t now = GetTime();
    BitStream bits(parameters->input, (parameters->numberOfBitsOfData + 7) / 8, false);
    parameters->recipient->RPC("Echo", &bits, kPriorityImmediate, kReliableOrdered, 0, parameters->sender, false, &now);
}

void BenchNoop(RemoteCallParameters*) {}

// One timestamped call to the server, whose procedure calls back at once; beside one UDP echo.
void BM_TimestampedCallRoundTrip(benchmark::State& state)
{
    BenchPair pair;
    if (!pair.Connect())
    {
        state.SkipWithError("peers did not connect on loopback");
        return;
    }
    pair.server.RegisterAsRemoteProcedureCall("Ping", &BenchEcho);
    pair.client.RegisterAsRemoteProcedureCall("Echo", &BenchNoop);
    BenchUdpPair udp;
    BitStream parameters;
    parameters.Write(static_cast<uint32_t>(7));
    PairedTiming timing;
    for (auto _ : state)
    {
        timing.Workload([&] {
            const uint64_t now = GetTime();
            pair.client.RPC("Ping", &parameters, kPriorityImmediate, kReliableOrdered, 0, pair.serverAddress, false, &now);
            Packet* call = nullptr;
            if (BenchWaitFor(pair.server, kMsgRemoteCall, &call))
            {
                pair.server.HandleRemoteCall(*call);
                pair.server.DeallocatePacket(call);
            }
            BenchWaitFor(pair.client, kMsgRemoteCall);
        });
        timing.Baseline([&] { udp.Exchange(1, 32); });
    }
    timing.Report(state);
}
BENCHMARK(BM_TimestampedCallRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();
// A server manager with one raw peer registered as its player.
struct BenchManagerServer
{
    NetworkManager* manager = nullptr;
    Peer client;
    SystemAddress server;

    bool Start()
    {
        legacy_network_test::EnsureLegacyObjectModel();
        manager = static_cast<NetworkManager*>(ProduceObject(ClassIDs::NetworkManager, 0, kMemBaseObject, kCreateObjectDefault));
        SetGlobalManager(kNetworkManagerSlot, manager);
        if (manager->InitializeServer(4, 0, false) != 0 || !client.Startup(4, 1, 0, "127.0.0.1"))
            return false;
        server = BenchLoopback(static_cast<uint16_t>(manager->GetLocalPort()));
        if (!client.Connect("127.0.0.1", server.port, nullptr, 0) || !BenchWaitFor(client, kMsgConnectionRequestAccepted))
            return false;
        BitStream request;
        request.Write(static_cast<uint8_t>(ID_REQUEST_CLIENT_INIT));
        request.Write(static_cast<int32_t>(1));
        client.Send(request, kPriorityHigh, kReliableOrdered, 0, server, false);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (manager->GetConnectionCount() == 0 && std::chrono::steady_clock::now() < deadline)
            manager->NetworkUpdate();
        return manager->GetConnectionCount() == 1 && BenchWaitFor(client, ID_CLIENT_INIT);
    }
    ~BenchManagerServer()
    {
        if (manager != nullptr)
        {
            manager->Disconnect(0, true);
            SetGlobalManager(kNetworkManagerSlot, nullptr);
            DestroyObjectNow(manager);
        }
    }
};

// 1000 calls of the server's PerformRPC to its one player, all received, beside 1000 RPC sends of
// the peer layer itself and 1000 echoed UDP datagrams.
void BM_ManagerRemoteCalls(benchmark::State& state)
{
    BenchManagerServer bench;
    if (!bench.Start())
    {
        state.SkipWithError("the server manager did not take its player on loopback");
        return;
    }
    BenchUdpPair udp;
    BitStream parameters;
    parameters.Write(static_cast<uint32_t>(7));
    const NetworkViewID view = NetworkViewID::AllocatedID(5);
    const SystemAddress player = bench.manager->GetPlayerAddress(1);
    PairedTiming peerTiming;
    PairedTiming timing;
    constexpr int kCalls = 1000;
    for (auto _ : state)
    {
        timing.Workload([&] {
            for (int i = 0; i < kCalls; ++i)
                bench.manager->PerformRPC("Move", 0, parameters, view, 0);
            for (int i = 0; i < kCalls; ++i)
                if (!BenchWaitFor(bench.client, kMsgRemoteCall))
                    break;
        });
        peerTiming.Workload([&] {
            const uint64_t now = GetTime();
            for (int i = 0; i < kCalls; ++i)
                bench.manager->GetPeer().RPC("Move", &parameters, kPriorityHigh, kReliableOrdered, 0, player, false, &now);
            for (int i = 0; i < kCalls; ++i)
                if (!BenchWaitFor(bench.client, kMsgRemoteCall))
                    break;
        });
        timing.Baseline([&] {
            for (int i = 0; i < kCalls / 50; ++i)
                udp.Exchange(50, 32);
        });
    }
    timing.Report(state);
    state.counters["calls_per_s"] = kCalls * static_cast<double>(state.iterations()) / timing.WorkloadSeconds();
    state.counters["peer_calls_per_s"] = kCalls * static_cast<double>(state.iterations()) / peerTiming.WorkloadSeconds();
}
BENCHMARK(BM_ManagerRemoteCalls)->Unit(benchmark::kMillisecond)->UseRealTime();

void BenchPlayerEcho(RemoteCallParameters* parameters)
{
    const uint64_t now = GetTime();
    BitStream bits(parameters->input, (parameters->numberOfBitsOfData + 7) / 8, false);
    parameters->recipient->RPC("Back", &bits, kPriorityImmediate, kReliableOrdered, 0, parameters->sender, false, &now);
}

// One PerformRPC to the player, whose peer calls back at once, until the manager's update has the
// answer; beside one echoed UDP datagram.
void BM_ManagerRemoteCallRoundTrip(benchmark::State& state)
{
    BenchManagerServer bench;
    if (!bench.Start())
    {
        state.SkipWithError("the server manager did not take its player on loopback");
        return;
    }
    bench.client.RegisterAsRemoteProcedureCall("Move", &BenchPlayerEcho);
    static int s_Answers = 0;
    bench.manager->RegisterRPC("Back", [](RemoteCallParameters*) { ++s_Answers; });
    BenchUdpPair udp;
    BitStream parameters;
    parameters.Write(static_cast<uint32_t>(7));
    const NetworkViewID view = NetworkViewID::AllocatedID(5);
    PairedTiming timing;
    for (auto _ : state)
    {
        timing.Workload([&] {
            const int before = s_Answers;
            bench.manager->PerformRPC("Move", 0, parameters, view, 0);
            Packet* call = nullptr;
            if (BenchWaitFor(bench.client, kMsgRemoteCall, &call))
            {
                bench.client.HandleRemoteCall(*call);
                bench.client.DeallocatePacket(call);
            }
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            while (s_Answers == before && std::chrono::steady_clock::now() < deadline)
                bench.manager->NetworkUpdate();
        });
        timing.Baseline([&] { udp.Exchange(1, 32); });
    }
    timing.Report(state);
}
BENCHMARK(BM_ManagerRemoteCallRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

int g_BenchViewCalls = 0;
int32_t g_BenchViewSum = 0;
bool g_BenchViewAnswers = false;

// What the script layer does with an arriving call, reduced to its reads: the int, and the info from
// the call's time, its sender and the view.
void BenchViewInvoker(GameObject&, const char*, BitStream& arguments, const SystemAddress& sender, const NetworkViewID& viewID,
                      uint64_t remoteTimestamp, NetworkView&)
{
    int32_t value = 0;
    arguments.Read(value);
    NetworkManager* manager = GetNetworkManagerPtr();
    NetworkMessageInfo info{static_cast<double>(remoteTimestamp) / 1000.0, manager->FindPlayerIndex(sender), viewID};
    g_BenchViewSum += value + info.m_Sender;
    ++g_BenchViewCalls;
    if (g_BenchViewAnswers)
    {
        const uint64_t now = GetTime();
        manager->GetPeer().RPC("Back", nullptr, kPriorityImmediate, kReliableOrdered, 0, sender, false, &now);
    }
}

BitStream BenchViewCall(const NetworkViewID& viewID, int32_t value)
{
    BitStream call;
    viewID.Write(call);
    call.Write0();
    call.Write0();
    call.Write0();
    call.Write(value);
    return call;
}

NetworkView* BenchCalledView(NetworkManager& manager)
{
    GameObject* gameObject = CreateGameObject("Called", "Transform", "NetworkView", nullptr);
    auto* view = static_cast<NetworkView*>(gameObject->FindComponentExactClass(ClassIDs::NetworkView));
    view->SetStateSynchronization(NetworkView::kSyncOff);
    view->SetViewID(manager.AllocateViewID());
    GetRPCRegistrationHook()("Hit");
    NetworkView::SetRemoteCallInvoker(&BenchViewInvoker);
    return view;
}

// 1000 calls of a client to a server's view, until the server's update has run them all, beside
// 1000 echoed UDP datagrams.
void BM_ViewRemoteCalls(benchmark::State& state)
{
    BenchManagerServer bench;
    if (!bench.Start())
    {
        state.SkipWithError("the server manager did not take its player on loopback");
        return;
    }
    NetworkView* view = BenchCalledView(*bench.manager);
    const BitStream call = BenchViewCall(view->GetViewID(), 7);
    g_BenchViewAnswers = false;
    BenchUdpPair udp;
    PairedTiming timing;
    constexpr int kCalls = 1000;
    for (auto _ : state)
    {
        timing.Workload([&] {
            const int before = g_BenchViewCalls;
            const uint64_t now = GetTime();
            for (int i = 0; i < kCalls; ++i)
                bench.client.RPC("Hit", &call, kPriorityHigh, kReliableOrdered, 0, bench.server, false, &now);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (g_BenchViewCalls - before < kCalls && std::chrono::steady_clock::now() < deadline)
                bench.manager->NetworkUpdate();
        });
        timing.Baseline([&] {
            for (int i = 0; i < kCalls / 50; ++i)
                udp.Exchange(50, 32);
        });
    }
    timing.Report(state);
    state.counters["calls_per_s"] = kCalls * static_cast<double>(state.iterations()) / timing.WorkloadSeconds();
    NetworkView::SetRemoteCallInvoker(nullptr);
}
BENCHMARK(BM_ViewRemoteCalls)->Unit(benchmark::kMillisecond)->UseRealTime();

// One client call to the server's view, answered from the invoker, until the client has the answer;
// beside one echoed UDP datagram.
void BM_ViewRemoteCallRoundTrip(benchmark::State& state)
{
    BenchManagerServer bench;
    if (!bench.Start())
    {
        state.SkipWithError("the server manager did not take its player on loopback");
        return;
    }
    NetworkView* view = BenchCalledView(*bench.manager);
    const BitStream call = BenchViewCall(view->GetViewID(), 7);
    g_BenchViewAnswers = true;
    BenchUdpPair udp;
    PairedTiming timing;
    for (auto _ : state)
    {
        timing.Workload([&] {
            const uint64_t now = GetTime();
            bench.client.RPC("Hit", &call, kPriorityImmediate, kReliableOrdered, 0, bench.server, false, &now);
            const int before = g_BenchViewCalls;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            while (g_BenchViewCalls == before && std::chrono::steady_clock::now() < deadline)
                bench.manager->NetworkUpdate();
            BenchWaitFor(bench.client, kMsgRemoteCall);
        });
        timing.Baseline([&] { udp.Exchange(1, 32); });
    }
    timing.Report(state);
    g_BenchViewAnswers = false;
    NetworkView::SetRemoteCallInvoker(nullptr);
}
BENCHMARK(BM_ViewRemoteCallRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    StartEngineCore(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopEngineCore();
    return 0;
}
