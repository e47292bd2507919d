/*
 * Records and removes block starts in a sparse bit table, going from an address's high word to a
 * region and then through root, second and third tables to a leaf of bits. Adding creates whatever
 * is missing on that path, while removing and testing take a gap to mean "not recorded". Lower
 * tables and leaves are published by compare-exchange, and a thread that loses the race drops its
 * copy and uses the winner's. Published tables are freed only by the destructor, so slot pointers
 * and cached third tables stay valid until then.
 */
#include "Runtime/Memory/AddressTable.h"

#include "Runtime/Memory/LowLevelAllocator.h"

namespace
{
struct AddressTableBits
{
    uint32_t high, root, second, third, word, bit;
};

// Cuts an address into its index at each level; the low 4 bits are dropped because a unit is 16
// bytes. For example 0x123456780 gives high 1, root 17, second 81, third 11, word 3 and bit 24.
AddressTableBits AddressTableSplit(const void* p)
{
    uint64_t address = reinterpret_cast<uintptr_t>(p);
    uint32_t low = static_cast<uint32_t>(address);
    return AddressTableBits{static_cast<uint32_t>(address >> 32), (low >> 25) & 127, (low >> 18) & 127, (low >> 13) & 31,
                            (low >> 9) & 15, (low >> 4) & 31};
}

// Serials start at 1, so a zero-filled entry of the per-thread cache, whose serial is 0, matches
// no table.
std::atomic<uint64_t> g_AddressTableSerial{0};
}

AddressTable::AddressTable(bool withTags)
    : m_Serial(g_AddressTableSerial.fetch_add(1, std::memory_order_relaxed) + 1),
      m_LeafBytes(sizeof(Leaf) + (withTags ? kUnitsPerLeaf * sizeof(std::atomic<uint8_t>) : 0))
{
}

// No other thread may still be using the table. Cache entries of other threads are left dangling,
// but their serial keeps a later table from following them.
AddressTable::~AddressTable()
{
    for (Region& region : m_Regions)
        FreeRegion(region);
    ExtraRegion* extra = m_Extra.load(std::memory_order_acquire);
    while (extra != nullptr)
    {
        // Read before the node that holds it is freed.
        ExtraRegion* next = extra->next;
        FreeRegion(extra->region);
        LowLevelAllocator::Free(extra);
        extra = next;
    }
}

// Frees from the leaves upwards, since each table holds the only pointers to those below it. The
// overhead count is not adjusted.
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
                LowLevelAllocator::Free(leaf.load(std::memory_order_acquire));
            LowLevelAllocator::Free(third);
        }
        LowLevelAllocator::Free(second);
    }
    LowLevelAllocator::Free(root);
    region.root.store(nullptr, std::memory_order_relaxed);
}

// The zero fill is what makes a new table empty: null slots, no region in use. The bytes are
// counted at once, so a caller that discards the table must subtract them itself.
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
    // Nodes are linked in with their root already set, so unlike the built-in regions they need no
    // check for a null root.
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
        // A relaxed load is enough here, as roots are set only under the mutex held now.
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
        // Relaxed stores suffice until the node is reachable; the release store of the list head
        // publishes high word, root and next together.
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

// Returns the slot's table, making it if needed; null only when memory ran out, and then the slot
// is unchanged.
template<class Table>
Table* AddressTable::GetOrCreate(std::atomic<Table*>& slot)
{
    Table* table = slot.load(std::memory_order_acquire);
    if (table != nullptr)
        return table;
    auto* made = static_cast<Table*>(NewTable(sizeof(Table)));
    if (made == nullptr)
        return nullptr;
    // On failure the exchange loads the winner's pointer into table, which is what gets returned
    // below.
    if (slot.compare_exchange_strong(table, made, std::memory_order_acq_rel, std::memory_order_acquire))
        return made;
    // Another thread made the same table first.
    LowLevelAllocator::Free(made);
    m_OverheadBytes.fetch_sub(sizeof(Table), std::memory_order_relaxed);
    return table;
}

std::atomic<AddressTable::Leaf*>* AddressTable::WalkToLeafEntry(const void* p) const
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
    // One third-level table spans 256 KiB, hence the shift by 18. Address 0x123456780 has key
    // 18641 and takes cache slot 1, as neighbouring ranges take different slots. Misses are not
    // cached, because another thread may add the table later.
    uint64_t key = reinterpret_cast<uintptr_t>(p) >> 18;
    t_ThirdCache[key % kThirdCacheSize] = ThirdCacheEntry{m_Serial, key, third};
    return &third->leaves[bits.third];
}

// The entry returned may still hold a null leaf; making the leaf is left to AddWithLeaf.
std::atomic<AddressTable::Leaf*>* AddressTable::FindOrCreateLeafEntry(const void* p)
{
    if (std::atomic<Leaf*>* entry = FindLeafEntry(p))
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

// A leaf counts as overhead while it records a unit. The count moves by single atomic steps, so of
// the steps that pass between none and one recorded unit, those up and those down match whatever
// order racing threads take: once they are done the overhead is exact.
inline void AddressTable::CountAdded(Leaf& leaf)
{
    if (leaf.count.fetch_add(1, std::memory_order_relaxed) == 0)
        m_OverheadBytes.fetch_add(m_LeafBytes, std::memory_order_relaxed);
}

inline void AddressTable::CountRemoved(Leaf& leaf)
{
    // If a Remove's step overtakes that of the Add it undoes, the count goes from 0 to 4294967295
    // and back to 0. Neither step then sees its trigger value, so the overhead is rightly left
    // alone.
    if (leaf.count.fetch_sub(1, std::memory_order_relaxed) == 1)
        m_OverheadBytes.fetch_sub(m_LeafBytes, std::memory_order_relaxed);
}

// Finds or makes p's leaf; the caller then sets the record bit.
bool AddressTable::AddWithLeaf(const void* p, Leaf** leafOut)
{
    std::atomic<Leaf*>* entry = FindOrCreateLeafEntry(p);
    if (entry == nullptr)
        return false;
    Leaf* leaf = entry->load(std::memory_order_acquire);
    if (leaf == nullptr)
    {
        // Counted as overhead by its first unit, not here.
        auto* made = static_cast<Leaf*>(LowLevelAllocator::Calloc(1, m_LeafBytes));
        // Upper tables made on the way stay in place and counted, ready for the next attempt.
        if (made == nullptr)
            return false;
        if (entry->compare_exchange_strong(leaf, made, std::memory_order_acq_rel, std::memory_order_acquire))
            leaf = made;
        else
            LowLevelAllocator::Free(made); // another thread made the leaf first
    }
    *leafOut = leaf;
    return true;
}

bool AddressTable::Add(const void* p)
{
    Leaf* leaf = nullptr;
    if (!AddWithLeaf(p, &leaf))
        return false;
    AddressTableBits bits = AddressTableSplit(p);
    uint64_t old = leaf->words[bits.word].fetch_or(RecordBit(p), std::memory_order_acq_rel);
    // Adding a unit that is already recorded succeeds but is not counted twice.
    if ((old & RecordBit(p)) == 0)
        CountAdded(*leaf);
    return true;
}

bool AddressTable::Add(const void* p, uint8_t tag)
{
    Leaf* leaf = nullptr;
    if (!AddWithLeaf(p, &leaf))
        return false;
    // The unit is no block of the owner's now (its last one there was freed, or there was none), so
    // nobody reads its tag until the record bit below publishes it with the block.
    TagOf(*leaf, p).store(tag, std::memory_order_relaxed);
    AddressTableBits bits = AddressTableSplit(p);
    // The release half of this step carries the relaxed tag store above to any thread that sees
    // the bit.
    uint64_t old = leaf->words[bits.word].fetch_or(RecordBit(p), std::memory_order_acq_rel);
    if ((old & RecordBit(p)) == 0)
        CountAdded(*leaf);
    return true;
}

bool AddressTable::Remove(const void* p)
{
    Leaf* leaf = nullptr;
    std::atomic<uint64_t>* word = FindWord(p, &leaf);
    if (word == nullptr)
        return false;
    const uint64_t record = RecordBit(p), mark = MarkBit(p);
    uint64_t value = word->load(std::memory_order_relaxed);
    // The test of both bits and the clearing must be one step, or a Mark could slip in between. A
    // failed exchange reloads value, so the test runs again on the current bits.
    do
    {
        if ((value & record) == 0 || (value & mark) != 0)
            return false;
    } while (!word->compare_exchange_weak(value, value & ~record, std::memory_order_acq_rel, std::memory_order_relaxed));
    CountRemoved(*leaf);
    return true;
}

void AddressTable::RemoveMarked(const void* p)
{
    Leaf* leaf = nullptr;
    std::atomic<uint64_t>* word = FindWord(p, &leaf);
    if (word == nullptr)
        return;
    // Needs no loop, since the caller's mark already keeps Mark and Remove off this unit. Both
    // bits go together (24 and 56 for unit 24), so the block never shows as recorded and unmarked
    // on the way out.
    uint64_t old = word->fetch_and(~(RecordBit(p) | MarkBit(p)), std::memory_order_acq_rel);
    if ((old & RecordBit(p)) != 0)
        CountRemoved(*leaf);
}

bool AddressTable::Contains(const void* p, bool (*confirm)(const void*)) const
{
    // confirm runs only once the bits say the block is there, so it is not called for a null,
    // misaligned or unrecorded address.
    return Contains(p) && (confirm == nullptr || confirm(p));
}
