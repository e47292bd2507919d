// Soak: the server hub in this program and three clients in programs of their own (this test program
// again, running the client case), each client behind a lossy relay of the test's own that drops a
// seeded 10 % of datagrams. The server changes a shared object's state 2000 times while each client
// sends 200 commands to its player; every client ends with the server's final state of both. It runs
// alone, and beside floods of connect requests: from one socket that hears the server's answers, and
// forged ones from many sockets. The soak takes as many frames as its changes do, however long they
// last on the wall clock of a busy machine: the errors the server logs about the flood's own
// connections meanwhile (the time-out of one that fell silent, a send to one that began again), and
// about sends to a client's connection once the client has all it waits for and may have gone, pass,
// and a client's connection that times out on the server fails the soak.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "LossyRelayTestSupport.h"
#include "NetworkObjectScripts.h"
#include "Runtime/Networking/Transport/TransportLibrary.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Networking/ClientWorld.h"
#include "Scripts/Networking/NetworkClientLink.h"
#include "Scripts/Networking/NetworkDataWriter.h"
#include "Scripts/Networking/NetworkPayloads.h"
#include "Scripts/Networking/NetworkServerHub.h"
#include "Runtime/Networking/Transport/TransportHost.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TransportFlooder.h"

namespace
{
namespace qnet = QuarnEngine::Networking;
using NetTestGame::NetCounter;
using scripting::MakeRef;
using scripting::Ref;

constexpr int kObjectSoakChanges = 2000;
constexpr int kObjectSoakCommands = 200;
constexpr int kObjectSoakClients = 3;
constexpr std::chrono::microseconds kFloodTimePerFrame{2000};

// Both sides: reliable and in order on channel 0, so the last state sent is the last applied.
Ref<qnet::HostTopology> ObjectSoakTopology()
{
    Ref<qnet::ConnectionConfig> config = MakeRef<qnet::ConnectionConfig>();
    config->AddChannel(qnet::QosType::ReliableSequenced);
    config->AddChannel(qnet::QosType::Unreliable);
    config->ResendTimeout = 100;
    config->DisconnectTimeout = 20000;
    config->MaxSentMessageQueueSize = 1024;
    // The relays' loss (and what a slow reader overflows) is the soak's own, not a congested network's:
    // above the default 5 % thresholds the transport would widen each link's send interval by an
    // eighth at every ping, twice a second of the wall clock, so that a soak slowed by a busy machine
    // sent ever slower until the interval passed the disconnect timeout and the link was dropped.
    config->NetworkDropThreshold = 100;
    config->OverflowDropThreshold = 100;
    Ref<qnet::HostTopology> topology = MakeRef<qnet::HostTopology>(config, 8);
    topology->ReceivedMessagePoolSize = 1024;
    return topology;
}

class NetworkObjectSoak : public NetTestGame::NetworkSceneTest
{
protected:
    // Steps frames (pumping the relays first) until the condition holds or the seconds have passed.
    template<class Condition>
    bool PumpUntil(const Condition& condition, double seconds, std::vector<std::unique_ptr<LossyLoopbackRelay>>* relays = nullptr)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end)
        {
            if (relays != nullptr)
                for (const std::unique_ptr<LossyLoopbackRelay>& relay : *relays)
                    relay->Pump();
            harness->StepFrame();
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // The soak, with a flood of connect requests beside it when one is given.
    void RunSoak(const TransportFlooder::Plan* flood);
    Ref<QuarnEngine::GameObject> PrefabCopy()
    {
        const Ref<QuarnEngine::GameObject> copy = scripting::RefCast<QuarnEngine::GameObject>(
            QuarnEngine::Object::Instantiate(scripting::Ref<QuarnEngine::Object>(SceneIdentity("CounterPrefab")->get_gameObject())));
        copy->SetActive(true);
        return copy;
    }
};
} // namespace

void NetworkObjectSoak::RunSoak(const TransportFlooder::Plan* flood)
{
    const std::string program = ThisTestProgram();
    ASSERT_FALSE(program.empty());
    qnet::NetworkServerHub::Configure(ObjectSoakTopology());
    ASSERT_TRUE(qnet::NetworkServerHub::ListenOnPort(0, "127.0.0.1"));
    const int32_t hostId = qnet::NetworkServerHub::Instance().HostId();
    const int32_t port = TransportLibrary::Get()->GetHostPort(hostId);
    std::unique_ptr<TransportFlooder> flooder;
    if (flood != nullptr)
    {
        const uint32_t checksum = TransportLibrary::Get()->FindHost(hostId)->GetTopology().configs[0].checksum;
        flooder = std::make_unique<TransportFlooder>(port, checksum, *flood, 4242u);
    }
    // The flood's clock follows the wall clock, but by at most kFloodTimePerFrame between two of the
    // soak's frames: about what a frame takes on a quiet machine, where the flood keeps its rate. On
    // a busy one, where each frame takes many times as long, the flood keeps the share of the soak's
    // work it has on a quiet one, instead of sending at its rate on the wall clock while the soak gets
    // ever less of the processors until the flood is all they serve.
    std::chrono::steady_clock::duration floodTime{};
    auto floodPumped = std::chrono::steady_clock::now();
    const auto pumpFlood = [&] {
        if (flooder == nullptr)
            return;
        const auto now = std::chrono::steady_clock::now();
        floodTime += std::min<std::chrono::steady_clock::duration>(now - floodPumped, kFloodTimePerFrame);
        floodPumped = now;
        flooder->Pump(static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(floodTime).count()));
    };
    // The connections the transport may close before the hub hears of it, by id, with the log entry
    // from which that may be: the flood's from their start, a client's from when it has all it waits for.
    // The flood's sockets begin again in new sessions, each time closing the connection they had on the
    // transport's thread, and a client that has all it waits for ends and disconnects: the hub may
    // still send to the closed connection (a flood's greeting, in the same frame as its connect; another
    // player's state, the peer list) before it hears of the close, which the batcher reports as errors
    // naming that connection. They pass once the close is heard, or at the end.
    std::vector<std::unique_ptr<LossyLoopbackRelay>> relays;
    std::map<int32_t, size_t> closingConnections;
    // Each client's connection on the hub, by the client's relay (0: none, or closed).
    std::vector<int32_t> clientConnections(kObjectSoakClients, 0);
    const auto tolerateSendsTo = [&](int32_t connectionId, size_t since) {
        const std::string named = "connection " + std::to_string(connectionId) + " channel ";
        harness->Log().Tolerate(since, {"Failed to send batched packet: " + named, "Send error 2, packet dropped: " + named});
    };
    qnet::NetworkServerHub::RegisterHandler(qnet::NetworkMessageKind::PeerConnected, qnet::MessageHandler::FromFunction([&](Ref<qnet::NetworkMessage> message) {
        int port = 0;
        uint64_t network = 0;
        uint16_t node = 0;
        TransportError error = TransportError::Ok;
        const int32_t id = message->connection->connectionId;
        // A connection the transport has closed already tells no port: only the flood's are closed so soon.
        TransportLibrary::Get()->GetConnectionInfo(hostId, id, port, network, node, error);
        for (size_t i = 0; i < relays.size(); ++i)
            if (error == TransportError::Ok && relays[i]->Port() == port)
            {
                clientConnections[i] = id;
                return;
            }
        closingConnections[id] = harness->Log().EntryCount();
    }));
    qnet::NetworkServerHub::RegisterHandler(qnet::NetworkMessageKind::PeerDisconnected, qnet::MessageHandler::FromFunction([&](Ref<qnet::NetworkMessage> message) {
        const int32_t id = message->connection->connectionId;
        // The id may go to a flood's connection next.
        std::replace(clientConnections.begin(), clientConnections.end(), id, 0);
        const auto closing = closingConnections.find(id);
        if (closing == closingConnections.end())
            return;
        tolerateSendsTo(closing->first, closing->second);
        closingConnections.erase(closing);
    }));
    // The players, each with the connection it came through (0 once its client has all it waits for).
    std::vector<Ref<QuarnEngine::GameObject>> players;
    std::vector<int32_t> playingConnections;
    qnet::NetworkServerHub::RegisterHandler(qnet::NetworkMessageKind::PlayerAdd, qnet::MessageHandler::FromFunction([&](Ref<qnet::NetworkMessage> message) {
        Ref<qnet::AddPlayerPayload> request = MakeRef<qnet::AddPlayerPayload>();
        message->ReadPayload(request);
        players.push_back(PrefabCopy());
        playingConnections.push_back(message->connection->connectionId);
        qnet::NetworkServerHub::AttachPlayer(Ref<qnet::NetworkPeerConnection>(message->connection), players.back(), request->playerSlotId);
    }));
    const Ref<QuarnEngine::GameObject> shared = PrefabCopy();
    qnet::NetworkServerHub::Spawn(shared);
    NetCounter& sharedCounter = CounterOf(*shared->GetComponent<qnet::NetworkIdentity>());
    const uint32_t sharedId = shared->GetComponent<qnet::NetworkIdentity>()->ObjectId().value;
    // The flood has its head start while the clients' programs start.
    pumpFlood();

    std::vector<std::unique_ptr<RunningProgram>> clients;
    std::vector<std::future<ProgramResult>> results;
    for (int i = 0; i < kObjectSoakClients; ++i)
    {
        relays.push_back(std::make_unique<LossyLoopbackRelay>(port, 1000u + static_cast<uint32_t>(i)));
        clients.push_back(std::make_unique<RunningProgram>(
            program, std::vector<std::string>{"--gtest_filter=NetworkObjectSoak.ClientProgram"},
            std::vector<std::string>{"QUARN_OBJECT_SOAK_PORT=" + std::to_string(relays.back()->Port()), "QUARN_OBJECT_SOAK_SHARED=" + std::to_string(sharedId)}));
        RunningProgram* client = clients.back().get();
        results.push_back(std::async(std::launch::async, [client] { return client->Finish(); }));
    }
    // The server's changes go out while the clients play; the clients end on their own. A client
    // ends, and disconnects, once it has the server's last change and its own player's last command.
    // The server lets a client's connection go once the client's program has ended: the client's own
    // disconnect is sent once, through its lossy relay, and when it is lost the connection is closed by
    // timeout DisconnectTimeout later, which fails the soak if another client still plays by then.
    int changes = 0;
    const auto allEnded = [&] {
        pumpFlood();
        if (changes < kObjectSoakChanges)
            sharedCounter.Change(++changes);
        for (size_t k = 0; k < players.size(); ++k)
        {
            if (changes < kObjectSoakChanges || playingConnections[k] == 0 ||
                CounterOf(*players[k]->GetComponent<qnet::NetworkIdentity>()).value != kObjectSoakCommands)
                continue;
            closingConnections.emplace(playingConnections[k], harness->Log().EntryCount());
            playingConnections[k] = 0;
        }
        bool ended = true;
        for (size_t i = 0; i < results.size(); ++i)
        {
            if (results[i].wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            {
                ended = false;
                continue;
            }
            if (clientConnections[i] == 0)
                continue;
            // A client that failed may end before it has all it waits for.
            closingConnections.emplace(clientConnections[i], harness->Log().EntryCount());
            if (const Ref<qnet::NetworkPeerConnection> gone = qnet::NetworkServerHub::Instance().Connections().Get(clientConnections[i]))
                gone->Disconnect();
            clientConnections[i] = 0;
        }
        return ended;
    };
    EXPECT_TRUE(PumpUntil(allEnded, 240.0, &relays));
    EXPECT_EQ(changes, kObjectSoakChanges);
    for (const auto& [id, since] : closingConnections)
        tolerateSendsTo(id, since);
    // A connection whose peer falls silent is closed DisconnectTimeout after the last it heard, with an
    // error: the flood's sockets that answer no more pings are, once the soak has run that long on
    // the wall clock (a busy machine). A good client's connection must never be.
    const std::string printed = harness->Log().Printed();
    const std::string timedOut = "has been disconnected by timeout; address {127.0.0.1:";
    for (size_t at = printed.find(timedOut); at != std::string::npos; at = printed.find(timedOut, at + 1))
    {
        const int port = std::atoi(printed.c_str() + at + timedOut.size());
        EXPECT_TRUE(flooder != nullptr && flooder->IsFloodPort(port)) << "a client's connection timed out on the server: port " << port;
    }
    harness->Log().Tolerate(0, {"aissp: time {"});
    for (std::future<ProgramResult>& result : results)
    {
        const ProgramResult ended = result.get();
        EXPECT_EQ(ended.status, 0) << ended.output;
        EXPECT_NE(ended.output.find("OBJECT SOAK CLIENT OK"), std::string::npos) << ended.output;
    }
    ASSERT_EQ(players.size(), static_cast<size_t>(kObjectSoakClients));
    for (const Ref<QuarnEngine::GameObject>& player : players)
        EXPECT_EQ(CounterOf(*player->GetComponent<qnet::NetworkIdentity>()).value, kObjectSoakCommands);
}

TEST_F(NetworkObjectSoak, EveryClientEndsWithTheServersFinalState)
{
    RunSoak(nullptr);
}

namespace
{
struct ObjectSoakFlood
{
    const char* name;
    TransportFlooder::Plan plan;
};
using ObjectSoakAnswers = TransportFlooder::Answers;
// Sockets that hear the host's answers, asking from one socket; then forged requests from many, which
// answer nothing.
const ObjectSoakFlood kObjectSoakFloods[] = {
    {"BurstOf8ThenSilence", {1, 100, 8, ObjectSoakAnswers::Handshake}},
    {"TenASecondHandshakeAnswered", {1, 10, 0, ObjectSoakAnswers::Handshake}},
    {"TenASecondEveryPingAnswered", {1, 10, 0, ObjectSoakAnswers::Every}},
    {"HundredASecondEveryPingAnswered", {1, 100, 0, ObjectSoakAnswers::Every}},
    {"ForgedHundredASecondFrom4Sockets", {4, 100, 0, ObjectSoakAnswers::None}},
    {"Forged5000ASecondFrom64Sockets", {64, 5000, 0, ObjectSoakAnswers::None}},
};

void PrintTo(const ObjectSoakFlood& flood, std::ostream* out)
{
    *out << flood.name;
}

class NetworkObjectSoakBesideFlood : public NetworkObjectSoak, public ::testing::WithParamInterface<ObjectSoakFlood>
{
};
} // namespace

TEST_P(NetworkObjectSoakBesideFlood, EveryClientEndsWithTheServersFinalState)
{
    RunSoak(&GetParam().plan);
}

INSTANTIATE_TEST_SUITE_P(Floods, NetworkObjectSoakBesideFlood, ::testing::ValuesIn(kObjectSoakFloods),
                         [](const ::testing::TestParamInfo<ObjectSoakFlood>& info) { return std::string(info.param.name); });

// One client of the soak; it runs only when the soak starts it.
TEST_F(NetworkObjectSoak, ClientProgram)
{
    const char* port = std::getenv("QUARN_OBJECT_SOAK_PORT");
    const char* sharedText = std::getenv("QUARN_OBJECT_SOAK_SHARED");
    if (port == nullptr || sharedText == nullptr)
        GTEST_SKIP() << "run by the soak test";
    const uint32_t sharedId = static_cast<uint32_t>(std::strtoul(sharedText, nullptr, 10));
    qnet::ClientWorld::AddSpawnablePrefab(SceneIdentity("CounterPrefab")->get_gameObject());
    Ref<qnet::NetworkClientLink> link = MakeRef<qnet::NetworkClientLink>();
    link->Configure(ObjectSoakTopology());
    link->ConnectTo("127.0.0.1", std::atoi(port));
    ASSERT_TRUE(PumpUntil([&] { return link->IsConnected(); }, 60.0));
    ASSERT_TRUE(qnet::ClientWorld::DeclareReady(link->Connection()));
    ASSERT_TRUE(qnet::ClientWorld::RequestPlayer(0));
    ASSERT_TRUE(PumpUntil([] { return !qnet::ClientWorld::LocalPlayers().empty() && qnet::ClientWorld::LocalPlayers()[0]->identity != nullptr; }, 60.0));
    const Ref<qnet::NetworkIdentity> player = qnet::ClientWorld::LocalPlayers()[0]->identity;
    int sent = 0;
    const auto finished = [&] {
        if (sent < kObjectSoakCommands)
        {
            Ref<qnet::NetworkDataWriter> writer = MakeRef<qnet::NetworkDataWriter>();
            writer->BeginMessage(qnet::NetworkMessageKind::ServerCommand);
            writer->WriteCompactUInt32(static_cast<uint32_t>(NetCounter::kAddCommand));
            writer->WriteCompactUInt32(0);
            writer->WriteInt32(1);
            CounterOf(*player).SendCommand(writer, 0, "CmdAdd");
            ++sent;
        }
        Ref<qnet::NetworkIdentity> sharedCopy;
        return qnet::ClientWorld::Table().TryGetIdentity(qnet::NetworkObjectId(sharedId), sharedCopy) &&
               CounterOf(*sharedCopy).value == kObjectSoakChanges && CounterOf(*player).value == kObjectSoakCommands;
    };
    ASSERT_TRUE(PumpUntil(finished, 180.0));
    std::printf("OBJECT SOAK CLIENT OK\n");
    std::fflush(stdout);
    link->Disconnect();
}
