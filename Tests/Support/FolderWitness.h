#pragma once
// What a run did in a folder it should not touch, as the kernel's own records of each entry there tell
// it, and what it left in a folder of a user's that is not that user's: for the tests that a run as root
// working in a user's home makes, changes, removes, lists and reads nothing of root's beside it.
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

class FolderWitness
{
public:
    // Takes the look of the folder and of everything below it (links themselves, never followed) now; the
    // caller must be one who may set their times (root, or their owner). Each one's last access is set far
    // back first, so that a folder listed or a file read since shows as accessed, wherever the file system
    // records accesses at all (not where it is mounted noatime).
    explicit FolderWitness(const std::string& folder);
    // Whether the look could be taken.
    bool Ready() const { return m_Ready; }
    // What is different since, a line each: "'<path>' made", "'<path>' removed", "'<path>' changed" (its
    // bytes, kind, owner, mode, attributes, links or names), "'<path>' listed" (a folder), "'<path>' read"
    // (anything else); empty when nothing is. Asked by lstat alone: only a folder whose names changed is
    // listed, to name what was made or removed in it, so a look that finds nothing disturbs nothing and
    // may be asked again and again.
    std::vector<std::string> Since() const;

private:
    struct Entry
    {
        std::string path;
        struct stat info;
    };
    std::vector<Entry> m_Entries;
    bool m_Ready = false;
};

// The names in a folder, sorted, without "." and ".."; none where it cannot be listed.
std::vector<std::string> FolderEntryNames(const std::string& folder);

// Each entry below the folder (links themselves, never followed) that is not the user's and their
// group's, as "'<path>' <uid>:<gid>"; empty when all are.
std::vector<std::string> FolderEntriesNotOf(const std::string& folder, uid_t user, gid_t group);
