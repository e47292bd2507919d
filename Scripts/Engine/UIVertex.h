#pragma once
#include "Scripts/Engine/Color32.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Engine/Vector4.h"

namespace QuarnEngine
{
// One vertex of UI geometry, laid out as the native vertex arrays hold it (60 bytes, no padding), so
// that lists and arrays of vertices cross to native code as they lie in memory.
struct UIVertex
{
    Vector3 position;
    Vector3 normal;
    Color32 color;
    Vector2 uv0;
    Vector2 uv1;
    Vector4 tangent;

    static const Color32 defaultColor;
    static const Vector4 defaultTangent;
    // At the origin, facing the viewer (normal (0, 0, -1)), white, with the default tangent.
    static const UIVertex defaultVertex;
};
static_assert(sizeof(UIVertex) == 60, "the native vertex arrays hold the same records");
} // namespace QuarnEngine
