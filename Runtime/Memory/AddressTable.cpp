#include "Runtime/Memory/AddressTable.h"

#include <sched.h>

#include "Runtime/Memory/LowLevelAllocator.h"

namespace
{
struct AddressTableBits
{
    uint32_t high, root, second, third, word, bit;
};

AddressTableBits AddressTableSplit(const void* p)
{
    uint64_t address = reinterpret_cast<uintptr_t>(p);
    uint32_t low = static_cast<uint32_t>(address);
    return AddressTableBits{static_cast<uint32_t>(address >> 32), (low >> 25) & 127, (low >> 18) & 127, (low >> 13) & 31,
                            (low >> 9) & 15, (low >> 4) & 31};
}

constexpr uintptr_t kAddressTableLeafLocked = 1;

// Leaves are held for a few instructions (a calloc at most), so waiting spins, and yields
// only when the holder seems to have been descheduled.
uintptr_t AddressTableLockLeaf(std::atomic<uintptr_t>& entry)
{
    for (int spins = 0;; ++spins)
    {
        uintptr_t value = entry.load(std::memory_order_relaxed);
        if ((value & kAddressTableLeafLocked) == 0 &&
            entry.compare_exchange_weak(value, value | kAddressTableLeafLocked, std::memory_order_acquire, std::memory_order_relaxed))
            return value;
        if (spins >= 64)
            sched_yield();
#if defined(__x86_64__) || defined(__i386__)
        else
            __builtin_ia32_pause();
#endif
    }
}

void AddressTableUnlockLeaf(std::atomic<uintptr_t>& entry, uintptr_t value) { entry.store(value, std::memory_order_release); }

std::atomic<uint64_t> g_AddressTableSerial{0};

// The calling thread's last few third-level tables, by table and 256 KiB of address space: a
// third-level table never moves while its table lives, so a hit skips the walk from the region.
struct AddressTableThirdCacheEntry
{
    uint64_t serial;
    uint64_t key; // address >> 18
    void* third;
};
constexpr int kAddressTableThirdCacheSize = 8;
thread_local AddressTableThirdCacheEntry t_AddressTableThirdCache[kAddressTableThirdCacheSize];
}

AddressTable::AddressTable() : m_Serial(g_AddressTableSerial.fetch_add(1, std::memory_order_relaxed) + 1) {}

AddressTable::~AddressTable()
{
    for (Region& region : m_Regions)
        FreeRegion(region);
    ExtraRegion* extra = m_Extra.load(std::memory_order_acquire);
    while (extra != nullptr)
    {
        ExtraRegion* next = extra->next;
        FreeRegion(extra->region);
        LowLevelAllocator::Free(extra);
        extra = next;
    }
}

void AddressTable::FreeRegion(Region& region)
{
    Root* root = region.root.load(std::memory_order_acquire);
    if (root == nullptr)
        return;
    for (auto& secondEntry : root->seconds)
    {
        Second* second = secondEntry.load(std::memory_order_acquire);
        if (second == nullptr)
            continue;
        for (auto& thirdEntry : second->thirds)
        {
            Third* third = thirdEntry.load(std::memory_order_acquire);
            if (third == nullptr)
                continue;
            for (auto& leaf : third->leaves)
                LowLevelAllocator::Free(reinterpret_cast<Leaf*>(leaf.load(std::memory_order_acquire) & ~kAddressTableLeafLocked));
            LowLevelAllocator::Free(third);
        }
        LowLevelAllocator::Free(second);
    }
    LowLevelAllocator::Free(root);
    region.root.store(nullptr, std::memory_order_relaxed);
}

void* AddressTable::NewTable(size_t bytes)
{
    void* table = LowLevelAllocator::Calloc(1, bytes);
    if (table != nullptr)
        m_OverheadBytes.fetch_add(bytes, std::memory_order_relaxed);
    return table;
}

AddressTable::Region* AddressTable::FindRegion(uint32_t high) const
{
    // A region is known by its high word alone; an unused region never matches, so that high word 0
    // does not alias a region that was given to another high word.
    for (const Region& region : m_Regions)
        if (region.root.load(std::memory_order_acquire) != nullptr && region.high.load(std::memory_order_relaxed) == high)
            return const_cast<Region*>(&region);
    for (ExtraRegion* extra = m_Extra.load(std::memory_order_acquire); extra != nullptr; extra = extra->next)
        if (extra->region.high.load(std::memory_order_relaxed) == high)
            return &extra->region;
    return nullptr;
}

AddressTable::Region* AddressTable::FindOrCreateRegion(uint32_t high)
{
    if (Region* found = FindRegion(high))
        return found;
    Mutex::AutoLock lock(m_RegionMutex);
    // Another thread may have given this high word its region meanwhile.
    if (Region* found = FindRegion(high))
        return found;
    Region* region = nullptr;
    for (Region& candidate : m_Regions)
    {
        if (candidate.root.load(std::memory_order_relaxed) == nullptr)
        {
            region = &candidate;
            break;
        }
    }
    Root* root = static_cast<Root*>(NewTable(sizeof(Root)));
    if (root == nullptr)
        return nullptr;
    if (region == nullptr)
    {
        auto* extra = static_cast<ExtraRegion*>(LowLevelAllocator::Calloc(1, sizeof(ExtraRegion)));
        if (extra == nullptr)
        {
            LowLevelAllocator::Free(root);
            m_OverheadBytes.fetch_sub(sizeof(Root), std::memory_order_relaxed);
            return nullptr;
        }
        extra->region.high.store(high, std::memory_order_relaxed);
        extra->region.root.store(root, std::memory_order_relaxed);
        extra->next = m_Extra.load(std::memory_order_relaxed);
        m_Extra.store(extra, std::memory_order_release);
        m_ExtraCount.fetch_add(1, std::memory_order_relaxed);
        return &extra->region;
    }
    // The high word is in place before the root that makes the region visible.
    region->high.store(high, std::memory_order_relaxed);
    region->root.store(root, std::memory_order_release);
    return region;
}

template<class Table>
Table* AddressTable::GetOrCreate(std::atomic<Table*>& slot)
{
    Table* table = slot.load(std::memory_order_acquire);
    if (table != nullptr)
        return table;
    auto* made = static_cast<Table*>(NewTable(sizeof(Table)));
    if (made == nullptr)
        return nullptr;
    if (slot.compare_exchange_strong(table, made, std::memory_order_acq_rel, std::memory_order_acquire))
        return made;
    // Another thread made the same table first.
    LowLevelAllocator::Free(made);
    m_OverheadBytes.fetch_sub(sizeof(Table), std::memory_order_relaxed);
    return table;
}

inline std::atomic<uintptr_t>* AddressTable::FindLeafEntry(const void* p) const
{
    uint64_t key = reinterpret_cast<uintptr_t>(p) >> 18;
    const AddressTableThirdCacheEntry& cached = t_AddressTableThirdCache[key % kAddressTableThirdCacheSize];
    if (cached.serial == m_Serial && cached.key == key)
        return &static_cast<Third*>(cached.third)->leaves[AddressTableSplit(p).third];
    return WalkToLeafEntry(p);
}

std::atomic<uintptr_t>* AddressTable::WalkToLeafEntry(const void* p) const
{
    AddressTableBits bits = AddressTableSplit(p);
    const Region* region = FindRegion(bits.high);
    if (region == nullptr)
        return nullptr;
    const Second* second = region->root.load(std::memory_order_acquire)->seconds[bits.root].load(std::memory_order_acquire);
    if (second == nullptr)
        return nullptr;
    Third* third = second->thirds[bits.second].load(std::memory_order_acquire);
    if (third == nullptr)
        return nullptr;
    uint64_t key = reinterpret_cast<uintptr_t>(p) >> 18;
    t_AddressTableThirdCache[key % kAddressTableThirdCacheSize] = AddressTableThirdCacheEntry{m_Serial, key, third};
    return &third->leaves[bits.third];
}

std::atomic<uintptr_t>* AddressTable::FindOrCreateLeafEntry(const void* p)
{
    if (std::atomic<uintptr_t>* entry = FindLeafEntry(p))
        return entry;
    AddressTableBits bits = AddressTableSplit(p);
    Region* region = FindOrCreateRegion(bits.high);
    if (region == nullptr)
        return nullptr;
    Second* second = GetOrCreate(region->root.load(std::memory_order_acquire)->seconds[bits.root]);
    if (second == nullptr)
        return nullptr;
    Third* third = GetOrCreate(second->thirds[bits.second]);
    if (third == nullptr)
        return nullptr;
    return &third->leaves[bits.third];
}

bool AddressTable::Add(const void* p)
{
    std::atomic<uintptr_t>* entry = FindOrCreateLeafEntry(p);
    if (entry == nullptr)
        return false;
    AddressTableBits bits = AddressTableSplit(p);
    uintptr_t value = AddressTableLockLeaf(*entry);
    Leaf* leaf = reinterpret_cast<Leaf*>(value);
    if (leaf == nullptr)
    {
        if ((leaf = static_cast<Leaf*>(NewTable(sizeof(Leaf)))) == nullptr)
        {
            AddressTableUnlockLeaf(*entry, value);
            return false;
        }
    }
    else if (leaf->count == 0)
    {
        // An emptied leaf in use again counts again.
        m_OverheadBytes.fetch_add(sizeof(Leaf), std::memory_order_relaxed);
    }
    // Only the lock holder writes the words; lookups read them without the lock.
    uint32_t mask = 1u << bits.bit;
    uint32_t word = leaf->words[bits.word].load(std::memory_order_relaxed);
    if ((word & mask) == 0)
    {
        leaf->words[bits.word].store(word | mask, std::memory_order_relaxed);
        ++leaf->count;
    }
    AddressTableUnlockLeaf(*entry, reinterpret_cast<uintptr_t>(leaf));
    return true;
}

bool AddressTable::Remove(const void* p)
{
    std::atomic<uintptr_t>* entry = FindLeafEntry(p);
    if (entry == nullptr)
        return false;
    AddressTableBits bits = AddressTableSplit(p);
    uintptr_t value = AddressTableLockLeaf(*entry);
    Leaf* leaf = reinterpret_cast<Leaf*>(value);
    uint32_t mask = 1u << bits.bit;
    uint32_t word = leaf != nullptr ? leaf->words[bits.word].load(std::memory_order_relaxed) : 0;
    if ((word & mask) == 0)
    {
        AddressTableUnlockLeaf(*entry, value);
        return false;
    }
    leaf->words[bits.word].store(word & ~mask, std::memory_order_relaxed);
    if (--leaf->count == 0)
        m_OverheadBytes.fetch_sub(sizeof(Leaf), std::memory_order_relaxed);
    AddressTableUnlockLeaf(*entry, reinterpret_cast<uintptr_t>(leaf));
    return true;
}

bool AddressTable::Contains(const void* p) const { return Contains(p, nullptr); }

bool AddressTable::Contains(const void* p, bool (*confirm)(const void*)) const
{
    // Block starts are 16-byte aligned: anything else is inside a block, not the start of one.
    if (p == nullptr || (reinterpret_cast<uintptr_t>(p) & 15) != 0)
        return false;
    std::atomic<uintptr_t>* entry = FindLeafEntry(p);
    if (entry == nullptr)
        return false;
    // A leaf, once there, stays: its bits can be read while another thread holds its lock.
    const Leaf* leaf = reinterpret_cast<const Leaf*>(entry->load(std::memory_order_acquire) & ~kAddressTableLeafLocked);
    if (leaf == nullptr)
        return false;
    AddressTableBits bits = AddressTableSplit(p);
    if (((leaf->words[bits.word].load(std::memory_order_relaxed) >> bits.bit) & 1u) == 0)
        return false;
    return confirm == nullptr || confirm(p);
}
