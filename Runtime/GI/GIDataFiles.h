#pragma once
#include <cstdint>
#include <string>

#include "Runtime/Core/Hash128.h"

class FileAccessor;
namespace Geo
{
class IGeoStream;
}
namespace Enlighten
{
struct InputWorkspace;
struct RadSystemCore;
struct RadProbeSetCore;
struct TextureAlbedoWorkspaceMaterialData;
struct RadDataBlock;
} // namespace Enlighten

// The GI data files of a level: where they lie, how they are named and opened, and the readers of the
// kit's records, the visibility data and the chart map. A level's files lie in *level directory*/GI/
// *level name*, one per object and kind, named by the object's radiosity hash; levels inside an archive
// ("archive:/") fall back to the "Lightmaps" folder two levels up.
//
// The readers check what the file says before they trust it: a block length or a size that is
// negative, or larger than what is left of the file, fails the read before anything is allocated.

// "ref", "sse", "nil", "ps3", "wiu", "neo" for 0 to 5; -1 (the running platform) gives "neo", anything
// else "nil".
const char* GetGIPlatformName(int platformIndex);
// "<first two hex digits>/<32 hex digits>.<extension>".
std::string GetGIDataFileName(const Hash128& hash, const std::string& extension);
// Opens folder/name for reading, with the archive fallback; reports "Failed opening GI file: '%s'.\n"
// with the name when neither opens.
bool OpenGIDataFile(FileAccessor& file, const std::string& folder, const std::string& name);

// The masks the loaders pass.
constexpr uint32_t kInputWorkspaceLoadMask = 4;
constexpr uint32_t kRadSystemCoreLoadMask = 0;
constexpr uint32_t kRadProbeSetCoreLoadMask = 0x1F;
constexpr uint32_t kAlbedoWorkspaceLoadMask = 1;

// Kit records from a stream positioned at the start of a file of streamSize bytes: the magic and the
// kind's version, the header, then the blocks in file order; a block is read when it is always read
// or its mask bit is set, and skipped by moving the position otherwise. Null on any failure; what was
// allocated is freed. Records and blocks are kit memory (the kit's deletes free them).
Enlighten::InputWorkspace* ReadInputWorkspace(Geo::IGeoStream& stream, uint32_t mask, uint64_t streamSize);
Enlighten::RadSystemCore* ReadRadSystemCore(Geo::IGeoStream& stream, uint32_t mask, uint64_t streamSize);
Enlighten::RadProbeSetCore* ReadRadProbeSetCore(Geo::IGeoStream& stream, uint32_t mask, uint64_t streamSize);
Enlighten::TextureAlbedoWorkspaceMaterialData* ReadTextureAlbedoWorkspaceMaterialData(Geo::IGeoStream& stream, uint32_t mask,
                                                                                      uint64_t streamSize);
// A 32-bit length L, then L bytes, as one block.
Enlighten::RadDataBlock* ReadVisibilityData(Geo::IGeoStream& stream, uint64_t streamSize);

// A system's chart map: which chart each output texel belongs to (engine memory, label 72).
struct GIChartMap
{
    GIChartMap() = default;
    ~GIChartMap() { Free(); }
    GIChartMap(const GIChartMap&) = delete;
    GIChartMap& operator=(const GIChartMap&) = delete;

    void Free();
    bool IsEmpty() const { return data == nullptr; }
    // The chart of the texel; 0 outside the map.
    int32_t At(int32_t x, int32_t y) const;

    int32_t* data = nullptr;
    int32_t width = 0;
    int32_t height = 0;
};
// A chart map in engine memory (label 72), and its delete (null is ignored).
GIChartMap* NewGIChartMap();
void DeleteGIChartMap(GIChartMap* map);
// Width, height (32-bit signed), then width x height 32-bit chart indices. A width or height below 1
// leaves the map empty and succeeds.
bool ReadGIChartMap(Geo::IGeoStream& stream, GIChartMap& map, uint64_t streamSize);
