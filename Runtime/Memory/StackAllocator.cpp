#include "Runtime/Memory/StackAllocator.h"

#include <cstdint>
#include <cstring>

#include "Runtime/Core/MemoryPoisoning.h"
#include "Runtime/Memory/AllocationRouter.h"
#include "Runtime/Memory/LowLevelAllocator.h"

namespace
{
constexpr size_t kHeaderTail = 16;
constexpr uint32_t kFreedBit = 1;
constexpr size_t kMaxBlockSize = 0x7FFFFFFF;

uintptr_t AlignUp(uintptr_t value, size_t alignment) { return (value + alignment - 1) & ~uintptr_t(alignment - 1); }
size_t HeaderSize(size_t alignment) { return AlignUp(kHeaderTail, alignment); }
size_t OverflowAlignment(size_t alignment) { return ((alignment - 1) | 15) + 1; }
}

StackAllocator::StackAllocator(size_t size, const char* name, BaseAllocator* overflow)
    : BaseAllocator(name), m_Overflow(overflow)
{
    m_Buffer = static_cast<char*>(LowLevelAllocator::Malloc(size));
    m_BufferSize = m_Buffer != nullptr ? size : 0;
    m_ReservedBytes = m_BufferSize;
    // Everything above the top block is unused: the sanitizer reports any access there.
    PoisonMemoryRegion(m_Buffer, m_BufferSize);
}

StackAllocator::~StackAllocator()
{
    UnpoisonMemoryRegion(m_Buffer, m_BufferSize);
    LowLevelAllocator::Free(m_Buffer);
}

char* StackAllocator::FreePosition() const
{
    return m_Top != nullptr ? m_Top + (SizeWord(m_Top) >> 1) : m_Buffer;
}

BaseAllocator* StackAllocator::Overflow() const
{
    return m_Overflow != nullptr ? m_Overflow : GetAllocationRouter().GetAllocatorForLabel(kMemTempJobAlloc);
}

uint32_t StackAllocator::SizeWord(const void* p)
{
    uint32_t word;
    std::memcpy(&word, static_cast<const char*>(p) - 8, 4);
    return word;
}

void StackAllocator::SetSizeWord(void* p, uint32_t word) { std::memcpy(static_cast<char*>(p) - 8, &word, 4); }

char* StackAllocator::Below(const void* p)
{
    char* below;
    std::memcpy(&below, static_cast<const char*>(p) - 16, sizeof(below));
    return below;
}

bool StackAllocator::IsInBuffer(const void* p) const
{
    return p >= m_Buffer && p < m_Buffer + m_BufferSize;
}

bool StackAllocator::Resize(size_t size)
{
    if (m_Top != nullptr)
        return false;
    UnpoisonMemoryRegion(m_Buffer, m_BufferSize);
    char* buffer = static_cast<char*>(LowLevelAllocator::Realloc(m_Buffer, size));
    if (buffer == nullptr && size != 0)
    {
        PoisonMemoryRegion(m_Buffer, m_BufferSize);
        return false;
    }
    m_Buffer = buffer;
    m_BufferSize = size;
    m_ReservedBytes = size;
    PoisonMemoryRegion(m_Buffer, m_BufferSize);
    return true;
}

void* StackAllocator::Allocate(size_t size, size_t alignment)
{
    if (alignment < 16)
        alignment = 16;
    if (size <= kMaxBlockSize && m_Buffer != nullptr)
    {
        uintptr_t freePosition = m_Top != nullptr ? reinterpret_cast<uintptr_t>(m_Top) + (SizeWord(m_Top) >> 1)
                                                  : reinterpret_cast<uintptr_t>(m_Buffer);
        size_t header = HeaderSize(alignment);
        uintptr_t headerStart = AlignUp(freePosition, alignment);
        size_t needed = AlignUp(size + header, alignment);
        uintptr_t end = reinterpret_cast<uintptr_t>(m_Buffer) + m_BufferSize;
        if (headerStart < end && end - headerStart >= needed)
        {
            char* user = reinterpret_cast<char*>(headerStart + header);
            UnpoisonMemoryRegion(user - kHeaderTail, kHeaderTail + size);
            SetSizeWord(user, static_cast<uint32_t>(size) << 1);
            std::memcpy(user - 16, &m_Top, sizeof(m_Top));
            m_Top = user;
            AddUsed(size);
            m_OverheadBytes += kHeaderTail;
            ++m_NumAllocations;
            return user;
        }
    }
    BaseAllocator* overflow = Overflow();
    void* p = overflow != nullptr ? overflow->Allocate(size, OverflowAlignment(alignment)) : nullptr;
    if (p == nullptr)
        return nullptr;
    m_OverflowBytes += overflow->GetBlockSize(p);
    if (m_OverflowBytes > m_PeakOverflowBytes)
        m_PeakOverflowBytes = m_OverflowBytes;
    return p;
}

void StackAllocator::Deallocate(void* p)
{
    if (p == nullptr)
        return;
    if (p == m_Top)
    {
        char* oldEnd = static_cast<char*>(p) + (SizeWord(p) >> 1);
        m_UsedBytes -= SizeWord(p) >> 1;
        m_OverheadBytes -= kHeaderTail;
        --m_NumAllocations;
        m_Top = Below(p);
        // Blocks freed out of order below the old top come back now.
        while (m_Top != nullptr && (SizeWord(m_Top) & kFreedBit) != 0)
            m_Top = Below(m_Top);
        char* freePosition = FreePosition();
        PoisonMemoryRegion(freePosition, static_cast<size_t>(oldEnd - freePosition));
        return;
    }
    if (IsInBuffer(p))
    {
        if (static_cast<char*>(p) >= FreePosition())
            return; // given back already, with the blocks above it; its header is gone
        uint32_t word = SizeWord(p);
        if ((word & kFreedBit) != 0)
            return; // already freed: counting it twice would corrupt the statistics
        m_UsedBytes -= word >> 1;
        m_OverheadBytes -= kHeaderTail;
        --m_NumAllocations;
        SetSizeWord(p, word | kFreedBit);
        // Its header stays readable: the pop that takes it back reads it.
        PoisonMemoryRegion(p, word >> 1);
        return;
    }
    BaseAllocator* overflow = Overflow();
    size_t size = overflow->GetBlockSize(p);
    m_OverflowBytes -= size < m_OverflowBytes ? size : m_OverflowBytes;
    overflow->Deallocate(p);
}

bool StackAllocator::DeallocateIfOwned(void* p)
{
    if (p == nullptr)
        return true;
    if (!Contains(p))
        return false;
    Deallocate(p);
    return true;
}

void* StackAllocator::Reallocate(void* p, size_t size, size_t alignment)
{
    if (alignment < 16)
        alignment = 16;
    if (p == nullptr)
        return Allocate(size, alignment);
    if (IsInBuffer(p))
    {
        uint32_t word = SizeWord(p);
        size_t oldSize = word >> 1;
        bool aligned = (reinterpret_cast<uintptr_t>(p) & (alignment - 1)) == 0;
        uintptr_t freePosition = m_Top != nullptr ? reinterpret_cast<uintptr_t>(m_Top) + (SizeWord(m_Top) >> 1)
                                                  : reinterpret_cast<uintptr_t>(m_Buffer);
        uintptr_t topEnd = AlignUp(freePosition, alignment);
        uintptr_t end = reinterpret_cast<uintptr_t>(m_Buffer) + m_BufferSize;
        size_t freeBehind = topEnd < end ? end - topEnd : 0;
        if ((p == m_Top || size <= oldSize) && aligned && size <= kMaxBlockSize && oldSize + freeBehind > size)
        {
            if (size > oldSize)
                UnpoisonMemoryRegion(static_cast<char*>(p) + oldSize, size - oldSize);
            else
                PoisonMemoryRegion(static_cast<char*>(p) + size, oldSize - size);
            SetSizeWord(p, (static_cast<uint32_t>(size) << 1) | (word & kFreedBit));
            m_UsedBytes -= oldSize;
            AddUsed(size);
            return p;
        }
        void* moved = Allocate(size, alignment);
        if (moved == nullptr)
            return nullptr;
        std::memcpy(moved, p, oldSize < size ? oldSize : size);
        Deallocate(p);
        return moved;
    }
    BaseAllocator* overflow = Overflow();
    size_t oldSize = overflow->GetBlockSize(p);
    void* moved = overflow->Reallocate(p, size, OverflowAlignment(alignment));
    if (moved == nullptr)
        return nullptr;
    // The peak counts the old and the new block together, as both were live during the move.
    m_OverflowBytes += overflow->GetBlockSize(moved);
    if (m_OverflowBytes > m_PeakOverflowBytes)
        m_PeakOverflowBytes = m_OverflowBytes;
    m_OverflowBytes -= oldSize < m_OverflowBytes ? oldSize : m_OverflowBytes;
    return moved;
}

bool StackAllocator::Contains(const void* p) const
{
    if (p == nullptr)
        return false;
    if (p == m_Top || (m_Top != nullptr && IsInBuffer(p)))
        return true;
    if (IsInBuffer(p))
        return false;
    BaseAllocator* overflow = Overflow();
    return overflow != nullptr && overflow->Contains(p);
}

size_t StackAllocator::GetBlockSize(const void* p) const
{
    if (IsInBuffer(p))
        return SizeWord(p) >> 1;
    return Overflow()->GetBlockSize(p);
}

size_t StackAllocator::GrownSize(size_t needed)
{
    const size_t kMiB = 1024 * 1024;
    size_t size = 1;
    while (size < needed)
        size = size <= kMiB ? size * 2 : size + kMiB;
    return size;
}

void StackAllocator::PerFrameUpkeep(bool)
{
    if (m_Top != nullptr || m_OverflowBytes != 0 || m_PeakOverflowBytes == 0)
        return;
    size_t size = GrownSize(m_BufferSize + m_PeakOverflowBytes);
    // The new buffer is taken before the old one goes, so that a failure keeps the old one.
    char* buffer = static_cast<char*>(LowLevelAllocator::Malloc(size));
    if (buffer == nullptr)
        return;
    UnpoisonMemoryRegion(m_Buffer, m_BufferSize);
    LowLevelAllocator::Free(m_Buffer);
    PoisonMemoryRegion(buffer, size);
    m_Buffer = buffer;
    m_BufferSize = size;
    m_ReservedBytes = size;
    m_OverflowBytes = 0;
    m_PeakOverflowBytes = 0;
}
