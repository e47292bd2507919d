#pragma once
#include <map>
#include <vector>

#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Tests/Mesh/MeshTestSupport.h"

// A null device that keeps what each draw was given, the layout behind each declaration it made and
// how often buffers were renewed, with settable bound program stages.
class RecordingGfxDevice : public NullGfxDevice
{
public:
    struct Draw
    {
        IndexBuffer* indices = nullptr;
        std::vector<VertexStreamSource> streams;
        std::vector<DrawBuffersRange> ranges;
        VertexDeclaration* declaration = nullptr;
        Matrix4x4f world;
        Matrix4x4f view;
    };
    struct ProceduralDraw
    {
        int topology = 0;
        int vertexCount = 0;
        int instanceCount = 0;
        uint32_t buffer = 0;
    };

    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override;
    void DrawFromBuffers(IndexBuffer* indices, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                         int rangeCount, VertexDeclaration* declaration, const ChannelAssigns& channels) override;
    bool IsProgramStageBound(int stage) const override { return (boundStages >> stage & 1u) != 0; }
    void DrawWithoutVertexBuffers(GfxPrimitiveType topology, int vertexCount, int instanceCount) override;
    void DrawWithoutVertexBuffersIndirect(GfxPrimitiveType topology, ComputeBufferID buffer, uint32_t offset) override;

    // The layout a declaration of this device was made from; fails the test for any other pointer.
    const VertexChannelsLayout& LayoutOf(const VertexDeclaration* declaration) const;
    // The 16-bit indices a recorded indexed draw reads.
    std::vector<uint16_t> DrawnIndices(const Draw& draw) const;

    std::vector<Draw> draws;
    std::vector<ProceduralDraw> proceduralDraws;
    int declarationRequests = 0;
    uint32_t boundStages = 0;

private:
    std::map<const VertexDeclaration*, VertexChannelsLayout> m_Layouts;
};

// Installs a RecordingGfxDevice as the current device with cleared capabilities; the meshes are
// destroyed before the device goes.
class MeshGpuTest : public MeshTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The fixture mesh with vertexCount vertices and the given submeshes, each as {topology, indices}.
    Mesh* MakeSubMeshes(const std::vector<std::pair<int32_t, std::vector<uint32_t>>>& subMeshes, uint32_t vertexCount);

    RecordingGfxDevice device;
};
