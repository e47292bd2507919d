#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/PeerKit/Peer.h"

// Peers on 127.0.0.1 for the peer layer's and the legacy layer's tests.
namespace peerkit_test
{
// A started peer on an ephemeral loopback port.
bool StartLoopbackPeer(PeerKit::Peer& peer, uint16_t maxConnections = 8, uint16_t incomingLimit = 8);
uint16_t PortOf(const PeerKit::Peer& peer);
PeerKit::SystemAddress LoopbackAddress(uint16_t port);
// The ID of a packet, behind the time marker when it has one.
uint8_t MessageIDOf(const PeerKit::Packet& packet);

// What a peer has received, kept until the test ends.
class ReceivedPackets
{
public:
    explicit ReceivedPackets(PeerKit::Peer& peer) : m_Peer(peer) {}
    ~ReceivedPackets();
    ReceivedPackets(const ReceivedPackets&) = delete;
    ReceivedPackets& operator=(const ReceivedPackets&) = delete;

    // Takes everything queued now.
    void Drain();
    // Waits (up to timeoutMs) until a packet with the ID is there; null when none came.
    const PeerKit::Packet* WaitFor(uint8_t id, int timeoutMs = 5000);
    // Waits until count packets with the ID are there; false when they did not come.
    bool WaitForCount(uint8_t id, size_t count, int timeoutMs);
    size_t Count(uint8_t id) const;
    const std::vector<PeerKit::Packet*>& All() const { return m_Packets; }

private:
    PeerKit::Peer& m_Peer;
    std::vector<PeerKit::Packet*> m_Packets;
};

// Starts both, connects the client and waits for 14 and 17. The server answers at its port.
bool ConnectPair(PeerKit::Peer& server, PeerKit::Peer& client, ReceivedPackets& serverPackets, ReceivedPackets& clientPackets,
                 const std::string& password = std::string());
} // namespace peerkit_test
