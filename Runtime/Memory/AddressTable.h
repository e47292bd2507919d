#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Threads/Mutex.h"

// A record of where blocks start: one bit per 16-byte unit of address space, in regions of 4 GiB
// (one per distinct high 32 address bits), each a three-level table ending in leaves of 512 units.
// Tables are taken zero-filled from the C heap when first needed and count as overhead; a leaf
// stops counting when its last bit is cleared. Five regions are built in; addresses beyond them get
// further regions, so that every block is recorded.
//
// A table made with tags also keeps one byte per unit beside its bits, set when the block is
// recorded and read back when it is marked: its owner's note of what kind of block it made there
// (the new/delete allocator's size class), which spares asking the system heap at every free. The
// tags make each leaf 512 bytes larger, counted as overhead like the rest of the leaf.
//
// A recorded block may also carry a mark: its owner holds it for reuse (freed by the program, not
// yet handed out again), and such a block is not contained. Marking answers whether the block was
// recorded and unmarked in the same step that marks it, so of two threads freeing one block only
// one gets it.
//
// Threads: every operation may run on any thread at once, without a lock. Regions, upper tables and
// leaves are only ever added (until the table is destroyed) and published with atomic stores: an
// emptied leaf stays in place for the next block in its 8 KiB, no longer counted as overhead. A
// unit's record bit and mark bit share one word, changed by single atomic operations.
class AddressTable
{
public:
    static constexpr int kBuiltInRegions = 5;

    static constexpr uint32_t kUnitsPerLeaf = 512;

    explicit AddressTable(bool withTags = false);
    ~AddressTable();
    AddressTable(const AddressTable&) = delete;
    AddressTable& operator=(const AddressTable&) = delete;

    // Sets the bit of p's 16-byte unit. False when a table could not be had (nothing recorded).
    bool Add(const void* p);
    // As Add, noting the tag for p's unit first; only for a table made with tags.
    bool Add(const void* p, uint8_t tag);
    // Clears the bit of p's unit; answers whether it was set and unmarked (a marked block stays).
    bool Remove(const void* p);
    // Whether p's bit is set and the block is not marked.
    bool Contains(const void* p) const;
    // Contains, and when the bit is set also confirm(p): the owner's check of the block itself. The
    // block must not be released meanwhile, which holds for any block its caller may hand in (a live
    // block, or one its owner keeps).
    bool Contains(const void* p, bool (*confirm)(const void*)) const;

    // Marks a recorded, unmarked block; false (nothing changed) for any other address.
    bool Mark(const void* p);
    // As Mark, and on success gives the tag p was recorded with; only for a table made with tags.
    bool Mark(const void* p, uint8_t* tag);
    // Takes the mark off a block the caller marked.
    void Unmark(const void* p);
    // Clears the record and the mark of a block the caller marked.
    void RemoveMarked(const void* p);

    size_t GetOverheadBytes() const { return m_OverheadBytes.load(std::memory_order_relaxed); }
    // Whether some address needed a region beyond the built-in five.
    bool UsesExtraRegions() const { return m_ExtraCount.load(std::memory_order_relaxed) > 0; }

private:
    struct Leaf
    {
        // 32 units a word: bit b is unit b's record, bit 32 + b its mark.
        std::atomic<uint64_t> words[16];
        // Units recorded; it may dip below zero for a moment while an Add and a Remove of one unit
        // race, and is exact whenever no operation is under way.
        std::atomic<uint32_t> count;
        // A table with tags has kUnitsPerLeaf of them right after the leaf, one per unit.
    };
    struct Third
    {
        std::atomic<Leaf*> leaves[32];
    };
    struct Second
    {
        std::atomic<Third*> thirds[128];
    };
    struct Root
    {
        std::atomic<Second*> seconds[128];
    };
    struct Region
    {
        std::atomic<uint32_t> high;
        std::atomic<Root*> root; // null while the region is unused; set once
    };
    struct ExtraRegion
    {
        Region region;
        ExtraRegion* next;
    };
    // The calling thread's last few third-level tables, by table and 256 KiB of address space: a
    // third-level table never moves while its table lives, so a hit skips the walk from the region.
    struct ThirdCacheEntry
    {
        uint64_t serial; // the table's, telling it from a destroyed table that lived at its address
        uint64_t key;    // address >> 18
        Third* third;
    };
    static constexpr int kThirdCacheSize = 8;
    static inline thread_local ThirdCacheEntry t_ThirdCache[kThirdCacheSize] = {};

    static uint64_t RecordBit(const void* p) { return uint64_t(1) << ((reinterpret_cast<uintptr_t>(p) >> 4) & 31); }
    static uint64_t MarkBit(const void* p) { return uint64_t(1) << (((reinterpret_cast<uintptr_t>(p) >> 4) & 31) + 32); }
    static std::atomic<uint8_t>& TagOf(Leaf& leaf, const void* p)
    {
        return reinterpret_cast<std::atomic<uint8_t>*>(&leaf + 1)[(reinterpret_cast<uintptr_t>(p) >> 4) & (kUnitsPerLeaf - 1)];
    }

    Region* FindRegion(uint32_t high) const;
    Region* FindOrCreateRegion(uint32_t high);
    std::atomic<Leaf*>* FindLeafEntry(const void* p) const;
    std::atomic<Leaf*>* WalkToLeafEntry(const void* p) const;
    std::atomic<Leaf*>* FindOrCreateLeafEntry(const void* p);
    std::atomic<uint64_t>* FindWord(const void* p, Leaf** leaf) const;
    bool AddWithLeaf(const void* p, Leaf** leafOut);
    bool MarkWord(std::atomic<uint64_t>* word, const void* p);
    void CountAdded(Leaf& leaf);
    void CountRemoved(Leaf& leaf);
    template<class Table>
    Table* GetOrCreate(std::atomic<Table*>& slot);
    void* NewTable(size_t bytes);
    void FreeRegion(Region& region);

    Region m_Regions[kBuiltInRegions] = {};
    std::atomic<ExtraRegion*> m_Extra{nullptr};
    std::atomic<int> m_ExtraCount{0};
    std::atomic<size_t> m_OverheadBytes{0};
    // Tells this table's entries in the per-thread cache of third-level tables from those of a
    // destroyed table that lived at the same address.
    uint64_t m_Serial;
    // The bytes of one leaf: its bits and count, and the tags when the table keeps them.
    size_t m_LeafBytes;
    Mutex m_RegionMutex; // taken only to give a region to a new high word
};

// The lookups and the marks are on every free and every reuse of a block: inline.
inline std::atomic<AddressTable::Leaf*>* AddressTable::FindLeafEntry(const void* p) const
{
    uint64_t address = reinterpret_cast<uintptr_t>(p);
    uint64_t key = address >> 18;
    const ThirdCacheEntry& cached = t_ThirdCache[key % kThirdCacheSize];
    if (cached.serial == m_Serial && cached.key == key)
        return &cached.third->leaves[(address >> 13) & 31];
    return WalkToLeafEntry(p);
}

inline std::atomic<uint64_t>* AddressTable::FindWord(const void* p, Leaf** leafOut) const
{
    std::atomic<Leaf*>* entry = FindLeafEntry(p);
    if (entry == nullptr)
        return nullptr;
    // A leaf, once there, stays: its words can be read and changed by any thread.
    Leaf* leaf = entry->load(std::memory_order_acquire);
    if (leaf == nullptr)
        return nullptr;
    if (leafOut != nullptr)
        *leafOut = leaf;
    return &leaf->words[(reinterpret_cast<uintptr_t>(p) >> 9) & 15];
}

inline bool AddressTable::Contains(const void* p) const
{
    // Block starts are 16-byte aligned: anything else is inside a block, not the start of one.
    if (p == nullptr || (reinterpret_cast<uintptr_t>(p) & 15) != 0)
        return false;
    std::atomic<uint64_t>* word = FindWord(p, nullptr);
    if (word == nullptr)
        return false;
    uint64_t value = word->load(std::memory_order_acquire);
    return (value & RecordBit(p)) != 0 && (value & MarkBit(p)) == 0;
}

inline bool AddressTable::MarkWord(std::atomic<uint64_t>* word, const void* p)
{
    const uint64_t record = RecordBit(p), mark = MarkBit(p);
    uint64_t value = word->load(std::memory_order_relaxed);
    do
    {
        if ((value & record) == 0 || (value & mark) != 0)
            return false;
    } while (!word->compare_exchange_weak(value, value | mark, std::memory_order_acq_rel, std::memory_order_relaxed));
    return true;
}

inline bool AddressTable::Mark(const void* p)
{
    if ((reinterpret_cast<uintptr_t>(p) & 15) != 0)
        return false;
    std::atomic<uint64_t>* word = FindWord(p, nullptr);
    return word != nullptr && MarkWord(word, p);
}

inline bool AddressTable::Mark(const void* p, uint8_t* tag)
{
    if ((reinterpret_cast<uintptr_t>(p) & 15) != 0)
        return false;
    Leaf* leaf = nullptr;
    std::atomic<uint64_t>* word = FindWord(p, &leaf);
    if (word == nullptr || !MarkWord(word, p))
        return false;
    // Written before the record bit was set, whose setting the mark's exchange has seen.
    *tag = TagOf(*leaf, p).load(std::memory_order_relaxed);
    return true;
}

inline void AddressTable::Unmark(const void* p)
{
    if (std::atomic<uint64_t>* word = FindWord(p, nullptr))
        word->fetch_and(~MarkBit(p), std::memory_order_acq_rel);
}
