#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/TransferDeclarations.h"
#include "Runtime/UI/CanvasRenderData.h"

class Camera;
class RectTransform;
namespace Quarn
{
class Material;
}
using Quarn::Material;

namespace UI
{
class CanvasManager;

enum CanvasRenderMode : int32_t
{
    kCanvasScreenSpaceOverlay = 0,
    kCanvasScreenSpaceCamera = 1,
    kCanvasWorldSpace = 2,
};

// The root of a tree of UI elements: decides how the tree reaches the screen (render mode), keeps a
// root canvas fitted to the screen or placed before its camera, orders it against the other canvases,
// and owns the element list, batches and meshes built from the canvas renderers below it. A canvas
// below another enabled canvas is drawn as part of it unless it overrides sorting.
//
// Values marked "root" are read from (and written to) the root canvas whatever canvas is asked.
// Main thread only.
class Canvas : public Behaviour
{
    QUARN_DECLARE_OBJECT_CLASS(Canvas, Behaviour)
    DECLARE_TRANSFER_PASSES(override)
    explicit Canvas(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~Canvas() override;

    // Creates the canvas manager, registers the messages and installs the frame hooks.
    static void InitializeClass();
    static void CleanupClass();

    void PostLoad(int32_t loadMode) override;
    void CheckConsistency() override;
    // Also forgets the renderers still waiting for this canvas, so no later canvas at the same address
    // inherits them.
    void ReleaseBeforeDestroy() override;
    void JoinManagers() override;
    void LeaveManagers() override;

    // Settings and derived values.
    int32_t GetRenderMode() const;              // effective mode of the root
    void SetRenderMode(int32_t mode);           // root
    int32_t GetStoredRenderMode() const { return m_RenderMode; }
    bool IsRootCanvas() const { return m_ParentCanvas == nullptr; }
    Camera* GetCamera() const;                  // root's camera, resolved; null when none
    int32_t GetCameraInstanceID() const;        // root
    void SetCamera(Camera* camera);             // root
    Rectf GetPixelRect() const;
    float GetScaleFactor() const;               // root
    void SetScaleFactor(float value);           // root
    float GetReferencePixelsPerUnit() const;    // root
    void SetReferencePixelsPerUnit(float value); // root
    bool GetOverridePixelPerfect() const { return m_OverridePixelPerfect; }
    void SetOverridePixelPerfect(bool value) { m_OverridePixelPerfect = value; }
    bool GetPixelPerfect() const;               // effective
    void SetPixelPerfect(bool value);
    float GetPlaneDistance() const { return m_PlaneDistance; }
    void SetPlaneDistance(float value);
    int32_t GetRenderOrder() const;
    bool GetOverrideSorting() const { return m_OverrideSorting; }
    void SetOverrideSorting(bool value);
    int32_t GetSortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int32_t value);
    int32_t GetSortingLayerID() const { return m_SortingLayerID; }
    void SetSortingLayerID(int32_t id);
    std::string GetSortingLayerName() const;
    void SetSortingLayerName(const std::string& name);
    int16_t GetSortingLayerValue() const { return m_SortingLayerValue; }
    bool GetReceivesEvents() const { return m_ReceivesEvents; }

    // The hierarchy of canvases.
    Canvas* GetParentCanvas() const { return m_ParentCanvas; }
    Canvas* GetRootCanvas();
    const Canvas* GetRootCanvas() const;
    // This canvas when it overrides sorting, else the nearest ancestor that does, else the root.
    Canvas* GetSortingCanvas();
    // Nested canvases that do not override sorting, in the order the last hierarchy rebuild sorted.
    std::vector<Canvas*>& GetChildren() { return m_Children; }
    // The position of this canvas's nested-canvas element among its parent's; -1 while unset during
    // the parent's hierarchy rebuild.
    float GetOrderInParent() const { return m_OrderInParent; }
    void SetOrderInParent(float order) { m_OrderInParent = order; }
    // Sorts the child list: sorting-layer value (unless overlay), sorting order, order in parent (-1 last).
    void SortChildren();
    // Product of the enabled canvas groups between this canvas and its parent canvas, times the
    // parent's alpha (1 for a root); a group that ignores parent groups ends the product.
    float ComputeCanvasAlpha();

    // Refits a root canvas in overlay or camera mode to the screen or its camera, recursing into the
    // child list; `placeBeforeCamera` also places a camera canvas before its camera.
    void Refit(bool placeBeforeCamera);
    // Places a root camera-mode canvas at its plane distance before its camera; answers the change bits.
    uint8_t PlaceBeforeCamera();
    // Updates the canvas before its batches are used: alpha, hierarchy, pending renderers, batches.
    // Answers whether the canvas has any submesh.
    bool UpdateCanvas();

    // Batching and drawing (defined with the canvas renderer's batching). An alpha of 0 builds no
    // batches: the canvas draws nothing of its own.
    void BuildBatches(float canvasAlpha);
    void DrawOverlay();
    // Submits the batches as one-frame renderers to `camera`'s list, or the scene-wide list when null.
    // `sequence` counts the submeshes of one submission pass over all canvases.
    void SubmitBatches(Camera* camera, uint16_t& sequence);
    // The box around the meshes of this canvas and of its child list, recomputed when bounds-dirty.
    const AABBMinMax& GetCanvasBounds();
    // Sets bounds-dirty here and on every ancestor canvas.
    void SetBoundsDirtyWithAncestors();

    CanvasRenderData& GetRenderData() { return m_RenderData; }
    std::map<uint32_t, CanvasMeshData>& GetMeshData() { return m_MeshData; }
    const Matrix4x4f& GetOverlayProjection() const { return m_OverlayProjection; }
    void SetOverlayProjection(const Matrix4x4f& projection) { m_OverlayProjection = projection; }

    // The message handlers.
    void OnTransformChanged(int32_t mask);
    void OnCanvasHierarchyChanged();

    // "Default UI Material" and "Default Text Material", made on first request and kept for the run.
    static Material* GetDefaultCanvasMaterial();
    static Material* GetDefaultCanvasTextMaterial();

private:
    void Reparent();
    Canvas* FindParentCanvas();
    void RefreshRootMatrix();
    void RecomputeSortingLayerValue();
    void SendDimensionsChange();
    void SendHierarchyChanged();
    void RemoveFromLists();
    void ReleaseRenderData();

    int32_t m_RenderMode = kCanvasWorldSpace;
    PPtr<Camera> m_Camera;
    float m_PlaneDistance = 100.0f;
    bool m_PixelPerfect = false;
    bool m_ReceivesEvents = true;
    bool m_OverrideSorting = false;
    bool m_OverridePixelPerfect = false;
    int32_t m_SortingLayerID = 0;
    int16_t m_SortingOrder = 0;

    float m_ScaleFactor = 1.0f;
    float m_ReferencePixelsPerUnit = 100.0f;
    Canvas* m_ParentCanvas = nullptr;
    std::vector<Canvas*> m_Children;
    float m_OrderInParent = 0.0f;
    int16_t m_SortingLayerValue = 0;
    Matrix4x4f m_OverlayProjection;
    CanvasRenderData m_RenderData;
    std::map<uint32_t, CanvasMeshData> m_MeshData;
    AABBMinMax m_Bounds = AABBMinMax::Empty();
    bool m_BoundsDirty = true;
    bool m_InRootList = false;
};

} // namespace UI
