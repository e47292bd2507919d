/*
 * Turns a scene of quad systems and probe sets into the bytes of its GI data files, writes them
 * under a folder, and fills the scene mapping that refers to them. Each system is reduced to a
 * description, built into records by BuildSystemData and then encoded; probe sets follow, because
 * they gather from the systems' descriptions. The mapping runs the same build again, so its
 * rectangles come from the same placements as the files. The fuzz and demo scenes are built from
 * constants and can feed either path.
 */
#include "Tools/GIWriter/GIWriter.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "Platform/GIKit/GIKitRecords.h"
#include "Runtime/Camera/Lighting/EnlightenSceneMapping.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/PathString.h"
#include "Runtime/GI/GIDataReaders.h"

namespace GIWriter
{
namespace
{
// Appends the value's bytes as they lie in memory, so T must be trivially copyable and the file
// gets the host's byte order. The old size is kept as an offset because resize may move the
// buffer.
template<class T>
void WriterAppend(std::vector<uint8_t>& bytes, const T& value)
{
    const size_t at = bytes.size();
    bytes.resize(at + sizeof(T));
    std::memcpy(bytes.data() + at, &value, sizeof(T));
}

void WriterAppendBytes(std::vector<uint8_t>& bytes, const std::vector<uint8_t>& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }

Hash128 WriterHash(uint64_t a, uint64_t b)
{
    Hash128 hash;
    hash.u64[0] = a;
    hash.u64[1] = b;
    return hash;
}
} // namespace

// Drops the colours and the atlas placement. Fields not set here, such as texelsPerPatch, stay at
// their defaults. Quad order must be kept, as FillSceneMapping pairs placements[q] with quads[q].
GISystemDescription GIWriterSystem::Description() const
{
    GISystemDescription description;
    description.inputSystemHash = inputSystemHash;
    description.radiositySystemHash = radiositySystemHash;
    description.skyVisibility = skyVisibility;
    for (const GIWriterQuad& quad : quads)
        description.quads.push_back(quad.quad);
    return description;
}

// The header goes out without a length, so a reader must know its size beforehand. Each block
// costs 8 bytes on top of its data (2 for the type, 2 for the platform, 4 for the length), so 10
// bytes of data take 18.
std::vector<uint8_t> EncodeRecordFile(const RecordBytes& record)
{
    std::vector<uint8_t> bytes;
    WriterAppend(bytes, Enlighten::kRecordMagic);
    WriterAppend(bytes, record.version);
    WriterAppendBytes(bytes, record.header);
    for (const BlockBytes& block : record.blocks)
    {
        WriterAppend(bytes, block.dataType);
        WriterAppend(bytes, block.platform);
        WriterAppend(bytes, static_cast<int32_t>(block.data.size()));
        WriterAppendBytes(bytes, block.data);
    }
    return bytes;
}

std::vector<uint8_t> EncodeVisibilityFile(const std::vector<uint8_t>& block)
{
    std::vector<uint8_t> bytes;
    WriterAppend(bytes, static_cast<int32_t>(block.size()));
    WriterAppendBytes(bytes, block);
    return bytes;
}

// No texel count is stored: it follows from width * height, so the vector must hold exactly that
// many. A 4 x 2 texture takes 8 + 4 * 8 = 40 bytes.
std::vector<uint8_t> EncodeNormalTextureFile(int32_t width, int32_t height, const std::vector<uint32_t>& texels)
{
    std::vector<uint8_t> bytes;
    WriterAppend(bytes, width);
    WriterAppend(bytes, height);
    for (uint32_t texel : texels)
        WriterAppend(bytes, texel);
    return bytes;
}

std::vector<uint8_t> EncodeChartMapFile(int32_t width, int32_t height, const std::vector<int32_t>& charts)
{
    std::vector<uint8_t> bytes;
    WriterAppend(bytes, width);
    WriterAppend(bytes, height);
    for (int32_t chart : charts)
        WriterAppend(bytes, chart);
    return bytes;
}

// Every name is formed from the radiosity hash, so systems written to one folder need distinct
// ones to keep their files apart.
std::vector<GIWriterFile> EncodeSystemFiles(const GIWriterSystem& system, const GISystemData& data)
{
    const Hash128& hash = system.radiositySystemHash;
    return {
        {GetGIDataFileNameForKind(hash, "iws", -1), EncodeRecordFile(data.inputWorkspace)},
        {GetGIDataFileNameForKind(hash, "vis", -1), EncodeVisibilityFile(data.visibility)},
        {GetGIDataFileNameForKind(hash, "rsc", -1), EncodeRecordFile(data.systemCore)},
        {GetGIDataFileNameForKind(hash, "rnt", -1), EncodeNormalTextureFile(data.outputWidth, data.outputHeight, data.normalTexels)},
        {GetGIDataFileNameForKind(hash, "ecm", -1), EncodeChartMapFile(data.outputWidth, data.outputHeight, data.chartIndices)},
        {GetGIDataFileNameForKind(hash, "taw", -1), EncodeRecordFile(data.albedoWorkspace)},
    };
}

std::vector<GIWriterFile> EncodeSceneFiles(const GIWriterScene& scene)
{
    std::vector<GIWriterFile> files;
    std::vector<GISystemDescription> descriptions;
    for (const GIWriterSystem& system : scene.systems)
    {
        descriptions.push_back(system.Description());
        for (GIWriterFile& file : EncodeSystemFiles(system, BuildSystemData(descriptions.back())))
            files.push_back(std::move(file));
    }
    // Runs only after descriptions has stopped growing; the pointers taken below would dangle if a
    // later push_back moved the vector.
    for (const GIWriterProbeSet& probeSet : scene.probeSets)
    {
        std::vector<const GISystemDescription*> sources;
        // Walking the scene's systems instead of the list gives scene order, drops duplicates and
        // ignores indices out of range: with three systems, {2, 0, 2, 7} selects 0 and 2.
        for (size_t s = 0; s < descriptions.size(); ++s)
            if (probeSet.systems.empty() ||
                std::find(probeSet.systems.begin(), probeSet.systems.end(), static_cast<int32_t>(s)) != probeSet.systems.end())
                sources.push_back(&descriptions[s]);
        files.push_back({GetGIDataFileNameForKind(probeSet.radiosityHash, "rpc", -1),
                         EncodeRecordFile(BuildProbeSetCore(probeSet.description, sources))});
    }
    return files;
}

// Stops at the first failure; files written before it stay on disk, and error is set only then.
bool WriteGIFolder(const GIWriterScene& scene, const std::string& folder, std::string& error)
{
    for (const GIWriterFile& file : EncodeSceneFiles(scene))
    {
        const std::string path = JoinPath(folder, file.name);
        if (!CreateDirectoryAndParents(DirectoryOfPath(path)))
        {
            error = "cannot make the folder of " + path;
            return false;
        }
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.bytes.data()), static_cast<std::streamsize>(file.bytes.size()));
        // A failed open sets the stream's fail state too, so it needs no test of its own.
        if (!out)
        {
            error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

void FillSceneMapping(const GIWriterScene& scene, const std::vector<std::vector<int32_t>>& rendererIDs, EnlightenSceneMapping& mapping)
{
    mapping.m_Renderers.clear();
    mapping.m_Systems.clear();
    mapping.m_SystemAtlases.clear();
    mapping.m_TerrainChunks.clear();
    for (size_t a = 0; a < scene.atlases.size(); ++a)
    {
        EnlightenSystemAtlasInformation atlas;
        atlas.atlasSize = scene.atlases[a].size;
        atlas.atlasHash = scene.atlases[a].hash;
        atlas.firstSystemId = -1;
        mapping.m_SystemAtlases.push_back(atlas);
    }
    for (size_t s = 0; s < scene.systems.size(); ++s)
    {
        const GIWriterSystem& system = scene.systems[s];
        const GISystemData data = BuildSystemData(system.Description());
        EnlightenSystemInformation info;
        // Taken before this system's quads are appended, so it is the start of their run. The
        // demo's systems of 2, 4, 3 and 1 quads start at 0, 2, 6 and 9.
        info.rendererIndex = static_cast<uint32_t>(mapping.m_Renderers.size());
        info.rendererSize = static_cast<uint32_t>(system.quads.size());
        info.atlasIndex = system.atlasIndex;
        info.atlasOffsetX = system.atlasOffsetX;
        info.atlasOffsetY = system.atlasOffsetY;
        info.inputSystemHash = system.inputSystemHash;
        info.radiositySystemHash = system.radiositySystemHash;
        mapping.m_Systems.push_back(info);
        // The first system in scene order claims the atlas: in the demo, system 0 claims atlas 0
        // and system 2 claims atlas 1. An atlasIndex outside the list claims nothing.
        if (system.atlasIndex >= 0 && static_cast<size_t>(system.atlasIndex) < mapping.m_SystemAtlases.size() &&
            mapping.m_SystemAtlases[static_cast<size_t>(system.atlasIndex)].firstSystemId < 0)
            mapping.m_SystemAtlases[static_cast<size_t>(system.atlasIndex)].firstSystemId = static_cast<int32_t>(s);
        for (size_t q = 0; q < system.quads.size(); ++q)
        {
            EnlightenRendererInformation renderer;
            // rendererIDs may be shorter than the scene in either dimension; a missing entry
            // becomes 0.
            const int32_t id = s < rendererIDs.size() && q < rendererIDs[s].size() ? rendererIDs[s][q] : 0;
            renderer.renderer = PPtr<Object>(id);
            const QuadPlacement& place = data.placements[q];
            const float w = static_cast<float>(data.outputWidth);
            const float h = static_cast<float>(data.outputHeight);
            // Scale in x and y, offset in z and w, as fractions of the system's output and not of
            // the atlas. An 8 x 8 place at (8, 0) in a 16 x 8 output gives (0.5, 1, 0.5, 0).
            renderer.dynamicLightmapSTInSystem = Vector4f(place.width / w, place.height / h, place.x / w, place.y / h);
            renderer.systemId = static_cast<int32_t>(s);
            renderer.instanceHash = system.quads[q].quad.instanceHash;
            mapping.m_Renderers.push_back(renderer);
        }
    }
    // Must follow the systems loop: set earlier, 0 would look like a claim by system 0 and shut
    // out the real first system.
    for (EnlightenSystemAtlasInformation& atlas : mapping.m_SystemAtlases)
        if (atlas.firstSystemId < 0)
            atlas.firstSystemId = 0;
    BuildRendererIndex(mapping);
}

GIWriterScene MakeGIFuzzScene()
{
    GIWriterScene scene;
    scene.atlases = {{8, WriterHash(0xF022, 1)}};
    GIWriterSystem system;
    system.inputSystemHash = WriterHash(0xF022, 2);
    system.radiositySystemHash = WriterHash(0xF022, 3);
    GIWriterQuad floor;
    floor.quad.origin = Vector3f(0, 0, 0);
    floor.quad.edgeU = Vector3f(0, 0, 1);
    floor.quad.edgeV = Vector3f(1, 0, 0);
    floor.quad.patchesU = floor.quad.patchesV = 1;
    floor.quad.pointsPerPatchSide = 1;
    floor.quad.instanceHash = WriterHash(0xF022, 4);
    GIWriterQuad ceiling = floor;
    // The copy carries the floor's patch counts over. Swapping the edges flips the facing: U x V
    // is (0, 1, 0) for the floor and (0, -1, 0) here.
    ceiling.quad.origin = Vector3f(0, 1, 0);
    ceiling.quad.edgeU = Vector3f(1, 0, 0);
    ceiling.quad.edgeV = Vector3f(0, 0, 1);
    ceiling.quad.instanceHash = WriterHash(0xF022, 5);
    system.quads = {floor, ceiling};
    scene.systems = {system};
    GIWriterProbeSet probes;
    probes.radiosityHash = WriterHash(0xF022, 6);
    probes.description.guid = WriterHash(0xF022, 7);
    probes.description.positions = {Vector3f(0.5f, 0.5f, 0.5f), Vector3f(0.25f, 0.5f, 0.75f)};
    scene.probeSets = {probes};
    return scene;
}

// The array has no terminator, so callers must stop at seven. The order is part of the seed
// format, since a kind's position becomes the seed's first byte.
const char* const* GetGIFileKinds()
{
    static const char* const kKinds[] = {"iws", "vis", "rsc", "rnt", "ecm", "taw", "rpc"};
    return kKinds;
}

std::vector<GIWriterFile> MakeGIFuzzSeeds()
{
    const std::vector<GIWriterFile> files = EncodeSceneFiles(MakeGIFuzzScene());
    std::vector<GIWriterFile> seeds;
    // Kinds form the outer loop, so seeds come in kind order whatever order the files have. One
    // system and one probe set give one match per kind.
    for (int kind = 0; kind < 7; ++kind)
        for (const GIWriterFile& file : files)
            if (file.name.find(std::string(".") + GetGIFileKinds()[kind]) != std::string::npos)
            {
                GIWriterFile seed;
                seed.name = std::string("seed-") + GetGIFileKinds()[kind];
                seed.bytes.push_back(static_cast<uint8_t>(kind));
                seed.bytes.insert(seed.bytes.end(), file.bytes.begin(), file.bytes.end());
                seeds.push_back(seed);
            }
    return seeds;
}

GIWriterScene MakeGIDemoScene()
{
    GIWriterScene scene;
    scene.atlases = {{64, WriterHash(0xA71A5000, 1)}, {32, WriterHash(0xA71A5000, 2)}};
    auto quad = [](Vector3f origin, Vector3f u, Vector3f v, int32_t patches, uint64_t instance, float grey) {
        GIWriterQuad q;
        q.quad.origin = origin;
        q.quad.edgeU = u;
        q.quad.edgeV = v;
        q.quad.patchesU = patches;
        q.quad.patchesV = patches;
        q.quad.instanceHash = WriterHash(0x1A57A0CE, instance);
        q.albedo[0] = q.albedo[1] = q.albedo[2] = grey;
        return q;
    };
    // A room of 4 x 3 x 4 units, its corner at the origin, every surface facing in.
    GIWriterSystem floorAndCeiling;
    floorAndCeiling.inputSystemHash = WriterHash(0x5E50001, 1);
    floorAndCeiling.radiositySystemHash = WriterHash(0xAD100001, 1);
    floorAndCeiling.quads = {quad({0, 0, 0}, {0, 0, 4}, {4, 0, 0}, 4, 1, 0.6f), quad({0, 3, 0}, {4, 0, 0}, {0, 0, 4}, 4, 2, 0.8f)};
    floorAndCeiling.atlasIndex = 0;
    GIWriterSystem walls;
    walls.inputSystemHash = WriterHash(0x5E50001, 2);
    walls.radiositySystemHash = WriterHash(0xAD100001, 2);
    walls.quads = {quad({0, 0, 0}, {0, 3, 0}, {0, 0, 4}, 2, 3, 0.7f), quad({4, 0, 0}, {0, 0, 4}, {0, 3, 0}, 2, 4, 0.7f),
                   quad({0, 0, 0}, {4, 0, 0}, {0, 3, 0}, 2, 5, 0.5f), quad({0, 0, 4}, {0, 3, 0}, {4, 0, 0}, 2, 6, 0.5f)};
    walls.quads[0].albedo[0] = 0.9f; // a reddish wall
    walls.atlasIndex = 0;
    // Shares the 64-texel atlas 0 with the floor and ceiling, whose output must fit in the 32 rows
    // above this offset.
    walls.atlasOffsetY = 32;
    GIWriterSystem block;
    block.inputSystemHash = WriterHash(0x5E50001, 3);
    block.radiositySystemHash = WriterHash(0xAD100001, 3);
    // Unlike the room's surfaces these face outwards: the top at y = 1 and the sides at x = 1.5
    // and x = 2.5.
    block.quads = {quad({1.5f, 1, 1.5f}, {0, 0, 1}, {1, 0, 0}, 2, 7, 0.9f), quad({1.5f, 0, 1.5f}, {0, 0, 1}, {0, 1, 0}, 2, 8, 0.9f),
                   quad({2.5f, 0, 1.5f}, {0, 1, 0}, {0, 0, 1}, 2, 9, 0.9f)};
    block.atlasIndex = 1;
    GIWriterSystem panel;
    panel.inputSystemHash = WriterHash(0x5E50001, 4);
    panel.radiositySystemHash = WriterHash(0xAD100001, 4);
    panel.quads = {quad({3.5f, 2, 3.9f}, {-1, 0, 0}, {0, 0.5f, 0}, 1, 10, 0.3f)};
    panel.quads[0].emission[0] = 2.0f;
    panel.quads[0].emission[1] = 1.6f;
    panel.quads[0].emission[2] = 1.0f;
    panel.atlasIndex = 1;
    panel.atlasOffsetY = 16;
    scene.systems = {floorAndCeiling, walls, block, panel};

    GIWriterProbeSet probes;
    probes.radiosityHash = WriterHash(0xB70BE5E7, 1);
    probes.description.guid = WriterHash(0xB70BE5E7, 2);
    // The bits of i pick the corner: bit 0 selects x 1 or 3, bit 1 y 0.75 or 2.25, bit 2 z 1 or 3.
    // For i = 5 that is (3, 0.75, 3).
    for (int i = 0; i < 8; ++i)
        probes.description.positions.push_back(Vector3f(1.0f + 2.0f * static_cast<float>(i & 1), 0.75f + 1.5f * static_cast<float>((i >> 1) & 1),
                                                        1.0f + 2.0f * static_cast<float>((i >> 2) & 1)));
    scene.probeSets = {probes};
    return scene;
}
} // namespace GIWriter
