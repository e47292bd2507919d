#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Utilities/dynamic_array.h"

// A pool of versioned 32-bit handles: bits 0-23 an index, bits 24-31 a version. An allocated entry
// holds its own handle; a free entry's index field holds the next free index (the list ends at the
// entry count, where a new entry is appended). The version grows each time an index is handed out,
// so an old handle of a reused index is refused until that index has been handed out 256 more
// times. Index 0 is never handed out, so handle 0 is never valid. Not locked: the owner guards it.
class IndexHandlePool
{
public:
    static constexpr uint32_t kIndexMask = 0x00FFFFFFu;
    static constexpr uint32_t kVersionShift = 24;
    // Entries 0 to 16,777,214; the index field 0xFFFFFF is never an entry.
    static constexpr uint32_t kMaxEntries = 0x00FFFFFFu;

    explicit IndexHandlePool(MemoryLabel label);
    ~IndexHandlePool();
    IndexHandlePool(const IndexHandlePool&) = delete;
    IndexHandlePool& operator=(const IndexHandlePool&) = delete;

    // A new handle; 0 (never valid) with an error when every index is in use.
    uint32_t Allocate();
    // The index field of a new handle; 0 when none is left.
    uint32_t AllocateIndex() { return Allocate() & kIndexMask; }
    // Puts the handle's index at the front of the free list; the version stays until the index is
    // handed out again. A handle that is not valid (stale, already freed, never handed out) is
    // refused with an error and changes nothing, so a double free cannot corrupt the list.
    void Free(uint32_t handle);
    bool IsValid(uint32_t handle) const;
    // Frees every allocated index in index order: the highest one is handed out first afterwards.
    void FreeAll();

    static uint32_t IndexOf(uint32_t handle) { return handle & kIndexMask; }
    static uint32_t VersionOf(uint32_t handle) { return handle >> kVersionShift; }

    size_t GetEntryCount() const { return m_Entries.size(); }
    uint32_t GetFreeHead() const { return m_FreeHead; }
    uint32_t GetEntry(size_t index) const { return m_Entries[index]; }
    MemoryLabel GetMemoryLabel() const { return m_Entries.get_memory_label(); }

private:
    dynamic_array<uint32_t> m_Entries;
    uint32_t m_FreeHead = 0;
};
