// One packet from one sender to the legacy managers: the first byte picks the sender (the proxy, the
// facilitator, the connection tester, the master server, a registered player, a stranger), the rest
// is the packet, handed to a server manager with a registered player and a proxy, and to a client
// manager initialised by its server; packets of the master server's address reach the master-server
// client.
#include <arpa/inet.h>
#include <cstddef>
#include <cstdint>
#include <cstdarg>

#include "Platform/PeerKit/BitStream.h"
#include "Platform/PeerKit/MessageIdentifiers.h"
#include "Platform/PeerKit/Packet.h"
#include "Platform/PeerKit/Peer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/EngineCore.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Networking/Legacy/LegacyMessageIDs.h"
#include "Runtime/Networking/Legacy/MasterServerInterface.h"
#include "Runtime/Networking/Legacy/NetworkManager.h"
#include "Tests/Support/LegacyNetworkProbe.h"

namespace
{
NetworkManager* g_FuzzServer = nullptr;
NetworkManager* g_FuzzClient = nullptr;
MasterServerInterface* g_FuzzMaster = nullptr;
PeerKit::SystemAddress g_FuzzSenders[6];

int FuzzQuietPrint(int, const char*, va_list) { return 0; }

PeerKit::SystemAddress FuzzLoopback(uint8_t last, uint16_t port) { return PeerKit::SystemAddress(htonl(0x7F000000u | last), port); }

void FuzzDeliver(NetworkManager& manager, const PeerKit::SystemAddress& from, const uint8_t* data, size_t length)
{
    PeerKit::Packet packet;
    packet.storage.assign(data, data + length);
    packet.data = packet.storage.data();
    packet.length = static_cast<uint32_t>(length);
    packet.bitSize = static_cast<uint32_t>(length * 8);
    packet.systemAddress = from;
    packet.guid.g = 99;
    manager.HandlePacket(packet);
}

void FuzzKeepPlayers()
{
    const PeerKit::SystemAddress& player = g_FuzzSenders[4];
    if (g_FuzzServer->FindPlayerRecord(player) == nullptr)
    {
        const uint8_t request[5] = {ID_REQUEST_CLIENT_INIT, 0, 0, 0, 1};
        FuzzDeliver(*g_FuzzServer, player, request, sizeof(request));
    }
    if (!g_FuzzClient->IsClient())
    {
        const PeerKit::SystemAddress server = FuzzLoopback(20, 9000);
        const uint8_t accepted = PeerKit::kMsgConnectionRequestAccepted;
        FuzzDeliver(*g_FuzzClient, server, &accepted, 1);
        PeerKit::BitStream init;
        init.Write(static_cast<uint8_t>(ID_CLIENT_INIT));
        for (uint32_t field : {1u, 0u, 2u, 50u, 1u, 3u})
            init.Write(field);
        FuzzDeliver(*g_FuzzClient, server, init.GetData(), init.GetNumberOfBytesUsed());
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartEngineCore(*argc, *argv);
    // A master server's redirect names any address: nothing the inputs say may reach another host.
    PeerKit::SetLoopbackOnly(true);
    SetPrintHook(&FuzzQuietPrint);
    legacy_network_test::EnsureLegacyObjectModel();
    for (int i = 0; i < 6; ++i)
        g_FuzzSenders[i] = FuzzLoopback(static_cast<uint8_t>(2 + i), static_cast<uint16_t>(40000 + i));
    g_FuzzServer = static_cast<NetworkManager*>(ProduceObject(ClassIDs::NetworkManager, 0, kMemBaseObject, kCreateObjectDefault));
    g_FuzzClient = static_cast<NetworkManager*>(ProduceObject(ClassIDs::NetworkManager, 0, kMemBaseObject, kCreateObjectDefault));
    g_FuzzMaster =
        static_cast<MasterServerInterface*>(ProduceObject(ClassIDs::MasterServerInterface, 0, kMemBaseObject, kCreateObjectDefault));
    SetGlobalManager(kNetworkManagerSlot, g_FuzzServer);
    SetGlobalManager(kMasterServerInterfaceSlot, g_FuzzMaster);
    for (NetworkManager* manager : {g_FuzzServer, g_FuzzClient})
    {
        manager->SetDebugLevel(2);
        manager->SetUseProxy(true);
        manager->SetProxyAddress(g_FuzzSenders[0]);
        manager->SetFacilitatorAddress(g_FuzzSenders[1]);
        manager->SetConnectionTesterAddress(g_FuzzSenders[2]);
    }
    g_FuzzMaster->SetIPAddress("127.0.0.5");
    g_FuzzMaster->SetPort(40003);
    g_FuzzServer->InitializeServer(4, 0, false);
    g_FuzzClient->SetUseProxy(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    FuzzKeepPlayers();
    const PeerKit::SystemAddress& sender = g_FuzzSenders[data[0] % 6];
    FuzzDeliver(*g_FuzzServer, sender, data + 1, size - 1);
    FuzzDeliver(*g_FuzzClient, sender, data + 1, size - 1);
    return 0;
}
