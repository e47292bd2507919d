#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/Core/Hash128.h"
#include "Runtime/Math/Vector3f.h"

namespace Enlighten
{
struct InputWorkspace;
struct RadSystemCore;
struct RadProbeSetCore;
struct RadCubeMapCore;
struct TextureAlbedoWorkspaceMaterialData;
struct RadDataBlock;
} // namespace Enlighten

// The precomputation of a small GI scene, done in code: from quads (flat rectangles of static geometry)
// grouped into systems, and from probe and cube-map positions, the kit records the runtime loads. The
// records come out as bytes (what the GI data files hold, Platform/GIKit/README.md) and can be put into
// kit memory as a reader would leave them.
namespace GIWriter
{
struct GIQuad
{
    // The quad spans origin + u * edgeU + v * edgeV for u, v in 0..1; it faces along edgeU x edgeV.
    Vector3f origin{0.0f, 0.0f, 0.0f};
    Vector3f edgeU{1.0f, 0.0f, 0.0f};
    Vector3f edgeV{0.0f, 1.0f, 0.0f};
    int32_t patchesU = 2;
    int32_t patchesV = 2;
    // Input points per patch side.
    int32_t pointsPerPatchSide = 2;
    // The renderer this quad stands for: its instance hash names its material instance in the
    // albedo workspace.
    Hash128 instanceHash;
};

struct GISystemDescription
{
    Hash128 inputSystemHash;
    Hash128 radiositySystemHash;
    std::vector<GIQuad> quads;
    int32_t texelsPerPatch = 2; // output texels per patch side (even)
    float skyVisibility = 1.0f;
    int32_t maxTransfersPerPatch = 16;
    int32_t environmentResolution = 8;
};

struct GIProbeSetDescription
{
    Hash128 guid;
    std::vector<Vector3f> positions;
    float skyVisibility = 1.0f;
    int32_t maxTransfersPerProbe = 32;
    int32_t environmentResolution = 8;
};

struct GICubeMapDescription
{
    Hash128 guid;
    Vector3f position{0.0f, 0.0f, 0.0f};
    int32_t resolution = 8;
    int32_t maxTransfersPerFace = 16;
    int32_t environmentResolution = 8;
};

struct BlockBytes
{
    uint16_t dataType = 0;
    uint16_t platform = 5; // the data's platform index ("neo")
    std::vector<uint8_t> data;
};

// A kit record as its file holds it, without the magic: the version, the header, the blocks in file order.
struct RecordBytes
{
    uint32_t version = 0;
    std::vector<uint8_t> header;
    std::vector<BlockBytes> blocks;
};

// Where one quad lies in its system's output.
struct QuadPlacement
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

struct GISystemData
{
    RecordBytes inputWorkspace;
    RecordBytes systemCore;
    RecordBytes albedoWorkspace;
    std::vector<uint8_t> visibility; // one block: the length is the vector's size
    int32_t outputWidth = 0;
    int32_t outputHeight = 0;
    std::vector<QuadPlacement> placements;
    // Per output texel: the surface normal (RGBA8, n * 0.5 + 0.5) and the chart (quad index + 1, 0 outside).
    std::vector<uint32_t> normalTexels;
    std::vector<int32_t> chartIndices;
};

GISystemData BuildSystemData(const GISystemDescription& system);
// Probes and cube maps gather from the patches of the given systems.
RecordBytes BuildProbeSetCore(const GIProbeSetDescription& probeSet, const std::vector<const GISystemDescription*>& systems);
RecordBytes BuildCubeMapCore(const GICubeMapDescription& cubeMap, const std::vector<const GISystemDescription*>& systems);

// Kit memory, as the kit's readers leave records: null when a block cannot be allocated. Release them
// with the kit's delete of their kind.
Enlighten::InputWorkspace* MakeInputWorkspace(const RecordBytes& record);
Enlighten::RadSystemCore* MakeRadSystemCore(const RecordBytes& record);
Enlighten::RadProbeSetCore* MakeRadProbeSetCore(const RecordBytes& record);
Enlighten::RadCubeMapCore* MakeRadCubeMapCore(const RecordBytes& record);
Enlighten::TextureAlbedoWorkspaceMaterialData* MakeTextureAlbedoWorkspaceMaterialData(const RecordBytes& record);
Enlighten::RadDataBlock* MakeVisibilityBlock(const std::vector<uint8_t>& bytes);

// Little-endian field access inside a record's bytes, for fixtures that change one value.
void WriteInt32(std::vector<uint8_t>& bytes, size_t offset, int32_t value);
void WriteFloat(std::vector<uint8_t>& bytes, size_t offset, float value);
int32_t ReadInt32(const std::vector<uint8_t>& bytes, size_t offset);
} // namespace GIWriter
