// libFuzzer target over the server's dispatch of one received block: the input is the block, read by
// a ready server-side connection with the hub's default handlers (ready, command, remove player), on
// the headless player, with a player object in slot 0 of the connection and one spawned object of two
// behaviours, then the hub's object update and a frame. Malformed frames must end the block without
// an exception leaving the dispatch. Build and run: see Tests/README.md.
#include <cstdint>
#include <cstring>
#include <vector>

#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/NetworkTransportConfig.h"
#include "Scripts/Networking/NetworkDataReader.h"
#include "Scripts/Networking/NetworkIdentity.h"
#include "Scripts/Networking/NetworkServerHub.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tests/ScriptNetworking/Fuzz/NetworkFuzzSupport.h"
#include "Tests/ScriptNetworking/NetworkObjectScripts.h"

namespace
{
namespace qnet = QuarnEngine::Networking;
using scripting::MakeRef;
using scripting::Ref;

Ref<QuarnEngine::GameObject> ServerFuzzObject(const char* name, int counters)
{
    Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New(name);
    object->AddComponent<qnet::NetworkIdentity>();
    for (int i = 0; i < counters; ++i)
        object->AddComponent<NetTestGame::NetCounter>();
    return object;
}

void WriteServerDispatchSeeds()
{
    // The counter's command (0x51001, compact form 250 01 10 05) for slot 0 adding 5; the same for
    // slot 3 and under a remote call's hash; ready; remove player 0; an unknown kind.
    const std::vector<uint8_t> command = {250, 0x01, 0x10, 0x05, 0x00, 5, 0, 0, 0};
    std::vector<std::vector<uint8_t>> blocks;
    blocks.push_back(NetworkFuzzFrame(5, command));
    blocks.push_back(NetworkFuzzFrame(5, {250, 0x01, 0x10, 0x05, 0x03, 5, 0, 0, 0}));
    blocks.push_back(NetworkFuzzFrame(5, {250, 0x02, 0x10, 0x05, 0x00, 5, 0, 0, 0}));
    blocks.push_back(NetworkFuzzFrame(35, {}));
    std::vector<uint8_t> mixed = NetworkFuzzFrame(5, command);
    const std::vector<uint8_t> remove = NetworkFuzzFrame(38, {0x00, 0x00});
    mixed.insert(mixed.end(), remove.begin(), remove.end());
    mixed.insert(mixed.end(), command.begin(), command.end());
    blocks.push_back(mixed);
    blocks.push_back(NetworkFuzzFrame(3, {1, 2, 3}));
    WriteNetworkFuzzSeeds(blocks);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartNetworkFuzzProcess(argc, argv);
    WriteServerDispatchSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RunNetworkFuzzInput([data, size](SceneHarness& harness) {
        Ref<qnet::ConnectionConfig> config = MakeRef<qnet::ConnectionConfig>();
        config->AddChannel(qnet::QosType::Reliable);
        config->AddChannel(qnet::QosType::Unreliable);
        const Ref<qnet::HostTopology> topology = MakeRef<qnet::HostTopology>(config, 4);
        qnet::NetworkServerHub::Configure(topology);
        // Listening installs the default handlers; the host is on loopback and nothing connects to it.
        qnet::NetworkServerHub::ListenOnPort(0, "127.0.0.1");
        Ref<qnet::NetworkPeerConnection> connection = MakeRef<qnet::NetworkPeerConnection>();
        connection->Initialize("10.0.0.3", 9, 1, topology);
        connection->SetChannelMaxDelay(-1.0f);
        qnet::NetworkServerHub::AttachPlayer(connection, ServerFuzzObject("Player", 1), 0);
        qnet::NetworkServerHub::Spawn(ServerFuzzObject("Spawned", 2));
        Ref<qnet::NetworkBytes> block = qnet::NetworkBytes::New(static_cast<int32_t>(size));
        if (size > 0)
            std::memcpy(block->Data(), data, size);
        // Any exception leaving the dispatch ends the run as a crash.
        connection->DispatchMessages(qnet::NetworkServerHub::Instance().Handlers().AllHandlers(), MakeRef<qnet::NetworkDataReader>(block),
                                     static_cast<int32_t>(size), 0);
        qnet::NetworkServerHub::Instance().UpdateObjects();
        connection->FlushAllChannels();
        harness.StepFrame();
        connection->Dispose();
    });
    return 0;
}
