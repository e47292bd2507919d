#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Platform/PeerKit/Packet.h"
#include "Platform/PeerKit/SystemAddress.h"

namespace PeerKit
{
class BitStream;
class PeerPlugin;
struct PeerState;

// What a registered procedure is handed when a call to it arrives.
struct RemoteCallParameters
{
    const uint8_t* input = nullptr;
    uint32_t numberOfBitsOfData = 0;
    // Milliseconds of this peer's clock when the call was sent; 0 when it came without a time.
    uint64_t remoteTimestamp = 0;
    const char* functionName = nullptr;
    SystemAddress sender;
    PeerGUID senderGuid;
    class Peer* recipient = nullptr;
};
using RemoteProcedure = void (*)(RemoteCallParameters* parameters);

// The longest procedure name a call may carry.
constexpr size_t kMaxProcedureNameLength = 255;
// The largest message a partner may send; longer ones are refused before they go out.
constexpr uint32_t kMaximumPacketSize = 64 * 1024;
// Ordering channels of Send and RPC.
constexpr uint8_t kNumberOfOrderingChannels = 32;

// The layer's clock: milliseconds of the system's monotonic clock.
uint64_t GetTime();

// With it on, no peer of the process connects or sends to an address outside 127.0.0.0/8: what the
// tests and fuzz targets turn on, so that nothing a test feeds the layer can make it reach another
// host. Off by default.
void SetLoopbackOnly(bool on);
bool IsLoopbackOnly();

// One endpoint over UDP: it opens a socket, connects to other peers or takes their connections, and
// exchanges messages with them on ordered channels, reliably or not. A thread of its own ("PeerKit")
// services the socket; every call here takes the lock that thread holds while it works, so calls may
// come from any thread. Received messages and the layer's own notices queue up for Receive.
//
// Connections start with a handshake of the layer's own after the UDP connection: the connecting side
// sends its password, security flag and GUID; the other side accepts (14 on the connecting side, 17 on
// its own) or refuses with 16, 18, 21, 22 or 23. There is no encryption: the security flag is a
// setting both sides must share.
class Peer
{
public:
    Peer();
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    // Opens the socket on the port (0: any) with room for maxConnections partners and starts the
    // thread, which sleeps threadSleepMs between its rounds. False when the port cannot be opened or
    // the peer already runs.
    bool Startup(uint16_t maxConnections, int threadSleepMs, uint16_t localPort, const char* bindAddress = nullptr);
    // Tells every partner it goes (waiting up to blockDurationMs for them to hear it), stops the thread
    // and closes the socket. Queued packets are dropped.
    void Shutdown(uint32_t blockDurationMs, uint8_t orderingChannel = 0, PacketPriority priority = kPriorityLow);
    bool IsActive() const;

    // Starts a connection to a dotted address or a host name; a refusal of the layer answers false at
    // once, the outcome arrives as a packet (14, or 15 after attempts × interval without an answer).
    bool Connect(const char* host, uint16_t remotePort, const char* password, int passwordLength, unsigned attempts = 12,
                 unsigned intervalMs = 500);
    // With notification the partner hears 19 once what was sent before has gone; without, it loses the
    // connection (20) when its time-out runs out.
    void CloseConnection(const SystemAddress& target, bool sendNotification, uint8_t orderingChannel = 0,
                         PacketPriority priority = kPriorityLow);
    bool IsConnected(const SystemAddress& target, bool includeInProgress = false, bool includeDisconnecting = false) const;
    uint16_t NumberOfConnections() const;
    uint16_t GetMaximumNumberOfPeers() const;
    // Milliseconds without an answer before a partner counts as lost; the unassigned address sets the
    // default for connections made later too.
    void SetTimeoutTime(uint32_t timeMs, const SystemAddress& target);

    void SetMaximumIncomingConnections(uint16_t count);
    uint16_t GetMaximumIncomingConnections() const;
    // The bytes a connecting partner must send; none clears it.
    void SetIncomingPassword(const char* password, int length);
    std::string GetIncomingPassword() const;
    void InitializeSecurity();
    void DisableSecurity();
    bool IsSecurityOn() const;
    void AddToBanList(const char* dottedAddress);
    void ClearBanList();

    // To one partner, or with broadcast to every partner but target (the unassigned address: all).
    // False when nothing could go: not active, empty or too long, or no accepted partner there.
    bool Send(const uint8_t* data, uint32_t length, PacketPriority priority, PacketReliability reliability, uint8_t orderingChannel,
              const SystemAddress& target, bool broadcast);
    bool Send(const BitStream& stream, PacketPriority priority, PacketReliability reliability, uint8_t orderingChannel,
              const SystemAddress& target, bool broadcast);
    // The next queued packet, or null.
    Packet* Receive();
    void DeallocatePacket(Packet* packet);

    void RegisterAsRemoteProcedureCall(const char* name, RemoteProcedure procedure);
    void UnregisterAsRemoteProcedureCall(const char* name);
    // Sends a call of a procedure by name with the parameter bits. With a timestamp the message starts
    // with the time marker. A relay prefix goes in front of all of it (and the relay address after the
    // prefix, when given): the message is then for the partner the relay forwards it to.
    bool RPC(const char* name, const BitStream* parameters, PacketPriority priority, PacketReliability reliability,
             uint8_t orderingChannel, const SystemAddress& target, bool broadcast, const uint64_t* timestamp,
             uint8_t relayPrefix = 0, const SystemAddress* relayAddress = nullptr);
    // Runs the registered procedure of a received call (ID 11, with or without the time marker).
    // Answers an error text, or empty when the procedure ran.
    std::string HandleRemoteCall(const Packet& packet);
    // The same for call bytes that came some other way, from the given sender.
    std::string HandleRemoteCall(const uint8_t* data, size_t length, const SystemAddress& sender,
                                 const PeerGUID& guid = kUnassignedGUID);

    // Round-trip times in milliseconds, -1 when the partner is not connected.
    int GetLastPing(const SystemAddress& target) const;
    int GetAveragePing(const SystemAddress& target) const;
    int GetLowestPing(const SystemAddress& target) const;
    void SetOccasionalPing(bool on);

    // This peer's address as the partner sees it (the unassigned address: as the first one sees it).
    SystemAddress GetExternalID(const SystemAddress& target) const;
    // The socket's own address (127.0.0.1 when it listens on every interface); unassigned when idle.
    SystemAddress GetInternalID() const;
    // The unassigned address answers this peer's own GUID.
    PeerGUID GetGuidFromSystemAddress(const SystemAddress& target) const;
    PeerGUID GetMyGUID() const;

    void AttachPlugin(PeerPlugin* plugin);
    void DetachPlugin(PeerPlugin* plugin);
    bool IsPluginAttached(const PeerPlugin* plugin) const;

    // Sends a control message of a plugin's kind to a connected partner (reliable, ordered).
    bool SendControl(uint8_t kind, const uint8_t* data, size_t length, const SystemAddress& target);

    // Drops the given fraction of the datagrams that arrive, chosen by a generator with this seed:
    // what the tests use to see the reliable channels recover.
    void SetIncomingDropRate(double fraction, uint32_t seed);

private:
    std::unique_ptr<PeerState> m_State;
};
} // namespace PeerKit
