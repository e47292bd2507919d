#pragma once
#include <cstdint>

class Matrix4x4f;

// The CPU vertex transform of dynamic batching: small meshes are transformed into one buffer.

// What one mesh's vertices are read from. Offsets are bytes inside a source vertex, negative when
// the vertex has no such channel. The extra words (colours, texture coordinates) are copied as
// they are, from their own source with its own stride; null or zero words for none.
struct BatchVertexSource
{
    const uint8_t* vertices = nullptr;
    uint32_t stride = 0;
    int32_t normalOffset = -1;
    int32_t tangentOffset = -1;
    const uint8_t* extra = nullptr;
    uint32_t extraStride = 0;
    uint32_t extraWords = 0;
};

// Flag bit: the matrix scales non-uniformly, so normals take the inverse transpose of its upper 3x3.
constexpr uint32_t kBatchTransformNonUniformScale = 0x10;

// Writes each vertex tightly packed: the position (M applied to (x, y, z, 1), three floats), the
// normal when present (three floats), the extra words, the tangent when present (M's upper 3x3
// applied to x, y, z, with w copied: four floats). M is affine. Returns the end of what it wrote.
uint8_t* TransformBatchVertices(const Matrix4x4f& matrix, uint32_t flags, uint32_t vertexCount,
                                const BatchVertexSource& source, uint8_t* destination);
