#pragma once
#include "Runtime/Camera/RenderLoops/RenderLoopShared.h"
#include "Runtime/Utilities/dynamic_array.h"

struct ActiveLights;
struct RenderLoop;

inline void ForwardRenderLoop(RenderLoop& loop, dynamic_array<RenderObjectItem>& objects, bool opaque, bool deferredLeftovers,
                       ActiveLights& activeLights, bool firstPass)
{
}
