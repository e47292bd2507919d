#pragma once
#include <cstdint>

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Mesh/VertexData.h"
#include "Runtime/Threads/ThreadSharedObject.h"
#include "Runtime/Utilities/dynamic_array.h"

// Per-vertex skin: four weights, then four bone indices.
struct BoneInfluence
{
    float weight[4] = {0, 0, 0, 0};
    int32_t boneIndex[4] = {0, 0, 0, 0};

    static const char* GetTypeString() { return "BoneInfluence"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(weight[0], "weight[0]");
        transfer.Transfer(weight[1], "weight[1]");
        transfer.Transfer(weight[2], "weight[2]");
        transfer.Transfer(weight[3], "weight[3]");
        transfer.Transfer(boneIndex[0], "boneIndex[0]");
        transfer.Transfer(boneIndex[1], "boneIndex[1]");
        transfer.Transfer(boneIndex[2], "boneIndex[2]");
        transfer.Transfer(boneIndex[3], "boneIndex[3]");
    }
};

struct BoneInfluence2
{
    float weight[2] = {0, 0};
    int32_t boneIndex[2] = {0, 0};
};

// A mesh's geometry, shared with the render thread and skinning jobs by reference count. While
// more than one holder exists the contents are not written: the mesh copies first (Mesh::Unshare).
class SharedMeshData : public ThreadSharedObject
{
public:
    explicit SharedMeshData(MemoryLabel label);
    // A copy with a reference count of 1; the vertex data keeps the source's channel set.
    SharedMeshData(MemoryLabel label, const SharedMeshData& source);

    VertexData& GetVertexData() { return m_VertexData; }
    const VertexData& GetVertexData() const { return m_VertexData; }

    // Members are destroyed in reverse order: caches, skin, bind poses, indices, vertex data.
    VertexData m_VertexData;
    dynamic_array<uint8_t> m_IndexBuffer; // the 16-bit indices of every submesh, back to back
    dynamic_array<Matrix4x4f> m_BindPose;
    dynamic_array<BoneInfluence> m_Skin;
    dynamic_array<BoneInfluence2> m_CachedSkin2;
    dynamic_array<int32_t> m_CachedSkin1;

protected:
    ~SharedMeshData() override;
};
