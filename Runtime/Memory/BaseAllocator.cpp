#include "Runtime/Memory/BaseAllocator.h"

bool BaseAllocator::DeallocateIfOwned(void* p)
{
    if (!Contains(p))
        return false;
    Deallocate(p);
    return true;
}
