#pragma once
#include "Runtime/Memory/BaseAllocator.h"

// One thread's temporary memory: a fixed buffer used strictly as a stack, without locking. What
// does not fit goes to the overflow allocator; after a frame that overflowed, the buffer grows once
// the stack is empty again. Only the owning thread may use it.
//
// A block's header ends directly before its data: the data pointer of the block below (8 bytes),
// then a 32-bit word holding the requested size in bits 1 to 31 and, in bit 0, whether the block
// was freed while not on top. Block sizes are below 2 GiB; larger requests overflow.
class StackAllocator : public BaseAllocator
{
public:
    // overflow null: the allocation router's allocator of "TempJobAlloc", looked up on use.
    StackAllocator(size_t size, const char* name, BaseAllocator* overflow = nullptr);
    ~StackAllocator() override;

    // Resizes the buffer; only while the stack is empty. False (buffer unchanged) otherwise or when
    // the C heap has no room.
    bool Resize(size_t size);

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* p, size_t size, size_t alignment) override;
    void Deallocate(void* p) override;
    bool DeallocateIfOwned(void* p) override;
    bool Contains(const void* p) const override;
    size_t GetBlockSize(const void* p) const override;
    // Grows the buffer after an overflow once nothing is live; the flag is not used.
    void PerFrameUpkeep(bool cleanup) override;

    size_t GetBufferSize() const { return m_BufferSize; }
    size_t GetOverflowBytes() const { return m_OverflowBytes; }
    size_t GetPeakOverflowBytes() const { return m_PeakOverflowBytes; }
    bool IsEmpty() const { return m_Top == nullptr; }
    bool IsInBuffer(const void* p) const;

    // The buffer size that covers the current size plus what overflowed: doubling from 1 while at
    // most 1 MiB, then in steps of 1 MiB.
    static size_t GrownSize(size_t needed);

private:
    BaseAllocator* Overflow() const;
    static uint32_t SizeWord(const void* p);
    static void SetSizeWord(void* p, uint32_t word);
    static char* Below(const void* p);
    // Where the next block may start: the end of the top block, or the buffer start.
    char* FreePosition() const;

    char* m_Buffer = nullptr;
    size_t m_BufferSize = 0;
    char* m_Top = nullptr;
    size_t m_OverflowBytes = 0;
    size_t m_PeakOverflowBytes = 0;
    BaseAllocator* m_Overflow;
};
