#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Math/Matrix4x4f.h"

class BaseRenderer;

// One visible renderer and sub-mesh as the render loops hand it to batched drawing.
struct BatchedDraw
{
    Matrix4x4f worldMatrix = Matrix4x4f::identity;
    BaseRenderer* renderer = nullptr;
    int32_t subsetIndex = 0;
    // The transform-type bits of the world matrix: bit 1 asks normals to take the inverse transpose
    // of the upper 3x3, bit 2 marks an odd number of negative scales (the cull mode flips).
    int32_t transformKind = 0;
};

// Several draws that share a pass, handed to their renderer type in one call.
struct BatchedDrawList
{
    const BatchedDraw* draws = nullptr;
    size_t count = 0;
    // Small meshes may be combined on the CPU (the build settings allow it).
    bool useDynamicBatching = true;
};

// The limits of dynamic and static batching (inclusive unless stated).
enum : int32_t
{
    kDynamicBatchMaxMeshVertices = 300,
    kDynamicBatchMaxVertexChannelProducts = 900,
    kDynamicBatchMaxFirstIndexEstimate = 31999,
    kDynamicBatchMaxIndexEstimate = 32000,
    kDynamicBatchVertexLimit = 65536, // the batch's vertex total stays below it
    kStaticBatchMaxIndexEstimate = 0xC000,
};
inline int32_t GetMaxDynamicBatchIndices() { return kStaticBatchMaxIndexEstimate; }

// Transform flag of AppendMeshToDynamicBatch: normals and tangents take the inverse transpose.
constexpr uint32_t kDynamicBatchInverseTransposeNormals = 16;
// The size of the mesh area's vertex view that AppendMeshToDynamicBatch reads; a recording client
// copies it whole into its command, since the caller's view is gone by the time the render thread
// runs the append.
constexpr uint32_t kDynamicBatchVertexViewSize = 96;

// The vertex kernels the device's batch operations write with. They belong to the mesh area, which
// installs them at start-up (InstallDynamicVBOHooks); a batch operation without its kernel reports
// an error and writes nothing.
struct DynamicBatchKernels
{
    // Writes vertexCount vertices of the mesh area's vertex view from firstVertex on, packed in the
    // batch layout of channelMask, positions (and normals, tangents) transformed by the matrix.
    // Returns the end of what it wrote, or null when the view cannot feed that layout.
    uint8_t* (*transformMeshVertices)(uint8_t* destination, const void* vertexView, uint32_t channelMask,
                                      const Matrix4x4f& matrix, uint32_t flags, uint32_t firstVertex,
                                      uint32_t vertexCount) = nullptr;
    // The sprite copy: 20-byte source vertices (position, uv) transformed and written with the packed
    // colour, indices copied with indexOffset added. Returns the end of the vertices written.
    uint8_t* (*transformSpriteVertices)(uint8_t* destinationVertices, uint16_t* destinationIndices, uint32_t channelMask,
                                        const Matrix4x4f& matrix, const uint8_t* sourceVertices, uint32_t vertexCount,
                                        const uint16_t* sourceIndices, uint32_t indexCount, uint32_t color,
                                        uint32_t indexOffset) = nullptr;
    // The instance-record copy of geometry batches: writes the vertices and the indices (rebased on
    // baseVertex) of recordCount records over the mesh table, reports how many of each it wrote and
    // returns the number of objects appended. With null destinations it writes nothing and reports
    // what it would write, which the batch checks against its room first.
    int (*copyBatchRecords)(uint8_t* vertices, uint16_t* indices, uint32_t baseVertex, const void* meshTable,
                            const void* records, int recordCount, uint32_t& verticesWritten, uint32_t& indicesWritten) = nullptr;
    // The size of the vertices the record copy writes; a batch started with another stride is refused.
    uint32_t batchRecordVertexSize = 0;
};
void SetDynamicBatchKernels(const DynamicBatchKernels& kernels);
const DynamicBatchKernels& GetDynamicBatchKernels();

// Copies count indices into a batch, each plus (verticesWritten - firstVertex). For a triangle strip
// that joins an earlier one (joinPrevious), two joining indices come first: the last index already
// written (destination[-1]) and the first new one; a strip of odd length repeats its last index so
// the next strip keeps its winding. Returns the number of indices written.
int CopyBatchIndices(uint16_t* destination, const uint16_t* source, int count, int firstVertex, int verticesWritten, bool strip,
                     bool joinPrevious);

// The primitive count of a draw of count indices (or vertices) with the topology.
int BatchPrimitiveCount(int32_t topology, int count);
