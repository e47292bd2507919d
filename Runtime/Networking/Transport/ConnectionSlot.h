#pragma once
#include <atomic>
#include <cstdint>
#include <sys/socket.h>
#include <vector>

class LinkQueue;
struct CompiledConnectionConfig;
struct MessageEvent;
struct PacketBuffer;

// The state word of a connection slot, the value both threads read. The script thread reserves
// (1 -> 0) and publishes 4, 2, 12 and 1; the worker publishes 3, 8 and 20 and frees rejected slots.
enum ConnectionSlotState : int32_t
{
    kSlotReserved = 0,
    kSlotFree = 1,
    kSlotDisconnectRequested = 2,
    kSlotDisconnected = 3,
    kSlotConnecting = 4,
    kSlotConnectedWaiting = 8,
    kSlotConnected = 12,
    kSlotAccepted = 20,
};

constexpr int kFragmentTablePlaces = 128;

// The script side of one channel of a slot.
struct SlotChannelRecord
{
    uint8_t fragmentedMessageId = 0; // send side, 1 to 255
    // State-update hand-over slots, exchanged atomically by both threads.
    std::atomic<MessageEvent*> incomingStateUpdate{nullptr};
    std::atomic<MessageEvent*> outgoingStateUpdate{nullptr};
    // Receive side: the fragmented message being assembled (id 0: none). A reliable channel assembles
    // its messages in the order they were sent: fragments of a later message wait, parked, until the
    // one expected is complete.
    uint8_t expectedFragmentId = 1;
    std::vector<MessageEvent*> parkedFragments;
    uint8_t fragmentMessageId = 0;
    uint8_t fragmentCount = 0;
    uint8_t fragmentsReceived = 0;
    struct Fragment
    {
        PacketBuffer* packet = nullptr;
        const uint8_t* data = nullptr;
        uint16_t length = 0;
    } fragments[kFragmentTablePlaces];
};

// What both threads share of a connection.
struct ConnectionSlot
{
    uint16_t id = 0;
    std::atomic<int32_t> state{kSlotFree};
    std::atomic<uint8_t> pendingReason{0};
    const CompiledConnectionConfig* config = nullptr;
    SlotChannelRecord* channels = nullptr;
    LinkQueue* outgoing = nullptr; // script -> worker
    // What the script thread may read of a connection: written by the worker before it publishes 8,
    // and unchanged until the script frees the slot again.
    sockaddr_storage peerAddress{};
    socklen_t peerAddressLength = 0;
    uint64_t networkId = ~0ull;
    uint16_t peerNode = 0;
    std::atomic<bool> relayed{false};

    int32_t LoadState() const { return state.load(std::memory_order_seq_cst); }
    // Every publication of a state is a full barrier.
    void PublishState(int32_t value) { state.store(value, std::memory_order_seq_cst); }
    bool TryReserve()
    {
        int32_t expected = kSlotFree;
        return state.compare_exchange_strong(expected, kSlotReserved, std::memory_order_seq_cst);
    }
};
