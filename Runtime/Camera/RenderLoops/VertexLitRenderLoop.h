#pragma once
#include "Runtime/Camera/RenderLoops/RenderLoopShared.h"
#include "Runtime/Utilities/dynamic_array.h"

struct ActiveLights;
struct RenderLoop;

inline void VertexLitRenderLoop(RenderLoop& loop, dynamic_array<RenderObjectItem>& objects, bool opaque, ActiveLights& activeLights,
                                bool firstPass)
{
}
