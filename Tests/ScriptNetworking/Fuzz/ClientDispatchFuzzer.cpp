// libFuzzer target over a client link's dispatch of one received block: the input is the block, read
// by the ready connection of a client link with its system handlers (the peer list, the script
// channels, and the client world's spawn, destroy, state, call and owner handlers), a channel table
// installed, a link-error (34) handler that reads its payload, and the counter prefab registered,
// on the headless player. Malformed frames must end the block without an exception leaving the
// dispatch; the objects a block made are destroyed before the next. Build and run: see Tests/README.md.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Scripts/Engine/Resources.h"
#include "Scripts/Networking/ClientWorld.h"
#include "Scripts/Networking/NetworkClientLink.h"
#include "Scripts/Networking/NetworkIdentity.h"
#include "Scripts/Networking/ScriptChannelTable.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tests/ScriptNetworking/Fuzz/NetworkFuzzSupport.h"

namespace
{
namespace qnet = QuarnEngine::Networking;
using scripting::MakeRef;
using scripting::Ref;

std::vector<uint8_t> ClientFuzzFrame(int16_t type, const std::vector<uint8_t>& payload) { return NetworkFuzzFrame(type, payload); }

std::vector<uint8_t> ClientFuzzJoin(const std::vector<std::vector<uint8_t>>& frames)
{
    std::vector<uint8_t> block;
    for (const std::vector<uint8_t>& frame : frames)
        block.insert(block.end(), frame.begin(), frame.end());
    return block;
}

void WriteClientDispatchSeeds()
{
    std::vector<std::vector<uint8_t>> blocks;
    blocks.push_back(ClientFuzzFrame(11, {0x01, 0x00, 0x05, 0x09, 0x00, '1', '2', '7', '.', '0', '.', '0', '.', '1', 0xF0, 0x01, 0x00}));
    blocks.push_back(ClientFuzzFrame(14, {0x01, 0x00, 0x05, 0x00, 'M', 'o', 'v', 'e', 'r', 0x01}));
    blocks.push_back(ClientFuzzFrame(34, {0x06, 0x00}));
    std::vector<uint8_t> mixed = ClientFuzzFrame(34, {0x04, 0x00});
    const std::vector<uint8_t> second = ClientFuzzFrame(11, {0x00, 0x00});
    mixed.insert(mixed.end(), second.begin(), second.end());
    blocks.push_back(mixed);
    blocks.push_back(ClientFuzzFrame(99, {1, 2, 3}));
    // The object messages: spawn phase 0, an owner message ahead of its spawn, a spawn of the counter
    // prefab (object 5 at the origin, state 42), a scene spawn of scene object 7, phase 1, a state
    // update, a remote call, an event, a list update, and the destroys.
    const std::vector<uint8_t> spawn = {0x05, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f,
                                        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x04, 0x00, 42, 0, 0, 0};
    const std::vector<uint8_t> sceneSpawn = {0x06, 0x07, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x04, 0x00, 7, 0, 0, 0};
    blocks.push_back(ClientFuzzJoin({ClientFuzzFrame(12, {0x00}), ClientFuzzFrame(4, {0x05, 0x00}), ClientFuzzFrame(3, spawn),
                                     ClientFuzzFrame(10, sceneSpawn), ClientFuzzFrame(12, {0x01}), ClientFuzzFrame(8, {0x05, 0x01, 9, 0, 0, 0}),
                                     ClientFuzzFrame(2, {250, 0x02, 0x10, 0x05, 0x05, 3, 0, 0, 0}), ClientFuzzFrame(7, {250, 0x04, 0x10, 0x05, 0x05}),
                                     ClientFuzzFrame(9, {0x05, 250, 0x03, 0x10, 0x05}), ClientFuzzFrame(1, {0x05}), ClientFuzzFrame(13, {0x06})}));
    blocks.push_back(ClientFuzzJoin({ClientFuzzFrame(12, {0x01}), ClientFuzzFrame(3, spawn), ClientFuzzFrame(3, spawn), ClientFuzzFrame(4, {0x05, 0x01})}));
    WriteNetworkFuzzSeeds(blocks);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartNetworkFuzzProcess(argc, argv);
    WriteClientDispatchSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RunNetworkFuzzInput([data, size](SceneHarness& harness) {
        const auto identities = QuarnEngine::Resources::FindObjectsOfTypeAll<qnet::NetworkIdentity>();
        for (int32_t i = 0; identities != nullptr && i < identities->Length(); ++i)
            if ((*identities)[i]->get_gameObject()->get_name() == "CounterPrefab")
                qnet::ClientWorld::AddSpawnablePrefab((*identities)[i]->get_gameObject());
        Ref<qnet::NetworkClientLink> link = MakeRef<qnet::NetworkClientLink>();
        link->RegisterSystemHandlers(false);
        link->RegisterHandler(qnet::NetworkMessageKind::LinkError, qnet::MessageHandler::FromFunction([](Ref<qnet::NetworkMessage> message) {
            Ref<qnet::ErrorCodePayload> payload = MakeRef<qnet::ErrorCodePayload>();
            message->ReadPayload(payload);
        }));
        Ref<qnet::ScriptChannelTable> table = MakeRef<qnet::ScriptChannelTable>();
        table->Scripts()["Mover"] = 1;
        qnet::ScriptChannelTable::Install(table);
        Ref<qnet::NetworkPeerConnection> connection = MakeRef<qnet::NetworkPeerConnection>();
        connection->connectionId = 1;
        qnet::ClientWorld::DeclareReady(connection);
        Ref<qnet::NetworkBytes> block = qnet::NetworkBytes::New(static_cast<int32_t>(size));
        if (size > 0)
            std::memcpy(block->Data(), data, size);
        // Any exception leaving the dispatch ends the run as a crash.
        connection->DispatchMessages(link->Handlers().AllHandlers(), MakeRef<qnet::NetworkDataReader>(block), static_cast<int32_t>(size), 0);
        harness.StepFrame();
        connection->Dispose();
    });
    return 0;
}
