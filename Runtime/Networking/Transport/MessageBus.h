#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <sys/socket.h>

#include "Runtime/Threads/AtomicQueue.h"
#include "Runtime/Threads/AtomicStack.h"
#include "Runtime/Threads/Mutex.h"

class BlockAllocator;
class MessageBus;

// One datagram's bytes with its sender (or receiver) address. Shared between an event, a fragment
// table or a sent window through its reference count; the thread that drops the count to zero
// returns the buffer to its pool.
struct PacketBuffer : AtomicNode
{
    MessageBus* owner = nullptr;
    sockaddr_storage address{};
    socklen_t addressLength = 0;
    std::atomic<int32_t> references{0};
    uint16_t capacity = 0;
    uint16_t length = 0;

    uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(this + 1); }
    const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(this + 1); }
};

void RetainPacket(PacketBuffer* packet);
void ReleasePacket(PacketBuffer* packet);

// What passes through a host's event queues and a connection's outgoing queue: a message (in a
// packet buffer), a connect or disconnect notice (channel 255, no buffer), or a state-update
// placeholder (no buffer).
struct MessageEvent : AtomicNode
{
    MessageBus* owner = nullptr;
    PacketBuffer* packet = nullptr;
    uint8_t* data = nullptr;
    uint32_t hostTag = 0;
    uint16_t length = 0;
    uint8_t fragmentId = 0;
    uint8_t fragmentCount = 0;
    uint8_t fragmentIndex = 0;
    bool combined = false;
    int32_t hostId = -1;
    uint16_t connectionId = 0;
    uint8_t channelId = 0;
    // Worker side: the resend list of the timer wheel the event sits in (-1 none), and its links.
    int32_t timerSlot = -1;
    MessageEvent* timerPrevious = nullptr;
    MessageEvent* timerNext = nullptr;
    // Script side: how far a combined message has been read.
    uint16_t readOffset = 0;
};

// Resets the event's fields for a new use.
void ClearMessageEvent(MessageEvent* event);
// Releases the event's packet reference (if any) and returns the event to its pool.
void ReleaseMessageEvent(MessageEvent* event);

// A first-in, first-out queue of pointers between one producer thread and one consumer thread, with
// its own pool of link nodes. Pushing only allocates when every link node is in use.
class LinkQueue
{
public:
    explicit LinkQueue(int linkNodes);
    ~LinkQueue();
    LinkQueue(const LinkQueue&) = delete;
    LinkQueue& operator=(const LinkQueue&) = delete;

    bool Push(void* item);
    void* Pop();
    // Items pushed and not yet popped.
    int32_t Count() const { return m_Count.load(std::memory_order_seq_cst); }

private:
    AtomicQueueNode* TakeNode();

    AtomicQueue* m_Queue = nullptr;
    AtomicStack m_FreeNodes;
    std::atomic<int32_t> m_Count{0};
};

// A pool of fixed-size elements under the transport's memory label, with a queue. Elements are taken
// from the returned ones first and from the block allocator after; any thread may take or return.
class MessageBus
{
public:
    // elementSize counts the element's header and its bytes; blockBytes is the allocator's block.
    MessageBus(const char* name, uint32_t elementSize, uint32_t blockBytes, uint32_t capacity);
    ~MessageBus();
    MessageBus(const MessageBus&) = delete;
    MessageBus& operator=(const MessageBus&) = delete;

    const char* GetName() const { return m_Name; }
    uint32_t GetCapacity() const { return m_Capacity; }
    LinkQueue& GetQueue() { return m_Queue; }

    // A packet buffer with room for at least size bytes, its count 1 and its length 0; null when the
    // pool's buffers are smaller or none can be had.
    PacketBuffer* TakePacket(size_t size);
    uint32_t GetPacketCapacity() const;
    // A cleared event, owned by this pool; null when none can be had.
    MessageEvent* TakeEvent();

    void ReturnElement(AtomicNode* element);

private:
    AtomicNode* TakeElement(bool& fresh);

    const char* m_Name;
    uint32_t m_ElementSize;
    uint32_t m_Capacity;
    BlockAllocator* m_Allocator;
    Mutex m_AllocatorLock;
    AtomicStack m_Returned;
    LinkQueue m_Queue;
};

// Pools of packet buffers of the given capacity, blocks of 1024 buffers rounded down to whole pages
// plus one page; pools of events in 61440-byte blocks.
MessageBus* CreatePacketBus(const char* name, uint32_t bufferCapacity, uint32_t capacity);
MessageBus* CreateEventBus(const char* name, uint32_t capacity);
