#pragma once
#include <cstdint>

#include "Platform/GIKit/GIKitCommands.h"
#include "Platform/GIKit/GIKitLights.h"
#include "Platform/GIKit/GIKitObjects.h"
#include "Platform/GIKit/GIKitThreading.h"
#include "Platform/GIKit/GIKitUpdateManager.h"
#include "Platform/GIKit/Internal/GIKitContainers.h"
#include "Platform/GIKit/Internal/GIKitLayout.h"

// What the kit keeps per object and per worker. Solve values are linear RGB in the first three lanes.
namespace Enlighten
{
namespace Internal
{
struct Vec4
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

// The albedo a system reflects with until it is given albedo data.
constexpr float kDefaultAlbedo = 0.5f;

struct SystemState
{
    InputWorkspaceView workspace;
    SystemCoreView core;
    VisibilityView visibility;
    bool hasVisibility = false;
    bool hasInputLighting = false;
    // A sphere around every input point: lights whose range does not reach it are skipped.
    Vec4 boundsCentre;
    float boundsRadius = 0.0f;
    // One block: numPoints values, then numPatches of each patch array.
    void* memory = nullptr;
    Vec4* inputLighting = nullptr;
    Vec4* patchCentre = nullptr;
    Vec4* patchNormal = nullptr;
    Vec4* direct = nullptr;     // all light arriving from lights and sky
    Vec4* sky = nullptr;        // the sky's part of it
    Vec4* albedo = nullptr;
    Vec4* emission = nullptr;
    Vec4* exitant = nullptr;    // light leaving the patch
    Vec4* gathered = nullptr;   // light arriving from the system's other patches
    Vec4* gatheredDirection = nullptr;
    Vec4* lastOutput = nullptr;
};

struct ProbeSetState
{
    ProbeSetView view;
    float* values = nullptr; // numProbes x 12, the last values written
    bool written = false;
};

struct CubeMapState
{
    CubeMapView view;
    int32_t numOutputMips = 1;
    Vec4 faces[6];
    bool written = false;
};

struct LightEntry
{
    InputLight light;
    LightFalloffTable falloff;
    bool hasFalloff = false;
    bool lightsSystems = true;
};

struct EnvironmentEntry
{
    int32_t resolution = 0;
    float* faces = nullptr;
    Vec4 faceAverage[6];
};

// A system's state, in one kit block; null when the block cannot be had.
SystemState* CreateSystemState(const SystemCoreView& core, const InputWorkspaceView& workspace, const VisibilityView* visibility);
void DestroySystemState(SystemState* state);
ProbeSetState* CreateProbeSetState(const ProbeSetView& view);
void DestroyProbeSetState(ProbeSetState* state);

struct WorkerTables
{
    GeoMap<Geo::GeoGuid, CpuSystem*> systems;
    GeoMap<Geo::GeoGuid, BaseProbeSet*> probeSets;
    GeoMap<Geo::GeoGuid, BaseCubeMap*> cubeMaps;
    GeoMap<Geo::GeoGuid, LightEntry> lights;
    GeoMap<Geo::GeoGuid, EnvironmentEntry> environments;
    UpdateManagerWorkerProperties properties;
    // Set by a light or environment change: every object solves again.
    bool rearmAll = false;

    // The owning thread's view of what it added and removed, answered without the update thread.
    GeoSet<Geo::GeoGuid> ownerSystems;
    GeoSet<Geo::GeoGuid> ownerProbeSets;
    GeoSet<Geo::GeoGuid> ownerCubeMaps;

    CommandRing ring;
    IThreadGroup* threadGroup = nullptr;
    ILimiter* limiter = nullptr;
    TaskProcessor* processors = nullptr;
    int32_t numProcessors = 0;

    // Left by the update thread for the owning thread, taken at the end of every hand-over.
    GeoVector<IGpuTexture*> pendingReleases;
    GeoVector<BaseCubeMap*> pendingUploads;
};

// The three phases of a step, over the worker's tables.
class Solver
{
public:
    static void RunStep(MultithreadCpuWorker& worker);
    // Takes a removed cube map's texture for release by the owning thread, then releases the cube map.
    static void ReleaseCubeMapOnUpdateThread(WorkerTables& tables, BaseCubeMap* cubeMap);
    static bool CopyInputLighting(const CpuSystem& system, void** destination);
    static WorkerTables& Tables(MultithreadCpuWorker& worker) { return *worker.m_Tables; }
    static void SetCounters(WorkerTables& tables, int32_t count);
    // Every object released, every light and environment gone (cube-map textures left for the owner).
    static void ReleaseAll(WorkerTables& tables);
};
} // namespace Internal
} // namespace Enlighten
