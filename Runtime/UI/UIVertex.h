#pragma once
#include <cstdint>

#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"

// One vertex of UI geometry as scripts hand it over and the batched canvas meshes store it: position,
// normal, 8-bit RGBA colour, two texture coordinates and a tangent; 60 bytes, no padding.
struct UIVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    Vector2f uv0;
    Vector2f uv1;
    Vector4f tangent;
};
static_assert(sizeof(UIVertex) == 60, "scripts and meshes share this layout");
