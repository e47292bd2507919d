#include "Runtime/Serialize/InstanceIDRemapper.h"

#include <algorithm>

#include "Runtime/Core/Log.h"

namespace
{
using RemapEntry = InstanceIDRemapEntry;
using RemapTable = InstanceIDRemapTable;

constexpr size_t kRemapMinSlots = 64;
// Path tables: made for streams with these indexes, when the largest listed path ID is below
// slots-per-object x listed objects + slack.
constexpr int32_t kMaxPathTableStreams = 1 << 16;
constexpr uint64_t kPathTableSlotsPerObject = 4;
constexpr uint64_t kPathTableSlack = 1024;

uint64_t MixRemapKey(uint64_t x)
{
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ull;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebull;
    x ^= x >> 31;
    return x;
}

// Keys that follow one another (the path IDs of a file, the IDs handed out in turn) get neighbouring
// home slots in aligned runs of 16, and the runs are spread over the table by the mix: a load walks
// its file in order, so its lookups and insertions touch a few cache lines where a full mix would miss
// the cache on nearly every one.
constexpr unsigned kRemapRunBits = 4;

uint64_t SpreadRemapKey(uint64_t sequence, uint64_t salt)
{
    const uint64_t run = MixRemapKey((sequence >> kRemapRunBits) * 0x9e3779b97f4a7c15ull + salt);
    return (run << kRemapRunBits) | (sequence & ((uint64_t(1) << kRemapRunBits) - 1));
}

// The two ways of finding an entry: its home slot and whether it holds the key.
struct ByIdentifier
{
    using Key = GlobalIdentifier;
    static uint64_t Hash(const GlobalIdentifier& key) { return SpreadRemapKey(uint64_t(key.pathID), uint32_t(key.streamIndex)); }
    static uint64_t HashOf(const RemapEntry& entry) { return Hash(GlobalIdentifier{entry.streamIndex, entry.pathID}); }
    static bool Holds(const RemapEntry& entry, const GlobalIdentifier& key)
    {
        return entry.pathID == key.pathID && entry.streamIndex == key.streamIndex;
    }
};

struct ByInstanceID
{
    using Key = int32_t;
    // Persistent IDs are even: the sequence is the ID halved.
    static uint64_t Hash(int32_t key) { return SpreadRemapKey(uint64_t(uint32_t(key)) >> 1, 0); }
    static uint64_t HashOf(const RemapEntry& entry) { return Hash(entry.instanceID); }
    static bool Holds(const RemapEntry& entry, int32_t key) { return entry.instanceID == key; }
};

bool IsFree(const RemapEntry& entry) { return entry.instanceID == 0; }

template<class Way>
const RemapEntry* FindRemapEntry(const RemapTable& table, const typename Way::Key& key)
{
    if (table.count == 0)
        return nullptr;
    const size_t mask = table.slots.size() - 1;
    for (size_t slot = Way::Hash(key) & mask;; slot = (slot + 1) & mask)
    {
        const RemapEntry& entry = table.slots[slot];
        if (IsFree(entry))
            return nullptr;
        if (Way::Holds(entry, key))
            return &entry;
    }
}

template<class Way>
void PlaceRemapEntry(RemapTable& table, const RemapEntry& entry)
{
    const size_t mask = table.slots.size() - 1;
    size_t slot = Way::HashOf(entry) & mask;
    while (!IsFree(table.slots[slot]))
        slot = (slot + 1) & mask;
    table.slots[slot] = entry;
}

template<class Way>
void ResizeRemapTable(RemapTable& table, size_t wanted)
{
    if (wanted * 2 <= table.slots.size())
        return;
    size_t slots = kRemapMinSlots;
    while (slots < wanted * 2)
        slots *= 2;
    if (slots <= table.slots.size())
        return;
    // Only the instance IDs are cleared: a 0 there is what marks a slot free.
    decltype(table.slots) old(slots);
    for (RemapEntry& entry : old)
        entry.instanceID = 0;
    old.swap(table.slots);
    for (const RemapEntry& entry : old)
        if (!IsFree(entry))
            PlaceRemapEntry<Way>(table, entry);
}

template<class Way>
void InsertRemapEntry(RemapTable& table, const RemapEntry& entry)
{
    // The call is left out while the table has room, as it has through a reserved batch.
    if ((table.count + 1) * 2 > table.slots.size())
        ResizeRemapTable<Way>(table, table.count + 1);
    PlaceRemapEntry<Way>(table, entry);
    ++table.count;
}

// Enters by instance ID the IDs a batch hands out one after another. An ID that follows the last one
// placed within its run of 16 has the next home slot, and every slot from the last one's home to where
// it went is taken, so the walk for the slot starts after the last one's: the slot found is the one the
// whole walk would find. Anything else placed or removed in the table between two calls ends the
// shortcut (Forget).
class SequentialByInstanceIDPlacer
{
public:
    explicit SequentialByInstanceIDPlacer(RemapTable& table) : m_Table(table) {}

    void Insert(const RemapEntry& entry)
    {
        RemapTable& table = m_Table;
        if ((table.count + 1) * 2 > table.slots.size())
        {
            ResizeRemapTable<ByInstanceID>(table, table.count + 1);
            m_Known = false;
        }
        RemapEntry* const slots = table.slots.data();
        const size_t mask = table.slots.size() - 1;
        const uint64_t sequence = uint64_t(uint32_t(entry.instanceID)) >> 1;
        const uint64_t runMask = (uint64_t(1) << kRemapRunBits) - 1;
        size_t home;
        size_t slot;
        if (m_Known && sequence == m_LastSequence + 1 && (sequence & runMask) != 0)
        {
            home = (m_LastHome + 1) & mask;
            slot = (m_LastSlot + 1) & mask;
        }
        else
        {
            home = ByInstanceID::Hash(entry.instanceID) & mask;
            slot = home;
            // The run after this one lies elsewhere in the table: its slots are fetched while this
            // run is entered, so that entering it need not wait for them (a hint; nothing is read).
            if ((sequence & runMask) == 0)
            {
                const size_t nextHome = ByInstanceID::Hash(int32_t(uint32_t(entry.instanceID) + (uint32_t(2) << kRemapRunBits))) & mask;
                const char* next = reinterpret_cast<const char*>(slots + nextHome);
                for (size_t offset = 0; offset < sizeof(RemapEntry) << kRemapRunBits; offset += 64)
                    __builtin_prefetch(next + offset, 1);
            }
        }
        while (!IsFree(slots[slot]))
            slot = (slot + 1) & mask;
        slots[slot] = entry;
        ++table.count;
        m_Known = true;
        m_LastSequence = sequence;
        m_LastHome = home;
        m_LastSlot = slot;
    }

    void Forget() { m_Known = false; }

private:
    RemapTable& m_Table;
    bool m_Known = false;
    uint64_t m_LastSequence = 0;
    size_t m_LastHome = 0;
    size_t m_LastSlot = 0;
};

// Frees the entry's slot and moves later entries of its probe run back, so that no run is broken.
template<class Way>
void EraseRemapEntry(RemapTable& table, const typename Way::Key& key)
{
    const RemapEntry* found = FindRemapEntry<Way>(table, key);
    if (found == nullptr)
        return;
    const size_t mask = table.slots.size() - 1;
    size_t hole = size_t(found - table.slots.data());
    for (size_t next = (hole + 1) & mask; !IsFree(table.slots[next]); next = (next + 1) & mask)
    {
        const size_t home = Way::HashOf(table.slots[next]) & mask;
        // The entry may fill the hole when its home is not in the cyclic range (hole, next].
        const bool homeAfterHole = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
        if (!homeAfterHole)
        {
            table.slots[hole] = table.slots[next];
            hole = next;
        }
    }
    table.slots[hole] = RemapEntry{0, 0, 0};
    --table.count;
}
}

bool InstanceIDRemapper::InRange(int32_t streamIndex, int64_t pathID) const
{
    return m_RangeStream != -1 && streamIndex == m_RangeStream && pathID >= 0 &&
           pathID <= (int64_t(m_RangeEnd) - m_RangeBase) / 2;
}

bool InstanceIDRemapper::InstanceIDToGlobalIdentifier(int32_t instanceID, GlobalIdentifier& identifier) const
{
    if (m_RangeStream != -1 && instanceID >= m_RangeBase && instanceID <= m_RangeEnd)
    {
        identifier = GlobalIdentifier{m_RangeStream, (int64_t(instanceID) - m_RangeBase) / 2};
        return true;
    }
    if (FindIDRun(instanceID, identifier) >= 0)
        return true;
    const RemapEntry* found = instanceID != 0 ? FindRemapEntry<ByInstanceID>(m_ByInstanceID, instanceID) : nullptr;
    if (found == nullptr)
    {
        identifier = GlobalIdentifier{-1, 0};
        return false;
    }
    identifier = GlobalIdentifier{found->streamIndex, found->pathID};
    return true;
}

ptrdiff_t InstanceIDRemapper::FindIDRun(int32_t instanceID, GlobalIdentifier& identifier) const
{
    // The last run that starts at or below the ID.
    auto after = std::upper_bound(m_IDRuns.begin(), m_IDRuns.end(), instanceID,
                                  [](int32_t id, const IDRun& run) { return id < run.firstID; });
    if (after == m_IDRuns.begin())
        return -1;
    const IDRun& run = *(after - 1);
    const int64_t offset = int64_t(instanceID) - run.firstID;
    if (offset % 2 != 0 || offset / 2 >= run.count)
        return -1;
    const GlobalIdentifier candidate{run.streamIndex, run.firstPathID + offset / 2};
    // IDs are never handed out twice: the path table giving the ID still means it is assigned.
    const int32_t* slot = FindPathSlot(candidate);
    if (slot == nullptr || *slot != instanceID)
        return -1;
    identifier = candidate;
    return (after - 1) - m_IDRuns.begin();
}

int32_t* InstanceIDRemapper::FindPathSlot(const GlobalIdentifier& identifier)
{
    return const_cast<int32_t*>(static_cast<const InstanceIDRemapper*>(this)->FindPathSlot(identifier));
}

const int32_t* InstanceIDRemapper::FindPathSlot(const GlobalIdentifier& identifier) const
{
    if (identifier.streamIndex < 0 || size_t(identifier.streamIndex) >= m_PathTables.size())
        return nullptr;
    const std::vector<int32_t>& table = m_PathTables[size_t(identifier.streamIndex)];
    if (identifier.pathID < 0 || uint64_t(identifier.pathID) >= table.size())
        return nullptr;
    return &table[size_t(identifier.pathID)];
}

const std::vector<int32_t>* InstanceIDRemapper::PathTableOf(int32_t streamIndex) const
{
    if (streamIndex < 0 || size_t(streamIndex) >= m_PathTables.size() || streamIndex == m_RangeStream)
        return nullptr;
    return &m_PathTables[size_t(streamIndex)];
}

int32_t InstanceIDRemapper::GlobalIdentifierToInstanceID(const GlobalIdentifier& identifier)
{
    if (identifier.streamIndex == -1)
        return 0;
    if (InRange(identifier.streamIndex, identifier.pathID))
        return int32_t(m_RangeBase + 2 * identifier.pathID);
    int32_t* pathSlot = FindPathSlot(identifier);
    if (pathSlot != nullptr)
    {
        if (*pathSlot != 0)
            return *pathSlot;
    }
    else if (const RemapEntry* found = FindRemapEntry<ByIdentifier>(m_ByIdentifier, identifier))
        return found->instanceID;
    if (m_Highest > INT32_MAX - 2)
    {
        ErrorString("No persistent instance IDs are left.");
        return 0;
    }
    m_Highest += 2;
    const RemapEntry entry{identifier.pathID, identifier.streamIndex, m_Highest};
    if (pathSlot != nullptr)
        *pathSlot = m_Highest;
    else
        InsertRemapEntry<ByIdentifier>(m_ByIdentifier, entry);
    InsertRemapEntry<ByInstanceID>(m_ByInstanceID, entry);
    return m_Highest;
}

void InstanceIDRemapper::GlobalIdentifiersToInstanceIDs(int32_t streamIndex, const int64_t* pathIDs, size_t count,
                                                        int32_t* instanceIDs)
{
    // Only a stream with a path table and no preallocated range takes the short way: each path ID the
    // table covers is found there, and a new ID goes into the table and, found by ID, into a run of
    // the IDs given to consecutive path IDs or the by-ID hash table.
    std::vector<int32_t>* table = streamIndex >= 0 && size_t(streamIndex) < m_PathTables.size() && streamIndex != m_RangeStream
                                      ? &m_PathTables[size_t(streamIndex)]
                                      : nullptr;
    int32_t* const slots = table != nullptr ? table->data() : nullptr;
    const uint64_t slotCount = table != nullptr ? table->size() : 0;
    SequentialByInstanceIDPlacer byInstanceID(m_ByInstanceID);
    // The new IDs since the last break in path IDs, not yet entered anywhere by ID: path IDs
    // runPathID .., IDs runID, runID + 2, ... Every other ID handed out in between (below) enters the
    // pending ones first, so their IDs follow one another. -1 is never a next path ID of the table.
    int64_t runPathID = 0;
    int32_t runID = 0;
    int32_t runLength = 0;
    int64_t nextPathID = -1;
    auto enterPending = [this, streamIndex, &byInstanceID](int64_t firstPathID, int32_t firstID, int32_t length) {
        if (length >= kMinIDRun)
            m_IDRuns.push_back(IDRun{firstPathID, firstID, length, length, streamIndex});
        else
            for (int32_t k = 0; k < length; ++k)
                byInstanceID.Insert(RemapEntry{firstPathID + k, streamIndex, firstID + 2 * k});
    };
    // Kept in locals through the loop: the stores into the tables cannot then make them be read again.
    int32_t highest = m_Highest;
    for (size_t i = 0; i < count; ++i)
    {
        const int64_t pathID = pathIDs[i];
        if (uint64_t(pathID) >= slotCount || highest > INT32_MAX - 2)
        {
            enterPending(runPathID, runID, runLength);
            runLength = 0;
            nextPathID = -1;
            m_Highest = highest;
            instanceIDs[i] = GlobalIdentifierToInstanceID(GlobalIdentifier{streamIndex, pathID});
            highest = m_Highest;
            byInstanceID.Forget();
            continue;
        }
        int32_t id = slots[pathID];
        if (id != 0)
        {
            instanceIDs[i] = id;
            continue;
        }
        if (pathID != nextPathID)
        {
            enterPending(runPathID, runID, runLength);
            runPathID = pathID;
            runID = highest + 2;
            runLength = 0;
        }
        // The run goes on while the path IDs follow one another and have no ID yet, as through a
        // whole file loaded afresh: only what that needs is done for each.
        // Bounded by the table's end and by the IDs left below the 32-bit limit; entry j of the run
        // has path ID j + shift.
        const size_t idRoom = size_t((INT32_MAX - 2 - highest) / 2) + 1;
        const size_t runEnd = std::min({count, i + size_t(slotCount - uint64_t(pathID)), i + idRoom});
        const int64_t shift = pathID - int64_t(i);
        size_t j = i;
        // Entry j goes on the run. Eight entries are taken at once while the seven after j go on it
        // too, looked at without a branch each; the rest of the run is taken one by one.
        constexpr size_t kBlock = 8;
        bool onRun = true;
        while (runEnd - j >= kBlock)
        {
            uint64_t apart = 0;
            for (size_t k = 1; k < kBlock; ++k)
                apart |= (uint64_t(pathIDs[j + k]) ^ uint64_t(int64_t(j + k) + shift)) |
                         uint64_t(uint32_t(slots[int64_t(j + k) + shift]));
            if (apart != 0)
                break;
            for (size_t k = 0; k < kBlock; ++k)
            {
                const int32_t id = highest + 2 * int32_t(k + 1);
                slots[int64_t(j + k) + shift] = id;
                instanceIDs[j + k] = id;
            }
            highest += 2 * int32_t(kBlock);
            j += kBlock;
            onRun = j < runEnd && pathIDs[j] == int64_t(j) + shift && slots[int64_t(j) + shift] == 0;
            if (!onRun)
                break;
        }
        if (onRun)
        {
            do
            {
                highest += 2;
                slots[int64_t(j) + shift] = highest;
                instanceIDs[j] = highest;
                ++j;
            } while (j < runEnd && pathIDs[j] == int64_t(j) + shift && slots[int64_t(j) + shift] == 0);
        }
        runLength += int32_t(j - i);
        nextPathID = int64_t(j) + shift;
        i = j - 1;
    }
    m_Highest = highest;
    enterPending(runPathID, runID, runLength);
}

void InstanceIDRemapper::Remove(int32_t instanceID)
{
    GlobalIdentifier inRun;
    if (const ptrdiff_t run = FindIDRun(instanceID, inRun); run >= 0)
    {
        *FindPathSlot(inRun) = 0;
        if (--m_IDRuns[size_t(run)].live == 0)
            m_IDRuns.erase(m_IDRuns.begin() + run);
        return;
    }
    const RemapEntry* found = instanceID != 0 ? FindRemapEntry<ByInstanceID>(m_ByInstanceID, instanceID) : nullptr;
    if (found == nullptr)
        return;
    const GlobalIdentifier identifier{found->streamIndex, found->pathID};
    EraseRemapEntry<ByInstanceID>(m_ByInstanceID, instanceID);
    if (int32_t* pathSlot = FindPathSlot(identifier))
        *pathSlot = 0;
    else
        EraseRemapEntry<ByIdentifier>(m_ByIdentifier, identifier);
}

void InstanceIDRemapper::Reserve(size_t count)
{
    ResizeRemapTable<ByIdentifier>(m_ByIdentifier, m_ByIdentifier.count + count);
    ResizeRemapTable<ByInstanceID>(m_ByInstanceID, m_ByInstanceID.count + count);
}

void InstanceIDRemapper::ReserveStream(int32_t streamIndex, const std::vector<int64_t>& pathIDs, bool ascending)
{
    int64_t largest = -1;
    bool dense = streamIndex >= 0 && streamIndex < kMaxPathTableStreams;
    bool negative = false;
    if (ascending && !pathIDs.empty())
    {
        negative = pathIDs.front() < 0;
        largest = std::max(largest, pathIDs.back());
    }
    else
    {
        for (int64_t pathID : pathIDs)
        {
            negative |= pathID < 0;
            largest = std::max(largest, pathID);
        }
    }
    dense = dense && !negative;
    // A table pays when most of its slots name objects: at most a few slots per listed object.
    dense = dense && largest >= 0 && uint64_t(largest) < kPathTableSlotsPerObject * pathIDs.size() + kPathTableSlack;
    if (!dense)
    {
        ResizeRemapTable<ByInstanceID>(m_ByInstanceID, m_ByInstanceID.count + pathIDs.size());
        ResizeRemapTable<ByIdentifier>(m_ByIdentifier, m_ByIdentifier.count + pathIDs.size());
        return;
    }
    if (m_PathTables.size() <= size_t(streamIndex))
        m_PathTables.resize(size_t(streamIndex) + 1);
    std::vector<int32_t>& table = m_PathTables[size_t(streamIndex)];
    const size_t oldSize = table.size();
    if (uint64_t(largest) >= oldSize)
        table.resize(size_t(largest) + 1, 0);
    // No room is made by instance ID: the IDs a batch gives this stream's path IDs go mostly into runs,
    // and the few that do not grow the hash table as they come.
    if (uint64_t(largest) < oldSize)
        return;
    // Identifiers that the table now covers leave the hash table for it, so that each is in one place.
    if (m_ByIdentifier.count == 0)
        return;
    std::vector<RemapEntry> moved;
    for (const RemapEntry& entry : m_ByIdentifier.slots)
        if (!IsFree(entry) && entry.streamIndex == streamIndex && entry.pathID >= int64_t(oldSize) && entry.pathID <= largest)
            moved.push_back(entry);
    for (const RemapEntry& entry : moved)
    {
        EraseRemapEntry<ByIdentifier>(m_ByIdentifier, GlobalIdentifier{entry.streamIndex, entry.pathID});
        table[size_t(entry.pathID)] = entry.instanceID;
    }
}

bool InstanceIDRemapper::PreallocateIDs(int32_t streamIndex, const std::vector<int64_t>& pathIDs)
{
    ClearPreallocatedIDs();
    int64_t largest = 0;
    for (int64_t pathID : pathIDs)
    {
        // base + 2 x a negative path ID lies below the range, among IDs already handed out to other
        // objects: such a list takes its IDs from the maps instead.
        if (pathID < 0)
            return false;
        largest = std::max(largest, pathID);
    }
    // A path ID from a file may be any 64-bit value: the range is checked before it is computed.
    if (largest > INT32_MAX)
        return false;
    int64_t base = int64_t(m_Highest) + 2;
    int64_t end = base + 2 * largest;
    if (end > INT32_MAX)
        return false;
    m_RangeBase = int32_t(base);
    m_RangeEnd = int32_t(end);
    m_RangeStream = streamIndex;
    m_Highest = m_RangeEnd;
    return true;
}

void InstanceIDRemapper::ClearPreallocatedIDs()
{
    m_RangeBase = 0;
    m_RangeEnd = 0;
    m_RangeStream = -1;
}

void InstanceIDRemapper::RaiseHighestInstanceID(int32_t floor) { m_Highest = std::max(m_Highest, floor); }
