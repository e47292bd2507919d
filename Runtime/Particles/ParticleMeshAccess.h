#pragma once
#include <cstdint>

#include "Runtime/Utilities/dynamic_array.h"

class Mesh;

// One vertex channel of a mesh as (pointer, stride): null when the channel is absent, of another
// format, or narrower than asked; a mesh without vertex data gives (null, 1).
struct ParticleMeshChannel
{
    const uint8_t* data = nullptr;
    uint32_t stride = 0;
    int32_t dimension = 0;
};
ParticleMeshChannel GetParticleMeshChannel(const Mesh& mesh, int channel, uint8_t format, int minimumDimension);

// The first submesh of a mesh as a list of 16-bit triangle indices: a list is copied, a strip
// converted; false (out empty) for any other topology or indices outside the index buffer. Triangles
// with an index at or beyond the vertex count are left out, so every index names a vertex.
bool GetParticleMeshTriangles(const Mesh& mesh, dynamic_array<uint16_t>& out);
