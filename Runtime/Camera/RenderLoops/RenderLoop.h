#pragma once
#include <cstdint>

#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderLoops/RenderLoopShared.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/dynamic_array.h"

class Camera;
class CullResults;
class RenderTexture;
class ShadowMapCache;
struct ReplacementShaderRef;
struct ShadowCameraData;

// Queues up to and including the split are opaque.
constexpr int32_t kRenderLoopQueueSplit = 2500;
constexpr int32_t kOpaqueQueueRangeStart = 0;
constexpr int32_t kOpaqueQueueRangeEnd = 2501;
constexpr int32_t kTransparentQueueRangeStart = 2501;
constexpr int32_t kTransparentQueueRangeEnd = 5000;
constexpr int kRenderLoopTemporaryCount = 15;

// The working context a camera's render loops share: the culled objects split by queue into the
// opaque and the transparent list, the view the loops draw from, the camera's image filters and the
// temporary textures the loops park here by index. One per camera, living as long as it. Main thread.
struct RenderLoop
{
    Camera* camera = nullptr;
    // Valid only inside DoRenderLoop, else null.
    CullResults* cullResults = nullptr;
    ShadowCameraData* shadowCameraData = nullptr;
    ShadowMapCache* shadowMapCache = nullptr;
    Matrix4x4f worldToCamera = Matrix4x4f::identity;
    // x, y, width, height of the current target.
    float targetRect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector3f cameraPosition = Vector3f(0.0f, 0.0f, 0.0f);
    // Transparent objects sort by view depth instead of distance.
    bool orthoSort = false;
    // The forward and vertex-lit loops draw none of the registered Renderables.
    bool noRenderables = false;
    bool hasReplacementShader = false;
    // The render queue range the running loop draws.
    int32_t queueRangeStart = 0;
    int32_t queueRangeEnd = 0;
    dynamic_array<RenderObjectItem> opaqueObjects;
    dynamic_array<RenderObjectItem> transparentObjects;
    ImageFilters imageFilters;
    RenderTexture* temporaries[kRenderLoopTemporaryCount] = {};

    ImageFilters& GetImageFilters() { return imageFilters; }
};

RenderLoop* CreateRenderLoop(Camera* camera);
void DeleteRenderLoop(RenderLoop* loop);

// Builds the object lists from the culled nodes, then draws: opaque geometry with the path's loop,
// the skybox, the opaque image effects, transparent geometry, and the depth of transparent objects
// for the depth textures.
void DoRenderLoop(RenderLoop& loop, int renderingPath, CullResults& cull, ShadowMapCache* shadowCache, bool noRenderables);

// The objects a deferred loop left to the forward loop, and their depth.
void RenderForwardLeftovers(int renderingPath, RenderLoop& loop, CullResults& cull, bool ownDepth, RenderTexture* depthTexture,
                            RenderTexture* depthNormalsTexture, dynamic_array<RenderObjectItem>& leftovers);

// Adds forward-drawn objects to the camera's depth and depth-normals textures.
void RenderDepthForForwardObjects(Camera& camera, RenderTexture* depthTexture, RenderTexture* depthNormalsTexture,
                                  dynamic_array<RenderObjectItem>& objects, const ReplacementShaderRef& replacement, bool ownDepth,
                                  bool afterLeftovers, bool fullSetup);

// The image-filter step, after the opaque queues (afterOpaque) or at the end of the camera's render.
void RenderImageEffects(RenderLoop& loop, RenderTexture* targetTexture, bool afterOpaque);

// Whether the camera has to pass its image through the filter targets even when a filter list is
// empty: deferred paths, and cameras with image filters unless multisampled targets resolve them.
bool NeedsImageFilterTarget(Camera& camera, int renderingPath);
// Whether image effects read a copy of the back buffer instead of a filter target.
bool RendersThroughBackBufferCopy(Camera& camera, bool needsFilterTarget);

// Gives every temporary back to the pool and the shader system's per-camera temporaries with them.
void ReleaseLoopTemporaries(RenderLoop& loop);
void SetLoopTemporary(RenderLoop& loop, int index, RenderTexture* texture);
// Index 1 answers the active render texture; other indices the stored texture (null out of range).
RenderTexture* GetLoopTemporary(RenderLoop& loop, int index);
