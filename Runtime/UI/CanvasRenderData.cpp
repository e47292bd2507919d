/*
 * Keeps the flat list of what a canvas draws: slots that renderers register, elements that carry
 * the geometry, and one element per nested canvas that stands for its place among them.
 * RebuildHierarchy fills the lists from the game objects below the canvas, then renumbers the
 * depths of the whole tree. Slots and render data point at each other, so ReleaseSlot and
 * UnregisterAll have to cut both directions. Between rebuilds a released entry is blanked rather
 * than removed, which keeps the other indices valid.
 */
#include "Runtime/UI/CanvasRenderData.h"

#include <algorithm>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectSearch.h"
#include "Runtime/BaseClasses/RectTransform.h"
#include "Runtime/Geometry/BoundsUtility.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace UI
{
// The rectangle encloses the transformed corners and drops z. A box from (0, 0) to (2, 1) turned
// 90 degrees anticlockwise spans x -1..0 and y 0..2, giving (-1, 0, 1, 2).
Rectf ComputeCanvasRectangle(const AABBMinMax& localBounds, const Matrix4x4f& matrix)
{
    if (localBounds.IsEmpty())
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    AABBMinMax box;
    TransformAABBMinMaxByCorners(localBounds, matrix, box);
    return Rectf(box.min.x, box.min.y, box.max.x - box.min.x, box.max.y - box.min.y);
}

void CanvasRenderData::ReleaseSlot(CanvasElementSlot& slot)
{
    if (slot.renderData != this)
        return;
    // The entry is set to null and not erased, since the later slots find themselves by index.
    // Comparing the pointer keeps a stale index from clearing another renderer's slot.
    if (slot.slotIndex >= 0 && static_cast<size_t>(slot.slotIndex) < slots.size() && slots[static_cast<size_t>(slot.slotIndex)] == &slot)
        slots[static_cast<size_t>(slot.slotIndex)] = nullptr;
    // The element stays until the next rebuild; it must not point at vertices its renderer frees.
    if (slot.elementIndex >= 0 && static_cast<size_t>(slot.elementIndex) < elements.size())
    {
        elements[static_cast<size_t>(slot.elementIndex)].vertices = nullptr;
        elements[static_cast<size_t>(slot.elementIndex)].vertexCount = 0;
    }
    // Has to come last, because the indices used above are gone after the reset.
    slot.Reset();
    SetDirty();
}

void CanvasRenderData::UnregisterAll()
{
    for (CanvasElementSlot* slot : slots)
    {
        if (slot != nullptr && slot->renderData == this)
            slot->Reset();
    }
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    std::vector<CanvasElementSlot*>().swap(slots);
    std::vector<CanvasRenderElement>().swap(elements);
}

namespace
{
// The canvas whose parent is `parent` on the way up from `canvas`, or null when the chain does not
// reach it (a disabled canvas has no parent and hides what is below it).
Canvas* CanvasRenderDataChildOnPathTo(Canvas* canvas, Canvas& parent)
{
    // With A above B above C, asking from C for parent A returns B. Asking from A itself goes on
    // upwards and ends in null.
    for (Canvas* current = canvas; current != nullptr; current = current->GetParentCanvas())
    {
        if (current->GetParentCanvas() == &parent)
            return current;
    }
    return nullptr;
}

void CanvasRenderDataAppendNestedElement(CanvasRenderData& data, Canvas& child)
{
    CanvasRenderElement element;
    Transform* transform = QueryTransform(child.GetGameObject());
    const Matrix4x4f localToWorld = transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f::identity;
    // Takes the child's local space to world and then through rootMatrix, the same space its
    // siblings' rectangles are compared in.
    MultiplyMatrices(data.rootMatrix, localToWorld, element.matrix);
    if (RectTransform* rect = AsRectTransform(transform))
    {
        const Rectf r = rect->GetRect();
        element.localBounds = AABBMinMax(Vector3f(r.x, r.y, 0.0f), Vector3f(r.x + r.width, r.y + r.height, 0.0f));
    }
    else
        element.localBounds = AABBMinMax(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    element.canvasRect = ComputeCanvasRectangle(element.localBounds, element.matrix);
    element.nestedCanvas = true;
    data.elements.push_back(element);
}

bool CanvasRenderDataIsStrictAncestor(CanvasRenderer& mask, CanvasRenderer& renderer)
{
    // The pointer comparison excludes the mask itself, which must not count as lying below itself.
    Transform* ancestor = QueryTransform(mask.GetGameObject());
    Transform* transform = QueryTransform(renderer.GetGameObject());
    return ancestor != nullptr && transform != nullptr && ancestor != transform && transform->IsChildOf(ancestor);
}
} // namespace

void CanvasRenderData::RebuildHierarchy(Canvas& canvas)
{
    if (!hierarchyDirty)
        return;
    std::vector<Component*> found;
    CollectComponentsInHierarchyExact(canvas.GetGameObject(), ClassIDs::CanvasRenderer, found);

    for (CanvasElementSlot* slot : slots)
    {
        if (slot != nullptr && slot->renderData == this)
            slot->Reset();
    }
    slots.clear();
    elements.clear();
    // -1 marks a child that has not been placed yet; the loop below gives it 0, 1, 2 and so on
    // when it first meets a renderer belonging to it.
    for (Canvas* child : canvas.GetChildren())
        child->SetOrderInParent(-1.0f);

    std::vector<CanvasRenderer*> masks;
    float nextOrder = 0.0f;
    for (Component* component : found)
    {
        auto& renderer = static_cast<CanvasRenderer&>(*component);
        // Masks nest like brackets: the end slot is registered once a renderer outside the mask
        // turns up. For mask M with child A, followed by sibling B, the order is M, A, end of M,
        // B. This needs `found` to list parents before their descendants.
        while (!masks.empty() && !CanvasRenderDataIsStrictAncestor(*masks.back(), renderer))
        {
            masks.back()->RegisterWithCanvas(canvas, masks.back()->GetMaskEndSlot());
            masks.pop_back();
        }
        if (renderer.IsMask())
            masks.push_back(&renderer);
        renderer.RegisterWithCanvas(canvas, renderer.GetElementSlot());
        Canvas* own = renderer.GetCanvas();
        if (own != nullptr && own != &canvas)
        {
            Canvas* nested = CanvasRenderDataChildOnPathTo(own, canvas);
            const std::vector<Canvas*>& children = canvas.GetChildren();
            // Only the first renderer found below a child canvas adds its element. A child without
            // renderers gets none and keeps -1.
            if (nested != nullptr && nested->GetOrderInParent() == -1.0f &&
                std::find(children.begin(), children.end(), nested) != children.end())
            {
                CanvasRenderDataAppendNestedElement(*this, *nested);
                nested->SetOrderInParent(nextOrder);
                nextOrder += 1.0f;
            }
        }
    }
    while (!masks.empty())
    {
        masks.back()->RegisterWithCanvas(canvas, masks.back()->GetMaskEndSlot());
        masks.pop_back();
    }

    // Must precede the numbering below, which takes the children in list order.
    canvas.SortChildren();
    Canvas* top = &canvas;
    // Numbering starts again at the nearest canvas that overrides sorting, or at the root, because
    // a change in one canvas shifts the depths of what follows it elsewhere in the tree.
    while (top->GetParentCanvas() != nullptr && !top->GetOverrideSorting())
        top = top->GetParentCanvas();
    int32_t counter = 0;
    top->GetRenderData().AssignAbsoluteDepths(*top, counter);
    batchesDirty = true;
    hierarchyDirty = false;
}

// Numbers the slots in drawing order and recurses into children where their elements lie.
// `position` counts elements passed: for slots with element indices 0 and 2, the first gets depth
// 0, then the child at 1 is numbered, then the second slot. `counter` is shared by the whole tree.
void CanvasRenderData::AssignAbsoluteDepths(Canvas& canvas, int32_t& counter)
{
    const std::vector<Canvas*> children = canvas.GetChildren();
    size_t cursor = 0;
    int32_t position = 0;
    for (CanvasElementSlot* slot : slots)
    {
        // A slot taken over by another canvas since the last rebuild here counts as released.
        if (slot == nullptr || slot->renderData != this)
        {
            // The released slot's element is still in the list, so its position has to be counted
            // or later children would be numbered too late.
            ++position;
            continue;
        }
        while (position < slot->elementIndex && cursor < children.size())
        {
            Canvas* child = children[cursor++];
            child->GetRenderData().AssignAbsoluteDepths(*child, counter);
            ++position;
        }
        slot->absoluteDepth = counter++;
        ++position;
    }
    // Children behind the last slot, or without an element, are numbered here.
    while (cursor < children.size())
    {
        Canvas* child = children[cursor++];
        child->GetRenderData().AssignAbsoluteDepths(*child, counter);
    }
}

// Releases its reference to each block and empties the parallel per-submesh lists together, since
// they share one index. The materials are mere IDs and need no release.
void CanvasMeshData::Clear()
{
    if (mesh != nullptr)
    {
        DestroyObjectNow(mesh);
        mesh = nullptr;
    }
    for (MaterialPropertyBlock* block : propertyBlocks)
    {
        if (block != nullptr)
            block->Release();
    }
    propertyBlocks.clear();
    materials.clear();
    nested.clear();
}

void ClearCanvasMeshData(CanvasMeshData& data) { data.Clear(); }
} // namespace UI
