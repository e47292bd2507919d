#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Mesh/VertexData.h"

class ChannelAssigns;
class Matrix4x4f;
class Mesh;
struct BatchedDraw;
struct MeshBuffers;
struct VertexDataInfo;

// The mesh area's side of dynamic and static batching: which meshes may be batched, the packed
// vertex layout of a batch and the kernel that writes a mesh's vertices into it.

// The channel mask a batch carries for a pass that reads passChannels: the colour and texture-
// coordinate bits (2 to 6) are made contiguous from the lowest set one to the highest, so that each
// mesh's block of them is copied as one piece; position, normal and tangent bits stay as given.
uint32_t ComputeBatchChannelMask(uint32_t passChannels);

// False when the mesh keeps no CPU copy of its vertices, has more than 300 vertices, or vertexCount
// times the number of channels in channelMask is above 900.
bool CanDynamicBatchMesh(const Mesh& mesh, uint32_t channelMask, uint32_t vertexCount);

// The index clamped to the last sub-mesh (0 for a mesh without sub-meshes or a negative index).
int32_t ClampSubMeshIndex(const Mesh& mesh, int32_t index);

// The packed single-stream layout of a batch of these channels: position and normal as three floats,
// tangent as four, colour and texture coordinates in the given formats. Returns the stride.
uint32_t BuildBatchVertexLayout(uint32_t channelMask, const VertexFormatTable& formats, ChannelInfo channels[kShaderChannelCount]);

// Whether the mesh's vertices can be written by TransformMeshIntoBatch for the channels: float
// positions (and normals, tangents) in the position's stream, and the colour and texture-coordinate
// channels of the mask packed together in one stream.
bool CanFeedBatchLayout(const VertexDataInfo& view, uint32_t channelMask);

// Writes vertexCount vertices from firstVertex of the view, in BuildBatchVertexLayout's layout of
// channelMask, positions (normals, tangents) transformed by the matrix; flags 16: normals and
// tangents by the inverse transpose of its upper 3x3. Null, writing nothing, when the view cannot
// feed the layout or the vertex range lies outside it.
uint8_t* TransformMeshIntoBatch(uint8_t* destination, const VertexDataInfo& view, uint32_t channelMask, const Matrix4x4f& matrix,
                                uint32_t flags, uint32_t firstVertex, uint32_t vertexCount);

// Draws the nodes' sub-meshes of one static-batch mesh as one DrawFromBuffers with a range per node,
// under the first node's world matrix, and counts them in the static-batch statistics.
void DrawStaticBatch(Mesh& mesh, const MeshBuffers& buffers, const BatchedDraw* nodes, size_t count, const ChannelAssigns& channels);

// Installs the mesh area's vertex kernels into the graphics device's batch operations.
void InstallDynamicBatchKernels();
