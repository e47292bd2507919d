/*
 * Finds, opens and parses the GI data files. A file name is derived from a hash, tried in the
 * given folder and then in the archive fallback, and the open file is read through a stream by the
 * parser for its kind. The four kit records share one template, steered by a per-kind table that
 * says which mask bit selects which block. Every parser measures sizes against what remains of the
 * stream, so the caller must pass the real file size and a stream that starts at the beginning of
 * the data.
 */
#include "Runtime/GI/GIDataFiles.h"

#include <cstring>
#include <new>

#include "Platform/GIKit/GIKitRecords.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystem.h"
#include "Runtime/Files/PathString.h"
#include "Runtime/Memory/Allocation.h"

const char* GetGIPlatformName(int platformIndex)
{
    static const char* const kNames[] = {"ref", "sse", "nil", "ps3", "wiu", "neo"};
    if (platformIndex == -1)
        return "neo";
    if (platformIndex >= 0 && platformIndex <= 5)
        return kNames[platformIndex];
    return "nil";
}

std::string GetGIDataFileName(const Hash128& hash, const std::string& extension)
{
    // The first two digits are repeated as a folder: a hash that prints as "ab12..." with
    // extension "vis" gives "ab/ab12....vis".
    const std::string hex = HashToHexString(hash);
    return hex.substr(0, 2) + "/" + hex + "." + extension;
}

namespace
{
bool DataFilesOpenOne(FileAccessor& file, const std::string& path)
{
    // A path served by a mounted handler is opened exactly as given, because it has no meaning on
    // the local disk. A path with no handler, or with the local one, is made absolute first.
    FileSystem& fileSystem = GetFileSystem();
    FileSystemHandler* handler = fileSystem.HandlerForPath(path.c_str());
    const FileSystemHandler* local = fileSystem.GetLocalFileSystem();
    const bool mounted = handler != nullptr && handler != local;
    const std::string full = mounted ? path : fileSystem.ToAbsolutePath(path.c_str());
    return file.Open(full.c_str(), kFileRead);
}
} // namespace

bool OpenGIDataFile(FileAccessor& file, const std::string& folder, const std::string& name)
{
    if (DataFilesOpenOne(file, JoinPath(folder, name)))
        return true;
    // The prefix test matches at position 0 alone. "archive:/a/GI/level0" goes up two levels to
    // "archive:/a" and is retried in "archive:/a/Lightmaps" under the same file name.
    if (folder.rfind("archive:/", 0) == 0)
    {
        const std::string fallback = JoinPath(DirectoryOfPath(DirectoryOfPath(folder)), "Lightmaps");
        if (DataFilesOpenOne(file, JoinPath(fallback, name)))
            return true;
    }
    ErrorString(FormatToString("Failed opening GI file: '%s'.\n", name.c_str()));
    return false;
}

namespace
{
// The bytes of the stream from its position to its end.
uint64_t DataFilesRemaining(const Geo::IGeoStream& stream, uint64_t streamSize)
{
    // A position that is negative or past the end counts as nothing left, which keeps the unsigned
    // subtraction from wrapping: at size 100, position 40 gives 60 and position 120 gives 0.
    const int64_t position = stream.GetPosition();
    return position >= 0 && static_cast<uint64_t>(position) <= streamSize ? streamSize - static_cast<uint64_t>(position) : 0;
}

bool DataFilesReadExact(Geo::IGeoStream& stream, void* destination, size_t bytes)
{
    return bytes == 0 || stream.Read(destination, 1, bytes) == bytes;
}

// How each block of a kind is selected: -1 always, else the mask bit.
template<class Record>
struct DataFilesKind;
template<>
struct DataFilesKind<Enlighten::InputWorkspace>
{
    // Indexed by block position in the file. With the load mask 4 (bit 2 set), block 0 is read
    // because of its -1, block 3 because its entry is 2, and the others are skipped.
    static constexpr int kBits[Enlighten::InputWorkspace::kBlockCount] = {-1, 0, 1, 2, 3, 4};
    static void Delete(Enlighten::InputWorkspace* record) { Enlighten::DeleteInputWorkspace(record); }
};
template<>
struct DataFilesKind<Enlighten::RadSystemCore>
{
    static constexpr int kBits[Enlighten::RadSystemCore::kBlockCount] = {-1, 0, 1};
    static void Delete(Enlighten::RadSystemCore* record) { Enlighten::DeleteRadSystemCore(record); }
};
template<>
struct DataFilesKind<Enlighten::RadProbeSetCore>
{
    // File order and bit order differ here: the second block answers to bit 3, the third to bit 1.
    // No block is unconditional, so a mask of 0 would give a record with a header and no data.
    static constexpr int kBits[Enlighten::RadProbeSetCore::kBlockCount] = {0, 3, 1, 2, 4};
    static void Delete(Enlighten::RadProbeSetCore* record) { Enlighten::DeleteRadProbeSetCore(record); }
};
template<>
struct DataFilesKind<Enlighten::TextureAlbedoWorkspaceMaterialData>
{
    static constexpr int kBits[Enlighten::TextureAlbedoWorkspaceMaterialData::kBlockCount] = {-1, 0};
    static void Delete(Enlighten::TextureAlbedoWorkspaceMaterialData* record) { Enlighten::DeleteTextureAlbedoWorkspaceMaterialData(record); }
};

// Reads the prefix, the header and the blocks in one pass. A failure after the record has been
// allocated clears ok and falls through to the single delete at the end; earlier failures have
// nothing to free.
template<class Record>
Record* DataFilesReadRecord(Geo::IGeoStream& stream, uint32_t mask, uint64_t streamSize)
{
    uint32_t prefix[2] = {0, 0};
    if (!DataFilesReadExact(stream, prefix, sizeof(prefix)) || prefix[0] != Enlighten::kRecordMagic || prefix[1] != Record::kVersion)
        return nullptr;
    if (DataFilesRemaining(stream, streamSize) < static_cast<uint64_t>(Record::kHeaderSize))
        return nullptr;
    Record* record = static_cast<Record*>(Geo::GeoAlloc(sizeof(Record), 16, "GI record"));
    if (record == nullptr)
        return nullptr;
    // Zeroing comes before any read, so a record abandoned halfway has null data pointers for the
    // blocks not reached, and the kind's delete can run on it.
    std::memset(static_cast<void*>(record), 0, sizeof(Record));
    record->m_Guid = Geo::GeoGuid::Invalid();
    // The header lands directly on the start of the record, so the first kHeaderSize bytes of the
    // struct must match the file's layout field for field.
    bool ok = DataFilesReadExact(stream, record, Record::kHeaderSize);
    for (int b = 0; ok && b < Record::kBlockCount; ++b)
    {
        const int bit = DataFilesKind<Record>::kBits[b];
        const bool wanted = bit < 0 || (mask & (1u << bit)) != 0;
        // The 8-byte entry of a skipped block must still be read to learn how far to move. It goes
        // into scratch, so the record keeps a zeroed entry for that block.
        Enlighten::RadDataBlock scratch;
        Enlighten::RadDataBlock& entry = wanted ? record->m_Blocks[b] : scratch;
        ok = DataFilesReadExact(stream, &entry.m_DataType, 2) && DataFilesReadExact(stream, &entry.m_Platform, 2) &&
             DataFilesReadExact(stream, &entry.m_Length, 4);
        // A negative length, or one beyond the end of the file, is not a block of this file.
        if (!ok || entry.m_Length < 0 || static_cast<uint64_t>(entry.m_Length) > DataFilesRemaining(stream, streamSize))
        {
            ok = false;
            entry.m_Length = 0;
            break;
        }
        if (!wanted)
        {
            ok = stream.SetPosition(stream.GetPosition() + entry.m_Length);
            continue;
        }
        if (entry.m_Length < 1)
            continue;
        // The pointer is stored in the record before the read, so a short read leaves the memory
        // reachable for the delete below.
        entry.m_Data = Geo::GeoAlloc(static_cast<size_t>(entry.m_Length), 16, "GI block");
        ok = entry.m_Data != nullptr && DataFilesReadExact(stream, entry.m_Data, static_cast<size_t>(entry.m_Length));
    }
    if (ok && stream.IsOk())
        return record;
    DataFilesKind<Record>::Delete(record);
    return nullptr;
}
} // namespace

Enlighten::InputWorkspace* ReadInputWorkspace(Geo::IGeoStream& stream, uint32_t mask, uint64_t streamSize)
{
    return DataFilesReadRecord<Enlighten::InputWorkspace>(stream, mask, streamSize);
}

Enlighten::RadSystemCore* ReadRadSystemCore(Geo::IGeoStream& stream, uint32_t mask, uint64_t streamSize)
{
    return DataFilesReadRecord<Enlighten::RadSystemCore>(stream, mask, streamSize);
}

Enlighten::RadProbeSetCore* ReadRadProbeSetCore(Geo::IGeoStream& stream, uint32_t mask, uint64_t streamSize)
{
    return DataFilesReadRecord<Enlighten::RadProbeSetCore>(stream, mask, streamSize);
}

Enlighten::TextureAlbedoWorkspaceMaterialData* ReadTextureAlbedoWorkspaceMaterialData(Geo::IGeoStream& stream, uint32_t mask,
                                                                                      uint64_t streamSize)
{
    return DataFilesReadRecord<Enlighten::TextureAlbedoWorkspaceMaterialData>(stream, mask, streamSize);
}

Enlighten::RadDataBlock* ReadVisibilityData(Geo::IGeoStream& stream, uint64_t streamSize)
{
    int32_t length = 0;
    if (!DataFilesReadExact(stream, &length, 4) || length < 0 || static_cast<uint64_t>(length) > DataFilesRemaining(stream, streamSize))
        return nullptr;
    auto* block = static_cast<Enlighten::RadDataBlock*>(Geo::GeoAlloc(sizeof(Enlighten::RadDataBlock), 16, "GI visibility"));
    if (block == nullptr)
        return nullptr;
    *block = Enlighten::RadDataBlock();
    block->m_Length = length;
    bool ok = true;
    if (length > 0)
    {
        block->m_Data = Geo::GeoAlloc(static_cast<size_t>(length), 16, "GI visibility");
        ok = block->m_Data != nullptr && DataFilesReadExact(stream, block->m_Data, static_cast<size_t>(length));
    }
    if (ok && stream.IsOk())
        return block;
    Enlighten::DeleteRadDataBlock(block);
    return nullptr;
}

// Resets the pointer and both sizes together, so it can be called again, as the destructor does
// after an explicit Free.
void GIChartMap::Free()
{
    if (data != nullptr)
        FreeWithLabel(data, kMemGI);
    data = nullptr;
    width = 0;
    height = 0;
}

int32_t GIChartMap::At(int32_t x, int32_t y) const
{
    if (data == nullptr || x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    // Rows are stored one after another: in a map 8 wide, texel (3, 2) is element 2 * 8 + 3 = 19.
    return data[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
}

GIChartMap* NewGIChartMap()
{
    return new (AllocateWithLabel(sizeof(GIChartMap), kMemGI, alignof(GIChartMap), "", __LINE__)) GIChartMap();
}

void DeleteGIChartMap(GIChartMap* map)
{
    if (map == nullptr)
        return;
    // The block came from AllocateWithLabel, so the destructor is run by hand to release the
    // texels before the block itself is freed.
    map->~GIChartMap();
    FreeWithLabel(map, kMemGI);
}

bool ReadGIChartMap(Geo::IGeoStream& stream, GIChartMap& map, uint64_t streamSize)
{
    int32_t width = 0;
    int32_t height = 0;
    if (stream.Read(&width, 4, 1) != 1 || stream.Read(&height, 4, 1) != 1)
        return false;
    if (width <= 0 || height <= 0)
        return true;
    // Two positive 32-bit sizes times 4 stay below 2^64, so this product cannot wrap and slip past
    // the comparison that follows.
    const uint64_t bytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4;
    if (bytes > DataFilesRemaining(stream, streamSize))
        return false;
    // Earlier contents are dropped after the new size has been accepted; a map refused above keeps
    // what it had.
    map.Free();
    map.data = static_cast<int32_t*>(AllocateWithLabel(static_cast<size_t>(bytes), kMemGI, 16, "", __LINE__));
    map.width = width;
    map.height = height;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (stream.Read(map.data, 4, count) != count)
    {
        map.Free();
        return false;
    }
    return true;
}
