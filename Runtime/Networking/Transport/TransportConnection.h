#pragma once
#include <cstdint>
#include <sys/socket.h>

#include "Runtime/Networking/Transport/PacketFormat.h"

struct CompiledConnectionConfig;
struct ConnectionSlot;
struct MessageEvent;
struct PacketBuffer;

// The worker side of one channel of a connection.
struct WorkerChannelRecord
{
    uint8_t outgoingSequence = 0;     // incremented before use
    uint8_t lastReceivedSequence = 0; // sequenced and state-update channels
    // Reliable sequenced channels hold early messages here until their predecessors arrive. The ring
    // uses as many places as the receive window has, so every message the window accepts finds one;
    // the first number expected is 1, the first a sender writes. A ring of 32 under a 64-wide window,
    // or one that started from whichever message came first, would drop messages the window had
    // accepted and acknowledged: the sender never resends them, and they would be lost.
    static constexpr int kReorderPlaces = 64;
    MessageEvent* reorder[kReorderPlaces] = {};
    uint8_t reorderHead = 0;
    uint8_t expectedSequence = 1;
};

// Messages sent on reliable channels and not yet acknowledged, newest at the head.
struct SentWindow
{
    static constexpr uint32_t kMaxPlaces = 64;
    uint32_t count = 0;
    uint32_t head = 0;
    uint32_t capacity = 32;
    MessageEvent* entries[kMaxPlaces] = {};
    bool acknowledged[kMaxPlaces] = {};
};

struct PacketIdWindow
{
    uint32_t mask = 0;
    uint16_t last = 0;
    bool active = false;
};

struct RateLimiter
{
    uint32_t rate = 0; // bytes per second; 0: off
    uint32_t bucket = 0;
    uint32_t tokens = 0;
    uint32_t lastRefill = 0;
};

// Relay states of a connection.
enum ConnectionRelayState : int32_t
{
    kRelayNone = 1,
    kRelayRequestingRoute = 4,
    kRelayRouted = 12,
};

// What a connection routed through the relay and a host registered with it both keep: the ids the
// party is known by there (all ones when unset), the attempts it has left, and the node the relay
// assigned to it.
struct RelayRecord
{
    uint64_t networkId = ~0ull;
    uint64_t sourceId = ~0ull;
    uint16_t nodeId = 0;
    uint8_t attemptsLeft = 0;
    uint16_t ownNode = 0;
};

// A connection's record adds its route's state and the node of the peer it reaches; the relay's
// address is the connection's peer address. Only the worker touches it once the slot is published.
struct ConnectionRelayRecord : RelayRecord
{
    int32_t state = kRelayNone;
    uint16_t peerNode = 0; // given by the caller or by the relay
};

// Which list of a timer-wheel slot a connection sits in.
enum ConnectionTimerList : int32_t
{
    kTimerListNone = 0,
    kTimerListPing = 1,
    kTimerListConnect = 2,
};

// The worker's side of a connection. Only the worker reads or writes it once the slot is published,
// except for the address and relay fields the script thread fills while it holds the slot reserved.
struct TransportConnection
{
    uint16_t connectionId = 0;
    uint16_t peerConnectionId = 0;
    uint16_t peerSession = 0; // 0 until known; a session always has its lowest bit set
    uint16_t ownSession = 0;
    sockaddr_storage peerAddress{};
    socklen_t peerAddressLength = 0;
    uint32_t lastReceivedTime = 0;
    // The id this side goes by at the peer: the connection's own, except for a requester accepted under
    // an id whose slot had gone to another peer by the time it answered.
    uint16_t wireId = 0;
    // Taken in by this side's handshake (the peer asked), not asked for by this side.
    bool accepted = false;
    uint8_t connectAttemptsLeft = 0;
    uint16_t packetIdCounter = 0;

    // Ping statistics.
    uint32_t roundTripTime = 0;
    uint32_t lastPeerPingClock = 0;
    uint32_t lastPeerPingArrival = 0;
    uint32_t receivedBytes = 0;
    uint32_t droppedBytes = 0;
    int32_t expectedPackets = 0;
    int32_t lostPackets = 0; // a late packet takes back the loss counted when its id was skipped
    uint8_t ownOverflowPercent = 0;
    uint8_t ownLossPercent = 0;
    uint8_t peerOverflowPercent = 0;
    uint8_t peerLossPercent = 0;
    uint32_t reducedPingsLeft = 32;
    uint32_t sendInterval = 0;
    uint32_t nextSendTime = 0;

    const CompiledConnectionConfig* config = nullptr;
    ConnectionSlot* slot = nullptr;
    WorkerChannelRecord* channels = nullptr;

    // Timer-wheel membership: at most one ping or connect list at a time.
    int32_t timerList = kTimerListNone;
    int32_t timerSlot = -1;
    TransportConnection* timerPrevious = nullptr;
    TransportConnection* timerNext = nullptr;

    ConnectionRelayRecord relay;

    // Delivery.
    PacketBuffer* building = nullptr;
    MessageEvent* pending = nullptr;      // taken from the queue but not yet written
    MessageEvent* pendingAfter = nullptr; // taken while combining, to follow the pending one
    uint32_t headerSize = 6;
    uint32_t headerOffset = 0;
    uint16_t lastSentReliableId = 0;
    uint16_t lastReceivedReliableId = 0;
    uint64_t receivedMask = ~0ull;
    uint8_t ackRepeatsLeft = 0;
    uint32_t lastAckTime = 0;
    PacketIdWindow packetWindow;
    SentWindow sent;
    RateLimiter rateLimiter;
};
