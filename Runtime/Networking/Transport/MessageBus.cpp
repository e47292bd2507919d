/*
 * Packets and events come out of fixed-size pools here, and a queue hands pointers from one thread
 * to another. A taken element carries its pool as owner, so whichever thread finishes with it can
 * send it back. Returned elements go onto a stack that the next take tries before the allocator,
 * and they stay constructed objects while they wait there. The queue recycles its link nodes in
 * the same way and never owns the items pushed through it.
 */
#include "Runtime/Networking/Transport/MessageBus.h"

#include <new>

#include "Runtime/Memory/BlockAllocator.h"

// Relaxed order is enough because the caller must already hold a reference, so the count can't
// reach zero meanwhile.
void RetainPacket(PacketBuffer* packet) { packet->references.fetch_add(1, std::memory_order_relaxed); }

void ReleasePacket(PacketBuffer* packet)
{
    // fetch_sub gives the count before the drop: with two holders the first sees 2 and leaves, the
    // second sees 1 and returns the buffer. The acquire-release order makes the other holders'
    // writes visible before the buffer is reused.
    if (packet->references.fetch_sub(1, std::memory_order_acq_rel) <= 1)
        packet->owner->ReturnElement(packet);
}

// Drops the packet pointer without releasing its reference, so a caller that still holds one must
// release it first. The owner is left as it is.
void ClearMessageEvent(MessageEvent* event)
{
    event->packet = nullptr;
    event->data = nullptr;
    event->hostTag = 0;
    event->length = 0;
    event->fragmentId = 0;
    event->fragmentCount = 0;
    event->fragmentIndex = 0;
    event->combined = false;
    event->hostId = -1;
    event->connectionId = 0;
    event->channelId = 0;
    event->timerSlot = -1;
    event->timerPrevious = nullptr;
    event->timerNext = nullptr;
    event->readOffset = 0;
}

void ReleaseMessageEvent(MessageEvent* event)
{
    if (event->packet != nullptr)
    {
        ReleasePacket(event->packet);
        event->packet = nullptr;
    }
    // This has to come last: once returned, the event may be taken and cleared by another thread.
    event->owner->ReturnElement(event);
}

LinkQueue::LinkQueue(int linkNodes)
{
    // The queue needs one node of its own from the start, so this one is extra to the linkNodes
    // spare ones.
    m_Queue = new AtomicQueue(new AtomicQueueNode());
    for (int i = 0; i < linkNodes; ++i)
        m_FreeNodes.Push(new AtomicQueueNode());
}

LinkQueue::~LinkQueue()
{
    while (AtomicQueueNode* node = m_Queue->Dequeue())
        delete node;
    // Destroy hands back the node still inside the queue, which must be freed apart from the
    // dequeued ones.
    delete m_Queue->Destroy();
    delete m_Queue;
    while (AtomicNode* node = m_FreeNodes.Pop())
        delete static_cast<AtomicQueueNode*>(node);
}

AtomicQueueNode* LinkQueue::TakeNode()
{
    if (AtomicNode* node = m_FreeNodes.Pop())
        return static_cast<AtomicQueueNode*>(node);
    // A node allocated here joins the free nodes once it is popped, so the pool grows to the peak
    // demand and stays there.
    return new (std::nothrow) AtomicQueueNode();
}

bool LinkQueue::Push(void* item)
{
    AtomicQueueNode* node = TakeNode();
    if (node == nullptr)
        return false;
    node->SetPayload(0, item);
    // Counted before the item becomes visible, so a consumer that pops it at once can't take the
    // count below zero.
    m_Count.fetch_add(1, std::memory_order_seq_cst);
    m_Queue->Enqueue(node);
    return true;
}

void* LinkQueue::Pop()
{
    AtomicQueueNode* node = m_Queue->Dequeue();
    if (node == nullptr)
        return nullptr;
    // The payload must be read before the node is freed, since the producer may refill it right
    // away.
    void* item = node->GetPayload(0);
    m_FreeNodes.Push(node);
    m_Count.fetch_sub(1, std::memory_order_seq_cst);
    return item;
}

MessageBus::MessageBus(const char* name, uint32_t elementSize, uint32_t blockBytes, uint32_t capacity)
    : m_Name(name), m_ElementSize(elementSize), m_Capacity(capacity),
      m_Allocator(new BlockAllocator(name, elementSize, blockBytes, kMemQnet, 16)), m_Queue(16)
{
}

MessageBus::~MessageBus() { delete m_Allocator; }

AtomicNode* MessageBus::TakeElement(bool& fresh)
{
    fresh = false;
    if (AtomicNode* element = m_Returned.Pop())
        return element;
    void* memory = nullptr;
    {
        // The lock covers the allocator only; returned elements are popped without it.
        Mutex::AutoLock lock(m_AllocatorLock);
        memory = m_Allocator->Allocate();
    }
    if (memory == nullptr)
        return nullptr;
    // Tells the caller that this is raw memory, which needs a constructor before use.
    fresh = true;
    return static_cast<AtomicNode*>(memory);
}

uint32_t MessageBus::GetPacketCapacity() const
{
    // The comparison keeps the unsigned subtraction from wrapping when an element is no larger
    // than the header.
    return m_ElementSize > sizeof(PacketBuffer) ? m_ElementSize - static_cast<uint32_t>(sizeof(PacketBuffer)) : 0;
}

PacketBuffer* MessageBus::TakePacket(size_t size)
{
    const uint32_t capacity = GetPacketCapacity();
    if (size > capacity)
        return nullptr;
    bool fresh = false;
    AtomicNode* element = TakeElement(fresh);
    if (element == nullptr)
        return nullptr;
    // A recycled buffer skips the constructor and still has its last user's values, so the fields
    // below are set either way.
    PacketBuffer* packet = fresh ? new (static_cast<void*>(element)) PacketBuffer() : static_cast<PacketBuffer*>(element);
    packet->owner = this;
    packet->capacity = static_cast<uint16_t>(capacity);
    packet->length = 0;
    packet->addressLength = 0;
    packet->references.store(1, std::memory_order_relaxed);
    return packet;
}

MessageEvent* MessageBus::TakeEvent()
{
    bool fresh = false;
    AtomicNode* element = TakeElement(fresh);
    if (element == nullptr)
        return nullptr;
    MessageEvent* event = fresh ? new (static_cast<void*>(element)) MessageEvent() : static_cast<MessageEvent*>(element);
    ClearMessageEvent(event);
    event->owner = this;
    return event;
}

void MessageBus::ReturnElement(AtomicNode* element) { m_Returned.Push(element); }

MessageBus* CreatePacketBus(const char* name, uint32_t bufferCapacity, uint32_t capacity)
{
    // Rounds up to a multiple of 16: 1500 bytes in total become 1504, and the spare 4 add to the
    // usable capacity.
    const uint32_t elementSize = static_cast<uint32_t>((sizeof(PacketBuffer) + bufferCapacity + 15) & ~size_t(15));
    // As elementSize is a multiple of 16, the division by 4096 is exact: 1504 gives 376 pages,
    // plus one, so 1544192 bytes.
    const uint32_t blockBytes = (1024u * elementSize) / 4096u * 4096u + 4096u;
    return new MessageBus(name, elementSize, blockBytes, capacity);
}

MessageBus* CreateEventBus(const char* name, uint32_t capacity)
{
    const uint32_t elementSize = static_cast<uint32_t>((sizeof(MessageEvent) + 15) & ~size_t(15));
    return new MessageBus(name, elementSize, 61440u, capacity);
}
