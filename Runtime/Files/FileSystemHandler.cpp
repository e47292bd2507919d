/*
 * Packs times, stores length-checked paths and finds file names, keeping no shared state.
 */
#include "Runtime/Files/FileSystemHandler.h"

#include <cstring>

FileTime MakeFileTime(int64_t posixSeconds)
{
    return static_cast<FileTime>(static_cast<uint32_t>(posixSeconds)) << 32;
}

bool DirectoryListingEntry::SetPath(const std::string& path)
{
    if (path.size() > kMaxPathLength)
        return false;
    // The added byte copies the terminator.
    std::memcpy(m_Path, path.c_str(), path.size() + 1);
    return true;
}

const char* FileSystemHandler::FileNameOfPath(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    // Backslashes count only without any slash: "a/b\c" gives "b\c".
    if (slash == nullptr)
        slash = std::strrchr(path, '\\');
    return slash != nullptr ? slash + 1 : path;
}
