/*
 * Converts a mesh to quantised, bit-packed vectors and back. BuildFromMesh reads the vertex
 * channels as floats, packs them with the given bit sizes, and packs indices and skin as integers.
 * Normals and tangents keep x and y plus sign bits, from which z is recomputed. RestoreIntoMesh
 * runs IsConsistent and decodes the skin before it changes the mesh, because the later unpacking
 * relies on the checked counts. The vertex count is not stored separately but follows from
 * m_Vertices, so the other vectors are measured against it.
 */
#include "Runtime/Mesh/CompressedMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
// A damaged count with zero bits per item needs no stored bytes, so nothing else bounds it: the cap
// keeps such a count from asking for gigabytes of indices.
constexpr uint32_t kCompressedMeshMaxIndexCount = 1u << 24;

// Indexed directly by compression level; the columns follow the field order of
// MeshCompressionBitSizes.
const MeshCompressionBitSizes kCompressedMeshBitSizeTable[] = {
    {-1, -1, -1, -1},
    {20, 8, 16, 8},
    {16, 8, 10, 6},
    {10, 6, 8, 4},
};

// The channel's first count vertices as dimension floats each, converted from its format.
std::vector<float> CompressedMeshReadChannelFloats(const VertexData& data, int channel, uint8_t dimension, uint32_t count)
{
    std::vector<float> values(size_t(count) * dimension, 0.0f);
    if (count == 0)
        return values;
    // The view lays one float channel over the vector's own storage, so CopyChannels converts from
    // the source format and writes straight into the result.
    VertexData view;
    view.MakeChannelView(values.data(), count, channel, kVertexFormatFloat32, dimension);
    CopyChannels(count, 1u << channel, data, view);
    return values;
}

// The texture-coordinate channels m_UVInfo (or, when it is 0, the item count of m_UV) describes:
// dimension per channel, 0 for an absent one.
void CompressedMeshUVDimensions(uint32_t uvInfo, uint32_t uvItems, uint32_t vertexCount, uint8_t dimensions[4])
{
    for (int k = 0; k < 4; ++k)
    {
        // Bit 2 marks presence, so a one-component channel (nibble 4) differs from an absent one
        // (nibble 0). For example 0x65 means channel 0 with nibble 5, two components, and channel
        // 1 with nibble 6, three components.
        const uint32_t nibble = uvInfo >> (4 * k) & 0xFu;
        dimensions[k] = (nibble & 4u) != 0 ? uint8_t((nibble & 3u) + 1) : 0;
    }
    if (uvInfo == 0)
    {
        // Without channel info the item count decides, two components per channel: for 100
        // vertices, 200 items mean channel 0 alone and 400 mean channels 0 and 1.
        dimensions[0] = uvItems != 0 ? 2 : 0;
        dimensions[1] = uvItems != 0 && uint64_t(uvItems) == 4ull * vertexCount ? 2 : 0;
    }
}

// Weights in 31ths and the bone indices that go with them; see CompressedMeshDecodeSkin.
void CompressedMeshEncodeSkin(const BoneInfluence* skin, uint32_t count, std::vector<uint32_t>& weights, std::vector<uint32_t>& bones)
{
    for (uint32_t v = 0; v < count; ++v)
    {
        const BoneInfluence& influence = skin[v];
        // last is the highest slot with a non-zero weight, or 0 when there is none. A vertex with
        // no weight at all therefore still writes one entry, which is topped up to 31 and binds it
        // fully to its first bone.
        int last = 3;
        while (last > 0 && influence.weight[last] == 0.0f)
            --last;
        int n = 0;
        uint32_t sum = 0;
        // At most three weights are written, and writing stops once the sum reaches 31, which is
        // also where the decoder ends the vertex.
        while (n < 3 && n <= last && sum <= 30)
        {
            // Out-of-range weights (negative, above 1, NaN) are clipped so the conversion stays defined.
            float scaled = std::floor(influence.weight[n] * 31.0f);
            if (!(scaled >= 0.0f))
                scaled = 0.0f;
            const uint32_t quantised = uint32_t(std::min(scaled, 31.0f));
            weights.push_back(quantised);
            bones.push_back(uint32_t(influence.boneIndex[n]));
            sum += quantised;
            ++n;
        }
        // Rounding down usually leaves the sum short. Weights 0.5 and 0.5 become 15 and 15, and
        // the last is raised to 16 so that the sum is 31; otherwise the decoder would take the
        // next vertex's weight as part of this one. With four influences the remainder belongs to
        // the fourth: four weights of 0.25 store 7, 7, 7 and four bone indices, and the fourth
        // weight is implied as 10.
        if (last < 3 && sum < 31)
            weights.back() += 31 - sum;
        else if (last == 3 && sum < 31)
            bones.push_back(uint32_t(influence.boneIndex[3]));
    }
}

// A vertex ends when its weights reach 31 or after three weights (the fourth is the remainder).
// False when the streams run past the vertex count or the weights run out of bone indices.
bool CompressedMeshDecodeSkin(const std::vector<uint32_t>& weights, const std::vector<uint32_t>& bones, uint32_t vertexCount,
                              std::vector<BoneInfluence>& skin)
{
    // Vertices the streams do not reach keep the default BoneInfluence.
    skin.assign(vertexCount, BoneInfluence());
    uint32_t v = 0;
    int j = 0;
    // 64 bits wide, so damaged 32-bit weights cannot wrap the sum back below 31.
    uint64_t sum = 0;
    size_t cursor = 0;
    for (uint32_t weight : weights)
    {
        if (v >= vertexCount || cursor >= bones.size())
            return false;
        skin[v].weight[j] = float(weight) / 31.0f;
        skin[v].boneIndex[j] = int32_t(bones[cursor++]);
        sum += weight;
        ++j;
        // Three weights below 31 in total imply a fourth: 7, 7, 7 gives 10/31 and consumes one
        // more bone index. By contrast the stream 15, 16, 31 is two vertices, the first with
        // weights 15/31 and 16/31, the second bound to one bone with weight 1.
        if (sum < 31 && j == 3)
        {
            if (cursor >= bones.size())
                return false;
            skin[v].weight[3] = float(31 - sum) / 31.0f;
            skin[v].boneIndex[3] = int32_t(bones[cursor++]);
            ++v;
            j = 0;
            sum = 0;
        }
        else if (sum >= 31)
        {
            for (; j < 4; ++j)
            {
                skin[v].weight[j] = 0.0f;
                skin[v].boneIndex[j] = 0;
            }
            ++v;
            j = 0;
            sum = 0;
        }
    }
    return true;
}

// Rebuilds unit vectors from packed x, y and sign bits and writes them into a vertex channel at
// the given stride. The signs are read without a bounds check, so packedSigns must hold one item
// per vertex, or two when withW is set; IsConsistent establishes this before RestoreIntoMesh calls
// here.
void CompressedMeshUnpackDirection(const PackedBitVectorFloat& packed, const PackedBitVectorInt& packedSigns, uint32_t vertexCount,
                                   uint8_t* destination, uint32_t stride, bool withW)
{
    std::vector<float> xy(size_t(vertexCount) * 2);
    std::vector<uint32_t> signs(packedSigns.m_NumItems);
    packed.UnpackTo(xy.data(), 2, 8, 0, int(vertexCount));
    packedSigns.UnpackTo(signs.data());
    const uint32_t signsPerVertex = withW ? 2 : 1;
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        float x = xy[2 * v];
        float y = xy[2 * v + 1];
        float z;
        const float zz = 1.0f - x * x - y * y;
        // Quantising can push x and y outside the unit circle, where the square root would be
        // undefined. For x = 0.8 and y = 0.7, zz is -0.13, so both are divided by the length
        // 1.063, giving about 0.753 and 0.659 with z = 0.
        if (zz >= 0.0f)
            z = std::sqrt(zz);
        else
        {
            const float length = std::sqrt(x * x + y * y);
            x /= length;
            y /= length;
            z = 0.0f;
        }
        // Sign items are 1 for positive and 0 for zero or negative. Tangents interleave them as z,
        // w for each vertex, hence the step of two.
        if (signs[signsPerVertex * v] == 0)
            z = -z;
        const float w = withW && signs[2 * v + 1] == 0 ? -1.0f : 1.0f;
        const float values[4] = {x, y, z, w};
        std::memcpy(destination + size_t(stride) * v, values, (withW ? 4 : 3) * sizeof(float));
    }
}
}

MeshCompressionBitSizes GetMeshCompressionBitSizes(int level)
{
    // Clamping keeps the index inside the table: a level of 5 uses the last row and a negative
    // level uses row 0.
    return kCompressedMeshBitSizeTable[std::clamp(level, 0, 3)];
}

void CompressedMesh::Clear()
{
    m_Vertices.Clear();
    m_UV.Clear();
    m_Normals.Clear();
    m_NormalSigns.Clear();
    m_Tangents.Clear();
    m_TangentSigns.Clear();
    m_FloatColors.Clear();
    m_Weights.Clear();
    m_BoneIndices.Clear();
    m_Triangles.Clear();
    m_UVInfo = 0;
}

void CompressedMesh::BuildFromMesh(const Mesh& mesh, const MeshCompressionBitSizes& bitSizes)
{
    Clear();
    const VertexData& data = mesh.GetVertexData();
    // Without vertex storage V is 0, which skips the vertex channels below; the index buffer is
    // packed regardless.
    const uint32_t V = data.GetDataPtr() != nullptr ? data.GetVertexCount() : 0;

    if (V != 0 && data.HasChannel(kVertexChannelPosition))
    {
        const ChannelInfo& position = data.GetChannel(kVertexChannelPosition);
        // Float positions are packed in place from the vertex buffer using its own stride. Other
        // formats go through a tightly packed copy, three floats or 12 bytes per vertex.
        if (position.format == kVertexFormatFloat32 && position.dimension >= 3)
        {
            m_Vertices.PackFrom(reinterpret_cast<const float*>(data.GetChannelPointer(kVertexChannelPosition)), 3,
                                int(data.GetChannelStride(kVertexChannelPosition)), int(V), bitSizes.vertexBits, false);
        }
        else
        {
            const std::vector<float> positions = CompressedMeshReadChannelFloats(data, kVertexChannelPosition, 3, V);
            m_Vertices.PackFrom(positions.data(), 3, 12, int(V), bitSizes.vertexBits, false);
        }
    }

    const dynamic_array<uint8_t>& indexBuffer = mesh.GetIndexBuffer();
    // The index buffer is raw bytes holding 16-bit indices, so it has half as many indices as
    // bytes. The copy is skipped when there are none.
    std::vector<uint16_t> indices(indexBuffer.size() / 2);
    if (!indices.empty())
        std::memcpy(indices.data(), indexBuffer.data(), indices.size() * sizeof(uint16_t));
    m_Triangles.PackFrom(indices.data(), int(indices.size()));

    std::vector<float> uv;
    for (int k = 0; k < 4; ++k)
    {
        const int channel = kVertexChannelTexCoord0 + k;
        if (V == 0 || !data.HasChannel(channel))
            continue;
        const uint8_t dimension = data.GetChannel(channel).dimension;
        // Two components store nibble 5 and four store 7; CompressedMeshUVDimensions reverses
        // this.
        m_UVInfo |= ((uint32_t(dimension) - 1u) | 4u) << (4 * k);
        const std::vector<float> values = CompressedMeshReadChannelFloats(data, channel, dimension, V);
        // Channels are appended whole, one after another, not interleaved by vertex.
        // RestoreIntoMesh depends on this order to find where each channel starts.
        uv.insert(uv.end(), values.begin(), values.end());
    }
    if (!uv.empty())
        m_UV.PackFrom(uv.data(), int(uv.size()), 0, 1, bitSizes.uvBits, true);

    if (V != 0 && data.HasChannel(kVertexChannelNormal))
    {
        const std::vector<float> normals = CompressedMeshReadChannelFloats(data, kVertexChannelNormal, 3, V);
        std::vector<float> xy(size_t(V) * 2);
        std::vector<uint32_t> signs(V);
        for (uint32_t v = 0; v < V; ++v)
        {
            xy[2 * v] = normals[3 * v];
            xy[2 * v + 1] = normals[3 * v + 1];
            // Just the sign of z survives, so a normal that is not of unit length comes back as a
            // different vector.
            signs[v] = normals[3 * v + 2] > 0.0f ? 1u : 0u;
        }
        m_Normals.PackFrom(xy.data(), 2, 8, int(V), bitSizes.normalBits, false);
        m_NormalSigns.PackFrom(signs.data(), int(V));
    }

    if (V != 0 && data.HasChannel(kVertexChannelTangent))
    {
        const std::vector<float> tangents = CompressedMeshReadChannelFloats(data, kVertexChannelTangent, 4, V);
        std::vector<float> xy(size_t(V) * 2);
        std::vector<uint32_t> signs(size_t(V) * 2);
        for (uint32_t v = 0; v < V; ++v)
        {
            xy[2 * v] = tangents[4 * v];
            xy[2 * v + 1] = tangents[4 * v + 1];
            signs[2 * v] = tangents[4 * v + 2] > 0.0f ? 1u : 0u;
            // w is reduced to its sign as well: a positive w is restored as 1, and zero or a
            // negative w as -1.
            signs[2 * v + 1] = tangents[4 * v + 3] > 0.0f ? 1u : 0u;
        }
        m_Tangents.PackFrom(xy.data(), 2, 8, int(V), bitSizes.normalBits, false);
        m_TangentSigns.PackFrom(signs.data(), int(2 * V));
    }

    if (V != 0 && data.HasChannel(kVertexChannelColor))
    {
        const ChannelInfo& color = data.GetChannel(kVertexChannelColor);
        std::vector<float> colors;
        // Four-byte colours are scaled to 0 to 1 right here, so 255 becomes 1.0; other layouts use
        // the general conversion.
        if (color.format == kVertexFormatUNorm8 && color.dimension == 4)
        {
            colors.resize(size_t(V) * 4);
            const uint32_t stride = data.GetChannelStride(kVertexChannelColor);
            const uint8_t* bytes = data.GetChannelPointer(kVertexChannelColor);
            for (uint32_t v = 0; v < V; ++v)
            {
                for (int c = 0; c < 4; ++c)
                    colors[4 * v + c] = float(bytes[size_t(stride) * v + c]) / 255.0f;
            }
        }
        else
            colors = CompressedMeshReadChannelFloats(data, kVertexChannelColor, 4, V);
        m_FloatColors.PackFrom(colors.data(), 4, 16, int(V), bitSizes.colorBits, false);
    }

    const dynamic_array<BoneInfluence>& skin = mesh.GetSharedData().m_Skin;
    if (!skin.empty())
    {
        std::vector<uint32_t> weights, bones;
        // The skin is limited to V entries, since IsConsistent rejects streams too long for the
        // vertex count.
        CompressedMeshEncodeSkin(skin.data(), std::min<uint32_t>(uint32_t(skin.size()), V), weights, bones);
        m_Weights.PackFrom(weights.data(), int(weights.size()));
        m_BoneIndices.PackFrom(bones.data(), int(bones.size()));
    }
}

bool CompressedMesh::IsConsistent() const
{
    const PackedBitVectorFloat* floats[] = {&m_Vertices, &m_UV, &m_Normals, &m_Tangents, &m_FloatColors};
    const PackedBitVectorInt* ints[] = {&m_NormalSigns, &m_TangentSigns, &m_Weights, &m_BoneIndices, &m_Triangles};
    for (const PackedBitVectorFloat* vector : floats)
    {
        if (!vector->IsWellFormed())
            return false;
    }
    for (const PackedBitVectorInt* vector : ints)
    {
        if (!vector->IsWellFormed())
            return false;
    }
    if (m_Vertices.m_NumItems % 3 != 0)
        return false;
    // Held in 64 bits so that the products with V below cannot wrap and let a wrong count match.
    const uint64_t V = GetVertexCount();
    if (V > Mesh::kMaxVertexCount || m_Triangles.m_NumItems > kCompressedMeshMaxIndexCount)
        return false;
    // An empty vector means the channel is absent. A non-empty one must fit V exactly, which also
    // rejects normals on a mesh without vertices.
    if (m_Normals.m_NumItems != 0 && (m_Normals.m_NumItems != 2 * V || m_NormalSigns.m_NumItems != V))
        return false;
    if (m_Tangents.m_NumItems != 0 && (m_Tangents.m_NumItems != 2 * V || m_TangentSigns.m_NumItems != m_Tangents.m_NumItems))
        return false;
    if (m_FloatColors.m_NumItems != 0 && m_FloatColors.m_NumItems != 4 * V)
        return false;
    uint8_t dimensions[4];
    CompressedMeshUVDimensions(m_UVInfo, m_UV.m_NumItems, uint32_t(V), dimensions);
    const uint64_t uvPerVertex = uint64_t(dimensions[0]) + dimensions[1] + dimensions[2] + dimensions[3];
    // With channel info the count must be exact: dimensions 2 and 3 with 100 vertices need 500
    // items. Without it, one or two channels of two components are accepted.
    if (m_UVInfo != 0 ? m_UV.m_NumItems != uvPerVertex * V
                      : m_UV.m_NumItems != 0 && m_UV.m_NumItems != 2 * V && m_UV.m_NumItems != 4 * V)
        return false;
    // A vertex stores at most three weights and four bone indices.
    if (m_Weights.m_NumItems > 3 * V || m_BoneIndices.m_NumItems > 4 * V)
        return false;
    return true;
}

bool CompressedMesh::RestoreIntoMesh(Mesh& mesh) const
{
    const char* const corrupt = "Corrupt compressed mesh";
    if (!IsConsistent())
    {
        ErrorString(corrupt);
        return false;
    }
    const uint32_t V = GetVertexCount();

    std::vector<BoneInfluence> skin;
    // The skin is decoded into a local vector while failure is still possible, because damaged
    // streams can pass the count checks and be found out only here.
    if (m_Weights.m_NumItems != 0)
    {
        std::vector<uint32_t> weights(m_Weights.m_NumItems), bones(m_BoneIndices.m_NumItems);
        m_Weights.UnpackTo(weights.data());
        m_BoneIndices.UnpackTo(bones.data());
        if (!CompressedMeshDecodeSkin(weights, bones, V, skin))
        {
            ErrorString(corrupt);
            return false;
        }
    }

    VertexFormatTable formats = GetDefaultVertexFormatTable();
    uint32_t channels = 0;
    if (V != 0)
        channels |= kVertexChannelMaskPosition;
    if (m_Normals.m_NumItems != 0)
        channels |= kVertexChannelMaskNormal;
    uint8_t uvDimensions[4];
    CompressedMeshUVDimensions(m_UVInfo, m_UV.m_NumItems, V, uvDimensions);
    for (int k = 0; k < 4; ++k)
    {
        if (uvDimensions[k] == 0)
            continue;
        channels |= 1u << (kVertexChannelTexCoord0 + k);
        // Overrides the default format so the channel gets the stored number of components, as the
        // unpacking below writes that many floats per vertex.
        formats.entries[kVertexChannelTexCoord0 + k] = {kVertexFormatFloat32, uvDimensions[k]};
    }
    if (m_Tangents.m_NumItems != 0)
        channels |= kVertexChannelMaskTangent;
    if (m_FloatColors.m_NumItems != 0)
    {
        channels |= kVertexChannelMaskColor;
        // Byte colours cover just 0 to 1. A stored range starting at -0.5 with length 2 reaches
        // 1.5 and would lose values, so such colours get a float channel.
        if (m_FloatColors.m_Start < 0.0f || m_FloatColors.m_Start + m_FloatColors.m_Range > 1.0f)
            formats.entries[kVertexChannelColor] = {kVertexFormatFloat32, 4};
    }

    // The decoded data is complete; from here on the mesh is rewritten.
    mesh.Unshare();
    SharedMeshData& shared = mesh.GetSharedData();
    std::vector<uint16_t> indices(m_Triangles.m_NumItems);
    m_Triangles.UnpackTo(indices.data());
    shared.m_IndexBuffer.resize_uninitialized(indices.size() * 2);
    if (!indices.empty())
        std::memcpy(shared.m_IndexBuffer.data(), indices.data(), indices.size() * 2);
    // The skin goes first: its presence decides the stream layout of the resize.
    shared.m_Skin.assign(skin.begin(), skin.end());
    mesh.ResizeVertices(V, channels, channels, formats);
    // The colours written below are in r, g, b, a order, so the flag is cleared to match;
    // SetColorOrder follows once byte colours are in place.
    mesh.m_ColorsInDeviceOrder = false;
    VertexData& data = shared.m_VertexData;
    // Indices and skin are already replaced at this point. The writes below need a buffer of
    // exactly V vertices, so without one there is nothing more to fill.
    if (data.GetDataPtr() == nullptr || data.GetVertexCount() != V)
        return true;

    auto channelFloats = [&](int channel) { return reinterpret_cast<float*>(data.GetChannelPointer(channel)); };
    // Unpacks straight into the vertex buffer, stepping by the channel's stride so that other
    // channels in the same stream are left alone.
    m_Vertices.UnpackTo(channelFloats(kVertexChannelPosition), 3, int(data.GetChannelStride(kVertexChannelPosition)), 0, int(V));

    uint32_t uvOffset = 0;
    for (int k = 0; k < 4; ++k)
    {
        if (uvDimensions[k] == 0)
            continue;
        const int channel = kVertexChannelTexCoord0 + k;
        m_UV.UnpackTo(channelFloats(channel), uvDimensions[k], int(data.GetChannelStride(channel)), int(uvOffset), int(V));
        // Counted in floats, matching the channel-by-channel order of BuildFromMesh: with 100
        // vertices and dimensions 2 and 3, channel 1 starts at item 200.
        uvOffset += V * uvDimensions[k];
    }

    if (m_Normals.m_NumItems != 0)
        CompressedMeshUnpackDirection(m_Normals, m_NormalSigns, V, data.GetChannelPointer(kVertexChannelNormal),
                                      data.GetChannelStride(kVertexChannelNormal), false);
    if (m_Tangents.m_NumItems != 0)
        CompressedMeshUnpackDirection(m_Tangents, m_TangentSigns, V, data.GetChannelPointer(kVertexChannelTangent),
                                      data.GetChannelStride(kVertexChannelTangent), true);

    if (m_FloatColors.m_NumItems != 0)
    {
        std::vector<float> colors(size_t(V) * 4);
        m_FloatColors.UnpackTo(colors.data(), 4, 16, 0, int(V));
        uint8_t* destination = data.GetChannelPointer(kVertexChannelColor);
        const uint32_t stride = data.GetChannelStride(kVertexChannelColor);
        // The format chosen earlier decides how each colour is written: four bytes or four floats.
        const bool bytes = data.GetChannel(kVertexChannelColor).format == kVertexFormatUNorm8;
        for (uint32_t v = 0; v < V; ++v)
        {
            const float* c = &colors[4 * size_t(v)];
            if (bytes)
            {
                const ColorRGBA32 packed = PackColorRGBA32(ColorRGBAf(c[0], c[1], c[2], c[3]));
                const uint8_t values[4] = {packed.r, packed.g, packed.b, packed.a};
                std::memcpy(destination + size_t(stride) * v, values, 4);
            }
            else
                std::memcpy(destination + size_t(stride) * v, c, 4 * sizeof(float));
        }
        if (bytes)
            mesh.SetColorOrder(true, true);
    }
    return true;
}

template<class TransferFunction>
void CompressedMesh::Transfer(TransferFunction& transfer)
{
    // The order differs from the member declarations: the tangents and weights precede the sign
    // vectors. A reader that takes fields in sequence depends on it, so a change here changes the
    // stored layout.
    transfer.Transfer(m_Vertices, "m_Vertices");
    transfer.Transfer(m_UV, "m_UV");
    transfer.Transfer(m_Normals, "m_Normals");
    transfer.Transfer(m_Tangents, "m_Tangents");
    transfer.Transfer(m_Weights, "m_Weights");
    transfer.Transfer(m_NormalSigns, "m_NormalSigns");
    transfer.Transfer(m_TangentSigns, "m_TangentSigns");
    transfer.Transfer(m_FloatColors, "m_FloatColors");
    transfer.Transfer(m_BoneIndices, "m_BoneIndices");
    transfer.Transfer(m_Triangles, "m_Triangles");
    transfer.Transfer(m_UVInfo, "m_UVInfo");
}

INSTANTIATE_TRANSFER_ROUTINE(CompressedMesh)
