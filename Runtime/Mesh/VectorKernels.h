#pragma once
#include <cstddef>
#include <cstdint>

class Matrix4x4f;

// The engine's bulk float kernels: matrix products, the vertex transforms of dynamic and sprite
// batching, and skinning. Leaf routines: no allocation, no locks, no reports. Every kernel takes at
// least one element and writes nothing past its last destination element. The 4x4 product of two
// matrices is MultiplyMatrices (Runtime/Math).

// destination = transpose of source; they may be the same matrix.
void TransposeMatrix4x4(const Matrix4x4f& source, Matrix4x4f& destination);
// destination[i] = a[i] × b[i].
void MultiplyMatrixArrays4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* destination, size_t count);
// destination[i] = base × a[i] × b[i]; destination may be the a array.
void MultiplyMatrixArrayWithBase(const Matrix4x4f& base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* destination,
                                 size_t count);

// Batching transforms. The three source pointers advance by stride per vertex until source reaches
// sourceEnd; the destination is packed: position, [normal], k dwords from extra, [tangent].
// Group 0 reads a position, group 1 a position followed directly by its normal, group 2 also a
// float4 tangent at tangentSource. Entry 6 × group + k copies k dwords (0 to 5).
using BatchTransformKernel = void (*)(const uint8_t* source, const uint8_t* sourceEnd, const uint8_t* extra,
                                      const Matrix4x4f& matrix, uint8_t* destination, uint32_t stride, const uint8_t* tangentSource);
constexpr int kBatchTransformKernelCount = 18;
extern const BatchTransformKernel BatchTransformKernels[kBatchTransformKernelCount];

// Sprite transforms of 20-byte source vertices (position float3, texture coordinate float2), with the
// packed colour written into every vertex: position, colour, uv (24 bytes); position, normal,
// colour, uv (36); position, normal, colour, uv, tangent (52). The normal is the matrix's negated
// third column, the tangent its first column with w = -1.
using SpriteTransformKernelFunction = void (*)(const uint8_t* source, const uint8_t* sourceEnd, const Matrix4x4f& matrix,
                                               uint8_t* destination, uint32_t color);
void SpriteTransformKernel(const uint8_t* source, const uint8_t* sourceEnd, const Matrix4x4f& matrix, uint8_t* destination,
                           uint32_t color);
void SpriteTransformKernelNormal(const uint8_t* source, const uint8_t* sourceEnd, const Matrix4x4f& matrix, uint8_t* destination,
                                 uint32_t color);
void SpriteTransformKernelNormalTangent(const uint8_t* source, const uint8_t* sourceEnd, const Matrix4x4f& matrix,
                                       uint8_t* destination, uint32_t color);

// Writes vertexCount sprite vertices with the kernel the channel mask asks for (normal and tangent,
// normal, or neither), then the indices: copied, or with indexOffset added when it is not 0.
// Returns the end of the vertices written.
uint8_t* TransformSpriteVertices(uint8_t* destinationVertices, uint16_t* destinationIndices, uint32_t channelMask,
                                 const Matrix4x4f& matrix, const uint8_t* sourceVertices, uint32_t vertexCount,
                                 const uint16_t* sourceIndices, uint32_t indexCount, uint32_t color, uint32_t indexOffset);

// Skinning of packed vertices: 12 bytes (position), 24 (position, normal) or 40 (position, normal,
// float4 tangent) in both source and destination. Influences: int32 bone index (1 bone),
// BoneInfluence2 (2), BoneInfluence (4). The blended matrix is applied to the position as a point,
// to normal and tangent xyz as directions (not renormalised); tangent w is copied.
using SkinVerticesKernel = void (*)(const Matrix4x4f* matrices, const uint8_t* source, const uint8_t* sourceEnd,
                                    const void* influences, uint8_t* destination);
void SkinVertices1Bone(const Matrix4x4f*, const uint8_t*, const uint8_t*, const void*, uint8_t*);
void SkinVertices1BoneNormal(const Matrix4x4f*, const uint8_t*, const uint8_t*, const void*, uint8_t*);
void SkinVertices1BoneNormalTangent(const Matrix4x4f*, const uint8_t*, const uint8_t*, const void*, uint8_t*);
void SkinVertices2Bones(const Matrix4x4f*, const uint8_t*, const uint8_t*, const void*, uint8_t*);
void SkinVertices2BonesNormal(const Matrix4x4f*, const uint8_t*, const uint8_t*, const void*, uint8_t*);
void SkinVertices2BonesNormalTangent(const Matrix4x4f*, const uint8_t*, const uint8_t*, const void*, uint8_t*);
void SkinVertices4Bones(const Matrix4x4f*, const uint8_t*, const uint8_t*, const void*, uint8_t*);
void SkinVertices4BonesNormal(const Matrix4x4f*, const uint8_t*, const uint8_t*, const void*, uint8_t*);
void SkinVertices4BonesNormalTangent(const Matrix4x4f*, const uint8_t*, const uint8_t*, const void*, uint8_t*);

// What the skinning dispatch reads of one skin job.
struct SkinMeshInfo
{
    void* destinationOverride = nullptr;
    int32_t bonesPerVertex = 0;
    const void* boneInfluences = nullptr;
    int32_t boneCount = 0;
    const uint8_t* sourceVertices = nullptr;
    uint8_t* destinationVertices = nullptr;
    int32_t sourceStride = 0;
    int32_t destinationStride = 0;
    int32_t normalOffset = 0;
    int32_t tangentOffset = 0;
    bool hasNormals = false;
    bool hasTangents = false;
    int32_t vertexCount = 0;
    const Matrix4x4f* boneMatrices = nullptr;
};

// The packed kernels: false for tangents without normals (nothing done); true, doing nothing, for a
// bones-per-vertex value other than 1, 2 or 4.
bool SkinMeshNEON(const SkinMeshInfo& info);
// Any layout, with the info's strides and offsets: position only without normals (tangents or not).
void SkinMeshScalar(const SkinMeshInfo& info);
