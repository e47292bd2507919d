#pragma once
#include "Runtime/Utilities/dynamic_array.h"

struct ActiveLights;
struct RenderLoop;
struct RenderObjectItem;

// Draws one list of a camera's items with the forward passes: per item a base pass ("FORWARDBASE"),
// one additive pass ("FORWARDADD") per additional per-pixel light, light-independent passes
// ("ALWAYS"), and the vertex-lit passes of shaders without a forward subshader. opaque selects the
// opaque order and allows shadow receivers; deferredLeftovers keeps consecutive items of a deferred
// loop's leftovers from being batched; firstPass clears the camera before drawing. The caller sets
// the loop's queue range first. Main thread.
void ForwardRenderLoop(RenderLoop& loop, dynamic_array<RenderObjectItem>& objects, bool opaque, bool deferredLeftovers,
                       ActiveLights& activeLights, bool firstPass);
