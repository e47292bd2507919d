#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class PersistentObject;

// An object between its read and its integration, keyed by its instance ID.
// The flags sit beside the key, so that an entry takes 16 bytes: a batch's entries are walked several
// times while the batch loads and integrates.
struct ActivationEntry
{
    int32_t instanceID = -1;
    bool read = false;                  // a read was requested or done; false for objects only produced
    bool complete = false;              // read, and its loading-thread step has run
    PersistentObject* object = nullptr; // produced, not yet in the instance-ID map
};
static_assert(sizeof(void*) != 8 || sizeof(ActivationEntry) == 16, "an activation entry is a key, two flags and a pointer");

// Open addressing over a power-of-two bucket array (32 at start and after Clear), keys -1 empty and
// -2 deleted. The home bucket is a 32-bit integer hash of the key; collisions probe home + 1, + 3,
// + 6, ... (triangular steps, which visit every bucket of a power-of-two table). The table doubles
// when an insertion would fill more than half of it and halves, never below 32, when fewer than a
// fifth of the buckets are in use after an erasure. Iteration is in bucket order.
//
// The buckets hold only the keys and the position of each key's entry in a separate entry array, so
// that probing and rehashing touch four bytes per bucket; the entries themselves never move when the
// table is rehashed. Reserve makes room ahead of a batch without changing the bucket count, so the
// buckets every key ends up in, and with them the walk order, do not depend on it. Storage is kept
// after Clear for the next batch.
//
// An insertion appends its entry at once and leaves its key's bucket for the next operation that
// needs the buckets (a look-up, an erasure, a walk in bucket order, the bucket count), which first
// places the keys waiting, in insertion order, growing the table as each insertion would have: the
// buckets are always those that placing every key at its insertion gives. A batch whose entries are
// only reached by their positions, walked in insertion order and cleared never places them.
// Not locked: the persistent manager guards it with its integration mutex.
class ActivationQueue
{
public:
    static constexpr int32_t kEmptyKey = -1;
    static constexpr int32_t kDeletedKey = -2;
    static constexpr size_t kMinBuckets = 32;

    ActivationQueue();
    ~ActivationQueue();
    ActivationQueue(const ActivationQueue&) = delete;
    ActivationQueue& operator=(const ActivationQueue&) = delete;

    static uint32_t HashKey(int32_t key);

    // The entry of the key; valid until the next insertion or erasure.
    ActivationEntry* Find(int32_t instanceID);
    // Inserts or replaces the entry of entry.instanceID; gives the stored entry. Keys -1 and -2 are refused.
    ActivationEntry* Insert(const ActivationEntry& entry);
    // Insert for a key the caller has just looked for without finding it, with the table unchanged since:
    // the same growth and the same bucket, without looking for the key again.
    ActivationEntry* InsertAbsent(const ActivationEntry& entry)
    {
        if (entry.instanceID == kEmptyKey || entry.instanceID == kDeletedKey)
            return nullptr;
        // The key waits for its bucket (see the class comment).
        m_Entries.push_back(entry);
        ++m_Size;
        return &m_Entries.back();
    }
    // InsertAbsent of an unread entry for a key that is neither -1 nor -2; gives the entry's position.
    uint32_t InsertAbsentUnread(int32_t instanceID, PersistentObject* object)
    {
        const uint32_t position = uint32_t(m_Entries.size());
        ActivationEntry& entry = m_Entries.emplace_back();
        entry.instanceID = instanceID;
        entry.object = object;
        ++m_Size;
        return position;
    }
    bool Erase(int32_t instanceID);
    // The place of a stored entry in the entry array, and the entry at such a place while it still
    // holds the key (null once erased or moved): a second look at one entry without hashing.
    uint32_t PositionOf(const ActivationEntry* entry) const { return uint32_t(entry - m_Entries.data()); }
    ActivationEntry* EntryAt(uint32_t position, int32_t instanceID)
    {
        // Keys are unique among live entries, and erased entries keep the deleted key.
        if (instanceID == kEmptyKey || instanceID == kDeletedKey || position >= m_Entries.size() ||
            m_Entries[position].instanceID != instanceID)
            return nullptr;
        return &m_Entries[position];
    }
    // The entry at a place PositionOf gave, while nothing has left the queue since: it still holds its key.
    ActivationEntry& EntryAtKept(uint32_t position) { return m_Entries[position]; }
    void Clear();
    // Clear, handing the entries over in insertion order (erased ones with the deleted key): they are
    // swapped with the given vector, whose storage, emptied, the queue keeps for its next batch.
    void ClearSwappingEntries(std::vector<ActivationEntry>& entries);
    // Room for count more entries: the growth they cause allocates nothing.
    void Reserve(size_t count);

    size_t Size() const { return m_Size; }
    bool Empty() const { return m_Size == 0; }
    // Places the keys waiting for their buckets first.
    size_t BucketCount()
    {
        PlaceWaiting();
        return m_BucketCount;
    }

    // Live entries in bucket order; the callback must not change the table.
    template<class Function>
    void ForEach(Function&& function)
    {
        PlaceWaiting();
        for (size_t bucket = 0; bucket < m_BucketCount; ++bucket)
        {
            const int32_t key = m_Buckets.keys[bucket];
            if (key != kEmptyKey && key != kDeletedKey)
                function(m_Entries[m_Buckets.positions[bucket]]);
        }
    }
    // Live entries in the order they were inserted (the entry array, read straight through); the
    // callback must not change the table.
    template<class Function>
    void ForEachInInsertionOrder(Function&& function)
    {
        for (ActivationEntry& entry : m_Entries)
            if (entry.instanceID != kEmptyKey && entry.instanceID != kDeletedKey)
                function(entry);
    }

private:
    // Per bucket its key and, for a live key, the position of its entry in m_Entries (unset otherwise).
    struct BucketArrays
    {
        std::unique_ptr<int32_t[]> keys;
        std::unique_ptr<uint32_t[]> positions;
        size_t capacity = 0;

        void Ensure(size_t bucketCount);
    };

    size_t FindSlot(int32_t instanceID) const; // bucket of the key, or BucketCount() when absent
    void Rehash(size_t bucketCount);
    // Stores a key in its first empty or deleted bucket; the table has room.
    size_t PlaceKey(int32_t instanceID, uint32_t position);
    // Gives the keys of the entries from m_Placed on their buckets, growing the table as inserting them
    // one by one would.
    void PlaceWaiting()
    {
        if (m_Placed < m_Entries.size())
            PlaceWaitingKeys();
    }
    void PlaceWaitingKeys();
    // Drops the entries of erased keys from the entry array.
    void CompactEntries();

    BucketArrays m_Buckets;
    BucketArrays m_Spare;   // the other half of a rehash, kept so that growing allocates only once
    size_t m_BucketCount = 0;
    std::vector<ActivationEntry> m_Entries; // in insertion order; erased ones keep a deleted key
    size_t m_Size = 0;      // live entries
    size_t m_Occupied = 0;  // live and deleted buckets
    // The entries before it have their keys in the buckets; those after it are live and wait for theirs.
    size_t m_Placed = 0;
};
