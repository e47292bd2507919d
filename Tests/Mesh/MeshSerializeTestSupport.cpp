/*
 * Builds a fully populated mesh in code and reads or writes single vertex channels as plain
 * floats, so that tests can compare contents whatever format a channel is stored in. Both channel
 * helpers wrap a float vector in a one-channel VertexData view and let CopyChannels convert
 * between the view and the mesh; they differ only in which side is the source. The sample builder
 * sets positions first, because the writes that follow are sized by the vertex count.
 */
#include "MeshSerializeTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Matrix4x4f.h"

std::vector<float> ReadChannelFloats(const Mesh& mesh, int channel, uint8_t dimension)
{
    const uint32_t count = mesh.GetVertexCount();
    std::vector<float> values(size_t(count) * dimension, 0.0f);
    // An empty mesh yields an empty vector, with no view made over it.
    if (count == 0)
        return values;
    VertexData view;
    view.MakeChannelView(values.data(), count, channel, kVertexFormatFloat32, dimension);
    // The mask holds the one channel's bit, so other channels are not touched, and the conversion
    // to float happens in the copy.
    CopyChannels(count, 1u << channel, mesh.GetVertexData(), view);
    return values;
}

void WriteChannelFloats(Mesh& mesh, int channel, uint8_t dimension, const std::vector<float>& values)
{
    // The channel must exist as float with this dimension before the copy writes into it.
    mesh.SetChannelFormat(channel, kVertexFormatFloat32, dimension);
    const uint32_t count = mesh.GetVertexCount();
    // A fatal assertion leaves only this helper, so the caller carries on with the channel
    // formatted but its values unwritten.
    ASSERT_EQ(values.size(), size_t(count) * dimension);
    VertexData view;
    // The view needs a mutable pointer, but it is only the source of the copy, so the caller's
    // values stay unchanged.
    view.MakeChannelView(const_cast<float*>(values.data()), count, channel, kVertexFormatFloat32, dimension);
    CopyChannels(count, 1u << channel, view, mesh.GetSharedData().m_VertexData);
}

std::vector<uint16_t> ReadIndices(const Mesh& mesh)
{
    const dynamic_array<uint8_t>& buffer = mesh.GetIndexBuffer();
    std::vector<uint16_t> indices(buffer.size() / 2);
    // The buffer is raw bytes, two per index. The guard keeps memcpy from being given the null
    // pointers an empty vector may return.
    if (!indices.empty())
        std::memcpy(indices.data(), buffer.data(), indices.size() * 2);
    return indices;
}

void FillSampleMesh(Mesh& mesh)
{
    mesh.SetName("sample");
    const Vector3f positions[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0.5f}, {-2, 3, 4}, {5, -6, 7}};
    mesh.SetVertices(positions, 6);
    WriteChannelFloats(mesh, kVertexChannelNormal, 3, {0, 0, 1, 0, 0, -1, 0.6f, 0, 0.8f, 0, 1, 0, 0.48f, 0.6f, -0.64f, 1, 0, 0});
    WriteChannelFloats(mesh, kVertexChannelTangent, 4,
                       {1, 0, 0, 1, 0, 1, 0, -1, 0, 0, 1, 1, 0, 0, -1, -1, 0.6f, 0.8f, 0, 1, 0.36f, 0.48f, 0.8f, -1});
    const float uv0[] = {0, 0, 1, 0, 1, 1, 0, 1, 0.25f, 0.75f, 0.5f, 0.5f};
    mesh.SetUV(0, uv0, 2, 6);
    const float uv2[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
    // Set 1 is left out on purpose of contrast: sets 0 and 2 are present with different
    // dimensions.
    mesh.SetUV(2, uv2, 3, 6);
    const ColorRGBA32 colors[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255},
                                  {10, 20, 30, 40}, {0, 0, 0, 0}, {255, 255, 255, 255}};
    mesh.SetColors32(colors, 6);
    mesh.SetSubMeshCount(2, false);
    const uint32_t first[] = {0, 1, 2, 0, 2, 3};
    const uint32_t second[] = {3, 4, 5};
    EXPECT_TRUE(mesh.SetIndices32(first, 6, 0, kPrimitiveTriangles));
    EXPECT_TRUE(mesh.SetIndices32(second, 3, 1, kPrimitiveTriangles));
    BoneInfluence skin[6];
    const float weights[6][4] = {{1, 0, 0, 0}, {0.5f, 0.5f, 0, 0}, {0.4f, 0.3f, 0.2f, 0.1f},
                                 {0.7f, 0.3f, 0, 0}, {0.25f, 0.25f, 0.25f, 0.25f}, {0, 1, 0, 0}};
    for (int v = 0; v < 6; ++v)
    {
        for (int j = 0; j < 4; ++j)
        {
            skin[v].weight[j] = weights[v][j];
            // Bones alternate between 0 and 1, so vertex 1 gets 1, 0, 1, 0 and each index stays
            // within the two bind poses.
            skin[v].boneIndex[j] = (v + j) % 2;
        }
    }
    mesh.SetSkin(skin, 6);
    Matrix4x4f bind;
    bind.SetIdentity();
    bind.SetPosition(Vector3f(5, 6, 7));
    dynamic_array<Matrix4x4f>& bindPoses = mesh.GetSharedData().m_BindPose;
    bindPoses.push_back(bind);
    bind.SetIdentity();
    bindPoses.push_back(bind);

    BlendShapeData& shapes = mesh.GetBlendShapeData();
    BlendShapeVertex moved;
    moved.vertex = Vector3f(0, 0, 1);
    moved.index = 2;
    shapes.vertices.push_back(moved);
    moved.index = 4;
    shapes.vertices.push_back(moved);
    // The four shapes cover each combination of the two flags.
    shapes.shapes.push_back(MeshBlendShape{0, 1, true, false});
    shapes.shapes.push_back(MeshBlendShape{1, 1, false, true});
    shapes.shapes.push_back(MeshBlendShape{0, 2, false, false});
    shapes.shapes.push_back(MeshBlendShape{1, 1, true, true});
    MeshBlendShapeChannel channel;
    channel.name.Assign("smile", kMemGeometry);
    channel.nameHash = 11;
    channel.frameIndex = 0;
    channel.frameCount = 2;
    shapes.channels.push_back(channel);
    channel.name.Assign("blink", kMemGeometry);
    channel.nameHash = 22;
    // Channels take consecutive runs of frames: the first has 0 and 1, this one 2 and 3, matching
    // the four full weights.
    channel.frameIndex = 2;
    channel.frameCount = 2;
    shapes.channels.push_back(channel);
    shapes.fullWeights.push_back(50.0f);
    shapes.fullWeights.push_back(100.0f);
    shapes.fullWeights.push_back(100.0f);
    shapes.fullWeights.push_back(100.0f);
    mesh.RecalculateBounds();
    mesh.SetMeshUsageFlags(2);
}
