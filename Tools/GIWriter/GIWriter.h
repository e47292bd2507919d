#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Tools/GIWriter/GIRecordBuilder.h"

struct EnlightenSceneMapping;

// A level's real-time GI data from a scene described in code: systems of quads placed in shared output
// atlases, and probe sets. It writes the GI folder (one file per system and kind, named by the radiosity
// hash) and fills the level's scene mapping.
namespace GIWriter
{
struct GIWriterQuad
{
    GIQuad quad;
    // The material's colours (gamma space), for the scene objects that stand for the quad.
    float albedo[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    float emission[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

struct GIWriterSystem
{
    Hash128 inputSystemHash;
    Hash128 radiositySystemHash;
    std::vector<GIWriterQuad> quads;
    int32_t atlasIndex = 0;
    int32_t atlasOffsetX = 0;
    int32_t atlasOffsetY = 0;
    float skyVisibility = 1.0f;

    GISystemDescription Description() const;
};

struct GIWriterAtlas
{
    int32_t size = 64;
    Hash128 hash;
};

struct GIWriterProbeSet
{
    Hash128 radiosityHash; // the name of its file, and the hash the light probes list
    GIProbeSetDescription description;
    // The systems it gathers from (indices into the scene's systems); empty: all.
    std::vector<int32_t> systems;
};

struct GIWriterScene
{
    std::vector<GIWriterAtlas> atlases;
    std::vector<GIWriterSystem> systems;
    std::vector<GIWriterProbeSet> probeSets;
};

// Writes a kit record file: the magic, the version, the header, the blocks (tags, length, bytes).
std::vector<uint8_t> EncodeRecordFile(const RecordBytes& record);
// The bytes of the other kinds' files.
std::vector<uint8_t> EncodeVisibilityFile(const std::vector<uint8_t>& block);
std::vector<uint8_t> EncodeNormalTextureFile(int32_t width, int32_t height, const std::vector<uint32_t>& texels);
std::vector<uint8_t> EncodeChartMapFile(int32_t width, int32_t height, const std::vector<int32_t>& charts);

// The seven files of one system and probe set, as (relative name, bytes).
struct GIWriterFile
{
    std::string name;
    std::vector<uint8_t> bytes;
};
std::vector<GIWriterFile> EncodeSystemFiles(const GIWriterSystem& system, const GISystemData& data);
std::vector<GIWriterFile> EncodeSceneFiles(const GIWriterScene& scene);

// Writes every file of the scene under the folder (its subfolders made as needed). False with the reason.
bool WriteGIFolder(const GIWriterScene& scene, const std::string& folder, std::string& error);

// The scene mapping of the scene: one system entry per system, one atlas entry per atlas (its first
// system the first that uses it), one renderer entry per quad with the renderer instance IDs given
// (rendererIDs[system][quad]; 0 where the scene has none) and the quad's place in its system's output.
void FillSceneMapping(const GIWriterScene& scene, const std::vector<std::vector<int32_t>>& rendererIDs, EnlightenSceneMapping& mapping);

// The fuzz target's scene: one system of two facing quads (one patch each) and a probe set of two probes
// over it; small, so that its files make a small seed corpus.
GIWriterScene MakeGIFuzzScene();
// The seeds: for each of the seven kinds ("iws", "vis", "rsc", "rnt", "ecm", "taw", "rpc", in that
// order) one file, the kind's index as its first byte, then the kind's file of the fuzz scene.
std::vector<GIWriterFile> MakeGIFuzzSeeds();
const char* const* GetGIFileKinds(); // the seven extensions, in the seeds' order

// The GI demo: a room (floor, ceiling, four walls) with a block in it and a glowing panel, in four
// systems over two atlases, and one probe set of eight probes.
GIWriterScene MakeGIDemoScene();
} // namespace GIWriter
