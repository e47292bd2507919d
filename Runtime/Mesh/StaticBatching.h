#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"

class Mesh;

// Static batching merges the meshes of many static renderers into one combined mesh: the vertices
// of every part in world space (CombineVertices), and one sub-mesh of rebased 16-bit indices per
// part (CombineIndices). Main thread.

// One part of a combined mesh.
struct CombineInstance
{
    Mesh* mesh = nullptr;
    // Its channels override the main mesh's where it has them (vertex combine only).
    Mesh* additionalStreams = nullptr;
    int32_t subMeshIndex = 0;
    Matrix4x4f transform = Matrix4x4f::identity;
    // Scale x, scale y, offset x, offset y of the second and third texture-coordinate sets.
    Vector4f lightmapScaleOffset = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    Vector4f realtimeLightmapScaleOffset = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    // The part's first vertex in the combined mesh (index combine).
    uint32_t vertexOffset = 0;
};

// A part is used when its mesh exists and has vertex data, its sub-mesh index names a sub-mesh, and
// an additional-streams mesh, when given, has as many vertices as the mesh.
bool IsUsableCombineInstance(const CombineInstance& instance);

// The largest vertex count a combined mesh may hold: its indices are 16-bit.
constexpr uint32_t kMaxCombinedVertexCount = 65536;

// Fills mesh with the usable parts' vertices (transformed when applyTransforms). False, leaving the
// mesh as it was, when they hold more than kMaxCombinedVertexCount vertices.
bool CombineVertices(const CombineInstance* instances, size_t count, const std::string& name, Mesh& mesh, bool applyTransforms);
// Writes the usable parts' triangles, rebased on their vertex offsets (or on the running vertex
// total), as one sub-mesh per part or merged into one; a part whose transform mirrors has its
// triangles written in reverse order. False, leaving the mesh as it was, when an index would not fit
// in 16 bits.
bool CombineIndices(const CombineInstance* instances, size_t count, Mesh& mesh, bool mergeIntoOneSubMesh, bool useVertexOffsets);

// The records script code passes, in their fixed layouts; the ignored words keep their places.
struct CombineVertexRecord
{
    int32_t meshInstanceID;
    int32_t ignored;
    int32_t additionalStreamsInstanceID;
    float transform[16];
    float lightmapScaleOffset[4];
    float realtimeLightmapScaleOffset[4];
};
static_assert(sizeof(CombineVertexRecord) == 108, "vertex combine records are 108 bytes");

struct CombineIndexRecord
{
    int32_t meshInstanceID;
    int32_t vertexOffset;
    int32_t ignored;
    int32_t subMeshIndex;
    float transform[16];
};
static_assert(sizeof(CombineIndexRecord) == 80, "index combine records are 80 bytes");

// A new mesh made at run time holding the combined vertices of the records' meshes; null when the
// parts hold too many vertices (reported).
Mesh* InternalCombineVertices(const CombineVertexRecord* records, size_t count, const std::string& name);
// One sub-mesh per record in the combined mesh, which then keeps only its indices on the CPU and is
// uploaded. The mesh is left unchanged when an index would not fit in 16 bits (reported).
void InternalCombineIndices(const CombineIndexRecord* records, size_t count, Mesh& combinedMesh);
