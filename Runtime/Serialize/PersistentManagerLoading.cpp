// The loading half of the persistent manager: the activation queue between a read and its integration.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "Runtime/Core/Log.h"
#include "Runtime/Serialize/BatchReadTables.h"
#include "Runtime/Serialize/CacheReaderBase.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/PersistentObjectModel.h"
#include "Runtime/Serialize/RecentClassAnswers.h"
#include "Runtime/Serialize/SerializedFile.h"

namespace
{
// Read mode of objects loaded from their stream.
constexpr int kLoadingReadMode = 1;

// The unseen marks of a batch span at most this many IDs per listed object, plus the slack.
constexpr int64_t kUnseenSpanPerID = 8;
constexpr int64_t kUnseenSpanSlack = 1024;

// A stream batch's objects produced ahead are taken for reading and finished this many to one hold of
// the integration mutex.
constexpr int32_t kReadsPerHold = 32;

// A stream batch produces its objects ahead this many listed objects at a time, the next ones as soon
// as fewer than kProduceLead are left beyond the run taken: each object is still in the cache when its
// read writes it, where producing the whole batch first leaves all but the last few cold again.
constexpr size_t kProducedPerWindow = 256;
constexpr size_t kProduceLead = 64;

// The reads of one batch, told to the object model: it resolves at the end what a read could not
// resolve yet because the object named is read later in the batch. Ends at the latest when it goes.
class ReadBatchScope
{
public:
    ReadBatchScope() : m_Model(GetPersistentObjectModel())
    {
        if (m_Model != nullptr)
            m_Model->BeginReadBatch();
    }
    ~ReadBatchScope() { End(); }
    ReadBatchScope(const ReadBatchScope&) = delete;
    ReadBatchScope& operator=(const ReadBatchScope&) = delete;

    void End()
    {
        if (m_Model != nullptr)
            m_Model->EndReadBatch();
        m_Model = nullptr;
    }

private:
    PersistentObjectModel* m_Model;
};

// Whether some ID is neither 0 nor above newAbove (DropLoadedIDs looks for those), without a branch
// per ID: a batch whose IDs were all handed out just now holds none.
bool AnyMayBeLoaded(const int32_t* instanceIDs, size_t count, int32_t newAbove)
{
    bool any = false;
    for (size_t i = 0; i < count; ++i)
        any |= instanceIDs[i] != 0 && instanceIDs[i] <= newAbove;
    return any;
}

bool AllAboveZero(const int32_t* instanceIDs, size_t count)
{
    bool all = true;
    for (size_t i = 0; i < count; ++i)
        all &= instanceIDs[i] > 0;
    return all;
}

// A byte of each thread whose address names the thread.
thread_local char t_BatchThreadMarker;
const void* CurrentBatchThreadMarker()
{
    return &t_BatchThreadMarker;
}

const char* const kRecursiveLoadMessage =
    "Recursive Serialization is not supported. You can't dereference a PPtr while loading. (Constructors of C# "
    "classes may not load objects either eg. EditorGUIUtility.TextContent should be moved to OnEnable. See "
    "stacktrace.)";
}

class PersistentManager::BatchThreadScope
{
public:
    explicit BatchThreadScope(PersistentManager& manager)
        : m_Manager(manager), m_Previous(manager.m_BatchThread.load(std::memory_order_relaxed))
    {
        m_Manager.m_BatchThread.store(CurrentBatchThreadMarker(), std::memory_order_relaxed);
    }
    ~BatchThreadScope() { m_Manager.m_BatchThread.store(m_Previous, std::memory_order_relaxed); }
    BatchThreadScope(const BatchThreadScope&) = delete;
    BatchThreadScope& operator=(const BatchThreadScope&) = delete;

private:
    PersistentManager& m_Manager;
    const void* m_Previous;
};

void LoadProgress::Step()
{
    done = std::min(done + 1.0f, total);
    if (output != nullptr)
        output->store(total == 0.0f ? 1.0f : done * maximum / total);
}

PersistentObject* PersistentManager::ProduceObject(SerializedFile& file, int32_t streamIndex, int64_t pathID, int32_t instanceID)
{
    const SerializedObjectInfo* info = file.FindObject(pathID);
    return info != nullptr ? ProduceObjectOf(file, streamIndex, *info, instanceID) : nullptr;
}

PersistentObject* PersistentManager::ProduceObjectOf(SerializedFile& file, int32_t streamIndex, const SerializedObjectInfo& info,
                                                     int32_t instanceID)
{
    int32_t classID = -1;
    LocalIdentifier scriptReference{-1, 0};
    MemoryLabel label{};
    file.GetObjectInfo(info, classID, scriptReference, label);
    PersistentObjectModel* model = GetPersistentObjectModel();
    PersistentObject* object = model != nullptr ? model->ProduceObject(classID, instanceID, label) : nullptr;
    if (object == nullptr)
    {
        ErrorString("Could not produce class with ID " + std::to_string(classID));
        return nullptr;
    }
    if (scriptReference.pathID != 0)
    {
        // Bound before the read, so that the script's fields have an instance to go into. Callers
        // hold StreamMutex and IntegrationMutex.
        const int32_t scriptID = LocalIdentifierToInstanceID(streamIndex, scriptReference);
        PersistentObject* script = nullptr;
        if (ActivationEntry* queued = m_ActivationQueue.Find(scriptID))
            script = queued->object;
        else if (scriptID != 0)
            script = model->FindObject(scriptID);
        model->BindProducedScript(object, scriptID, script);
    }
    return object;
}

ActivationEntry* PersistentManager::GetOrCreateActivationEntry(SerializedFile& file, int32_t streamIndex, int64_t pathID,
                                                               int32_t instanceID, bool markRead)
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    return GetOrCreateActivationEntryLocked(file, streamIndex, pathID, instanceID, markRead);
}

ActivationEntry* PersistentManager::GetOrCreateActivationEntryLocked(SerializedFile& file, int32_t streamIndex, int64_t pathID,
                                                                     int32_t instanceID, bool markRead)
{
    // An unseen ID is known not to be queued.
    ActivationEntry* entry = IsUnseen(instanceID) ? nullptr : m_ActivationQueue.Find(instanceID);
    if (entry != nullptr)
    {
        if (markRead && !entry->read)
        {
            entry->read = true;
            --m_UnreadQueued;
        }
        return entry;
    }
    return ProduceActivationEntry(file, streamIndex, pathID, instanceID, markRead);
}

ActivationEntry* PersistentManager::ProduceActivationEntry(SerializedFile& file, int32_t streamIndex, int64_t pathID,
                                                           int32_t instanceID, bool markRead, const SerializedObjectInfo* info)
{
    // Producing looks at the queue but never changes it, so the key is still absent afterwards.
    PersistentObject* object =
        info != nullptr ? ProduceObjectOf(file, streamIndex, *info, instanceID) : ProduceObject(file, streamIndex, pathID, instanceID);
    if (object == nullptr)
        return nullptr;
    return QueueProducedObject(instanceID, object, markRead, streamIndex);
}

ActivationEntry* PersistentManager::QueueProducedObject(int32_t instanceID, PersistentObject* object, bool markRead,
                                                        int32_t streamIndex)
{
    ActivationEntry entry;
    entry.instanceID = instanceID;
    entry.object = object;
    entry.read = markRead;
    ActivationEntry* stored = m_ActivationQueue.InsertAbsent(entry);
    if (stored == nullptr)
        return nullptr;
    // Once queued, the object may be integrated by another thread at any time.
    ForgetUnseen(instanceID, object, streamIndex);
    if (!markRead)
        ++m_UnreadQueued;
    return stored;
}

PersistentObject* PersistentManager::QueuedObjectFor(SerializedFile& file, int32_t streamIndex, int64_t pathID,
                                                     int32_t instanceID, bool markRead, uint32_t* position)
{
    // Another thread may erase entries as soon as the mutex is released, which moves the others:
    // the object is taken from the entry while it is held.
    Mutex::AutoLock lock(m_IntegrationMutex);
    return QueuedObjectForLocked(file, streamIndex, pathID, instanceID, markRead, position);
}

PersistentObject* PersistentManager::QueuedObjectForLocked(SerializedFile& file, int32_t streamIndex, int64_t pathID,
                                                           int32_t instanceID, bool markRead, uint32_t* position)
{
    ActivationEntry* entry = GetOrCreateActivationEntryLocked(file, streamIndex, pathID, instanceID, markRead);
    if (position != nullptr)
        *position = entry != nullptr ? m_ActivationQueue.PositionOf(entry) : kNoQueuePosition;
    return entry != nullptr ? entry->object : nullptr;
}

void PersistentManager::FinishQueuedRead(int32_t instanceID, uint32_t position)
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    FinishQueuedReadLocked(instanceID, position);
}

void PersistentManager::FinishQueuedReadLocked(int32_t instanceID, uint32_t position)
{
    ActivationEntry* entry = position != kNoQueuePosition ? m_ActivationQueue.EntryAt(position, instanceID) : nullptr;
    if (entry == nullptr)
        entry = m_ActivationQueue.Find(instanceID);
    if (entry == nullptr)
        return;
    if (PersistentObjectModel* model = GetPersistentObjectModel())
        model->PostLoadOnLoadingThread(entry->object);
    entry->complete = true;
}

PersistentObject* PersistentManager::ReadObjectNow(int32_t instanceID)
{
    Mutex::AutoLock streamLock(m_StreamMutex);
    {
        Mutex::AutoLock lock(m_IntegrationMutex);
        ActivationEntry* entry = m_ActivationQueue.Find(instanceID);
        if (entry != nullptr && entry->read)
            return entry->object;
    }
    GlobalIdentifier global;
    if (!m_Remapper.InstanceIDToGlobalIdentifier(instanceID, global))
        return nullptr;
    SerializedFileRef handle = StreamForObject(global.streamIndex, global.pathID);
    SerializedFile* file = handle.Get();
    if (file == nullptr)
        return nullptr;
    // The entry may move when reading queues further objects; keep the object, not the entry.
    PersistentObject* object = QueuedObjectFor(*file, global.streamIndex, global.pathID, instanceID, true);
    if (object == nullptr)
        return nullptr;
    SetActiveReadStream(global.streamIndex);
    file->ReadObject(global.pathID, kLoadingReadMode, true, nullptr, nullptr, *object);
    SetActiveReadStream(-1);
    FinishQueuedRead(instanceID);
    return object;
}

void PersistentManager::ReadUnreadQueued()
{
    std::vector<int32_t> unread;
    unread.reserve(100);
    for (;;)
    {
        unread.clear();
        {
            Mutex::AutoLock lock(m_IntegrationMutex);
            // The count spares a walk over every bucket of a large batch in which everything was read.
            if (m_UnreadQueued == 0)
                return;
            m_ActivationQueue.ForEach([&](ActivationEntry& entry) {
                if (!entry.read)
                    unread.push_back(entry.instanceID);
            });
        }
        if (unread.empty())
            return;
        for (int32_t instanceID : unread)
        {
            if (ReadObjectNow(instanceID) == nullptr)
            {
                // An entry that cannot be read (its stream went away) would be collected forever.
                Mutex::AutoLock lock(m_IntegrationMutex);
                if (ActivationEntry* entry = m_ActivationQueue.Find(instanceID); entry != nullptr && !entry->read)
                {
                    entry->read = true;
                    --m_UnreadQueued;
                }
            }
        }
    }
}

bool PersistentManager::DropLoadedIDs(int32_t* instanceIDs, size_t count, int32_t newAbove)
{
    if (!AnyMayBeLoaded(instanceIDs, count, newAbove))
        return false;
    // The positions of the IDs that may be held.
    std::vector<size_t> known;
    known.reserve(count);
    for (size_t i = 0; i < count; ++i)
        if (instanceIDs[i] != 0 && instanceIDs[i] <= newAbove)
            known.push_back(i);
    {
        Mutex::AutoLock lock(m_IntegrationMutex);
        std::vector<int32_t> keys;
        keys.reserve(m_ActivationQueue.Size());
        m_ActivationQueue.ForEach([&](ActivationEntry& entry) { keys.push_back(entry.instanceID); });
        std::sort(keys.begin(), keys.end());
        for (size_t i : known)
            if (std::binary_search(keys.begin(), keys.end(), instanceIDs[i]))
                instanceIDs[i] = 0;
    }
    PersistentObjectModel* model = GetPersistentObjectModel();
    if (model == nullptr)
        return true;
    if (known.size() == count)
    {
        model->ClearLiveInstanceIDs(instanceIDs, count);
        return true;
    }
    std::vector<int32_t> held(known.size());
    for (size_t k = 0; k < known.size(); ++k)
        held[k] = instanceIDs[known[k]];
    model->ClearLiveInstanceIDs(held.data(), held.size());
    for (size_t k = 0; k < known.size(); ++k)
        instanceIDs[known[k]] = held[k];
    return true;
}

void PersistentManager::LoadObjectsThreaded(const int32_t* instanceIDs, size_t count, LoadProgress& progress)
{
    if (count == 0)
        return;
    Mutex::AutoLock streamLock(m_StreamMutex);
    BatchThreadScope batchThread(*this);
    ReadBatchScope batch;
    std::vector<int32_t> ids(instanceIDs, instanceIDs + count);
    DropLoadedIDs(ids.data(), ids.size());
    for (int32_t instanceID : ids)
    {
        progress.Step();
        if (instanceID == 0)
            continue;
        GlobalIdentifier global;
        if (!m_Remapper.InstanceIDToGlobalIdentifier(instanceID, global))
            continue;
        SerializedFileRef handle = StreamForObject(global.streamIndex, global.pathID);
        SerializedFile* file = handle.Get();
        if (file == nullptr)
            continue;
        PersistentObject* object = QueuedObjectFor(*file, global.streamIndex, global.pathID, instanceID, true);
        if (object == nullptr)
            continue;
        SetActiveReadStream(global.streamIndex);
        file->ReadObject(global.pathID, kLoadingReadMode, true, nullptr, nullptr, *object);
        FinishQueuedRead(instanceID);
        SetActiveReadStream(-1);
        if (progress.callback != nullptr)
            progress.callback(object, instanceID, progress.userData);
    }
    ReadUnreadQueued();
}

bool PersistentManager::LoadStreamThreaded(const std::string& path, std::vector<int64_t>& pathIDs,
                                           std::vector<int32_t>& instanceIDs, int32_t count, bool preallocate,
                                           LoadProgress& progress)
{
    Mutex::AutoLock streamLock(m_StreamMutex);
    BatchThreadScope batchThread(*this);
    int32_t streamIndex = InsertPathName(path, true);
    if (streamIndex < 0)
        return true;
    const bool wholeStream = count == -1;
    // A whole stream is read whole (BeginWholeReads below): a file opened here reads its metadata into
    // the memory of that read.
    SerializedFile* file = GetStream(streamIndex, wholeStream).file;
    if (file == nullptr)
        return true;
    // Held for the batch, so that nothing closes the file under the reads.
    file->Retain();
    ReadBatchScope batch;

    if (wholeStream)
    {
        pathIDs.clear();
        GetObjectPathIDs(path, pathIDs);
        count = static_cast<int32_t>(pathIDs.size());
        progress.total += static_cast<float>(count);
    }
    else
    {
        count = std::max(0, std::min(count, static_cast<int32_t>(pathIDs.size())));
    }
    instanceIDs.assign(size_t(count), 0);
    // The batch reads the caller's lists where it can. With a progress callback, which may do anything,
    // and for a part of the path IDs, it reads copies.
    const bool callerLists = progress.callback == nullptr && size_t(count) == pathIDs.size();
    std::vector<int64_t> listedCopy;
    if (!callerLists)
        listedCopy.assign(pathIDs.begin(), pathIDs.begin() + count);
    const std::vector<int64_t>& listed = callerLists ? pathIDs : listedCopy;

    // The remapper hands out IDs in increasing order and never hands one out twice.
    const int32_t highestBefore = m_Remapper.GetHighestInstanceID();
    // The remapper makes the range only when every path ID fits it; otherwise the IDs come from the maps.
    if (preallocate)
        m_Remapper.PreallocateIDs(streamIndex, listed);
    else
        m_Remapper.ReserveStream(streamIndex, listed, wholeStream); // a whole stream lists in table order
    m_Remapper.GlobalIdentifiersToInstanceIDs(streamIndex, listed.data(), size_t(count), instanceIDs.data());
    // What the remapper handed out since highestBefore went to this stream's listed objects.
    const int32_t highestAfterListed = m_Remapper.GetHighestInstanceID();
    // The IDs to read: the loaded ones are dropped from a copy, which the caller's list needs when some
    // may be loaded. When none may, every ID but 0 was handed out just now, above highestBefore.
    const bool mayBeLoaded = !preallocate && AnyMayBeLoaded(instanceIDs.data(), instanceIDs.size(), highestBefore);
    std::vector<int32_t> idsCopy;
    if (!callerLists || mayBeLoaded)
        idsCopy = instanceIDs;
    const std::vector<int32_t>& ids = !callerLists || mayBeLoaded ? idsCopy : instanceIDs;
    if (!preallocate)
    {
        m_UnseenStream = streamIndex;
        if (mayBeLoaded)
        {
            DropLoadedIDs(idsCopy.data(), idsCopy.size(), highestBefore);
            MarkUnseen(idsCopy);
        }
        else
            MarkUnseenWithin(ids, highestBefore + 1, m_Remapper.GetHighestInstanceID(), ids.size());
    }

    // Where ProduceAhead queued each listed object; empty when it queued none.
    std::vector<uint32_t> positions;
    // The listed objects before it have had their turn to be produced ahead.
    size_t producedAhead = 0;
    // Every listed ID is still unseen beyond producedAhead while the batch's own productions alone have
    // changed the queue: its size then is what they left, and nothing has left it.
    bool aheadAllUnseen = false;
    size_t queuedWhenProduced = 0;
    uint64_t removalsWhenProduced = 0;
    if (count > 0)
    {
        {
            // The batch's objects enter the queue one by one: its growth then allocates nothing.
            Mutex::AutoLock lock(m_IntegrationMutex);
            m_ActivationQueue.Reserve(size_t(count));
            if (!preallocate)
            {
                // Every ID to read but 0 (one dropped as loaded, or none found) was marked unseen above.
                aheadAllUnseen = wholeStream && AllAboveZero(ids.data(), ids.size());
                producedAhead = std::min(size_t(count), kProducedPerWindow);
                ProduceAhead(*file, streamIndex, listed, ids, positions, aheadAllUnseen, 0, producedAhead);
            }
            // The queue's removals as ProduceAhead left it (see the batch's loop).
            removalsWhenProduced = m_QueueRemovals.load(std::memory_order_relaxed);
            queuedWhenProduced = m_ActivationQueue.Size();
        }
        SetActiveReadStream(streamIndex);
        // The batch reads the file from end to end: it is read whole, with one request.
        if (wholeStream)
            file->BeginWholeReads();
        // Most references of the batch's reads name objects of its stream: they are found through
        // the remapper's path table and the batch's queued objects without the object model's hooks.
        BatchReadTables tables;
        if (preallocate)
        {
            tables.ownFirstInstanceID = m_Remapper.GetPreallocatedBase();
            tables.ownLastInstanceID = m_Remapper.GetPreallocatedEnd();
        }
        else
        {
            tables.ownFirstInstanceID = highestBefore + 1;
            tables.ownLastInstanceID = highestAfterListed;
            if (const std::vector<int32_t>* pathTable = m_Remapper.PathTableOf(streamIndex))
            {
                tables.instanceIDsByPathID = pathTable->data();
                tables.pathIDCount = pathTable->size();
            }
            tables.queued = m_BatchQueued.get();
            tables.queuedStamps = m_BatchStamps.data();
            tables.queuedStamp = m_UnseenStamp + 1;
            tables.firstInstanceID = m_UnseenBase;
            tables.queuedCount = m_UnseenSpan;
            tables.removals = &m_QueueRemovals;
            tables.removalMark = m_BatchRemovalMark;
        }
        // The integration mutex is held once for a run of up to kReadsPerHold objects produced ahead:
        // the hold finishes the previous run's objects (their loading-thread step) and takes the next
        // run's, marked read; the run is then read with the mutex released, so that integration
        // elsewhere goes on meanwhile. An object not produced ahead is produced at its turn, after every
        // read before it, and so starts a run. With a progress callback every run is one object, the
        // callback after its loading-thread step, outside the mutex.
        struct TakenRead
        {
            int32_t index;
            uint32_t position;
            PersistentObject* object;
            const SerializedObjectInfo* info; // the object's table entry, looked up once for the run
        };
        // Read through plain pointers: the stores of the reads could otherwise make the lists' data
        // pointers be loaded again for every object.
        const int32_t* const idsData = ids.data();
        const int64_t* const listedData = listed.data();
        // Later windows fill in the same storage: the pointer stays valid.
        const uint32_t* const aheadPositions = positions.empty() ? nullptr : positions.data();
        const SerializedObjectTableView table = file->GetObjects();
        const bool numbered = table.NumberedInTurn();
        // A whole stream that lists its whole table lists it in table order: each object's entry is the
        // table's at its place, found without its path ID.
        const bool inTableOrder = wholeStream && size_t(count) == table.size();
        SerializedFile::ObjectReads reads(*file, kLoadingReadMode, !preallocate, &tables);
        const int32_t readsPerHold = progress.callback != nullptr ? 1 : kReadsPerHold;
        TakenRead run[kReadsPerHold];
        int32_t runSize = 0;
        // Most classes keep the loading-thread step that does nothing: the object model is asked
        // whether the class an object was produced as has one, and the call is left out when it has
        // not. The last two classes without one are remembered (a scene alternates game objects and
        // transforms), so the question is asked about them once per batch; classes with a step are
        // asked about at each object.
        constexpr int32_t kNoStepless = -1;
        int32_t stepless[2] = {kNoStepless, kNoStepless};
        int32_t next = 0;
        // Every removal from the queue counts itself under the integration mutex, and only removals
        // move or drop entries: while the count is what it was when a position was found, the entry
        // at that position is still the one found there, and needs no look at its key. The positions
        // of ProduceAhead hold since it ended, those of a run since the hold that took it.
        uint64_t removalsWhenTaken = removalsWhenProduced;
        while (next < count || runSize > 0)
        {
            m_IntegrationMutex.Lock();
            int32_t finished = 0;
            if (runSize > 0 && m_QueueRemovals.load(std::memory_order_relaxed) == removalsWhenTaken)
            {
                // The loading-thread step may itself take entries out: the count is looked at after
                // each call of the object model. Nothing else can take one out while the mutex is held.
                PersistentObjectModel* const model = GetPersistentObjectModel();
                while (finished < runSize)
                {
                    ActivationEntry& entry = m_ActivationQueue.EntryAtKept(run[finished].position);
                    PersistentObject* const object = entry.object;
                    bool called = false;
                    if (model != nullptr)
                    {
                        // The class the object was produced as, from its table entry.
                        const int32_t classID = object != nullptr ? run[finished].info->classID : kNoStepless;
                        if (classID == kNoStepless || (classID != stepless[0] && classID != stepless[1]))
                        {
                            called = true;
                            if (object == nullptr || model->HasLoadingThreadStep(classID))
                                model->PostLoadOnLoadingThread(object);
                            else if (classID != kNoStepless)
                            {
                                stepless[1] = stepless[0];
                                stepless[0] = classID;
                            }
                        }
                    }
                    entry.complete = true;
                    ++finished;
                    if (called && m_QueueRemovals.load(std::memory_order_relaxed) != removalsWhenTaken)
                        break;
                }
            }
            for (; finished < runSize; ++finished)
                FinishQueuedReadLocked(idsData[size_t(run[finished].index)], run[finished].position);
            if (progress.callback != nullptr && runSize > 0)
            {
                m_IntegrationMutex.Unlock();
                progress.callback(run[0].object, idsData[size_t(run[0].index)], progress.userData);
                m_IntegrationMutex.Lock();
            }
            runSize = 0;
            // The next window is produced before the run that would reach into it is taken. Objects the
            // reads made queued meanwhile (a reference produces what it names) are no longer unseen,
            // and so are left to their turn, which finds them queued.
            if (aheadPositions != nullptr && producedAhead < size_t(count) &&
                producedAhead < size_t(next) + size_t(readsPerHold) + kProduceLead)
            {
                const size_t from = std::max(producedAhead, size_t(next));
                producedAhead = std::min(size_t(count), from + kProducedPerWindow);
                aheadAllUnseen = aheadAllUnseen && m_ActivationQueue.Size() == queuedWhenProduced &&
                                 m_QueueRemovals.load(std::memory_order_relaxed) == removalsWhenProduced;
                ProduceAhead(*file, streamIndex, listed, ids, positions, aheadAllUnseen, from, producedAhead);
                queuedWhenProduced = m_ActivationQueue.Size();
            }
            const int32_t begin = next;
            bool aheadInPlace = m_QueueRemovals.load(std::memory_order_relaxed) == removalsWhenProduced;
            // Marked read here, counted off the queue's unread entries once for the hold.
            size_t markedRead = 0;
            for (; next < count && runSize < readsPerHold; ++next)
            {
                const int32_t instanceID = idsData[size_t(next)];
                const int64_t pathID = listedData[size_t(next)];
                const SerializedObjectInfo* info = instanceID == 0 ? nullptr
                                                   : inTableOrder  ? &table[size_t(next)].second
                                                   : numbered      ? table.FindNumbered(pathID)
                                                                   : file->FindObject(pathID);
                if (info == nullptr)
                    continue;
                // An object produced ahead is found where it was queued, unless it has left the queue.
                const uint32_t position = aheadPositions != nullptr ? aheadPositions[size_t(next)] : kNoQueuePosition;
                ActivationEntry* ahead = position == kNoQueuePosition ? nullptr
                                         : aheadInPlace               ? &m_ActivationQueue.EntryAtKept(position)
                                                                      : m_ActivationQueue.EntryAt(position, instanceID);
                TakenRead taken{next, kNoQueuePosition, nullptr, info};
                if (ahead != nullptr)
                {
                    if (!ahead->read)
                    {
                        ahead->read = true;
                        ++markedRead;
                    }
                    taken.position = position;
                    taken.object = ahead->object;
                }
                else if (runSize > 0)
                    break;
                else
                {
                    m_UnreadQueued -= markedRead;
                    markedRead = 0;
                    taken.object = QueuedObjectForLocked(*file, streamIndex, pathID, instanceID, true, &taken.position);
                    aheadInPlace = aheadInPlace && m_QueueRemovals.load(std::memory_order_relaxed) == removalsWhenProduced;
                }
                if (taken.object != nullptr)
                    run[runSize++] = taken;
            }
            m_UnreadQueued -= markedRead;
            removalsWhenTaken = m_QueueRemovals.load(std::memory_order_relaxed);
            m_IntegrationMutex.Unlock();
            int32_t k = 0;
            if (progress.output == nullptr && progress.callback == nullptr)
            {
                // Nothing looks at the count until the run ends: it is kept in a local meanwhile, the
                // same steps taken in the same order as Step takes them.
                float done = progress.done;
                const float total = progress.total;
                for (int32_t i = begin; i < next; ++i)
                {
                    done = std::min(done + 1.0f, total);
                    if (k == runSize || run[k].index != i)
                        continue;
                    reads.Read(*run[k].info, *run[k].object);
                    ++k;
                }
                progress.done = done;
            }
            else
                for (int32_t i = begin; i < next; ++i)
                {
                    progress.Step();
                    if (k == runSize || run[k].index != i)
                        continue;
                    reads.Read(*run[k].info, *run[k].object);
                    ++k;
                }
        }
    }
    SetActiveReadStream(-1);
    ReadUnreadQueued();
    file->EndWholeReads();
    batch.End();
    m_UnseenSpan = 0;
    if (preallocate)
        m_Remapper.ClearPreallocatedIDs();
    file->Release();
    return false;
}

void PersistentManager::ProduceAhead(SerializedFile& file, int32_t streamIndex, const std::vector<int64_t>& pathIDs,
                                     const std::vector<int32_t>& instanceIDs, std::vector<uint32_t>& positions,
                                     bool allUnseen, size_t begin, size_t end)
{
    // Only IDs of the unseen marks: neither queued nor live, so producing cannot meet them anywhere.
    if (m_UnseenSpan == 0)
        return;
    PersistentObjectModel* model = GetPersistentObjectModel();
    if (model == nullptr)
        return;
    const size_t count = instanceIDs.size();
    end = std::min(end, count);
    if (positions.size() != count)
        positions.assign(count, kNoQueuePosition);

    // A scene holds thousands of objects of a handful of classes: the objects of each class are made
    // several at a time, in one request to the object model. The first pass counts them and notes, in
    // positions, the class of each object to produce; classes past the first few are produced one
    // object at a time at their place.
    constexpr uint32_t kStretch = 64;
    struct ClassRun
    {
        int32_t classID;
        MemoryLabel label;
        uint32_t count; // objects of the class not made yet
        uint32_t made;  // objects in the stretch
        uint32_t next;  // the stretch's next object to queue
        PersistentObject* stretch[kStretch];
    };
    constexpr uint32_t kClassRuns = 8;
    constexpr uint32_t kProducedAlone = kClassRuns;
    ClassRun runs[kClassRuns];
    uint32_t runCount = 0;
    // The object model is asked once per class of a run, not once per object.
    RecentClassAnswers<bool> canProduceAhead;
    // Read through locals: the stores into positions could otherwise make every member and list be
    // loaded again for each object. Nothing in the first pass changes them.
    const int32_t* const ids = instanceIDs.data();
    const int64_t* const paths = pathIDs.data();
    uint32_t* const placed = positions.data();
    const int32_t unseenBase = m_UnseenBase;
    const size_t unseenSpan = m_UnseenSpan;
    const uint32_t* const stamps = m_BatchStamps.data();
    const uint32_t unseenStamp = m_UnseenStamp;
    const SerializedObjectTableView table = file.GetObjects();
    const bool numbered = table.NumberedInTurn();
    const size_t scriptCount = file.GetScriptTypes().size();
    // The run of a class, by its ID's low bits: most objects find theirs with one comparison.
    constexpr uint32_t kRunSlots = 16;
    uint8_t runSlots[kRunSlots];
    std::fill(runSlots, runSlots + kRunSlots, uint8_t(kClassRuns));
    // The run of a class that has one, else kClassRuns.
    auto runOf = [&](int32_t classID) {
        uint32_t run = runSlots[uint32_t(classID) % kRunSlots];
        if (run >= runCount || runs[run].classID != classID)
        {
            run = 0;
            while (run < runCount && runs[run].classID != classID)
                ++run;
            if (run < runCount)
                runSlots[uint32_t(classID) % kRunSlots] = uint8_t(run);
        }
        return run;
    };
    auto addRun = [&](int32_t classID, const SerializedObjectInfo& info) {
        int32_t fileClassID = -1;
        LocalIdentifier scriptReference{-1, 0};
        MemoryLabel label{};
        file.GetObjectInfo(info, fileClassID, scriptReference, label);
        runSlots[uint32_t(classID) % kRunSlots] = uint8_t(runCount);
        ClassRun& added = runs[runCount++];
        added.classID = classID;
        added.label = label;
        added.count = 0;
        added.made = 0;
        added.next = 0;
    };
    // Counts object i in its class's run, which the class's first object begins when the class may be
    // produced ahead; an object of a class that may not keeps no place. Always inline: as a call it
    // keeps the runs and their count in memory, which costs the pass about 27 instructions an object.
    auto countInRun = [&](size_t i, int32_t classID, const SerializedObjectInfo& info) __attribute__((always_inline)) {
        uint32_t run = runOf(classID);
        if (run == runCount)
        {
            if (!canProduceAhead.Get(classID, [model](int32_t id) { return model->CanProduceAhead(id); }))
                return;
            if (runCount < kClassRuns)
                addRun(classID, info);
        }
        if (run < runCount)
            ++runs[run].count;
        placed[i] = run;
    };
    // A whole stream of unseen IDs lists the table itself, in its order (a stream listed in part lists
    // fewer): every object but those with a script or of a class that waits is produced ahead, and the
    // first pass goes through the table's entries without looking at the IDs.
    const bool wholeTable = allUnseen && count == table.size();
    if (wholeTable)
    {
        for (size_t i = begin; i < end; ++i)
        {
            const SerializedObjectInfo& info = table[i].second;
            const int32_t classID = SerializedFile::ClassIDWithoutScript(info, scriptCount);
            if (classID != -1)
                countInRun(i, classID, info);
        }
    }
    for (size_t i = begin; i < end && !wholeTable; ++i)
    {
        const int32_t instanceID = ids[i];
        // The queue's reserved keys are left for the object's turn, which turns them away; so is every
        // ID outside the unseen marks (IsUnseen).
        const uint64_t unseenIndex = BatchTableIndex(instanceID, unseenBase);
        if (instanceID == 0 || instanceID == ActivationQueue::kEmptyKey || instanceID == ActivationQueue::kDeletedKey ||
            unseenIndex >= unseenSpan || stamps[size_t(unseenIndex)] != unseenStamp)
            continue;
        // Objects with a script, and what a script's binding looks for, wait for their turn.
        const SerializedObjectInfo* info = numbered ? table.FindNumbered(paths[i]) : file.FindObject(paths[i]);
        const int32_t classID = info != nullptr ? SerializedFile::ClassIDWithoutScript(*info, scriptCount) : -1;
        if (classID != -1)
            countInRun(i, classID, *info);
    }

    // In table order, each object takes the next of its class's stretch, a stretch of the class's
    // objects being made in one request when the last one is used up: the objects are still in the
    // cache when they enter the queue, and the classes take their storage in turns, as one by one.
    // A failed request leaves the rest of its stretch empty; those objects are produced alone at
    // their place, which reports what fails.
    //
    // Queued as QueueProducedObject queues them: IntegrationMutex is held throughout, so no entry
    // leaves the queue meanwhile and the batch's tables may remember every object (ForgetUnseen) as
    // long as none had left it when the pass began.
    bool remembered = m_QueueRemovals.load(std::memory_order_relaxed) == m_BatchRemovalMark;
    BatchQueuedEntry* const batchQueued = m_BatchQueued.get();
    uint32_t* const batchStamps = m_BatchStamps.data();
    const uint32_t queuedStamp = unseenStamp + 1;
    size_t unread = 0;
    for (size_t i = begin; i < end; ++i)
    {
        const uint32_t run = placed[i];
        if (run == kNoQueuePosition)
            continue;
        const int32_t instanceID = ids[i];
        PersistentObject* object = nullptr;
        if (run != kProducedAlone)
        {
            ClassRun& classRun = runs[run];
            if (classRun.next == classRun.made)
            {
                // The object model's hooks see the queue's counts as they are.
                m_UnreadQueued += unread;
                unread = 0;
                const uint32_t wanted = std::min(kStretch, classRun.count);
                // Each object of the stretch is made with the ID of the place it goes to: the next
                // places of its class, from this one on.
                int32_t stretchIDs[kStretch];
                uint32_t found = 0;
                for (size_t j = i; j < end && found < wanted; ++j)
                    if (placed[j] == run)
                        stretchIDs[found++] = ids[j];
                const size_t made =
                    model->ProduceObjects(classRun.classID, classRun.label, stretchIDs, classRun.stretch, found);
                std::fill(classRun.stretch + std::min<size_t>(made, wanted), classRun.stretch + wanted, nullptr);
                classRun.count -= wanted;
                classRun.made = wanted;
                classRun.next = 0;
                remembered = remembered && m_QueueRemovals.load(std::memory_order_relaxed) == m_BatchRemovalMark;
            }
            object = classRun.stretch[classRun.next++];
        }
        if (object == nullptr)
        {
            m_UnreadQueued += unread;
            unread = 0;
            ActivationEntry* entry = ProduceActivationEntry(file, streamIndex, paths[i], instanceID, false, file.FindObject(paths[i]));
            remembered = remembered && m_QueueRemovals.load(std::memory_order_relaxed) == m_BatchRemovalMark;
            placed[i] = entry != nullptr ? m_ActivationQueue.PositionOf(entry) : kNoQueuePosition;
            continue;
        }
        // Produced unread, as a reference would produce it; the batch's loop marks it read. The first
        // pass let through only IDs of the unseen span that are no reserved key.
        const uint32_t position = m_ActivationQueue.InsertAbsentUnread(instanceID, object);
        const size_t index = size_t(BatchTableIndex(instanceID, unseenBase));
        if (remembered)
        {
            // Member by member: a copy of the whole record would be a copy of bytes, which may alias
            // the queue's own pointers and make them be loaded again for the next object.
            batchQueued[index].object = object;
            batchQueued[index].type = &typeid(*object);
            batchStamps[index] = queuedStamp;
        }
        else
            batchStamps[index] = 0;
        ++unread;
        placed[i] = position;
    }
    m_UnreadQueued += unread;
}

void PersistentManager::PushQueuedIDs(void (*push)(int32_t instanceID, void* userData), void* userData)
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    m_ActivationQueue.ForEach([&](ActivationEntry& entry) { push(entry.instanceID, userData); });
    // Every queued entry was pushed, those an earlier push handed over and still queued among them. The
    // repair takes them in the order they were queued, which is mostly their order in memory.
    m_HandedOver.clear();
    m_HandedOver.reserve(m_ActivationQueue.Size());
    m_ActivationQueue.ForEachInInsertionOrder([&](ActivationEntry& entry) {
        m_HandedOver.push_back(HandedOverEntry{entry.instanceID, m_ActivationQueue.PositionOf(&entry)});
    });
}

void PersistentManager::RepairHandedOverLinks()
{
    std::vector<PersistentObject*> objects;
    objects.reserve(m_HandedOver.size());
    for (const HandedOverEntry& handedOver : m_HandedOver)
    {
        // Where it was pushed, unless an erasure since moved the entries.
        const ActivationEntry* entry = m_ActivationQueue.EntryAt(handedOver.position, handedOver.instanceID);
        if (entry == nullptr)
            entry = m_ActivationQueue.Find(handedOver.instanceID);
        if (entry != nullptr && entry->complete && entry->object != nullptr)
            objects.push_back(entry->object);
    }
    m_HandedOver.clear();
    if (PersistentObjectModel* model = GetPersistentObjectModel(); model != nullptr && !objects.empty())
        model->RepairLinksOfLoaded(objects.data(), objects.size());
}

void PersistentManager::TakeQueuedForAwake(const int32_t* instanceIDs, size_t count,
                                           std::vector<PersistentObjectModel::LoadedObject>& taken)
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    taken.reserve(taken.size() + count);
    for (size_t i = 0; i < count; ++i)
    {
        ActivationEntry* entry = m_ActivationQueue.Find(instanceIDs[i]);
        if (entry == nullptr)
            continue;
        if (entry->object != nullptr)
            taken.push_back(PersistentObjectModel::LoadedObject{entry->object, entry->instanceID});
        if (!entry->read)
            --m_UnreadQueued;
        m_ActivationQueue.Erase(instanceIDs[i]);
        NoteQueueRemoval();
    }
}

PersistentObject* PersistentManager::IntegrateQueuedObject(int32_t instanceID)
{
    ActivationEntry* entry = m_ActivationQueue.Find(instanceID);
    if (entry == nullptr || !entry->complete)
    {
        m_IntegrationMutex.Unlock();
        return nullptr;
    }
    // Integrated one at a time, the objects would keep their links as read, and one that disagrees with
    // its other end (a prefab listing a component twice, or one that another prefab lists) would lead
    // every walk through it (a copy, a destroy, a search) to an object twice, or after it went. What
    // PushQueuedIDs handed over was read to its end, so the repair sees both ends of each link.
    if (!m_HandedOver.empty())
    {
        RepairHandedOverLinks();
        entry = m_ActivationQueue.Find(instanceID);
    }
    PersistentObject* object = entry->object;
    if (!entry->read)
        --m_UnreadQueued;
    m_ActivationQueue.Erase(instanceID);
    NoteQueueRemoval();
    PersistentObjectModel* model = GetPersistentObjectModel();
    if (model != nullptr && object != nullptr)
        model->RegisterInstanceID(object, instanceID);
    m_IntegrationMutex.Unlock();
    if (model != nullptr && object != nullptr && !AreObjectReadsStopped())
        model->PostLoad(object, 3);
    return object;
}

void PersistentManager::AwakeAllQueued()
{
    // The entries, in the order they were queued, which is mostly the order they were made in memory:
    // the awake pass then walks its objects in order rather than in the queue's hash order. (The
    // post-loads keep their own order, by class and instance ID.) A post-load that loads again
    // integrates again inside this call, and then finds no spare storage to trade.
    std::vector<ActivationEntry> entries;
    {
        Mutex::AutoLock lock(m_IntegrationMutex);
        entries.swap(m_SpareEntries);
        entries.clear();
        m_ActivationQueue.ClearSwappingEntries(entries);
        NoteQueueRemoval();
        m_UnreadQueued = 0;
        // The awake repairs the links of all of them.
        m_HandedOver.clear();
    }
    if (PersistentObjectModel* model = GetPersistentObjectModel(); model != nullptr)
    {
        if (!AreObjectReadsStopped())
            model->AwakeQueuedObjects(entries.data(), entries.size());
        else
        {
            // Once reads are stopped the objects stay as they were read, none of them woken. They are
            // registered all the same: the load that called this gives one of them to its caller, and
            // objects integrated before them may name them; the shutdown that follows destroys them
            // one at a time. Their links are made to agree first, as the awake would, so that a walk
            // before then (a script copying or destroying a prefab) reaches none of them twice.
            const auto unused = [](const ActivationEntry& entry) {
                return entry.instanceID == ActivationQueue::kEmptyKey || entry.instanceID == ActivationQueue::kDeletedKey ||
                       entry.object == nullptr;
            };
            entries.erase(std::remove_if(entries.begin(), entries.end(), unused), entries.end());
            std::vector<PersistentObject*> objects;
            objects.reserve(entries.size());
            for (const ActivationEntry& entry : entries)
                objects.push_back(entry.object);
            model->RepairLinksOfLoaded(objects.data(), objects.size());
            for (const ActivationEntry& entry : entries)
                model->RegisterInstanceID(entry.object, entry.instanceID);
        }
    }
    entries.clear();
    Mutex::AutoLock lock(m_IntegrationMutex);
    if (entries.capacity() > m_SpareEntries.capacity())
        m_SpareEntries.swap(entries);
}

void PersistentManager::IntegrateAllPending()
{
    Mutex::AutoLock streamLock(m_StreamMutex);
    Mutex::AutoLock lock(m_IntegrationMutex);
    while (!m_ActivationQueue.Empty())
    {
        {
            ReadBatchScope batch;
            ReadUnreadQueued();
        }
        AwakeAllQueued();
    }
}

PersistentObject* PersistentManager::LoadObject(int32_t instanceID)
{
    m_IntegrationMutex.Lock();
    if (PersistentObject* object = IntegrateQueuedObject(instanceID))
        return object;

    Mutex::AutoLock streamLock(m_StreamMutex);
    if (m_ActiveReadStream != -1)
    {
        ErrorString(kRecursiveLoadMessage);
        return nullptr;
    }
    PersistentObject* object = nullptr;
    {
        // The objects the read produced are read in the same batch, so that its references to them resolve.
        ReadBatchScope batch;
        object = ReadObjectNow(instanceID);
        if (object != nullptr)
            ReadUnreadQueued();
    }
    if (object != nullptr)
        IntegrateAllPending();
    return object;
}

PersistentObject* PersistentManager::GetOrProduceUnread(int32_t instanceID)
{
    // The stream lock is recursive: a thread in the middle of a batch holds it already, and then (or
    // when nobody holds it) the whole answer is had under one hold of the integration mutex. A thread
    // that would have to wait for it looks in the queue and the instance-ID map first, so that an
    // object already there never waits for another thread's batch. The batch's own thread, which
    // resolves nearly every reference, holds the lock already and goes straight on.
    if (m_BatchThread.load(std::memory_order_relaxed) == CurrentBatchThreadMarker())
        return GetOrProduceUnreadLocked(instanceID);
    if (m_StreamMutex.TryLock())
    {
        PersistentObject* object = GetOrProduceUnreadLocked(instanceID);
        m_StreamMutex.Unlock();
        return object;
    }
    {
        // An object is never queued and in the instance-ID map at once, so the order of the two looks
        // does not change the answer; the queue goes first because while a batch is read nearly every
        // reference names an object of the batch, and then the object lock is not needed at all. Both
        // are made under the integration mutex, under which an integrated object leaves the queue and
        // enters the map, so such an object is seen in one of them.
        Mutex::AutoLock lock(m_IntegrationMutex);
        if (PersistentObject* object = FindQueuedOrLiveObject(instanceID))
            return object;
    }
    Mutex::AutoLock streamLock(m_StreamMutex);
    return GetOrProduceUnreadLocked(instanceID);
}

PersistentObject* PersistentManager::FindQueuedOrLiveObject(int32_t instanceID)
{
    if (ActivationEntry* entry = m_ActivationQueue.Find(instanceID))
        return entry->object;
    if (PersistentObjectModel* model = GetPersistentObjectModel())
        return model->FindObject(instanceID);
    return nullptr;
}

void PersistentManager::MarkUnseen(const std::vector<int32_t>& instanceIDs)
{
    int32_t lowest = INT32_MAX;
    int32_t highest = INT32_MIN;
    size_t count = 0;
    // Without a branch per ID (0 is no ID), so that the pass is vectorised.
    for (int32_t instanceID : instanceIDs)
    {
        const bool given = instanceID != 0;
        lowest = std::min(lowest, given ? instanceID : INT32_MAX);
        highest = std::max(highest, given ? instanceID : INT32_MIN);
        count += given ? 1 : 0;
    }
    MarkUnseenWithin(instanceIDs, lowest, highest, count);
}

void PersistentManager::MarkUnseenWithin(const std::vector<int32_t>& instanceIDs, int32_t lowest, int32_t highest, size_t count)
{
    m_UnseenSpan = 0;
    // A new pair of stamps leaves every entry of the earlier batches neither unseen nor queued. Before
    // the stamps wrap, the tables are cleared once, so that no old entry can match again.
    if (m_UnseenStamp >= UINT32_MAX - 3)
    {
        std::fill(m_BatchStamps.begin(), m_BatchStamps.end(), 0u);
        m_UnseenStamp = 0;
    }
    m_UnseenStamp += 2;
    // One entry per ID of the span: worth it only while the span is about as dense as IDs are handed out.
    // Entries of the span that no listed ID stamps keep an earlier batch's stamp, never this one's.
    if (count == 0 || highest < lowest || int64_t(highest) - lowest >= int64_t(kUnseenSpanPerID * count + kUnseenSpanSlack))
        return;
    // IDs are handed out two apart: the tables take one entry per two IDs, from the first listed one
    // on, and an ID between two finds none. A batch listing IDs an odd distance apart (none is handed
    // out so) goes without marks.
    const int32_t* const listed = instanceIDs.data();
    const size_t listedCount = instanceIDs.size();
    size_t first = 0;
    while (first < listedCount && listed[first] == 0)
        ++first;
    if (first == listedCount)
        return;
    const int32_t firstID = listed[first];
    // A stream loaded afresh lists the IDs the remapper has just handed out, one after another from
    // the first: then every ID from the first on is given and even apart, and their entries follow one
    // another, stamped as one stretch. Only when the run stays positive and below the 32-bit limit, so
    // that none of it is 0 or wraps. The pass has no branch, so that it is vectorised.
    const size_t runLength = listedCount - first;
    bool inTurn = firstID > 0 && int64_t(firstID) + 2 * int64_t(runLength - 1) <= INT32_MAX;
    if (inTurn)
    {
        uint32_t apart = 0;
        for (size_t k = 0; k < runLength; ++k)
            apart |= uint32_t(listed[first + k]) ^ (uint32_t(firstID) + 2 * uint32_t(k));
        inTurn = apart == 0;
    }
    if (!inTurn)
    {
        uint32_t odd = 0;
        for (size_t i = first; i < listedCount; ++i)
            odd |= uint32_t(listed[i] != 0) & uint32_t(int64_t(listed[i]) - firstID);
        if ((odd & 1) != 0)
            return;
    }
    const int32_t base = lowest + int32_t((int64_t(firstID) - lowest) & 1);
    m_UnseenBase = base;
    m_UnseenSpan = size_t(uint64_t(int64_t(highest) - base) >> 1) + 1;
    // Grown entries start at stamp 0, which no batch uses; the object and type entries are read only
    // where the stamp says the batch queued them, and so are never cleared, nor kept when they grow:
    // every entry written before is an earlier batch's.
    if (m_BatchStamps.size() < m_UnseenSpan)
        m_BatchStamps.resize(m_UnseenSpan, 0u);
    if (m_BatchQueuedCapacity < m_UnseenSpan)
    {
        m_BatchQueued = std::make_unique_for_overwrite<BatchQueuedEntry[]>(m_UnseenSpan);
        m_BatchQueuedCapacity = m_UnseenSpan;
    }
    m_BatchRemovalMark = m_QueueRemovals.load(std::memory_order_acquire);
    // In locals: the stamp, a 32-bit member, would otherwise be read again after every store.
    uint32_t* const stamps = m_BatchStamps.data();
    const uint32_t stamp = m_UnseenStamp;
    if (inTurn)
    {
        uint32_t* const stretch = stamps + size_t(BatchTableIndex(firstID, base));
        std::fill(stretch, stretch + runLength, stamp);
        return;
    }
    for (size_t i = 0; i < listedCount; ++i)
        if (listed[i] != 0)
            stamps[size_t(BatchTableIndex(listed[i], base))] = stamp;
}

bool PersistentManager::IsUnseen(int32_t instanceID) const
{
    const uint64_t index = BatchTableIndex(instanceID, m_UnseenBase);
    return index < m_UnseenSpan && m_BatchStamps[size_t(index)] == m_UnseenStamp;
}

void PersistentManager::ForgetUnseen(int32_t instanceID, PersistentObject* object, int32_t streamIndex)
{
    const uint64_t index = BatchTableIndex(instanceID, m_UnseenBase);
    if (index >= m_UnseenSpan)
        return;
    // Exact under IntegrationMutex, under which every removal counts itself: an object queued after a
    // removal is never remembered, since the lookups would not trust it anyway. Nor is one of another
    // stream: the batch's reads take what the tables answer for an object of their own file.
    if (m_QueueRemovals.load(std::memory_order_relaxed) == m_BatchRemovalMark && streamIndex == m_UnseenStream)
    {
        m_BatchQueued[size_t(index)].object = object;
        m_BatchQueued[size_t(index)].type = &typeid(*object);
        m_BatchStamps[size_t(index)] = m_UnseenStamp + 1;
    }
    else
        m_BatchStamps[size_t(index)] = 0;
}

PersistentObject* PersistentManager::BatchQueuedObject(int32_t instanceID) const
{
    const uint64_t index = BatchTableIndex(instanceID, m_UnseenBase);
    if (index >= m_UnseenSpan || m_BatchStamps[size_t(index)] != m_UnseenStamp + 1)
        return nullptr;
    PersistentObject* object = m_BatchQueued[size_t(index)].object;
    // Entries leave the queue only under IntegrationMutex, each removal counted before it is released.
    // An unchanged count means that none has finished since the object was queued.
    if (object == nullptr || m_QueueRemovals.load(std::memory_order_acquire) != m_BatchRemovalMark)
        return nullptr;
    return object;
}

PersistentObject* PersistentManager::GetOrProduceUnreadLocked(int32_t instanceID)
{
    // While a stream batch reads, most references name objects the batch has queued already.
    if (PersistentObject* object = BatchQueuedObject(instanceID))
        return object;
    {
        Mutex::AutoLock lock(m_IntegrationMutex);
        // An unseen ID is neither queued nor live.
        if (!IsUnseen(instanceID))
            if (PersistentObject* object = FindQueuedOrLiveObject(instanceID))
                return object;
        GlobalIdentifier global;
        if (!m_Remapper.InstanceIDToGlobalIdentifier(instanceID, global))
            return nullptr;
        // Objects enter the queue only under the stream lock, which this thread holds, and enter the
        // map only from the queue: the ID stays absent from both while the object is produced. A
        // stream that is not open yet is opened below, outside the integration mutex.
        if (global.streamIndex >= 0 && size_t(global.streamIndex) < m_Streams.size() &&
            m_Streams[size_t(global.streamIndex)].file != nullptr)
        {
            SerializedFile* file = FileHoldingObject(global.streamIndex, global.pathID);
            if (file == nullptr)
                return nullptr;
            ActivationEntry* entry = ProduceActivationEntry(*file, global.streamIndex, global.pathID, instanceID, false);
            return entry != nullptr ? entry->object : nullptr;
        }
    }
    GlobalIdentifier global;
    if (!m_Remapper.InstanceIDToGlobalIdentifier(instanceID, global))
        return nullptr;
    // Nothing is read here, and the stream lock is held throughout: the file needs no counted reference.
    SerializedFile* file = FileHoldingObject(global.streamIndex, global.pathID);
    if (file == nullptr)
        return nullptr;
    return QueuedObjectFor(*file, global.streamIndex, global.pathID, instanceID, false);
}

PersistentObject* PersistentManager::FindQueuedObject(int32_t instanceID)
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    ActivationEntry* entry = m_ActivationQueue.Find(instanceID);
    return entry != nullptr ? entry->object : nullptr;
}

size_t PersistentManager::QueuedObjectCount()
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    return m_ActivationQueue.Size();
}

bool PersistentManager::RereadObject(PersistentObject& object, int32_t instanceID)
{
    Mutex::AutoLock streamLock(m_StreamMutex);
    GlobalIdentifier global;
    if (!m_Remapper.InstanceIDToGlobalIdentifier(instanceID, global))
    {
        ErrorString("Trying to reload asset from disk that is not stored on disk");
        return false;
    }
    SerializedFileRef handle = StreamForObject(global.streamIndex, global.pathID);
    SerializedFile* file = handle.Get();
    if (file == nullptr)
    {
        ErrorString("Trying to reload asset but can't find object on disk");
        return false;
    }
    PersistentObjectModel* model = GetPersistentObjectModel();
    {
        ReadBatchScope batch;
        SetActiveReadStream(global.streamIndex);
        file->ReadObject(global.pathID, kLoadingReadMode, true, nullptr, nullptr, object);
        if (model != nullptr)
            model->PostLoadOnLoadingThread(&object);
        SetActiveReadStream(-1);
        ReadUnreadQueued();
    }
    if (model != nullptr)
        model->PostLoad(&object, 3);
    IntegrateAllPending();
    return true;
}
