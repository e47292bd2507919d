#pragma once
#include "Runtime/Camera/RenderLoops/RenderLoopShared.h"
#include "Runtime/Utilities/dynamic_array.h"

class RenderTexture;
struct ActiveLights;
struct RenderLoop;

// The deferred shading loop (DeferredShadingRenderLoop.cpp): one geometry pass writes every opaque
// object's surface into the G-buffer ("_CameraGBufferTexture0" to 3), every light is drawn into the
// lighting target reading it, and without HDR the lighting is copied into the camera's target with
// the deferred shader's second pass. Objects whose shaders have no deferred pass, and every object
// when the graphics settings name no usable deferred shader, are left to the forward loop.
void DeferredShadingRenderLoop(RenderLoop& loop, dynamic_array<RenderObjectItem>& objects, dynamic_array<RenderObjectItem>& forwardLeftovers,
                               RenderTexture*& outDepthTexture, RenderTexture*& outDepthNormalsTexture, const ActiveLights& lights,
                               bool& outDepthHasOwnBuffer);
