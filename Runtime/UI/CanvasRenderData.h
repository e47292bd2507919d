#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rectf.h"

class Mesh;
class MaterialPropertyBlock;
struct UIVertex;

namespace UI
{
class Canvas;
class CanvasRenderer;
struct CanvasRenderData;

// Kinds of a canvas render element.
enum CanvasElementKind : int32_t
{
    kCanvasElementNormal = 0,
    kCanvasElementMask = 1,    // draws with the mask's stencil push copy
    kCanvasElementMaskEnd = 2, // after the mask's last descendant: the same shape with the pop copy
};

// A renderer's registration in one canvas. Unregistered: no render data and the three numbers -1.
struct CanvasElementSlot
{
    CanvasRenderData* renderData = nullptr;
    int32_t elementIndex = -1;
    int32_t slotIndex = -1;
    int32_t absoluteDepth = -1;

    bool IsRegistered() const { return renderData != nullptr; }
    void Reset() { *this = CanvasElementSlot(); }
};

// One entry of a canvas's flat element list: what the batching reads of a renderer (or of a nested
// canvas). The canvas owns the entry, the renderer the vertices it points at.
struct CanvasRenderElement
{
    int32_t material = 0; // instance ID; for masks and mask ends the stencil copy
    int32_t texture = 0;
    // Kinds normal and mask: the element's own index; mask end: the index of the mask's element (-1
    // when the renderer has none); nested canvases: 0. Keeps equal elements in hierarchy order.
    int32_t orderKey = 0;
    // Element vertices into root-canvas space.
    Matrix4x4f matrix;
    AABBMinMax localBounds = AABBMinMax::Empty();
    // The local bounds through the matrix, on x and y.
    Rectf canvasRect{0.0f, 0.0f, 0.0f, 0.0f};
    ColorRGBAf color{1.0f, 1.0f, 1.0f, 1.0f};
    float groupAlpha = 1.0f;
    const UIVertex* vertices = nullptr;
    int32_t vertexCount = 0;
    int32_t kind = kCanvasElementNormal;
    bool nestedCanvas = false;
};

// The x and y extent of the eight corners of the bounds through the matrix; zero for empty bounds.
Rectf ComputeCanvasRectangle(const AABBMinMax& localBounds, const Matrix4x4f& matrix);

// What a canvas keeps of the renderers below it: the flat element list in hierarchy order and the
// slots that point into it. Main thread.
struct CanvasRenderData
{
    // World-to-local of the root canvas's transform.
    Matrix4x4f rootMatrix = Matrix4x4f::identity;
    // Registered slots by slot index; null entries are released slots.
    std::vector<CanvasElementSlot*> slots;
    std::vector<CanvasRenderElement> elements;
    bool batchesDirty = true;
    bool hierarchyDirty = true;

    void SetDirty()
    {
        batchesDirty = true;
        hierarchyDirty = true;
    }
    // Clears the slot's entry, resets the slot and sets both dirty flags.
    void ReleaseSlot(CanvasElementSlot& slot);
    // Resets every slot still registered here and empties both lists (a canvas that is disabled).
    void UnregisterAll();

    // Rebuilds the element list (this canvas's own render data) from the renderers below the canvas,
    // placing mask ends, and numbers the tree's elements; only when hierarchy-dirty.
    void RebuildHierarchy(Canvas& canvas);
    // Gives every slot of the canvas, and of its child canvases at their element's position, the next
    // absolute depth from the counter.
    void AssignAbsoluteDepths(Canvas& canvas, int32_t& counter);
};

// One "BatchedMesh" of a canvas: the mesh (hide flags 61, owned by the canvas) and, per submesh, the
// material, the property block that binds the batch's texture (owned; null for none) and whether the
// submesh stands for a nested canvas.
struct CanvasMeshData
{
    CanvasMeshData() = default;
    CanvasMeshData(const CanvasMeshData&) = delete;
    CanvasMeshData& operator=(const CanvasMeshData&) = delete;
    ~CanvasMeshData() { Clear(); }

    std::vector<int32_t> materials;
    std::vector<MaterialPropertyBlock*> propertyBlocks;
    Mesh* mesh = nullptr;
    std::vector<uint8_t> nested;

    size_t GetSubMeshCount() const { return materials.size(); }
    // Destroys the mesh and the property blocks and empties the arrays.
    void Clear();
};

// The same as CanvasMeshData::Clear, for callers that hold the record by reference only.
void ClearCanvasMeshData(CanvasMeshData& data);
} // namespace UI
