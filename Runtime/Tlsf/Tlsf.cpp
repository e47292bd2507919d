/*
 * Carves caller-supplied pools into blocks and keeps the free ones in lists by size class, with
 * two levels of bitmaps that lead to a non-empty list without a search. Allocation unlinks the
 * block FindFree picks and lets MarkUsed split off the tail it does not need; Free merges a block
 * with its free neighbours and lists the result again. Each block's state is repeated in the
 * header behind it, so an operation that changes a block's size or state also has to update the
 * next block.
 */
#include "Runtime/Tlsf/Tlsf.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "Runtime/Core/MemoryPoisoning.h"

// Only the first two fields are a lasting header; the data of a used block covers the other two.
// kPrevFreeBit repeats the kFreeBit of the block in front, so this header alone tells whether a
// merge backwards is possible.
struct Tlsf::Block
{
    Block* prevPhys;   // the block physically before this one; null for the first block of a pool
    size_t sizeWord;   // data bytes | kFreeBit | kPrevFreeBit
    Block* nextFree;   // the free-list links overlay the first 16 data bytes while the block is free
    Block* prevFree;
};

// Under AddressSanitizer the data of a free block is poisoned behind its free-list links; headers
// never are. A block is unpoisoned when it leaves the free lists (to be used, merged or split).

namespace
{
// Block sizes are multiples of 16, which leaves the low bits free for flags: a free block of 64
// bytes behind a used one has the size word 65.
constexpr size_t kFreeBit = 1;
constexpr size_t kPrevFreeBit = 2;
constexpr size_t kFlagBits = kFreeBit | kPrevFreeBit;
constexpr size_t kHeaderSize = 16;
constexpr size_t kMinDataSize = 16;
constexpr size_t kGranule = 16;

size_t AlignUp(size_t value, size_t alignment) { return (value + alignment - 1) & ~(alignment - 1); }
uintptr_t AlignUpAddress(uintptr_t value, uintptr_t alignment) { return (value + alignment - 1) & ~(alignment - 1); }
int HighestBit(size_t value) { return 63 - __builtin_clzll(static_cast<unsigned long long>(value)); }
bool IsPowerOfTwo(size_t value) { return value != 0 && (value & (value - 1)) == 0; }
}

static_assert(sizeof(void*) == 8, "the block header layout assumes 64-bit pointers");

namespace
{
// Templates so that they see the private block type through deduction.
template<class B>
size_t SizeOf(const B* block) { return block->sizeWord & ~kFlagBits; }
template<class B>
char* DataOf(B* block) { return reinterpret_cast<char*>(const_cast<std::remove_const_t<B>*>(block)) + kHeaderSize; }
template<class B>
B* NextPhysical(B* block) { return reinterpret_cast<B*>(DataOf(block) + SizeOf(block)); }
template<class B>
void SetSize(B* block, size_t size) { block->sizeWord = (block->sizeWord & kFlagBits) | size; }
template<class B>
B* HeaderOf(const void* data) { return reinterpret_cast<B*>(const_cast<char*>(static_cast<const char*>(data)) - kHeaderSize); }
}

size_t Tlsf::ControlSize() { return AlignUp(sizeof(Tlsf), kGranule); }
size_t Tlsf::PoolOverhead() { return 2 * kHeaderSize; }
size_t Tlsf::MaxBlockSize() { return (size_t(1) << kFirstLevelMax) - kGranule; }

Tlsf* Tlsf::CreateControl(void* memory, size_t bytes)
{
    if (memory == nullptr)
        return nullptr;
    uintptr_t start = AlignUpAddress(reinterpret_cast<uintptr_t>(memory), kGranule);
    size_t lost = start - reinterpret_cast<uintptr_t>(memory);
    // The first test guards the unsigned subtraction, which would wrap to a huge value for a tiny
    // misaligned buffer.
    if (bytes < lost || bytes - lost < ControlSize())
        return nullptr;
    return new (reinterpret_cast<void*>(start)) Tlsf();
}

Tlsf* Tlsf::Create(void* memory, size_t bytes)
{
    Tlsf* heap = CreateControl(memory, bytes);
    if (heap == nullptr)
        return nullptr;
    char* poolStart = reinterpret_cast<char*>(heap) + ControlSize();
    size_t used = static_cast<size_t>(poolStart - static_cast<char*>(memory));
    heap->m_FirstPool = heap->AddPool(poolStart, bytes - used);
    return heap;
}

// Lays the range out as one free block followed by the sentinel header. An aligned buffer of 1024
// bytes gives a block of 1024 - 32 = 992 bytes with its header at offset 0, and the sentinel at
// offset 1008. The handle is the address of the first block, which differs from memory when memory
// is misaligned.
void* Tlsf::AddPool(void* memory, size_t bytes)
{
    if (memory == nullptr)
        return nullptr;
    uintptr_t begin = reinterpret_cast<uintptr_t>(memory);
    uintptr_t start = AlignUpAddress(begin, kGranule);
    if (bytes < start - begin)
        return nullptr;
    uintptr_t end = (begin + bytes) & ~uintptr_t(kGranule - 1);
    if (end < start || end - start < PoolOverhead() + kMinDataSize)
        return nullptr;
    size_t size = end - start - PoolOverhead();
    if (size > MaxBlockSize())
        return nullptr;

    Block* first = reinterpret_cast<Block*>(start);
    first->prevPhys = nullptr;
    first->sizeWord = size | kFreeBit;
    Block* sentinel = NextPhysical(first);
    // The sentinel counts as used, so MergeWithNext stops at it. It has room for its 16 header
    // bytes alone and never enters a free list.
    sentinel->prevPhys = first;
    sentinel->sizeWord = kPrevFreeBit;
    Insert(first);
    return first;
}

bool Tlsf::RemovePool(void* pool)
{
    if (pool == nullptr)
        return false;
    Block* first = static_cast<Block*>(pool);
    // Free neighbours are merged as they arise, so a pool without used blocks is a single free
    // block directly before the sentinel.
    if ((first->sizeWord & kFreeBit) == 0 || SizeOf(NextPhysical(first)) != 0)
        return false;
    Remove(first);
    if (m_FirstPool == pool)
        m_FirstPool = nullptr;
    return true;
}

// Sizes below 512 share first level 0 in steps of 16 bytes. Above that, each power of two is a
// first level cut into 32 steps: the five bits below the top bit select the step, and the XOR
// strips the top bit itself. For 1040, top is 10 and 1040 >> 5 is 32, so fl is 2 and sl is 0; 1056
// gives sl 1.
void Tlsf::ClassOf(size_t size, int& fl, int& sl)
{
    if (size < (size_t(1) << kFirstLevelShift))
    {
        fl = 0;
        sl = static_cast<int>(size >> kAlignLog2);
        return;
    }
    const int top = HighestBit(size);
    sl = static_cast<int>(size >> (top - kSecondLevelLog2)) ^ kSecondLevelCount;
    fl = top - (kFirstLevelShift - 1);
}

void Tlsf::Insert(Block* block)
{
    size_t size = SizeOf(block);
    int fl, sl;
    ClassOf(size, fl, sl);
    Block* head = m_Heads[fl][sl];
    block->nextFree = head;
    block->prevFree = nullptr;
    if (head != nullptr)
        head->prevFree = block;
    m_Heads[fl][sl] = block;
    m_FirstLevelMap |= 1u << fl;
    m_SecondLevelMap[fl] |= 1u << sl;
    PoisonMemoryRegion(DataOf(block) + kMinDataSize, size - kMinDataSize);
}

// The list is found from the block's current size, so this must run before the size changes, or
// the wrong head and bits would be updated.
void Tlsf::Remove(Block* block)
{
    size_t size = SizeOf(block);
    int fl, sl;
    ClassOf(size, fl, sl);
    if (block->prevFree != nullptr)
        block->prevFree->nextFree = block->nextFree;
    if (block->nextFree != nullptr)
        block->nextFree->prevFree = block->prevFree;
    if (m_Heads[fl][sl] == block)
    {
        m_Heads[fl][sl] = block->nextFree;
        if (block->nextFree == nullptr)
        {
            m_SecondLevelMap[fl] &= ~(1u << sl);
            if (m_SecondLevelMap[fl] == 0)
                m_FirstLevelMap &= ~(1u << fl);
        }
    }
    block->nextFree = block->prevFree = nullptr;
    UnpoisonMemoryRegion(DataOf(block), size);
}

// Classes below 512 hold a single size each and need no rounding. A request for 1040 is looked up
// as 1040 + 31 = 1071, which lands in the class that starts at 1056, so its head fits without a
// comparison.
Tlsf::Block* Tlsf::FindFree(size_t size)
{
    // Round the request up to the next class boundary so that every block of the class found fits.
    const bool small = size < (size_t(1) << kFirstLevelShift);
    int fl, sl;
    ClassOf(small ? size : size + (size_t(1) << (HighestBit(size) - kSecondLevelLog2)) - 1, fl, sl);
    // Rounding up a request near the maximum can give first level 24, one past the arrays, hence
    // the range test.
    unsigned slMap = fl < kFirstLevelCount ? m_SecondLevelMap[fl] & (~0u << sl) : 0;
    if (slMap == 0)
    {
        unsigned flMap = fl + 1 < kFirstLevelCount ? m_FirstLevelMap & (~0u << (fl + 1)) : 0;
        if (flMap == 0)
            return FindInOwnClass(size);
        fl = __builtin_ctz(flMap);
        slMap = m_SecondLevelMap[fl];
    }
    sl = __builtin_ctz(slMap);
    return m_Heads[fl][sl];
}

Tlsf::Block* Tlsf::FindInOwnClass(size_t size)
{
    // Nothing in the classes above: the head of the request's own class may still be large enough
    // (a single block as large as the request, such as a whole empty pool, lives there).
    if (size > MaxBlockSize())
        return nullptr;
    int fl, sl;
    ClassOf(size, fl, sl);
    Block* head = m_Heads[fl][sl];
    return head != nullptr && SizeOf(head) >= size ? head : nullptr;
}

// The merged block starts at the front block's address, so callers must go on with the result. The
// inner header turns into data: 64 and 32 bytes merge into 64 + 16 + 32 = 112.
Tlsf::Block* Tlsf::MergeWithPrevious(Block* block)
{
    if ((block->sizeWord & kPrevFreeBit) == 0)
        return block;
    Block* previous = block->prevPhys;
    Remove(previous);
    SetSize(previous, SizeOf(previous) + kHeaderSize + SizeOf(block));
    NextPhysical(previous)->prevPhys = previous;
    return previous;
}

Tlsf::Block* Tlsf::MergeWithNext(Block* block)
{
    Block* next = NextPhysical(block);
    if ((next->sizeWord & kFreeBit) == 0)
        return block;
    Remove(next);
    SetSize(block, SizeOf(block) + kHeaderSize + SizeOf(next));
    // The block behind already carries kPrevFreeBit because next was free, so just its back link
    // changes.
    NextPhysical(block)->prevPhys = block;
    return block;
}

void Tlsf::TrimTail(Block* block, size_t size)
{
    // Splits off what lies behind size bytes when it can form a block of its own; the block
    // itself is used (or about to be).
    size_t current = SizeOf(block);
    // A remainder under 32 bytes cannot hold a header and the links and stays with the block.
    // Cutting 256 bytes down to 64 leaves a rest of 256 - 64 - 16 = 176.
    if (current < size + kHeaderSize + kMinDataSize)
        return;
    Block* rest = reinterpret_cast<Block*>(DataOf(block) + size);
    rest->prevPhys = block;
    rest->sizeWord = (current - size - kHeaderSize) | kFreeBit;
    SetSize(block, size);
    Block* after = NextPhysical(rest);
    after->prevPhys = rest;
    after->sizeWord |= kPrevFreeBit;
    // When Resize shrinks a block, the one behind it may already be free; two free neighbours
    // would break the rule that Check and CheckPool test.
    rest = MergeWithNext(rest);
    Insert(rest);
}

void* Tlsf::MarkUsed(Block* block, size_t size)
{
    block->sizeWord &= ~kFreeBit;
    TrimTail(block, size);
    // Without a split this is the old neighbour, whose flag still calls the block free; after a
    // split it is the new rest, whose flag is already clear.
    NextPhysical(block)->sizeWord &= ~kPrevFreeBit;
    return DataOf(block);
}

namespace
{
bool AdjustRequest(size_t size, size_t* adjusted)
{
    // Testing before rounding keeps AlignUp from wrapping, and the limit is a multiple of 16, so
    // rounding cannot pass it. A request for 0 bytes gets a block of 16.
    if (size > Tlsf::MaxBlockSize())
        return false;
    *adjusted = size < kMinDataSize ? kMinDataSize : AlignUp(size, kGranule);
    return true;
}
}

void* Tlsf::Allocate(size_t size)
{
    size_t adjusted;
    if (!AdjustRequest(size, &adjusted))
        return nullptr;
    Block* block = FindFree(adjusted);
    if (block == nullptr)
        return nullptr;
    Remove(block);
    return MarkUsed(block, adjusted);
}

void* Tlsf::AllocateAligned(size_t size, size_t alignment)
{
    if (alignment <= kGranule)
        return Allocate(size);
    if (!IsPowerOfTwo(alignment))
        return nullptr;
    size_t adjusted;
    if (!AdjustRequest(size, &adjusted))
        return nullptr;
    // A gap in front of the aligned data must be able to stand as a free block of its own.
    const size_t minGap = kHeaderSize + kMinDataSize;
    // The gap stays below alignment + minGap, so a block of this size still has adjusted bytes
    // behind the aligned address.
    size_t search = adjusted + alignment + minGap;
    if (search > MaxBlockSize())
        return nullptr;
    Block* block = FindFree(search);
    if (block == nullptr)
        return nullptr;
    Remove(block);

    uintptr_t data = reinterpret_cast<uintptr_t>(DataOf(block));
    uintptr_t aligned = AlignUpAddress(data, alignment);
    // With alignment 64 and data 48 bytes past a boundary, the gap would be 16, too small for a
    // block. The next choice makes it 80, which leaves a front block of 64 bytes.
    if (aligned != data && aligned - data < minGap)
        aligned = AlignUpAddress(data + minGap, alignment);
    size_t gap = aligned - data;
    if (gap != 0)
    {
        Block* moved = HeaderOf<Block>(reinterpret_cast<void*>(aligned));
        moved->prevPhys = block;
        moved->sizeWord = (SizeOf(block) - gap) | kFreeBit | kPrevFreeBit;
        SetSize(block, gap - kHeaderSize);
        NextPhysical(moved)->prevPhys = moved;
        // The block in front stays free; its own predecessor is in use, so nothing merges.
        Insert(block);
        block = moved;
    }
    return MarkUsed(block, adjusted);
}

void Tlsf::Free(void* data)
{
    if (data == nullptr)
        return;
    Block* block = HeaderOf<Block>(data);
    // The caller's own poisoning goes with the block: the sanitizer marks the cookie in front of an
    // array from new[], and that is where the free-list links go.
    UnpoisonMemoryRegion(data, SizeOf(block));
    block->sizeWord |= kFreeBit;
    NextPhysical(block)->sizeWord |= kPrevFreeBit;
    block = MergeWithPrevious(block);
    block = MergeWithNext(block);
    Insert(block);
}

// A size of zero shrinks the block to 16 bytes and does not free it. A block that misses the
// requested alignment is moved even when it is large enough.
void* Tlsf::Resize(void* data, size_t size, size_t alignment)
{
    if (alignment < kGranule)
        alignment = kGranule;
    if (data == nullptr)
        return AllocateAligned(size, alignment);
    if (!IsPowerOfTwo(alignment))
        return nullptr;
    size_t adjusted;
    if (!AdjustRequest(size, &adjusted))
        return nullptr;
    Block* block = HeaderOf<Block>(data);
    size_t current = SizeOf(block);
    if ((reinterpret_cast<uintptr_t>(data) & (alignment - 1)) == 0)
    {
        if (adjusted <= current)
        {
            TrimTail(block, adjusted);
            return data;
        }
        Block* next = NextPhysical(block);
        if ((next->sizeWord & kFreeBit) != 0 && current + kHeaderSize + SizeOf(next) >= adjusted)
        {
            Remove(next);
            SetSize(block, current + kHeaderSize + SizeOf(next));
            Block* after = NextPhysical(block);
            after->prevPhys = block;
            // The absorbed block had set this flag, but the grown block is used. TrimTail sets it
            // again if it splits off a rest.
            after->sizeWord &= ~kPrevFreeBit;
            TrimTail(block, adjusted);
            return data;
        }
    }
    void* moved = AllocateAligned(size, alignment);
    if (moved == nullptr)
        return nullptr;
    // Bounded by both sizes, since a move made for alignment can end in a smaller block.
    std::memcpy(moved, data, current < size ? current : size);
    Free(data);
    return moved;
}

size_t Tlsf::BlockSize(const void* data)
{
    return data == nullptr ? 0 : SizeOf(HeaderOf<const Block>(data));
}

bool Tlsf::Check() const
{
    if ((m_FirstLevelMap >> kFirstLevelCount) != 0)
        return false;
    for (int fl = 0; fl < kFirstLevelCount; ++fl)
    {
        bool firstBit = (m_FirstLevelMap >> fl) & 1u;
        if (firstBit != (m_SecondLevelMap[fl] != 0))
            return false;
        for (int sl = 0; sl < kSecondLevelCount; ++sl)
        {
            bool secondBit = (m_SecondLevelMap[fl] >> sl) & 1u;
            const Block* block = m_Heads[fl][sl];
            if (secondBit != (block != nullptr))
                return false;
            const Block* previous = nullptr;
            for (; block != nullptr; previous = block, block = block->nextFree)
            {
                size_t size = SizeOf(block);
                // A listed block cannot follow another free one, because the two would have been
                // merged.
                if ((block->sizeWord & kFreeBit) == 0 || (block->sizeWord & kPrevFreeBit) != 0)
                    return false;
                if (block->prevFree != previous || size < kMinDataSize || (size & (kGranule - 1)) != 0)
                    return false;
                const Block* next = NextPhysical(block);
                if ((next->sizeWord & kFreeBit) != 0 || (next->sizeWord & kPrevFreeBit) == 0 || next->prevPhys != block)
                    return false;
                int expectFl, expectSl;
                ClassOf(size, expectFl, expectSl);
                if (expectFl != fl || expectSl != sl)
                    return false;
            }
        }
    }
    return true;
}

// Follows the sizes up to the sentinel and carries along the free state of the block just left, to
// compare it with the flag in the next header.
bool Tlsf::CheckPool(const void* pool)
{
    if (pool == nullptr)
        return false;
    const Block* block = static_cast<const Block*>(pool);
    if (block->prevPhys != nullptr || (block->sizeWord & kPrevFreeBit) != 0)
        return false;
    const Block* previous = nullptr;
    bool previousFree = false;
    for (;;)
    {
        if (previous != nullptr && block->prevPhys != previous)
            return false;
        bool prevFlag = (block->sizeWord & kPrevFreeBit) != 0;
        bool isFree = (block->sizeWord & kFreeBit) != 0;
        if (prevFlag != previousFree || (isFree && previousFree))
            return false;
        if (SizeOf(block) == 0)
            return !isFree; // the sentinel
        previous = block;
        previousFree = isFree;
        block = NextPhysical(block);
    }
}

void Tlsf::WalkPool(const void* pool, Walker walker, void* userData)
{
    if (pool == nullptr || walker == nullptr)
        return;
    const Block* block = static_cast<const Block*>(pool);
    while (SizeOf(block) != 0)
    {
        walker(const_cast<char*>(DataOf(block)), SizeOf(block), (block->sizeWord & kFreeBit) == 0, userData);
        // The size is read again after the callback, so the callback must not allocate, resize or
        // free in this pool.
        block = NextPhysical(block);
    }
}
