#pragma once
#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

// What a save of one of the player's own files keeps of the file it replaces besides the bytes: its
// extended attributes, its access list among them, so that the users and groups the list names keep
// their access; and, where the list cannot be kept, a mode that gives nobody more than the list did.

// Stands in for fsetxattr(2) where tests need a failing one.
using OwnFileSetAttributeFunction = int (*)(int fd, const char* name, const void* value, size_t size, int flags);

// Gives the new file at fd the extended attributes of the file it replaces, open (O_PATH will do) at
// replaced; the saver owns the new file still and may write it. A file system without extended
// attributes has none to keep. What could not be kept is added to notKept ("lost its attribute
// 'user.note' (Operation not supported)"); an access list that could not be kept narrows mode's group
// bits to the owning group's own entry, so that nobody gains access by the save. A list the new file
// was given by its folder's default list goes first: the file's attributes share one block on some
// file systems, and the inherited list would take the room of those the new file must keep.
void KeepOwnFileAttributes(int fd, int replaced, OwnFileSetAttributeFunction setAttribute, mode_t& mode, std::string& notKept);

// What each kind of user may do (rwx, 0 to 7) with what fd is open to: its owner, its owning group and
// others by its mode, and with an access list, the owning group and each user and group the list names,
// within its mask.
std::vector<mode_t> OwnFileAccessOfEachUser(int fd, const struct stat& info);

// An entry of an access list: whom it names and what it lets them do (rwx, 0 to 7).
struct OwnFileAccessEntry
{
    enum Kind : uint16_t
    {
        kOwner = 0x01,
        kUser = 0x02,
        kOwningGroup = 0x04,
        kGroup = 0x08,
        kMask = 0x10,
        kOthers = 0x20,
    };
    uint16_t kind = 0;
    mode_t permissions = 0;
    uint32_t id = 0; // the user a kUser entry names, the group a kGroup entry names
};

// The access list of what fd is open to (O_PATH will do), into entries: true where it has one; false
// where it has none or its file system keeps none (error 0), or where it cannot be read or is no list
// (error says why).
bool ReadOwnFileAccessList(int fd, std::vector<OwnFileAccessEntry>& entries, int& error);
