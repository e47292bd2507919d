/*
 * Searches the instance-ID map for objects of a class, through one walk shared by the three public
 * functions. Each passes a visitor that appends to its own kind of list, and a null list turns the
 * search into a plain count.
 */
#include "Runtime/BaseClasses/FindObjectsOfClass.h"

#include <algorithm>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Utilities/dynamic_array.h"

namespace
{
template<class Visit>
size_t ForEachLiveObjectOfClass(int32_t classID, Visit visit)
{
    // The bucket count is read once, so visit must not register or remove objects during the walk.
    size_t count = 0;
    const size_t end = InstanceIDMapBucketCount();
    for (size_t bucket = InstanceIDMapSkipFree(0); bucket < end; bucket = InstanceIDMapSkipFree(bucket + 1))
    {
        Object* object = InstanceIDMapObjectAt(bucket);
        // Asking for ClassIDs::Object skips the derivation test, since every object matches.
        if (classID != ClassIDs::Object && !IsDerivedFrom(object->GetCachedClassID(), classID))
            continue;
        visit(object);
        ++count;
    }
    return count;
}

template<class List>
size_t CollectObjectsOfClass(int32_t classID, List* result, bool sort)
{
    // Sorting starts here, so entries the caller already had keep their places: with 3 present and
    // 2 found, only indices 3 and 4 are sorted.
    const size_t first = result != nullptr ? result->size() : 0;
    size_t count = ForEachLiveObjectOfClass(classID, [&](Object* object) {
        if (result != nullptr)
            result->push_back(object);
    });
    if (result != nullptr && sort && count != 0)
        std::sort(result->begin() + static_cast<std::ptrdiff_t>(first), result->end(),
                  [](const Object* a, const Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    return count;
}
}

size_t FindObjectsOfClass(int32_t classID, std::vector<Object*>* result, bool sort)
{
    return CollectObjectsOfClass(classID, result, sort);
}

size_t FindObjectsOfClassInArray(int32_t classID, dynamic_array<Object*>* result, bool sort)
{
    return CollectObjectsOfClass(classID, result, sort);
}

size_t FindObjectIDsOfClass(int32_t classID, std::vector<int32_t>* result, bool sort)
{
    const size_t first = result != nullptr ? result->size() : 0;
    size_t count = ForEachLiveObjectOfClass(classID, [&](Object* object) {
        if (result != nullptr)
            result->push_back(object->GetInstanceID());
    });
    if (result != nullptr && sort && count != 0)
        std::sort(result->begin() + static_cast<std::ptrdiff_t>(first), result->end());
    return count;
}
