#include "Runtime/Web/AssetCache/AssetCache.h"

#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <vector>
#include <uuid/uuid.h>

#include "Platform/Shell/ShellPaths.h"
#include "Platform/Shell/OwnFileNames.h"
#include "Platform/Shell/OwnFileTemporaries.h"
#include "Platform/Shell/OwnFileWrite.h"
#include "Runtime/Core/StartupTable.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Files/PathString.h"

namespace
{
const char* const kAssetCacheInfoName = "__info";
const char* const kAssetCacheLockName = "__lock";
const char* const kAssetCacheUrlPrefix = "url=";
// The most an "__info" file may hold, far above what the cache writes (a record of a few numbers, or
// an item's list of file names and its URL): one of more is not read, and an item whose list would
// come to more is not recorded.
constexpr uint64_t kAssetCacheInfoMaxBytes = uint64_t(4) << 20;

std::string g_AssetCacheBaseFolder;
bool g_AssetCacheBaseFolderSet = false;
// Made on first use, which may be on a loader, web-stream or procedural worker thread as well as the
// main thread: creation is under a lock, and a made manager is published with a release store.
std::atomic<AssetCacheManager*> g_AssetCacheManager{nullptr};
std::mutex g_AssetCacheManagerMutex;

// SHA-1 of a text, as 20 bytes.
void AssetCacheSha1(const std::string& text, uint8_t digest[20])
{
    uint32_t h[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
    std::string message = text;
    const uint64_t bits = uint64_t(text.size()) * 8;
    message.push_back(static_cast<char>(0x80));
    while (message.size() % 64 != 56)
        message.push_back('\0');
    for (int shift = 56; shift >= 0; shift -= 8)
        message.push_back(static_cast<char>(bits >> shift));
    auto rotate = [](uint32_t value, int count) { return (value << count) | (value >> (32 - count)); };
    for (size_t block = 0; block < message.size(); block += 64)
    {
        uint32_t w[80];
        for (int i = 0; i < 16; ++i)
        {
            const auto* p = reinterpret_cast<const uint8_t*>(message.data() + block + 4 * i);
            w[i] = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
        }
        for (int i = 16; i < 80; ++i)
            w[i] = rotate(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
        uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
        for (int i = 0; i < 80; ++i)
        {
            uint32_t f, k;
            if (i < 20)
                f = (b & c) | (~b & d), k = 0x5A827999u;
            else if (i < 40)
                f = b ^ c ^ d, k = 0x6ED9EBA1u;
            else if (i < 60)
                f = (b & c) | (b & d) | (c & d), k = 0x8F1BBCDCu;
            else
                f = b ^ c ^ d, k = 0xCA62C1D6u;
            const uint32_t next = rotate(a, 5) + f + e + k + w[i];
            e = d;
            d = c;
            c = rotate(b, 30);
            b = a;
            a = next;
        }
        h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e;
    }
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 4; ++j)
            digest[4 * i + j] = static_cast<uint8_t>(h[i] >> (24 - 8 * j));
}

std::vector<std::string> AssetCacheLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size())
    {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// A whole line as a signed 64-bit decimal number. The times in the records are seconds since 1970:
// read as signed 32-bit numbers they would wrap in 2038, and every item would then look expired, or
// never used, and be deleted with its files.
bool AssetCacheParseNumber(const std::string& line, int64_t& value)
{
    if (line.empty() || line.size() > 20)
        return false;
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(line.c_str(), &end, 10);
    if (errno != 0 || end != line.c_str() + line.size())
        return false;
    value = parsed;
    return true;
}

// A record is the cache's own file: it goes whole to a temporary beside the name and is renamed over
// it, so whatever stood there (a link to a user's file, a pipe, a socket) is replaced, never written
// through, and a kill leaves the old record or the new one whole. Only the file is synced: a record
// whose name a power cut loses reads as missing, and the cache makes it again (the expiry from then
// on; an item that cannot say when it was used is kept as never used, goes first when room is made,
// and a download of it fetches it anew).
bool AssetCacheWriteText(const std::string& path, const std::string& text)
{
    OwnFileWriteOptions options;
    options.target = OwnFileWriteTarget::kName;
    options.sync = OwnFileSync::kFile;
    OwnFileWriteResult result = WriteOwnFile(path, text, options);
    // A folder at the name takes no rename: it is no record of the cache's, so it goes with what it
    // holds and the record is written in its place.
    if (result.outcome != OwnFileWrite::kWritten && DirectoryExists(path) && DeleteIfExists(path, true))
        result = WriteOwnFile(path, text, options);
    if (result.outcome != OwnFileWrite::kWritten)
        return false;
    TellOwnFileNotKept(result);
    ChangeFileFlags(path, 10, 10);
    return true;
}

// A folder stands at the path itself: not a link, whatever it leads to.
bool AssetCacheIsFolderItself(const std::string& path)
{
    FileEntry entry(path);
    return entry.HasOwner() && !entry.m_Owner->IsSymbolicLink(entry) && entry.IsDirectory();
}

// No path component of the folder steps out of where it stands.
bool AssetCachePathIsPlain(const std::string& path)
{
    size_t at = 0;
    while (at <= path.size())
    {
        size_t end = path.find('/', at);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(at, end - at);
        if (part == "..")
            return false;
        at = end + 1;
    }
    return true;
}
} // namespace

bool AssetCacheNameIsPlain(const std::string& name) { return !name.empty() && name[0] != '/' && AssetCachePathIsPlain(name); }

int64_t AssetCacheNow() { return static_cast<int64_t>(std::time(nullptr)); }

std::string GetAssetCacheBaseFolder()
{
    if (g_AssetCacheBaseFolderSet)
        return g_AssetCacheBaseFolder;
    const char* library = LibraryDirectory();
    if (library == nullptr || *library == '\0')
        return std::string();
    return JoinPath(library, "QuarnCache");
}

void SetAssetCacheBaseFolder(const std::string& folder)
{
    g_AssetCacheBaseFolder = folder;
    g_AssetCacheBaseFolderSet = true;
}

std::string MakeCacheFolderName(const std::string& url, uint64_t hashLow, uint64_t hashHigh)
{
    std::string text = LastPathComponent(url);
    const size_t query = text.find('?');
    if (query != std::string::npos)
        text.resize(query);
    if (hashLow != 0 || hashHigh != 0)
    {
        uint8_t bytes[16];
        std::memcpy(bytes, &hashLow, 8);
        std::memcpy(bytes + 8, &hashHigh, 8);
        char digits[3];
        for (uint8_t byte : bytes)
        {
            std::snprintf(digits, sizeof digits, "%02x", byte);
            text += digits;
        }
    }
    uint8_t digest[20];
    AssetCacheSha1(text, digest);
    std::string name;
    char digits[3];
    for (uint8_t byte : digest)
    {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        name += digits;
    }
    return name;
}

bool IsCacheTempFolderName(const std::string& name)
{
    if (name.size() != 32)
        return false;
    for (char c : name)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

std::string NewCacheTempFolder()
{
    const std::string base = GetAssetCacheBaseFolder();
    if (base.empty())
        return std::string();
    uuid_t uuid;
    uuid_generate(uuid);
    char name[33];
    for (int i = 0; i < 16; ++i)
        std::snprintf(name + 2 * i, 3, "%02x", uuid[i]);
    const std::string folder = JoinPath(JoinPath(base, "Temp"), name);
    return CreateDirectoryAndParents(folder) ? folder : std::string();
}

bool MoveIntoCache(const std::string& from, const std::string& to)
{
    if (!MoveFileOrDirectory(from, to))
        return false;
    ChangeFileFlags(to, 1, 0);
    return true;
}

bool ReadCacheEntryInfo(const std::string& folder, int64_t* lastUse, std::vector<std::string>* names, std::string* url)
{
    std::string text;
    if (!ReadStringFromFile(text, JoinPath(folder, kAssetCacheInfoName), kAssetCacheInfoMaxBytes))
        return false;
    const std::vector<std::string> lines = AssetCacheLines(text);
    int64_t layout = 0, time = 0, count = 0;
    if (lines.size() < 3 || !AssetCacheParseNumber(lines[0], layout) || layout >= 0 || !AssetCacheParseNumber(lines[1], time))
        return false;
    // The list of names is looked at only by those who want it: the time alone needs the count line
    // to be there, nothing more.
    const bool listWanted = names != nullptr || url != nullptr;
    if (listWanted && (!AssetCacheParseNumber(lines[2], count) || count < 0 || lines.size() < 4 ||
                       static_cast<uint64_t>(count) > lines.size() - 3))
        return false;
    if (lastUse != nullptr)
        *lastUse = time;
    if (names != nullptr)
        names->assign(lines.begin() + 3, lines.begin() + 3 + count);
    if (url != nullptr)
    {
        url->clear();
        const size_t after = static_cast<size_t>(3 + count);
        if (after < lines.size() && lines[after].rfind(kAssetCacheUrlPrefix, 0) == 0)
            *url = lines[after].substr(std::strlen(kAssetCacheUrlPrefix));
    }
    return true;
}

uint64_t WriteCacheEntryInfo(const std::string& folder, const std::vector<std::string>& names, int64_t time, const std::string& url)
{
    std::string text = "-1\n" + std::to_string(time) + "\n" + std::to_string(names.size()) + "\n";
    for (const std::string& name : names)
    {
        if (name.find('\n') != std::string::npos)
            return 0;
        text += name + "\n";
    }
    // A URL that would break the line layout is left out: the item then never matches a download.
    if (!url.empty() && url.find('\n') == std::string::npos && url.find('\r') == std::string::npos)
        text += kAssetCacheUrlPrefix + url + "\n";
    if (text.size() > kAssetCacheInfoMaxBytes)
        return 0;
    return AssetCacheWriteText(JoinPath(folder, kAssetCacheInfoName), text) ? text.size() : 0;
}

int64_t CacheFolderSize(const std::string& folder, const std::function<bool()>& stopped)
{
    int64_t size = 0;
    // Folders still to list; a link is never one of them, so a link back up the tree cannot make the
    // walk loop and a link to a folder elsewhere is not counted.
    std::vector<std::string> pending;
    if (!AssetCacheIsFolderItself(folder))
        return 0;
    pending.push_back(folder);
    while (!pending.empty())
    {
        const std::string at = std::move(pending.back());
        pending.pop_back();
        std::set<std::string> children;
        GetFolderContents(at, children);
        bool temporaries = false;
        for (const std::string& child : children)
        {
            if (stopped && stopped())
                return size;
            // What a killed write left is none of the item's files; those of writers gone are removed
            // below, where one was seen.
            if (IsOwnTemporaryName(LastPathComponent(child)))
            {
                temporaries = true;
                continue;
            }
            FileEntry entry(child);
            // A link counts as itself, which holds no bytes of the item's.
            if (!entry.HasOwner() || entry.m_Owner->IsSymbolicLink(entry))
                continue;
            if (entry.IsDirectory())
                pending.push_back(child);
            else
                size += static_cast<int64_t>(entry.Size());
        }
        if (temporaries)
            RemoveStaleOwnTemporariesIn(at);
    }
    return size;
}

AssetCacheLock::AssetCacheLock(const std::string& folder) : m_Folder(folder)
{
    OpenFolderLockFile(m_LockFile, JoinPath(folder, kAssetCacheLockName));
}

AssetCacheLock::~AssetCacheLock()
{
    if (m_LockFile.IsOpen())
    {
        m_LockFile.Close();
        DeleteIfExists(JoinPath(m_Folder, kAssetCacheLockName), false);
    }
}

AssetCache::AssetCache() { m_IndexThread.SetName("ReadCacheIndex"); }

AssetCache::~AssetCache()
{
    m_IndexComplete.store(true, std::memory_order_release);
    m_IndexThread.Join(true);
}

std::string AssetCache::GetPath(const std::string& name, bool create) const
{
    std::string path = JoinPath(GetAssetCacheBaseFolder(), m_Name);
    if (!name.empty())
        path = JoinPath(path, name);
    if (create && !CreateDirectoryAndParents(path))
        return std::string();
    return path;
}

bool AssetCache::IsInside(const std::string& path) const
{
    const std::string root = GetPath(std::string(), false);
    if (root.empty() || m_Name.empty() || GetAssetCacheBaseFolder().empty())
        return false;
    return path.size() > root.size() + 1 && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/' &&
           AssetCachePathIsPlain(path.substr(root.size() + 1));
}

int64_t AssetCache::GetUsedBytes() const
{
    Mutex::AutoLock lock(m_IndexLock);
    return m_UsedBytes;
}

void AssetCache::StartIndex(const std::string& name)
{
    m_Name = name;
    m_ExpiryTime = AssetCacheNow() + m_ExpiryPeriod;
    std::string text;
    if (ReadStringFromFile(text, GetPath(kAssetCacheInfoName, false), kAssetCacheInfoMaxBytes))
    {
        const std::vector<std::string> lines = AssetCacheLines(text);
        int64_t expiry = 0;
        // One that cannot be read counts as missing.
        if (!lines.empty() && AssetCacheParseNumber(lines[0], expiry))
            m_ExpiryTime = expiry;
    }
    m_IndexComplete.store(false, std::memory_order_release);
    {
        Mutex::AutoLock lock(m_IndexLock);
        m_UsedBytes = 0;
        m_Index.clear();
    }
    m_IndexThread.StartThread(&AssetCache::IndexThreadMain, this);
}

void AssetCache::WaitForIndex() { m_IndexThread.Join(false); }

void* AssetCache::IndexThreadMain(void* self)
{
    static_cast<AssetCache*>(self)->BuildIndex();
    return nullptr;
}

void AssetCache::BuildIndex()
{
    const std::string root = GetPath(std::string(), false);
    std::set<std::string> children;
    GetFolderContents(root, children);
    // Asked inside the walk of an item too, so that the cache's destruction ends promptly however
    // large the tree.
    const std::function<bool()> stopped = [this] { return IsIndexComplete() || m_IndexThread.IsQuitSignaled(); };
    bool temporaries = false;
    for (const std::string& child : children)
    {
        if (stopped())
            break;
        // A temporary of the cache's record left by a killed write is no item.
        if (IsOwnTemporaryName(LastPathComponent(child)))
        {
            temporaries = true;
            continue;
        }
        if (!DirectoryExists(child))
            continue;
        // A folder at the name of the cache's own record is no item: it goes, and the record is
        // written in its place below.
        if (LastPathComponent(child) == kAssetCacheInfoName)
        {
            Mutex::AutoLock lock(m_IndexLock);
            if (IsDeletable(child))
                DeleteItem(child);
            continue;
        }
        const int64_t size = CacheFolderSize(child, stopped);
        // Cut short: the size is not the item's.
        if (stopped())
            break;
        AddEntry(child, size);
    }
    if (temporaries)
        RemoveStaleOwnTemporariesIn(root);
    Mutex::AutoLock lock(m_IndexLock);
    WriteCacheInfo(false);
    m_IndexComplete.store(true, std::memory_order_release);
}

void AssetCache::WriteCacheInfo(bool renew)
{
    if (!DirectoryExists(GetPath(std::string(), false)))
        return;
    if (renew)
        m_ExpiryTime = AssetCacheNow() + m_ExpiryPeriod;
    Mutex::AutoLock lock(m_IndexLock);
    const int64_t oldest = m_Index.empty() ? 0 : m_Index.begin()->first;
    char text[96];
    std::snprintf(text, sizeof text, "%llu\n%d\n%llu\n", static_cast<unsigned long long>(m_ExpiryTime), 1, static_cast<unsigned long long>(oldest));
    AssetCacheWriteText(GetPath(kAssetCacheInfoName, false), text);
}

bool AssetCache::IsDeletable(const std::string& folder) const
{
    if (!IsInside(folder) || !DirectoryExists(folder) || m_InUse.count(folder) != 0)
        return false;
    // A folder being written holds its "__lock" file.
    if (FileExists(JoinPath(folder, kAssetCacheLockName)))
        return false;
    return !IsPathLocked(folder);
}

bool AssetCache::DeleteItem(const std::string& folder) { return DeletePath(folder); }

void AssetCache::AddEntry(const std::string& folder, int64_t size)
{
    int64_t lastUse = 0;
    const bool valid = ReadCacheEntryInfo(folder, &lastUse, nullptr);
    {
        Mutex::AutoLock lock(m_IndexLock);
        const bool expired = valid && lastUse > 0 && lastUse < AssetCacheNow() - m_ExpiryPeriod;
        // An item whose record cannot be read (damaged, or of a layout this reader does not know) is
        // kept: it counts as never used, so it never expires but is the first to go for room.
        if (expired && IsDeletable(folder) && DeleteItem(folder))
            return;
        // A folder written anew (a download that replaced what stood there) has one entry, of its new
        // size: a stale one left behind would later delete the new item in its place.
        for (auto it = m_Index.begin(); it != m_Index.end(); ++it)
            if (it->second.folder == folder)
            {
                m_UsedBytes -= it->second.size;
                m_Index.erase(it);
                break;
            }
        m_UsedBytes += size;
        AssetCacheEntry entry;
        entry.folder = folder;
        entry.size = size;
        const std::string last = LastPathComponent(folder);
        const size_t at = last.rfind('@');
        if (at != std::string::npos)
            entry.version = static_cast<int32_t>(std::atoi(last.c_str() + at + 1));
        entry.lastUse = valid ? lastUse : 0;
        m_Index.emplace(entry.lastUse, std::move(entry));
    }
}

void AssetCache::Touch(const std::string& folder, int64_t time)
{
    std::vector<std::string> names;
    std::string url;
    if (ReadCacheEntryInfo(folder, nullptr, &names, &url))
        WriteCacheEntryInfo(folder, names, time, url);
    Mutex::AutoLock lock(m_IndexLock);
    for (auto it = m_Index.begin(); it != m_Index.end(); ++it)
        if (it->second.folder == folder)
        {
            AssetCacheEntry entry = std::move(it->second);
            m_Index.erase(it);
            entry.lastUse = time;
            m_Index.emplace(time, std::move(entry));
            return;
        }
}

bool AssetCache::MakeRoom(int64_t bytes)
{
    Mutex::AutoLock lock(m_IndexLock);
    for (auto it = m_Index.begin(); it != m_Index.end() && m_MaximumBytes - m_UsedBytes < bytes;)
    {
        if (IsDeletable(it->second.folder) && DeleteItem(it->second.folder))
        {
            m_UsedBytes -= it->second.size;
            it = m_Index.erase(it);
        }
        else
            ++it;
    }
    return m_MaximumBytes - m_UsedBytes >= bytes;
}

void AssetCache::RetainFolder(const std::string& folder)
{
    Mutex::AutoLock lock(m_IndexLock);
    m_InUse.insert(folder);
}

void AssetCache::ReleaseFolder(const std::string& folder)
{
    Mutex::AutoLock lock(m_IndexLock);
    m_InUse.erase(folder);
}

std::vector<AssetCacheEntry> AssetCache::GetEntries() const
{
    Mutex::AutoLock lock(m_IndexLock);
    std::vector<AssetCacheEntry> entries;
    for (const auto& item : m_Index)
        entries.push_back(item.second);
    return entries;
}

void AssetCacheManager::SetCurrentCache(const std::string& name, int64_t maximumBytes)
{
    delete m_Current;
    m_Current = new AssetCache();
    const std::string base = GetAssetCacheBaseFolder();
    if (!base.empty() && DirectoryExists(JoinPath(base, name)))
        m_Current->WriteCacheInfo(true); // before the name is set: base/"__info"
    m_Current->SetMaximumBytes(maximumBytes);
    m_Current->StartIndex(name);
}

void AssetCacheManager::Initialize()
{
    SetCurrentCache(kSharedCacheName, AssetCache::kUnlimited);
    const std::string base = GetAssetCacheBaseFolder();
    // What a killed write of the base folder's record left beside it.
    if (!base.empty())
        RemoveStaleOwnTemporaries(JoinPath(base, kAssetCacheInfoName));
    // Temporary folders left by an interrupted write go, unless another writer still holds one.
    const std::string temp = base.empty() ? std::string() : JoinPath(base, "Temp");
    if (!temp.empty() && DirectoryExists(temp))
    {
        std::set<std::string> children;
        GetFolderContents(temp, children);
        for (const std::string& child : children)
        {
            // Only the folders NewCacheTempFolder makes: whatever else stands there (what a link at
            // Temp leads to holds, say) is nothing of the cache's, a file or a link of such a name too.
            const std::string lock = JoinPath(child, kAssetCacheLockName);
            if (IsCacheTempFolderName(LastPathComponent(child)) && AssetCacheIsFolderItself(child) &&
                !(FileExists(lock) && IsPathLocked(lock)) && AssetCachePathIsPlain(child))
                DeletePath(child);
        }
    }
    m_Ready = true;
}

AssetCacheManager::~AssetCacheManager() { delete m_Current; }

AssetCacheManager& GetAssetCacheManager()
{
    if (AssetCacheManager* made = g_AssetCacheManager.load(std::memory_order_acquire))
        return *made;
    std::lock_guard<std::mutex> lock(g_AssetCacheManagerMutex);
    AssetCacheManager* manager = g_AssetCacheManager.load(std::memory_order_relaxed);
    if (manager == nullptr)
    {
        manager = new AssetCacheManager();
        manager->Initialize();
        g_AssetCacheManager.store(manager, std::memory_order_release);
    }
    return *manager;
}

void DestroyAssetCacheManager()
{
    std::lock_guard<std::mutex> lock(g_AssetCacheManagerMutex);
    delete g_AssetCacheManager.exchange(nullptr, std::memory_order_acq_rel);
}

namespace
{
void AssetCacheStartup(void*) {}
// The index thread ends with the cache at shutdown.
void AssetCacheCleanup(void*) { DestroyAssetCacheManager(); }
StartupCallbackRegistrar g_AssetCacheRegistrar(&AssetCacheStartup, &AssetCacheCleanup);
} // namespace
