#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/CullingLists.h"
#include "Runtime/Camera/Lighting/ActiveLights.h"
#include "Runtime/Camera/Lighting/ObjectLightCulling.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Utilities/dynamic_array.h"

class Camera;
class Shader;
struct SceneNode;
struct ShadowCameraData;

// Bits of CullRequest::cullFlags.
enum CullFlags : int32_t
{
    // Cull even when the camera is disabled or its game object inactive (explicit renders).
    kCullFlagForceEvenIfCameraIsNotActive = 1,
    kCullFlagOcclusionCull = 2,
    kCullFlagNeedsLighting = 4,
};

// How the per-layer far distances of CullingParameters are read.
enum LayerCullMode : int32_t
{
    kLayerCullNone = 0,
    kLayerCullPlanar = 1,    // absolute far-plane distance terms per layer
    kLayerCullSpherical = 2, // radius around the culling position; 0 = unlimited
};

// One LOD data set as a camera sees it: one level mask byte and one fade value per LOD group.
struct LODDataArray
{
    const uint8_t* masks = nullptr;
    const float* fades = nullptr;
    uint64_t count = 0;
};

// What a caller asks one cull for.
struct CullRequest
{
    Camera* camera = nullptr;
    // Null: the camera's own replacement shader, if any.
    Shader* replacementShader = nullptr;
    int32_t replacementTag = -1;
    int32_t cullFlags = 0;
    // Handed through to an occlusion provider; none exists on this platform.
    void* occlusionQueryContext = nullptr;
    int32_t occlusionQueryValue = 0;
};

// Filters a range's visible index list in place; it may lower the count, never raise it.
using CustomCullCallback = void (*)(const SceneNode* nodes, const AABB* bounds, IndexList& visible, void* userData);

// The input of one culling pass: the camera's view, its layer rules and the renderer lists. Read-only
// for the culling jobs.
struct CullingParameters
{
    static constexpr int kMaxCullingPlanes = 10;

    bool isOrthographic = false;
    Vector3f lodPosition = Vector3f(0.0f, 0.0f, 0.0f);
    float lodFieldOfView = 0.0f;
    float orthographicSize = 0.0f;
    int32_t cameraPixelHeight = 0;
    // Left, right, bottom, top, near, far.
    Plane cullingPlanes[kMaxCullingPlanes] = {};
    int32_t cullingPlaneCount = 0;
    uint32_t cullingMask = 0;
    float layerFarCullDistances[32] = {};
    int32_t layerCullMode = kLayerCullNone;
    // The culling planes four at a time, for the box tests.
    PlaneBlock optimizedPlanes[(kMaxCullingPlanes + 3) / 4] = {};
    Matrix4x4f worldToClipMatrix = Matrix4x4f::identity;
    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
    RendererCullData rendererLists[kRendererListCount];
    // One record per LOD data set, indexed by a node's lodDataIndex.
    const LODDataArray* lodDataArrays = nullptr;
    size_t lodDataArrayCount = 0;
    bool forwardWithoutDualLightmaps = false;
    bool cullLights = false;
    int32_t renderPath = 1;
    IndexList* output = nullptr;
    const void* occlusionData = nullptr;
    void* sceneCullingExtra = nullptr;
    void* occlusionQueryContext = nullptr;
    int32_t occlusionQueryValue = 0;
    CustomCullCallback customCull = nullptr;
    void* customCullUserData = nullptr;

    // Stores the planes (at most kMaxCullingPlanes) and their packed form.
    void SetCullingPlanes(const Plane* planes, int count);
};

// One shadowed light of a camera cull and the renderers that may cast its shadows into the view, per
// renderer list. The caster-culling jobs fill the lists; they are valid once cullFence is complete.
struct LightShadowCasters
{
    LightShadowCasters() = default;
    // Records are copied only while their lists are empty (before caster culling set them up).
    LightShadowCasters(const LightShadowCasters& other) : activeLightIndex(other.activeLightIndex) {}
    LightShadowCasters& operator=(const LightShadowCasters& other)
    {
        activeLightIndex = other.activeLightIndex;
        return *this;
    }

    // The light's index in the camera's active lights.
    int32_t activeLightIndex = -1;
    IndexList casterLists[kRendererListCount];
    JobFence cullFence;
    // The camera's culling parameters with the light's caster planes.
    CullingParameters cullingParameters;
    // The storage the caster lists point into, one slice per renderer list.
    dynamic_array<int32_t> casterStorage{kMemTempJobAlloc};
};

// One renderer that passed culling, with the transform record copied so that the render loops never
// read the renderer's transform again.
struct VisibleNode
{
    RendererTransformInfo transformInfo;
    BaseRenderer* renderer = nullptr;
    float lodFade = 0.0f;
    bool hasOffscreenLights = false;
};

// One camera's culling output. The caller constructs it empty, culling fills it, the render reads it;
// destruction waits for every job that still writes into it.
class CullResults
{
public:
    CullResults();
    ~CullResults();
    CullResults(const CullResults&) = delete;
    CullResults& operator=(const CullResults&) = delete;

    // Waits for every fence the results hold.
    void SyncJobs();
    // Sizes one visible index list per renderer list to that list's count, empty.
    void PrepareVisibleIndexLists();

    JobFence occlusionFence;
    JobFence sceneCullFence;
    IndexList visibleIndexLists[kRendererListCount];
    bool usesOcclusionCulling = false;
    JobFence gatherFence;
    dynamic_array<VisibleNode> visibleNodes;
    // Renderers whose component receives "OnWillRenderObject", and their scene nodes.
    dynamic_array<BaseRenderer*> willRenderRenderers;
    dynamic_array<const SceneNode*> willRenderNodes;
    // The scene node of each visible node, for checks after the will-render pass.
    dynamic_array<const SceneNode*> visibleNodeSources;
    ActiveLights activeLights;
    // Light culling's scratch, one entry per spot or point light.
    dynamic_array<LightBoundingSphere> lightBounds;
    dynamic_array<int32_t> lightShadowFlags;
    // The per-object light lists (see ScheduleObjectLightCulling); complete the fence before reading.
    JobFence objectLightsFence;
    dynamic_array<LightCandidate> objectLightCandidates;
    dynamic_array<int32_t> objectLightOffsets;
    dynamic_array<LightShadowCasters> shadowedLights;
    CullingParameters cullingParameters;
    dynamic_array<LODDataArray> lodFadeData;
    ShadowCameraData* shadowCameraData = nullptr;
    Shader* replacementShader = nullptr;
    int32_t replacementTag = -1;
    // A filter of the visible renderers for the next cull into these results (a cube face's), handed
    // to the culling parameters.
    CustomCullCallback customCull = nullptr;
    void* customCullUserData = nullptr;
    bool isCulled = false;

private:
    dynamic_array<int32_t> m_IndexStorage;
};

// Runs the scene culling jobs, the gather job, the light culling, the will-render messages and the
// transform copies for one camera's parameters.
void CullScene(CullingParameters& parameters, CullResults& results);
