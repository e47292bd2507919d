#pragma once
#include "Scripts/Engine/Renderer.h"

namespace QuarnEngine
{
class Mesh;

// The renderer that draws the mesh of its game object's mesh filter.
class MeshRenderer : public Renderer
{
public:
    // Extra vertex channels drawn over the filter's mesh (static batching keeps the combined mesh here).
    scripting::Ref<Mesh> get_additionalVertexStreams();
    void set_additionalVertexStreams(const scripting::Ref<Mesh>& value);
};
} // namespace QuarnEngine
