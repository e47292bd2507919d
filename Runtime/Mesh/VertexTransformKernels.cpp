#include "Runtime/Mesh/VertexTransformKernels.h"

#include <cstring>

#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"

namespace
{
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
            out = StoreBatchVector(out, upper.MultiplyVector3(LoadBatchVector(vertex + source.tangentOffset)));
            std::memcpy(out, vertex + source.tangentOffset + 12, 4);
            out += 4;
        }
    }
    return out;
}
}

uint8_t* TransformBatchVertices(const Matrix4x4f& matrix, uint32_t flags, uint32_t vertexCount,
                                const BatchVertexSource& source, uint8_t* destination)
{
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
