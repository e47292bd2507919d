#pragma once
#include "Runtime/Memory/AddressTable.h"
#include "Runtime/Memory/BaseAllocator.h"

// Serves the global new and delete straight from the system heap ("IOS new_delete"). It keeps no
// statistics. The system heap cannot answer for pointers it did not hand out, so the allocator
// records the start of every block it gives out and answers ownership from that record.
class IphoneNewLabelAllocator : public BaseAllocator
{
public:
    IphoneNewLabelAllocator();

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* p, size_t size, size_t alignment) override;
    // Frees only blocks this allocator handed out; anything else is left alone.
    void Deallocate(void* p) override;
    bool DeallocateIfOwned(void* p) override;
    bool Contains(const void* p) const override;
    // The system heap's usable size of the block (at least the requested size); 0 when not ours.
    size_t GetBlockSize(const void* p) const override;

private:
    bool Record(void* p);
    bool Forget(void* p);

    AddressTable m_Table;
};
