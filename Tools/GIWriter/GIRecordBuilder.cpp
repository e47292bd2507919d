/*
 * Computes light transfer for scenes made of flat quads and lays the results out as record bytes.
 * Each quad is cut into patches, BuilderFormFactor weighs what a receiver gets from a patch, and
 * the strongest weights become transfer entries of systems, probe sets and cube maps. Patches are
 * known by their index, counted by quad, then v, then u, and the builders here must keep to that
 * order. The Build functions fill byte vectors; the Make functions then copy such bytes into Geo
 * allocations that the caller owns.
 */
#include "Tools/GIWriter/GIRecordBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/GIKit/GIKitRecords.h"

namespace GIWriter
{
namespace
{
constexpr float kBuilderPi = 3.14159265f;

// One cell of a quad's grid, treated as a single emitter at its centre. Its position in the vector
// from BuilderPatches is the patch number stored in the records; quad is the index into
// system.quads.
struct BuilderPatch
{
    Vector3f centre;
    Vector3f normal;
    float area;
    int32_t quad;
};

// Copies the value as it lies in memory, with the host's byte order and any padding, so T must be
// trivially copyable and have the very layout the reader expects.
template<class T>
void BuilderAppend(std::vector<uint8_t>& bytes, const T& value)
{
    // The old size must be taken before the resize, since it is the offset at which the new value
    // starts.
    const size_t at = bytes.size();
    bytes.resize(at + sizeof(T));
    std::memcpy(bytes.data() + at, &value, sizeof(T));
}

void BuilderAppendHash(std::vector<uint8_t>& bytes, const Hash128& hash)
{
    BuilderAppend(bytes, hash.u64[0]);
    BuilderAppend(bytes, hash.u64[1]);
}

// Gives a zeroed header with the guid in its first 16 bytes, so size must be at least 16. Other
// fields are written over the zeros from offset 16 on.
std::vector<uint8_t> BuilderHeader(const Hash128& guid, size_t size)
{
    std::vector<uint8_t> header(size, 0);
    std::memcpy(header.data(), guid.bytes, 16);
    return header;
}

// A zero vector comes back as zero instead of being divided by its length. A quad with parallel
// edges thus gets a zero normal, and its patches send nothing because cosSender is then 0.
Vector3f BuilderNormalised(const Vector3f& v)
{
    const float length = std::sqrt(Dot(v, v));
    return length > 0.0f ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
}

// Lists the patches with u running fastest. A first quad of 2 by 2 patches gives numbers 0 to 3
// for (u, v) = (0,0), (1,0), (0,1), (1,1), and the next quad starts at 4. BuildSystemData counts
// patchIndex in the same order; changing one loop alone would attach points and texels to the
// wrong patches.
std::vector<BuilderPatch> BuilderPatches(const GISystemDescription& system)
{
    std::vector<BuilderPatch> patches;
    for (size_t q = 0; q < system.quads.size(); ++q)
    {
        const GIQuad& quad = system.quads[q];
        const Vector3f normal = BuilderNormalised(Cross(quad.edgeU, quad.edgeV));
        // The length of the cross product is the area of the whole parallelogram, shared equally
        // by its patches: edges of 4 and 3 at a right angle with 2 by 3 patches give 12 / 6 = 2
        // each.
        const float area = std::sqrt(Dot(Cross(quad.edgeU, quad.edgeV), Cross(quad.edgeU, quad.edgeV))) /
                           static_cast<float>(quad.patchesU * quad.patchesV);
        for (int32_t v = 0; v < quad.patchesV; ++v)
            for (int32_t u = 0; u < quad.patchesU; ++u)
            {
                // The half step puts the point in the middle of the cell: two patches along u have
                // their centres at 0.25 and 0.75.
                const float fu = (u + 0.5f) / static_cast<float>(quad.patchesU);
                const float fv = (v + 0.5f) / static_cast<float>(quad.patchesV);
                patches.push_back({quad.origin + quad.edgeU * fu + quad.edgeV * fv, normal, area, static_cast<int32_t>(q)});
            }
    }
    return patches;
}

// What a receiver at position with normal (zero for all directions) gets from a patch: the patch's
// projected solid angle over pi, unoccluded. Zero when either faces away.
float BuilderFormFactor(const Vector3f& position, const Vector3f& normal, const BuilderPatch& from, Vector3f& direction)
{
    const Vector3f v = from.centre - position;
    const float distanceSquared = Dot(v, v);
    // Written as a negation so that a NaN distance ends here too. The direction is not set on this
    // path, so callers may read it only when the weight is above zero.
    if (!(distanceSquared > 0.0f))
        return 0.0f;
    direction = v / std::sqrt(distanceSquared);
    const float cosReceiver = Dot(normal, normal) > 0.0f ? Dot(normal, direction) : 1.0f;
    // The direction runs from receiver to sender, hence the minus sign: a patch that faces the
    // receiver has a normal pointing against it.
    const float cosSender = -Dot(from.normal, direction);
    if (cosReceiver <= 0.0f || cosSender <= 0.0f)
        return 0.0f;
    // The area added to the denominator keeps the weight below 1 at close range, where area / (pi
    // * d^2) alone would grow without limit. Two facing patches of area 1 at distance 1 give 1 /
    // (3.14 + 1), about 0.24, instead of 0.32.
    return cosReceiver * cosSender * from.area / (kBuilderPi * distanceSquared + from.area);
}

// A possible transfer before the weakest are dropped. The patch number counts within its system,
// so both numbers are needed to find it; BuildSystemData has one system and puts 0. The direction
// points from the receiver to the patch, and only the probe entries use it.
struct BuilderCandidate
{
    float weight;
    int32_t system;
    int32_t patch;
    Vector3f direction;
};

// The strongest candidates, strongest first; equal weights in index order, so the result is stable.
void BuilderKeepStrongest(std::vector<BuilderCandidate>& candidates, int32_t count)
{
    // Callers add candidates by ascending system and patch, and the stable sort keeps that order
    // among equal weights.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const BuilderCandidate& a, const BuilderCandidate& b) { return a.weight > b.weight; });
    // The count must not be negative; zero drops all candidates. What is cut off is lost, its
    // weight is not spread over the rest.
    if (static_cast<int32_t>(candidates.size()) > count)
        candidates.resize(static_cast<size_t>(count));
}

// Leaves the platform at the default of BlockBytes; the input workspace sets its own afterwards.
BlockBytes BuilderBlock(uint16_t dataType, std::vector<uint8_t> data)
{
    BlockBytes block;
    block.dataType = dataType;
    block.data = std::move(data);
    return block;
}

// Builds the in-memory record from its bytes: the header goes over the start of the struct, and
// each non-empty block gets an allocation of its own. The caller owns the record and its blocks.
// Null means an allocation failed and nothing is left behind.
template<class Record>
Record* BuilderMakeRecord(const RecordBytes& bytes)
{
    Record* record = static_cast<Record*>(Geo::GeoAlloc(sizeof(Record), 16, "GIWriter record"));
    if (record == nullptr)
        return nullptr;
    // Clearing the record makes the block pointers null until they are filled, so the cleanup loop
    // below meets either a block made here or null.
    std::memset(static_cast<void*>(record), 0, sizeof(Record));
    record->m_Guid = Geo::GeoGuid::Invalid();
    // Takes no more than kHeaderSize bytes, so a longer header cannot run into the block table;
    // after a shorter one the remaining bytes keep the values set above.
    std::memcpy(static_cast<void*>(record), bytes.header.data(), std::min<size_t>(bytes.header.size(), Record::kHeaderSize));
    // Blocks go in by their position in the list, not by their data type. Positions without bytes
    // stay zeroed, and blocks beyond kBlockCount are left out.
    for (size_t b = 0; b < bytes.blocks.size() && b < static_cast<size_t>(Record::kBlockCount); ++b)
    {
        Enlighten::RadDataBlock& block = record->m_Blocks[b];
        block.m_DataType = bytes.blocks[b].dataType;
        block.m_Platform = bytes.blocks[b].platform;
        block.m_Length = static_cast<int32_t>(bytes.blocks[b].data.size());
        if (block.m_Length > 0)
        {
            block.m_Data = Geo::GeoAlloc(static_cast<size_t>(block.m_Length), 16, "GIWriter block");
            if (block.m_Data == nullptr)
            {
                for (Enlighten::RadDataBlock& made : record->m_Blocks)
                    Geo::GeoFree(made.m_Data, "GIWriter block");
                Geo::GeoFree(record, "GIWriter record");
                return nullptr;
            }
            std::memcpy(block.m_Data, bytes.blocks[b].data.data(), static_cast<size_t>(block.m_Length));
        }
    }
    return record;
}
} // namespace

// Works in stages that build on each other: atlas layout, patches, input points and texels,
// transfers, and last the record bytes. Points, texels, patch entries and transfers refer to one
// another by index, so reordering one of these lists after it is filled means renumbering those
// that point into it.
GISystemData BuildSystemData(const GISystemDescription& system)
{
    GISystemData out;
    // Rounds down to an even number, at least 2: 5 becomes 4 and 1 becomes 2. The albedo map has
    // half the output's resolution, so even patches keep an albedo texel from straddling two of
    // them.
    const int32_t tpp = std::max(2, system.texelsPerPatch / 2 * 2);
    int32_t width = 0;
    int32_t height = 0;
    // Sets the quads side by side in one row from y = 0. With tpp 2, quads of 4 by 3 and 2 by 5
    // patches are 8 by 6 and 4 by 10 texels, placed at x = 0 and x = 8 in an atlas of 12 by 10.
    for (const GIQuad& quad : system.quads)
    {
        QuadPlacement placement;
        placement.x = width;
        placement.y = 0;
        placement.width = quad.patchesU * tpp;
        placement.height = quad.patchesV * tpp;
        out.placements.push_back(placement);
        width += placement.width;
        height = std::max(height, placement.height);
    }
    // With an even tpp the sums are even already. The minimum matters for a system without quads,
    // which still gets a 2 by 2 output and a 1 by 1 albedo map.
    out.outputWidth = std::max(2, (width + 1) / 2 * 2);
    out.outputHeight = std::max(2, (height + 1) / 2 * 2);
    const int32_t albedoWidth = out.outputWidth / 2;
    const int32_t albedoHeight = out.outputHeight / 2;

    const std::vector<BuilderPatch> patches = BuilderPatches(system);
    const int32_t numPatches = static_cast<int32_t>(patches.size());

    // Input points: pointsPerPatchSide^2 per patch, in patch order.
    std::vector<Enlighten::InputPointEntry> points;
    std::vector<Enlighten::PatchEntry> patchEntries;
    std::vector<Enlighten::OutputTexelEntry> texels;
    // Texels under no quad keep these zeros; chart 0 means uncovered.
    out.normalTexels.assign(static_cast<size_t>(out.outputWidth) * out.outputHeight, 0u);
    out.chartIndices.assign(static_cast<size_t>(out.outputWidth) * out.outputHeight, 0);
    int32_t patchIndex = 0;
    for (size_t q = 0; q < system.quads.size(); ++q)
    {
        const GIQuad& quad = system.quads[q];
        const QuadPlacement& placement = out.placements[q];
        const Vector3f normal = BuilderNormalised(Cross(quad.edgeU, quad.edgeV));
        // Maps each component from -1..1 to a byte with rounding, x in the lowest byte and 255 in
        // the highest. The normal (0, 1, 0) gives the bytes 128, 255, 128 and so 0xFF80FF80.
        const uint32_t packedNormal = static_cast<uint32_t>((normal.x * 0.5f + 0.5f) * 255.0f + 0.5f) |
                                      (static_cast<uint32_t>((normal.y * 0.5f + 0.5f) * 255.0f + 0.5f) << 8) |
                                      (static_cast<uint32_t>((normal.z * 0.5f + 0.5f) * 255.0f + 0.5f) << 16) | 0xFF000000u;
        const int32_t side = std::max(1, quad.pointsPerPatchSide);
        for (int32_t v = 0; v < quad.patchesV; ++v)
            for (int32_t u = 0; u < quad.patchesU; ++u, ++patchIndex)
            {
                // Must come before the patch's points are added, as the current size is the index
                // of its first point. With 2 points per side in all quads, patch 3 starts at point
                // 12 and has 4.
                Enlighten::PatchEntry entry{static_cast<int32_t>(points.size()), side * side};
                patchEntries.push_back(entry);
                for (int32_t j = 0; j < side; ++j)
                    for (int32_t i = 0; i < side; ++i)
                    {
                        // Centres the points in a side by side grid inside the patch: for u = 1, i
                        // = 0, side 2 and two patches, (1 + 0.25) / 2 = 0.625 along the edge.
                        const float fu = (u + (i + 0.5f) / side) / static_cast<float>(quad.patchesU);
                        const float fv = (v + (j + 0.5f) / side) / static_cast<float>(quad.patchesV);
                        const Vector3f position = quad.origin + quad.edgeU * fu + quad.edgeV * fv;
                        Enlighten::InputPointEntry point{};
                        point.position[0] = position.x;
                        point.position[1] = position.y;
                        point.position[2] = position.z;
                        point.normal[0] = normal.x;
                        point.normal[1] = normal.y;
                        point.normal[2] = normal.z;
                        // Finds the output texel under the point and halves it for the albedo map:
                        // x = 8, width 4 and fu = 0.625 give (8 + 2) / 2 = 5. The minimum on the
                        // next lines keeps the index inside the map.
                        const int32_t ax = (placement.x + static_cast<int32_t>(fu * placement.width)) / 2;
                        const int32_t ay = (placement.y + static_cast<int32_t>(fv * placement.height)) / 2;
                        point.albedoTexel = std::min(ay, albedoHeight - 1) * albedoWidth + std::min(ax, albedoWidth - 1);
                        // Each patch is a cluster of its own, so cluster and patch numbers are the
                        // same.
                        point.cluster = patchIndex;
                        points.push_back(point);
                    }
                for (int32_t ty = 0; ty < tpp; ++ty)
                    for (int32_t tx = 0; tx < tpp; ++tx)
                    {
                        // Each patch covers its own tpp by tpp square of the placement, so no two
                        // patches write the same texel.
                        const int32_t x = placement.x + u * tpp + tx;
                        const int32_t y = placement.y + v * tpp + ty;
                        const int32_t texel = y * out.outputWidth + x;
                        texels.push_back({texel, patchIndex, 1.0f});
                        out.normalTexels[static_cast<size_t>(texel)] = packedNormal;
                        // Stored one higher than the quad index, since 0 is taken by uncovered
                        // texels; the albedo block subtracts it again.
                        out.chartIndices[static_cast<size_t>(texel)] = static_cast<int32_t>(q) + 1;
                    }
            }
    }
    // The entries were made patch by patch, not row by row. For two patches side by side with tpp
    // 2 the texels come as 0, 1, 4, 5, 2, 3, 6, 7 and are put in ascending order here.
    std::stable_sort(texels.begin(), texels.end(),
                     [](const Enlighten::OutputTexelEntry& a, const Enlighten::OutputTexelEntry& b) { return a.texel < b.texel; });

    // Transfer between patches of different quads, the strongest per receiving patch, scaled so that no
    // patch receives more than 0.95 of what it could.
    std::vector<Enlighten::TransferEntry> transfers;
    // Compares each patch with all others, so the work grows with the square of the patch count.
    for (int32_t to = 0; to < numPatches; ++to)
    {
        std::vector<BuilderCandidate> candidates;
        for (int32_t from = 0; from < numPatches; ++from)
        {
            // Patches of one quad lie in a plane and cannot light each other. Skipping them also
            // keeps rounding errors from adding tiny weights between them.
            if (patches[from].quad == patches[to].quad)
                continue;
            Vector3f direction;
            const float weight = BuilderFormFactor(patches[to].centre, patches[to].normal, patches[from], direction);
            if (weight > 0.0f)
                candidates.push_back({weight, 0, from, direction});
        }
        BuilderKeepStrongest(candidates, system.maxTransfersPerPatch);
        float total = 0.0f;
        for (const BuilderCandidate& c : candidates)
            total += c.weight;
        // Taken after the weakest are dropped, so it measures what is really stored. Kept weights
        // adding up to 1.9 are halved to 0.95; sums up to 0.95 stay as they are. With sums below 1
        // and albedo no higher than 1, repeated bounces fade out instead of building up.
        const float scale = total > 0.95f ? 0.95f / total : 1.0f;
        for (const BuilderCandidate& c : candidates)
            transfers.push_back({c.patch, to, c.weight * scale});
    }

    const uint16_t neo = 5;
    // Input workspace.
    out.inputWorkspace.version = Enlighten::InputWorkspace::kVersion;
    out.inputWorkspace.header = BuilderHeader(system.inputSystemHash, Enlighten::InputWorkspace::kHeaderSize);
    {
        std::vector<uint8_t> summary;
        BuilderAppend(summary, static_cast<int32_t>(points.size()));
        BuilderAppend(summary, int32_t(0));
        std::vector<uint8_t> clusters;
        // Repeats the cluster number held in each point entry as a plain array, in point order.
        for (const Enlighten::InputPointEntry& point : points)
            BuilderAppend(clusters, point.cluster);
        std::vector<uint8_t> quads;
        for (size_t q = 0; q < system.quads.size(); ++q)
        {
            BuilderAppend(quads, out.placements[q].x);
            BuilderAppend(quads, out.placements[q].y);
            BuilderAppend(quads, out.placements[q].width);
            BuilderAppend(quads, out.placements[q].height);
        }
        std::vector<uint8_t> pointBytes(points.size() * sizeof(Enlighten::InputPointEntry));
        if (!points.empty())
            std::memcpy(pointBytes.data(), points.data(), pointBytes.size());
        std::vector<uint8_t> distances(points.size() * 4, 0);
        std::vector<uint8_t> debug = {'q', 'u', 'a', 'r', 'n', ' ', 'g', 'i', ' ', 'p', 'o', 'i', 'n', 't', 's', 0};
        // List position and data type agree in this record, but BuilderMakeRecord goes by
        // position, so the order must stay even though each block carries its type.
        out.inputWorkspace.blocks = {BuilderBlock(0, summary), BuilderBlock(1, clusters), BuilderBlock(2, quads),
                                     BuilderBlock(3, pointBytes), BuilderBlock(4, distances), BuilderBlock(5, debug)};
        for (BlockBytes& block : out.inputWorkspace.blocks)
            block.platform = neo;
    }
    // System core.
    out.systemCore.version = Enlighten::RadSystemCore::kVersion;
    out.systemCore.header = BuilderHeader(system.inputSystemHash, Enlighten::RadSystemCore::kHeaderSize);
    WriteInt32(out.systemCore.header, 16, out.outputWidth);
    WriteInt32(out.systemCore.header, 20, out.outputHeight);
    WriteInt32(out.systemCore.header, 36, system.environmentResolution);
    {
        // Four integers, then patch entries, transfers and texels without gaps. The three counts
        // in front are what tells where each section ends, so they must match the loops below.
        std::vector<uint8_t> solve;
        BuilderAppend(solve, numPatches);
        BuilderAppend(solve, static_cast<int32_t>(transfers.size()));
        BuilderAppend(solve, static_cast<int32_t>(texels.size()));
        BuilderAppend(solve, int32_t(0));
        for (const Enlighten::PatchEntry& entry : patchEntries)
            BuilderAppend(solve, entry);
        for (const Enlighten::TransferEntry& entry : transfers)
            BuilderAppend(solve, entry);
        for (const Enlighten::OutputTexelEntry& entry : texels)
            BuilderAppend(solve, entry);
        std::vector<uint8_t> clusterData;
        for (const BuilderPatch& patch : patches)
            BuilderAppend(clusterData, patch.quad);
        std::vector<uint8_t> debugData(8, 0);
        out.systemCore.blocks = {BuilderBlock(0, solve), BuilderBlock(1, clusterData), BuilderBlock(2, debugData)};
    }
    // Visibility.
    BuilderAppend(out.visibility, static_cast<int32_t>(points.size()));
    for (size_t i = 0; i < points.size(); ++i)
        BuilderAppend(out.visibility, system.skyVisibility);
    // Albedo workspace: each albedo texel names the quad (the material instance) over it.
    out.albedoWorkspace.version = Enlighten::TextureAlbedoWorkspaceMaterialData::kVersion;
    out.albedoWorkspace.header = BuilderHeader(system.inputSystemHash, Enlighten::TextureAlbedoWorkspaceMaterialData::kHeaderSize);
    {
        std::vector<uint8_t> texelInstances;
        BuilderAppend(texelInstances, albedoWidth);
        BuilderAppend(texelInstances, albedoHeight);
        for (int32_t y = 0; y < albedoHeight; ++y)
            for (int32_t x = 0; x < albedoWidth; ++x)
            {
                // Reads the upper left of the four output texels under an albedo texel: (3, 1)
                // looks at (6, 2). One is enough because placements start and end on even
                // coordinates, so all four belong to the same chart.
                const int32_t chart = out.chartIndices[static_cast<size_t>(y * 2) * out.outputWidth + static_cast<size_t>(x * 2)];
                BuilderAppend(texelInstances, chart > 0 ? static_cast<uint32_t>(chart - 1) : Enlighten::kNoMaterialInstance);
            }
        std::vector<uint8_t> instances;
        BuilderAppend(instances, static_cast<int32_t>(system.quads.size()));
        BuilderAppend(instances, int32_t(0));
        // The hashes stand in quad order, as the numbers in texelInstances index this list.
        for (const GIQuad& quad : system.quads)
            BuilderAppendHash(instances, quad.instanceHash);
        out.albedoWorkspace.blocks = {BuilderBlock(0, texelInstances), BuilderBlock(1, instances)};
    }
    return out;
}

// The order of systems sets the system number in the entries and the row of its hash in the table,
// so both must come from the same list. The pointers must not be null.
RecordBytes BuildProbeSetCore(const GIProbeSetDescription& probeSet, const std::vector<const GISystemDescription*>& systems)
{
    RecordBytes out;
    out.version = Enlighten::RadProbeSetCore::kVersion;
    out.header = BuilderHeader(probeSet.guid, Enlighten::RadProbeSetCore::kHeaderSize);
    WriteInt32(out.header, 16, static_cast<int32_t>(probeSet.positions.size()));
    WriteInt32(out.header, 20, static_cast<int32_t>(systems.size()));
    WriteInt32(out.header, 44, probeSet.environmentResolution);

    std::vector<uint8_t> positions;
    for (const Vector3f& p : probeSet.positions)
    {
        BuilderAppend(positions, p.x);
        BuilderAppend(positions, p.y);
        BuilderAppend(positions, p.z);
    }
    std::vector<uint8_t> systemTable;
    std::vector<std::vector<BuilderPatch>> systemPatches;
    for (const GISystemDescription* system : systems)
    {
        BuilderAppendHash(systemTable, system->inputSystemHash);
        // Patches are worked out once per system and reused for all probes.
        systemPatches.push_back(BuilderPatches(*system));
    }
    std::vector<Enlighten::ProbeTransferEntry> entries;
    for (size_t p = 0; p < probeSet.positions.size(); ++p)
    {
        std::vector<BuilderCandidate> candidates;
        for (size_t s = 0; s < systemPatches.size(); ++s)
            for (size_t k = 0; k < systemPatches[s].size(); ++k)
            {
                Vector3f direction;
                // The zero normal makes the probe receive from all sides; only patches facing away
                // from it are dropped.
                const float weight = BuilderFormFactor(probeSet.positions[p], Vector3f(0.0f, 0.0f, 0.0f), systemPatches[s][k], direction);
                if (weight > 0.0f)
                    candidates.push_back({weight, static_cast<int32_t>(s), static_cast<int32_t>(k), direction});
            }
        BuilderKeepStrongest(candidates, probeSet.maxTransfersPerProbe);
        // Stores the weight and the weight times each direction component, so a reader can tell
        // how much light comes from which side. A patch straight above with weight 0.2 gives {0.2,
        // 0, 0.2, 0}. The sum is not capped here as it is between patches.
        for (const BuilderCandidate& c : candidates)
            entries.push_back({static_cast<int32_t>(p), c.system, c.patch,
                               {c.weight, c.weight * c.direction.x, c.weight * c.direction.y, c.weight * c.direction.z}});
    }
    std::vector<uint8_t> transfer;
    BuilderAppend(transfer, static_cast<int32_t>(entries.size()));
    BuilderAppend(transfer, int32_t(0));
    for (const Enlighten::ProbeTransferEntry& entry : entries)
        BuilderAppend(transfer, entry);
    std::vector<uint8_t> visibility;
    for (size_t p = 0; p < probeSet.positions.size(); ++p)
        BuilderAppend(visibility, probeSet.skyVisibility);
    std::vector<uint8_t> flags;
    BuilderAppend(flags, int32_t(0));
    // List position and data type differ here: the system table is second but has type 3. Sorting
    // the list by type would move blocks to other slots of the record.
    out.blocks = {BuilderBlock(0, positions), BuilderBlock(3, systemTable), BuilderBlock(1, transfer), BuilderBlock(2, visibility),
                  BuilderBlock(4, flags)};
    return out;
}

// Treats each cube face as one receiver at the map's position, so the resolution goes into the
// header but does not change the number of entries.
RecordBytes BuildCubeMapCore(const GICubeMapDescription& cubeMap, const std::vector<const GISystemDescription*>& systems)
{
    RecordBytes out;
    out.version = Enlighten::RadCubeMapCore::kVersion;
    out.header = BuilderHeader(cubeMap.guid, Enlighten::RadCubeMapCore::kHeaderSize);
    WriteInt32(out.header, 16, cubeMap.resolution);
    WriteInt32(out.header, 24, cubeMap.environmentResolution);
    // The index in this array is the face number stored in the entries, so the order is part of
    // the format.
    const Vector3f faceDirections[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    std::vector<uint8_t> block;
    std::vector<Enlighten::CubeMapTransferEntry> entries;
    std::vector<std::vector<BuilderPatch>> systemPatches;
    for (const GISystemDescription* system : systems)
        systemPatches.push_back(BuilderPatches(*system));
    for (int32_t f = 0; f < 6; ++f)
    {
        std::vector<BuilderCandidate> candidates;
        for (size_t s = 0; s < systemPatches.size(); ++s)
            for (size_t k = 0; k < systemPatches[s].size(); ++k)
            {
                Vector3f direction;
                // Each face receives from the whole half space before it, so a patch seen along a
                // diagonal such as (1, 1, 1) can give entries to three faces.
                const float weight = BuilderFormFactor(cubeMap.position, faceDirections[f], systemPatches[s][k], direction);
                if (weight > 0.0f)
                    candidates.push_back({weight, static_cast<int32_t>(s), static_cast<int32_t>(k), direction});
            }
        BuilderKeepStrongest(candidates, cubeMap.maxTransfersPerFace);
        for (const BuilderCandidate& c : candidates)
            entries.push_back({c.system, c.patch, f, c.weight});
    }
    // Everything goes in one block: both counts, then the hashes, then the entries. The hash count
    // has to be read to find where the entries start.
    BuilderAppend(block, static_cast<int32_t>(systems.size()));
    BuilderAppend(block, static_cast<int32_t>(entries.size()));
    for (const GISystemDescription* system : systems)
        BuilderAppendHash(block, system->inputSystemHash);
    for (const Enlighten::CubeMapTransferEntry& entry : entries)
        BuilderAppend(block, entry);
    out.blocks = {BuilderBlock(0, block)};
    return out;
}

// Here and in the functions below, the record must come from the builder of the same type, since
// the template decides how header and blocks are laid over the struct.
Enlighten::InputWorkspace* MakeInputWorkspace(const RecordBytes& record) { return BuilderMakeRecord<Enlighten::InputWorkspace>(record); }
Enlighten::RadSystemCore* MakeRadSystemCore(const RecordBytes& record) { return BuilderMakeRecord<Enlighten::RadSystemCore>(record); }
Enlighten::RadProbeSetCore* MakeRadProbeSetCore(const RecordBytes& record) { return BuilderMakeRecord<Enlighten::RadProbeSetCore>(record); }
Enlighten::RadCubeMapCore* MakeRadCubeMapCore(const RecordBytes& record) { return BuilderMakeRecord<Enlighten::RadCubeMapCore>(record); }
Enlighten::TextureAlbedoWorkspaceMaterialData* MakeTextureAlbedoWorkspaceMaterialData(const RecordBytes& record)
{
    return BuilderMakeRecord<Enlighten::TextureAlbedoWorkspaceMaterialData>(record);
}

// Makes two allocations, the block and its data, and the caller owns both: the data has to be
// freed before the block that points to it. Empty bytes give a block of length 0 without a data
// allocation, and null means that memory ran out.
Enlighten::RadDataBlock* MakeVisibilityBlock(const std::vector<uint8_t>& bytes)
{
    Enlighten::RadDataBlock* block = static_cast<Enlighten::RadDataBlock*>(Geo::GeoAlloc(sizeof(Enlighten::RadDataBlock), 16, "GIWriter block"));
    if (block == nullptr)
        return nullptr;
    *block = Enlighten::RadDataBlock();
    block->m_Length = static_cast<int32_t>(bytes.size());
    if (!bytes.empty())
    {
        block->m_Data = Geo::GeoAlloc(bytes.size(), 16, "GIWriter block");
        if (block->m_Data == nullptr)
        {
            // Gives back the block already made, so a failed call leaves nothing allocated.
            Geo::GeoFree(block, "GIWriter block");
            return nullptr;
        }
        std::memcpy(block->m_Data, bytes.data(), bytes.size());
    }
    return block;
}

// Overwrites four bytes in place and never grows the vector; a write that does not fit is dropped
// without notice. In a header of 24 bytes offset 20 still fits, 21 does not. The copy through
// memcpy lets the offset be unaligned.
void WriteInt32(std::vector<uint8_t>& bytes, size_t offset, int32_t value)
{
    if (offset + 4 <= bytes.size())
        std::memcpy(bytes.data() + offset, &value, 4);
}

// Stores the float's bit pattern under the same bounds rule as WriteInt32.
void WriteFloat(std::vector<uint8_t>& bytes, size_t offset, float value)
{
    if (offset + 4 <= bytes.size())
        std::memcpy(bytes.data() + offset, &value, 4);
}

// Gives 0 when the four bytes are not all there, which a caller cannot tell from a stored 0.
int32_t ReadInt32(const std::vector<uint8_t>& bytes, size_t offset)
{
    int32_t value = 0;
    if (offset + 4 <= bytes.size())
        std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}
} // namespace GIWriter
