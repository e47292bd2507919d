#include "Tests/Support/FolderWitness.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <utility>

std::vector<std::string> FolderEntryNames(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr)
        return names;
    while (const dirent* item = readdir(listing))
        if (std::strcmp(item->d_name, ".") != 0 && std::strcmp(item->d_name, "..") != 0)
            names.emplace_back(item->d_name);
    closedir(listing);
    std::sort(names.begin(), names.end());
    return names;
}

namespace
{
// A day after the epoch: older than any entry's change, and than a day ago, so that every atime mount
// option but noatime records the next access.
constexpr time_t kFolderWitnessFarBack = 86400;

// The folder and each entry below it, folders before what they hold; links are not entered.
void FolderWitnessWalk(const std::string& path, std::vector<std::string>& paths)
{
    paths.push_back(path);
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return;
    for (const std::string& name : FolderEntryNames(path))
        FolderWitnessWalk(path + "/" + name, paths);
}

bool FolderWitnessSameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }
} // namespace

FolderWitness::FolderWitness(const std::string& folder)
{
    std::vector<std::string> paths;
    FolderWitnessWalk(folder, paths);
    // The walk listed every folder: their accesses are set back after it.
    const timespec times[2] = {{kFolderWitnessFarBack, 0}, {0, UTIME_OMIT}};
    m_Ready = true;
    for (const std::string& path : paths)
    {
        Entry entry{path, {}};
        if (utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0 || lstat(path.c_str(), &entry.info) != 0)
            m_Ready = false;
        m_Entries.push_back(std::move(entry));
    }
}

std::vector<std::string> FolderWitness::Since() const
{
    std::vector<std::string> found;
    std::set<std::string> known;
    for (const Entry& entry : m_Entries)
        known.insert(entry.path);
    for (const Entry& entry : m_Entries)
    {
        struct stat now;
        if (lstat(entry.path.c_str(), &now) != 0)
        {
            found.push_back("'" + entry.path + "' removed");
            continue;
        }
        const struct stat& was = entry.info;
        const bool changed = now.st_ino != was.st_ino || now.st_mode != was.st_mode || now.st_uid != was.st_uid ||
                             now.st_gid != was.st_gid || now.st_nlink != was.st_nlink || now.st_size != was.st_size ||
                             !FolderWitnessSameTime(now.st_mtim, was.st_mtim) || !FolderWitnessSameTime(now.st_ctim, was.st_ctim);
        if (changed)
            found.push_back("'" + entry.path + "' changed");
        else if (!FolderWitnessSameTime(now.st_atim, was.st_atim))
            found.push_back("'" + entry.path + (S_ISDIR(now.st_mode) ? "' listed" : "' read"));
        // A name made or removed in a folder changes the folder: only then is it listed to say which.
        if (changed && S_ISDIR(now.st_mode) && S_ISDIR(was.st_mode))
            for (const std::string& name : FolderEntryNames(entry.path))
                if (known.count(entry.path + "/" + name) == 0)
                    found.push_back("'" + entry.path + "/" + name + "' made");
    }
    return found;
}

std::vector<std::string> FolderEntriesNotOf(const std::string& folder, uid_t user, gid_t group)
{
    std::vector<std::string> paths;
    FolderWitnessWalk(folder, paths);
    std::vector<std::string> others;
    for (size_t i = 1; i < paths.size(); ++i)
    {
        struct stat info;
        if (lstat(paths[i].c_str(), &info) == 0 && (info.st_uid != user || info.st_gid != group))
            others.push_back("'" + paths[i] + "' " + std::to_string(info.st_uid) + ":" + std::to_string(info.st_gid));
    }
    return others;
}
