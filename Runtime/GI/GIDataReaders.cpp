/*
 * Gives each kind of GI file a reader that goes from a hash to a parsed object. The public
 * functions differ in extension, platform index and parser; a shared template builds the name,
 * opens the file, wraps it in a stream, runs the parser and reports a failed parse. Most parsing
 * is done by the functions of GIDataFiles, while the normal texture is parsed here.
 */
#include "Runtime/GI/GIDataReaders.h"

#include <new>

#include "Platform/GIKit/GIKitRecords.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/GI/GIDataFiles.h"
#include "Runtime/GI/QuarnGeoStream.h"
#include "Runtime/Memory/Allocation.h"

RadiosityNormalTexture* ReadRadiosityNormalTexture(Geo::IGeoStream& stream, uint64_t streamSize)
{
    int32_t width = 0;
    int32_t height = 0;
    if (stream.Read(&width, 4, 1) != 1 || stream.Read(&height, 4, 1) != 1)
        return nullptr;
    if (width < 0 || height < 0)
        return nullptr;
    const uint64_t imageSize = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4;
    const int64_t position = stream.GetPosition();
    if (position < 0 || static_cast<uint64_t>(position) > streamSize || imageSize > streamSize - static_cast<uint64_t>(position))
        return nullptr;
    // Header and texels share one allocation, so freeing the texture frees both. A 2 x 2 texture
    // takes 4 * 4 + 16 = 32 bytes, with texels pointing 16 bytes in. The size was checked against
    // the stream above, so a forged width cannot ask for more than the file holds.
    void* block = Geo::GeoAlloc(static_cast<size_t>(imageSize) + 16, 16, "imageSize + 16 16");
    if (block == nullptr)
        return nullptr;
    auto* texture = static_cast<RadiosityNormalTexture*>(block);
    texture->width = width;
    texture->height = height;
    texture->texels = static_cast<uint8_t*>(block) + 16;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // A texture with a zero side has no texels to read and is returned as a valid header, not as a
    // failure.
    if (count > 0 && stream.Read(texture->texels, 4, count) != count)
    {
        FreeRadiosityNormalTexture(texture);
        return nullptr;
    }
    return texture;
}

void FreeRadiosityNormalTexture(RadiosityNormalTexture* texture) { Geo::GeoFree(texture, "tex"); }

std::string GetGIDataFileNameForKind(const Hash128& hash, const std::string& extension, int platformIndex)
{
    // For a tagged kind the platform name follows the extension: "iws" with index 1 ends in
    // ".iws.sse", and with -1 in ".iws.neo". Other kinds ignore the index, which is why their
    // readers pass -1.
    const bool tagged = extension == "iws" || extension == "rsc" || extension == "rpc";
    return GetGIDataFileName(hash, tagged ? extension + "." + GetGIPlatformName(platformIndex) : extension);
}

namespace
{
// The steps every reader shares: open, wrap, parse, report a failed parse.
template<class Result, class Parse>
bool ReadersReadFile(Result*& destination, const std::string& folder, const Hash128& hash, const std::string& extension, int platformIndex,
                     Parse parse)
{
    const std::string name = GetGIDataFileNameForKind(hash, extension, platformIndex);
    FileAccessor file;
    if (!OpenGIDataFile(file, folder, name))
        return false;
    Result* result = nullptr;
    {
        // The inner scope ends the stream's life before the file it points to is closed.
        QuarnGeoStream stream(&file);
        result = parse(stream, file.Size());
    }
    file.Close();
    // The old pointer is overwritten without being freed, so a caller must release what the
    // destination held beforehand. This also happens on a failed parse, where null is stored.
    destination = result;
    if (result == nullptr)
    {
        ErrorString(FormatToString("Failed reading from: '%s'.\n", name.c_str()));
        return false;
    }
    return true;
}
} // namespace

bool ReadInputWorkspaceFile(Enlighten::InputWorkspace*& destination, const std::string& folder, const Hash128& hash, int platformIndex)
{
    // The mask 4 loads the unconditional first block and the fourth one; the rest of the file's
    // blocks are stepped over.
    return ReadersReadFile(destination, folder, hash, "iws", platformIndex,
                           [](QuarnGeoStream& s, uint64_t size) { return ReadInputWorkspace(s, kInputWorkspaceLoadMask, size); });
}

bool ReadVisibilityFile(Enlighten::RadDataBlock*& destination, const std::string& folder, const Hash128& hash)
{
    return ReadersReadFile(destination, folder, hash, "vis", -1, [](QuarnGeoStream& s, uint64_t size) { return ReadVisibilityData(s, size); });
}

bool ReadAlbedoWorkspaceFile(Enlighten::TextureAlbedoWorkspaceMaterialData*& destination, const std::string& folder, const Hash128& hash)
{
    return ReadersReadFile(destination, folder, hash, "taw", -1, [](QuarnGeoStream& s, uint64_t size) {
        return ReadTextureAlbedoWorkspaceMaterialData(s, kAlbedoWorkspaceLoadMask, size);
    });
}

bool ReadSystemCoreFile(Enlighten::RadSystemCore*& destination, const std::string& folder, const Hash128& hash, int platformIndex)
{
    // With a mask of 0 just the unconditional first block of the core is loaded.
    return ReadersReadFile(destination, folder, hash, "rsc", platformIndex,
                           [](QuarnGeoStream& s, uint64_t size) { return ReadRadSystemCore(s, kRadSystemCoreLoadMask, size); });
}

bool ReadNormalTextureFile(RadiosityNormalTexture*& destination, const std::string& folder, const Hash128& hash)
{
    return ReadersReadFile(destination, folder, hash, "rnt", -1,
                           [](QuarnGeoStream& s, uint64_t size) { return ReadRadiosityNormalTexture(s, size); });
}

bool ReadChartMapFile(GIChartMap*& destination, const std::string& folder, const Hash128& hash)
{
    // The return type is spelled out because the lambda returns both a GIChartMap pointer and
    // nullptr, which would not deduce to one type. A file with a width or height below 1 still
    // succeeds and yields a non-null, empty map.
    return ReadersReadFile(destination, folder, hash, "ecm", -1, [](QuarnGeoStream& s, uint64_t size) -> GIChartMap* {
        GIChartMap* map = NewGIChartMap();
        if (ReadGIChartMap(s, *map, size))
            return map;
        DeleteGIChartMap(map);
        return nullptr;
    });
}

bool ReadProbeSetCoreFile(Enlighten::RadProbeSetCore*& destination, const std::string& folder, const Hash128& hash, int platformIndex)
{
    // 0x1F sets bits 0 to 4, which selects all five blocks of a probe set core.
    return ReadersReadFile(destination, folder, hash, "rpc", platformIndex,
                           [](QuarnGeoStream& s, uint64_t size) { return ReadRadProbeSetCore(s, kRadProbeSetCoreLoadMask, size); });
}
