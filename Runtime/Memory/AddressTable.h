#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Threads/Mutex.h"

// A record of where blocks start: one bit per 16-byte unit of address space, in regions of 4 GiB
// (one per distinct high 32 address bits), each a three-level table ending in 512-bit leaves.
// Tables are taken zero-filled from the C heap when first needed and count as overhead; a leaf
// stops counting when its last bit is cleared. Five regions are built in; addresses beyond them get
// further regions, so that every block is recorded.
//
// Threads: every operation may run on any thread at once. Regions, upper tables and leaves are only
// ever added (until the table is destroyed) and published with atomic stores, so that lookups take
// no lock: an emptied leaf stays in place for the next block in its 8 KiB, no longer counted as
// overhead. Setting and clearing bits takes a lock bit in the leaf's parent entry, the lock of the
// 8 KiB the address lies in, so threads working in different parts of the address space never meet.
class AddressTable
{
public:
    static constexpr int kBuiltInRegions = 5;

    AddressTable();
    ~AddressTable();
    AddressTable(const AddressTable&) = delete;
    AddressTable& operator=(const AddressTable&) = delete;

    // Sets the bit of p's 16-byte unit. False when a table could not be had (nothing recorded).
    bool Add(const void* p);
    // Clears the bit of p's unit; answers whether it was set.
    bool Remove(const void* p);
    bool Contains(const void* p) const;
    // Contains, and when the bit is set also confirm(p): the owner's check of the block itself. The
    // block must not be released meanwhile, which holds for any block its caller may hand in (a live
    // block, or one its owner keeps).
    bool Contains(const void* p, bool (*confirm)(const void*)) const;

    size_t GetOverheadBytes() const { return m_OverheadBytes.load(std::memory_order_relaxed); }
    // Whether some address needed a region beyond the built-in five.
    bool UsesExtraRegions() const { return m_ExtraCount.load(std::memory_order_relaxed) > 0; }

private:
    struct Leaf
    {
        std::atomic<uint32_t> words[16];
        uint32_t count; // under the leaf's lock
    };
    struct Third
    {
        // A Leaf* with bit 0 set while a thread holds the leaf's lock.
        std::atomic<uintptr_t> leaves[32];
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

    Region* FindRegion(uint32_t high) const;
    Region* FindOrCreateRegion(uint32_t high);
    std::atomic<uintptr_t>* FindLeafEntry(const void* p) const;
    std::atomic<uintptr_t>* WalkToLeafEntry(const void* p) const;
    std::atomic<uintptr_t>* FindOrCreateLeafEntry(const void* p);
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
    Mutex m_RegionMutex; // taken only to give a region to a new high word
};
