#pragma once
#include <cstdint>

// How a stored object is named inside one serialized file: file ID 0 is the file itself, file ID n
// (n >= 1) its n-th external reference; the path ID is the object's key in that file's object table.
struct LocalIdentifier
{
    int32_t fileID = 0;
    int64_t pathID = 0;

    bool operator==(const LocalIdentifier&) const = default;
};

// How a stored object is named across files: the persistent manager's stream index (-1 = none) and
// the path ID.
struct GlobalIdentifier
{
    int32_t streamIndex = -1;
    int64_t pathID = 0;

    bool operator==(const GlobalIdentifier&) const = default;
    bool operator<(const GlobalIdentifier& other) const
    {
        return streamIndex != other.streamIndex ? streamIndex < other.streamIndex : pathID < other.pathID;
    }
};
