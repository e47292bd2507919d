#pragma once
#include "Scripts/Engine/Component.h"

namespace QuarnEngine
{
class Mesh;

// The component that holds the mesh its game object's mesh renderer draws.
class MeshFilter : public Component
{
public:
    // The filter's own mesh: the first read copies the shared mesh and puts the copy in its place.
    scripting::Ref<Mesh> get_mesh();
    // Both setters store the mesh and hand it to the mesh renderer of the same game object.
    void set_mesh(const scripting::Ref<Mesh>& value);
    // The mesh as it is, without copying.
    scripting::Ref<Mesh> get_sharedMesh();
    void set_sharedMesh(const scripting::Ref<Mesh>& value);
};
} // namespace QuarnEngine
