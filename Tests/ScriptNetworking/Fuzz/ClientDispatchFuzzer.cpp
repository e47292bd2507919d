// libFuzzer target over a client link's dispatch of one received block: the input is the block, read
// by a connection of a client link with its peer-list (11) and script-channels (14) handlers, a
// channel table installed, and a link-error (34) handler that reads its payload. Malformed frames
// must end the block without an exception leaving the dispatch. Build and run: see Tests/README.md.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Scripts/Networking/NetworkClientLink.h"
#include "Scripts/Networking/NetworkClock.h"
#include "Scripts/Networking/NetworkLogLevel.h"
#include "Scripts/Networking/ScriptChannelTable.h"

namespace
{
namespace qnet = QuarnEngine::Networking;
using scripting::MakeRef;
using scripting::Ref;

struct ClientDispatchFuzzState
{
    Ref<qnet::NetworkClientLink> link;
    Ref<qnet::NetworkPeerConnection> connection;
};

// The engine's log entry, quiet: the channel check's dump is written whatever the level.
void QuietClientFuzzLog(int32_t, const char*, scripting::ScriptObject*) {}

ClientDispatchFuzzState& ClientDispatchFuzz()
{
    static ClientDispatchFuzzState s_State;
    return s_State;
}

std::vector<uint8_t> ClientFuzzFrame(int16_t type, const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> frame = {static_cast<uint8_t>(payload.size() & 0xFF), static_cast<uint8_t>(payload.size() >> 8),
                                  static_cast<uint8_t>(type & 0xFF), static_cast<uint8_t>(static_cast<uint16_t>(type) >> 8)};
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

void WriteClientDispatchSeeds(const std::string& folder)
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
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        std::ofstream out(folder + "/seed-" + std::to_string(i), std::ios::binary);
        out.write(reinterpret_cast<const char*>(blocks[i].data()), static_cast<std::streamsize>(blocks[i].size()));
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Quiet: the errors malformed blocks write are expected.
    qnet::NetworkLogLevel::SetLevel(5);
    scripting::RegisterInternalCall("QuarnEngine.Debug::Internal_Log", &QuietClientFuzzLog);
    // No engine runs here: the message times read a clock of the target's own.
    qnet::SetNetworkClockSource([] { return 0.0f; });
    ClientDispatchFuzzState& state = ClientDispatchFuzz();
    state.link = MakeRef<qnet::NetworkClientLink>();
    state.link->RegisterSystemHandlers(false);
    state.link->RegisterHandler(qnet::NetworkMessageKind::LinkError, qnet::MessageHandler::FromFunction([](Ref<qnet::NetworkMessage> message) {
        Ref<qnet::ErrorCodePayload> payload = MakeRef<qnet::ErrorCodePayload>();
        message->ReadPayload(payload);
    }));
    Ref<qnet::ScriptChannelTable> table = MakeRef<qnet::ScriptChannelTable>();
    table->Scripts()["Mover"] = 1;
    qnet::ScriptChannelTable::Install(table);
    state.connection = MakeRef<qnet::NetworkPeerConnection>();
    state.connection->connectionId = 1;
    if (const char* folder = std::getenv("QUARN_FUZZ_SEEDS"))
        WriteClientDispatchSeeds(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ClientDispatchFuzzState& state = ClientDispatchFuzz();
    Ref<qnet::NetworkBytes> block = qnet::NetworkBytes::New(static_cast<int32_t>(size));
    if (size > 0)
        std::memcpy(block->Data(), data, size);
    // Any exception leaving the dispatch ends the run as a crash.
    state.connection->DispatchMessages(state.link->Handlers().AllHandlers(), MakeRef<qnet::NetworkDataReader>(block), static_cast<int32_t>(size), 0);
    return 0;
}
