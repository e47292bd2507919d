/*
 * Sets or removes the backup mark on the path exactly as given, and uses a mutex-guarded set in
 * memory where extended attributes are not supported. Paths in that set are compared as text, so a
 * mark is found again only under the same spelling.
 */
#include "Platform/Shell/BackupMark.h"

#include <atomic>
#include <cerrno>
#include <mutex>
#include <set>
#include <string>
#include <sys/xattr.h>

namespace
{
// Linux keeps attributes of unprivileged programs in the "user." namespace.
constexpr const char* kBackupAttribute = "user.com.apple.MobileBackup";
// Either bit is enough. Mask 0x01 with value 0x00 removes the mark, mask 0x08 with value 0x08 sets
// it, and mask 0x02 returns before the file is touched.
constexpr uint32_t kBackupBits = 0x01 | 0x08;

std::mutex g_Lock;
std::set<std::string>* g_MarkedInMemory = nullptr;
std::atomic<bool> g_UsedMemory{false};

bool AttributesUnsupported(int error) { return error == ENOTSUP || error == EOPNOTSUPP; }

// Makes the set on first use. Callers hold g_Lock, which guards both the pointer and the contents.
std::set<std::string>& MarkedInMemory()
{
    if (g_MarkedInMemory == nullptr)
        g_MarkedInMemory = new std::set<std::string>();
    return *g_MarkedInMemory;
}
}

bool SetExcludeFromBackup(const char* path, uint32_t mask, uint32_t value)
{
    if ((mask & kBackupBits) == 0)
        return true;
    bool mark = (value & kBackupBits) != 0;
    int result;
    if (mark)
    {
        const unsigned char one = 1;
        result = setxattr(path, kBackupAttribute, &one, 1, 0);
    }
    else
    {
        result = removexattr(path, kBackupAttribute);
    }
    if (result == 0)
        return true;
    if (!AttributesUnsupported(errno))
        return false;

    std::lock_guard<std::mutex> lock(g_Lock);
    g_UsedMemory.store(true);
    if (mark)
    {
        MarkedInMemory().insert(path);
        return true;
    }
    // In memory, removal answers whether there was an entry to erase.
    return MarkedInMemory().erase(path) != 0;
}

bool IsExcludedFromBackup(const char* path)
{
    unsigned char value = 0;
    if (getxattr(path, kBackupAttribute, &value, 1) == 1)
        return value != 0;
    std::lock_guard<std::mutex> lock(g_Lock);
    return g_MarkedInMemory != nullptr && g_MarkedInMemory->count(path) != 0;
}

bool BackupMarkKeptInMemory() { return g_UsedMemory.load(); }
