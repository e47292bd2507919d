#pragma once
#include <cstdint>
#include <span>

#include "Runtime/BaseClasses/ClassIDs.h"

// One class the data format knows: its ID, its base's ID, its name and whether it is abstract.
// Object itself (ID 0, no base) is not listed.
struct KnownClassType
{
    int32_t classID;
    int32_t baseClassID;
    const char* name;
    bool isAbstract;
};

// The 117 classes below Object, grouped by base class.
std::span<const KnownClassType> GetKnownClassTypes();
// The entry of a ClassID, or null when the table has none.
const KnownClassType* FindKnownClassType(int32_t classID);
