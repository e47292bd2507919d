#pragma once
#include "Runtime/Threads/AtomicStack.h"

// A node of an AtomicQueue: the link and a payload of three words.
struct AtomicQueueNode : AtomicNode
{
    std::atomic<void*> payload[3] = {};

    void* GetPayload(int index) const { return payload[index].load(std::memory_order_relaxed); }
    void SetPayload(int index, void* value) { payload[index].store(value, std::memory_order_relaxed); }
};

// A lock-free first-in, first-out queue of AtomicQueueNodes. It always holds one dummy node; a
// consumer receives the old dummy carrying the payload of the node it dequeued, which becomes the new
// dummy. So the node handed out is usually not the one that was enqueued: the consumer adopts it.
class AtomicQueue
{
public:
    // The queue takes the dummy node; Destroy hands back the dummy it then holds.
    explicit AtomicQueue(AtomicQueueNode* dummy);
    AtomicQueue(const AtomicQueue&) = delete;
    AtomicQueue& operator=(const AtomicQueue&) = delete;

    void Enqueue(AtomicQueueNode* node) { EnqueueAll(node, node); }
    // Enqueues the chain first..last, already linked through next, in one step.
    void EnqueueAll(AtomicQueueNode* first, AtomicQueueNode* last);
    // Null when the queue is empty.
    AtomicQueueNode* Dequeue();
    AtomicQueueNode* Destroy();

private:
    TaggedPointer m_Head;
    std::atomic<AtomicQueueNode*> m_Tail;
};
