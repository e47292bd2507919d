#pragma once
#include <cstddef>
#include <cstdint>

class BaseRenderer;
class ChannelAssigns;
class Mesh;
struct BatchedDraw;

// What batched drawing draws of a renderer.
struct RenderNodeMesh
{
    Mesh* mesh = nullptr;
    int32_t staticBatchIndex = 0; // 0: not statically batched
    uint32_t vertexOffset = 0;    // the renderer's first vertex inside its static batch
    Mesh* additionalStreams = nullptr;
};

// A mesh renderer answers its cached mesh, static-batch index and additional-streams mesh; other
// renderers have no mesh to batch. False (mesh null) when there is nothing to draw.
bool GetRenderNodeMesh(BaseRenderer* renderer, RenderNodeMesh& output);

// Draws the nodes with the current pass. Consecutive nodes of one static batch become one draw with
// a range per node; runs of small meshes that agree in topology and vertex layout become one dynamic
// batch (when dynamicBatching is on) with their vertices transformed to world space on the CPU; every
// other node is drawn alone under its own world transform. The first node's property block is
// applied before drawing.
void DrawRenderNodesBatched(const BatchedDraw* nodes, size_t count, const ChannelAssigns& channels, bool dynamicBatching);
