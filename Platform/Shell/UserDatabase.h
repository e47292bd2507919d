#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

// What the system's user and group databases say of a user or a group, read through their reentrant
// calls with a buffer that grows until the entry fits.

struct DatabaseUser
{
    uid_t user = 0;
    gid_t group = 0;
    std::string name;
    std::string home;
};

// The entry of the user with that id, or that name; false where the database names none.
bool FindDatabaseUser(uid_t user, DatabaseUser& found);
bool FindDatabaseUser(const char* name, DatabaseUser& found);

// The group database's name for the group; empty where it names none.
std::string DatabaseGroupName(gid_t group);

// The users the databases put in the group: those it is the first group of, and those its entry lists
// (by name; a listed name the user database does not know is left out). Read through the user
// database's walk, which one process makes one at a time.
std::vector<uid_t> DatabaseGroupMembers(gid_t group);
