#pragma once
#include <cstddef>
#include <cstdint>

// A record of where blocks start: one bit per 16-byte unit of address space, in regions of 4 GiB
// (one per distinct high 32 address bits), each a three-level table ending in 512-bit leaves.
// Tables are taken zero-filled from the C heap when first needed and count as overhead; a leaf goes
// back when its last bit is cleared. Five regions are built in; addresses beyond them get further
// regions, so that every block is recorded. Not thread-safe: the owner locks.
class AddressTable
{
public:
    static constexpr int kBuiltInRegions = 5;

    AddressTable() = default;
    ~AddressTable();
    AddressTable(const AddressTable&) = delete;
    AddressTable& operator=(const AddressTable&) = delete;

    // Sets the bit of p's 16-byte unit. False when a table could not be had (nothing recorded).
    bool Add(const void* p);
    void Remove(const void* p);
    bool Contains(const void* p) const;

    size_t GetOverheadBytes() const { return m_OverheadBytes; }
    // Whether some address needed a region beyond the built-in five.
    bool UsesExtraRegions() const { return m_ExtraCount > 0; }

private:
    struct Leaf
    {
        uint32_t words[16];
        uint32_t count;
    };
    struct Third
    {
        Leaf* leaves[32];
    };
    struct Second
    {
        Third* thirds[128];
    };
    struct Root
    {
        Second* seconds[128];
    };
    struct Region
    {
        uint32_t high;
        Root* root; // null while the region is unused
    };

    Region* FindRegion(uint32_t high) const;
    Region* FindOrCreateRegion(uint32_t high);
    void* NewTable(size_t bytes);
    void FreeRegion(Region& region);

    Region m_Regions[kBuiltInRegions] = {};
    Region* m_Extra = nullptr;
    int m_ExtraCount = 0;
    int m_ExtraCapacity = 0;
    size_t m_OverheadBytes = 0;
};
