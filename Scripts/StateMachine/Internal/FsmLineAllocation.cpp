/*
 * Allocates and frees under the same label, kMemManaged, so that both ends match; a null result
 * goes to ThrowOutOfMemory before anything is returned.
 */
#include "Scripts/StateMachine/Internal/FsmLineAllocation.h"

#include "Runtime/Memory/Allocation.h"

namespace Quarn::StateMachine
{
void* FsmAllocateLineAligned(size_t size, std::align_val_t alignment)
{
    void* memory = AllocateAlignedWithLabel(size, static_cast<size_t>(alignment), kMemManaged, kAllocateOptionNone, "", __LINE__);
    if (memory == nullptr)
        ThrowOutOfMemory(size);
    return memory;
}

void FsmFreeLineAligned(void* pointer)
{
    FreeWithLabel(pointer, kMemManaged);
}
} // namespace Quarn::StateMachine
