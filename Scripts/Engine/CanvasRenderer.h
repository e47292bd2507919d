#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Component.h"
#include "Scripts/Engine/UIVertex.h"

namespace QuarnEngine
{
class Material;
class Texture;

// The geometry sink of one UI element: its vertices, colour, material and mask flag, held by the
// native renderer.
class CanvasRenderer : public Component
{
public:
    using VertexList = scripting::List<UIVertex>;
    using VertexArray = scripting::Array<UIVertex>;

    // The most vertices one renderer takes.
    static constexpr int32_t kMaxVertices = 65535;

    void SetColor(Color color);
    Color GetColor();
    void set_isMask(bool value);
    void SetMaterial(const scripting::Ref<Material>& material, const scripting::Ref<Texture>& texture);
    // Geometry over the vertex limit logs a warning with this renderer as context and draws nothing;
    // the caller's list is emptied and passed on. A null list raises System.NullReferenceException.
    void SetVertices(const scripting::Ref<VertexList>& vertices);
    // The first count vertices of the array; over the limit, the warning and none.
    void SetVertices(const scripting::Ref<VertexArray>& vertices, int32_t count);
    void Clear();
    int32_t get_absoluteDepth();
};
} // namespace QuarnEngine
