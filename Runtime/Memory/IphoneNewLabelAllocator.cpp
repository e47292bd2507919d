#include "Runtime/Memory/IphoneNewLabelAllocator.h"

#include <cstdlib>
#include <cstring>
#include <malloc.h>

IphoneNewLabelAllocator::IphoneNewLabelAllocator() : BaseAllocator("IOS new_delete")
{
}

// The address table is safe on every thread at once, and Remove answers whether the block was
// recorded in the same step that clears it, so of two threads freeing one block only one frees it.
bool IphoneNewLabelAllocator::Record(void* p)
{
    return m_Table.Add(p);
}

bool IphoneNewLabelAllocator::Forget(void* p)
{
    return m_Table.Remove(p);
}

void* IphoneNewLabelAllocator::Allocate(size_t size, size_t alignment)
{
    void* p = nullptr;
    if (alignment > 8)
    {
        if (alignment < sizeof(void*) * 2)
            alignment = sizeof(void*) * 2;
        if (posix_memalign(&p, alignment, size) != 0)
            return nullptr;
    }
    else
    {
        p = std::malloc(size);
    }
    // The record needs 16-byte block starts, which the system heap gives on 64-bit Linux.
    if (p != nullptr && !Record(p))
    {
        std::free(p);
        return nullptr;
    }
    return p;
}

void* IphoneNewLabelAllocator::Reallocate(void* p, size_t size, size_t alignment)
{
    if (p != nullptr && !Contains(p))
        return nullptr;
    if (size == 0 && p != nullptr)
    {
        Deallocate(p);
        return nullptr;
    }
    void* block = Allocate(size, alignment);
    if (block == nullptr)
        return nullptr;
    if (p != nullptr)
    {
        size_t old = malloc_usable_size(p);
        std::memcpy(block, p, old < size ? old : size);
        Deallocate(p);
    }
    return block;
}

void IphoneNewLabelAllocator::Deallocate(void* p)
{
    DeallocateIfOwned(p);
}

bool IphoneNewLabelAllocator::DeallocateIfOwned(void* p)
{
    if (p == nullptr || !Forget(p))
        return false;
    std::free(p);
    return true;
}

bool IphoneNewLabelAllocator::Contains(const void* p) const
{
    return m_Table.Contains(p);
}

size_t IphoneNewLabelAllocator::GetBlockSize(const void* p) const
{
    if (!Contains(p))
        return 0;
    return malloc_usable_size(const_cast<void*>(p));
}
