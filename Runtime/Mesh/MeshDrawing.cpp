/*
 * Submits mesh and procedural draws to the graphics device. Mesh draws share one path:
 * DrawMeshSubMesh collects the buffers and DrawMeshSubMeshStreams selects the submesh range and
 * issues the draw. DrawMeshWithMatrix wraps that path in its own view and world matrices and
 * restores the previous ones. Procedural draws bind no vertex buffers and add their own
 * statistics.
 */
#include "Runtime/Mesh/MeshDrawing.h"

#include <algorithm>

#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/DeviceWorldTransform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshBuffers.h"

namespace
{
MeshDrawingCameraViewFunction g_MeshDrawingCameraView = nullptr;
} // namespace

void SetMeshDrawingCameraView(MeshDrawingCameraViewFunction function) { g_MeshDrawingCameraView = function; }
MeshDrawingCameraViewFunction GetMeshDrawingCameraView() { return g_MeshDrawingCameraView; }

void DrawMeshSubMesh(const ChannelAssigns& channels, Mesh& mesh, int submesh, Mesh* additionalStreams)
{
    MeshBuffers buffers;
    mesh.GetVertexBufferStreams(buffers, channels.GetSourceMask(), additionalStreams, 0);
    if (buffers.indexBuffer != nullptr)
        DrawMeshSubMeshStreams(buffers, mesh, channels, submesh);
}

void DrawMeshSubMeshStreams(const MeshBuffers& buffers, Mesh& mesh, const ChannelAssigns& channels, int submesh,
                            uint32_t firstVertexOffset)
{
    // A negative index compares as a large unsigned one and selects the last submesh. A mesh without
    // submeshes draws nothing: its index 0 would read a submesh record past the end of an empty list.
    const uint32_t count = mesh.GetSubMeshCount();
    if (count == 0)
        return;
    // With three submeshes, -1 becomes 4294967295 and is clamped to 2, as is 7.
    const uint32_t index = std::min(uint32_t(submesh), count - 1);
    GfxDevice& device = GetGfxDevice();
    // Tessellation stages read strips as they are.
    const bool stripFlag = device.IsProgramStageBound(kShaderStageHull) || device.IsProgramStageBound(kShaderStageDomain);
    DrawBuffersRange range = mesh.GetSubMeshDrawRange(index, stripFlag);
    if (range.vertexCount == 0)
        return;
    // Shifts only this local copy of the range; the submesh record is unchanged.
    range.firstVertex += firstVertexOffset;
    device.DrawFromBuffers(buffers.indexBuffer, buffers.streams, int(buffers.streamCount), &range, 1, buffers.vertexDeclaration,
                           channels);
}

void DrawMeshFirstSubMesh(const ChannelAssigns& channels, Mesh& mesh) { DrawMeshSubMesh(channels, mesh, 0, nullptr); }

void DrawMeshWithMatrix(const ChannelAssigns& channels, Mesh& mesh, const Matrix4x4f& matrix, int submesh)
{
    GfxDevice& device = GetGfxDevice();
    // Copies rather than references, since the device's matrices are overwritten before they are
    // restored.
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    Matrix4x4f cameraView;
    // The view is replaced only if the function is installed and returns true; otherwise
    // cameraView is not used.
    if (g_MeshDrawingCameraView != nullptr && g_MeshDrawingCameraView(cameraView))
        device.SetViewMatrix(cameraView);
    SetDeviceWorldTransform(matrix, 1);
    // Here -1 means all submeshes, so it must be handled before the clamp further down, which
    // would pick only the last.
    if (submesh == -1)
    {
        for (uint32_t i = 0; i < mesh.GetSubMeshCount(); ++i)
            DrawMeshSubMesh(channels, mesh, int(i), nullptr);
    }
    else
        DrawMeshSubMesh(channels, mesh, submesh, nullptr);
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

void DrawProcedural(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    // A single instance needs no instancing support and passes.
    if (instanceCount > 1 && !GetGraphicsCaps().hasInstancing)
    {
        ErrorString("Can't do instanced Graphics.DrawProcedural");
        return;
    }
    GfxDevice& device = GetGfxDevice();
    device.DrawWithoutVertexBuffers(topology, vertexCount, instanceCount);
    // Multiplied in 64 bits and then clamped: 100000 vertices times 50000 instances is 5000000000,
    // counted as 2147483647. A negative product counts as 0.
    const int64_t elements = int64_t(vertexCount) * instanceCount;
    const int total = elements > INT32_MAX ? INT32_MAX : elements < 0 ? 0 : int(elements);
    device.GetFrameStats().AddDrawCall();
    device.GetFrameStats().AddDrawRange(total, total);
}

void DrawProceduralIndirect(GfxPrimitiveType topology, uint32_t argumentBuffer, uint32_t argumentOffset)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.hasInstancing || !caps.hasComputeShaders)
    {
        ErrorString("Can't do indirect Graphics.DrawProcedural");
        return;
    }
    if (argumentBuffer == 0)
    {
        ErrorString("Graphics.DrawProcedural with invalid buffer");
        return;
    }
    GfxDevice& device = GetGfxDevice();
    device.DrawWithoutVertexBuffersIndirect(topology, argumentBuffer, argumentOffset);
    device.GetFrameStats().AddDrawCall();
    // The real counts sit in the argument buffer and are not read here, so the statistics record
    // 1.
    device.GetFrameStats().AddDrawRange(1, 1);
}
