/*
 * Records what mesh drawing hands to a graphics device and builds the meshes to draw. Indexed
 * draws are copied with the matrices current at the call and then passed on to the null device,
 * while procedural draws are only recorded. Declarations are remembered with their layouts, so a
 * test can go from a recorded draw back to its vertex layout. The fixture keeps this device
 * installed for as long as its meshes live.
 */
#include "Tests/Mesh/MeshGpuTestSupport.h"

#include <cstring>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

VertexDeclaration* RecordingGfxDevice::GetVertexDeclaration(const VertexChannelsLayout& layout)
{
    ++declarationRequests;
    VertexDeclaration* declaration = NullGfxDevice::GetVertexDeclaration(layout);
    m_Layouts[declaration] = layout;
    return declaration;
}

void RecordingGfxDevice::DrawFromBuffers(IndexBuffer* indices, const VertexStreamSource* streams, int streamCount,
                                         const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                                         const ChannelAssigns& channels)
{
    Draw draw;
    draw.indices = indices;
    // Streams and ranges are copied, since the record is read after the call, when the caller's
    // arrays may be gone.
    draw.streams.assign(streams, streams + streamCount);
    draw.ranges.assign(ranges, ranges + rangeCount);
    draw.declaration = declaration;
    draw.world = GetWorldMatrix();
    draw.view = GetViewMatrix();
    draws.push_back(draw);
    NullGfxDevice::DrawFromBuffers(indices, streams, streamCount, ranges, rangeCount, declaration, channels);
}

void RecordingGfxDevice::DrawWithoutVertexBuffers(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    proceduralDraws.push_back({topology, vertexCount, instanceCount, 0});
}

void RecordingGfxDevice::DrawWithoutVertexBuffersIndirect(GfxPrimitiveType topology, ComputeBufferID buffer, uint32_t)
{
    // The vertex and instance counts stay 0 because they are in the buffer; the byte offset is not
    // recorded.
    proceduralDraws.push_back({topology, 0, 0, buffer});
}

const VertexChannelsLayout& RecordingGfxDevice::LayoutOf(const VertexDeclaration* declaration) const
{
    // Static, so that the reference returned after a failed lookup stays valid.
    static const VertexChannelsLayout kNone;
    auto found = m_Layouts.find(declaration);
    EXPECT_NE(found, m_Layouts.end()) << "not a declaration of this device";
    return found != m_Layouts.end() ? found->second : kNone;
}

std::vector<uint16_t> RecordingGfxDevice::DrawnIndices(const Draw& draw) const
{
    std::vector<uint16_t> out;
    if (draw.indices == nullptr || draw.ranges.empty())
        return out;
    const std::vector<uint8_t>& bytes = GetBufferBytes(*draw.indices);
    // Only the first range is decoded; a draw with several ranges needs its others read
    // separately.
    const DrawBuffersRange& range = draw.ranges[0];
    // The range starts at a byte but is counted in 16-bit indices: a start of 6 with 3 indices
    // needs 12 bytes. Checking first keeps the copy below inside the buffer.
    if (range.firstIndexByte + size_t(range.indexCount) * 2 > bytes.size())
    {
        ADD_FAILURE() << "the range reads past the index buffer";
        return out;
    }
    out.resize(range.indexCount);
    std::memcpy(out.data(), bytes.data() + range.firstIndexByte, out.size() * 2);
    return out;
}

void MeshGpuTest::SetUp()
{
    GetGraphicsCaps().Reset();
    SetGfxDevice(&device);
    MeshTest::SetUp();
}

void MeshGpuTest::TearDown()
{
    // The meshes go first, while the device they drew on is still the current one.
    MeshTest::TearDown();
    SetGfxDevice(nullptr);
    GetGraphicsCaps().Reset();
}

Mesh* MeshGpuTest::MakeSubMeshes(const std::vector<std::pair<int32_t, std::vector<uint32_t>>>& subMeshes, uint32_t vertexCount)
{
    // The vertices have to exist before the indices are set, because indices past the vertex count
    // are refused.
    MakeMesh(vertexCount);
    mesh->SetSubMeshCount(uint32_t(subMeshes.size()), false);
    for (size_t i = 0; i < subMeshes.size(); ++i)
    {
        const auto& [topology, indices] = subMeshes[i];
        EXPECT_TRUE(mesh->SetIndices32(indices.data(), uint32_t(indices.size()), uint32_t(i), topology));
    }
    return mesh;
}
