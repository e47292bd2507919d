#include "Tests/Networking/LegacyManagerTestSupport.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Platform/PeerKit/MessageIdentifiers.h"
#include "Platform/PeerKit/Packet.h"
#include "Runtime/Networking/Legacy/LegacyMessageIDs.h"
#include "Runtime/Networking/Legacy/MasterServerInterface.h"
#include "Runtime/Networking/Legacy/NetworkManager.h"
#include "Tests/Networking/NetworkingObjectModel.h"
#include "Tests/Support/LegacyNetworkProbe.h"
#include "Tests/Support/ObjectModelFixture.h"

namespace legacy_manager_test
{
ManagerScope::ManagerScope(bool withMasterServer)
{
    networking_test::EnsureNetworkingObjectModel();
    legacy_network_test::MakeNetworkProbe();
    m_Manager = static_cast<NetworkManager*>(ProduceObject(ClassIDs::NetworkManager, 0, kMemBaseObject, kCreateObjectDefault));
    SetGlobalManager(kNetworkManagerSlot, m_Manager);
    if (withMasterServer)
    {
        m_MasterServer =
            static_cast<MasterServerInterface*>(ProduceObject(ClassIDs::MasterServerInterface, 0, kMemBaseObject, kCreateObjectDefault));
        SetGlobalManager(kMasterServerInterfaceSlot, m_MasterServer);
    }
    legacy_network_test::TakeNetworkEvents();
}

ManagerScope::~ManagerScope()
{
    m_Manager->Disconnect(0, true);
    DestroyAllLiveObjects();
    SetGlobalManager(kNetworkManagerSlot, nullptr);
    SetGlobalManager(kMasterServerInterfaceSlot, nullptr);
    legacy_network_test::TakeNetworkEvents();
}

bool ManagerScope::PumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true)
    {
        m_Manager->NetworkUpdate();
        if (m_MasterServer != nullptr)
            m_MasterServer->NetworkUpdate();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void ManagerScope::PumpFor(int milliseconds)
{
    PumpUntil([] { return false; }, milliseconds);
}

const std::vector<std::string>& ManagerScope::Events()
{
    for (std::string& event : legacy_network_test::TakeNetworkEvents())
        m_Events.push_back(std::move(event));
    return m_Events;
}

bool ManagerScope::Heard(const std::string& event)
{
    for (const std::string& heard : Events())
        if (heard == event)
            return true;
    return false;
}

bool ManagerTestClient::Join(ManagerScope& scope, bool request)
{
    server = peerkit_test::LoopbackAddress(static_cast<uint16_t>(scope.Manager().GetLocalPort()));
    if (!peerkit_test::StartLoopbackPeer(peer) || !peer.Connect("127.0.0.1", server.port, nullptr, 0))
        return false;
    if (!scope.PumpUntil([this] { return packets.Count(PeerKit::kMsgConnectionRequestAccepted) > 0 || (packets.Drain(), false); }))
        return false;
    if (!request)
        return true;
    PeerKit::BitStream hello = MessageOf(ID_REQUEST_CLIENT_INIT);
    hello.Write(static_cast<int32_t>(1));
    SendTo(peer, hello, server);
    return scope.PumpUntil([this] {
        packets.Drain();
        return packets.Count(ID_CLIENT_INIT) > 0;
    });
}

std::vector<uint32_t> ManagerTestClient::InitFields()
{
    const PeerKit::Packet* init = packets.WaitFor(ID_CLIENT_INIT, 0);
    std::vector<uint32_t> fields;
    if (init == nullptr)
        return fields;
    PeerKit::BitStream stream(init->data + 1, init->length - 1, false);
    uint32_t value = 0;
    while (stream.Read(value))
        fields.push_back(value);
    return fields;
}

size_t ManagerTestClient::CallsNamed(const std::string& name)
{
    packets.Drain();
    size_t count = 0;
    for (const PeerKit::Packet* packet : packets.All())
    {
        if (peerkit_test::MessageIDOf(*packet) != PeerKit::kMsgRemoteCall)
            continue;
        const size_t at = packet->data[0] == PeerKit::kMsgTimestamp ? 10 : 1;
        if (packet->length > at && packet->data[at] == name.size() && packet->length >= at + 1 + name.size() &&
            std::string(reinterpret_cast<const char*>(packet->data + at + 1), name.size()) == name)
            ++count;
    }
    return count;
}

uint16_t FreeLoopbackPort()
{
    const int probe = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    close(probe);
    return ntohs(address.sin_port);
}

PeerKit::BitStream MessageOf(uint8_t id)
{
    PeerKit::BitStream stream;
    stream.Write(id);
    return stream;
}

bool SendTo(PeerKit::Peer& from, const PeerKit::BitStream& message, const PeerKit::SystemAddress& to)
{
    return from.Send(message, PeerKit::kPriorityHigh, PeerKit::kReliableOrdered, 0, to, false);
}
} // namespace legacy_manager_test
