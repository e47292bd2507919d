#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/Core/Hash128.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Utilities/dynamic_array.h"

class Object;
class BaseRenderer;

// Where one renderer lies in its real-time GI system's lightmap.
struct EnlightenRendererInformation
{
    PPtr<Object> renderer;
    // Scale in x, y and offset in z, w of the renderer's area inside its system's atlas.
    Vector4f dynamicLightmapSTInSystem{1.0f, 1.0f, 0.0f, 0.0f};
    int32_t systemId = 0;
    Hash128 instanceHash;

    static const char* GetTypeString() { return "EnlightenRendererInformation"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct EnlightenSystemInformation
{
    uint32_t rendererIndex = 0; // first entry of the system in m_Renderers
    uint32_t rendererSize = 0;  // number of its entries
    int32_t atlasIndex = 0;
    int32_t atlasOffsetX = 0;
    int32_t atlasOffsetY = 0;
    Hash128 inputSystemHash;
    Hash128 radiositySystemHash;

    static const char* GetTypeString() { return "EnlightenSystemInformation"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct EnlightenSystemAtlasInformation
{
    int32_t atlasSize = 0;
    Hash128 atlasHash;
    int32_t firstSystemId = 0;

    static const char* GetTypeString() { return "EnlightenSystemAtlasInformation"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A terrain cut into numChunksInX x numChunksInY consecutive systems from firstSystemId, row by row.
struct EnlightenTerrainChunksInformation
{
    int32_t firstSystemId = 0;
    int32_t numChunksInX = 0;
    int32_t numChunksInY = 0;

    static const char* GetTypeString() { return "EnlightenTerrainChunksInformation"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Which renderers belong to which real-time GI system, where each lies in its system's atlas, and how
// terrains are cut into chunk systems. The lightmap settings read it; the GI runtime and the lightmap
// settings look things up in it. Main thread only.
struct EnlightenSceneMapping
{
    dynamic_array<EnlightenRendererInformation> m_Renderers;
    dynamic_array<EnlightenSystemInformation> m_Systems;
    dynamic_array<EnlightenSystemAtlasInformation> m_SystemAtlases;
    dynamic_array<EnlightenTerrainChunksInformation> m_TerrainChunks;
    // Not stored: {renderer instance ID, index in m_Renderers}, sorted by ID, one pair per ID.
    std::vector<std::pair<int32_t, int32_t>> rendererLookup;

    static const char* GetTypeString() { return "EnlightenSceneMapping"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Rebuilds the renderer index from m_Renderers: emptied first, then one pair per renderer record;
// of records naming the same renderer the first wins.
void BuildRendererIndex(EnlightenSceneMapping& mapping);
const EnlightenRendererInformation* FindRendererInformation(const EnlightenSceneMapping& mapping, int32_t rendererInstanceID);
// The zero hash when the renderer is not mapped or its system index is out of range.
Hash128 GetInputSystemHashForRenderer(const EnlightenSceneMapping& mapping, int32_t rendererInstanceID);
// Null and 0 for a system index outside the systems (or a first renderer outside the renderers).
const EnlightenRendererInformation* GetSystemFirstRenderer(const EnlightenSceneMapping& mapping, int32_t systemIndex);
int32_t GetSystemRendererCount(const EnlightenSceneMapping& mapping, int32_t systemIndex);
void CollectRadiositySystemHashes(const EnlightenSceneMapping& mapping, dynamic_array<Hash128>& output);
int32_t FindSystemIndexByInputHash(const EnlightenSceneMapping& mapping, const Hash128& hash);
const EnlightenSystemInformation* FindSystemByInputHash(const EnlightenSceneMapping& mapping, const Hash128& hash);
const EnlightenSystemAtlasInformation* FindAtlasForSystemRecord(const EnlightenSceneMapping& mapping, const EnlightenSystemInformation* system);
const EnlightenSystemAtlasInformation* FindAtlasByInputHash(const EnlightenSceneMapping& mapping, const Hash128& hash);
bool HasSystemWithRadiosityHash(const EnlightenSceneMapping& mapping, const Hash128& hash);
// The first terrain-chunk record whose first system's first renderer is the terrain; the chunk-count
// outputs may be null.
bool FindTerrainChunkGrid(const EnlightenSceneMapping& mapping, int32_t terrainInstanceID, int32_t& firstSystemId,
                          int32_t* chunksInX, int32_t* chunksInY);
bool FindTerrainChunkCountsByInputHash(const EnlightenSceneMapping& mapping, int32_t& chunksInX, int32_t& chunksInY, const Hash128& hash);
// The chunk's scale and offset inside the terrain: (1/nx, 1/ny, (j mod nx)/nx, (j div nx)/ny).
bool GetTerrainChunkLightmapST(const EnlightenSceneMapping& mapping, Vector4f& output, int32_t terrainInstanceID,
                               const Hash128& chunkInputHash);
// The record's scale-offset, corrected for a statically batched renderer's own real-time scale-offset.
Vector4f AdjustLightmapSTForStaticBatch(const BaseRenderer* renderer, const EnlightenRendererInformation& record);
