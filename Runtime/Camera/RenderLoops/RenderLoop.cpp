#include "Runtime/Camera/RenderLoops/RenderLoop.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"

RenderLoop* CreateRenderLoop(Camera* camera)
{
    RenderLoop* loop = new RenderLoop();
    loop->camera = camera;
    return loop;
}

void DeleteRenderLoop(RenderLoop* loop) { delete loop; }

void DoRenderLoop(RenderLoop& loop, int renderingPath, CullResults& cull, ShadowMapCache* shadowCache, bool noRenderables) {}

void RenderForwardLeftovers(int renderingPath, RenderLoop& loop, CullResults& cull, bool ownDepth, RenderTexture* depthTexture,
                            RenderTexture* depthNormalsTexture, dynamic_array<RenderObjectItem>& leftovers)
{
}

void RenderDepthForForwardObjects(Camera& camera, RenderTexture* depthTexture, RenderTexture* depthNormalsTexture,
                                  dynamic_array<RenderObjectItem>& objects, const ReplacementShaderRef& replacement, bool ownDepth,
                                  bool afterLeftovers, bool fullSetup)
{
}

void RenderImageEffects(RenderLoop& loop, RenderTexture* targetTexture, bool afterOpaque) {}

bool NeedsImageFilterTarget(Camera& camera, int renderingPath) { return false; }

bool RendersThroughBackBufferCopy(Camera& camera, bool needsFilterTarget) { return false; }

void ReleaseLoopTemporaries(RenderLoop& loop) {}

void SetLoopTemporary(RenderLoop& loop, int index, RenderTexture* texture)
{
    if (index >= 0 && index < kRenderLoopTemporaryCount)
        loop.temporaries[index] = texture;
}

RenderTexture* GetLoopTemporary(RenderLoop& loop, int index)
{
    return index >= 0 && index < kRenderLoopTemporaryCount ? loop.temporaries[index] : nullptr;
}
