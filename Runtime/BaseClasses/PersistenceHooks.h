#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Object;

// What the object model needs of the persistent manager, which lives above it in the serialization
// layer and installs itself here at start-up. Without one installed, nothing is on disk: IDs that are
// not in memory resolve to null and files list no objects.
class PersistenceHooks
{
public:
    virtual ~PersistenceHooks() = default;

    // The object of a positive ID: a loaded object waiting for integration, or one read from its file
    // now; null when it cannot be had (including reads requested while a file is being read).
    virtual Object* LoadObject(int32_t instanceID) = 0;
    // For reference readers on the loading thread: the live object, a loaded object waiting for
    // integration, or the object read without integration. Never loads during a read of its own.
    virtual Object* ReadObjectForLoadingThread(int32_t instanceID) = 0;
    // Whether the ID names an object of a known file whose class is registered and not abstract.
    virtual bool IsObjectOnDisk(int32_t instanceID) = 0;
    // Mode 0 forgets the ID's file identity; mode 1 also records the object as destroyed in its file.
    // Clears the persistent bit of the live object.
    virtual void MakeObjectUnpersistent(int32_t instanceID, int32_t mode) = 0;
    // Lifts the persistent ID counter to 10000 and calls ReserveRunTimeInstanceIDs.
    virtual void RaiseInstanceIDFloors() = 0;
    virtual void InstanceIDToLocalIdentifier(int32_t instanceID, int32_t& fileID, int64_t& pathID) = 0;
    virtual int32_t LocalIdentifierToInstanceID(int32_t fileID, int64_t pathID) = 0;
    // For reference readers on the loading thread: whether the ID names an object stored in the file
    // this thread is reading. True while it reads none, and where no files are kept.
    virtual bool IsOfFileBeingRead(int32_t instanceID) { return true; }

    // The loading lock (recursive), for the manager loading's multi-step work.
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    // The objects of an open file that can be produced, without those recorded as destroyed.
    virtual void GetObjectPathIDsAndClassIDs(const std::string& path, std::vector<int64_t>& pathIDs,
                                             std::vector<int32_t>& classIDs) = 0;
    // The instance ID of (file, path ID), allocating one when the pair has none.
    virtual int32_t PathAndPathIDToInstanceID(const std::string& path, int64_t pathID) = 0;
};

// Installs (or, with null, removes) the persistent manager's hooks. Not owned.
void SetPersistenceHooks(PersistenceHooks* hooks);
// Asked by every reference a load resolves, and so inline.
extern PersistenceHooks* g_PersistenceHooks;
inline PersistenceHooks* GetPersistenceHooks() { return g_PersistenceHooks; }
