#include "Runtime/ProceduralMaterials/SubstanceCache.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string_view>
#include <vector>

#include "Platform/Shell/BackupExclusion.h"
#include "Platform/Shell/OwnFileWrite.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Files/PathString.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/ProceduralMaterials/ProceduralMaterial.h"
#include "Runtime/ProceduralMaterials/ProceduralTexture.h"
#include "Runtime/ProceduralMaterials/SubstanceSystem.h"
#include "Runtime/Web/AssetCache/AssetCache.h"

namespace
{
// The bytes of every level a record of that size and mip count (0: the full chain) needs in the format;
// 0 when the record describes no texture.
uint64_t SubstanceCacheLevelsBytes(int width, int height, int mipCount, TextureFormat format)
{
    if (width <= 0 || height <= 0)
        return 0;
    const int fullChain = ComputeMipLevelCount(width, height, 1);
    if (mipCount < 0 || mipCount > fullChain)
        return 0;
    return TextureMipChainBytes64(width, height, format, mipCount == 0 ? fullChain : mipCount);
}

void SubstanceCacheWriteHead(uint8_t head[kSubstanceCacheHeadSize], const SubstanceTexture& record, uint32_t size)
{
    // Zeros stand in for the pixel block's address: written as it is in memory, it would disclose the
    // process's memory layout to anything that can read the cache folder (readers ignore the field).
    std::memset(head, 0, kSubstanceCacheHeadSize);
    head[8] = uint8_t(record.width);
    head[9] = uint8_t(record.width >> 8);
    head[10] = uint8_t(record.height);
    head[11] = uint8_t(record.height >> 8);
    head[12] = record.pixelFormat;
    head[13] = record.channelsOrder;
    head[14] = record.mipmapCount;
    head[15] = record.spare;
    for (int i = 0; i < 4; ++i)
        head[16 + i] = uint8_t(size >> (8 * i));
}

void SubstanceCacheForget(std::vector<std::string>& listing, const std::string& path)
{
    listing.erase(std::remove(listing.begin(), listing.end(), path), listing.end());
}

// Clears a cache file's name inside a material's folder: a file, a named pipe, a socket or a link goes
// itself (a link's target, even a folder, is left alone, and so is the place a dangling link names), a
// folder with everything in it. True when nothing stands there any more.
bool SubstanceCacheClearName(const std::string& path)
{
    FileEntry entry(path);
    if (!entry.HasOwner())
        return false;
    const bool link = entry.m_Owner->IsSymbolicLink(entry);
    if (!link && !entry.Exists())
        return true;
    return GetFileSystem().DeleteEntry(entry, true);
}
} // namespace

std::string SubstanceCacheFolderName(const Hash128& hash)
{
    std::string name;
    for (uint8_t byte : hash.bytes)
        name += std::to_string(unsigned(byte));
    return name;
}

std::string CacheFileName(uint32_t stableIdentifier)
{
    char name[24];
    std::snprintf(name, sizeof(name), "%u.cache", stableIdentifier);
    return name;
}

bool ReadCachedOutput(const std::string& path, const ProceduralTexture& texture, SubstanceTexture& record)
{
    std::memset(&record, 0, sizeof(record));
    FileAccessor file;
    // Only a regular file opens; a pipe, a device or a folder at the name is refused unopened.
    if (!file.Open(path.c_str(), kFileRead))
        return false;
    // The size of what was opened, not of what the path names by now; what follows the block is never read.
    const uint64_t fileSize = file.Size();
    if (fileSize < kSubstanceCacheHeadSize)
        return false;
    uint8_t head[kSubstanceCacheHeadSize];
    uint64_t got = 0;
    if (!file.Read(kSubstanceCacheHeadSize, head, &got) || got != kSubstanceCacheHeadSize)
        return false;
    SubstanceTexture stored;
    std::memset(&stored, 0, sizeof(stored));
    stored.width = uint16_t(head[8] | head[9] << 8);
    stored.height = uint16_t(head[10] | head[11] << 8);
    stored.pixelFormat = head[12];
    stored.channelsOrder = head[13];
    stored.mipmapCount = head[14];
    stored.spare = head[15];
    const int32_t size = int32_t(uint32_t(head[16]) | uint32_t(head[17]) << 8 | uint32_t(head[18]) << 16 | uint32_t(head[19]) << 24);
    // Every check against the file comes before the pixel block is allocated; the block is then at most
    // kSubstanceCacheMaxBlock bytes, as the file is.
    if (size < 0 || uint64_t(size) > fileSize - kSubstanceCacheHeadSize)
        return false;
    // The upload reads every level the record names from the block: a block shorter than that would be
    // read past its end, and a record of width or height 0 or more levels than the chain names no texture
    // to upload. A longer block holds its levels first and is read as it stands.
    const uint64_t needed = SubstanceCacheLevelsBytes(stored.width, stored.height, stored.mipmapCount, texture.GetFormatCode());
    if (needed == 0 || needed > uint64_t(size))
        return false;
    void* block = SubstanceSystem::OnMalloc(size_t(size), 16);
    if (block == nullptr)
        return false;
    got = 0;
    if (!file.Read(uint64_t(size), block, &got) || got != uint64_t(size))
    {
        SubstanceSystem::OnFree(block);
        return false;
    }
    stored.buffer = block;
    record = stored;
    return true;
}

SubstanceCacheWrite WriteCachedOutput(const std::string& path, const ProceduralTexture& texture, const SubstanceTexture& record)
{
    const uint64_t size = SubstanceCacheLevelsBytes(record.width, record.height, record.mipmapCount, texture.GetFormatCode());
    if (size == 0 || size > uint64_t(kSubstanceCacheMaxBlock) || record.buffer == nullptr)
        return SubstanceCacheWrite::kFailed;
    if (!GetAssetCacheManager().GetCurrentCache().MakeRoom(int64_t(size + kSubstanceCacheHeadSize)))
        return SubstanceCacheWrite::kNoSpace;
    // The rename below replaces a link, a pipe or a socket at the name (a link itself, never what it
    // names), but not a folder: one there goes first, with what it holds.
    FileEntry existing(path);
    if (existing.HasOwner() && !existing.m_Owner->IsSymbolicLink(existing) && existing.IsDirectory() && !SubstanceCacheClearName(path))
        return SubstanceCacheWrite::kFailed;
    uint8_t head[kSubstanceCacheHeadSize];
    SubstanceCacheWriteHead(head, record, uint32_t(size));
    // The head and the block go as they are, never gathered into one buffer (the block may be 2 GiB),
    // to a temporary beside the name that is renamed over it: a killed write leaves no short file at
    // the name. Only the file is synced: a cache file whose name a power cut loses is generated again.
    OwnFileWriteOptions options;
    options.target = OwnFileWriteTarget::kName;
    options.sync = OwnFileSync::kFile;
    const std::vector<std::string_view> pieces = {
        std::string_view(reinterpret_cast<const char*>(head), kSubstanceCacheHeadSize),
        std::string_view(static_cast<const char*>(record.buffer), size_t(size)),
    };
    const OwnFileWriteResult written = WriteOwnFile(path, pieces, options);
    if (written.outcome != OwnFileWrite::kWritten)
        return SubstanceCacheWrite::kFailed;
    TellOwnFileNotKept(written);
    SetExcludeFromBackup(path.c_str(), true);
    return SubstanceCacheWrite::kWritten;
}

std::string ProceduralMaterial::GetCacheFolder() const
{
    return GetAssetCacheManager().GetCurrentCache().GetPath(SubstanceCacheFolderName(m_Hash), true);
}

bool ProceduralMaterial::LoadCachedOutputs(std::set<uint32_t>& fromCache)
{
    if ((m_LoadingBehavior != kProceduralLoadCache && m_LoadingBehavior != kProceduralLoadDoNothingAndCache) ||
        (m_Flags & kProceduralChangedWhileCached) != 0)
        return false;
    const std::string folder = GetCacheFolder();
    if (folder.empty())
        return false;
    std::vector<std::string> listing;
    // A listing that cannot be read counts as empty.
    if (!ReadCacheEntryInfo(folder, nullptr, &listing))
        listing.clear();
    if (listing.empty())
        return false;
    SubstanceOutputMap read;
    bool all = true;
    for (ProceduralTexture* texture : resolvedTextures)
    {
        if (texture == nullptr)
            continue;
        const std::string path = JoinPath(folder, CacheFileName(texture->GetStableIdentifier()));
        SubstanceTexture record;
        if (ReadCachedOutput(path, *texture, record))
        {
            SubstanceTexture& entry = read[texture];
            if (entry.buffer != nullptr)
                SubstanceSystem::OnFree(entry.buffer);
            entry = record;
            fromCache.insert(texture->GetStableIdentifier());
            continue;
        }
        SubstanceCacheClearName(path);
        SubstanceCacheForget(listing, path);
        all = false;
    }
    SubstanceSystem* system = GetSubstanceSystem();
    bool taken = false;
    if (system != nullptr)
    {
        Mutex::AutoLock lock(system->currentJobLock);
        taken = system->currentJob != nullptr && system->currentJob->material == this && system->SetCurrentJobOutputs(read);
    }
    if (!taken)
    {
        // No job to take them: nothing came from the cache.
        for (auto& output : read)
            SubstanceSystem::OnFree(output.second.buffer);
        fromCache.clear();
        all = false;
    }
    if (listing.empty())
    {
        DeletePath(folder);
        return false;
    }
    const int64_t now = AssetCacheNow();
    WriteCacheEntryInfo(folder, listing, now);
    GetAssetCacheManager().GetCurrentCache().Touch(folder, now);
    return all;
}

void ProceduralMaterial::StoreCachedOutputs(const SubstanceOutputMap& outputs, const std::set<uint32_t>& fromCache)
{
    if ((m_LoadingBehavior != kProceduralLoadCache && m_LoadingBehavior != kProceduralLoadDoNothingAndCache) ||
        (m_Flags & (kProceduralCached | kProceduralChangedWhileCached)) != 0)
        return;
    const std::string folder = GetCacheFolder();
    if (folder.empty())
        return;
    std::vector<std::string> listing;
    if (!ReadCacheEntryInfo(folder, nullptr, &listing))
        listing.clear();
    for (const auto& output : outputs)
    {
        const uint32_t stable = output.first->GetStableIdentifier();
        if (fromCache.count(stable) != 0)
            continue;
        const std::string path = JoinPath(folder, CacheFileName(stable));
        switch (WriteCachedOutput(path, *output.first, output.second))
        {
            case SubstanceCacheWrite::kWritten:
                if (std::find(listing.begin(), listing.end(), path) == listing.end())
                    listing.push_back(path);
                break;
            case SubstanceCacheWrite::kFailed:
                SubstanceCacheClearName(path);
                SubstanceCacheForget(listing, path);
                break;
            case SubstanceCacheWrite::kNoSpace:
                break;
        }
    }
    if (listing.empty())
    {
        DeletePath(folder);
        return;
    }
    WriteCacheEntryInfo(folder, listing, AssetCacheNow());
    AddFlags(kProceduralCached);
}
