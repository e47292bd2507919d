/*
 * Changes the stack in retry loops: read the head, prepare its replacement, and swap that in only
 * if pointer and tag are both unchanged; a failed swap starts over with a fresh head.
 */
#include "Runtime/Threads/AtomicStack.h"

void AtomicStack::PushAll(AtomicNode* first, AtomicNode* last)
{
    for (;;)
    {
        TaggedPointer head = AtomicLoadTagged(&m_Head);
        // Linked anew on each try, because after a failed swap the head read before may be
        // outdated.
        last->SetNext(static_cast<AtomicNode*>(head.pointer));
        if (AtomicCompareExchangeTagged(&m_Head, head, TaggedPointer{first, head.tag + 1}))
            return;
    }
}

AtomicNode* AtomicStack::Pop()
{
    for (;;)
    {
        TaggedPointer head = AtomicLoadTagged(&m_Head);
        AtomicNode* node = static_cast<AtomicNode*>(head.pointer);
        if (node == nullptr)
            return nullptr;
        // The node may be taken by another thread right now; then the tag has moved and the swap fails.
        AtomicNode* next = node->Next();
        // If tag 5 was read and another thread pops and re-pushes this node, the tag is 7, so the
        // outdated next is not installed.
        if (AtomicCompareExchangeTagged(&m_Head, head, TaggedPointer{next, head.tag + 1}))
            return node;
    }
}

AtomicNode* AtomicStack::PopAll()
{
    for (;;)
    {
        TaggedPointer head = AtomicLoadTagged(&m_Head);
        if (head.pointer == nullptr)
            return nullptr;
        if (AtomicCompareExchangeTagged(&m_Head, head, TaggedPointer{nullptr, head.tag + 1}))
            return static_cast<AtomicNode*>(head.pointer);
    }
}
