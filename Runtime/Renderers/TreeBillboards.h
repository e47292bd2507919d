#pragma once
#include <cstddef>
#include <cstdint>

class Camera;
class MaterialPropertyBlock;

// The most images one tree billboard (and one batch of them) may use.
constexpr int kTreeBillboardMaxImages = 32;
// Floats per billboard instance record: position, the packed word, four further floats.
constexpr size_t kTreeBillboardInstanceFloats = 8;

// Fills the camera-dependent billboard values: "_BillboardTangent" (the camera's horizontal right
// direction; for a camera looking straight up or down the first column of its inverse view matrix),
// "_BillboardNormal" (the horizontal direction towards the camera) and "_CameraXZAngle" (within 0 to
// 2 pi).
void SetBillboardCameraVectors(MaterialPropertyBlock& block, const Camera& camera);

// One billboard mesh as the batch expansion reads it: the outline points (texture coordinates) and
// its 16-bit triangle indices, an even count of them.
struct TreeBillboardMeshView
{
    const float* texCoords = nullptr; // two floats per vertex
    uint32_t vertexCount = 0;
    const uint16_t* indices = nullptr;
    uint32_t indexCount = 0;
};

// One vertex of an expanded billboard batch (40 bytes).
struct TreeBillboardBatchVertex
{
    float position[3];
    uint32_t packed;
    float texCoord[2];
    float data[4];
};
static_assert(sizeof(TreeBillboardBatchVertex) == 40, "billboard batch vertices are 40 bytes");

// Expands instance records (8 floats each: position, a packed word whose top byte names the mesh in
// the table, four further floats) into batch vertices and 16-bit indices, written two at a time with
// the running base vertex added to both. Instances naming a mesh outside the table, or a mesh with an
// odd index count, are skipped. Returns the instances written; vertexCount and indexCount get the
// totals. The outputs must hold what CountBillboardInstances answers for the same records; neither
// needs more than 2-byte alignment.
int AppendBillboardInstances(TreeBillboardBatchVertex* vertexOut, uint16_t* indexOut, uint32_t baseVertex,
                             const TreeBillboardMeshView* const* meshTable, size_t meshTableSize, const float* instances,
                             size_t instanceDataFloats, uint32_t& vertexCount, uint32_t& indexCount);
// What AppendBillboardInstances would write for the records, without writing.
int CountBillboardInstances(const TreeBillboardMeshView* const* meshTable, size_t meshTableSize, const float* instances,
                            size_t instanceDataFloats, uint32_t& vertexCount, uint32_t& indexCount);
