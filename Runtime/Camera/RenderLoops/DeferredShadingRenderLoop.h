#pragma once
#include "Runtime/Camera/RenderLoops/RenderLoopShared.h"
#include "Runtime/Utilities/dynamic_array.h"

class RenderTexture;
struct ActiveLights;
struct RenderLoop;

// The deferred shading loop draws the objects whose shaders have deferred-shading passes and leaves the
// others to the forward loop. No shader of this engine has such passes yet, so every object is left over.
inline void DeferredShadingRenderLoop(RenderLoop& loop, dynamic_array<RenderObjectItem>& objects,
                                      dynamic_array<RenderObjectItem>& forwardLeftovers, RenderTexture*& outDepthTexture,
                                      RenderTexture*& outDepthNormalsTexture, const ActiveLights& lights, bool& outDepthHasOwnBuffer)
{
    forwardLeftovers = objects;
}
