/*
 * Pairs aligned allocation with freeing under the same label, kMemGfxDevice; a failed allocation
 * goes to ThrowOutOfMemory, and freeing null does nothing.
 */
#include "Runtime/GfxDevice/GfxDeviceObjectMemory.h"

#include "Runtime/Memory/Allocation.h"

void* AllocateGfxDeviceObject(size_t size, size_t alignment)
{
    void* memory = AllocateAlignedWithLabel(size, alignment, kMemGfxDevice, kAllocateOptionNone, "", __LINE__);
    if (memory == nullptr)
        ThrowOutOfMemory(size);
    return memory;
}

void FreeGfxDeviceObject(void* memory)
{
    if (memory != nullptr)
        FreeWithLabel(memory, kMemGfxDevice);
}
