#include "Runtime/GfxDevice/TextureIdMap.h"

#include <memory>

namespace
{
std::unique_ptr<TextureIdMap> g_TextureIdMap;

size_t HashKey(uint64_t key)
{
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdull;
    key ^= key >> 33;
    return static_cast<size_t>(key);
}
} // namespace

TextureIdMap::TextureIdMap() { Rehash(kMinBuckets); }

size_t TextureIdMap::FindBucket(uint64_t key) const
{
    const size_t mask = m_Keys.size() - 1;
    for (size_t i = HashKey(key) & mask, probes = 0; probes < m_Keys.size(); i = (i + 1) & mask, ++probes)
    {
        if (m_Keys[i] == key)
            return i;
        if (m_Keys[i] == kEmptyKey)
            break;
    }
    return m_Keys.size();
}

void TextureIdMap::Rehash(size_t bucketCount)
{
    std::vector<uint64_t> oldKeys(bucketCount, kEmptyKey);
    std::vector<uintptr_t> oldValues(bucketCount, 0);
    oldKeys.swap(m_Keys);
    oldValues.swap(m_Values);
    m_Live = 0;
    m_Deleted = 0;
    const size_t mask = bucketCount - 1;
    for (size_t j = 0; j < oldKeys.size(); ++j)
    {
        if (oldKeys[j] == kEmptyKey || oldKeys[j] == kDeletedKey)
            continue;
        size_t i = HashKey(oldKeys[j]) & mask;
        while (m_Keys[i] != kEmptyKey)
            i = (i + 1) & mask;
        m_Keys[i] = oldKeys[j];
        m_Values[i] = oldValues[j];
        ++m_Live;
    }
}

bool TextureIdMap::Insert(TextureID id, uintptr_t value)
{
    const uint64_t key = id.m_ID;
    if (key == kEmptyKey || key == kDeletedKey)
        return false;
    const size_t existing = FindBucket(key);
    if (existing != m_Keys.size())
    {
        m_Values[existing] = value;
        return true;
    }
    if (m_CheckShrink)
    {
        m_CheckShrink = false;
        size_t target = m_Keys.size();
        while (target > kMinBuckets && (m_Live + 1) * 5 < target)
            target /= 2;
        if (target != m_Keys.size() || m_Deleted > 0)
            Rehash(target);
    }
    // Grow before the insert would take more than half of the buckets.
    if ((m_Live + m_Deleted + 1) * 2 > m_Keys.size())
    {
        size_t target = m_Keys.size();
        while ((m_Live + 1) * 2 > target)
            target *= 2;
        Rehash(target);
    }
    const size_t mask = m_Keys.size() - 1;
    size_t i = HashKey(key) & mask;
    while (m_Keys[i] != kEmptyKey && m_Keys[i] != kDeletedKey)
        i = (i + 1) & mask;
    if (m_Keys[i] == kDeletedKey)
        --m_Deleted;
    m_Keys[i] = key;
    m_Values[i] = value;
    ++m_Live;
    return true;
}

const uintptr_t* TextureIdMap::Find(TextureID id) const
{
    if (id.m_ID == kEmptyKey || id.m_ID == kDeletedKey)
        return nullptr;
    const size_t i = FindBucket(id.m_ID);
    return i != m_Keys.size() ? &m_Values[i] : nullptr;
}

bool TextureIdMap::Erase(TextureID id)
{
    if (id.m_ID == kEmptyKey || id.m_ID == kDeletedKey)
        return false;
    const size_t i = FindBucket(id.m_ID);
    if (i == m_Keys.size())
        return false;
    m_Keys[i] = kDeletedKey;
    m_Values[i] = 0;
    --m_Live;
    ++m_Deleted;
    m_CheckShrink = true;
    return true;
}

void TextureIdMap::Clear()
{
    m_CheckShrink = false;
    m_Keys.clear();
    Rehash(kMinBuckets);
}

void CreateTextureIdMap()
{
    if (!g_TextureIdMap)
        g_TextureIdMap = std::make_unique<TextureIdMap>();
}

void DestroyTextureIdMap() { g_TextureIdMap.reset(); }

TextureIdMap* GetTextureIdMap() { return g_TextureIdMap.get(); }
