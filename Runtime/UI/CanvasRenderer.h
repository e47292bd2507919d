#pragma once
#include <cstdint>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Serialize/TransferDeclarations.h"
#include "Runtime/UI/CanvasRenderData.h"
#include "Runtime/Utilities/dynamic_array.h"

struct UIVertex;

namespace UI
{
class Canvas;

// The drawn part of one UI element: the vertices, colour, material and texture the script side pushes
// in, and whether the element is a mask. Setters only store and mark what changed; the canvas copies
// the changes into its element list when it next updates. Serializes only its game object. Main thread.
class CanvasRenderer : public Component
{
    QUARN_DECLARE_OBJECT_CLASS(CanvasRenderer, Component)
    DECLARE_TRANSFER_PASSES(override)
    explicit CanvasRenderer(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~CanvasRenderer() override;

    // Pending changes not yet copied into the canvas's element list, applied in this order: order,
    // matrix, vertices, bounds, rectangle, kind, colour, group alpha, material. Force applies them
    // even while the game object is inactive.
    enum DirtyBits : uint16_t
    {
        kDirtyRectangle = 0x001,
        kDirtyMatrix = 0x002,
        kDirtyBounds = 0x004,
        kDirtyMaterial = 0x008,
        kDirtyKind = 0x010,
        kDirtyVertices = 0x020,
        kDirtyColor = 0x040,
        kDirtyGroupAlpha = 0x080,
        kDirtyOrder = 0x100,
        kDirtyForce = 0x200,
        kDirtyAll = 0x1ff,
    };

    // Registers the message handlers.
    static void InitializeClass();

    void ReleaseBeforeDestroy() override;
    void PostLoad(int32_t loadMode) override;
    void CheckConsistency() override;

    void SetColor(const ColorRGBAf& color);
    const ColorRGBAf& GetColor() const { return m_Color; }
    // Copies count vertices (none for a count of 0 or less).
    void SetVertices(const UIVertex* vertices, int32_t count);
    // Instance IDs, 0 for none.
    void SetMaterial(int32_t material, int32_t texture);
    void SetIsMask(bool isMask);
    void Clear();
    // The absolute depth of the element, -1 before the renderer is registered.
    int32_t GetAbsoluteDepth() const { return m_ElementSlot.absoluteDepth; }

    const UIVertex* GetVertices() const { return m_Vertices.data(); }
    int32_t GetVertexCount() const { return m_VertexCount; }
    int32_t GetMaterial() const { return m_Material; }
    int32_t GetTexture() const { return m_Texture; }
    int32_t GetStencilPushMaterial() const { return m_StencilPushMaterial; }
    int32_t GetStencilPopMaterial() const { return m_StencilPopMaterial; }
    bool IsMask() const { return m_IsMask; }
    uint16_t GetDirtyBits() const { return m_DirtyBits; }
    // The canvas the renderer was last found under; null when none or when it has been destroyed since.
    Canvas* GetCanvas() const;
    CanvasElementSlot& GetElementSlot() { return m_ElementSlot; }
    CanvasElementSlot& GetMaskEndSlot() { return m_MaskEndSlot; }

    // Message handlers.
    void OnTransformChanged(int32_t mask);
    void OnCanvasGroupChanged();

    // Appends a new element for the slot to the canvas's list when the renderer belongs to that canvas
    // (found again first), then marks every field dirty. Used by hierarchy rebuilds.
    void RegisterWithCanvas(Canvas& canvas, CanvasElementSlot& slot);
    // Copies the pending changes into the elements of both slots; the bits stay while the game object is
    // inactive unless force is among them.
    void ApplyDirtyBits();

private:
    // Adds the renderer to its canvas's pending set (nothing without a canvas).
    void MarkPending(uint16_t bits);
    // The nearest Canvas on the game object or an ancestor.
    Canvas* FindCanvas();
    void SetCanvas(Canvas* canvas);
    // Marks the canvas hierarchy-dirty, and its ancestors up to the first one whose element list holds
    // anything.
    static void MarkHierarchyDirtyUpwards(Canvas* canvas);
    void ApplyToSlot(CanvasElementSlot& slot, bool isMaskEnd, uint16_t bits);
    void CreateStencilMaterials();
    void DestroyStencilMaterials();
    void LeavePendingSet();

    ColorRGBAf m_Color{1.0f, 1.0f, 1.0f, 1.0f};
    dynamic_array<UIVertex> m_Vertices;
    int32_t m_VertexCount = 0;
    int32_t m_Material = 0;
    int32_t m_StencilPushMaterial = 0;
    int32_t m_StencilPopMaterial = 0;
    int32_t m_Texture = 0;
    uint16_t m_DirtyBits = 0;
    bool m_IsMask = false;
    Canvas* m_Canvas = nullptr;
    int32_t m_CanvasID = 0;
    CanvasElementSlot m_ElementSlot;
    CanvasElementSlot m_MaskEndSlot;
};
} // namespace UI
