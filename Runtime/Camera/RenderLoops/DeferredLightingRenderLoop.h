#pragma once
#include "Runtime/Camera/RenderLoops/RenderLoopShared.h"
#include "Runtime/Utilities/dynamic_array.h"

class RenderTexture;
struct ActiveLights;
struct RenderLoop;

// The deferred lighting loop (DeferredLightingRenderLoop.cpp): a base pass writes each opaque object's
// normal into "Deferred NormalsSpec" and its depth and lighting class into the target's depth and
// stencil, every visible light is accumulated into the "Light Buffer", and a final pass draws the
// objects again reading it as "_LightBuffer". Objects whose shaders have no deferred-lighting passes
// are left to the forward loop.
void DeferredLightingRenderLoop(RenderLoop& loop, dynamic_array<RenderObjectItem>& objects, dynamic_array<RenderObjectItem>& forwardLeftovers,
                                RenderTexture*& outDepthTexture, RenderTexture*& outDepthNormalsTexture, const ActiveLights& lights,
                                bool& outDepthHasOwnBuffer);
