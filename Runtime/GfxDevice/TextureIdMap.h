#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/TextureID.h"

// The process-wide map from texture id to the back end's texture record (or, for textures made
// outside the engine, their native handle). Open addressing with linear probing over a power-of-two
// bucket count: 32 at creation, doubled when more than half the buckets are taken (deleted ones
// included), halved down to 32 when fewer than a fifth hold live entries. The all-ones id marks an
// empty bucket and the id one below it a deleted one; neither can be stored. No lock: the map is
// used on the thread that owns the device.
class TextureIdMap
{
public:
    static constexpr uint64_t kEmptyKey = ~uint64_t(0);
    static constexpr uint64_t kDeletedKey = ~uint64_t(0) - 1;
    static constexpr size_t kMinBuckets = 32;

    TextureIdMap();

    // Inserts or replaces. False (and nothing stored) for the two reserved ids.
    bool Insert(TextureID id, uintptr_t value);
    // The stored value, or null when absent.
    const uintptr_t* Find(TextureID id) const;
    bool Erase(TextureID id);
    void Clear();

    size_t Size() const { return m_Live; }
    size_t BucketCount() const { return m_Keys.size(); }

private:
    size_t FindBucket(uint64_t key) const; // bucket of the key, or BucketCount() when absent
    void Rehash(size_t bucketCount);

    std::vector<uint64_t> m_Keys;
    std::vector<uintptr_t> m_Values;
    size_t m_Live = 0;
    size_t m_Deleted = 0;
    bool m_CheckShrink = false;
};

// Made by device initialisation; null before it.
void CreateTextureIdMap();
void DestroyTextureIdMap();
TextureIdMap* GetTextureIdMap();
