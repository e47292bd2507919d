#pragma once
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
const ObjectReferenceHooks& GetObjectReferenceHooks();
