#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "Runtime/Serialize/SerializedIdentifiers.h"

// An identifier and its instance ID; instance ID 0 marks a free slot.
struct InstanceIDRemapEntry
{
    int64_t pathID;
    int32_t streamIndex;
    int32_t instanceID;
};

// Makes the elements a vector adds without clearing them (default-initialised), for slots whose
// owner marks them free itself.
template<class T>
struct UnclearedSlotAllocator : std::allocator<T>
{
    template<class U>
    struct rebind
    {
        using other = UnclearedSlotAllocator<U>;
    };
    UnclearedSlotAllocator() = default;
    template<class U>
    UnclearedSlotAllocator(const UnclearedSlotAllocator<U>&) noexcept {}
    template<class U>
    void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template<class U, class... Args>
    void construct(U* p, Args&&... args) { ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...); }
};

// Open addressing with linear probing, a power-of-two slot count and at most half the slots used. A
// slot is free when its instance ID is 0; nothing else of a free slot is read.
struct InstanceIDRemapTable
{
    std::vector<InstanceIDRemapEntry, UnclearedSlotAllocator<InstanceIDRemapEntry>> slots;
    size_t count = 0;
};

// Gives every stored object (stream index, path ID) a positive, even instance ID on first sight and
// answers both ways. A preallocated range gives a whole stream's objects the IDs base + 2 x path ID
// without storing them. A batch that gives a long run of consecutive path IDs of a stream with a path
// table their new IDs keeps the run as one record instead of an entry per ID. Not locked: the
// persistent manager's stream lock guards it.
class InstanceIDRemapper
{
public:
    // (found, identifier); not found gives (-1, 0).
    bool InstanceIDToGlobalIdentifier(int32_t instanceID, GlobalIdentifier& identifier) const;
    // The ID of the identifier, assigning the next one on first sight; 0 for stream -1.
    int32_t GlobalIdentifierToInstanceID(const GlobalIdentifier& identifier);
    // GlobalIdentifierToInstanceID for each of count path IDs of one stream, in order, into instanceIDs:
    // the same IDs, assigned in the same order, with the stream looked up once.
    void GlobalIdentifiersToInstanceIDs(int32_t streamIndex, const int64_t* pathIDs, size_t count, int32_t* instanceIDs);
    void Remove(int32_t instanceID);
    // Makes room for count more identifiers, so that assigning them does not grow the tables.
    void Reserve(size_t count);
    // Makes room for the identifiers of the listed path IDs of a stream. When the path IDs are small
    // and dense, as files number their objects, the stream's identifiers up to the largest of them
    // are then found by indexing a table rather than by hashing (and the table is all that is made).
    // ascending: the path IDs are known to ascend (an object table's order), which spares a pass.
    void ReserveStream(int32_t streamIndex, const std::vector<int64_t>& pathIDs, bool ascending = false);

    // Reserves base = highest + 2 .. base + 2 x (largest path ID) for the stream. Only when every path
    // ID is non-negative and its ID fits in 32 bits; otherwise nothing is reserved, the IDs come from
    // the maps, and the answer is false.
    bool PreallocateIDs(int32_t streamIndex, const std::vector<int64_t>& pathIDs);
    // Ends the range; the highest ID keeps its raised value so later IDs never meet the range.
    void ClearPreallocatedIDs();
    int32_t GetPreallocatedBase() const { return m_RangeBase; }
    int32_t GetPreallocatedEnd() const { return m_RangeEnd; }

    // The stream's path table (the instance ID of each path ID it covers, 0 where none is given yet),
    // or null when it has none or a preallocated range gives the stream's IDs. Valid until the next
    // ReserveStream of the stream.
    const std::vector<int32_t>* PathTableOf(int32_t streamIndex) const;

    int32_t GetHighestInstanceID() const { return m_Highest; }
    // Lifts the highest assigned ID to the floor when it is below.
    void RaiseHighestInstanceID(int32_t floor);

private:
    bool InRange(int32_t streamIndex, int64_t pathID) const;
    // The path table's slot of the identifier (an instance ID, 0 when none is assigned), or null when
    // the identifier lies outside its stream's path table.
    int32_t* FindPathSlot(const GlobalIdentifier& identifier);
    const int32_t* FindPathSlot(const GlobalIdentifier& identifier) const;

    // IDs firstID, firstID + 2, ... given to the path IDs firstPathID, firstPathID + 1, ... of a stream
    // with a path table, all in one batch. An ID of the run is assigned while the path table still
    // gives it; live counts them, and the run goes when none is left.
    struct IDRun
    {
        int64_t firstPathID;
        int32_t firstID;
        int32_t count;
        int32_t live;
        int32_t streamIndex;
    };
    // A batch's run of new IDs shorter than this goes into the hash table one ID at a time.
    static constexpr int32_t kMinIDRun = 16;
    // The index of the run that holds the ID, and the identifier it gives, while that ID is assigned;
    // else -1.
    ptrdiff_t FindIDRun(int32_t instanceID, GlobalIdentifier& identifier) const;

    // Every entry is found by instance ID, through the hash table or its run; by identifier through
    // its stream's path table when it lies inside it, else through the hash table.
    std::vector<IDRun> m_IDRuns; // in ascending ID order, as IDs are handed out
    InstanceIDRemapTable m_ByIdentifier;
    InstanceIDRemapTable m_ByInstanceID;
    std::vector<std::vector<int32_t>> m_PathTables; // by stream index, then path ID
    int32_t m_Highest = 0;
    int32_t m_RangeBase = 0;
    int32_t m_RangeEnd = 0;
    int32_t m_RangeStream = -1;
};
