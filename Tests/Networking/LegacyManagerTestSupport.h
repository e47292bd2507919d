#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Platform/PeerKit/BitStream.h"
#include "Platform/PeerKit/Peer.h"
#include "Tests/Networking/PeerKitTestSupport.h"

class NetworkManager;
class MasterServerInterface;

// A network manager (and, when asked, a master-server client) in their manager slots, a game object
// that hears their script events, and pumps that run their updates until something happened.
namespace legacy_manager_test
{
class ManagerScope
{
public:
    explicit ManagerScope(bool withMasterServer = false);
    ~ManagerScope();
    ManagerScope(const ManagerScope&) = delete;
    ManagerScope& operator=(const ManagerScope&) = delete;

    NetworkManager& Manager() { return *m_Manager; }
    MasterServerInterface& MasterServer() { return *m_MasterServer; }
    // Runs the managers' updates (every millisecond) until done answers true; false after the time.
    bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000);
    void PumpFor(int milliseconds);
    // Whether the probe heard the event (and takes everything heard so far into Events()).
    bool Heard(const std::string& event);
    const std::vector<std::string>& Events();

private:
    NetworkManager* m_Manager = nullptr;
    MasterServerInterface* m_MasterServer = nullptr;
    std::vector<std::string> m_Events;
};

// A raw client of a manager that runs a server: connected, and registered as a player by its 131.
struct ManagerTestClient
{
    PeerKit::Peer peer;
    peerkit_test::ReceivedPackets packets{peer};
    PeerKit::SystemAddress server;

    bool Join(ManagerScope& scope, bool request = true);
    // The init message's fields: leading 1, server index, own index, batch size, count, batches.
    std::vector<uint32_t> InitFields();
    size_t CallsNamed(const std::string& name);
};

// A loopback UDP port nobody listens on now.
uint16_t FreeLoopbackPort();
// The ID byte and bytes of a message, as a stream.
PeerKit::BitStream MessageOf(uint8_t id);
bool SendTo(PeerKit::Peer& from, const PeerKit::BitStream& message, const PeerKit::SystemAddress& to);
} // namespace legacy_manager_test
