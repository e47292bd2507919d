#pragma once
#include <cstddef>
#include <cstdint>

#include "Platform/GIKit/GeoCore.h"

// The kit's precomputed records: what the GI data files hold, as the kit keeps them in memory. A record
// is its fixed header (copied unchanged from the file; its first 16 bytes are the object's GUID) followed
// by its block entries. The contents of the blocks are described in README.md; the engine only stores
// and passes the records on. Every record and block lives in kit memory.
namespace Enlighten
{
constexpr uint32_t kRecordMagic = 0xAD105174u;

// One block of a record: two tags, the length in bytes and the data (16-byte aligned kit memory; null
// when the length is below 1).
struct RadDataBlock
{
    uint16_t m_DataType = 0; // first tag, kept with the block
    uint16_t m_Platform = 0; // second tag: platform index of the data
    int32_t m_Length = 0;
    void* m_Data = nullptr;
};
static_assert(sizeof(RadDataBlock) == 16, "block entries follow the header without padding");

// The input workspace of a system: its input points.
struct InputWorkspace
{
    static constexpr uint32_t kVersion = 15;
    static constexpr int kHeaderSize = 16;
    static constexpr int kBlockCount = 6;
    enum Block
    {
        kSummary = 0,  // always read
        kClusters = 1, // mask bit 0: precomputation only
        kQuads = 2,    // mask bit 1: precomputation only
        kPoints = 3,   // mask bit 2
        kDistances = 4, // mask bit 3: precomputation only
        kDebugInfo = 5, // mask bit 4: precomputation only
    };
    Geo::GeoGuid m_Guid;
    RadDataBlock m_Blocks[kBlockCount];
};

// The core of a system: patches, the transfer between them and the output texels each patch lights.
struct RadSystemCore
{
    static constexpr uint32_t kVersion = 32;
    static constexpr int kHeaderSize = 48;
    static constexpr int kBlockCount = 3;
    enum Block
    {
        kSolveData = 0,    // always read
        kClusterData = 1,  // mask bit 0: precomputation only
        kDebugData = 2,    // mask bit 1: precomputation only
    };
    Geo::GeoGuid m_Guid;
    int32_t m_OutputWidth;
    int32_t m_OutputHeight;
    int32_t m_Reserved0[3];
    int32_t m_EnvironmentResolution; // record byte 36
    int32_t m_Reserved1[2];
    RadDataBlock m_Blocks[kBlockCount];
};

// The core of a probe set: how each probe gathers from the patches of systems and from the sky.
struct RadProbeSetCore
{
    static constexpr uint32_t kVersion = 27;
    static constexpr int kHeaderSize = 128;
    static constexpr int kBlockCount = 5;
    // Blocks in file order; the mask bit that selects each is kMaskBits[block].
    enum Block
    {
        kPositions = 0,  // bit 0
        kSystems = 1,    // bit 3
        kTransfer = 2,   // bit 1
        kVisibility = 3, // bit 2
        kFlags = 4,      // bit 4
    };
    static constexpr int kMaskBits[kBlockCount] = {0, 3, 1, 2, 4};
    Geo::GeoGuid m_Guid;
    int32_t m_NumProbes;
    int32_t m_NumSystems;
    int32_t m_Reserved0[5];
    int32_t m_EnvironmentResolution; // record byte 44
    uint8_t m_Reserved1[80];
    RadDataBlock m_Blocks[kBlockCount];
};

// The core of a dynamic cube map: its face resolution and what each face gathers.
struct RadCubeMapCore
{
    static constexpr uint32_t kVersion = 4;
    static constexpr int kHeaderSize = 32;
    static constexpr int kBlockCount = 1;
    Geo::GeoGuid m_Guid;
    int32_t m_FaceResolution;
    int32_t m_Reserved0;
    int32_t m_EnvironmentResolution; // record byte 24
    int32_t m_Reserved1;
    RadDataBlock m_Blocks[kBlockCount];
};

// Which material instance covers each texel of a system's albedo textures.
struct TextureAlbedoWorkspaceMaterialData
{
    static constexpr uint32_t kVersion = 3;
    static constexpr int kHeaderSize = 16;
    static constexpr int kBlockCount = 2;
    enum Block
    {
        kTexelInstances = 0, // always read
        kInstances = 1,      // mask bit 0
    };
    Geo::GeoGuid m_Guid;
    RadDataBlock m_Blocks[kBlockCount];
};

static_assert(offsetof(InputWorkspace, m_Blocks) == InputWorkspace::kHeaderSize, "header then blocks");
static_assert(offsetof(RadSystemCore, m_EnvironmentResolution) == 36, "environment resolution at byte 36");
static_assert(offsetof(RadSystemCore, m_Blocks) == RadSystemCore::kHeaderSize, "header then blocks");
static_assert(offsetof(RadProbeSetCore, m_EnvironmentResolution) == 44, "environment resolution at byte 44");
static_assert(offsetof(RadProbeSetCore, m_Blocks) == RadProbeSetCore::kHeaderSize, "header then blocks");
static_assert(offsetof(RadCubeMapCore, m_EnvironmentResolution) == 24, "environment resolution at byte 24");
static_assert(offsetof(RadCubeMapCore, m_Blocks) == RadCubeMapCore::kHeaderSize, "header then blocks");
static_assert(offsetof(TextureAlbedoWorkspaceMaterialData, m_Blocks) == TextureAlbedoWorkspaceMaterialData::kHeaderSize, "header then blocks");

// The entries of the blocks (README.md gives each block's whole layout). All little-endian.
struct InputPointEntry
{
    float position[3];
    float normal[3];
    int32_t albedoTexel; // y * albedo width + x, or -1 for none
    int32_t cluster;     // precomputation only
};
struct PatchEntry
{
    int32_t firstPoint;
    int32_t pointCount;
};
struct TransferEntry
{
    int32_t fromPatch;
    int32_t toPatch;
    float weight;
};
struct OutputTexelEntry
{
    int32_t texel; // y * output width + x; entries are sorted by texel
    int32_t patch;
    float weight;
};
struct ProbeTransferEntry
{
    int32_t probe;
    int32_t system; // index into the probe set's system table
    int32_t patch;
    float sh[4];    // weights of the constant and the x, y, z terms
};
struct CubeMapTransferEntry
{
    int32_t system;
    int32_t patch;
    int32_t face;
    float weight;
};
static_assert(sizeof(InputPointEntry) == 32 && sizeof(PatchEntry) == 8 && sizeof(TransferEntry) == 12 &&
                  sizeof(OutputTexelEntry) == 12 && sizeof(ProbeTransferEntry) == 28 && sizeof(CubeMapTransferEntry) == 16,
              "block entries are packed as stored");

constexpr uint32_t kNoMaterialInstance = 0xFFFFFFFFu;

// The byte-order fix-up after reading: this platform's files are little-endian, so nothing changes.
void ConvertEndian(Geo::EConvertEndianMode mode, InputWorkspace* record);
void ConvertEndian(Geo::EConvertEndianMode mode, RadSystemCore* record);
void ConvertEndian(Geo::EConvertEndianMode mode, RadProbeSetCore* record);
void ConvertEndian(Geo::EConvertEndianMode mode, RadCubeMapCore* record);
void ConvertEndian(Geo::EConvertEndianMode mode, TextureAlbedoWorkspaceMaterialData* record);

// Deleting records: the data of every block, then the record (null is ignored).
void DeleteInputWorkspace(InputWorkspace* record);
void DeleteRadSystemCore(RadSystemCore* record);
void DeleteRadProbeSetCore(RadProbeSetCore* record);
void DeleteRadCubeMapCore(RadCubeMapCore* record);
void DeleteTextureAlbedoWorkspaceMaterialData(TextureAlbedoWorkspaceMaterialData* record);
// A lone block (the visibility data): its data, then the entry.
void DeleteRadDataBlock(RadDataBlock* block);

// The albedo texture size of a system: half the core's output size; -1 each (and false) when the
// core is not accepted.
bool GetTextureAlbedoSize(const RadSystemCore* core, int32_t& width, int32_t& height);
// The core's output size; 0 each (and false) when the core is not accepted.
bool GetOutputSize(const RadSystemCore* core, int32_t& width, int32_t& height);

// Bytes of workspace UpdateMaterialInAlbedoTextures needs for the instances the mask selects;
// negative when the material data is not accepted.
int32_t CalcMaterialGuidsLookupWorkspaceSize(const TextureAlbedoWorkspaceMaterialData* materialData,
                                             const Geo::GeoGuid& instanceMask);

struct AlbedoColour
{
    float r, g, b, a;
};
// Writes one material instance's colours into every texel it covers: the albedo colour as RGBA8
// into the albedo buffer and the emissive colour as RGBM (multiplier emissiveScale.r) into the
// emissive buffer; a null buffer is left alone. A texel's instance matches when its hash equals
// instanceHash under both masks. False when the material data is not accepted, the size differs from
// the data's, the workspace is too small or no instance matches.
bool UpdateMaterialInAlbedoTextures(const TextureAlbedoWorkspaceMaterialData* materialData, void* albedoBuffer,
                                    void* emissiveBuffer, int32_t width, int32_t height, const Geo::GeoGuid& instanceHash,
                                    const Geo::GeoGuid& instanceMask, const Geo::GeoGuid& materialMask,
                                    const AlbedoColour& albedoScale, const AlbedoColour& albedoColour,
                                    const AlbedoColour& emissiveColour, const AlbedoColour& transparencyColour,
                                    const AlbedoColour& emissiveScale, void* workspace);

// Input points, for debugging: -1 when the workspace is not accepted.
int32_t GetInputWorkspaceNumPoints(const InputWorkspace* workspace);
struct InputWorkspaceDebugPoint
{
    int32_t index;
    float position[3];
    float normal[3];
    int32_t albedoTexel;
    int32_t cluster;
};
struct InputWorkspaceLitDebugPoint
{
    InputWorkspaceDebugPoint point;
    float lighting[4]; // the point's incident light in the given input-lighting buffer
};
bool GetInputWorkspaceDebugPoint(const InputWorkspace* workspace, InputWorkspaceDebugPoint* point, int32_t index);
// inputLighting is a buffer CopyInputLightingBuffer made for the workspace's system.
bool GetInputWorkspaceLitDebugPoint(const InputWorkspace* workspace, InputWorkspaceLitDebugPoint* point, int32_t index,
                                    const void* inputLighting);

// The probe count of a probe-set core; -1 when the core is not accepted.
int32_t GetProbeSetNumProbes(const RadProbeSetCore* core);
} // namespace Enlighten
