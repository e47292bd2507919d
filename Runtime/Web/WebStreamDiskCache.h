#pragma once
#include <cstdint>
#include <string>

#include "Runtime/Web/CompressedFileStream.h"
#include "Runtime/Web/UncompressedFileStream.h"

class FileStream;
class WebStreamFolderWriter;

// What the two disk-cached streams share: the working folder they write into, and the move of the
// finished folder into the asset cache under the download's folder name.
struct WebStreamDiskCacheItem
{
    std::string url;
    uint64_t hashLow = 0, hashHigh = 0;
    std::string finalFolder;

    // The working folder; empty (with the stream's error set) when the cache cannot take the item.
    std::string PrepareFolder(FileStream& stream, uint64_t expectedSize);
    // Writes the item's "__info", moves the folder into place and indexes it.
    bool FinalizeFiles(FileStream& stream, WebStreamFolderWriter& writer);
};

class CompressedFileStreamDiskCache final : public CompressedFileStreamMemory
{
public:
    CompressedFileStreamDiskCache(const std::string& url, uint64_t hashLow, uint64_t hashHigh);
    int GetStorageKind() const override { return 1; }
    const std::string& GetCachedFolder() const { return m_Item.finalFolder; }

protected:
    std::string PrepareFolder() override { return m_Item.PrepareFolder(*this, GetTotalSize()); }
    bool FinalizeFiles() override { return m_Item.FinalizeFiles(*this, m_Writer); }

private:
    WebStreamDiskCacheItem m_Item;
};

class UncompressedFileStreamDiskCache final : public UncompressedFileStream
{
public:
    UncompressedFileStreamDiskCache(uint64_t expectedSize, const std::string& url, uint64_t hashLow, uint64_t hashHigh);
    int GetStorageKind() const override { return 3; }
    const std::string& GetCachedFolder() const { return m_Item.finalFolder; }

protected:
    std::string PrepareFolder() override { return m_Item.PrepareFolder(*this, GetTotalSize()); }
    bool FinalizeFiles() override { return m_Item.FinalizeFiles(*this, m_Writer); }
    // Files on disk are written where they stand.
    bool CreateMemoryFile(const std::string&, uint64_t) override { return true; }

private:
    WebStreamDiskCacheItem m_Item;
};
