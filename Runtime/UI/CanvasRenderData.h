#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector3f.h"

class Mesh;
class MaterialPropertyBlock;

// The per-canvas records of canvas batching: the element list that mirrors the canvas renderers of one
// canvas, the slots through which the renderers find their elements, and the batched meshes.
namespace UI
{
class Canvas;
struct CanvasRenderData;

// One vertex as scripts pass it and the batched mesh stores it: 60 bytes.
struct UIVertex
{
    float position[3];
    float normal[3];
    uint8_t color[4]; // r, g, b, a
    float uv0[2];
    float uv1[2];
    float tangent[4];
};
static_assert(sizeof(UIVertex) == 60, "UIVertex is 60 bytes");

// A renderer's registration in one canvas. Unregistered: no render data and the three integers -1.
struct CanvasElementSlot
{
    CanvasRenderData* renderData = nullptr;
    int32_t elementIndex = -1;
    int32_t slotIndex = -1;
    int32_t absoluteDepth = -1;

    bool IsRegistered() const { return renderData != nullptr; }
};

enum CanvasElementKind : int32_t
{
    kCanvasElementNormal = 0,
    kCanvasElementMask = 1,
    kCanvasElementMaskEnd = 2,
};

// One entry of a canvas's element list. The canvas owns the list; the renderer owns the vertices.
struct CanvasRenderElement
{
    int32_t material = 0;
    int32_t texture = 0;
    int32_t orderKey = 0;
    Matrix4x4f matrix;            // renderer local-to-world premultiplied by the root canvas's world-to-local
    Vector3f boundsMin{__builtin_inff(), __builtin_inff(), __builtin_inff()};
    Vector3f boundsMax{-__builtin_inff(), -__builtin_inff(), -__builtin_inff()};
    Rectf canvasRect{0.0f, 0.0f, 0.0f, 0.0f};
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float groupAlpha = 1.0f;
    const UIVertex* vertices = nullptr;
    int32_t vertexCount = 0;
    int32_t kind = kCanvasElementNormal;
    bool nestedCanvas = false;
};

// The element list of one canvas.
struct CanvasRenderData
{
    Matrix4x4f rootMatrix; // world-to-local of the root canvas's transform
    std::vector<CanvasElementSlot*> slots; // null entries are released slots
    std::vector<CanvasRenderElement> elements;
    bool batchesDirty = true;
    bool hierarchyDirty = true;

    // Resets every slot that still points here to unregistered and empties the slot and element lists.
    void UnregisterAll();
    // Rebuilds the element list from the canvas renderers below `canvas` (only when hierarchy-dirty).
    void RebuildHierarchy(Canvas& canvas);
    // Numbers the elements of the canvas tree below `canvas` in hierarchy order, from `counter` on.
    void AssignAbsoluteDepths(Canvas& canvas, int32_t& counter);
};

// One batched mesh of a canvas with its per-submesh records.
struct CanvasMeshData
{
    std::vector<int32_t> materials;
    std::vector<MaterialPropertyBlock*> propertyBlocks; // owned; null where none
    Mesh* mesh = nullptr;                               // "BatchedMesh", owned by the canvas
    std::vector<uint8_t> nested;
};

// Destroys the mesh and the property blocks and empties the arrays; the record itself stays.
void ClearCanvasMeshData(CanvasMeshData& data);
} // namespace UI
