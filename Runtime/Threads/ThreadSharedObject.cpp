/*
 * Runs the last drop's destruction and free.
 */
#include "Runtime/Threads/ThreadSharedObject.h"

void ThreadSharedObject::DropReference()
{
    if (m_ReferenceCount.fetch_sub(1, std::memory_order_seq_cst) != 1)
        return;
    // Copied out first, because the destructor ends the member's lifetime.
    MemoryLabel label = m_Label;
    this->~ThreadSharedObject();
    FreeWithLabel(this, label);
}
