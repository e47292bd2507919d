#pragma once
#include <cstdint>

#include "Platform/GIKit/GIKitRecords.h"

// The one place the kit reads the contents of its blocks. Each parser checks every count against the
// length of the block that holds it, and every index against its table, before anything trusts it;
// a record that fails is not accepted. The views point into the blocks.
namespace Enlighten
{
namespace Internal
{
// Output and albedo sizes are kept below this, so no product of them overflows 32 bits.
constexpr int32_t kMaxOutputSide = 8192;
constexpr int32_t kMaxEnvironmentResolution = 64;
constexpr int32_t kMaxCubeMapResolution = 512;

struct InputWorkspaceView
{
    int32_t numPoints = 0;
    const InputPointEntry* points = nullptr;
};
struct VisibilityView
{
    int32_t numPoints = 0;
    const float* sky = nullptr;
};
struct SystemCoreView
{
    int32_t outputWidth = 0;
    int32_t outputHeight = 0;
    int32_t numPatches = 0;
    int32_t numTransfers = 0;
    int32_t numTexels = 0;
    const PatchEntry* patches = nullptr;
    const TransferEntry* transfers = nullptr;
    const OutputTexelEntry* texels = nullptr;
};
struct ProbeSetView
{
    int32_t numProbes = 0;
    int32_t numSystems = 0;
    int32_t numTransfers = 0;
    const Geo::GeoGuid* systems = nullptr;
    const ProbeTransferEntry* transfers = nullptr;
    const float* sky = nullptr;
};
struct CubeMapView
{
    int32_t resolution = 0;
    int32_t numSystems = 0;
    int32_t numTransfers = 0;
    const Geo::GeoGuid* systems = nullptr;
    const CubeMapTransferEntry* transfers = nullptr;
};
struct MaterialDataView
{
    int32_t width = 0;
    int32_t height = 0;
    const uint32_t* texelInstances = nullptr;
    int32_t numInstances = 0;
    const Geo::GeoGuid* instances = nullptr;
};

bool ParseInputWorkspace(const InputWorkspace* record, InputWorkspaceView& view);
bool ParseVisibility(const RadDataBlock* block, VisibilityView& view);
bool ParseSystemCore(const RadSystemCore* record, SystemCoreView& view);
// The three blocks of one system together: the point ranges of the patches against the workspace, the
// albedo texels against the albedo size, the visibility against the point count.
bool CheckSystemBlocks(const SystemCoreView& core, const InputWorkspaceView& workspace, const VisibilityView* visibility);
bool ParseProbeSetCore(const RadProbeSetCore* record, ProbeSetView& view);
bool ParseCubeMapCore(const RadCubeMapCore* record, CubeMapView& view);
bool ParseMaterialData(const TextureAlbedoWorkspaceMaterialData* record, MaterialDataView& view);
} // namespace Internal
} // namespace Enlighten
