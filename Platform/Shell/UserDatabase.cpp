#include "Platform/Shell/UserDatabase.h"

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace
{
// An entry takes as many bytes as its texts hold: the lookup is asked again with twice the room while it
// says there was too little, up to a megabyte. The entry's texts live in that room, so what is kept of
// them is copied (take) before it goes; false where the database names none.
template <typename Entry, typename Lookup, typename Take>
bool UserDatabaseLookUp(int sizeName, Lookup lookUp, Take take)
{
    const long size = sysconf(sizeName);
    std::vector<char> buffer(static_cast<size_t>(size > 0 ? size : 16384));
    Entry entry{};
    Entry* found = nullptr;
    while (lookUp(&entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < (size_t(1) << 20))
        buffer.resize(buffer.size() * 2);
    if (found == nullptr)
        return false;
    take(entry);
    return true;
}

void UserDatabaseKeep(const passwd& entry, DatabaseUser& found)
{
    found.user = entry.pw_uid;
    found.group = entry.pw_gid;
    found.name = entry.pw_name != nullptr ? entry.pw_name : "";
    found.home = entry.pw_dir != nullptr ? entry.pw_dir : "";
}
} // namespace

bool FindDatabaseUser(uid_t user, DatabaseUser& found)
{
    return UserDatabaseLookUp<passwd>(
        _SC_GETPW_R_SIZE_MAX,
        [user](passwd* at, char* buffer, size_t size, passwd** result) { return getpwuid_r(user, at, buffer, size, result); },
        [&found](const passwd& entry) { UserDatabaseKeep(entry, found); });
}

bool FindDatabaseUser(const char* name, DatabaseUser& found)
{
    return UserDatabaseLookUp<passwd>(
        _SC_GETPW_R_SIZE_MAX,
        [name](passwd* at, char* buffer, size_t size, passwd** result) { return getpwnam_r(name, at, buffer, size, result); },
        [&found](const passwd& entry) { UserDatabaseKeep(entry, found); });
}

std::string DatabaseGroupName(gid_t group)
{
    std::string name;
    UserDatabaseLookUp<struct group>(
        _SC_GETGR_R_SIZE_MAX,
        [group](struct group* at, char* buffer, size_t size, struct group** result) { return getgrgid_r(group, at, buffer, size, result); },
        [&name](const struct group& entry) { name = entry.gr_name != nullptr ? entry.gr_name : ""; });
    return name;
}

std::vector<uid_t> DatabaseGroupMembers(gid_t group)
{
    std::vector<std::string> listed;
    UserDatabaseLookUp<struct group>(
        _SC_GETGR_R_SIZE_MAX,
        [group](struct group* at, char* buffer, size_t size, struct group** result) { return getgrgid_r(group, at, buffer, size, result); },
        [&listed](const struct group& entry) {
            for (char** member = entry.gr_mem; member != nullptr && *member != nullptr; ++member)
                listed.emplace_back(*member);
        });
    std::vector<uid_t> members;
    for (const std::string& name : listed)
        if (DatabaseUser user; FindDatabaseUser(name.c_str(), user))
            members.push_back(user.user);
    {
        // The walk's place is the process's: another walk at the same time would skip entries of this one.
        static std::mutex walking;
        const std::lock_guard<std::mutex> lock(walking);
        std::vector<char> buffer(16384);
        passwd entry{};
        passwd* found = nullptr;
        setpwent();
        for (;;)
        {
            const int error = getpwent_r(&entry, buffer.data(), buffer.size(), &found);
            if (error == ERANGE && buffer.size() < (size_t(1) << 20))
            {
                buffer.resize(buffer.size() * 2);
                continue;
            }
            if (error != 0 || found == nullptr)
                break;
            if (entry.pw_gid == group)
                members.push_back(entry.pw_uid);
        }
        endpwent();
    }
    std::sort(members.begin(), members.end());
    members.erase(std::unique(members.begin(), members.end()), members.end());
    return members;
}
