// A legacy network server in a process of its own, for the tests' client: the object model with the
// network manager in its slot, a server on the given port, and its update run every millisecond while
// the script events it raises are printed, one line each ("EVENT OnPlayerConnected 1").
//
//   LegacyNetworkServer --port P [--seconds S] [--drop FRACTION] [--soak CALLS]
//
// With --soak the server, once a player has connected, moves the Transforms of 20 synchronised views
// (scene IDs 1 to 20) for a while and sends CALLS calls of "Soak" (the view of scene ID 100, mode
// "others", the call's number as an int) to everyone; then it puts view i at (i, 2i, 3i), prints
// "SOAK SENT" and goes on sending state until it is stopped. --drop makes its peer lose that fraction
// of what arrives.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Platform/PeerKit/BitStream.h"
#include "Platform/PeerKit/Peer.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Networking/Legacy/NetworkView.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Core/EngineCore.h"
#include "Runtime/Networking/Legacy/NetworkManager.h"
#include "Tests/Support/LegacyNetworkProbe.h"
#include "Tests/Support/ObjectModelFixture.h"

namespace
{
volatile std::sig_atomic_t g_LegacyServerStop = 0;
void StopLegacyServer(int) { g_LegacyServerStop = 1; }

NetworkView& LegacySoakView(uint32_t sceneID, int mode)
{
    GameObject* gameObject = CreateGameObject("SoakView", "Transform", "NetworkView", nullptr);
    auto* view = static_cast<NetworkView*>(gameObject->FindComponentExactClass(ClassIDs::NetworkView));
    view->SetStateSynchronization(mode);
    view->SetViewID(NetworkViewID::SceneID(sceneID));
    return *view;
}

// One soak step: the views wander while calls go out, a few per step; true once everything is sent.
bool LegacySoakStep(NetworkManager& manager, std::vector<NetworkView*>& views, int calls, int& sent, int& step)
{
    ++step;
    for (size_t i = 0; i < views.size(); ++i)
        QueryTransform(views[i]->GetGameObject())
            ->SetLocalPosition(Vector3f(static_cast<float>(step % 17) * 0.25f, static_cast<float>(i), static_cast<float>(step % 5)));
    for (int i = 0; i < 10 && sent < calls; ++i, ++sent)
    {
        PeerKit::BitStream parameters;
        NetworkViewID::SceneID(100).Write(parameters);
        parameters.Write0();
        parameters.Write0();
        parameters.Write1();
        parameters.Write(static_cast<int32_t>(sent));
        manager.PerformRPC("Soak", 1, parameters, NetworkViewID::SceneID(100), 0);
    }
    if (sent < calls)
        return false;
    for (size_t i = 0; i < views.size(); ++i)
    {
        const float n = static_cast<float>(i + 1);
        QueryTransform(views[i]->GetGameObject())->SetLocalPosition(Vector3f(n, 2 * n, 3 * n));
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    setvbuf(stdout, nullptr, _IOLBF, 0);
    std::signal(SIGTERM, &StopLegacyServer);
    StartEngineCore(argc, argv);
    PeerKit::SetLoopbackOnly(true);
    int port = 0;
    double seconds = 30.0;
    double drop = 0.0;
    int soakCalls = -1;
    for (int i = 1; i + 1 < argc; ++i)
    {
        const std::string option = argv[i];
        if (option == "--port")
            port = std::atoi(argv[++i]);
        else if (option == "--seconds")
            seconds = std::atof(argv[++i]);
        else if (option == "--drop")
            drop = std::atof(argv[++i]);
        else if (option == "--soak")
            soakCalls = std::atoi(argv[++i]);
    }
    legacy_network_test::EnsureLegacyObjectModel();
    legacy_network_test::MakeNetworkProbe();
    auto* manager = static_cast<NetworkManager*>(ProduceObject(ClassIDs::NetworkManager, 0, kMemBaseObject, kCreateObjectDefault));
    SetGlobalManager(kNetworkManagerSlot, manager);
    const int result = manager->InitializeServer(4, port, false);
    manager->GetPeer().SetIncomingDropRate(drop, 7);
    std::vector<NetworkView*> soakViews;
    if (soakCalls >= 0)
    {
        for (uint32_t id = 1; id <= 20; ++id)
            soakViews.push_back(&LegacySoakView(id, NetworkView::kSyncReliableDeltaCompressed));
        LegacySoakView(100, NetworkView::kSyncOff);
    }
    int soakSent = 0, soakStep = 0;
    bool soakDone = soakCalls < 0;
    std::printf("SERVER %s %d\n", result == 0 ? "READY" : "FAILED", manager->GetLocalPort());
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (result == 0 && !g_LegacyServerStop && std::chrono::steady_clock::now() < end)
    {
        manager->NetworkUpdate();
        for (const std::string& event : legacy_network_test::TakeNetworkEvents())
            std::printf("EVENT %s\n", event.c_str());
        if (!soakDone && manager->GetConnectionCount() > 0 && LegacySoakStep(*manager, soakViews, soakCalls, soakSent, soakStep))
        {
            soakDone = true;
            std::printf("SOAK SENT\n");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    manager->Disconnect(100, true);
    SetGlobalManager(kNetworkManagerSlot, nullptr);
    DestroyAllLiveObjects();
    std::printf("SERVER STOPPED\n");
    StopEngineCore();
    return result == 0 ? 0 : 1;
}
