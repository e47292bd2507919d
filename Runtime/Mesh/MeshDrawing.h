#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class ChannelAssigns;
class Matrix4x4f;
class Mesh;
struct MeshBuffers;

// The ways the engine draws a mesh, or geometry without vertex buffers, on the current device after
// a material pass has been set. Main thread.

// Draws one submesh with the streams the channel assignments read (and those of the additional-
// streams mesh); nothing when the mesh has no index buffer.
void DrawMeshSubMesh(const ChannelAssigns& channels, Mesh& mesh, int submesh, Mesh* additionalStreams);
// Draws one submesh from streams already collected. The index is clamped to the last submesh (a
// negative one selects it too); firstVertexOffset (static batches) is added to the range's first vertex.
void DrawMeshSubMeshStreams(const MeshBuffers& buffers, Mesh& mesh, const ChannelAssigns& channels, int submesh,
                            uint32_t firstVertexOffset = 0);
// Draws submesh 0 (text meshes).
void DrawMeshFirstSubMesh(const ChannelAssigns& channels, Mesh& mesh);
// Draws with the world matrix under the current camera's view (the device's view when there is no
// current camera); submesh -1 draws every submesh. The device's view and world matrices are as before
// afterwards.
void DrawMeshWithMatrix(const ChannelAssigns& channels, Mesh& mesh, const Matrix4x4f& matrix, int submesh);

// The current camera's world-to-camera matrix, false when there is no current camera. The camera area
// installs it with its registry; the mesh layer sits below the cameras and reaches them only through it.
using MeshDrawingCameraViewFunction = bool (*)(Matrix4x4f& worldToCamera);
void SetMeshDrawingCameraView(MeshDrawingCameraViewFunction function);
MeshDrawingCameraViewFunction GetMeshDrawingCameraView();

void DrawProcedural(GfxPrimitiveType topology, int vertexCount, int instanceCount);
// The counts are read by the GPU from the argument buffer at the offset.
void DrawProceduralIndirect(GfxPrimitiveType topology, uint32_t argumentBuffer, uint32_t argumentOffset);
