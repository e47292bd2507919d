#pragma once
#include <cstdint>

#include "Runtime/Math/Matrix4x4f.h"

class BaseRenderer;

// One queued draw of a renderer that can batch: what the render loop hands to RenderBatch.
struct BatchedDraw
{
    Matrix4x4f worldMatrix;
    BaseRenderer* renderer = nullptr;
    int32_t subsetIndex = 0;
    // The transform-type bits of the world matrix (bit 2: negative scale).
    int32_t transformKind = 0;
};
