// The mesh's stored form: one field list for the six transfer passes, plain or compressed geometry,
// the layouts of older files, and the checks applied to what a file says.
#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "Runtime/Core/IPhysics.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Mesh/CompressedMesh.h"
#include "Runtime/Mesh/DynamicArrayTransfer.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
constexpr int kMeshSerializedVersion = 8;
// Layouts up to this version stored one array per channel instead of the vertex data.
constexpr int kMeshLastPerChannelVersion = 5;

// True when the pass's data is of the other byte order: the stream readers read it so, the tolerant
// reader and the writer say so in their flags.
template<class TransferFunction>
bool MeshTransferSwapsBytes(TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, SerializedSwapReader>)
        return true;
    else if constexpr (std::is_same_v<TransferFunction, TypeTreeReader>)
        return transfer.ConvertsByteOrder();
    else
        return transfer.HasFlag(kTransferSwapByteOrder);
}

// Whether the field just transferred was in the data: only the tolerant reader can miss one.
template<class TransferFunction>
bool MeshFieldWasRead(TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReader>)
        return transfer.GetFieldFound();
    else
        return true;
}

void MeshSwapIndexPairs(std::vector<uint8_t>& bytes)
{
    for (size_t at = 0; at + 1 < bytes.size(); at += 2)
        std::swap(bytes[at], bytes[at + 1]);
}

// Baked collision meshes are the physics kit's cooked bytes. This system never writes any. Read
// ones become the mesh's collision shapes through the 3D physics module, and the bytes are dropped;
// bytes the module cannot load give no shape, and the usage flags then cook one after loading.
void MeshAdoptBakedShape(MeshCollisionShapes& shapes, int32_t kind, const std::vector<uint8_t>& bytes)
{
    IPhysics* physics = GetIPhysics();
    if (bytes.empty() || physics == nullptr)
        return;
    const bool convex = kind == MeshCollisionShapeFactory::kConvexShape;
    if (void* shape = physics->CreateKitMeshFromMemory(convex, bytes.data(), bytes.size()))
        shapes.AdoptShape(kind, shape);
}

// Reads the two baked collision fields (the tolerant reader looks each up by name and may miss it);
// each non-empty one becomes a collision shape.
template<class TransferFunction>
void TransferReadBakedCollisionMeshes(TransferFunction& transfer, MeshCollisionShapes& shapes)
{
    std::vector<uint8_t> convex;
    std::vector<uint8_t> triangles;
    transfer.Transfer(convex, "m_BakedConvexCollisionMesh");
    const bool convexRead = MeshFieldWasRead(transfer);
    transfer.Align();
    transfer.Transfer(triangles, "m_BakedTriangleCollisionMesh");
    const bool trianglesRead = MeshFieldWasRead(transfer);
    transfer.Align();
    if (convexRead)
        MeshAdoptBakedShape(shapes, MeshCollisionShapeFactory::kConvexShape, convex);
    if (trianglesRead)
        MeshAdoptBakedShape(shapes, MeshCollisionShapeFactory::kTriangleShape, triangles);
}

// The two baked collision fields as the type tree describes them; writing and remapping visit the
// same two empty byte arrays, so nothing baked is ever stored.
template<class TransferFunction>
void TransferTypeTreeBakedCollisionMeshes(TransferFunction& transfer)
{
    std::vector<uint8_t> convex;
    std::vector<uint8_t> triangles;
    transfer.Transfer(convex, "m_BakedConvexCollisionMesh");
    transfer.Align();
    transfer.Transfer(triangles, "m_BakedTriangleCollisionMesh");
    transfer.Align();
}
}

template<class TransferFunction>
void SubMesh::Transfer(TransferFunction& transfer)
{
    transfer.SetFieldVersion(2);
    transfer.Transfer(firstByte, "firstByte");
    transfer.Transfer(indexCount, "indexCount");
    bool stripFlagLayout = false;
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReader>)
        stripFlagLayout = transfer.VersionAtMost(1);
    if (stripFlagLayout)
    {
        uint32_t isTriStrip = 0;
        transfer.Transfer(isTriStrip, "isTriStrip");
        topology = isTriStrip != 0 ? kPrimitiveTriangleStrip : kPrimitiveTriangles;
    }
    else
        transfer.Transfer(topology, "topology");
    transfer.Transfer(firstVertex, "firstVertex");
    transfer.Transfer(vertexCount, "vertexCount");
    transfer.Transfer(localAABB, "localAABB");
}
INSTANTIATE_TRANSFER_ROUTINE(SubMesh)

template<class TransferFunction>
void Mesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // A mesh refers to no other object.
    if constexpr (!std::is_same_v<TransferFunction, PPtrRemapper>)
    {
        transfer.SetFieldVersion(kMeshSerializedVersion);
        // Reading replaces the geometry and writing may compress it: other holders keep their copy.
        Unshare();
        // Colours travel in stored order.
        const bool colorsInDeviceOrder = m_ColorsInDeviceOrder;
        if (colorsInDeviceOrder)
            SetColorOrder(false, true);

        TransferDynamicArray(transfer, m_SubMeshes, "m_SubMeshes");
        transfer.Transfer(m_Shapes, "m_Shapes");
        TransferDynamicArray(transfer, m_SharedData->m_BindPose, "m_BindPose");
        TransferDynamicArray(transfer, m_BoneNameHashes, "m_BoneNameHashes");
        transfer.Transfer(m_RootBoneNameHash, "m_RootBoneNameHash");
        transfer.Transfer(m_MeshCompression, "m_MeshCompression");
        transfer.Transfer(m_IsReadable, "m_IsReadable");
        transfer.Transfer(m_KeepVertices, "m_KeepVertices");
        transfer.Transfer(m_KeepIndices, "m_KeepIndices");
        transfer.Align();

        // A copy in memory is never recompressed.
        const bool compressed = m_MeshCompression != 0 && !transfer.HasFlag(kTransferLiveCopy);
        const bool swapped = MeshTransferSwapsBytes(transfer);
        SharedMeshData& shared = *m_SharedData;
        if constexpr (std::is_same_v<TransferFunction, SerializedWriter>)
        {
            std::vector<uint8_t> indices;
            std::vector<BoneInfluence> skin;
            if (!compressed)
            {
                indices.assign(shared.m_IndexBuffer.begin(), shared.m_IndexBuffer.end());
                skin.assign(shared.m_Skin.begin(), shared.m_Skin.end());
                if (swapped)
                    MeshSwapIndexPairs(indices);
            }
            transfer.Transfer(indices, "m_IndexBuffer");
            transfer.Align();
            transfer.Transfer(skin, "m_Skin");
            VertexData noVertices;
            VertexData& vertices = compressed ? noVertices : shared.m_VertexData;
            // The block goes out in the file's byte order and comes back to the running one.
            if (swapped)
                vertices.SwapBytes();
            transfer.Transfer(vertices, "m_VertexData");
            if (swapped)
                vertices.SwapBytes();
            transfer.Align();
            CompressedMesh compressedMesh;
            if (compressed)
                compressedMesh.BuildFromMesh(*this, GetMeshCompressionBitSizes(m_MeshCompression));
            transfer.Transfer(compressedMesh, "m_CompressedMesh");
        }
        else if constexpr (std::is_same_v<TransferFunction, TypeTreeBuilder>)
        {
            // Both geometry forms are described whatever the mesh holds.
            std::vector<uint8_t> indices;
            std::vector<BoneInfluence> skin;
            transfer.Transfer(indices, "m_IndexBuffer");
            transfer.Align();
            transfer.Transfer(skin, "m_Skin");
            transfer.Transfer(shared.m_VertexData, "m_VertexData");
            transfer.Align();
            CompressedMesh compressedMesh;
            transfer.Transfer(compressedMesh, "m_CompressedMesh");
        }
        else if (!compressed)
        {
            std::vector<uint8_t> indices(shared.m_IndexBuffer.begin(), shared.m_IndexBuffer.end());
            transfer.Transfer(indices, "m_IndexBuffer");
            if (MeshFieldWasRead(transfer))
            {
                if (swapped)
                    MeshSwapIndexPairs(indices);
                shared.m_IndexBuffer.assign(indices.begin(), indices.end());
            }
            transfer.Align();
            std::vector<BoneInfluence> skin(shared.m_Skin.begin(), shared.m_Skin.end());
            transfer.Transfer(skin, "m_Skin");
            if (MeshFieldWasRead(transfer))
                shared.m_Skin.assign(skin.begin(), skin.end());
            bool perChannelLayout = false;
            if constexpr (std::is_same_v<TransferFunction, TypeTreeReader>)
                perChannelLayout = transfer.VersionAtMost(kMeshLastPerChannelVersion);
            if (perChannelLayout)
            {
                if constexpr (std::is_same_v<TransferFunction, TypeTreeReader>)
                    TransferLegacyChannels(transfer);
            }
            else
            {
                transfer.Transfer(shared.m_VertexData, "m_VertexData");
                if (MeshFieldWasRead(transfer) && swapped)
                    shared.m_VertexData.SwapBytes();
            }
            transfer.Align();
            CompressedMesh unused;
            transfer.Transfer(unused, "m_CompressedMesh");
        }
        else
        {
            std::vector<uint8_t> unusedIndices;
            std::vector<BoneInfluence> unusedSkin;
            VertexData unusedVertices;
            transfer.Transfer(unusedIndices, "m_IndexBuffer");
            transfer.Align();
            transfer.Transfer(unusedSkin, "m_Skin");
            transfer.Transfer(unusedVertices, "m_VertexData");
            transfer.Align();
            CompressedMesh compressedMesh;
            transfer.Transfer(compressedMesh, "m_CompressedMesh");
            if (MeshFieldWasRead(transfer))
                compressedMesh.RestoreIntoMesh(*this);
        }

        if (colorsInDeviceOrder)
            SetColorOrder(true, true);

        transfer.Transfer(m_LocalAABB, "m_LocalAABB");
        transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags");
        if (transfer.IsReading())
            TransferReadBakedCollisionMeshes(transfer, m_CollisionShapes);
        else
            TransferTypeTreeBakedCollisionMeshes(transfer);
        if (transfer.IsReading())
            FinishGeometryRead();
    }
}
IMPLEMENT_TRANSFER_PASSES(Mesh)

template<class TransferFunction>
void Mesh::TransferLegacyChannels(TransferFunction& transfer)
{
    std::vector<Vector3f> vertices;
    std::vector<Vector2f> uv0;
    std::vector<Vector2f> uv1;
    std::vector<Vector4f> tangents;
    std::vector<Vector3f> normals;
    std::vector<ColorRGBA32> colors;
    transfer.Transfer(vertices, "m_Vertices");
    transfer.Transfer(uv0, "m_UV");
    transfer.Transfer(uv1, "m_UV1");
    transfer.Transfer(tangents, "m_Tangents");
    transfer.Transfer(normals, "m_Normals");
    transfer.Transfer(colors, "m_Colors");
    ApplyLegacyChannels(vertices, uv0, uv1, tangents, normals, colors);
}

void Mesh::ApplyLegacyChannels(const std::vector<Vector3f>& vertices, const std::vector<Vector2f>& uv0,
                               const std::vector<Vector2f>& uv1, const std::vector<Vector4f>& tangents,
                               const std::vector<Vector3f>& normals, const std::vector<ColorRGBA32>& colors)
{
    const uint32_t V = uint32_t(vertices.size());
    uint32_t channels = 0;
    if (V > 0)
        channels |= kVertexChannelMaskPosition;
    if (!normals.empty())
        channels |= kVertexChannelMaskNormal;
    if (!colors.empty())
        channels |= kVertexChannelMaskColor;
    if (!uv0.empty())
        channels |= kVertexChannelMaskTexCoord0;
    if (!uv1.empty())
        channels |= kVertexChannelMaskTexCoord1;
    if (!tangents.empty())
        channels |= kVertexChannelMaskTangent;
    if (GetVertexCount() != V || GetAvailableChannels() != channels)
    {
        ResizeVertices(V, channels, channels, GetDefaultVertexFormatTable());
        // Vertices an array does not reach get the channel defaults (white for colours).
        GetWritableVertexData().FillDefaults(0, V, channels);
    }
    auto copy = [&](int channel, const void* values, size_t count, uint8_t format, uint8_t dimension) {
        const uint32_t n = uint32_t(std::min<size_t>(V, count));
        if (n == 0)
            return;
        VertexData view;
        // The view is only read from.
        view.MakeChannelView(const_cast<void*>(values), n, channel, format, dimension);
        CopyChannels(n, 1u << channel, view, GetWritableVertexData());
    };
    copy(kVertexChannelPosition, vertices.data(), vertices.size(), kVertexFormatFloat32, 3);
    copy(kVertexChannelNormal, normals.data(), normals.size(), kVertexFormatFloat32, 3);
    copy(kVertexChannelTangent, tangents.data(), tangents.size(), kVertexFormatFloat32, 4);
    copy(kVertexChannelTexCoord0, uv0.data(), uv0.size(), kVertexFormatFloat32, 2);
    copy(kVertexChannelTexCoord1, uv1.data(), uv1.size(), kVertexFormatFloat32, 2);
    copy(kVertexChannelColor, colors.data(), colors.size(), kVertexFormatUNorm8, 4);
}

void Mesh::ValidateLoadedSubMeshes()
{
    const dynamic_array<uint8_t>& buffer = GetIndexBuffer();
    const uint32_t vertexCount = GetVertexCount();
    for (size_t i = 0; i < m_SubMeshes.size(); ++i)
    {
        SubMesh& subMesh = m_SubMeshes[i];
        bool inside = uint64_t(subMesh.firstByte) + uint64_t(subMesh.indexCount) * 2 <= buffer.size() &&
                      uint64_t(subMesh.firstVertex) + subMesh.vertexCount <= vertexCount;
        for (uint32_t k = 0; inside && k < subMesh.indexCount; ++k)
        {
            uint16_t index;
            std::memcpy(&index, buffer.data() + subMesh.firstByte + size_t(k) * 2, sizeof(index));
            inside = index < vertexCount;
        }
        if (inside)
            continue;
        ErrorStringObject("Submesh " + std::to_string(i) + " of mesh '" + EscapeStoredText(GetName()) +
                              "' lies outside the mesh's indices or vertices; it is loaded empty.",
                          GetInstanceID());
        const int32_t topology = subMesh.topology;
        subMesh = SubMesh();
        subMesh.topology = topology;
    }
}

void Mesh::FinishGeometryRead()
{
    ValidateLoadedSubMeshes();
    m_VerticesDirty = true;
    m_IndicesDirty = true;
    m_CollisionShapes.MarkForRebuild();
    InvalidateDerivedData();
}
