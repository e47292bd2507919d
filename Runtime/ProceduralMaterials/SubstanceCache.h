#pragma once
// The output cache of procedural materials with loading behaviour 4 or 5: one folder of the asset cache
// per material, named after its hash, holding one file per generated output and the folder's "__info"
// listing of those files. A file is a 20-byte head (the 16-byte texture record, then the byte count n
// of the pixel data, little-endian) followed by the pixel data of every level in the texture's format.
// Cache files are read and written only by the substance worker, for the job it holds.
#include <cstdint>
#include <string>

#include "Platform/ProceduralTextureKit/SubstanceKit.h"
#include "Runtime/Core/Hash128.h"

class ProceduralTexture;

constexpr uint64_t kSubstanceCacheHeadSize = 20;
// The largest pixel block the writer stores: the file's byte count is a signed 32-bit number.
constexpr uint64_t kSubstanceCacheMaxBlock = INT32_MAX;

// The 16 bytes of the hash as unsigned decimal numbers joined in byte order (bytes 0, 12, 255 and
// thirteen zeros give "012255" and thirteen zeros).
std::string SubstanceCacheFolderName(const Hash128& hash);
// "<stable output identifier>.cache".
std::string CacheFileName(uint32_t stableIdentifier);

// Reads a cache file into the record; its pixel block comes from the substance allocator. False, with
// nothing allocated, when what stands at the path is not a regular file, the file is shorter than its
// head, its byte count is negative, larger than the bytes left or smaller than what the record's size, mip count and the texture's format need, or the record describes no
// texture (width or height 0, more levels than the full chain).
bool ReadCachedOutput(const std::string& path, const ProceduralTexture& texture, SubstanceTexture& record);

enum class SubstanceCacheWrite
{
    kWritten,
    kNoSpace, // the cache could not free the room: nothing was written
    kFailed,  // no new file stands at the name (what stood there before may)
};
// Writes the record and every level of its pixel data (kFailed for a block over kSubstanceCacheMaxBlock)
// whole to a temporary beside the path and renames it over the path: a link, a pipe or a folder there
// gives way, never written through, and a killed write leaves no short file at the name. The file is
// left out of the device backup.
SubstanceCacheWrite WriteCachedOutput(const std::string& path, const ProceduralTexture& texture, const SubstanceTexture& record);
