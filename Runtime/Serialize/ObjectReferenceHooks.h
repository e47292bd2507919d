#pragma once
#include <atomic>
#include <cstdint>

class PPtrRemapper;

// What the reference transfers need of the object model, installed by it at start-up. Until they are
// installed (and in tests that install none) references are stored as plain instance IDs.
struct ObjectReferenceHooks
{
    // (file ID, path ID) of the file being read to an instance ID; 0 for a null reference.
    int32_t (*localIdentifierToInstanceID)(int32_t fileID, int64_t pathID) = nullptr;
    // Instance ID to (file ID, path ID) in the file being written.
    void (*instanceIDToLocalIdentifier)(int32_t instanceID, int32_t& fileID, int64_t& pathID) = nullptr;
    // Finds the object of an ID (loading it when needed) and runs its reference-remapping pass;
    // false when there is no such object.
    bool (*remapReferencesOfInstanceID)(int32_t instanceID, PPtrRemapper& remapper) = nullptr;
};

// Installs (or, with null, removes) the hooks; the table is copied.
void SetObjectReferenceHooks(const ObjectReferenceHooks* hooks);

// The installed hooks are looked at by every stored reference a read resolves, and so inline.
namespace ObjectReferenceHookTables
{
// Two tables so that a reader on another thread never sees a half-written one; active is the one
// installed, -1 for none.
inline ObjectReferenceHooks tables[2];
inline std::atomic<int> active{-1};
inline const ObjectReferenceHooks none;
}

inline const ObjectReferenceHooks& GetObjectReferenceHooks()
{
    const int active = ObjectReferenceHookTables::active.load();
    return active < 0 ? ObjectReferenceHookTables::none : ObjectReferenceHookTables::tables[active];
}
