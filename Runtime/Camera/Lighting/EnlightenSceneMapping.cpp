/*
 * Answers lookups over the tables of a scene mapping, whose renderer, system, atlas and
 * terrain-chunk records refer to each other by index. BuildRendererIndex must run after the
 * renderer table is filled or changed, since FindRendererInformation searches the sorted pairs it
 * builds; the other lookups scan the tables directly. Indices stored in the records are checked
 * against the table they point into before use, and a miss comes back as null, -1, 0, false or a
 * default hash. Terrain queries go from a chunk record to its first system and from there to the
 * renderer that identifies the terrain.
 */
#include "Runtime/Camera/Lighting/EnlightenSceneMapping.h"

#include <algorithm>

#include "Runtime/Camera/BaseRenderer.h"

namespace
{
// Takes 64 bits so that a first system ID plus a chunk number can't wrap round into a valid index.
// Negative indices, such as the -1 of a failed search, give null.
const EnlightenSystemInformation* SceneMappingSystemAt(const EnlightenSceneMapping& mapping, int64_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= mapping.m_Systems.size())
        return nullptr;
    return &mapping.m_Systems[static_cast<size_t>(index)];
}

// The terrain-chunk record's first system's first renderer, when the record and its system are in range.
const EnlightenRendererInformation* SceneMappingChunkOwner(const EnlightenSceneMapping& mapping, const EnlightenTerrainChunksInformation& chunks)
{
    return GetSystemFirstRenderer(mapping, chunks.firstSystemId);
}
} // namespace

// Builds pairs of instance ID and table index, sorted by ID with one pair per ID. Renderers with
// the IDs 7, 3, 7 become (3, 1), (7, 0).
void BuildRendererIndex(EnlightenSceneMapping& mapping)
{
    // A mapping read a second time must not keep the pairs of the first read.
    mapping.rendererLookup.clear();
    mapping.rendererLookup.reserve(mapping.m_Renderers.size());
    for (size_t i = 0; i < mapping.m_Renderers.size(); ++i)
        mapping.rendererLookup.emplace_back(mapping.m_Renderers[i].renderer.GetInstanceID(), static_cast<int32_t>(i));
    // Stability matters: equal IDs stay in table order, so the unique step below keeps the record
    // that comes first in m_Renderers.
    std::stable_sort(mapping.rendererLookup.begin(), mapping.rendererLookup.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    auto last = std::unique(mapping.rendererLookup.begin(), mapping.rendererLookup.end(),
                            [](const auto& a, const auto& b) { return a.first == b.first; });
    // std::unique only moves the kept pairs to the front; the leftovers behind them have to be
    // erased for the binary search to work.
    mapping.rendererLookup.erase(last, mapping.rendererLookup.end());
    mapping.rendererLookup.shrink_to_fit();
}

// A binary search, valid only on the sorted pairs from BuildRendererIndex. Before that call the
// lookup is empty and every ID gives null.
const EnlightenRendererInformation* FindRendererInformation(const EnlightenSceneMapping& mapping, int32_t rendererInstanceID)
{
    auto it = std::lower_bound(mapping.rendererLookup.begin(), mapping.rendererLookup.end(), rendererInstanceID,
                               [](const std::pair<int32_t, int32_t>& pair, int32_t id) { return pair.first < id; });
    if (it == mapping.rendererLookup.end() || it->first != rendererInstanceID)
        return nullptr;
    // Covers a renderer table that shrank after the index was built.
    if (it->second < 0 || static_cast<size_t>(it->second) >= mapping.m_Renderers.size())
        return nullptr;
    return &mapping.m_Renderers[static_cast<size_t>(it->second)];
}

// Goes from renderer to record to system. An unknown renderer and a system ID out of range both
// give the default hash.
Hash128 GetInputSystemHashForRenderer(const EnlightenSceneMapping& mapping, int32_t rendererInstanceID)
{
    const EnlightenRendererInformation* record = FindRendererInformation(mapping, rendererInstanceID);
    const EnlightenSystemInformation* system = record != nullptr ? SceneMappingSystemAt(mapping, record->systemId) : nullptr;
    return system != nullptr ? system->inputSystemHash : Hash128();
}

// A system's renderers start at rendererIndex in m_Renderers; this returns the one there, or null
// when either index is out of range.
const EnlightenRendererInformation* GetSystemFirstRenderer(const EnlightenSceneMapping& mapping, int32_t systemIndex)
{
    const EnlightenSystemInformation* system = SceneMappingSystemAt(mapping, systemIndex);
    if (system == nullptr || system->rendererIndex >= mapping.m_Renderers.size())
        return nullptr;
    return &mapping.m_Renderers[system->rendererIndex];
}

int32_t GetSystemRendererCount(const EnlightenSceneMapping& mapping, int32_t systemIndex)
{
    const EnlightenSystemInformation* system = SceneMappingSystemAt(mapping, systemIndex);
    return system != nullptr ? static_cast<int32_t>(system->rendererSize) : 0;
}

// Entry i belongs to system i, so hashes shared by several systems are repeated. Leaving the
// resized storage uninitialised is fine because the loop writes every entry.
void CollectRadiositySystemHashes(const EnlightenSceneMapping& mapping, dynamic_array<Hash128>& output)
{
    output.resize_uninitialized(mapping.m_Systems.size());
    for (size_t i = 0; i < mapping.m_Systems.size(); ++i)
        output[i] = mapping.m_Systems[i].radiositySystemHash;
}

// A linear scan; when systems share an input hash, the lowest index wins.
int32_t FindSystemIndexByInputHash(const EnlightenSceneMapping& mapping, const Hash128& hash)
{
    for (size_t i = 0; i < mapping.m_Systems.size(); ++i)
        if (mapping.m_Systems[i].inputSystemHash == hash)
            return static_cast<int32_t>(i);
    return -1;
}

const EnlightenSystemInformation* FindSystemByInputHash(const EnlightenSceneMapping& mapping, const Hash128& hash)
{
    // A failed search passes -1 on, which the range check turns into null.
    return SceneMappingSystemAt(mapping, FindSystemIndexByInputHash(mapping, hash));
}

// Accepts a null system, so the result of a failed lookup can be passed straight in. A negative
// atlasIndex gives null as well.
const EnlightenSystemAtlasInformation* FindAtlasForSystemRecord(const EnlightenSceneMapping& mapping, const EnlightenSystemInformation* system)
{
    if (system == nullptr || system->atlasIndex < 0 || static_cast<size_t>(system->atlasIndex) >= mapping.m_SystemAtlases.size())
        return nullptr;
    return &mapping.m_SystemAtlases[static_cast<size_t>(system->atlasIndex)];
}

const EnlightenSystemAtlasInformation* FindAtlasByInputHash(const EnlightenSceneMapping& mapping, const Hash128& hash)
{
    return FindAtlasForSystemRecord(mapping, FindSystemByInputHash(mapping, hash));
}

// Compares the radiosity hash, unlike the lookups above, which go by the input hash; the two
// aren't interchangeable as keys.
bool HasSystemWithRadiosityHash(const EnlightenSceneMapping& mapping, const Hash128& hash)
{
    for (const EnlightenSystemInformation& system : mapping.m_Systems)
        if (system.radiositySystemHash == hash)
            return true;
    return false;
}

// The first record whose owner is the terrain wins. The outputs are written only on success, and
// either count pointer may be null when the caller doesn't want it.
bool FindTerrainChunkGrid(const EnlightenSceneMapping& mapping, int32_t terrainInstanceID, int32_t& firstSystemId,
                          int32_t* chunksInX, int32_t* chunksInY)
{
    for (const EnlightenTerrainChunksInformation& chunks : mapping.m_TerrainChunks)
    {
        const EnlightenRendererInformation* owner = SceneMappingChunkOwner(mapping, chunks);
        if (owner == nullptr || owner->renderer.GetInstanceID() != terrainInstanceID)
            continue;
        firstSystemId = chunks.firstSystemId;
        if (chunksInX != nullptr)
            *chunksInX = chunks.numChunksInX;
        if (chunksInY != nullptr)
            *chunksInY = chunks.numChunksInY;
        return true;
    }
    return false;
}

// Compares the hash of each grid's first system only, so the hash of a later chunk doesn't find
// its grid. The counts stay untouched on false.
bool FindTerrainChunkCountsByInputHash(const EnlightenSceneMapping& mapping, int32_t& chunksInX, int32_t& chunksInY, const Hash128& hash)
{
    for (const EnlightenTerrainChunksInformation& chunks : mapping.m_TerrainChunks)
    {
        const EnlightenSystemInformation* system = SceneMappingSystemAt(mapping, chunks.firstSystemId);
        if (system == nullptr || system->inputSystemHash != hash)
            continue;
        chunksInX = chunks.numChunksInX;
        chunksInY = chunks.numChunksInY;
        return true;
    }
    return false;
}

// Finds the chunk by its input hash within the terrain's grid and gives its scale in x and y and
// its offset in z and w. The output is untouched on false.
bool GetTerrainChunkLightmapST(const EnlightenSceneMapping& mapping, Vector4f& output, int32_t terrainInstanceID,
                               const Hash128& chunkInputHash)
{
    for (const EnlightenTerrainChunksInformation& chunks : mapping.m_TerrainChunks)
    {
        const EnlightenRendererInformation* owner = SceneMappingChunkOwner(mapping, chunks);
        if (owner == nullptr || owner->renderer.GetInstanceID() != terrainInstanceID)
            continue;
        const int32_t nx = chunks.numChunksInX;
        const int32_t ny = chunks.numChunksInY;
        // An empty grid would mean dividing by zero below; the search goes on with the next
        // record.
        if (nx <= 0 || ny <= 0)
            continue;
        // Widened before multiplying, since the product of two 32-bit counts can overflow 32 bits.
        const int64_t count = static_cast<int64_t>(nx) * ny;
        for (int64_t j = 0; j < count; ++j)
        {
            // Systems past the end of the table can hold no chunk.
            const EnlightenSystemInformation* system = SceneMappingSystemAt(mapping, chunks.firstSystemId + j);
            if (system == nullptr)
                break;
            if (system->inputSystemHash != chunkInputHash)
                continue;
            const float fx = static_cast<float>(nx);
            const float fy = static_cast<float>(ny);
            // Chunks are numbered row by row along x. In a grid of 4 by 2, chunk 6 lies in column
            // 2 of row 1, which gives (0.25, 0.5, 0.5, 0.5).
            output = Vector4f(1.0f / fx, 1.0f / fy, static_cast<float>(j % nx) / fx, static_cast<float>(j / nx) / fy);
            return true;
        }
    }
    return false;
}

// For a statically batched renderer, returns the transform that gives the recorded one when
// applied after the renderer's own. With a recorded scale 0.5 and offset 0.25 and an own scale
// 0.25 and offset 0.5, x gets scale 2 and offset -0.75: coordinate 1 maps to 0.75 through either
// route. The renderer's own scales must not be zero.
Vector4f AdjustLightmapSTForStaticBatch(const BaseRenderer* renderer, const EnlightenRendererInformation& record)
{
    const Vector4f& st = record.dynamicLightmapSTInSystem;
    // Without a renderer, or with batch index 0, there is nothing to undo and the recorded
    // transform is used as it is.
    if (renderer == nullptr || renderer->GetStaticBatchIndex() == 0)
        return st;
    const Vector4f& own = renderer->GetRealtimeLightmapST();
    return Vector4f(st.x / own.x, st.y / own.y, st.z - st.x * own.z / own.x, st.w - st.y * own.w / own.y);
}
