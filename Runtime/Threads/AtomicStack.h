#pragma once
#include "Runtime/Threads/AtomicOps.h"

// Anything kept on an AtomicStack or AtomicQueue starts with this link. The link is atomic because a
// thread that lost a race may still read it while the node's new owner rewrites it.
struct AtomicNode
{
    std::atomic<AtomicNode*> next{nullptr};

    AtomicNode* Next() const { return next.load(std::memory_order_acquire); }
    void SetNext(AtomicNode* node) { next.store(node, std::memory_order_release); }
};

// A lock-free last-in, first-out stack. Every change increments the head's tag, so that a node that
// was popped and pushed again meanwhile cannot be taken for the old head. Nodes must stay readable
// while any thread may still use the stack: they are only released when nobody does.
class AtomicStack
{
public:
    AtomicStack() { m_Head.pointer = nullptr; m_Head.tag = 0; }
    AtomicStack(const AtomicStack&) = delete;
    AtomicStack& operator=(const AtomicStack&) = delete;

    void Push(AtomicNode* node) { PushAll(node, node); }
    // Pushes the chain first..last (already linked through next); first ends on top.
    void PushAll(AtomicNode* first, AtomicNode* last);
    AtomicNode* Pop();
    // Takes the whole stack; the chain is linked through next and ends with null.
    AtomicNode* PopAll();

    bool IsEmpty() const { return __atomic_load_n(&m_Head.pointer, __ATOMIC_ACQUIRE) == nullptr; }

private:
    TaggedPointer m_Head;
};
