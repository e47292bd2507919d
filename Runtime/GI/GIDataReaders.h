#pragma once
#include <cstdint>
#include <string>

#include "Runtime/Core/Hash128.h"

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
struct GIChartMap;

// A system's normal texture in memory: one kit block of width x height x 4 + 16 bytes, this header
// followed by the texels (32 bits each, rows of width x 4 bytes).
struct RadiosityNormalTexture
{
    int32_t width;
    int32_t height;
    uint8_t* texels;
};
static_assert(sizeof(RadiosityNormalTexture) == 16, "the texels follow a 16-byte header");

// The "rnt" parser: width, height (32-bit signed), then the texels. Null on a short read, or for a size
// that is negative or larger than what is left of the stream.
RadiosityNormalTexture* ReadRadiosityNormalTexture(Geo::IGeoStream& stream, uint64_t streamSize);
// Null is ignored.
void FreeRadiosityNormalTexture(RadiosityNormalTexture* texture);

// One reader per file kind: opens the file of the radiosity hash in the GI data folder (OpenGIDataFile,
// which reports a file that opens nowhere), parses it and stores the result in the destination. A file
// that does not open leaves the destination untouched; one that does not parse reports
// "Failed reading from: '%s'.\n" with the file's name and stores null. True when the block was read.
// The "iws", "rsc" and "rpc" files carry the platform name of the index as a second extension.
bool ReadInputWorkspaceFile(Enlighten::InputWorkspace*& destination, const std::string& folder, const Hash128& hash, int platformIndex);
bool ReadVisibilityFile(Enlighten::RadDataBlock*& destination, const std::string& folder, const Hash128& hash);
bool ReadAlbedoWorkspaceFile(Enlighten::TextureAlbedoWorkspaceMaterialData*& destination, const std::string& folder, const Hash128& hash);
bool ReadSystemCoreFile(Enlighten::RadSystemCore*& destination, const std::string& folder, const Hash128& hash, int platformIndex);
bool ReadNormalTextureFile(RadiosityNormalTexture*& destination, const std::string& folder, const Hash128& hash);
// The chart map is made here: null in the destination when it does not parse.
bool ReadChartMapFile(GIChartMap*& destination, const std::string& folder, const Hash128& hash);
bool ReadProbeSetCoreFile(Enlighten::RadProbeSetCore*& destination, const std::string& folder, const Hash128& hash, int platformIndex);

// The file name of a kind, the platform name appended for "iws", "rsc" and "rpc".
std::string GetGIDataFileNameForKind(const Hash128& hash, const std::string& extension, int platformIndex);
