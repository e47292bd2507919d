/*
 * Transforms runs of vertices for batching, sprites and skinning, and multiplies arrays of
 * matrices. Vertex layout and bone count are template parameters, so the branches on them are
 * settled at compile time; the public functions and the batching table name the instances.
 * Batching and sprite loops write a packed stream through a moving output pointer, while skinning
 * writes by stride and offset. SkinMeshNEON and SkinMeshScalar both end in SkinKernelImpl, so a
 * change there affects both.
 */
#include "Runtime/Mesh/VectorKernels.h"

#include <cstring>

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Mesh/SharedMeshData.h"

namespace
{
// Loads and stores go through memcpy: vertex data carries no alignment promise, and every store
// writes exactly the bytes of its field. The per-vertex helpers are always inlined so that the
// matrix stays in registers for a whole run.
struct KernelFloat3
{
    float x, y, z;
};

[[gnu::always_inline]] inline KernelFloat3 LoadKernelFloat3(const uint8_t* bytes)
{
    KernelFloat3 v;
    std::memcpy(&v, bytes, sizeof(v));
    return v;
}

[[gnu::always_inline]] inline uint8_t* StoreKernelFloat3(uint8_t* out, const KernelFloat3& v)
{
    std::memcpy(out, &v, sizeof(v));
    return out + sizeof(v);
}

// The matrix is stored column by column: elements 12 to 14 are the translation. The last row (3,
// 7, 11, 15) is not read, so there is no perspective divide. An identity with m[12] = 5 takes (1,
// 2, 3) to (6, 2, 3).
[[gnu::always_inline]] inline KernelFloat3 KernelTransformPoint(const float* m, const KernelFloat3& p)
{
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Leaves out elements 12 to 14, so moving an object does not bend its normals. Scale does pass
// through: m[0] = 2 turns (1, 0, 0) into (2, 0, 0).
[[gnu::always_inline]] inline KernelFloat3 KernelTransformDirection(const float* m, const KernelFloat3& d)
{
    return {m[0] * d.x + m[4] * d.y + m[8] * d.z, m[1] * d.x + m[5] * d.y + m[9] * d.z, m[2] * d.x + m[6] * d.y + m[10] * d.z};
}

// Batching: Group 0 position, 1 position and normal, 2 position, normal and tangent; Words dwords
// copied from the extra source after the normal.
template<int Group, int Words>
void BatchTransformKernelImpl(const uint8_t* source, const uint8_t* sourceEnd, const uint8_t* extra, const Matrix4x4f& matrix,
                              uint8_t* out, uint32_t stride, const uint8_t* tangentSource)
{
    // A local copy: the byte stores below could alias the caller's matrix.
    float m[16];
    std::memcpy(m, matrix.GetPtr(), sizeof(m));
    // The end should lie a whole number of strides after source: the test runs once per started
    // stride, so 30 bytes at stride 24 count as two vertices. An empty range writes nothing.
    while (source < sourceEnd)
    {
        out = StoreKernelFloat3(out, KernelTransformPoint(m, LoadKernelFloat3(source)));
        if constexpr (Group >= 1)
            out = StoreKernelFloat3(out, KernelTransformDirection(m, LoadKernelFloat3(source + 12)));
        // With Words at 0 this block is not compiled in, so extra is neither read nor advanced.
        if constexpr (Words != 0)
        {
            std::memcpy(out, extra, Words * 4);
            out += Words * 4;
            extra += stride;
        }
        if constexpr (Group == 2)
        {
            // The tangent's direction is transformed, but its w is copied as raw bytes because it
            // holds a handedness and not a coordinate. Group 2 with three extra dwords writes 12 +
            // 12 + 12 + 16 = 52 bytes a vertex.
            out = StoreKernelFloat3(out, KernelTransformDirection(m, LoadKernelFloat3(tangentSource)));
            std::memcpy(out, tangentSource + 12, 4);
            out += 4;
            tangentSource += stride;
        }
        source += stride;
    }
}

template<int Group>
constexpr BatchTransformKernel kBatchGroup[6] = {&BatchTransformKernelImpl<Group, 0>, &BatchTransformKernelImpl<Group, 1>,
                                                 &BatchTransformKernelImpl<Group, 2>, &BatchTransformKernelImpl<Group, 3>,
                                                 &BatchTransformKernelImpl<Group, 4>, &BatchTransformKernelImpl<Group, 5>};

constexpr uint32_t kSpriteSourceStride = 20;

template<bool Normal, bool Tangent>
void SpriteKernelImpl(const uint8_t* source, const uint8_t* sourceEnd, const Matrix4x4f& matrix, uint8_t* out, uint32_t color)
{
    float m[16];
    std::memcpy(m, matrix.GetPtr(), sizeof(m));
    // A flat sprite has one normal and one tangent, so both are taken from the matrix once before
    // the loop. They keep the matrix's scale, as nothing normalises them.
    const KernelFloat3 normal{-m[8], -m[9], -m[10]};
    const float tangent[4] = {m[0], m[1], m[2], -1.0f};
    while (source < sourceEnd)
    {
        out = StoreKernelFloat3(out, KernelTransformPoint(m, LoadKernelFloat3(source)));
        if constexpr (Normal)
            out = StoreKernelFloat3(out, normal);
        std::memcpy(out, &color, 4);
        std::memcpy(out + 4, source + 12, 8);
        out += 12;
        if constexpr (Tangent)
        {
            std::memcpy(out, tangent, sizeof(tangent));
            out += sizeof(tangent);
        }
        source += kSpriteSourceStride;
    }
}

// The blended skin matrix of one vertex, built in a local array so that stores into the vertex
// bytes (which may alias anything) do not force it back to memory.
struct SkinMatrix
{
    float m[16];
};

// Reads one influence record. For two bones the weights are at bytes 0 and 4 and the indices at 8
// and 12; for four bones the indices start at byte 16. The weights are used as they come, so they
// should add up to 1: a sum of 0.5 would pull the vertex halfway to the origin. Each index must
// name an existing matrix, as it subscripts the array directly.
template<int Bones>
[[gnu::always_inline]] inline SkinMatrix BlendSkinMatrix(const Matrix4x4f* matrices, const uint8_t* influence)
{
    SkinMatrix out;
    if constexpr (Bones == 1)
    {
        int32_t index;
        std::memcpy(&index, influence, 4);
        std::memcpy(out.m, matrices[index].GetPtr(), sizeof(out.m));
    }
    else
    {
        float weights[Bones];
        int32_t indices[Bones];
        std::memcpy(weights, influence, sizeof(weights));
        std::memcpy(indices, influence + sizeof(weights), sizeof(indices));
        const float* first = matrices[indices[0]].GetPtr();
        for (int e = 0; e < 16; ++e)
            out.m[e] = first[e] * weights[0];
        for (int b = 1; b < Bones; ++b)
        {
            const float* next = matrices[indices[b]].GetPtr();
            for (int e = 0; e < 16; ++e)
                out.m[e] += next[e] * weights[b];
        }
    }
    return out;
}

// The step from one influence record to the next. BlendSkinMatrix reads 4, 16 or 32 bytes for 1, 2
// or 4 bones, so these sizes and its reads have to change together.
template<int Bones>
constexpr size_t kInfluenceSize = Bones == 1 ? sizeof(int32_t) : Bones == 2 ? sizeof(BoneInfluence2) : sizeof(BoneInfluence);

// Skins count vertices. Channels: 0 position, 1 and normal, 2 and normal and tangent.
template<int Bones, int Channels>
[[gnu::always_inline]] inline void SkinKernelImpl(const Matrix4x4f* matrices, const uint8_t* source, uint32_t sourceStride, const uint8_t* influences,
                           uint8_t* destination, uint32_t destinationStride, uint32_t normalOffset, uint32_t tangentOffset,
                           size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        const SkinMatrix skin = BlendSkinMatrix<Bones>(matrices, influences);
        StoreKernelFloat3(destination, KernelTransformPoint(skin.m, LoadKernelFloat3(source)));
        // normalOffset and tangentOffset apply to source and destination alike: the strides may
        // differ, but the fields must sit at the same place within both vertices.
        if constexpr (Channels >= 1)
            StoreKernelFloat3(destination + normalOffset, KernelTransformDirection(skin.m, LoadKernelFloat3(source + normalOffset)));
        if constexpr (Channels == 2)
        {
            StoreKernelFloat3(destination + tangentOffset,
                              KernelTransformDirection(skin.m, LoadKernelFloat3(source + tangentOffset)));
            std::memcpy(destination + tangentOffset + 12, source + tangentOffset + 12, 4);
        }
        source += sourceStride;
        destination += destinationStride;
        influences += kInfluenceSize<Bones>;
    }
}

template<int Bones, int Channels>
void SkinPackedKernel(const Matrix4x4f* matrices, const uint8_t* source, const uint8_t* sourceEnd, const void* influences,
                      uint8_t* destination)
{
    // Position, then normal, then float4 tangent: 12, 12 + 12 and 24 + 16 bytes. The offsets 12
    // and 24 passed below follow from this.
    constexpr uint32_t stride = Channels == 0 ? 12 : Channels == 1 ? 24 : 40;
    // Whole vertices only: a range that is no multiple of the packed size ends at its last whole one.
    const size_t count = sourceEnd > source ? size_t(sourceEnd - source) / stride : 0;
    SkinKernelImpl<Bones, Channels>(matrices, source, stride, static_cast<const uint8_t*>(influences), destination, stride, 12, 24,
                                    count);
}

template<int Channels>
SkinVerticesKernel PickSkinKernel(int bones)
{
    switch (bones)
    {
        case 1: return &SkinPackedKernel<1, Channels>;
        case 2: return &SkinPackedKernel<2, Channels>;
        case 4: return &SkinPackedKernel<4, Channels>;
        // Covers three bones as well; SkinMeshNEON takes the null as nothing to do.
        default: return nullptr;
    }
}

template<int Channels>
void SkinScalarForBones(const SkinMeshInfo& info)
{
    const auto* influences = static_cast<const uint8_t*>(info.boneInfluences);
    // A negative count becomes 0 before it is widened; cast directly, -1 would turn into the
    // largest size_t.
    const size_t count = info.vertexCount > 0 ? size_t(info.vertexCount) : 0;
    const auto* source = info.sourceVertices;
    const auto sourceStride = uint32_t(info.sourceStride), destinationStride = uint32_t(info.destinationStride);
    const auto normalOffset = uint32_t(info.normalOffset), tangentOffset = uint32_t(info.tangentOffset);
    switch (info.bonesPerVertex)
    {
        case 1:
            SkinKernelImpl<1, Channels>(info.boneMatrices, source, sourceStride, influences, info.destinationVertices,
                                        destinationStride, normalOffset, tangentOffset, count);
            break;
        case 2:
            SkinKernelImpl<2, Channels>(info.boneMatrices, source, sourceStride, influences, info.destinationVertices,
                                        destinationStride, normalOffset, tangentOffset, count);
            break;
        case 4:
            SkinKernelImpl<4, Channels>(info.boneMatrices, source, sourceStride, influences, info.destinationVertices,
                                        destinationStride, normalOffset, tangentOffset, count);
            break;
        // Any other bone count leaves the destination untouched.
        default: break;
    }
}
} // namespace

void TransposeMatrix4x4(const Matrix4x4f& source, Matrix4x4f& destination)
{
    // Writing straight into destination would overwrite elements still to be read when both are
    // the same matrix. For r = 0 and c = 1, out[1] takes element 4.
    float out[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[4 * r + c] = source.m_Data[4 * c + r];
    std::memcpy(destination.m_Data, out, sizeof(out));
}

void MultiplyMatrixArrays4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* destination, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        MultiplyMatrices(a[i], b[i], destination[i]);
}

void MultiplyMatrixArrayWithBase(const Matrix4x4f& base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* destination,
                                 size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        // base × a[i] is complete in this local before destination[i] is written, which is what
        // allows destination to be the a array.
        Matrix4x4f product;
        MultiplyMatrices(base, a[i], product);
        MultiplyMatrices(product, b[i], destination[i]);
    }
}

// The order is the index rule: entry 14 is 6 × 2 + 2, thus group 2 with two extra dwords. An entry
// out of place would select a kernel with another layout.
const BatchTransformKernel BatchTransformKernels[kBatchTransformKernelCount] = {
    kBatchGroup<0>[0], kBatchGroup<0>[1], kBatchGroup<0>[2], kBatchGroup<0>[3], kBatchGroup<0>[4], kBatchGroup<0>[5],
    kBatchGroup<1>[0], kBatchGroup<1>[1], kBatchGroup<1>[2], kBatchGroup<1>[3], kBatchGroup<1>[4], kBatchGroup<1>[5],
    kBatchGroup<2>[0], kBatchGroup<2>[1], kBatchGroup<2>[2], kBatchGroup<2>[3], kBatchGroup<2>[4], kBatchGroup<2>[5],
};

void SpriteTransformKernel(const uint8_t* source, const uint8_t* sourceEnd, const Matrix4x4f& matrix, uint8_t* destination,
                           uint32_t color)
{
    SpriteKernelImpl<false, false>(source, sourceEnd, matrix, destination, color);
}

void SpriteTransformKernelNormal(const uint8_t* source, const uint8_t* sourceEnd, const Matrix4x4f& matrix, uint8_t* destination,
                                 uint32_t color)
{
    SpriteKernelImpl<true, false>(source, sourceEnd, matrix, destination, color);
}

void SpriteTransformKernelNormalTangent(const uint8_t* source, const uint8_t* sourceEnd, const Matrix4x4f& matrix,
                                       uint8_t* destination, uint32_t color)
{
    SpriteKernelImpl<true, true>(source, sourceEnd, matrix, destination, color);
}

uint8_t* TransformSpriteVertices(uint8_t* destinationVertices, uint16_t* destinationIndices, uint32_t channelMask,
                                 const Matrix4x4f& matrix, const uint8_t* sourceVertices, uint32_t vertexCount,
                                 const uint16_t* sourceIndices, uint32_t indexCount, uint32_t color, uint32_t indexOffset)
{
    constexpr uint32_t kNormal = 1u << 1, kTangent = 1u << 7;
    SpriteTransformKernelFunction kernel = &SpriteTransformKernel;
    // size must match what the chosen kernel writes, because the returned end is computed from it
    // and not taken from the kernel: 12 + 4 + 8 = 24, plus 12 for a normal, plus 16 for a tangent.
    uint32_t size = 24;
    // Both bits are needed here; a mask with the tangent alone fails this test and the next and
    // gets the 24-byte layout.
    if ((channelMask & (kNormal | kTangent)) == (kNormal | kTangent))
    {
        kernel = &SpriteTransformKernelNormalTangent;
        size = 52;
    }
    else if ((channelMask & kNormal) != 0)
    {
        kernel = &SpriteTransformKernelNormal;
        size = 36;
    }
    if (vertexCount != 0)
        kernel(sourceVertices, sourceVertices + size_t(vertexCount) * kSpriteSourceStride, matrix, destinationVertices, color);
    if (indexCount != 0)
    {
        // The offset moves the indices to where these vertices start: 5 with offset 100 becomes
        // 105. The sum is cut to 16 bits, so 65530 + 10 would become 4; a batch has to stay within
        // 65536 vertices.
        if (indexOffset == 0)
            std::memcpy(destinationIndices, sourceIndices, size_t(indexCount) * 2);
        else
            for (uint32_t i = 0; i < indexCount; ++i)
                destinationIndices[i] = uint16_t(sourceIndices[i] + indexOffset);
    }
    return destinationVertices + size_t(vertexCount) * size;
}

void SkinVertices1Bone(const Matrix4x4f* m, const uint8_t* s, const uint8_t* e, const void* i, uint8_t* d) { SkinPackedKernel<1, 0>(m, s, e, i, d); }
void SkinVertices1BoneNormal(const Matrix4x4f* m, const uint8_t* s, const uint8_t* e, const void* i, uint8_t* d) { SkinPackedKernel<1, 1>(m, s, e, i, d); }
void SkinVertices1BoneNormalTangent(const Matrix4x4f* m, const uint8_t* s, const uint8_t* e, const void* i, uint8_t* d) { SkinPackedKernel<1, 2>(m, s, e, i, d); }
void SkinVertices2Bones(const Matrix4x4f* m, const uint8_t* s, const uint8_t* e, const void* i, uint8_t* d) { SkinPackedKernel<2, 0>(m, s, e, i, d); }
void SkinVertices2BonesNormal(const Matrix4x4f* m, const uint8_t* s, const uint8_t* e, const void* i, uint8_t* d) { SkinPackedKernel<2, 1>(m, s, e, i, d); }
void SkinVertices2BonesNormalTangent(const Matrix4x4f* m, const uint8_t* s, const uint8_t* e, const void* i, uint8_t* d) { SkinPackedKernel<2, 2>(m, s, e, i, d); }
void SkinVertices4Bones(const Matrix4x4f* m, const uint8_t* s, const uint8_t* e, const void* i, uint8_t* d) { SkinPackedKernel<4, 0>(m, s, e, i, d); }
void SkinVertices4BonesNormal(const Matrix4x4f* m, const uint8_t* s, const uint8_t* e, const void* i, uint8_t* d) { SkinPackedKernel<4, 1>(m, s, e, i, d); }
void SkinVertices4BonesNormalTangent(const Matrix4x4f* m, const uint8_t* s, const uint8_t* e, const void* i, uint8_t* d) { SkinPackedKernel<4, 2>(m, s, e, i, d); }

bool SkinMeshNEON(const SkinMeshInfo& info)
{
    if (info.hasTangents && !info.hasNormals)
        return false;
    const SkinVerticesKernel kernel = info.hasTangents ? PickSkinKernel<2>(info.bonesPerVertex)
                                      : info.hasNormals ? PickSkinKernel<1>(info.bonesPerVertex)
                                                        : PickSkinKernel<0>(info.bonesPerVertex);
    if (kernel == nullptr || info.vertexCount <= 0)
        return true;
    // The end is measured with the job's source stride, but the kernel steps by its own packed
    // size, so the two must agree: 100 vertices with normals need stride 24 and end 2400 bytes on.
    // The destination stride and the offsets of the job are not consulted.
    const uint8_t* end = info.sourceVertices + size_t(info.sourceStride) * size_t(info.vertexCount);
    kernel(info.boneMatrices, info.sourceVertices, end, info.boneInfluences, info.destinationVertices);
    return true;
}

void SkinMeshScalar(const SkinMeshInfo& info)
{
    // Normals are tested first, so a job with tangents but no normals is skinned by position,
    // where SkinMeshNEON refuses it.
    if (!info.hasNormals)
        SkinScalarForBones<0>(info);
    else if (info.hasTangents)
        SkinScalarForBones<2>(info);
    else
        SkinScalarForBones<1>(info);
}
