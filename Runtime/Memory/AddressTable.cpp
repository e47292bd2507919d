#include "Runtime/Memory/AddressTable.h"

#include "Runtime/Memory/LowLevelAllocator.h"

namespace
{
struct AddressBits
{
    uint32_t high, root, second, third, word, bit;
};

AddressBits Split(const void* p)
{
    uint64_t address = reinterpret_cast<uintptr_t>(p);
    uint32_t low = static_cast<uint32_t>(address);
    return AddressBits{static_cast<uint32_t>(address >> 32), (low >> 25) & 127, (low >> 18) & 127, (low >> 13) & 31,
                       (low >> 9) & 15, (low >> 4) & 31};
}
}

AddressTable::~AddressTable()
{
    for (Region& region : m_Regions)
        FreeRegion(region);
    for (int i = 0; i < m_ExtraCount; ++i)
        FreeRegion(m_Extra[i]);
    LowLevelAllocator::Free(m_Extra);
}

void AddressTable::FreeRegion(Region& region)
{
    if (region.root == nullptr)
        return;
    for (Second* second : region.root->seconds)
    {
        if (second == nullptr)
            continue;
        for (Third* third : second->thirds)
        {
            if (third == nullptr)
                continue;
            for (Leaf* leaf : third->leaves)
                LowLevelAllocator::Free(leaf);
            LowLevelAllocator::Free(third);
        }
        LowLevelAllocator::Free(second);
    }
    LowLevelAllocator::Free(region.root);
    region.root = nullptr;
}

void* AddressTable::NewTable(size_t bytes)
{
    void* table = LowLevelAllocator::Calloc(1, bytes);
    if (table != nullptr)
        m_OverheadBytes += bytes;
    return table;
}

AddressTable::Region* AddressTable::FindRegion(uint32_t high) const
{
    // A region is known by its high word alone; an unused region never matches, so that high word 0
    // does not alias a region that was given to another high word.
    for (const Region& region : m_Regions)
        if (region.root != nullptr && region.high == high)
            return const_cast<Region*>(&region);
    for (int i = 0; i < m_ExtraCount; ++i)
        if (m_Extra[i].high == high)
            return &m_Extra[i];
    return nullptr;
}

AddressTable::Region* AddressTable::FindOrCreateRegion(uint32_t high)
{
    if (Region* found = FindRegion(high))
        return found;
    Region* region = nullptr;
    for (Region& candidate : m_Regions)
    {
        if (candidate.root == nullptr)
        {
            region = &candidate;
            break;
        }
    }
    if (region == nullptr)
    {
        if (m_ExtraCount == m_ExtraCapacity)
        {
            int capacity = m_ExtraCapacity == 0 ? 4 : m_ExtraCapacity * 2;
            void* grown = LowLevelAllocator::Realloc(m_Extra, sizeof(Region) * capacity);
            if (grown == nullptr)
                return nullptr;
            m_Extra = static_cast<Region*>(grown);
            m_ExtraCapacity = capacity;
        }
        Root* root = static_cast<Root*>(NewTable(sizeof(Root)));
        if (root == nullptr)
            return nullptr;
        m_Extra[m_ExtraCount] = Region{high, root};
        return &m_Extra[m_ExtraCount++];
    }
    Root* root = static_cast<Root*>(NewTable(sizeof(Root)));
    if (root == nullptr)
        return nullptr;
    region->high = high;
    region->root = root;
    return region;
}

bool AddressTable::Add(const void* p)
{
    AddressBits bits = Split(p);
    Region* region = FindOrCreateRegion(bits.high);
    if (region == nullptr)
        return false;
    Second*& second = region->root->seconds[bits.root];
    if (second == nullptr && (second = static_cast<Second*>(NewTable(sizeof(Second)))) == nullptr)
        return false;
    Third*& third = second->thirds[bits.second];
    if (third == nullptr && (third = static_cast<Third*>(NewTable(sizeof(Third)))) == nullptr)
        return false;
    Leaf*& leaf = third->leaves[bits.third];
    if (leaf == nullptr && (leaf = static_cast<Leaf*>(NewTable(sizeof(Leaf)))) == nullptr)
        return false;
    uint32_t mask = 1u << bits.bit;
    if ((leaf->words[bits.word] & mask) == 0)
    {
        leaf->words[bits.word] |= mask;
        ++leaf->count;
    }
    return true;
}

void AddressTable::Remove(const void* p)
{
    AddressBits bits = Split(p);
    Region* region = FindRegion(bits.high);
    if (region == nullptr)
        return;
    Second* second = region->root->seconds[bits.root];
    if (second == nullptr)
        return;
    Third* third = second->thirds[bits.second];
    if (third == nullptr)
        return;
    Leaf*& leaf = third->leaves[bits.third];
    uint32_t mask = 1u << bits.bit;
    if (leaf == nullptr || (leaf->words[bits.word] & mask) == 0)
        return;
    leaf->words[bits.word] &= ~mask;
    if (--leaf->count == 0)
    {
        LowLevelAllocator::Free(leaf);
        leaf = nullptr;
        m_OverheadBytes -= sizeof(Leaf);
    }
}

bool AddressTable::Contains(const void* p) const
{
    // Block starts are 16-byte aligned: anything else is inside a block, not the start of one.
    if (p == nullptr || (reinterpret_cast<uintptr_t>(p) & 15) != 0)
        return false;
    AddressBits bits = Split(p);
    const Region* region = FindRegion(bits.high);
    if (region == nullptr)
        return false;
    const Second* second = region->root->seconds[bits.root];
    if (second == nullptr)
        return false;
    const Third* third = second->thirds[bits.second];
    if (third == nullptr)
        return false;
    const Leaf* leaf = third->leaves[bits.third];
    return leaf != nullptr && (leaf->words[bits.word] >> bits.bit) & 1u;
}
