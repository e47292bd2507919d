#include "Runtime/Web/AssetCache/CachedDownload.h"

#include <atomic>

#include "Platform/Shell/OwnFileNames.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/PathString.h"
#include "Runtime/Web/AssetCache/AssetCache.h"
#include "Runtime/Web/FileStream.h"
#include "Runtime/Web/WWW.h"
#include "Runtime/Web/WebStreamJob.h"

namespace
{
// The files of a cached item, as a stream that is already complete.
class CachedFolderStream final : public FileStream
{
public:
    explicit CachedFolderStream(const CachedDownload& item)
    {
        for (const std::string& name : item.names)
        {
            AddFile(name, 0, 0);
            m_Files.back().fullPath = JoinPath(item.folder, name);
        }
    }
    bool ProcessData(const uint8_t*, size_t) override { return false; }
    bool Finish() override { return true; }
    int GetStorageKind() const override { return 1; }
    uint64_t GetTotalSize() const override { return 0; }
    uint64_t GetProcessedSize() const override { return 0; }
};

// A job with nothing left to do: the cached item's files.
class CachedStreamJob final : public WebStreamJob
{
public:
    explicit CachedStreamJob(const CachedDownload& item) : m_Stream(item) {}
    void AddReference() override { m_References.fetch_add(1); }
    void Release() override
    {
        if (m_References.fetch_sub(1) == 1)
            delete this;
    }
    void Feed(const uint8_t*, size_t, bool) override {}
    bool IsDone() const override { return true; }
    bool HasFailed() const override { return false; }
    std::string GetError() const override { return std::string(); }
    bool HasCacheName() const override { return true; }
    void SetThreadPriority(int) override {}
    const WebStreamHeader* GetParsedHeader() const override { return nullptr; }
    void WaitAndIntegrate() override {}
    const FileStream* GetFileStream() const override { return &m_Stream; }

private:
    ~CachedStreamJob() override = default;
    std::atomic<int> m_References{1};
    CachedFolderStream m_Stream;
};

class CachedWWW final : public WWW
{
public:
    CachedWWW(const std::string& url, const CachedDownload& item, uint64_t hashLow, uint64_t hashHigh)
        : WWW(true, hashLow, hashHigh, 0), m_Url(url), m_Folder(item.folder), m_Job(new CachedStreamJob(item))
    {
        AssetCache& cache = GetAssetCacheManager().GetCurrentCache();
        cache.Touch(m_Folder, AssetCacheNow());
        cache.RetainFolder(m_Folder);
    }

    const uint8_t* GetData() override { return nullptr; }
    const uint8_t* GetPartialData() override { return nullptr; }
    int64_t GetSize() override { return 0; }
    int64_t GetPartialSize() override { return 0; }
    double GetETA() override { return 0.0; }
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    void Cancel() override {}
    float GetProgress() override { return 1.0f; }
    float GetUploadProgress() override { return 1.0f; }
    std::string GetUrl() override { return m_Url; }
    bool IsDataComplete() override { return true; }
    void WaitForStream() override {}
    int GetRequestKind() override { return 2; }
    WebStreamJob* GetStreamJob() override { return m_Job; }
    bool IsCached() override { return true; }
    bool IsTransferDone() override { return true; }

protected:
    ~CachedWWW() override
    {
        GetAssetCacheManager().GetCurrentCache().ReleaseFolder(m_Folder);
        m_Job->Release();
    }

private:
    std::string m_Url;
    std::string m_Folder;
    CachedStreamJob* m_Job;
};
} // namespace

bool FindCachedDownload(const std::string& url, uint64_t hashLow, uint64_t hashHigh, CachedDownload& found)
{
    if (GetAssetCacheBaseFolder().empty())
        return false;
    AssetCache& cache = GetAssetCacheManager().GetCurrentCache();
    const std::string folder = cache.GetPath(MakeCacheFolderName(url, hashLow, hashHigh), false);
    if (!cache.IsInside(folder) || !DirectoryExists(folder) || FileExists(JoinPath(folder, "__lock")))
        return false;
    std::vector<std::string> names;
    std::string storedUrl;
    if (!ReadCacheEntryInfo(folder, nullptr, &names, &storedUrl) || storedUrl != url)
        return false;
    // A file named like a killed write's temporary is none of an item's files (the index may remove it).
    for (const std::string& name : names)
        if (name.empty() || !AssetCacheNameIsPlain(name) || IsOwnTemporaryName(LastPathComponent(name)) ||
            !FileExists(JoinPath(folder, name)))
            return false;
    found.folder = folder;
    found.names = std::move(names);
    return true;
}

WWW* OpenCachedWWW(const std::string& url, uint64_t hashLow, uint64_t hashHigh)
{
    CachedDownload item;
    if (!FindCachedDownload(url, hashLow, hashHigh, item))
        return nullptr;
    return new CachedWWW(url, item, hashLow, hashHigh);
}
