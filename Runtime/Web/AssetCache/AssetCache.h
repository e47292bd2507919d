#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Files/File.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"

// One cached item as the index knows it.
struct AssetCacheEntry
{
    std::string folder;
    int64_t size = 0;
    int32_t version = 0; // the number after the last '@' of the folder's name
    int64_t lastUse = 0; // seconds since 1970; 0 when its "__info" gave none
};

// A folder being written: holds its "__lock" file open until it goes, then deletes it. The lock file
// is made in the folder itself: a link or anything else at its name goes first (OpenFolderLockFile).
class AssetCacheLock
{
public:
    explicit AssetCacheLock(const std::string& folder);
    ~AssetCacheLock();
    AssetCacheLock(const AssetCacheLock&) = delete;
    AssetCacheLock& operator=(const AssetCacheLock&) = delete;
    const std::string& GetFolder() const { return m_Folder; }
    bool IsHeld() const { return m_LockFile.IsOpen(); }
    std::vector<std::string> names;

private:
    std::string m_Folder;
    File m_LockFile;
};

// One cache folder of downloaded items, each item a folder with its files and an "__info" file
// (its files and its last use). A thread "ReadCacheIndex" indexes the items when the cache is
// selected, deleting those unused for the expiry period; the index, oldest use first, tells
// MakeRoom what to delete. Nothing outside the cache's own folder is ever deleted, and neither are
// folders being written ("__lock") or in use.
//
// Thread rule: the index lock guards the used bytes, the index and the in-use set; the index
// thread, the main thread and the web-stream threads all come through it.
class AssetCache
{
public:
    static constexpr int64_t kDefaultExpiryPeriod = 12960000; // 150 days, in seconds
    static constexpr int64_t kUnlimited = INT64_MAX;

    AssetCache();
    // Stops and joins the index thread.
    ~AssetCache();
    AssetCache(const AssetCache&) = delete;
    AssetCache& operator=(const AssetCache&) = delete;

    // Sets the name, reads the cache's "__info" and starts the index thread.
    void StartIndex(const std::string& name);
    // Waits for the index thread to end (tests and shutdown).
    void WaitForIndex();
    bool IsIndexComplete() const { return m_IndexComplete.load(std::memory_order_acquire); }

    // The base joined with the cache's name and the given name; with create, the folders are made
    // and the empty text is returned when that fails.
    std::string GetPath(const std::string& name, bool create) const;
    const std::string& GetName() const { return m_Name; }

    void SetMaximumBytes(int64_t bytes) { m_MaximumBytes = m_SecondMaximum = bytes; }
    int64_t GetMaximumBytes() const { return m_MaximumBytes; }
    int64_t GetUsedBytes() const;
    int64_t GetFreeBytes() const { return m_MaximumBytes - GetUsedBytes(); }
    int64_t GetExpiryTime() const { return m_ExpiryTime; }
    int64_t GetExpiryPeriod() const { return m_ExpiryPeriod; }

    // Indexes a finished item; an item unused for the expiry period, or whose "__info" cannot be
    // read, is deleted instead.
    void AddEntry(const std::string& folder, int64_t size);
    // Records a new last use of the item in the index and in its "__info".
    void Touch(const std::string& folder, int64_t time);
    // Deletes the least recently used items until bytes are free; true when they are.
    bool MakeRoom(int64_t bytes);
    // Folders in use are never deleted.
    void RetainFolder(const std::string& folder);
    void ReleaseFolder(const std::string& folder);
    // The index, oldest use first.
    std::vector<AssetCacheEntry> GetEntries() const;

    // Writes the cache's "__info" (when its folder exists); renew moves the expiry on.
    void WriteCacheInfo(bool renew);

    // Whether the path lies inside this cache's folder (never the folder itself).
    bool IsInside(const std::string& path) const;

private:
    static void* IndexThreadMain(void* self);
    void BuildIndex();
    bool DeleteItem(const std::string& folder);
    bool IsDeletable(const std::string& folder) const; // under the index lock

    friend class AssetCacheManager;
    std::string m_Name;
    int64_t m_ExpiryTime = 0;
    int64_t m_UsedBytes = 0;
    int64_t m_MaximumBytes = kUnlimited;
    int64_t m_SecondMaximum = kUnlimited;
    int64_t m_ExpiryPeriod = kDefaultExpiryPeriod;
    Thread m_IndexThread;
    mutable Mutex m_IndexLock;
    std::atomic<bool> m_IndexComplete{true};
    std::multimap<int64_t, AssetCacheEntry> m_Index;
    std::set<std::string> m_InUse;
};

class AssetCacheManager
{
public:
    static constexpr const char* kSharedCacheName = "Shared";

    // Destroys the current cache and selects a new one.
    void SetCurrentCache(const std::string& name, int64_t maximumBytes);
    AssetCache& GetCurrentCache() { return *m_Current; }
    bool IsReady() const { return m_Ready; }
    ~AssetCacheManager();

private:
    friend AssetCacheManager& GetAssetCacheManager();
    void Initialize();
    AssetCache* m_Current = nullptr;
    bool m_Ready = false;
};

// Created and initialised on first use, with the one cache "Shared" without a size limit.
AssetCacheManager& GetAssetCacheManager();
// Destroys the manager (tests; shutdown): the next use makes a new one.
void DestroyAssetCacheManager();

// The folder all caches live in: the library folder's "QuarnCache" (empty when there is no library
// folder). A test may point it elsewhere before the manager's first use.
std::string GetAssetCacheBaseFolder();
void SetAssetCacheBaseFolder(const std::string& folder);

// The 40 lower-case hexadecimal digits of the SHA-1 of the URL's last path component (cut at its
// first '?'), followed, when the hash is not all zeros, by the hash's 16 bytes in hexadecimal.
std::string MakeCacheFolderName(const std::string& url, uint64_t hashLow, uint64_t hashHigh);
// A new folder base/"Temp"/<uuid> with its parents, the uuid's 32 lower-case hexadecimal digits; empty
// on failure.
std::string NewCacheTempFolder();
// Whether a name in Temp is one NewCacheTempFolder gives: the only entries a start clears there.
bool IsCacheTempFolderName(const std::string& name);
// Moves the finished folder into place; the target's parent must exist.
bool MoveIntoCache(const std::string& from, const std::string& to);
// Reads folder/"__info": true when valid, with the last use, the file names and the download's URL
// (empty when the file names none) as wanted.
bool ReadCacheEntryInfo(const std::string& folder, int64_t* lastUse, std::vector<std::string>* names, std::string* url = nullptr);
// Writes folder/"__info"; the bytes written, 0 on failure. The URL goes on a line after the names.
uint64_t WriteCacheEntryInfo(const std::string& folder, const std::vector<std::string>& names, int64_t time,
                             const std::string& url = std::string());
// Total size of the files below the folder; 0 for what is not a folder, a link to one included. Links
// are never followed (one counts no bytes), and the temporaries killed writes left (IsOwnTemporaryName)
// are not counted: those whose writer is gone are removed. stopped, when given, is asked at every entry;
// once it says so the walk ends and the size is the part counted by then.
int64_t CacheFolderSize(const std::string& folder, const std::function<bool()>& stopped = nullptr);
// A relative name without ".." components (an item's file name).
bool AssetCacheNameIsPlain(const std::string& name);
// Seconds since 1970 by the system clock.
int64_t AssetCacheNow();
