#include "Tests/Networking/PeerKitTestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <thread>

#include "Platform/PeerKit/MessageIdentifiers.h"

namespace peerkit_test
{
bool StartLoopbackPeer(PeerKit::Peer& peer, uint16_t maxConnections, uint16_t incomingLimit)
{
    if (!peer.Startup(maxConnections, 1, 0, "127.0.0.1"))
        return false;
    peer.SetMaximumIncomingConnections(incomingLimit);
    return true;
}

uint16_t PortOf(const PeerKit::Peer& peer) { return peer.GetInternalID().port; }

PeerKit::SystemAddress LoopbackAddress(uint16_t port) { return PeerKit::SystemAddress(htonl(INADDR_LOOPBACK), port); }

uint8_t MessageIDOf(const PeerKit::Packet& packet)
{
    if (packet.length >= 10 && packet.data[0] == PeerKit::kMsgTimestamp)
        return packet.data[9];
    return packet.length > 0 ? packet.data[0] : 0;
}

ReceivedPackets::~ReceivedPackets()
{
    for (PeerKit::Packet* packet : m_Packets)
        m_Peer.DeallocatePacket(packet);
}

void ReceivedPackets::Drain()
{
    while (PeerKit::Packet* packet = m_Peer.Receive())
        m_Packets.push_back(packet);
}

size_t ReceivedPackets::Count(uint8_t id) const
{
    size_t count = 0;
    for (const PeerKit::Packet* packet : m_Packets)
        count += MessageIDOf(*packet) == id ? 1 : 0;
    return count;
}

const PeerKit::Packet* ReceivedPackets::WaitFor(uint8_t id, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    size_t looked = 0;
    do
    {
        Drain();
        for (; looked < m_Packets.size(); ++looked)
            if (MessageIDOf(*m_Packets[looked]) == id)
                return m_Packets[looked];
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (std::chrono::steady_clock::now() < deadline);
    return nullptr;
}

bool ReceivedPackets::WaitForCount(uint8_t id, size_t count, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    do
    {
        Drain();
        if (Count(id) >= count)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

bool ConnectPair(PeerKit::Peer& server, PeerKit::Peer& client, ReceivedPackets& serverPackets, ReceivedPackets& clientPackets,
                 const std::string& password)
{
    if (!StartLoopbackPeer(server) || !StartLoopbackPeer(client))
        return false;
    if (!password.empty())
        server.SetIncomingPassword(password.data(), static_cast<int>(password.size()));
    if (!client.Connect("127.0.0.1", PortOf(server), password.data(), static_cast<int>(password.size())))
        return false;
    return clientPackets.WaitFor(PeerKit::kMsgConnectionRequestAccepted) != nullptr &&
           serverPackets.WaitFor(PeerKit::kMsgNewIncomingConnection) != nullptr;
}
} // namespace peerkit_test

namespace
{
// Every test of this program runs with the peers held to loopback addresses.
class PeerKitLoopbackOnlyEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { PeerKit::SetLoopbackOnly(true); }
    void TearDown() override { PeerKit::SetLoopbackOnly(false); }
};
::testing::Environment* const g_PeerKitLoopbackOnly = ::testing::AddGlobalTestEnvironment(new PeerKitLoopbackOnlyEnvironment);
} // namespace
