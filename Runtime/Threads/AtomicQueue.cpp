#include "Runtime/Threads/AtomicQueue.h"

AtomicQueue::AtomicQueue(AtomicQueueNode* dummy)
{
    dummy->SetNext(nullptr);
    m_Head.pointer = dummy;
    m_Head.tag = 0;
    m_Tail.store(dummy, std::memory_order_release);
}

void AtomicQueue::EnqueueAll(AtomicQueueNode* first, AtomicQueueNode* last)
{
    last->SetNext(nullptr);
    AtomicQueueNode* previous = m_Tail.exchange(last, std::memory_order_acq_rel);
    // Until this store the chain is not reachable from the head: consumers see the queue end at previous.
    previous->SetNext(first);
}

AtomicQueueNode* AtomicQueue::Dequeue()
{
    for (;;)
    {
        TaggedPointer head = AtomicLoadTagged(&m_Head);
        AtomicQueueNode* dummy = static_cast<AtomicQueueNode*>(head.pointer);
        AtomicQueueNode* next = static_cast<AtomicQueueNode*>(dummy->Next());
        if (next == nullptr)
        {
            // Only an empty queue when the head did not move while we looked.
            if (AtomicLoadTag(&m_Head) == head.tag)
                return nullptr;
            continue;
        }
        void* p0 = next->GetPayload(0);
        void* p1 = next->GetPayload(1);
        void* p2 = next->GetPayload(2);
        if (AtomicCompareExchangeTagged(&m_Head, head, TaggedPointer{next, head.tag + 1}))
        {
            dummy->SetPayload(0, p0);
            dummy->SetPayload(1, p1);
            dummy->SetPayload(2, p2);
            return dummy;
        }
    }
}

AtomicQueueNode* AtomicQueue::Destroy()
{
    AtomicQueueNode* dummy = static_cast<AtomicQueueNode*>(m_Head.pointer);
    m_Head.pointer = nullptr;
    m_Tail.store(nullptr, std::memory_order_relaxed);
    return dummy;
}
