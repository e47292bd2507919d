/*
 * Stages a downloaded web stream in a temporary folder and turns it into a cache entry once its
 * files are written. The folder writer reaches PrepareFolder through the stream when the directory
 * has been parsed, and fills the folder it returns. FinalizeFiles relies on the final folder
 * chosen there, so it must come second. Failures are reported through the stream's error text
 * together with an empty path or false.
 */
#include "Runtime/Web/WebStreamDiskCache.h"

#include <set>
#include <vector>

#include "Platform/Shell/BackupExclusion.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/PathString.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Web/AssetCache/AssetCache.h"
#include "Runtime/Web/FileStream.h"
#include "Runtime/Web/WebStreamFolderWriter.h"

namespace
{
// Recurses into subfolders and flags only the files; a folder itself gets no flag.
void WebStreamExcludeFromBackup(const std::string& folder)
{
    std::set<std::string> children;
    GetFolderContents(folder, children);
    for (const std::string& child : children)
    {
        if (DirectoryExists(child))
            WebStreamExcludeFromBackup(child);
        else
            SetExcludeFromBackup(child.c_str(), true);
    }
}
} // namespace

std::string WebStreamDiskCacheItem::PrepareFolder(FileStream& stream, uint64_t expectedSize)
{
    AssetCache& cache = GetAssetCacheManager().GetCurrentCache();
    finalFolder = cache.GetPath(MakeCacheFolderName(url, hashLow, hashHigh), false);
    // The folder is deleted below if it exists, so a path outside the cache has to be refused
    // first.
    if (finalFolder.empty() || !cache.IsInside(finalFolder))
    {
        stream.SetError("Couldn't create cache directory!");
        return std::string();
    }
    if (DirectoryExists(finalFolder) && !DeletePath(finalFolder))
    {
        stream.SetError("Couldn't remove existing cached file.");
        return std::string();
    }
    const std::string working = NewCacheTempFolder();
    // Clamped because a size of 2^63 or more would turn negative in the cast, and any free space
    // would then seem enough.
    const int64_t expected = expectedSize > uint64_t(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(expectedSize);
    if (cache.GetFreeBytes() < expected && !cache.MakeRoom(expected))
    {
        stream.SetError("Not enough space in cache to write file.");
        return std::string();
    }
    if (working.empty() || !CreateDirectoryAndParents(working))
    {
        stream.SetError("Couldn't create cache directory!");
        return std::string();
    }
    return working;
}

bool WebStreamDiskCacheItem::FinalizeFiles(FileStream& stream, WebStreamFolderWriter& writer)
{
    AssetCache& cache = GetAssetCacheManager().GetCurrentCache();
    cache.GetPath(std::string(), true);
    const std::string working = writer.GetFolder();
    std::vector<std::string> names;
    {
        // Names are copied so that the stream's mutex is not held while the info file is written.
        Mutex::AutoLock lock(stream.GetMutex());
        for (const WebStreamFileEntry& file : stream.GetFiles())
            names.push_back(file.name);
    }
    // The whole URL goes with the item: another host's file of the same name is not this one.
    const uint64_t infoBytes = WriteCacheEntryInfo(working, names, AssetCacheNow(), url);
    if (infoBytes == 0)
    {
        stream.SetError("Couldn't write cache header file.");
        return false;
    }
    // Must precede the move: the lock file is deleted by its path in the working folder, and would
    // otherwise travel into the cache entry.
    writer.ReleaseLock();
    if (!MoveIntoCache(working, finalFolder))
    {
        stream.SetError("Couldn't move cache data into place.");
        return false;
    }
    {
        Mutex::AutoLock lock(stream.GetMutex());
        // Completed files still point into the working folder, which has moved; an empty path
        // marks a file never completed and stays empty.
        for (WebStreamFileEntry& file : stream.GetFiles())
            if (!file.fullPath.empty())
                file.fullPath = JoinPath(finalFolder, file.name);
    }
    WebStreamExcludeFromBackup(finalFolder);
    LogPrintf("%s cached to %s\n", url.c_str(), finalFolder.c_str());
    // The indexed size is file bytes plus info bytes: 1000 written and 40 of info give 1040.
    cache.AddEntry(finalFolder, static_cast<int64_t>(writer.GetBytesWritten() + infoBytes));
    return true;
}

CompressedFileStreamDiskCache::CompressedFileStreamDiskCache(const std::string& url, uint64_t hashLow, uint64_t hashHigh)
{
    m_Item.url = url;
    m_Item.hashLow = hashLow;
    m_Item.hashHigh = hashHigh;
}

UncompressedFileStreamDiskCache::UncompressedFileStreamDiskCache(uint64_t expectedSize, const std::string& url, uint64_t hashLow,
                                                                 uint64_t hashHigh)
    : UncompressedFileStream(expectedSize)
{
    m_Item.url = url;
    m_Item.hashLow = hashLow;
    m_Item.hashHigh = hashHigh;
}
