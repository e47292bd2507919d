/*
 * Transforms one mesh's vertices into a packed batch buffer by one of two routes.
 * TransformBatchVertices first looks for a table kernel that fits the source layout and works on
 * raw pointers; otherwise it derives a normal matrix and runs one of four instantiations of the
 * template loop. Either way the caller gets the end of the written bytes, so the next mesh can be
 * appended there. Nothing checks the destination's capacity, so the caller must size it
 * beforehand.
 */
#include "Runtime/Mesh/VertexTransformKernels.h"

#include <cstring>

#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Mesh/VectorKernels.h"

namespace
{
// Goes through memcpy because a byte offset inside a vertex need not be aligned for float access.
Vector3f LoadBatchVector(const uint8_t* bytes)
{
    float values[3];
    std::memcpy(values, bytes, sizeof(values));
    return Vector3f(values[0], values[1], values[2]);
}

uint8_t* StoreBatchVector(uint8_t* out, const Vector3f& v)
{
    const float values[3] = {v.x, v.y, v.z};
    std::memcpy(out, values, sizeof(values));
    return out + sizeof(values);
}

// One kernel per combination of normal and tangent, so the per-vertex loop carries no tests.
template<bool HasNormal, bool HasTangent>
uint8_t* TransformBatchKernel(const Matrix4x4f& matrix, const Matrix3x3f& normalMatrix, uint32_t vertexCount,
                              const BatchVertexSource& source, uint8_t* out)
{
    const Matrix3x3f upper(matrix);
    const uint8_t* vertex = source.vertices;
    const uint8_t* extra = source.extra;
    // Zero when there is no extra source, which keeps the loop from touching or advancing a null
    // pointer.
    const size_t extraBytes = extra != nullptr ? size_t(source.extraWords) * 4 : 0;
    for (uint32_t i = 0; i < vertexCount; ++i, vertex += source.stride)
    {
        out = StoreBatchVector(out, matrix.MultiplyPoint3(LoadBatchVector(vertex)));
        if constexpr (HasNormal)
            out = StoreBatchVector(out, normalMatrix.MultiplyVector3(LoadBatchVector(vertex + source.normalOffset)));
        if (extraBytes != 0)
        {
            std::memcpy(out, extra, extraBytes);
            out += extraBytes;
            extra += source.extraStride;
        }
        if constexpr (HasTangent)
        {
            // Tangents take the plain upper 3x3 even when normals use the inverse transpose.
            out = StoreBatchVector(out, upper.MultiplyVector3(LoadBatchVector(vertex + source.tangentOffset)));
            // The fourth tangent float starts 12 bytes in and is copied bit for bit,
            // untransformed.
            std::memcpy(out, vertex + source.tangentOffset + 12, 4);
            out += 4;
        }
    }
    return out;
}
}

namespace
{
// The table kernel for the source, or null when only the general path fits: no separate normal
// matrix, at most five extra words read with the vertex stride, a normal right after the position,
// and no tangent without a normal.
BatchTransformKernel PickBatchTransformKernel(uint32_t flags, const BatchVertexSource& source)
{
    const bool hasNormal = source.normalOffset >= 0;
    const bool hasTangent = source.tangentOffset >= 0;
    const uint32_t words = source.extra != nullptr ? source.extraWords : 0;
    // Any flag bit forces the general path, not just the non-uniform scale one.
    if (flags != 0 || words > 5 || (words != 0 && source.extraStride != source.stride))
        return nullptr;
    if ((hasTangent && !hasNormal) || (hasNormal && source.normalOffset != 12))
        return nullptr;
    // Each group has six entries, for 0 to 5 extra words: a normal without tangent and 2 words
    // gives 6 * 1 + 2 = 8.
    const int group = hasTangent ? 2 : hasNormal ? 1 : 0;
    return BatchTransformKernels[6 * group + int(words)];
}
}

uint8_t* TransformBatchVertices(const Matrix4x4f& matrix, uint32_t flags, uint32_t vertexCount,
                                const BatchVertexSource& source, uint8_t* destination)
{
    if (vertexCount != 0 && source.stride != 0)
    {
        if (BatchTransformKernel kernel = PickBatchTransformKernel(flags, source))
        {
            const uint32_t words = source.extra != nullptr ? source.extraWords : 0;
            const uint8_t* tangent = source.tangentOffset >= 0 ? source.vertices + source.tangentOffset : nullptr;
            kernel(source.vertices, source.vertices + size_t(vertexCount) * source.stride, source.extra, matrix, destination,
                   source.stride, tangent);
            // The end is computed from the layout: normal, 2 extra words and tangent take 12 + 12
            // + 8 + 16 = 48 bytes, so 10 vertices end 480 bytes on. This must stay in step with
            // what the kernels write.
            const size_t size = 12 + (source.normalOffset >= 0 ? 12 : 0) + words * 4 + (tangent != nullptr ? 16 : 0);
            return destination + size * vertexCount;
        }
    }
    Matrix3x3f normalMatrix(matrix);
    if ((flags & kBatchTransformNonUniformScale) != 0)
        normalMatrix.InvertTranspose();
    const bool hasNormal = source.normalOffset >= 0;
    const bool hasTangent = source.tangentOffset >= 0;
    if (hasNormal && hasTangent)
        return TransformBatchKernel<true, true>(matrix, normalMatrix, vertexCount, source, destination);
    if (hasNormal)
        return TransformBatchKernel<true, false>(matrix, normalMatrix, vertexCount, source, destination);
    if (hasTangent)
        return TransformBatchKernel<false, true>(matrix, normalMatrix, vertexCount, source, destination);
    return TransformBatchKernel<false, false>(matrix, normalMatrix, vertexCount, source, destination);
}
