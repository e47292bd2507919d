#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Runtime/Core/Hash128.h"
#include "Runtime/Core/SpookyHash.h"
#include "Runtime/Utilities/dynamic_array.h"

// A growable array of records that begin with a 128-bit GUID, sorted (by the first 64-bit word, then
// the second) and cleared of repeated GUIDs lazily, when it is read; its digest, the SpookyHash128 of
// the sorted GUIDs one after another, tells whether two arrays hold the same GUIDs. Main thread only.
template<class Record>
class SortedGuidArray
{
    static_assert(std::is_trivially_copyable_v<Record> && sizeof(Record) >= 16, "records begin with a 16-byte GUID");

public:
    explicit SortedGuidArray(MemoryLabel label = kMemDefault) : m_Records(label) {}

    void push_back(const Record& record)
    {
        m_Records.push_back(record);
        m_NeedsSorting = true;
        m_DigestStale = true;
    }

    // The records in GUID order, one per GUID (the first appended of each).
    const dynamic_array<Record>& GetSorted()
    {
        if (m_NeedsSorting && m_Records.size() >= 2)
        {
            std::stable_sort(m_Records.begin(), m_Records.end(),
                             [](const Record& a, const Record& b) { return GuidOf(a) < GuidOf(b); });
            Record* end = std::unique(m_Records.begin(), m_Records.end(),
                                      [](const Record& a, const Record& b) { return GuidOf(a) == GuidOf(b); });
            m_Records.resize_uninitialized(static_cast<size_t>(end - m_Records.begin()));
        }
        m_NeedsSorting = false;
        return m_Records;
    }
    size_t size() { return GetSorted().size(); }
    bool empty() const { return m_Records.empty(); }

    // (0, 0) for an empty array.
    const Hash128& GetDigest()
    {
        if (m_DigestStale)
        {
            const dynamic_array<Record>& records = GetSorted();
            uint64_t seed1 = 0;
            uint64_t seed2 = 0;
            for (const Record& record : records)
            {
                const Hash128 guid = GuidOf(record);
                SpookyHash128(guid.bytes, 16, &seed1, &seed2);
            }
            m_Digest.u64[0] = seed1;
            m_Digest.u64[1] = seed2;
            m_DigestStale = false;
        }
        return m_Digest;
    }

    template<class Other>
    bool HasSameContent(SortedGuidArray<Other>& other)
    {
        return GetDigest() == other.GetDigest();
    }

    void clear()
    {
        dynamic_array<Record> empty(m_Records.get_memory_label());
        m_Records.swap(empty);
        m_NeedsSorting = true;
        m_DigestStale = true;
    }

    bool NeedsSorting() const { return m_NeedsSorting; }
    bool IsDigestStale() const { return m_DigestStale; }

    static Hash128 GuidOf(const Record& record)
    {
        Hash128 guid;
        std::memcpy(guid.bytes, &record, 16);
        return guid;
    }

private:
    dynamic_array<Record> m_Records;
    bool m_NeedsSorting = true;
    Hash128 m_Digest;
    bool m_DigestStale = true;
};
