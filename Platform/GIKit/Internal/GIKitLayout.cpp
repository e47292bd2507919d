/*
 * Turns raw records into views whose counts and tables have been checked against each other. A
 * parser clears its view, gets block bytes through LayoutBlockBytes, computes in 64 bits the
 * length that the counts imply, compares it with the real length, and only then walks the entries.
 * Nothing is copied: the views point into the record's blocks, so a view is usable only while
 * those blocks stay in memory unchanged. Limits that span several blocks of one system are left to
 * CheckSystemBlocks, which expects views that have already been parsed.
 */
#include "Platform/GIKit/Internal/GIKitLayout.h"

#include <cmath>
#include <cstring>

namespace Enlighten
{
namespace Internal
{
namespace
{
// The block's bytes when it holds at least minLength of them, on an 8-byte boundary; null otherwise.
const uint8_t* LayoutBlockBytes(const RadDataBlock& block, int64_t minLength)
{
    if (block.m_Length < 0 || block.m_Length < minLength)
        return nullptr;
    // An empty block is accepted when the caller needs no bytes, whatever its data pointer holds.
    // The block's own address then signals success; it is not null, but it must not be read as
    // contents.
    if (block.m_Length == 0)
        return minLength == 0 ? reinterpret_cast<const uint8_t*>(&block) : nullptr;
    // Entries are read in place through typed pointers, and GUIDs hold 64-bit words, so an address
    // ending in 4 is refused while one ending in 8 passes.
    if (block.m_Data == nullptr || (reinterpret_cast<uintptr_t>(block.m_Data) & 7u) != 0)
        return nullptr;
    return static_cast<const uint8_t*>(block.m_Data);
}

// Copies the bytes instead of casting, so the offset needs no alignment. The caller must already
// know that four bytes exist there.
int32_t LayoutReadInt(const uint8_t* bytes, int offset)
{
    int32_t value;
    std::memcpy(&value, bytes + offset, sizeof(value));
    return value;
}

bool LayoutFinite(const float* values, int64_t count)
{
    // A count of 0 passes without touching values.
    for (int64_t i = 0; i < count; ++i)
        if (!std::isfinite(values[i]))
            return false;
    return true;
}

bool LayoutIndexIn(int32_t index, int32_t count) { return index >= 0 && index < count; }
} // namespace

bool ParseInputWorkspace(const InputWorkspace* record, InputWorkspaceView& view)
{
    // Cleared first, so a record refused by the size checks leaves an empty view and not the
    // pointers of an earlier record.
    view = InputWorkspaceView();
    if (record == nullptr)
        return false;
    const uint8_t* summary = LayoutBlockBytes(record->m_Blocks[InputWorkspace::kSummary], 8);
    if (summary == nullptr)
        return false;
    const int32_t numPoints = LayoutReadInt(summary, 0);
    const RadDataBlock& pointBlock = record->m_Blocks[InputWorkspace::kPoints];
    // The product is taken in 64 bits because a huge count could wrap in 32 bits and happen to
    // match a small length.
    if (numPoints < 0 || static_cast<int64_t>(pointBlock.m_Length) != static_cast<int64_t>(numPoints) * static_cast<int64_t>(sizeof(InputPointEntry)))
        return false;
    const uint8_t* points = LayoutBlockBytes(pointBlock, 0);
    if (points == nullptr)
        return false;
    view.numPoints = numPoints;
    // With no points the helper may have returned the block's own address, so the view gets null
    // instead.
    view.points = numPoints > 0 ? reinterpret_cast<const InputPointEntry*>(points) : nullptr;
    // A NaN or infinity here would pass through the patch averages into the gathered light, which
    // is carried from step to step. The albedoTexel field is left to CheckSystemBlocks, since the
    // albedo size comes from the system core.
    for (int32_t i = 0; i < numPoints; ++i)
        if (!LayoutFinite(view.points[i].position, 3) || !LayoutFinite(view.points[i].normal, 3))
            return false;
    return true;
}

bool ParseVisibility(const RadDataBlock* block, VisibilityView& view)
{
    view = VisibilityView();
    if (block == nullptr)
        return false;
    const uint8_t* bytes = LayoutBlockBytes(*block, 4);
    if (bytes == nullptr)
        return false;
    const int32_t numPoints = LayoutReadInt(bytes, 0);
    // A 4-byte count is followed by one float per point: 10 points need exactly 44 bytes, and a
    // longer block is refused as well.
    if (numPoints < 0 || static_cast<int64_t>(block->m_Length) != 4 + static_cast<int64_t>(numPoints) * 4)
        return false;
    const float* sky = reinterpret_cast<const float*>(bytes + 4);
    if (!LayoutFinite(sky, numPoints))
        return false;
    view.numPoints = numPoints;
    view.sky = sky;
    return true;
}

bool ParseSystemCore(const RadSystemCore* record, SystemCoreView& view)
{
    view = SystemCoreView();
    if (record == nullptr)
        return false;
    // At least 2 on each side keeps the half-size albedo at one texel or more. The upper limit
    // keeps width * height, at most 8192 * 8192 = 67108864, within 32 bits.
    if (record->m_OutputWidth < 2 || record->m_OutputHeight < 2 || record->m_OutputWidth > kMaxOutputSide ||
        record->m_OutputHeight > kMaxOutputSide)
        return false;
    if (record->m_EnvironmentResolution < 1 || record->m_EnvironmentResolution > kMaxEnvironmentResolution)
        return false;
    const RadDataBlock& block = record->m_Blocks[RadSystemCore::kSolveData];
    const uint8_t* bytes = LayoutBlockBytes(block, 16);
    if (bytes == nullptr)
        return false;
    const int32_t numPatches = LayoutReadInt(bytes, 0);
    const int32_t numTransfers = LayoutReadInt(bytes, 4);
    const int32_t numTexels = LayoutReadInt(bytes, 8);
    if (numPatches < 0 || numTransfers < 0 || numTexels < 0)
        return false;
    // Three tables follow the 16-byte head without padding, so their sizes must add up to the
    // exact length. As no count is negative, a match also proves that each table lies inside the
    // block.
    const int64_t expected = 16 + static_cast<int64_t>(numPatches) * static_cast<int64_t>(sizeof(PatchEntry)) +
                             static_cast<int64_t>(numTransfers) * static_cast<int64_t>(sizeof(TransferEntry)) +
                             static_cast<int64_t>(numTexels) * static_cast<int64_t>(sizeof(OutputTexelEntry));
    if (expected != block.m_Length)
        return false;
    const PatchEntry* patches = reinterpret_cast<const PatchEntry*>(bytes + 16);
    const TransferEntry* transfers = reinterpret_cast<const TransferEntry*>(patches + numPatches);
    const OutputTexelEntry* texels = reinterpret_cast<const OutputTexelEntry*>(transfers + numTransfers);
    // Only the signs are settled here. The upper end of a range depends on the workspace's point
    // count, which CheckSystemBlocks compares.
    for (int32_t i = 0; i < numPatches; ++i)
        if (patches[i].firstPoint < 0 || patches[i].pointCount < 0)
            return false;
    // Solve indexes its patch arrays with both ends of a transfer and makes no check of its own.
    for (int32_t i = 0; i < numTransfers; ++i)
        if (!LayoutIndexIn(transfers[i].fromPatch, numPatches) || !LayoutIndexIn(transfers[i].toPatch, numPatches) ||
            !std::isfinite(transfers[i].weight))
            return false;
    const int32_t texelCount = record->m_OutputWidth * record->m_OutputHeight;
    for (int32_t i = 0; i < numTexels; ++i)
    {
        if (!LayoutIndexIn(texels[i].texel, texelCount) || !LayoutIndexIn(texels[i].patch, numPatches) ||
            !std::isfinite(texels[i].weight))
            return false;
        // Entries of one texel must be neighbours, because WriteOutputs sums a run of equal
        // indices and writes it once. The order 5, 5, 9 passes; 5, 9, 5 is refused, since the
        // second run would overwrite the first.
        if (i > 0 && texels[i].texel < texels[i - 1].texel)
            return false;
    }
    // Filled after the last check, so a refused core leaves the view empty.
    view.outputWidth = record->m_OutputWidth;
    view.outputHeight = record->m_OutputHeight;
    view.numPatches = numPatches;
    view.numTransfers = numTransfers;
    view.numTexels = numTexels;
    view.patches = patches;
    view.transfers = transfers;
    view.texels = texels;
    return true;
}

bool CheckSystemBlocks(const SystemCoreView& core, const InputWorkspaceView& workspace, const VisibilityView* visibility)
{
    for (int32_t i = 0; i < core.numPatches; ++i)
    {
        // Added in 64 bits, as two large positive values could wrap to a negative end and pass. A
        // patch with first point 90 and 10 points ends at 100 and just fits a workspace of 100.
        const int64_t end = static_cast<int64_t>(core.patches[i].firstPoint) + core.patches[i].pointCount;
        if (end > workspace.numPoints)
            return false;
    }
    // The albedo has half the output size on each side, rounded down: a 64 x 33 output has 32 * 16
    // = 512 albedo texels.
    const int32_t albedoTexels = (core.outputWidth / 2) * (core.outputHeight / 2);
    for (int32_t i = 0; i < workspace.numPoints; ++i)
    {
        const int32_t texel = workspace.points[i].albedoTexel;
        // The value -1 marks a point without an albedo texel, for which InputLighting takes the
        // default albedo.
        if (texel != -1 && !LayoutIndexIn(texel, albedoTexels))
            return false;
    }
    // Visibility is optional. When present it needs one entry per point, because InputLighting
    // indexes it by point.
    return visibility == nullptr || visibility->numPoints == workspace.numPoints;
}

bool ParseProbeSetCore(const RadProbeSetCore* record, ProbeSetView& view)
{
    view = ProbeSetView();
    if (record == nullptr)
        return false;
    const int32_t numProbes = record->m_NumProbes;
    const int32_t numSystems = record->m_NumSystems;
    if (numProbes < 0 || numSystems < 0)
        return false;
    if (record->m_EnvironmentResolution < 1 || record->m_EnvironmentResolution > kMaxEnvironmentResolution)
        return false;
    const RadDataBlock* blocks = record->m_Blocks;
    // Three floats per probe, so 5 probes need 60 bytes. The positions are checked but not handed
    // on in the view.
    if (static_cast<int64_t>(blocks[RadProbeSetCore::kPositions].m_Length) != static_cast<int64_t>(numProbes) * 12 ||
        LayoutBlockBytes(blocks[RadProbeSetCore::kPositions], 0) == nullptr)
        return false;
    const RadDataBlock& systemBlock = blocks[RadProbeSetCore::kSystems];
    const uint8_t* systems = LayoutBlockBytes(systemBlock, 0);
    if (systems == nullptr || static_cast<int64_t>(systemBlock.m_Length) != static_cast<int64_t>(numSystems) * 16)
        return false;
    const RadDataBlock& transferBlock = blocks[RadProbeSetCore::kTransfer];
    const uint8_t* transferBytes = LayoutBlockBytes(transferBlock, 8);
    if (transferBytes == nullptr)
        return false;
    const int32_t numTransfers = LayoutReadInt(transferBytes, 0);
    // The head is 8 bytes, of which the first four are the count; a set without transfers still
    // needs all eight.
    if (numTransfers < 0 ||
        static_cast<int64_t>(transferBlock.m_Length) != 8 + static_cast<int64_t>(numTransfers) * static_cast<int64_t>(sizeof(ProbeTransferEntry)))
        return false;
    const ProbeTransferEntry* transfers = reinterpret_cast<const ProbeTransferEntry*>(transferBytes + 8);
    // This record does not tell how many patches a system has, so only a negative patch is
    // refused. FindPatchExitant compares the upper end during the solve.
    for (int32_t i = 0; i < numTransfers; ++i)
        if (!LayoutIndexIn(transfers[i].probe, numProbes) || !LayoutIndexIn(transfers[i].system, numSystems) ||
            transfers[i].patch < 0 || !LayoutFinite(transfers[i].sh, 4))
            return false;
    const RadDataBlock& skyBlock = blocks[RadProbeSetCore::kVisibility];
    const uint8_t* sky = LayoutBlockBytes(skyBlock, 0);
    if (sky == nullptr || static_cast<int64_t>(skyBlock.m_Length) != static_cast<int64_t>(numProbes) * 4 ||
        (numProbes > 0 && !LayoutFinite(reinterpret_cast<const float*>(sky), numProbes)))
        return false;
    // The flags are checked only for a usable length and address; their contents are not read
    // here.
    if (LayoutBlockBytes(blocks[RadProbeSetCore::kFlags], 0) == nullptr)
        return false;
    view.numProbes = numProbes;
    view.numSystems = numSystems;
    view.numTransfers = numTransfers;
    view.systems = numSystems > 0 ? reinterpret_cast<const Geo::GeoGuid*>(systems) : nullptr;
    view.transfers = transfers;
    view.sky = numProbes > 0 ? reinterpret_cast<const float*>(sky) : nullptr;
    return true;
}

bool ParseCubeMapCore(const RadCubeMapCore* record, CubeMapView& view)
{
    view = CubeMapView();
    if (record == nullptr)
        return false;
    if (record->m_FaceResolution < 1 || record->m_FaceResolution > kMaxCubeMapResolution ||
        record->m_EnvironmentResolution < 1 || record->m_EnvironmentResolution > kMaxEnvironmentResolution)
        return false;
    const RadDataBlock& block = record->m_Blocks[0];
    const uint8_t* bytes = LayoutBlockBytes(block, 8);
    if (bytes == nullptr)
        return false;
    const int32_t numSystems = LayoutReadInt(bytes, 0);
    const int32_t numTransfers = LayoutReadInt(bytes, 4);
    if (numSystems < 0 || numTransfers < 0 ||
        static_cast<int64_t>(block.m_Length) !=
            8 + static_cast<int64_t>(numSystems) * 16 + static_cast<int64_t>(numTransfers) * static_cast<int64_t>(sizeof(CubeMapTransferEntry)))
        return false;
    const Geo::GeoGuid* systems = reinterpret_cast<const Geo::GeoGuid*>(bytes + 8);
    // The transfers start right behind the GUIDs: with 2 systems at byte 8 + 32 = 40.
    const CubeMapTransferEntry* transfers = reinterpret_cast<const CubeMapTransferEntry*>(bytes + 8 + static_cast<int64_t>(numSystems) * 16);
    // The face indexes the six colours in InterpolateCubeMap. As with probes, the upper bound of
    // the patch is left to FindPatchExitant.
    for (int32_t i = 0; i < numTransfers; ++i)
        if (!LayoutIndexIn(transfers[i].system, numSystems) || !LayoutIndexIn(transfers[i].face, 6) || transfers[i].patch < 0 ||
            !std::isfinite(transfers[i].weight))
            return false;
    view.resolution = record->m_FaceResolution;
    view.numSystems = numSystems;
    view.numTransfers = numTransfers;
    view.systems = systems;
    view.transfers = transfers;
    return true;
}

bool ParseMaterialData(const TextureAlbedoWorkspaceMaterialData* record, MaterialDataView& view)
{
    view = MaterialDataView();
    if (record == nullptr)
        return false;
    const RadDataBlock& texelBlock = record->m_Blocks[TextureAlbedoWorkspaceMaterialData::kTexelInstances];
    const uint8_t* texelBytes = LayoutBlockBytes(texelBlock, 8);
    if (texelBytes == nullptr)
        return false;
    const int32_t width = LayoutReadInt(texelBytes, 0);
    const int32_t height = LayoutReadInt(texelBytes, 4);
    // The side limits also keep the 32-bit width * height below from overflowing. A 4 x 2 map
    // takes 8 + 32 = 40 bytes.
    if (width < 0 || height < 0 || width > kMaxOutputSide || height > kMaxOutputSide ||
        static_cast<int64_t>(texelBlock.m_Length) != 8 + static_cast<int64_t>(width) * height * 4)
        return false;
    const RadDataBlock& instanceBlock = record->m_Blocks[TextureAlbedoWorkspaceMaterialData::kInstances];
    const uint8_t* instanceBytes = LayoutBlockBytes(instanceBlock, 8);
    if (instanceBytes == nullptr)
        return false;
    const int32_t numInstances = LayoutReadInt(instanceBytes, 0);
    if (numInstances < 0 || static_cast<int64_t>(instanceBlock.m_Length) != 8 + static_cast<int64_t>(numInstances) * 16)
        return false;
    const uint32_t* texelInstances = reinterpret_cast<const uint32_t*>(texelBytes + 8);
    const int32_t texelCount = width * height;
    // The comparison is unsigned, so an index with its top bit set counts as too large, unless it
    // is the mark for no instance.
    for (int32_t i = 0; i < texelCount; ++i)
        if (texelInstances[i] != kNoMaterialInstance && texelInstances[i] >= static_cast<uint32_t>(numInstances))
            return false;
    view.width = width;
    view.height = height;
    view.texelInstances = texelInstances;
    view.numInstances = numInstances;
    view.instances = reinterpret_cast<const Geo::GeoGuid*>(instanceBytes + 8);
    return true;
}
} // namespace Internal
} // namespace Enlighten
