#pragma once
// Short cuts for the references that a stream batch resolves on its own thread while it reads the
// objects of its stream. The persistent manager installs the tables around each such read; they look
// into the manager's own tables and answer exactly what the object model's hooks into the manager
// would, or nothing, and then the hooks are asked as always.
#include <atomic>
#include <bit>
#include <cstdint>
#include <typeinfo>

class PersistentObject;

// An object a stream batch has queued and its dynamic type, side by side: a reference resolved from
// the tables finds both in one line.
struct BatchQueuedEntry
{
    PersistentObject* object;
    const std::type_info* type;
};

struct BatchReadTables
{
    // File-local references (file ID 0) of the stream being read: the instance ID given to each path
    // ID below pathIDCount, 0 where none is given yet (the remapper's path table of the stream).
    const int32_t* instanceIDsByPathID = nullptr;
    uint64_t pathIDCount = 0;
    // The objects the batch has queued with their types, by BatchTableIndex of the ID, where
    // queuedStamps holds queuedStamp (elsewhere the entries are an earlier batch's, and mean nothing),
    // to be trusted only while *removals still equals removalMark: no entry has left the queue since.
    const BatchQueuedEntry* queued = nullptr;
    const uint32_t* queuedStamps = nullptr;
    uint32_t queuedStamp = 0;
    int32_t firstInstanceID = 0;
    uint64_t queuedCount = 0;
    const std::atomic<uint64_t>* removals = nullptr;
    uint64_t removalMark = 0;
    // Every ID from ownFirstInstanceID to ownLastInstanceID names an object of the stream being read
    // (the IDs the batch handed out to it, or its preallocated range); none when the first is above
    // the last.
    int32_t ownFirstInstanceID = 0;
    int32_t ownLastInstanceID = -1;
};

// Whether the tables know the ID to name an object of the stream being read; false when they cannot
// tell.
inline bool BatchOwnsInstanceID(const BatchReadTables& tables, int32_t instanceID)
{
    return instanceID >= tables.ownFirstInstanceID && instanceID <= tables.ownLastInstanceID;
}

// The place of an ID in tables of one entry per two IDs from base (IDs are handed out two apart): half
// the distance from base. An odd distance, or one below 0, lands past every place: its low bit is
// rotated to the top.
inline uint64_t BatchTableIndex(int32_t instanceID, int32_t base)
{
    return std::rotr(uint64_t(int64_t(instanceID) - base), 1);
}

// The calling thread's tables, null outside a batch's reads. Constant-initialised, so that every use
// reads the thread's slot directly instead of first asking for its initialisation.
extern thread_local constinit const BatchReadTables* t_BatchReadTables;

// The instance ID of a file-local reference, or 0 when the tables cannot tell.
inline int32_t BatchLocalInstanceID(const BatchReadTables& tables, int32_t fileID, int64_t pathID)
{
    if (fileID != 0 || pathID <= 0 || uint64_t(pathID) >= tables.pathIDCount)
        return 0;
    return tables.instanceIDsByPathID[pathID];
}

// The queued object of an instance ID of the batch, or null when the tables cannot tell.
inline PersistentObject* BatchQueuedObjectOf(const BatchReadTables& tables, int32_t instanceID)
{
    const uint64_t index = BatchTableIndex(instanceID, tables.firstInstanceID);
    if (index >= tables.queuedCount || tables.queuedStamps[index] != tables.queuedStamp)
        return nullptr;
    PersistentObject* object = tables.queued[index].object;
    if (object == nullptr || tables.removals->load(std::memory_order_acquire) != tables.removalMark)
        return nullptr;
    return object;
}

// BatchQueuedObjectOf, with the object's dynamic type; answers from the tables alone, without reading
// the object.
inline PersistentObject* BatchQueuedObjectAndType(const BatchReadTables& tables, int32_t instanceID, const std::type_info*& type)
{
    const uint64_t index = BatchTableIndex(instanceID, tables.firstInstanceID);
    if (index >= tables.queuedCount || tables.queuedStamps[index] != tables.queuedStamp)
        return nullptr;
    const BatchQueuedEntry& entry = tables.queued[index];
    PersistentObject* object = entry.object;
    if (object == nullptr || tables.removals->load(std::memory_order_acquire) != tables.removalMark)
        return nullptr;
    type = entry.type;
    return object;
}
