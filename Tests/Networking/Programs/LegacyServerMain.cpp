// A legacy network server in a process of its own, for the tests' client: the object model with the
// network manager in its slot, a server on the given port, and its update run every millisecond while
// the script events it raises are printed, one line each ("EVENT OnPlayerConnected 1").
//
//   LegacyNetworkServer --port P [--seconds S]
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "Platform/PeerKit/Peer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Core/EngineCore.h"
#include "Runtime/Networking/Legacy/NetworkManager.h"
#include "Tests/Networking/Support/LegacyNetworkProbe.h"
#include "Tests/Support/ObjectModelFixture.h"

namespace
{
volatile std::sig_atomic_t g_LegacyServerStop = 0;
void StopLegacyServer(int) { g_LegacyServerStop = 1; }
} // namespace

int main(int argc, char** argv)
{
    setvbuf(stdout, nullptr, _IOLBF, 0);
    std::signal(SIGTERM, &StopLegacyServer);
    StartEngineCore(argc, argv);
    PeerKit::SetLoopbackOnly(true);
    int port = 0;
    double seconds = 30.0;
    for (int i = 1; i + 1 < argc; ++i)
    {
        const std::string option = argv[i];
        if (option == "--port")
            port = std::atoi(argv[++i]);
        else if (option == "--seconds")
            seconds = std::atof(argv[++i]);
    }
    legacy_network_test::EnsureLegacyObjectModel();
    legacy_network_test::MakeNetworkProbe();
    auto* manager = static_cast<NetworkManager*>(ProduceObject(ClassIDs::NetworkManager, 0, kMemBaseObject, kCreateObjectDefault));
    SetGlobalManager(kNetworkManagerSlot, manager);
    const int result = manager->InitializeServer(4, port, false);
    std::printf("SERVER %s %d\n", result == 0 ? "READY" : "FAILED", manager->GetLocalPort());
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (result == 0 && !g_LegacyServerStop && std::chrono::steady_clock::now() < end)
    {
        manager->NetworkUpdate();
        for (const std::string& event : legacy_network_test::TakeNetworkEvents())
            std::printf("EVENT %s\n", event.c_str());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    manager->Disconnect(100, true);
    SetGlobalManager(kNetworkManagerSlot, nullptr);
    DestroyAllLiveObjects();
    std::printf("SERVER STOPPED\n");
    StopEngineCore();
    return result == 0 ? 0 : 1;
}
