#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class PersistentObject;

// An object between its read and its integration, keyed by its instance ID.
struct ActivationEntry
{
    int32_t instanceID = -1;
    PersistentObject* object = nullptr; // produced, not yet in the instance-ID map
    bool read = false;                  // a read was requested or done; false for objects only produced
    bool complete = false;              // read, and its loading-thread step has run
};

// Open addressing over a power-of-two bucket array (32 at start and after Clear), keys -1 empty and
// -2 deleted. The home bucket is a 32-bit integer hash of the key; collisions probe home + 1, + 3,
// + 6, ... (triangular steps, which visit every bucket of a power-of-two table). The table doubles
// when an insertion would fill more than half of it and halves, never below 32, when fewer than a
// fifth of the buckets are in use after an erasure. Iteration is in bucket order.
// Not locked: the persistent manager guards it with its integration mutex.
class ActivationQueue
{
public:
    static constexpr int32_t kEmptyKey = -1;
    static constexpr int32_t kDeletedKey = -2;
    static constexpr size_t kMinBuckets = 32;

    ActivationQueue();

    static uint32_t HashKey(int32_t key);

    ActivationEntry* Find(int32_t instanceID);
    // Inserts or replaces the entry of entry.instanceID; gives the stored entry. Keys -1 and -2 are refused.
    ActivationEntry* Insert(const ActivationEntry& entry);
    // Insert for a key the caller has just looked for without finding it, with the table unchanged since:
    // the same growth and the same bucket, without looking for the key again.
    ActivationEntry* InsertAbsent(const ActivationEntry& entry);
    bool Erase(int32_t instanceID);
    void Clear();

    size_t Size() const { return m_Size; }
    bool Empty() const { return m_Size == 0; }
    size_t BucketCount() const { return m_Buckets.size(); }

    // Live entries in bucket order; the callback must not change the table.
    template<class Function>
    void ForEach(Function&& function)
    {
        for (ActivationEntry& entry : m_Buckets)
            if (entry.instanceID != kEmptyKey && entry.instanceID != kDeletedKey)
                function(entry);
    }

private:
    size_t FindSlot(int32_t instanceID) const; // bucket of the key, or BucketCount() when absent
    void Rehash(size_t bucketCount);
    // Stores an absent key's entry in its first empty or deleted bucket; the table has room.
    ActivationEntry* Place(const ActivationEntry& entry);

    std::vector<ActivationEntry> m_Buckets;
    size_t m_Size = 0;      // live entries
    size_t m_Occupied = 0;  // live and deleted entries
};
