#include "Tests/ScriptNetworking/Fuzz/NetworkFuzzSupport.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Runtime/Core/EngineCore.h"
#include "Runtime/Core/Log.h"
#include "Scripts/Networking/ChannelBatcher.h"
#include "Scripts/Networking/ClientWorld.h"
#include "Scripts/Networking/NetworkClientLink.h"
#include "Scripts/Networking/NetworkClock.h"
#include "Scripts/Networking/NetworkLogLevel.h"
#include "Scripts/Networking/NetworkObjectTable.h"
#include "Scripts/Networking/NetworkServerHub.h"
#include "Scripts/Networking/ScriptChannelTable.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tests/ScriptNetworking/NetworkObjectScripts.h"
#include "Tests/Support/IsolatedHome.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
namespace qnet = QuarnEngine::Networking;

std::unique_ptr<TemporaryFolder> g_NetworkFuzzData;

void NetworkFuzzSilent(const std::string&, std::string&, std::string&, int, std::string&, int*, int32_t, int) {}
int NetworkFuzzQuiet(int, const char*, va_list) { return 0; }

bool NetworkFuzzSend(int32_t, int32_t, uint8_t, const scripting::Ref<scripting::Array<uint8_t>>&, int32_t, uint8_t& error)
{
    error = 0;
    return true;
}

void ResetNetworkFuzzLibrary()
{
    qnet::NetworkServerHub::Shutdown();
    const std::vector<scripting::Ref<qnet::NetworkClientLink>> links = qnet::NetworkClientLink::AllLinks();
    for (const scripting::Ref<qnet::NetworkClientLink>& link : links)
        link->Shutdown();
    qnet::ClientWorld::Reset();
    qnet::NetworkServerHub::Objects().clear();
    qnet::NetworkObjectTable::ClearPrefabs();
    qnet::ScriptChannelTable::Install(nullptr);
}
} // namespace

void StartNetworkFuzzProcess(int* argc, char*** argv)
{
    // A home of its own, as every test program has, and a closed local port for a player report.
    static IsolatedHome home;
    setenv("QUARN_SURVEY_HOST", "http://127.0.0.1:9", 1);
    StartEngineCore(*argc, *argv);
    g_NetworkFuzzData = std::make_unique<TemporaryFolder>("netfuzz");
    {
        SceneHarness harness;
        if (!harness.Start(&NetTestGame::WriteNetworkScene))
        {
            std::fprintf(stderr, "the network scene could not be started: %s\n", harness.GetError().c_str());
            std::abort();
        }
        std::error_code error;
        std::filesystem::copy(harness.GetDataFolder(), g_NetworkFuzzData->Path("Data"), std::filesystem::copy_options::recursive, error);
        if (error)
        {
            std::fprintf(stderr, "the network scene could not be copied: %s\n", error.message().c_str());
            std::abort();
        }
        harness.Stop();
        harness.Log().Clear();
    }
    // Malformed blocks are reported on nearly every run.
    qnet::NetworkLogLevel::SetLevel(5);
    SetLogMessageHook(&NetworkFuzzSilent);
    SetPrintHook(&NetworkFuzzQuiet);
    qnet::SetNetworkClockSource([] { return 0.0f; });
    qnet::SetBatcherTransportSend(&NetworkFuzzSend);
    NetTestGame::NetCounter::RegisterHandlers();
}

void RunNetworkFuzzInput(const std::function<void(SceneHarness&)>& body)
{
    {
        SceneHarness harness;
        if (harness.StartFromDataFolder(g_NetworkFuzzData->Path("Data")))
            body(harness);
        ResetNetworkFuzzLibrary();
        harness.Stop();
        // The errors malformed input causes are expected.
        harness.Log().Clear();
    }
}

std::vector<uint8_t> NetworkFuzzFrame(int16_t type, const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> frame = {static_cast<uint8_t>(payload.size() & 0xFF), static_cast<uint8_t>(payload.size() >> 8),
                                  static_cast<uint8_t>(type & 0xFF), static_cast<uint8_t>(static_cast<uint16_t>(type) >> 8)};
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

void WriteNetworkFuzzSeeds(const std::vector<std::vector<uint8_t>>& blocks)
{
    const char* folder = std::getenv("QUARN_FUZZ_SEEDS");
    if (folder == nullptr)
        return;
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        std::ofstream out(std::string(folder) + "/seed-" + std::to_string(i), std::ios::binary);
        out.write(reinterpret_cast<const char*>(blocks[i].data()), static_cast<std::streamsize>(blocks[i].size()));
    }
}
