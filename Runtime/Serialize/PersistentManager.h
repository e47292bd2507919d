#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Runtime/Serialize/ActivationQueue.h"
#include "Runtime/Serialize/BatchReadTables.h"
#include "Runtime/Serialize/InstanceIDRemapper.h"
#include "Runtime/Serialize/PersistentObjectModel.h"
#include "Runtime/Serialize/SerializedFileRef.h"
#include "Runtime/Serialize/SerializedIdentifiers.h"
#include "Runtime/Threads/Mutex.h"

class PersistentObject;
class SerializedFile;
struct SerializedObjectInfo;

// The progress of one batch load, built by its caller.
struct LoadProgress
{
    std::atomic<float>* output = nullptr; // may be null; read by other threads while the batch runs
    float maximum = 1.0f;    // what the output reads when everything is done
    float total = 0.0f;      // objects expected; LoadStreamThreaded adds what it collects itself
    float done = 0.0f;
    void* userData = nullptr;
    // After each object read, with the ID it will have once integrated; may be null.
    void (*callback)(PersistentObject* object, int32_t instanceID, void* userData) = nullptr;

    // Before each object of a batch.
    void Step();
};

// One serialized file the manager knows, by stream index.
struct StreamEntry
{
    SerializedFile* file = nullptr;                           // null while the stream is closed
    std::unique_ptr<std::unordered_set<int64_t>> destroyed;   // path IDs treated as absent; null until the first
                                                              // destroy
    int32_t errorCode = 0;                                    // of the last open: 0 none or not tried, 1 newer
                                                              // format, -1 other; kept while no file is there
    bool externallyLoaded = false;                            // opened by LoadExternalStream
};

// The one place that knows which serialized files exist, which are open, and which stored object each
// persistent instance ID stands for. Files are streams named by path and numbered in order of first
// mention; objects are named three ways: instance ID, global identifier (stream, path ID) and local
// identifier (file ID, path ID) as a file stores it.
//
// Locks: StreamMutex guards the streams, name-space tables, remapper, path tables and active streams;
// every public operation takes it except the two identifier conversions that run inside a read or write.
// ExternalSetMutex guards the external stream set only. IntegrationMutex guards the activation queue.
// Order where several are held: StreamMutex, IntegrationMutex, then the object lock.
class PersistentManager
{
public:
    static constexpr int32_t kCacheBlockSize = 7168;
    static constexpr int32_t kInstanceIDFloor = 10000;
    static constexpr uint32_t kNoQueuePosition = UINT32_MAX;

    PersistentManager();
    virtual ~PersistentManager();
    PersistentManager(const PersistentManager&) = delete;
    PersistentManager& operator=(const PersistentManager&) = delete;

    // The stream index of a path (ASCII letters compared without case); -1 when unknown and not created.
    virtual int32_t InsertPathName(const std::string& path, bool create) = 0;
    // The path as it was first given.
    virtual std::string PathNameForStream(int32_t streamIndex) const = 0;

    void Lock() { m_StreamMutex.Lock(); }
    void Unlock() { m_StreamMutex.Unlock(); }

    // Paths and streams.
    void SetPathRemap(const std::string& path, const std::string& target);
    std::string RemapPath(const std::string& path) const;
    // Whether SetPathRemap has given the path (ASCII letters compared without case) a target.
    bool HasPathRemap(const std::string& path) const;
    // The stream's entry after opening its file when closed and possible. The caller holds StreamMutex.
    // wholeReadsFollow: the caller begins the file's whole reads next (SerializedFile::Open).
    StreamEntry& GetStream(int32_t streamIndex, bool wholeReadsFollow = false);
    bool LoadExternalStream(const std::string& path, const std::string& filePath, uint32_t options, uint32_t startOffset,
                            int64_t size);
    void UnloadStream(const std::string& path, bool freeDestroyedList);
    void UnloadUnusedStreams();
    bool IsStreamLoaded(const std::string& path);
    bool IsExternalStream(const std::string& path);
    std::string GetLoadError(const std::string& path);

    // Identifiers.
    InstanceIDRemapper& GetRemapper() { return m_Remapper; }
    bool InstanceIDToGlobalIdentifier(int32_t instanceID, GlobalIdentifier& identifier);
    int32_t PathAndPathIDToInstanceID(const std::string& path, int64_t pathID);
    // Run inside a read or write, which holds StreamMutex.
    int32_t LocalIdentifierToInstanceID(int32_t streamIndex, const LocalIdentifier& local);
    LocalIdentifier InstanceIDToLocalIdentifier(int32_t instanceID);
    void RaiseInstanceIDFloors();
    // The stream being read or written (-1 = none); the loading code sets them around each object.
    void SetActiveReadStream(int32_t streamIndex) { m_ActiveReadStream = streamIndex; }
    int32_t GetActiveReadStream() const { return m_ActiveReadStream; }
    // Whether the ID names an object stored in the stream being read; true while none is. Run inside a
    // read, which holds StreamMutex.
    bool IsOfActiveReadStream(int32_t instanceID) const;
    void SetActiveWriteStream(int32_t streamIndex) { m_ActiveWriteStream = streamIndex; }
    int32_t GetActiveWriteStream() const { return m_ActiveWriteStream; }

    // Objects on disk.
    // The file that holds the object, retained under the stream lock so that unloading the stream
    // meanwhile cannot close it under the reader; empty when the stream or object is absent.
    SerializedFileRef StreamForObject(int32_t streamIndex, int64_t pathID);
    int32_t GetSerializedClassID(int32_t instanceID);
    bool IsObjectOnDisk(int32_t instanceID);
    void GetObjectPathIDs(const std::string& path, std::vector<int64_t>& pathIDs);
    void GetObjectPathIDsAndClassIDs(const std::string& path, std::vector<int64_t>& pathIDs, std::vector<int32_t>& classIDs);
    // Mode 0 forgets the object's file identity; mode 1 also records it as destroyed in its stream.
    void MakeObjectUnpersistent(int32_t instanceID, int mode);

    Mutex& GetIntegrationMutex() { return m_IntegrationMutex; }

    // Loading. The reading half produces objects into the activation queue and reads them; the
    // integration half (main thread) enters them in the instance-ID map and post-loads them. Batch
    // callers hold StreamMutex (Lock) for the whole batch.
    PersistentObject* ProduceObject(SerializedFile& file, int32_t streamIndex, int64_t pathID, int32_t instanceID);
    ActivationEntry* GetOrCreateActivationEntry(SerializedFile& file, int32_t streamIndex, int64_t pathID,
                                                int32_t instanceID, bool markRead);
    // position: where QueuedObjectFor found the entry, or kNoQueuePosition.
    void FinishQueuedRead(int32_t instanceID, uint32_t position = kNoQueuePosition);
    PersistentObject* ReadObjectNow(int32_t instanceID);
    void ReadUnreadQueued();
    // Sets to 0 every ID that is queued or in memory. IDs above newAbove were handed out by the remapper
    // after it stood at newAbove, so that nothing can hold them yet: they are not looked for. False when
    // no ID was looked for (each is 0 or above newAbove).
    bool DropLoadedIDs(int32_t* instanceIDs, size_t count, int32_t newAbove = INT32_MAX);
    void LoadObjectsThreaded(const int32_t* instanceIDs, size_t count, LoadProgress& progress);
    // All objects of the stream (count -1: fills pathIDs and instanceIDs) or the listed path IDs (their
    // IDs are written to instanceIDs). Preallocated objects are read as not persistent. Answers true
    // when the stream cannot be opened.
    bool LoadStreamThreaded(const std::string& path, std::vector<int64_t>& pathIDs, std::vector<int32_t>& instanceIDs,
                            int32_t count, bool preallocate, LoadProgress& progress);
    // Every queued instance ID, in table order, handed to push (the load operation's integration queue).
    // The batches that queued them are read to their end.
    void PushQueuedIDs(void (*push)(int32_t instanceID, void* userData), void* userData);
    // Moves the listed entries out of the activation queue; their objects are appended to taken.
    void TakeQueuedForAwake(const int32_t* instanceIDs, size_t count, std::vector<PersistentObjectModel::LoadedObject>& taken);
    // Entered holding IntegrationMutex; leaves it released. Null unless the entry is complete. The links
    // among what PushQueuedIDs handed over are made to agree before the first of it is integrated.
    PersistentObject* IntegrateQueuedObject(int32_t instanceID);
    void AwakeAllQueued();
    // The caller holds StreamMutex.
    void IntegrateAllPending();
    // The body of LoadObjectForInstanceID for positive IDs.
    PersistentObject* LoadObject(int32_t instanceID);
    PersistentObject* GetOrProduceUnread(int32_t instanceID);
    PersistentObject* FindQueuedObject(int32_t instanceID);
    // Reads the object's stored fields again into it.
    bool RereadObject(PersistentObject& object, int32_t instanceID);
    size_t QueuedObjectCount();

protected:
    Mutex& GetStreamMutex() { return m_StreamMutex; }
    // Appends the empty entry and name-space tables of a new stream index.
    void AddStreamSlots();

private:
    using NameSpaceTable = std::vector<std::pair<int32_t, int32_t>>;

    void RegisterExternals(int32_t streamIndex);
    // The queued object of the ID, else the live one; the caller holds IntegrationMutex.
    PersistentObject* FindQueuedOrLiveObject(int32_t instanceID);
    // The object model's repair of links over the objects the last PushQueuedIDs handed over that are
    // still queued; the caller holds IntegrationMutex.
    void RepairHandedOverLinks();
    // The unseen IDs of a stream batch: neither queued nor live when it started (after DropLoadedIDs)
    // and not queued since. Such an object cannot be live: objects become live only out of the queue,
    // and only the batch's thread, which holds StreamMutex, queues anything meanwhile. A reference to
    // one therefore needs no look in the queue or the instance-ID map. All under StreamMutex.
    void MarkUnseen(const std::vector<int32_t>& instanceIDs);
    // The same when every listed ID but 0 is known to lie in lowest .. highest.
    void MarkUnseenWithin(const std::vector<int32_t>& instanceIDs, int32_t lowest, int32_t highest, size_t count);
    bool IsUnseen(int32_t instanceID) const;
    // Called as the object of the ID, stored in the stream, enters the queue; the caller holds
    // StreamMutex and IntegrationMutex.
    void ForgetUnseen(int32_t instanceID, PersistentObject* object, int32_t streamIndex);
    // The object of an ID of the unseen span that this batch queued, while no entry whatever has left
    // the queue since the batch began (so it is still queued there); null otherwise, and then the
    // caller looks under IntegrationMutex. The caller holds StreamMutex only: the answer is what a look
    // in the queue would have given just before any removal still under way.
    PersistentObject* BatchQueuedObject(int32_t instanceID) const;
    // Called under IntegrationMutex by everything that takes entries out of the queue.
    void NoteQueueRemoval() { m_QueueRemovals.store(m_QueueRemovals.load(std::memory_order_relaxed) + 1, std::memory_order_release); }
    // Produces the unseen objects of a stream batch ahead of their reads, in table order, so that the
    // references of the reads find them queued; records where each entered the queue (positions, by
    // listed object) or leaves positions empty. Only the listed objects from begin to end, of those
    // still unseen; positions is made for all of them at the first call. The caller holds StreamMutex
    // and IntegrationMutex. allUnseen: every listed ID is above 0 and still marked unseen by the batch
    // (handed out for it, none queued since).
    void ProduceAhead(SerializedFile& file, int32_t streamIndex, const std::vector<int64_t>& pathIDs,
                      const std::vector<int32_t>& instanceIDs, std::vector<uint32_t>& positions, bool allUnseen,
                      size_t begin, size_t end);
    // ProduceObject for the object's entry in the file's table.
    PersistentObject* ProduceObjectOf(SerializedFile& file, int32_t streamIndex, const SerializedObjectInfo& info,
                                      int32_t instanceID);
    // The entry of an ID the queue does not hold; the caller holds StreamMutex and IntegrationMutex.
    // info: the object's entry in the file's table when the caller has it, else null.
    ActivationEntry* ProduceActivationEntry(SerializedFile& file, int32_t streamIndex, int64_t pathID, int32_t instanceID,
                                            bool markRead, const SerializedObjectInfo* info = nullptr);
    // Enters a produced object under an ID the queue does not hold; the caller holds StreamMutex and
    // IntegrationMutex.
    ActivationEntry* QueueProducedObject(int32_t instanceID, PersistentObject* object, bool markRead, int32_t streamIndex);
    // GetOrCreateActivationEntry's object, taken while IntegrationMutex is still held, and its entry's
    // position when asked for; the caller holds StreamMutex.
    PersistentObject* QueuedObjectFor(SerializedFile& file, int32_t streamIndex, int64_t pathID, int32_t instanceID,
                                      bool markRead, uint32_t* position = nullptr);
    // QueuedObjectFor, GetOrCreateActivationEntry and FinishQueuedRead for a caller that holds
    // IntegrationMutex already (the batch loop does between its reads).
    PersistentObject* QueuedObjectForLocked(SerializedFile& file, int32_t streamIndex, int64_t pathID, int32_t instanceID,
                                            bool markRead, uint32_t* position);
    ActivationEntry* GetOrCreateActivationEntryLocked(SerializedFile& file, int32_t streamIndex, int64_t pathID,
                                                      int32_t instanceID, bool markRead);
    void FinishQueuedReadLocked(int32_t instanceID, uint32_t position);
    // GetOrProduceUnread for a caller that holds StreamMutex.
    PersistentObject* GetOrProduceUnreadLocked(int32_t instanceID);
    // Marks the calling thread, which holds StreamMutex, as the one whose batch reads, for the scope:
    // the references its reads resolve then skip taking StreamMutex once more.
    class BatchThreadScope;
    void ReleaseStreamEntry(StreamEntry& entry, bool freeDestroyedList);
    void CloseStream(int32_t streamIndex, bool freeDestroyedList);
    bool IsDestroyed(const StreamEntry& entry, int64_t pathID) const;
    // StreamForObject's file without a counted reference, for a caller that holds StreamMutex for as long
    // as it uses the file: every close of a stream takes that lock.
    SerializedFile* FileHoldingObject(int32_t streamIndex, int64_t pathID);
    static void SetTableEntry(NameSpaceTable& table, int32_t key, int32_t value);
    static bool FindTableEntry(const NameSpaceTable& table, int32_t key, int32_t& value);

    std::vector<StreamEntry> m_Streams;
    std::vector<NameSpaceTable> m_GlobalToLocal;
    std::vector<NameSpaceTable> m_LocalToGlobal;
    InstanceIDRemapper m_Remapper;
    std::vector<std::pair<std::string, std::string>> m_PathRemaps; // sorted by path, without case
    std::set<std::string> m_ExternalStreams;
    int32_t m_ActiveReadStream = -1;
    int32_t m_ActiveWriteStream = -1;
    Mutex m_StreamMutex;
    Mutex m_IntegrationMutex;
    ActivationQueue m_ActivationQueue; // guarded by m_IntegrationMutex
    size_t m_UnreadQueued = 0;         // entries of the queue not read; guarded by m_IntegrationMutex
    // What the last PushQueuedIDs handed to an integration, unless a repair of links has seen it since:
    // each entry's ID and its place in the queue's entry array then. Guarded by m_IntegrationMutex.
    struct HandedOverEntry
    {
        int32_t instanceID;
        uint32_t position;
    };
    std::vector<HandedOverEntry> m_HandedOver;
    // The entry storage the queue and AwakeAllQueued trade: the queue's entries go to the object model
    // as they are, and the queue goes on in this storage, used before. Empty while an integration has it.
    std::vector<ActivationEntry> m_SpareEntries;
    // The batch tables, by BatchTableIndex(ID, base) below m_UnseenSpan; guarded by m_StreamMutex.
    // They are stamped rather than cleared: an entry whose m_BatchStamps holds m_UnseenStamp is unseen,
    // one holding m_UnseenStamp + 1 is queued by the batch with its object and type beside it, and any
    // other value (an earlier batch's) means neither, so that a new batch only moves the stamps on. The
    // tables keep their length between batches; entries past the span are never read.
    int32_t m_UnseenBase = 0;
    size_t m_UnseenSpan = 0;
    // The batch's stream: the tables hold its objects only (the span may take in IDs of other streams'
    // objects, which the batch's reads may queue), so that what they answer a read of the stream is one
    // of its own objects.
    int32_t m_UnseenStream = -1;
    uint32_t m_UnseenStamp = 0;
    std::vector<uint32_t> m_BatchStamps;
    // Each queued object with its dynamic type, m_BatchQueuedCapacity entries. Left uninitialised:
    // an entry is read only where its stamp says this batch wrote it.
    std::unique_ptr<BatchQueuedEntry[]> m_BatchQueued;
    size_t m_BatchQueuedCapacity = 0;
    uint64_t m_BatchRemovalMark = 0;               // m_QueueRemovals when the batch began; m_StreamMutex
    // Entries taken out of the queue so far; written under m_IntegrationMutex, read without it.
    std::atomic<uint64_t> m_QueueRemovals{0};
    // The thread reading a batch (the address of a marker of its own), null between batches; written
    // by that thread under m_StreamMutex, read by any thread, which only ever finds its own marker
    // there while it is the one holding the lock.
    std::atomic<const void*> m_BatchThread{nullptr};
    Mutex m_ExternalSetMutex;
};

// Streams named by path: the path index map and the path array.
class PathNamePersistentManager : public PersistentManager
{
public:
    int32_t InsertPathName(const std::string& path, bool create) override;
    std::string PathNameForStream(int32_t streamIndex) const override;

private:
    std::vector<std::pair<std::string, int32_t>> m_PathIndex; // lower-cased path, sorted bytewise
    std::vector<std::string> m_Paths;
};

// The engine's one manager: created before any file is read, destroyed at shutdown. The clean-up also
// stops the asynchronous reader.
void CreatePersistentManager();
PersistentManager* GetPersistentManagerPtr();
PersistentManager& GetPersistentManager();
void CleanupPersistentManager();
